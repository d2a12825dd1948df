// A sub-menu whose rows are text buttons ("<prefix><row>", with a disabled look
// "<prefix><row>_dis"), each showing the texts of the item its row shows, one text
// field per column of item texts. An item is enabled when it is in every column. While
// the list scrolls the focus leaves the rows; at the animation's rest it goes to the
// cursor row, and the view hears of the change with the item after the step.
#pragma once
#include "Main/FrontEnd/CDUX_ZOSubMenu.h"

class CDUX_MSTextBtn;
class CDUX_ZOSMTextInfo;

class CDUX_ZOSMText : public CDUX_ZOSubMenu {
public:
    static constexpr int kTextColumns = 5;
    // The focus state.
    enum { eFOCUS_NONE = 0, eFOCUS_TAKEN = 1, eFOCUS_TO_CURSOR = 2 };

    CDUX_ZOSMText(unsigned int id, CDUX_ZView* view, const char* name, CQW_ZCallbackInterface* head);
    ~CDUX_ZOSMText() override;

    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    bool NotifyInit(CQW_ZCallbackObj* obj) override;
    bool CommandFilter(const SInputMessage* msg) override;
    void FrameLabel(const char* label) override;
    bool IsEnabled(int item) override;
    void UpdateListItems() override;

    // The first column of count item texts (set the list first): one text button per
    // row, its field the character first + row. Buttons of an earlier call are deleted.
    // The names are kept by pointer.
    void SetText(const CDUX_ZOSMTextInfo* infos, unsigned int count, const char* rowPrefix, const char* textField,
                 unsigned short firstCharacter, bool copy);
    // One more column (a sixth is refused).
    void SetNextText(const CDUX_ZOSMTextInfo* infos, unsigned int count, const char* rowPrefix, const char* textField,
                     unsigned short firstCharacter, bool copy);
    // Null outside the columns and their items.
    const QWchar* GetText(unsigned int column, unsigned int item) const;

    int GetTextColumns() const { return m_iColumns; }
    CDUX_MSTextBtn* GetRow(int row) const;
    int GetFocusState() const { return m_iFocusState; }

private:
    const CDUX_ZOSMTextInfo* Info(int column, int item) const;
    // The texts and the look of the item row r now shows.
    void ShowRow(int row);
    void FocusCursorRow();
    void DeleteRows();

    int m_iFocusState = eFOCUS_NONE;
    const CDUX_ZOSMTextInfo* m_apoColumns[kTextColumns];
    unsigned int m_auiCounts[kTextColumns];
    int m_iColumns = 0;
    const char* m_szRowPrefix = nullptr;
    CDUX_MSTextBtn** m_papoRows = nullptr;
    int m_iRowButtons = 0;
    // The rows' look names, kept for the buttons.
    struct SRowNames {
        char szName[kNameSize];
        char szDisabled[kNameSize + 8];
    };
    SRowNames* m_pasRowNames = nullptr;
};

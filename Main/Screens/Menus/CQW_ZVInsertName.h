// The name entry ("Menu\insert_name."): the player types a new driver's name on a
// keyboard of 4 x 13 character keys "BTN_<row>_<column>" (each with its "TXT_lettera")
// and four extra keys (case switch, delete, space, confirm). Each key has a character in
// two sets, rows 2i and 2i + 1 of the shared "INSERT_NAME_CHARS" (i = 13 row + column);
// the first character typed comes from set 1 and the keyboard then turns to set 0. The
// name grows only while it fits the "TXT_name" box, to 31 units at most.
//
// "BTN_ok" trims the name: an empty one is refused ("BTN_slocked" pressed, the screen
// stays); a cheat code (any letter case) switches its cheat on and queues "PCBTN_back";
// any other name starts a new career under that name and goes to the flow.
//
// Moving back the way one came (down then up, left then right) returns to the key one
// came from, whatever the movie's own navigation would choose: the last eight moves
// between keys are remembered.
#pragma once
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/FrontEnd/CDUX_ZOText.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "QuibPlayer/Text/CQW_ZFont.h"
#include "QuibPlayer/Text/CQW_ZTextEntry.h"
#include "QuibPlayer/Display/TQW_Rect.h"

class CQW_RPG_System;
class CQW_ZNavigationObj;

class CQW_ZVInsertName : public CDUX_ZView {
public:
    static constexpr int kRows = 4;
    static constexpr int kColumns = 13;
    static constexpr int kKeys = kRows * kColumns;
    static constexpr int kExtraKeys = 4;
    static constexpr int kNameUnits = 32;
    static constexpr int kHistory = 8;
    // The extra keys in their order: case switch, delete, space, confirm.
    enum EExtra { eCAPSLOCK = 0, eCANCEL = 1, eSPACE = 2, eOK = 3 };

    explicit CQW_ZVInsertName(CQW_ZFlashFile* file);
    ~CQW_ZVInsertName() override;

    // Every key shows its set-1 character.
    void InitWindow() override;
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    using CDUX_ZView::RegisterObj;
    bool CommandFilter(const SInputMessage* msg) override;
    // Follows the focus with the key's description.
    void Frame(float dt) override;
    // 0 refuses the transition (the screen stays), -1 lets the flow take it.
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;

    // Types one character (a one-character string); null types nothing.
    void InsertChar(const QWchar* character);
    // True when the message went back along the navigation history.
    bool UseNavInfo(const SInputMessage* msg);

    const QWchar* GetName() const { return m_wszName; }
    int GetLength() const { return m_iLength; }
    bool IsEdited() const { return m_bEdited; }
    int GetCharacterSet() const { return m_iCharacterSet; }
    CDUX_MSTextBtn* GetKey(int row, int column) const { return m_apoKeys[row][column]; }
    CDUX_MSTextBtn* GetExtraKey(EExtra key) const { return m_apoExtra[key]; }
    // The key's character in a set; null for a key without one.
    const QWchar* GetKeyCharacter(int row, int column, int set) const { return m_apwszChars[row][column][set]; }
    int GetFocusedIndex() const { return m_iFocusedIndex; }

private:
    struct SKeyEntry {
        CQW_ZPlacedObj* poObject = nullptr;
        CQW_ZTextEntry oDescription;
    };
    struct SMove {
        CQW_ZNavigationObj* poObject = nullptr;
        int iDirection = 0;
    };

    void CreateButtons();
    void ShowCharacterSet(int set);
    void ShowName();
    // Whether the first length units of the name fit the name box in the name font.
    bool NameFits(int length) const;
    // The pressed look of a feedback button, when its object is there to show it.
    static void Press(CQW_ZCallbackInterface* feedback);
    // 0 for an empty name or a cheat code, -1 for a new career under the name.
    int ConfirmName();
    void Trim();
    // The key table's entry of a navigation object, -1 when it is no key.
    int KeyEntry(const CQW_ZPlacedObj* obj) const;
    bool ObjectExists(const CQW_ZNavigationObj* obj) const;

    QWchar m_wszName[kNameUnits];
    int m_iLength = 0;
    bool m_bEdited = false;
    int m_iCharacterSet = 0;
    CDUX_MSTextBtn* m_apoKeys[kRows][kColumns];
    const QWchar* m_apwszChars[kRows][kColumns][2];
    CDUX_MSTextBtn* m_apoExtra[kExtraKeys];
    CDUX_ZOText m_oNameText{"TXT_name"};
    CDUX_ZOText m_oDescText{"TXT_desc"};
    CQW_ZFont* m_poNameFont = nullptr;
    TQW_Rect<float> m_oNameBox;
    CQW_RPG_System* m_poCareer = nullptr;
    SKeyEntry m_asKeyTable[kKeys + kExtraKeys];
    int m_iFocusedIndex = 0;
    CQW_ZPlacedObj* m_poLastFocusSeen;
    // "PCBTN_confirm", "BTN_cheat", "btn_sconfirm", "BTN_slocked".
    CQW_ZCallbackInterface* m_apoFeedback[4] = {nullptr, nullptr, nullptr, nullptr};
    SMove m_asHistory[kHistory];
    int m_iHistoryPos = 0;
    int m_iHistoryCount = 0;
};

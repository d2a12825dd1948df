// The season overview ("Menu\season_overview", both movies): up to five championship
// buttons of the current season ("BTN_champ1"-"5": open, "_dis" when the equipped car is
// not of the championship's category, "_lock" while locked), each opening a sub-menu of
// its events ("MOV_ch1"-"5", six rows "BTN_sub_menu0"-"5", the event in row 1); a medal
// per event on the button ("IMG_Icona_s1"-"4") and per row ("IMG_Icona"); the focused
// record's description and seven info texts. Confirming an open event writes its
// championship and event id into the career and leaves once the car preview is idle.
#pragma once
#include "GenericLib/QWChar.h"
#include "Main/FrontEnd/CDUX_ZOBitmap.h"
#include "Main/FrontEnd/CDUX_ZOSMTextInfo.h"
#include "Main/FrontEnd/CDUX_ZOText.h"
#include "Main/FrontEnd/CDUX_ZView.h"

class CDUX_MSTextBtn;
class CDUX_ZOSMText;
class CQW_RPG_Race;
class CQW_ZNavigationObj;

class CDUX_ZVSeasonOverview : public CDUX_ZView {
public:
    static constexpr int kSlots = 5;
    static constexpr int kEvents = 4;
    static constexpr int kRows = 6;
    static constexpr int kInfos = 7;
    static constexpr int kInfoSize = 128;
    static constexpr int kMedals = 5;
    static constexpr int kCaptionSize = 32;
    static constexpr unsigned int kFirstSubMenuId = 63535;
    // Medal states: 0 gold to 2 bronze, 3 no medal, 4 locked.
    enum { eMEDAL_NONE = 3, eMEDAL_LOCKED = 4 };
    static const char* const kMedalLibrary;  // "iconsMedalsBig.lib"

    // What a championship head and an event entry share.
    struct SInfoRecord {
        const QWchar* pwszDescription = nullptr;
        QWchar awszInfo[kInfos][kInfoSize] = {};
        bool bIsChampionship = false;
        int iChampionship = 0;
    };
    struct SEvent {
        SInfoRecord oInfo;
        CQW_RPG_Race* poRace = nullptr;
        int iMedal = eMEDAL_LOCKED;
    };
    struct SChampionship {
        SInfoRecord oHead;
        int iEvents = 0;
        int iType = -1;
        bool bUnlocked = false;
        bool bAvailable = false;
        SEvent aoEvents[kEvents];
        CDUX_ZOSMTextInfo aoItems[kEvents];
        CDUX_ZOSMTextInfo oLabel;
        CDUX_ZOTextEntry oLabelEntry;
    };

    CDUX_ZVSeasonOverview(CQW_ZFlashFile* file, int* focusIndex);
    ~CDUX_ZVSeasonOverview() override;

    void Frame(float dt) override;
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
    bool CanMakeATransition() override;
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    using CDUX_ZView::RegisterObj;
    void NotifySMOpen(unsigned int id, int item, bool flag) override;
    void NotifySMClose(unsigned int id, int item, bool flag) override;
    void NotifySMSelChange(unsigned int id, int item, bool flag) override;

    void ExtractChampRPGInfo();
    void InitBitmaps();
    void UpdateChampButtonText(bool force);
    void UpdateChampMedalIcons();

    static const CDUX_ZOTextEntry& GetDescWindowText(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetInfo1Txt(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetInfo2Txt(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetInfo3Txt(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetInfo4Txt(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetInfo5Txt(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetInfo6Txt(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetInfo7Txt(CDUX_ZView* view, float dt);

    // Event (row + selected - 1) modulo events, taken non-negative; -1 without events.
    static int RowEvent(int row, int selected, int events);
    // The text copied into an info text, cut to fit and terminated.
    static void CopyInfo(QWchar* out, const QWchar* text);

    int GetNOfChampionships() const { return m_iChampionships; }
    const SChampionship& GetChampionship(int slot) const { return m_aoChampionships[slot]; }
    const SInfoRecord* GetCurrentRecord() const { return m_poCurrent; }
    CDUX_MSTextBtn* GetChampButton(int slot) const { return ValidSlot(slot) ? m_apoButtons[slot] : nullptr; }
    CDUX_ZOSMText* GetSubMenu(int slot) const { return ValidSlot(slot) ? m_apoSubMenus[slot] : nullptr; }
    CDUX_ZOBitmap& GetMedalIcon(int slot, int event) { return m_aoMedalIcons[slot * kEvents + event]; }
    CDUX_ZOBitmap& GetRowIcon(int row) { return m_aoRowIcons[row]; }
    bool IsLeaving() const { return m_bLeaving; }

private:
    static bool ValidSlot(int slot) { return slot >= 0 && slot < kSlots; }
    const QWchar* MovieText(const char* key, int row) const;
    // The current record's championship slot (0 with none) and its sub-menu.
    int FocusedSlot() const;
    CDUX_ZOSMText* FocusedSubMenu() const { return m_apoSubMenus[FocusedSlot()]; }
    const SEvent* CurrentEvent() const;
    void CloseSubMenu(CDUX_ZOSMText* subMenu);
    void UpdateRowIcons();
    void ShowCaption();
    static const CDUX_ZOTextEntry& Info(CDUX_ZView* view, int n);

    SChampionship m_aoChampionships[kSlots];
    int m_iChampionships = 0;
    const SInfoRecord* m_poCurrent = nullptr;
    CQW_ZNavigationObj* m_poLastSeen = nullptr;
    CQW_ZCallbackInterface* m_poConfirmButton = nullptr;
    CDUX_MSTextBtn* m_apoButtons[kSlots] = {};
    CDUX_ZOSMText* m_apoSubMenus[kSlots] = {};
    CDUX_ZOText m_oCaption{"TXT_btnconf"};
    QWchar m_awszSavedCaption[kCaptionSize] = {};
    bool m_bCaptionNotSaved = true;
    CDUX_ZOBitmap m_aoMedalIcons[kSlots * kEvents];
    CDUX_ZOBitmap m_aoRowIcons[kRows];
    CQW_ZOBitmapInfo m_aoMedals[kMedals];
    bool m_bLibraryLoaded = false;
    CDUX_ZOTextEntry m_oDescEntry;
    CDUX_ZOTextEntry m_oInfoEntry;
    bool m_bLeaving = false;
    char m_aaszNames[kSlots][4][32] = {};
};

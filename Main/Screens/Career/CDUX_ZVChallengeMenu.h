// The challenge menu ("Menu\challenge_menu."): seven challenge buttons ("BTN_ch1"-"7",
// one per challenge type, always shown) each opening a sub-menu of up to five events
// ("MOV_ch1"-"7", five rows "BTN_sub_menu0"-"4"); a state icon per event on the button
// ("IMG_Icona_s1"-"5") and per row ("IMG_Icona"): locked, open or won; the focused record's
// description and eight info texts. Confirming an open event writes its challenge type
// and event id into the career and leaves at once.
#pragma once
#include "GenericLib/QWChar.h"
#include "Main/FrontEnd/CDUX_ZOBitmap.h"
#include "Main/FrontEnd/CDUX_ZOSMTextInfo.h"
#include "Main/FrontEnd/CDUX_ZView.h"

class CDUX_ZOSMText;
class CDUX_ZOSubMenuButton;
class CQW_RPG_Race;
class CQW_ZNavigationObj;

class CDUX_ZVChallengeMenu : public CDUX_ZView {
public:
    // Sizes the per-group arrays below and bounds ValidGroup. m_aiOrder spells out its seven start
    // values, so a larger count would leave the added slots at 0, repeating group 0.
    static constexpr int kGroups = 7;
    static constexpr int kEvents = 5;
    static constexpr int kRows = 5;
    static constexpr int kInfos = 8;
    static constexpr int kInfoSize = 128;
    static constexpr int kStates = 4;
    static constexpr unsigned int kFirstSubMenuId = 61184;
    // Event states: the icon's item.
    enum { eSTATE_FAILED = 0, eSTATE_LOCKED = 1, eSTATE_OPEN = 2, eSTATE_WON = 3 };
    static const char* const kStateLibrary;  // "iconsMedalsCh.lib"

    // One record type serves both a challenge's head and its events, so m_poCurrent can point at
    // either kind. The info texts are stored in place, 8 x 128 characters per record, and 7
    // challenges x (1 head + 5 events) put 42 such records inside the view.
    struct SInfoRecord {
        // Borrowed: the struct has no destructor to free it, so the text must outlive the record.
        const QWchar* pwszDescription = nullptr;
        QWchar awszInfo[kInfos][kInfoSize] = {};
        bool bIsGroup = false;
        int iGroup = 0;
    };
    struct SEvent {
        SInfoRecord oInfo;
        // Not released by the struct; stays null until an event is filled in.
        CQW_RPG_Race* poRace = nullptr;
        int iState = eSTATE_LOCKED;
    };
    struct SChallenge {
        SInfoRecord oHead;
        // Must stay within 0 to kEvents, because the event and item arrays it counts have a fixed
        // size.
        int iEvents = 0;
        SEvent aoEvents[kEvents];
        CDUX_ZOSMTextInfo aoItems[kEvents];
        CDUX_ZOSMTextInfo oLabel;
        CDUX_ZOTextEntry oLabelEntry;
    };

    CDUX_ZVChallengeMenu(CQW_ZFlashFile* file, int* focusIndex);
    ~CDUX_ZVChallengeMenu() override;

    void InitWindow() override;
    void Frame(float dt) override;
    bool CommandFilter(const SInputMessage* msg) override;
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
    // Declaring this overload hides the base class's other RegisterObj overloads; the using line
    // that follows makes them callable again.
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    using CDUX_ZView::RegisterObj;
    void NotifySMOpen(unsigned int id, int item, bool flag) override;
    void NotifySMClose(unsigned int id, int item, bool flag) override;
    void NotifySMSelChange(unsigned int id, int item, bool flag) override;

    void ExtractChallRPGInfo();
    void InitBitmaps();
    void UpdateStatusBoxVisibility();

    // The text getters are static, so they can be passed as plain function pointers and receive
    // the view as a parameter. They return a reference, so the entry behind it must outlive the
    // call.
    static const CDUX_ZOTextEntry& GetDescWindowText(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetInfo1Txt(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetInfo2Txt(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetInfo3Txt(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetInfo4Txt(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetTitle5Txt(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetInfo5Txt(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetInfo6Txt(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetInfo7Txt(CDUX_ZView* view, float dt);

    // The index is not tested here, unlike in GetGroupButton and GetSubMenu, so the caller must
    // keep it within 0 to 6.
    const SChallenge& GetChallenge(int group) const { return m_aoChallenges[group]; }
    const SInfoRecord* GetCurrentRecord() const { return m_poCurrent; }
    CDUX_ZOSubMenuButton* GetGroupButton(int group) const { return ValidGroup(group) ? m_apoButtons[group] : nullptr; }
    CDUX_ZOSMText* GetSubMenu(int group) const { return ValidGroup(group) ? m_apoSubMenus[group] : nullptr; }
    // Icons lie group by group in one flat array: group 2, event 3 is 2 * 5 + 3 = 13. Event 5
    // would land on 15, the first icon of group 3, so both indices must be in range.
    CDUX_ZOBitmap& GetGroupIcon(int group, int event) { return m_aoGroupIcons[group * kEvents + event]; }
    CDUX_ZOBitmap& GetRowIcon(int group, int row) { return m_aoRowIcons[group * kRows + row]; }

private:
    static bool ValidGroup(int group) { return group >= 0 && group < kGroups; }
    const QWchar* MovieText(const char* key, int row) const;
    int FocusedGroup() const;
    const SEvent* CurrentEvent() const;
    void FocusGroup(CQW_ZNavigationObj* focus);
    void UpdateRowIcons();
    void UpdateGroupIcons();
    void RefreshTexts();
    static const CDUX_ZOTextEntry& Info(CDUX_ZView* view, int n);

    SChallenge m_aoChallenges[kGroups];
    const SInfoRecord* m_poCurrent = nullptr;
    const SInfoRecord* m_poPrevious = nullptr;
    CQW_ZCallbackInterface* m_poStatusBox = nullptr;
    CQW_ZNavigationObj* m_poLastSeen = nullptr;
    CQW_ZCallbackInterface* m_poConfirmButton = nullptr;
    int m_aiOrder[kGroups] = {0, 1, 2, 3, 4, 5, 6};
    CDUX_ZOSubMenuButton* m_apoButtons[kGroups] = {};
    CDUX_ZOSMText* m_apoSubMenus[kGroups] = {};
    CDUX_ZOBitmap m_aoGroupIcons[kGroups * kEvents];
    CDUX_ZOBitmap m_aoRowIcons[kGroups * kRows];
    CQW_ZOBitmapInfo m_aoStates[kStates];
    bool m_bLibraryLoaded = false;
    CDUX_ZOTextEntry m_oDescEntry;
    CDUX_ZOTextEntry m_oInfoEntry;
    // Two names per group, each at most 31 characters plus the terminator.
    char m_aaszNames[kGroups][2][32] = {};
};

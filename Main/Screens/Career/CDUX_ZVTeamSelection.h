// The team selection ("Menu\team_selection."): up to twelve team buttons ("BTN_team1"-"12")
// for the season that is starting, "_dis" past the season's teams, "_new" once for a team
// the career marked new; the focused team's description and its experience multipliers
// other than 1.0 (at most nine rows of a label and "x1.5"), and its paintwork on the car
// preview. The choice is written into the career only when the flow's dialog sends
// "ZCONFIRM".
#pragma once
#include "GenericLib/QWChar.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "Main/FrontEnd/CQW_ZListWalker.h"

class CDUX_MSTextBtn;
class CQW_RPG_Team;
class CQW_ZNavigationObj;

class CDUX_ZVTeamSelection : public CDUX_ZView {
public:
    static constexpr int kButtons = 12;
    static constexpr int kRows = 9;
    static constexpr int kRowSize = 32;
    static constexpr int kGameEvents = 19;

    CDUX_ZVTeamSelection(CQW_ZFlashFile* file, int* focusIndex);
    ~CDUX_ZVTeamSelection() override;

    void FrameLabel(const char* label) override;
    void Frame(float dt) override;
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
    bool CanMakeATransition() override;
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    using CDUX_ZView::RegisterObj;

    // Rebuilds the multiplier rows of the focused team.
    void PopulateTxtInfo();

    static const CDUX_ZOTextEntry& GetTeamDescText(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetInfo1Text(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetInfo2Text(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetInfo3Text(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetInfo4Text(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetInfo5Text(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetInfo6Text(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetInfo7Text(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetInfo8Text(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetInfo9Text(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetVal1Text(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetVal2Text(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetVal3Text(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetVal4Text(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetVal5Text(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetVal6Text(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetVal7Text(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetVal8Text(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetVal9Text(CDUX_ZView* view, float dt);

    // The team a label names: "BTN_team" followed by 1 to 12 gives 0 to 11; any other
    // label (or none) gives -1.
    static int TeamIndexOfLabel(const char* label);
    // The focused team's index among the season's (0 without a team button focused).
    int GetFocusedTeamIndex() const;
    CQW_RPG_Team* GetFocusedTeam() const;
    int GetSeason() const { return m_iSeason; }
    CDUX_MSTextBtn* GetTeamButton(int n) const { return n >= 0 && n < kButtons ? m_apoTeamButton[n] : nullptr; }
    const QWchar* GetInfoRow(int k) const { return m_awszInfoText[k]; }
    const QWchar* GetValueRow(int k) const { return m_awszValueText[k]; }

private:
    static const CDUX_ZOTextEntry& Row(CDUX_ZView* view, bool value, int k);

    CDUX_MSTextBtn* m_apoTeamButton[kButtons] = {};
    CQW_ZListWalker m_oInfoRows;
    CQW_ZListWalker m_oValueRows;
    QWchar m_awszInfoText[kRows][kRowSize] = {};
    QWchar m_awszValueText[kRows][kRowSize] = {};
    CDUX_ZOTextEntry m_aoInfoEntries[kRows];
    CDUX_ZOTextEntry m_aoValueEntries[kRows];
    CDUX_ZOTextEntry m_oDescEntry;
    int m_iSeason = -1;
    CQW_ZNavigationObj* m_poTeamLastFocus = nullptr;
    CQW_ZCallbackInterface* m_poConfirmButton = nullptr;
    char m_aaszNames[kButtons][3][32] = {};
};

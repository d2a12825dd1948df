// The career hub ("Menu\driver_overview."): six menu buttons (season, challenges,
// practice, garage, gear, statistics), three of which take their "_new" look when their
// screen holds something new; the description of the focused button, the driver's name,
// level and season, the career's completion, the experience inside the current level and
// its span, the total experience, and the gold, silver and bronze counts of the current
// season. Everything is read from the career; the hub writes nothing into it. The flow
// acts on the pressed button's name; a name that leaves the car preview behind ("BTN_challenge",
// "PCBTN_back") first stops the preview and waits until it is idle.
#pragma once
#include "Main/FrontEnd/CDUX_ZView.h"

class CDUX_MSTextBtn;
class CQW_BackgroundCarModel;
class CQW_ZNavigationObj;

class CDUX_ZVDriverOverview : public CDUX_ZView {
public:
    enum EButton { eSEASON = 0, eCHALLENGE, ePRACTICE, eSKILL, eGEAR, eSTATS, kButtons };

    CDUX_ZVDriverOverview(CQW_ZFlashFile* file, int* focusIndex);
    ~CDUX_ZVDriverOverview() override;

    void InitWindow() override;
    void Frame(float dt) override;
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
    bool CanMakeATransition() override;
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    using CDUX_ZView::RegisterObj;

    static const CDUX_ZOTextEntry& GetButtonDescText(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetRacesCompleted(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetCurrentDollars(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetXpPointsNextAward(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetPlayerGoldRaces(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetPlayerSilverRaces(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetPlayerBronzeRaces(CDUX_ZView* view, float dt);
    static const CDUX_ZOTextEntry& GetTotalDollars(CDUX_ZView* view, float dt);

    // The career's completion in percent: 27 for the challenges won, 73 for the season
    // races medalled; a term whose total is 0 counts 0.
    static int CompletionPercent(int challengesWon, int challenges, int seasonMedalled, int seasonRaces);

    CDUX_MSTextBtn* GetMenuButton(int i) const { return i >= 0 && i < kButtons ? m_apoButtons[i] : nullptr; }
    // The row of "DRIVER_OV_DESC" the focus selects: the focused button's index, else 0.
    int GetFocusedButtonRow() const;

    // The car preview of the application's backgrounds; null without one.
    static CQW_BackgroundCarModel* Preview();
    // Asks the preview to stop loading: its stop request and the RAM drive's close.
    static void StopPreview();

private:
    CDUX_MSTextBtn* m_apoButtons[kButtons] = {};
    CQW_ZCallbackInterface* m_poConfirmButton = nullptr;
    CQW_ZNavigationObj* m_poHubLastFocus = nullptr;
};

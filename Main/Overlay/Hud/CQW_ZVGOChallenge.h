// The head-up view of a challenge race ("Menu\X2_OverPrint_CH."): the common head-up
// widgets bound to the player's car, plus the challenge bars. From the selected race's
// challenge parameters it switches on the one bar, the race clock and the message kinds
// the challenge needs; the bars (and the split difference) sit where the movie's second
// placeholder "MOV_LAYOUT_2" sits. Every frame it hides the group during a rewind, hides
// the lap counter or the race clock (whichever the challenge does not use) and aims the
// opponent flag at the car ahead at once.
#pragma once
#include "Core/GMatrix2D.h"
#include "Main/Overlay/CQW_RaceOverprint.h"
#include "Main/Overlay/Hud/CQW_HudGauge.h"
#include "Main/Overlay/Hud/CQW_HudGroupSwitch.h"
#include "Main/Overlay/Hud/CQW_ZOGOBreakingBar.h"
#include "Main/Overlay/Hud/CQW_ZOGOCheckSpeedBar.h"
#include "Main/Overlay/Hud/CQW_ZOGODraftingBar.h"
#include "Main/Overlay/Hud/CQW_ZOGOIntimidationBar.h"
#include "Main/Overlay/Hud/CQW_ZOGOKnockBar.h"
#include "Main/Overlay/Hud/CQW_ZOGOLayoutBox.h"
#include "Main/Overlay/Hud/CQW_ZOGOSplineDist.h"
#include "Main/Overlay/Widgets/CQW_OverprintMessageQueue.h"
#include "Main/Overlay/Widgets/CQW_ZOGOBestLapTime.h"
#include "Main/Overlay/Widgets/CQW_ZOGOControllerFeedback.h"
#include "Main/Overlay/Widgets/CQW_ZOGOCurrentLapTime.h"
#include "Main/Overlay/Widgets/CQW_ZOGOLapCount.h"
#include "Main/Overlay/Widgets/CQW_ZOGOPosition.h"
#include "Main/Overlay/Widgets/CQW_ZOGOSplitTime.h"
#include "Main/Overlay/Widgets/CQW_ZOGOTimeLimit.h"
#include "Main/Overlay/Widgets/CQW_ZOGOTrackMap.h"
#include "Main/Overlay/Widgets/CQW_ZOGO_RPG.h"
#include "Main/Overlay/Widgets/CQW_ZOGO_RPGFlag.h"
#include "Main/Overlay/Widgets/CQW_ZOGO_WrongWay.h"

class CQW_RPG_Race;

class CQW_ZVGOChallenge : public CQW_RaceOverprint {
public:
    static constexpr int kBoxes = 2;
    // The condition widget's modes: the rewind talent's bar off in a race without it.
    static constexpr int kModeNoTiger = 6;
    static constexpr int kModeNormal = 0;

    explicit CQW_ZVGOChallenge(CQW_ZFlashFile* file);
    ~CQW_ZVGOChallenge() override;

    // The widgets told the car, the gauge beside the view, and the challenge's choice.
    void InitWindow() override;
    // The gauge (when one loaded) unloaded, then the overlay base's.
    void UninitWindow() override;
    using CQW_RaceOverprint::RegisterObj;
    void RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    void Frame(float dt) override;
    // The group of common widgets hidden or shown, only when the visible flag changed
    // this frame.
    void HideAll();
    void ShowAll();

    const CQW_HudGauge& GetGauge() const { return m_oGauge; }
    bool IsGroupVisible() const { return m_oGroup.IsVisible(); }
    const NOX::GMatrix2D& GetLayoutTransform() const { return m_oLayoutTransform; }

    CQW_ZOGOLayoutBox m_aoBoxes[kBoxes];
    CQW_ZOGOCheckSpeedBar m_oCheckSpeed;
    CQW_ZOGODraftingBar m_oDrafting;
    CQW_ZOGOSplineDist m_oSplineDist;
    CQW_ZOGOBreakingBar m_oBraking;
    CQW_ZOGOKnockBar m_oKnock;
    CQW_ZOGOIntimidationBar m_oIntimidation;
    CQW_ZOGOTrackMap m_oMap;
    CQW_ZOGOPosition m_oPosition;
    CQW_ZOGOCurrentLapTime m_oLapTime;
    CQW_ZOGOBestLapTime m_oBestLap;
    CQW_ZOGOTimeLimit m_oTimeLimit;
    CQW_ZOGOLapCount m_oLapCount;
    CQW_ZOGO_WrongWay m_oWrongWay;
    CQW_ZOGO_RPG m_oRPG;
    CQW_ZOGO_RPGFlag m_oFlag;
    CQW_ZOGOSplitTime m_oSplit;
    CQW_OverprintMessageQueue m_oQueue;
    CQW_ZOGOControllerFeedback m_oWheel;

private:
    // The selected career race, looked up afresh.
    static CQW_RPG_Race* SelectedRace();
    void ShowGroup(bool show);
    // The bound object of a challenge widget placed where the second placeholder is.
    void PlaceAtLayout(CQW_ZCallbackInterface& widget);

    NOX::GMatrix2D m_oLayoutTransform;
    CQW_HudGauge m_oGauge;
    CQW_HudGroupSwitch m_oGroup;
};

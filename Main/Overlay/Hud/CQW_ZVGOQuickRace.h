// The head-up view of a quick race ("Menu\X2_OverPrint."): the track map, the position,
// the lap and split times, the lap counter, the wrong-way sign, the condition bars, the
// opponent flag and the steering wheel, bound to the human car of its player, shown as
// one group that hides while a rewind runs, with the car's rpm gauge movie beside it.
// Every frame it aims the opponent flag at the car ahead. The career and two-player
// views (CQW_ZVGOCareer, CQW_ZVGOMultiplayer) are this view with the few steps they
// change.
#pragma once

#include "Main/Overlay/CQW_RaceOverprint.h"
#include "Main/Overlay/Hud/CQW_HudFlagAim.h"
#include "Main/Overlay/Hud/CQW_HudGauge.h"
#include "Main/Overlay/Hud/CQW_HudGroupSwitch.h"
#include "Main/Overlay/Widgets/CQW_ZOGOBestLapTime.h"
#include "Main/Overlay/Widgets/CQW_ZOGOControllerFeedback.h"
#include "Main/Overlay/Widgets/CQW_ZOGOCurrentLapTime.h"
#include "Main/Overlay/Widgets/CQW_ZOGOLapCount.h"
#include "Main/Overlay/Widgets/CQW_ZOGOPosition.h"
#include "Main/Overlay/Widgets/CQW_ZOGOSplitTime.h"
#include "Main/Overlay/Widgets/CQW_ZOGOTrackMap.h"
#include "Main/Overlay/Widgets/CQW_ZOGO_RPG.h"
#include "Main/Overlay/Widgets/CQW_ZOGO_RPGFlag.h"
#include "Main/Overlay/Widgets/CQW_ZOGO_WrongWay.h"

class CQW_ZVGOGauge;

class CQW_ZVGOQuickRace : public CQW_RaceOverprint {
public:
    // The widgets in their order; text objects placed from the movie afterwards start
    // in static text mode.
    explicit CQW_ZVGOQuickRace(CQW_ZFlashFile* file);
    ~CQW_ZVGOQuickRace() override;

    // The overlay base, the widgets' cars, the gauge movie, the flag without target.
    void InitWindow() override;
    // The gauge movie unloaded, then the overlay base (which deletes the view).
    void UninitWindow() override;
    // The group's visibility, the overlay base's step, the flag's aim.
    void Frame(float dt) override;
    using CQW_RaceOverprint::RegisterObj;
    // Offered to the widgets in order, the first that takes it ends the search; else the
    // layout's pictures.
    void RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;

    // The opponent flag's aim of this frame.
    void AimFlag(float dt) { m_oFlagAim.Aim(m_oFlag, m_poVehicle, dt); }
    // The group hidden / shown, only on a frame whose visibility changed.
    void HideAll();
    void ShowAll();

    CQW_ZVGOGauge* GetGauge() const { return m_oGauge.Get(); }
    const CQW_HudGroupSwitch& GetGroup() const { return m_oGroup; }
    const CQW_HudFlagAim& GetFlagAim() const { return m_oFlagAim; }

    CQW_ZOGOTrackMap& GetTrackMap() { return m_oTrackMap; }
    CQW_ZOGOPosition& GetPosition() { return m_oPosition; }
    CQW_ZOGOCurrentLapTime& GetLapTime() { return m_oLapTime; }
    CQW_ZOGOBestLapTime& GetBestLap() { return m_oBestLap; }
    CQW_ZOGOLapCount& GetLapCount() { return m_oLapCount; }
    CQW_ZOGOSplitTime& GetSplit() { return m_oSplit; }
    CQW_ZOGO_WrongWay& GetWrongWay() { return m_oWrongWay; }
    CQW_ZOGO_RPG& GetRPG() { return m_oRPG; }
    CQW_ZOGO_RPGFlag& GetFlag() { return m_oFlag; }
    CQW_ZOGOControllerFeedback& GetWheel() { return m_oWheel; }

protected:
    // What the career and two-player views add, at the places named.
    // After the wrong-way sign's SetInfo.
    virtual void InitAfterWrongWay() {}
    // After the track map's SetInfo.
    virtual void InitAfterTrackMap() {}
    // After the opponent flag refused the object; true when taken.
    virtual bool RegisterAfterFlag(CQW_ZCallbackObj*, const char*) { return false; }
    // Before the overlay base's step.
    virtual void FrameBeforeBase(float) {}
    // At the gauge's place in HideAll / ShowAll.
    virtual void SwitchGauge(bool show) { m_oGauge.SetVisible(show); }
    // After the gauge in HideAll / ShowAll.
    virtual void SwitchAfterGauge(bool) {}
    // The position widget's part of ShowAll.
    virtual void ShowPosition() { CQW_HudGroupSwitch::Show(m_oPosition, true); }

    void SwitchGroup(bool show);

    CQW_ZOGOTrackMap m_oTrackMap;
    CQW_ZOGOPosition m_oPosition;
    CQW_ZOGOCurrentLapTime m_oLapTime;
    CQW_ZOGOBestLapTime m_oBestLap;
    CQW_ZOGOLapCount m_oLapCount;
    CQW_ZOGOSplitTime m_oSplit;
    CQW_ZOGO_WrongWay m_oWrongWay;
    CQW_ZOGO_RPG m_oRPG;
    CQW_ZOGO_RPGFlag m_oFlag;
    CQW_ZOGOControllerFeedback m_oWheel;
    CQW_HudGauge m_oGauge;
    CQW_HudGroupSwitch m_oGroup;
    CQW_HudFlagAim m_oFlagAim;
};

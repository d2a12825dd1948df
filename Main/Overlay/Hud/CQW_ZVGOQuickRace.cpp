/*
 * Runs the race overlay as one widget group. InitWindow binds the widgets to the player's car,
 * RegisterObj hands each movie object to the first taker, and Frame switches the group, runs the
 * base step and then aims the flag. HideAll and ShowAll both end in SwitchGroup, which depends on
 * m_oGroup.Next having run earlier in the same frame.
 */
#include "Main/Overlay/Hud/CQW_ZVGOQuickRace.h"

#include "Main/Overlay/CQW_ZVGOGauge.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"

CQW_ZVGOQuickRace::CQW_ZVGOQuickRace(CQW_ZFlashFile* file)
    : CQW_RaceOverprint(file), m_oTrackMap(file), m_oWheel(CQW_Layout::s_iPlayer) {
    if (CQW_ZDisplayList* list = m_poFile ? m_poFile->GetDisplayList() : nullptr) list->SetStaticTexts(true);
    // The flag's name keeps clear of the layout's panels (the times', the positions'...).
    m_oFlag.KeepClearOfPanels(m_aoImages, kImages);
}

CQW_ZVGOQuickRace::~CQW_ZVGOQuickRace() {}

void CQW_ZVGOQuickRace::InitWindow() {
    CQW_RaceOverprint::InitWindow();
    CQW_BaseVehicle* car = m_poVehicle;
    m_oLapTime.SetInfo(car, this);
    m_oBestLap.SetInfo(car, this);
    m_oSplit.SetInfo(car, this);
    m_oLapCount.SetInfo(car, this);
    m_oPosition.SetInfo(car, this);
    m_oWrongWay.SetInfo(car, this);
    InitAfterWrongWay();
    m_oGauge.Load(car);
    m_oRPG.SetInfo(car, this);
    m_oTrackMap.SetInfo(car, this);
    InitAfterTrackMap();
    m_oFlagAim.Reset();
}

void CQW_ZVGOQuickRace::UninitWindow() {
    // The flag was given the address of a text inside the gauge movie, so that is withdrawn before
    // the gauge unloads.
    m_oFlag.KeepClearOf(nullptr);
    m_oGauge.Unload();
    // Stays last: the base deletes the view, so no member may be used after it.
    CQW_RaceOverprint::UninitWindow();
}

void CQW_ZVGOQuickRace::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (m_oLapTime.RegisterObj(obj, name) || m_oBestLap.RegisterObj(obj, name) || m_oSplit.RegisterObj(obj, name) ||
        m_oLapCount.RegisterObj(obj, name) || m_oPosition.RegisterObj(obj, name) ||
        m_oWrongWay.RegisterObj(obj, name) || m_oRPG.RegisterObj(obj, name) || m_oFlag.RegisterObj(obj, name) ||
        RegisterAfterFlag(obj, name) || m_oTrackMap.SetCallbackObj(obj) || m_oWheel.SetCallbackObj(obj))
        return;
    CQW_Layout::RegisterObj(obj, name);
}

void CQW_ZVGOQuickRace::Frame(float dt) {
    // One of the two calls is made every frame; SwitchGroup returns at once unless Next has just
    // changed the state.
    if (m_oGroup.Next(GetRace()))
        ShowAll();
    else
        HideAll();
    FrameBeforeBase(dt);
    // The gauge's movie may close and open again: the flag is told its gear each frame.
    CQW_ZVGOGauge* gauge = m_oGauge.Get();
    m_oFlag.KeepClearOf(gauge ? &gauge->GetGear().GetText() : nullptr);
    CQW_RaceOverprint::Frame(dt);
    AimFlag(dt);
}

void CQW_ZVGOQuickRace::HideAll() { SwitchGroup(false); }

void CQW_ZVGOQuickRace::ShowAll() { SwitchGroup(true); }

void CQW_ZVGOQuickRace::SwitchGroup(bool show) {
    if (!m_oGroup.Changed()) return;
    CQW_HudGroupSwitch::Show(m_oTrackMap, show);
    // Showing goes through the virtual ShowPosition, so a derived view can decide what appears,
    // while hiding is the same for all.
    if (show)
        ShowPosition();
    else
        CQW_HudGroupSwitch::Show(m_oPosition, false);
    CQW_HudGroupSwitch::Show(m_oLapTime, show);
    CQW_HudGroupSwitch::Show(m_oBestLap, show);
    CQW_HudGroupSwitch::Show(m_oSplit, show);
    CQW_HudGroupSwitch::Show(m_oLapCount, show);
    m_oWrongWay.SetEnabled(show);
    SwitchGauge(show);
    SwitchAfterGauge(show);
    CQW_HudGroupSwitch::Show(m_oFlag, show);
    m_oWheel.SetVisible(show);
    m_oWheel.SetEnabled(show);
}

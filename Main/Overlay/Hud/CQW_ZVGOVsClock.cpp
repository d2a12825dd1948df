/*
 * Drives the time-attack overlay, with two signs beside the switched group. Execute listens for
 * race events and arms a timer when this view's car sets a lap record; Frame counts the timer down
 * and keeps the record text visible meanwhile. Frame also copies the car's autopilot state to the
 * auto-drive sign, then switches the group, steps the queue and finally runs the overlay base.
 */
#include "Main/Overlay/Hud/CQW_ZVGOVsClock.h"

#include <strings.h>

#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"

CQW_ZVGOVsClock::CQW_ZVGOVsClock(CQW_ZFlashFile* file)
    : CQW_RaceOverprint(file), m_oTrackMap(file), m_oWheel(CQW_Layout::s_iPlayer), m_oRecord(kRecordName),
      m_oAutoDrive(kAutoDriveName), m_fRecordTimer(0.0f), m_bRecordRunning(false) {
    m_oRecord.GetText().SetText(CQW_ZOGO_WrongWay::kTextKey, kRecordRow);
    // eRecordLap is 2, so bit 2 (value 4) is missing from this mask and the queue's Produce drops
    // that kind.
    m_oQueue.SetMsgBitMask(static_cast<int>(kQueueKinds));
    if (CQW_ZDisplayList* list = m_poFile ? m_poFile->GetDisplayList() : nullptr) list->SetStaticTexts(true);
}

CQW_ZVGOVsClock::~CQW_ZVGOVsClock() {}

void CQW_ZVGOVsClock::InitWindow() {
    CQW_RaceOverprint::InitWindow();
    CQW_BaseVehicle* car = m_poVehicle;
    m_oLapTime.SetInfo(car, this);
    m_oBestLap.SetInfo(car, this);
    m_oSplit.SetInfo(car, this);
    m_oGhost.SetInfo(car, this);
    m_oLapCount.SetInfo(car, this);
    m_oWrongWay.SetInfo(car, this);
    m_oGauge.Load(car);
    m_oTrackMap.SetInfo(car, this);
    m_oRPG.SetInfo(car, this);
    m_oQueue.SetInfo(car, GetRace());
}

void CQW_ZVGOVsClock::UninitWindow() {
    m_oGauge.Unload();
    CQW_RaceOverprint::UninitWindow();
}

void CQW_ZVGOVsClock::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (m_oLapTime.RegisterObj(obj, name) || m_oBestLap.RegisterObj(obj, name) || m_oSplit.RegisterObj(obj, name) ||
        m_oGhost.RegisterObj(obj, name) || m_oLapCount.RegisterObj(obj, name) ||
        m_oWrongWay.RegisterObj(obj, name) || m_oTrackMap.SetCallbackObj(obj) || m_oQueue.RegisterObj(obj, name))
        return;
    if (m_oRPG.RegisterObj(obj, name)) {
        m_oRPG.SetMode(kConditionMode);
        return;
    }
    // An object may come without a name, and strcasecmp needs two real strings, so the pointer is
    // tested first here and below.
    if (name && strcasecmp(name, kRecordName) == 0) {
        m_oRecord.SetCallbackObj(obj);
        return;
    }
    if (name && strcasecmp(name, kAutoDriveName) == 0) {
        m_oAutoDrive.SetCallbackObj(obj);
        return;
    }
    if (m_oWheel.SetCallbackObj(obj)) return;
    CQW_Layout::RegisterObj(obj, name);
}

void CQW_ZVGOVsClock::Frame(float dt) {
    if (CQW_ZPlacedObj* sign = m_oAutoDrive.GetCallbackObj()) {
        const CQW_PhysicsComponent* physics = m_poVehicle ? m_poVehicle->GetPhysicsComponent() : nullptr;
        const bool autopilot = physics && physics->IsAutoPilot();
        if (autopilot != sign->IsVisible()) sign->SetVisible(autopilot);
    }
    if (m_bRecordRunning) {
        // The time is taken off before the test. With steps of 0.5 s the 4 s text shows for seven
        // frames (3.5 down to 0.5), and the eighth, reaching 0, hides it.
        m_fRecordTimer -= dt;
        if (m_fRecordTimer > 0.0f) {
            m_oRecord.SetVisible(true);
        } else {
            m_bRecordRunning = false;
            m_oRecord.SetVisible(false);
        }
    }
    if (m_oGroup.Next(GetRace()))
        ShowAll();
    else
        HideAll();
    m_oQueue.Frame(dt);
    CQW_RaceOverprint::Frame(dt);
}

void CQW_ZVGOVsClock::Execute(IObject* sender, int event, intptr_t data) {
    CAbsRace* race = GetRace();
    // The event's data is the vehicle data of the car concerned, so other cars' records are
    // ignored. A null m_poVehicleData is refused separately, or it would match an event that
    // carries 0.
    if (event != CAbsRace::eEvent_RecordLap || !race || sender != race || !m_poVehicleData ||
        data != reinterpret_cast<intptr_t>(m_poVehicleData))
        return;
    // A further record while the text is up starts the 4 s again instead of adding to what is
    // left.
    m_fRecordTimer = kRecordTime;
    m_bRecordRunning = true;
}

void CQW_ZVGOVsClock::HideAll() { SwitchGroup(false); }

void CQW_ZVGOVsClock::ShowAll() { SwitchGroup(true); }

void CQW_ZVGOVsClock::SwitchGroup(bool show) {
    // Frame asks for a show or a hide every time, so this test keeps the widgets' states untouched
    // between two switches.
    if (!m_oGroup.Changed()) return;
    CQW_HudGroupSwitch::Show(m_oTrackMap, show);
    CQW_HudGroupSwitch::Show(m_oLapTime, show);
    CQW_HudGroupSwitch::Show(m_oBestLap, show);
    CQW_HudGroupSwitch::Show(m_oSplit, show);
    CQW_HudGroupSwitch::Show(m_oGhost, show);
    CQW_HudGroupSwitch::Show(m_oLapCount, show);
    m_oWrongWay.SetEnabled(show);
    m_oQueue.SetDisplay(show);
    m_oGauge.SetVisible(show);
    m_oWheel.SetVisible(show);
    m_oWheel.SetEnabled(show);
    // The lap-record text comes back through its own timer on the next frame.
    if (!show) m_oRecord.SetVisible(false);
}

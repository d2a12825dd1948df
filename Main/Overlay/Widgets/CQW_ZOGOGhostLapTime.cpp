/*
 * Chooses which of the ghost's three times to show from the last timing point the car passed.
 * Execute only records the point and starts the hold; Frame rereads the ghost's times and makes
 * the choice. The hold matters only after the line, since after a split the next point's time
 * appears at once.
 */
#include "Main/Overlay/Widgets/CQW_ZOGOGhostLapTime.h"

#include <strings.h>

#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "Main/Overlay/CQW_RaceView.h"

void CQW_ZOGOGhostLapTime::ReadGhost() {
    // Zeroed first, so that without a race or vehicle manager the times count as missing.
    m_fGhostLap = m_afGhostSplits[0] = m_afGhostSplits[1] = 0.0f;
    CAbsRace* race = CQW_RaceView::s_poRace;
    CQW_BaseVehicleManager* vehicles = race ? race->GetBaseVehicleMng() : nullptr;
    if (vehicles) m_fGhostLap = vehicles->GetGhostLapTimes(m_afGhostSplits);
}

void CQW_ZOGOGhostLapTime::ShowOrNone(float t) {
    if (t > 0.0f) SetTime(t, false);
    else SetNoTime();
}

bool CQW_ZOGOGhostLapTime::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    ReadGhost();
    if (name && strcasecmp(name, m_szName) == 0 && m_poMultiText) ShowOrNone(m_afGhostSplits[0]);
    return CQW_ZOGOTime::RegisterObj(obj, name);
}

void CQW_ZOGOGhostLapTime::Execute(IObject* sender, int event, intptr_t data) {
    int point = 0;
    if (!Accepts(sender, event, data, &point)) return;
    m_iLastPoint = point;
    m_fHoldTimer = kHoldTime;
}

void CQW_ZOGOGhostLapTime::Frame(float dt) {
    ReadGhost();
    // Taken before the countdown, so the frame in which the timer runs out still counts as held.
    const bool hold = m_fHoldTimer > 0.0f;
    if (hold) m_fHoldTimer -= dt;
    if (m_iLastPoint == ePoint_Split0) ShowOrNone(m_afGhostSplits[1]);
    else if (m_iLastPoint == ePoint_Split1) ShowOrNone(m_fGhostLap);
    else if (m_iLastPoint == ePoint_Line && m_poTimes) {
        const int lap = m_poTimes->m_iLapsDone;
        if (hold) {
            // For other lap counts, or without a ghost lap time, the text stays as it was during
            // the hold. With two laps done the ghost's lap time is held, then its first split
            // follows.
            if (lap == 2 && m_fGhostLap > 0.0f) SetTime(m_fGhostLap, false);
        } else if (lap == 1) {
            if (m_fGhostLap > 0.0f) SetTime(m_fGhostLap, false);
        } else {
            ShowOrNone(m_afGhostSplits[0]);
        }
    }
}

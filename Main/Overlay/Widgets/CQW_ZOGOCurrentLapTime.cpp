/*
 * Shows the running lap time until an accepted timing event freezes a value, which Frame then
 * shows until the hold timer runs out.
 */
#include "Main/Overlay/Widgets/CQW_ZOGOCurrentLapTime.h"

#include "GameLib/Race/SCompetitorRaceData.h"

void CQW_ZOGOCurrentLapTime::Execute(IObject* sender, int event, intptr_t data) {
    int point = 0;
    if (!m_poTimes || !Accepts(sender, event, data, &point)) return;
    m_iState = eState_Hold;
    m_fHeldTime = point == ePoint_Line ? m_poTimes->m_fLastLapTime : m_poTimes->m_fLapTime;
    m_fHoldTimer = kHoldTime;
}

void CQW_ZOGOCurrentLapTime::Frame(float dt) {
    if (!m_poTimes) return;
    if (m_iState != eState_Hold) {
        SetTime(m_poTimes->m_fLapTime, false);
        return;
    }
    // Tested before the subtraction, so the frame that uses up the timer still shows the held
    // time.
    if (m_fHoldTimer > 0.0f) {
        m_fHoldTimer -= dt;
        SetTime(m_fHeldTime, false);
    } else {
        // Back to the running time from the next frame on.
        m_iState = eState_Live;
    }
}

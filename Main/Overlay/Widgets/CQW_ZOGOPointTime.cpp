/*
 * Turns an accepted split or lap event into a timed hold and, at the line, lowers the best lap
 * this widget has seen.
 */
#include "Main/Overlay/Widgets/CQW_ZOGOPointTime.h"

#include "GameLib/Race/SCompetitorRaceData.h"

void CQW_ZOGOPointTime::Execute(IObject* sender, int event, intptr_t data) {
    int point = 0;
    if (!m_poTimes || !Accepts(sender, event, data, &point)) return;
    m_iLastPoint = point;
    m_iState = eState_Hold;
    m_fHoldTimer = kHoldTime;
    if (point == ePoint_Line && m_fBestKnown > m_poTimes->m_fBestLapTime) {
        m_fBestKnown = m_poTimes->m_fBestLapTime;
        m_bBestImproved = true;
    }
}

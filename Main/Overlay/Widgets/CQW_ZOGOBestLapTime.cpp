/*
 * Picks a time of the best lap by the last timing point passed: outside the hold it looks ahead to
 * the next point, during the hold it looks back at the point just reached.
 */
#include "Main/Overlay/Widgets/CQW_ZOGOBestLapTime.h"

#include "GameLib/Race/SCompetitorRaceData.h"

void CQW_ZOGOBestLapTime::Frame(float dt) {
    if (!m_poTimes) return;
    const SCompetitorRaceData& r = *m_poTimes;
    if (m_iState != eState_Hold) {
        if (!IsTime(r.m_fBestLapTime) || !IsTime(r.m_afBestLapSplit[0]) || !IsTime(r.m_afBestLapSplit[1])) {
            SetNoTime();
            return;
        }
        // The time the best lap had at the point the car reaches next.
        if (m_iLastPoint == ePoint_Line) SetTime(r.m_afBestLapSplit[0], false);
        else if (m_iLastPoint == ePoint_Split0) SetTime(r.m_afBestLapSplit[1], false);
        else if (m_iLastPoint == ePoint_Split1) SetTime(r.m_fBestLapTime, false);
        return;
    }
    if (!IsTime(r.m_fBestLapTime) || !IsTime(m_fBestKnown)) {
        SetNoTime();
        return;
    }
    if (m_fHoldTimer > 0.0f) {
        m_fHoldTimer -= dt;
        if (m_iLastPoint == ePoint_Split0) SetTime(r.m_afBestLapSplit[0], false);
        else if (m_iLastPoint == ePoint_Split1) SetTime(r.m_afBestLapSplit[1], false);
        else if (m_iLastPoint == ePoint_Line) {
            if (IsTime(m_fPreviousBest)) SetTime(m_fPreviousBest, false);
            else m_iState = eState_Live;
        }
        return;
    }
    // Reached in the first frame that finds the timer run out; the text changes only in the next
    // one. The known best is copied here only when a hold at the first split ends, and a hold at
    // the line shows that copy, not the current best lap.
    if (m_iLastPoint == ePoint_Split0) m_fPreviousBest = m_fBestKnown;
    m_iState = eState_Live;
}

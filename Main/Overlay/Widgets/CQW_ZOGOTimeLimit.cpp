/*
 * Writes the car's race time, unsigned, into the fields each frame.
 */
#include "Main/Overlay/Widgets/CQW_ZOGOTimeLimit.h"

#include "GameLib/Race/SCompetitorRaceData.h"

void CQW_ZOGOTimeLimit::Frame(float) {
    if (m_poTimes) SetTime(m_poTimes->m_fRaceTime, false);
}

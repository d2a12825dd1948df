/*
 * Answers with the selected race's guide spline size, looked up through the career's dynasty mode
 * on each call; on false both outputs stay untouched.
 */
#include "Main/Career/CQW_RPG_SelectedRaceGuide.h"

#include "Main/Career/CQW_RPG_System.h"

bool CQW_RPG_SelectedRaceGuide::GetGuideSpline(float& width, float& height) const {
    const CQW_RPG_Race* race = m_poCareer ? m_poCareer->GetDynastyMode()->GetSelectedRace() : nullptr;
    if (!race) return false;
    width = race->GetChallengePars()->fSplineWidth;
    height = race->GetChallengePars()->fSplineTrackOffset;
    return true;
}

/*
 * Works out the braking bar's fill from the race results: with 10 seconds allowed and 4 braked it
 * is 1 - 4 / 10 = 0.6.
 */
#include "Main/Overlay/Hud/CQW_ZOGOBreakingBar.h"

#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/sRPGSystem_RaceResults.h"

float CQW_ZOGOBreakingBar::Value() const {
    // Without an allowance there is no braking time to show.
    if (!(m_fTarget > 0.0f)) return 0.0f;
    const CQW_PlayComponent* play = m_poCar ? m_poCar->GetPlayComponent() : nullptr;
    const sRPGSystem_RaceResults* results = play ? play->GetRPGResults() : nullptr;
    // A missing car or missing results count as no braking, which gives a full bar.
    const float braked = results ? results->fBrakingTime : 0.0f;
    return 1.0f - braked / m_fTarget;
}

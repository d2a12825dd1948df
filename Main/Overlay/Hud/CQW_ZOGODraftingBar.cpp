/*
 * Supplies the fill fraction that the base class's Frame limits and draws, adding the running
 * streak to the finished ones.
 */
#include "Main/Overlay/Hud/CQW_ZOGODraftingBar.h"

#include <cmath>

#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/sRPG_GeneralPars.h"
#include "GameLib/Race/sRPGSystem_RaceResults.h"

float CQW_ZOGODraftingBar::Value() const {
    // Negated so that a NaN target also gives 0 and never reaches the division.
    if (!(m_fTarget > 0.0f)) return 0.0f;
    const CQW_PlayComponent* play = m_poCar ? m_poCar->GetPlayComponent() : nullptr;
    if (!play) return 0.0f;
    const sRPGSystem_RaceResults* results = play->GetRPGResults();
    // The results hold the whole seconds of the finished streaks.
    float gathered = results ? results->fDraftTime : 0.0f;
    // Only whole seconds count: with a threshold of 2, a streak of 3.7 s adds 3, while one of
    // exactly 2 s adds nothing.
    if (play->m_fDraftTime > play->General().fDraftingThreshold) gathered += std::floor(play->m_fDraftTime);
    return gathered / m_fTarget;
}

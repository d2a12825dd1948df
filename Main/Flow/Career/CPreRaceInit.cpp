/*
 * Prepares the chosen career race on entry, then moves on; "PROCEED" is posted even when no
 * controller is found, in which case nothing is prepared.
 */
#include "Main/Flow/Career/CPreRaceInit.h"

#include "GameLib/Sound/CQW_SoundComponent.h"
#include "Main/Career/CQW_RPG_System.h"

void CGDController::PreRaceSetUp(int humans, bool attractSound) {
    m_oGameModel.GetRPGSystem()->PreRaceInit();
    ClearRaceReturnFlags();
    m_oGameModel.SetArcadePlayerCount(humans);
    CQW_SoundComponent::s_bForceOneHumanInAttract = attractSound;
}

void CGDController::CPreRaceInit::OnEnter() {
    if (CGDController* controller = Of(this)) controller->PreRaceSetUp(1, false);
    Post(this, "PROCEED");
}

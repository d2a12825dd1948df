/*
 * Runs the base group's exit first, then sets the notification flag.
 */
#include "Main/Flow/Race/CRaceGroup.h"

#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"

void CGDController::CRaceGroup::OnExit() {
    CFSMGroup::OnExit();
    CQW_ZPlayerCfg::s_bPadNotificationEnabled = 1;
}

// The race against the clock: the track and car choice of the time attack, with the menu
// mode set to time attack on the way to the screen. It sits inside the hub's car
// background, so the selected car stays on screen.
#include <cstdint>

#include "Main/Flow/CGDController.h"
#include "Main/Flow/Saves/SaveFlowBuilder.h"
#include "Main/Flow/States/COpenQuibBgn.h"
#include "Main/Flow/States/CProceed.h"
#include "Main/Model/CDUX_GameModel.h"

using SaveFlow::Builder;

namespace {

typedef CGDController G;

void BuildVsClock(CGDController&, CFSMState* root) {
    Builder b(root);
    auto* test = b.Make<G::CProceed>("TestRaceEnd");
    auto* setMode = b.Make<G::CProceed>("SetTimeAssaultMode");
    auto* screen = b.Make<G::COpenQuibBgn>("ZVsClockAttemp");
    if (!test || !setMode || !screen) return;
    screen->m_pszMovie = "Menu\\vs_clock_attemp.vxf";
    b.Entry(test);

    Builder::Go(test, "PROCEED", setMode);
    setMode->AddNormalTransitionEx("PROCEED", &G::SetMenuMode, screen,
                                   reinterpret_cast<void*>(uintptr_t{CDUX_GameModel::eMM_TimeAttack}));
    Builder::Exit(screen, "PCBTN_confirm", "PROCEED");
    Builder::Exit(screen, "PCBTN_back", "BACK");
}

}  // namespace

CFSMGroup* CGDController::GrpTimeAssaultMenu() { return GroupInstance("GrpTimeAssaultMenu", &BuildVsClock); }

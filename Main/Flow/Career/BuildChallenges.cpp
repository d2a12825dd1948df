// The challenge menu: its confirm sets the chosen challenge race up ("PROCEED"), its
// back leaves ("BACK"); its opening sets the challenges' menu mode.
#include "Main/Flow/Career/CPreRaceInit.h"
#include "Main/Flow/Career/CareerGraph.h"

using namespace CareerGraph;
using SaveFlow::Builder;

namespace {

typedef CGDController G;

void BuildChallengeMenu(CGDController&, CFSMState* root) {
    Builder b(root);
    auto* background = Background(b, "ChallengeBackground", {kPicture, kMask});
    if (!background) return;
    auto* menu = Screen(b, "ZChallengeMenu", background, "Menu\\Challenge_menu.vxf", true);
    auto* preRace = b.Make<G::CPreRaceInit>("PreRaceInit");
    if (!menu) return;
    b.Entry(menu);

    Builder::Go(menu, "PCBTN_confirm", preRace);
    Builder::Exit(menu, "PCBTN_back", "BACK");
    // A transition to the state itself changes nothing: only the mode is set.
    menu->AddNormalTransitionEx("QUIBOPEN", &G::SetMenuMode, menu,
                                reinterpret_cast<void*>(static_cast<intptr_t>(CDUX_GameModel::eMM_Challenges)));
    Builder::Exit(preRace, "PROCEED", "PROCEED");
}

}  // namespace

CFSMGroup* CGDController::GrpZChallenges() { return GroupInstance("GrpZChallenges", &BuildChallengeMenu); }

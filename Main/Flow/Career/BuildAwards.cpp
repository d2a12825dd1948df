// The gear awards after a race: one screen per award taken off the list, grouped by the
// condition that granted them (championship, championship complete, season, challenge,
// all seasons, all challenges), then every remaining one; then "PROCEED". Entered only
// after IsAwardAvailable answered true, which set the condition to the first type.
#include "Main/Flow/Career/CareerGraph.h"
#include "Main/Flow/States/CProceed.h"

using namespace CareerGraph;
using SaveFlow::Builder;

namespace {

typedef CGDController G;

void BuildAwardsGroup(CGDController&, CFSMState* root) {
    Builder b(root);
    auto* background = Background(b, "Z3DBackground", {kPicture});
    if (!background) return;
    auto* eventAward = b.Make<G::CProceed>("ZTestEventAward", background);
    auto* globalAward = b.Make<G::CProceed>("ZTestGlobalAward", background);
    auto* newKind = b.Make<G::CProceed>("ZNewKindCondition", background);
    auto* gear = Screen(b, "ZAwardGearGlob", background, "Menu\\gear_award.vxf");
    b.Entry(eventAward);

    Builder::Go(eventAward, "PROCEED", globalAward);
    if (globalAward) {
        globalAward->AddNormalTransitionEx("PROCEED", &G::IsGearAwardAvail, gear, nullptr);
        Builder::Go(globalAward, "PROCEED", newKind, &G::SetAwardNewKindCondition);
        Builder::Exit(globalAward, "PROCEED", "PROCEED");
    }
    Builder::Go(newKind, "PROCEED", globalAward);
    Builder::Go(gear, "PCBTN_confirm", globalAward);
}

}  // namespace

CFSMGroup* CGDController::GrpAwards() { return GroupInstance("GrpAwards", &BuildAwardsGroup); }

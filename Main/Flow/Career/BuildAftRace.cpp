// The screens after a career race (experience result, gear awards, season complete,
// credits, championship and car unlocks) and after a challenge race (gear awards only).
// Both end with "PROCEED", after which the race is destroyed.
#include "Main/Flow/Career/CareerGraph.h"
#include "Main/Flow/States/CProceed.h"

using namespace CareerGraph;
using ProfileGraph::Place;
using SaveFlow::Builder;

namespace {

typedef CGDController G;

// The unlock screens that may follow the result or the awards, in the order they are
// tried: a new season or a medalled Veteran season, then a new championship.
void TestUnlocks(CFSMState* from, const char* event, CFSMState* seasonComplete, CFSMState* unlockChampionship) {
    // A guard that answers true also records its unlock as shown, and the later ones then stay
    // untried: a new season and a fully medalled Veteran season due together leave the medal flag
    // unset for another pass.
    Builder::Go(from, event, seasonComplete, &G::IsUnlockSeasonViewNeeded);
    Builder::Go(from, event, seasonComplete, &G::IsVeteranSeasonMedaledViewNeeded);
    Builder::Go(from, event, unlockChampionship, &G::IsUnlockChampionshipViewNeeded);
}

// Confirming the result runs resultTest, which branches to the awards or an unlock screen, or else
// hands a name to the result's view and leaves once that name comes back as an event.
void BuildDynasty(CGDController& c, CFSMState* root) {
    Builder b(root);
    auto* init = b.Make<G::CProceed>("InitTest");
    auto* background = Background(b, "ZBackground", {});
    if (!init || !background) return;
    b.Entry(init);
    auto* result = Screen(b, "ZRaceResult2", background, "Menu\\race_result2.vxf");
    // Both tests sit under the result because Post hands its name to the enclosing screen's view.
    auto* resultTest = b.Make<G::CProceed>("ZRaceResult2Test", result);
    auto* goAwards = b.Make<G::CProceed>("ZGoAwardsRes2", result);
    CFSMGroup* awards = Place(background, c.GrpAwards(), "ZTestAwards");
    auto* seasonComplete = Screen(b, "ZSeasonCompl", background, "Menu\\season_complete.vxf");
    auto* unlockChampionship = b.Make<G::CProceed>("ZUnlockChamp", background);
    auto* withEye = Background(b, "ZBackgroundWithEye", {kPicture});
    auto* credits = Screen(b, "ZCredits", withEye, "Menu\\credits.vxf");
    auto* trueUnlock = Screen(b, "ZTrueUnlockChamp", withEye, "Menu\\unlock_award.vxf");
    auto* carBackground = Background(b, "ZAwardCarBackground", {kPicture, nullptr, kCarScene});
    auto* carAward = Screen(b, "ZAwardCar", carBackground, "Menu\\unlock_caraward.vxf");

    Builder::Go(init, "PROCEED", result);
    Builder::Go(result, "PCBTN_confirm", resultTest);
    Builder::Go(result, "ZVGOAWARD", awards);
    Builder::Exit(result, "ZVPROCEED", "PROCEED");

    // Awards come before the unlocks. Trying this guard also rewinds the award condition to its
    // first type, which the awards group relies on when it starts.
    Builder::Go(resultTest, "PROCEED", goAwards, &G::IsAwardAvailable);
    TestUnlocks(resultTest, "PROCEED", seasonComplete, unlockChampionship);
    Post(resultTest, "PROCEED", result, "ZVPROCEED");
    Post(goAwards, "PROCEED", result, "ZVGOAWARD");

    // The awards branch skipped the unlock tests, so they are tried here. The championship guard
    // refuses while awards are pending, so it can hold only after they are taken. The unguarded
    // exit has to stay behind them, or it would win.
    TestUnlocks(awards, "PROCEED", seasonComplete, unlockChampionship);
    Builder::Exit(awards, "PROCEED", "PROCEED");

    // A season guard won before the championship one was tried, so that one is asked here; when it
    // refuses, the same button leaves.
    Builder::Go(seasonComplete, "PCBTN_confirm", unlockChampionship, &G::IsUnlockChampionshipViewNeeded);
    Builder::Exit(seasonComplete, "PCBTN_confirm", "PROCEED");
    Builder::Go(seasonComplete, "END_GAME_FMV", credits);
    Builder::Exit(credits, "PCBTN_confirm", "PROCEED");
    Builder::Exit(credits, "PCBTN_back", "PROCEED");
    Builder::Go(unlockChampionship, "PROCEED", carAward);
    Builder::Go(carAward, "PCBTN_confirm", trueUnlock);
    Builder::Exit(trueUnlock, "PCBTN_confirm", "PROCEED");
}

void BuildChallenge(CGDController& c, CFSMState* root) {
    Builder b(root);
    auto* test = b.Make<G::CProceed>("TestAwardAvail");
    auto* background = Background(b, "ZBackground", {kPicture, kMask});
    if (!test || !background) return;
    b.Entry(test);
    CFSMGroup* awards = Place(background, c.GrpAwards(), "ZTestAwards");

    // This has to be tried before the awards group is entered, since it resets the award
    // condition; with no award, the unguarded exit takes the same event.
    Builder::Go(test, "PROCEED", awards, &G::IsAwardAvailable);
    Builder::Exit(test, "PROCEED", "PROCEED");
    Builder::Exit(awards, "PROCEED", "PROCEED");
}

}  // namespace

CFSMGroup* CGDController::GrpZMenuAftRaceDynasty() { return GroupInstance("GrpZMenuAftRaceDynasty", &BuildDynasty); }
CFSMGroup* CGDController::GrpZMenuAftRaceChallenge() { return GroupInstance("GrpZMenuAftRaceCh", &BuildChallenge); }

// The menu-mode and race-end guards asked by a state of the controller's graph: which
// branch each menu mode counts as, which race-end test passes after a race of each
// branch and when it clears the race-return flags, and the mode set by a transition that
// is never taken.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Flow/States/CRamDriveCleaner.h"
#include "tests/Main/Support/FlowRig.h"

using namespace FlowTest;

namespace {

typedef CGDController G;
typedef CQW_GDController::CRamDriveCleaner CPlain;

void* Param(intptr_t value) { return reinterpret_cast<void*>(value); }

class MenuModeGuards : public FlowRig {
protected:
    void SetUp() override {
        withCareer = false;
        FlowRig::SetUp();
        state = Add<CPlain>("asker");
    }
    CDUX_GameModel& Model() { return *controller->GetGameModel(); }
    CQW_RPG_DynastyMode& Dynasty() { return *Model().GetRPGSystem()->GetDynastyMode(); }
    // The career's new-season flag, as a loaded progression record carries it.
    void SetNewSeason(bool on) {
        std::vector<unsigned char> record(static_cast<size_t>(Dynasty().GetBufferLen000()));
        Dynasty().SaveOnBuffer000(record.data());
        record[12] = on ? 1 : 0;  // after the car, its colour and the season
        Dynasty().LoadFromBuffer000(record.data());
        ASSERT_EQ(Dynasty().IsNewSeasonUnlocked(false), on);
    }
    // Every race-return flag set, the season's unlock shown.
    void RaceReturned() {
        Model().SetRaceEnded(true);
        Model().SetExitingFromRace(true);
        Model().SetAwardsUpdated(true);
        Model().SetEventAwardPending(true);
        Model().SetSeasonUnlockLatched(true);
    }
    bool AllSet() {
        return Model().IsRaceEnded() && Model().IsExitingFromRace() && Model().AreAwardsUpdated() &&
               Model().IsEventAwardPending() && Model().IsSeasonUnlockLatched();
    }

    CFSMState* state = nullptr;
};

struct NamedGuard {
    const char* name;
    CFSMState::Guard guard;
};
const NamedGuard kModeTests[] = {
    {"Dynasty", &G::IsOnDynastyMode},         {"Tutorial", &G::IsOnTutorialMode},
    {"MPTournament", &G::IsOnMPTournamentMode}, {"MultiPlayer", &G::IsOnMultiPlayerMode},
    {"Challenges", &G::IsOnChallengesMode},   {"TimeAssault", &G::IsOnTimeAssaultMode},
    {"Attract", &G::IsOnAttractMode},
};

struct NamedGuardEx {
    const char* name;
    CFSMState::GuardEx guard;
};
const NamedGuardEx kRaceEndTests[] = {
    {"InstantAction", &G::IsRaceEndOnInstantAction}, {"Dynasty", &G::IsRaceEndOnDynasty},
    {"TimeAssault", &G::IsRaceEndOnTimeAssault},     {"MultiPlayer", &G::IsRaceEndOnMultiPlayer},
    {"Challenges", &G::IsRaceEndOnChallenges},       {"Attract", &G::IsRaceEndOnAttract},
    {"Tutorial", &G::IsRaceEndOnTutorial},           {"VsOpponents", &G::IsRaceEndOnVsOpponents},
};

struct ModeCase {
    int32_t mode;
    std::set<std::string> on;       // the IsOn… tests that pass
    std::set<std::string> raceEnd;  // the IsRaceEndOn… tests that pass after a race
};

const ModeCase kModes[] = {
    {0x0, {}, {}},
    {0x100, {}, {"InstantAction"}},
    {0x200, {"Dynasty"}, {"Dynasty"}},
    {0x400, {"TimeAssault"}, {"TimeAssault"}},
    {0x800, {"MultiPlayer"}, {"MultiPlayer"}},
    // A two-player single race is multiplayer with the quick-race bit: both tests pass,
    // and the hub asks the multiplayer one first.
    {0x900, {"MultiPlayer"}, {"MultiPlayer", "InstantAction"}},
    {0x807, {"MultiPlayer", "MPTournament"}, {"MultiPlayer"}},
    {0x806, {"MultiPlayer"}, {"MultiPlayer"}},
    {0x1000, {"Challenges"}, {"Challenges"}},
    {0x2000, {"Attract"}, {"Attract"}},
    {0x4000, {"Tutorial"}, {"Tutorial"}},
    {0x8000, {}, {"VsOpponents"}},
};

}  // namespace

TEST_F(MenuModeGuards, EachModeCountsAsItsBranches) {
    for (const ModeCase& c : kModes) {
        SCOPED_TRACE(testing::Message() << "mode 0x" << std::hex << c.mode);
        Model().SetMenuMode(static_cast<CDUX_GameModel::EMenuMode>(c.mode));
        std::set<std::string> on;
        for (const NamedGuard& g : kModeTests)
            if (g.guard(state)) on.insert(g.name);
        EXPECT_EQ(on, c.on);

        // No race ended: no race-end test passes, and the flags stay as they were.
        Model().SetRaceEnded(false);
        Model().SetAwardsUpdated(true);
        for (const NamedGuardEx& g : kRaceEndTests) EXPECT_FALSE(g.guard(state, "PROCEED", Param(1))) << g.name;
        EXPECT_TRUE(Model().AreAwardsUpdated());

        // After a race, testing only (null parameter) keeps every flag.
        RaceReturned();
        std::set<std::string> ended;
        for (const NamedGuardEx& g : kRaceEndTests)
            if (g.guard(state, "PROCEED", nullptr)) ended.insert(g.name);
        EXPECT_EQ(ended, c.raceEnd);
        EXPECT_TRUE(AllSet());

        // With a parameter, a test that fails keeps them; one that passes clears them.
        for (const NamedGuardEx& g : kRaceEndTests) {
            if (c.raceEnd.count(g.name)) continue;
            EXPECT_FALSE(g.guard(state, "PROCEED", Param(1))) << g.name;
        }
        EXPECT_TRUE(AllSet());
        if (c.raceEnd.empty()) continue;
        const std::string passing = *c.raceEnd.begin();
        for (const NamedGuardEx& g : kRaceEndTests) {
            if (passing != g.name) continue;
            EXPECT_TRUE(g.guard(state, "PROCEED", Param(1)));
            EXPECT_FALSE(Model().IsRaceEnded());
            // The flags are cleared: the branch's own entry test does not pass again.
            EXPECT_FALSE(g.guard(state, "PROCEED", Param(1)));
        }
    }
}

TEST_F(MenuModeGuards, ClearingTakesTheSeasonUnlockFromTheCareer) {
    for (bool newSeason : {false, true}) {
        SCOPED_TRACE(newSeason ? "a new season unlocked" : "no new season");
        SetNewSeason(newSeason);
        Model().SetMenuMode(CDUX_GameModel::eMM_Career);
        RaceReturned();
        Model().SetSeasonUnlockLatched(!newSeason);
        ASSERT_TRUE(G::IsRaceEndOnDynasty(state, "PROCEED", Param(1)));
        EXPECT_FALSE(Model().IsRaceEnded());
        EXPECT_FALSE(Model().IsExitingFromRace());
        EXPECT_FALSE(Model().AreAwardsUpdated());
        EXPECT_FALSE(Model().IsEventAwardPending());
        EXPECT_EQ(Model().IsSeasonUnlockLatched(), newSeason);
        // The career's flag is read, not consumed: its unlock view still decides on it.
        EXPECT_EQ(Dynasty().IsNewSeasonUnlocked(false), newSeason);
    }
    SetNewSeason(false);
}

TEST_F(MenuModeGuards, SelectedRaceModeAndExitFromRace) {
    for (int mode = 0; mode <= 7; ++mode) {
        Dynasty().GetSelection().iMode = mode;
        EXPECT_EQ(G::IsVsClock(state), mode == 2) << "race mode " << mode;
    }
    Dynasty().GetSelection().iMode = 0;
    EXPECT_TRUE(G::SetExitingFromRace(state));
    EXPECT_TRUE(Model().IsExitingFromRace());
}

TEST_F(MenuModeGuards, ModeSetOnTheWayEvenWhenTheTransitionIsRefused) {
    CFSMState* start = state;
    CFSMState* refused = Add<CPlain>("refused");
    CFSMState* next = Add<CPlain>("next");
    ASSERT_TRUE(start->AddNormalTransitionEx("go", &G::SetMenuModeNoTransition, refused, Param(0x807)));
    ASSERT_TRUE(start->AddNormalTransitionEx("go", &G::SetMenuMode, next, Param(0x400)));
    ASSERT_TRUE(next->AddNormalTransitionEx("back", &G::SetMenuMode, start, Param(0)));
    Start();
    Take();
    PostView("go");
    Frame();
    EXPECT_EQ(Current(), next);
    // The refused transition set its mode, the one taken set the last.
    EXPECT_EQ(Model().GetMenuMode(), CDUX_GameModel::eMM_TimeAttack);
    EXPECT_EQ(Take(), (Log{"event go", "exit asker", "enter next"}));

    // Only the refused one: its mode stays and no state changes.
    ASSERT_TRUE(next->AddNormalTransitionEx("stay", &G::SetMenuModeNoTransition, refused, Param(0x807)));
    PostView("stay");
    Frame();
    EXPECT_EQ(Current(), next);
    EXPECT_TRUE(G::IsOnMPTournamentMode(next));
    PostView("back");
    Frame();
    EXPECT_EQ(Current(), start);
    EXPECT_EQ(Model().GetMenuMode(), CDUX_GameModel::eMM_None);
}

TEST_F(MenuModeGuards, OutsideAControllerNothingPasses) {
    CPlain loose;
    Model().SetMenuMode(CDUX_GameModel::eMM_Career);
    Model().SetRaceEnded(true);
    for (const NamedGuard& g : kModeTests) EXPECT_FALSE(g.guard(&loose)) << g.name;
    for (const NamedGuardEx& g : kRaceEndTests) EXPECT_FALSE(g.guard(&loose, "PROCEED", Param(1))) << g.name;
    EXPECT_FALSE(G::IsVsClock(&loose));
    EXPECT_TRUE(G::SetMenuMode(&loose, "go", Param(0x100)));
    EXPECT_TRUE(Model().IsRaceEnded());
}

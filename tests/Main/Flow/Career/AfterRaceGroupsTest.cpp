// The screens after a career race and after a challenge race over the sample disc's
// movies: which screens follow one another for the awards and unlocks a race left, and
// how each chain ends. A flow that opened movies is not renewed under them: each run of
// the table is a test of its own.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "tests/Main/Flow/Career/CareerFlowRig.h"

using namespace CareerFlowTest;

namespace {

typedef CQW_RPG_SpecialEventItem K;
typedef CQW_RPG_Race Race;

// One step: a view's event (none for the entry), then where the flow stands, and the
// condition type of the gear award on show there (0: no award screen).
struct ChainStep {
    const char* press;
    const char* state;
    const char* movie;
    int awardCondition = 0;
};

struct AfterRaceCase {
    const char* what;
    bool challenge;  // the challenge race's group, else the career race's
    // What the race left: awards queued (condition types, and the award type: 0 items),
    // a season unlocked, a championship unlocked.
    std::vector<int> awards;
    int awardType;
    bool newSeason, newChampionship;
    // Every Veteran race medalled, the Veteran season selected: the season complete
    // screen ends the game.
    bool veteranDone;
    std::vector<ChainStep> steps;
    // Screens passed on the way (the season complete stands until the player's A).
    std::vector<const char*> passed;
};

std::ostream& operator<<(std::ostream& out, const AfterRaceCase& c) { return out << c.what; }

const char* const kResult = "Menu\\race_result2.vxf";
const char* const kGear = "Menu\\gear_award.vxf";

const char* const kSeasonComplete = "ZSeasonCompl";
const char* const kSeasonCompleteMovie = "Menu\\season_complete.vxf";
// The player's A on a screen that waits for it (the season complete).
const char* const kRemoteA = "remote A";

const AfterRaceCase kCases[] = {
    {"gear awards of types 9 then 7 show 7 first",
     false, {K::eSeason, K::eChampionship}, 0, false, false, false,
     {{nullptr, "ZRaceResult2", kResult},
      {"PCBTN_confirm", "ZAwardGearGlob", kGear, K::eChampionship},
      {"PCBTN_confirm", "ZAwardGearGlob", kGear, K::eSeason},
      {"PCBTN_confirm", "exit PROCEED", ""}},
     {}},
    {"awards and a new season show the awards, then the season complete",
     false, {K::eLevel}, 0, true, false, false,
     {{nullptr, "ZRaceResult2", kResult},
      {"PCBTN_confirm", "ZAwardGearGlob", kGear, K::eLevel},
      {"PCBTN_confirm", kSeasonComplete, kSeasonCompleteMovie},
      {kRemoteA, "exit PROCEED", ""}},
     {kSeasonComplete}},
    {"a new championship with an award of another type queued shows no unlock",
     false, {K::eLevel}, CQW_RPG_Award::eXP, false, true, false,
     {{nullptr, "ZRaceResult2", kResult}, {"PCBTN_confirm", "exit PROCEED", ""}},
     {"ZTestGlobalAward"}},
    {"a new championship alone shows the car award, then the championship",
     false, {}, 0, false, true, false,
     {{nullptr, "ZRaceResult2", kResult},
      {"PCBTN_confirm", "ZAwardCar", "Menu\\unlock_caraward.vxf"},
      {"PCBTN_confirm", "ZTrueUnlockChamp", "Menu\\unlock_award.vxf"},
      {"PCBTN_confirm", "exit PROCEED", ""}},
     {}},
    {"the season complete still offers the championship pending",
     false, {}, 0, true, true, false,
     {{nullptr, "ZRaceResult2", kResult},
      {"PCBTN_confirm", kSeasonComplete, kSeasonCompleteMovie},
      {kRemoteA, "ZAwardCar", "Menu\\unlock_caraward.vxf"},
      {"PCBTN_confirm", "ZTrueUnlockChamp", "Menu\\unlock_award.vxf"},
      {"PCBTN_confirm", "exit PROCEED", ""}},
     {kSeasonComplete}},
    {"the end of the game opens the credits, whose back ends the group",
     false, {}, 0, false, false, true,
     {{nullptr, "ZRaceResult2", kResult},
      {"PCBTN_confirm", kSeasonComplete, kSeasonCompleteMovie},
      {kRemoteA, "ZCredits", "Menu\\credits.vxf"},
      {"PCBTN_back", "exit PROCEED", ""}},
     {kSeasonComplete}},
    {"the credits' confirm ends the group too",
     false, {}, 0, false, false, true,
     {{nullptr, "ZRaceResult2", kResult},
      {"PCBTN_confirm", kSeasonComplete, kSeasonCompleteMovie},
      {kRemoteA, "ZCredits", "Menu\\credits.vxf"},
      {"PCBTN_confirm", "exit PROCEED", ""}},
     {kSeasonComplete}},
    {"nothing pending: the result screen's proceed ends the group",
     false, {}, 0, false, false, false,
     {{nullptr, "ZRaceResult2", kResult}, {"PCBTN_confirm", "exit PROCEED", ""}},
     {}},
    {"a challenge race with no award ends its group at once",
     true, {}, 0, false, false, false,
     {{nullptr, "exit PROCEED", ""}},
     {}},
    {"a challenge race's gear award is shown, then the group ends",
     true, {K::eChallenge}, 0, false, false, false,
     {{nullptr, "ZAwardGearGlob", kGear, K::eChallenge}, {"PCBTN_confirm", "exit PROCEED", ""}},
     {}},
};

class AfterRaceChains : public CareerFlowRig, public ::testing::WithParamInterface<AfterRaceCase> {
protected:
    CQW_RPG_DynastyMode& Dynasty() { return *Career().GetDynastyMode(); }
    // The Rookie season's championships open and medalled up to its last: a medal on the
    // last opens the next season (and its first championship); with only the first
    // championship done, the next championship opens.
    void Unlock(bool season) {
        CQW_RPG_DynastyMode& d = Dynasty();
        CQW_RPG_DynastyMode::SSelection& s = d.GetSelection();
        s.iMode = Race::eSeason;
        s.iSeason = 0;
        int last = 0;
        for (int c = 0; c <= Race::kHidden; ++c) {
            const int n = d.GetNOfEventsForModality(Race::eSeason, 0, c, 0, 0);
            d.SetUnlockedEvents(0, c, 0);
            if (n == 0 || (!season && c > 0)) continue;
            d.SetUnlockedEvents(0, c, n);
            for (int e = 0; e < n; ++e)
                Career().GetPlayerDriver()->AddMedaledRace(
                    d.GetRaceByModeAndEventId(Race::eSeason, 0, c, 0, 0, e)->GetId());
            last = c;
        }
        s.iChampionship = last;
        ASSERT_TRUE(d.UpdateUnlockedEvents());
    }
};

}  // namespace

TEST_P(AfterRaceChains, ScreensFollowTheRacesAwardsAndUnlocks) {
    const AfterRaceCase& c = GetParam();
    // Nothing before this race: no flags, no awards.
    Model().SetSeasonUnlockLatched(false);
    Dynasty().IsNewSeasonUnlocked(true);
    Dynasty().IsNewChampionshipUnlocked(true);
    if (c.newSeason || c.newChampionship) Unlock(c.newSeason);
    ASSERT_EQ(Dynasty().IsNewSeasonUnlocked(false), c.newSeason);
    if (!c.newChampionship) Dynasty().IsNewChampionshipUnlocked(true);
    ASSERT_EQ(Dynasty().IsNewChampionshipUnlocked(false), c.newChampionship);
    // The race's awards granted as the first award test after it grants them, then named.
    QueueItemAwards(c.awards, c.awardType);
    ASSERT_EQ(Model().AwardsUpdate(), !c.awards.empty());
    NameGranted();
    if (c.veteranDone) {
        Dynasty().GetSelection().iSeason = 3;
        for (int ch = 0; ch <= Race::kHidden; ++ch)
            for (int e = 0; e < Dynasty().GetNOfEventsForModality(Race::eSeason, 3, ch, 0, 0); ++e)
                Career().GetPlayerDriver()->AddMedaledRace(
                    Dynasty().GetRaceByModeAndEventId(Race::eSeason, 3, ch, 0, 0, e)->GetId());
        Model().SetVeteranMedals(false);
    }

    Enter(c.challenge ? controller->GrpZMenuAftRaceChallenge() : controller->GrpZMenuAftRaceDynasty(), "AfterRace",
          {"PROCEED"});
    for (const ChainStep& step : c.steps) {
        SCOPED_TRACE(step.press ? step.press : "entry");
        if (step.press == kRemoteA) {
            Next("remote0 hold A");
            Play(2.0f / 60.0f);
            Next("remote0 hold none");
            Play();
        } else if (step.press) {
            Press(step.press);
        } else {
            Play();
        }
        if (std::string(step.state).rfind("exit ", 0) == 0) {
            EXPECT_TRUE(Entered(step.state));
            continue;
        }
        ASSERT_TRUE(IsIn(step.state)) << Where({"ZRaceResult2", "ZRaceResult2Test", "ZSeasonCompl", "ZUnlockChamp",
                                                 "ZAwardCar", "ZTrueUnlockChamp", "ZCredits", "ZAwardGearGlob",
                                                 "ZTestGlobalAward", "home", "exit PROCEED"});
        EXPECT_EQ(OpenMovie(), step.movie);
        if (step.awardCondition) {
            const K* shown = Model().GetShownGlobalAward(CQW_RPG_Award::eItem);
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->iKind, step.awardCondition);
        }
    }
    for (const char* state : c.passed) EXPECT_TRUE(Passed(state)) << state;
    EXPECT_EQ(Passed(kSeasonComplete), c.newSeason || c.veteranDone);
    EXPECT_EQ(Passed("ZUnlockChamp"), c.newChampionship && c.awards.empty());
}

INSTANTIATE_TEST_SUITE_P(Races, AfterRaceChains, ::testing::ValuesIn(kCases));

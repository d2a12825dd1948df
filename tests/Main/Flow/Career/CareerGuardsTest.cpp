// The career flow's guards over a career of the tests' own data (Veteran championships of
// 4, 3 and 1 races, a Hidden one among them) in the controller's model, each tried from a
// state of the controller's graph as a transition tries it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Main/Career/CQW_RPG_DUX_Teams.h"
#include "Main/Career/CQW_RPG_SpecialEventItem.h"
#include "Main/Career/CQW_RPG_SpecialEvents.h"
#include "Main/Career/CQW_RPG_Team.h"
#include "Main/Flow/States/CRamDriveCleaner.h"
#include "tests/Main/Career/CareerRig.h"
#include "tests/Main/Support/FlowRig.h"

using namespace FlowTest;

namespace {

typedef CGDController G;
typedef CQW_RPG_Race Race;
typedef CQW_RPG_SpecialEventItem K;

std::string SeasonRaces(int n, const std::string& tag, const std::string& season, const std::string& championship) {
    return CareerTest::Repeat(n, "<" + tag + "# DynastyMode=\"Season\"><Season>" + season +
                                     "</Season><Championship>" + championship + "</Championship></" + tag + "#>");
}

class CareerGuards : public FlowRig {
protected:
    void SetUp() override {
        withCareer = false;
        FlowRig::SetUp();
        home = Add<CQW_GDController::CRamDriveCleaner>("home");
    }
    // The controller's career read from the rig's files: Veteran Suv 4 races, Pick Up 3,
    // Hidden 1 (ids 0 to 7), a Rookie Suv race (id 8) and Amateur Suv race (id 9).
    void LoadCareer(bool veteranRaces = true, int awards = 0) {
        // A career is read once into a model: each load starts from a fresh controller.
        if (m_loaded) {
            Renew();
            home = Add<CQW_GDController::CRamDriveCleaner>("home");
        }
        m_loaded = true;
        CareerTest::CareerRig rig;
        // Awards of distinct items whose condition (level 1) a new driver holds.
        const char* const items[] = {"Body1", "Suspensions1", "Engine1", "Brakes1"};
        std::string list;
        for (int i = 0; i < awards && i < 4; ++i)
            list += "<Aw" + std::to_string(i) + "><Condition Type=\"Level\">1</Condition><Reward Type=\"Item\">" +
                    items[i] + "</Reward></Aw" + std::to_string(i) + ">";
        rig.Set("Awards", list);
        std::string races = SeasonRaces(1, "R", "Rookie", "Suv") + SeasonRaces(1, "A", "Amateur", "Suv");
        if (veteranRaces)
            races = SeasonRaces(4, "V", "Veteran", "Suv") + SeasonRaces(3, "P", "Veteran", "Pick Up") +
                    SeasonRaces(1, "H", "Veteran", "Hidden") + races;
        rig.Set("Races", races);
        rig.LoadInto(*Career());
    }
    CQW_RPG_System* Career() { return controller->GetGameModel()->GetRPGSystem(); }
    CQW_RPG_DynastyMode& Dynasty() { return *Career()->GetDynastyMode(); }
    CQW_RPG_Driver& Player() { return *Career()->GetPlayerDriver(); }
    CDUX_GameModel& Model() { return *controller->GetGameModel(); }
    bool Try(CFSMState::Guard guard) { return guard(home); }
    bool TryEx(CFSMState::GuardEx guard, intptr_t argument) {
        return guard(home, "PROCEED", reinterpret_cast<void*>(argument));
    }
    // The first team of a season type.
    CQW_RPG_Team* TeamOf(int season) {
        CQW_RPG_DUX_Teams* teams = Career()->GetTeams();
        for (int i = 0; i < teams->GetNOfTeams(); ++i)
            if (teams->GetTeam(i)->iSeason == season) return teams->GetTeam(i);
        return nullptr;
    }
    // The Veteran season's races of championship c medalled (all of them without n).
    void Medal(int championship, int n = 99) {
        for (int e = 0; e < n; ++e) {
            const Race* race = Dynasty().GetRaceByModeAndEventId(Race::eSeason, 3, championship, 0, 0, e);
            if (!race) return;
            Player().AddMedaledRace(race->GetId());
        }
    }

    // The career's awards granted after a race, each of the award type given (0 item,
    // 3 XP of nothing) and then named by the condition type given.
    void Grant(const std::vector<std::pair<int, int>>& awards) {
        CQW_RPG_SpecialEvents* events = Career()->GetSpecialEvents();
        ASSERT_EQ(events->GetNOfItems(), static_cast<int>(awards.size()));
        for (size_t i = 0; i < awards.size(); ++i) {
            K* award = events->GetItem(static_cast<int>(i));
            award->oReward.iType = awards[i].first;
            award->oReward.iXP = 0;
        }
        Model().SetAwardsUpdated(false);
        ASSERT_TRUE(Model().AwardsUpdate());
        for (size_t i = 0; i < awards.size(); ++i) events->GetItem(static_cast<int>(i))->iKind = awards[i].second;
    }

    CFSMState* home = nullptr;

private:
    bool m_loaded = false;
};

}  // namespace

TEST_F(CareerGuards, NewSeasonByTheTeamAndTheSeasonsOpen) {
    struct Case {
        const char* what;
        int teamSeason;    // -1: no team
        int openSeasons;  // season types 0 .. openSeasons - 1 have a championship open
        bool rookie, newSeason;
    };
    const Case cases[] = {
        {"team of season 1, seasons 0 to 2 open", 1, 3, false, true},
        {"team of season 1, seasons 0 and 1 open", 1, 2, false, false},
        {"team of season 0, only season 0 open", 0, 1, false, false},
        {"no team, only season 0 open", -1, 1, true, true},
        {"no team, seasons 0 and 1 open", -1, 2, true, false},
        {"no team, nothing open", -1, 0, true, false},
    };
    LoadCareer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int s = 0; s < 4; ++s)
            for (int ch = 0; ch < 6; ++ch) Dynasty().SetUnlockedEvents(s, ch, s < c.openSeasons && ch == 0 ? 1 : 0);
        CQW_RPG_Team* team = c.teamSeason < 0 ? nullptr : TeamOf(c.teamSeason);
        ASSERT_EQ(team == nullptr, c.teamSeason < 0);
        Player().SetTeam(team);
        EXPECT_EQ(Try(&G::IsNewRookieSeason), c.rookie);
        EXPECT_EQ(Try(&G::IsNewSeason), c.newSeason);
    }
}

TEST_F(CareerGuards, ManyRacesOnlyForAChampionshipOfFour) {
    LoadCareer();
    struct Case {
        int championship;
        bool many;
    };
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{5, false}, Case{2, false}}) {
        SCOPED_TRACE(c.championship);
        CQW_RPG_DynastyMode::SSelection& s = Dynasty().GetSelection();
        s.iMode = Race::eSeason;
        s.iSeason = 3;
        s.iChampionship = c.championship;
        EXPECT_EQ(Try(&G::HasManyRacePerChamp), c.many);
    }
}

TEST_F(CareerGuards, SubModeSetsTheEventIdOnlyForModesOfOneList) {
    LoadCareer();
    for (int mode = 0; mode <= 7; ++mode) {
        SCOPED_TRACE(mode);
        Dynasty().GetSelection().iEventId = 5;
        EXPECT_TRUE(TryEx(&G::SetDynastySubMode, mode));
        EXPECT_EQ(Dynasty().GetSelection().iMode, mode);
        const bool reset = mode == 2 || mode == 3 || mode == 4 || mode == 7;
        EXPECT_EQ(Dynasty().GetSelection().iEventId, reset ? 0 : 5);
    }
}

TEST_F(CareerGuards, AwardConditionRunsFromSevenToThirteen) {
    LoadCareer();
    EXPECT_FALSE(Try(&G::IsAwardAvailable));  // no award in the career
    EXPECT_EQ(controller->GetAwardCondition(), 7);
    for (int condition = 8; condition <= 13; ++condition) {
        EXPECT_TRUE(Try(&G::SetAwardNewKindCondition));
        EXPECT_EQ(controller->GetAwardCondition(), condition);
    }
    EXPECT_FALSE(Try(&G::SetAwardNewKindCondition));
    EXPECT_EQ(controller->GetAwardCondition(), 13);
    // The next race's first test starts over.
    Try(&G::IsAwardAvailable);
    EXPECT_EQ(controller->GetAwardCondition(), 7);
}

TEST_F(CareerGuards, GearAwardsComeByConditionThenFromTheLast) {
    LoadCareer(true, 4);
    // Granted in this order, of condition types 9, 7, 12 and 2 (a level).
    Grant({{0, K::eSeason}, {0, K::eChampionship}, {0, K::eAllChallenges}, {0, K::eLevel}});
    ASSERT_TRUE(Try(&G::IsAwardAvailable));
    std::vector<int> shown;
    for (;;) {
        if (TryEx(&G::IsGearAwardAvail, 0)) {
            ASSERT_EQ(Model().GetAwardKind(), 0);
            const K* award = Model().GetShownGlobalAward(0);
            ASSERT_NE(award, nullptr);
            shown.push_back(award->iKind);
        } else if (!Try(&G::SetAwardNewKindCondition)) {
            break;
        }
    }
    EXPECT_EQ(shown, (std::vector<int>{K::eChampionship, K::eSeason, K::eAllChallenges, K::eLevel}));
    EXPECT_EQ(Model().GetNOfPendingAwards(0, CDUX_GameModel::eAS_Global), 0);
    EXPECT_FALSE(Try(&G::IsAwardAvailable));
}

TEST_F(CareerGuards, GearAwardsOfOtherFormsAreNotShown) {
    LoadCareer(true, 1);
    Grant({{0, K::eChampionship}});
    ASSERT_TRUE(Try(&G::IsAwardAvailable));
    EXPECT_FALSE(TryEx(&G::IsGearAwardAvail, 1));
    EXPECT_EQ(Model().GetNOfPendingAwards(0, CDUX_GameModel::eAS_Global), 1);
}

// A championship unlocked waits while an award of any type is queued, and is consumed
// once shown.
TEST_F(CareerGuards, ChampionshipUnlockWaitsForQueuedAwards) {
    struct Case {
        const char* what;
        int queuedType;  // -1: none queued
        bool first, second;
    };
    const Case cases[] = {
        {"nothing queued: shown once", -1, true, false},
        {"an item queued", 0, false, false},
        {"an XP award queued", CQW_RPG_Award::eXP, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadCareer(true, c.queuedType < 0 ? 0 : 1);
        if (c.queuedType >= 0) Grant({{c.queuedType, K::eLevel}});
        // The Veteran Pick Up championship opens once every Suv race is medalled.
        CQW_RPG_DynastyMode::SSelection& s = Dynasty().GetSelection();
        s.iMode = Race::eSeason;
        s.iSeason = 3;
        s.iChampionship = 0;
        Dynasty().SetUnlockedEvents(3, 0, 4);
        Medal(0);
        ASSERT_TRUE(Dynasty().UpdateUnlockedEvents());
        ASSERT_TRUE(Dynasty().IsNewChampionshipUnlocked(false));
        EXPECT_EQ(Try(&G::IsUnlockChampionshipViewNeeded), c.first);
        EXPECT_EQ(Try(&G::IsUnlockChampionshipViewNeeded), c.second);
        EXPECT_EQ(Dynasty().IsNewChampionshipUnlocked(false), !c.first);
    }
}

TEST_F(CareerGuards, SeasonUnlockAndChallengeNoticeShowOnce) {
    LoadCareer();
    // The Rookie season done: Amateur opens.
    CQW_RPG_DynastyMode::SSelection& s = Dynasty().GetSelection();
    s.iMode = Race::eSeason;
    s.iSeason = 0;
    s.iChampionship = 0;
    Dynasty().SetUnlockedEvents(0, 0, 1);
    Player().AddMedaledRace(8);
    ASSERT_TRUE(Dynasty().UpdateUnlockedEvents());
    ASSERT_TRUE(Dynasty().IsNewSeasonUnlocked(false));
    // A race set-up copies the flag into the shown flag: nothing to show.
    Model().SetSeasonUnlockLatched(true);
    EXPECT_FALSE(Try(&G::IsUnlockSeasonViewNeeded));
    Model().SetSeasonUnlockLatched(false);
    EXPECT_TRUE(Try(&G::IsUnlockSeasonViewNeeded));
    EXPECT_TRUE(Model().IsSeasonUnlockLatched());
    EXPECT_FALSE(Try(&G::IsUnlockSeasonViewNeeded));

    EXPECT_FALSE(Try(&G::IsUnlockChallengeDialogNeeded));
    Dynasty().SetAllChallengesJustCompleted(true);
    EXPECT_TRUE(Try(&G::IsUnlockChallengeDialogNeeded));
    EXPECT_FALSE(Dynasty().AreAllChallengesJustCompleted());
    EXPECT_FALSE(Try(&G::IsUnlockChallengeDialogNeeded));
}

// Every Veteran race, the Hidden one included, is counted both for the medals and for
// the total; the view shows once per loaded career, never for a season without races.
TEST_F(CareerGuards, VeteranViewWhenEveryVeteranRaceIsMedalled) {
    struct Case {
        const char* what;
        bool races;
        std::vector<std::pair<int, int>> medals;  // championship, races medalled from the first
        bool shown;
    };
    const std::vector<Case> cases = {
        {"no Veteran race at all", false, {}, false},
        {"nothing medalled", true, {}, false},
        {"all but the last Pick Up race", true, {{0, 4}, {1, 2}, {5, 1}}, false},
        {"all but the Hidden race", true, {{0, 4}, {1, 3}}, false},
        {"every race, Hidden included", true, {{0, 4}, {1, 3}, {5, 1}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadCareer(c.races);
        Model().UpdateVeteranMedals();
        Model().SetVeteranMedals(false);
        for (const auto& m : c.medals) Medal(m.first, m.second);
        EXPECT_EQ(Try(&G::IsVeteranSeasonMedaledViewNeeded), c.shown);
        // Asked again (after the awards, or the next race): never twice.
        EXPECT_FALSE(Try(&G::IsVeteranSeasonMedaledViewNeeded));
        EXPECT_EQ(Model().HasVeteranMedals(), c.shown);
    }
}

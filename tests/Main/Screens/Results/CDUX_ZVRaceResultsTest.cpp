// The race results screens from the sample disc, over career races finished by hand: the
// rows (positions, names, times, gaps, "DNF", best laps), how many rows there are and
// which takes input, the result line by screen and race, the track's best lap, the
// time-attack panels, and the places the screens leave for the end-of-loading screen.
#include <gtest/gtest.h>

#include "Main/Career/CQW_RPG_DUX_TrackRecords.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Career/CQW_RPG_TrackRecord.h"
#include "Main/Saves/CDUX_GhostManager.h"
#include "Main/Screens/Results/CDUX_ZVQuickRaceResults.h"
#include "Main/Screens/Results/CDUX_ZVRaceResults.h"
#include "Main/Screens/Results/CDUX_ZVTimeAttackResults.h"
#include "Main/Screens/Results/CDUX_ZVVSClockResults.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "tests/Main/Screens/Results/ResultsRig.h"

namespace {

using ResultsTest::ResultsRig;
typedef CQW_RPG_Race R;

// Five runners, the player second: the winner's time, the gaps, a runner who did not
// finish, best laps of 1.0 s and of a runner without laps.
const std::vector<ResultsRig::SFinish> kFiveRunners = {
    {83.25f, 75.5f, true, 2}, {86.5f, 1.0f, true, 2}, {145.75f, 80.0f, true, 0},
    {200.0f, 90.0f, false, 2}, {210.0f, 91.25f, true, 2}};
constexpr int kPlayer = 1;

struct SRowCase {
    const char* total;
    const char* best;
};
const SRowCase kRows[] = {{"01:23:25", "01:15:50"}, {"+3:25", "--:--:--"}, {"+1:02:50", "--:--:--"},
                          {"DNF", "01:30:00"},      {"+2:06:75", "01:31:25"}};

class RaceResultsScreen : public ResultsRig {
protected:
    // The season race, its grid cut to five runners and finished as above.
    CQW_RPG_Race* FiveRunners() {
        CQW_RPG_Race* race = Select(R::eSeason);
        if (!race) return nullptr;
        race->SetNOfTotalOpponents(4);
        Finish(*race, kFiveRunners, kPlayer);
        return race;
    }
    bool Shows(int row) {
        char name[24];
        std::snprintf(name, sizeof name, "BTN_position%d", row + 1);
        CQW_ZPlacedObj* obj = Object(name);
        return obj && obj->IsEnabled();
    }
    bool TakesInput(int row) {
        char name[24];
        std::snprintf(name, sizeof name, "BTN_position%d", row + 1);
        const CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(Object(name));
        return nav && nav->IsFocusable();
    }
};

TEST_F(RaceResultsScreen, QuickRaceRowsShowTimesGapsAndDnfOneRowPerRunner) {
    CQW_RPG_Race* race = FiveRunners();
    ASSERT_NE(race, nullptr);
    CDUX_ZVQuickRaceResults* view = OpenResults<CDUX_ZVQuickRaceResults>("Menu\\quickrace_results.vxf");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetRowCount(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        CDUX_MSTextBtn* row = view->GetRowButton(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(RowText(row, 0), std::to_string(i + 1));
        EXPECT_EQ(RowText(row, 1), MenuTest::Narrow(race->GetDriverNameInPos(i)));
        EXPECT_EQ(RowText(row, 2), kRows[i].total);
        EXPECT_EQ(RowText(row, 3), kRows[i].best);
        EXPECT_TRUE(Shows(i));
        EXPECT_EQ(TakesInput(i), i == kPlayer);
    }
    for (int i = 5; i < 8; ++i) EXPECT_EQ(view->GetRowButton(i), nullptr) << i;
    EXPECT_EQ(Shown("TXT_result"), Key("QUICK_RACE_RESULTS", kPlayer));
    EXPECT_EQ(Shown("TXT_result"), "You finished second");
    // Nobody of this race drove the track's best lap.
    EXPECT_EQ(Shown("TXT_record_time"), Key("EMPTY_STRING", 2));
    EXPECT_EQ(Shown("TXT_driver_rec"), Key("EMPTY_STRING", 2));
    EXPECT_EQ(Shown("TXT_event_name"), Key("RACES", static_cast<unsigned>(race->GetRaceNameRow())));
}

TEST_F(RaceResultsScreen, CareerRowsAreEightThosePastTheRunnersHidden) {
    CQW_RPG_Race* race = FiveRunners();
    ASSERT_NE(race, nullptr);
    CDUX_ZVRaceResults* view = OpenResults<CDUX_ZVRaceResults>("Menu\\race_results.vxf");
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        CDUX_MSTextBtn* row = view->GetRowButton(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(RowText(row, 0), std::to_string(i + 1));
        EXPECT_EQ(Shows(i), i < 5);
        EXPECT_EQ(TakesInput(i), i == kPlayer);
        if (i >= 5) {
            EXPECT_EQ(RowText(row, 1), "");
            EXPECT_EQ(RowText(row, 3), "");
            continue;
        }
        EXPECT_EQ(RowText(row, 3), kRows[i].total);
        EXPECT_EQ(RowText(row, 4), kRows[i].best);
        EXPECT_EQ(MenuTest::Narrow(view->GetTotTimeTxt(i)), kRows[i].total);
    }
    // The player's row names the player's team.
    const CQW_RPG_Team* team = model->GetRPGSystem()->GetPlayerDriver()->GetTeam();
    EXPECT_EQ(RowText(view->GetRowButton(kPlayer), 2),
              team ? Key("TEAMS", static_cast<unsigned>(team->GetTextRow())) : std::string());
}

// A grid wider than the screen: eight rows, the rest of the runners not shown.
TEST_F(RaceResultsScreen, AQuickRaceOfTenRunnersShowsEightRows) {
    CQW_RPG_Race* race = Select(R::eSeason);
    ASSERT_NE(race, nullptr);
    race->SetNOfTotalOpponents(9);
    race->FillEmptyPlacesWithOpponents();
    std::vector<SFinish> ten;
    for (int i = 0; i < 10; ++i) ten.push_back({60.0f + i, 30.0f, true, 2});
    Finish(*race, ten, 7);
    CDUX_ZVQuickRaceResults* view = OpenResults<CDUX_ZVQuickRaceResults>("Menu\\quickrace_results.vxf");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetRowCount(), 8);
    EXPECT_EQ(RowText(view->GetRowButton(7), 2), "+7:00");
    for (int i = 0; i < 8; ++i) EXPECT_EQ(TakesInput(i), i == 7) << i;
}

TEST_F(RaceResultsScreen, TheResultLineFollowsTheScreenTheModeAndThePosition) {
    struct Case {
        const char* movie;
        int mode;
        bool multiplayer;
        int position;
        const char* key;
        unsigned row;
    };
    const Case cases[] = {
        {"Menu\\race_results.vxf", R::eSeason, false, 2, "RACE_RESULTS", 2},
        {"Menu\\race_results.vxf", R::ePractice, false, 0, "RACE_RESULTS", 0},
        {"Menu\\race_results.vxf", R::eChallenge, false, 0, "EMPTY_STRING2", 0},
        {"Menu\\multiplayerrace_result.vxf", R::eInstantAction, true, 1, "GAME_MODES_LOADING_SCREEN", 21},
        {"Menu\\vsclock_results.vxf", R::eTimeAttack, false, 1, "RACE_RESULTS", 1},
        {"Menu\\vsclock_results.vxf", R::eTimeAttack, false, 3, "EMPTY_STRING2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.movie) + " mode " + std::to_string(c.mode) + " at " + std::to_string(c.position));
        CQW_RPG_Race* race = Select(c.mode, c.multiplayer);
        ASSERT_NE(race, nullptr);
        race->ClearResults();
        race->GetRaceResults(0)->iPosition = c.position;
        OpenResults<CDUX_ZView>(c.movie);
        EXPECT_EQ(Shown("TXT_result"), Key(c.key, c.row));
        if (c.multiplayer) {
            EXPECT_EQ(Key("GAME_MODES_LOADING_SCREEN", 21), "Instant action for two");
        }
        if (std::string(c.movie).find("vsclock") != std::string::npos) {
            EXPECT_EQ(Shown("TXT_record_time"), Key("EMPTY_STRING", 2));
            EXPECT_EQ(Shown("TXT_driver_rec"), Key("EMPTY_STRING", 2));
        }
        CloseResults();
        CDUX_ZVLoadingScreenBase::EndLoadingThread(true);
    }
}

// In a two-player race the human records say which player the finish timeout stopped
// short of the line: that player's row reads "DNF", whatever place the computer opponents
// leave the players in, and no opponent's row does.
TEST_F(RaceResultsScreen, ATwoPlayerRaceShowsDnfForThePlayerWhoseRaceEndedShort) {
    const struct {
        int opponents;
        int positions[2];  // the players' places
        bool stopped[2];   // stopped by the finish timeout
    } kCases[] = {
        {0, {0, 1}, {false, true}},
        {0, {0, 1}, {false, false}},
        {0, {1, 0}, {true, false}},
        // Behind six computer opponents, one or both stopped.
        {6, {6, 7}, {true, false}},
        {6, {6, 7}, {true, true}},
        {6, {7, 6}, {false, true}},
        // Split by the opponents, the winner a player.
        {6, {0, 4}, {false, true}},
        {6, {3, 0}, {false, false}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.opponents << " opponents, players at " << c.positions[0] << " and "
                                          << c.positions[1]);
        CQW_RPG_Race* race = Select(R::eInstantAction, true);
        ASSERT_NE(race, nullptr);
        ASSERT_TRUE(race->IsMultiplayer());
        ASSERT_EQ(race->GetNOfHumanDrivers(), 2);
        race->SetNOfTotalOpponents(c.opponents);
        race->FillEmptyPlacesWithOpponents();
        const int runners = race->GetTotalNumberOfRunners();
        ASSERT_EQ(runners, c.opponents + 2);
        std::vector<SFinish> finishes;
        for (int i = 0; i < runners; ++i) finishes.push_back({100.0f + i, 40.0f, true, 2});
        Finish(*race, finishes, c.positions[0], c.positions[1]);
        for (int h = 0; h < 2; ++h) race->GetRaceResults(h)->fDistanceLeft = c.stopped[h] ? 0.5f : 0.0f;
        CDUX_ZVRaceResults* view = OpenResults<CDUX_ZVRaceResults>("Menu\\multiplayerrace_result.vxf");
        ASSERT_NE(view, nullptr);
        for (int p = 0; p < runners; ++p) {
            SCOPED_TRACE(p);
            const bool dnf = (p == c.positions[0] && c.stopped[0]) || (p == c.positions[1] && c.stopped[1]);
            const std::string expected = dnf ? Key("DNF", 1) : p == 0 ? "01:40:00" : "+" + std::to_string(p) + ":00";
            EXPECT_EQ(MenuTest::Narrow(view->GetTotTimeTxt(p)), expected);
        }
        CloseResults();
        CDUX_ZVLoadingScreenBase::EndLoadingThread(true);
    }
}

TEST_F(RaceResultsScreen, TheTrackBestLapShowsWithItsHolder) {
    CQW_RPG_Race* race = FiveRunners();
    ASSERT_NE(race, nullptr);
    CQW_RPG_Race::SBestLap lap;
    lap.fTime = 91.25f;
    CQW_RPG_Race::SBestRaceTime time;
    race->RestoreBestTimes(lap, time);
    // Quick race: the first runner whose best lap is the record.
    OpenResults<CDUX_ZVQuickRaceResults>("Menu\\quickrace_results.vxf");
    EXPECT_EQ(Shown("TXT_record_time"), "01:31:25");
    EXPECT_EQ(Shown("TXT_driver_rec"), MenuTest::Narrow(race->GetDriverNameInPos(4)));
    CloseResults();
    CDUX_ZVLoadingScreenBase::EndLoadingThread(true);
    // Career race: the record this race set.
    OpenResults<CDUX_ZVRaceResults>("Menu\\race_results.vxf");
    EXPECT_EQ(Shown("TXT_record_time"), "01:31:25");
}

// The attempt beat or equalled the record: "MOV_time_sess2" shows it; else "MOV_time_sess".
// The other panel is hidden with its time.
TEST_F(RaceResultsScreen, TheTimeAttackAttemptShowsInThePanelOfItsComparisonWithTheRecord) {
    struct Case {
        float record;  // 0: the table holds none
        float attempt;
        const char* recordText;
        const char* slower;  // null: hidden
        const char* better;
    };
    const Case cases[] = {
        {75.5f, 75.5f, "01:15:50", nullptr, "01:15:50"},
        {75.5f, 76.0f, "01:15:50", "01:16:00", nullptr},
        {75.5f, 70.25f, "01:15:50", nullptr, "01:10:25"},
        {0.0f, 76.0f, "--:--:--", "01:16:00", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.record) + " " + std::to_string(c.attempt));
        CQW_RPG_Race* race = Select(R::eTimeAttack);
        ASSERT_NE(race, nullptr);
        CQW_RPG_DUX_TrackRecords& records = *model->GetRPGSystem()->GetTrackRecords();
        records.Clear();
        if (c.record > 0.0f) {
            CQW_RPG_TrackRecord record;
            record.iTrackId = race->GetTrackId();
            record.iCarId = race->GetCarModelId();
            record.bWet = race->IsWet();
            record.fLapTime = c.record;
            ASSERT_TRUE(records.Add(record));
        }
        CVehicleCfg car = CVehicleCfg();
        car.m_fGhostBestLapTime = c.attempt;
        ghosts->SetBestGhost(0, nullptr, &car);
        CDUX_ZVTimeAttackResults* view = OpenResults<CDUX_ZVTimeAttackResults>("Menu\\race_result_vsclock.vxf");
        ASSERT_NE(view, nullptr);
        CQW_ZPlacedObj* recordTime = Find(Object("MOV_timesb"), "TXT_time1");
        CQW_ZPlacedObj* slower = Find(Object("MOV_time_sess")->GetFirstChild(), "TXT_time2");
        CQW_ZPlacedObj* better = Find(Object("MOV_time_sess2")->GetFirstChild(), "TXT_time2");
        ASSERT_NE(slower, better);
        EXPECT_EQ(Shown(recordTime), c.recordText);
        EXPECT_EQ(slower->IsVisible(), c.slower != nullptr);
        EXPECT_EQ(better->IsVisible(), c.better != nullptr);
        // The panel goes with its time: no empty box beside the attempt's.
        EXPECT_EQ(Object("MOV_time_sess")->IsVisible(), c.slower != nullptr);
        EXPECT_EQ(Object("MOV_time_sess2")->IsVisible(), c.better != nullptr);
        if (c.slower) {
            EXPECT_EQ(Shown(slower), c.slower);
        }
        if (c.better) {
            EXPECT_EQ(Shown(better), c.better);
        }
        EXPECT_EQ(Shown("TXT_event_name"), Key("PRACTICE_MENU", 1));
        EXPECT_EQ(Shown("TXT_weather"), Key("WET_CONDITION", race->IsWet() ? 1 : 0));
        EXPECT_EQ(Shown("TXT_track_1"), "Oval");
        EXPECT_EQ(Shown("TXT_track_2"), Key("TRACKS", 2));
        EXPECT_EQ(Shown("TXT_car_2"), "Test Suv");
        EXPECT_EQ(Shown("TXT_car_1"), "Ridge Motors");
        CloseResults();
        CDUX_ZVLoadingScreenBase::EndLoadingThread(true);
    }
}

}  // namespace

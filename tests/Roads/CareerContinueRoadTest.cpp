// The career carried on in a second run of the program: data/flow/career_continue.txt over
// the flash folder data/flow/career.txt left. The boot loads the saved driver (no name
// entry), the hub shows her with her race done, the season's next race is raced and the
// autosave writes it. One run of the program, shared by every check here (the run cache).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Roads/CareerRoads.h"

namespace {

using RoadsTest::CareerRun;
using RoadsTest::ContinueRun;
using RoadsTest::EnteredInOrder;
using RoadsTest::NoFileMissing;
using RoadsTest::ReadSave;

// The second road's milestones, in order: the boot screens, the driver selection loading the
// saved game, the main page, the career's hub and season overview, the race, its results and
// experience screen, the autosave, the hub again.
const std::vector<std::string> kContinueStates = {
    "ZStrapReminder", "ZStartView", "ProfileMng", "LoadGame", "ZMainPage", "ZCareerMode", "ZDriverOverview",
    "ZSeasonOverview", "PreRaceInit", "LoadingStart", "Race", "Game", "LoadingEndRaceOk", "EndLoading",
    "ZMenuAftRaceDynasty", "ZRaceResult2", "DestroyQuickRace", "ZCareerMode", "ZDriverOverview", "DynAutosave",
    "SaveProfileData", "SaveSettings", "SettingsEnd"};

TEST(CareerContinueRoad, LoadsTheSavedDriverRacesAgainAndSaves) {
    const ProgramRun::Result& run = ContinueRun();
    ASSERT_EQ(run.exitCode, 0) << run.log.substr(run.log.size() > 4000 ? run.log.size() - 4000 : 0);
    EXPECT_TRUE(EnteredInOrder(run.log, kContinueStates));
    EXPECT_EQ(run.log.find("Flow: entered ZInsertDriverName"), std::string::npos) << "a name was asked for";
    EXPECT_EQ(run.log.find("Flow: entered InsertName"), std::string::npos) << "a new driver was made";
    EXPECT_TRUE(NoFileMissing(run.log));
}

TEST(CareerContinueRoad, TheSaveHoldsBothRaces) {
    const ProgramRun::Result& run = ContinueRun();
    ASSERT_EQ(run.exitCode, 0);
    const RoadsTest::SavedCareer before = ReadSave(CareerRun().flash);
    const RoadsTest::SavedCareer saved = ReadSave(run.flash);
    ASSERT_TRUE(before.read);
    ASSERT_TRUE(saved.read) << "no save the reader takes on the flash";
    EXPECT_EQ(saved.usedSlots, 1) << "the driver was saved into another slot";
    EXPECT_EQ(saved.name, "Ada");
    EXPECT_EQ(saved.racesDone, 2);
    EXPECT_GT(saved.careerXP, before.careerXP) << "the second race earned nothing";
    EXPECT_EQ(saved.xp, saved.careerXP) << "the slot's header and the career disagree";
    // The lockstep clock makes the road's races the same on every run: the first race's 115
    // and the second's 104. The second race's result follows the computer drivers' racing, so
    // a change to them moves this figure (with the computer cars' steering held to their lock
    // it went from 255 to 219).
    EXPECT_EQ(saved.careerXP, 219);
    EXPECT_EQ(saved.level, 2);
    // The base item of each type, fitted as a new driver's and as the gear menu shows them.
    EXPECT_EQ(saved.fitted, std::vector<int>({0, 0, 0, 0}));
    EXPECT_EQ(saved.fitted, before.fitted);
}

}  // namespace

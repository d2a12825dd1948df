// The career played as a player plays it, headless: data/flow/career.txt from the boot
// screens through a new driver's career hub (garage, gear menu, statistics) and the season's
// first race, its results and the screens after, saved by the autosave. The road is one run
// of the program, shared by every check here (the run cache).
#include <gtest/gtest.h>

#include "tests/Roads/CareerRoads.h"

namespace {

using RoadsTest::CareerRun;
using RoadsTest::EnteredInOrder;
using RoadsTest::NoFileMissing;
using RoadsTest::ReadSave;

// The first road's milestones, in order: the boot screens, the name entry, the main page,
// the career's hub and its garage, gear menu and statistics, the season's first race, the
// results and the experience screen after it, the autosave with its notice, the hub again.
const std::vector<std::string> kCareerStates = {
    "ZStrapReminder", "ZStartView", "ZInsertDriverName", "ZMainPage", "ZCareerMode", "ZDriverOverview",
    "ZGarage", "ZDriverOverview", "ZGearMenu", "TipZGearMenu", "ZDriverOverview", "ZDriverStats",
    "ZDriverOverview", "ZSeasonOverview", "PreRaceInit", "LoadingStart", "Race", "Game", "LoadingEndRaceOk",
    "EndLoading", "ZMenuAftRaceDynasty", "ZRaceResult2", "ZRaceResult2Test", "DestroyQuickRace", "ZCareerMode",
    "ZDriverOverview", "DynAutosave", "SaveProfileData", "SaveSettingsDialog", "SaveSettings", "SettingsEnd",
    "TipZDriverOverview"};

TEST(CareerRoad, RunsItsFramesEntersItsStatesInOrderAndFindsEveryFile) {
    const ProgramRun::Result& run = CareerRun();
    ASSERT_EQ(run.exitCode, 0) << run.log.substr(run.log.size() > 4000 ? run.log.size() - 4000 : 0);
    EXPECT_TRUE(EnteredInOrder(run.log, kCareerStates));
    EXPECT_TRUE(NoFileMissing(run.log));
}

TEST(CareerRoad, TheSaveHoldsTheDriverAndTheRaceDone) {
    const ProgramRun::Result& run = CareerRun();
    ASSERT_EQ(run.exitCode, 0);
    const RoadsTest::SavedCareer saved = ReadSave(run.flash);
    ASSERT_TRUE(saved.read) << "no save the reader takes on the flash";
    EXPECT_EQ(saved.usedSlots, 1);
    EXPECT_EQ(saved.name, "Ada");
    EXPECT_EQ(saved.racesDone, 1);
    EXPECT_GT(saved.careerXP, 0);
    EXPECT_EQ(saved.xp, saved.careerXP) << "the slot's header and the career disagree";
    EXPECT_GE(saved.level, 1);
}

}  // namespace

// The career's gear and challenges played as a player plays them: data/flow/career_challenge.txt
// over the first road's flash with "Ada" carried to level 5, whose awards bring her a second
// body and suspensions. The gear menu fits the new body through its question, and the
// challenge menu's Nitro challenge is raced to its result. One run of the program, shared by
// every check here (the run cache); the screen check of every frame is on, as in every road.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Main/Career/CQW_RPG_Item.h"
#include "tests/Roads/CareerRoads.h"

namespace {

using RoadsTest::ChallengeRun;
using RoadsTest::EnteredInOrder;
using RoadsTest::LevelFiveFlash;
using RoadsTest::NoFileMissing;
using RoadsTest::ReadSave;

bool Has(const std::vector<std::string>& tags, const std::string& tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// The road's milestones, in order: the boot screens, the driver selection loading the saved
// game, the main page, the hub's gear menu and its question, the hub again, the challenge
// menu, the race, the leave question of the end-race overlay, the challenge's result, the
// autosave.
const std::vector<std::string> kChallengeStates = {
    "ZStrapReminder", "ZStartView", "ProfileMng", "LoadGame", "ZMainPage", "ZCareerMode", "ZDriverOverview",
    "ZGearMenu", "ZDlgGearChanged", "ZDriverOverview", "CHTestRaceEnd", "ZChallengeMenu", "PreRaceInit",
    "LoadingStart", "Race", "Game", "EndConfirmExit", "LoadingEndRaceOk", "EndLoading", "ZMenuAftRaceChallenge", "CHTestRaceEnd",
    "DynAutosave", "SaveProfileData", "SaveSettings", "SettingsEnd"};

TEST(CareerChallengeRoad, TheLevelFiveSaveOwnsTheLevelsAwards) {
    const RoadsTest::SavedCareer saved = ReadSave(LevelFiveFlash());
    ASSERT_TRUE(saved.read);
    EXPECT_EQ(saved.name, "Ada");
    EXPECT_EQ(saved.level, 5);
    EXPECT_EQ(saved.xp, saved.careerXP) << "the slot's header and the career disagree";
    EXPECT_TRUE(Has(saved.ownedTags, "Body5"));
    EXPECT_TRUE(Has(saved.ownedTags, "Suspensions5"));
    EXPECT_FALSE(Has(saved.ownedTags, "Body10"));
    EXPECT_EQ(saved.fittedTags[CQW_RPG_Item::eBody], "Body1");
}

TEST(CareerChallengeRoad, FitsTheNewBodyRacesTheChallengeAndSaves) {
    const ProgramRun::Result& run = ChallengeRun();
    ASSERT_EQ(run.exitCode, 0) << run.log.substr(run.log.size() > 4000 ? run.log.size() - 4000 : 0);
    EXPECT_TRUE(EnteredInOrder(run.log, kChallengeStates));
    EXPECT_EQ(run.log.find("Flow: entered ZInsertDriverName"), std::string::npos) << "a name was asked for";
    EXPECT_TRUE(NoFileMissing(run.log));
}

TEST(CareerChallengeRoad, TheSaveHoldsTheFittedBody) {
    const ProgramRun::Result& run = ChallengeRun();
    ASSERT_EQ(run.exitCode, 0);
    const RoadsTest::SavedCareer before = ReadSave(LevelFiveFlash());
    const RoadsTest::SavedCareer saved = ReadSave(run.flash);
    ASSERT_TRUE(saved.read) << "no save the reader takes on the flash";
    EXPECT_EQ(saved.usedSlots, 1);
    EXPECT_EQ(saved.name, "Ada");
    std::vector<std::string> expected = before.fittedTags;
    ASSERT_EQ(expected.size(), 4u);
    expected[CQW_RPG_Item::eBody] = "Body5";
    EXPECT_EQ(saved.fittedTags, expected) << "the body fitted on the gear menu, the rest as they were";
    EXPECT_EQ(saved.ownedTags, before.ownedTags);
    EXPECT_EQ(saved.level, 5);
}

}  // namespace

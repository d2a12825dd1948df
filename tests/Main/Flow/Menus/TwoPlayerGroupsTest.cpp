// The two-player and versus-opponents groups over the sample disc's screens: the menu
// modes the two-player menu's buttons set, where each set-up screen's back leads, the
// race-return flags after a race of the group's mode and untouched on the way in from the
// menus, and the automatic save after a versus race with the save view that follows it
// when no driver slot takes the save. Each run is a test of its own.
#include <gtest/gtest.h>

#include <string>

#include "tests/Main/Flow/Menus/MenuGroupRig.h"

using namespace MenuGroupTest;

namespace {

class TwoPlayerGroups : public MenuGroupRig {
protected:
    // The flags a race leaves when it is torn down.
    void RaceEnded(CDUX_GameModel::EMenuMode mode) {
        Model().SetMenuMode(mode);
        Model().SetRaceEnded(true);
        Model().SetAwardsUpdated(true);
    }
    bool FlagsKept() { return Model().IsRaceEnded() && Model().AreAwardsUpdated(); }
    bool FlagsCleared() { return !Model().IsRaceEnded() && !Model().AreAwardsUpdated(); }
};

struct MultiCase {
    const char* button;
    int32_t mode;
    const char* reached;
    // From there: a confirm, then the back of the set-up screen and where it leads.
    const char* setUp;
    const char* backTo;
};

class TwoPlayerMenu : public TwoPlayerGroups, public testing::WithParamInterface<MultiCase> {};

}  // namespace

TEST_P(TwoPlayerMenu, EachChoiceSetsItsModeAndItsSetUpBacksOutToItsList) {
    const MultiCase& c = GetParam();
    EnterGroup(controller->GrpZMultiPlayer(), {"PROCEED", "BACK"});
    ASSERT_TRUE(IsIn("ZMultiPlayerMenu"));
    Press(c.button);
    EXPECT_EQ(Model().GetMenuMode(), c.mode);
    ASSERT_TRUE(IsIn(c.reached));
    if (c.setUp != std::string(c.reached)) {
        Press("PCBTN_Confirm");
        ASSERT_TRUE(IsIn(c.setUp));
    }
    Press("PCBTN_back");
    EXPECT_TRUE(IsIn(c.backTo));
    // Forward again, and the set-up's confirm starts the race.
    Press(std::string(c.backTo) == "ZMultiPlayerMenu" ? c.button : "PCBTN_Confirm");
    ASSERT_TRUE(IsIn(c.setUp));
    Press("PCBTN_Confirm");
    EXPECT_TRUE(IsIn("exit PROCEED"));
    EXPECT_EQ(Model().GetMenuMode(), c.mode);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, TwoPlayerMenu,
    testing::Values(MultiCase{"BTN_pro1", 0x900, "ZQuickRaceFormation", "ZQuickRaceFormation", "ZMultiPlayerMenu"},
                    MultiCase{"BTN_pro2", 0x807, "ZTournamentSelection", "ZTournamentFormation",
                              "ZTournamentSelection"},
                    MultiCase{"BTN_pro3", 0x806, "ZSurvivorMenu", "ZSurvivor", "ZSurvivorMenu"}));

TEST_F(TwoPlayerGroups, BackingOutOfTheTwoPlayerMenuClearsTheMode) {
    Model().SetMenuMode(CDUX_GameModel::eMM_Career);
    EnterGroup(controller->GrpZMultiPlayer(), {"PROCEED", "BACK"});
    ASSERT_TRUE(IsIn("ZMultiPlayerMenu"));
    Press("PCBTN_back");
    EXPECT_TRUE(IsIn("exit BACK"));
    EXPECT_EQ(Model().GetMenuMode(), CDUX_GameModel::eMM_None);
}

TEST_F(TwoPlayerGroups, AfterATwoPlayerRaceTheMenuOpensWithTheFlagsCleared) {
    RaceEnded(static_cast<CDUX_GameModel::EMenuMode>(0x900));
    EnterGroup(controller->GrpZMultiPlayer(), {"PROCEED", "BACK"});
    EXPECT_TRUE(IsIn("ZMultiPlayerMenu"));
    EXPECT_TRUE(FlagsCleared());
}

TEST_F(TwoPlayerGroups, FromTheMenusTheFlagsAreUntouched) {
    // A race of another branch ended: neither group's entry clears its flags.
    RaceEnded(CDUX_GameModel::eMM_Career);
    EnterGroup(controller->GrpZMultiPlayer(), {"PROCEED", "BACK"});
    EXPECT_TRUE(IsIn("ZMultiPlayerMenu"));
    EXPECT_TRUE(FlagsKept());
    EXPECT_EQ(Model().GetMenuMode(), CDUX_GameModel::eMM_Career);
}

TEST_F(TwoPlayerGroups, TheVersusMenuFromThePracticeMenuSetsItsModeOnly) {
    RaceEnded(CDUX_GameModel::eMM_Career);
    EnterGroup(controller->GrpZVsOpponents(), {"PROCEED", "BACK"});
    ASSERT_TRUE(IsIn("ZVsOpponentsMenu"));
    EXPECT_EQ(Model().GetMenuMode(), CDUX_GameModel::eMM_VersusOpponents);
    EXPECT_TRUE(Passed("SetVsOpponentsMode"));
    EXPECT_FALSE(Passed("VsAutosave"));
    EXPECT_TRUE(FlagsKept());
    Press("PCBTN_back");
    EXPECT_TRUE(IsIn("exit BACK"));
}

TEST_F(TwoPlayerGroups, AfterAVersusRaceTheSaveRunsOverTheMenu) {
    HoldSlots({1});
    RaceEnded(CDUX_GameModel::eMM_VersusOpponents);
    EnterGroup(controller->GrpZVsOpponents(), {"PROCEED", "BACK"});
    EXPECT_TRUE(FlagsCleared());
    ASSERT_TRUE(PlayUntil("ZVsOpponentsMenu"));
    EXPECT_TRUE(WasUnder("VsAutosave", "ZVsOpponentsMenu"));
    EXPECT_FALSE(Passed("SetVsOpponentsMode"));
    EXPECT_EQ(device.writes, 1);
    EXPECT_EQ(Model().GetMenuMode(), CDUX_GameModel::eMM_VersusOpponents);
    Press("PCBTN_confirm");
    EXPECT_TRUE(IsIn("exit PROCEED"));
}

TEST_F(TwoPlayerGroups, AfterAVersusRaceWithEverySlotUsedTheSaveViewReopensTheMenu) {
    HoldSlots({0, 1, 2, 3, 4});
    RaceEnded(CDUX_GameModel::eMM_VersusOpponents);
    EnterGroup(controller->GrpZVsOpponents(), {"PROCEED", "BACK"});
    // "GOTO_SAVE" goes to the menu's view and comes back from it.
    ASSERT_TRUE(PlayUntil("SelectGame"));
    EXPECT_TRUE(WasUnder("SelectGame", "VsViewSave"));
    EXPECT_EQ(device.writes, 0);
    Press("EXIT");
    ASSERT_TRUE(PlayUntil("ZVsOpponentsMenu"));
    EXPECT_TRUE(Passed("VsUninitSlot"));
    EXPECT_EQ(controller->GetSavingSupport().GetManager(), nullptr);
}

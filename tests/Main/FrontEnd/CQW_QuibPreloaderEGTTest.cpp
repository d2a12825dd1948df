// The career textures the preloader takes, by career state, over a small career: items
// and teams naming textures, item awards granted at level 1. The career's files are
// served by memory, not by the file layer's RAM drive, so the names are only taken here;
// the sample disc's test loads them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Main/Career/CQW_RPG_DUX_Teams.h"
#include "Main/Career/CQW_RPG_Item.h"
#include "Main/FrontEnd/CQW_QuibPreloader.h"
#include "tests/Main/Model/ModelRig.h"
#include "tests/Main/Support/MenuApp.h"

using CareerTest::Repeat;

namespace {

// Items "<Type>1" and "<Type>5" of each type with texture "t_<type>_<level>", teams
// with "team_#" textures, and n awards of the item Body5 at level 1.
struct EGTCase {
    const char* name;
    CDUX_GameModel::EMenuMode menuMode;
    int raceMode;
    bool body;       // a body item fitted
    bool team;       // the player drives for team 0
    int itemAwards;  // pending Item awards
    int carAwards;   // pending Car awards
    std::vector<const char*> names;  // expected names 0 to 16 (null: none)
};

std::vector<const char*> Names(std::vector<const char*> first, int awards) {
    first.resize(CQW_QuibPreloader::kFirstAwardName, nullptr);
    for (int k = 0; k < awards; ++k) first.push_back("t_body_5");
    first.resize(CQW_QuibPreloader::kNEGTNames, nullptr);
    return first;
}

class PreloaderEGT : public ::testing::TestWithParam<EGTCase> {};

}  // namespace

TEST_P(PreloaderEGT, NamesByCareerState) {
    const EGTCase& c = GetParam();
    ModelTest::ModelRig r;
    std::string items;
    const char* const types[4] = {"Body", "Suspensions", "Engine", "Brakes"};
    const char* const lower[4] = {"body", "suspensions", "engine", "brakes"};
    for (int t = 0; t < 4; ++t) {
        for (const char* level : {"1", "5"}) {
            items += "<" + std::string(types[t]) + level + " Type=\"" + types[t] + "\" Level=\"" + level +
                     "\" TextureName=\"t_" + lower[t] + "_" + level + "\"><XP>0.0</XP></" + types[t] + level + ">";
        }
    }
    r.rig.Set("Items", items);
    r.rig.Set("Teams", Repeat(4, "<Rookie# CategoryId=\"#\" ClassID=\"1\" DriverTexture=\"team_#\" Season=\"Rookie\"/>"));
    r.rig.Set("Awards", Repeat(c.itemAwards, "<A#><C Type=\"Level\">1</C><R Type=\"Item\">Body5</R></A#>") +
                            Repeat(c.carAwards, "<B#><C Type=\"Level\">1</C><R Type=\"Car\">C0</R></B#>"));
    r.Load();
    MenuTest::TestApp app;
    app.model = &r.model;

    r.model.SetMenuMode(c.menuMode);
    r.Dynasty().GetSelection().iMode = c.raceMode;
    if (!c.body) r.Player().UnfitItem(CQW_RPG_Item::eBody);
    r.Player().SetTeam(c.team ? r.model.GetRPGSystem()->GetTeams()->GetTeam(0) : nullptr);

    CQW_QuibPreloader preloader;
    preloader.PreloadEGTData();
    if (c.names[CQW_QuibPreloader::kFirstAwardName]) {
        EXPECT_EQ(r.model.GetNOfPendingAwards(CQW_RPG_Award::eItem, CDUX_GameModel::eAS_Global), c.itemAwards);
        EXPECT_EQ(r.model.GetNOfPendingAwards(CQW_RPG_Award::eCar, CDUX_GameModel::eAS_Global), c.carAwards);
    }
    for (int i = 0; i < CQW_QuibPreloader::kNEGTNames; ++i) {
        SCOPED_TRACE(i);
        if (c.names[i])
            EXPECT_STREQ(preloader.GetEGTName(i), c.names[i]);
        else
            EXPECT_EQ(preloader.GetEGTName(i), nullptr);
    }
    preloader.UnloadEGTData();
    for (int i = 0; i < CQW_QuibPreloader::kNEGTNames; ++i) EXPECT_EQ(preloader.GetEGTName(i), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    , PreloaderEGT,
    ::testing::Values(
        EGTCase{"NoMenuMode", CDUX_GameModel::eMM_None, CQW_RPG_Race::eSeason, true, true, 2, 0, Names({}, 0)},
        EGTCase{"FittedEngineAndSuspensionsNoBodyATeam", CDUX_GameModel::eMM_Career, CQW_RPG_Race::eSeason, false,
                true, 0, 0, Names({"t_suspensions_1", "t_engine_1", nullptr, "team_0"}, 0)},
        EGTCase{"ChallengeWithBodyNoTeam", CDUX_GameModel::eMM_Challenges, CQW_RPG_Race::eChallenge, true, false, 0, 0,
                Names({"t_suspensions_1", "t_engine_1", "t_body_1", nullptr}, 0)},
        EGTCase{"OtherRaceMode", CDUX_GameModel::eMM_Career, CQW_RPG_Race::eChallenge + 1, true, true, 2, 0,
                Names({}, 0)},
        EGTCase{"ThreeAwards", CDUX_GameModel::eMM_Career, CQW_RPG_Race::eSeason, true, true, 3, 0,
                Names({"t_suspensions_1", "t_engine_1", "t_body_1", "team_0"}, 3)},
        // A Car award names the item of the selected race's own award: none here.
        EGTCase{"CarAwardWithoutASelectedRace", CDUX_GameModel::eMM_Career, CQW_RPG_Race::eSeason, true, true, 2, 1,
                Names({"t_suspensions_1", "t_engine_1", "t_body_1", "team_0"}, 2)},
        // The awards past the ten names are not taken (nothing is written past them).
        EGTCase{"TwelveAwardsGiveTenNames", CDUX_GameModel::eMM_Career, CQW_RPG_Race::eSeason, true, true, 12, 0,
                Names({"t_suspensions_1", "t_engine_1", "t_body_1", "team_0"}, 10)}),
    [](const ::testing::TestParamInfo<EGTCase>& info) { return std::string(info.param.name); });

// The sample disc's career files through the first load step, read as the game reads
// them (caches in Data.mix): every table holds what its file holds, the general
// parameters' names resolve, and the player's driver starts as a new career starts.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Main/Career/CQW_RPG_System.h"
#include "fuzz/FuzzParts.h"
#include "tests/Main/Career/CareerTestSupport.h"
#include "tests/Support/FuzzSeeds.h"

namespace {

// In the slot order of aiStats, which is also the column order of carStats below. The names only
// label failure messages; the reader does not use them.
const char* const kStats[9] = {"Grip",         "NitroTank", "Stability",   "MaxSpeed",  "Handling",
                               "Acceleration", "Braking",   "NitroRefill", "Resistance"};

// Each test gets its own disc and an empty career, and runs the first load step itself once
// disc.Ok() has held. The disc is declared first, so it is mounted before the career exists and is
// released after it.
class CareerSampleDisc : public ::testing::Test {
protected:
    CareerSampleDisc() : disc(RR_SAMPLE_DISC) {}
    CareerTest::SampleDisc disc;
    CQW_RPG_System career;
};

}  // namespace

TEST_F(CareerSampleDisc, FirstLoadStepReadsEveryTable) {
    ASSERT_TRUE(disc.Ok());
    career.InitRPG_Step1();

    const CQW_RPG_DUX_Talents& talents = *career.GetTalents();
    // The sizes are asserted, not just expected: the entries are dereferenced right after, and a
    // short table would give null pointers.
    ASSERT_EQ(talents.GetNOfTalents(), 2);
    EXPECT_STREQ(talents.GetTalent(0)->szTag, "Tiger");
    EXPECT_EQ(std::u16string(talents.GetTalent(0)->wszName), u"Tiger");
    // By skill id: Confidence 1.1, Hindsight 1.3 and Timing 1.2; the other six are neutral.
    const float tiger[9] = {1.1f, 1.3f, 1.0f, 1.0f, 1.0f, 1.0f, 1.2f, 1.0f, 1.0f};
    for (int s = 0; s < 9; ++s) EXPECT_FLOAT_EQ(talents.GetTalent(0)->afSkillMult[s], tiger[s]) << s;
    EXPECT_STREQ(talents.GetTalent(1)->szTag, "Fox");
    EXPECT_FLOAT_EQ(talents.GetTalent(1)->afSkillMult[8], 1.3f);
    EXPECT_EQ(talents.GetTalent(1)->iTextRow, 1);

    const CQW_RPG_DUX_Teams& teams = *career.GetTeams();
    ASSERT_EQ(teams.GetNOfTeams(), 16);
    const char* const seasons[4] = {"Rookie", "Amateur", "Professional", "Veteran"};
    const char* const colours[4] = {"Blue", "Red", "Green", "Gold"};
    // The file lists the seasons one after another with the same four colours in each. Team 6 is
    // season 6 / 4 = 1 and colour 6 % 4 = 2, so "AmateurGreen" with ClassID 3 and category 2. Its
    // multipliers are 1.10 in slots 0, 3, 6 up to 18 and 1.0 in the rest.
    for (int i = 0; i < 16; ++i) {
        const CQW_RPG_Team& t = *teams.GetTeam(i);
        EXPECT_EQ(t.iId, i);
        EXPECT_EQ(std::string(t.szTag), std::string(seasons[i / 4]) + colours[i % 4]);
        EXPECT_EQ(t.iSeason, i / 4);
        EXPECT_EQ(t.iClassID, i % 4 + 1);
        EXPECT_EQ(t.iCategoryId, i % 4);
        EXPECT_EQ(t.iTextRow, i);
        for (int k = 0; k < CQW_RPG_Team::kXPMults; ++k)
            EXPECT_FLOAT_EQ(t.afXPMult[k], k % 3 == 0 ? 1.0f + 0.05f * (i % 4) : 1.0f) << i << " " << k;
    }
    for (int s = 0; s < 4; ++s) EXPECT_EQ(teams.GetNOfTeamsInSeason(s), 4);
    // Counts the different categories, 0 to 3, and not the sixteen teams that share them.
    EXPECT_EQ(teams.GetNOfTeamsCategory(), 4);

    const CQW_RPG_DUX_Cars& cars = *career.GetDUXCars();
    ASSERT_EQ(cars.GetNOfCars(), 3);
    const char* const carTags[3] = {"TestSuv", "TestPickUp", "TestRacingSuv"};
    const char* const carKeys[3] = {"CAR_TEST_SUV", "CAR_TEST_PICKUP", "CAR_TEST_RACING_SUV"};
    const int carStats[3][9] = {{3, 2, 4, 3, 3, 3, 3, 2, 4}, {2, 3, 3, 4, 2, 4, 3, 3, 5}, {5, 4, 4, 6, 5, 6, 5, 4, 3}};
    // Most values are stepped by the car's index, so a value stored with the wrong car shows up:
    // the maximum nitro is 100, 120 and 140, the condition 100, 110 and 120.
    for (int c = 0; c < 3; ++c) {
        const CQW_RPG_Car& car = *cars.GetCarOfType(c);
        EXPECT_STREQ(car.szTag, carTags[c]);
        EXPECT_STREQ(car.Get3dModel(), "Cars\\TestCar\\TestCar.bin");
        EXPECT_STREQ(car.GetBitmapName(), c == 2 ? "BrandB" : "BrandA");
        EXPECT_STREQ(car.szSoundCfg, "Sfx\\TestCar\\Sound.dat");
        EXPECT_EQ(car.iCategory, c);
        EXPECT_EQ(car.GetRacing(), c == 2);
        // Each car its own key, whose rows hold its name, list line and set-up values.
        EXPECT_STREQ(car.GetCarNameKey(), carKeys[c]);
        EXPECT_EQ(car.GetCarNameRow(), 0);
        EXPECT_FLOAT_EQ(car.fMaxNitro, 100.0f + 20.0f * c);
        EXPECT_FLOAT_EQ(car.fCondition, 100.0f + 10.0f * c);
        EXPECT_FLOAT_EQ(car.fEnvironmentFactor, 0.5f + 0.1f * c);
        EXPECT_EQ(car.iPearlRed, 200 + c);
        EXPECT_STREQ(car.szRPMGauge, "01");
        EXPECT_FLOAT_EQ(car.fRPMFloor, 1000.0f);
        EXPECT_FLOAT_EQ(car.fNitroFullAngle, 90.0f);
        for (int s = 0; s < 9; ++s) EXPECT_EQ(car.aiStats[s], carStats[c][s]) << c << " " << kStats[s];
    }
    EXPECT_EQ(cars.GetCarOfType(1)->GetTraction(), CQW_RPG_Car::eTractionRWD);

    const CQW_RPG_DUX_Tracks& tracks = *career.GetTracks();
    ASSERT_EQ(tracks.GetNOfTracks(), 2);
    EXPECT_STREQ(tracks.GetTrack(0)->szTag, "Oval");
    EXPECT_STREQ(tracks.GetTrack(1)->szTag, "OvalReverse");
    EXPECT_STREQ(tracks.GetTrack(0)->szModel, "Data\\Tracks\\Oval\\Oval.dat");
    EXPECT_FLOAT_EQ(tracks.GetTrack(0)->fTrackRecord, 65.5f);
    EXPECT_FLOAT_EQ(tracks.GetTrack(1)->fTrackRecord, 66.2f);
    EXPECT_EQ(tracks.GetTrack(1)->iLength, CQW_RPG_Track::eMedium);
    EXPECT_TRUE(tracks.GetTrack(0)->bGuardRail);
    EXPECT_FLOAT_EQ(tracks.GetTrack(1)->fNoBrakeDistance, 120.0f);

    const CQW_RPG_DUX_Items& items = *career.GetDUXItems();
    ASSERT_EQ(items.GetNOfItems(), 12);
    const int levels[3] = {1, 5, 10};
    // Items are grouped by type, three each, so both ways of access must reach the same object:
    // the second engine is GetItem(2, 1) and GetItemAt(2 * 3 + 1 = 7). Comparing the pointers
    // proves that neither getter hands out a copy.
    for (int type = 0; type < 4; ++type) {
        EXPECT_EQ(items.GetNItem(type), 3);
        for (int j = 0; j < 3; ++j) {
            const CQW_RPG_Item* item = items.GetItem(type, j);
            ASSERT_NE(item, nullptr) << type << " " << j;
            EXPECT_EQ(item, items.GetItemAt(type * 3 + j));
            EXPECT_EQ(item->iLevel, levels[j]);
            EXPECT_EQ(item->cGroup, j < 2 ? 'A' : 'B');
            // Season 2 has no item of its own; the third item of a type goes straight to season 3.
            EXPECT_EQ(item->iSeason, j == 0 ? 0 : j == 1 ? 1 : 3);
            // For the second engine 0.01 x 3 x 2 = 0.06. The product is rounded differently from
            // the number parsed out of the file, hence a tolerance in place of an exact match.
            EXPECT_NEAR(item->fXP, 0.01f * (type + 1) * (j + 1), 1e-6f);
        }
    }
    EXPECT_EQ(items.GetItem(CQW_RPG_Item::eEngine, 2)->aiStats[5], 5);  // Acceleration
    EXPECT_EQ(items.GetItem(CQW_RPG_Item::eEngine, 2)->aiStats[3], 4);  // MaxSpeed

    const sRPG_GeneralPars& pars = career.GetGeneralPars();
    EXPECT_EQ(pars.iStartLevel, 1);
    EXPECT_EQ(pars.iStartSkillPoints, 3);
    EXPECT_EQ(pars.iMaxOpponents, 0);
    EXPECT_EQ(pars.iLevelingSkillPoints, 2);
    EXPECT_FLOAT_EQ(pars.fOutOfTrackPenalty, 0.00004f);
    EXPECT_FLOAT_EQ(pars.fCunningValid, 1.5f);
    // Talent, team, cars and tracks are held as table indices, so 0 stands for the first entry,
    // Tiger for the talent, and not for "none".
    EXPECT_EQ(pars.iTalent, 0);
    EXPECT_EQ(pars.iTeam, 0);
    ASSERT_EQ(pars.iOwnedCarCount, 1);
    EXPECT_EQ(pars.aiOwnedCars[0], 0);
    ASSERT_EQ(pars.iOwnedTrackCount, 2);
    EXPECT_EQ(pars.aiOwnedTracks[0], 0);
    EXPECT_EQ(pars.aiOwnedTracks[1], 1);
    EXPECT_FLOAT_EQ(pars.afXPMultPos[0], 1.5f);
    EXPECT_FLOAT_EQ(pars.afXPMultPos[7], 0.8f);
    EXPECT_FALSE(pars.bAllCarsTracks);
    EXPECT_FALSE(career.AreAllCarsAvailable());
    EXPECT_FLOAT_EQ(pars.oTutorial.fAIOffset, 5.0f);
    EXPECT_FLOAT_EQ(pars.oTutorial.afCunningOvtkEventWarnDlgDelay[1], 2.0f);
    EXPECT_EQ(pars.oTutorial.iCunningOvtkEventWarnDlgOvertakes, 2);
    EXPECT_TRUE(pars.oTutorial.bDoPlayerPreroll);

    const int skillLevels[9] = {1, 2, 3, 5, 8, 12, 17, 23, 30};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(career.GetSkillLevels()[i], skillLevels[i]) << i;
    // Thresholds grow by 100 more each step: 0, 100, 300, 600 and so on up to 82000 at index 40.
    for (int i = 0; i < 41; ++i) EXPECT_EQ(career.GetLevelTresholds()[i], 50 * i * (i + 1)) << i;
    // One stat slot for each rule row, in the order of kStats: row 5 depends on slot 0, Grip, row
    // 6 on slot 4, Handling. Several rows may share a stat, as slot 2 does six times.
    const int statOfRule[18] = {8, 2, 1, 8, 6, 0, 4, 5, 5, 2, 7, 8, 3, 2, 2, 8, 3, 2};
    for (int p = 0; p < 18; ++p) EXPECT_EQ(career.GetGameParStatIndices()[p], statOfRule[p]) << p;
    // The first, an inner and the last of the row's thirteen columns, so a row read with a shift
    // or cut short would be noticed.
    EXPECT_FLOAT_EQ(career.GetGameParRules()[5][0], 0.95f);
    EXPECT_FLOAT_EQ(career.GetGameParRules()[5][10], 1.05f);
    EXPECT_FLOAT_EQ(career.GetGameParRules()[5][12], 1.1f);
    EXPECT_FLOAT_EQ(career.GetGameParRules()[0][10], 150.0f);

    // The player's driver as a new career starts it.
    const CQW_RPG_Driver& player = *career.GetPlayerDriver();
    EXPECT_EQ(player.GetLevel(), 1);
    // Level 1 begins at threshold 0, not 1, so a new driver has 0 XP.
    EXPECT_EQ(player.GetXP(), career.GetLevelTresholds()[0]);
    EXPECT_EQ(player.GetSkillPoints(), 3);
    // The driver points at the entries of the career's own tables and has no copies, so those
    // tables must stay loaded as long as the driver is used.
    EXPECT_EQ(player.GetTalent(), talents.GetTalent(0));
    EXPECT_EQ(player.GetTeam(), teams.GetTeam(0));
    ASSERT_EQ(player.GetNOfOwnedCars(), 1);
    EXPECT_EQ(player.GetOwnedCar(0), 0);
    ASSERT_EQ(player.GetNOfOwnedTracks(), 2);
    EXPECT_EQ(player.GetOwnedTrack(1), 1);
    float xpMult = 1.0f;
    // The first item of each type is owned and fitted from the start, and each adds its XP bonus
    // to a base of 1: 0.01 + 0.02 + 0.03 + 0.04 gives 1.1. The sum ties the result to the fitted
    // items, the literal below to the data.
    for (int type = 0; type < 4; ++type) {
        EXPECT_TRUE(player.IsItemOwned(type, 0)) << type;
        EXPECT_EQ(player.GetFittedItem(type), 0) << type;
        xpMult += items.GetItem(type, 0)->fXP;
    }
    EXPECT_FLOAT_EQ(player.GetXPMult(), xpMult);
    EXPECT_FLOAT_EQ(player.GetXPMult(), 1.1f);
}

TEST_F(CareerSampleDisc, TrophiesAndAccomplishments) {
    ASSERT_TRUE(disc.Ok());
    // Has to come first although it fills neither table under test: the reward's car tag is looked
    // up among the cars this step loads.
    career.InitRPG_Step1();
    CQW_RPG_Trophies& trophies = *career.GetTrophies();
    ASSERT_TRUE(trophies.LoadFromXML(CQW_RPG_Trophies::kFile));
    ASSERT_EQ(trophies.GetNOfTrophies(), 4);
    EXPECT_STREQ(trophies.GetTrophy(3)->szTag, "VeteranCup");
    EXPECT_STREQ(trophies.GetTrophy(3)->szName, "Veteran Cup");

    CQW_RPG_Accomplishments& acc = *career.GetAccomplishments();
    ASSERT_TRUE(
        acc.LoadFromXML(CQW_RPG_Accomplishments::kFile, career.GetDUXItems(), career.GetDUXCars(), career.GetTracks()));
    // Slots 4 to 7 hold speeds already turned into whole m/s; 27, for instance, is what 100 km/h
    // gives.
    const int values[17] = {10, 5, 50, 20, 27, 33, 41, 50, 30, 10, 60, 15, 3, 8, 100, 12, 0};
    for (int i = 0; i < 17; ++i) EXPECT_EQ(acc.aiValues[i], values[i]) << i;
    EXPECT_EQ(acc.oReward.iType, CQW_RPG_Award::eCar);
    // The tag has become the index of TestRacingSuv, the third car.
    EXPECT_EQ(acc.oReward.iCarId, 2);
}

// The fuzz target's seed: the sample disc's sixteen files and a saved player, joined.
TEST(CareerSampleSeed, MatchesTheDiscSources) {
    // The order belongs to the seed, as the parts are joined by position: moving a name changes
    // the seed even if no file has changed.
    const char* const files[16] = {"Talents.xml",         "Teams.xml",          "Cars.xml",
                                   "Tracks.xml",          "Items.xml",          "Trophies.xml",
                                   "Accomplishments.xml", "GeneralRPGPars.xml", "SkillLevels.xml",
                                   "GameParRules.xml",    "LevelTresholds.xml", "RandomNames.xml",
                                   "Opponents.xml",       "XPTable.xml",        "Races.xml",
                                   "Awards.xml"};
    std::vector<std::string> parts;
    for (const char* name : files) {
        // Read in binary so that line ends reach the seed unchanged on every platform. A file that
        // cannot be opened yields an empty part, which the check below reports by name.
        std::ifstream in(std::string(RR_SOURCE_DIR) + "/data/disc/Data/" + name, std::ios::binary);
        parts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ASSERT_FALSE(parts.back().empty()) << name;
    }
    // A won race and a best position are set so that the saved record holds more than the state
    // after Init. No talent or team is given, so the record does not depend on loaded tables.
    CQW_RPG_Driver driver;
    driver.Init(3, 2, nullptr, nullptr);
    driver.AddWonRace(4);
    driver.SetBestPos(4, 0);
    // The save writes straight into the string, so it must have its full length beforehand. The
    // length is asked for after the driver's last change.
    std::string record(static_cast<size_t>(driver.GetBufferLen000()), '\0');
    driver.SaveOnBuffer000(&record[0]);
    parts.push_back(record);
    // Seventeen parts in all, the driver's record last. A change to one of the data files or to
    // the record's layout makes the stored seed differ, and it then has to be written anew.
    TestSupport::MatchSeed("career", "sample_disc", FuzzParts::Join(parts));
}

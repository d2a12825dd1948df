// The sample disc's race data as the record writer made it from data/records, read back
// with the game's readers; and the fuzz target's seeds, the four files of the record
// tests joined.
#include <gtest/gtest.h>

#include "DataRaceLib/Cars/CGDCarTemplateMng.h"
#include "DataRaceLib/Competitors/CGDArcadePlayer.h"
#include "DataRaceLib/Events/CGDArcadeRace.h"
#include "DataRaceLib/Events/CGDArcadeTrackList.h"
#include "fuzz/FuzzParts.h"
#include "tests/DataRaceLib/RaceDataFiles.h"
#include "tests/GameLib/Rigs/DiscScope.h"
#include "tests/Support/FuzzSeeds.h"

namespace {

// Reads templates, manufacturers and races in turn from one mounted disc folder, so it also shows
// that the three files agree with the readers' formats.
TEST(SampleDiscRaceData, TheTestCarThreeManufacturersAndTheOval) {
    GameLibTest::DiscScope disc("disc");
    // No scope object frees the templates here, so the Release at the end of the test has to match
    // this Init.
    ASSERT_TRUE(CGDCarTemplateMng::s_oMe.Init());
    ASSERT_EQ(CGDCarTemplateMng::s_oMe.GetNumTemplates(), 1);
    const CGDCarTemplate& car = *CGDCarTemplateMng::s_oMe.GetTemplate(0);
    // The reader turns the name to upper case, while the property folder keeps its spelling.
    EXPECT_STREQ(car.m_szName, "TESTCAR");
    EXPECT_STREQ(car.m_szCarCfg, "TestCar");
    EXPECT_TRUE(car.m_bUnlocked);
    EXPECT_EQ(car.m_oSpeedometer.m_iMaxVelocity, 240);
    EXPECT_GT(car.m_fTopSpeed, 0.0f);  // from the test car's property files
    EXPECT_GT(car.m_fTorquePerMass, 0.0f);

    CGDManufacturer manufacturers[4];
    // Four places are offered and 3 is answered: the result counts the records read, not the size
    // of the array.
    EXPECT_EQ(CGDManufacturer::ReadFile(manufacturers, 4), 3);
    EXPECT_EQ(manufacturers[0].GetNumCars(), 1);

    CGDArcadeTrackList* list = CGDArcadeTrackList::Load();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetNumEvent(), 1);
    CGDArcadeRace* oval = dynamic_cast<CGDArcadeRace*>(list->GetEvent(0));
    ASSERT_NE(oval, nullptr);
    EXPECT_STREQ(oval->GetName(), "Oval");
    EXPECT_STREQ(oval->m_szTrackFileName, "Data\\Tracks\\Oval\\Oval.dat");
    EXPECT_EQ(oval->m_iNumOpponents, 3);
    EXPECT_EQ(oval->m_iNumLaps, 2);
    EXPECT_TRUE(oval->IsSelectable());
    // The test owns the loaded list and releases it before the templates.
    list->Release();
    CGDCarTemplateMng::s_oMe.Release();
}

// Both seeds join their parts in the same order: templates, speedometers, manufacturers, races. A
// reader that splits them again depends on that order.
TEST(RaceDataSeeds, WrittenByTheTests) {
    using RaceDataFiles::File;
    // The second record leaves out iNumCars, so the seed also covers a manufacturer without a car
    // count.
    const std::string manufacturers = File({{{"iFill", "0"}, {"iNumCars", "2"}}, {{"iFill", "1"}}}, true);
    const std::string races =
        File({{{"iNumberOfRaces", "2"}}, {{"szRaceName", "Oval"}, {"iUnlocked", "1"}}, {{"iNumLaps", "5"}}}, false);
    // One template picks row 1 of three speedometers and the other names none, so both ways of
    // choosing a row are in the seed.
    TestSupport::MatchSeed(
        "race_data", "two_templates.txt",
        FuzzParts::Join({File({{{"szName", "a"}, {"iSpeedometer", "1"}}, {{"szModel", "m"}, {"iLevel", "2"}}}, true),
                         RaceDataFiles::Speedometer(3), manufacturers, races}));
    // Names of 40 and 30 characters exceed the 31 and 15 that the record tests see kept, so this
    // seed reaches the cutting of both.
    TestSupport::MatchSeed("race_data", "long_values.txt",
                           FuzzParts::Join({File({{{"szName", std::string(40, 'n')}}}, true),
                                            RaceDataFiles::Speedometer(1), manufacturers,
                                            File({{{"iNumberOfRaces", "1"}}, {{"szRaceName", std::string(30, 'r')}}},
                                                 false)}));
}

}  // namespace

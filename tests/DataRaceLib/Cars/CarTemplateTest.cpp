/*
 * Serves race data files from memory, has the game's own readers load them, and checks the
 * templates, cars and races that come out. The table cases run through one parameterised test,
 * which puts the files in place, initialises the template manager, loads the race list and then
 * hands both to the case's check. Later tests build cars from templates directly, or let a player
 * or manufacturer make them. The template manager is one program-wide object, so a test that fills
 * it must release it again, and the files must be served before it is initialised.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "DataRaceLib/Cars/CGDCarTemplateMng.h"
#include "DataRaceLib/Competitors/CGDArcadePlayer.h"
#include "DataRaceLib/Events/CGDArcadeRace.h"
#include "DataRaceLib/Events/CGDArcadeTrackList.h"
#include "IOLib/CRWStruct.h"
#include "tests/DataRaceLib/RaceDataFiles.h"
#include "tests/Support/RamDriveFiles.h"

namespace {

using RaceDataFiles::Fields;
using RaceDataFiles::File;

// Loads the templates from the files served and frees them afterwards, so that the
// program's template list is left empty as it was.
class TemplatesScope {
public:
    // The unnamed parameter is not read; it makes the caller have a file scope before Init looks
    // for the files. The result is kept in loaded because a constructor cannot use ASSERT, which
    // returns from the function.
    explicit TemplatesScope(TestSupport::RamDriveFiles::Scope&) { loaded = CGDCarTemplateMng::s_oMe.Init(); }
    // As a destructor this also runs when a failed ASSERT leaves the test early, so the next test
    // does not meet old templates.
    ~TemplatesScope() { CGDCarTemplateMng::s_oMe.Release(); }
    bool loaded;
};

// One row of the table: the text of the three files and the check to run on what was loaded. The
// name also becomes the test's name.
struct RecordCase {
    const char* name;
    std::string cars;
    std::string speedometer;
    std::string races;
    std::function<void(const CGDCarTemplateMng&, CGDArcadeTrackList*)> check;
};

// The list hands out its events by their base type; the cast gives null for one that is not an
// arcade race.
CGDArcadeRace* Race(CGDArcadeTrackList* list, int i) { return dynamic_cast<CGDArcadeRace*>(list->GetEvent(i)); }

// The first record carries the count under iNumberOfRaces and the races follow. Cases about cars
// use this text because the shared test loads a race list every time.
const std::string kOneRace = File({{{"iNumberOfRaces", "1"}}, {{"szRaceName", "Oval"}, {"iUnlocked", "1"}}}, false);

std::vector<RecordCase> Cases() {
    return {
        {"model names the property folder and the name is upper case",
         File({{{"szName", "Testcar"}, {"szModel", "TestCar"}}}, true), RaceDataFiles::Speedometer(1), kOneRace,
         [](const CGDCarTemplateMng& m, CGDArcadeTrackList*) {
             ASSERT_EQ(m.GetNumTemplates(), 1);
             EXPECT_STREQ(m.GetTemplate(0)->m_szCarCfg, "TestCar");
             EXPECT_STREQ(m.GetTemplate(0)->m_szName, "TESTCAR");
         }},
        {"a property folder given stays",
         File({{{"szModel", "TestCar"}, {"szCarCfg", "Other"}}}, true), RaceDataFiles::Speedometer(1), kOneRace,
         [](const CGDCarTemplateMng& m, CGDArcadeTrackList*) { EXPECT_STREQ(m.GetTemplate(0)->m_szCarCfg, "Other"); }},
        {"speedometer 3 keeps the fourth row, none the first",
         File({{{"iSpeedometer", "3"}}, {{"szName", "b"}}}, true), RaceDataFiles::Speedometer(5), kOneRace,
         [](const CGDCarTemplateMng& m, CGDArcadeTrackList*) {
             // The index counts from 0 and row n holds (n + 1) * 100, so index 3 gives 400 and the
             // prefix R3. The second template names no speedometer and gets row 0, with 100.
             EXPECT_EQ(m.GetTemplate(0)->m_oSpeedometer.m_iMaxVelocity, 400);
             EXPECT_STREQ(m.GetTemplate(0)->m_oSpeedometer.m_szPrefix, "R3");
             EXPECT_EQ(m.GetTemplate(1)->m_oSpeedometer.m_iMaxVelocity, 100);
             EXPECT_EQ(m.GetTemplate(1)->m_oSpeedometer.m_uiTextColor, 0xff00ffu);
         }},
        {"a row past the end stops at the end of the file",
         File({{{"iSpeedometer", "1000000"}}}, true), RaceDataFiles::Speedometer(2), kOneRace,
         [](const CGDCarTemplateMng& m, CGDArcadeTrackList*) {
             // Of the two rows the last one read, 200, remains; an index of a million neither
             // fails the load nor leaves the speedometer empty.
             EXPECT_EQ(m.GetTemplate(0)->m_oSpeedometer.m_iMaxVelocity, 200);
         }},
        {"values on creation where the record is silent",
         File({{{"szName", "x"}}}, true), RaceDataFiles::Speedometer(1), kOneRace,
         [](const CGDCarTemplateMng& m, CGDArcadeTrackList*) {
             // The record sets only szName, so these values must come from the template's creation
             // and survive the read.
             const CGDCarTemplate& t = *m.GetTemplate(0);
             EXPECT_EQ(t.m_iCC, -1);
             EXPECT_EQ(t.m_iEnginePos, 1);
             EXPECT_EQ(t.m_uiSpecColor, 0xFFFFFFFFu);
             EXPECT_FLOAT_EQ(t.m_vCarSize[0], -1.0f);
         }},
        {"a name longer than its field is cut",
         File({{{"szName", std::string(40, 'a')}}}, true), RaceDataFiles::Speedometer(1), kOneRace,
         [](const CGDCarTemplateMng& m, CGDArcadeTrackList*) {
             // 31 of the 40 characters remain, followed by the terminating zero that strlen needs.
             EXPECT_EQ(std::strlen(m.GetTemplate(0)->m_szName), 31u);
         }},
        {"a count beyond the records keeps the whole ones",
         "TXT15\n" + RaceDataFiles::Record({{"szName", "one"}}), RaceDataFiles::Speedometer(1), kOneRace,
         [](const CGDCarTemplateMng& m, CGDArcadeTrackList*) { EXPECT_EQ(m.GetNumTemplates(), 1); }},
        {"a race without laps has 2, its keys and flags are read",
         File({{{"szName", "x"}}}, true), RaceDataFiles::Speedometer(1),
         File({{{"iNumberOfRaces", "2"}},
               {{"szRaceName", "Oval"}, {"iUnlocked", "1"}, {"iNumOpponents", "3"}, {"iPoints2", "7"}},
               {{"iDemoUnlocked", "1"}, {"szRaceName", "A race name too long"}, {"iNumLaps", "5"}}},
              false),
         [](const CGDCarTemplateMng&, CGDArcadeTrackList* list) {
             // A failed ASSERT in here returns from the lambda only, so the test that called it
             // still releases the list.
             ASSERT_EQ(list->GetNumEvent(), 2);
             CGDArcadeRace* oval = Race(list, 0);
             EXPECT_STREQ(oval->GetName(), "Oval");
             EXPECT_EQ(oval->m_iNumLaps, 2);
             EXPECT_EQ(oval->m_iNumOpponents, 3);
             // The keys count from 1 and the places from 0: iPoints2 is read back as place 1.
             // Place 4 has no key in the record and gives 0.
             EXPECT_EQ(oval->GetGainablePoints(1), 7);
             EXPECT_EQ(oval->GetGainablePoints(4), 0);
             EXPECT_TRUE(oval->m_bUnlocked);
             EXPECT_FALSE(oval->m_bDemoUnlocked);
             CGDArcadeRace* second = Race(list, 1);
             EXPECT_EQ(second->m_iNumLaps, 5);
             // The second race is the mirror of the first: its demo flag is set and iUnlocked is
             // absent, which shows that neither flag is taken for the other or carried over from
             // the record before.
             EXPECT_FALSE(second->m_bUnlocked);
             EXPECT_TRUE(second->m_bDemoUnlocked);
             EXPECT_STREQ(second->GetName(), "A race name too");  // the record keeps 15 characters
             EXPECT_EQ(list->m_eCarsCC, -1);
             EXPECT_EQ(list->m_eCarsLevel, -1);
             EXPECT_EQ(list->m_iSpecialMode, 0);
         }},
    };
}

class RaceDataRecords : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RaceDataRecords, ReadAsWritten) {
    const RecordCase& c = GetParam();
    // Declared before the templates, so it is destroyed after them: the files are still served
    // while the manager releases.
    TestSupport::RamDriveFiles::Scope files;
    files.Put(CGDCarTemplateMng::kFileName, c.cars);
    files.Put(CGDCarTemplate::kSpeedometerFile, c.speedometer);
    files.Put(CGDArcadeTrackList::kFileName, c.races);
    TemplatesScope templates(files);
    ASSERT_TRUE(templates.loaded);
    // Load hands the list to the test, which must release it. It follows the template check, so a
    // failure there leaves no list behind.
    CGDArcadeTrackList* list = CGDArcadeTrackList::Load();
    ASSERT_NE(list, nullptr);
    c.check(CGDCarTemplateMng::s_oMe, list);
    list->Release();
}

INSTANTIATE_TEST_SUITE_P(Files, RaceDataRecords, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<RecordCase>& info) {
                             std::string name;
                             // GoogleTest accepts only letters, digits and underscores in such
                             // names, so "a property folder given stays" becomes
                             // a_property_folder_given_stays. Two case names that differ only in
                             // punctuation would collide.
                             for (const char* p = info.param.name; *p; ++p) name += std::isalnum(*p) ? *p : '_';
                             return name;
                         });

// Templates built in code: the car's levels are those of its templates.
class CarLevels : public ::testing::Test {
protected:
    // Members of the fixture outlive the cars declared in a test body, which keep pointers to
    // these templates.
    CGDCarTemplate m_aoTemplates[3];
};

// Levels 0 and 2 leave a gap: 1 lies below the highest level and still finds nothing, as does 3
// above it. -1 asks for the highest level there is, here the second template.
TEST_F(CarLevels, FindTemplateByLevel) {
    m_aoTemplates[0].m_iLevel = 0;
    m_aoTemplates[1].m_iLevel = 2;
    CGDCarTemplate* list[2] = {&m_aoTemplates[0], &m_aoTemplates[1]};
    CGDCar car;
    ASSERT_TRUE(car.SetTemplates(list, 2));
    // Init comes after SetTemplates because the highest level is that of the templates the car
    // holds by then.
    car.Init();
    EXPECT_EQ(car.m_iMaxLevel, 2);
    EXPECT_EQ(car.FindTemplate(1), nullptr);
    EXPECT_EQ(car.FindTemplate(3), nullptr);
    EXPECT_EQ(car.FindTemplate(-1), &m_aoTemplates[1]);
    EXPECT_EQ(car.FindTemplate(0), &m_aoTemplates[0]);
    EXPECT_EQ(car.m_poTemplate, &m_aoTemplates[1]);
    EXPECT_TRUE(car.m_bUnlocked);
}

// With no templates the highest level is -1, and asking for the highest one with -1 must give
// null, not a match.
TEST_F(CarLevels, CarWithoutTemplatesHasNoLevel) {
    CGDCar car;
    car.Init();
    EXPECT_EQ(car.m_iMaxLevel, -1);
    EXPECT_EQ(car.FindTemplate(-1), nullptr);
}

TEST(ArcadePlayer, CarsUnlockedAsTheirTemplatesAndFirstUnlockedCurrent) {
    TestSupport::RamDriveFiles::Scope files;
    files.Put(CGDCarTemplateMng::kFileName,
              File({{{"szName", "a"}}, {{"szName", "b"}, {"iUnlocked", "1"}}, {{"szName", "c"}, {"iUnlocked", "1"}}},
                   true));
    TemplatesScope templates(files);
    CGDArcadePlayer player;
    // Load makes one car per template in the manager's order. Each car points at the manager's own
    // template, not at a copy, so the templates have to outlive the player; declaring the player
    // last ensures this.
    ASSERT_TRUE(player.Load());
    player.Init();
    ASSERT_EQ(player.GetNumCars(), 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(player.GetCar(i)->GetNumTemplates(), 1);
        EXPECT_EQ(player.GetCar(i)->GetFirstTemplate(), CGDCarTemplateMng::s_oMe.GetTemplate(i));
        // Only the first record lacks iUnlocked, so index 0 is locked and 1 and 2 are not.
        EXPECT_EQ(player.GetCar(i)->m_bUnlocked, i > 0) << i;
    }
    // Cars 1 and 2 are both unlocked; the lower index wins.
    EXPECT_EQ(player.GetCurrentCar(), player.GetCar(1));
}

TEST(ArcadePlayer, NoCurrentCarWhenNoneIsUnlocked) {
    TestSupport::RamDriveFiles::Scope files;
    files.Put(CGDCarTemplateMng::kFileName, File({{{"szName", "a"}}}, true));
    TemplatesScope templates(files);
    CGDArcadePlayer player;
    ASSERT_TRUE(player.Load());
    player.Init();
    EXPECT_EQ(player.GetCurrentCar(), nullptr);
}

// Manufacturers' cars are made without templates and Init unlocks them all: such a car
// cannot be raced, so GetValidCar never answers it.
TEST(Manufacturer, CarsWithoutTemplatesAreNeverChosen) {
    TestSupport::RamDriveFiles::Scope files;
    files.Put("data\\manufacturers.dat", File({{{"iFill", "1"}, {"iNumCars", "3"}}}, true));
    CRWStruct reader;
    const int handle = reader.OpenRead(CGDManufacturer::kFileName, false);
    ASSERT_GE(handle, 0);
    // The count stands before the records, so it has to be read first for Load to start at the
    // manufacturer's own record on the same handle.
    EXPECT_EQ(reader.ReadInt(handle), 1);
    CGDManufacturer m;
    EXPECT_TRUE(m.Load(&reader, handle));
    reader.Close(handle);
    m.Init();
    EXPECT_TRUE(m.m_bFill);
    ASSERT_EQ(m.GetNumCars(), 3);
    // The car is unlocked, so the null answers below are due to its missing template and not to a
    // lock.
    EXPECT_TRUE(m.GetCar(0)->m_bUnlocked);
    EXPECT_EQ(m.GetValidCar(-1, -1), nullptr);
    EXPECT_EQ(m.GetValidCar(0, -1), nullptr);

    CGDCarTemplate t;
    // Only the class is set, so the template keeps the level of its creation, which the query for
    // class 2 and level 0 matches.
    t.m_iCC = 2;
    CGDCarTemplate* list[1] = {&t};
    ASSERT_TRUE(m.GetCar(2)->SetTemplates(list, 1));
    // Init runs again because the cars' levels were worked out before car 2 had its template.
    m.Init();
    // Twenty rounds, so that one lucky pick among the three cars cannot pass. -1 leaves class or
    // level open; the last two checks each miss on one of them.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(m.GetValidCar(-1, -1), m.GetCar(2));
        EXPECT_EQ(m.GetValidCar(2, 0), m.GetCar(2));
    }
    EXPECT_EQ(m.GetValidCar(1, -1), nullptr);
    EXPECT_EQ(m.GetValidCar(2, 1), nullptr);
}

}  // namespace

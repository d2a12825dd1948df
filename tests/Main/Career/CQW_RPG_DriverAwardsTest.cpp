// A driver's experience and levels, and the awards it is given.
#include <gtest/gtest.h>

#include <functional>

#include "tests/Main/Career/DriverRig.h"

namespace {

// An award of the type, its values set by fill.
CQW_RPG_Award Award(int type, std::function<void(CQW_RPG_Award&)> fill = nullptr) {
    // Fields that fill doesn't set keep the award's defaults.
    CQW_RPG_Award a;
    a.iType = type;
    // Calling an empty std::function throws, so an award without values must skip the call.
    if (fill) fill(a);
    return a;
}

// Thresholds 100 x i, two skill points a level.
class DriverXP : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so every one starts with a driver at level 1
    // with no experience. The skill points a level are set before Init and any gain.
    DriverXP() {
        rig.pars.iLevelingSkillPoints = 2;
        rig.driver.Init(1, 0, nullptr, nullptr);
    }
    CareerTest::DriverRig rig;
    // Shorthand for the rig's driver. Members are initialised in declaration order, so it has to
    // stay below rig, which it refers to.
    CQW_RPG_Driver& driver = rig.driver;
};

}  // namespace

TEST_F(DriverXP, OneGainCrossesSeveralThresholds) {
    EXPECT_EQ(driver.GetLevel(), 1);
    EXPECT_EQ(driver.GetXP(), 0);
    EXPECT_FALSE(driver.HasLeveled(false));
    // 250 passes the thresholds 100 and 200 in one call: two levels up, with 2 x 2 = 4 skill
    // points.
    EXPECT_TRUE(driver.IncXP(250));
    EXPECT_EQ(driver.GetLevel(), 3);
    EXPECT_EQ(driver.GetXP(), 250);
    EXPECT_EQ(driver.GetSkillPoints(), 4);
    // With false the flag is only read; with true it is read and cleared, which is why the third
    // query answers false.
    EXPECT_TRUE(driver.HasLeveled(false));
    EXPECT_TRUE(driver.HasLeveled(true));
    EXPECT_FALSE(driver.HasLeveled(true));
    // 299 is one short of the threshold at 300, so IncXP reports no new level.
    EXPECT_FALSE(driver.IncXP(49));
    EXPECT_EQ(driver.GetLevel(), 3);
}

TEST_F(DriverXP, Level41IsTheLast) {
    driver.Init(40, 0, nullptr, nullptr);
    // A driver started at a level has the experience of its threshold: 39 x 100 for level 40.
    EXPECT_EQ(driver.GetXP(), 3900);
    EXPECT_TRUE(driver.IncXP(100000));
    EXPECT_EQ(driver.GetLevel(), 41);
    // Only the step from 40 to 41 pays points; the 39 levels given by Init pay nothing.
    EXPECT_EQ(driver.GetSkillPoints(), 2);
    // Clears the flag left by the step to 41, so that the last check can tell whether the second
    // gain sets it again.
    driver.HasLeveled(true);
    EXPECT_FALSE(driver.IncXP(100000));
    EXPECT_EQ(driver.GetLevel(), 41);
    // Experience keeps adding up past the last level, 3900 + 2 x 100000, though it no longer
    // brings a level or points.
    EXPECT_EQ(driver.GetXP(), 203900);
    EXPECT_EQ(driver.GetSkillPoints(), 2);
    EXPECT_FALSE(driver.HasLeveled(false));
}

TEST_F(DriverXP, SumsStopAtTheEndsOfTheRange) {
    driver.IncXP(2147483647);
    EXPECT_EQ(driver.GetLevel(), 41);
    // The sum is already at the largest int, so a second gain has to stay there instead of
    // wrapping to a negative value.
    driver.IncXP(2147483647);
    EXPECT_EQ(driver.GetXP(), 2147483647);
    // Reaching level 41 has paid 40 x 2 = 80 points. The first award brings them to -2147483567,
    // and the second would pass the smallest int, so the sum stops there.
    CQW_RPG_Award points = Award(CQW_RPG_Award::eSkillPoint, [](CQW_RPG_Award& a) { a.iSkillPoints = -2147483647; });
    driver.GiveAward(&points);
    driver.GiveAward(&points);
    // Written as a subtraction because 2147483648 does not fit an int and so cannot simply be
    // negated as an int literal.
    EXPECT_EQ(driver.GetSkillPoints(), -2147483647 - 1);
}

TEST_F(DriverXP, StartLevelsAreTakenAsOneToFortyOne) {
    for (int level : {0, -5}) {
        driver.Init(level, 0, nullptr, nullptr);
        EXPECT_EQ(driver.GetLevel(), 1);
        EXPECT_EQ(driver.GetXP(), 0);
    }
    // A level above the last is cut to 41, and the experience follows the cut level: 40 x 100 =
    // 4000, not 9800.
    driver.Init(99, 0, nullptr, nullptr);
    EXPECT_EQ(driver.GetLevel(), 41);
    EXPECT_EQ(driver.GetXP(), 4000);
}

namespace {

// Three items of group B (one a type) and one of group A; the driver owns what a case
// says before the award.
const char kItems[] =
    "<A0 Type=\"Body\" Group=\"A\"/><B0 Type=\"Suspensions\" Group=\"B\"/>"
    "<B1 Type=\"Engine\" Group=\"B\"/><B2 Type=\"Brakes\" Group=\"B\"/>"
    "<E1 Type=\"Engine\" Group=\"A\"/>";

// One row of the award table: before may be empty and is then skipped, but check is called
// unconditionally and must be set. The same award object is given as many times as the row says.
struct SAwardCase {
    const char* what;
    CQW_RPG_Award award;
    int times;
    std::function<void(CQW_RPG_Driver&)> before;
    std::function<void(const CQW_RPG_Driver&, const CQW_RPG_Award&, const CQW_RPG_DUX_Items&)> check;
};

// Items are addressed by type and by their place within the type, in file order: Body 0,
// Suspensions 1, Engine 2, Brakes 3. B1 is thus item (2, 0) and E1 is (2, 1). The driver owns the
// first item of each type from the start, which several rows depend on.
const SAwardCase kAwards[] = {
    {"an item is owned and new",
     Award(CQW_RPG_Award::eItem,
           [](CQW_RPG_Award& a) {
               a.iItemType = 2;
               a.iItemIndex = 1;
           }),
     1, nullptr,
     [](const CQW_RPG_Driver& d, const CQW_RPG_Award&, const CQW_RPG_DUX_Items& items) {
         EXPECT_TRUE(d.IsItemOwned(2, 1));
         // An award only adds to what is owned; the item is not fitted by it. The new mark is kept
         // in the item table, not in the driver.
         EXPECT_FALSE(d.IsItemFitted(2, 1));
         EXPECT_TRUE(items.GetItem(2, 1)->bNew);
     }},
    {"an item index past the flags owns nothing",
     Award(CQW_RPG_Award::eItem,
           [](CQW_RPG_Award& a) {
               a.iItemType = 2;
               a.iItemIndex = 15;
           }),
     1, nullptr,
     [](const CQW_RPG_Driver& d, const CQW_RPG_Award&, const CQW_RPG_DUX_Items&) {
         // Starts at 1 because index 0 of each type is owned from the start. The scan makes sure
         // that the bad index did not set the flag of some other item.
         for (int t = 0; t < 4; ++t)
             for (int i = 1; i < CQW_RPG_Driver::kNItemsPerType; ++i)
                 EXPECT_FALSE(d.IsItemOwned(t, i)) << t << " " << i;
         EXPECT_FALSE(d.IsItemOwned(2, 15));
     }},
    {"a car given twice is owned once", Award(CQW_RPG_Award::eCar, [](CQW_RPG_Award& a) { a.iCarId = 7; }), 2, nullptr,
     [](const CQW_RPG_Driver& d, const CQW_RPG_Award&, const CQW_RPG_DUX_Items&) {
         // Asserted, so that the next line does not read an entry that isn't there.
         ASSERT_EQ(d.GetNOfOwnedCars(), 1);
         EXPECT_EQ(d.GetOwnedCar(0), 7);
     }},
    {"skill points add", Award(CQW_RPG_Award::eSkillPoint, [](CQW_RPG_Award& a) { a.iSkillPoints = 3; }), 2, nullptr,
     [](const CQW_RPG_Driver& d, const CQW_RPG_Award&, const CQW_RPG_DUX_Items&) { EXPECT_EQ(d.GetSkillPoints(), 6); }},
    {"points of skill 4 add",
     Award(CQW_RPG_Award::eSpecificSkillPoint,
           [](CQW_RPG_Award& a) {
               a.iSkillIndex = 4;
               a.iSkillPoints = 2;
           }),
     2, nullptr,
     [](const CQW_RPG_Driver& d, const CQW_RPG_Award&, const CQW_RPG_DUX_Items&) {
         // Two awards of 2 go straight into skill 4; the neighbouring skill and the free skill
         // points stay at 0.
         EXPECT_EQ(d.GetSkill(4), 4);
         EXPECT_EQ(d.GetSkill(3), 0);
         EXPECT_EQ(d.GetSkillPoints(), 0);
     }},
    {"points of a skill that does not exist go nowhere",
     Award(CQW_RPG_Award::eSpecificSkillPoint,
           [](CQW_RPG_Award& a) {
               // Skills run from 0 to 8, so 9 is the first index past them.
               a.iSkillIndex = 9;
               a.iSkillPoints = 2;
           }),
     1, nullptr,
     [](const CQW_RPG_Driver& d, const CQW_RPG_Award&, const CQW_RPG_DUX_Items&) {
         for (int s = 0; s < 9; ++s) EXPECT_EQ(d.GetSkill(s), 0);
     }},
    {"a random item of group B, one of three not owned",
     Award(CQW_RPG_Award::eRandomItem, [](CQW_RPG_Award& a) { a.cItemGroup = 'B'; }), 1,
     [](CQW_RPG_Driver& d) {
         // Takes only the engine B1 away, leaving a single candidate in group B, so the random
         // draw has a known result.
         d.SetItemOwned(1, 0, true);
         d.SetItemOwned(3, 0, true);
         d.SetItemOwned(2, 0, false);
     },
     [](const CQW_RPG_Driver& d, const CQW_RPG_Award& a, const CQW_RPG_DUX_Items& items) {
         EXPECT_TRUE(d.IsItemOwned(2, 0));
         // The award itself is rewritten from a random item to the item drawn, so the caller can
         // tell what was given.
         EXPECT_EQ(a.iType, CQW_RPG_Award::eItem);
         EXPECT_EQ(a.iItemType, 2);
         EXPECT_EQ(a.iItemIndex, 0);
         EXPECT_TRUE(items.GetItem(2, 0)->bNew);
         EXPECT_FALSE(items.GetItem(1, 0)->bNew);
     }},
    {"a random item of a group all owned gives nothing and stays",
     Award(CQW_RPG_Award::eRandomItem, [](CQW_RPG_Award& a) { a.cItemGroup = 'B'; }), 1, nullptr,
     [](const CQW_RPG_Driver& d, const CQW_RPG_Award& a, const CQW_RPG_DUX_Items& items) {
         // With nothing left to draw, the award keeps its type and group, and engine E1 of group A
         // is not given as a substitute.
         EXPECT_EQ(a.iType, CQW_RPG_Award::eRandomItem);
         EXPECT_EQ(a.cItemGroup, 'B');
         EXPECT_FALSE(d.IsItemOwned(2, 1));
         for (int i = 0; i < items.GetNOfItems(); ++i) EXPECT_FALSE(items.GetItemAt(i)->bNew);
     }},
    {"a trophy changes nothing", Award(CQW_RPG_Award::eTrophy, [](CQW_RPG_Award& a) { a.iTrophyId = 1; }), 1, nullptr,
     [](const CQW_RPG_Driver& d, const CQW_RPG_Award&, const CQW_RPG_DUX_Items&) {
         EXPECT_EQ(d.GetNOfOwnedCars(), 0);
         EXPECT_EQ(d.GetXP(), 0);
         EXPECT_EQ(d.GetSkillPoints(), 0);
     }},
    {"a track given twice is owned once", Award(CQW_RPG_Award::eTrack, [](CQW_RPG_Award& a) { a.iTrackId = 3; }), 2,
     nullptr,
     [](const CQW_RPG_Driver& d, const CQW_RPG_Award&, const CQW_RPG_DUX_Items&) {
         ASSERT_EQ(d.GetNOfOwnedTracks(), 1);
         EXPECT_EQ(d.GetOwnedTrack(0), 3);
     }},
    {"XP is IncXP", Award(CQW_RPG_Award::eXP, [](CQW_RPG_Award& a) { a.iXP = 150; }), 1, nullptr,
     [](const CQW_RPG_Driver& d, const CQW_RPG_Award&, const CQW_RPG_DUX_Items&) {
         // 150 passes the threshold at 100 only, so the award also raises the level to 2.
         EXPECT_EQ(d.GetXP(), 150);
         EXPECT_EQ(d.GetLevel(), 2);
     }},
};

}  // namespace

TEST(CQW_RPG_DriverAwards, EachType) {
    for (const SAwardCase& c : kAwards) {
        SCOPED_TRACE(c.what);
        CareerTest::DriverRig rig;
        rig.LoadItems(kItems);
        rig.driver.Init(1, 0, nullptr, nullptr);
        if (c.before) c.before(rig.driver);
        // A working copy is needed because GiveAward takes a pointer and may rewrite the award,
        // while the table is const. The check then sees the award as it was left.
        CQW_RPG_Award award = c.award;
        for (int i = 0; i < c.times; ++i) rig.driver.GiveAward(&award);
        c.check(rig.driver, award, rig.items);
    }
}

TEST(CQW_RPG_DriverAwards, OwnedListsStopAtForty) {
    CareerTest::DriverRig rig;
    rig.driver.Init(1, 0, nullptr, nullptr);
    // Ids 0 to 44 are offered. The first forty are kept in the order given and the last five are
    // dropped, so entry 39 is track 39 and entry 40 answers -1.
    for (int id = 0; id < 45; ++id) {
        CQW_RPG_Award car = Award(CQW_RPG_Award::eCar, [id](CQW_RPG_Award& a) { a.iCarId = id; });
        CQW_RPG_Award track = Award(CQW_RPG_Award::eTrack, [id](CQW_RPG_Award& a) { a.iTrackId = id; });
        rig.driver.GiveAward(&car);
        rig.driver.GiveAward(&track);
    }
    EXPECT_EQ(rig.driver.GetNOfOwnedCars(), 40);
    EXPECT_EQ(rig.driver.GetNOfOwnedTracks(), 40);
    EXPECT_EQ(rig.driver.GetOwnedTrack(39), 39);
    EXPECT_EQ(rig.driver.GetOwnedTrack(40), -1);
}

TEST(CQW_RPG_DriverAwards, PositionsAndRacesOutsideTheirRangesTouchNothing) {
    CareerTest::DriverRig rig;
    CQW_RPG_Driver& d = rig.driver;
    d.Init(1, 0, nullptr, nullptr);
    // None of these may be counted; the valid 7 that follows must be the only position with a
    // tally.
    for (int p : {-1, 8, 99}) d.SetLastPosition(p);
    d.SetLastPosition(7);
    for (int p = 0; p < 8; ++p) EXPECT_EQ(d.GetNOfTimesInPosition(p), p == 7 ? 1 : 0);
    EXPECT_EQ(d.GetNOfTimesInPosition(8), 0);
    for (int race : {-1, 200}) {
        // Races run from 0 to 199, so both sides of the range are tried. Reading such a race also
        // answers kNoPosition.
        d.SetBestPos(race, 0);
        EXPECT_EQ(d.GetBestPos(race), CQW_RPG_Driver::kNoPosition);
    }
    d.SetBestPos(199, 2);
    // A lower position is better: 1 replaces 2 as the best, and the replaced value becomes the
    // previous best.
    d.SetBestPos(199, 1);
    EXPECT_EQ(d.GetBestPos(199), 1);
    EXPECT_EQ(d.GetPrevBestPos(199), 2);
    EXPECT_EQ(d.GetBestPos(0), CQW_RPG_Driver::kNoPosition);
    // Each race can be added once, which fills all 200 places; race 200 is one past the last and
    // is refused.
    for (int race = 0; race < 200; ++race) ASSERT_TRUE(d.AddWonRace(race));
    EXPECT_FALSE(d.AddWonRace(200));
    EXPECT_TRUE(d.AddMedaledRace(3));
    // The same race a second time is refused, and the return value says so.
    EXPECT_FALSE(d.AddMedaledRace(3));
    EXPECT_TRUE(d.HasWonRace(199));
}

// A driver's race parameters: rule rows evaluated at the fitted items' summed stat
// (clamped to 0 ... 10), with the car's and the items' own terms; the computer drivers'
// physics factor.
#include <gtest/gtest.h>

#include <string>

#include "Main/Career/CQW_RPG_Car.h"
#include "tests/Main/Career/DriverRig.h"

namespace {

// One base item a type with the given Grip, and the bonuses of the fitted items.
std::string GripItems(const int (&grip)[4]) {
    // The order matches the type numbers, so grip[t] belongs to the item of type t.
    const char* const types[4] = {"Body", "Suspensions", "Engine", "Brakes"};
    std::string body;
    for (int t = 0; t < 4; ++t) {
        // The other bonuses are the same on each item, so four fitted items add 4 to the driver's
        // condition, 8 to the car's and 12 to the vision points. The expected values below contain
        // these sums.
        body += std::string("<I") + std::to_string(t) + " Type=\"" + types[t] + "\"><Grip>" + std::to_string(grip[t]) +
                "</Grip><DriverCondition>1</DriverCondition><CarCondition>2</CarCondition><VisionPoints>3" +
                "</VisionPoints></I" + std::to_string(t) + ">";
    }
    return body;
}

// Rows 5 (grip) and 11 (condition damage) driven by Grip; every other row by Grip too,
// at 1 + k / 10.
void GripRules(CareerTest::DriverRig& rig) {
    // Columns 0 to 10 hold a row's value at that stat level. Stat 0 for all rows makes the summed
    // Grip pick the column everywhere.
    for (int p = 0; p < 18; ++p) {
        rig.stats[p] = 0;
        for (int k = 0; k <= 10; ++k) rig.rules[p][k] = 1.0f + k / 10.0f;
        rig.rules[p][11] = 0.1f;
        rig.rules[p][12] = 3.0f;
    }
    // Row 11 falls as the level rises, from 0.5 at level 0 to 0.1 at level 10, and the damage
    // multiplier is 1 minus it: level 7 gives 1 - 0.22 = 0.78.
    for (int k = 0; k <= 10; ++k) rig.rules[11][k] = 0.5f - 0.04f * k;
    rig.rules[11][11] = 0.04f;
    rig.rules[11][12] = 0.0f;
}

}  // namespace

TEST(CQW_RPG_DriverRace, GripAndConditionDamageFromTheFittedItems) {
    // The grips sum to 12, -3 and 7, which the clamp turns into levels 10, 0 and 7. The first two
    // rows would otherwise index past either end of the columns.
    const struct {
        int grip[4];
        float level;
        float carGrip;
        float damageMult;
    } cases[] = {
        {{3, 3, 3, 3}, 10.0f, 2.0f, 0.9f},
        {{-1, -1, -1, 0}, 0.0f, 1.0f, 0.5f},
        {{4, 0, 2, 1}, 7.0f, 1.7f, 0.78f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.carGrip);
        CareerTest::DriverRig rig;
        GripRules(rig);
        rig.LoadItems(GripItems(c.grip));
        CQW_RPG_Car car;
        car.fMaxNitro = 50.0f;
        car.fNitroRefillRate = 4.0f;
        car.fCondition = 100.0f;
        car.fConditionDamage = 1.5f;
        rig.driver.Init(1, 0, nullptr, nullptr);
        ASSERT_TRUE(rig.driver.SetEquipedCar(&car));
        // The value of an ordinary row at this level, for example 1.7 at level 7.
        const float v = 1.0f + c.level / 10.0f;
        EXPECT_FLOAT_EQ(rig.driver.GetCarGrip(), c.carGrip);
        EXPECT_FLOAT_EQ(rig.driver.GetConditionDamageMult(), c.damageMult);
        // The other rows by their own formulas.
        EXPECT_FLOAT_EQ(rig.driver.GetCondition(), v + 4.0f);
        // The car's own term is scaled by the row and the items' sum is added afterwards,
        // unscaled: 50 x 1.7 + 12 = 97 at level 7.
        EXPECT_FLOAT_EQ(rig.driver.GetVisionPoints(), 50.0f * v + 12.0f);
        EXPECT_FLOAT_EQ(rig.driver.GetVisionRegenRate(), 4.0f * v);
        EXPECT_FLOAT_EQ(rig.driver.GetCarCondition(), 100.0f * v + 8.0f);
        // The car's damage comes through unchanged at each level; the rule acts through
        // GetConditionDamageMult instead.
        EXPECT_FLOAT_EQ(rig.driver.GetCarConditionDamage(), 1.5f);
        for (float f : {rig.driver.GetConditionRegenRate(), rig.driver.GetCarBrakingForce(),
                        rig.driver.GetCarSteering(), rig.driver.GetCarTorque(), rig.driver.GetShiftGearsTime(),
                        rig.driver.GetDTSlipstream(), rig.driver.GetGearFinalRatio(), rig.driver.GetSpringStifness()}) {
            EXPECT_FLOAT_EQ(f, v);
        }
    }
}

TEST(CQW_RPG_DriverRace, WithoutACarEveryCarValueIsZero) {
    CareerTest::DriverRig rig;
    GripRules(rig);
    rig.LoadItems(GripItems({1, 1, 1, 1}));
    rig.driver.Init(1, 0, nullptr, nullptr);
    // Equipping null is reported as a failure and leaves the driver without a car, so these
    // getters must answer 0 instead of reading one.
    EXPECT_FALSE(rig.driver.SetEquipedCar(nullptr));
    for (float f : {rig.driver.GetVisionPoints(), rig.driver.GetVisionRegenRate(), rig.driver.GetCarCondition(),
                    rig.driver.GetCarConditionDamage(), rig.driver.GetCarBrakingForce(), rig.driver.GetCarGrip(),
                    rig.driver.GetCarSteering(), rig.driver.GetCarTorque(), rig.driver.GetShiftGearsTime()}) {
        EXPECT_EQ(f, 0.0f);
    }
    // The driver's own rows need no car.
    EXPECT_FLOAT_EQ(rig.driver.GetCondition(), 1.4f + 4.0f);
    // Four items with Grip 1 give level 4, hence 1.4.
    EXPECT_FLOAT_EQ(rig.driver.GetDTSlipstream(), 1.4f);
    EXPECT_EQ(rig.driver.GetOppConditionView(), 1.0f);
    EXPECT_EQ(rig.driver.GetCrashEffect(), 3.0f);
}

TEST(CQW_RPG_DriverRace, ComputerDriversPhysicsFactor) {
    const struct {
        int id;
        int level;
        float factor;
    } cases[] = {{1, 1, 0.55f}, {1, 9, 0.95f}, {1, 10, 1.0f}, {1, 41, 1.0f}, {0, 1, 1.0f}};
    // The factor rises in a straight line from 0.5 to 1 at level 10: level 1 gives 0.5 + 0.5 x 1 /
    // 10 = 0.55 and level 9 gives 0.95. Above level 10 it stays at 1, and the driver with id 0 is
    // exempt at any level.
    for (const auto& c : cases) {
        CareerTest::DriverRig rig;
        GripRules(rig);
        rig.pars.iAIHaevenLevelForPhysicMult = 10;
        rig.pars.fAIPhysicParMultStart = 0.5f;
        rig.LoadItems(GripItems({1, 1, 1, 1}));
        rig.driver.Init(c.level, 0, nullptr, nullptr);
        rig.driver.SetId(c.id);
        CQW_RPG_Car car;
        rig.driver.SetEquipedCar(&car);
        EXPECT_FLOAT_EQ(rig.driver.GetAIPhysicsFactor(), c.factor) << c.id << " " << c.level;
        // Braking force and torque are scaled by the factor, while grip keeps its plain row value.
        EXPECT_FLOAT_EQ(rig.driver.GetCarBrakingForce(), 1.4f * c.factor);
        EXPECT_FLOAT_EQ(rig.driver.GetCarTorque(), 1.4f * c.factor);
        EXPECT_FLOAT_EQ(rig.driver.GetCarGrip(), 1.4f);
    }
}

TEST(CQW_RPG_DriverRace, NoItemsFittedIsLevelZero) {
    CareerTest::DriverRig rig;
    GripRules(rig);
    CQW_RPG_Car car;
    rig.driver.Init(1, 0, nullptr, nullptr);  // no item table entries: nothing adds
    rig.driver.SetEquipedCar(&car);
    // Without items the sum is 0, so column 0 is used: grip 1.0 and a damage multiplier of 1 -
    // 0.5.
    EXPECT_FLOAT_EQ(rig.driver.GetCarGrip(), 1.0f);
    EXPECT_FLOAT_EQ(rig.driver.GetConditionDamageMult(), 0.5f);
    // A driver without rule tables answers 0 for every row.
    CQW_RPG_Driver bare;
    // Built outside the rig, so it has no tables. A row of 0 makes the damage multiplier 1 - 0 =
    // 1, which leaves damage unreduced.
    bare.SetEquipedCar(&car);
    EXPECT_EQ(bare.GetCarGrip(), 0.0f);
    EXPECT_EQ(bare.GetConditionDamageMult(), 1.0f);
}

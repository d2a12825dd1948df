// The damage a car's model shows: its damage files, impacts sorted into the corners,
// parts that break, bumpers that hang on their hinge and swing on their springs, and the
// whole and compact damage records.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameLib/CarGraphics/CQW_SimpleDamageInfo.h"
#include "GameLib/CarGraphics/CQW_SpringModifier.h"
#include "GameLib/CarGraphics/SQW_DamageInfo.h"
#include "GameLib/Replay/CQW_Tiger.h"
#include "Platform/Host/ByteOrder.h"
#include "tests/GameLib/CarGraphics/CarDamageRig.h"
#include "tests/Support/FuzzSeeds.h"

namespace {

using CarDamageTest::CarDamage;
using NOX::GMatrix;
using NOX::GVector3;

// Points of impact near the car's four corners, with +x to the car's left and +z to its front. The
// signs of x and z are what the corner tests tell the corners apart by.
const GVector3 kFrontLeft(0.5f, 0.4f, 2.3f);
const GVector3 kFrontRight(-0.5f, 0.4f, 2.3f);
const GVector3 kRearLeft(0.5f, 0.4f, -2.3f);
const GVector3 kRearRight(-0.5f, 0.4f, -2.3f);

// Compares element by element with a slack of 1e-6, so a matrix that was worked out again still
// matches the one it should equal.
bool SameMatrix(const GMatrix& a, const GMatrix& b) {
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m[i] - b.m[i]) > 1e-6f) return false;
    return true;
}

// Multiplies v as a row vector, so the translation sits in row 3: an identity matrix with m(3, 1)
// = 2 takes the origin to (0, 2, 0). The bumper tests depend on this to follow the hinge and the
// free end.
GVector3 Transform(const GVector3& v, const GMatrix& m) {
    return GVector3(v.x * m(0, 0) + v.y * m(1, 0) + v.z * m(2, 0) + m(3, 0),
                    v.x * m(0, 1) + v.y * m(1, 1) + v.z * m(2, 1) + m(3, 1),
                    v.x * m(0, 2) + v.y * m(1, 2) + v.z * m(2, 2) + m(3, 2));
}

// Each case writes up to two files and loads them into a new component. The car's own file is
// tried first, then the folder's, and a key absent from the file that was read takes its default,
// not a value from the other file.
TEST_F(CarDamage, DamageFilesTheCarsOwnFirstWithTheirDefaults) {
    struct Case {
        const char* name;
        std::string own;   // "<car>Dmg.xml", empty for none
        std::string base;  // "Damage.xml", empty for none
        // Also what LoadDamageParam returns. When it is false the bumpers get no spring, so the
        // mass, stiffness and travel of that row are not compared.
        bool read;
        float maxImpulse, maxDamage, mass, stiffness, maxElong;
    };
    // The last row works through the key rules: FMAXIMPULSE gives 300 and the empty fMaxImpulse
    // after it leaves that alone, while fMaxDamage 6 replaces the 5 given just before in other
    // letters.
    const Case cases[] = {
        {"the car's own file wins", File(Key("fMaxImpulse", "500")), File(Key("fMaxImpulse", "900")), true, 500, 0, 1,
         1, 1},
        {"the folder's file without one", "", File(Key("fMaxImpulse", "900") + Key("fBumperMaxElongY", "0.25")), true,
         900, 0, 1, 1, 0.25f},
        {"a broken own file falls back", "<Damage><fMaxImpulse value=", File(Key("fMaxImpulse", "900")), true, 900, 0,
         1, 1, 1},
        {"no file changes nothing", "", "", false, 0, 0, 0, 0, 1},
        {"a missing mass is 1", "", File(Key("fBumperStiffness", "30")), true, 0, 0, 1, 30, 1},
        {"a mass of 0 is 1", "", File(Key("fBumperMass", "0")), true, 0, 0, 1, 1, 1},
        {"a negative mass is 1", "", File(Key("fBumperMass", "-2")), true, 0, 0, 1, 1, 1},
        {"a mass is taken", "", File(Key("fBumperMass", "2.5")), true, 0, 0, 2.5f, 1, 1},
        {"keys in any case, the last given, empty values absent", "",
         File(Key("FMAXIMPULSE", "300") + Key("fMaxImpulse", "") + Key("fmaxdamage", "5") + Key("fMaxDamage", "6") +
              "<fUnknown value=\"1\"/>"),
         true, 300, 6, 1, 1, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case in a folder of its own: the file layer never sees the last one's files.
        const std::string folder = "Case" + std::to_string(n++);
        if (!c.own.empty()) Put("Data\\Cars\\" + folder + "\\CarDmg.xml", c.own);
        if (!c.base.empty()) Put("Data\\Cars\\" + folder + "\\Damage.xml", c.base);
        // A new component for each case, so that a value left from an earlier load cannot pass for
        // a default.
        CQW_GraphicsComponent car;
        // The name has to be set before the folder, because SetDamageFiles builds the path of the
        // car's own file from it: "Car" gives CarDmg.xml.
        ASSERT_TRUE(car.SetCarName("Car"));
        ASSERT_TRUE(car.SetDamageFiles(folder.c_str()));
        EXPECT_EQ(car.LoadDamageParam(), c.read);
        EXPECT_EQ(car.GetMaxImpulse(), c.maxImpulse);
        EXPECT_EQ(car.GetMaxDamage(), c.maxDamage);
        for (int bumper : {eQW_FrontBumper, eQW_RearBumper}) {
            const CQW_SpringModifier* spring = car.GetPart(bumper).GetSpringModifier();
            if (!c.read) {
                // Without a file there is no spring to ask, so the checks below are skipped for
                // this bumper.
                EXPECT_EQ(spring, nullptr);
                continue;
            }
            ASSERT_NE(spring, nullptr);
            EXPECT_EQ(spring->GetMass(), c.mass);
            EXPECT_EQ(spring->GetStiffness(), c.stiffness);
            EXPECT_EQ(spring->GetMax(), c.maxElong);
            // One key sets both ends of the travel: fBumperMaxElongY 0.25 lets the spring move
            // from -0.25 to 0.25.
            EXPECT_EQ(spring->GetMin(), -c.maxElong);
            // No case gives fBumperDisplacement, so these are the defaults that a file without it
            // leaves.
            EXPECT_EQ(car.GetPart(bumper).GetDisplaceDir(), GVector3(0.0f, 0.0f, 1.0f));
            EXPECT_EQ(car.GetPart(bumper).GetBumperDisplacement(), 1.0f);
        }
    }
}

// The text handed to MatchSeed is also put through the car's own loading, so a seed edited here
// must still be a file that LoadDamageParam accepts.
TEST_F(CarDamage, FuzzSeedsAreFilesTheCarReads) {
    const std::string seeds[][2] = {
        {"typical.xml", File(Key("fMaxImpulse", "1000") + Key("fMaxDamage", "40") + Key("fBrokenLimit", "10") +
                             Key("fDisplaceLimit", "20") + Key("fBumperMass", "2") + Key("fBumperStiffness", "30") +
                             Key("fBumperFriction", "1") + Key("fBumperMaxElongY", "0.5") +
                             Key("fBumperMaxElongZ", "0.2") + Key("fAccelerationUpBound", "9") +
                             Key("fSpeedUpBound", "50") + Key("fBumperDisplacement", "0.3"))},
        {"cases_and_zeros.xml", File(Key("FMAXIMPULSE", "0") + Key("fbumpermass", "0") + Key("fMaxDamage", "") +
                                     "<fUnknown value=\"1\"/>")},
    };
    int n = 0;
    for (const auto& seed : seeds) {
        TestSupport::MatchSeed("car_damage", seed[0], seed[1]);
        const std::string folder = "Seed" + std::to_string(n++);
        Put("Data\\Cars\\" + folder + "\\Damage.xml", seed[1]);
        // One component reads both seeds in turn; setting the folder again points it at the next
        // file.
        ASSERT_TRUE(graphics.SetDamageFiles(folder.c_str()));
        EXPECT_TRUE(graphics.LoadDamageParam()) << seed[0];
    }
}

// A refused name leaves the earlier one standing, while a refused folder empties both paths.
// Callers therefore have to look at the result of each.
TEST_F(CarDamage, NamesAndPathsThatDoNotFitAreRefused) {
    EXPECT_TRUE(graphics.SetCarName("ABCDEFGHIJKLMNO"));  // 15 characters and the terminator
    EXPECT_STREQ(graphics.GetCarName(), "ABCDEFGHIJKLMNO");
    // 16 characters leave no room for the terminator, and the name is refused whole, not cut.
    EXPECT_FALSE(graphics.SetCarName("ABCDEFGHIJKLMNOP"));
    EXPECT_STREQ(graphics.GetCarName(), "ABCDEFGHIJKLMNO");
    EXPECT_FALSE(graphics.SetCarName(nullptr));

    ASSERT_TRUE(graphics.SetCarName("Car"));
    ASSERT_TRUE(graphics.SetDamageFiles("Car"));
    EXPECT_STREQ(graphics.GetDamageFile(), "Data\\Cars\\Car\\Damage.xml");
    EXPECT_STREQ(graphics.GetDamageFileAlt(), "Data\\Cars\\Car\\CarDmg.xml");
    // A folder of 43 characters makes both paths 64 characters long, one too many for
    // their buffers with the terminator; the file is not read through a cut path.
    Put("Data\\Cars\\" + std::string(42, 'f') + "\\Damage.xml", File(Key("fMaxImpulse", "1")));
    EXPECT_FALSE(graphics.SetDamageFiles(std::string(43, 'f').c_str()));
    // Emptied, so that the paths of the folder "Car" set above cannot be read in place of the
    // refused one.
    EXPECT_STREQ(graphics.GetDamageFile(), "");
    EXPECT_STREQ(graphics.GetDamageFileAlt(), "");
    EXPECT_FALSE(graphics.LoadDamageParam());
    // The longest folder that fits with this name: 10 characters of "Data\Cars\", 42 of folder and
    // 11 of "\Damage.xml" make 63, and the terminator fills the 64th.
    EXPECT_TRUE(graphics.SetDamageFiles(std::string(42, 'f').c_str()));
    EXPECT_TRUE(graphics.LoadDamageParam());
    EXPECT_EQ(graphics.GetMaxImpulse(), 1.0f);
}

// The cases follow s x (50 + 100 x (1 - condition / start)), where s is impulse / fMaxImpulse held
// to at most 1. Condition 50 of 100 at the full impulse gives 1 x (50 + 50) = 100. A start of 0 or
// less counts as full condition.
TEST_F(CarDamage, TheStrengthOfAHitFromItsImpulseAndTheCarsCondition) {
    LoadTypicalFile();  // fMaxImpulse 1000
    struct Case {
        float condition, start, impulse, strength;
    };
    const Case cases[] = {
        {100, 100, 1000, 50},   // full condition: 50 x s
        {100, 100, 2000, 50},   // twice the maximum impulse: the strength of exactly it
        {100, 100, 500, 25},
        {0, 100, 1000, 150},    // worn out: 150 x s
        {50, 100, 1000, 100},
        {40, 0, 1000, 50},      // no starting condition to divide by: full condition
        {40, -5, 1000, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.condition << " of " << c.start << ", impulse " << c.impulse);
        // The condition and its starting value are written straight into the records the component
        // reads, so each case is free of wear from an earlier one.
        results.fCarCondition = c.condition;
        params.fCarConditionStart = c.start;
        EXPECT_FLOAT_EQ(graphics.ImpactStrength(c.impulse), c.strength);
    }
}

// A hit counts when it comes more than 1.0 s after the last one that counted. The time of the last
// impact moves with the hits that are ignored too, but the window is measured from the last
// counted one, so a run of scrapes cannot put off the next damage for good.
TEST_F(CarDamage, ImpactsCountOncePerSecond) {
    MountParts();
    LoadTypicalFile();
    Hit(2.0f, kFrontLeft, 1000.0f);
    EXPECT_EQ(graphics.GetLastCollisionTime(), 2.0f);
    EXPECT_EQ(graphics.GetPart(eQW_FrontLeftLight).GetPartState(), eQW_PartBroken);

    // Mended by hand, so that a broken light further down can come from nothing but a later hit
    // that counted.
    graphics.GetPart(eQW_FrontLeftLight).SetPartState(eQW_PartIntact);
    Hit(3.0f, kFrontLeft, 1000.0f);  // 1.0 s later: the same impact
    EXPECT_EQ(graphics.GetLastCollisionTime(), 2.0f);
    EXPECT_EQ(graphics.GetLastImpactTime(), 3.0f);
    EXPECT_EQ(graphics.GetPart(eQW_FrontLeftLight).GetPartState(), eQW_PartIntact);
    // 1.01 s after the hit at 2.0 but 0.01 s after the ignored one at 3.0: it counts, which shows
    // which of the two times is compared.
    Hit(3.01f, kFrontLeft, 1000.0f);
    EXPECT_EQ(graphics.GetLastCollisionTime(), 3.01f);
    EXPECT_EQ(graphics.GetPart(eQW_FrontLeftLight).GetPartState(), eQW_PartBroken);
}

// Damage is off when the car's condition damage is 0 or the maximum impulse, the divisor of the
// strength, is not above 0. The impact is still noted with its impulse, but the collision time
// stays at 0 because the hit did not count.
TEST_F(CarDamage, CarsThatTakeNoDamage) {
    MountParts();
    struct Case {
        const char* name;
        float conditionDamage;
        const char* maxImpulse;
    };
    const Case cases[] = {
        {"no condition damage", 0.0f, "1000"},
        {"no maximum impulse", 1.0f, "0"},
        {"a negative maximum impulse", 1.0f, "-10"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = "NoDamage" + std::to_string(n++);
        Put("Data\\Cars\\" + folder + "\\Damage.xml",
            File(Key("fMaxImpulse", c.maxImpulse) + Key("fMaxDamage", "40") + Key("fBrokenLimit", "10")));
        ASSERT_TRUE(graphics.SetDamageFiles(folder.c_str()));
        ASSERT_TRUE(graphics.LoadDamageParam());
        params.fCarConditionDamage = c.conditionDamage;
        Hit(5.0f, kFrontLeft, 5000.0f);
        EXPECT_EQ(graphics.GetLastCollisionTime(), 0.0f);
        EXPECT_EQ(graphics.GetLastImpactImpulse(), 5000.0f);
        // The car is not reset between cases, so damage let through by one of them would also show
        // in the next.
        for (int i = 0; i < eQW_NumDamageableParts; ++i) {
            EXPECT_EQ(graphics.GetPart(i).GetPartState(), eQW_PartIntact) << i;
            EXPECT_EQ(graphics.GetPart(i).GetDamage(), 0.0f) << i;
        }
    }
}

// The side that was hit decides the bumper's hinge: a hit on the left (+x) gives hinge 2 with a
// negative offset, one on the right gives hinge 1 with a positive offset. The bumper is thus held
// at the end away from the blow.
TEST_F(CarDamage, EachCornerDamagesItsOwnParts) {
    struct Case {
        const char* name;
        GVector3 at;
        std::vector<int> broken;
        std::vector<int> intact;
        int bumper;
        // The hinge expected of GetPivotPos, 1 or 2; 0 stands for a bumper that has none yet.
        int side;
    };
    const Case cases[] = {
        {"front left", kFrontLeft, {eQW_FrontLeftLight, eQW_FrontLeftGlass, eQW_Windscreen},
         {eQW_FrontRightLight, eQW_FrontRightGlass, eQW_RearLeftLight}, eQW_FrontBumper, 2},
        {"front right", kFrontRight, {eQW_FrontRightLight, eQW_FrontRightGlassBroken},
         {eQW_FrontLeftLight, eQW_RearRightLight}, eQW_FrontBumper, 1},
        {"rear left", kRearLeft, {eQW_RearLeftLight, eQW_RearLeftLight2, eQW_CentralStop, eQW_LeftWindow},
         {eQW_RearRightLight, eQW_RightWindow, eQW_FrontLeftLight}, eQW_RearBumper, 2},
        {"rear right", kRearRight, {eQW_RearRightLight, eQW_RearRightStop, eQW_RearWindscreen, eQW_RightWindow},
         {eQW_RearLeftLight, eQW_LeftWindow}, eQW_RearBumper, 1},
    };
    MountParts();
    LoadTypicalFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every corner is hit at time 10.0, so the reset must clear the last collision time as
        // well as the parts and the hinge. Without it the second hit would fall within the same
        // second and be ignored.
        graphics.Init();
        Hit(10.0f, c.at, 1000.0f);
        for (int part : c.broken) EXPECT_EQ(graphics.GetPart(part).GetPartState(), eQW_PartBroken) << part;
        for (int part : c.intact) EXPECT_EQ(graphics.GetPart(part).GetPartState(), eQW_PartIntact) << part;
        const CQW_DamageableObj& bumper = graphics.GetPart(c.bumper);
        // The same hit that breaks lights and glass leaves a bumper displaced: it hangs on its
        // hinge and can go on swinging.
        EXPECT_EQ(bumper.GetPartState(), eQW_PartDisplaced);
        EXPECT_EQ(bumper.GetDamage(), 40.0f);
        EXPECT_EQ(bumper.GetPivotPos(), c.side);
        EXPECT_FLOAT_EQ(bumper.GetPivoOffset(), c.side == 1 ? CarDamageTest::kBumperHalfWidth
                                                            : -CarDamageTest::kBumperHalfWidth);
    }
}

// The hits are 2 s apart so that each one counts. The first fails by its strength, 400 / 1000 x 50
// = 20 at full condition; the second fails by its distance alone.
TEST_F(CarDamage, WeakHitsAndHitsOutOfReachLeaveTheParts) {
    MountParts();
    LoadTypicalFile();
    // Strength 20 is below fMaxDamage: no damage is given.
    Hit(2.0f, kFrontLeft, 400.0f);
    EXPECT_EQ(graphics.GetPart(eQW_FrontLeftLight).GetDamage(), 0.0f);
    EXPECT_EQ(graphics.GetPart(eQW_FrontLeftLight).GetPartState(), eQW_PartIntact);
    // A light 0.05 long at z = 2.1 is reached up to 0.05 + strength / 2 away along the car.
    results.fCarCondition = 100.0f;
    // Strength 50 reaches 0.05 + 25 from the light's centre at z = 2.1, that is to 27.15. This hit
    // at 27.16 misses and the next one at 27.14 breaks the light.
    Hit(4.0f, GVector3(0.5f, 0.4f, 2.1f + 0.05f + 25.0f + 0.01f), 1000.0f);
    EXPECT_EQ(graphics.GetPart(eQW_FrontLeftLight).GetPartState(), eQW_PartIntact);
    Hit(6.0f, GVector3(0.5f, 0.4f, 2.1f + 0.05f + 25.0f - 0.01f), 1000.0f);
    EXPECT_EQ(graphics.GetPart(eQW_FrontLeftLight).GetPartState(), eQW_PartBroken);
}

// The first hit fixes the hinge and later ones on the other side leave it, since a bumper already
// hanging by one end cannot change ends. Init sets it back to 0, after which the next hit chooses
// afresh.
TEST_F(CarDamage, ABumperKeepsTheHingeOfItsFirstHit) {
    MountParts();
    LoadTypicalFile();
    Hit(2.0f, kFrontLeft, 1000.0f);
    EXPECT_EQ(graphics.GetPart(eQW_FrontBumper).GetPivotPos(), 2);
    Hit(4.0f, kFrontRight, 1000.0f);
    EXPECT_EQ(graphics.GetPart(eQW_FrontBumper).GetPivotPos(), 2);
    graphics.Init();
    EXPECT_EQ(graphics.GetPart(eQW_FrontBumper).GetPivotPos(), 0);
    Hit(6.0f, kFrontRight, 1000.0f);
    EXPECT_EQ(graphics.GetPart(eQW_FrontBumper).GetPivotPos(), 1);
    Hit(8.0f, kFrontLeft, 1000.0f);
    EXPECT_EQ(graphics.GetPart(eQW_FrontBumper).GetPivotPos(), 1);
}

// The chassis breaks when the car's up axis points down and the hit is close enough to the roof.
// The first two cases bracket the height needed, between 0.2 and 0.1 below the chassis's half
// height; the third shows that height alone is not enough.
TEST_F(CarDamage, AHitOnTheRoofOfAnUpturnedCarBreaksTheChassis) {
    MountParts();
    LoadTypicalFile();
    struct Case {
        const char* name;
        bool upturned;
        float y;
        EQW_PartState chassis;
    };
    const Case cases[] = {
        {"upturned, on the roof", true, CarDamageTest::kChassisHalfHeight - 0.1f, eQW_PartBroken},
        {"upturned, lower down", true, CarDamageTest::kChassisHalfHeight - 0.2f, eQW_PartIntact},
        {"upright, on the roof", false, CarDamageTest::kChassisHalfHeight, eQW_PartIntact},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        graphics.Init();
        // Axis 1 is the car's up direction. It is set in both cases because Init resets the
        // graphics component, while this belongs to the physics one.
        physics->m_aAxis[1] = c.upturned ? GVector3(0.0f, -1.0f, 0.0f) : GVector3(0.0f, 1.0f, 0.0f);
        Hit(2.0f, GVector3(0.2f, c.y, 0.0f), 1000.0f);
        EXPECT_EQ(graphics.GetPart(eQW_Chassis).GetPartState(), c.chassis);
    }
}

// The windows carry no texture until a hit has been dealt with. Then all four are set, the broken
// one to alphaOn and the whole ones to alphaOff, so null and alphaOff are different states here.
TEST_F(CarDamage, ABrokenWindowShowsItsBrokenGlass) {
    MountParts();
    LoadTypicalFile();
    EXPECT_EQ(WindowTexture(eQW_Windscreen), nullptr);
    Hit(2.0f, kFrontLeft, 1000.0f);
    ASSERT_EQ(graphics.GetPart(eQW_Windscreen).GetPartState(), eQW_PartBroken);
    EXPECT_EQ(WindowTexture(eQW_Windscreen), alphaOn);
    for (int window : {eQW_RearWindscreen, eQW_RightWindow, eQW_LeftWindow})
        EXPECT_EQ(WindowTexture(window), alphaOff) << window;
}

// The step updates the speed first and moves by the new speed. From 0.49 at speed 10 without
// force, the speed becomes 10 + 9.8 x 0.04 = 10.392 and the position would be about 0.906, so it
// stops at 0.5 and turns back at -0.3 x 10.392 = -3.118.
TEST_F(CarDamage, ASpringStopsAtItsTravelAndReboundsAtAThirdOfItsSpeed) {
    struct Case {
        const char* name;
        float position, speed, force;
        bool hit;
    };
    const Case cases[] = {
        {"past the top", 0.49f, 10.0f, 0.0f, true},
        {"past the bottom", -0.49f, -10.0f, -40.0f, true},
        {"within", 0.0f, 0.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQW_SpringModifier spring;
        // Mass 2 and a travel of 0.5 each way. The two zeros keep the spring's pull and its
        // friction out, which leaves gravity and the given force to be checked by hand.
        spring.SetParameters(2.0f, 0.0f, 0.0f, 0.5f);
        spring.SetPosition(c.position);
        spring.SetSpeed(c.speed);
        // The force is divided by the mass but gravity is not: -40 on mass 2 gives 9.8 - 20 =
        // -10.2, so -10 becomes -10.408 after 0.04 s.
        const float speed = c.speed + (9.8f + c.force / 2.0f) * 0.04f;
        EXPECT_EQ(spring.UpdatePosition(c.force, 0.04f), c.hit);
        if (c.hit) {
            EXPECT_EQ(spring.GetPosition(), c.position > 0.0f ? 0.5f : -0.5f);
            EXPECT_FLOAT_EQ(spring.GetSpeed(), -0.3f * speed);
        } else {
            EXPECT_FLOAT_EQ(spring.GetSpeed(), speed);
            EXPECT_FLOAT_EQ(spring.GetPosition(), speed * 0.04f);
        }
    }
}

// With a = 3 and e = 4 the hypotenuse is 5, so the sine is 0.6 and the cosine 0.8 without any call
// for the angle. The place of -s moves round with the axis: (1, 2), (2, 0), (0, 1).
TEST(BumperRotation, TheAngleWhoseTangentIsAOverE) {
    struct Case {
        float a, e;
        int axis;
        int row0, col0;  // where -s sits
    };
    const Case cases[] = {{3, 4, 0, 1, 2}, {3, 4, 1, 2, 0}, {3, 4, 2, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        GMatrix m;
        CQW_GraphicsComponent::SetBumperRotMatrix(c.a, c.e, m, c.axis);
        EXPECT_FLOAT_EQ(m(c.row0, c.col0), -0.6f);
        EXPECT_FLOAT_EQ(m(c.col0, c.row0), 0.6f);
        EXPECT_FLOAT_EQ(m(c.row0, c.row0), 0.8f);
        EXPECT_FLOAT_EQ(m(c.col0, c.col0), 0.8f);
        EXPECT_EQ(m(c.axis, c.axis), 1.0f);
    }
    // No angle for a = e = 0: no turn, not a division by zero.
    GMatrix m;
    CQW_GraphicsComponent::SetBumperRotMatrix(0.0f, 0.0f, m, 2);
    EXPECT_TRUE(SameMatrix(m, GMatrix(GMatrix::IdentityFlag)));
}

// The turn has to be joined with a shift that keeps the hinge where it was, as a plain turn about
// the bumper's centre would lift the held end. So both ends are followed through the local matrix
// before and after.
TEST_F(CarDamage, ASwingingBumperTurnsAboutItsHinge) {
    MountParts();
    LoadTypicalFile();
    Hit(2.0f, kFrontRight, 1000.0f);  // hinge 1: the left end holds
    CQW_DamageableObj& bumper = graphics.GetPart(eQW_FrontBumper);
    ASSERT_EQ(bumper.GetPartState(), eQW_PartDisplaced);
    const GMatrix before = bumper.Get3dModel()->GetLocalMatrix();
    // Both ends are given in the bumper's own space. Hinge 1 has the offset +kBumperHalfWidth, so
    // the end at -kBumperHalfWidth is the free one.
    const GVector3 hinge(CarDamageTest::kBumperHalfWidth, 0.0f, 0.0f);
    const GVector3 end(-CarDamageTest::kBumperHalfWidth, 0.0f, 0.0f);
    for (int frame = 0; frame < 5; ++frame)
        graphics.MoveBumper(bumper, GVector3(0.0f, 0.0f, 0.0f), eQW_FrontBumper, 1.0f / 60.0f);
    const GMatrix after = bumper.Get3dModel()->GetLocalMatrix();
    // A positive spring position is a drop, which the free end's lower y confirms below.
    EXPECT_GT(bumper.GetSpringModifier()->GetPosition(), 0.0f);
    const GVector3 h0 = Transform(hinge, before), h1 = Transform(hinge, after);
    EXPECT_NEAR((h1 - h0).Length(), 0.0f, 1e-5f);
    EXPECT_LT(Transform(end, after).y, Transform(end, before).y);  // the free end drops

    // Far away (level 3 and beyond) it stays as it is.
    graphics.SetCarLOD(3);
    // The same call as in the loop, so the level of detail alone explains why the matrix does not
    // change.
    graphics.MoveBumper(bumper, GVector3(0.0f, 0.0f, 0.0f), eQW_FrontBumper, 1.0f / 60.0f);
    EXPECT_TRUE(SameMatrix(bumper.Get3dModel()->GetLocalMatrix(), after));

    // The start puts it back, at rest.
    graphics.Init();
    EXPECT_TRUE(SameMatrix(bumper.Get3dModel()->GetLocalMatrix(), before));
    EXPECT_EQ(bumper.GetPartState(), eQW_PartIntact);
    EXPECT_EQ(bumper.GetSpringModifier()->GetPosition(), 0.0f);
    EXPECT_EQ(bumper.GetSpringModifier()->GetSpeed(), 0.0f);
}

// The rewind's sample of a car keeps where a hanging bumper's spring swung it (32767 for
// a drop of 0.1, clamped), so the rewound car shows the bumper there and not at rest; a
// bumper in place keeps 0.
TEST_F(CarDamage, TheRewindsSampleKeepsTheBumpersSpringPosition) {
    // The hit needs the mounted model and the loaded file: the first gives it a bumper to
    // displace, the second the spring and the limits.
    MountParts();
    LoadTypicalFile();
    Hit(2.0f, kFrontRight, 1000.0f);
    CQW_DamageableObj& bumper = graphics.GetPart(eQW_FrontBumper);
    ASSERT_EQ(bumper.GetPartState(), eQW_PartDisplaced);
    ASSERT_EQ(graphics.GetPart(eQW_RearBumper).GetPartState(), eQW_PartIntact);
    // Two short frames keep the drop under 0.1, where the stored number would reach its limit and
    // lose the true position.
    for (int frame = 0; frame < 2; ++frame)
        graphics.MoveBumper(bumper, GVector3(0.0f, 0.0f, 0.0f), eQW_FrontBumper, 1.0f / 60.0f);
    const float position = bumper.GetSpringModifier()->GetPosition();
    ASSERT_GT(position, 0.0f);
    ASSERT_LT(position * CQW_SimpleDamageInfo::kPositionScale, 32767.0f);  // not clamped: shown as it was
    const GMatrix swung = bumper.Get3dModel()->GetLocalMatrix();
    // TakeCarData is given the physics component alone and finds the others through it, so they
    // are linked here and unlinked again at the end of the test.
    physics->SetComponents(&graphics, &play, nullptr, nullptr, nullptr);
    _CQW_TigerCarData_ sample{};
    CQW_Tiger::TakeCarData(*physics, sample);
    const float expected = std::min(32767.0f, position * CQW_SimpleDamageInfo::kPositionScale);
    // One unit of slack, as turning the position into a whole number can cost up to that much. At
    // 32767 for 0.1 a unit is about 0.000003 of drop.
    EXPECT_NEAR(sample.oDamage.m_sFrontBumper, expected, 1.0f);
    EXPECT_EQ(sample.oDamage.m_sRearBumper, 0);
    // Played back, the bumper hangs where it was.
    graphics.SetSimpleDamageInfo(&sample.oDamage);
    const GMatrix shown = bumper.Get3dModel()->GetLocalMatrix();
    // Compares the turn alone, with more slack than SameMatrix allows, because the position has
    // been through the rounded number.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(shown(r, c), swung(r, c), 1e-4f) << r << " " << c;
    physics->SetComponents(nullptr, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(CarDamage, ARecordDisplacesAndRestoresBumpers) {
    // The part named here is left out of the model, so that the record's entry for it has nothing
    // to act on.
    MountParts({eQW_RearWindscreen});
    const GMatrix placed = graphics.GetPart(eQW_FrontBumper).Get3dModel()->GetLocalMatrix();
    SQW_DamageInfo record[SQW_DamageInfo::kDamageableParts];
    // All entries start as broken, the missing part's among them; the front bumper then gets a
    // displaced entry of its own.
    for (SQW_DamageInfo& entry : record) entry = {5.0f, eQW_PartBroken};
    record[eQW_FrontBumper] = {30.0f, eQW_PartDisplaced};
    graphics.SetDamageInfo(record);
    CQW_DamageableObj& bumper = graphics.GetPart(eQW_FrontBumper);
    EXPECT_EQ(bumper.GetPartState(), eQW_PartDisplaced);
    EXPECT_EQ(bumper.GetDamage(), 30.0f);
    // A displaced bumper keeps the matrix it was mounted with. Its swings are worked out from that
    // matrix and it is put back to it later.
    EXPECT_TRUE(SameMatrix(bumper.GetSRTMatrix(), placed));
    // A part the model lacks stays intact and undamaged.
    EXPECT_EQ(graphics.GetPart(eQW_RearWindscreen).GetPartState(), eQW_PartIntact);
    EXPECT_EQ(graphics.GetPart(eQW_RearWindscreen).GetDamage(), 0.0f);
    EXPECT_EQ(graphics.GetPart(eQW_LeftWindow).GetPartState(), eQW_PartBroken);
    EXPECT_EQ(WindowTexture(eQW_LeftWindow), alphaOn);

    // Swung about a hinge, then restored by a record that has it in place.
    bumper.SetPivotPos(2);
    graphics.SimpleMoveBumper(bumper, 0.3f);
    // Makes sure the bumper really moved, since otherwise the restoring below would pass without
    // doing anything.
    ASSERT_FALSE(SameMatrix(bumper.Get3dModel()->GetLocalMatrix(), placed));
    for (SQW_DamageInfo& entry : record) entry = {0.0f, eQW_PartIntact};
    graphics.SetDamageInfo(record);
    EXPECT_EQ(bumper.GetPartState(), eQW_PartIntact);
    EXPECT_EQ(bumper.GetPivotPos(), 0);
    EXPECT_TRUE(SameMatrix(bumper.Get3dModel()->GetLocalMatrix(), placed));
    EXPECT_EQ(WindowTexture(eQW_LeftWindow), alphaOff);
}

// The buffer holds 26 parts of 8 bytes, a big-endian float of damage and a 32-bit state, so part
// 25 starts at 200 and the parts end at 208. Then come the acceleration, the last collision time
// at 220 and the previous velocity from 224.
TEST_F(CarDamage, TheReplayPartRestoresTheDamageAndTheMotion) {
    MountParts();
    SQW_DamageInfo damage[SQW_DamageInfo::kDamageableParts] = {};
    damage[0] = {0.25f, 1};
    damage[1] = {2.0f, 2};
    damage[25] = {9.0f, 1};
    damage[7] = {1.0f, 42};  // a state no part knows
    graphics.SetDamageInfo(damage);
    EXPECT_EQ(graphics.GetPart(7).GetPartState(), eQW_PartIntact);
    graphics.m_vAcceleration = GVector3(1, 2, 3);
    graphics.m_vPrevVelocity = GVector3(-4, -5, -6);
    // The file has to be loaded before the hit: with a maximum impulse of 0 the hit would not
    // count and the collision time would stay 0.
    LoadTypicalFile();
    // An impulse of 1 is enough to set the collision time to 7.5 but far too weak to alter the
    // damage given above.
    Hit(7.5f, kRearLeft, 1.0f);

    // One byte more than the part's size, filled with a mark, shows whether the writer runs past
    // its end.
    std::vector<unsigned char> part(CQW_GraphicsComponent::kReplaySize + 1, 0xA5);
    graphics.GetReplayDataBuffer(part.data());
    EXPECT_EQ(part[CQW_GraphicsComponent::kReplaySize], 0xA5);
    EXPECT_EQ(Host::LoadBEFloat(&part[0]), 0.25f);
    EXPECT_EQ(Host::LoadBE32(&part[4]), 1u);
    EXPECT_EQ(Host::LoadBE32(&part[12]), 2u);
    EXPECT_EQ(Host::LoadBEFloat(&part[25 * 8]), 9.0f);
    EXPECT_EQ(Host::LoadBEFloat(&part[208]), 1.0f);
    EXPECT_EQ(Host::LoadBEFloat(&part[216]), 3.0f);
    EXPECT_EQ(Host::LoadBEFloat(&part[220]), 7.5f);
    EXPECT_EQ(Host::LoadBEFloat(&part[232]), -6.0f);

    // Restored onto the same car after a reset: the bumper hangs again where it was.
    const GMatrix placed = graphics.GetPart(1).Get3dModel()->GetLocalMatrix();
    // Clears the parts and the times first, so that what is found afterwards must have come from
    // the buffer.
    graphics.Init();
    graphics.SetReplayDataBuffer(part.data());
    EXPECT_EQ(graphics.GetPart(1).GetPartState(), eQW_PartDisplaced);
    EXPECT_TRUE(SameMatrix(graphics.GetPart(1).GetSRTMatrix(), placed));
    EXPECT_EQ(graphics.GetPart(25).GetDamage(), 9.0f);
    EXPECT_EQ(graphics.m_vPrevVelocity.y, -5.0f);
    EXPECT_EQ(graphics.GetLastCollisionTime(), 7.5f);
    EXPECT_FALSE(graphics.GetDamageFlag());
    std::vector<unsigned char> again(CQW_GraphicsComponent::kReplaySize + 1, 0xA5);
    graphics.GetReplayDataBuffer(again.data());
    // Writing the restored car again must give the same bytes, which also covers the fields not
    // checked one by one.
    EXPECT_EQ(part, again);

    // A component without the models keeps none of it.
    CQW_GraphicsComponent bare;
    bare.SetReplayDataBuffer(part.data());
    EXPECT_EQ(bare.GetPart(1).GetPartState(), eQW_PartIntact);
    EXPECT_EQ(bare.GetPart(25).GetDamage(), 0.0f);
    EXPECT_EQ(bare.m_vAcceleration.z, 3.0f);
}

// The compact record has one bit for each part and a spring position for each bumper. A set bit
// means displaced for a bumper and broken for any other part; the damage amount is not in it.
TEST_F(CarDamage, TheCompactRecordBreaksPartsAndHangsBumpers) {
    MountParts({eQW_RearWindscreen});
    LoadTypicalFile();
    // The strength is 100 / 1000 x 50 = 5 at full condition. The hinge is chosen before the
    // strength matters, so even this hit leaves one for the record to swing the bumper about.
    Hit(2.0f, kFrontLeft, 100.0f);  // too weak to damage: only fixes the front hinge on 2
    ASSERT_EQ(graphics.GetPart(eQW_FrontBumper).GetPivotPos(), 2);
    const GMatrix placed = graphics.GetPart(eQW_FrontBumper).Get3dModel()->GetLocalMatrix();

    CQW_SimpleDamageInfo record = {};
    record.m_sFrontBumper = 32767;
    // The rear windscreen's bit is set although the model lacks it; the loop below expects that
    // part to stay intact.
    for (int part : {eQW_FrontBumper, eQW_RearBumper, eQW_FrontRightGlass, eQW_Windscreen, eQW_RearWindscreen})
        record.m_uiParts |= CQW_SimpleDamageInfo::PartBit(part);
    graphics.SetSimpleDamageInfo(&record);
    for (int i = 0; i < eQW_NumDamageableParts; ++i) {
        EQW_PartState expected = eQW_PartIntact;
        if (i == eQW_FrontBumper || i == eQW_RearBumper) expected = eQW_PartDisplaced;
        if (i == eQW_FrontRightGlass || i == eQW_Windscreen) expected = eQW_PartBroken;
        EXPECT_EQ(graphics.GetPart(i).GetPartState(), expected) << i;
    }
    EXPECT_EQ(WindowTexture(eQW_Windscreen), alphaOn);
    // 32767 is a drop of 0.1 at the free end: a turn whose tangent is 0.1 over the half width.
    const GMatrix swung = graphics.GetPart(eQW_FrontBumper).Get3dModel()->GetLocalMatrix();
    const float w = CarDamageTest::kBumperHalfWidth;
    // The sine from the two sides, 0.1 / sqrt(0.1² + w²). Its signs in the matrix are those
    // SetBumperRotMatrix gives for axis 2.
    const float s = 0.1f / std::sqrt(0.01f + w * w);
    EXPECT_NEAR(swung(1, 0), s, 1e-5f);
    EXPECT_NEAR(swung(0, 1), -s, 1e-5f);
    // Hinge 2: the end away from the hit (-x) holds.
    EXPECT_NEAR((Transform(GVector3(-w, 0, 0), swung) - Transform(GVector3(-w, 0, 0), placed)).Length(), 0.0f, 1e-5f);
    // The rear bumper has no hinge yet: it hangs in place.
    EXPECT_TRUE(SameMatrix(graphics.GetPart(eQW_RearBumper).Get3dModel()->GetLocalMatrix(),
                           graphics.GetPart(eQW_RearBumper).GetSRTMatrix()));

    // The spring position is still 32767, so the cleared bit alone puts the bumper back in place.
    record.m_uiParts = 0;
    graphics.SetSimpleDamageInfo(&record);
    EXPECT_EQ(graphics.GetPart(eQW_FrontBumper).GetPartState(), eQW_PartIntact);
    EXPECT_TRUE(SameMatrix(graphics.GetPart(eQW_FrontBumper).Get3dModel()->GetLocalMatrix(), placed));
}

// The last case carries a flag other than the hidden one, to show that it is not just any flag
// that stops a backfire.
TEST_F(CarDamage, BackfiresOnlyOnAnActiveCarThatIsNotHidden) {
    struct Case {
        bool active;
        uint32_t flags;
        bool fires;
    };
    const Case cases[] = {{true, 0, true}, {false, 0, false}, {true, CVehicle::eFlag_Hidden, false},
                          {true, CVehicle::eFlag_Human, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.active << " " << c.flags);
        graphics.Init();
        physics->SetCarActive(c.active);
        // Clears every flag first, since the physics component is shared and a flag set by the
        // case before would otherwise remain.
        physics->ClearFlags(0xFFFFFFFFu);
        if (c.flags) physics->SetFlags(c.flags);
        graphics.DoBackFire();
        EXPECT_EQ(graphics.IsBackFiring(), c.fires);
        EXPECT_EQ(graphics.GetBackFireFrames(), c.fires ? CQW_GraphicsComponent::kBackFireFrames : 0);
    }
}

// InitMenu mends the parts and shows hidden ones again as a race start would, but leaves the level
// of detail alone; Init then sets it to 0 and ends the menu state.
TEST_F(CarDamage, TheMenuCarsStartKeepsItsLevelAndName) {
    MountParts();
    LoadTypicalFile();
    Hit(2.0f, kFrontLeft, 1000.0f);
    // Hidden by hand, so that the check of the flag below shows InitMenu clearing it.
    graphics.GetPart(eQW_FrontLeftLight).Get3dModel()->SetFlags(NOX::eObject3dHidden, 0xFFFFFFFFu);
    graphics.SetCarLOD(2);
    graphics.InitMenu();
    EXPECT_TRUE(graphics.IsMenuCar());
    EXPECT_EQ(graphics.GetCarLOD(), 2u);
    EXPECT_STREQ(graphics.GetCarName(), "Car");
    EXPECT_EQ(graphics.GetAlpha(), 255);
    for (int i = 0; i < eQW_NumDamageableParts; ++i) {
        EXPECT_EQ(graphics.GetPart(i).GetPartState(), eQW_PartIntact) << i;
        EXPECT_EQ(graphics.GetPart(i).Get3dModel()->GetFlags() & NOX::eObject3dHidden, 0u) << i;
    }
    graphics.Init();
    EXPECT_FALSE(graphics.IsMenuCar());
    EXPECT_EQ(graphics.GetCarLOD(), 0u);
}

}  // namespace

// The disc's test car reads its own file, as data/cars/test_car.py writes it.
TEST_F(CarDamage, TheDiscsTestCarReadsItsOwnDamageFile) {
    std::ifstream in(std::string(RR_SAMPLE_DISC) + "/Data/Cars/TestCar/TestCarDmg.xml", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // A file that cannot be opened reads as empty text, so the test stops here and not later with
    // misleading values.
    ASSERT_FALSE(bytes.str().empty());
    // Stored under the path the component builds from the folder and the name, so the bytes from
    // the disc go through the usual loading.
    Put("Data\\Cars\\TestCar\\TestCarDmg.xml", bytes.str());
    CQW_GraphicsComponent car;
    ASSERT_TRUE(car.SetCarName("TestCar"));
    ASSERT_TRUE(car.SetDamageFiles("TestCar"));
    ASSERT_TRUE(car.LoadDamageParam());
    EXPECT_FLOAT_EQ(car.GetMaxImpulse(), 1000.0f);
    EXPECT_FLOAT_EQ(car.GetMaxDamage(), 40.0f);
    EXPECT_FLOAT_EQ(car.GetBrokenLimit(), 10.0f);
    EXPECT_FLOAT_EQ(car.GetDisplaceLimit(), 20.0f);
}

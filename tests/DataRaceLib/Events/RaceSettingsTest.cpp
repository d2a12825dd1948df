/*
 * Checks the settings an event builds from the career for one race: laps, start mode, records, and
 * a configuration for each car. Each case adjusts a CareerDouble, NewRaceSettings reads it, and
 * the case inspects the result before ReleaseRaceSettings takes it back. A recording allocator
 * around build and release shows that no block stays behind, even when the career's mode changes
 * in between. The last tests cover the refusals: too many cars, or no race selected.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DataRaceLib/Events/CGDArcadeRace.h"
#include "GameLib/CarGraphics/SQW_DamageInfo.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "tests/Core/RecordingAllocator.h"
#include "tests/DataRaceLib/Events/CareerDouble.h"

namespace {

// The check gets the career as well as the settings, because some effects of the build, such as
// the skill value, show only in the career.
struct SettingsCase {
    const char* name;
    std::function<void(CareerDouble&)> setUp;
    std::function<void(const CareerDouble&, const CAbsRaceSettings&)> check;
};

// Finds the human by flag, so a case need not know the grid slot. With no human it records a
// failure and returns a zeroed static configuration, which lets the calling check run on without a
// null reference.
const CVehicleCfg& Human(const CAbsRaceSettings& s) {
    for (int i = 0; i < s.m_iNumVehicles; ++i) {
        if (s.m_apVehicleCfg[i]->IsHuman()) return *s.m_apVehicleCfg[i];
    }
    static CVehicleCfg none = {};
    ADD_FAILURE() << "no human car";
    return none;
}

std::vector<SettingsCase> Cases() {
    return {
        {"TimeAttack",
         [](CareerDouble& c) {
             c.race.mode = eMode_TimeAttack;
             c.race.opponents = 0;
         },
         [](const CareerDouble&, const CAbsRaceSettings& s) {
             // One car races, yet slot 1 is filled too. Loops up to m_iNumVehicles do not reach
             // that second configuration, so code that handles all of them must treat it
             // separately.
             EXPECT_EQ(s.m_iNumVehicles, 1);
             EXPECT_EQ(s.m_iNumLaps, 0);
             EXPECT_EQ(s.m_iStartMode, 2);
             EXPECT_EQ(s.m_uiRaceKind, 1u);
             EXPECT_TRUE(s.m_bTimeAttack);
             EXPECT_TRUE(s.m_bGhostEnabled);
             EXPECT_FLOAT_EQ(s.m_fRecordLapTime, 71.0f);
             EXPECT_FLOAT_EQ(s.m_fRecordTime3, 73.0f);
             ASSERT_NE(s.m_apVehicleCfg[1], nullptr);
             EXPECT_NE(s.m_apVehicleCfg[1], s.m_apVehicleCfg[0]);
             // The two configurations are separate objects that share one damage info, so the
             // release must free that block once, not once for each car.
             EXPECT_EQ(s.m_apVehicleCfg[1]->m_poDamageInfo, s.m_apVehicleCfg[0]->m_poDamageInfo);
             EXPECT_STREQ(s.m_apVehicleCfg[1]->m_szModelFile, s.m_apVehicleCfg[0]->m_szModelFile);
         }},
        {"Tutorial",
         [](CareerDouble& c) { c.race.mode = eMode_Tutorial; },
         [](const CareerDouble&, const CAbsRaceSettings& s) {
             // The tutorial sets its own lap count in place of the career's, which gives 2 in the
             // InstantAction case.
             EXPECT_EQ(s.m_iNumLaps, 10000);
             EXPECT_EQ(s.m_iStartMode, 2);
             EXPECT_EQ(s.m_uiRaceKind, 2u);
             for (int i = 0; i < s.m_iNumVehicles; ++i) {
                 const sQW_RPGGameParameters& g = s.m_apVehicleCfg[i]->m_oGameParams;
                 EXPECT_FLOAT_EQ(g.fCarBrakingForce, 0.6f);
                 EXPECT_FLOAT_EQ(g.fCarGrip, 0.7f);
                 EXPECT_FLOAT_EQ(g.fCarSteering, 0.8f);
                 EXPECT_FLOAT_EQ(g.fCarTorque, 0.9f);
                 EXPECT_FLOAT_EQ(g.fSlipstreamGraceTime, 0.25f);
                 EXPECT_FLOAT_EQ(g.fCunningValidTime, 1.75f);
             }
             // The human takes the first opponent's throttle values without the race's multiplier.
             EXPECT_FLOAT_EQ(Human(s).m_oGameParams.fSplineThrottleMult, 0.02f);
             // The computer car does get the race's multiplier: 0.02 x 1.5 = 0.03.
             EXPECT_FLOAT_EQ(s.m_apVehicleCfg[0]->m_oGameParams.fSplineThrottleMult, 0.03f);
         }},
        {"Multiplayer",
         [](CareerDouble& c) { c.race.multiplayer = true; },
         [](const CareerDouble&, const CAbsRaceSettings& s) { EXPECT_FLOAT_EQ(s.m_fFinishTimeout, 5.0f); }},
        {"ChallengeNitro",
         [](CareerDouble& c) {
             c.race.mode = eMode_Challenge;
             c.race.challenge.bNitroSecs = true;
             // The 3 seconds of nitro become 30 points for the human, and a regeneration rate of 0
             // keeps them from refilling. The computer cars keep their usual 25.
             c.race.challenge.fNitroSecs = 3.0f;
         },
         [](const CareerDouble&, const CAbsRaceSettings& s) {
             EXPECT_TRUE(s.m_bChallenge);
             EXPECT_TRUE(s.m_bNitroChallenge);
             EXPECT_FLOAT_EQ(Human(s).m_oGameParams.fVisionPoints, 30.0f);
             EXPECT_FLOAT_EQ(Human(s).m_oGameParams.fVisionRegenRate, 0.0f);
             EXPECT_FLOAT_EQ(s.m_apVehicleCfg[0]->m_oGameParams.fVisionPoints, 25.0f);
             EXPECT_FLOAT_EQ(s.m_fTimeLimit, -1.0f);
         }},
        {"InstantAction",
         [](CareerDouble&) {},
         [](const CareerDouble&, const CAbsRaceSettings& s) {
             // Three opponents and the human, who takes the last slot, 3. This case leaves the
             // career double as made, so its values are the baseline the other cases depart from.
             EXPECT_EQ(s.m_iNumVehicles, 4);
             EXPECT_EQ(s.m_iNumLaps, 2);
             EXPECT_EQ(s.m_iStartMode, 1);
             EXPECT_EQ(s.m_uiRaceKind, 8u);
             EXPECT_FLOAT_EQ(s.m_fRecordLapTime, 61.0f);
             // -1 stands for no finish timeout; a race of several players gets 5 seconds.
             EXPECT_FLOAT_EQ(s.m_fFinishTimeout, -1.0f);
             EXPECT_STREQ(s.m_szTrackFile, "Data\\Tracks\\Oval\\Oval.dat");
             EXPECT_TRUE(s.m_bSpeedInKmh);
             for (int i = 0; i < s.m_iNumVehicles; ++i) {
                 const CVehicleCfg& cfg = *s.m_apVehicleCfg[i];
                 EXPECT_FLOAT_EQ(cfg.m_oGameParams.fTigerPointsMax, 0.0f);
                 EXPECT_FLOAT_EQ(cfg.m_oGameParams.fCarConditionDamage, 0.0f);
                 EXPECT_FLOAT_EQ(cfg.m_oGameParams.fIntimidationRange, 0.0f);
                 EXPECT_FLOAT_EQ(cfg.m_oGameParams.fIntimidationPower, 0.0f);
                 EXPECT_FLOAT_EQ(cfg.m_oGameParams.fCunningValidTime, 2.5f);
                 EXPECT_EQ(cfg.m_iPaintwork, i);
                 // Each car its own race number, its grid slot's from 1.
                 EXPECT_EQ(cfg.m_ucNumber, i + 1);
                 EXPECT_FALSE(cfg.m_bCustomNumber);
                 EXPECT_STREQ(cfg.m_szCarFolder, "Standard");
                 EXPECT_STREQ(cfg.m_szCarName, "TestCar");
             }
             const CVehicleCfg& human = *s.m_apVehicleCfg[3];
             EXPECT_TRUE(human.IsHuman());
             EXPECT_EQ(human.m_iControllerCfg, 100);
             EXPECT_EQ(human.m_iGearMode, 1);
             EXPECT_FALSE(human.m_bAbs);
             EXPECT_FLOAT_EQ(human.m_oGameParams.fSplineThrottleMult, 0.06f);  // 0.04 x 1.5
             const CVehicleCfg& computer = *s.m_apVehicleCfg[0];
             EXPECT_FALSE(computer.IsHuman());
             // Computer cars have both driving aids on, although the human's ABS is off in the
             // same race.
             EXPECT_TRUE(computer.m_bAbs && computer.m_bTractionControl);
         }},
        // A survivor run starts every car at its driver's car condition times the race's factor
        // (0.5 in the double), full condition still the driver's.
        {"Survivor",
         [](CareerDouble& c) { c.race.mode = eMode_Survivor; },
         [](const CareerDouble&, const CAbsRaceSettings& s) {
             // Without a car the loop below would check nothing and still pass.
             ASSERT_GT(s.m_iNumVehicles, 0);
             for (int i = 0; i < s.m_iNumVehicles; ++i) {
                 const sQW_RPGGameParameters& g = s.m_apVehicleCfg[i]->m_oGameParams;
                 // A maximum of 0 would make the next comparison 0 against 0, true whatever the
                 // factor did.
                 EXPECT_GT(g.fCarConditionMax, 0.0f);
                 EXPECT_FLOAT_EQ(g.fCarConditionStart, 0.5f * g.fCarConditionMax);
                 EXPECT_FLOAT_EQ(g.fTigerPointsMax, 0.0f);
                 EXPECT_FLOAT_EQ(g.fIntimidationRange, 0.0f);
             }
         }},
        {"PlayerSkills",
         [](CareerDouble& c) { c.race.playerSkills = true; },
         [](const CareerDouble& c, const CAbsRaceSettings&) { EXPECT_FLOAT_EQ(c.skill, 3.0f); }},
        {"CheckPointsBeyondFive",
         [](CareerDouble& c) {
             // Static because the challenge keeps only a pointer to the array, and the settings
             // are built after this function has returned.
             static const SQW_CheckPointSpeed points[7] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12},
                                                           {13, 14, 15}, {16, 17, 18}, {19, 20, 21}};
             c.race.mode = eMode_Challenge;
             c.race.challenge.bCheckPointSpeeds = true;
             c.race.challenge.iNumCheckPoints = 7;
             c.race.challenge.pCheckPoints = points;
         },
         [](const CareerDouble&, const CAbsRaceSettings& s) {
             // Seven points are offered and the first five kept. Index 4 is the last of them, {13,
             // 14, 15}, with its speed in the third value.
             EXPECT_EQ(s.m_iNumCheckPoints, 5);
             EXPECT_FLOAT_EQ(s.m_aCheckPoints[4].fSpeed, 15.0f);
         }},
    };
}

class RaceSettings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(RaceSettings, FromTheCareer) {
    // Declared outside the inner block so that the career and the event are destroyed before the
    // live blocks are counted.
    CoreTest::RecordingAllocator heap;
    {
        CareerDouble career;
        GetParam().setUp(career);
        CGDArcadeRace event;
        CAbsRaceSettings* s = event.NewRaceSettings();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(career.race.clears, 1);
        for (int i = 0; i < s->m_iNumVehicles; ++i) {
            ASSERT_NE(s->m_apVehicleCfg[i], nullptr);
            // The lap data belongs to the event and the settings only point to it, so the event
            // must outlive them.
            EXPECT_EQ(s->m_apVehicleCfg[i]->m_poRaceData, event.GetRaceData(i));
            EXPECT_NE(s->m_apVehicleCfg[i]->m_poDamageInfo, nullptr);
        }
        // The race's cars follow the rules of the mode the race was made in.
        EXPECT_EQ(s->m_iCareerMode, career.race.mode);
        GetParam().check(career, *s);
        // A mode change between the build and the release changes nothing.
        career.race.mode = career.race.mode == eMode_TimeAttack ? eMode_Season : eMode_TimeAttack;
        // The release has to go by what was built, not by the career's present mode. A time attack
        // has a second configuration and other modes do not, so trusting the new mode could leak
        // that block or free one that was never made.
        event.ReleaseRaceSettings(s);
    }
    EXPECT_EQ(heap.LiveBlocks(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, RaceSettings, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<SettingsCase>& info) { return info.param.name; });

// The race's tables hold 8 cars: a career asking for more gets no settings, and so no race.
TEST(RaceSettingsLimits, MoreThanEightCarsAreRefused) {
    CoreTest::RecordingAllocator heap;
    {
        CareerDouble career;
        // The human counts as well: 8 opponents make 9 cars and are refused, while 7 make exactly
        // 8 and fit. The heap count at the end covers both attempts, so a refusal may not leave a
        // block behind either.
        career.race.opponents = 8;
        CGDArcadeRace event;
        EXPECT_EQ(event.NewRaceSettings(), nullptr);
        career.race.opponents = 7;
        CAbsRaceSettings* s = event.NewRaceSettings();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->m_iNumVehicles, 8);
        event.ReleaseRaceSettings(s);
    }
    EXPECT_EQ(heap.LiveBlocks(), 0u);
}

// No career double is made here, so the event finds no selected race and must return null instead
// of reading through it.
TEST(RaceSettingsLimits, NoSelectedRaceNoSettings) {
    CGDArcadeRace event;
    EXPECT_EQ(event.NewRaceSettings(), nullptr);
}

}  // namespace

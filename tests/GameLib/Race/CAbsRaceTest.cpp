// The race's fixed step and the part of a race the cars rely on: its settings, its
// per-car records and the start.
#include <gtest/gtest.h>

#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Race/SCompetitorRaceData.h"

namespace {

// Puts the game's rate back whatever a test set.
struct FrameRateScope {
    // The rate is static, so it outlives a test. The destructor also runs when a failed ASSERT
    // leaves the test early, which keeps later tests on 60.
    ~FrameRateScope() { CAbsRace::SetFrameRate(60); }
};

}  // namespace

TEST(RaceFrameRate, SixtyStepsOfTwoSubSteps) {
    FrameRateScope scope;
    // g_fFrameTime is the time of a sub-step, half a frame: at 30 frames a second it is 1/30 / 2 =
    // 1/60, and at 60 it is 1/120.
    CAbsRace::SetFrameRate(30);
    EXPECT_EQ(g_fFrameTime, 1.0f / 60.0f);
    CAbsRace::SetFrameRate(60);
    EXPECT_EQ(CAbsRace::s_fFrameRate, 60.0f);
    EXPECT_EQ(CAbsRace::s_fFrameTime, 1.0f / 60.0f);
    EXPECT_EQ(CAbsRace::s_fStepTime, 1.0f / 120.0f);
    EXPECT_EQ(g_fFrameTime, 1.0f / 120.0f);
}

TEST(RaceFrameRate, ARateBelowOneChangesNothing) {
    FrameRateScope scope;
    // Both rates must leave every value as it was. The expected numbers are those of 60, so this
    // test needs the rate to be 60 when it starts.
    for (int rate : {0, -60}) {
        CAbsRace::SetFrameRate(rate);
        EXPECT_EQ(CAbsRace::s_fFrameTime, 1.0f / 60.0f) << rate;
        EXPECT_EQ(g_fFrameTime, 1.0f / 120.0f) << rate;
    }
}

namespace {

// The settings hold pointers into cfgs and records. All three live in the fixture and so outlast
// the race that each test makes locally.
struct RaceFixture : ::testing::Test {
    CAbsRaceSettings settings{};
    CVehicleCfg cfgs[3]{};
    SCompetitorRaceData records[3]{};

    void SetUp() override {
        settings.m_iNumVehicles = 3;
        for (int i = 0; i < 3; ++i) {
            cfgs[i].m_poRaceData = &records[i];
            settings.m_apVehicleCfg[i] = &cfgs[i];
            // The clocks start away from zero so that a reset by StartRace can be told from a
            // clock never touched.
            records[i].m_fRaceTime = 12.0f;
            records[i].m_fLapTime = 7.0f;
        }
    }
};

}  // namespace

TEST_F(RaceFixture, OneRecordPerCarAndTheHumansCounted) {
    cfgs[0].m_uiFlags = CVehicleCfg::kFlagHuman;
    CAbsRace race;
    race.SetSettings(&settings);
    EXPECT_EQ(race.GetNumVehicles(), 3);
    EXPECT_EQ(race.GetNumHumans(), 1);
    EXPECT_FALSE(race.IsSplit());
    for (int i = 0; i < 3; ++i) {
        CAbsVehicleData* data = race.GetVData(i);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->m_iIndex, i);
        EXPECT_EQ(data->m_poRaceData, &records[i]);
        EXPECT_EQ(data->m_iPhysicalDevice, -1);
    }
    // An index equal to the number of cars is already out of range, and it gives null as a
    // negative one does.
    EXPECT_EQ(race.GetVData(3), nullptr);
    EXPECT_EQ(race.GetVData(-1), nullptr);

    cfgs[2].m_uiFlags = CVehicleCfg::kFlagHuman;
    // A second SetSettings counts the humans afresh: cars 0 and 2 give 2, where adding to the old
    // count would give 3.
    race.SetSettings(&settings);
    EXPECT_EQ(race.GetNumHumans(), 2);
    EXPECT_TRUE(race.IsSplit());
}

TEST_F(RaceFixture, TooManyCarsAreCutToTheRacesRoom) {
    settings.m_iNumVehicles = 40;
    CAbsRace race;
    race.SetSettings(&settings);  // the configurations past the third are null
    EXPECT_EQ(race.GetNumVehicles(), CAbsRace::kMaxVehicles);
}

TEST_F(RaceFixture, StartRestartsTheClocks) {
    CAbsRace race;
    race.SetSettings(&settings);
    race.StartRace();
    EXPECT_TRUE(race.IsRaceStarted());
    EXPECT_EQ(race.GetRaceTime(), 0.0f);
    for (const SCompetitorRaceData& r : records) {
        EXPECT_EQ(r.m_fRaceTime, 0.0f);
        EXPECT_EQ(r.m_fLapTime, 0.0f);
    }
    // A race against the clock counts down from its limit.
    settings.m_fTimeLimit = 90.0f;
    // The limit was changed after SetSettings, and the race sees it without another call, because
    // it reads the settings it was given and keeps no copy of the limit. The settings must
    // therefore stay alive as long as the race.
    EXPECT_TRUE(race.IsNegRaceTimeCount());
    race.StartRace();
    for (const SCompetitorRaceData& r : records) EXPECT_EQ(r.m_fRaceTime, 90.0f);
}

TEST_F(RaceFixture, TutorialAndWetComeFromTheSettings) {
    CAbsRace race;
    // Both questions must have an answer before the race has settings, and that answer is no.
    EXPECT_FALSE(race.IsTutorial());
    EXPECT_FALSE(race.IsWet());
    settings.m_uiRaceKind = CAbsRaceSettings::kKindTutorial;
    settings.m_bWet = true;
    race.SetSettings(&settings);
    EXPECT_TRUE(race.IsTutorial());
    EXPECT_TRUE(race.IsWet());
    EXPECT_EQ(race.GetSettings(), &settings);
}

TEST(RaceSettings, TheChallengeBlockLeadsTheSettings) {
    CAbsRaceSettings settings{};
    // The computer drivers reach the rules through a pointer to the settings' front.
    EXPECT_EQ(static_cast<void*>(static_cast<SQW_ChallengeSettings*>(&settings)), static_cast<void*>(&settings));
    // The flag must stay the first member of the leading base. Another base or a member put before
    // it would shift what a pointer to the front reads.
    EXPECT_EQ(static_cast<void*>(&settings.m_bChallenge), static_cast<void*>(&settings));
}

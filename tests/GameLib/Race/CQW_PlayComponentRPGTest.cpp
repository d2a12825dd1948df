// A car's play component at a start: the lap counters it starts from and the career
// values and results record InitRPG starts afresh.
#include <gtest/gtest.h>

#include <cstring>

#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CQW_Vehicle.h"
#include "GameLib/Race/sRPGSystem_RaceResults.h"
#include "GameLib/Race/sRPG_GeneralPars.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"
#include "tests/GameLib/Rigs/CarTestSupport.h"

namespace {

using R = sRPGSystem_RaceResults;

// One car's components, wired as the vehicle manager wires them, with its career
// records.
class PlayStart : public ::testing::Test {
protected:
    // SetRPGRecords is handed the fixture's own records before a test fills them in, and InitRPG
    // reads them through the component later. So a test may set params or results at any point
    // before its InitRPG call. Both records start as zeros, which keeps a value a test does not
    // set from varying between runs.
    void SetUp() override {
        vehicle.InitComponents();
        vehicle.ConnectComponents(0, false);
        std::memset(static_cast<void*>(&params), 0, sizeof params);
        std::memset(static_cast<void*>(&results), 0, sizeof results);
        Play().SetRPGRecords(&params, &results);
        // The lap length fixes where half a lap lies, at 500 m, and the rows of InitialLaps are
        // built round that point.
        Driver().m_fTrackLength = 1000.0f;
    }
    CQW_PlayComponent& Play() { return *vehicle.GetPlayComponent(); }
    CQW_AIComponent& Driver() { return *vehicle.GetAIComponent(); }
    CQW_PhysicsComponent& Car() { return *vehicle.GetPhysicsComponent(); }

    // Declared ahead of the vehicle, so it is constructed first and destroyed last: the frame step
    // is in force for the vehicle's whole life.
    CarTest::GlobalsScope globals;  // the step of 1/120 s
    CQW_Vehicle vehicle;
    sQW_RPGGameParameters params;
    sRPGSystem_RaceResults results;
};

// A lap of -1 asks ComputeInitialLaps to work the lap out from the driver's distance to the line.
// Less than half a lap to go means the car stands just before the line and has yet to start lap 0.
// Half a lap or more means it stands past the line and is in lap 0 already. A lap of 0 or 3 is
// taken as it is, whatever the distance.
TEST_F(PlayStart, InitialLaps) {
    struct Row {
        int16_t laps;
        float toLine;  // the driver's distance to the line on a 1000 m lap
        bool autoPilot;
        int16_t expected;
    };
    // The two rows at 499 m and 500 m pin the edge on a 1000 m lap: 499 gives -1, while exactly
    // half a lap gives 0. The last row has the same 100 m to go as the third but gives 0, so the
    // autopilot outranks the distance.
    const Row rows[] = {
        {3, 100.0f, false, 3},   {0, 100.0f, false, 0},  // given: both counters take it
        {-1, 100.0f, false, -1},                         // the line is still ahead
        {-1, 499.0f, false, -1}, {-1, 500.0f, false, 0}, {-1, 900.0f, false, 0},
        {-1, 100.0f, true, 0},  // a start under the autopilot counts from the line
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.laps << " " << row.toLine << " " << row.autoPilot);
        Driver().m_fLapDistance = row.toLine;
        // The rows share one vehicle, so the flag is cleared first and set again just for the row
        // that asks for it.
        Car().ClearFlags(CVehicle::eFlag_AutoPilot);
        if (row.autoPilot) Car().SetFlags(Car().GetFlags() | CVehicle::eFlag_AutoPilot);
        // No row expects 7, so a counter that ComputeInitialLaps failed to write would show up.
        Play().m_sLap = Play().m_sMaxLap = 7;
        Play().ComputeInitialLaps(row.laps);
        EXPECT_EQ(Play().m_sLap, row.expected);
        EXPECT_EQ(Play().m_sMaxLap, row.expected);
    }
}

// The test dirties the component and the results, runs InitRPG once and then checks what it left.
// A field added to InitRPG needs both halves here: a value other than its start value before the
// call, and the start value after it.
TEST_F(PlayStart, InitRPGStartsTheCareerValuesAndTheResultsAfresh) {
    params.fCarConditionStart = 80.0f;
    params.fDriverConditionStart = 55.0f;
    params.fTigerPointsMax = 3.0f;
    // InitRPG turns seconds into whole steps. Writing the time as 64 steps' worth makes the
    // expected count 64 without tying the test to the step's length.
    params.fCunningValidTime = 64.0f * g_fFrameTime;
    params.fSlipstreamGraceTime = 0.001f;  // under one step: raised to 1
    sRPG_GeneralPars general;
    ResetGeneralPars(general);
    // The points gauge starts full at 3, but the shown gauge is held to this limit, so it must
    // come out as 1 and not 3.
    general.fMinVisionPoints = 1.0f;
    // What an earlier start left behind.
    CQW_PlayComponent& p = Play();
    // These values differ from the ones expected below, so none of the checks can pass on a field
    // that InitRPG skipped.
    p.m_ucRPGState = 0x06;
    p.m_fCarConditionMin = 5.0f;
    p.m_fKOTime = p.m_fCrashEffectTime = p.m_fLeadTime = p.m_fDraftTime = 1.0f;
    p.m_fIntimidateTime = p.m_fIntimidatedDelay = p.m_fKOProtectTime = p.m_fReserved = 1.0f;
    p.m_cIntimidator = p.m_cPrevTarget = p.m_cTarget = 2;
    p.m_bResultFlagCopy = false;
    p.m_ucTigerState = 2;
    p.m_fTigerTime = p.m_fResultCopy = 1.0f;
    p.m_ausSlipstreamFrames[3] = p.m_ausSlipstreamGrace[5] = 9;
    p.m_ucPsychedOut = p.m_ucKnockedOut = p.m_ucSlipstream = p.m_ucOvertakes = 0xFF;
    p.m_ucLapFlags = 0;
    // The fill makes every byte non-zero. A float left alone would hold a tiny number rather than
    // 0, and a 16-bit count would hold 0x1111, so the zero checks below catch both.
    std::memset(static_cast<void*>(&results), 0x11, sizeof results);
    // One flag of this set has to survive InitRPG: kFlagOnTrack stays, while the best lap and
    // condition flags go. Started, clean race and result copy are added, which gives the four
    // flags expected below.
    results.ucFlags = R::kFlagBestLap | R::kFlagConditionOut | R::kFlagOnTrack;

    p.InitRPG(&general);

    EXPECT_EQ(p.GetGeneralParams(), &general);
    EXPECT_EQ(p.m_ucRPGState, 0);
    EXPECT_EQ(p.m_fCarCondition, 80.0f);
    EXPECT_EQ(p.m_fCarConditionMin, -1.0f);
    EXPECT_EQ(p.m_fTigerPoints, 3.0f);
    EXPECT_EQ(p.m_fTigerPointsShown, 1.0f);  // the tuning's limit of the shown gauge
    for (float v : {p.m_fKOTime, p.m_fCrashEffectTime, p.m_fLeadTime, p.m_fDraftTime, p.m_fIntimidateTime,
                    p.m_fIntimidatedDelay, p.m_fKOProtectTime, p.m_fReserved, p.m_fTigerTime, p.m_fResultCopy})
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(p.m_cIntimidator, -1);
    EXPECT_EQ(p.m_cPrevTarget, -1);
    EXPECT_EQ(p.m_cTarget, -1);
    EXPECT_TRUE(p.m_bResultFlagCopy);
    EXPECT_EQ(p.m_ucTigerState, 0);
    EXPECT_EQ(p.m_usCunningFrames, 64);
    EXPECT_EQ(p.m_usSlipstreamGraceFrames, 1);
    EXPECT_EQ(p.m_ausSlipstreamFrames[3], 0);
    EXPECT_EQ(p.m_ausSlipstreamGrace[5], 0);
    // Joining the four bytes with OR gives 0 only when each of them is 0, so one check covers them
    // all.
    EXPECT_EQ(p.m_ucPsychedOut | p.m_ucKnockedOut | p.m_ucSlipstream | p.m_ucOvertakes, 0);
    EXPECT_EQ(p.m_ucLapFlags, 7);
    EXPECT_FALSE(p.m_bReportCunning);
    EXPECT_FALSE(p.m_bCollisionResetsDraft);
    EXPECT_EQ(p.m_afSplitTimes[0], CQW_PlayComponent::kNoTime);
    EXPECT_EQ(p.m_afSplitTimes[1], CQW_PlayComponent::kNoTime);

    EXPECT_EQ(results.ucFlags, R::kFlagStarted | R::kFlagCleanRace | R::kFlagResultCopy | R::kFlagOnTrack);
    EXPECT_EQ(results.cPosition, -1);
    for (uint8_t b : {results.ucEndReason, results.ucCleanLaps, results.ucLapsLed, results.ucBestLaps,
                      results.ucOvertakes, results.ucCunningOvertakes, results.ucTimesOvertaken,
                      results.ucKOInflicted, results.ucCarsKnockedOut, results.ucTimesKnockedOut,
                      results.ucCarsPsychedOut, results.ucCheckPointsPassed})
        EXPECT_EQ(b, 0);
    EXPECT_EQ(results.sLapsCompleted, 0);
    for (float v : {results.fThrottleTime, results.fDraftTime, results.fLeadTime, results.fIntimidationTime,
                    results.fBrakingTime, results.fChallengeDamage, results.fDistanceDriven, results.fDistanceToDrive,
                    results.fTopSpeed, results.fRaceTime})
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(results.fCarCondition, 80.0f);
    EXPECT_EQ(results.fDriverCondition, 55.0f);
    // kNoTime stands for a lap or split not driven yet. Zero would not do, as it would read as a
    // time better than any real one.
    EXPECT_EQ(results.fBestLapTime, CQW_PlayComponent::kNoTime);
    EXPECT_EQ(results.afBestLapSplit[0], CQW_PlayComponent::kNoTime);
    EXPECT_EQ(results.afBestLapSplit[1], CQW_PlayComponent::kNoTime);
    // ASSERT ends the test at the first wrong entry, which spares the log one failure for each
    // place of a long array.
    for (float v : results.afCheckPointSpeed) ASSERT_EQ(v, CQW_PlayComponent::kNoTime);
}

TEST_F(PlayStart, TheCareerModeSetsTheReportAndTheTutorialRule) {
    struct Row {
        int mode;
        bool report, resets;
    };
    // The rows run on one component, so their order matters: the tutorial row also proves that the
    // report flag of the row before is switched off again, and the last row proves the same for
    // the tutorial's rule.
    for (const Row& row : {Row{-1, false, false}, Row{CQW_PlayComponent::kModeInstantAction, true, false},
                           Row{CQW_PlayComponent::kModeTutorial, false, true}, Row{0, false, false}}) {
        // A null tuning is allowed here. The mode is a separate argument and takes effect without
        // it.
        Play().InitRPG(nullptr, row.mode);
        EXPECT_EQ(Play().m_bReportCunning, row.report) << row.mode;
        EXPECT_EQ(Play().m_bCollisionResetsDraft, row.resets) << row.mode;
    }
}

TEST_F(PlayStart, AGhostCarKeepsTheBestLapItWasRecordedWith) {
    results.fBestLapTime = 61.0f;
    results.afBestLapSplit[0] = 20.0f;
    results.afBestLapSplit[1] = 40.0f;
    // With these flags set InitRPG must leave the best lap and its splits alone. For the car of
    // the test above, which has neither flag, it overwrote them with kNoTime.
    Car().SetFlags(CVehicle::eFlag_Human | CVehicle::eFlag_Ghost);
    Play().InitRPG(nullptr);
    EXPECT_EQ(results.fBestLapTime, 61.0f);
    EXPECT_EQ(results.afBestLapSplit[0], 20.0f);
    EXPECT_EQ(results.afBestLapSplit[1], 40.0f);
    EXPECT_EQ(Play().m_fTigerPointsShown, 0.0f);  // without the tuning, its default limit
}

TEST_F(PlayStart, StepCountsOutsideTheFieldSaturate) {
    // At 1/120 s a step this is about 1.2e11 steps, far beyond 16 bits, so the count must stop at
    // 65535 instead of wrapping. The -3 s below would be -360 steps and is raised to the least
    // count, 1.
    params.fCunningValidTime = 1.0e9f;
    params.fSlipstreamGraceTime = -3.0f;
    Play().InitRPG(nullptr);
    EXPECT_EQ(Play().m_usCunningFrames, 65535);
    EXPECT_EQ(Play().m_usSlipstreamGraceFrames, 1);
}

}  // namespace

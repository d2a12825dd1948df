// Check points and challenge rules: passing in race order, split times, the speed checks
// of the point and sector modes, the end reasons with their delays, the events the race
// hears, and the heads-up display's answers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CQW_PlayManager.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GameLib/Race/SQW_BonusData.h"
#include "GameLib/Race/SQW_ChallengeSettings.h"
#include "GameLib/Race/sRPGSystem_RaceResults.h"
#include "GameLib/Race/sRPG_GeneralPars.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GenericLib/IObject.h"
#include "tests/CurveLib/SampleNet.h"
#include "tests/GameLib/Rigs/AIRig.h"
#include "tests/GameLib/Rigs/CarTestSupport.h"

namespace {

using NOX::GVector3;

// One fired event as the listener heard it. The equality operator lets a test compare a whole
// recorded sequence at once, so order and arguments are checked along with the kinds.
struct Event {
    int kind;
    intptr_t arg;
    bool operator==(const Event& o) const { return kind == o.kind && arg == o.arg; }
};

// The race's side: hears what the car's physics component fires.
class Listener : public IObject {
public:
    // Ignores the sender and appends, so events holds the calls in the order they were fired.
    // Tests that reuse the listener over several rows clear the list first, or counts from an
    // earlier row would carry over.
    void Execute(IObject*, int a, intptr_t b) override { events.push_back({a, b}); }
    int Count(int kind) const {
        int n = 0;
        for (const Event& e : events) n += e.kind == kind;
        return n;
    }
    std::vector<Event> events;
};

constexpr float kStep = 2.0f / 60.0f;  // the AI's step: every second race step, doubled

// A lap of 100 m in ten samples 10 m apart (distances falling from 90 to 0), two samples
// a check-point section: five check points at distances 90, 70, 50, 30 and 10. One
// human car of four, check point 0 the first after the start line.
class ChallengeTest : public ::testing::Test {
protected:
    // Writes the component's fields directly instead of loading a track, so a test controls
    // exactly what ManageChallenges sees. Tests then change single fields and rely on the rest
    // staying as set here.
    ChallengeTest() : net(10), results(new sRPGSystem_RaceResults()) {
        for (int k = 0; k < 10; ++k) {
            net.samples[k].m_fDistance = 90.0f - 10.0f * float(k);
            // Integer division pairs the samples: 0 and 1 lie in section 0, 2 and 3 in section 1,
            // up to 8 and 9 in section 4. An even sample is therefore the first of its section,
            // and moving from 2j - 1 to 2j enters section j.
            net.samples[k].m_ucCheckPoint = static_cast<uint8_t>(k / 2);
        }
        // Matches the distance of the first sample in section j: section 2 starts at sample 4,
        // whose distance is 90 - 40 = 50, and distances[2] is 50 as well.
        for (int j = 0; j < 5; ++j) distances[j] = 90.0f - 20.0f * float(j);
        std::memset(static_cast<void*>(&challenge), 0, sizeof challenge);
        challenge.m_bReportSplits = true;  // as the race set-up writes it
        challenge.m_fNoDamageLimit = 1.0f;
        challenge.m_bSpeedInKmh = true;
        // A value far above any speed used here marks a slot as unwritten. It also has to be high
        // because sector mode keeps the lowest speed, and a slot starting at 0 could never take
        // one.
        for (float& s : results->afCheckPointSpeed) s = 999999.0f;
        bonus.SetDefaults();
        std::memset(static_cast<void*>(&pars), 0, sizeof pars);
        pars.fHeadToHeadSecs = 1.0f;
        std::memset(static_cast<void*>(&lap), 0, sizeof lap);

        ai.SetComponents(&play, &car, nullptr, nullptr, nullptr);
        ai.SetRPGRecords(nullptr, results.get());
        ai.SetBonusData(&bonus);
        ai.SetGameParameters(&pars);
        ai.SetLapRecord(&lap);
        ai.m_pChallenge = &challenge;
        ai.m_fTrackLength = 100.0f;
        ai.m_fHalfTrackLength = 50.0f;
        ai.m_ucNumCheckPoints = 5;
        ai.m_pfCheckPointDistances = distances;
        // m_ucCurrentCheckPoint acts as the first check point of the race: RestartCheckPoints goes
        // back to it and the reported numbers count from it. Tests that move the start set both
        // fields together.
        ai.m_ucNextCheckPoint = ai.m_ucCurrentCheckPoint = 0;
        ai.m_fFrameTime = kStep;
        ai.m_iNumRaceCars = 4;
        // The last sample before the lap's seam, so Move(9, 0) is the shortest way to pass check
        // point 0.
        ai.m_pCurrentSample = &net.samples[9];
        car.SetFlags(CVehicle::eFlag_Human);
        car.AddListener(&listener);
    }
    // The component holds a pointer to the listener, so it is detached before the members go. The
    // listener is also declared before the car and thus outlives it.
    ~ChallengeTest() override { car.RemoveListener(&listener); }

    // The car's sample moves from sample `from` to sample `to` in one step.
    void Move(int from, int to) {
        // The new sample must be in place before the call: ManageChallenges takes the old one as
        // its argument and compares it with m_pCurrentSample. Stay passes the same sample for
        // both, which leaves the timers and speed rules running without a crossing.
        ai.m_pCurrentSample = &net.samples[to];
        ai.ManageChallenges(&net.samples[from]);
    }
    // One step without moving.
    void Stay() { ai.ManageChallenges(ai.m_pCurrentSample); }
    // Fills the entries with the same asked speed in metres per second. Zero entries leave the
    // challenge on but switch its check point part off. The loop stops at kMaxCheckPoints, while
    // m_iNumCheckPoints takes the number as given.
    void Challenge(int entries, float speed = 20.0f) {
        challenge.m_bChallenge = true;
        challenge.m_bCheckPointChallenge = entries > 0;
        challenge.m_iNumCheckPoints = entries;
        for (int e = 0; e < entries && e < SQW_ChallengeSettings::kMaxCheckPoints; ++e) {
            challenge.m_aCheckPoints[e] = SQW_CheckPointSpeed{10.0f * float(e), 10.0f * float(e) + 5.0f, speed};
        }
    }
    void Speed(float metresPerSecond) { car.m_oState.fSpeed = metresPerSecond; }

    CarTest::GlobalsScope globals;
    CurveTest::SampleNet net;
    float distances[5];
    SQW_ChallengeSettings challenge;
    std::unique_ptr<sRPGSystem_RaceResults> results;
    SQW_BonusData bonus;
    sRPG_GeneralPars pars;
    SCompetitorRaceData lap;
    Listener listener;
    CQW_PhysicsComponent car;
    CQW_PlayComponent play;
    CQW_AIComponent ai;
};

// Each row rewrites samples 0 and 1 and makes one move between them. A pass needs three things at
// once: the new section is the next check point, the old section is the one before it, and the
// distance falls, allowing for the seam.
TEST_F(ChallengeTest, OnlyEnteringTheNextSectionForwardsFromTheOneBeforeCounts) {
    struct Row {
        const char* what;
        uint8_t fromIndex;
        float fromDistance;
        uint8_t toIndex;
        float toDistance;
        uint8_t next;
        bool counts;
    };
    // Distances fall as the car drives, so 60 to 50 is forwards and 50 to 60 backwards. At the
    // seam 0 to 90 is a rise of more than half the 100 m lap and counts as forwards, while 3 to 5
    // is a small rise and stays backwards. Index 255 stands for the stretch before the first check
    // point, but as the next check point it means none is left.
    const Row rows[] = {
        {"forwards into the next", 1, 60.0f, 2, 50.0f, 2, true},
        {"from 2 straight to 4, 3 next", 2, 50.0f, 4, 30.0f, 3, false},
        {"from 2 straight to 4, 4 next", 2, 50.0f, 4, 30.0f, 4, false},
        {"backwards into the next", 1, 50.0f, 2, 60.0f, 2, false},
        {"over the lap's seam into 0", 4, 0.0f, 0, 90.0f, 0, true},
        {"backwards over the seam", 4, 3.0f, 0, 5.0f, 0, false},
        {"from before the first into 0", 255, 95.0f, 0, 90.0f, 0, true},
        {"from before the first into 1", 255, 95.0f, 1, 70.0f, 1, false},
        {"all passed", 254, 60.0f, 255, 50.0f, 255, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        listener.events.clear();
        net.samples[0].m_ucCheckPoint = row.fromIndex;
        net.samples[0].m_fDistance = row.fromDistance;
        net.samples[1].m_ucCheckPoint = row.toIndex;
        net.samples[1].m_fDistance = row.toDistance;
        // A pass advances all three fields, so they are put back for each row. Otherwise a row
        // that counts would decide the outcome of the one after it.
        ai.m_ucNextCheckPoint = row.next;
        ai.m_ucCheckPointsPassed = 0;
        ai.m_bCheckPointReached = false;
        Move(0, 1);
        EXPECT_EQ(ai.m_ucNextCheckPoint != row.next, row.counts);
        EXPECT_EQ(ai.m_bCheckPointReached, row.counts);
        EXPECT_EQ(listener.Count(3), row.counts ? 1 : 0);
    }
    // A race without check points never passes one.
    ai.m_ucNumCheckPoints = 0;
    ai.m_ucNextCheckPoint = 0;
    // The same seam crossing that counts in the table above. With a check point count of zero it
    // must leave the next index alone.
    net.samples[0].m_ucCheckPoint = 4;
    net.samples[0].m_fDistance = 0.0f;
    net.samples[1].m_ucCheckPoint = 0;
    net.samples[1].m_fDistance = 90.0f;
    Move(0, 1);
    EXPECT_EQ(ai.m_ucNextCheckPoint, 0);
}

// With the start at check point 2 of five, the race order is 2, 3, 4, 0, 1. The event's argument
// is the place in that order, not the track index: check point 0 is reported as (0 - 2 + 5) % 5 =
// 3.
TEST_F(ChallengeTest, CheckPointsCountInRaceOrderForOneLapWithTheFirstTwoSplits) {
    // The start line lies in section 1: check point 2 is the first.
    ai.m_ucNextCheckPoint = ai.m_ucCurrentCheckPoint = 2;
    play.m_afSplitTimes[0] = play.m_afSplitTimes[1] = 999999.0f;
    const uint8_t flags = play.m_ucLapFlags;
    const int moves[][2] = {{3, 4}, {5, 6}, {7, 8}, {9, 0}, {1, 2}};
    // The number passed wraps at the check point count, so the fifth pass gives 0 and not 5. The
    // next index becomes 255 on that same pass, which is how a finished lap differs from one not
    // yet begun.
    const int passed[] = {1, 2, 3, 4, 0};
    const int next[] = {3, 4, 0, 1, 255};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        // The lap time is 11, 22, 33 and so on at successive passes, so the value found in a split
        // slot tells which pass wrote it. The first two passes fill the slots and the later ones
        // must leave them alone.
        lap.m_fLapTime = 11.0f * float(k + 1);
        Move(moves[k][0], moves[k][1]);
        EXPECT_EQ(ai.m_ucCheckPointsPassed, passed[k]);
        EXPECT_EQ(ai.m_ucNextCheckPoint, next[k]);
        ASSERT_FALSE(listener.events.empty());
        EXPECT_EQ(listener.events.back(), (Event{3, k}));
        EXPECT_EQ(play.m_afSplitTimes[0], k >= 0 ? 11.0f : 999999.0f);
        EXPECT_EQ(play.m_afSplitTimes[1], k >= 1 ? 22.0f : 999999.0f);
        // The bits 0x0A appear with the second split and not with the first. They are added to
        // whatever flags the component started with, hence the comparison against the saved value.
        EXPECT_EQ(play.m_ucLapFlags, k >= 1 ? (flags | 0x0A) : flags);
    }
    EXPECT_EQ(listener.events.size(), 5u);
    // One lap: the next lap's check points do not count.
    Move(3, 4);
    EXPECT_EQ(listener.events.size(), 5u);
    EXPECT_EQ(ai.m_ucNextCheckPoint, 255);
    EXPECT_FLOAT_EQ(ai.GetDistanceFromNextCheckPoint(), 0.0f);
}

TEST_F(ChallengeTest, RestartedCheckPointsGiveTheNextLapItsOwnSplits) {
    // A time attack's run-up: the start line in section 1, every check point passed.
    ai.m_ucNextCheckPoint = ai.m_ucCurrentCheckPoint = 2;
    const int moves[][2] = {{3, 4}, {5, 6}, {7, 8}, {9, 0}, {1, 2}};
    // The lap time is still zero during this run-up, so the splits checked at the end can come
    // only from the second set of moves.
    for (const auto& m : moves) Move(m[0], m[1]);
    ASSERT_EQ(ai.m_ucNextCheckPoint, 255);
    listener.events.clear();

    // The timed lap starts at the line: its check points count again, in race order.
    ai.RestartCheckPoints();
    // Restarting takes the next index from m_ucCurrentCheckPoint, here 2, and clears the count and
    // the reached flag. The reached flag matters in sector mode, where a count of 0 with the flag
    // set means that all have been passed.
    EXPECT_EQ(ai.m_ucNextCheckPoint, 2);
    EXPECT_EQ(ai.m_ucCheckPointsPassed, 0);
    EXPECT_FALSE(ai.m_bCheckPointReached);
    EXPECT_FLOAT_EQ(ai.GetDistanceFromNextCheckPoint(), 20.0f);  // from sample 2 (70 m) to 50 m
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        lap.m_fLapTime = 7.0f * float(k + 1);
        Move(moves[k][0], moves[k][1]);
        ASSERT_FALSE(listener.events.empty());
        EXPECT_EQ(listener.events.back(), (Event{3, k}));
    }
    EXPECT_EQ(listener.events.size(), 5u);
    EXPECT_EQ(play.m_afSplitTimes[0], 7.0f);
    EXPECT_EQ(play.m_afSplitTimes[1], 14.0f);
    EXPECT_EQ(ai.m_ucNextCheckPoint, 255);
}

// A restart must not hand out an index with no matching check point. With no check points, or with
// first index 3 against a count of 2, the next index stays at 255, the value for none left.
TEST_F(ChallengeTest, RestartingWithoutCheckPointsChangesNothing) {
    struct Row {
        const char* what;
        uint8_t count;
        uint8_t first;
    };
    const Row rows[] = {{"a track without check points", 0, 0}, {"a first check point beyond the count", 2, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ai.m_ucNumCheckPoints = row.count;
        ai.m_ucCurrentCheckPoint = row.first;
        ai.m_ucNextCheckPoint = 255;
        ai.m_ucCheckPointsPassed = 0;
        ai.RestartCheckPoints();
        EXPECT_EQ(ai.m_ucNextCheckPoint, 255);
        // The car still passes nothing.
        Move(9, 0);
        EXPECT_TRUE(listener.events.empty());
    }
}

// The split event is held back only when a challenge is active and its report flag is off. Without
// a challenge the flag is ignored, so the first two rows report although it is false.
TEST_F(ChallengeTest, EveryPassedCheckPointIsReportedUnlessTheChallengeSaysNot) {
    struct Row {
        const char* what;
        bool challenge;
        bool report;
        uint32_t flags;
        bool reported;
    };
    const Row rows[] = {
        {"no challenge, computer car", false, false, CVehicle::eFlag_AI, true},
        {"no challenge, human car", false, false, CVehicle::eFlag_Human, true},
        {"challenge that reports", true, true, CVehicle::eFlag_Human, true},
        {"challenge that does not report", true, false, CVehicle::eFlag_Human, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        listener.events.clear();
        challenge.m_bChallenge = row.challenge;
        challenge.m_bReportSplits = row.report;
        // The fixture made the car human, so both kinds are cleared before the row's flag is set.
        // Otherwise the computer car's row would run with both flags.
        car.ClearFlags(CVehicle::eFlag_AI | CVehicle::eFlag_Human);
        car.SetFlags(row.flags);
        ai.m_ucNextCheckPoint = 0;
        Move(9, 0);
        EXPECT_EQ(ai.m_ucNextCheckPoint, 1);
        EXPECT_EQ(listener.Count(3), row.reported ? 1 : 0);
    }
}

// Both speeds are cut down to whole units before the comparison, and being level is enough.
// Rounding would give a different answer: 100.9 would become 101 and the first row's 100.4 would
// fail.
TEST_F(ChallengeTest, PointModeComparesTheWholeUnitsTheDisplayShows) {
    struct Row {
        const char* what;
        bool kmh;
        float carKmh;
        float requiredKmh;
        bool longDelay;
        bool atSpeed;
    };
    // The unit decides the fourth row. In mph 100.4 km/h is about 62.4 and 101.0 km/h about 62.8,
    // so both show 62, whereas in km/h the car's 100 would fall short of 101.
    const Row rows[] = {
        {"100.4 against 100.9 km/h: both 100", true, 100.4f, 100.9f, false, true},
        {"99.9 against 100.5 km/h", true, 99.9f, 100.5f, false, false},
        {"faster than asked", true, 130.0f, 100.5f, false, true},
        {"100.4 against 101.0 km/h shown in mph: both 62", false, 100.4f, 101.0f, false, true},
        {"too slow with the long delay", true, 99.9f, 100.5f, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        listener.events.clear();
        // The table is in km/h, but the settings and the car's state hold metres per second, so
        // both are divided by 3.6.
        Challenge(5, row.requiredKmh / 3.6f);
        challenge.m_bSpeedInKmh = row.kmh;
        challenge.m_bCheckPointNoEnd = row.longDelay;
        ai.m_iCheckPointMode = 1;
        ai.m_ucNextCheckPoint = 0;
        // A negative timer means that an end is already running, and a failed row leaves it
        // negative. It goes back to zero so that the next row is judged afresh.
        ai.m_fChallengeTimer = 0.0f;
        results->ucCheckPointsPassed = 0;
        results->ucEndReason = 0;
        Speed(row.carKmh / 3.6f);
        Move(9, 0);
        EXPECT_EQ(ai.m_ucNextCheckPoint, 1);
        EXPECT_EQ(listener.Count(3), 1);
        // Kind 3 is fired for the pass whatever the speed, while kind 11 and the counter in the
        // results need the asked speed. Passing too slowly sets end reason 10 instead, yet the
        // next index still moves on.
        EXPECT_EQ(listener.Count(11), row.atSpeed ? 1 : 0);
        EXPECT_EQ(results->ucCheckPointsPassed, row.atSpeed ? 1 : 0);
        EXPECT_EQ(results->ucEndReason, row.atSpeed ? 0 : 10);
        // The timer starts at minus the delay minus one second, because the end is reported when
        // it climbs to -1. The short delay of 0.1 s thus gives -1.1, and the long one takes its
        // length from the bonus data.
        const float timer = row.atSpeed ? 0.0f : row.longDelay ? -(1.0f + bonus.fTigerDuration) : -1.1f;
        EXPECT_FLOAT_EQ(ai.m_fChallengeTimer, timer);
    }
}

// In sector mode a speed entry covers two check points, its start and its end, and the results
// count zones completed. In default mode there are no entries, so each check point passed in the
// challenge counts by itself.
TEST_F(ChallengeTest, SectorModeCountsTheZoneEndsAndDefaultModeRecordsTheSpeed) {
    Speed(25.0f);
    // Sector mode: check points 0 and 1 are the first zone's start and end.
    Challenge(2);
    ai.m_iCheckPointMode = 2;
    // Two zones need four check points. The last two samples are moved into section 3 so that the
    // step from sample 9 to sample 0 still goes from the last section to the first; left at 4, the
    // crossing would not count.
    ai.m_ucNumCheckPoints = 4;
    net.samples[8].m_ucCheckPoint = net.samples[9].m_ucCheckPoint = 3;
    Move(9, 0);
    EXPECT_EQ(listener.Count(10), 0);
    EXPECT_EQ(results->ucCheckPointsPassed, 0);
    Move(1, 2);
    EXPECT_EQ(listener.Count(10), 1);
    EXPECT_EQ(results->ucCheckPointsPassed, 1);
    EXPECT_EQ(listener.Count(3), 2);
    // Default mode: every check point counts and keeps the car's speed.
    challenge.m_bCheckPointChallenge = false;
    ai.m_iCheckPointMode = 0;
    ai.m_ucNumCheckPoints = 5;
    // Puts back the five sections that the sector half had reduced to four, again so that the seam
    // crossing is accepted.
    net.samples[8].m_ucCheckPoint = net.samples[9].m_ucCheckPoint = 4;
    for (float& s : results->afCheckPointSpeed) s = 999999.0f;
    ai.m_ucNextCheckPoint = ai.m_ucCurrentCheckPoint = 0;
    results->ucCheckPointsPassed = 0;
    Move(9, 0);
    // The speed changes between the two passes, so slot 0 still holding 25 shows that in default
    // mode a speed is taken at the pass and not updated afterwards.
    Speed(31.0f);
    Move(1, 2);
    EXPECT_EQ(results->ucCheckPointsPassed, 2);
    EXPECT_EQ(results->afCheckPointSpeed[0], 25.0f);
    EXPECT_EQ(results->afCheckPointSpeed[1], 31.0f);
    EXPECT_EQ(results->afCheckPointSpeed[2], 999999.0f);
    // This is the one zone end heard in the sector half, since the list was not cleared. Default
    // mode adds neither kind 10 nor kind 11.
    EXPECT_EQ(listener.Count(10), 1);
    EXPECT_EQ(listener.Count(11), 0);
}

// The parity of the number passed tells where the car is. An odd count is inside a zone, 1 in zone
// 0 and 3 in zone 1; an even one is outside, where no speed is asked. The speed is kept under the
// last check point passed, so 3 passed writes slot 2, and a count wrapped to 0 writes slot 3.
TEST_F(ChallengeTest, InsideASpeedZoneTooSlowEndsAndTheSlowestSpeedIsKept) {
    struct Row {
        const char* what;
        int passed;
        float speed;
        // A speed below the asked one is stored as at most 0.999 of it. Against 20 m/s, 19.99
        // becomes 19.98, while 15 is already lower and is stored unchanged.
        int record;      // the check point whose speed is kept
        float recorded;  // its speed afterwards
        bool ends;
    };
    // Two zones of 20 and 30 m/s between check points 0-1 and 2-3.
    const Row rows[] = {
        {"in zone 0, too slow", 1, 15.0f, 0, 15.0f, true},
        {"in zone 0, just too slow", 1, 19.99f, 0, 0.999f * 20.0f, true},
        {"in zone 0, fast enough", 1, 25.0f, 0, 25.0f, false},
        {"in zone 1, too slow", 3, 29.0f, 2, 29.0f, true},
        {"between the zones, slow", 2, 5.0f, 1, 5.0f, false},
        {"after the last zone, slow", 0, 5.0f, 3, 5.0f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Challenge(2);
        // Gives the second zone its own limit, so that 29 m/s can fail there. It would pass if the
        // check used the first zone's 20 m/s.
        challenge.m_aCheckPoints[1].fSpeed = 30.0f;
        ai.m_iCheckPointMode = 2;
        ai.m_ucNumCheckPoints = 4;
        // Needed for the row with 0 passed: with the flag set, 0 means the count has wrapped after
        // the last check point. With it clear, 0 means that none has been reached, the case tried
        // at the end of the test.
        ai.m_bCheckPointReached = true;
        ai.m_ucCheckPointsPassed = static_cast<uint8_t>(row.passed);
        ai.m_fChallengeTimer = 0.0f;
        results->ucEndReason = 0;
        for (float& s : results->afCheckPointSpeed) s = 999999.0f;
        Speed(row.speed);
        Stay();
        EXPECT_FLOAT_EQ(results->afCheckPointSpeed[row.record], row.recorded);
        EXPECT_EQ(results->ucEndReason, row.ends ? 10 : 0);
        EXPECT_FLOAT_EQ(ai.m_fChallengeTimer, row.ends ? -1.1f : 0.0f);
        // A faster car later never raises the kept speed.
        if (!row.ends) {
            // Tried only for rows that did not end the race, as a running end timer would stop the
            // check and the slot would stay unchanged for the wrong reason.
            Speed(row.speed + 50.0f);
            Stay();
            EXPECT_FLOAT_EQ(results->afCheckPointSpeed[row.record], row.recorded);
        }
    }
    // Before the first check point nothing is checked.
    ai.m_bCheckPointReached = false;
    ai.m_fChallengeTimer = 0.0f;
    ai.m_ucCheckPointsPassed = 0;
    // Slot 3 is the one a wrapped count of 0 would write, so it has to stay at the marker value
    // while the reached flag is clear.
    for (float& s : results->afCheckPointSpeed) s = 999999.0f;
    Speed(1.0f);
    Stay();
    EXPECT_EQ(results->afCheckPointSpeed[3], 999999.0f);
    EXPECT_EQ(ai.m_fChallengeTimer, 0.0f);
}

// The slot 2 x entries - 1 works out as -1, -7, 255 and 1999 for the four counts tried. None may
// be written, and none may be clamped into the array either, so all the slots must keep their
// marker.
TEST_F(ChallengeTest, ASpeedIsOnlyEverWrittenInsideTheResultsRecord) {
    // After the last zone the kept speed is check point 2 x entries - 1: an entry count
    // the record cannot hold (or none) names a check point outside it.
    for (int entries : {0, -3, 128, 1000}) {
        SCOPED_TRACE(entries);
        std::memset(static_cast<void*>(results.get()), 0, sizeof *results);
        // Two fields outside the speed array get known values, so that a stray write over them
        // would show.
        results->afBestLapSplit[1] = 40.0f;
        results->fRaceTime = 50.0f;
        for (float& s : results->afCheckPointSpeed) s = 999999.0f;
        challenge.m_bChallenge = true;
        // Set directly instead of through Challenge, since these rows need an impossible count and
        // no entries to go with it.
        challenge.m_iNumCheckPoints = entries;
        ai.m_iCheckPointMode = 2;
        ai.m_bCheckPointReached = true;
        ai.m_ucCheckPointsPassed = 0;
        ai.m_fChallengeTimer = 0.0f;
        Speed(3.0f);
        Stay();
        EXPECT_EQ(results->afBestLapSplit[1], 40.0f);
        EXPECT_EQ(results->fRaceTime, 50.0f);
        for (float s : results->afCheckPointSpeed) EXPECT_EQ(s, 999999.0f);
    }
}

// The rules are tried in a fixed order and the first that holds writes the reason. The starting
// timer is chosen separately from the challenge's flags, so a row can pair one rule's reason with
// another rule's delay.
TEST_F(ChallengeTest, TheFirstRuleThatHoldsGivesTheEndReason) {
    using Setup = std::function<void(SQW_ChallengeSettings&, sRPGSystem_RaceResults&, CQW_AIComponent&,
                                     CQW_PlayComponent&)>;
    struct Row {
        const char* what;
        Setup setup;
        int reason;
        float timer;
    };
    using C = SQW_ChallengeSettings;
    using R = sRPGSystem_RaceResults;
    using A = CQW_AIComponent;
    using P = CQW_PlayComponent;
    // The timers are -(1 + delay): -1.1 for the short 0.1 s, -4.0 for the 3 s of a knock-out-all
    // challenge and -6.0 for the long delay of 5 s.
    const Row rows[] = {
        {"nothing broken", [](C&, R&, A&, P&) {}, 0, 0.0f},
        {"no overtake, overtaken", [](C& c, R& r, A&, P&) { c.m_bNoOvertake = true; r.ucOvertakes = 1; }, 1, -1.1f},
        {"overtaken without the rule", [](C&, R& r, A&, P&) { r.ucOvertakes = 1; }, 0, 0.0f},
        {"no KO, knocked out and still out",
         [](C& c, R& r, A&, P& p) {
             // A knock-out counts against the player only once m_fKOTime has run down to zero. At
             // 2.0 the car is still out, so no end starts yet, although the knock-out is already
             // in the results.
             c.m_bNoKO = true;
             r.ucTimesKnockedOut = 1;
             p.m_fKOTime = 2.0f;
         },
         0, 0.0f},
        {"no KO, knocked out",
         [](C& c, R& r, A&, P& p) {
             c.m_bNoKO = true;
             r.ucTimesKnockedOut = 1;
             p.m_fKOTime = 0.0f;
         },
         2, -1.1f},
        {"KO all, three of three",
         [](C& c, R& r, A&, P&) {
             // All means every car but the player's own: m_iNumRaceCars is 4, so the target is 3.
             // Intimidating all uses the same number.
             c.m_bKOAllEndsRace = true;
             r.ucKOInflicted = 3;
         },
         3, -4.0f},
        {"KO all, two of three",
         [](C& c, R& r, A&, P&) {
             c.m_bKOAllEndsRace = true;
             r.ucKOInflicted = 2;
         },
         0, 0.0f},
        {"intimidate all",
         [](C& c, R& r, A&, P&) {
             c.m_bIntimidateAllEndsRace = true;
             r.ucCarsPsychedOut = 3;
         },
         4, -1.1f},
        {"braking above the allowance",
         [](C& c, R& r, A&, P&) {
             c.m_bBrakingChallenge = true;
             c.m_fBrakingSecs = 2.0f;
             r.fBrakingTime = 2.5f;
         },
         5, -1.1f},
        {"braking at the allowance",
         [](C& c, R& r, A&, P&) {
             // Using up the allowance exactly is still permitted; the braking time has to exceed
             // it. The nitro rule is the other way round, since there 3.0 s is a target and
             // reaching it is enough.
             c.m_bBrakingChallenge = true;
             c.m_fBrakingSecs = 2.0f;
             r.fBrakingTime = 2.0f;
         },
         0, 0.0f},
        {"off the line, either side",
         [](C& c, R&, A& a, P&) {
             // The distance from the line is signed by side, so its size is what counts: -6.5 is
             // 6.5 m away, beyond the 6 m allowed.
             c.m_bSplineDistanceChallenge = true;
             c.m_fSplineDistance = 6.0f;
             a.m_fDistFromSpline = -6.5f;
         },
         6, -1.1f},
        {"damage above the limit",
         [](C& c, R& r, A&, P&) {
             // A non-zero mask switches the damage rule on. The limit is the 1.0 that the loop
             // sets for each row, and 1.5 exceeds it; the next row has the same damage but no mask
             // and does not end.
             c.m_uiNoDamageMask = 0x02;
             r.fChallengeDamage = 1.5f;
         },
         7, -1.1f},
        {"damage without a rule", [](C&, R& r, A&, P&) { r.fChallengeDamage = 1.5f; }, 0, 0.0f},
        {"car condition at the limit",
         [](C& c, R& r, A&, P&) {
             c.m_bCarConditionChallenge = true;
             r.fCarCondition = 0.0f;
         },
         9, -1.1f},
        {"nitro target reached",
         [](C& c, R& r, A&, P&) {
             c.m_bNitroChallenge = true;
             c.m_fNitroSecs = 3.0f;
             r.fNitroTime = 3.0f;
         },
         13, -1.1f},
        {"all check points at speed",
         [](C& c, R& r, A&, P&) {
             c.m_bCheckPointsEndRace = true;
             c.m_iNumCheckPoints = 3;
             r.ucCheckPointsPassed = 3;
         },
         12, -1.1f},
        {"overtaken before braking",
         [](C& c, R& r, A&, P&) {
             // The braking allowance stays at zero from the clearing in the loop, so 1.0 s breaks
             // that rule as well. Both rules hold, and the reason 1 shows that overtaking is tried
             // first.
             c.m_bNoOvertake = true;
             r.ucOvertakes = 1;
             c.m_bBrakingChallenge = true;
             r.fBrakingTime = 1.0f;
         },
         1, -1.1f},
        {"braking before nitro",
         [](C& c, R& r, A&, P&) {
             // The nitro target is left at zero and is therefore already reached with no nitro
             // used. Both rules hold and braking wins with reason 5.
             c.m_bBrakingChallenge = true;
             r.fBrakingTime = 1.0f;
             c.m_bNitroChallenge = true;
         },
         5, -1.1f},
        {"the line before KO all (whose delay stays)",
         [](C& c, R& r, A& a, P&) {
             // The reason is 6 because the line is tried before the knock-outs, yet the timer is
             // -4.0: the 3 s delay depends on the knock-out-all flag being set, not on which rule
             // ended the race.
             c.m_bSplineDistanceChallenge = true;
             a.m_fDistFromSpline = 1.0f;
             c.m_bKOAllEndsRace = true;
             r.ucKOInflicted = 3;
         },
         6, -4.0f},
        {"the long delay",
         [](C& c, R& r, A&, P&) {
             c.m_bCheckPointNoEnd = true;
             c.m_bKOAllEndsRace = true;
             r.ucKOInflicted = 3;
         },
         3, -6.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Clearing both records switches off the rules set by the row before. The damage limit and
        // the car condition need real values again afterwards, and the row's own changes come last
        // so that nothing here overwrites them.
        std::memset(static_cast<void*>(&challenge), 0, sizeof challenge);
        challenge.m_bChallenge = true;
        challenge.m_fNoDamageLimit = 1.0f;
        std::memset(static_cast<void*>(results.get()), 0, sizeof *results);
        results->fCarCondition = 100.0f;
        ai.m_fDistFromSpline = 0.0f;
        ai.m_fChallengeTimer = 0.0f;
        play.m_fKOTime = 0.0f;
        row.setup(challenge, *results, ai, play);
        Stay();
        EXPECT_EQ(results->ucEndReason, row.reason);
        EXPECT_FLOAT_EQ(ai.m_fChallengeTimer, row.timer);
        // The rules watch only a human car that is not held.
        for (uint32_t flags : {uint32_t(CVehicle::eFlag_AI), uint32_t(CVehicle::eFlag_Human | CVehicle::eFlag_Halted)}) {
            // The row's broken rule is still in the records, so a second look would find it again.
            // Only the changed flags, a computer car or a halted human one, can keep the reason at
            // 0. The saved flags go back for the next row.
            const uint32_t kept = car.GetFlags();
            car.ClearFlags(kept);
            car.SetFlags(flags);
            results->ucEndReason = 0;
            ai.m_fChallengeTimer = 0.0f;
            Stay();
            EXPECT_EQ(results->ucEndReason, 0) << flags;
            car.ClearFlags(flags);
            car.SetFlags(kept);
        }
    }
}

// While the car's position is no worse than m_uiMinPosRank, the challenge timer counts up, and
// above fHeadToHeadSecs it ends the race with reason 11. Falling behind that rank puts the timer
// back to zero, so the time must be led in one stretch.
TEST_F(ChallengeTest, LeadingLongerThanTheTimeLimitEndsAndSecondPlaceStartsAgain) {
    challenge.m_bChallenge = true;
    challenge.m_bMinPosEndsRace = true;
    pars.fHeadToHeadSecs = 1.0f;  // 30 AI steps
    play.m_cRacePosition = 0;
    for (int k = 0; k < 20; ++k) Stay();
    EXPECT_NEAR(ai.m_fChallengeTimer, 20.0f * kStep, 1e-4f);
    play.m_cRacePosition = 1;
    Stay();
    EXPECT_EQ(ai.m_fChallengeTimer, 0.0f);
    play.m_cRacePosition = 0;
    int steps = 0;
    // The bound of 100 steps keeps a rule that never fires from hanging the test; the range check
    // on steps then fails instead.
    while (results->ucEndReason == 0 && steps < 100) {
        Stay();
        ++steps;
    }
    EXPECT_EQ(results->ucEndReason, 11);
    // The timer exceeds 1.0 s on the 30th or 31st step (float sums of 1/30).
    EXPECT_GE(steps, 30);
    EXPECT_LE(steps, 31);
    EXPECT_FLOAT_EQ(ai.m_fChallengeTimer, -1.1f);
    // A limit of second place: second counts, third resets.
    results->ucEndReason = 0;
    ai.m_fChallengeTimer = 0.0f;
    // Positions count from 0, so rank 1 lets first and second place count and resets on third.
    challenge.m_uiMinPosRank = 1;
    play.m_cRacePosition = 1;
    Stay();
    EXPECT_NEAR(ai.m_fChallengeTimer, kStep, 1e-6f);
    play.m_cRacePosition = 2;
    Stay();
    EXPECT_EQ(ai.m_fChallengeTimer, 0.0f);
    // A car with no rank yet is not leading.
    challenge.m_uiMinPosRank = 0;
    play.m_cRacePosition = 0;
    Stay();
    // The step in the lead just before makes the timer non-zero, so the zero afterwards is a real
    // reset. A rank of -1 is below the limit as a number and must still not be taken for leading.
    play.m_cRacePosition = -1;
    Stay();
    EXPECT_EQ(ai.m_fChallengeTimer, 0.0f);
}

// The race's set-up hands the tuning record over and restarts the timer; a null keeps
// the record already held.
TEST_F(ChallengeTest, InitRPGKeepsTheTuningRecordAndRestartsTheTimer) {
    // Its limit of 100 s lies far from the 1 s in pars, so whether the race ends within 40 steps,
    // about 1.33 s, shows which record is in use.
    sRPG_GeneralPars other;
    std::memset(static_cast<void*>(&other), 0, sizeof other);
    other.fHeadToHeadSecs = 100.0f;
    challenge.m_bChallenge = true;
    challenge.m_bMinPosEndsRace = true;
    play.m_cRacePosition = 0;
    ai.m_fChallengeTimer = 0.9f;
    ai.InitRPG(&other);
    EXPECT_EQ(ai.m_fChallengeTimer, 0.0f);
    for (int k = 0; k < 40; ++k) Stay();  // past pars' 1 s, within other's 100 s
    EXPECT_EQ(results->ucEndReason, 0);
    // The timer has reached about 1.33 s by now, so the zero comes from this call. The 40 steps
    // that follow would end the race if the null had brought back the 1 s limit.
    ai.InitRPG(nullptr);
    EXPECT_EQ(ai.m_fChallengeTimer, 0.0f);
    for (int k = 0; k < 40; ++k) Stay();
    EXPECT_EQ(results->ucEndReason, 0);
}

// An end has two stages. The broken rule writes the reason and a timer below -1; later steps add
// the frame time until the timer reaches -1, when one event of kind 1 goes out with the number of
// check points passed and the timer is parked at -0.5.
TEST_F(ChallengeTest, TheEndIsReportedOnTheStepTheTimerReachesMinusOne) {
    Challenge(5, 200.0f);
    ai.m_iCheckPointMode = 1;
    Speed(10.0f);
    Move(9, 0);  // too slow: reason 10, no long delay
    ASSERT_EQ(results->ucEndReason, 10);
    ASSERT_FLOAT_EQ(ai.m_fChallengeTimer, -1.1f);
    listener.events.clear();
    bool reported = false;
    for (int k = 0; k < 10 && !reported; ++k) {
        SCOPED_TRACE(k);
        // Repeats the component's own float sum, so the test knows which step must report without
        // depending on how -1.1 plus several thirtieths is rounded. That falls on the third or
        // fourth step.
        const float before = ai.m_fChallengeTimer;
        Stay();
        if (before + kStep >= -1.0f) {
            reported = true;
            EXPECT_EQ(listener.events, (std::vector<Event>{{1, 1}}));  // one check point passed
            EXPECT_EQ(ai.m_fChallengeTimer, -0.5f);
        } else {
            EXPECT_TRUE(listener.events.empty());
            EXPECT_EQ(ai.m_fChallengeTimer, before + kStep);
        }
    }
    ASSERT_TRUE(reported);
    // Over: the timer rests, the rules stop and check points no longer count.
    listener.events.clear();
    Move(1, 2);
    // A rule is broken on purpose after the end. The reason has to stay 10, and the move into
    // section 1 just before must leave the next index at 1.
    challenge.m_bNoOvertake = true;
    results->ucOvertakes = 1;
    for (int k = 0; k < 5; ++k) Stay();
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(ai.m_fChallengeTimer, -0.5f);
    EXPECT_EQ(ai.m_ucNextCheckPoint, 1);
    EXPECT_EQ(results->ucEndReason, 10);
}

// The delay is chosen by the flags alone: the long one first, then the one for knocking out all,
// then the short one. All rows end through the braking rule with reason 5, so the differing times
// cannot come from the reason.
TEST_F(ChallengeTest, TheEndDelayFollowsTheChallenge) {
    struct Row {
        const char* what;
        bool longDelay;
        bool koAll;
        float seconds;
    };
    const Row rows[] = {
        {"short", false, false, 0.1f},
        {"knock-out-all challenge", false, true, 3.0f},
        {"long: the rewind's duration", true, false, 5.0f},
        {"long before knock-out-all", true, true, 5.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        listener.events.clear();
        std::memset(static_cast<void*>(&challenge), 0, sizeof challenge);
        challenge.m_bChallenge = true;
        challenge.m_bCheckPointNoEnd = row.longDelay;
        challenge.m_bKOAllEndsRace = row.koAll;
        challenge.m_bBrakingChallenge = true;
        // With the allowance cleared to zero, one second of braking breaks the rule on the next
        // step.
        results->fBrakingTime = 1.0f;
        ai.m_fChallengeTimer = 0.0f;
        Stay();
        ASSERT_EQ(results->ucEndReason, 5);
        int steps = 0;
        // Counts the steps from the one that set the reason to the one that fires kind 1. The
        // three delays of 0.1, 3 and 5 s come to about 3, 90 and 150 steps, well under the bound
        // of 1000.
        while (listener.Count(1) == 0 && steps < 1000) {
            Stay();
            ++steps;
        }
        // Within a step: the timer sums steps of 1/30 s in floats.
        EXPECT_NEAR(float(steps) * kStep, row.seconds, 1.5f * kStep);
    }
}

// The ghost flag is added to the human one, so the car would otherwise be judged. Its own progress
// still advances, but nothing leaves the component: no events, splits, flags, counted check points
// or end reason, even at 5 m/s where 200 is asked.
TEST_F(ChallengeTest, AGhostPassesCheckPointsWithoutEventsOrSplitTimes) {
    car.SetFlags(CVehicle::eFlag_Ghost);
    Challenge(5, 200.0f);  // far too slow for any entry
    ai.m_iCheckPointMode = 1;
    Speed(5.0f);
    play.m_afSplitTimes[0] = play.m_afSplitTimes[1] = 999999.0f;
    const uint8_t flags = play.m_ucLapFlags;
    lap.m_fLapTime = 12.0f;
    Move(9, 0);
    Move(1, 2);
    Move(3, 4);
    EXPECT_EQ(ai.m_ucCheckPointsPassed, 3);
    EXPECT_EQ(ai.m_ucNextCheckPoint, 3);
    EXPECT_TRUE(ai.m_bCheckPointReached);
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(play.m_afSplitTimes[0], 999999.0f);
    EXPECT_EQ(play.m_afSplitTimes[1], 999999.0f);
    EXPECT_EQ(play.m_ucLapFlags, flags);
    EXPECT_EQ(results->ucEndReason, 0);
    EXPECT_EQ(results->ucCheckPointsPassed, 0);
}

// The gap is the sample's distance less the check point's, with a lap added when it is negative: 0
// - 90 + 100 = 10 across the seam. A gap above half a lap means the check point lies behind, so 60
// - 70 + 100 = 90 is given as 0.
TEST_F(ChallengeTest, TheDistanceToTheNextCheckPoint) {
    struct Row {
        const char* what;
        int sample;  // distance 90 - 10 x sample
        uint8_t next;
        float expected;
    };
    const Row rows[] = {
        {"ahead", 1, 1, 10.0f},             // 80 -> 70
        {"level with it", 2, 1, 0.0f},      // 70 -> 70
        {"beyond it, not passed", 3, 1, 0.0f},
        {"across the lap's seam", 9, 0, 10.0f},  // 0 -> 90
        {"just past it across the seam", 0, 4, 0.0f},  // 90 -> 10: 80 is more than half a lap
        {"none next", 1, 255, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ai.m_pCurrentSample = &net.samples[row.sample];
        ai.m_ucNextCheckPoint = row.next;
        EXPECT_FLOAT_EQ(ai.GetDistanceFromNextCheckPoint(), row.expected);
    }
    // From 90 m to check point 1 at 70 m the answer would be 20. The check point count of zero is
    // what makes it 0.
    ai.m_ucNextCheckPoint = 1;
    ai.m_pCurrentSample = &net.samples[0];
    ai.m_ucNumCheckPoints = 0;
    EXPECT_FLOAT_EQ(ai.GetDistanceFromNextCheckPoint(), 0.0f);
}

// Point mode picks the entry by race order: from first 2, check point 0 is entry (0 - 2 + 5) % 5 =
// 3, asking 13. Sector mode uses one entry for two check points, so 3 gives entry 1.
TEST_F(ChallengeTest, TheSpeedAskedForAtTheNextCheckPoint) {
    struct Row {
        const char* what;
        bool active;
        int mode;
        int entries;
        uint8_t first;
        uint8_t next;
        float expected;  // entry e asks for 10 + e
    };
    // Going past the entries differs by mode. Point mode answers 0, so nothing is asked, while
    // sector mode starts again at the first zone: check point 4 would be entry 2 of two and gives
    // entry 0's 10.
    const Row rows[] = {
        {"no challenge", false, 1, 3, 0, 1, 0.0f},
        {"point mode, in race order", true, 1, 5, 2, 4, 12.0f},
        {"point mode, round the lap", true, 1, 5, 2, 0, 13.0f},
        {"point mode, beyond the entries", true, 1, 2, 0, 3, 0.0f},
        {"sector mode, the zone's end", true, 2, 2, 0, 3, 11.0f},
        {"sector mode, past the entries", true, 2, 2, 0, 4, 10.0f},
        {"default mode", true, 0, 0, 0, 1, 0.0f},
        {"none next", true, 1, 5, 0, 255, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Challenge(row.entries);
        // Has to follow Challenge, which switches the challenge on for every row, even the one
        // meant to run without it.
        challenge.m_bChallenge = row.active;
        for (int e = 0; e < row.entries; ++e) challenge.m_aCheckPoints[e].fSpeed = 10.0f + float(e);
        ai.m_iCheckPointMode = row.mode;
        ai.m_ucCurrentCheckPoint = row.first;
        ai.m_ucNextCheckPoint = row.next;
        EXPECT_FLOAT_EQ(ai.GetSpeedAtNextCheckPoint(), row.expected);
    }
}

// On the generated oval the car's tracking passes the check points of the guidance
// graph's flagged nodes (the start of each bend) as it drives one lap.
class ChallengeOvalTest : public AITest::AIRig {};

TEST_F(ChallengeOvalTest, DrivingALapPassesTheFlaggedNodesInTurn) {
    CurveTest::OvalTrack oval;
    SQW_ChallengeSettings challenge;
    std::memset(static_cast<void*>(&challenge), 0, sizeof challenge);
    challenge.m_bChallenge = true;
    challenge.m_bReportSplits = true;
    MakeCars(1);
    SCompetitorRaceData lap;
    std::memset(static_cast<void*>(&lap), 0, sizeof lap);
    // The configuration must point to the lap record before Load runs, because that is how the
    // component receives it. The test later writes lap times into the same record, and the splits
    // are read from there.
    cfgs[0].m_poRaceData = &lap;
    // The play manager hands the lap record over with the race records.
    CQW_PlayManager play;
    play.SetVehicles(1, 1, vehicles.get());
    CVehicleCfg* list[1] = {&cfgs[0]};
    play.Load(list);
    ASSERT_EQ(AI(0).m_pLapRecord, &lap);

    Stand(0, GVector3(oval.radius, 0.0f, 1.0f), GVector3::UNIT_Z, 25.0f);
    PutOval(oval, {1, 3});
    manager->SetChallengeSettings(&challenge);
    StartRace(GVector3(oval.radius, 0.0f, 0.0f));
    // The end rules watch only human cars, and the results checked at the end are meant to come
    // from a car under those rules.
    Car(0).SetFlags(CVehicle::eFlag_Human);
    Listener listener;
    Car(0).AddListener(&listener);
    ASSERT_EQ(AI(0).m_ucNumCheckPoints, 2);
    ASSERT_EQ(AI(0).m_ucNextCheckPoint, 0);
    AI(0).m_fFrameTime = kStep;

    // The distance along the lap to the start of the second bend: two straights and the half
    // circle of the first bend between them.
    const float bend2 = 2.0f * oval.straight + 3.14159265f * oval.radius;
    std::vector<float> passedAt;
    // The car is set down 1 m further on each pass, with the lap time that 25 m/s would give. The
    // 40 m beyond the full lap take it over the start line once more, so the seam is covered, and
    // no further event may follow.
    for (float s = 2.0f; s < oval.Length() + 40.0f; s += 1.0f) {
        GVector3 position;
        GVector3 tangent;
        int segment = 0;
        oval.At(std::fmod(s, oval.Length()), position, tangent, segment);
        Stand(0, position, tangent, 25.0f);
        lap.m_fLapTime = s / 25.0f;
        // Comparing the list's size before and after the step ties an event to the position at
        // which it was fired.
        const size_t before = listener.events.size();
        manager->PreCalculateForAI(kStep);
        if (listener.events.size() > before) passedAt.push_back(s);
        // Since s takes whole values, this picks the single step at 100 m, where the first bend is
        // 50 m ahead. Two track steps of slack allow for the spacing of the samples.
        if (std::fabs(s - 100.0f) < 0.5f) {
            EXPECT_NEAR(AI(0).GetDistanceFromNextCheckPoint(), 50.0f, 2.0f * oval.Step());
        }
    }
    // Detached before the ASSERTs below, since a failing one leaves the function at once and
    // destroys the local listener while the car still belongs to the rig.
    Car(0).RemoveListener(&listener);
    ASSERT_EQ(listener.events, (std::vector<Event>{{3, 0}, {3, 1}}));
    ASSERT_EQ(passedAt.size(), 2u);
    EXPECT_NEAR(passedAt[0], oval.straight, 2.0f * oval.Step());
    EXPECT_NEAR(passedAt[1], bend2, 2.0f * oval.Step());
    EXPECT_EQ(AI(0).m_ucNextCheckPoint, 255);
    // Two passes out of two wrap the count to 0, as in the five check point lap. The results keep
    // their own counter, which does not wrap and reads 2.
    EXPECT_EQ(AI(0).m_ucCheckPointsPassed, 0);
    // Default mode in a challenge: each counts at speed and keeps the car's speed.
    const sRPGSystem_RaceResults& results = cfgs[0].m_oRaceResults;
    EXPECT_EQ(results.ucCheckPointsPassed, 2);
    EXPECT_FLOAT_EQ(results.afCheckPointSpeed[0], 25.0f);
    EXPECT_FLOAT_EQ(results.afCheckPointSpeed[1], 25.0f);
    const CQW_PlayComponent& playComponent = *Vehicle(0).GetPlayComponent();
    // The splits are the lap times set at the two passes, so they equal distance over 25 m/s. The
    // 0.2 s allowed is 5 m of driving at that speed.
    EXPECT_NEAR(playComponent.m_afSplitTimes[0], oval.straight / 25.0f, 0.2f);
    EXPECT_NEAR(playComponent.m_afSplitTimes[1], bend2 / 25.0f, 0.2f);
}

}  // namespace

// The start: the grid from a grid curve or along the guidance samples, the settling
// drop onto the track, and the rolling start's pre-run.
#include <cmath>

#include <gtest/gtest.h>

#include "CurveLib/CQW_HermiteCurveGraphNode.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "tests/GameLib/Race/VehicleManagerRig.h"

namespace VehicleManagerTest {
namespace {

// Checks where cars stand and what state they are in before a race begins. A test builds a small
// field with the rig, some lay a circular lap of samples under the AI manager, and the manager
// then places, settles or pre-runs the cars. Placement is read back through each car's start,
// mapped to a sample index; settling and the pre-run are measured by counting the rig's logged
// steps, so the log is cleared just before the run being counted.
class VehicleManagerStart : public Rig {
protected:
    static constexpr int kRing = 1500;  // 2 m apart: a lap of 3000 m
    static constexpr float kLap = 3000.0f;

    VehicleManagerStart() : ring(kRing) {}

    // The AI manager's samples become a ring of 3000 m (distances falling along travel).
    void UseRing() {
        const float r = kLap / (2.0f * 3.14159265f);
        for (int i = 0; i < kRing; ++i) {
            const float a = 2.0f * 3.14159265f * float(i) / float(kRing);
            ring.Place(i, GVector3(r * std::sin(a), 0.0f, r * std::cos(a)));
            ring.samples[i].m_vTangent = GVector3(std::cos(a) * 3.0f, 0.0f, -std::sin(a) * 3.0f);  // not unit
            // Sample 0 carries 3000 and sample 1499 carries 2, so a car that moves on one index
            // has 2 m less; the link below closes the ring from 1499 back to 0.
            ring.samples[i].m_fDistance = kLap - 2.0f * float(i);
            ring.Link(i, (i + 1) % kRing);
        }
        ring.Apply();
        manager->ai->Borrow(&graph, ring.samples, kRing, kLap);
    }
    // Sets only the configuration's flag; a test that needs the physics flag as well sets it
    // itself.
    void Human(int k) {
        cfgs[k].m_uiFlags |= CVehicleCfg::kFlagHuman;
    }
    // The sample car k's start stands on.
    int StartSample(int k) {
        // The tolerance is 1 cm (1e-4 squared metres) against samples 2 m apart, so one sample at
        // most can match; -1 means the start lies on none.
        GVector3 p, d;
        Phys(k).GetStart(p, d);
        for (int i = 0; i < kRing; ++i)
            if ((ring.samples[i].m_vPosition - p).Length2() < 1e-4f) return i;
        return -1;
    }
    CurveTest::SampleNet ring;
};

TEST_F(VehicleManagerStart, AGridCurveOfTwoMoreNodesThanCarsPlacesThem) {
    MakeRace(2);
    CQW_HermiteCurveGraph grid;
    for (int i = 0; i < 4; ++i) {
        CQW_HermiteCurveGraphNode* node = grid.AddNode();
        node->m_vPosition = GVector3(float(i), 0.0f, 10.0f * float(i));
        node->m_vTangent = GVector3(0.0f, 0.0f, 5.0f);
    }
    // Four nodes for two cars: the first two nodes are passed over and car k stands on node k + 2.
    // The tangent of length 5 comes back as a unit direction.
    manager->MakeStartingGrid(&grid, nullptr, 0.0f, true);
    for (int k = 0; k < 2; ++k) {
        GVector3 p, d;
        EXPECT_FALSE(Phys(k).GetStart(p, d));
        EXPECT_EQ(p.x, float(k + 2));
        EXPECT_EQ(p.z, 10.0f * float(k + 2));
        EXPECT_FLOAT_EQ(d.z, 1.0f);
    }
}

TEST_F(VehicleManagerStart, TheFieldIsSpreadOverTheLapBehindTheHumanCar) {
    MakeRace(4);
    UseRing();
    Human(2);
    CQW_HermiteCurveGraph shortGrid;  // n + 1 nodes: not used
    for (int i = 0; i < 5; ++i) shortGrid.AddNode();
    manager->MakeStartingGrid(&shortGrid, nullptr, 0.0f, true);
    EXPECT_EQ(StartSample(2), 0);
    // 500, 1500 and 2500 m behind it.
    EXPECT_EQ(StartSample(0), 1250);
    // The three computer cars share the lap at 3000 / 3 = 1000 m, the first half a gap back, taken
    // in car order with the human skipped. Car 1 is 1500 m back, which is 750 samples: 1500 - 750
    // = 750.
    EXPECT_EQ(StartSample(1), 750);
    EXPECT_EQ(StartSample(3), 250);
    GVector3 p, d;
    Phys(0).GetStart(p, d);
    EXPECT_NEAR(d.Length(), 1.0f, 1e-5f);
}

TEST_F(VehicleManagerStart, OffsetsAreWrappedIntoTheLap) {
    MakeRace(2);
    UseRing();
    Human(0);
    // The offset counts backwards from sample 0: 2700 m back on a 3000 m lap is 300 m ahead,
    // sample 150. An offset of 1.9 laps drops one whole lap and lands on the same sample.
    manager->MakeStartingGrid(nullptr, nullptr, 0.9f * kLap, true);
    EXPECT_EQ(StartSample(0), 150);  // 0.1 L ahead of the first sample
    manager->MakeStartingGrid(nullptr, nullptr, 1.9f * kLap, true);
    EXPECT_EQ(StartSample(0), 150);
}

TEST_F(VehicleManagerStart, OneComputerCarAloneStaysOnTheFirstSample) {
    MakeRace(1);
    UseRing();
    manager->MakeStartingGrid(nullptr, nullptr, 0.0f, true);
    EXPECT_EQ(StartSample(0), 0);
}

TEST_F(VehicleManagerStart, CarsSettleAloneForTwoToFourSeconds) {
    MakeRace(2);
    PlaceOnMap(1, 5000.0f, 0.0f, 0.0f);  // far off the map: it never lands
    // Set beforehand to show that settling leaves the flag in place.
    Phys(1).SetFlags(Phys(1).GetFlags() | CVehicle::eFlag_Halted);
    manager->log.calls.clear();
    manager->PutVehiclesOnTrack();
    int steps[2] = {0, 0};
    for (const Call& c : manager->log.calls)
        if (c.what == "settle") ++steps[c.car];
    const float settled = float(steps[0]) * g_fFrameTime;
    const float fell = float(steps[1]) * g_fFrameTime;
    // A car that lands stops soon after 2 s; one that never lands is given up just after 4 s, so
    // the loop ends for it too.
    EXPECT_GT(settled, 2.0f);
    EXPECT_LT(settled, 2.1f);
    EXPECT_GT(fell, 4.0f);
    EXPECT_LT(fell, 4.1f);
    EXPECT_FALSE(Phys(0).CheckFlags(CVehicle::eFlag_Halted));
    EXPECT_TRUE(Phys(1).CheckFlags(CVehicle::eFlag_Halted));
    EXPECT_EQ(manager->log.Count("collisions"), 0);  // no car against car
}

TEST_F(VehicleManagerStart, ARollingStartRunsTheFieldUnderTheAIWithoutTheClock) {
    MakeRace(2);
    Human(0);
    Phys(0).SetFlags(CVehicle::eFlag_Human);
    Phys(0).m_oEngine.m_bAutomatic = false;
    Phys(0).m_bABS = Phys(0).m_bTCS = false;
    CAbsRaceSettings settings{};
    settings.m_iStartMode = CAbsRaceSettings::kStartRolling;
    CAbsRace race;
    race.SetSettings(&settings);
    manager->SetRace(&race);
    // Non-zero values, so that the zeros below prove the switch to the AI resets them.
    Driver(0).m_aiCounters[0] = Driver(0).m_aiCounters[1] = 5;
    manager->RunUpdate(0.0f, true);  // the switch alone
    EXPECT_EQ(Driver(0).GetCurrentState(), CQW_AIComponent::eState_FollowSpline);
    EXPECT_EQ(Driver(0).m_aiCounters[0], 0);
    EXPECT_EQ(Driver(0).m_aiCounters[1], 0);
    manager->log.calls.clear();
    manager->RunUpdate(2.0f, true);
    EXPECT_TRUE(Phys(0).CheckFlags(CVehicle::eFlag_AI));
    EXPECT_FALSE(Phys(0).CheckFlags(CVehicle::eFlag_Human));
    EXPECT_TRUE(Phys(0).m_oEngine.m_bAutomatic);
    EXPECT_TRUE(Phys(0).m_bABS && Phys(0).m_bTCS);
    for (int w = 0; w < 4; ++w) EXPECT_TRUE(Phys(0).GetWheel(w).m_bABS);
    // 240 steps in 2 s makes each step 1/120 s; rounding in the summed clock may add or drop one.
    EXPECT_NEAR(manager->log.Count("precalc"), 240, 1);  // 2 s of steps, the clock summed in float
    EXPECT_EQ(manager->log.Count("play"), 0);
    EXPECT_EQ(manager->log.Count("mobile"), 0);
    EXPECT_EQ(manager->GetTime(), 0.0f);
    for (float v : manager->log.Values("precalc")) EXPECT_LT(v, 2.0f);
    // The race and its settings are locals while the manager belongs to the fixture, so the
    // pointers are cleared before the locals go.
    manager->SetRace(nullptr);
    race.SetSettings(nullptr);
}

}  // namespace
}  // namespace VehicleManagerTest

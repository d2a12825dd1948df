// The computer drivers' behaviour rig: cars of the test car on flat ground over a
// generated straight of guidance samples (along +z, side vector +x, 2 m apart, each
// linking the sample three ahead), the AI tuning values and career values set here, and
// the AI step of the vehicle manager (the drivers every second fixed step with the doubled
// length, then every car's physics step).
#pragma once
#include <cstring>
#include <memory>
#include <vector>

#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "CurveLib/CQW_SplineInfo.h"
#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/AI/CQW_NewAI_Parameters.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CQW_Vehicle.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "tests/CurveLib/SampleNet.h"
#include "tests/GameLib/Rigs/CarTestSupport.h"
#include "tests/GameLib/Rigs/CareerValues.h"

namespace AITest {

using NOX::GVector3;

class BehaviourRig : public CarTest::CarFixture {
protected:
    static constexpr int kSamples = 300;
    static constexpr float kStep = 2.0f;
    static constexpr float kLength = kSamples * kStep;
    static constexpr float kHalfWidth = 6.0f;

    BehaviourRig() : net(kSamples) {}

    void SetUp() override {
        CarTest::CarFixture::SetUp();
        WriteCar(CarTest::TestCarRecords());
        net.Line(0, kSamples - 1, GVector3::ZERO, GVector3(0.0f, 0.0f, kStep));
        net.Apply();
        for (int i = 0; i < kSamples; ++i) {
            CQW_SplineInfo& s = net.samples[i];
            s.m_vTangent = GVector3::UNIT_Z;
            s.m_vUp = GVector3::UNIT_Y;
            s.m_vSide = GVector3::UNIT_X;
            s.m_fDistance = kLength - kStep * float(i);
            s.m_fHalfWidthSide = s.m_fHalfWidthOpposite = kHalfWidth;
            s.m_fInvRadius = 0.0f;
            s.m_poLink = &net.samples[i + 3 < kSamples ? i + 3 : kSamples - 1];
        }
        SetParams();
    }
    void TearDown() override {
        for (CQW_SplineInfo* s = net.samples; s != net.samples + kSamples; ++s) s->m_pfSpeeds = nullptr;
        vehicles.reset();
        cfgs.reset();
        CarTest::CarFixture::TearDown();
    }

    // Tuning values of a plain race (radii of the probes squared, as the file reader keeps them).
    void SetParams() {
        CQW_NewAI_Parameters& k = params;
        k.fDefenseDistance = 20.0f;
        k.fOvertakeDistance = 30.0f;
        k.fBlockedCheckCount = 3.0f;
        k.fRecoverCount = 2.0f;
        k.fBrakeCount = 1.0f;
        k.fKOCount = 2.0f;
        k.fMaxSteer = 0.6f;
        k.fMinSteer = 0.001f;
        k.fAvoidingDistance = 10.0f;
        k.fOutOfTrackSelf = 0.5f;
        k.fOutOfTrackSelfGuardRail = 0.3f;
        k.fOutOfTrackOpponent = 0.5f;
        k.fDefSpeedMult = 1.0f;
        k.fOvertakeSpeedMult = 1.1f;
        k.fRegainCtrSteerMult = 1.0f;
        k.fKOSteerRumorFreq = 1.0f;
        k.fSplineBrakeMultTreshold = 0.05f;
        k.fLosedCtrMinSpeed = 5.0f;
        k.fCollSizeFront = 2.0f * 2.0f;
        k.fCollSizeLateral = 1.5f * 1.5f;
        k.fCollDistanceFront = 4.0f;
        k.fCollDistanceLateralX = 2.0f;
        k.fCollDistanceLateralY = 0.0f;
        k.fNoCollisionMinSpeed = 5.0f;
        k.fDefSpeedMultLimit = 10.0f;
        k.fOvertLateralOffs = 3.0f;
        k.fOvertSteerMult = 0.05f;
        k.fNoDefenseTime = 0.0f;
        k.fOvertOneDirTime = 0.0f;
        k.fOvertSpeedMultLimit = 10.0f;
    }

    // count cars, each with its own configuration (a plain computer driver: career values
    // that leave the car as its files make it), target speed `target` on every sample.
    void MakeCars(int count, float target = 30.0f) {
        cfgs.reset(new CVehicleCfg[count]);
        vehicles.reset(new CQW_Vehicle[count]);
        speeds.assign(static_cast<size_t>(kSamples) * count, target);
        for (int i = 0; i < kSamples; ++i) net.samples[i].m_pfSpeeds = &speeds[static_cast<size_t>(i) * count];
        for (int i = 0; i < count; ++i) {
            CVehicleCfg& cfg = cfgs[i];
            std::memcpy(static_cast<void*>(&cfg), &m_cfg, sizeof cfg);
            GameLibTest::SetCareerValues(cfg);
            CQW_Vehicle& v = vehicles[i];
            v.InitComponents();
            v.ConnectComponents(i, false);
            CQW_PhysicsComponent& car = *v.GetPhysicsComponent();
            CarTest::MountWheels(car);
            car.SetVehicleCfg(&cfg);
            car.SetRPGRecords(&cfg.m_oGameParams, &cfg.m_oRaceResults);
            v.GetPlayComponent()->SetRPGRecords(&cfg.m_oGameParams, &cfg.m_oRaceResults);
            EXPECT_TRUE(car.Init("Straight", i));
            GVector3 min(-0.9f, 0.2f, -2.2f);
            GVector3 max(0.9f, 1.6f, 2.2f);
            car.InitBoundingBox(min, max);
            car.SetCarActive(true);
            car.SetFlags(CVehicle::eFlag_AI);
            CQW_AIComponent& ai = *v.GetAIComponent();
            ai.SetRPGRecords(&cfg.m_oGameParams, &cfg.m_oRaceResults);
            ai.SetAIParams(&params);
            ai.SetVehicles(vehicles.get(), count);
        }
        numCars = count;
        for (int i = 0; i < count; ++i) Place(i, 0.0f, 10.0f * float(i), 0.0f);
        for (int i = 0; i < count; ++i) {
            AI(i).Init(&graph, net.samples, kLength, kSamples, Car(i).m_vPosition, nullptr, count);
            Track(i);
        }
    }

    CQW_PhysicsComponent& Car(int i) { return *vehicles[i].GetPhysicsComponent(); }
    CQW_AIComponent& AI(int i) { return *vehicles[i].GetAIComponent(); }
    CQW_BaseVehicle* Vehicle(int i) { return &vehicles[i]; }
    sQW_RPGGameParameters& Career(int i) { return cfgs[i].m_oGameParams; }
    sRPGSystem_RaceResults& Results(int i) { return cfgs[i].m_oRaceResults; }

    // Car i at (x, z) heading along +z turned by yaw (radians, towards +x), at a speed
    // along its heading, resting on the ground.
    void Place(int i, float x, float z, float speed, float yaw = 0.0f) {
        CQW_PhysicsComponent& car = Car(i);
        const GVector3 forward(std::sin(yaw), 0.0f, std::cos(yaw));
        car.InitPosition(GVector3(x, 0.0f, z), forward, GVector3::UNIT_Y, CarTest::RestHeight());
        car.m_vMomentum = forward * (speed * car.m_fMass);
        car.UpdateAuxVars();
        car.m_oState.fSpeed = speed;
        ground.Contact(car);
    }
    // The AI manager's pre-calculation for car i: its place on the samples and its
    // distance from the guide line.
    void Track(int i) {
        AI(i).InitInfoAtCurrentGraphIndex(Car(i).m_vPosition);
        AI(i).SetDistFromSpline(AI(i).GetCurveFollower().GetDistanceFromSpline(Car(i).m_vPosition));
    }

    // One AI step of every car at the race time (step length twice the fixed step).
    void Behave(float raceTime) {
        for (int i = 0; i < numCars; ++i) {
            AI(i).SetDistFromSpline(AI(i).GetCurveFollower().GetDistanceFromSpline(Car(i).m_vPosition));
            AI(i).UpdateInfoAtCurrentGraphIndex(Car(i).m_vPosition, seed);
        }
        for (int i = 0; i < numCars; ++i) {
            AI(i).SetRaceTime(raceTime);
            AI(i).SetFrameTime(2.0f * g_fFrameTime);
            AI(i).DoBehaviour(seed);
        }
    }
    // Two fixed steps of the race from `time`: the drivers on the first, every car's
    // physics on both.
    void RaceStep(float& time) {
        Behave(time);
        for (int s = 0; s < 2; ++s) {
            for (int i = 0; i < numCars; ++i) CarTest::Step(Car(i), ground);
            time += g_fFrameTime;
        }
    }
    int Pedal(int i, CVehicle::EControl pedal) { return Car(i).GetPedal(pedal); }

    CQW_NewAI_Parameters params;
    CQW_HermiteCurveGraph graph;
    CurveTest::SampleNet net;
    std::vector<float> speeds;
    std::unique_ptr<CVehicleCfg[]> cfgs;
    std::unique_ptr<CQW_Vehicle[]> vehicles;
    int numCars = 0;
    int32_t seed = 12345;
    CarTest::Ground ground;
};

}  // namespace AITest

// A simulated car for the tests: the property records of a test car, written as its
// property file into the fake RAM drive and read by CVehicle::Init, over the rig of
// CarRig.h (wheel models, flat ground, the car's step).
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "Core/GVector3.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Vehicle/CCEngine.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "tests/GameLib/Rigs/CarPropertyFiles.h"
#include "tests/GameLib/Rigs/CarRig.h"
#include "tests/IOLib/EnFileFakes.h"

namespace CarTest {

using NOX::GVector3;

// The five globals of "Data\Cars\Globals.dat" at their defaults, the race's step of
// 1/120 s, and the globals file counted as read (no test depends on which constructed a
// physics component first); all put back afterwards.
class GlobalsScope {
public:
    GlobalsScope()
        : m_fUp(g_fEngineChangeUpFactor),
          m_fFlap(g_fFlapDownForceFactor),
          m_fBrake(g_fBrakeForceFactor),
          m_fHandBrake(g_fHandBrakeForceFactor),
          m_fRelease(g_fBrakeReleaseTime),
          m_fRate(CAbsRace::s_fFrameRate),
          m_bRead(CQW_PhysicsComponent::m_bInitialized) {
        g_fEngineChangeUpFactor = 0.994f;
        g_fFlapDownForceFactor = 2.0f;
        g_fBrakeForceFactor = 0.5f;
        g_fHandBrakeForceFactor = 0.3f;
        g_fBrakeReleaseTime = 1.0f;
        CAbsRace::SetFrameRate(60);
        CQW_PhysicsComponent::m_bInitialized = true;
    }
    ~GlobalsScope() {
        g_fEngineChangeUpFactor = m_fUp;
        g_fFlapDownForceFactor = m_fFlap;
        g_fBrakeForceFactor = m_fBrake;
        g_fHandBrakeForceFactor = m_fHandBrake;
        g_fBrakeReleaseTime = m_fRelease;
        CAbsRace::SetFrameRate(static_cast<int>(m_fRate));
        CQW_PhysicsComponent::m_bInitialized = m_bRead;
    }
    GlobalsScope(const GlobalsScope&) = delete;
    GlobalsScope& operator=(const GlobalsScope&) = delete;

private:
    float m_fUp, m_fFlap, m_fBrake, m_fHandBrake, m_fRelease, m_fRate;
    bool m_bRead;
};

// The test car: 2000 kg, springs of 50 000 N/m with dampers, the centre of gravity 0.5
// above the model's origin at z 0, brakes that stop it at about 6 m/s^2, one sub-step a
// game step, four-wheel drive.
inline CarPropertyFiles::SCar TestCarRecords() {
    CarPropertyFiles::SCar car = CarPropertyFiles::Defaults();
    car.vehicle.fMass = 2000.0f;
    car.vehicle.fCGHeight = 0.5f;
    car.vehicle.fCGPosition = 0.0f;
    car.vehicle.iIterations = 1;
    car.vehicle.fBrakeForce = 30000.0f;
    car.wheels.fSpringStiffness = 50000.0f;
    car.wheels.fCompressionMaxForce = 10000.0f;
    car.wheels.fCompressionSlope = 3.0f;
    car.wheels.fReboundMaxForce = 10000.0f;
    car.wheels.fReboundSlope = 3.0f;
    car.wheels.fMaxTravel = 0.15f;
    car.wheels.fRadius = 0.35f;
    car.front = car.wheels;
    car.rear = car.wheels;
    return car;
}

// A car read from its property file in the fake RAM drive: "Data\Cars\TestCar\Default.dat".
class CarFixture : public IOLibTest::EnFileTest {
protected:
    void SetUp() override {
        IOLibTest::EnFileTest::SetUp();
        m_globals = std::make_unique<GlobalsScope>();
        std::memset(&m_cfg, 0, sizeof m_cfg);
        std::strcpy(m_cfg.m_szCarFolder, "TestCar");
        std::strcpy(m_cfg.m_szCarName, "TestCar");
    }
    void TearDown() override {
        m_car.reset();
        m_globals.reset();
        IOLibTest::EnFileTest::TearDown();
    }

    void WriteCar(const CarPropertyFiles::SCar& records) {
        IOLibTest::g_ramDrive->files.push_back(
            {"Data\\Cars\\TestCar\\Default.dat", CarPropertyFiles::Whole(records, CRWStruct::eFormat_BIN1)});
    }
    // A car read from the records, its wheels mounted, resting on the ground (or dropped
    // from drop above its rest height), with the flags given.
    CQW_PhysicsComponent& MakeCar(const CarPropertyFiles::SCar& records, uint32_t flags = 0, float drop = 0.0f,
                                  const Ground& ground = Ground()) {
        WriteCar(records);
        m_car = std::make_unique<CQW_PhysicsComponent>();
        MountWheels(*m_car);
        m_car->SetVehicleCfg(&m_cfg);
        m_car->SetFlags(flags);
        EXPECT_TRUE(m_car->Init("TestTrack", 0));
        GVector3 min(-0.9f, 0.2f, -2.2f);
        GVector3 max(0.9f, 1.6f, 2.2f);
        m_car->InitBoundingBox(min, max);
        // Standing on the ground, facing up its slope.
        const GVector3 forward = GVector3::UNIT_X.Cross(ground.normal);
        m_car->InitPosition(GVector3(0.0f, ground.HeightAt(0.0f, 0.0f), 0.0f), forward, ground.normal,
                            RestHeight() + drop);
        ground.Contact(*m_car);
        return *m_car;
    }

    std::unique_ptr<GlobalsScope> m_globals;
    CVehicleCfg m_cfg;
    std::unique_ptr<CQW_PhysicsComponent> m_car;
};

}  // namespace CarTest

// The car driven by its controls on flat ground: it settles at its static compression,
// a halted car holds on a slope, full throttle accelerates it up the gears and the brake
// stops it, the automatic box engages reverse after braking at a standstill, and the
// pedals give way to each other.
#include <gtest/gtest.h>

#include <cmath>

#include "GameLib/Vehicle/CVehicle.h"
#include "tests/GameLib/Rigs/CarTestSupport.h"

using CarTest::Ground;
using NOX::GVector3;

namespace {

// Drives whole cars through CarTest::Step and judges them by what they do over many steps. The
// tests that build several cars drop the old one and empty the RAM drive before the next.
class CarDriving : public CarTest::CarFixture {
protected:
    // Steps until the predicate holds or the steps run out; the steps taken.
    template <class Pred>
    int StepUntil(CQW_PhysicsComponent& car, const Ground& ground, int limit, Pred done) {
        // The predicate is tested before each step, so 0 means that it held from the start. It is
        // not tested after the last step, so a result equal to limit counts as not reached.
        for (int n = 0; n < limit; ++n) {
            if (done()) return n;
            CarTest::Step(car, ground);
        }
        return limit;
    }
};

// Turns seconds into step counts. It has to agree with the frame time that the cars are stepped
// with.
constexpr int kStepsPerSecond = 120;

}  // namespace

TEST_F(CarDriving, DroppedCarSettlesAtTheStaticCompression) {
    CQW_PhysicsComponent& car = MakeCar(CarTest::TestCarRecords(), 0, 0.5f);
    // 9.81 x 0.5 x 2000 x 1.3 / (2.6 x 50000) for every wheel: the centre of gravity lies
    // midway between the axles.
    const float expected = 0.0981f;
    for (int i = 0; i < CVehicle::kNumWheels; ++i) {
        // Read before the first step: the car works out its static compression when it is set up,
        // and the greatest compression lies 0.15 above that.
        EXPECT_NEAR(car.GetWheel(i).m_fMaxCompression - 0.15f, expected, 1e-6f) << i;
    }
    Ground ground;
    // Four seconds give the bouncing after the drop time to die down.
    for (int n = 0; n < 4 * kStepsPerSecond; ++n) CarTest::Step(car, ground);
    for (int i = 0; i < CVehicle::kNumWheels; ++i) {
        const CWheel& wheel = car.GetWheel(i);
        EXPECT_TRUE(wheel.m_bInContact) << i;
        EXPECT_NEAR(wheel.m_oStatus.fCompression, expected, 0.01f * expected) << i;
    }
    EXPECT_EQ(car.IsOnGround(0.05f), 4);
    EXPECT_LT(car.m_vVelocity.Length(), 0.01f);
}

TEST_F(CarDriving, HaltedCarOnASlopeKeepsItsPlace) {
    const Ground slope = Ground::Slope(0.15f);
    CQW_PhysicsComponent& car = MakeCar(CarTest::TestCarRecords(), CVehicle::eFlag_Halted, 0.0f, slope);
    // One step first, so that the reference position is taken after the car has met the slope.
    CarTest::Step(car, slope);
    const float x = car.m_vPosition.x;
    const float z = car.m_vPosition.z;
    const float y = car.m_vPosition.y;
    for (int n = 0; n < 2 * kStepsPerSecond; ++n) {
        CarTest::Step(car, slope);
        // Compared exactly, since even a tiny creep in each step would add up on a halted car.
        // ASSERT stops at the first bad step instead of reporting all 240.
        ASSERT_EQ(car.m_vPosition.x, x) << n;
        ASSERT_EQ(car.m_vPosition.z, z) << n;
    }
    // No pedal was touched: the halted flag itself puts the car in neutral with the brake fully
    // on.
    EXPECT_EQ(car.m_oEngine.m_cGear, CCEngine::kGearNeutral);
    EXPECT_EQ(car.m_oState.fBrake, 1.0f);
    EXPECT_NE(car.m_vPosition.y, y);  // it still settles on its springs
    EXPECT_LT(car.GetDistance(), 0.001f);  // only the height changes
}

TEST_F(CarDriving, FullThrottleClimbsTheGearsAndTheBrakeStopsTheCar) {
    CQW_PhysicsComponent& car = MakeCar(CarTest::TestCarRecords());
    Ground ground;
    car.SetPedal(CVehicle::eControl_Accelerator, CVehicle::kPedalMax);
    for (int n = 0; n < 10 * kStepsPerSecond; ++n) CarTest::Step(car, ground);
    EXPECT_GT(car.GetSpeed(), 20.0f);
    EXPECT_GE(car.m_oEngine.m_cGear, 3);
    EXPECT_LT(std::fabs(car.m_vPosition.x), 1.0f);
    EXPECT_GT(car.m_vPosition.z, 100.0f);

    // The accelerator is released first. With both pedals fully down neither is small enough to
    // give way, and the engine would work against the brake.
    car.SetPedal(CVehicle::eControl_Accelerator, 0);
    car.SetPedal(CVehicle::eControl_Brake, CVehicle::kPedalMax);
    // Stops at the first step below 0.05 m/s, because a brake held on at a standstill would in
    // time engage reverse and move the car again.
    const int steps = StepUntil(car, ground, 10 * kStepsPerSecond, [&] { return car.GetSpeed() < 0.05f; });
    EXPECT_LT(steps, 10 * kStepsPerSecond);
    EXPECT_LT(std::fabs(car.m_vPosition.x), 1.0f);
}

TEST_F(CarDriving, BrakingAtAStandstillEngagesReverse) {
    struct Case {
        bool forwardDrive;
        float seconds;  // g_fBrakeReleaseTime, plus fBrakeReverseTime (1.0) with the flag
    };
    for (const Case& c : {Case{false, 1.0f}, Case{true, 2.0f}}) {
        CQW_PhysicsComponent& car = MakeCar(CarTest::TestCarRecords());
        Ground ground;
        if (c.forwardDrive) car.m_oEngine.m_ucFlags |= CCEngine::eFlag_ForwardDrive;
        // The car is already at rest, so the waiting time starts with the first step.
        car.SetPedal(CVehicle::eControl_Brake, CVehicle::kPedalMax);
        const int steps =
            StepUntil(car, ground, 4 * kStepsPerSecond, [&] { return car.m_oEngine.m_cGear == CCEngine::kGearReverse; });
        // 1.0 s is 120 steps and 2.0 s is 240. Engaging earlier is wrong, and up to two steps
        // later is accepted.
        const int expected = static_cast<int>(c.seconds * kStepsPerSecond);
        EXPECT_GE(steps, expected) << c.forwardDrive;
        EXPECT_LE(steps, expected + 2) << c.forwardDrive;
        m_car.reset();
        IOLibTest::g_ramDrive->files.clear();
    }
}

TEST_F(CarDriving, ReleasingTheBrakeInNeutralArmsReverseForAHumanCar) {
    CQW_PhysicsComponent& car = MakeCar(CarTest::TestCarRecords(), CVehicle::eFlag_Human);
    Ground ground;
    car.m_oEngine.m_ucFlags |= CCEngine::eFlag_ForwardDrive;
    // One step without pedals is enough to fill the reverse timer to its full release time and to
    // drop the forward flag.
    CarTest::Step(car, ground);
    EXPECT_EQ(car.m_oState.fReverseTime, g_fBrakeReleaseTime);
    EXPECT_EQ(car.m_oEngine.m_ucFlags & CCEngine::eFlag_ForwardDrive, 0);
    car.SetPedal(CVehicle::eControl_Brake, CVehicle::kPedalMax);
    CarTest::Step(car, ground);
    CarTest::Step(car, ground);
    // The timer was already full, so two braked steps do what takes 120 or 240 steps in the test
    // above.
    EXPECT_EQ(car.m_oEngine.m_cGear, CCEngine::kGearReverse);
}

// A pedal gives way when its value, after its response curve, is less than a tenth of the other's.
// It then drops to zero rather than being scaled down.
TEST_F(CarDriving, TheSmallerPedalGivesWay) {
    struct Case {
        int accelerator, brake;
        bool throttleKept, brakeKept;
    };
    const Case cases[] = {
        {127, 40, true, false},  // brake (40/127)^2.5 = 0.056 < 0.1 x throttle
        {127, 90, true, true},   // brake 0.42: both stay
        {10, 127, false, true},  // throttle (10/127)^1.5 = 0.022 < 0.1 x brake
        {60, 127, true, true},   // throttle 0.33: both stay
        {0, 0, false, false},
    };
    for (const Case& c : cases) {
        CQW_PhysicsComponent& car = MakeCar(CarTest::TestCarRecords());
        car.SetPedal(CVehicle::eControl_Accelerator, c.accelerator);
        car.SetPedal(CVehicle::eControl_Brake, c.brake);
        // PreManage alone turns the pedals into throttle and brake, so this test needs neither
        // ground nor a full step.
        car.PreManage(g_fFrameTime, false);
        EXPECT_EQ(car.m_oState.fThrottle > 0.0f, c.throttleKept) << c.accelerator << " " << c.brake;
        EXPECT_EQ(car.m_oState.fBrake > 0.0f, c.brakeKept) << c.accelerator << " " << c.brake;
        m_car.reset();
        IOLibTest::g_ramDrive->files.clear();
    }
}

TEST_F(CarDriving, LockedPreStepGivesNoThrottle) {
    CQW_PhysicsComponent& car = MakeCar(CarTest::TestCarRecords());
    car.SetPedal(CVehicle::eControl_Accelerator, CVehicle::kPedalMax);
    // The second argument locks the car for this step. The pedal stays down, but neither the car
    // nor its engine gets any throttle.
    car.PreManage(g_fFrameTime, true);
    EXPECT_EQ(car.m_oState.fThrottle, 0.0f);
    EXPECT_EQ(car.m_oEngine.m_fThrottle, 0.0f);
    car.PreManage(g_fFrameTime, false);
    // The pedal was not set again: the lock leaves its position alone, so full throttle is back
    // with the first unlocked step.
    EXPECT_EQ(car.m_oState.fThrottle, 1.0f);
}

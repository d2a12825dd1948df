// The rewind's sizes, its sample codes and the speed profile of a rewind, on cars that
// stand still (what the samples hold is not looked at here).
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "GameLib/Race/CQW_Vehicle.h"
#include "GameLib/Race/SQW_BonusData.h"
#include "GameLib/Replay/CQW_Tiger.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "tests/GameLib/Replay/FakeReplayOwner.h"
#include "tests/IOLib/EnFileFakes.h"

using NOX::GQuaternion;

namespace {

constexpr float kPi = 3.14159265358979f;

struct Tiger : CQW_Tiger {
    int Slow() const { return m_iSlowSamples; }
    int SlowStep() const { return m_iSlowStep; }
    float Accel() const { return m_fAccel; }
};

class RewindSamples : public IOLibTest::EnFileTest {
protected:
    void SetUp() override {
        IOLibTest::EnFileTest::SetUp();
        bonus.SetDefaults();
        for (CQW_Vehicle& car : cars) {
            car.InitComponents();
            car.GetPhysicsComponent()->SetComponents(nullptr, nullptr, nullptr, nullptr, nullptr);
        }
    }
    void TearDown() override {
        CQW_SoundManager::ReleaseManager();
        IOLibTest::EnFileTest::TearDown();
    }
    // A tiger over the two cars with the bonus record as the test set it.
    void Make(Tiger& tiger) {
        tiger.SetStuntsData(&bonus);
        tiger.SetVehicleManager(&owner);
        tiger.SetVehicles(2, cars);
    }
    // steps of driving (samples recorded).
    static void Drive(Tiger& tiger, int steps) {
        for (int i = 0; i < steps; ++i) ASSERT_EQ(tiger.Update(false), CQW_Tiger::eDriving);
    }

    SQW_BonusData bonus;
    CQW_Vehicle cars[2];
    GameLibTest::FakeReplayOwner owner;
};

TEST_F(RewindSamples, SizesFollowTheReach) {
    struct Row {
        float duration;
        int period, ring, mobRing;
    };
    // 5.0 s over the step of 1/60 s is 299.99997 in single precision: the step count
    // is whole before it is divided.
    const Row rows[] = {{5.0f, 30, 300, 150}, {2.0f, 12, 120, 60}, {1.0f, 6, 60, 30}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.duration);
        bonus.fTigerDuration = row.duration;
        Tiger tiger;
        Make(tiger);
        EXPECT_EQ(tiger.GetSnapshotPeriod(), row.period);
        EXPECT_EQ(tiger.GetRingSize(), row.ring);
        EXPECT_EQ(tiger.GetMobRingSize(), row.mobRing);
    }
}

TEST_F(RewindSamples, ScalarCodes) {
    struct Row {
        const char* what;
        uint32_t (*encode)(float);
        float value;
        uint32_t code;
    };
    const Row rows[] = {
        {"steer", CQW_Tiger::EncodeSteer, -1.0f, 0},     {"steer", CQW_Tiger::EncodeSteer, 0.0f, 63},
        {"steer", CQW_Tiger::EncodeSteer, 1.0f, 127},    {"steer", CQW_Tiger::EncodeSteer, -3.0f, 0},
        {"steer", CQW_Tiger::EncodeSteer, 1.5f, 127},    {"travel", CQW_Tiger::EncodeTravel, -1.0f, 0},
        {"travel", CQW_Tiger::EncodeTravel, 1.0f, 255},  {"travel", CQW_Tiger::EncodeTravel, 0.0f, 127},
        {"angle", CQW_Tiger::EncodeAngle, -kPi / 2, 191}, {"angle", CQW_Tiger::EncodeAngle, 0.0f, 0},
        {"angle", CQW_Tiger::EncodeAngle, kPi, 127},      {"angle", CQW_Tiger::EncodeAngle, 5.0f * kPi, 127},
    };
    for (const Row& row : rows) EXPECT_EQ(row.encode(row.value), row.code) << row.what << " " << row.value;
}

TEST_F(RewindSamples, RotationsComeBackWithEitherSignOfW) {
    std::vector<GQuaternion> rotations;
    for (float w : {1.0f, 0.7f, 0.3f, 0.1f}) {
        for (float sign : {1.0f, -1.0f}) {
            const float r = std::sqrt(1.0f - w * w);
            rotations.emplace_back(0.6f * r, -0.48f * r, 0.64f * r, sign * w);
            rotations.emplace_back(-r, 0.0f, 0.0f, sign * w);
        }
    }
    for (const GQuaternion& q : rotations) {
        SCOPED_TRACE(testing::Message() << q.x << " " << q.y << " " << q.z << " " << q.w);
        uint32_t words[3];
        CQW_Tiger::EncodeCarRotation(q, 0.0f, words);
        const GQuaternion car = CQW_Tiger::DecodeCarRotation(words);
        EXPECT_NEAR(car.x, q.x, 1e-5f);
        EXPECT_NEAR(car.y, q.y, 1e-5f);
        EXPECT_NEAR(car.z, q.z, 1e-5f);
        EXPECT_NEAR(car.w, q.w, 1e-5f);
        EXPECT_EQ(words[2] & 0x7Fu, 63u);  // the steering shares the third word
        _CQW_TigerMobData_ mob{};
        CQW_Tiger::EncodeMobRotation(q, mob);
        const GQuaternion m = CQW_Tiger::DecodeMobRotation(mob);
        EXPECT_GT(m.x * q.x + m.y * q.y + m.z * q.z + m.w * q.w, 0.9999f);
    }
}

TEST_F(RewindSamples, AFlatRotationDecodesWithoutNaN) {
    // w = 0: the rounded components square to just over 1, and the root of what is left
    // would be taken of a negative number.
    const float c = std::sqrt(1.0f / 3.0f);
    for (const GQuaternion& q : {GQuaternion(c, c, c, 0.0f), GQuaternion(-c, c, -c, -0.0f), GQuaternion(1.0f, 0.0f, 0.0f, 0.0f)}) {
        uint32_t words[3];
        CQW_Tiger::EncodeCarRotation(q, 0.0f, words);
        const GQuaternion d = CQW_Tiger::DecodeCarRotation(words);
        for (float v : {d.x, d.y, d.z, d.w}) EXPECT_FALSE(std::isnan(v));
        EXPECT_NEAR(d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w, 1.0f, 1e-5f);
        _CQW_TigerMobData_ mob{};
        CQW_Tiger::EncodeMobRotation(q, mob);
        const GQuaternion m = CQW_Tiger::DecodeMobRotation(mob);
        for (float v : {m.x, m.y, m.z, m.w}) EXPECT_FALSE(std::isnan(v));
    }
}

TEST(RewindSlerp, TurnsAtAnEvenRateAlongTheShorterArc) {
    // Turns about y by angle a are (0, sin(a/2), 0, cos(a/2)).
    auto about = [](float a) { return GQuaternion(0.0f, std::sin(a / 2), 0.0f, std::cos(a / 2)); };
    const GQuaternion from = about(0.0f), to = about(kPi / 2);
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
        const GQuaternion q = CQW_Tiger::Slerp(from, to, t);
        EXPECT_NEAR(q.y, std::sin(t * kPi / 4), 1e-6f) << t;
        EXPECT_NEAR(q.w, std::cos(t * kPi / 4), 1e-6f) << t;
    }
    // -to is the same turn: halfway is still the quarter turn's half.
    const GQuaternion q = CQW_Tiger::Slerp(from, GQuaternion(-to.x, -to.y, -to.z, -to.w), 0.5f);
    EXPECT_NEAR(q.y, std::sin(kPi / 8), 1e-6f);
    // Nearly equal rotations: no division by a vanishing sine.
    const GQuaternion n = CQW_Tiger::Slerp(from, GQuaternion(0.0f, 1e-6f, 0.0f, 1.0f), 0.5f);
    EXPECT_FALSE(std::isnan(n.w));
    EXPECT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z + n.w * n.w, 1.0f, 1e-6f);
}

TEST_F(RewindSamples, ARewindNeedsMoreThanFiftySamples) {
    Tiger tiger;
    Make(tiger);
    Drive(tiger, 50);
    EXPECT_EQ(tiger.Update(true), CQW_Tiger::eDriving);  // 50 available: refused, 51 recorded
    EXPECT_EQ(tiger.GetFilled(), 51);
    const int frame = tiger.GetFrame();
    EXPECT_EQ(tiger.Update(true), CQW_Tiger::eRewinding);
    EXPECT_EQ(tiger.GetFrame(), frame - 1);  // the first step goes back one sample
    EXPECT_EQ(tiger.GetTimeScale(), 0.0f);
}

TEST_F(RewindSamples, SpeedGrowsToItsTopAndFallsBackAfterTheRelease) {
    Tiger tiger;
    Make(tiger);
    Drive(tiger, 300);
    ASSERT_EQ(tiger.Update(true), CQW_Tiger::eRewinding);
    EXPECT_NEAR(tiger.Accel(), 0.000875f, 1e-8f);
    EXPECT_FLOAT_EQ(tiger.GetPosition(), 0.05f);
    // Held: the speed grows by 0.00175 a step from 0.05 until 25 samples are passed.
    int step = 0;
    float previous = tiger.GetPosition();
    while (tiger.GetSamplesBack() < 25) {
        ++step;
        const int state = tiger.Update(true);
        ASSERT_TRUE(state == 1 || state == 2) << step;
        ASSERT_NEAR(tiger.GetSpeed(), 0.05f + 0.00175f * step, 1e-4f) << step;
        EXPECT_NEAR(tiger.GetTimeScale(), previous - tiger.GetPosition(), 1e-5f);
        previous = tiger.GetPosition();
        ASSERT_LT(step, 1000);
    }
    EXPECT_NEAR(tiger.GetSpeed(), 0.3f, 0.002f);  // it has just reached the top
    for (int i = 0; i < 20; ++i) {
        tiger.Update(true);
        EXPECT_FLOAT_EQ(tiger.GetSpeed(), 0.3f);
    }
    // Released: back to 0.05 within 25 samples, then stepping back to a snapshot.
    const int backAtRelease = tiger.GetSamplesBack();
    float top = tiger.GetSpeed();
    int state = tiger.Update(false);
    EXPECT_EQ(tiger.Slow() + (state == 1 ? 1 : 0), 25);
    while (state == 1 || state == 2) {
        EXPECT_LT(tiger.GetSpeed(), top);
        top = tiger.GetSpeed();
        state = tiger.Update(false);
        ASSERT_LE(tiger.GetSamplesBack() - backAtRelease, 25);
    }
    // Back at the start speed, give or take the last step's change.
    EXPECT_NEAR(tiger.GetSpeed(), 0.05f, 0.002f);
    EXPECT_TRUE(state == CQW_Tiger::eStepBack || state == CQW_Tiger::eReplay || state == CQW_Tiger::ePause ||
                state == CQW_Tiger::eDriving);
}

TEST_F(RewindSamples, ARunningRewindStopsWhenTwentyFiveSamplesAreLeft) {
    Tiger tiger;
    Make(tiger);
    Drive(tiger, 80);
    int state = tiger.Update(true);
    int filledBefore = 0;
    int guard = 0;
    while (tiger.SlowStep() <= 0 && guard++ < 5000) {
        ASSERT_TRUE(state == 1 || state == 2);
        filledBefore = tiger.GetFilled();
        state = tiger.Update(true);
    }
    // Still held, but the slowdown began in the step that found only 25 samples.
    EXPECT_EQ(filledBefore, 25);
    EXPECT_GT(tiger.SlowStep(), 0);
}

TEST_F(RewindSamples, ThePauseAfterARewindLastsTheStopFrames) {
    for (int stop : {0, 3}) {
        SCOPED_TRACE(stop);
        bonus.iTigerStopFrames = stop;
        Tiger tiger;
        Make(tiger);
        Drive(tiger, 100);
        int state = tiger.Update(true);
        for (int i = 0; i < 10; ++i) state = tiger.Update(true);
        std::vector<int> after;
        std::vector<float> scales;
        do {
            state = tiger.Update(false);
            if (state >= 3) {
                after.push_back(state);
                scales.push_back(tiger.GetTimeScale());
            }
        } while (state != CQW_Tiger::eDriving && after.size() < 200);
        ASSERT_FALSE(after.empty());
        // The states after the slowdown: stepping back, the replay, the pause, then driving.
        int pauses = 0;
        for (size_t i = 0; i < after.size(); ++i) {
            if (after[i] == CQW_Tiger::ePause) {
                ++pauses;
                EXPECT_EQ(scales[i], 0.0f);
            }
            if (i > 0) {
                EXPECT_GE(after[i], after[i - 1]);
            }
        }
        EXPECT_EQ(pauses, stop);
        EXPECT_EQ(tiger.GetTimeScale(), 1.0f);
    }
}

}  // namespace

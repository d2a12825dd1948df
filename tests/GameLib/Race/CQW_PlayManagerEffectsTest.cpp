// The play manager's step: the effect sounds of the car a player follows (rewind over
// crash effect over knock-out), the nitro screen effect, drafting and throttle time, and
// a step of eight cars that allocates nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CameraLib/CCameraMng.h"
#include "CameraLib/IQW_CameraWorld.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/CQW_SoundEffect.h"
#include "GameLib/World/SAfxBools.h"
#include "tests/Core/RecordingAllocator.h"
#include "tests/GameLib/Race/PlayRig.h"
#include "tests/Support/AllocationCount.h"

namespace PlayTest {
namespace {

// An effect sound that writes down what it is told; it stays audible after a stop
// until the test lets it fall idle.
struct RecordingSound : CQW_SoundEffect {
    explicit RecordingSound(std::vector<std::string>& log, const char* name) : m_log(log), m_name(name) {}
    void DoEffect(float intensity) override {
        m_log.push_back(m_name + " do");
        last = intensity;
        m_iDuckState = m_iSoundState = eOn;
    }
    void StopEffect() override { m_log.push_back(m_name + " stop"); }
    void Suspend(bool on) override { m_log.push_back(m_name + (on ? " suspend" : " resume")); }
    void FallIdle() { m_iDuckState = m_iSoundState = eIdle; }
    float last = -1.0f;

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

// The race world's after-effect switches, written down.
struct RecordingWorld : NOX::IQW_CameraWorld {
    void AddCamera(const NOX::CCamera*) override {}
    bool RemoveCamera(const NOX::CCamera*) override { return false; }
    void SetupAfx(u32 on, u32 off, u32 viewport) override { calls.push_back({on, off, viewport}); }
    struct Call {
        u32 on, off, viewport;
    };
    std::vector<Call> calls;
};

class Effects : public PlayRig {
protected:
    void MakeFollowed(int cars = 2) {
        Make(cars);
        Human(0);
        CQW_SoundComponent& sound = *cars_[0].GetSoundComponent();
        sound.SetHighDetail(true);
        sound.SetStaminaEffect(&stamina);
        sound.SetCrashEffect(&crash);
        manager.SetAfterFX(&world);
    }
    std::vector<std::string> sounds;
    RecordingSound stamina{sounds, "ko"};
    RecordingSound crash{sounds, "crash"};
    RecordingWorld world;
    CQW_Vehicle (&cars_)[kMaxCars] = cars;
};

TEST_F(Effects, ACrashOverAKnockOutParksItsSoundUntilTheCrashHasFaded) {
    MakeFollowed();
    Play(0).m_fKOTime = 5.0f;
    manager.Update(kStep);
    EXPECT_EQ(manager.GetEffectLevel(), CQW_PlayManager::eLevelKnockOut);
    EXPECT_EQ(manager.GetEffectState(1), CQW_PlayManager::eEffectPlaying);
    EXPECT_EQ(sounds, std::vector<std::string>({"ko do"}));
    EXPECT_FLOAT_EQ(stamina.last, (5.0f - kStep) / (1.0f * 10.0f));

    sounds.clear();
    Play(0).m_fCrashEffectTime = 2.0f;
    manager.Update(kStep);
    EXPECT_EQ(manager.GetEffectLevel(), CQW_PlayManager::eLevelCrash);
    EXPECT_EQ(manager.GetEffectState(1), CQW_PlayManager::eEffectSuspended);
    EXPECT_EQ(manager.GetEffectState(2), CQW_PlayManager::eEffectPlaying);
    EXPECT_EQ(sounds, std::vector<std::string>({"ko suspend", "crash do"}));
    EXPECT_FLOAT_EQ(crash.last, (2.0f - kStep) / params[0].fCrashEffectTime);

    // The crash effect ends: its sound stops, and the level waits for it to fade.
    sounds.clear();
    Play(0).m_fCrashEffectTime = 0.001f;  // runs out in this step
    manager.Update(kStep);
    manager.Update(kStep);
    EXPECT_EQ(manager.GetEffectLevel(), CQW_PlayManager::eLevelCrash);
    EXPECT_EQ(manager.GetEffectState(2), CQW_PlayManager::eEffectStopping);
    EXPECT_EQ(sounds, std::vector<std::string>({"crash stop"}));

    sounds.clear();
    crash.FallIdle();
    manager.Update(kStep);
    EXPECT_EQ(manager.GetEffectLevel(), CQW_PlayManager::eLevelKnockOut);
    EXPECT_EQ(manager.GetEffectState(2), CQW_PlayManager::eEffectIdle);
    EXPECT_EQ(manager.GetEffectState(1), CQW_PlayManager::eEffectPlaying);
    EXPECT_EQ(sounds, std::vector<std::string>({"ko resume", "ko do"}));

    // The knock-out ends too: nothing is current once its sound is idle.
    sounds.clear();
    Play(0).m_fKOTime = 0.001f;
    manager.Update(kStep);
    EXPECT_EQ(sounds, std::vector<std::string>({"ko stop"}));
    stamina.FallIdle();
    manager.Update(kStep);
    EXPECT_EQ(manager.GetEffectLevel(), -1);
    EXPECT_EQ(manager.GetEffectState(1), CQW_PlayManager::eEffectIdle);
}

TEST_F(Effects, ACarNoViewportFollowsPlaysNoSound) {
    MakeFollowed();
    cars[0].GetSoundComponent()->SetHighDetail(false);
    Play(0).m_fKOTime = 5.0f;
    manager.Update(kStep);
    EXPECT_EQ(manager.GetEffectLevel(), CQW_PlayManager::eLevelKnockOut);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(Effects, RunningBackwardsTheFirstCarWithCareerEffectsHoldsTheRewind) {
    MakeFollowed(3);
    Car(0).m_ucRPGEffects = 0;
    Play(1).m_fKOTime = 5.0f;
    manager.Update(-kStep);
    EXPECT_EQ(manager.GetEffectLevel(), CQW_PlayManager::eLevelRewind);
    EXPECT_EQ(manager.GetEffectVehicle(3), 1);
    EXPECT_EQ(Play(1).m_fKOTime, 5.0f);  // no career step ran
    EXPECT_TRUE(sounds.empty());
}

TEST_F(Effects, TheNitroScreenEffect) {
    MakeFollowed();
    // The race's first camera manager films car 0.
    CAbsRace race;
    CCameraMng* camera = CCameraMng::GetCameraMng(false, 0, nullptr, nullptr);
    ASSERT_NE(camera, nullptr);
    camera->SetTarget(Play(0).GetCameraComponent(), false);
    ASSERT_TRUE(race.AddCameraMng(camera));
    Car(0).SetRace(&race);

    struct Row {
        const char* what;
        bool nitro;
        bool filmed;
        bool ko;
        std::vector<u32> expected;  // on, off, viewport for each call
    };
    const Row rows[] = {
        {"nitro, filmed by the first camera", true, true, false, {NOX::AFX_NITRO_ON, 0, 0}},
        {"nitro, another viewport", true, false, false, {NOX::AFX_NITRO_ON, 0, 1}},
        {"no nitro", false, true, false, {NOX::AFX_NITRO_OFF, 0, 0, NOX::AFX_NITRO_OFF, 0, 1}},
        {"nitro under a knock-out", true, true, true, {NOX::AFX_NITRO_OFF, 0, 0, NOX::AFX_NITRO_OFF, 0, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Play(0).m_ucRPGState = row.nitro ? CQW_PlayComponent::kStateNitro : 0;
        Play(0).m_fKOTime = row.ko ? 5.0f : 0.0f;
        camera->SetTarget(row.filmed ? Play(0).GetCameraComponent() : nullptr, false);
        world.calls.clear();
        manager.Update(kStep);
        std::vector<u32> got;
        for (const RecordingWorld::Call& c : world.calls) got.insert(got.end(), {c.on, c.off, c.viewport});
        EXPECT_EQ(got, row.expected);
    }
    Car(0).SetRace(nullptr);
    race.RemoveCameraMng(camera);
    CCameraMng::ReleaseCameraMng(camera);
}

TEST_F(Effects, PostUpdateCountsThrottleAndDraftingTime) {
    MakeFollowed();
    Car(0).m_oState.fThrottle = 0.5f;
    Car(0).m_oEngine.m_cGear = CCEngine::kGearFirst;
    Car(1).m_oState.fThrottle = 0.5f;
    Car(1).m_oEngine.m_cGear = CCEngine::kGearNeutral;
    Car(0).m_fDragFactor = 0.9f;
    for (int s = 0; s < 90; ++s) manager.PostUpdate(kStep);
    EXPECT_NEAR(results[0].fThrottleTime, 1.5f, 1e-4f);
    EXPECT_EQ(results[1].fThrottleTime, 0.0f);
    EXPECT_NEAR(Play(0).m_fDraftTime, 1.5f, 1e-4f);
    // Out of the slipstream: the stint is reported and its whole seconds kept.
    Car(0).m_fDragFactor = 1.0f;
    manager.PostUpdate(kStep);
    EXPECT_EQ(log.Count(0, 8), 1);
    EXPECT_EQ(results[0].fDraftTime, 1.0f);
    EXPECT_EQ(Play(0).m_fDraftTime, 0.0f);
    // Finished cars count nothing.
    Car(0).SetFlags(Car(0).GetFlags() | CQW_PlayComponent::kVehFinished);
    manager.PostUpdate(kStep);
    EXPECT_NEAR(results[0].fThrottleTime, 1.5f + kStep, 1e-4f);
}

TEST_F(Effects, EightCarsStepWithoutAllocating) {
    MakeFollowed(8);
    for (int i = 0; i < 8; ++i) Play(i).m_sLap = Play(i).m_sMaxLap = 1;
    manager.SetInitialRacePosition();
    auto step = [&](int s) {
        for (int i = 0; i < 8; ++i) {
            // Every car drives 10 m a step at its own pace; the field reshuffles.
            float d = Driver(i).GetLapDistance() - (5.0f + float((i * 7 + s) % 9));
            if (d < 0.0f) d += kLap;
            Move(i, d);
            Play(i).m_ucSlipstream = static_cast<uint8_t>(1u << ((i + 1) % 8));
            Car(i).m_fDragFactor = s % 50 < 25 ? 0.9f : 1.0f;
        }
        if (s % 100 == 10) Play(0).m_fKOTime = 1.0f;
        if (s % 100 == 40) Play(0).m_fCrashEffectTime = 0.5f;
        if (s % 100 == 70) {
            stamina.FallIdle();
            crash.FallIdle();
        }
        manager.Update(kStep);
        manager.PostUpdate(kStep);
    };
    step(0);  // whatever a first step makes once
    sounds.reserve(4096);  // the recordings' own memory
    world.calls.reserve(4096);
    CoreTest::RecordingAllocator heap;
    const long before = TestSupport::AllocationCount::Now();
    for (int s = 1; s <= 600; ++s) step(s);
    EXPECT_EQ(TestSupport::AllocationCount::Now() - before, 0);
    EXPECT_TRUE(heap.Calls(CoreTest::AllocatorCall::kAlloc).empty());
    EXPECT_TRUE(heap.Calls(CoreTest::AllocatorCall::kCalloc).empty());
    EXPECT_TRUE(heap.Calls(CoreTest::AllocatorCall::kRealloc).empty());
    EXPECT_TRUE(heap.Calls(CoreTest::AllocatorCall::kMemAlign).empty());
    // The race went on: laps were counted and places changed hands.
    EXPECT_GT(Play(0).m_sMaxLap, 2);
    EXPECT_GT(log.Count(0, CQW_PlayManager::kMsgPositions), 0);
}

}  // namespace
}  // namespace PlayTest

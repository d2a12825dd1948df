// The race's fixed-step frame and one step: how much real time becomes how many steps
// (the catch-up clamp, time speed, pause, the rewind's stepping requests, the input
// hook), and what a step runs, in which order, and which clocks it moves.
#include <gtest/gtest.h>

#include <cmath>

#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Sound/DUX_TigerEffectSound.h"
#include "GameLib/Vehicle/STerrain.h"
#include "tests/GameLib/Race/RaceRig.h"
#include "tests/Support/MemoryFileSystem.h"

namespace RaceTest {
namespace {

// A rewind effect that writes down what it is told.
struct RecordingEffect : DUX_TigerEffectSound {
    // Keeps the argument of each call in order, so both the number of calls and their values can
    // be compared.
    void Suspend(bool on) override { suspends.push_back(on); }
    std::vector<bool> suspends;
};

class RaceFrame : public RaceRig {};

TEST_F(RaceFrame, RealTimeBecomesWholeSteps) {
    // One frame for each row: the state before it, the real time passed in, and what must come
    // out. Times are in steps except for dt, which is in seconds.
    struct Case {
        const char* name;
        // Decides whether a long frame is caught up. At 10 a frame of 100 ms still becomes six
        // steps; at 11 it is cut to one, and the count starts over and ends at 1.
        int frameCount;
        ETimeSpeed speed;
        bool paused;
        int hook;
        // The answers of successive steps. After 1, 1, 0 the third step is the last one, while 1
        // followed by -1 lets the frame run on until it has made sixty.
        std::vector<int> requests;
        float dt;  // seconds
        int steps;
        // A frame that completes a step signals once with the time it ran, however many steps that
        // was. Paused frames and those stopped by the hook signal 0, and a frame too short for a
        // step signals nothing.
        std::vector<float> signals;  // in steps
        // Paused, 2.5 steps leave 0.5: the whole steps are used up without being run, so the end
        // of a pause does not set off a burst of steps.
        float after;                 // the accumulator afterwards, in steps
        int frameCountAfter;
        int suspends;
    };
    const Case cases[] = {
        {"just short of a step", 0, eTimeSpeed_Normal, false, 0, {}, 0.98f * kStep, 0, {}, 0.98f, 0, 0},
        {"100 ms after ten frames", 11, eTimeSpeed_Normal, false, 0, {}, 0.1f, 1, {1.0f}, 0.0f, 1, 0},
        {"100 ms within ten frames", 10, eTimeSpeed_Normal, false, 0, {}, 0.1f, 6, {6.0f}, 0.0f, 11, 0},
        {"time stopped", 0, eTimeSpeed_Stopped, false, 0, {}, kStep, 0, {}, 0.0f, 0, 0},
        {"four times as fast", 0, eTimeSpeed_Quadruple, false, 0, {}, kStep, 4, {4.0f}, 0.0f, 1, 0},
        {"paused", 0, eTimeSpeed_Normal, true, 0, {}, 2.5f * kStep, 0, {0.0f}, 0.5f, 1, 2},
        {"rewind back to back, then stop", 0, eTimeSpeed_Normal, false, 0, {1, 1, 0}, kStep, 3, {3.0f}, 0.0f, 1, 0},
        {"rewind, then none", 0, eTimeSpeed_Normal, false, 0, {1, -1}, kStep, 60, {60.0f}, 0.0f, 1, 0},
        // The viewer restarts the race at the replay's end: its frame count starts again.
        {"the replay at its end", 0, eTimeSpeed_Normal, false, 1, {}, 3.0f * kStep, 0, {0.0f}, 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Create();
        race->scripted = true;
        race->requests.assign(c.requests.begin(), c.requests.end());
        race->hook = c.hook;
        race->SetTimeSpeed(c.speed);
        race->SetFrameCount(c.frameCount);
        race->SetPause(c.paused);
        CQW_SoundManager* sounds = CQW_SoundManager::GetManager();
        // Empties the sound manager so that the recording effect is the one in use, both in the
        // manager and in the race's own rewind.
        sounds->UnInit();
        RecordingEffect* effect = NOX_NEW RecordingEffect;
        sounds->SetTigerEffect(effect);
        race->vm->GetTiger().SetEffectSound(effect);

        race->Frame(c.dt);
        EXPECT_EQ(race->steps, c.steps);
        ASSERT_EQ(race->signals.size(), c.signals.size());
        for (size_t i = 0; i < c.signals.size(); ++i) EXPECT_NEAR(race->signals[i], c.signals[i] * kStep, 1e-5f);
        EXPECT_NEAR(race->GetTimeAccumulator(), c.after * kStep, 1e-6f);
        EXPECT_EQ(race->GetFrameCount(), c.frameCountAfter);
        // Each expected call passes false. In the paused row there are two, one for each whole
        // step that was used up.
        EXPECT_EQ(effect->suspends, std::vector<bool>(c.suspends, false));
        // The input hook runs before each step. A paused frame never asks it, and one that ends
        // the frame is asked once, with no step after it.
        EXPECT_EQ(race->hooks, c.paused ? 0 : c.hook ? 1 : c.steps);
        // The race goes first, because its rewind still refers to the effect when the sound
        // manager is emptied on the next line.
        race.reset();
        sounds->UnInit();
    }
}

TEST_F(RaceFrame, TimeShortOfAStepWaitsForTheNextFrame) {
    Create();
    race->scripted = true;
    // The first two frames add up to 0.9 of a step and the third brings the missing tenth. Only
    // that last one signals.
    race->Frame(0.5f * kStep);
    race->Frame(0.4f * kStep);
    EXPECT_EQ(race->steps, 0);
    race->Frame(0.1f * kStep);
    EXPECT_EQ(race->steps, 1);
    EXPECT_EQ(race->signals.size(), 1u);
}

TEST_F(RaceFrame, AStepIsTwoSubStepsThePostPhysicsUpdateThenTheCamerasInViewportOrder) {
    Create();
    RecordingCamera* first = NOX_NEW RecordingCamera(log, "0");
    RecordingCamera* second = NOX_NEW RecordingCamera(log, "1");
    ASSERT_TRUE(race->AddCameraMng(first));
    ASSERT_TRUE(race->AddCameraMng(second));
    // Drops whatever the creation and the adding of the cameras have logged, so the list below
    // holds a single step.
    log.calls.clear();
    EXPECT_EQ(race->Step(), -1);
    EXPECT_EQ(log.Names(), std::vector<std::string>({"update", "update", "post", "move 0", "move 1"}));
    // The two physics updates get half a step each, 1/120 second, while everything after them gets
    // the full sixtieth.
    const float expected[] = {1.0f / 120.0f, 1.0f / 120.0f, kStep, kStep, kStep};
    for (size_t i = 0; i < log.calls.size(); ++i) EXPECT_FLOAT_EQ(log.calls[i].value, expected[i]) << i;
    EXPECT_EQ(first->moveFlags, std::vector<bool>({true, false}));
    // The count goes up by sub-steps, so a single step already makes it 2.
    EXPECT_EQ(race->GetStepCount(), 2);

    // While the rewind steps back to back the cameras stay.
    race->vm->request = 1;
    log.calls.clear();
    EXPECT_EQ(race->Step(), 1);
    EXPECT_EQ(log.Names(), std::vector<std::string>({"update", "update", "post"}));
    race->RemoveCameraMng(first);
    race->RemoveCameraMng(second);
    first->Release();
    second->Release();
}

// Each sub-step rumbles the controller of a car a player drives, unless the race runs
// slow or fast.
TEST_F(RaceFrame, EachSubStepRumblesThePlayersCar) {
    Create();
    {
        // The file is needed for loading only; this block closes before the race is stepped.
        TestSupport::MemoryFileSystem fs;
        fs.Put(CRumbleManager::kFileName, "<R><E name=\"Grass\"><C><S val=\"1\"/></C></E></R>");
        for (int i = 0; i < 2; ++i) {
            CQW_PlayComponent& play = *Data(i)->m_poVehicle->GetPlayComponent();
            ASSERT_TRUE(play.GetRumbleManager().LoadXMLParameters(CRumbleManager::kFileName));
        }
    }
    STerrain grass;
    grass.SetDefaults(1);
    // Both cars get the same ground, speed and rumble parameters. What tells them apart is the
    // device and the flags set on car 0 next.
    for (int i = 0; i < 2; ++i) {
        for (int w = 0; w < 4; ++w) Phys(i).GetWheel(w).SetTerrain(&grass);
        Phys(i).m_oState.fSpeed = 10.0f;
    }
    Data(0)->m_iPhysicalDevice = 0;  // car 1 is nobody's
    Phys(0).ClearFlags(CQW_PlayComponent::kVehNoEffects);  // on the move, racing
    // The present flags are passed along with the new one, so that none of them gets lost.
    Phys(0).SetFlags(Phys(0).GetFlags() | CVehicle::eFlag_Human);
    const CRumbleManager& rumble0 = Data(0)->m_poVehicle->GetPlayComponent()->GetRumbleManager();
    const CRumbleManager& rumble1 = Data(1)->m_poVehicle->GetPlayComponent()->GetRumbleManager();
    race->Step();
    EXPECT_STREQ(rumble0.GetSlot(0, 0).m_sName, "Grass");
    // Two sub-steps of a sixtieth each went by.
    EXPECT_NEAR(rumble0.GetSlot(0, 0).m_fPhase, 1.0f + 2.0f / 60.0f, 1e-5f);
    // An index of -1 marks an empty slot.
    EXPECT_EQ(rumble1.GetSlot(0, 0).m_iEffect, -1);
    race->SetTimeSpeed(eTimeSpeed_Half);
    race->Step();
    // Changing the speed is not enough by itself: the step run at half speed is what clears the
    // slot that was rumbling.
    EXPECT_EQ(rumble0.GetSlot(0, 0).m_iEffect, -1);
    EXPECT_EQ(Data(0)->m_poVehicle->GetPlayComponent()->m_iRumbleEffect, 0);
    race->SetTimeSpeed(eTimeSpeed_Normal);
}

TEST_F(RaceFrame, TheClocksRunOnlyAfterTheStartByTheStepAsScaled) {
    Cars(3, 0);
    Create();
    // Preset to 5 so that two things can be seen: the steps before the start leave the clocks
    // alone, and the start then sets them to zero.
    for (SCompetitorRaceData& r : records) r.m_fRaceTime = r.m_fLapTime = 5.0f;
    Steps(3);
    EXPECT_EQ(race->GetRaceTime(), 0.0f);
    EXPECT_EQ(records[0].m_fRaceTime, 5.0f);
    EXPECT_EQ(records[0].m_fLapTime, 5.0f);

    race->StartRace();
    // Marked after the start, which has already zeroed this car's clocks. The 7 set on the next
    // line and the lap time of 0 must therefore both stay.
    records[1].m_bStopped = true;
    records[1].m_fRaceTime = 7.0f;
    // Four steps at half scale add up to 2/60 second, on the race clock and on the cars' clocks
    // alike.
    race->vm->scale = 0.5f;  // the rewind's slow motion
    Steps(4);
    const float step = 0.5f * kStep;
    EXPECT_FLOAT_EQ(race->GetRaceTime(), 4.0f * step);
    for (int i : {0, 2}) {
        EXPECT_FLOAT_EQ(records[i].m_fRaceTime, 4.0f * step) << i;
        EXPECT_FLOAT_EQ(records[i].m_fLapTime, 4.0f * step) << i;
    }
    EXPECT_EQ(records[1].m_fRaceTime, 7.0f);  // a stopped car's clocks stand
    EXPECT_EQ(records[1].m_fLapTime, 0.0f);
}

TEST_F(RaceFrame, WithATimeLimitEachCarShowsTheTimeLeft) {
    settings.m_fTimeLimit = 10.0f;
    Create();
    race->StartRace();
    // The full limit shows before the first step has run.
    EXPECT_EQ(records[0].m_fRaceTime, 10.0f);
    // Thirty steps are half a second: the race time falls to 9.5 while the lap time climbs to 0.5,
    // so only the race time is turned round.
    Steps(30);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(records[i].m_fRaceTime, 10.0f - race->GetRaceTime()) << i;
        EXPECT_FLOAT_EQ(records[i].m_fLapTime, 30.0f * kStep) << i;
    }
}

TEST_F(RaceFrame, TheStartReleasesEveryCar) {
    Cars(3, 1);
    Create();
    // Initialised but not started, so the cars are still held when they are looked at.
    race->Init();
    for (int i = 0; i < 3; ++i) {
        Phys(i).SetFlags(CVehicle::eFlag_Countdown);
        EXPECT_TRUE(Phys(i).CheckFlags(CVehicle::eFlag_Halted)) << i;  // held on the grid
    }
    race->StartRace();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Phys(i).CheckFlags(CVehicle::eFlag_Halted | CVehicle::eFlag_Countdown)) << i;
    EXPECT_TRUE(race->IsRaceStarted());
}

TEST_F(RaceFrame, PauseFiresOnceEachWay) {
    Create();
    race->SetPause(true);
    // Setting the state it already has must not fire a second event.
    race->SetPause(true);
    EXPECT_TRUE(race->IsInPause());
    race->SetPause(false);
    race->SetPause(false);
    EXPECT_EQ(events.Kinds(), std::vector<int>({CAbsRace::eEvent_Pause, CAbsRace::eEvent_Resume}));
}

TEST(RaceTimeSpeed, TheSixFactors) {
    const float factors[] = {0.0f, 0.25f, 0.5f, 1.0f, 2.0f, 4.0f};
    for (int s = 0; s < kNumTimeSpeeds; ++s) EXPECT_EQ(CAbsRace::GetTimeSpeedFactor(static_cast<ETimeSpeed>(s)), factors[s]);
    // 6 is the first value past the table and has to give normal speed rather than a read beyond
    // it.
    EXPECT_EQ(CAbsRace::GetTimeSpeedFactor(static_cast<ETimeSpeed>(6)), 1.0f);
}

}  // namespace
}  // namespace RaceTest

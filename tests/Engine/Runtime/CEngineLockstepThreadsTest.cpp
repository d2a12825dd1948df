// Scripted frames on the lockstep clock with engine threads waiting for retraces beside
// the frame loop: the frames see the same times on every run.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "Engine/Base/CThread.h"
#include "Platform/VI/VI.h"
#include "tests/Engine/Support/EngineTestSupport.h"

namespace {

// Both counters are written by the waiter threads and read by the thread that runs the frames,
// hence atomic.
std::atomic<int> g_woken{0};
std::atomic<int> g_waiting{0};

void* WaitForRetraces(void*) {
    // Counted before the first wait, so that ScriptedRun can hold back the engine until both
    // threads have got this far.
    ++g_waiting;
    for (;;) {
        VIWaitForRetrace();
        ++g_woken;
    }
}

// A world whose update takes a little real time, so that the waiting threads run
// during the frames.
class SlowWorld : public NOX::CWorld {
public:
    // The sleep is real time, which the frame times must not pick up.
    int Update(const float&, const float&) override {
        OSSleepMilliseconds(2);
        return 1;
    }
};

std::vector<std::string> ScriptedRun() {
    EngineTest::Scope scope;
    EngineTest::Log log;
    std::vector<std::string> out;
    NOX::CEngine engine;
    NOX::SEngineParams params;
    // Two retraces a frame: at 60 retraces a second each frame advances the clock by 1/30 s.
    params.uiSwapInterval = 2;
    engine.Initialize(&params);
    EngineTest::LoggingBehaviour* behaviour = NOX_NEW EngineTest::LoggingBehaviour(&log, "game");
    NOX::CBehaviour* wrapper = NOX_NEW NOX::CBehaviour(behaviour);
    engine.GetEntityManager()->GetBehavioursManager().Add(wrapper);
    NOX::CEntity* entity = NOX::CEntityManager::Create();
    NOX::CAIBase* ai = NOX::CAIManager::Create();
    ai->SetBehaviour(behaviour);
    entity->SetAI(ai);
    engine.GetEntityManager()->Add(entity);
    engine.GetEntityManager()->GetAIManager().Add(ai);
    NOX::Release(wrapper);
    NOX::Release(entity);
    NOX::Release(ai);

    NOX::CWorld* world = NOX_NEW SlowWorld;
    engine.GetWorldManager()->Add(world);
    NOX::Release(world);

    // The function runs twice in one process. With the first run's counts left over, the second
    // would not wait for its threads to start, and its wake-up check would pass without a single
    // wake-up.
    g_woken = 0;
    g_waiting = 0;
    {
        NOX::CThread first, second;
        first.Launch(&WaitForRetraces, nullptr, 65536, "first waiter", NOX::eThreadPriority_High, true);
        second.Launch(&WaitForRetraces, nullptr, 65536, "second waiter", NOX::eThreadPriority_Normal, true);
        while (g_waiting.load() < 2) OSSleepMilliseconds(1);
        Host::MutableSettings().frames = 15;
        engine.Run();
        // The waiters are cancelled and waited for as their objects go.
    }
    // Unless the waiters really woke during the frames, equal runs would say nothing about
    // threads.
    EXPECT_GT(g_woken.load(), 0);
    for (const EngineTest::LoggingBehaviour::Times& times : behaviour->times) {
        char line[64];
        // %a writes the float's exact value in hexadecimal, so comparing the strings compares the
        // times without rounding.
        std::snprintf(line, sizeof line, "t %a dt %a", times.t, times.dt);
        out.push_back(line);
    }
    char end[64];
    std::snprintf(end, sizeof end, "tick %u", OSGetTick());
    out.push_back(end);
    engine.Terminate();
    return out;
}

}  // namespace

TEST(CEngineLockstepThreads, FramesRepeatExactlyWithThreadsWaitingForRetraces) {
    const std::vector<std::string> first = ScriptedRun();
    const std::vector<std::string> second = ScriptedRun();
    EXPECT_EQ(first, second);
    // Fifteen frame lines and the closing tick line.
    ASSERT_EQ(first.size(), 16u);
    char expected[64];
    std::snprintf(expected, sizeof expected, "t %a dt %a", static_cast<float>(1.0 / 30.0),
                  static_cast<float>(1.0 / 30.0));
    EXPECT_EQ(first[1], expected);
    // 15 frames of 2 retraces make 30. The division comes first, so each retrace counts as a whole
    // number of ticks.
    std::snprintf(expected, sizeof expected, "tick %u", static_cast<u32>(30 * (OS_TIMER_CLOCK / 60)));
    EXPECT_EQ(first.back(), expected);
}

// On the lockstep clock a thread other than the driver sleeps and waits for retraces in
// lockstep time: it wakes at the retrace that reaches its deadline, and that retrace
// lets it run to its next wait before the driver goes on, however slow the thread is.
// Nothing deadlocks on it: a driver that waits for a sleeper, a woken thread that never
// waits again and a cancelled sleeper all let the other side go on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Host/Clock.h"
#include "Platform/Host/LockstepSchedule.h"
#include "Platform/OS/OS.h"
#include "Platform/VI/VI.h"
#include "Platform/VI/VIDisplay.h"
#include "tests/Support/SettingsScope.h"

namespace {

using Clock = std::chrono::steady_clock;

// What a follower thread saw: the retrace count each time it woke, after a piece of work
// that takes real time (a slow or loaded machine).
struct Follower {
    enum Wait { kSleep100ms, kRetrace, kRetraceThenSpin };
    Wait wait = kSleep100ms;
    std::mutex lock;
    std::vector<uint64_t> woke;
    std::atomic<bool> release{false};

    size_t Count() {
        std::lock_guard<std::mutex> hold(lock);
        return woke.size();
    }
    std::vector<uint64_t> Woke() {
        std::lock_guard<std::mutex> hold(lock);
        return woke;
    }
};

void* Follow(void* arg) {
    Follower* f = static_cast<Follower*>(arg);
    for (;;) {
        if (f->wait == Follower::kSleep100ms) {
            OSSleepMilliseconds(100);
        } else {
            VIWaitForRetrace();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        {
            std::lock_guard<std::mutex> hold(f->lock);
            f->woke.push_back(Host::RetraceCount());
        }
        if (f->wait == Follower::kRetraceThenSpin) {
            // Never blocks again until released.
            while (!f->release.load()) std::this_thread::yield();
            return nullptr;
        }
    }
}

class LockstepSleep : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings->clock = Host::ClockMode::Lockstep;
        m_settings->window = false;
        m_settings->dumpFrames.clear();
        VIImpl::VIDisplay::Reset();
        Host::SetRetraceCount(0);
        VIHostSetLockstepDriver();  // this thread moves the clock
    }
    void TearDown() override {
        VIImpl::VIDisplay::Reset();
        Host::SetRetraceCount(0);
    }

    // Starts the follower and returns once it waits for the clock.
    void Start(Follower& follower) {
        OSCreateThread(&m_thread, &Follow, &follower, nullptr, 0, 16, 0);
        OSResumeThread(&m_thread);
        while (Host::LockstepSchedule::Waiting() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Stop() {
        OSCancelThread(&m_thread);
        OSJoinThread(&m_thread, nullptr);
    }

    TestSupport::SettingsScope m_settings;
    OSThread m_thread;
};

// The follower's work lands on the retrace that woke it, and the driver sees it done as
// soon as that retrace returns.
TEST_F(LockstepSleep, AFollowerWakesAtItsRetraceAndRunsToItsNextWaitBeforeTheDriverGoesOn) {
    struct Case {
        Follower::Wait wait;
        uint64_t every;  // retraces between two wakes
    };
    for (const Case& c : {Case{Follower::kSleep100ms, 6}, Case{Follower::kRetrace, 1}}) {
        SCOPED_TRACE(c.every);
        VIImpl::VIDisplay::Reset();
        Host::SetRetraceCount(0);
        VIHostSetLockstepDriver();
        Follower follower;
        follower.wait = c.wait;
        Start(follower);
        for (uint64_t r = 1; r <= 30; ++r) {
            VIWaitForRetrace();
            ASSERT_EQ(follower.Count(), r / c.every) << "after retrace " << r;
        }
        Stop();
        std::vector<uint64_t> expected;
        for (uint64_t r = c.every; r <= 30; r += c.every) expected.push_back(r);
        EXPECT_EQ(follower.Woke(), expected);
    }
}

// The driver waits for the sleeper (here it joins it): the clock cannot move, so the
// sleeps last their real duration.
TEST_F(LockstepSleep, ADriverWaitingForASleeperLetsItSleepInRealTime) {
    Follower follower;
    Start(follower);
    const Clock::time_point start = Clock::now();
    while (follower.Count() < 3) OSSleepMilliseconds(5);
    const auto took = Clock::now() - start;
    Stop();
    EXPECT_GE(took, std::chrono::milliseconds(200));
    EXPECT_LT(took, Host::LockstepSchedule::kStallFallback);
    EXPECT_EQ(Host::RetraceCount(), 0u);
}

// A woken thread that never waits again holds the driver up once, for the fallback, and
// not at the retraces after.
TEST_F(LockstepSleep, AWokenThreadThatNeverWaitsAgainDoesNotStallTheDriver) {
    Follower follower;
    follower.wait = Follower::kRetraceThenSpin;
    Start(follower);
    const Clock::time_point start = Clock::now();
    for (int r = 0; r < 5; ++r) VIWaitForRetrace();
    const auto took = Clock::now() - start;
    follower.release = true;
    OSJoinThread(&m_thread, nullptr);
    EXPECT_GE(took, Host::LockstepSchedule::kRunFallback);
    EXPECT_LT(took, 2 * Host::LockstepSchedule::kRunFallback);
    EXPECT_EQ(follower.Woke(), std::vector<uint64_t>{1});
}

// A cancelled thread ends in the middle of its lockstep sleep (the join would let it run
// on after its real duration).
TEST_F(LockstepSleep, ACancelledSleeperEndsAtOnce) {
    Follower follower;
    Start(follower);
    Stop();
    EXPECT_EQ(follower.Count(), 0u);
}

}  // namespace

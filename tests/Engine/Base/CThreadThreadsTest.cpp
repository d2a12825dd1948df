// Engine threads and their container.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Core/NoxNew.h"
#include "Core/TSingleton.h"
#include "Engine/Base/CThread.h"
#include "Engine/Base/CThreadContainer.h"
#include "tests/Core/RecordingAllocator.h"

namespace {

// Shared by a test and the threads it starts, so the fields both sides touch while a thread runs
// are atomic. In the tests it is declared or made before the CThread object, so on leaving the
// scope the thread object goes first and the thread never sees a dead Work.
struct Work {
    std::atomic<int> steps{0};
    std::atomic<bool> unwound{false};
    std::atomic<bool> release{false};
    NOX::CThread* self = nullptr;
    std::atomic<int> cancelledOthers{0};
};

// Busy has no return, so this destructor runs only if cancelling the thread unwinds its stack. A
// thread that was simply dropped would leave the flag false.
struct UnwindMark {
    explicit UnwindMark(Work* w) : work(w) {}
    ~UnwindMark() { work->unwound = true; }
    Work* work;
};

// Runs until cancelled, writing to its own OS record between sleeps: a record freed
// under it would be reported.
void* Busy(void* arg) {
    Work* w = static_cast<Work*>(arg);
    UnwindMark mark(w);
    for (;;) {
        OSGetCurrentThread()->priority = 16;
        ++w->steps;
        OSSleepMilliseconds(2);
    }
}

// Ends once released.
void* UntilReleased(void* arg) {
    Work* w = static_cast<Work*>(arg);
    // Counts starts, not loop turns: the step tells the test that the function has been entered.
    ++w->steps;
    while (!w->release.load()) OSSleepMilliseconds(1);
    return nullptr;
}

// Polls up to 3000 times with a 1 ms sleep, so a thread that never gets there costs a few seconds
// instead of a hang. It reports nothing on giving up; the expectations after the call must catch
// that.
void WaitFor(const std::atomic<int>& value, int atLeast) {
    for (int i = 0; i < 3000 && value.load() < atLeast; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

NOX::CThreadContainer* Container() { return NOX::TSingleton<NOX::CThreadContainer>::GetInstance(); }

}  // namespace

TEST(CThreadThreads, ANewObjectHasNoThreadAndItsEndFreesNothing) {
    // Stands outside the block so that it is still recording when the thread object's destructor
    // runs.
    CoreTest::RecordingAllocator recorder;
    {
        NOX::CThread thread;
        EXPECT_EQ(thread.GetOSThread(), NOX::CThread::kNoThread);
        EXPECT_EQ(thread.GetStackBlock(), nullptr);
        EXPECT_FALSE(thread.IsRunning());
    }
    EXPECT_TRUE(recorder.Calls(CoreTest::AllocatorCall::kDealloc).empty());
}

TEST(CThreadThreads, ASecondLaunchKeepsOneEntryReusesTheStackAndIsRefusedWhileTheFirstRuns) {
    // The container is shared by the whole process, so the counts are checked relative to this
    // start.
    const unsigned long before = Container()->GetCount();
    Work work;
    NOX::CThread thread;
    ASSERT_TRUE(thread.Launch(&UntilReleased, &work, 65536, "first", NOX::eThreadPriority_Normal, true));
    WaitFor(work.steps, 1);
    void* stack = thread.GetStackBlock();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(stack) % 32, 0u);
    EXPECT_EQ(thread.GetStackSize(), 65536u);
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_EQ(Container()->GetCount(), before + 1);

    // Its record and stack still belong to the running thread.
    EXPECT_FALSE(thread.Launch(&UntilReleased, &work, 65536, "again", NOX::eThreadPriority_Normal, true));
    // Still 1: the refused launch did not enter the function.
    EXPECT_EQ(work.steps.load(), 1);

    work.release = true;
    // Launch is refused while the thread runs, so its end must be awaited. Clearing the release
    // flag earlier could also leave the first run looping for good.
    OSHostWaitForThreadEnd(thread.GetOSThread());
    EXPECT_FALSE(thread.IsRunning());
    work.release = false;
    ASSERT_TRUE(thread.Launch(&UntilReleased, &work, 4096, "second", NOX::eThreadPriority_High, true));
    // The counter was not reset, so the second start brings it to 2.
    WaitFor(work.steps, 2);
    EXPECT_EQ(thread.GetStackBlock(), stack);
    EXPECT_EQ(thread.GetOSThread()->priority, 8);
    EXPECT_EQ(Container()->GetCount(), before + 1);
    work.release = true;
}

TEST(CThreadThreads, TheEndOfARunningThreadsObjectCancelsItBeforeItsMemoryGoes) {
    const unsigned long before = Container()->GetCount();
    Work work;
    NOX::CThread* thread = NOX_NEW NOX::CThread;
    ASSERT_TRUE(thread->Launch(&Busy, &work, 65536, "busy", NOX::eThreadPriority_Normal, true));
    WaitFor(work.steps, 3);
    NOX::NOX_SAFE_DELETE(thread);
    EXPECT_TRUE(work.unwound.load());
    EXPECT_EQ(Container()->GetCount(), before);
    // Nothing of the thread runs any more.
    const int steps = work.steps.load();
    // About ten of Busy's 2 ms sleeps: a surviving thread would have raised the counter by then.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(work.steps.load(), steps);
}

namespace {
// Cancels every other registered engine thread, then waits to be released.
void* CancelOthers(void* arg) {
    Work* w = static_cast<Work*>(arg);
    Container()->CancelAllButCaller();
    // Stepping after the call lets the test know that the cancelling has returned.
    ++w->steps;
    while (!w->release.load()) OSSleepMilliseconds(1);
    return nullptr;
}
}  // namespace

TEST(CThreadThreads, CancellingFromAWorkerStopsEveryOtherRegisteredThreadButNotTheCaller) {
    Work a, b, killer;
    NOX::CThread ta, tb, tk;
    NOX::CThread mainThread(NOX::CThread::CallingThread);  // not registered: never cancelled
    EXPECT_EQ(mainThread.GetOSThread(), OSGetCurrentThread());
    ASSERT_TRUE(ta.Launch(&Busy, &a, 65536, "a", NOX::eThreadPriority_Normal, true));
    ASSERT_TRUE(tb.Launch(&Busy, &b, 65536, "b", NOX::eThreadPriority_Normal, true));
    // Busy sets up its mark before its first step. Without these waits a thread could be cancelled
    // before the mark exists, and its flag would stay false.
    WaitFor(a.steps, 1);
    WaitFor(b.steps, 1);
    ASSERT_TRUE(tk.Launch(&CancelOthers, &killer, 65536, "killer", NOX::eThreadPriority_High, true));
    WaitFor(killer.steps, 1);
    // The flags are read only once both threads have really ended.
    OSHostWaitForThreadEnd(ta.GetOSThread());
    OSHostWaitForThreadEnd(tb.GetOSThread());
    EXPECT_TRUE(a.unwound.load());
    EXPECT_TRUE(b.unwound.load());
    EXPECT_TRUE(tk.IsRunning());
    EXPECT_FALSE(OSGetCurrentThread()->cancelRequested.load());
    killer.release = true;
}

/*
 * Checks the asynchronous side of the DVD calls: which thread completes a request, in what order
 * waiting requests are served, and what cancelling, closing and chaining do. A test ties its own
 * record to a DVDFileInfo as user data, starts reads, and the callback fills in that record or a
 * shared list while the test thread polls. Disabling interrupts holds the drive at its first
 * request, which makes the queue behind it predictable. Callbacks and tests share atomics or data
 * under a mutex.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/DVD/DVD.h"
#include "Platform/Host/InterruptLock.h"
#include "Platform/OS/OS.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Support/TempDir.h"

namespace {

// Build it on the thread that starts the read, since caller is taken at construction. The two
// flags start at the opposite of what the test expects, so a callback that never ran cannot pass
// for a good one.
struct Completion {
    std::atomic<int> calls{0};
    std::atomic<s32> result{0};
    std::atomic<bool> heldInterruptLock{false};
    std::atomic<bool> onCallerThread{true};
    std::thread::id caller = std::this_thread::get_id();
};

// Completion order shared by the files of one test.
std::mutex g_orderMutex;
// Guarded by g_orderMutex, and cleared in SetUp because it outlives each test.
std::vector<int> g_order;

void Record(s32 result, DVDFileInfo* info) {
    Completion* c = static_cast<Completion*>(DVDGetUserData(&info->cb));
    c->result = result;
    c->heldInterruptLock = Host::InterruptLockDepth() > 0;
    c->onCallerThread = std::this_thread::get_id() == c->caller;
    // Counted last: a thread that sees the new count also sees the fields stored before it, which
    // WaitFor's callers depend on.
    ++c->calls;
}

void RecordOrder(s32, DVDFileInfo* info) {
    std::lock_guard<std::mutex> lock(g_orderMutex);
    // The user data here is the file's number itself, cast to a pointer, and must not be
    // dereferenced.
    g_order.push_back(static_cast<int>(reinterpret_cast<intptr_t>(DVDGetUserData(&info->cb))));
}

// Polls for up to 2500 x 2 ms, about 5 seconds, and returns false if the count is still short, so
// a lost callback fails the test instead of hanging it.
bool WaitFor(const std::atomic<int>& calls, int n) {
    for (int i = 0; i < 2500 && calls.load() < n; ++i) OSSleepMilliseconds(2);
    return calls.load() >= n;
}

class DVDThreadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings->discDir = m_disc.Path();
        // f0.bin holds 64 times 'a', f1.bin 'b' and so on, so the contents tell which file was
        // read. 64 is a multiple of 32, so a whole file is a valid transfer length.
        for (int i = 0; i < 5; ++i) m_disc.WriteFile("f" + std::to_string(i) + ".bin", std::string(64, char('a' + i)));
        DVDInit();
        m_buffer = static_cast<unsigned char*>(std::aligned_alloc(32, 64 * 8));
        std::lock_guard<std::mutex> lock(g_orderMutex);
        g_order.clear();
    }
    // Reads into the buffer must have ended by now, or the drive thread would write to freed
    // memory.
    void TearDown() override { std::free(m_buffer); }
    // Slices are 64 bytes apart, which keeps each one 32-byte aligned; i runs from 0 to 7.
    unsigned char* Slice(int i) { return m_buffer + 64 * i; }

    TestSupport::SettingsScope m_settings;
    TestSupport::TempDir m_disc;
    unsigned char* m_buffer = nullptr;
};

}  // namespace

TEST_F(DVDThreadsTest, AsyncReadCompletesOnTheDriveThreadHoldingTheInterruptLock) {
    DVDFileInfo info{};
    Completion done;
    ASSERT_TRUE(DVDOpen("F2.BIN", &info));
    DVDSetUserData(&info.cb, &done);
    ASSERT_TRUE(DVDReadAsync(&info, Slice(0), 64, 0, Record));
    ASSERT_TRUE(WaitFor(done.calls, 1));
    EXPECT_EQ(done.result.load(), 64);
    EXPECT_TRUE(done.heldInterruptLock.load());
    EXPECT_FALSE(done.onCallerThread.load());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(Slice(0)), 64), std::string(64, 'c'));
    EXPECT_EQ(DVDGetFileInfoStatus(&info), DVD_STATE_END);
    DVDClose(&info);
}

// With interrupts disabled the drive cannot complete its first request, so the rest
// queue up behind it and show the order the drive serves them in.
TEST_F(DVDThreadsTest, WaitingRequestsAreServedMostUrgentFirstThenInOrder) {
    DVDFileInfo files[5] = {};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(DVDOpen(("f" + std::to_string(i) + ".bin").c_str(), &files[i]));
        DVDSetUserData(&files[i].cb, reinterpret_cast<void*>(intptr_t(i)));
    }
    BOOL level = OSDisableInterrupts();
    ASSERT_TRUE(DVDReadAsyncPrio(&files[0], Slice(0), 64, 0, RecordOrder, DVD_PRIO_LOW));
    // The drive must have taken file 0 before the others are queued. Still waiting at low
    // priority, it would be overtaken by the more urgent ones.
    for (int i = 0; i < 2500 && DVDGetFileInfoStatus(&files[0]) != DVD_STATE_BUSY; ++i) OSSleepMilliseconds(1);
    ASSERT_EQ(DVDGetFileInfoStatus(&files[0]), DVD_STATE_BUSY);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_BUSY);
    // The first element is unused, as file 0 is already with the drive.
    const int prio[] = {0, DVD_PRIO_LOW, DVD_PRIO_MEDIUM, DVD_PRIO_HIGHEST, DVD_PRIO_MEDIUM};
    for (int i = 1; i < 5; ++i) {
        ASSERT_TRUE(DVDReadAsyncPrio(&files[i], Slice(i), 64, 0, RecordOrder, prio[i]));
        EXPECT_EQ(DVDGetFileInfoStatus(&files[i]), DVD_STATE_WAITING);
    }
    // A block with a request cannot take a second one.
    EXPECT_FALSE(DVDReadAsyncPrio(&files[1], Slice(1), 64, 0, RecordOrder, DVD_PRIO_HIGHEST));
    OSRestoreInterrupts(level);
    for (int i = 0; i < 2500; ++i) {
        {
            // The inner block lets go of the mutex before the sleep, so RecordOrder can add its
            // entry meanwhile.
            std::lock_guard<std::mutex> lock(g_orderMutex);
            if (g_order.size() == 5) break;
        }
        OSSleepMilliseconds(2);
    }
    std::lock_guard<std::mutex> lock(g_orderMutex);
    // File 0 was already being served; then comes 3 as the highest, 2 and 4 at medium in order of
    // arrival, and 1 at low.
    EXPECT_EQ(g_order, (std::vector<int>{0, 3, 2, 4, 1}));
    for (auto& f : files) DVDClose(&f);
}

TEST_F(DVDThreadsTest, CancelCompletesAWaitingRequestAsCanceled) {
    DVDFileInfo first{}, second{};
    Completion firstDone, secondDone;
    ASSERT_TRUE(DVDOpen("f0.bin", &first));
    ASSERT_TRUE(DVDOpen("f1.bin", &second));
    DVDSetUserData(&first.cb, &firstDone);
    DVDSetUserData(&second.cb, &secondDone);
    std::memset(Slice(1), 0x55, 64);

    BOOL level = OSDisableInterrupts();
    ASSERT_TRUE(DVDReadAsync(&first, Slice(0), 64, 0, Record));
    for (int i = 0; i < 2500 && DVDGetFileInfoStatus(&first) != DVD_STATE_BUSY; ++i) OSSleepMilliseconds(1);
    ASSERT_TRUE(DVDReadAsync(&second, Slice(1), 64, 0, Record));
    EXPECT_EQ(DVDCancel(&second.cb), 0);
    // No waiting is needed: the callback has run by the time DVDCancel returns, even with
    // interrupts still disabled.
    EXPECT_EQ(secondDone.calls.load(), 1);
    EXPECT_EQ(secondDone.result.load(), DVD_RESULT_CANCELED);
    EXPECT_EQ(DVDGetFileInfoStatus(&second), DVD_STATE_CANCELED);
    // Has to come before cancelling the first request, which waits for a completion that cannot
    // happen while this thread keeps interrupts disabled.
    OSRestoreInterrupts(level);

    // A request being served is waited for, not cut short.
    EXPECT_EQ(DVDCancel(&first.cb), 0);
    EXPECT_EQ(firstDone.calls.load(), 1);
    EXPECT_EQ(firstDone.result.load(), 64);
    EXPECT_EQ(Slice(1)[0], 0x55);  // the cancelled read never wrote
    DVDClose(&first);
    DVDClose(&second);
}

TEST_F(DVDThreadsTest, CloseAndCancelAllLeaveNoCallbackBehind) {
    DVDFileInfo files[3] = {};
    Completion done[3];
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(DVDOpen(("f" + std::to_string(i) + ".bin").c_str(), &files[i]));
        DVDSetUserData(&files[i].cb, &done[i]);
        ASSERT_TRUE(DVDReadAsync(&files[i], Slice(i), 64, 0, Record));
    }
    DVDClose(&files[0]);
    DVDCancelAll();
    int calls[3];
    // Counts taken right after the calls return; the pause then gives a late callback time to
    // show. Results are not compared, since timing decides whether a read finishes or is
    // cancelled.
    for (int i = 0; i < 3; ++i) calls[i] = done[i].calls.load();
    OSSleepMilliseconds(20);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(done[i].calls.load(), 1) << i;  // each completed or was cancelled, once
        EXPECT_EQ(done[i].calls.load(), calls[i]) << i;
    }
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
}

namespace {
std::atomic<s32> g_nestedSync{0};
// Counts callback runs. A chained read that fails to start sets it to 100, which ends the polling
// at once and fails the comparison with 2.
std::atomic<int> g_chained{0};
unsigned char* g_chainBuffer = nullptr;

void TrySyncThenChain(s32, DVDFileInfo* info) {
    if (g_chained.load() == 0) {
        g_nestedSync = DVDReadPrio(info, g_chainBuffer, 32, 0, 2);
        // Raised before the chained read starts, so the run it leads to finds 1 and takes the
        // other branch.
        ++g_chained;
        // The block is free again inside its own callback: the next read may start.
        if (!DVDReadAsync(info, g_chainBuffer, 32, 32, TrySyncThenChain)) g_chained = 100;
    } else {
        ++g_chained;
    }
}
}  // namespace

TEST_F(DVDThreadsTest, CallbackMayChainButNotWait) {
    DVDFileInfo info{};
    ASSERT_TRUE(DVDOpen("f4.bin", &info));
    // These globals must be set before the read starts, because the callback uses them on the
    // drive thread.
    g_chainBuffer = Slice(0);
    g_chained = 0;
    g_nestedSync = 0;
    ASSERT_TRUE(DVDReadAsync(&info, Slice(0), 32, 0, TrySyncThenChain));
    for (int i = 0; i < 2500 && g_chained.load() < 2; ++i) OSSleepMilliseconds(2);
    EXPECT_EQ(g_chained.load(), 2);
    EXPECT_EQ(g_nestedSync.load(), DVD_RESULT_FATAL_ERROR);
    DVDClose(&info);
}

TEST_F(DVDThreadsTest, SyncReadsFromSeveralThreadsAllArrive) {
    std::vector<std::thread> threads;
    std::atomic<int> good{0};
    // Each thread has its own file, block and slice, so the drive is what they compete for. 4
    // threads x 20 reads give the 80 expected below; a failed open would leave the count short.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            DVDFileInfo info{};
            if (!DVDOpen(("f" + std::to_string(t) + ".bin").c_str(), &info)) return;
            for (int k = 0; k < 20; ++k) {
                if (DVDRead(&info, Slice(t), 64, 0) == 64 && Slice(t)[63] == 'a' + t) ++good;
            }
            DVDClose(&info);
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(good.load(), 80);
}

/*
 * Drives the asynchronous NAND calls from the test thread and checks how their completions come
 * back. A request carries a command block whose user data points at a Result; Done fills that
 * Result in, and the test thread polls its call counter until the completion shows. Block, Result,
 * file info and buffers live on the test's stack, so a test has to see the completion before they
 * go out of scope.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Host/InterruptLock.h"
#include "Platform/NAND/NAND.h"
#include "Platform/OS/OS.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Support/TempDir.h"

namespace {

// The starting values are the ones a good completion must overwrite: no lock held, still on the
// caller's thread. The caller's id is taken at construction, so build it on the thread that makes
// the request.
struct Result {
    std::atomic<int> calls{0};
    std::atomic<s32> value{1};
    std::atomic<bool> heldInterruptLock{false};
    std::atomic<bool> onCallerThread{true};
    std::thread::id caller = std::this_thread::get_id();
};

void Done(s32 result, NANDCommandBlock* block) {
    Result* r = static_cast<Result*>(NANDGetUserData(block));
    r->value = result;
    r->heldInterruptLock = Host::InterruptLockDepth() > 0;
    r->onCallerThread = std::this_thread::get_id() == r->caller;
    // Counted last: a poller that sees the new count also sees the three fields stored above.
    ++r->calls;
}

// Runs one asynchronous call and waits for its callback; the callback's result.
template <typename Start>
s32 Await(Start start) {
    Result r;
    NANDCommandBlock block{};
    NANDSetUserData(&block, &r);
    s32 queued = start(&block);
    // A request refused at once returns its code here, with no callback to wait for.
    if (queued != NAND_RESULT_OK) return queued;
    // Gives up after 5000 sleeps of 1 ms, at least five seconds, so a lost callback fails the test
    // instead of hanging it.
    for (int i = 0; i < 5000 && r.calls.load() == 0; ++i) OSSleepMilliseconds(1);
    EXPECT_EQ(r.calls.load(), 1);
    EXPECT_TRUE(r.heldInterruptLock.load());
    EXPECT_FALSE(r.onCallerThread.load());
    return r.value.load();
}

class NANDThreadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before NANDInit, so that initialisation already finds the temporary directory.
        m_settings->flashDir = m_flash.Path();
        NANDInit();
    }
    TestSupport::SettingsScope m_settings;
    TestSupport::TempDir m_flash;
};

}  // namespace

TEST_F(NANDThreadsTest, AsyncCallsCompleteOnTheFlashThreadHoldingTheInterruptLock) {
    NANDFileInfo info{};
    EXPECT_EQ(Await([&](NANDCommandBlock* b) { return NANDCreateAsync("GameSaveData", 0x30, 0, Done, b); }), 0);
    EXPECT_EQ(Await([&](NANDCommandBlock* b) { return NANDOpenAsync("GameSaveData", &info, NAND_ACCESS_WRITE, Done, b); }), 0);
    EXPECT_EQ(Await([&](NANDCommandBlock* b) { return NANDWriteAsync(&info, "0123456789", 10, Done, b); }), 10);
    EXPECT_EQ(Await([&](NANDCommandBlock* b) { return NANDCloseAsync(&info, Done, b); }), 0);

    char buf[16] = {};
    u32 length = 0;
    EXPECT_EQ(Await([&](NANDCommandBlock* b) { return NANDOpenAsync("GameSaveData", &info, NAND_ACCESS_READ, Done, b); }), 0);
    EXPECT_EQ(Await([&](NANDCommandBlock* b) { return NANDGetLengthAsync(&info, &length, Done, b); }), 0);
    EXPECT_EQ(length, 10u);
    // Four back from the end of 10 bytes is offset 6, so the read of 16 below gets only 4, "6789";
    // the zeroed buffer ends the string.
    EXPECT_EQ(Await([&](NANDCommandBlock* b) { return NANDSeekAsync(&info, -4, NAND_SEEK_END, Done, b); }), 6);
    EXPECT_EQ(Await([&](NANDCommandBlock* b) { return NANDReadAsync(&info, buf, 16, Done, b); }), 4);
    EXPECT_EQ(std::string(buf), "6789");
    EXPECT_EQ(Await([&](NANDCommandBlock* b) { return NANDCloseAsync(&info, Done, b); }), 0);
    EXPECT_EQ(Await([&](NANDCommandBlock* b) { return NANDOpenAsync("Missing", &info, NAND_ACCESS_READ, Done, b); }), -12);
    // A bad name is refused at once, before anything is queued.
    EXPECT_EQ(Await([&](NANDCommandBlock* b) { return NANDOpenAsync("../x", &info, NAND_ACCESS_READ, Done, b); }),
              NAND_RESULT_ACCESS);
}

TEST_F(NANDThreadsTest, ABlockTakesOneRequestAtATime) {
    NANDCommandBlock block{};
    Result r;
    NANDSetUserData(&block, &r);
    NANDFileInfo info{};
    // Without this the create could complete first and free the block, and the open below would
    // not find it busy.
    BOOL level = OSDisableInterrupts();  // holds every completion back
    ASSERT_EQ(NANDCreateAsync("one", 0x30, 0, Done, &block), NAND_RESULT_OK);
    EXPECT_EQ(NANDOpenAsync("one", &info, NAND_ACCESS_READ, Done, &block), NAND_RESULT_BUSY);
    EXPECT_EQ(NANDCreateAsync("two", 0x30, 0, Done, nullptr), NAND_RESULT_INVALID);
    OSRestoreInterrupts(level);
    for (int i = 0; i < 5000 && r.calls.load() == 0; ++i) OSSleepMilliseconds(1);
    EXPECT_EQ(r.calls.load(), 1);
    EXPECT_EQ(NANDOpenAsync("one", &info, NAND_ACCESS_READ, Done, &block), NAND_RESULT_OK);
    // The count is already 1 from the create, so this waits for the second completion; info is
    // open only after it.
    for (int i = 0; i < 5000 && r.calls.load() == 1; ++i) OSSleepMilliseconds(1);
    EXPECT_EQ(r.value.load(), 0);
    EXPECT_EQ(NANDClose(&info), NAND_RESULT_OK);
}

TEST_F(NANDThreadsTest, RequestsOfSeveralBlocksRunInOrderOfArrival) {
    ASSERT_EQ(NANDCreate("log", 0x30, 0), NAND_RESULT_OK);
    NANDFileInfo info{};
    ASSERT_EQ(NANDOpen("log", &info, NAND_ACCESS_WRITE), NAND_RESULT_OK);
    NANDCommandBlock blocks[8] = {};
    Result results[8];
    const char digits[] = "01234567";
    for (int i = 0; i < 8; ++i) {
        NANDSetUserData(&blocks[i], &results[i]);
        // The writes give no offset, so each digit lands where the previous write ended and the
        // file's text records the order they ran in.
        ASSERT_EQ(NANDWriteAsync(&info, digits + i, 1, Done, &blocks[i]), NAND_RESULT_OK);
    }
    // Requests run in order, so the last one's completion means all eight are done.
    for (int i = 0; i < 5000 && results[7].calls.load() == 0; ++i) OSSleepMilliseconds(1);
    ASSERT_EQ(NANDClose(&info), NAND_RESULT_OK);
    ASSERT_EQ(NANDOpen("log", &info, NAND_ACCESS_READ), NAND_RESULT_OK);
    char buf[9] = {};
    EXPECT_EQ(NANDRead(&info, buf, 8), 8);
    EXPECT_EQ(std::string(buf), "01234567");
    NANDClose(&info);
}

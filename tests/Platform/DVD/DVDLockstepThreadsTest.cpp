// On the lockstep clock an asynchronous disc request completes at the first retrace after
// the one it was queued in, however long the drive thread takes over it: loading takes the
// same frames on every run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/DVD/DVD.h"
#include "Platform/DVD/DVDDrive.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/InterruptLock.h"
#include "Platform/OS/OS.h"
#include "Platform/VI/VI.h"
#include "Platform/VI/VIDisplay.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Support/TempDir.h"

namespace {

// What the completions of one test saw, in order.
struct Seen {
    int file = 0;
    s32 result = 0;
    u64 retrace = 0;
    bool interruptLock = false;
};
std::vector<Seen> g_seen;

void Note(s32 result, DVDFileInfo* info) {
    const int file = static_cast<int>(reinterpret_cast<intptr_t>(DVDGetUserData(&info->cb)));
    g_seen.push_back({file, result, Host::RetraceCount(), Host::InterruptLockDepth() > 0});
}

unsigned char* g_chainBuffer = nullptr;
void ChainOnce(s32 result, DVDFileInfo* info) {
    Note(result, info);
    if (g_seen.size() == 1) DVDReadAsync(info, g_chainBuffer, 32, 32, ChainOnce);
}

class DVDLockstepThreadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings->clock = Host::ClockMode::Lockstep;
        m_settings->window = false;
        m_settings->dumpFrames.clear();
        m_settings->discDir = m_disc.Path();
        for (int i = 0; i < 3; ++i) m_disc.WriteFile("f" + std::to_string(i) + ".bin", std::string(64, char('a' + i)));
        DVDInit();
        VIImpl::VIDisplay::Reset();
        m_buffer = static_cast<unsigned char*>(std::aligned_alloc(32, 64 * 4));
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(DVDOpen(("f" + std::to_string(i) + ".bin").c_str(), &m_files[i]));
            DVDSetUserData(&m_files[i].cb, reinterpret_cast<void*>(intptr_t(i)));
        }
        g_seen.clear();
    }
    void TearDown() override {
        for (DVDFileInfo& f : m_files) DVDClose(&f);
        Host::DVDDrive::SetServeDelayForTest(std::chrono::milliseconds(0));
        VIImpl::VIDisplay::Reset();
        std::free(m_buffer);
    }
    unsigned char* Slice(int i) { return m_buffer + 64 * i; }

    TestSupport::SettingsScope m_settings;
    TestSupport::TempDir m_disc;
    DVDFileInfo m_files[3] = {};
    unsigned char* m_buffer = nullptr;
};

}  // namespace

// The drive as fast as it goes, and a drive thread slower than many frames: the read
// completes at the same retrace, the retrace waiting for the slow one; until then it shows
// waiting and the drive busy, even when its bytes were read long before.
TEST_F(DVDLockstepThreadsTest, AReadCompletesAtTheNextRetraceHoweverSlowTheDrive) {
    for (int delayMs : {0, 150}) {
        SCOPED_TRACE(delayMs);
        g_seen.clear();
        Host::DVDDrive::SetServeDelayForTest(std::chrono::milliseconds(delayMs));
        VIWaitForRetrace();
        const u64 queued = Host::RetraceCount();
        ASSERT_TRUE(DVDReadAsync(&m_files[1], Slice(0), 64, 0, Note));
        OSSleepMilliseconds(30);  // time enough for a fast drive to read it
        EXPECT_TRUE(g_seen.empty());
        EXPECT_EQ(DVDGetFileInfoStatus(&m_files[1]), DVD_STATE_WAITING);
        EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_BUSY);
        VIWaitForRetrace();
        ASSERT_EQ(g_seen.size(), 1u);
        EXPECT_EQ(g_seen[0].retrace, queued + 1);
        EXPECT_EQ(g_seen[0].result, 64);
        EXPECT_TRUE(g_seen[0].interruptLock);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(Slice(0)), 64), std::string(64, 'b'));
        EXPECT_EQ(DVDGetFileInfoStatus(&m_files[1]), DVD_STATE_END);
        EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
    }
}

// Requests of one frame complete at one retrace, most urgent first, then in order of
// arrival, whichever the drive thread happened to take first; a read queued by a
// completion completes a retrace later.
TEST_F(DVDLockstepThreadsTest, CompletionsOfAFrameComeInPriorityOrderAndAChainStepsARetrace) {
    Host::DVDDrive::SetServeDelayForTest(std::chrono::milliseconds(20));
    VIWaitForRetrace();
    const u64 queued = Host::RetraceCount();
    ASSERT_TRUE(DVDReadAsyncPrio(&m_files[0], Slice(0), 64, 0, Note, DVD_PRIO_LOW));
    ASSERT_TRUE(DVDReadAsyncPrio(&m_files[1], Slice(1), 64, 0, Note, DVD_PRIO_MEDIUM));
    ASSERT_TRUE(DVDReadAsyncPrio(&m_files[2], Slice(2), 64, 0, Note, DVD_PRIO_MEDIUM));
    VIWaitForRetrace();
    ASSERT_EQ(g_seen.size(), 3u);
    EXPECT_EQ(g_seen[0].file, 1);
    EXPECT_EQ(g_seen[1].file, 2);
    EXPECT_EQ(g_seen[2].file, 0);
    for (const Seen& s : g_seen) EXPECT_EQ(s.retrace, queued + 1);

    g_seen.clear();
    g_chainBuffer = Slice(3);
    ASSERT_TRUE(DVDReadAsync(&m_files[2], Slice(2), 32, 0, ChainOnce));
    VIWaitForRetrace();
    VIWaitForRetrace();
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].retrace, queued + 2);
    EXPECT_EQ(g_seen[1].retrace, queued + 3);
    EXPECT_EQ(g_seen[1].result, 32);
}

// A read cancelled before its retrace is cancelled whether or not the drive has read its
// bytes yet; a synchronous read returns at once, as in real time.
TEST_F(DVDLockstepThreadsTest, CancelBeforeTheRetraceCancelsAndSyncReadsDoNotWait) {
    ASSERT_TRUE(DVDReadAsync(&m_files[0], Slice(0), 64, 0, Note));
    OSSleepMilliseconds(30);
    EXPECT_EQ(DVDCancel(&m_files[0].cb), 0);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].result, DVD_RESULT_CANCELED);
    EXPECT_EQ(DVDGetFileInfoStatus(&m_files[0]), DVD_STATE_CANCELED);
    VIWaitForRetrace();
    EXPECT_EQ(g_seen.size(), 1u);

    EXPECT_EQ(DVDRead(&m_files[1], Slice(1), 64, 0), 64);
    EXPECT_EQ(Slice(1)[63], 'b');
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
}

// A caller that cannot go on without the read (a file closed while its read is in
// flight) has it completed at once, on its own thread, the same on every run; in real
// time it waits for the drive's completion.
TEST_F(DVDLockstepThreadsTest, FinishCompletesAHeldReadNowOnTheCaller) {
    for (Host::ClockMode clock : {Host::ClockMode::Lockstep, Host::ClockMode::RealTime}) {
        m_settings->clock = clock;
        g_seen.clear();
        Host::DVDDrive::SetServeDelayForTest(std::chrono::milliseconds(40));
        ASSERT_TRUE(DVDReadAsync(&m_files[2], Slice(0), 64, 0, Note));
        DVDHostFinish(&m_files[2].cb);
        ASSERT_EQ(g_seen.size(), 1u);
        EXPECT_EQ(g_seen[0].result, 64);
        EXPECT_TRUE(g_seen[0].interruptLock);
        EXPECT_EQ(DVDGetFileInfoStatus(&m_files[2]), DVD_STATE_END);
        EXPECT_EQ(Slice(0)[0], 'c');
        DVDHostFinish(&m_files[2].cb);  // nothing in flight: returns
        if (clock == Host::ClockMode::Lockstep) {
            VIWaitForRetrace();
            EXPECT_EQ(g_seen.size(), 1u);
        }
    }
}

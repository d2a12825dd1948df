// The drive's state from the input script's drive lines, and the asynchronous disc check
// answering by it.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "Platform/DVD/DVD.h"
#include "Platform/Host/InputFeed.h"
#include "Platform/Host/InputScript.h"
#include "Platform/OS/OS.h"

namespace {

// The value 1 means no answer yet. It is atomic so the callback may store from another thread
// while CheckDisk polls.
std::atomic<s32> g_result{1};
void OnCheck(s32 result, DVDCommandBlock*) { g_result = result; }

s32 CheckDisk() {
    // Static, so the block outlives this call even if the wait gives up with the request still
    // pending.
    static DVDCommandBlock block;
    g_result = 1;
    EXPECT_TRUE(DVDCheckDiskAsync(&block, &OnCheck));
    // Gives up after 2000 one-millisecond sleeps, about two seconds at least; the 1 then returned
    // matches neither expected result, so the caller's check fails instead of hanging.
    for (int i = 0; i < 2000 && g_result == 1; ++i) OSSleepMilliseconds(1);
    return g_result;
}

}  // namespace

TEST(DVDDriveState, TheScriptsDriveLinesSetTheStateTheDiscCheckFollows) {
    DVDInit();
    Host::InputFeed::Reset();
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
    EXPECT_EQ(CheckDisk(), DVD_RESULT_GOOD);
    struct Case {
        const char* state;
        s32 status;
    } cases[] = {
        {"eject", DVD_STATE_NO_DISK}, {"wrong", DVD_STATE_WRONG_DISK}, {"retry", DVD_STATE_RETRY},
        {"fatal", DVD_STATE_FATAL_ERROR}, {"insert", DVD_STATE_END}, {"ok", DVD_STATE_END},
    };
    for (const Case& c : cases) {
        std::string error;
        // The first row loads "0 drive eject"; the state is read straight afterwards, with no
        // frame stepped between.
        ASSERT_TRUE(Host::InputFeed::LoadScriptText(std::string("0 drive ") + c.state + "\n", error)) << error;
        EXPECT_EQ(DVDGetDriveStatus(), c.status) << c.state;
        // Even "retry" answers with a fatal error; just the rows ending in DVD_STATE_END answer
        // good.
        EXPECT_EQ(CheckDisk(), c.status == DVD_STATE_END ? DVD_RESULT_GOOD : DVD_RESULT_FATAL_ERROR) << c.state;
    }
    std::string error;
    EXPECT_FALSE(Host::InputFeed::LoadScriptText("0 drive open\n", error));
    EXPECT_NE(error.find("unknown drive state"), std::string::npos) << error;
    EXPECT_FALSE(Host::InputFeed::LoadScriptText("0 drive\n", error));
    EXPECT_FALSE(DVDCheckDiskAsync(nullptr, &OnCheck));
    Host::InputFeed::Reset();
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
}

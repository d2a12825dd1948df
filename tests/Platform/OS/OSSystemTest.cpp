// The console's system calls: reset and power buttons, leaving the program, the MEM2
// arena, the locked cache and the system settings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/Host/Exit.h"
#include "Platform/Host/InterruptLock.h"
#include "Platform/OS/OS.h"
#include "Platform/SC/SC.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/SettingsScope.h"

namespace {
int g_resets = 0;
int g_powers = 0;
int g_depth = -1;
void OnReset() {
    ++g_resets;
    g_depth = Host::InterruptLockDepth();
}
void OnPower() { ++g_powers; }
}  // namespace

TEST(OSButtons, APressRunsTheInstalledCallbackAtInterruptTime) {
    g_resets = g_powers = 0;
    OSSetResetCallback(nullptr);
    OSSetPowerCallback(nullptr);
    OSHostPressResetButton();  // nothing installed: the press is lost
    EXPECT_EQ(OSSetResetCallback(&OnReset), nullptr);
    EXPECT_EQ(OSSetPowerCallback(&OnPower), nullptr);
    OSHostPressResetButton();
    OSHostPressPowerButton();
    OSHostPressPowerButton();
    EXPECT_EQ(g_resets, 1);
    EXPECT_EQ(g_powers, 2);
    EXPECT_GE(g_depth, 1);
    EXPECT_EQ(OSSetResetCallback(nullptr), &OnReset);
    EXPECT_EQ(OSSetPowerCallback(nullptr), &OnPower);
}

TEST(OSLeaveDeathTest, EachWayOutHasItsOwnCodeAndLine) {
    EXPECT_EXIT(OSRestart(0), testing::ExitedWithCode(Host::kExitRestart), "OSRestart\\(0\\)");
    EXPECT_EXIT(OSReturnToMenu(), testing::ExitedWithCode(Host::kExitReturnToMenu), "OSReturnToMenu");
    EXPECT_EXIT(OSReturnToDataManager(), testing::ExitedWithCode(Host::kExitDataManager), "OSReturnToDataManager");
    EXPECT_EXIT(OSShutdownSystem(), testing::ExitedWithCode(Host::kExitShutdown), "OSShutdownSystem");
}

namespace {
struct LoudAtExit {
    ~LoudAtExit() { std::fprintf(stderr, "static destructor ran\n"); }
};
void LeaveWithAStatic() {
    static LoudAtExit loud;
    (void)loud;
    OSRestart(3);
}
}  // namespace

TEST(OSLeaveDeathTest, LeavingRunsNoStaticDestructor) {
    EXPECT_EXIT(LeaveWithAStatic(), testing::ExitedWithCode(Host::kExitRestart), "^ridge-runners: OSRestart\\(3\\)[^\n]*\n$");
}

TEST(OSArena, RaisingTheLowBoundReservesTheArena) {
    char* lo = static_cast<char*>(OSGetMEM2ArenaLo());
    char* hi = static_cast<char*>(OSGetMEM2ArenaHi());
    ASSERT_LE(lo, hi);
    OSSetMEM2ArenaLo(hi);
    EXPECT_EQ(OSGetMEM2ArenaLo(), OSGetMEM2ArenaHi());
    OSSetMEM2ArenaLo(lo);
    EXPECT_EQ(OSGetMEM2ArenaLo(), lo);
}

TEST(LockedCache, BlockAndByteTransfersCopyInsideTheCache) {
    LCDisable();
    EXPECT_EQ(LCGetBase(), nullptr);
    LCEnable();
    EXPECT_TRUE(LCIsEnabled());
    unsigned char* cache = static_cast<unsigned char*>(LCGetBase());
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(cache) % 32, 0u);

    std::vector<unsigned char> source(96);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<unsigned char>(i * 7);
    LCLoadBlocks(cache + LC_MAX_SIZE - 96, source.data(), 3);
    std::vector<unsigned char> back(96, 0);
    LCStoreBlocks(back.data(), cache + LC_MAX_SIZE - 96, 3);
    EXPECT_EQ(back, source);

    // The byte forms copy only the bytes asked, and count transfers of up to 128 blocks.
    unsigned char odd[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(LCLoadData(cache, odd, sizeof odd), 1u);
    unsigned char out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(LCStoreData(out, cache, sizeof odd), 1u);
    EXPECT_EQ(std::memcmp(out, odd, 5), 0);
    EXPECT_EQ(out[5], 9);
    std::vector<unsigned char> big(LC_MAX_SIZE);
    EXPECT_EQ(LCLoadData(cache, big.data(), LC_MAX_SIZE), 4u);
    EXPECT_EQ(LCQueueLength(), 0u);
    LCQueueWait(0);
}

// Block transfers move whole 32-byte blocks, in the order they are asked (each completes
// at once here, so waiting on the queue returns at once), 128 at most (0 asks for 128).
TEST(LockedCache, BlockTransfersMoveWholeBlocksInOrder) {
    LCEnable();
    unsigned char* cache = static_cast<unsigned char*>(LCGetBase());
    ASSERT_NE(cache, nullptr);
    std::vector<unsigned char> first(LC_MAX_SIZE), second(LC_MAX_SIZE);
    for (size_t i = 0; i < first.size(); ++i) {
        first[i] = static_cast<unsigned char>(i * 3 + 1);
        second[i] = static_cast<unsigned char>(i * 5 + 2);
    }
    std::memset(cache, 0, 160);
    LCLoadBlocks(cache, first.data(), 4);
    LCQueueWait(0);
    EXPECT_EQ(std::memcmp(cache, first.data(), 128), 0);
    EXPECT_EQ(cache[128], 0);  // the fifth block is not touched
    // A store queued before a load sees the cache as it was.
    std::vector<unsigned char> out(128, 0);
    LCStoreBlocks(out.data(), cache, 4);
    LCLoadBlocks(cache, second.data(), 4);
    LCQueueWait(0);
    EXPECT_EQ(std::memcmp(out.data(), first.data(), 128), 0);
    EXPECT_EQ(std::memcmp(cache, second.data(), 128), 0);
    // 0 blocks means the most one transfer moves: 128 blocks, 4 KB.
    cache[4096] = 0x5A;
    LCLoadBlocks(cache, first.data(), 0);
    EXPECT_EQ(std::memcmp(cache, first.data(), 4096), 0);
    EXPECT_EQ(cache[4096], 0x5A);
    LCDisable();
}

// A transfer that would reach outside the locked cache (or finds it disabled), or asks
// for more than 128 blocks, is refused with a log line and copies nothing.
TEST(LockedCache, TransfersThatLeaveTheCacheAreRefusedAndCopyNothing) {
    LCEnable();
    unsigned char* cache = static_cast<unsigned char*>(LCGetBase());
    ASSERT_NE(cache, nullptr);
    std::vector<unsigned char> source(LC_MAX_SIZE, 0xAB);
    std::vector<unsigned char> memory(64, 0x22);
    std::memset(cache, 0x11, 32);
    std::memset(cache + LC_MAX_SIZE - 32, 0x11, 32);
    std::string text;
    {
        TestSupport::LogCapture log;
        LCLoadBlocks(cache + LC_MAX_SIZE - 32, source.data(), 2);  // one block past the end
        LCStoreBlocks(memory.data(), memory.data() + 32, 1);        // not the cache at all
        LCLoadBlocks(cache, source.data(), 129);                    // more than one transfer moves
        EXPECT_EQ(LCLoadData(cache + 32, source.data(), LC_MAX_SIZE), 0u);
        LCDisable();
        LCLoadBlocks(cache, source.data(), 1);  // the cache is off
        text = log.Text();
    }
    size_t lines = 0;
    for (size_t at = text.find("nothing copied"); at != std::string::npos; at = text.find("nothing copied", at + 1)) ++lines;
    EXPECT_EQ(lines, 5u) << text;
    EXPECT_NE(text.find("LCLoadBlocks"), std::string::npos);
    EXPECT_NE(text.find("LCStoreBlocks"), std::string::npos);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(cache[i], 0x11) << i;
        EXPECT_EQ(cache[LC_MAX_SIZE - 32 + i], 0x11) << i;
    }
    EXPECT_EQ(memory, std::vector<unsigned char>(64, 0x22));
}

TEST(SystemSettings, ComeFromTheStandInsSettings) {
    TestSupport::SettingsScope settings;
    const struct {
        const char* code;
        u8 language;
    } rows[] = {{"JPN", SC_LANG_JAPANESE}, {"eng", SC_LANG_ENGLISH}, {"GER", SC_LANG_GERMAN},
                {"FRA", SC_LANG_FRENCH},   {"SPA", SC_LANG_SPANISH}, {"ITA", SC_LANG_ITALIAN},
                {"NED", SC_LANG_DUTCH},    {"CHN", SC_LANG_SIMP_CHINESE}, {"TWN", SC_LANG_TRAD_CHINESE},
                {"KOR", SC_LANG_KOREAN},   {"XYZ", SC_LANG_ENGLISH}};
    for (const auto& row : rows) {
        settings->language = row.code;
        EXPECT_EQ(SCGetLanguage(), row.language) << row.code;
    }
    settings->aspect = "16:9";
    EXPECT_EQ(SCGetAspectRatio(), SC_ASPECT_RATIO_16x9);
    settings->aspect = "4:3";
    EXPECT_EQ(SCGetAspectRatio(), SC_ASPECT_RATIO_4x3);
    settings->progressive = true;
    EXPECT_EQ(SCGetProgressiveMode(), SC_PROGRESSIVE_MODE_ON);
    settings->progressive = false;
    EXPECT_EQ(SCGetProgressiveMode(), SC_PROGRESSIVE_MODE_OFF);
    const struct {
        const char* setting;
        u8 mode;
    } modes[] = {{"mono", SC_SOUND_MODE_MONO}, {"Surround", SC_SOUND_MODE_SURROUND}, {"stereo", SC_SOUND_MODE_STEREO},
                 {"dolby", SC_SOUND_MODE_STEREO}};
    for (const auto& row : modes) {
        settings->soundMode = row.setting;
        EXPECT_EQ(SCGetSoundMode(), row.mode) << row.setting;
    }
}

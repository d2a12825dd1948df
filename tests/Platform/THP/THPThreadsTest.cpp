// A movie played in real time: the retrace thread shows frames, the audio thread mixes
// the sound, the reader and decoder threads keep ahead, while the game draws and pauses.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Platform/AI/AI.h"
#include "Platform/AX/AX.h"
#include "Platform/DVD/DVD.h"
#include "Platform/GX/GX.h"
#include "Platform/THP/THPPlayer.h"
#include "Platform/VI/VI.h"
#include "Platform/VI/VIDisplay.h"
#include "tests/Platform/THP/MovieFixture.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Support/TempDir.h"

TEST(THPThreads, AMoviePlaysInRealTimeWhileTheGameDrawsAndPauses) {
    TestSupport::SettingsScope settings;
    TestSupport::TempDir disc;
    settings->clock = Host::ClockMode::RealTime;
    settings->discDir = disc.Path();
    settings->audioOut.clear();
    std::vector<u8> movie = MovieTest::Write(MovieTest::ColourMovie(12, 32, 32, 60, 1));
    disc.WriteFile("movie.thp", std::string(movie.begin(), movie.end()));
    DVDInit();
    VIImpl::VIDisplay::Reset();
    VIInit();
    GXInit(nullptr, 0);
    AIReset();
    AIInit(nullptr);
    AXInit();
    THPInit();
    THPPlayerInit(1);
    ASSERT_TRUE(THPPlayerOpen("movie.thp", FALSE));
    std::vector<u8> work(THPPlayerCalcNeedMemory());
    ASSERT_TRUE(THPPlayerSetBuffer(work.data()));
    ASSERT_TRUE(THPPlayerPrepare(0, 1, 0));
    ASSERT_TRUE(THPPlayerPlay());
    GXRenderModeObj mode = GXNtsc480IntDf;
    s32 highest = 0;
    // Drawn until the movie has moved on past its pause, however slow a loaded machine is;
    // the limit only ends a movie that stands still.
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int i = 0; (i <= 25 || highest <= 3) && std::chrono::steady_clock::now() < limit; ++i) {
        highest = std::max(highest, THPPlayerDrawCurrentFrame(&mode, 0, 0, 32, 32));
        THPPlayerDrawDone();
        if (i == 20) THPPlayerPause();
        if (i == 25) THPPlayerPlay();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(highest, 3);  // frames moved on at 60 a second
    EXPECT_EQ(THPPlayerGetState(), THP_PLAYER_PLAY);
    THPPlayerQuit();
    AXQuit();
    AIReset();
    VIImpl::VIDisplay::Reset();
}

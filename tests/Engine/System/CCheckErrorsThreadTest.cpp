// The disc-error thread over a running engine: a disc taken out shows the message on
// black within about 100 ms and freezes the game; when it is back, the frame grabbed at
// the start is shown once, the game goes on and the clear settings are as before. A
// fatal drive error leaves the listener's mask at 0.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Engine/System/CCheckErrorsThread.h"
#include "Platform/Host/PngFile.h"
#include "tests/Engine/Support/HomeMenuTestSupport.h"

using HomeTest::Frame;
using HomeTest::Rig;

namespace {

struct Picture {
    std::vector<uint8_t> rgb;
    uint32_t width = 0, height = 0;
    bool Load(const std::string& path) { return Host::ReadPng(path, rgb, width, height); }
    const uint8_t* At(uint32_t x, uint32_t y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    // Pixels of the rectangle with a channel above the threshold.
    unsigned Bright(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, int threshold) const {
        unsigned n = 0;
        for (uint32_t y = y0; y < y1 && y < height; ++y) {
            for (uint32_t x = x0; x < x1 && x < width; ++x) {
                const uint8_t* p = At(x, y);
                if (p[0] > threshold || p[1] > threshold || p[2] > threshold) ++n;
            }
        }
        return n;
    }
    // Every pixel within one step of the colour (the display's colour conversion).
    bool AllOf(uint8_t r, uint8_t g, uint8_t b) const {
        for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
            if (std::abs(rgb[i] - r) > 1 || std::abs(rgb[i + 1] - g) > 1 || std::abs(rgb[i + 2] - b) > 1) return false;
        }
        return !rgb.empty();
    }
};

// The frame shown from the retrace on: a frame is written at the retrace it first shows.
std::string FrameFile(const std::string& dir, uint64_t retrace) {
    for (uint64_t r = retrace; r > 0 && r + 4 > retrace; --r) {
        char name[64];
        std::snprintf(name, sizeof name, "/frame_%06llu.png", static_cast<unsigned long long>(r));
        if (std::FILE* f = std::fopen((dir + name).c_str(), "rb")) {
            std::fclose(f);
            return dir + name;
        }
    }
    return dir + "/none";
}

// The retraces of the last frame before the game stood still for the disc (out at 20,
// back at 80) and of the first after; the drive is polled every 100 ms (6 retraces), so
// the game may run one more frame.
void ExpectStoodStillForTheError(const std::vector<Frame>& game, uint64_t& frozenFrom, uint64_t& resumedAt) {
    frozenFrom = resumedAt = 0;
    for (size_t i = 1; i < game.size(); ++i) {
        if (game[i].retrace - game[i - 1].retrace > 20) {
            frozenFrom = game[i - 1].retrace;
            resumedAt = game[i].retrace;
        }
    }
    EXPECT_LE(frozenFrom, 28u);
    EXPECT_GE(resumedAt, 80u);
    EXPECT_LE(resumedAt, 96u);
}

}  // namespace

TEST(DiscError, ADiscTakenOutShowsTheMessageOnBlackAndTheGameGoesOnWhenItIsBack) {
    TestSupport::TempDir frames;
    // Retraces: the disc goes at 20 and is back at 80.
    Rig rig("0 remote0 probe ok core\n20 drive eject\n80 drive insert\n");
    Host::MutableSettings().dumpFrames = "all";
    Host::MutableSettings().dumpDir = frames.Path();
    rig.Start("Ridge Runners", 1);
    ASSERT_FALSE(HasFatalFailure());
    const NOX::GColor sky(40, 80, 120, 255);
    rig.Device()->SetClearColor(sky);
    const u32 clearFlags = rig.Device()->GetClearFlags();
    rig.Run(40);
    const std::vector<Frame>& game = rig.Frames();
    ASSERT_EQ(game.size(), 40u);
    NOX::CCheckErrorsThread& thread = NOX::CWIIHomeMenu::s_oCheckErrorsThread;

    // The message, title inserted, from the English set of region 1.
    EXPECT_EQ(std::string(thread.GetMessage().c_str()), "Please insert the Ridge Runners Disc.");
    EXPECT_GT(thread.GetDrawnFrames(), 10u);

    // The game stood still while the disc was out: no frame move between retrace 20 and
    // 80, and one after that.
    uint64_t frozenFrom = 0, resumedAt = 0;
    ExpectStoodStillForTheError(game, frozenFrom, resumedAt);
    for (const Frame& f : game) {
        if (f.retrace > frozenFrom && f.retrace < resumedAt) ADD_FAILURE() << "frame " << f.number << " ran in the error";
    }

    // Within about 100 ms of the disc going (the poll, 6 retraces, plus the game's frame
    // in progress and the presentation), a frame shows white text on black in the
    // centred text area, and nothing else.
    Picture shown;
    bool found = false;
    for (uint64_t r = 21; r <= 30 && !found; ++r) {
        if (!shown.Load(FrameFile(frames.Path(), r))) continue;
        found = shown.Bright(0, 0, shown.width, shown.height, 100) > 0 &&
                shown.Bright(0, 0, shown.width, shown.height, 0) == shown.Bright(120, 140, 520, 340, 0);
    }
    EXPECT_TRUE(found) << "no message frame within 10 retraces of the disc going";
    ASSERT_TRUE(shown.Load(FrameFile(frames.Path(), 60)));
    EXPECT_GT(shown.Bright(120, 140, 520, 340, 150), 100u);  // the glyphs
    EXPECT_EQ(shown.Bright(0, 0, shown.width, 130, 0), 0u);   // black above the text area
    EXPECT_EQ(shown.Bright(0, 350, shown.width, shown.height, 0), 0u);  // and below
    // White: the glyphs' pixels are grey levels.
    unsigned coloured = 0;
    for (uint32_t y = 140; y < 340; ++y) {
        for (uint32_t x = 120; x < 520; ++x) {
            const uint8_t* p = shown.At(x, y);
            if (p[0] != p[1] || p[1] != p[2]) ++coloured;
        }
    }
    EXPECT_EQ(coloured, 0u);

    // The disc back: the grabbed game frame once, then the game's own frames, all in the
    // game's clear colour again.
    Picture back;
    ASSERT_TRUE(back.Load(FrameFile(frames.Path(), resumedAt + 2)));
    EXPECT_TRUE(back.AllOf(sky.r, sky.g, sky.b));
    EXPECT_EQ(rig.Device()->GetClearFlags(), clearFlags);
    EXPECT_EQ(rig.Device()->GetClearColor().r, sky.r);
    EXPECT_EQ(rig.Device()->GetClearColor().g, sky.g);
    EXPECT_EQ(rig.Device()->GetClearColor().b, sky.b);
    EXPECT_EQ(game.back().worldFlags, 3u);
    EXPECT_FLOAT_EQ(game.back().volume, 0.5f);
    EXPECT_EQ(game.back().errorState, NOX::CCheckErrorsThread::ERROR_NONE);
    EXPECT_TRUE(thread.IsSleeping());
}

// On a loaded machine the main thread may reach its wait long after the error began: the
// error thread waits for it however long that takes (only then can its frames move the
// lockstep clock), and the game stands still for the error and goes on after it as ever.
// Here every frame around the disc going takes 400 ms before it moves, longer than the
// error thread ever waited on its own.
TEST(DiscError, AMainThreadLateForTheErrorStillSeesItAndGoesOn) {
    Rig rig("0 remote0 probe ok core\n20 drive eject\n80 drive insert\n");
    rig.SetBeforeFrame([](uint64_t retrace) {
        if (retrace >= 18 && retrace <= 30) std::this_thread::sleep_for(std::chrono::milliseconds(400));
    });
    rig.Start("Ridge Runners", 1);
    ASSERT_FALSE(HasFatalFailure());
    // The error thread drawing without the clock would wait for a retrace nobody makes,
    // and the game for it: end the test then rather than at the runner's time limit.
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> hold(lock);
        if (!done.wait_for(hold, std::chrono::seconds(60), [&] { return finished; })) {
            std::fprintf(stderr, "the game and the disc-error thread wait for each other\n");
            std::abort();
        }
    });
    rig.Run(40);
    {
        std::lock_guard<std::mutex> hold(lock);
        finished = true;
    }
    done.notify_one();
    watchdog.join();

    const std::vector<Frame>& game = rig.Frames();
    ASSERT_EQ(game.size(), 40u);
    NOX::CCheckErrorsThread& thread = NOX::CWIIHomeMenu::s_oCheckErrorsThread;
    EXPECT_GT(thread.GetDrawnFrames(), 10u);
    uint64_t frozenFrom = 0, resumedAt = 0;
    ExpectStoodStillForTheError(game, frozenFrom, resumedAt);
    EXPECT_EQ(game.back().worldFlags, 3u);
    EXPECT_FLOAT_EQ(game.back().volume, 0.5f);
    EXPECT_EQ(game.back().errorState, NOX::CCheckErrorsThread::ERROR_NONE);
    EXPECT_TRUE(thread.IsSleeping());
}

// A fatal drive error switches every request off for good, even after the drive
// reports well again.
TEST(DiscError, AFatalErrorLeavesTheListenerMaskAtZero) {
    Rig rig("0 remote0 probe ok core\n10 drive fatal\n40 drive insert\n");
    rig.Start("Ridge Runners", 2);
    ASSERT_FALSE(HasFatalFailure());
    NOX::CWIISystemListener* listener = NOX::TSingleton<NOX::CWIISystemListener>::GetInstance();
    rig.Run(30);
    EXPECT_EQ(listener->GetEnabled(), 0u);
    NOX::CCheckErrorsThread& thread = NOX::CWIIHomeMenu::s_oCheckErrorsThread;
    EXPECT_EQ(std::string(thread.GetFatalText()),
              "An error has occurred.\n\nPress the Eject Button, remove the Game Disc,\nand turn off the power to the "
              "console.\nPlease read the Wii Operations Manual\nfor further instructions.");
    EXPECT_EQ(std::string(thread.GetMessage().c_str()), std::string(thread.GetFatalText()));
    EXPECT_TRUE(thread.IsSleeping());
    listener->SetEnabled(NOX::CWIISystemListener::ENABLE_ALL);
}

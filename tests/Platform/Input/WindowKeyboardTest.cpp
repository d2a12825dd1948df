// The window's keyboard drives remote 0: key events pushed through SDL's dummy video
// driver reach the remote's samples at the next retrace that pumps the window.
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "Platform/GX/GX.h"
#include "Platform/Host/DisplayWindow.h"
#include "Platform/Host/InputFeed.h"
#include "Platform/Host/RunLimit.h"
#include "Platform/Host/SdlInput.h"
#include "Platform/Host/XfbFormat.h"
#include "Platform/KPAD/KPAD.h"
#include "Platform/VI/VI.h"
#include "Platform/VI/VIDisplay.h"
#include "tests/Support/SettingsScope.h"

namespace {

class WindowKeyboard : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        m_settings->clock = Host::ClockMode::Lockstep;
        m_settings->window = true;
        m_settings->dumpFrames.clear();
        Host::InputFeed::Reset();
        Host::SdlInput::ReleaseKeys();
        VIImpl::VIDisplay::Reset();
        VIInit();
        VIConfigure(&GXNtsc480Int);
        std::vector<u8> rgb(640 * 3, 90);
        m_xfb.resize(Host::XfbStride(640) * 480);
        for (u32 y = 0; y < 480; ++y) Host::EncodeXfbLine(rgb.data(), 640, m_xfb.data() + y * Host::XfbStride(640));
        VISetNextFrameBuffer(m_xfb.data());
        VISetBlack(FALSE);
        VIFlush();
        VIWaitForRetrace();
        KPADInit();
        KPADRead(0, m_samples, KPAD_MAX_READ_BUFS);
    }
    void TearDown() override {
        Host::SdlInput::ReleaseKeys();
        VIImpl::VIDisplay::Reset();
        Host::DisplayWindow::Close();
    }

    static void Key(SDL_Scancode key, bool down) {
        SDL_Event e = {};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = key;
        e.key.keysym.sym = SDL_GetKeyFromScancode(key);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // The next retrace shows a frame, which pumps the window's events.
    const KPADStatus& Frame() {
        VIWaitForRetrace();
        EXPECT_EQ(KPADRead(0, m_samples, KPAD_MAX_READ_BUFS), 1);
        return m_samples[0];
    }

    TestSupport::SettingsScope m_settings;
    std::vector<u8> m_xfb;
    KPADStatus m_samples[KPAD_MAX_READ_BUFS] = {};
};

TEST_F(WindowKeyboard, KeysDriveRemoteZeroAndItsNunchuk) {
    ASSERT_TRUE(Host::DisplayWindow::IsOpen());
    Key(SDL_SCANCODE_X, true);
    Key(SDL_SCANCODE_W, true);
    Key(SDL_SCANCODE_E, true);
    const KPADStatus& held = Frame();
    EXPECT_EQ(held.hold, static_cast<u32>(WPAD_BUTTON_A));
    EXPECT_EQ(held.ex_status.fs.stick.y, 1.0f);
    EXPECT_EQ(held.acc.x, 1.0f);

    Key(SDL_SCANCODE_X, false);
    Key(SDL_SCANCODE_SPACE, true);
    Key(SDL_SCANCODE_UP, true);
    const KPADStatus& next = Frame();
    EXPECT_EQ(next.hold, static_cast<u32>(WPAD_BUTTON_Z | WPAD_BUTTON_UP));
    EXPECT_EQ(next.release, static_cast<u32>(WPAD_BUTTON_A));
}

TEST_F(WindowKeyboard, KeysAreLetGoWhenTheWindowLosesTheFocus) {
    Key(SDL_SCANCODE_RETURN, true);
    EXPECT_EQ(Frame().hold, static_cast<u32>(WPAD_BUTTON_A));
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    EXPECT_EQ(Frame().hold, 0u);
}

// Closing the window (SDL's quit, which its close button raises) asks the game's frame
// loop to end, so that the engine's teardown runs; the process goes on until then. Ending
// the process at once, with code 0, skipped the teardown while the engine's threads ran:
// the window is closed in a child process, which says what it found by its exit code.
class WindowCloseDeathTest : public WindowKeyboard {};

TEST_F(WindowCloseDeathTest, AsksTheFrameLoopToLeaveRatherThanEndingTheProcess) {
    EXPECT_EXIT(
        {
            Host::ResetRunLimit();
            SDL_Event e = {};
            e.type = SDL_QUIT;
            if (SDL_PushEvent(&e) != 1) _exit(1);
            Frame();
            // Asked to leave, the window still showing frames while the loop comes round.
            _exit(Host::LeaveRequested() && Host::DisplayWindow::IsOpen() ? 3 : 2);
        },
        testing::ExitedWithCode(3), "ridge-runners: window closed");
}

}  // namespace

// The window's game controllers feed the GameCube ports: an SDL virtual joystick of the
// game-controller kind, attached beside a window of SDL's dummy video driver (a window that
// never has the keyboard focus), takes port 0 at the next retrace that pumps the window, and
// its buttons and sticks reach the port. Closing the window lets it go: the port answers no
// more, and the next window takes it afresh on port 0.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/GX/GX.h"
#include "Platform/Host/DisplayWindow.h"
#include "Platform/Host/InputFeed.h"
#include "Platform/Host/XfbFormat.h"
#include "Platform/PAD/PAD.h"
#include "Platform/VI/VI.h"
#include "Platform/VI/VIDisplay.h"
#include "tests/Support/SettingsScope.h"

namespace {

class WindowGameController : public ::testing::Test {
protected:
    void SetUp() override {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        m_hadDriver = driver != nullptr;
        if (driver) m_driver = driver;
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        const char* hint = SDL_GetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
        m_hadHint = hint != nullptr;
        if (hint) m_hint = hint;
        m_settings->clock = Host::ClockMode::Lockstep;
        m_settings->window = true;
        m_settings->dumpFrames.clear();
        Host::InputFeed::Reset();
        // The joystick API is started for the attachment only; the window's reader starts
        // its own use of it.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        m_index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                            SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(m_index, 0) << SDL_GetError();
        m_joystick = SDL_JoystickOpen(m_index);
        ASSERT_NE(m_joystick, nullptr) << SDL_GetError();
        OpenWindow();
    }
    void TearDown() override {
        VIImpl::VIDisplay::Reset();
        Host::DisplayWindow::Close();
        if (m_joystick) SDL_JoystickClose(m_joystick);
        if (m_index >= 0) SDL_JoystickDetachVirtual(m_index);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        Host::InputFeed::Reset();
        if (m_hadDriver) setenv("SDL_VIDEODRIVER", m_driver.c_str(), 1);
        else unsetenv("SDL_VIDEODRIVER");
        EXPECT_EQ(SDL_GetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS) != nullptr, m_hadHint);
    }

    void OpenWindow() {
        VIImpl::VIDisplay::Reset();
        VIInit();
        VIConfigure(&GXNtsc480Int);
        std::vector<u8> rgb(640 * 3, 90);
        m_xfb.resize(Host::XfbStride(640) * 480);
        for (u32 y = 0; y < 480; ++y) Host::EncodeXfbLine(rgb.data(), 640, m_xfb.data() + y * Host::XfbStride(640));
        VISetNextFrameBuffer(m_xfb.data());
        VISetBlack(FALSE);
        VIFlush();
        // The first picture opens the window and starts its reader; the next one pumps the
        // controller's arrival.
        VIWaitForRetrace();
        VIWaitForRetrace();
        ASSERT_TRUE(Host::DisplayWindow::IsOpen());
    }
    // Port 0 after the next retrace that pumps the window.
    Host::PadInput Frame() {
        VIWaitForRetrace();
        return Host::InputFeed::CurrentPad(0);
    }

    TestSupport::SettingsScope m_settings;
    std::vector<u8> m_xfb;
    int m_index = -1;
    SDL_Joystick* m_joystick = nullptr;
    bool m_hadDriver = false, m_hadHint = false;
    std::string m_driver, m_hint;
};

TEST_F(WindowGameController, ItsButtonsAndSticksReachPortZeroWithoutTheFocus) {
    ASSERT_EQ(SDL_GetKeyboardFocus(), nullptr);  // what SDL drops a controller's presses for
    EXPECT_EQ(Frame().err, 0);

    SDL_JoystickSetVirtualButton(m_joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(m_joystick, SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MAX);
    SDL_JoystickSetVirtualAxis(m_joystick, SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MIN);  // pushed up
    const Host::PadInput held = Frame();
    EXPECT_EQ(held.err, 0);
    EXPECT_EQ(held.buttons, PAD_BUTTON_A);
    EXPECT_EQ(held.stick[0], 127);
    EXPECT_EQ(held.stick[1], 127);

    SDL_JoystickSetVirtualButton(m_joystick, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
    SDL_JoystickSetVirtualButton(m_joystick, SDL_CONTROLLER_BUTTON_START, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(m_joystick, SDL_CONTROLLER_AXIS_LEFTX, 0);
    const Host::PadInput next = Frame();
    EXPECT_EQ(next.buttons, PAD_BUTTON_START);
    EXPECT_EQ(next.stick[0], 0);
}

TEST_F(WindowGameController, ClosingTheWindowLetsItGoAndTheNextWindowTakesItOnPortZero) {
    SDL_JoystickSetVirtualButton(m_joystick, SDL_CONTROLLER_BUTTON_B, SDL_PRESSED);
    EXPECT_EQ(Frame().buttons, PAD_BUTTON_B);

    Host::DisplayWindow::Close();
    EXPECT_EQ(Host::InputFeed::CurrentPad(0).err, -1);
    EXPECT_EQ(Host::InputFeed::CurrentPad(1).err, -1);

    OpenWindow();
    const Host::PadInput again = Frame();
    EXPECT_EQ(again.err, 0);
    EXPECT_EQ(again.buttons, PAD_BUTTON_B);
    EXPECT_EQ(Host::InputFeed::CurrentPad(1).err, -1);
}

}  // namespace

// The game in its window walked from the boot screens through the start page, a new
// driver's name entry ("Ada") and the main page into the quick-race menu, and on into the
// quick race, where the pause button opens the season's pause screen and its first choice
// resumes, with the presses of the headless road (data/flow/quick_race.txt) made by the
// controllers a player has at the window:
//   - a game controller: SDL's virtual joystick, in a window of SDL's dummy video driver
//     (which never has the keyboard focus); it takes GameCube port 0, whose menu map and
//     driving layout answer for player 0 beside remote 0's;
//   - the keyboard: real key events (the XTest extension) sent to the window on an X
//     server of the test's own (Xvfb), skipped where Xvfb is missing; once the race has
//     started, X (accelerate) drives the player's car.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/RaceClasses.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "Main/Overlay/CQW_RaceView.h"
#include "Platform/Host/RetraceHooks.h"
#include "Platform/Host/RunLimit.h"
#include "Platform/Host/Settings.h"
#include "Platform/Host/SdlInput.h"
#include "tests/Main/Support/GameProgram.h"
#include "tests/Support/VirtualDisplay.h"

#ifdef RR_HAVE_XTEST
// Last: Xlib's headers define short macros (None, Bool, Status) that others may use.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#endif

namespace {

using GameTest::GameProgram;

// One press of the road, held four retraces: the key that makes it and the game
// controller's button that makes it.
struct Press {
    uint32_t frame;
    SDL_Scancode key;
    SDL_GameControllerButton button;
};
constexpr SDL_Scancode kA = SDL_SCANCODE_X;
constexpr SDL_GameControllerButton kPadA = SDL_CONTROLLER_BUTTON_A;
const Press kRoad[] = {
    {140, kA, kPadA},                                            // the strap reminder
    {744, SDL_SCANCODE_EQUALS, SDL_CONTROLLER_BUTTON_START},     // "BTN_start"
    {844, kA, kPadA},                                            // the driver selection's "new"
    // The name entry: "A", right three times to "d", "d", left back to "a", "a", down a row
    // at a time to the case switch and right three times to "BTN_ok", pressed.
    {884, kA, kPadA},
    {900, SDL_SCANCODE_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    {916, SDL_SCANCODE_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    {932, SDL_SCANCODE_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    {948, kA, kPadA},
    {964, SDL_SCANCODE_LEFT, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {980, SDL_SCANCODE_LEFT, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {996, SDL_SCANCODE_LEFT, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {1012, kA, kPadA},
    {1028, SDL_SCANCODE_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {1040, SDL_SCANCODE_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {1052, SDL_SCANCODE_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {1064, SDL_SCANCODE_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {1076, SDL_SCANCODE_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    {1088, SDL_SCANCODE_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    {1100, SDL_SCANCODE_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    {1112, kA, kPadA},
    // The main page: down from "BTN_career" to "BTN_quickrace", confirmed.
    {1224, SDL_SCANCODE_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {1240, kA, kPadA},
    // The quick-race menu's confirm; in the race (from about frame 1503) the pause button,
    // and the pause screen's first choice.
    {1424, kA, kPadA},
    {1560, SDL_SCANCODE_EQUALS, SDL_CONTROLLER_BUTTON_START},
    {1700, kA, kPadA},
};
constexpr uint32_t kHeld = 4;

// Calls press(press, down) at each press's retrace and at its release's.
template <typename F>
void AtRetrace(uint32_t retrace, F press) {
    for (const Press& p : kRoad) {
        if (retrace == p.frame) press(p, true);
        if (retrace == p.frame + kHeld) press(p, false);
    }
}

// Keeps an environment variable as the test found it.
class EnvScope {
public:
    explicit EnvScope(const char* name) : m_name(name) {
        const char* value = std::getenv(name);
        m_had = value != nullptr;
        if (value) m_value = value;
    }
    ~EnvScope() {
        if (m_had) setenv(m_name.c_str(), m_value.c_str(), 1);
        else unsetenv(m_name.c_str());
    }
    void Set(const std::string& value) { setenv(m_name.c_str(), value.c_str(), 1); }

private:
    std::string m_name, m_value;
    bool m_had = false;
};

class WindowRoad : public GameProgram {
protected:
    void TearDown() override {
        Host::RemoveRetraceHook(&PadPresses);
        Host::SdlInput::ReleaseKeys();
        GameProgram::TearDown();
        if (s_pad) SDL_JoystickClose(s_pad);
        if (m_padIndex >= 0) SDL_JoystickDetachVirtual(m_padIndex);
        if (m_joysticks) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        s_pad = nullptr;
    }

    // The game in its window. The race's classes are registered once per process, and an
    // engine ended in an earlier test took them with it: they are registered again, as the
    // race's tests register them.
    void StartInTheWindow() {
        Start("", true);
        RegisterRaceClasses();
    }
    // A virtual game controller, attached before the window opens.
    void AttachPad() {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        m_joysticks = true;
        m_padIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(m_padIndex, 0) << SDL_GetError();
        s_pad = SDL_JoystickOpen(m_padIndex);
        ASSERT_NE(s_pad, nullptr) << SDL_GetError();
    }
    static void PadPresses(uint32_t retrace) {
        AtRetrace(retrace, [](const Press& p, bool down) {
            SDL_JoystickSetVirtualButton(s_pad, p.button, down ? SDL_PRESSED : SDL_RELEASED);
        });
    }

    // The road walked, each stop reached in turn: the quick-race menu, the race, its pause
    // screen and the race again; the flow's entries logged on the way, and on a stop
    // missed, what the game said last.
    void Walk() {
        testing::internal::CaptureStderr();
        bool reached = true;
        for (const char* stop :
             {"ZStartView", "ZInsertDriverName", "ZMainPage", "ZQuickRaceMenu", "Game", "ZSeasonPause", "Game"}) {
            reached = RunUntil(stop, 60 * 30);
            if (!reached) {
                ADD_FAILURE() << "not reached: " << stop << "\n" << Timeline();
                break;
            }
            if (std::string(stop) == "ZSeasonPause") {
                CAbsRace* race = CQW_RaceView::GetRace();
                EXPECT_TRUE(race && race->IsInPause());
            }
        }
        const std::string log = testing::internal::GetCapturedStderr();
        if (!reached) {
            std::deque<std::string> last;
            std::istringstream lines(log);
            for (std::string line; std::getline(lines, line);) {
                if (line.find("registering") != std::string::npos) continue;
                last.push_back(line);
                if (last.size() > 40) last.pop_front();
            }
            std::string said;
            for (const std::string& line : last) said += line + "\n";
            FAIL() << said;
        }
        const std::vector<std::string> states = Entered(log);
        for (const char* state : {"ZSLegals", "StartProfile", "ZInsertDriverName", "ZMainPage", "ZQuickRaceMenu",
                                  "LoadingStart", "Game", "ASetPause", "ZSeasonPause", "ARemovePause"})
            EXPECT_NE(std::find(states.begin(), states.end(), state), states.end()) << state << "\n" << Timeline();
        // Resumed: the race goes on, and the pause was entered once.
        CAbsRace* race = CQW_RaceView::GetRace();
        ASSERT_NE(race, nullptr);
        EXPECT_FALSE(race->IsInPause());
        EXPECT_EQ(std::count(states.begin(), states.end(), "ZSeasonPause"), 1) << Timeline();
    }

    EnvScope m_driver{"SDL_VIDEODRIVER"};
    EnvScope m_display{"DISPLAY"};
    int m_padIndex = -1;
    bool m_joysticks = false;
    static inline SDL_Joystick* s_pad = nullptr;
};

TEST_F(WindowRoad, AGameControllerWalksIntoTheQuickRaceWhichItPausesAndResumes) {
    m_driver.Set("dummy");
    ASSERT_NO_FATAL_FAILURE(AttachPad());
    StartInTheWindow();
    Host::AddRetraceHook(&PadPresses);
    Walk();
}

#ifdef RR_HAVE_XTEST
// The X display's session-bus library keeps a buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

// Key events made by the X server itself, as a keyboard's are, to whichever window has
// the focus: the game's, the only one on the display.
class WindowKeys : public WindowRoad {
protected:
    void TearDown() override {
        Host::RemoveRetraceHook(&KeyPresses);
        Host::RemoveRetraceHook(&LeaveAtRaceTime);
        s_race = nullptr;
        if (s_x) XCloseDisplay(s_x);
        s_x = nullptr;
        WindowRoad::TearDown();
        // The window's display handlers are Xlib's process-wide ones.
        XSetIOErrorHandler(m_ioHandler);
        XSetErrorHandler(m_errorHandler);
    }
    static void KeyPresses(uint32_t retrace) {
        AtRetrace(retrace, [](const Press& p, bool down) {
            const KeySym sym = p.key == SDL_SCANCODE_X        ? XK_x
                               : p.key == SDL_SCANCODE_EQUALS ? XK_equal
                               : p.key == SDL_SCANCODE_RIGHT  ? XK_Right
                               : p.key == SDL_SCANCODE_LEFT   ? XK_Left
                                                              : XK_Down;
            Key(sym, down);
        });
    }

    static void Key(KeySym sym, bool down) {
        XTestFakeKeyEvent(s_x, XKeysymToKeycode(s_x, sym), down ? True : False, CurrentTime);
        // Processed by the server, so the window's next look at its events finds it.
        XSync(s_x, False);
    }

    // Runs the game until the race has started (the grid's lights out, the race clock
    // running) and then until seconds more of race time have run; false when the race has
    // not got there within limit frames.
    bool RunRaceUntil(float seconds, int limit) {
        s_race = CQW_RaceView::GetRace();
        s_until = seconds;
        Host::AddRetraceHook(&LeaveAtRaceTime);
        RunFrames(limit);
        Host::RemoveRetraceHook(&LeaveAtRaceTime);
        return s_race && s_race->IsRaceStarted() && s_race->GetRaceTime() >= seconds;
    }
    static void LeaveAtRaceTime(uint32_t) {
        if (s_race && s_race->IsRaceStarted() && s_race->GetRaceTime() >= s_until) Host::RequestLeave();
    }
    // What is left of the race for the player's car: it falls as the car goes on.
    static float DistanceLeft(const CQW_BaseVehicle* car) { return car->GetPlayComponent()->m_fDistanceFromEnd; }

    // After the pause: X, the accelerate key of the driving layout (remote 0's A), drives
    // the player's car. 6 s of the race with no key held, then 6 s with X held: the held
    // span carries the car clearly farther.
    void DriveWithX() {
        CAbsRace* race = CQW_RaceView::GetRace();
        ASSERT_NE(race, nullptr);
        const CAbsVehicleData* player = race->GetHumanVData(0);
        ASSERT_NE(player, nullptr);
        const CQW_BaseVehicle* car = player->m_poVehicle;
        ASSERT_NE(car, nullptr);
        // The grid's camera flight over the cars gives way to the lights at a press of A.
        Key(XK_x, true);
        RunFrames(4);
        Key(XK_x, false);
        ASSERT_TRUE(RunRaceUntil(0.0f, 60 * 60)) << Timeline();
        ASSERT_FALSE(car->GetPhysicsComponent()->IsAutoPilot());
        const float start = race->GetRaceTime();
        const float atStart = DistanceLeft(car);
        ASSERT_TRUE(RunRaceUntil(start + 6.0f, 60 * 10));
        const float idle = atStart - DistanceLeft(car);
        Key(XK_x, true);
        const bool ran = RunRaceUntil(start + 12.0f, 60 * 10);
        Key(XK_x, false);
        ASSERT_TRUE(ran);
        const float driven = atStart - idle - DistanceLeft(car);
        EXPECT_GT(driven, idle + 10.0f) << "metres with no key: " << idle << ", with X held: " << driven;
        EXPECT_FALSE(car->GetPhysicsComponent()->IsAutoPilot());
    }

    EnvScope m_renderer{"SDL_RENDER_DRIVER"};
    EnvScope m_acceleration{"SDL_FRAMEBUFFER_ACCELERATION"};
    // Killed after the tear-down: the window and the connection go before the server does.
    std::unique_ptr<TestSupport::VirtualDisplay> m_server;
    XIOErrorHandler m_ioHandler = nullptr;
    XErrorHandler m_errorHandler = nullptr;
    static inline Display* s_x = nullptr;
    static inline CAbsRace* s_race = nullptr;
    static inline float s_until = 0.0f;
};

TEST_F(WindowKeys, KeysOnAVirtualDisplayWalkIntoTheQuickRaceWhichTheyPauseResumeAndDrive) {
    const std::string xvfb = TestSupport::FindXvfb();
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is missing (make test's set-up installs it)";
    m_server = std::make_unique<TestSupport::VirtualDisplay>(xvfb);
    const std::string name = m_server->Name();
    ASSERT_FALSE(name.empty()) << "Xvfb did not start";
    m_ioHandler = XSetIOErrorHandler(nullptr);
    XSetIOErrorHandler(m_ioHandler);
    m_errorHandler = XSetErrorHandler(nullptr);
    XSetErrorHandler(m_errorHandler);
    m_driver.Set("x11");
    // SDL's own drawing, no OpenGL: the display's (Mesa's, through LLVM) keeps allocations
    // past its unloading, which the leak checker cannot tell from the game's; the window's
    // pictures are not what this looks at.
    m_renderer.Set("software");
    m_acceleration.Set("0");
    m_display.Set(name);
    s_x = XOpenDisplay(name.c_str());
    ASSERT_NE(s_x, nullptr);
    int event, error, major, minor;
    ASSERT_TRUE(XTestQueryExtension(s_x, &event, &error, &major, &minor));
    // Nobody but the keys drives: the player's car stays the player's.
    Host::MutableSettings().autopilot = false;
    StartInTheWindow();
    Host::AddRetraceHook(&KeyPresses);
    ASSERT_NO_FATAL_FAILURE(Walk());
    DriveWithX();
}
#endif

}  // namespace

// Car 0 driven with the game controller a player plugs in at the window: an SDL virtual
// joystick of the game-controller kind beside a window of SDL's dummy video driver (which
// never has the keyboard focus) takes GameCube port 0, where player 0's driving layout (the
// sample disc's first) is loaded beside remote 0's as the game loads it; the race's input
// record is written from what the stick and buttons do.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Input/CWIIInputManager.h"
#include "GameLib/Replay/IQW_GameOptions.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/DisplayWindow.h"
#include "Platform/Host/InputFeed.h"
#include "Platform/Host/SdlInput.h"
#include "Platform/KPAD/KPAD.h"
#include "Platform/PAD/PAD.h"
#include "tests/GameLib/Race/CRaceRig.h"
#include "tests/Support/SettingsScope.h"

namespace RaceTest {
namespace {

class RaceWindowPad : public CRaceRig {
protected:
    RaceWindowPad() : m_savedOptions(IQW_GameOptions::GetAppInstance()) {}
    void SetUp() override {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        m_hadDriver = driver != nullptr;
        if (driver) m_driver = driver;
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        CRaceRig::SetUp();
        m_settings->clock = Host::ClockMode::Lockstep;
        m_settings->window = true;
        Host::SetRetraceCount(1000);
        Host::InputFeed::Reset();
        Host::SdlInput::Install();
        KPADInit();
        PADInit();
        IQW_GameOptions::SetAppInstance(&m_options);

        std::ifstream file(std::string(RR_SAMPLE_DISC) + "/Data/JoyGameScript1.tml");
        ASSERT_TRUE(file.good());
        std::stringstream text;
        text << file.rdbuf();
        TestSupport::MemoryFileSystem fs;
        fs.Put("layout.tml", text.str());
        ASSERT_TRUE(input.LoadActionMap("layout.tml", CAbsRace::kGameActionMap, 0, 0));
        ASSERT_TRUE(input.LoadActionMap("layout.tml", CAbsRace::kGameActionMap, NOX::CWIIInputManager::kRemotes, 0));
        Cars(2, 0x1);
        CreateRace(&input);

        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        m_joysticks = true;
        m_index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                            SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(m_index, 0) << SDL_GetError();
        m_pad = SDL_JoystickOpen(m_index);
        ASSERT_NE(m_pad, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        Host::DisplayWindow::Close();
        if (m_pad) SDL_JoystickClose(m_pad);
        if (m_index >= 0) SDL_JoystickDetachVirtual(m_index);
        if (m_joysticks) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        CRaceRig::TearDown();
        IQW_GameOptions::SetAppInstance(m_savedOptions);
        Host::InputFeed::Reset();
        if (m_hadDriver) setenv("SDL_VIDEODRIVER", m_driver.c_str(), 1);
        else unsetenv("SDL_VIDEODRIVER");
    }
    // The game controller as given, a picture shown (which reads the window's events),
    // one frame of the input manager, then the race's input.
    const uint8_t* Drive(SDL_GameControllerButton button, Sint16 x) {
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
            SDL_JoystickSetVirtualButton(m_pad, b, b == button ? SDL_PRESSED : SDL_RELEASED);
        SDL_JoystickSetVirtualAxis(m_pad, SDL_CONTROLLER_AXIS_LEFTX, x);
        const std::vector<uint8_t> picture(8 * 8 * 3, 40);
        Host::DisplayWindow::Present(picture.data(), 8, 8);
        Host::StepRetrace();
        input.Update();
        crace->ProcessInputData();
        return crace->GetInputBuffer(0);
    }

    TestSupport::SettingsScope m_settings;
    CQW_SteeringOptions m_options{0.0f, 127.0f};
    IQW_GameOptions* m_savedOptions;
    bool m_hadDriver = false, m_joysticks = false;
    std::string m_driver;
    int m_index = -1;
    SDL_Joystick* m_pad = nullptr;
};

TEST_F(RaceWindowPad, TheWindowsGameControllerDrivesCarZero) {
    struct Case {
        SDL_GameControllerButton button;
        Sint16 x;
        uint8_t throttle, brake;
        int steering;
    } const cases[] = {
        {SDL_CONTROLLER_BUTTON_INVALID, 0, 0x00, 0x00, 0},
        {SDL_CONTROLLER_BUTTON_A, 0, 0xFE, 0x00, 0},
        {SDL_CONTROLLER_BUTTON_A, 80 * 256, 0xFE, 0x00, 127},
        {SDL_CONTROLLER_BUTTON_B, -40 * 256, 0x00, 0xFE, -48},
    };
    // The first picture opens the window, where the controller arrives; the input manager
    // recognises the port (PADReset) when it first reads it unplugged.
    for (int frame = 0; frame < 2; ++frame) Drive(SDL_CONTROLLER_BUTTON_INVALID, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " " << c.x);
        const uint8_t* record = Drive(c.button, c.x);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record[0], c.throttle);
        EXPECT_EQ(record[1], c.brake);
        EXPECT_EQ(static_cast<int8_t>(record[3]), c.steering);
    }
}

}  // namespace
}  // namespace RaceTest

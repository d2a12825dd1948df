// The pads' layouts on the engine's input manager: a layout the options load for a pad is
// loaded beside it for the GameCube port of the same number, so that a game controller
// drives the pad's player with the sample disc's layouts, stick up as the Nunchuk's up.
#include <gtest/gtest.h>

#include "Engine/Input/CInputManager.h"
#include "Engine/Input/CWIIInputManager.h"
#include "Main/Model/CDUXSettings.h"
#include "Main/Model/CDUX_EnginePadMaps.h"
#include "Main/Model/InputSettings.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/InputFeed.h"
#include "Platform/KPAD/KPAD.h"
#include "Platform/PAD/PAD.h"
#include "Platform/WPAD/WPAD.h"
#include "tests/Main/Career/CareerTestSupport.h"
#include "tests/Support/SettingsScope.h"

namespace {

class EnginePadMaps : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_disc.Ok());
        m_settings->clock = Host::ClockMode::Lockstep;
        Host::SetRetraceCount(1000);
        Host::InputFeed::Reset();
        KPADInit();
        PADInit();
        m_options.SetPadMaps(&m_maps);
    }
    void TearDown() override { Host::InputFeed::Reset(); }

    // Pad 1's remote (with its Nunchuk's stick) and the game controller in port 1, then
    // one frame of the input manager.
    void Hold(uint32_t remoteButtons, float nunchukY, uint16_t padButtons, int padX, int padY) {
        Host::RemoteInput remote;
        remote.probe = 0;
        remote.deviceType = WPAD_DEV_NUNCHUK;
        remote.buttons = remoteButtons;
        remote.stick[1] = nunchukY;
        Host::InputFeed::SetRemote(1, remote);
        Host::PadInput pad;
        pad.err = PAD_ERR_NONE;
        pad.buttons = padButtons;
        pad.stick[0] = static_cast<int8_t>(padX);
        pad.stick[1] = static_cast<int8_t>(padY);
        Host::InputFeed::SetPad(1, pad);
        PADReset(PAD_CHAN1_BIT);
        Host::StepRetrace();
        m_input.Update();
    }
    int Action(const char* name) {
        const int map = m_input.FindActionMap(INPUT_SETTINGS::GAME_ACTION_MAP, 1);
        const NOX::CInputManager::Action* a = m_input.GetActionByName(map, name);
        return a ? a->m_iValue : -1000;
    }

    CareerTest::SampleDisc m_disc{RR_SAMPLE_DISC};
    TestSupport::SettingsScope m_settings;
    NOX::CInputManager m_input;
    CDUX_EnginePadMaps m_maps{&m_input};
    CDUXSettings m_options;
};

TEST_F(EnginePadMaps, TheGameControllerBesideTheRemoteDrivesThePadsLayout) {
    const int port = NOX::CWIIInputManager::kRemotes + 1;
    struct Case {
        int layout;  // iControllerCfg of pad 1
        uint32_t remote;
        float nunchukY;
        uint16_t pad;
        int padX, padY;
        int accelerate, brake, right;
    } const cases[] = {
        // The first layout: A accelerates, B brakes, the stick steers, on either controller.
        {0, 0, 0.0f, 0, 0, 0, 0, 0, 0},
        {0, 0, 0.0f, PAD_BUTTON_A, 0, 0, 127, 0, 0},
        {0, 0, 0.0f, PAD_BUTTON_B, 80, 0, 0, 127, 127},
        {0, WPAD_BUTTON_A, 0.0f, 0, 0, 0, 127, 0, 0},
        // The fourth (everything on the stick), loaded in place: forward accelerates on
        // the Nunchuk and on the game controller alike.
        {3, 0, 1.0f, 0, 0, 0, 127, 0, 0},
        {3, 0, 0.0f, 0, 0, 127, 127, 0, 0},
        {3, 0, 0.0f, 0, 0, -128, 0, 127, 0},
        {3, 0, 0.0f, PAD_BUTTON_A, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layout << " " << c.remote << " " << c.nunchukY << " " << c.pad << " "
                                        << c.padX << " " << c.padY);
        m_options.GetGameOptionsCfg()->iControllerCfg[1] = static_cast<int8_t>(c.layout);
        m_options.SetPadConfiguration(1, false);
        const int map = m_input.FindActionMap(INPUT_SETTINGS::GAME_ACTION_MAP, 1);
        ASSERT_GE(map, 0);
        // The race asks the remote's map for its controller: the rumble and the steering
        // options stay the remote's.
        EXPECT_EQ(m_input.GetPhysicalDevice(map), 1);
        EXPECT_EQ(m_input.GetPhysicalDevice(map + 1), port);
        Hold(c.remote, c.nunchukY, c.pad, c.padX, c.padY);
        EXPECT_EQ(Action("ACCELERATE"), c.accelerate);
        EXPECT_EQ(Action("BRAKE"), c.brake);
        EXPECT_EQ(Action("RIGHT"), c.right);
    }
}

}  // namespace

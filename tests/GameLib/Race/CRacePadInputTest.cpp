// Car 0 driven with a game controller: player 0's "JoyGameScript" (the sample disc's first
// layout) loaded for remote 0 and, beside it as the game loads it, for the GameCube port 0;
// the controllers read from the input feed, the race's input record written from the
// actions the race took from the remote's map.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Engine/Input/CWIIInputManager.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Replay/IQW_GameOptions.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/InputFeed.h"
#include "Platform/KPAD/KPAD.h"
#include "Platform/PAD/PAD.h"
#include "tests/GameLib/Race/CRaceRig.h"
#include "tests/Support/SettingsScope.h"

namespace RaceTest {
namespace {

class RacePadInput : public CRaceRig {
protected:
    RacePadInput() : m_savedOptions(IQW_GameOptions::GetAppInstance()) {}
    void SetUp() override {
        CRaceRig::SetUp();
        m_clock->clock = Host::ClockMode::Lockstep;
        Host::SetRetraceCount(1000);
        Host::InputFeed::Reset();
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
    }
    void TearDown() override {
        CRaceRig::TearDown();
        IQW_GameOptions::SetAppInstance(m_savedOptions);
        Host::InputFeed::Reset();
    }
    // The game controller in port 0 as given, one frame of the input manager, then the
    // race's input.
    const uint8_t* Drive(uint16_t buttons, int x) {
        Host::PadInput pad;
        pad.err = PAD_ERR_NONE;
        pad.buttons = buttons;
        pad.stick[0] = static_cast<int8_t>(x);
        Host::InputFeed::SetPad(0, pad);
        PADReset(PAD_CHAN0_BIT);
        Host::StepRetrace();
        input.Update();
        crace->ProcessInputData();
        return crace->GetInputBuffer(0);
    }

    TestSupport::SettingsScope m_clock;
    CQW_SteeringOptions m_options{0.0f, 127.0f};
    IQW_GameOptions* m_savedOptions;
};

TEST_F(RacePadInput, TheGameControllerDrivesCarZero) {
    ASSERT_EQ(crace->GetVData(0)->m_iPhysicalDevice, 0);  // the remote's map answers
    struct Case {
        uint16_t buttons;
        int x;
        uint8_t throttle, brake;
        int steering;
    } const cases[] = {
        {0, 0, 0x00, 0x00, 0},
        {PAD_BUTTON_A, 0, 0xFE, 0x00, 0},
        {PAD_BUTTON_A, 80, 0xFE, 0x00, 127},
        {PAD_BUTTON_B, -40, 0x00, 0xFE, -48},
        {PAD_BUTTON_UP, 0, 0x01, 0x00, 0},  // the cross's up changes gear
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.buttons << " " << c.x);
        const uint8_t* record = Drive(c.buttons, c.x);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record[0], c.throttle);
        EXPECT_EQ(record[1], c.brake);
        EXPECT_EQ(static_cast<int8_t>(record[3]), c.steering);
    }
}

}  // namespace
}  // namespace RaceTest

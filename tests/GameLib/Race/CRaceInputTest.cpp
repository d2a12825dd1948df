// The drivers' input: the steering through the dead zone and the maximum, the pedals
// and the button bits of the four-byte record, the look from the two look actions, a
// computer car, a player without a controller, and the replay's end through InputHook.
#include <gtest/gtest.h>

#include "GameLib/Replay/CQW_VehicleReplay.h"
#include "GameLib/Replay/IQW_GameOptions.h"
#include "tests/GameLib/Race/CRaceRig.h"

namespace RaceTest {
namespace {

// The game options of every device: dead zone 10, maximum 100; put back afterwards.
class OptionsScope {
public:
    OptionsScope() : m_pSaved(IQW_GameOptions::GetAppInstance()) { IQW_GameOptions::SetAppInstance(&options); }
    ~OptionsScope() { IQW_GameOptions::SetAppInstance(m_pSaved); }
    CQW_SteeringOptions options{10.0f, 100.0f};

private:
    IQW_GameOptions* m_pSaved;
};

class RaceInput : public CRaceRig {
protected:
    // Car 0 driven by player 0, car 1 a computer car, car 2 by player 1, car 3 by
    // player 2, who has no map.
    void SetUp() override {
        CRaceRig::SetUp();
        LoadMaps();
        Cars(4, 0xD);
        CreateRace(&input);
    }
    const uint8_t* Record() { return crace->GetInputBuffer(0); }
    void Clear() {
        for (int a = 0; a < CAbsRace::kNumInputActions; ++a) Press(0, a, 0);
    }

    OptionsScope options;
};

TEST_F(RaceInput, TheSteeringThroughTheDeadZoneAndTheMaximum) {
    struct Case {
        int right, left, steering;
    };
    const Case cases[] = {
        {0, 55, -63},    // (55 - 10) * 127 / 90, truncated
        {55, 0, 63},
        {10, 0, 0},      // at the dead zone
        {0, 10, 0},
        {11, 0, 1},
        {100, 0, 127},   // at the maximum
        {0, 127, -127},
        {127, -100, 127},  // an axis on both directions past a signed byte stops at full lock
        {-100, 127, -127},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.right << " - " << c.left);
        Press(0, CAbsRace::eAction_Right, c.right);
        Press(0, CAbsRace::eAction_Left, c.left);
        crace->ProcessInputData();
        EXPECT_EQ(static_cast<int8_t>(Record()[3]), c.steering);
        EXPECT_EQ(Car(0).GetSteering(), c.steering);
    }
}

// Pedals land in the upper seven bits, the buttons in bit value 1, each independently.
TEST_F(RaceInput, PedalsAndButtonsShareTheirBytesIndependently) {
    struct Case {
        int action, value, byte;
        uint8_t expected;
    };
    const Case cases[] = {
        {CAbsRace::eAction_Accelerate, 127, 0, 0xFE}, {CAbsRace::eAction_ShiftUp, 127, 0, 0x01},
        {CAbsRace::eAction_Brake, 64, 1, 0x80},       {CAbsRace::eAction_ShiftDown, 1, 1, 0x01},
        {CAbsRace::eAction_HandBrake, 3, 2, 0x06},    {CAbsRace::eAction_Nitro, 127, 2, 0x01},
        {CAbsRace::eAction_Accelerate, 300, 0, 0xFE},  // a multiplied axis stops at full
        {CAbsRace::eAction_Brake, -20, 1, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << CAbsRace::kInputActionNames[c.action] << " " << c.value);
        Clear();
        Press(0, c.action, c.value);
        crace->ProcessInputData();
        for (int b = 0; b < 3; ++b) EXPECT_EQ(Record()[b], b == c.byte ? c.expected : 0) << "byte " << b;
    }
    Clear();
    Press(0, CAbsRace::eAction_Accelerate, 127);
    Press(0, CAbsRace::eAction_ShiftUp, 127);
    crace->ProcessInputData();
    EXPECT_EQ(Record()[0], 0xFF);
    EXPECT_EQ(Car(0).GetPedal(CVehicle::eControl_Accelerator), 127);
}

TEST_F(RaceInput, TheLookFromTheTwoLookActions) {
    struct Case {
        float right, left, look;
    };
    const Case cases[] = {
        {0.5f, 0.0f, 0.5f}, {0.95f, 0.0f, 1.0f}, {0.05f, 0.0f, 0.0f}, {0.0f, 0.5f, -0.5f},
        {0.0f, 0.95f, -1.0f}, {0.5f, 0.5f, 0.0f}, {0.1f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.right << " " << c.left);
        EXPECT_NEAR(CRace::LookFromActions(c.right, c.left), c.look, 1e-6f);
    }
    // Through the actions, as fractions of full scale (64 is 0.504 of it).
    Press(0, CAbsRace::eAction_CameraRight, 64);
    crace->ProcessInputData();
    EXPECT_NEAR(Car(0).GetCameraLook(), 1.25f * (64.0f / 127.0f - 0.1f), 1e-6f);
    Press(0, CAbsRace::eAction_CameraLeft, 64);
    crace->ProcessInputData();
    EXPECT_EQ(Car(0).GetCameraLook(), 0.0f);
    Press(0, CAbsRace::eAction_CameraRight, 0);
    crace->ProcessInputData();
    EXPECT_NEAR(Car(0).GetCameraLook(), -1.25f * (64.0f / 127.0f - 0.1f), 1e-6f);
}

// A player's car handed to the autopilot is a computer car: its actions are not read,
// only its look is cleared.
TEST_F(RaceInput, AComputerCarOnlyHasItsLookCleared) {
    crace->SwitchToAutoPilot(0);
    ASSERT_FALSE(Car(0).CheckFlags(CVehicle::eFlag_Human));
    Press(0, CAbsRace::eAction_Accelerate, 127);
    Press(0, CAbsRace::eAction_Right, 127);
    const uint8_t before[4] = {Record()[0], Record()[1], Record()[2], Record()[3]};
    *Car(0).GetCameraLookInput() = 0.7f;
    crace->ProcessInputDataForVehicle(0, false);
    EXPECT_EQ(Car(0).GetCameraLook(), 0.0f);
    for (int b = 0; b < 4; ++b) EXPECT_EQ(Record()[b], before[b]);
    // Indices outside the race change nothing.
    crace->ProcessInputDataForVehicle(-1, false);
    crace->ProcessInputDataForVehicle(4, false);
}

// A player without a map has no controller (-1): no dead zone to read, and the record
// stays cleared with the handbrake full on.
TEST_F(RaceInput, APlayerWithoutAMapKeepsTheClearedRecord) {
    EXPECT_EQ(crace->GetVData(2)->m_iPhysicalDevice, kDevice1);
    EXPECT_EQ(crace->GetVData(3)->m_iPhysicalDevice, -1);
    EXPECT_EQ(crace->GetInputAction(3, CAbsRace::eAction_Accelerate), nullptr);
    crace->ProcessInputData();
    const uint8_t cleared[4] = {0, 0, CRace::kPedalFull, 0};
    for (int b = 0; b < 4; ++b) EXPECT_EQ(Car(3).GetInput()[b], cleared[b]) << b;
    EXPECT_EQ(Car(3).GetCameraLook(), 0.0f);
}

TEST_F(RaceInput, InputHookStopsTheStepsAtTheReplaysEnd) {
    Press(0, CAbsRace::eAction_Accelerate, 127);
    EXPECT_EQ(crace->InputHook(), 0);
    EXPECT_EQ(Car(0).GetPedal(CVehicle::eControl_Accelerator), 127);
    crace->GetReplay()->ReplaySetStatus(RS_PLAY);  // no frame left to play
    EXPECT_EQ(crace->InputHook(), 1);
    crace->GetReplay()->ReplaySetStatus(RS_IDLE);
}

}  // namespace
}  // namespace RaceTest

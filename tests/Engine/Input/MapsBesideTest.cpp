// Maps of one name loaded beside each other for one player (the player's remote and the
// GameCube controller on the port of the same number): the first map, the one lookups
// find, answers for all of them; a reload rebinds them all; the player counts as
// connected while any of them is.
#include <gtest/gtest.h>

#include "Platform/WPAD/WPAD.h"
#include "tests/Engine/Support/InputFixture.h"

namespace {

using InputTest::InputFixture;
using NOX::Hash64;

constexpr int kRemote = 0;
constexpr int kPort = 0;
constexpr int kPad = NOX::CWIIInputManager::kRemotes + kPort;

const char kDrive[] =
    "<m name=\"drive\">"
    "<ACTION name=\"go\"><BUTTON><VALUE>JOY_BUTT_A</VALUE></BUTTON></ACTION>"
    "<ACTION name=\"steer\"><BUTTON><VALUE>JOY_X</VALUE></BUTTON></ACTION>"
    "</m>";

class MapsBeside : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        Put("drive.tml", kDrive);
        ASSERT_TRUE(m_input.LoadActionMap("drive.tml", nullptr, kRemote, 0));
        ASSERT_TRUE(m_input.LoadActionMap("drive.tml", nullptr, kPad, 0));
    }
    // Remote 0 with its Nunchuk and the GameCube controller in port 0, as given.
    void Hold(bool remoteA, float nunchukX, bool padA, int padX) {
        Host::RemoteInput remote;
        remote.probe = 0;
        remote.deviceType = WPAD_DEV_NUNCHUK;
        remote.buttons = remoteA ? WPAD_BUTTON_A : 0;
        remote.stick[0] = nunchukX;
        Host::InputFeed::SetRemote(kRemote, remote);
        Host::PadInput pad;
        pad.err = PAD_ERR_NONE;
        pad.buttons = padA ? PAD_BUTTON_A : 0;
        pad.stick[0] = static_cast<int8_t>(padX);
        Plug(kPort, pad);
        Frame();
    }
};

TEST_F(MapsBeside, TheFirstMapTakesTheValueReadFarthestFromRest) {
    Put("other.tml", "<m name=\"other\"><ACTION name=\"go\"><BUTTON><VALUE>JOY_BUTT_A</VALUE></BUTTON></ACTION></m>");
    ASSERT_TRUE(m_input.LoadActionMap("drive.tml", nullptr, kPad, 1));    // another player
    ASSERT_TRUE(m_input.LoadActionMap("other.tml", nullptr, kPad, 0));    // another name
    const int first = m_input.FindActionMap("drive", 0);
    ASSERT_EQ(first, 0);
    ASSERT_EQ(m_input.GetPhysicalDevice(first), kRemote);
    struct Case {
        bool remoteA;
        float nunchukX;
        bool padA;
        int padX;
        int go, steer;        // the first map's
        int padGo, padSteer;  // the map beside it, which reads the pad alone
    } const cases[] = {
        {false, 0.0f, false, 0, 0, 0, 0, 0},
        {true, 0.0f, false, 0, 127, 0, 0, 0},
        {false, 0.0f, true, 0, 127, 0, 127, 0},
        {true, 0.0f, true, 0, 127, 0, 127, 0},
        {false, 0.5f, false, 80, 0, 127, 0, 127},     // the pad's stick is farther out
        {false, -1.0f, false, 40, 0, -127, 0, 48},    // the Nunchuk's, to the left
        {false, 0.0f, false, -80, 0, -127, 0, -127},
        {false, 0.5f, false, -16, 0, 63, 0, -1},
        {false, -0.5f, false, 0, 0, -63, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.remoteA << " " << c.nunchukX << " " << c.padA << " " << c.padX);
        Hold(c.remoteA, c.nunchukX, c.padA, c.padX);
        EXPECT_EQ(Value(first, "go"), c.go);
        EXPECT_EQ(Value(first, "steer"), c.steer);
        EXPECT_EQ(Value(1, "go"), c.padGo);
        EXPECT_EQ(Value(1, "steer"), c.padSteer);
        // Maps of another player or another name are not folded in.
        EXPECT_EQ(Value(m_input.FindActionMap("drive", 1), "go"), c.padGo);
        EXPECT_EQ(Value(m_input.FindActionMap("other", 0), "go"), c.padGo);
    }
}

TEST_F(MapsBeside, AReloadRebindsEveryMapBesideTheFirst) {
    Put("brake.tml", "<m name=\"x\"><ACTION name=\"brake\"><BUTTON><VALUE>JOY_BUTT_B</VALUE></BUTTON></ACTION></m>");
    Put("bad.tml", "<m/>");
    EXPECT_FALSE(m_input.ReloadActionMap("bad.tml", "drive", 0));
    EXPECT_TRUE(m_input.ActionExist(0, Hash64("go")));
    EXPECT_TRUE(m_input.ActionExist(1, Hash64("go")));

    ASSERT_TRUE(m_input.ReloadActionMap("brake.tml", "drive", 0));
    EXPECT_EQ(m_input.FindActionMap("drive", 0), 0);
    for (int id : {0, 1}) {
        EXPECT_FALSE(m_input.ActionExist(id, Hash64("go"))) << id;
        EXPECT_TRUE(m_input.ActionExist(id, Hash64("brake"))) << id;
    }
    EXPECT_EQ(m_input.GetPhysicalDevice(0), kRemote);
    EXPECT_EQ(m_input.GetPhysicalDevice(1), kPad);
    // The pad's B brakes through the first map.
    Host::PadInput pad;
    pad.err = PAD_ERR_NONE;
    pad.buttons = PAD_BUTTON_B;
    Plug(kPort, pad);
    Frame();
    EXPECT_EQ(Value(0, "brake"), 127);
}

TEST_F(MapsBeside, ThePlayerIsConnectedWhileAnyOfItsControllersIs) {
    struct Case {
        bool remote, pad, connected;
    } const cases[] = {{true, false, true}, {false, true, true}, {true, true, true}, {false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.remote << " " << c.pad);
        Host::RemoteInput remote;
        remote.probe = c.remote ? 0 : -1;
        Host::InputFeed::SetRemote(kRemote, remote);
        Host::PadInput pad;
        pad.err = c.pad ? PAD_ERR_NONE : PAD_ERR_NO_CONTROLLER;
        Plug(kPort, pad);
        Frame();
        EXPECT_EQ(m_input.IsDeviceConnected("drive", 0), c.connected);
        EXPECT_FALSE(m_input.IsDeviceConnected("drive", 1));  // no map
    }
}

}  // namespace

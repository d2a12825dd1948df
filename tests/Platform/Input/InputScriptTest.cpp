// The input script's reader: what each line changes, and where a faulty script stops.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Platform/Host/InputScript.h"
#include "Platform/PAD/PAD.h"
#include "Platform/WPAD/WPAD.h"
#include "tests/Support/TempDir.h"

namespace {

// Tests the script reader by itself, without the feed or a clock. Text is parsed into a list of
// changes, each with its frame, and Apply puts one change into a controller set. Play applies the
// whole list in order whatever the frames, so it returns the state after the last line; the other
// tests look at the list or the error text directly.
Host::ControllerSet Play(const std::string& text) {
    Host::InputScript script;
    std::string error;
    EXPECT_TRUE(script.Parse(text.data(), text.size(), error)) << error;
    // Fields that no line touches keep these defaults, which is how remote 0 still has its Nunchuk
    // at the end of the test below.
    Host::ControllerSet set = Host::DefaultControllers();
    for (const Host::InputChange& c : script.Changes()) Host::InputScript::Apply(c, set);
    return set;
}

TEST(InputScript, LinesChangeTheRemotesAndPorts) {
    // The text also covers the reader's tolerance: names in either case, a trailing comment, a
    // carriage return and an empty line. The +2 after frame 0 gives frame 2, and the next line may
    // use frame 2 again.
    const Host::ControllerSet set = Play(
        "# a remote with a Nunchuk and a GameCube controller\n"
        "0 remote1 probe ok nunchuk\n"
        "0 remote1 hold a B home   # trailing comment\r\n"
        "\n"
        "+2 remote1 release b\n"
        "2 remote1 press Z\n"
        "3 remote1 accel 0.5 -1 2.25\n"
        "3 REMOTE1 nunchuk-accel 0 0 -3\n"
        "3 remote1 stick -1 0.25\n"
        "4 remote1 pointer 0.5 -0.5\n"
        "4 pad2 probe ok\n"
        "4 pad2 hold A start l\n"
        "5 pad2 stick -128 127\n"
        "5 pad2 cstick 10 -20\n"
        "5 pad2 triggers 0 255\n"
        "5 pad2 analog 7 8\n"
        "6 remote0 probe busy\n");
    const Host::RemoteInput& r = set.remote[1];
    EXPECT_EQ(r.probe, WPAD_ERR_NONE);
    EXPECT_EQ(r.deviceType, static_cast<uint32_t>(WPAD_DEV_NUNCHUK));
    // Hold replaces the whole set, while press and release change single buttons: A, B and HOME,
    // less B, plus Z.
    EXPECT_EQ(r.buttons, static_cast<uint32_t>(WPAD_BUTTON_A | WPAD_BUTTON_HOME | WPAD_BUTTON_Z));
    EXPECT_EQ(r.accel[0], 0.5f);
    EXPECT_EQ(r.accel[1], -1.0f);
    EXPECT_EQ(r.accel[2], 2.25f);
    EXPECT_EQ(r.nunchukAccel[2], -3.0f);
    EXPECT_EQ(r.stick[0], -1.0f);
    EXPECT_EQ(r.stick[1], 0.25f);
    EXPECT_TRUE(r.pointerSeen);
    EXPECT_EQ(r.pointer[1], -0.5f);
    const Host::PadInput& p = set.pad[2];
    EXPECT_EQ(p.err, PAD_ERR_NONE);
    EXPECT_EQ(p.buttons, PAD_BUTTON_A | PAD_BUTTON_START | PAD_TRIGGER_L);
    EXPECT_EQ(p.stick[0], -128);
    // The set keeps the script's own sign; the upside-down Y of a PADStatus is made later, when
    // PADRead fills it.
    EXPECT_EQ(p.stick[1], 127);
    EXPECT_EQ(p.cstick[1], -20);
    EXPECT_EQ(p.trigger[1], 255);
    EXPECT_EQ(p.analog[0], 7);
    EXPECT_EQ(p.analog[1], 8);
    // The device type stays when a probe line names none.
    EXPECT_EQ(set.remote[0].probe, WPAD_ERR_BUSY);
    EXPECT_EQ(set.remote[0].deviceType, static_cast<uint32_t>(WPAD_DEV_NUNCHUK));
}

// The first +5 has no line before it and counts from 0. The frames are then 5, 5 + 0 = 5, the
// absolute 10, and 10 + 3 = 13.
TEST(InputScript, RelativeFramesCountFromTheLineBefore) {
    Host::InputScript script;
    std::string error;
    const std::string text = "+5 remote0 press A\n+0 remote0 press B\n10 remote0 release A\n+3 remote0 hold none\n";
    ASSERT_TRUE(script.Parse(text.data(), text.size(), error)) << error;
    ASSERT_EQ(script.Changes().size(), 4u);
    EXPECT_EQ(script.Changes()[0].frame, 5u);
    EXPECT_EQ(script.Changes()[1].frame, 5u);
    EXPECT_EQ(script.Changes()[2].frame, 10u);
    EXPECT_EQ(script.Changes()[3].frame, 13u);
    // Hold none is stored as a hold with no bits, which lets go of everything.
    EXPECT_EQ(script.Changes()[3].bits, 0u);
}

// Button names depend on the controller: X is refused for a remote and PLUS for a pad. The word
// none counts only when it stands alone. Remote sticks take fractions from -1 to 1, pad sticks
// whole numbers from -128 to 127, so 128 is just past the end.
TEST(InputScript, AFaultNamesItsLineAndKeepsNothing) {
    struct Case {
        const char* text;
        const char* error;
    } const cases[] = {
        {"0 remote0 press A\n1 remote4 press A\n", "line 2: \"remote4\" is neither"},
        {"x remote0 press A\n", "line 1: \"x\" is not a frame number"},
        {"-1 remote0 press A\n", "line 1: \"-1\" is not a frame number"},
        {"5 remote0 press A\n4 remote0 release A\n", "line 2: frame 4 comes before frame 5"},
        {"99999999999999999 remote0 press A\n", "is too far"},
        {"0 remote0\n", "line 1: a command is missing"},
        {"0\n", "line 1: a frame needs a controller"},
        {"0 remote0 press\n", "\"press\" needs buttons"},
        {"0 remote0 press X\n", "unknown button \"X\""},
        {"0 pad0 press PLUS\n", "unknown button \"PLUS\""},
        {"0 remote0 hold none A\n", "unknown button \"none\""},
        {"0 remote0 accel 1 2\n", "\"accel\" takes 3 argument(s)"},
        {"0 remote0 accel 1 2 9\n", "\"9\" is not a number from -8 to 8"},
        {"0 remote0 stick nan 0\n", "\"nan\" is not a number"},
        {"0 remote0 stick 1.5 0\n", "\"1.5\" is not a number from -1 to 1"},
        {"0 remote0 stick 1x 0\n", "\"1x\" is not a number"},
        {"0 pad0 stick 128 0\n", "\"128\" is not a whole number from -128 to 127"},
        {"0 pad0 triggers -1 0\n", "\"-1\" is not a whole number from 0 to 255"},
        {"0 pad0 stick 1.5 0\n", "\"1.5\" is not a whole number"},
        {"0 remote0 probe maybe\n", "unknown probe result \"maybe\""},
        {"0 remote0 probe ok wheel\n", "unknown device \"wheel\""},
        {"0 pad0 probe busy\n", "unknown probe result \"busy\""},
        {"0 remote0 jump\n", "unknown command \"jump\""},
    };
    for (const Case& c : cases) {
        // A fresh reader for each case, so the empty list checked below cannot be affected by the
        // case before.
        Host::InputScript script;
        std::string error;
        const std::string text = c.text;
        EXPECT_FALSE(script.Parse(text.data(), text.size(), error)) << c.text;
        // The table holds only a part of each message, so the wording around it may change without
        // breaking the test.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
        EXPECT_TRUE(script.Changes().empty());
    }
}

TEST(InputScript, FilesAreReadWhole) {
    TestSupport::TempDir dir;
    const std::string path = dir.Path() + "/drive.txt";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Load opens it.
    std::ofstream(path) << "0 remote0 press A\n30 remote0 release A\n";
    Host::InputScript script;
    std::string error;
    ASSERT_TRUE(script.Load(path, error)) << error;
    EXPECT_EQ(script.Changes().size(), 2u);
    EXPECT_FALSE(script.Load(dir.Path() + "/missing.txt", error));
    // Compared whole, unlike the messages above: a file that cannot be opened has no line to name.
    EXPECT_EQ(error, "cannot be read");
}

}  // namespace

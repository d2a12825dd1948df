// The controller backend: what each input reads on a remote and on a GameCube
// controller, swings, rumble, and connection queries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Host/InputFeed.h"
#include "Platform/WPAD/WPAD.h"
#include "tests/Engine/Support/InputFixture.h"

namespace {

using InputTest::InputFixture;
using NOX::g_oWIIInputManager;

class Backend : public InputFixture {
protected:
    // The reading of one named input with the given VALUE attributes, through a map of
    // its own on the controller.
    int Read(const std::string& input, int controller, const std::string& attributes = "") {
        const std::string file = "single" + std::to_string(m_files++) + ".tml";
        PutSingle(file, input, attributes);
        EXPECT_TRUE(m_input.LoadActionMap(file.c_str(), file.c_str(), controller, 0)) << input;
        const int id = m_input.FindActionMap(file.c_str(), 0);
        m_input.Update();  // evaluate again without a new read
        const int v = Value(id, "act");
        m_input.UnloadActionMap(file.c_str(), 0);
        return v;
    }
    int m_files = 0;
};

TEST_F(Backend, GameCubeSticksAndTriggersAreReshaped) {
    struct Case {
        int raw;
        int stick;  // reshaped
    } const sticks[] = {{0, 0}, {15, 0}, {16, 1}, {-16, -1}, {40, 48}, {79, 125}, {80, 127}, {127, 127}, {-128, -127}};
    for (const Case& c : sticks) {
        Host::PadInput pad;
        pad.err = PAD_ERR_NONE;
        pad.stick[0] = static_cast<int8_t>(c.raw);
        pad.stick[1] = static_cast<int8_t>(c.raw);
        pad.cstick[0] = static_cast<int8_t>(c.raw);
        Plug(1, pad);
        Frame();
        EXPECT_EQ(g_oWIIInputManager.GetPadStatus(1).stickX, c.stick) << c.raw;
        EXPECT_EQ(g_oWIIInputManager.GetPadStatus(1).substickX, c.stick) << c.raw;
        EXPECT_EQ(Read("JOY_X", 5), c.stick) << c.raw;
        EXPECT_EQ(Read("JOY_Y", 5), c.stick) << c.raw;  // up (positive in the feed) reads positive
        EXPECT_EQ(Read("JOY_RX", 5), c.stick) << c.raw;
        EXPECT_EQ(Read("JOY_XH", 5), c.stick > 0 ? c.stick : 0) << c.raw;
        EXPECT_EQ(Read("JOY_XL", 5), c.stick < 0 ? -c.stick : 0) << c.raw;
    }
    const Case triggers[] = {{0, 0}, {30, 0}, {31, 0}, {100, 59}, {179, 126}, {180, 127}, {255, 127}};
    for (const Case& c : triggers) {
        Host::PadInput pad;
        pad.err = PAD_ERR_NONE;
        pad.trigger[0] = static_cast<uint8_t>(c.raw);
        pad.trigger[1] = static_cast<uint8_t>(c.raw);
        Plug(2, pad);
        Frame();
        EXPECT_EQ(g_oWIIInputManager.GetPadStatus(2).triggerL, c.stick) << c.raw;
        EXPECT_EQ(Read("JOY_BUTT_0_A", 6), c.stick) << c.raw;
        EXPECT_EQ(Read("JOY_BUTT_1_A", 6, "fMultiplier=\"0.5\""), c.stick) << c.raw;  // not scaled
    }
}

// One action map serves the Nunchuk and the GameCube controller: pushed up, either stick
// reads positive on the Y rows, and the C stick's up likewise.
TEST_F(Backend, UpReadsPositiveOnEveryStick) {
    Host::PadInput pad;
    pad.err = PAD_ERR_NONE;
    pad.stick[1] = 127;   // up
    pad.cstick[1] = 127;  // up
    Plug(0, pad);
    Next("remote1 probe ok nunchuk\nremote1 stick 0 1");
    Frame();
    struct Case {
        const char* input;
        int controller;
        int value;
    } const cases[] = {
        {"JOY_Y", 1, 127},  {"JOY_YH", 1, 127},  {"JOY_YL", 1, 0},   // the Nunchuk
        {"JOY_Y", 4, 127},  {"JOY_YH", 4, 127},  {"JOY_YL", 4, 0},   // the main stick
        {"JOY_RY", 4, 127}, {"JOY_RYH", 4, 127}, {"JOY_RYL", 4, 0},  // the C stick
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.input, c.controller), c.value) << c.input << " " << c.controller;
    pad.stick[1] = -128;  // down, all the way
    Plug(0, pad);
    Frame();
    EXPECT_EQ(Read("JOY_Y", 4), -127);
    EXPECT_EQ(Read("JOY_YL", 4), 127);
}

TEST_F(Backend, GameCubeButtonsAndDirections) {
    Host::PadInput pad;
    pad.err = PAD_ERR_NONE;
    pad.buttons = PAD_BUTTON_A | PAD_BUTTON_START | PAD_TRIGGER_L | PAD_BUTTON_UP;
    Plug(0, pad);
    Frame();
    struct Case {
        const char* input;
        int value;
    } const cases[] = {
        {"JOY_BUTT_0", 127}, {"JOY_BUTT_1", 0}, {"JOY_BUTT_4", 127}, {"JOY_BUTT_6", 127}, {"JOY_BUTT_7", 0},
        {"JOY_BUTT_A", 127}, {"JOY_POV_FORWARD", 127}, {"JOY_BUTT_DPAD_DOWN", 0},
        {"JOY_Z", 0}, {"JOY_BUTT_MOTEHIT", 0}, {"NULL", 0},  // what a GameCube controller lacks reads 0
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.input, 4), c.value) << c.input;
    EXPECT_EQ(Read("JOY_BUTT_DPAD_UP", 4, "fMultiplier=\"0.5\""), 63);
}

TEST_F(Backend, RemoteInputs) {
    Next("remote0 hold A UP 1 C\nremote0 stick 0.5 -1\nremote0 accel 0.25 -1 2\nremote0 nunchuk-accel -0.5 0 1");
    Frame();
    struct Case {
        const char* input;
        const char* attributes;
        int value;
    } const cases[] = {
        {"JOY_BUTT_A", "", 127},
        {"JOY_BUTT_A", "fMultiplier=\"0.5\"", 127},  // buttons are not scaled
        {"JOY_BUTT_B", "", 0},
        {"JOY_BUTT_ONE", "", 127},
        {"JOY_BUTT_C", "", 127},
        {"JOY_BUTT_Z", "", 0},
        {"JOY_BUTT_DPAD_UP", "fMultiplier=\"0.5\"", 63},
        {"JOY_POV_BACKWARD", "", 0},
        {"JOY_X", "", 63},
        {"JOY_Y", "", -127},
        {"JOY_XH", "", 63},
        {"JOY_XL", "", 0},
        {"JOY_YL", "", 127},
        {"JOY_X", "fMultiplier=\"3\"", 127},
        {"JOY_ACCELMOTE_XDIR", "", 31},
        {"JOY_ACCELMOTE_YDIR", "", -127},
        {"JOY_ACCELMOTE_XDIRH", "", 31},
        {"JOY_ACCELMOTE_XDIRL", "", 0},
        {"JOY_ACCELMOTE_ZDIR", "fMultiplier=\"0.25\"", 63},
        {"JOY_ACCELMOTE_ZDIRL", "", 0},
        {"JOY_ACCELMOTE_X", "", 31},
        {"JOY_ACCELNUNC_X", "", -63},
        {"JOY_ACCELNUNC_Z", "", 127},
        // What a remote lacks reads -1, which counts as on.
        {"JOY_Z", "", -1},
        {"JOY_RX", "", -1},
        {"JOY_BUTT_9", "", -1},
        {"NULL", "", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.input, 0, c.attributes), c.value) << c.input << " " << c.attributes;
    EXPECT_EQ(Read("JOY_BUTT_A", 8), 0);  // no controller 8
}

TEST_F(Backend, ARemoteWithoutNunchukReadsNoStickDespiteStaleExtensionBytes) {
    Next("remote0 stick 0.5 0.5");
    Frame();
    EXPECT_EQ(Read("JOY_X", 0), 63);
    Next("remote0 probe ok core\nremote0 stick 0 0");
    Frame();
    // The controller library still reports the unplugged Nunchuk's last stick ...
    KPADStatus raw;
    Host::StepRetrace();
    ASSERT_EQ(KPADRead(0, &raw, 1), 1);
    EXPECT_EQ(raw.ex_status.fs.stick.x, 0.5f);
    // ... but nothing of it is read.
    Frame();
    for (const char* input : {"JOY_X", "JOY_Y", "JOY_XH", "JOY_YH", "JOY_ACCELNUNC_X"}) EXPECT_EQ(Read(input, 0), 0) << input;
}

TEST_F(Backend, AFrameWithoutAReportKeepsTheLastState) {
    Next("remote0 press B");
    Frame();
    EXPECT_EQ(Read("JOY_BUTT_B", 0), 127);
    m_input.Update();  // a second read within the same retrace: no new sample
    EXPECT_EQ(g_oWIIInputManager.GetSampleCount(0), 1);
    EXPECT_EQ(g_oWIIInputManager.GetSamples(0)[0].hold, static_cast<u32>(WPAD_BUTTON_B));
    EXPECT_EQ(Read("JOY_BUTT_B", 0), 127);
    // A frame of two retraces brings two samples.
    Host::StepRetrace();
    Frame();
    EXPECT_EQ(g_oWIIInputManager.GetSampleCount(0), 2);
}

TEST_F(Backend, MultipliersAreClampedAsFloats) {
    struct Case {
        int value;
        const char* multiplier;  // null: no parameter
        int result;
    } const cases[] = {
        {100, nullptr, 100}, {100, "0.5", 50}, {-99, "0.5", -49}, {100, "2", 127},  {-100, "2", -127},
        {127, "1e30", 127},  {-127, "1e30", -127}, {127, "-1e30", -127}, {1, "1e38", 127}, {127, "nan", 0},
        {127, "inf", 127},   {0, "inf", 0},
    };
    for (const Case& c : cases) {
        NOX::InputParameters parameters;
        if (c.multiplier) {
            NOX::SInputButtonParameter p;
            p.m_sName = "fMultiplier";
            p.m_Value.f = static_cast<float>(std::atof(c.multiplier));
            parameters.push_back(p);
        }
        int v = c.value;
        NOX::CWIIInputManager::MultiplyAndClampByAttr(&v, "fMultiplier", -127, 127, parameters);
        EXPECT_EQ(v, c.result) << c.value << " x " << (c.multiplier ? c.multiplier : "none");
    }
}

TEST_F(Backend, ConnectionQueries) {
    Script("0 remote1 probe busy\n0 remote2 probe error classic\n0 remote3 probe none\n");
    Host::PadInput pad;
    pad.err = PAD_ERR_NONE;
    Plug(1, pad);
    Frame();
    const struct {
        int controller;
        bool connected;
    } cases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {4, false}, {5, true}, {6, false}, {7, false}};
    for (const auto& c : cases) {
        const std::string name = "c" + std::to_string(c.controller);
        PutSingle(name, "JOY_BUTT_A");
        ASSERT_TRUE(m_input.LoadActionMap(name.c_str(), name.c_str(), c.controller, 2));
        EXPECT_EQ(m_input.IsDeviceConnected(name.c_str(), 2), c.connected) << c.controller;
        EXPECT_FALSE(m_input.IsDeviceConnected(name.c_str(), 1)) << c.controller;
    }
    PutSingle("c9", "JOY_BUTT_A");
    ASSERT_TRUE(m_input.LoadActionMap("c9", "c9", -1, 2));
    EXPECT_FALSE(m_input.IsDeviceConnected("c9", 2));
    EXPECT_TRUE(m_input.IsDeviceAddOnConnected(0, 0));
    EXPECT_FALSE(m_input.IsDeviceAddOnConnected(0, 1));
    EXPECT_FALSE(m_input.IsDeviceAddOnConnected(0, 2));
    EXPECT_TRUE(m_input.IsDeviceAddOnConnected(2, 1));
    EXPECT_FALSE(m_input.IsDeviceAddOnConnected(3, 0));
    EXPECT_FALSE(m_input.IsDeviceAddOnConnected(4, 0));
}

// ---- rumble ----

class Rumble : public InputFixture {
protected:
    int Command(int channel, float intensity, unsigned step) {
        NOX::CGrowableArray<float> pattern;
        pattern.push_back(intensity);
        return m_input.SetMotors(channel, 0, pattern, step);
    }
    static bool On(int channel) { return Host::InputFeed::IsMotorOn(channel); }
};

TEST_F(Rumble, IntensitiesStartStopAndPulse) {
    for (int c = 0; c < 4; ++c) m_input.EnableMotors(c, true);
    EXPECT_EQ(Command(0, 1.0f, 16), 1);
    EXPECT_TRUE(On(0));
    EXPECT_EQ(Command(0, 1.0f, 16), 1);
    EXPECT_TRUE(On(0));
    EXPECT_EQ(Command(0, 0.0f, 16), 1);
    EXPECT_FALSE(On(0));
    // 0.5: on at the first command after a stop, then a toggle whenever the steps sum to
    // 56.5.
    const bool half[] = {true, true, true, false, false, false, true};
    for (bool expected : half) {
        EXPECT_EQ(Command(0, 0.5f, 20), 1);
        EXPECT_EQ(On(0), expected);
    }
    // 0.99 with steps of 60 toggles at every second command.
    EXPECT_EQ(Command(1, 0.99f, 60), 1);
    EXPECT_TRUE(On(1));
    const bool edge[] = {true, false, false, true};
    for (bool expected : edge) {
        Command(1, 0.99f, 60);
        EXPECT_EQ(On(1), expected);
    }
}

TEST_F(Rumble, EachChannelPulsesOnItsOwn) {
    m_input.EnableMotors(0, true);
    m_input.EnableMotors(1, true);
    Command(0, 0.5f, 20);  // channel 0 on
    Command(0, 0.5f, 20);
    Command(1, 0.5f, 20);  // channel 1 starts at once: its own first pulse
    EXPECT_TRUE(On(1));
    Command(0, 0.5f, 20);  // 40 on channel 0 (channel 1's steps are not added)
    EXPECT_TRUE(On(0));
    Command(0, 0.5f, 20);
    EXPECT_FALSE(On(0));
    EXPECT_TRUE(On(1));
    // Stopping one channel leaves the other's pulse where it was.
    Command(1, 0.0f, 20);
    Command(0, 0.5f, 20);
    EXPECT_FALSE(On(0));
}

TEST_F(Rumble, TheMotorMaskGatesCommands) {
    EXPECT_EQ(Command(2, 1.0f, 16), 1);  // no bit: taken and ignored
    EXPECT_FALSE(On(2));
    m_input.EnableMotors(2, true);
    EXPECT_EQ(m_input.GetMotorMask(), 4u);
    EXPECT_EQ(Command(2, 1.0f, 16), 1);
    EXPECT_TRUE(On(2));
    m_input.EnableMotors(2, false);  // stops at once
    EXPECT_FALSE(On(2));
    // Channels without a bit in the mask.
    m_input.EnableMotors(-1, true);
    m_input.EnableMotors(32, true);
    EXPECT_EQ(m_input.GetMotorMask(), 0u);
    EXPECT_EQ(Command(-1, 1.0f, 16), 0);
    EXPECT_EQ(Command(40, 1.0f, 16), 0);
    // Refused by the backend: a GameCube channel, a motor above 1, an empty pattern.
    m_input.EnableMotors(5, true);
    EXPECT_EQ(Command(5, 1.0f, 16), 0);
    m_input.EnableMotors(3, true);
    NOX::CGrowableArray<float> empty;
    EXPECT_EQ(m_input.SetMotors(3, 0, empty, 16), 0);
    NOX::CGrowableArray<float> pattern;
    pattern.push_back(1.0f);
    EXPECT_EQ(m_input.SetMotors(3, 2, pattern, 16), 0);
    EXPECT_FALSE(On(3));
    // Every change went to the log with its frame.
    const std::vector<Host::RumbleChange> log = Host::InputFeed::RumbleLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].frame, Host::RetraceCount());
}

// ---- swings ----

class Swing : public InputFixture {
protected:
    // A fresh detector starts within its dead time: let it pass.
    void SetUp() override {
        InputFixture::SetUp();
        Frame(30);
    }
    void Load(const std::string& input, int controller, const std::string& attributes = "") {
        const std::string name = "swing" + std::to_string(controller);
        PutSingle(name, input, attributes);
        ASSERT_TRUE(m_input.LoadActionMap(name.c_str(), name.c_str(), controller, 0));
    }
    int Swung(int controller) { return Value(m_input.FindActionMap(("swing" + std::to_string(controller)).c_str(), 0), "act"); }
};

TEST_F(Swing, ASimpleHitAnswersOnceThenWaitsTheDeadTime) {
    Load("JOY_BUTT_SIMPLEMOTEHIT", 0);
    Next("remote0 accel 0 0 1");  // held: a swing every time the dead time has passed
    std::vector<int> frames;
    for (int i = 0; i < 52; ++i) {
        Frame();
        if (Swung(0) == 127) frames.push_back(i);
    }
    // 400 ms: reports at least 25 retraces (416 ms) apart.
    EXPECT_EQ(frames, (std::vector<int>{0, 25, 50}));
}

TEST_F(Swing, AHitHoldsUntilTheFirstStrongMotionAfterTheDeadTime) {
    Load("JOY_BUTT_MOTEHIT", 0, "fTh=\"0.5\" fThRelease=\"0.3\" iNoSense=\"100\"");
    Next("remote0 accel 0 0 0.4");
    Frame();
    EXPECT_EQ(Swung(0), 0);  // under the threshold
    Next("remote0 accel 0 0 1");
    Frame();
    EXPECT_EQ(Swung(0), 127);
    Next("remote0 accel 0 0 0");
    Frame(6);  // within 100 ms (six retraces) and still: the stored result
    EXPECT_EQ(Swung(0), 127);
    Frame(6);
    EXPECT_EQ(Swung(0), 127);
    Next("remote0 accel 0 0 0.35");  // past the release threshold: released
    Frame();
    EXPECT_EQ(Swung(0), 0);
    Frame();
    EXPECT_EQ(Swung(0), 0);
}

TEST_F(Swing, TheDetectorFollowsItsAxisAndTheNunchuk) {
    Load("JOY_BUTT_SIMPLENUNCHIT", 0, "vAxis=\"1 0 0\" fTh=\"0.8\"");
    Next("remote0 accel 2 0 0\nremote0 nunchuk-accel 0 0 2");
    Frame();
    EXPECT_EQ(Swung(0), 0);  // the remote's motion, and the Nunchuk's across the axis
    Next("remote0 nunchuk-accel -2 0 0");
    Frame();
    EXPECT_EQ(Swung(0), 0);  // against the axis
    Next("remote0 nunchuk-accel 0.9 0 0");
    Frame();
    EXPECT_EQ(Swung(0), 127);
}

TEST_F(Swing, OneRemotesSwingIsNotAnothers) {
    Load("JOY_BUTT_MOTEHIT", 0);
    Load("JOY_BUTT_MOTEHIT", 1);
    Next("remote0 accel 0 0 2\nremote1 probe ok core");
    Frame();
    EXPECT_EQ(Swung(0), 127);
    EXPECT_EQ(Swung(1), 0);
    Next("remote0 accel 0 0 0\nremote1 accel 0 0 2");
    Frame();
    EXPECT_EQ(Swung(1), 127);  // within remote 0's dead time
}

TEST_F(Swing, AReusedSampleDoesNotSwingAgainWithinTheDeadTime) {
    Load("JOY_BUTT_SIMPLEMOTEHIT", 0);
    Next("remote0 accel 0 0 2");
    Frame();
    EXPECT_EQ(Swung(0), 127);
    m_input.Update();  // no new report: the same sample again
    EXPECT_EQ(g_oWIIInputManager.GetSampleCount(0), 1);
    EXPECT_EQ(Swung(0), 0);
}

}  // namespace

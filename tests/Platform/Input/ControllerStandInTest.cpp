// The controller libraries over the input feed: remote samples per retrace, probes,
// the extension area, the pointer switch, GameCube ports and their reset, rumble.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Host/Clock.h"
#include "Platform/Host/InputFeed.h"
#include "Platform/KPAD/KPAD.h"
#include "Platform/PAD/PAD.h"
#include "Platform/WPAD/WPAD.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Support/TempDir.h"

namespace {

// Runs the KPAD, WPAD and PAD calls over the input feed and checks what a game would read back.
// Tests start at retrace 100 in lockstep time with a reset feed, load script lines or set live
// input, then move on with Step and read again. The script's frame numbers share the retrace
// counter, so a line takes effect once the counter reaches its number. Both the remote samples and
// the GameCube ports come from this one feed, which is why a test must finish its script before
// the read or PADInit that is meant to see it.
class ControllerStandIn : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings->clock = Host::ClockMode::Lockstep;
        m_settings->window = false;
        // Script lines count from here: one marked 100 is in force at the first read, one marked
        // 101 needs a Step(1) first.
        Host::SetRetraceCount(100);
        Host::InputFeed::Reset();
        KPADInit();
    }
    void Script(const std::string& text) {
        // ASSERT_TRUE needs a function that returns void, so the parser's message is reported here
        // instead of being handed back.
        std::string error;
        ASSERT_TRUE(Host::InputFeed::LoadScriptText(text, error)) << error;
    }
    static void Step(int retraces) {
        for (int i = 0; i < retraces; ++i) Host::StepRetrace();
    }

    TestSupport::SettingsScope m_settings;
    // KPADRead may fill as many entries as the count it is given, so a test must never pass more
    // than this array holds.
    KPADStatus m_samples[KPAD_MAX_READ_BUFS] = {};
};

// Trig and release are the differences between neighbouring samples. At retrace 102 A goes up and
// B goes down, so that sample has hold B, trig B and release A; at 103 nothing changes, so B stays
// in hold while trig is 0.
TEST_F(ControllerStandIn, ARemoteReportsOncePerRetraceNewestFirst) {
    Script("101 remote0 press A\n102 remote0 release A\n102 remote0 press B\n");
    // The first read gets the current sample; a read within the same retrace gets none.
    ASSERT_EQ(KPADRead(0, m_samples, KPAD_MAX_READ_BUFS), 1);
    EXPECT_EQ(m_samples[0].hold, 0u);
    EXPECT_EQ(KPADRead(0, m_samples, KPAD_MAX_READ_BUFS), 0);
    // Retraces 101, 102 and 103 each leave one sample, so index 0 is 103 and index 2 is 101.
    Step(3);
    ASSERT_EQ(KPADRead(0, m_samples, KPAD_MAX_READ_BUFS), 3);
    EXPECT_EQ(m_samples[0].hold, static_cast<u32>(WPAD_BUTTON_B));  // retrace 103
    EXPECT_EQ(m_samples[0].trig, 0u);
    EXPECT_EQ(m_samples[1].hold, static_cast<u32>(WPAD_BUTTON_B));  // retrace 102
    EXPECT_EQ(m_samples[1].trig, static_cast<u32>(WPAD_BUTTON_B));
    EXPECT_EQ(m_samples[1].release, static_cast<u32>(WPAD_BUTTON_A));
    EXPECT_EQ(m_samples[2].hold, static_cast<u32>(WPAD_BUTTON_A));  // retrace 101
    EXPECT_EQ(m_samples[2].trig, static_cast<u32>(WPAD_BUTTON_A));
    EXPECT_EQ(m_samples[0].dev_type, WPAD_DEV_NUNCHUK);
    EXPECT_EQ(m_samples[0].wpad_err, WPAD_ERR_NONE);
}

TEST_F(ControllerStandIn, AReadGetsAtMostSixteenSamplesAndTheBuffersLength) {
    // Lines of retraces that no read will see still take effect in order.
    Script("105 remote0 press A\n106 remote0 press B\n150 remote0 release B\n");
    // Takes the sample of retrace 100, so that the reads below count only what the steps add.
    KPADRead(0, m_samples, KPAD_MAX_READ_BUFS);
    Step(60);
    // Sixty retraces have passed but the read is capped, so the presses at 105 and 106 are too old
    // to be among the samples returned. The newest still holds A alone, which needs all three
    // lines applied: A down, B down, B up at 150.
    EXPECT_EQ(KPADRead(0, m_samples, KPAD_MAX_READ_BUFS), KPAD_MAX_READ_BUFS);
    EXPECT_EQ(m_samples[0].hold, static_cast<u32>(WPAD_BUTTON_A));
    Step(10);
    // Ten new samples are waiting here, and the count of 4 passed in is now the limit.
    EXPECT_EQ(KPADRead(0, m_samples, 4), 4);
}

TEST_F(ControllerStandIn, ProbesAnswerWhatTheScriptConnects) {
    // The line for remote3 names no device, so the core type expected for it below is the one it
    // had before the script.
    Script("100 remote1 probe ok classic\n100 remote2 probe busy core\n100 remote3 probe error\n");
    struct Case {
        s32 channel;
        s32 result;
        u32 type;
    } const cases[] = {
        {0, WPAD_ERR_NONE, WPAD_DEV_NUNCHUK},  // the default remote
        {1, WPAD_ERR_NONE, WPAD_DEV_CLASSIC},
        {2, WPAD_ERR_BUSY, WPAD_DEV_CORE},
        {3, WPAD_ERR_TRANSFER, WPAD_DEV_CORE},
        {4, WPAD_ERR_NO_CONTROLLER, WPAD_DEV_NOT_FOUND},
        {-1, WPAD_ERR_NO_CONTROLLER, WPAD_DEV_NOT_FOUND},
    };
    for (const Case& c : cases) {
        // Prefilled with a value that no case expects, so a probe that leaves the type unwritten
        // fails the check.
        u32 type = 99;
        EXPECT_EQ(WPADProbe(c.channel, &type), c.result) << c.channel;
        EXPECT_EQ(type, c.type) << c.channel;
    }
    Script("101 remote1 probe none\n");
    // The disconnection is scripted for 101, so it shows after this step. The type then turns to
    // not found, although the remote was a classic one at 100.
    Step(1);
    u32 type = 0;
    EXPECT_EQ(WPADProbe(1, &type), WPAD_ERR_NO_CONTROLLER);
    EXPECT_EQ(type, static_cast<u32>(WPAD_DEV_NOT_FOUND));
    // Only a remote that answers reports samples.
    for (s32 channel = 1; channel < 4; ++channel) EXPECT_EQ(KPADRead(channel, m_samples, 16), 0) << channel;
}

// The stick moves to 0 0 in the same frame in which the Nunchuk goes. Both reads fill
// m_samples[0], so the old 0.5 survives only if the second read puts neither the script's new
// value nor a cleared one there.
TEST_F(ControllerStandIn, AnUnpluggedNunchukLeavesItsLastReportInTheExtensionArea) {
    Script("100 remote0 stick 0.5 -0.25\n100 remote0 nunchuk-accel 0 1 0\n100 remote0 hold C Z A\n"
           "101 remote0 probe ok core\n101 remote0 stick 0 0\n");
    ASSERT_EQ(KPADRead(0, m_samples, 16), 1);
    EXPECT_EQ(m_samples[0].ex_status.fs.stick.x, 0.5f);
    EXPECT_EQ(m_samples[0].ex_status.fs.acc.y, 1.0f);
    EXPECT_EQ(m_samples[0].hold, static_cast<u32>(WPAD_BUTTON_C | WPAD_BUTTON_Z | WPAD_BUTTON_A));
    Step(1);
    ASSERT_EQ(KPADRead(0, m_samples, 16), 1);
    EXPECT_EQ(m_samples[0].dev_type, WPAD_DEV_CORE);
    EXPECT_EQ(m_samples[0].ex_status.fs.stick.x, 0.5f);  // stale, as on the console
    // The script still holds C and Z, but they belong to the Nunchuk and drop out with it.
    EXPECT_EQ(m_samples[0].hold, static_cast<u32>(WPAD_BUTTON_A));
}

TEST_F(ControllerStandIn, ThePointerIsReportedOnlyWhileSwitchedOn) {
    Script("100 remote0 pointer 0.25 0.75\n");
    EXPECT_TRUE(WPADIsDpdEnabled(0));
    ASSERT_EQ(KPADRead(0, m_samples, 16), 1);
    EXPECT_EQ(m_samples[0].dpd_valid_fg, 1);
    EXPECT_EQ(m_samples[0].pos.y, 0.75f);
    // Switching off through KPAD must show in the WPAD query as well. The script's pointer stays
    // at 0.25 0.75, so the zeroed position in the next sample comes from the switch alone.
    KPADDisableDPD(0);
    EXPECT_FALSE(WPADIsDpdEnabled(0));
    // Without a new retrace the next read would return no sample to check.
    Step(1);
    ASSERT_EQ(KPADRead(0, m_samples, 16), 1);
    EXPECT_EQ(m_samples[0].dpd_valid_fg, 0);
    EXPECT_EQ(m_samples[0].pos.x, 0.0f);
}

TEST_F(ControllerStandIn, AGameCubeControllerPluggedInLaterIsReadAfterAReset) {
    Script("100 pad1 probe ok\n100 pad1 hold A\n100 pad1 stick 40 -90\n100 pad1 triggers 200 10\n"
           "100 pad2 probe error\n");
    PADStatus status[PAD_MAX_CONTROLLERS];
    // Ports that answer at this moment are recognised, so the script has to be loaded first.
    PADInit();
    // Only port 1 has its bit set: port 0 is empty and port 2 reports a transfer error.
    EXPECT_EQ(PADRead(status), PAD_CHAN1_BIT);
    EXPECT_EQ(status[0].err, PAD_ERR_NO_CONTROLLER);
    EXPECT_EQ(status[1].err, PAD_ERR_NONE);
    EXPECT_EQ(status[1].button, PAD_BUTTON_A);
    EXPECT_EQ(status[1].stickX, 40);
    EXPECT_EQ(status[1].stickY, 90);  // the status's Y grows downwards
    EXPECT_EQ(status[1].triggerL, 200);
    EXPECT_EQ(status[2].err, PAD_ERR_TRANSFER);
    EXPECT_EQ(status[2].button, 0);

    Script("101 pad0 probe ok\n101 pad0 hold START\n");
    Step(1);
    PADRead(status);
    EXPECT_EQ(status[0].err, PAD_ERR_NO_CONTROLLER);  // not recognised yet
    // No step follows, so the reset alone makes the port readable, and the START held since 101
    // appears at once.
    PADReset(PAD_CHAN0_BIT);
    PADRead(status);
    EXPECT_EQ(status[0].err, PAD_ERR_NONE);
    EXPECT_EQ(status[0].button, PAD_BUTTON_START);

    // Unplugged and plugged again: forgotten until the next reset.
    Script("102 pad0 probe none\n103 pad0 probe ok\n");
    // The read at 102 meets an empty port. At 103 the controller answers again, yet the port stays
    // unread because no PADReset has come in between.
    Step(1);
    PADRead(status);
    Step(1);
    PADRead(status);
    EXPECT_EQ(status[0].err, PAD_ERR_NO_CONTROLLER);
}

// Five motor calls leave three entries: the repeated start and the channel outside the range add
// none. The exact size also relies on the log being empty when the test begins.
TEST_F(ControllerStandIn, RumbleChangesAreLoggedWithTheirFrame) {
    WPADControlMotor(1, WPAD_MOTOR_RUMBLE);
    WPADControlMotor(1, WPAD_MOTOR_RUMBLE);  // no change, no entry
    Step(5);
    WPADControlMotor(1, WPAD_MOTOR_STOP);
    WPADControlMotor(2, WPAD_MOTOR_RUMBLE);
    WPADControlMotor(7, WPAD_MOTOR_RUMBLE);  // no such channel
    const std::vector<Host::RumbleChange> log = Host::InputFeed::RumbleLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].frame, 100u);
    EXPECT_EQ(log[0].channel, 1);
    EXPECT_TRUE(log[0].on);
    EXPECT_EQ(log[1].frame, 105u);
    EXPECT_FALSE(log[1].on);
    EXPECT_EQ(log[2].channel, 2);
    EXPECT_TRUE(Host::InputFeed::IsMotorOn(2));
    EXPECT_FALSE(Host::InputFeed::IsMotorOn(1));
}

// Buttons of both sources are joined, while each stick axis is decided by itself: live x is 0, so
// the script's 0.5 stays, and live y is -1, which replaces the script's 0.5. The live acceleration
// is left at its default, so the script's -1 comes through.
TEST_F(ControllerStandIn, LiveInputIsMergedOverTheScript) {
    Script("100 remote0 hold A\n100 remote0 stick 0.5 0.5\n100 remote0 accel 0 -1 0\n");
    Host::RemoteInput keys;
    keys.buttons = WPAD_BUTTON_B;
    keys.stick[1] = -1.0f;
    Host::InputFeed::SetLiveRemote(0, keys);
    ASSERT_EQ(KPADRead(0, m_samples, 16), 1);
    EXPECT_EQ(m_samples[0].hold, static_cast<u32>(WPAD_BUTTON_A | WPAD_BUTTON_B));
    EXPECT_EQ(m_samples[0].ex_status.fs.stick.x, 0.5f);   // centred live axis: the script's
    EXPECT_EQ(m_samples[0].ex_status.fs.stick.y, -1.0f);  // moved live axis: the keyboard's
    EXPECT_EQ(m_samples[0].acc.y, -1.0f);

    Host::PadInput pad;
    pad.err = PAD_ERR_NONE;
    pad.buttons = PAD_BUTTON_X;
    Host::InputFeed::SetLivePad(3, pad);
    // Comes after SetLivePad so that port 3 already answers when the ports are looked for.
    PADInit();
    PADStatus status[PAD_MAX_CONTROLLERS];
    PADRead(status);
    EXPECT_EQ(status[3].err, PAD_ERR_NONE);
    EXPECT_EQ(status[3].button, PAD_BUTTON_X);
}

TEST_F(ControllerStandIn, TestsSetTheStateFromTheCurrentFrame) {
    KPADRead(0, m_samples, 16);
    // Starts from the current state and changes the buttons only, so that the remote stays
    // connected with the device it had.
    Host::RemoteInput r = Host::InputFeed::GetRemote(0);
    r.buttons = WPAD_BUTTON_1;
    Host::InputFeed::SetRemote(0, r);
    // The state set at retrace 100 has no end frame, so the samples of both 101 and 102 carry it.
    Step(2);
    ASSERT_EQ(KPADRead(0, m_samples, 16), 2);
    EXPECT_EQ(m_samples[0].hold, static_cast<u32>(WPAD_BUTTON_1));
    EXPECT_EQ(m_samples[1].hold, static_cast<u32>(WPAD_BUTTON_1));
}

TEST_F(ControllerStandIn, ScriptFilesAreLoadedAndFaultyOnesRefused) {
    TestSupport::TempDir dir;
    dir.WriteFile("good.txt", "100 remote0 press PLUS\n");
    dir.WriteFile("bad.txt", "100 remote0 press PLUS\n101 remote0 press SELECT\n");
    std::string error;
    // The faulty line is the second, and the error must name it although the first line is valid.
    // The good file is loaded afterwards to show that a refusal does not block later scripts.
    EXPECT_FALSE(Host::InputFeed::LoadScriptFile(dir.Join("bad.txt"), error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    ASSERT_TRUE(Host::InputFeed::LoadScriptFile(dir.Join("good.txt"), error)) << error;
    ASSERT_EQ(KPADRead(0, m_samples, 16), 1);
    EXPECT_EQ(m_samples[0].hold, static_cast<u32>(WPAD_BUTTON_PLUS));
}

// The script of the setting is read at the first use of a controller; one that cannot
// be used ends the run at once rather than running without the input asked for.
TEST(InputScriptSetting, AFaultyScriptEndsTheProgram) {
    // In this style the child process runs the test again from its start instead of continuing a
    // fork of a process that may have threads. It therefore writes its own bad.txt.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestSupport::TempDir dir;
    dir.WriteFile("bad.txt", "0 remote0 press A\n1 remote0 wiggle\n");
    const std::string path = dir.Join("bad.txt");
    // The setting is changed inside the statement, so only the child sees it and the tests that
    // follow in this process do not. The message is matched against what the child writes to
    // stderr.
    EXPECT_EXIT(
        {
            Host::MutableSettings().inputScript = path;
            KPADStatus sample;
            KPADRead(0, &sample, 1);
        },
        testing::ExitedWithCode(84), "line 2: unknown command \"wiggle\"");
}

}  // namespace

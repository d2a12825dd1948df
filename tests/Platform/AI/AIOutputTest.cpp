// The audio interface's outputs as the setting names them.
#include <gtest/gtest.h>

#include <cstring>

#include "Platform/AI/AI.h"
#include "Platform/AI/AIHost.h"
#include "Platform/AX/AX.h"
#include "Platform/Host/WavFile.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Support/TempDir.h"

namespace {

// Interleaved stereo, 16 bits a sample: one audio frame is AX_SAMPLES_PER_FRAME pairs. The one
// buffer is refilled for each frame.
s16 g_frame[AX_SAMPLES_PER_FRAME * 2];
u32 g_frames = 0;
// Stands for the voice library: each frame holds its number.
void Produce() {
    // Counted before the fill, so the first frame holds 1 and the third 3.
    ++g_frames;
    for (s16& v : g_frame) v = static_cast<s16>(g_frames);
    AIInitDMA(g_frame, sizeof g_frame);
}

}  // namespace

TEST(AIOutput, AWavFileGetsEveryFrame) {
    TestSupport::SettingsScope settings;
    TestSupport::TempDir dir;
    settings->clock = Host::ClockMode::Lockstep;
    settings->audioOut = dir.Join("out.WAV");
    // The output is chosen in AIInit from the setting, so the setting comes first and the reset
    // drops whatever output was open.
    AIReset();
    AIInit(nullptr);
    EXPECT_STREQ(AIHost::OutputName(), "wav");
    g_frames = 0;
    AIRegisterDMACallback(&Produce);
    AIStartDMA();
    AIHost::StepFrames(3);
    AIStopDMA();
    AIRegisterDMACallback(nullptr);
    AIReset();
    Host::WavSound sound;
    ASSERT_TRUE(Host::ReadWav(dir.Join("out.WAV"), sound));
    // Exactly three frames: with the two values below, this shows that nothing is lost, repeated
    // or added at either end.
    ASSERT_EQ(sound.Frames(), 3u * AX_SAMPLES_PER_FRAME);
    EXPECT_EQ(sound.samples[0], 1);
    EXPECT_EQ(sound.samples.back(), 3);
}

TEST(AIOutput, AnUnknownOrUnwritableOutputIsSilence) {
    TestSupport::SettingsScope settings;
    const char* settingsToTry[] = {"speakers", "/nonexistent-folder/out.wav", ""};
    for (const char* s : settingsToTry) {
        settings->audioOut = s;
        AIReset();
        AIInit(nullptr);
        EXPECT_STREQ(AIHost::OutputName(), "silence") << s;
    }
    AIReset();
    // Without an initialised interface there is no output to name: null, not "silence".
    EXPECT_EQ(AIHost::OutputName(), nullptr);
}

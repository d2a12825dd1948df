// The audio frame: its callback, its clock in lockstep mode, and the lockstep output's
// reproducibility.
#include <fstream>
#include <iterator>
#include <string>

#include "Platform/AX/AXHost.h"
#include "Platform/Host/InterruptLock.h"
#include "Platform/Host/WavFile.h"
#include "Platform/OS/OS.h"
#include "Platform/VI/VI.h"
#include "Platform/VI/VIDisplay.h"
#include "tests/Platform/AX/AudioFixture.h"
#include "tests/Support/TempDir.h"

using namespace AudioTest;

namespace {

// Gives each test a freshly reset display beside the audio libraries, since waiting for a retrace
// is what moves the audio frames on here. The display is reset again only after the audio has been
// torn down.
class AXFrames : public AudioLibraries {
protected:
    void SetUp() override {
        AudioLibraries::SetUp();
        VIImpl::VIDisplay::Reset();
        VIInit();
    }
    void TearDown() override {
        AudioLibraries::TearDown();
        VIImpl::VIDisplay::Reset();
    }
};

u32 g_calls = 0;
bool g_alwaysLocked = true;
void Count() {
    ++g_calls;
    // Latches: one call without the lock leaves it false until a test sets it again.
    g_alwaysLocked = g_alwaysLocked && Host::InterruptLockDepth() > 0;
}

std::string ReadAll(const std::string& path) {
    // Binary, so that the bytes compared are the file's own. A file that can't be opened reads as
    // an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(AIClock, RunsFiftyFramesEveryNineRetraces) {
    u32 total = 0;
    for (u64 k = 1; k <= 9; ++k) {
        u32 n = AIHost::FramesAtRetrace(k);
        // A retrace of 1/60 s holds 5 5/9 frames of 3 ms, so the count has to alternate: four
        // fives and five sixes make the 50.
        EXPECT_TRUE(n == 5 || n == 6) << k;
        total += n;
    }
    EXPECT_EQ(total, 50u);
    u64 sum = 0;
    // 600 is no multiple of nine: 66 rounds give 3300 frames and the six retraces left over 33, so
    // the remainder must carry on from round to round.
    for (u64 k = 1; k <= 600; ++k) sum += AIHost::FramesAtRetrace(k);
    EXPECT_EQ(sum, 600u * 50 / 9);  // ten seconds of 3 ms frames, less the part frame
}

TEST_F(AXFrames, TheCallbackRunsOncePerAudioFrameHoldingTheInterruptLock) {
    g_calls = 0;
    g_alwaysLocked = true;
    AXRegisterCallback(&Count);
    // Two rounds of nine retraces, 50 frames each.
    for (int i = 0; i < 18; ++i) VIWaitForRetrace();
    EXPECT_EQ(g_calls, 100u);
    EXPECT_EQ(AXHost::FramesMixed(), 100u);
    EXPECT_TRUE(g_alwaysLocked);
    // Registering hands back the callback it replaces; with null in its place the next retrace
    // must leave the count alone.
    EXPECT_EQ(AXRegisterCallback(nullptr), &Count);
    VIWaitForRetrace();
    EXPECT_EQ(g_calls, 100u);
}

namespace {

// The engine's audio callback: articulation, then mixing.
void ServiceFrame() {
    AXARTServiceSounds();
    MIXUpdateSettings();
}

// A scripted minute of sound: a looped ADPCM sine moving around the listener, a PCM
// chord with volume, pan and pitch changes, a one-shot started late. Written to path.
void PlayScript(const std::string& path) {
    TestSupport::SettingsScope settings;
    settings->clock = Host::ClockMode::Lockstep;
    settings->audioOut = path;
    // The settings above must stand before AIInit, which opens the output they name. The libraries
    // start from the output up, and are quit in the reverse order at the end.
    AIReset();
    AIInit(nullptr);
    AXInit();
    MIXInit();
    AXARTInit();
    AXRegisterCallback(&ServiceFrame);

    SPBankSound hum;
    // 3200 samples at 32000 Hz are 0.1 s, 22 whole cycles of 220 Hz, so the loop joins without a
    // step.
    hum.pcm = Sine(3200, 220, 32000, 0.5);
    hum.loop = true;
    hum.loopStart = 0;
    SPBankSound chord;
    chord.pcm = Sine(20000, 330, 22050, 0.3);
    chord.sampleRate = 22050;
    chord.format = SPBankSound::Format::Pcm16;
    SPBankSound click;
    click.pcm = Sine(700, 2000, 32000, 0.8);
    SPBankWriter writer;
    writer.Add(hum);
    writer.Add(chord);
    writer.Add(click);
    LoadedBank bank;
    // A failed assertion here leaves only this function; the calling test goes on and then fails
    // on the file's size.
    ASSERT_TRUE(bank.Write(writer));

    // Sounds and articulators are linked in by address, so they are declared outside the loop, the
    // late ones too, and outlive AXARTQuit.
    AXART_SOUND moving{}, fixed{}, late{};
    AXART_3D place{};
    AXART_VOLUME volume{}, lateVolume{};
    AXART_PITCH pitch{}, latePitch{};
    AXART_PANNING pan{};
    AXVPB* a = AXAcquireVoice(20, nullptr, 0);
    AXVPB* b = AXAcquireVoice(20, nullptr, 0);
    SPPrepareSound(bank.Entry(0), a, 32000);
    SPPrepareSound(bank.Entry(1), b, 22050);
    AXARTInitSound(&moving, a, 32000);
    AXARTInitArt3D(&place);
    AXARTAddArticulator(&moving, &place.art);
    AXARTInitSound(&fixed, b, 22050);
    AXARTInitArtVolume(&volume);
    AXARTInitArtPanning(&pan);
    AXARTInitArtPitch(&pitch);
    AXARTAddArticulator(&fixed, &volume.art);
    AXARTAddArticulator(&fixed, &pan.art);
    AXARTAddArticulator(&fixed, &pitch.art);
    AXARTAddSound(&moving);
    AXARTAddSound(&fixed);
    // Started last, once each voice has its samples and its articulators.
    AXSetVoiceState(a, AX_PB_STATE_RUN);
    AXSetVoiceState(b, AX_PB_STATE_RUN);
    AXARTSet3DDistanceScale(10.0f);
    for (int r = 0; r < 60; ++r) {
        // The audio callback runs under the interrupt lock, so holding interrupts off keeps it
        // from reading a half-changed set of values.
        BOOL level = OSDisableInterrupts();
        place.hAngle = -1.5f + 0.05f * r;
        place.dist = 5.0f + r;
        place.closingSpeed = r < 30 ? 1.1f : 0.9f;
        place.update = 1;
        volume.attenuation = -r * 5 * 65536;
        pan.pan = static_cast<u8>(r * 2);
        pitch.cents = r * 10 * 65536;
        OSRestoreInterrupts(level);
        if (r == 20) {
            AXVPB* c = AXAcquireVoice(20, nullptr, 0);
            SPPrepareSound(bank.Entry(2), c, 32000);
            AXARTInitSound(&late, c, 32000);
            AXARTInitArtVolume(&lateVolume);
            AXARTInitArtPitch(&latePitch);
            AXARTAddArticulator(&late, &lateVolume.art);
            AXARTAddArticulator(&late, &latePitch.art);
            AXARTAddSound(&late);
            AXSetVoiceState(c, AX_PB_STATE_RUN);
        }
        // Runs this step's five or six audio frames with the values just set.
        VIWaitForRetrace();
    }
    AXARTQuit();
    MIXQuit();
    AXQuit();
    AIReset();
}

}  // namespace

// Lockstep mode runs the same frames at the same retraces whatever the machine does, so
// the same script writes the same WAV file byte for byte.
TEST_F(AXFrames, ALockstepRunWritesTheSameWavFileEveryTime) {
    // The fixture has already started the libraries; they are shut down so that both scripts begin
    // from the same state.
    AXQuit();
    AIReset();
    TestSupport::TempDir dir;
    PlayScript(dir.Join("first.wav"));
    PlayScript(dir.Join("second.wav"));
    std::string first = ReadAll(dir.Join("first.wav"));
    std::string second = ReadAll(dir.Join("second.wav"));
    // Whole frames only: 3000 / 9 gives 333.
    const u32 frames = 60 * 50 / 9;
    // A 44-byte header, then 4 bytes for each pair of 16-bit samples. The size also rules out two
    // missing files passing as equal.
    ASSERT_EQ(first.size(), 44u + frames * AX_SAMPLES_PER_FRAME * 4);
    EXPECT_TRUE(first == second) << "the two runs' files differ";
    Host::WavSound wav;
    ASSERT_TRUE(Host::ParseWav(reinterpret_cast<const uint8_t*>(first.data()), first.size(), wav));
    EXPECT_EQ(wav.sampleRate, 32000u);
    EXPECT_EQ(wav.channels, 2u);
    // Two silent files would match as well, so the script must be heard.
    int loudest = 0;
    for (s16 v : wav.samples) loudest = std::max(loudest, std::abs(int(v)));
    EXPECT_GT(loudest, 1000);
    // The fixture's own libraries start again for its tear-down.
    AIInit(nullptr);
    AXInit();
}

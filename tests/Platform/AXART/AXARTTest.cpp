// Articulation: the level, pan and pitch computations and what the service gives a voice.
#include <cmath>

#include "Platform/AXART/AXART.h"
#include "tests/Platform/AX/AudioFixture.h"

using namespace AudioTest;

TEST(AXARTTables, PitchFromCents) {
    const struct {
        s32 cents;
        f32 ratio;
    } rows[] = {{0, 1.0f}, {1200, 2.0f}, {-1200, 0.5f}, {2400, 4.0f}, {700, 1.4983071f}, {-100, 0.94387431f}};
    for (const auto& r : rows) EXPECT_NEAR(AXARTCents(r.cents), r.ratio, 1e-6f) << r.cents;
}

TEST(AXARTTables, AttenuationFallsSixDecibelsPerDoublingBeyondTheScale) {
    const struct {
        f32 distance, scale;
        s32 tenths;
    } rows[] = {{0.0f, 10.0f, 0},    {10.0f, 10.0f, 0},     {20.0f, 10.0f, -60},  {40.0f, 10.0f, -120},
                {100.0f, 10.0f, -200}, {1e9f, 10.0f, -904}, {2.0f, 1.0f, -60},    {NAN, 10.0f, 0},
                {20.0f, 0.0f, -260}};
    for (const auto& r : rows) EXPECT_EQ(AXARTAttenuation(r.distance, r.scale), r.tenths) << r.distance << " " << r.scale;
}

// A positive horizontal angle lies to the right: the listener space is the picture's (x to
// the right of the screen, y up, z ahead), which the engine's positional sounds reach by
// mirroring x under a camera that shows its own -X at the right.
TEST(AXARTTables, PanAndSpanFollowTheDirection) {
    const f32 pi = 3.14159265f;
    const struct {
        f32 h;
        u8 pan, span;
    } rows[] = {{0.0f, 64, 127}, {pi / 2, 127, 63}, {-pi / 2, 0, 63}, {pi, 64, 0}, {-pi, 64, 0},
                 {pi / 6, 96, 118}, {-pi / 6, 32, 118}, {NAN, 64, 127}};
    for (const auto& r : rows) {
        EXPECT_EQ(AXARTPan(r.h, 0.0f), r.pan) << r.h;
        EXPECT_EQ(AXARTSpan(r.h, 0.0f), r.span) << r.h;
    }
}

TEST(AXARTTables, DopplerFollowsTheClosingSpeedAndItsScale) {
    EXPECT_EQ(AXARTDopplerCents(1.0f, 10.0f), 0);
    EXPECT_EQ(AXARTDopplerCents(2.0f, 10.0f), 1200);
    EXPECT_EQ(AXARTDopplerCents(2.0f, 20.0f), 600);
    EXPECT_EQ(AXARTDopplerCents(0.5f, 10.0f), -1200);
    EXPECT_EQ(AXARTDopplerCents(0.0f, 10.0f), 0);
    EXPECT_EQ(AXARTDopplerCents(1.4f, 1.0f), 4800);  // at most four octaves
}

namespace {

class AXARTService : public AudioLibraries {
protected:
    void SetUp() override {
        AudioLibraries::SetUp();
        AXRegisterCallback(&Service);
        SPBankSound s;
        s.pcm.assign(20000, 8000);
        s.format = SPBankSound::Format::Pcm16;
        s.sampleRate = 16000;
        SPBankWriter writer;
        writer.Add(s);
        ASSERT_TRUE(m_bank.Write(writer));
        m_voice = AXAcquireVoice(10, nullptr, 0);
        SPPrepareSound(m_bank.Entry(0), m_voice, 16000);
        AXARTInitSound(&m_sound, m_voice, 16000);
    }
    static void Service() {
        AXARTServiceSounds();
        MIXUpdateSettings();
    }
    u32 Ratio() const { return (u32(m_voice->pb.src.ratioHi) << 16) | m_voice->pb.src.ratioLo; }

    LoadedBank m_bank;
    AXVPB* m_voice = nullptr;
    AXART_SOUND m_sound{};
};

}  // namespace

TEST_F(AXARTService, VolumePanAndPitchReachTheVoice) {
    AXART_VOLUME volume;
    AXART_PANNING pan;
    AXART_PITCH pitch;
    AXARTInitArtVolume(&volume);
    AXARTInitArtPanning(&pan);
    AXARTInitArtPitch(&pitch);
    volume.attenuation = -60 * 65536;
    pan.pan = 0;
    pitch.cents = 1200 * 65536;
    AXARTAddArticulator(&m_sound, &volume.art);
    AXARTAddArticulator(&m_sound, &pan.art);
    AXARTAddArticulator(&m_sound, &pitch.art);
    AXARTAddSound(&m_sound);
    AXSetVoiceState(m_voice, AX_PB_STATE_RUN);
    Frame();
    EXPECT_EQ(MIXGetInput(m_voice), -60);
    EXPECT_EQ(MIXGetPan(m_voice), 0);
    EXPECT_EQ(m_voice->pb.mix.vL, MIXdBToGain(-60));
    EXPECT_EQ(m_voice->pb.mix.vR, 0u);
    EXPECT_EQ(Ratio(), 0x10000u);  // 16 kHz an octave up plays at the output rate
}

TEST_F(AXARTService, APositionSetsPanLevelAndDoppler) {
    AXART_3D place;
    AXARTInitArt3D(&place);
    AXARTAddArticulator(&m_sound, &place.art);
    AXARTAddSound(&m_sound);
    AXARTSet3DDistanceScale(10.0f);
    AXARTSet3DDopplerScale(10.0f);
    place.hAngle = 3.14159265f / 2;  // on the right
    place.dist = 20.0f;
    place.closingSpeed = 2.0f;
    place.update = 1;
    Frame();
    EXPECT_EQ(place.update, 0u);
    EXPECT_EQ(place.pan, 127);
    EXPECT_EQ(place.attenuation, -60);
    EXPECT_EQ(place.dopplerCents, 1200);
    EXPECT_EQ(m_voice->pb.mix.vL, 0u);
    EXPECT_EQ(m_voice->pb.mix.vR, MIXdBToGain(-60));
    EXPECT_EQ(Ratio(), 0x10000u);

    MIXSetSoundMode(MIX_SOUND_MODE_SURROUND);
    place.hAngle = 3.14159265f;  // behind: all in the rear channel
    place.dist = 5.0f;
    place.closingSpeed = 1.0f;
    Frame();
    EXPECT_EQ(m_voice->pb.mix.vS, 0x8000u);
    EXPECT_EQ(m_voice->pb.mix.vL, 0u);
}

// A voice taken away while its owner still has its sound added is left to its new owner.
TEST_F(AXARTService, ASoundNeverReachesAVoiceThatChangedHands) {
    AXART_VOLUME volume;
    AXARTInitArtVolume(&volume);
    volume.attenuation = -300 * 65536;
    AXARTAddArticulator(&m_sound, &volume.art);
    AXARTAddSound(&m_sound);
    Frame();
    EXPECT_EQ(m_voice->pb.mix.vL, MIXdBToGain(-330));
    AXFreeVoice(m_voice);
    AXVPB* again = AXAcquireVoice(10, nullptr, 0);
    ASSERT_EQ(again, m_voice);
    AXPBMIX mine{0x7000, 0x6000, 0};
    AXSetVoiceMix(again, &mine);
    Frame();
    EXPECT_EQ(again->pb.mix.vL, 0x7000u);
    EXPECT_EQ(again->pb.mix.vR, 0x6000u);
    AXARTRemoveSound(&m_sound);
}

TEST_F(AXARTService, RemovingAndAddingAgainKeepsOneEntry) {
    AXARTAddSound(&m_sound);
    AXARTAddSound(&m_sound);
    AXARTRemoveSound(&m_sound);
    AXARTRemoveSound(&m_sound);
    AXART_SOUND garbage;
    std::memset(&garbage, 0xA5, sizeof garbage);  // a record never initialised
    AXARTInitSound(&garbage, m_voice, 16000);
    AXARTAddSound(&garbage);
    Frame();
    EXPECT_EQ(MIXGetInput(m_voice), 0);
    AXARTRemoveSound(&garbage);
}

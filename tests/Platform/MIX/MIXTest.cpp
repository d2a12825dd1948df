// Mixing: the level and pan tables and the gains each sound mode gives a voice.
#include <cmath>

#include "Platform/MIX/MIX.h"
#include "tests/Platform/AX/AudioFixture.h"

using namespace AudioTest;

TEST(MIXTables, LevelsAreTenthsOfADecibel) {
    const struct {
        // Full level is 0x8000 = 32768: -60 means -6.0 dB, a factor of 0.5012, giving 16423.
        // Levels above 60 stop at the gain for 60, and -904 is already silent while -903 still
        // gives 1.
        int dB;
        u32 gain;
    } rows[] = {{0, 0x8000}, {-60, 16423}, {-200, 3277}, {60, 65381}, {100, 65381}, {-904, 0}, {-2000, 0}, {-903, 1}};
    for (const auto& r : rows) EXPECT_EQ(MIXdBToGain(r.dB), r.gain) << r.dB;
}

TEST(MIXTables, PanKeepsThePowerConstant) {
    EXPECT_EQ(MIXPanLeftdB(64), -30);
    EXPECT_EQ(MIXPanRightdB(64), -30);
    EXPECT_EQ(MIXPanLeftdB(0), 0);
    EXPECT_EQ(MIXPanRightdB(0), -904);
    EXPECT_EQ(MIXPanLeftdB(127), -904);
    EXPECT_EQ(MIXPanRightdB(127), 0);
    EXPECT_EQ(MIXPanLeftdB(-5), 0);  // out of range is clamped
    for (int p = 1; p < 127; ++p) {
        // Dividing by 200 turns tenths of a decibel into an amplitude. At 64 both sides are
        // 10^(-30/200) = 0.708, and their squares add up to about 1.002.
        double l = std::pow(10.0, MIXPanLeftdB(p) / 200.0), r = std::pow(10.0, MIXPanRightdB(p) / 200.0);
        EXPECT_NEAR(l * l + r * r, 1.0, 0.025) << p;  // levels are rounded to 0.1 dB
    }
}

namespace {

class MIXChannels : public AudioLibraries {};

}  // namespace

TEST_F(MIXChannels, EachSoundModeGivesItsGains) {
    AXVPB* v = AXAcquireVoice(10, nullptr, 0);
    // The input of -60 and the last argument of -20 add up to the -80 in the rows below. In
    // surround, -8.3 dB in front and -0.7 dB behind again share the power: 0.148 + 0.851.
    MIXInitChannel(v, 0, -60, MIX_DB_SILENCE, MIX_DB_SILENCE, 32, 32, -20);
    const struct {
        u32 mode;
        u32 l, r, s;
    } rows[] = {
        {MIX_SOUND_MODE_MONO, MIXdBToGain(-80), MIXdBToGain(-80), 0},
        {MIX_SOUND_MODE_STEREO, MIXdBToGain(-80 + MIXPanLeftdB(32)), MIXdBToGain(-80 + MIXPanRightdB(32)), 0},
        {MIX_SOUND_MODE_SURROUND, MIXdBToGain(-80 + MIXPanLeftdB(32) - 83), MIXdBToGain(-80 + MIXPanRightdB(32) - 83),
         MIXdBToGain(-80 - 7)},
    };
    for (const auto& row : rows) {
        MIXSetSoundMode(row.mode);
        MIXUpdateSettings();
        EXPECT_EQ(v->pb.mix.vL, row.l) << row.mode;
        EXPECT_EQ(v->pb.mix.vR, row.r) << row.mode;
        EXPECT_EQ(v->pb.mix.vS, row.s) << row.mode;
    }
    MIXMute(v);
    MIXUpdateSettings();
    EXPECT_EQ(v->pb.mix.vL, 0u);
    EXPECT_TRUE(MIXIsMute(v));
    MIXUnMute(v);
    // -60 - 2000 would be far below the range, so the input stops at MIX_DB_SILENCE.
    MIXAdjustInput(v, -2000);
    EXPECT_EQ(MIXGetInput(v), MIX_DB_SILENCE);
}

TEST_F(MIXChannels, AChannelIsForgottenWithItsVoice) {
    AXVPB* v = AXAcquireVoice(10, nullptr, 0);
    MIXInitChannel(v, 0, 0, MIX_DB_SILENCE, MIX_DB_SILENCE, 64, 127, 0);
    AXFreeVoice(v);
    AXVPB* again = AXAcquireVoice(10, nullptr, 0);
    // The test needs the same voice back, since a stale channel could be found only through the
    // old pointer.
    ASSERT_EQ(again, v);
    MIXSetInput(again, -100);  // not the new owner's channel: nothing happens
    EXPECT_EQ(MIXGetInput(again), 0);
    // Gains set directly on the voice must survive the update; a channel left over from the first
    // owner would overwrite them.
    AXPBMIX own{0x1234, 0x4321, 0};
    AXSetVoiceMix(again, &own);
    MIXUpdateSettings();
    EXPECT_EQ(again->pb.mix.vL, 0x1234u);
}

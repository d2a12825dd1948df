// The 4-bit ADPCM: exact decoding of hand-made frames, and the encoder's fidelity.
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/AX/AXAdpcm.h"
#include "Platform/SP/SPAdpcmEncoder.h"
#include "tests/Platform/AX/AudioFixture.h"

namespace {

// Pair 1 repeats the previous sample; pair 2 is (1.875, -0.875).
const s16 kCoefs[16] = {0, 0, 2048, 0, 3840, -1792, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// Ten times the log of the signal's energy over the error's: an energy of 1,000,000 against an
// error of 1,000 gives 30 dB. The decoded samples must be at least as many as the reference's,
// whose length bounds the loop.
double SnrDb(const std::vector<s16>& reference, const std::vector<s16>& decoded) {
    double signal = 0, noise = 0;
    for (size_t i = 0; i < reference.size(); ++i) {
        signal += double(reference[i]) * reference[i];
        // Widened before the product: two samples can differ by 65535, whose square does not fit
        // an int.
        noise += double(reference[i] - decoded[i]) * (reference[i] - decoded[i]);
    }
    // The floor of 1 keeps an exact copy, with no noise at all, from dividing by zero.
    return 10.0 * std::log10(signal / std::max(noise, 1.0));
}

}  // namespace

// Header 0x23: pair 2, scale 2^3. First sample: nibble 7 -> 7 * 8 * 2048 = 114688, plus
// 1024 + 3840 * 1000 - 1792 * 900 = 2228224, so 2342912 >> 11 = 1144.
TEST(AXAdpcm, DecodesAHandMadeFrameExactly) {
    const u8 frame[8] = {0x23, 0x78, 0x01, 0xF2, 0xE3, 0xD4, 0xC5, 0xB6};
    s16 yn1 = 1000, yn2 = 900;
    s16 out[14];
    AXAdpcm::DecodeFrame(frame, kCoefs, yn1, yn2, out);
    // The second sample takes nibble 8, which is -8, and the first output as its history: -8 * 8 *
    // 2048 + 1024 + 3840 * 1144 - 1792 * 1000 = 2470912, and >> 11 gives 1206.
    const s16 expected[14] = {1144, 1206, 1260, 1315, 1355, 1406, 1435, 1484, 1503, 1552, 1563, 1613, 1617, 1669};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(out[i], expected[i]) << "sample " << i;
    // The history comes back as the last two samples, newest first, so that the next frame can go
    // on from it.
    EXPECT_EQ(yn1, 1669);
    EXPECT_EQ(yn2, 1617);
}

TEST(AXAdpcm, DecodingRoundsDownAndClamps) {
    // Pair 1, scale 2^2 from 100: (4 * 2048 + 1024 + 204800) >> 11 = 104 (104.5 rounded down).
    const u8 up[8] = {0x12, 0x1F, 0x78, 0x03, 0xD2, 0xE5, 0xB6, 0xA4};
    s16 yn1 = 100, yn2 = 0;
    s16 out[14];
    AXAdpcm::DecodeFrame(up, kCoefs, yn1, yn2, out);
    // With this pair and scale each sample is the one before plus 4 times the signed nibble: F is
    // -1, so 104 goes to 100, then 7 lifts it to 128.
    const s16 expected[14] = {104, 100, 128, 96, 96, 108, 96, 104, 96, 116, 96, 120, 96, 112};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(out[i], expected[i]) << "sample " << i;

    // Scale 2^12: the first nibble adds 7 * 4096 = 28672 to 30000, past the s16 range, and each
    // later one pushes up again from the clamped 32767.
    const u8 loud[8] = {0x1C, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77};
    yn1 = 30000;
    yn2 = 0;
    AXAdpcm::DecodeFrame(loud, kCoefs, yn1, yn2, out);
    for (s16 v : out) EXPECT_EQ(v, 32767);
    const u8 quiet[8] = {0x1C, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88};
    AXAdpcm::DecodeFrame(quiet, kCoefs, yn1, yn2, out);
    // The history still stands at 32767 from the loud frame, so the first step of -8 * 4096 only
    // reaches -1; the second hits the lower clamp. That is why the last sample is the one checked.
    EXPECT_EQ(out[13], -32768);
}

TEST(AXAdpcm, NibbleAddressesSkipFrameHeaders) {
    EXPECT_EQ(AXAdpcm::NibbleOfSample(0), 2u);
    EXPECT_EQ(AXAdpcm::NibbleOfSample(13), 15u);
    // A frame is 16 nibbles, two of header and 14 of samples, so sample 14 opens the second frame
    // at 16 + 2.
    EXPECT_EQ(AXAdpcm::NibbleOfSample(14), 18u);
    EXPECT_EQ(AXAdpcm::SampleOfNibble(18), 14u);
    EXPECT_EQ(AXAdpcm::SampleOfNibble(16), 14u);  // a header nibble stands for its frame's first sample
    // One sample over a full frame still takes a whole second frame of 8 bytes.
    EXPECT_EQ(AXAdpcm::BytesForSamples(15), 16u);
}

// A 440 Hz sine at half scale keeps more than 30 dB of signal to noise through the
// encoder and decoder; a rising sweep, harder to predict, more than 20 dB.
TEST(AXAdpcm, EncodedSignalsKeepTheirSignalToNoiseRatio) {
    std::vector<s16> sine = AudioTest::Sine(32000, 440.0, 32000.0, 0.5);
    s16 coefs[16];
    // Eight pairs fitted to this signal. A frame's header holds only a pair's index, so encoding
    // and decoding must be given the same table.
    SPAdpcmEncoder::ChooseCoefficients(sine.data(), static_cast<u32>(sine.size()), coefs);
    std::vector<u8> frames = SPAdpcmEncoder::Encode(sine.data(), static_cast<u32>(sine.size()), coefs);
    EXPECT_EQ(frames.size(), AXAdpcm::BytesForSamples(sine.size()));
    double sineSnr = SnrDb(sine, SPAdpcmEncoder::Decode(frames.data(), static_cast<u32>(sine.size()), coefs));
    EXPECT_GT(sineSnr, 30.0);

    std::vector<s16> sweep(32000);
    double phase = 0;
    for (u32 i = 0; i < sweep.size(); ++i) {
        // The phase is summed step by step, so the pitch climbs from 100 Hz to nearly 6100 Hz
        // without a jump in the wave.
        phase += 2 * M_PI * (100.0 + 6000.0 * i / sweep.size()) / 32000.0;
        sweep[i] = static_cast<s16>(std::lround(20000.0 * std::sin(phase)));
    }
    SPAdpcmEncoder::ChooseCoefficients(sweep.data(), static_cast<u32>(sweep.size()), coefs);
    frames = SPAdpcmEncoder::Encode(sweep.data(), static_cast<u32>(sweep.size()), coefs);
    double sweepSnr = SnrDb(sweep, SPAdpcmEncoder::Decode(frames.data(), static_cast<u32>(sweep.size()), coefs));
    EXPECT_GT(sweepSnr, 20.0);
    RecordProperty("sine_snr_db", std::to_string(sineSnr));
    RecordProperty("sweep_snr_db", std::to_string(sweepSnr));
}

TEST(AXAdpcm, SilenceStaysSilent) {
    std::vector<s16> silence(100, 0);
    s16 coefs[16];
    // No energy to fit coefficients to, and a length that is no multiple of 14: seven full frames
    // and two samples of an eighth.
    SPAdpcmEncoder::ChooseCoefficients(silence.data(), 100, coefs);
    std::vector<u8> frames = SPAdpcmEncoder::Encode(silence.data(), 100, coefs);
    for (s16 v : SPAdpcmEncoder::Decode(frames.data(), 100, coefs)) EXPECT_EQ(v, 0);
}

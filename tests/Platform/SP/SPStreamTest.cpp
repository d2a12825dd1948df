// Disc stream files: blocks of the two channels' halves, each channel a whole ADPCM sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Platform/Host/ByteOrder.h"
#include "Platform/SP/SPAdpcmEncoder.h"
#include "Platform/SP/SPAdpcmFile.h"
#include "Platform/SP/SPStreamWriter.h"
#include "tests/Platform/AX/AudioFixture.h"

// Writes stereo and mono sounds with SPWriteStreamFile and takes the bytes apart again. The first
// test rebuilds each channel from its half of each block, then parses and decodes it as a sound of
// its own and measures it against the sine it came from. The second feeds in a ramp at half the
// output rate, whose resampled values can be worked out by hand, then checks the file's two
// halves, the loop flag and the refusal of an empty sound.
TEST(SPStream, BlocksHoldTheLeftHalfThenTheRightHalf) {
    Host::WavSound stereo;
    stereo.sampleRate = 32768;
    stereo.channels = 2;
    // The two pitches differ, so swapped channels would fail the noise check below.
    std::vector<s16> l = AudioTest::Sine(80000, 300, 32768, 0.5), r = AudioTest::Sine(80000, 500, 32768, 0.5);
    for (u32 i = 0; i < 80000; ++i) {
        stereo.samples.push_back(l[i]);
        stereo.samples.push_back(r[i]);
    }
    std::vector<u8> file;
    ASSERT_TRUE(SPWriteStreamFile(stereo, true, file));
    // Each channel: 96 bytes of header and 80000 samples of frames.
    const u64 channel = 96 + (80000 + 13) / 14 * 8;
    ASSERT_EQ(file.size(), 2 * channel);
    std::vector<u8> left, right;
    for (u64 at = 0; at < file.size();) {
        // A block holds up to 0x8000 bytes a channel, and the last one splits evenly what is left.
        // With 45816 bytes a channel the halves are 32768 and then (91632 - 65536) / 2 = 13048.
        const u64 half = std::min<u64>(0x8000, (file.size() - at) / 2);
        left.insert(left.end(), file.begin() + at, file.begin() + at + half);
        right.insert(right.end(), file.begin() + at + half, file.begin() + at + 2 * half);
        at += 2 * half;
    }
    ASSERT_EQ(left.size(), channel);
    const struct {
        const std::vector<u8>* stream;
        const std::vector<s16>* source;
    } sides[] = {{&left, &l}, {&right, &r}};
    for (const auto& side : sides) {
        SPFile::AdpcmHeader h;
        ASSERT_TRUE(SPFile::ParseAdpcmHeader(side.stream->data(), side.stream->size(), h));
        EXPECT_EQ(h.sampleRate, 32768u);
        EXPECT_EQ(h.loopFlag, 1u);
        EXPECT_EQ(h.currentAddr, 2u);
        EXPECT_EQ(h.sampleCount, 80000u);
        std::vector<s16> decoded = SPAdpcmEncoder::Decode(side.stream->data() + 96, 80000, h.state.coef);
        double noise = 0, signal = 0;
        for (u32 i = 0; i < 80000; ++i) {
            signal += double((*side.source)[i]) * (*side.source)[i];
            noise += double(decoded[i] - (*side.source)[i]) * (decoded[i] - (*side.source)[i]);
        }
        // Above 30 dB the error has less than a thousandth of the signal's energy.
        EXPECT_GT(10 * std::log10(signal / noise), 30.0);
    }
}

TEST(SPStream, MonoPlaysOnBothSidesAndOtherRatesAreResampled) {
    Host::WavSound mono;
    mono.sampleRate = 16384;
    mono.channels = 1;
    mono.samples.assign(1000, 0);
    for (u32 i = 0; i < 1000; ++i) mono.samples[i] = static_cast<s16>(i * 10);
    std::vector<std::vector<s16>> resampled = SPResample(mono, 32768);
    ASSERT_EQ(resampled.size(), 1u);
    ASSERT_EQ(resampled[0].size(), 2000u);
    // Output sample 10 falls on source sample 5, which is 50; output sample 11 falls halfway
    // between 50 and 60.
    EXPECT_EQ(resampled[0][10], 50);
    EXPECT_EQ(resampled[0][11], 55);
    std::vector<u8> file;
    ASSERT_TRUE(SPWriteStreamFile(mono, false, file));
    const u64 half = file.size() / 2;
    // A channel this short fits in one block, so the file's halves are the two whole streams.
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + half, file.begin() + half));
    EXPECT_EQ(Host::LoadBE16(&file[12]), 0u);
    Host::WavSound empty;
    empty.channels = 1;
    EXPECT_FALSE(SPWriteStreamFile(empty, false, file));
}

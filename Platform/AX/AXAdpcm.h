// The stand-in's 4-bit ADPCM (docs/formats/sound.md): frames of 8 bytes, a header byte
// (predictor index in the high nibble, scale exponent in the low nibble) and 14 samples
// of 4 bits, high nibble first. Each sample is
//   clamp16((((nibble << scale) << 11) + 1024 + c1 * yn1 + c2 * yn2) >> 11)
// with (c1, c2) the predictor's coefficient pair (Q11) and yn1, yn2 the two samples before.
// Nibble addresses count from the start of a frame: nibbles 0 and 1 are the header, 2 to
// 15 the samples.
#pragma once
#include "Platform/Types.h"

namespace AXAdpcm {

constexpr u32 kBytesPerFrame = 8;
constexpr u32 kSamplesPerFrame = 14;
constexpr u32 kNibblesPerFrame = 16;

// One sample from a signed nibble (-8 .. 7); moves the history on.
inline s16 DecodeSample(s32 nibble, u32 predScale, const s16* coefs, s16& yn1, s16& yn2) {
    const u32 predictor = (predScale >> 4) & 7;
    const u32 scale = predScale & 0xF;
    const s64 c1 = coefs[2 * predictor];
    const s64 c2 = coefs[2 * predictor + 1];
    s64 v = ((static_cast<s64>(nibble) * (s64(1) << scale)) * 2048 + 1024 + c1 * yn1 + c2 * yn2) >> 11;
    if (v > 32767) v = 32767;
    if (v < -32768) v = -32768;
    yn2 = yn1;
    yn1 = static_cast<s16>(v);
    return yn1;
}

// The signed value of a nibble.
inline s32 SignedNibble(u32 n) { return n >= 8 ? static_cast<s32>(n) - 16 : static_cast<s32>(n); }

// Decodes a whole 8-byte frame into 14 samples.
void DecodeFrame(const u8* frame, const s16* coefs, s16& yn1, s16& yn2, s16* out);

// Nibble address of sample j of a sound whose frames start at nibble 0, and back (a
// header nibble maps to the frame's first sample).
inline u64 NibbleOfSample(u64 j) { return (j / kSamplesPerFrame) * kNibblesPerFrame + 2 + j % kSamplesPerFrame; }
inline u64 SampleOfNibble(u64 n) {
    u64 within = n % kNibblesPerFrame;
    return (n / kNibblesPerFrame) * kSamplesPerFrame + (within < 2 ? 0 : within - 2);
}
// Bytes of the frames holding n samples.
inline u64 BytesForSamples(u64 n) { return (n + kSamplesPerFrame - 1) / kSamplesPerFrame * kBytesPerFrame; }

}  // namespace AXAdpcm

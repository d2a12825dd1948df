// The encoder of the stand-in's 4-bit ADPCM (AXAdpcm.h), for the tools and tests.
// Eight coefficient pairs are fitted to the signal (least squares per frame, gathered into
// eight groups); each frame then takes the pair and scale whose decoded samples lie
// closest to the input, the encoder deciding every nibble on what the decoder will have.
#pragma once
#include <vector>

#include "Platform/Types.h"

namespace SPAdpcmEncoder {

// Eight coefficient pairs (Q11) for a signal.
void ChooseCoefficients(const s16* pcm, u32 count, s16* coefs16);
// count samples as AXAdpcm::BytesForSamples(count) bytes of frames, for a decoder that
// starts with both history samples at 0. The last frame's missing samples are silence.
std::vector<u8> Encode(const s16* pcm, u32 count, const s16* coefs16);
// The samples back, as the voices' decoder gives them.
std::vector<s16> Decode(const u8* frames, u32 count, const s16* coefs16);
// The decoder's state just before sample index: its frame's header byte and the two
// samples before it (0 before the first).
void StateBefore(const u8* frames, u32 index, const s16* coefs16, u16& predScale, s16& yn1, s16& yn2);

}  // namespace SPAdpcmEncoder

/*
 * Expands one ADPCM frame through the header's DecodeSample, carrying the two-sample history in
 * yn1 and yn2 across calls.
 */
#include "Platform/AX/AXAdpcm.h"

namespace AXAdpcm {

void DecodeFrame(const u8* frame, const s16* coefs, s16& yn1, s16& yn2, s16* out) {
    const u32 predScale = frame[0];
    for (u32 i = 0; i < kSamplesPerFrame; ++i) {
        // Two samples share a byte: i = 5 reads the low half of frame[3].
        const u8 byte = frame[1 + i / 2];
        const u32 nibble = (i & 1) ? (byte & 0xF) : (byte >> 4);
        out[i] = DecodeSample(SignedNibble(nibble), predScale, coefs, yn1, yn2);
    }
}

}  // namespace AXAdpcm

// The display buffer (external frame buffer) format: what GXCopyDisp writes and the video
// interface shows (docs/formats/graphics.md). Each line holds pairs of pixels as four
// bytes Y0, U, Y1, V (full-range luma and chroma, chroma shared by the pair); a line
// takes XfbStride(width) bytes.
#pragma once
#include <cstdint>

namespace Host {

// Bytes of one display-buffer line of width pixels (width rounded up to 16, 2 bytes each).
inline uint32_t XfbStride(uint32_t width) { return ((width + 15u) & ~15u) * 2u; }

// Encodes width pixels given as R, G, B bytes into one line.
void EncodeXfbLine(const uint8_t* rgb, uint32_t width, uint8_t* line);
// The same from pixels packed R | G << 8 | B << 16 (the top byte ignored), as the embedded
// frame buffer holds them: eight at a time where the host has SSE2.
void EncodeXfbPixels(const uint32_t* pixels, uint32_t width, uint8_t* line);
// Decodes one line into width pixels of R, G, B bytes.
void DecodeXfbLine(const uint8_t* line, uint32_t width, uint8_t* rgb);
// Decodes a whole display buffer of width x height pixels into R, G, B bytes.
void DecodeXfb(const uint8_t* xfb, uint32_t width, uint32_t height, uint8_t* rgb);

}  // namespace Host

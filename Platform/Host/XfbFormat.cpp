#include "Platform/Host/XfbFormat.h"

namespace Host {

namespace {

inline int Clamp8(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Integer full-range conversions; each coefficient row of the chroma sums to 0 and the
// luma row to 256, so greys convert exactly both ways.
inline int Luma(int r, int g, int b) { return (77 * r + 150 * g + 29 * b + 128) >> 8; }
inline int ChromaU(int r, int g, int b) { return Clamp8(((-43 * r - 85 * g + 128 * b + 128) >> 8) + 128); }
inline int ChromaV(int r, int g, int b) { return Clamp8(((128 * r - 107 * g - 21 * b + 128) >> 8) + 128); }

}  // namespace

void EncodeXfbLine(const uint8_t* rgb, uint32_t width, uint8_t* line) {
    for (uint32_t x = 0; x < width; x += 2) {
        const uint8_t* p0 = rgb + 3 * x;
        const uint8_t* p1 = x + 1 < width ? p0 + 3 : p0;
        int r = (p0[0] + p1[0] + 1) >> 1, g = (p0[1] + p1[1] + 1) >> 1, b = (p0[2] + p1[2] + 1) >> 1;
        uint8_t* q = line + 2 * x;
        q[0] = static_cast<uint8_t>(Luma(p0[0], p0[1], p0[2]));
        q[1] = static_cast<uint8_t>(ChromaU(r, g, b));
        q[2] = static_cast<uint8_t>(Luma(p1[0], p1[1], p1[2]));
        q[3] = static_cast<uint8_t>(ChromaV(r, g, b));
    }
}

void DecodeXfbLine(const uint8_t* line, uint32_t width, uint8_t* rgb) {
    for (uint32_t x = 0; x < width; ++x) {
        const uint8_t* q = line + 2 * (x & ~1u);
        int y = (x & 1) ? q[2] : q[0];
        int u = q[1] - 128, v = q[3] - 128;
        uint8_t* p = rgb + 3 * x;
        p[0] = static_cast<uint8_t>(Clamp8(y + ((359 * v + 128) >> 8)));
        p[1] = static_cast<uint8_t>(Clamp8(y - ((88 * u + 183 * v + 128) >> 8)));
        p[2] = static_cast<uint8_t>(Clamp8(y + ((454 * u + 128) >> 8)));
    }
}

void DecodeXfb(const uint8_t* xfb, uint32_t width, uint32_t height, uint8_t* rgb) {
    uint32_t stride = XfbStride(width);
    for (uint32_t y = 0; y < height; ++y) DecodeXfbLine(xfb + y * stride, width, rgb + 3 * width * y);
}

}  // namespace Host

// Decoding of one texel or palette entry to 8-bit R, G, B, A (inline: the sampler calls
// these for every texel it reads). Layout: GXTexLayout.h.
#pragma once
#include <cstring>

#include "Platform/GX/GXEnum.h"

namespace GXTexelDecode {

struct RGBA {
    u8 r, g, b, a;
};

inline u8 Expand3(u32 v) { return static_cast<u8>((v << 5) | (v << 2) | (v >> 1)); }
inline u8 Expand4(u32 v) { return static_cast<u8>((v << 4) | v); }
inline u8 Expand5(u32 v) { return static_cast<u8>((v << 3) | (v >> 2)); }
inline u8 Expand6(u32 v) { return static_cast<u8>((v << 2) | (v >> 4)); }

inline u16 Load16(const u8* p) {
    u16 v;
    std::memcpy(&v, p, 2);
    return v;
}

// IA8 words hold the alpha in the high byte and the intensity in the low byte.
inline RGBA FromIA8(u16 v) {
    u8 i = static_cast<u8>(v), a = static_cast<u8>(v >> 8);
    return RGBA{i, i, i, a};
}
inline RGBA FromRGB565(u16 v) { return RGBA{Expand5(v >> 11), Expand6((v >> 5) & 63), Expand5(v & 31), 255}; }
// RGB5A3: top bit set, 5-5-5 opaque colour; clear, 3-bit alpha then 4-4-4 colour.
inline RGBA FromRGB5A3(u16 v) {
    if (v & 0x8000) return RGBA{Expand5((v >> 10) & 31), Expand5((v >> 5) & 31), Expand5(v & 31), 255};
    return RGBA{Expand4((v >> 8) & 15), Expand4((v >> 4) & 15), Expand4(v & 15), Expand3((v >> 12) & 7)};
}

inline RGBA FromPaletteEntry(u16 v, u32 tlutFormat) {
    switch (tlutFormat) {
    case GX_TL_RGB565: return FromRGB565(v);
    case GX_TL_RGB5A3: return FromRGB5A3(v);
    default: return FromIA8(v);
    }
}

// Palette index of texel i of a colour-indexed level.
inline u32 Index(const u8* level, u32 i, u32 format) {
    switch (format) {
    case GX_TF_C4: return (i & 1) ? (level[i >> 1] & 15) : (level[i >> 1] >> 4);
    case GX_TF_C8: return level[i];
    default: return Load16(level + 2 * i) & 0x3FFF;
    }
}

// Texel i (row-major index) of a direct-colour level.
inline RGBA Direct(const u8* level, u32 i, u32 format) {
    switch (format) {
    case GX_TF_I4: {
        u8 v = Expand4((i & 1) ? (level[i >> 1] & 15) : (level[i >> 1] >> 4));
        return RGBA{v, v, v, v};
    }
    case GX_TF_I8: {
        u8 v = level[i];
        return RGBA{v, v, v, v};
    }
    case GX_TF_IA4: {
        u8 b = level[i];
        u8 in = Expand4(b & 15);
        return RGBA{in, in, in, Expand4(b >> 4)};
    }
    case GX_TF_IA8: return FromIA8(Load16(level + 2 * i));
    case GX_TF_RGB565: return FromRGB565(Load16(level + 2 * i));
    case GX_TF_RGB5A3: return FromRGB5A3(Load16(level + 2 * i));
    case GX_TF_RGBA8: {
        const u8* p = level + 4 * i;
        return RGBA{p[0], p[1], p[2], p[3]};
    }
    default: return RGBA{0, 0, 0, 0};
    }
}

inline bool IsIndexed(u32 format) { return format == GX_TF_C4 || format == GX_TF_C8 || format == GX_TF_C14X2; }

}  // namespace GXTexelDecode

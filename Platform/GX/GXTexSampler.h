// Texture sampling for one span: wrap modes, nearest and bilinear filters, mipmap level
// selection from the level of detail, palettes. Texels are read from memory at the time
// of the draw.
#pragma once
#include "Platform/GX/GXSpan.h"
#include "Platform/GX/GXEnum.h"
#include "Platform/GX/GXState.h"

namespace GXImpl {

// Texel coordinates are kept inside this range before they become integers, so that a
// wild coordinate wraps wrongly rather than overflowing.
constexpr f32 kCoordLimit = 8388608.0f;

struct SamplerSetup;
struct WordTables;
typedef void (*SampleFn)(const SamplerSetup& setup, const f32* s, const f32* t, const f32* lod, u32 n,
                         ChannelRows& out);

// Where a pixel's texel comes from for its level of detail: level, blended with the next
// level by frac / 256 when frac > 0, each sampled nearest or bilinear.
struct LevelPick {
    u32 level;
    s32 frac;
    bool linear;
};

struct SamplerSetup {
    const u8* data = nullptr;
    u32 width = 0, height = 0, format = 0;
    const u8* tlut = nullptr;
    u32 tlutEntries = 0, tlutFormat = 0;
    u32 wrapS = 0, wrapT = 0;
    u32 minFilter = 0, magFilter = 0;
    u32 levels = 1;              // levels that may be read (1 without mipmaps)
    f32 minLod = 0.0f, maxLod = 0.0f, lodBias = 0.0f;
    bool needLod = false;        // the filter depends on the level of detail
    u32 levelOffset[16] = {};
    SampleFn fn = nullptr;
    // Without a level of detail: the SSE2 span kernel that samples as fn does, or null.
    SampleFn kernel = nullptr;
    // With one: the SSE2 span kernel that samples as fn does, a level of detail at each
    // pixel, or null.
    SampleFn lodKernel = nullptr;
    const WordTables* words = nullptr;  // decoded 16-bit colour words
    // With a level of detail: the span kernels sampling level 0 as it is sampled when
    // the level of detail picks it, nearest ([0]) and bilinear ([1]); null where none fits.
    SampleFn level0[2] = {nullptr, nullptr};

    // Prepares sampling of a loaded texture map.
    void Build(const GXState& state, const GXTexObj& obj);
    // Samples n pixels at normalised coordinates (s, t); lod (log2 of texels per pixel,
    // before the bias) is read only when needLod is set.
    void Sample(const f32* s, const f32* t, const f32* lod, u32 n, ChannelRows& out) const {
        fn(*this, s, t, lod, n, out);
    }
    // The texel source of a pixel whose level of detail is lod (before the bias).
    inline LevelPick Pick(f32 lod) const;
    // Level `level` as a texture of its own, sampled without a level of detail (nearest or
    // bilinear), with the span kernel that fits it.
    void LevelSetup(u32 level, bool linear, SamplerSetup& out) const;
    // Samples n pixels that all have the level of detail lod, as Sample gives them with lod
    // at every pixel: the level is picked once and sampled by its kernel. s and t are read
    // up to n rounded up to 4.
    void SampleUniform(const f32* s, const f32* t, f32 lod, u32 n, ChannelRows& out) const;
};

LevelPick SamplerSetup::Pick(f32 lod) const {
    f32 l = lod + lodBias;
    const bool magnify = !(l > 0.0f);
    if (l < minLod) l = minLod;
    if (l > maxLod) l = maxLod;
    const u32 filter = magnify ? magFilter : minFilter;
    // Near and linear differ in bit 0 for every filter: 0, 2, 4 near; 1, 3, 5 linear.
    const bool linear = (filter & 1) != 0;
    const s32 last = static_cast<s32>(levels) - 1;
    if (magnify || filter <= GX_LINEAR || levels <= 1) return LevelPick{0, 0, linear};
    // Below kCoordLimit, as the coordinates: a clamped level of detail always is.
    const f32 limited = l < -kCoordLimit ? -kCoordLimit : (l > kCoordLimit ? kCoordLimit : l);
    if (filter <= GX_LIN_MIP_NEAR) {
        const f32 v = limited + 0.5f;
        s32 level = static_cast<s32>(v);
        if (static_cast<f32>(level) > v) --level;
        level = level < 0 ? 0 : (level > last ? last : level);
        return LevelPick{static_cast<u32>(level), 0, linear};
    }
    s32 level = static_cast<s32>(limited);
    if (static_cast<f32>(level) > limited) --level;
    s32 frac = static_cast<s32>((limited - static_cast<f32>(level)) * 256.0f);
    frac = frac < 0 ? 0 : (frac > 256 ? 256 : frac);
    if (level < 0) return LevelPick{0, 0, linear};
    if (level >= last) return LevelPick{static_cast<u32>(last), 0, linear};
    return LevelPick{static_cast<u32>(level), frac, linear};
}

}  // namespace GXImpl

// Texture sampling for one span: wrap modes, nearest and bilinear filters, mipmap level
// selection from the level of detail, palettes. Texels are read from memory at the time
// of the draw.
#pragma once
#include "Platform/GX/GXSpan.h"
#include "Platform/GX/GXState.h"

namespace GXImpl {

// Texel coordinates are kept inside this range before they become integers, so that a
// wild coordinate wraps wrongly rather than overflowing.
constexpr f32 kCoordLimit = 8388608.0f;

struct SamplerSetup;
struct WordTables;
typedef void (*SampleFn)(const SamplerSetup& setup, const f32* s, const f32* t, const f32* lod, u32 n,
                         ChannelRows& out);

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
    // The kernel of level0 that samples every pixel whose level of detail is lod, when
    // that level picks level 0 alone; else null.
    SampleFn Level0For(f32 lod) const;
};

}  // namespace GXImpl

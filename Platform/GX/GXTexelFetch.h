// One texel of a level read as the samplers blend it: packed R | G << 8 | B << 16 | A << 24,
// so that the filters can blend two channels per multiplication. Shared by the general
// sampler and the span kernels' sampler so that both read texels alike.
#pragma once
#include <cstring>

#include "Platform/GX/GXTexSampler.h"
#include "Platform/GX/GXTexelDecode.h"

namespace GXImpl {

inline u32 PackTexel(const GXTexelDecode::RGBA& c) {
    return u32(c.r) | (u32(c.g) << 8) | (u32(c.b) << 16) | (u32(c.a) << 24);
}

// Every 16-bit colour word decoded once: one look-up per texel instead of the bit work.
// RGB565 decodes as the OR of its high and low byte's parts: two tables of 256 that stay
// in the first-level cache, where one of 65536 would miss it on most texels.
struct WordTables {
    static const WordTables& Get();
    u32 rgb565High[256];  // red, green's top three bits (repeated at the bottom), alpha
    u32 rgb565Low[256];   // green's low three bits, blue
    u32 rgb5a3[65536];
    WordTables();
};

template <u32 Fmt>
inline u32 TexelAt(const SamplerSetup& st, const u8* level, u32 index) {
    if constexpr (Fmt == GX_TF_C4 || Fmt == GX_TF_C8 || Fmt == GX_TF_C14X2) {
        u32 entry = GXTexelDecode::Index(level, index, Fmt);
        if (!st.tlut || entry >= st.tlutEntries) return 0;
        return PackTexel(GXTexelDecode::FromPaletteEntry(GXTexelDecode::Load16(st.tlut + 2 * entry), st.tlutFormat));
    } else if constexpr (Fmt == GX_TF_RGB565) {
        const u16 word = GXTexelDecode::Load16(level + 2 * index);
        return st.words->rgb565High[word >> 8] | st.words->rgb565Low[word & 255];
    } else if constexpr (Fmt == GX_TF_RGB5A3) {
        return st.words->rgb5a3[GXTexelDecode::Load16(level + 2 * index)];
    } else if constexpr (Fmt == GX_TF_RGBA8) {
        u32 v;
        std::memcpy(&v, level + 4 * index, 4);
        return v;  // bytes R, G, B, A: the packed order on a little-endian host
    } else {
        return PackTexel(GXTexelDecode::Direct(level, index, Fmt));
    }
}

}  // namespace GXImpl

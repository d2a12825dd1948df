#include "Platform/GX/GXTexSampler.h"

#include <cmath>

#include "Platform/GX/GXTexLayout.h"
#include "Platform/GX/GXTexelDecode.h"

namespace GXImpl {

namespace {

using GXTexelDecode::RGBA;

// Texel coordinates are kept inside this range before they become integers, so that a
// wild coordinate wraps wrongly rather than overflowing.
constexpr f32 kCoordLimit = 8388608.0f;

inline s32 FloorToInt(f32 v) {
    if (!(v > -kCoordLimit)) v = -kCoordLimit;  // also catches NaN
    if (v > kCoordLimit) v = kCoordLimit;
    s32 i = static_cast<s32>(v);
    return (static_cast<f32>(i) > v) ? i - 1 : i;
}

inline u32 Wrap(s32 i, u32 size, u32 mode) {
    s32 s = static_cast<s32>(size);
    switch (mode) {
    case GX_REPEAT: {
        s32 m = i % s;
        return static_cast<u32>(m < 0 ? m + s : m);
    }
    case GX_MIRROR: {
        s32 period = 2 * s;
        s32 m = i % period;
        if (m < 0) m += period;
        return static_cast<u32>(m < s ? m : period - 1 - m);
    }
    default:
        return static_cast<u32>(i < 0 ? 0 : (i >= s ? s - 1 : i));
    }
}

template <u32 Fmt>
inline RGBA Texel(const SamplerSetup& st, const u8* level, u32 index) {
    if constexpr (Fmt == GX_TF_C4 || Fmt == GX_TF_C8 || Fmt == GX_TF_C14X2) {
        u32 entry = GXTexelDecode::Index(level, index, Fmt);
        if (!st.tlut || entry >= st.tlutEntries) return RGBA{0, 0, 0, 0};
        return GXTexelDecode::FromPaletteEntry(GXTexelDecode::Load16(st.tlut + 2 * entry), st.tlutFormat);
    } else {
        return GXTexelDecode::Direct(level, index, Fmt);
    }
}

struct Color4 {
    s32 c[4];
};

template <u32 Fmt>
inline Color4 SampleLevel(const SamplerSetup& st, u32 level, f32 s, f32 t, bool linear) {
    u32 w = st.width >> level, h = st.height >> level;
    if (!w) w = 1;
    if (!h) h = 1;
    const u8* base = st.data + st.levelOffset[level];
    f32 u = s * static_cast<f32>(w);
    f32 v = t * static_cast<f32>(h);
    if (!linear) {
        u32 x = Wrap(FloorToInt(u), w, st.wrapS);
        u32 y = Wrap(FloorToInt(v), h, st.wrapT);
        RGBA c = Texel<Fmt>(st, base, y * w + x);
        return Color4{{c.r, c.g, c.b, c.a}};
    }
    u -= 0.5f;
    v -= 0.5f;
    s32 x0 = FloorToInt(u), y0 = FloorToInt(v);
    s32 fx = static_cast<s32>((u - static_cast<f32>(x0)) * 256.0f);
    s32 fy = static_cast<s32>((v - static_cast<f32>(y0)) * 256.0f);
    fx = fx < 0 ? 0 : (fx > 256 ? 256 : fx);
    fy = fy < 0 ? 0 : (fy > 256 ? 256 : fy);
    u32 xa = Wrap(x0, w, st.wrapS), xb = Wrap(x0 + 1, w, st.wrapS);
    u32 ya = Wrap(y0, h, st.wrapT), yb = Wrap(y0 + 1, h, st.wrapT);
    RGBA c00 = Texel<Fmt>(st, base, ya * w + xa);
    RGBA c10 = Texel<Fmt>(st, base, ya * w + xb);
    RGBA c01 = Texel<Fmt>(st, base, yb * w + xa);
    RGBA c11 = Texel<Fmt>(st, base, yb * w + xb);
    s32 w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy, w11 = fx * fy;
    Color4 out;
    out.c[0] = (c00.r * w00 + c10.r * w10 + c01.r * w01 + c11.r * w11 + 32768) >> 16;
    out.c[1] = (c00.g * w00 + c10.g * w10 + c01.g * w01 + c11.g * w11 + 32768) >> 16;
    out.c[2] = (c00.b * w00 + c10.b * w10 + c01.b * w01 + c11.b * w11 + 32768) >> 16;
    out.c[3] = (c00.a * w00 + c10.a * w10 + c01.a * w01 + c11.a * w11 + 32768) >> 16;
    return out;
}

template <u32 Fmt>
void SampleSpan(const SamplerSetup& st, const f32* s, const f32* t, const f32* lod, u32 n, ChannelRows& out) {
    if (!st.needLod) {
        bool linear = (st.magFilter & 1) != 0;
        for (u32 i = 0; i < n; ++i) {
            Color4 c = SampleLevel<Fmt>(st, 0, s[i], t[i], linear);
            for (int k = 0; k < 4; ++k) out[k][i] = static_cast<s16>(c.c[k]);
        }
        return;
    }
    for (u32 i = 0; i < n; ++i) {
        f32 l = lod[i] + st.lodBias;
        bool magnify = !(l > 0.0f);
        if (l < st.minLod) l = st.minLod;
        if (l > st.maxLod) l = st.maxLod;
        u32 filter = magnify ? st.magFilter : st.minFilter;
        // Near and linear differ in bit 0 for every filter: 0, 2, 4 near; 1, 3, 5 linear.
        bool linear = (filter & 1) != 0;
        Color4 c;
        if (magnify || filter <= GX_LINEAR || st.levels <= 1) {
            c = SampleLevel<Fmt>(st, 0, s[i], t[i], linear);
        } else if (filter <= GX_LIN_MIP_NEAR) {
            s32 level = FloorToInt(l + 0.5f);
            if (level < 0) level = 0;
            if (level >= static_cast<s32>(st.levels)) level = static_cast<s32>(st.levels) - 1;
            c = SampleLevel<Fmt>(st, static_cast<u32>(level), s[i], t[i], linear);
        } else {
            s32 level = FloorToInt(l);
            s32 frac = static_cast<s32>((l - static_cast<f32>(level)) * 256.0f);
            if (level < 0) {
                level = 0;
                frac = 0;
            }
            if (level >= static_cast<s32>(st.levels) - 1) {
                level = static_cast<s32>(st.levels) - 1;
                frac = 0;
            }
            c = SampleLevel<Fmt>(st, static_cast<u32>(level), s[i], t[i], linear);
            if (frac > 0) {
                Color4 d = SampleLevel<Fmt>(st, static_cast<u32>(level + 1), s[i], t[i], linear);
                for (int k = 0; k < 4; ++k) c.c[k] = (c.c[k] * (256 - frac) + d.c[k] * frac + 128) >> 8;
            }
        }
        for (int k = 0; k < 4; ++k) out[k][i] = static_cast<s16>(c.c[k]);
    }
}

void SampleNothing(const SamplerSetup&, const f32*, const f32*, const f32*, u32 n, ChannelRows& out) {
    for (int k = 0; k < 4; ++k)
        for (u32 i = 0; i < n; ++i) out[k][i] = 0;
}

SampleFn PickSampler(u32 format) {
    switch (format) {
    case GX_TF_I4: return &SampleSpan<GX_TF_I4>;
    case GX_TF_I8: return &SampleSpan<GX_TF_I8>;
    case GX_TF_IA4: return &SampleSpan<GX_TF_IA4>;
    case GX_TF_IA8: return &SampleSpan<GX_TF_IA8>;
    case GX_TF_RGB565: return &SampleSpan<GX_TF_RGB565>;
    case GX_TF_RGB5A3: return &SampleSpan<GX_TF_RGB5A3>;
    case GX_TF_RGBA8: return &SampleSpan<GX_TF_RGBA8>;
    case GX_TF_C4: return &SampleSpan<GX_TF_C4>;
    case GX_TF_C8: return &SampleSpan<GX_TF_C8>;
    case GX_TF_C14X2: return &SampleSpan<GX_TF_C14X2>;
    default: return &SampleNothing;
    }
}

}  // namespace

void SamplerSetup::Build(const GXState& state, const GXTexObj& obj) {
    data = static_cast<const u8*>(obj.data);
    width = obj.width ? obj.width : 1;
    height = obj.height ? obj.height : 1;
    format = obj.format;
    wrapS = obj.wrapS;
    wrapT = obj.wrapT;
    minFilter = obj.minFilter;
    magFilter = obj.magFilter & 1;  // magnification knows only near and linear
    bool mipmapped = (obj.flags & 1) != 0;
    u32 maxLevels = GXTexLayout::MaxLevels(width, height);
    minLod = obj.minLod / 16.0f;
    maxLod = obj.maxLod / 16.0f;
    lodBias = obj.lodBias / 256.0f;
    levels = 1;
    if (mipmapped) {
        levels = static_cast<u32>(maxLod) + 1;
        if (levels > maxLevels) levels = maxLevels;
        if (levels > 16) levels = 16;
    }
    for (u32 l = 0; l < levels; ++l) levelOffset[l] = GXTexLayout::LevelOffset(width, height, format, l);
    needLod = (minFilter & 1) != magFilter || (levels > 1 && minFilter > GX_LINEAR);
    tlut = nullptr;
    tlutEntries = 0;
    tlutFormat = 0;
    if (GXTexelDecode::IsIndexed(format) && obj.tlut < static_cast<u32>(kMaxTluts)) {
        const TlutSlot& slot = state.tluts[obj.tlut];
        tlut = slot.data;
        tlutEntries = slot.numEntries;
        tlutFormat = slot.format;
    }
    fn = data ? PickSampler(format) : &SampleNothing;
}

}  // namespace GXImpl

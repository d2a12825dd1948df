/*
 * Turns a texture object into a SamplerSetup and reads filtered texels through it, a span of
 * pixels at a time. Build copies the object's fields, works out the level offsets and picks a span
 * function for the format, plus the kernels GXSampleKernels finds. The span function samples level
 * 0 directly or, when the filter depends on the level of detail, asks Pick at each pixel and may
 * blend two levels. SampleUniform picks once for the span and samples each level as a texture of
 * its own, set up by LevelSetup. Build has to run first, since it sets the function pointers and
 * the shared word tables.
 */
#include "Platform/GX/GXTexSampler.h"

#include <cmath>
#include <cstring>

#include "Platform/GX/GXSampleKernels.h"
#include "Platform/GX/GXTexLayout.h"
#include "Platform/GX/GXTexelDecode.h"
#include "Platform/GX/GXTexelFetch.h"

namespace GXImpl {

WordTables::WordTables() {
    for (u32 v = 0; v < 65536; ++v) rgb5a3[v] = PackTexel(GXTexelDecode::FromRGB5A3(static_cast<u16>(v)));
    // Each expanded RGB565 channel bit comes from one byte of the word (green's top bits
    // are repeated from the high byte), so a texel is the OR of its two bytes' parts.
    for (u32 v = 0; v < 256; ++v) {
        rgb565High[v] = PackTexel(GXTexelDecode::FromRGB565(static_cast<u16>(v << 8)));
        const GXTexelDecode::RGBA low = GXTexelDecode::FromRGB565(static_cast<u16>(v));
        // Green straddles the two bytes. For 0x07E0 the high byte gives green 227 and the low byte
        // 28, and 227 | 28 is 255. Red and alpha are left to the high table.
        rgb565Low[v] = PackTexel(GXTexelDecode::RGBA{0, low.g, low.b, 0});
    }
}

const WordTables& WordTables::Get() {
    // Built on first use and never freed, so the words pointer kept in each setup stays valid
    // until the process ends.
    static const WordTables* t = new WordTables();
    return *t;
}

namespace {

using GXTexelDecode::RGBA;

// The cast cuts towards zero, so negative fractions need a step down: -1.5 becomes -1, which is
// above v, and so -2. Limiting v first keeps the cast within the range of s32.
inline s32 FloorToInt(f32 v) {
    if (!(v > -kCoordLimit)) v = -kCoordLimit;  // also catches NaN
    if (v > kCoordLimit) v = kCoordLimit;
    s32 i = static_cast<s32>(v);
    return (static_cast<f32>(i) > v) ? i - 1 : i;
}

// Maps any texel coordinate into 0 to size - 1. The size must not be 0, as the remainders divide
// by it.
inline u32 Wrap(s32 i, u32 size, u32 mode) {
    s32 s = static_cast<s32>(size);
    switch (mode) {
    case GX_REPEAT: {
        // The remainder takes the sign of i: with size 8, -1 gives -1 and then 7.
        s32 m = i % s;
        return static_cast<u32>(m < 0 ? m + s : m);
    }
    case GX_MIRROR: {
        // One period is the texture forwards and then backwards. With size 4, i = 4 gives 3, and i
        // = -1 becomes 7 and then 0, so edge texels appear twice in a row.
        s32 period = 2 * s;
        s32 m = i % period;
        if (m < 0) m += period;
        return static_cast<u32>(m < s ? m : period - 1 - m);
    }
    default:
        return static_cast<u32>(i < 0 ? 0 : (i >= s ? s - 1 : i));
    }
}

// Bilinear blend of four packed texels with weights fx, fy in 1/256.
inline u32 Bilinear(u32 c00, u32 c10, u32 c01, u32 c11, s32 fx, s32 fy) {
    u32 w11 = static_cast<u32>(fx * fy) >> 8;
    u32 w10 = static_cast<u32>(fx * (256 - fy)) >> 8;
    u32 w01 = static_cast<u32>((256 - fx) * fy) >> 8;
    // The other weights are cut down, so this one takes the remainder and the sum is exactly 256;
    // otherwise flat areas would darken. At fx = fy = 100 they are 39, 60 and 60, leaving 97,
    // where its own product would give 95.
    u32 w00 = 256 - w10 - w01 - w11;
    const u32 m = 0x00FF00FFu;
    // Two channels are blended per word, 16 bits apart. As the weights sum to 256, a channel
    // reaches at most 255 * 256 + 128 = 65408 and never carries into its neighbour.
    u32 rb = ((c00 & m) * w00 + (c10 & m) * w10 + (c01 & m) * w01 + (c11 & m) * w11 + 0x00800080u) >> 8;
    u32 ga = (((c00 >> 8) & m) * w00 + ((c10 >> 8) & m) * w10 + ((c01 >> 8) & m) * w01 + ((c11 >> 8) & m) * w11 +
              0x00800080u) >> 8;
    return (rb & m) | ((ga & m) << 8);
}

// Blend of two packed colours: a (256 - f) + b f, f in 1/256.
inline u32 Mix(u32 a, u32 b, u32 f) {
    const u32 m = 0x00FF00FFu;
    u32 rb = ((a & m) * (256 - f) + (b & m) * f + 0x00800080u) >> 8;
    u32 ga = (((a >> 8) & m) * (256 - f) + ((b >> 8) & m) * f + 0x00800080u) >> 8;
    return (rb & m) | ((ga & m) << 8);
}

inline void Store(ChannelRows& out, u32 i, u32 c) {
    out[0][i] = static_cast<s16>(c & 255);
    out[1][i] = static_cast<s16>((c >> 8) & 255);
    out[2][i] = static_cast<s16>((c >> 16) & 255);
    out[3][i] = static_cast<s16>(c >> 24);
}

// Weight of the texel after the sample point's, in 1/256, and the first texel.
inline s32 Split(f32 u, s32& i0) {
    // For u = 2.75 the first texel is 2 and the weight of texel 3 is 192.
    i0 = FloorToInt(u);
    s32 f = static_cast<s32>((u - static_cast<f32>(i0)) * 256.0f);
    return f < 0 ? 0 : (f > 256 ? 256 : f);
}

template <u32 Fmt>
inline u32 SampleLevel(const SamplerSetup& st, u32 level, f32 s, f32 t, bool linear) {
    u32 w = st.width >> level, h = st.height >> level;
    if (!w) w = 1;
    if (!h) h = 1;
    const u8* base = st.data + st.levelOffset[level];
    f32 u = s * static_cast<f32>(w);
    f32 v = t * static_cast<f32>(h);
    if (!linear) {
        u32 x = Wrap(FloorToInt(u), w, st.wrapS);
        u32 y = Wrap(FloorToInt(v), h, st.wrapT);
        return TexelAt<Fmt>(st, base, y * w + x);
    }
    s32 x0, y0;
    // Texel centres lie at half coordinates, hence the shift: u = 3.0 becomes 2.5 and blends
    // texels 2 and 3 equally.
    s32 fx = Split(u - 0.5f, x0), fy = Split(v - 0.5f, y0);
    // Each neighbour is wrapped by itself, so a blend across the edge takes the opposite edge when
    // repeating and the same edge texel when clamping.
    u32 xa = Wrap(x0, w, st.wrapS), xb = Wrap(x0 + 1, w, st.wrapS);
    u32 ya = Wrap(y0, h, st.wrapT) * w, yb = Wrap(y0 + 1, h, st.wrapT) * w;
    return Bilinear(TexelAt<Fmt>(st, base, ya + xa), TexelAt<Fmt>(st, base, ya + xb), TexelAt<Fmt>(st, base, yb + xa),
                    TexelAt<Fmt>(st, base, yb + xb), fx, fy);
}

// Level 0 of a power-of-two texture repeated both ways, the common case: wrapping is a mask.
template <u32 Fmt, bool Linear>
void SampleRepeatPow2(const SamplerSetup& st, const f32* s, const f32* t, u32 n, ChannelRows& out) {
    const u32 w = st.width, h = st.height;
    const s32 mw = static_cast<s32>(w - 1), mh = static_cast<s32>(h - 1);
    const f32 fw = static_cast<f32>(w), fh = static_cast<f32>(h);
    const u8* base = st.data;
    for (u32 i = 0; i < n; ++i) {
        f32 u = s[i] * fw, v = t[i] * fh;
        if (!Linear) {
            // Masking a negative two's complement number wraps it as GX_REPEAT does: -1 & 7 is 7.
            Store(out, i, TexelAt<Fmt>(st, base, static_cast<u32>(FloorToInt(v) & mh) * w + static_cast<u32>(FloorToInt(u) & mw)));
            continue;
        }
        s32 x0, y0;
        s32 fx = Split(u - 0.5f, x0), fy = Split(v - 0.5f, y0);
        u32 xa = static_cast<u32>(x0 & mw), xb = static_cast<u32>((x0 + 1) & mw);
        u32 ya = static_cast<u32>(y0 & mh) * w, yb = static_cast<u32>((y0 + 1) & mh) * w;
        Store(out, i, Bilinear(TexelAt<Fmt>(st, base, ya + xa), TexelAt<Fmt>(st, base, ya + xb), TexelAt<Fmt>(st, base, yb + xa),
                               TexelAt<Fmt>(st, base, yb + xb), fx, fy));
    }
}

inline bool IsPow2(u32 v) { return v && !(v & (v - 1)); }

template <u32 Fmt>
void SampleSpan(const SamplerSetup& st, const f32* s, const f32* t, const f32* lod, u32 n, ChannelRows& out) {
    // On this path lod is never read, so callers may pass null for it.
    if (!st.needLod) {
        bool linear = (st.magFilter & 1) != 0;
        if (st.wrapS == GX_REPEAT && st.wrapT == GX_REPEAT && IsPow2(st.width) && IsPow2(st.height)) {
            if (linear) SampleRepeatPow2<Fmt, true>(st, s, t, n, out);
            else SampleRepeatPow2<Fmt, false>(st, s, t, n, out);
            return;
        }
        for (u32 i = 0; i < n; ++i) Store(out, i, SampleLevel<Fmt>(st, 0, s[i], t[i], linear));
        return;
    }
    for (u32 i = 0; i < n; ++i) {
        const LevelPick pick = st.Pick(lod[i]);
        u32 c = SampleLevel<Fmt>(st, pick.level, s[i], t[i], pick.linear);
        // Pick gives a fraction only for levels below the last, so level + 1 exists here.
        if (pick.frac > 0) c = Mix(c, SampleLevel<Fmt>(st, pick.level + 1, s[i], t[i], pick.linear), static_cast<u32>(pick.frac));
        Store(out, i, c);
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
    // A zero size becomes 1, which keeps the remainders in Wrap defined.
    width = obj.width ? obj.width : 1;
    height = obj.height ? obj.height : 1;
    format = obj.format;
    wrapS = obj.wrapS;
    wrapT = obj.wrapT;
    minFilter = obj.minFilter;
    magFilter = obj.magFilter & 1;  // magnification knows only near and linear
    bool mipmapped = (obj.flags & 1) != 0;
    u32 maxLevels = GXTexLayout::MaxLevels(width, height);
    // The object holds these as fixed point: a maxLod of 96 is 6.0, and a lodBias of -128 is -0.5.
    minLod = obj.minLod / 16.0f;
    maxLod = obj.maxLod / 16.0f;
    lodBias = obj.lodBias / 256.0f;
    levels = 1;
    if (mipmapped) {
        // The whole part of maxLod is the last level read, so 3.0 allows four levels. The size of
        // the picture and the 16 entries of levelOffset limit it further.
        levels = static_cast<u32>(maxLod) + 1;
        if (levels > maxLevels) levels = maxLevels;
        if (levels > 16) levels = 16;
    }
    for (u32 l = 0; l < levels; ++l) levelOffset[l] = GXTexLayout::LevelOffset(width, height, format, l);
    // The level of detail matters only if minifying and magnifying differ in near or linear, or if
    // a mipmap filter has more than one level to choose from.
    needLod = (minFilter & 1) != magFilter || (levels > 1 && minFilter > GX_LINEAR);
    tlut = nullptr;
    tlutEntries = 0;
    tlutFormat = 0;
    // With a palette slot out of range tlut stays null, and TexelAt then returns 0 for every
    // indexed texel.
    if (GXTexelDecode::IsIndexed(format) && obj.tlut < static_cast<u32>(kMaxTluts)) {
        const TlutSlot& slot = state.tluts[obj.tlut];
        tlut = slot.data;
        tlutEntries = slot.numEntries;
        tlutFormat = slot.format;
    }
    words = &WordTables::Get();
    fn = data ? PickSampler(format) : &SampleNothing;
    // The look-ups receive this setup itself, so they come after the fields above are filled in.
    kernel = GXSampleKernels::Find(*this);
    lodKernel = GXSampleKernels::FindLod(*this);
    level0[0] = level0[1] = nullptr;
    if (needLod && data) {
        for (u32 linear = 0; linear < 2; ++linear) {
            // A copy stands in for level 0 without a level of detail, so this setup keeps its own
            // needLod and magFilter.
            SamplerSetup plain = *this;
            plain.needLod = false;
            plain.magFilter = linear;
            level0[linear] = GXSampleKernels::Find(plain);
        }
    }
}

void SamplerSetup::LevelSetup(u32 level, bool linear, SamplerSetup& out) const {
    out = *this;
    out.data = data ? data + levelOffset[level] : nullptr;
    out.width = width >> level ? width >> level : 1;
    out.height = height >> level ? height >> level : 1;
    out.levels = 1;
    // data already points at the level, so a remaining offset would be added a second time.
    for (u32& offset : out.levelOffset) offset = 0;
    out.needLod = false;
    out.minFilter = out.magFilter = linear ? 1 : 0;
    out.level0[0] = out.level0[1] = nullptr;
    out.fn = out.data ? PickSampler(format) : &SampleNothing;
    out.kernel = GXSampleKernels::Find(out);
    out.lodKernel = nullptr;
}

void SamplerSetup::SampleUniform(const f32* s, const f32* t, f32 lod, u32 n, ChannelRows& out) const {
    const LevelPick pick = Pick(lod);
    // A whole pick of level 0 needs no setup of its own: this one already describes that level.
    if (pick.level == 0 && pick.frac == 0 && level0[pick.linear ? 1 : 0]) {
        level0[pick.linear ? 1 : 0](*this, s, t, nullptr, n, out);
        return;
    }
    // LevelSetup clears needLod, so the null lod below is never read by fn, which steps in where
    // no kernel fits.
    SamplerSetup level;
    LevelSetup(pick.level, pick.linear, level);
    (level.kernel ? level.kernel : level.fn)(level, s, t, nullptr, n, out);
    if (pick.frac <= 0) return;
    // Blended with the next level as Mix blends each channel.
    ChannelRows next;
    LevelSetup(pick.level + 1, pick.linear, level);
    (level.kernel ? level.kernel : level.fn)(level, s, t, nullptr, n, next);
    // Adding 128 rounds to nearest: 100 and 201 with f = 64 give 32192 >> 8 = 125.
    const s32 f = pick.frac;
    for (int c = 0; c < 4; ++c)
        for (u32 i = 0; i < n; ++i) out[c][i] = static_cast<s16>((out[c][i] * (256 - f) + next[c][i] * f + 128) >> 8);
}

}  // namespace GXImpl

#include "Platform/GX/GXTevKernels.h"

#include "Platform/GX/GXDrawConfig.h"
#include "Platform/GX/GXSimdAvx2.h"
#include "Platform/GX/GXSimdPath.h"
#include "Platform/GX/GXSpanSimd.h"
#include "Platform/GX/GXSpanSimdStages.h"
#include "Platform/GX/GXSpanStages.h"

namespace GXImpl {

namespace {

constexpr TevSrc Z = TevSrc::kZero, K = TevSrc::kConst, R = TevSrc::kRas, T = TevSrc::kTex;

inline s32 Clamp8(s32 v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

#if GX_SPAN_SIMD

// An input of the stage for 8 pixels: 0, a constant, or a row of 0..255.
template <TevSrc S>
GX_SIMD_INLINE __m128i In(const s16* row, s16 value, u32 i) {
    if constexpr (S == Z) return _mm_setzero_si128();
    else if constexpr (S == K) return _mm_set1_epi16(value);
    else return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
}

// One channel of the stage: d + (a (256 - c') + b c') / 256 with c' = c + c / 128, clamped to
// 0..255 (the pixel's colour is clamped so even where the stage does not clamp). Rows hold
// 0..255 and constants a, b, c come clamped, so no input needs clamping, and the sum of
// products is at most 255 x 256: it fits 16 unsigned bits.
template <TevSrc A, TevSrc B, TevSrc C, TevSrc D>
void Channel(const s16* const rows[4], const s16 values[4], s16* out, u32 n) {
    const u32 groups = GXSpanSimd::Groups(n, 8);
    for (u32 i = 0; i < groups; i += 8) {
        __m128i c = In<C>(rows[2], values[2], i);
        c = _mm_add_epi16(c, _mm_srli_epi16(c, 7));
        __m128i lerp = _mm_setzero_si128();
        if constexpr (A != Z) lerp = _mm_mullo_epi16(In<A>(rows[0], values[0], i), _mm_sub_epi16(_mm_set1_epi16(256), c));
        if constexpr (B != Z) lerp = _mm_add_epi16(lerp, _mm_mullo_epi16(In<B>(rows[1], values[1], i), c));
        __m128i v = _mm_srli_epi16(lerp, 8);
        if constexpr (D != Z) {
            // (d 256 + lerp) / 256 is d + lerp / 256 for lerp >= 0.
            v = _mm_add_epi16(In<D>(rows[3], values[3], i), v);
            v = _mm_min_epi16(_mm_max_epi16(v, _mm_setzero_si128()), _mm_set1_epi16(255));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
    }
}

#if GX_SIMD_AVX2
// Channel on 16 pixels a step (AVX2): the same 16-bit operations, lane for lane.
template <TevSrc S>
GX_AVX2_INLINE __m256i In16(const s16* row, s16 value, u32 i) {
    if constexpr (S == Z) return _mm256_setzero_si256();
    else if constexpr (S == K) return _mm256_set1_epi16(value);
    else return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + i));
}

template <TevSrc A, TevSrc B, TevSrc C, TevSrc D>
GX_AVX2 void Channel16(const s16* const rows[4], const s16 values[4], s16* out, u32 n) {
    const u32 groups = GXSpanSimd::Groups(n, 16);
    for (u32 i = 0; i < groups; i += 16) {
        __m256i c = In16<C>(rows[2], values[2], i);
        c = _mm256_add_epi16(c, _mm256_srli_epi16(c, 7));
        __m256i lerp = _mm256_setzero_si256();
        if constexpr (A != Z)
            lerp = _mm256_mullo_epi16(In16<A>(rows[0], values[0], i), _mm256_sub_epi16(_mm256_set1_epi16(256), c));
        if constexpr (B != Z) lerp = _mm256_add_epi16(lerp, _mm256_mullo_epi16(In16<B>(rows[1], values[1], i), c));
        __m256i v = _mm256_srli_epi16(lerp, 8);
        if constexpr (D != Z) {
            v = _mm256_add_epi16(In16<D>(rows[3], values[3], i), v);
            v = _mm256_min_epi16(_mm256_max_epi16(v, _mm256_setzero_si256()), _mm256_set1_epi16(255));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), v);
    }
}
#endif

// The stage's channels, on AVX2 where Avx2 (the kernel's AVX2 form).
template <bool Avx2, TevSrc A, TevSrc B, TevSrc C, TevSrc D>
GX_SIMD_INLINE void Channels(const s16* const rows[4], const s16 values[4], s16* out, u32 n) {
#if GX_SIMD_AVX2
    if constexpr (Avx2) return Channel16<A, B, C, D>(rows, values, out, n);
#endif
    Channel<A, B, C, D>(rows, values, out, n);
}

template <bool Avx2, TevSrc CA, TevSrc CB, TevSrc CC, TevSrc CD, TevSrc AA, TevSrc AB, TevSrc AC, TevSrc AD>
void StageOn(const GXDrawConfig& cfg, const Planes& pl, const SpanPixels& px, ChannelRows& out) {
    constexpr bool kRas = CA == R || CB == R || CC == R || CD == R || AA == R || AB == R || AC == R || AD == R;
    constexpr bool kTex = CA == T || CB == T || CC == T || CD == T || AA == T || AB == T || AC == T || AD == T;
    constexpr TevSrc kColor[4] = {CA, CB, CC, CD}, kAlpha[4] = {AA, AB, AC, AD};
    const GXSpanKernel& k = cfg.kernel;
    ChannelRows ras, tex;
    if constexpr (kRas) GXSpanSimdStages::Colour(pl, k.rasAt, px, ras);
    if constexpr (kTex) GXSpanSimdStages::Texture(cfg, k.sampler, pl, px, tex);
    for (int ch = 0; ch < 4; ++ch) {
        const s16* rows[4];
        s16 values[4];
        for (int in = 0; in < 4; ++in) {
            const TevSrc src = ch < 3 ? kColor[in] : kAlpha[in];
            rows[in] = src == R ? ras[k.row[in][ch]] : (src == T ? tex[k.row[in][ch]] : nullptr);
            values[in] = k.value[in][ch];
        }
        if (ch < 3) Channels<Avx2, CA, CB, CC, CD>(rows, values, out[ch], px.n);
        else Channels<Avx2, AA, AB, AC, AD>(rows, values, out[ch], px.n);
    }
}

template <TevSrc... S>
void Stage(const GXDrawConfig& cfg, const Planes& pl, const SpanPixels& px, ChannelRows& out) {
    StageOn<false, S...>(cfg, pl, px, out);
}

// A stage of the shape S followed by one adding a texel times a constant to its clamped
// colour: each colour channel min(first + (texel c') / 256, 255) (first 256 + texel c' is
// a multiple of 256 plus a non-negative sum of 16 bits, the clamp the pixel's own), the
// alpha the first stage's.
template <TevSrc... S>
void AddTexel(const GXDrawConfig& cfg, const Planes& pl, const SpanPixels& px, ChannelRows& out) {
    Stage<S...>(cfg, pl, px, out);
    const GXSpanKernel& k = cfg.kernel;
    ChannelRows tex;
    GXSpanSimdStages::Texture(cfg, k.addSampler, pl, px, tex);
    const u32 groups = GXSpanSimd::Groups(px.n, 8);
    const __m128i full = _mm_set1_epi16(255);
    for (int ch = 0; ch < 3; ++ch) {
        const s16* texel = tex[k.addRow[ch]];
        const __m128i scale = _mm_set1_epi16(k.addScale[ch]);
        s16* row = out[ch];
        for (u32 i = 0; i < groups; i += 8) {
            const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texel + i));
            const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
            const __m128i v = _mm_add_epi16(first, _mm_srli_epi16(_mm_mullo_epi16(t, scale), 8));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_min_epi16(v, full));
        }
    }
}

// A TEV without varying inputs: its colour, worked out at set-up, for every pixel.
void ConstantKernel(const GXDrawConfig& cfg, const Planes&, const SpanPixels& px, ChannelRows& out) {
    const u32 groups = GXSpanSimd::Groups(px.n, 8);
    for (int c = 0; c < 4; ++c) {
        const __m128i v = _mm_set1_epi16(cfg.kernel.value[3][c]);
        for (u32 i = 0; i < groups; i += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(out[c] + i), v);
    }
}

template <TevSrc... S>
constexpr GXTevKernels::Form MakeForm() {
    return GXTevKernels::Form{{S...}, &Stage<S...>, false};
}

// The same stage with its channels on AVX2.
template <TevSrc... S>
constexpr GXTevKernels::Form MakeAvx2Form() {
    return GXTevKernels::Form{{S...}, &StageOn<true, S...>, false};
}

template <TevSrc... S>
constexpr GXTevKernels::Form MakeAddForm() {
    return GXTevKernels::Form{{S...}, &AddTexel<S...>, true};
}

// The shapes the game's set-ups use, counted over its runs and image tests, and the other
// modes of GXSetTevOp. Inputs shown as colour a, b, c, d | alpha a, b, c, d.
const GXTevKernels::Form kForms[] = {
    MakeForm<Z, Z, Z, R, Z, Z, Z, R>(),  // rasterized colour (GX_PASSCLR)
    MakeForm<R, Z, Z, Z, Z, Z, Z, R>(),  // rasterized colour, written as a and d
    MakeForm<R, Z, Z, Z, R, Z, Z, Z>(),  // rasterized colour, written as a
    MakeForm<Z, R, K, Z, Z, R, K, Z>(),  // rasterized colour x register (menus' colour transforms)
    MakeForm<Z, T, R, Z, Z, T, R, Z>(),  // texel x rasterized colour (GX_MODULATE)
    MakeForm<Z, T, K, Z, Z, T, K, Z>(),  // texel x register (text)
    MakeForm<Z, T, K, K, Z, T, K, Z>(),  // texel x register + register
    MakeForm<Z, T, K, Z, Z, Z, Z, K>(),  // texel x register, alpha a register (a copy faded over the frame)
    MakeForm<Z, Z, Z, T, Z, Z, Z, T>(),  // texel (GX_REPLACE)
    MakeForm<R, T, T, Z, Z, Z, Z, R>(),  // GX_DECAL
    MakeForm<R, K, T, Z, Z, T, R, Z>(),  // GX_BLEND
    // Followed by a stage adding a texel times a constant (a reflection over a paint).
    MakeAddForm<Z, T, R, Z, Z, T, R, Z>(),  // texel x rasterized colour
    MakeAddForm<Z, T, K, Z, Z, T, K, Z>(),  // texel x register
    MakeAddForm<Z, Z, Z, T, Z, Z, Z, T>(),  // texel
};

#if GX_SIMD_AVX2
// kForms with the one-stage shapes' channels on AVX2, in the same order.
const GXTevKernels::Form kAvx2Forms[] = {
    MakeAvx2Form<Z, Z, Z, R, Z, Z, Z, R>(),
    MakeAvx2Form<R, Z, Z, Z, Z, Z, Z, R>(),
    MakeAvx2Form<R, Z, Z, Z, R, Z, Z, Z>(),
    MakeAvx2Form<Z, R, K, Z, Z, R, K, Z>(),
    MakeAvx2Form<Z, T, R, Z, Z, T, R, Z>(),
    MakeAvx2Form<Z, T, K, Z, Z, T, K, Z>(),
    MakeAvx2Form<Z, T, K, K, Z, T, K, Z>(),
    MakeAvx2Form<Z, T, K, Z, Z, Z, Z, K>(),
    MakeAvx2Form<Z, Z, Z, T, Z, Z, Z, T>(),
    MakeAvx2Form<R, T, T, Z, Z, Z, Z, R>(),
    MakeAvx2Form<R, K, T, Z, Z, T, R, Z>(),
    MakeAddForm<Z, T, R, Z, Z, T, R, Z>(),
    MakeAddForm<Z, T, K, Z, Z, T, K, Z>(),
    MakeAddForm<Z, Z, Z, T, Z, Z, Z, T>(),
};
static_assert(sizeof kAvx2Forms == sizeof kForms, "a form for each");
#endif

#endif

// What input arg of stage s reads for channel c (3: alpha), with the registers as the
// stages before the stage left them.
struct Input {
    TevSrc src;
    s32 value;  // of a constant
    u8 row;     // of the rasterized colour or texel, after the swap table
};

Input ReadInput(const GXDrawConfig& cfg, const s32 (&regs)[4][4], u32 s, u32 arg, int c) {
    const TevStage& st = cfg.stages[s];
    const bool tex = cfg.stageSampler[s] >= 0, ras = cfg.stageRas[s] >= 0;
    const u8* texSwap = cfg.swapTable[st.texSwap & 3];
    const u8* rasSwap = cfg.swapTable[st.rasSwap & 3];
    if (c < 3) {
        switch (arg) {
        case GX_CC_CPREV: case GX_CC_C0: case GX_CC_C1: case GX_CC_C2: return {K, regs[arg / 2][c], 0};
        case GX_CC_APREV: case GX_CC_A0: case GX_CC_A1: case GX_CC_A2: return {K, regs[arg / 2][3], 0};
        case GX_CC_TEXC: return tex ? Input{T, 0, texSwap[c]} : Input{Z, 0, 0};
        case GX_CC_TEXA: return tex ? Input{T, 0, texSwap[3]} : Input{Z, 0, 0};
        case GX_CC_RASC: return ras ? Input{R, 0, rasSwap[c]} : Input{Z, 0, 0};
        case GX_CC_RASA: return ras ? Input{R, 0, rasSwap[3]} : Input{Z, 0, 0};
        case GX_CC_ONE: return {K, 255, 0};
        case GX_CC_HALF: return {K, 128, 0};
        case GX_CC_KONST: return {K, cfg.stageKonst[s][c], 0};
        default: return {Z, 0, 0};
        }
    }
    switch (arg) {
    case GX_CA_APREV: case GX_CA_A0: case GX_CA_A1: case GX_CA_A2: return {K, regs[arg][3], 0};
    case GX_CA_TEXA: return tex ? Input{T, 0, texSwap[3]} : Input{Z, 0, 0};
    case GX_CA_RASA: return ras ? Input{R, 0, rasSwap[3]} : Input{Z, 0, 0};
    case GX_CA_KONST: return {K, cfg.stageKonst[s][3], 0};
    default: return {Z, 0, 0};
    }
}

// One stage's operation on one value, as the general shader's rows compute it.
s32 TevValue(s32 a, s32 b, s32 c, s32 d, u32 op, u32 bias, u32 scale, bool clamp) {
    const s32 bias8 = bias == GX_TB_ADDHALF ? (128 << 8) : (bias == GX_TB_SUBHALF ? -(128 << 8) : 0);
    const s32 sign = op == GX_TEV_SUB ? -1 : 1;
    const s32 mul = scale == GX_CS_SCALE_2 ? 2 : (scale == GX_CS_SCALE_4 ? 4 : 1);
    const s32 shift = scale == GX_CS_DIVIDE_2 ? 9 : 8;
    const s32 lo = clamp ? 0 : -1024, hi = clamp ? 255 : 1023;
    s32 av = Clamp8(a), bv = Clamp8(b), cv = Clamp8(c);
    cv += cv >> 7;
    s32 v = ((d * 256 + sign * (av * (256 - cv) + bv * cv) + bias8) * mul) >> shift;
    return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace

const GXTevKernels::Form* GXTevKernels::Forms(u32& count) {
#if GX_SPAN_SIMD
    count = sizeof kForms / sizeof kForms[0];
#if GX_SIMD_AVX2
    if (GXSimdPath::Avx2()) return kAvx2Forms;
#endif
    return kForms;
#else
    count = 0;
    return nullptr;
#endif
}

TevKernelFn GXTevKernels::Find(const GXSpanKey& key) {
    u32 count;
    const Form* forms = Forms(count);
#if GX_SPAN_SIMD
    if (key.constant) return &ConstantKernel;
#endif
    for (u32 k = 0; k < count; ++k) {
        const Form& f = forms[k];
        bool same = f.addsTexel == key.addsTexel;
        for (int k = 0; k < 4 && same; ++k) same = f.src[k] == key.color[k] && f.src[4 + k] == key.alpha[k];
        if (same) return f.fn;
    }
    return nullptr;
}

void GXTevKernels::ConstantColour(const GXDrawConfig& cfg, s16 out[4]) {
    s32 regs[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) regs[r][c] = cfg.initialRegs[r][c];
    u32 colorOut = 0, alphaOut = 0;
    for (u32 s = 0; s < cfg.numStages; ++s) {
        const TevStage& st = cfg.stages[s];
        // Every input reads the registers as the stages before left them.
        s32 result[4];
        for (int c = 0; c < 4; ++c) {
            s32 in[4];
            for (int k = 0; k < 4; ++k) in[k] = ReadInput(cfg, regs, s, c < 3 ? st.colorIn[k] : st.alphaIn[k], c).value;
            result[c] = c < 3 ? TevValue(in[0], in[1], in[2], in[3], st.colorOp, st.colorBias, st.colorScale, st.colorClamp)
                              : TevValue(in[0], in[1], in[2], in[3], st.alphaOp, st.alphaBias, st.alphaScale, st.alphaClamp);
        }
        colorOut = st.colorOut & 3;
        alphaOut = st.alphaOut & 3;
        for (int c = 0; c < 3; ++c) regs[colorOut][c] = result[c];
        regs[alphaOut][3] = result[3];
    }
    for (int c = 0; c < 4; ++c) out[c] = static_cast<s16>(Clamp8(regs[c < 3 ? colorOut : alphaOut][c]));
}

namespace {

// A constant TEV's key, its colour in the kernel's input d.
bool DescribeConstant(const GXDrawConfig& cfg, GXSpanKey& key, GXSpanKernel& kernel) {
    key.constant = true;
    s16 colour[4];
    GXTevKernels::ConstantColour(cfg, colour);
    for (int c = 0; c < 4; ++c) kernel.value[3][c] = colour[c];
    return true;
}

// Whether colour input arg (alpha input when alpha) reads a register that stage 0 wrote
// (its colour register out, its alpha register alphaOut).
bool ReadsFirstResult(u32 arg, bool alpha, u32 out, u32 alphaOut) {
    if (alpha) return arg <= GX_CA_A2 && arg == alphaOut;
    if (arg > GX_CC_A2) return false;
    return (arg & 1) ? arg / 2 == alphaOut : arg / 2 == out;
}

// Whether cfg's second stage adds a texel times a constant to the first's colour and
// passes the first's alpha on (GXSpanKey::addsTexel), the first stage's results clamped;
// sets the kernel's addSampler, addRow and addScale then.
bool DescribeAddedTexel(const GXDrawConfig& cfg, const s32 (&regs)[4][4], GXSpanKernel& kernel) {
    const TevStage& first = cfg.stages[0];
    const TevStage& st = cfg.stages[1];
    if (!first.colorClamp || !first.alphaClamp || cfg.stageSampler[1] < 0) return false;
    if (st.colorOp != GX_TEV_ADD || st.colorBias != GX_TB_ZERO || st.colorScale != GX_CS_SCALE_1) return false;
    if (st.alphaOp != GX_TEV_ADD || st.alphaBias != GX_TB_ZERO || st.alphaScale != GX_CS_SCALE_1) return false;
    const u32 out = first.colorOut & 3, alphaOut = first.alphaOut & 3;
    // d: the first stage's colour and alpha as they are.
    if (st.colorIn[3] != GX_CC_CPREV + 2 * out || st.alphaIn[3] != GX_CA_APREV + alphaOut) return false;
    for (int k = 0; k < 3; ++k)
        if (ReadsFirstResult(st.colorIn[k], false, out, alphaOut) ||
            ReadsFirstResult(st.alphaIn[k], true, out, alphaOut))
            return false;
    for (int c = 0; c < 3; ++c) {
        const Input a = ReadInput(cfg, regs, 1, st.colorIn[0], c), b = ReadInput(cfg, regs, 1, st.colorIn[1], c);
        const Input w = ReadInput(cfg, regs, 1, st.colorIn[2], c);
        if (a.src != Z || b.src != T || w.src != K) return false;
        const s32 v = Clamp8(w.value);
        kernel.addScale[c] = static_cast<s16>(v + (v >> 7));
        kernel.addRow[c] = b.row;
    }
    for (int k = 0; k < 3; ++k)
        if (ReadInput(cfg, regs, 1, st.alphaIn[k], 3).src != Z) return false;
    kernel.addSampler = static_cast<u32>(cfg.stageSampler[1]);
    return true;
}

}  // namespace

bool GXTevKernels::Describe(const GXDrawConfig& cfg, GXSpanKey& key, GXSpanKernel& kernel) {
    s32 regs[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) regs[r][c] = cfg.initialRegs[r][c];
    bool varying = false;
    for (u32 s = 0; s < cfg.numStages; ++s)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) {
                const TevStage& st = cfg.stages[s];
                TevSrc src = ReadInput(cfg, regs, s, c < 3 ? st.colorIn[k] : st.alphaIn[k], c).src;
                if (src == R || src == T) varying = true;
            }
    key.constant = false;
    kernel.needW = false;
    if (!varying) return DescribeConstant(cfg, key, kernel);
    const TevStage& st = cfg.stages[0];
    key.addsTexel = cfg.numStages == 2 && DescribeAddedTexel(cfg, regs, kernel);
    if (cfg.numStages != 1 && !key.addsTexel) return false;
    if (st.colorOp != GX_TEV_ADD || st.colorBias != GX_TB_ZERO || st.colorScale != GX_CS_SCALE_1) return false;
    if (st.alphaOp != GX_TEV_ADD || st.alphaBias != GX_TB_ZERO || st.alphaScale != GX_CS_SCALE_1) return false;
    // One stage's result is clamped to 0..255 for the pixel whether the stage clamps or not.
    for (int part = 0; part < 2; ++part) {
        const int first = part == 0 ? 0 : 3, last = part == 0 ? 3 : 4;
        TevSrc src[4];
        for (int k = 0; k < 4; ++k) {
            src[k] = Z;
            bool anyNonZero = false;
            for (int c = first; c < last; ++c) {
                Input in = ReadInput(cfg, regs, 0, part == 0 ? st.colorIn[k] : st.alphaIn[k], c);
                src[k] = in.src;
                // a, b and c are read clamped; d as it is.
                s32 v = k < 3 ? Clamp8(in.value) : in.value;
                kernel.value[k][c] = static_cast<s16>(v);
                kernel.row[k][c] = in.row;
                if (v != 0) anyNonZero = true;
            }
            if (src[k] == K && !anyNonZero) src[k] = Z;
        }
        // Inputs that cannot change the result: b when c is 0, a when c is 255 (c' = 256),
        // c when a and b are both 0.
        bool cIsOne = src[2] == K;
        for (int c = first; c < last; ++c) cIsOne = cIsOne && kernel.value[2][c] == 255;
        if (src[2] == Z) src[1] = Z;
        if (cIsOne) src[0] = Z;
        if (src[0] == Z && src[1] == Z) src[2] = Z;
        for (int k = 0; k < 4; ++k) (part == 0 ? key.color : key.alpha)[k] = src[k];
    }
    varying = false;
    for (int k = 0; k < 4; ++k)
        if (key.color[k] == R || key.color[k] == T || key.alpha[k] == R || key.alpha[k] == T) varying = true;
    // What could vary has no effect: the one stage gives one colour (a second adding a
    // texel to it has no kernel then).
    if (!varying) return key.addsTexel ? false : DescribeConstant(cfg, key, kernel);
    if (cfg.stageRas[0] >= 0) kernel.rasAt = cfg.colorAt[cfg.stageRas[0]];
    if (cfg.stageSampler[0] >= 0) {
        kernel.sampler = static_cast<u32>(cfg.stageSampler[0]);
    }
    kernel.needW = true;
    return true;
}

}  // namespace GXImpl

/*
 * Shades batches of pixels in two steps: Prepare resolves the TEV stages of a set-up into a
 * programme of row pointers, and Shade fills the input rows for a batch and runs that programme
 * over them. The programme and the working rows are single objects shared by both, so Shade must
 * get the configuration that Prepare saw last, and calls must not overlap. Within Shade, pixels
 * that fail a test are marked dead in px.live and the batch is dropped as soon as none is left.
 * Function pointers in the configuration's kernel, where set, take the place of the depth test and
 * the blend here.
 */
#include "Platform/GX/GXSpanShader.h"

#include <cmath>

#include "Platform/GX/GXFrameBuffer.h"
#include "Platform/GX/GXSpanSimd.h"
#include "Platform/GX/GXSpanSimdStages.h"
#include "Platform/GX/GXSpanStages.h"

namespace GXImpl {

namespace {

// Rows holding one constant value, for constant TEV inputs.
struct ConstRows {
    // Row v holds v in every lane, so a constant input is read just as a computed one is.
    // PickKernel also compares the address of row 0 to recognise a zero input.
    s16 rows[256][kSpan];
    ConstRows() {
        for (int v = 0; v < 256; ++v)
            for (u32 i = 0; i < kSpan; ++i) rows[v][i] = static_cast<s16>(v);
    }
};
const ConstRows& Constants() {
    // Built on first use and never freed, so the row addresses kept in a prepared programme stay
    // valid.
    static const ConstRows* c = new ConstRows();
    return *c;
}

// z is the new pixel's depth and stored the one in the buffer; a function not listed lets the
// pixel pass.
inline bool DepthPasses(u32 func, u32 z, u32 stored) {
    switch (func) {
    case GX_NEVER: return false;
    case GX_LESS: return z < stored;
    case GX_EQUAL: return z == stored;
    case GX_LEQUAL: return z <= stored;
    case GX_GREATER: return z > stored;
    case GX_NEQUAL: return z != stored;
    case GX_GEQUAL: return z >= stored;
    default: return true;
    }
}

// Tests (and, with update, writes) depth for the live pixels; returns how many stay live.
u32 DepthTest(const GXDrawConfig& cfg, const u32* z, const u32* at, u8* live, u32 n, bool update) {
    u32* efbZ = GXFrameBuffer::RawDepth();
    u32 alive = 0;
    for (u32 i = 0; i < n; ++i) {
        // Pixels already dead are neither tested nor counted, so the result is the number alive
        // after the test and not the number that passed it in this batch.
        if (!live[i]) continue;
        if (!DepthPasses(cfg.zFunc, z[i], efbZ[at[i]])) {
            live[i] = 0;
            continue;
        }
        // Needs both the caller's request and the set-up's own depth write switch; a probe passes
        // update as false and leaves the buffer as it was.
        if (update && cfg.zUpdate) efbZ[at[i]] = z[i];
        ++alive;
    }
    return alive;
}

inline s32 Clamp8(s32 v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// One TEV operation on one channel row: d +/- ((1 - c) a + c b), bias, scale, clamp.
void TevRow(const s16* a, const s16* b, const s16* c, const s16* d, s16* out, u32 n, u32 op, u32 bias, u32 scale,
            bool clamp, bool simd) {
    (void)simd;  // no SSE2 forms without SSE2
    // The sum is kept with 8 fraction bits, so a half (128) is added as 128 x 256.
    const s32 bias8 = bias == GX_TB_ADDHALF ? (128 << 8) : (bias == GX_TB_SUBHALF ? -(128 << 8) : 0);
    const s32 sign = op == GX_TEV_SUB ? -1 : 1;
    // Doubling and quadrupling multiply before the shift, which keeps the fraction bits in the
    // result; halving shifts by one bit more instead.
    const s32 mul = scale == GX_CS_SCALE_2 ? 2 : (scale == GX_CS_SCALE_4 ? 4 : 1);
    const s32 shift = scale == GX_CS_DIVIDE_2 ? 9 : 8;
    // Without clamping a result keeps a signed range of -1024..1023, so a register may hold values
    // outside 0..255 for later stages.
    const s32 lo = clamp ? 0 : -1024, hi = clamp ? 255 : 1023;
    u32 i = 0;
#if GX_SPAN_SIMD
    // 8 lanes at a time, the same integers: the weighted sum of a and b is at most
    // 255 x 256 (16 unsigned bits), the rest is worked in 32 bits and ends within 16.
    const __m128i zero = _mm_setzero_si128(), whole = _mm_set1_epi16(256);
    const __m128i vbias = _mm_set1_epi32(bias8), vlo = _mm_set1_epi16(static_cast<s16>(lo));
    const __m128i vhi = _mm_set1_epi16(static_cast<s16>(hi));
    const __m128i mulShift = _mm_cvtsi32_si128(mul == 4 ? 2 : (mul == 2 ? 1 : 0));
    const __m128i downShift = _mm_cvtsi32_si128(shift);
    for (; simd && i < GXSpanSimd::Groups(n, 8); i += 8) {
        // Used for a, b and c only: they are limited to 0..255 here, while d is loaded as it is.
        const auto load8 = [i](const s16* row) {
            return _mm_min_epi16(_mm_max_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)), _mm_setzero_si128()),
                                 _mm_set1_epi16(255));
        };
        const __m128i av = load8(a), bv = load8(b);
        __m128i cv = load8(c);
        cv = _mm_add_epi16(cv, _mm_srli_epi16(cv, 7));  // 255 weighs as a whole 256
        // Computed modulo 65536, which loses nothing as the weights add up to 256. The result must
        // be read as unsigned from here on, since it may exceed 32767.
        const __m128i lerp = _mm_add_epi16(_mm_mullo_epi16(av, _mm_sub_epi16(whole, cv)), _mm_mullo_epi16(bv, cv));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i v[2];
        for (int h = 0; h < 2; ++h) {
            // The weighted sum is widened with zeros because it is unsigned, but d with its sign:
            // doubling each d lane and shifting right by 16 arithmetically gives the signed 32-bit
            // value.
            const __m128i l32 = h ? _mm_unpackhi_epi16(lerp, zero) : _mm_unpacklo_epi16(lerp, zero);
            const __m128i d32 = _mm_srai_epi32(h ? _mm_unpackhi_epi16(dv, dv) : _mm_unpacklo_epi16(dv, dv), 16);
            __m128i sum = _mm_slli_epi32(d32, 8);
            sum = sign < 0 ? _mm_sub_epi32(sum, l32) : _mm_add_epi32(sum, l32);
            sum = _mm_add_epi32(sum, vbias);
            v[h] = _mm_sra_epi32(_mm_sll_epi32(sum, mulShift), downShift);
        }
        // All four inputs of a group are loaded before this store, so out may be the same row as
        // one of them.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(v[0], v[1]), vlo), vhi));
    }
#endif
    // Takes the pixels the vector loop did not, which is the whole row when simd is false.
    for (; i < n; ++i) {
        s32 av = Clamp8(a[i]), bv = Clamp8(b[i]), cv = Clamp8(c[i]);
        cv += cv >> 7;  // 255 weighs as a whole 256
        s32 lerp = av * (256 - cv) + bv * cv;
        // Example with a = 100, b = 200, c = 128, d = 10, adding, no bias, scale 1: c becomes 129,
        // lerp = 100 x 127 + 200 x 129 = 38500, and (2560 + 38500) >> 8 = 160. Subtracting gives
        // -35940 >> 8 = -141, since the shift rounds down; clamping then makes it 0.
        s32 v = ((static_cast<s32>(d[i]) * 256 + sign * lerp + bias8) * mul) >> shift;
        out[i] = static_cast<s16>(v < lo ? lo : (v > hi ? hi : v));
    }
}

// The common stages in their short forms (same results as TevRow): b x c (modulate) and d
// alone (pass), for clamped additions without bias or scale, writing to a row none of the
// inputs is.
void TevModulate(const s16* __restrict b, const s16* __restrict c, s16* __restrict out, u32 n, bool simd) {
    (void)simd;  // no SSE2 forms without SSE2
    u32 i = 0;
#if GX_SPAN_SIMD
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    for (; simd && i < GXSpanSimd::Groups(n, 8); i += 8) {
        const __m128i bv = _mm_min_epi16(_mm_max_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)), zero), full);
        __m128i cv = _mm_min_epi16(_mm_max_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i)), zero), full);
        cv = _mm_add_epi16(cv, _mm_srli_epi16(cv, 7));
        // The product is at most 255 x 256 = 65280, which fits 16 unsigned bits, so the shift must
        // be the logical one.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_srli_epi16(_mm_mullo_epi16(bv, cv), 8));
    }
#endif
    for (; i < n; ++i) {
        s32 bv = Clamp8(b[i]), cv = Clamp8(c[i]);
        // With b = 200 and c = 128 this is 200 x 129 >> 8 = 100; with c = 255 the weight is 256
        // and b comes out unchanged.
        out[i] = static_cast<s16>((bv * (cv + (cv >> 7))) >> 8);
    }
}

void TevPass(const s16* __restrict d, s16* __restrict out, u32 n, bool simd) {
    (void)simd;  // no SSE2 forms without SSE2
    u32 i = 0;
#if GX_SPAN_SIMD
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    for (; simd && i < GXSpanSimd::Groups(n, 8); i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_min_epi16(_mm_max_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i)), zero), full));
#endif
    // With a, b and c zero the general formula reduces to d x 256 >> 8, so only the clamp is left
    // to do.
    for (; i < n; ++i) out[i] = static_cast<s16>(Clamp8(d[i]));
}

// Fixed buffers of the shader: their addresses go into the prepared TEV programme.
struct Buffers {
    // In each set, rows 0 to 2 are the colour channels and row 3 is alpha.
    ChannelRows regStore[4];  // PREV, REG0, REG1, REG2 once a stage writes them
    ChannelRows regInit[4];   // initial register values outside 0..255
    ChannelRows ras[2];       // rasterized colours 0 and 1
    ChannelRows tex[kMaxTevStages];
};

// One set for the whole program, allocated once and kept, because the prepared programme points
// into it.
Buffers& B() {
    static Buffers* b = new Buffers();
    return *b;
}

// The TEV stages with every input and output resolved to a row: stages that read a
// register read what the stages before them (or the draw's initial value) left there.
enum Kernel : u8 { kGeneral, kModulate, kPass };

struct StageProgram {
    // Indexed by channel, then by argument in the order a, b, c, d. The pointers lead into Buffers
    // or the constant rows and own nothing.
    const s16* color[3][4];
    const s16* alpha[4];
    s16* colorOut[3];
    s16* alphaOut;
    Kernel colorKernel[3];
    Kernel alphaKernel;
};

// Which kernel computes (a, b, c, d) -> out with the given operation.
Kernel PickKernel(const s16* const in[4], const s16* out, u32 op, u32 bias, u32 scale, bool clamp) {
    // The short forms leave out bias, scale and sign and always clamp to 0..255, so any other
    // operation needs the general row.
    if (op != GX_TEV_ADD || bias != GX_TB_ZERO || scale != GX_CS_SCALE_1 || !clamp) return kGeneral;
    for (int k = 0; k < 4; ++k)
        if (in[k] == out) return kGeneral;
    // Zero is recognised by address, not by content: an unused input or a register whose initial
    // value is 0 counts, but a computed row that happens to hold zeros does not and merely takes
    // the general form.
    const s16* zero = Constants().rows[0];
    if (in[0] == zero && in[3] == zero) return kModulate;
    if (in[0] == zero && in[1] == zero && in[2] == zero) return kPass;
    return kGeneral;
}

// simd: the SSE2 forms (the kernels are on), else the scalar reference.
void RunKernel(Kernel kernel, const s16* const in[4], s16* out, u32 n, u32 op, u32 bias, u32 scale, bool clamp,
               bool simd) {
    // The operation, bias, scale and clamp matter to the general form alone; PickKernel has
    // already checked them for the other two.
    switch (kernel) {
    case kModulate: TevModulate(in[1], in[2], out, n, simd); break;
    case kPass: TevPass(in[3], out, n, simd); break;
    default: TevRow(in[0], in[1], in[2], in[3], out, n, op, bias, scale, clamp, simd); break;
    }
}

struct Program {
    u32 numStages = 0;
    StageProgram stages[kMaxTevStages];
    // The rows of red, green, blue and alpha that the last stage leaves; with no stages they are
    // the initial values of register 0.
    const s16* result[4];
};

// Holds one programme at a time, so each Prepare replaces the one before.
Program& P() {
    static Program* p = new Program();
    return *p;
}

const s16* ColorArg(u32 arg, int c, const s16* const (&regs)[4][4], const ChannelRows* tex, const ChannelRows* ras,
                    const u8* texSwap, const u8* rasSwap, const u8* konst) {
    const ConstRows& k = Constants();
    // The alpha sources give the same alpha row to all three colour channels. The swap tables
    // choose which sampled or rasterized channel is read, with entry 3 standing for alpha. A stage
    // without a texture or a rasterized colour reads zeros.
    switch (arg) {
    case GX_CC_CPREV: return regs[0][c];
    case GX_CC_APREV: return regs[0][3];
    case GX_CC_C0: return regs[1][c];
    case GX_CC_A0: return regs[1][3];
    case GX_CC_C1: return regs[2][c];
    case GX_CC_A1: return regs[2][3];
    case GX_CC_C2: return regs[3][c];
    case GX_CC_A2: return regs[3][3];
    case GX_CC_TEXC: return tex ? (*tex)[texSwap[c]] : k.rows[0];
    case GX_CC_TEXA: return tex ? (*tex)[texSwap[3]] : k.rows[0];
    case GX_CC_RASC: return ras ? (*ras)[rasSwap[c]] : k.rows[0];
    case GX_CC_RASA: return ras ? (*ras)[rasSwap[3]] : k.rows[0];
    case GX_CC_ONE: return k.rows[255];
    case GX_CC_HALF: return k.rows[128];
    case GX_CC_KONST: return k.rows[konst[c]];
    default: return k.rows[0];
    }
}

const s16* AlphaArg(u32 arg, const s16* const (&regs)[4][4], const ChannelRows* tex, const ChannelRows* ras, const u8* texSwap,
                    const u8* rasSwap, const u8* konst) {
    const ConstRows& k = Constants();
    // As in ColorArg, but each source resolves to an alpha row, again through entry 3 of the swap
    // table.
    switch (arg) {
    case GX_CA_APREV: return regs[0][3];
    case GX_CA_A0: return regs[1][3];
    case GX_CA_A1: return regs[2][3];
    case GX_CA_A2: return regs[3][3];
    case GX_CA_TEXA: return tex ? (*tex)[texSwap[3]] : k.rows[0];
    case GX_CA_RASA: return ras ? (*ras)[rasSwap[3]] : k.rows[0];
    case GX_CA_KONST: return k.rows[konst[3]];
    default: return k.rows[0];
    }
}

inline s32 SrcFactor(u32 f, s32 dst, s32 sa, s32 da) {
    // Factors run from 0 to 255, where 255 stands for one. dst is the stored value of the channel
    // being blended, so for the alpha channel the destination colour factors use alpha.
    switch (f) {
    case GX_BL_ZERO: return 0;
    case GX_BL_ONE: return 255;
    case GX_BL_DSTCLR: return dst;
    case GX_BL_INVDSTCLR: return 255 - dst;
    case GX_BL_SRCALPHA: return sa;
    case GX_BL_INVSRCALPHA: return 255 - sa;
    case GX_BL_DSTALPHA: return da;
    default: return 255 - da;
    }
}

inline s32 DstFactor(u32 f, s32 src, s32 sa, s32 da) {
    // The mirror of SrcFactor: the colour factors take the new pixel's channel instead of the
    // stored one.
    switch (f) {
    case GX_BL_ZERO: return 0;
    case GX_BL_ONE: return 255;
    case GX_BL_SRCCLR: return src;
    case GX_BL_INVSRCCLR: return 255 - src;
    case GX_BL_SRCALPHA: return sa;
    case GX_BL_INVSRCALPHA: return 255 - sa;
    case GX_BL_DSTALPHA: return da;
    default: return 255 - da;
    }
}

inline s32 Logic(u32 op, s32 s, s32 d) {
    // Works on one 8-bit channel at a time. Inverting an s32 sets the bits above the low eight,
    // hence the masks: s = 0xF0 and d = 0xCC under GX_LO_REVAND give 0xF0 & 0x33 = 0x30.
    switch (op) {
    case GX_LO_CLEAR: return 0;
    case GX_LO_AND: return s & d;
    case GX_LO_REVAND: return s & ~d & 255;
    case GX_LO_COPY: return s;
    case GX_LO_INVAND: return ~s & d & 255;
    case GX_LO_NOOP: return d;
    case GX_LO_XOR: return s ^ d;
    case GX_LO_OR: return s | d;
    case GX_LO_NOR: return ~(s | d) & 255;
    case GX_LO_EQUIV: return ~(s ^ d) & 255;
    case GX_LO_INV: return ~d & 255;
    case GX_LO_REVOR: return (s | ~d) & 255;
    case GX_LO_INVCOPY: return ~s & 255;
    case GX_LO_INVOR: return (~s | d) & 255;
    case GX_LO_NAND: return ~(s & d) & 255;
    default: return 255;
    }
}

}  // namespace

void GXSpanShader::Prepare(const GXDrawConfig& cfg) {
    Buffers& b = B();
    Program& prog = P();
    // Where each register's value is to be found at the current point of the walk through the
    // stages; it starts at the initial values and is redirected each time a stage writes a
    // register.
    const s16* regs[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            s16 v = cfg.initialRegs[r][c];
            if (v >= 0 && v <= 255) {
                regs[r][c] = Constants().rows[v];
            } else {
                // The whole row is filled, not just a batch's worth, because the size of the
                // batches to come is not known here.
                for (u32 i = 0; i < kSpan; ++i) b.regInit[r][c][i] = v;
                regs[r][c] = b.regInit[r][c];
            }
        }
    prog.numStages = cfg.numStages;
    u32 lastColorOut = 0, lastAlphaOut = 0;
    for (u32 s = 0; s < cfg.numStages; ++s) {
        const TevStage& st = cfg.stages[s];
        StageProgram& sp = prog.stages[s];
        // Rows belong to samplers, not stages, so stages using the same sampler share one row; a
        // negative index means the stage has no texture.
        const ChannelRows* tex = cfg.stageSampler[s] >= 0 ? &b.tex[cfg.stageSampler[s]] : nullptr;
        const ChannelRows* ras = cfg.stageRas[s] >= 0 ? &b.ras[cfg.stageRas[s]] : nullptr;
        const u8* texSwap = cfg.swapTable[st.texSwap & 3];
        const u8* rasSwap = cfg.swapTable[st.rasSwap & 3];
        const u8* konst = cfg.stageKonst[s];
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 4; ++k) sp.color[c][k] = ColorArg(st.colorIn[k], c, regs, tex, ras, texSwap, rasSwap, konst);
        // Alpha inputs are resolved before regs is changed below, so the stage sees the registers
        // as the previous stage left them.
        for (int k = 0; k < 4; ++k) sp.alpha[k] = AlphaArg(st.alphaIn[k], regs, tex, ras, texSwap, rasSwap, konst);
        // A colour channel reads only its own and the alpha rows, the alpha only alpha rows:
        // results go straight into their registers, colours first, alpha last.
        lastColorOut = st.colorOut & 3;
        lastAlphaOut = st.alphaOut & 3;
        for (int c = 0; c < 3; ++c) {
            // Example: a stage writing register 0 makes regs[0][c] point at regStore[0][c]. If the
            // next stage reads that register and writes it too, input and output are the same row
            // and PickKernel chooses the general form.
            sp.colorOut[c] = b.regStore[lastColorOut][c];
            sp.colorKernel[c] = PickKernel(sp.color[c], sp.colorOut[c], st.colorOp, st.colorBias, st.colorScale,
                                           st.colorClamp);
            regs[lastColorOut][c] = sp.colorOut[c];
        }
        sp.alphaOut = b.regStore[lastAlphaOut][3];
        sp.alphaKernel = PickKernel(sp.alpha, sp.alphaOut, st.alphaOp, st.alphaBias, st.alphaScale, st.alphaClamp);
        regs[lastAlphaOut][3] = sp.alphaOut;
    }
    // The last stage's results are the pixel's colour.
    for (int c = 0; c < 4; ++c) prog.result[c] = regs[c < 3 ? lastColorOut : lastAlphaOut][c];
}

void GXSpanShader::Shade(const GXDrawConfig& cfg, const Planes& pl, const PixelBatch& batch) {
    u32 n = batch.n;
    // The rows hold kSpan pixels, so a larger batch is dropped whole, like an empty one.
    if (n == 0 || n > kSpan) return;
    Buffers& b = B();
    const Program& prog = P();
    const GXSpanKernel& k = cfg.kernel;
#if GX_SPAN_SIMD
    const bool simd = k.simdStages;
#else
    const bool simd = false;
#endif

    SpanPixels px;
    if (simd) GXSpanSimdStages::Positions(cfg, pl, batch, px);
    else GXSpanStages::Positions(cfg, pl, batch, true, px);
    const u32* at = px.at;
    const u32* z = px.z;
    u8* live = px.live;
    u32 alive = n;
    // n is captured by reference, so a test made after compaction covers the reduced batch.
    const auto depthTest = [&]() { return k.depth ? k.depth(px) : DepthTest(cfg, z, at, live, n, true); };
    const bool depthFirst = cfg.zEnable && GXSpanStages::DepthFirst(cfg);
    if (depthFirst) {
        // Depth written by this early test stays written even if the alpha test later discards the
        // pixel.
        alive = depthTest();
        if (!alive) return;
    } else if (cfg.zEnable) {
        // A pixel behind what is drawn fails the test after the alpha test as well (nothing
        // between writes depth): the compare alone, writing nothing, rules it out now.
        alive = k.depthProbe ? k.depthProbe(px) : DepthTest(cfg, z, at, live, n, false);
        if (!alive) return;
    }
    // Pixels the write would leave as they are are not shaded.
    alive = GXSpanStages::LeaveAlone(cfg, px, alive);
    if (!alive) return;
    // From here on n is the count that Compact leaves, and all later rows are filled and read for
    // that many pixels. A batch with no dead pixels skips the move.
    if (alive < n) {
        GXSpanStages::Compact(px);
        n = px.n;
    }

#if GX_SPAN_SIMD
    if (simd) {
        GXSpanSimdStages::InverseW(pl, px);
        for (int ch = 0; ch < 2; ++ch)
            if (cfg.colorAt[ch] >= 0) GXSpanSimdStages::Colour(pl, cfg.colorAt[ch], px, b.ras[ch]);
        // b.ras and b.tex are the very rows whose addresses Prepare put into the programme, so
        // filling them is what hands colours and texels to the stages.
        for (u32 s = 0; s < cfg.numSamplers; ++s) GXSpanSimdStages::Texture(cfg, s, pl, px, b.tex[s]);
    }
#endif
    if (!simd) {
        GXSpanStages::InverseW(pl, px);
        for (int ch = 0; ch < 2; ++ch)
            if (cfg.colorAt[ch] >= 0) GXSpanStages::Colour(pl, cfg.colorAt[ch], px, b.ras[ch]);
        for (u32 s = 0; s < cfg.numSamplers; ++s) GXSpanStages::Texture(cfg, s, pl, px, b.tex[s]);
    }

    // Stages must run in order, since a later one may read the row an earlier one wrote. The rows
    // come from the programme but the operations from cfg, so the two must belong together.
    for (u32 st = 0; st < prog.numStages; ++st) {
        const TevStage& stage = cfg.stages[st];
        const StageProgram& sp = prog.stages[st];
        for (int c = 0; c < 3; ++c)
            RunKernel(sp.colorKernel[c], sp.color[c], sp.colorOut[c], n, stage.colorOp, stage.colorBias,
                      stage.colorScale, stage.colorClamp, simd);
        RunKernel(sp.alphaKernel, sp.alpha, sp.alphaOut, n, stage.alphaOp, stage.alphaBias, stage.alphaScale,
                  stage.alphaClamp, simd);
    }

    // A separate copy, because the result rows may be shared constant rows that fog and the writes
    // to out below must not change. The values are also brought to 0..255, which the alpha table
    // and the colour packing rely on.
    ChannelRows out;
#if GX_SPAN_SIMD
    if (simd) GXSpanSimdStages::Clamp(prog.result, n, out);
#endif
    if (!simd)
        for (int c = 0; c < 4; ++c) {
            const s16* src = prog.result[c];
            for (u32 i = 0; i < n; ++i) out[c][i] = static_cast<s16>(Clamp8(src[i]));
        }

    if (cfg.alphaTest) {
        alive = 0;
        for (u32 i = 0; i < n; ++i) {
            // The table is indexed directly with the clamped alpha, 0..255. Counting by adding
            // live[i] relies on its being 0 or 1.
            if (live[i] && !cfg.alphaPass[out[3][i]]) live[i] = 0;
            alive += live[i];
        }
        if (!alive) return;
    }
    // The probe before shading wrote nothing, so pixels that survive the alpha test are tested
    // again here, this time storing their depth where the set-up asks for it.
    if (cfg.zEnable && !depthFirst) {
        alive = depthTest();
        if (!alive) return;
    }

    if (cfg.fogCurve && cfg.fogAt >= 0) {
#if GX_SPAN_SIMD
        if (simd) GXSpanSimdStages::Fog(cfg, pl, px, out);
#endif
        if (!simd) GXSpanStages::Fog(cfg, pl, px, out);
    }

    if (cfg.dstAlphaEnable)
        for (u32 i = 0; i < n; ++i) out[3][i] = cfg.dstAlpha;
    // Write masks: the bits of the stored colour the result leaves alone.
    const u32 keep = (cfg.colorUpdate ? 0u : 0x00FFFFFFu) | (cfg.alphaUpdate ? 0u : 0xFF000000u);
    // Comes after the depth tests, so a draw with both colour and alpha writes off still updates
    // depth.
    if (keep == 0xFFFFFFFFu) return;
    if (k.blend) {
        k.blend(cfg, px, out, keep);
        return;
    }
    u32* efb = GXFrameBuffer::RawColor();
    // Source times one plus destination times zero is a plain replacement: (s x 255 + 127) / 255
    // is s again, so the stored colour need not be unpacked.
    if (cfg.blendType == GX_BM_NONE ||
        (cfg.blendType == GX_BM_BLEND && cfg.blendSrc == GX_BL_ONE && cfg.blendDst == GX_BL_ZERO)) {
        if (keep == 0) {
            for (u32 i = 0; i < n; ++i)
                if (live[i]) efb[at[i]] = GXFrameBuffer::PackColor(out[0][i], out[1][i], out[2][i], out[3][i]);
            return;
        }
        for (u32 i = 0; i < n; ++i) {
            if (!live[i]) continue;
            u32 result = GXFrameBuffer::PackColor(out[0][i], out[1][i], out[2][i], out[3][i]);
            efb[at[i]] = (efb[at[i]] & keep) | (result & ~keep);
        }
        return;
    }
    for (u32 i = 0; i < n; ++i) {
        if (!live[i]) continue;
        u32 dst = efb[at[i]];
        // Red is in the lowest byte and alpha in the highest, the same layout the keep mask
        // assumes.
        s32 d[4] = {static_cast<s32>(dst & 255), static_cast<s32>((dst >> 8) & 255), static_cast<s32>((dst >> 16) & 255),
                    static_cast<s32>(dst >> 24)};
        // A frame buffer format without alpha counts as fully opaque in the factors and in the
        // alpha channel's own blend.
        s32 da = cfg.hasAlpha ? d[3] : 255;
        s32 sa = out[3][i];
        s32 r[4];
        switch (cfg.blendType) {
        case GX_BM_BLEND:
            for (int c = 0; c < 4; ++c) {
                s32 sv = out[c][i], dv = c == 3 ? da : d[c];
                // Adding 127 rounds the division to nearest. With source 200, destination 100, sa
                // = 128 and the source alpha factor and its inverse: (200 x 128 + 100 x 127 + 127)
                // / 255 = 150. Factors can add up to more than one, as with one and one, where 200
                // + 100 is capped at 255.
                s32 v = (sv * SrcFactor(cfg.blendSrc, dv, sa, da) + dv * DstFactor(cfg.blendDst, sv, sa, da) + 127) / 255;
                r[c] = v > 255 ? 255 : v;
            }
            break;
        case GX_BM_SUBTRACT:
            for (int c = 0; c < 4; ++c) {
                s32 dv = c == 3 ? da : d[c];
                // Destination minus source, stopping at 0; the blend factors play no part.
                r[c] = dv - out[c][i] < 0 ? 0 : dv - out[c][i];
            }
            break;
        default:
            for (int c = 0; c < 4; ++c) r[c] = Logic(cfg.logicOp, out[c][i], c == 3 ? da : d[c]);
            break;
        }
        // The cases above worked on the alpha channel as well, so the constant has to replace
        // their result.
        if (cfg.dstAlphaEnable) r[3] = cfg.dstAlpha;
        u32 result = GXFrameBuffer::PackColor(r[0], r[1], r[2], r[3]);
        efb[at[i]] = (dst & keep) | (result & ~keep);
    }
}

}  // namespace GXImpl

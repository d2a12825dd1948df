#include "Platform/GX/GXSpanShader.h"

#include <cmath>

#include "Platform/GX/GXFrameBuffer.h"

namespace GXImpl {

namespace {

// Rows holding one constant value, for constant TEV inputs.
struct ConstRows {
    s16 rows[256][kSpan];
    ConstRows() {
        for (int v = 0; v < 256; ++v)
            for (u32 i = 0; i < kSpan; ++i) rows[v][i] = static_cast<s16>(v);
    }
};
const ConstRows& Constants() {
    static const ConstRows* c = new ConstRows();
    return *c;
}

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

// Tests (and writes) depth for the live pixels; returns how many stay live.
u32 DepthTest(const GXDrawConfig& cfg, const u32* z, u32* efbZ, u8* live, u32 n) {
    u32 alive = 0;
    for (u32 i = 0; i < n; ++i) {
        if (!live[i]) continue;
        if (!DepthPasses(cfg.zFunc, z[i], efbZ[i])) {
            live[i] = 0;
            continue;
        }
        if (cfg.zUpdate) efbZ[i] = z[i];
        ++alive;
    }
    return alive;
}

inline s32 Clamp8(s32 v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// One TEV operation on one channel row: d +/- ((1 - c) a + c b), bias, scale, clamp.
void TevRow(const s16* a, const s16* b, const s16* c, const s16* d, s16* out, u32 n, u32 op, u32 bias, u32 scale,
            bool clamp) {
    const s32 bias8 = bias == GX_TB_ADDHALF ? (128 << 8) : (bias == GX_TB_SUBHALF ? -(128 << 8) : 0);
    for (u32 i = 0; i < n; ++i) {
        s32 av = Clamp8(a[i]), bv = Clamp8(b[i]), cv = Clamp8(c[i]);
        cv += cv >> 7;  // 255 weighs as a whole 256
        s32 lerp = av * (256 - cv) + bv * cv;
        s32 v = (static_cast<s32>(d[i]) * 256) + (op == GX_TEV_SUB ? -lerp : lerp) + bias8;
        switch (scale) {
        case GX_CS_SCALE_2: v *= 2; break;
        case GX_CS_SCALE_4: v *= 4; break;
        case GX_CS_DIVIDE_2: v /= 2; break;
        default: break;
        }
        v >>= 8;
        if (clamp) v = Clamp8(v);
        else v = v < -1024 ? -1024 : (v > 1023 ? 1023 : v);
        out[i] = static_cast<s16>(v);
    }
}

struct TevRows {
    ChannelRows regs[4];    // PREV, REG0, REG1, REG2
    ChannelRows ras[2];
    ChannelRows tex[kMaxTevStages];
};

const s16* ColorArg(u32 arg, int c, const TevRows& rows, const ChannelRows* tex, const ChannelRows* ras,
                    const u8* texSwap, const u8* rasSwap, const u8* konst) {
    const ConstRows& k = Constants();
    switch (arg) {
    case GX_CC_CPREV: return rows.regs[0][c];
    case GX_CC_APREV: return rows.regs[0][3];
    case GX_CC_C0: return rows.regs[1][c];
    case GX_CC_A0: return rows.regs[1][3];
    case GX_CC_C1: return rows.regs[2][c];
    case GX_CC_A1: return rows.regs[2][3];
    case GX_CC_C2: return rows.regs[3][c];
    case GX_CC_A2: return rows.regs[3][3];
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

const s16* AlphaArg(u32 arg, const TevRows& rows, const ChannelRows* tex, const ChannelRows* ras, const u8* texSwap,
                    const u8* rasSwap, const u8* konst) {
    const ConstRows& k = Constants();
    switch (arg) {
    case GX_CA_APREV: return rows.regs[0][3];
    case GX_CA_A0: return rows.regs[1][3];
    case GX_CA_A1: return rows.regs[2][3];
    case GX_CA_A2: return rows.regs[3][3];
    case GX_CA_TEXA: return tex ? (*tex)[texSwap[3]] : k.rows[0];
    case GX_CA_RASA: return ras ? (*ras)[rasSwap[3]] : k.rows[0];
    case GX_CA_KONST: return k.rows[konst[3]];
    default: return k.rows[0];
    }
}

f32 FogAmount(u32 curve, f32 t) {
    switch (curve) {
    case 2: return t;
    case 4: return 1.0f - std::exp2(-8.0f * t);
    case 5: return 1.0f - std::exp2(-8.0f * t * t);
    case 6: return std::exp2(-8.0f * (1.0f - t));
    case 7: return std::exp2(-8.0f * (1.0f - t) * (1.0f - t));
    default: return 0.0f;
    }
}

inline s32 SrcFactor(u32 f, s32 dst, s32 sa, s32 da) {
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

void GXSpanShader::Shade(const GXDrawConfig& cfg, const SpanInput& in) {
    const u32 n = in.n;
    const size_t at = static_cast<size_t>(in.y) * GXFrameBuffer::kWidth + in.x;
    u32* efbColor = GXFrameBuffer::Color() + at;
    u32* efbZ = GXFrameBuffer::Depth() + at;

    u8 live[kSpan];
    u32 z[kSpan];
    for (u32 i = 0; i < n; ++i) {
        f64 d = in.z + in.dz * static_cast<f64>(i);
        d = d < 0.0 ? 0.0 : (d > 16777215.0 ? 16777215.0 : d);
        u32 zi = static_cast<u32>(d + 0.5);
        if (zi > 0xFFFFFF) zi = 0xFFFFFF;
        z[i] = cfg.z16 ? (zi & 0xFFFF00u) : zi;
        live[i] = 1;
    }
    u32 alive = n;
    if (cfg.zEnable && cfg.zBeforeTex) {
        alive = DepthTest(cfg, z, efbZ, live, n);
        if (!alive) return;
    }

    // Perspective: every varying is interpolated divided by w and multiplied back.
    f32 w[kSpan];
    for (u32 i = 0; i < n; ++i) {
        f32 iw = in.v[0] + in.dvdx[0] * static_cast<f32>(i);
        w[i] = iw != 0.0f ? 1.0f / iw : 0.0f;
    }

    static thread_local TevRows rows;
    for (int ch = 0; ch < 2; ++ch) {
        s32 base = cfg.colorAt[ch];
        if (base < 0) continue;
        for (int c = 0; c < 4; ++c) {
            f32 v0 = in.v[base + c], dv = in.dvdx[base + c];
            s16* out = rows.ras[ch][c];
            for (u32 i = 0; i < n; ++i) {
                f32 v = (v0 + dv * static_cast<f32>(i)) * w[i];
                s32 iv = static_cast<s32>(v + 0.5f);
                out[i] = static_cast<s16>(iv < 0 ? 0 : (iv > 255 ? 255 : iv));
            }
        }
    }

    for (u32 k = 0; k < cfg.numSamplers; ++k) {
        const SamplerSetup& sampler = cfg.samplers[k];
        f32 s[kSpan], t[kSpan], lod[kSpan];
        u32 coord = cfg.samplerCoord[k];
        s32 base = coord < 8 ? cfg.texAt[coord] : -1;
        if (base < 0) {
            for (u32 i = 0; i < n; ++i) s[i] = t[i] = lod[i] = 0.0f;
        } else {
            const f32 S0 = in.v[base], T0 = in.v[base + 1], Q0 = in.v[base + 2];
            const f32 Sx = in.dvdx[base], Tx = in.dvdx[base + 1], Qx = in.dvdx[base + 2];
            for (u32 i = 0; i < n; ++i) {
                f32 fi = static_cast<f32>(i);
                f32 q = Q0 + Qx * fi;
                f32 rq = q != 0.0f ? 1.0f / q : 0.0f;
                s[i] = (S0 + Sx * fi) * rq;
                t[i] = (T0 + Tx * fi) * rq;
            }
            if (sampler.needLod) {
                const f32 Sy = in.dvdy[base], Ty = in.dvdy[base + 1], Qy = in.dvdy[base + 2];
                const f32 W = static_cast<f32>(sampler.width), H = static_cast<f32>(sampler.height);
                for (u32 i = 0; i < n; ++i) {
                    f32 fi = static_cast<f32>(i);
                    f32 q = Q0 + Qx * fi;
                    f32 S = S0 + Sx * fi, T = T0 + Tx * fi;
                    f32 rq2 = q != 0.0f ? 1.0f / (q * q) : 0.0f;
                    f32 dudx = (Sx * q - S * Qx) * rq2 * W, dvdx = (Tx * q - T * Qx) * rq2 * H;
                    f32 dudy = (Sy * q - S * Qy) * rq2 * W, dvdy = (Ty * q - T * Qy) * rq2 * H;
                    f32 rx = dudx * dudx + dvdx * dvdx, ry = dudy * dudy + dvdy * dvdy;
                    f32 rho2 = rx > ry ? rx : ry;
                    lod[i] = rho2 > 0.0f ? 0.5f * std::log2(rho2) : -128.0f;
                }
            }
        }
        sampler.Sample(s, t, lod, n, rows.tex[k]);
    }

    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            s16 v = cfg.initialRegs[r][c];
            s16* out = rows.regs[r][c];
            for (u32 i = 0; i < n; ++i) out[i] = v;
        }

    u32 lastColorOut = 0, lastAlphaOut = 0;
    for (u32 s = 0; s < cfg.numStages; ++s) {
        const TevStage& st = cfg.stages[s];
        const ChannelRows* tex = cfg.stageSampler[s] >= 0 ? &rows.tex[cfg.stageSampler[s]] : nullptr;
        const ChannelRows* ras = cfg.stageRas[s] >= 0 ? &rows.ras[cfg.stageRas[s]] : nullptr;
        const u8* texSwap = cfg.swapTable[st.texSwap & 3];
        const u8* rasSwap = cfg.swapTable[st.rasSwap & 3];
        const u8* konst = cfg.stageKonst[s];
        // Inputs are read before either result is written, so a stage may read and
        // write the same register.
        const s16* ca[3][4];
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 4; ++k) ca[c][k] = ColorArg(st.colorIn[k], c, rows, tex, ras, texSwap, rasSwap, konst);
        const s16* aa[4];
        for (int k = 0; k < 4; ++k) aa[k] = AlphaArg(st.alphaIn[k], rows, tex, ras, texSwap, rasSwap, konst);
        s16 colorOut[3][kSpan], alphaOut[kSpan];
        for (int c = 0; c < 3; ++c)
            TevRow(ca[c][0], ca[c][1], ca[c][2], ca[c][3], colorOut[c], n, st.colorOp, st.colorBias, st.colorScale,
                   st.colorClamp);
        TevRow(aa[0], aa[1], aa[2], aa[3], alphaOut, n, st.alphaOp, st.alphaBias, st.alphaScale, st.alphaClamp);
        lastColorOut = st.colorOut & 3;
        lastAlphaOut = st.alphaOut & 3;
        for (int c = 0; c < 3; ++c)
            for (u32 i = 0; i < n; ++i) rows.regs[lastColorOut][c][i] = colorOut[c][i];
        for (u32 i = 0; i < n; ++i) rows.regs[lastAlphaOut][3][i] = alphaOut[i];
    }

    // The last stage's results are the pixel's colour.
    s32 out[4][kSpan];
    for (int c = 0; c < 3; ++c)
        for (u32 i = 0; i < n; ++i) out[c][i] = Clamp8(rows.regs[lastColorOut][c][i]);
    for (u32 i = 0; i < n; ++i) out[3][i] = Clamp8(rows.regs[lastAlphaOut][3][i]);

    if (cfg.alphaTest) {
        alive = 0;
        for (u32 i = 0; i < n; ++i) {
            if (live[i] && !cfg.alphaPass[out[3][i]]) live[i] = 0;
            alive += live[i];
        }
        if (!alive) return;
    }
    if (cfg.zEnable && !cfg.zBeforeTex) {
        alive = DepthTest(cfg, z, efbZ, live, n);
        if (!alive) return;
    }

    if (cfg.fogCurve && cfg.fogAt >= 0) {
        f32 range = cfg.fogEnd - cfg.fogStart;
        f32 v0 = in.v[cfg.fogAt], dv = in.dvdx[cfg.fogAt];
        for (u32 i = 0; i < n; ++i) {
            f32 eye = (v0 + dv * static_cast<f32>(i)) * w[i];
            f32 t = range != 0.0f ? (eye - cfg.fogStart) / range : (eye >= cfg.fogEnd ? 1.0f : 0.0f);
            t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
            s32 f = static_cast<s32>(FogAmount(cfg.fogCurve, t) * 256.0f + 0.5f);
            f = f < 0 ? 0 : (f > 256 ? 256 : f);
            for (int c = 0; c < 3; ++c) out[c][i] = (out[c][i] * (256 - f) + cfg.fogColor[c] * f + 128) >> 8;
        }
    }

    for (u32 i = 0; i < n; ++i) {
        if (!live[i]) continue;
        u32 dst = efbColor[i];
        s32 d[4] = {static_cast<s32>(dst & 255), static_cast<s32>((dst >> 8) & 255), static_cast<s32>((dst >> 16) & 255),
                    static_cast<s32>(dst >> 24)};
        s32 da = cfg.hasAlpha ? d[3] : 255;
        s32 sa = out[3][i];
        s32 r[4];
        for (int c = 0; c < 4; ++c) {
            s32 sv = out[c][i], dv = c == 3 ? da : d[c];
            switch (cfg.blendType) {
            case GX_BM_BLEND: {
                s32 v = (sv * SrcFactor(cfg.blendSrc, dv, sa, da) + dv * DstFactor(cfg.blendDst, sv, sa, da) +
                         127) / 255;
                r[c] = v > 255 ? 255 : v;
                break;
            }
            case GX_BM_SUBTRACT: r[c] = dv - sv < 0 ? 0 : dv - sv; break;
            case GX_BM_LOGIC: r[c] = Logic(cfg.logicOp, sv, dv); break;
            default: r[c] = sv; break;
            }
        }
        if (cfg.dstAlphaEnable) r[3] = cfg.dstAlpha;
        u32 result = dst;
        if (cfg.colorUpdate) result = (result & 0xFF000000u) | GXFrameBuffer::PackColor(r[0], r[1], r[2], 0);
        if (cfg.alphaUpdate) result = (result & 0x00FFFFFFu) | (static_cast<u32>(r[3]) << 24);
        efbColor[i] = result;
    }
}

}  // namespace GXImpl

/*
 * Shades a batch of pixels in separate steps that pass their results through the arrays of a
 * SpanPixels. Positions fills offsets, buffer indices and live flags; depth testing and LeaveAlone
 * clear flags, and Compact closes the gaps. InverseW has to run before Colour, Fog and the q-is-w
 * form of TexCoords, which read px.w, and after Compact, which does not move w. Each varying is a
 * plane, a start value plus a slope in x and y, worked out afresh at each pixel. The state kept
 * between batches is LeaveAlone's counter and its switch.
 */
#include "Platform/GX/GXSpanStages.h"

#include <atomic>
#include <cmath>

#include "Platform/GX/GXFrameBuffer.h"

namespace GXImpl {

// Curves 4 and 5 rise quickly from 0, and 6 and 7 are their mirror images. At t = 0.5 the curves
// 2, 4, 5, 6 and 7 give 0.5, 0.9375, 0.75, 0.0625 and 0.25. Curves 4 and 5 stop at 1 - 1/256 for t
// = 1, so Fog's rounding gives them 255 of 256 at most.
f32 GXSpanStages::FogAmount(u32 curve, f32 t) {
    switch (curve) {
    case 2: return t;
    case 4: return 1.0f - std::exp2(-8.0f * t);
    case 5: return 1.0f - std::exp2(-8.0f * t * t);
    case 6: return std::exp2(-8.0f * (1.0f - t));
    case 7: return std::exp2(-8.0f * (1.0f - t) * (1.0f - t));
    // No density for other values: Fog then works out (c * 256 + 128) >> 8, which is c again.
    default: return 0.0f;
    }
}

void GXSpanStages::Positions(const GXDrawConfig& cfg, const Planes& pl, const PixelBatch& batch, bool depth,
                             SpanPixels& px) {
    const u32 n = batch.n;
    px.n = n;
    for (u32 i = 0; i < n; ++i) {
        px.fx[i] = static_cast<f32>(batch.x[i]) - pl.x0;
        px.fy[i] = static_cast<f32>(batch.y[i]) - pl.y0;
        px.at[i] = static_cast<u32>(batch.y[i]) * GXFrameBuffer::kWidth + batch.x[i];
        px.live[i] = 1;
    }
    if (!depth) return;
    // A 16-bit depth keeps its place in the 24-bit range and loses the low byte: 0x123456 becomes
    // 0x123400.
    const u32 mask = cfg.z16 ? 0xFFFF00u : 0xFFFFFFu;
    for (u32 i = 0; i < n; ++i) {
        // Held as f64 because 16777215 plus a half does not fit a float's 24 significant bits.
        // Both clamps come before the cast, since converting an out-of-range value to u32 is
        // undefined.
        f64 d = pl.z0 + pl.dzdx * px.fx[i] + pl.dzdy * px.fy[i] + 0.5;
        d = d > 0.0 ? d : 0.0;  // also turns a NaN into 0
        d = d < 16777215.0 ? d : 16777215.0;
        px.z[i] = static_cast<u32>(d) & mask;
    }
}

// Works in place: kept never passes i, so no entry is overwritten before it is read. Flags 1, 0,
// 1, 1 move entries 0, 2, 3 to 0, 1, 2 and leave n at 3.
void GXSpanStages::Compact(SpanPixels& px) {
    u32 kept = 0;
    for (u32 i = 0; i < px.n; ++i) {
        if (!px.live[i]) continue;
        px.fx[kept] = px.fx[i];
        px.fy[kept] = px.fy[i];
        px.at[kept] = px.at[i];
        px.z[kept] = px.z[i];
        px.live[kept] = 1;
        ++kept;
    }
    px.n = kept;
}

namespace {
// Relaxed order is enough, because only the total matters and no other data is published through
// it.
std::atomic<u64> g_leftAlone{0};
bool g_leavingAlone = true;
}  // namespace

void GXSpanStages::SetLeavingAlone(bool enabled) { g_leavingAlone = enabled; }

// alive has to be the number of flags set in px on entry: it is returned as it stands when nothing
// is to be dropped, and the counter grows by alive - kept.
u32 GXSpanStages::LeaveAlone(const GXDrawConfig& cfg, SpanPixels& px, u32 alive) {
    if (cfg.leaveAlone == GXDrawConfig::kLeaveNone || !alive || !g_leavingAlone) return alive;
    u32 kept = 0;
    if (cfg.leaveAlone == GXDrawConfig::kLeaveEvery) {
        // kept stays 0 here, so the whole of alive is counted as dropped and the caller gets 0.
        for (u32 i = 0; i < px.n; ++i) px.live[i] = 0;
    } else {
        const u32* efb = GXFrameBuffer::RawColor();
        // Outside the two named cases the setting is itself the alpha to look for, compared with
        // the top byte of the stored colour. With 0x80, a pixel holding 0x80102030 is dropped and
        // one holding 0x7F102030 stays.
        const u32 alpha = static_cast<u32>(cfg.leaveAlone);
        for (u32 i = 0; i < px.n; ++i) {
            // The AND keeps a pixel dead once an earlier test has killed it, whatever its alpha.
            const u8 live = static_cast<u8>(px.live[i] & static_cast<u8>((efb[px.at[i]] >> 24) != alpha));
            px.live[i] = live;
            kept += live;
        }
    }
    if (kept < alive) g_leftAlone.fetch_add(alive - kept, std::memory_order_relaxed);
    return kept;
}

u64 GXSpanStages::PixelsLeftAlone() { return g_leftAlone.load(std::memory_order_relaxed); }

// With an alpha test after the depth test, a pixel that alpha rejects could already have left its
// depth in the buffer, so the order shows in the result.
bool GXSpanStages::DepthFirst(const GXDrawConfig& cfg) { return cfg.zBeforeTex || !cfg.alphaTest; }

void GXSpanStages::InverseW(const Planes& pl, SpanPixels& px) {
    const u32 n = px.n;
    // Slot 0 of the planes carries 1/w. Where it comes to 0.5, w is 2, and a colour carried as 100
    // is really 200.
    const f32 v0 = pl.v0[0], dx = pl.dvdx[0], dy = pl.dvdy[0];
    if (v0 == 1.0f && dx == 0.0f && dy == 0.0f) {
        // Without perspective every pixel's 1/w is exactly 1.
        for (u32 i = 0; i < n; ++i) px.w[i] = 1.0f;
        return;
    }
    // Clipping keeps w positive; a degenerate value gives infinities that the clamps
    // and the samplers' coordinate limits absorb.
    for (u32 i = 0; i < n; ++i) px.w[i] = 1.0f / (v0 + dx * px.fx[i] + dy * px.fy[i]);
}

void GXSpanStages::Colour(const Planes& pl, s32 base, const SpanPixels& px, ChannelRows& out) {
    const u32 n = px.n;
    for (int c = 0; c < 4; ++c) {
        const f32 v0 = pl.v0[base + c], dx = pl.dvdx[base + c], dy = pl.dvdy[base + c];
        s16* row = out[c];
        for (u32 i = 0; i < n; ++i) {
            // Adding a half and truncating rounds to nearest: 127.6 becomes 128.1 and then 128.
            // The clamps come before the cast, so 300 ends as 255 and does not overflow the s16.
            f32 v = (v0 + dx * px.fx[i] + dy * px.fy[i]) * px.w[i] + 0.5f;
            v = v > 0.0f ? v : 0.0f;  // also turns a NaN into 0
            v = v < 255.0f ? v : 255.0f;
            row[i] = static_cast<s16>(v);
        }
    }
}

void GXSpanStages::Texture(const GXDrawConfig& cfg, u32 k, const Planes& pl, const SpanPixels& px, ChannelRows& out) {
    // lod stays unset when the sampler has a coordinate but needs no levels, as TexCoords then
    // skips it.
    f32 s[kSpan], t[kSpan], lod[kSpan];
    TexCoords(cfg, k, pl, px, s, t, lod);
    cfg.samplers[k].Sample(s, t, lod, px.n, out);
}

namespace {

// The level of detail at pixel position (fx, fy) of a sampler whose coordinates' planes
// start at base: log2 of the texels a pixel step crosses, the longer way.
inline f32 LodAt(const SamplerSetup& sampler, const Planes& pl, s32 base, f32 fx, f32 fy) {
    const f32 S0 = pl.v0[base], T0 = pl.v0[base + 1], Q0 = pl.v0[base + 2];
    const f32 Sx = pl.dvdx[base], Tx = pl.dvdx[base + 1], Qx = pl.dvdx[base + 2];
    const f32 Sy = pl.dvdy[base], Ty = pl.dvdy[base + 1], Qy = pl.dvdy[base + 2];
    const f32 W = static_cast<f32>(sampler.width), H = static_cast<f32>(sampler.height);
    f32 q = Q0 + Qx * fx + Qy * fy;
    f32 S = S0 + Sx * fx + Sy * fy, T = T0 + Tx * fx + Ty * fy;
    // A zero q would divide by zero; with 0 here all four slopes vanish and the result is the -128
    // below.
    f32 rq2 = q != 0.0f ? 1.0f / (q * q) : 0.0f;
    // The quotient rule for S/Q, scaled to texels. With Q = 1 throughout, Sx = 2/256 and a width
    // of 256, dudx is 2.
    f32 dudx = (Sx * q - S * Qx) * rq2 * W, dvdx = (Tx * q - T * Qx) * rq2 * H;
    f32 dudy = (Sy * q - S * Qy) * rq2 * W, dvdy = (Ty * q - T * Qy) * rq2 * H;
    f32 rx = dudx * dudx + dvdx * dvdx, ry = dudy * dudy + dvdy * dvdy;
    f32 rho2 = rx > ry ? rx : ry;
    // Halving the logarithm replaces a square root: a step of 2 texels has rho2 = 4, and half of
    // log2(4) is level 1. A rho2 of 0 or NaN fails the comparison and gives -128, not minus
    // infinity or NaN.
    return rho2 > 0.0f ? 0.5f * std::log2(rho2) : -128.0f;
}

}  // namespace

bool GXSpanStages::LodIsUniform(const GXDrawConfig& cfg, u32 k, const Planes& pl) {
    const u32 coord = cfg.samplerCoord[k];
    const s32 base = coord < 8 ? cfg.texAt[coord] : -1;
    // The test of base comes first because a sampler without a coordinate has no planes to index.
    if (base < 0 || pl.dvdx[base + 2] != 0.0f || pl.dvdy[base + 2] != 0.0f) return false;
    // Pixel positions are a few thousand at most: s and t below 10^30 stay finite, so that
    // s and t times q's zero steps are zeros (of either sign, which the squares drop), and
    // q is the same everywhere but for the sign of a zero q, which the square drops too.
    const f32 limit = 1.0e30f;
    // Written as a negated "less than" so that a NaN, which fails every comparison, is refused
    // too.
    for (u32 c = 0; c < 2; ++c)
        if (!(std::fabs(pl.v0[base + c]) < limit && std::fabs(pl.dvdx[base + c]) < limit &&
              std::fabs(pl.dvdy[base + c]) < limit))
            return false;
    return true;
}

// Indexes texAt without the checks TexCoords makes, so the sampler needs a coordinate. Where
// LodIsUniform holds, one call at any pixel stands for the batch.
f32 GXSpanStages::Lod(const GXDrawConfig& cfg, u32 k, const Planes& pl, const SpanPixels& px, u32 i) {
    return LodAt(cfg.samplers[k], pl, cfg.texAt[cfg.samplerCoord[k]], px.fx[i], px.fy[i]);
}

void GXSpanStages::TexCoords(const GXDrawConfig& cfg, u32 k, const Planes& pl, const SpanPixels& px, f32* s, f32* t,
                             f32* lod) {
    const u32 n = px.n;
    const f32* fx = px.fx;
    const f32* fy = px.fy;
    const f32* w = px.w;
    const SamplerSetup& sampler = cfg.samplers[k];
    u32 coord = cfg.samplerCoord[k];
    s32 base = coord < 8 ? cfg.texAt[coord] : -1;
    if (base < 0) {
        for (u32 i = 0; i < n; ++i) s[i] = t[i] = lod[i] = 0.0f;
    } else {
        const f32 S0 = pl.v0[base], T0 = pl.v0[base + 1], Q0 = pl.v0[base + 2];
        const f32 Sx = pl.dvdx[base], Tx = pl.dvdx[base + 1], Qx = pl.dvdx[base + 2];
        const f32 Sy = pl.dvdy[base], Ty = pl.dvdy[base + 1], Qy = pl.dvdy[base + 2];
        if (cfg.texQIsW[coord]) {
            // q is 1: s/q is s x w.
            for (u32 i = 0; i < n; ++i) {
                s[i] = (S0 + Sx * fx[i] + Sy * fy[i]) * w[i];
                t[i] = (T0 + Tx * fx[i] + Ty * fy[i]) * w[i];
            }
        } else {
            for (u32 i = 0; i < n; ++i) {
                // s, t and q are all carried divided by w, so w cancels in the quotient and px.w
                // is not read in this form.
                f32 rq = 1.0f / (Q0 + Qx * fx[i] + Qy * fy[i]);
                s[i] = (S0 + Sx * fx[i] + Sy * fy[i]) * rq;
                t[i] = (T0 + Tx * fx[i] + Ty * fy[i]) * rq;
            }
        }
        if (sampler.needLod)
            for (u32 i = 0; i < n; ++i) lod[i] = LodAt(sampler, pl, base, fx[i], fy[i]);
    }
}

void GXSpanStages::Fog(const GXDrawConfig& cfg, const Planes& pl, const SpanPixels& px, ChannelRows& out) {
    const u32 n = px.n;
    const f32 range = cfg.fogEnd - cfg.fogStart;
    const f32 v0 = pl.v0[cfg.fogAt], dx = pl.dvdx[cfg.fogAt], dy = pl.dvdy[cfg.fogAt];
    for (u32 i = 0; i < n; ++i) {
        f32 eye = (v0 + dx * px.fx[i] + dy * px.fy[i]) * px.w[i];
        // A range of zero would divide by zero, so the fog becomes a step: none before fogEnd,
        // full from there on.
        f32 t = range != 0.0f ? (eye - cfg.fogStart) / range : (eye >= cfg.fogEnd ? 1.0f : 0.0f);
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        // The density in 256ths, where 256 is full fog, so the blend can divide by a shift. A
        // colour of 200 towards fog 100 with f = 64 gives (200 * 192 + 100 * 64 + 128) >> 8 = 175.
        s32 f = static_cast<s32>(FogAmount(cfg.fogCurve, t) * 256.0f + 0.5f);
        f = f < 0 ? 0 : (f > 256 ? 256 : f);
        for (int c = 0; c < 3; ++c) out[c][i] = static_cast<s16>((out[c][i] * (256 - f) + cfg.fogColor[c] * f + 128) >> 8);
    }
}

}  // namespace GXImpl

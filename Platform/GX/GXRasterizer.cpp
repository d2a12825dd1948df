#include "Platform/GX/GXRasterizer.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Platform/GX/GXDrawThreads.h"
#include "Platform/GX/GXFrameBuffer.h"
#include "Platform/GX/GXFrameReuse.h"
#include "Platform/GX/GXSpanKernels.h"
#include "Platform/GX/GXSpanShader.h"
#include "Platform/GX/GXState.h"

namespace GXImpl {

namespace {

// Clip-space vertex: x, y, z, w, then the varyings (not yet divided by w).
struct ClipVertex {
    f32 c[4];
    f32 v[kMaxVaryings];
};

// Screen vertex: position in pixels, final depth in 24-bit units, varyings times 1/w
// (v[0] is 1/w itself).
struct ScreenVertex {
    f32 x, y;
    f64 z;
    f32 v[kMaxVaryings];
};

// Points slightly outside the near and far planes (rounding of the projection) count as
// on them, so that geometry placed exactly on a plane is drawn.
constexpr f32 kPlaneTolerance = 1.0f / 1048576.0f;
// Screen coordinates stay within this many half-viewports of the viewport's centre.
constexpr f32 kGuardBand = 64.0f;
constexpr f32 kMinW = 1.0e-7f;
constexpr int kMaxPolygon = 16;

// The pixel set-up, made on first use and found through a pointer read inline: every
// triangle asks for it.
std::atomic<GXDrawConfig*> g_config{nullptr};

#if defined(__GNUC__)
__attribute__((noinline))
#endif
GXDrawConfig* MakeConfig() {
    static GXDrawConfig* cfg = new GXDrawConfig();
    return cfg;
}

inline GXDrawConfig& MutableConfig() {
    GXDrawConfig* cfg = g_config.load(std::memory_order_acquire);
    if (!cfg) {
        cfg = MakeConfig();
        g_config.store(cfg, std::memory_order_release);
    }
    return *cfg;
}

void Flush();

// Rebuilds the set-up from a changed state, once per state change.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
void Rebuild(GXState& st, GXDrawConfig& cfg) {
    // Triangles kept in the set-up before it changes are drawn in it first.
    Flush();
    cfg.Build(st);
    GXSpanShader::Prepare(cfg);
    st.pixelConfigDirty = false;
}

inline const GXDrawConfig& CurrentConfig(GXState& st) {
    GXDrawConfig& cfg = MutableConfig();
    if (st.pixelConfigDirty) Rebuild(st, cfg);
    return cfg;
}

void Pack(const GXDrawConfig& cfg, const TransformedVertex& t, ClipVertex& out) {
    std::memcpy(out.c, t.clip, sizeof out.c);
    out.v[0] = 1.0f;
    for (int ch = 0; ch < 2; ++ch)
        if (cfg.colorAt[ch] >= 0) std::memcpy(&out.v[cfg.colorAt[ch]], t.color[ch], 4 * sizeof(f32));
    for (int k = 0; k < 8; ++k)
        if (cfg.texAt[k] >= 0) std::memcpy(&out.v[cfg.texAt[k]], t.tex[k], 3 * sizeof(f32));
    if (cfg.fogAt >= 0) out.v[cfg.fogAt] = t.eyeDepth;
}

// A batch goes to the set-up's specialised kernel when it has one.
inline void ShadeBatch(const GXDrawConfig& cfg, const Planes& pl, const PixelBatch& batch) {
    if (cfg.kernel.tev) GXSpanKernels::Shade(cfg, pl, batch);
    else GXSpanShader::Shade(cfg, pl, batch);
}

// Signed distance of a vertex to clipping plane p (inside when >= 0).
f32 PlaneDistance(int p, const ClipVertex& v) {
    const f32 x = v.c[0], y = v.c[1], z = v.c[2], w = v.c[3];
    f32 tol = kPlaneTolerance * std::fabs(w);
    switch (p) {
    case 0: return w - kMinW;
    case 1: return z + w + tol;     // near: z >= -w
    case 2: return -z + tol;        // far: z <= 0
    case 3: return kGuardBand * w - x;
    case 4: return kGuardBand * w + x;
    case 5: return kGuardBand * w - y;
    default: return kGuardBand * w + y;
    }
}

void Lerp(const ClipVertex& a, const ClipVertex& b, f32 t, u32 nv, ClipVertex& out) {
    for (int i = 0; i < 4; ++i) out.c[i] = a.c[i] + (b.c[i] - a.c[i]) * t;
    for (u32 i = 0; i < nv; ++i) out.v[i] = a.v[i] + (b.v[i] - a.v[i]) * t;
}

// Which planes apply: 0 (w), 1 and 2 (near, far) only while clipping is on, 3-6 (guard band).
bool PlaneActive(int p, bool clipEnabled) { return clipEnabled || (p != 1 && p != 2); }

// Clips a convex polygon in place; returns the new vertex count.
int ClipPolygon(ClipVertex* poly, int count, u32 nv, bool clipEnabled) {
    ClipVertex buffer[kMaxPolygon];
    ClipVertex* in = poly;
    ClipVertex* out = buffer;
    for (int p = 0; p < 7 && count > 0; ++p) {
        if (!PlaneActive(p, clipEnabled)) continue;
        f32 d[kMaxPolygon];
        bool anyOut = false;
        for (int i = 0; i < count; ++i) {
            d[i] = PlaneDistance(p, in[i]);
            if (d[i] < 0.0f) anyOut = true;
        }
        if (!anyOut) continue;
        int n = 0;
        for (int i = 0; i < count && n < kMaxPolygon - 1; ++i) {
            int j = (i + 1) % count;
            if (d[i] >= 0.0f) out[n++] = in[i];
            if ((d[i] >= 0.0f) != (d[j] >= 0.0f)) Lerp(in[i], in[j], d[i] / (d[i] - d[j]), nv, out[n++]);
        }
        count = n;
        ClipVertex* t = in;
        in = out;
        out = t;
    }
    if (in != poly)
        for (int i = 0; i < count; ++i) poly[i] = in[i];
    return count;
}

// PlaneDistance(p, v) >= 0 for every active plane (a NaN distance counts as inside),
// written out for the common case of a vertex that needs no clipping.
bool Inside(const ClipVertex& v, bool clipEnabled) {
    const f32 x = v.c[0], y = v.c[1], z = v.c[2], w = v.c[3];
    const f32 tol = kPlaneTolerance * std::fabs(w);
    bool out = w - kMinW < 0.0f;
    out |= kGuardBand * w - x < 0.0f;
    out |= kGuardBand * w + x < 0.0f;
    out |= kGuardBand * w - y < 0.0f;
    out |= kGuardBand * w + y < 0.0f;
    if (clipEnabled) {
        out |= z + w + tol < 0.0f;
        out |= -z + tol < 0.0f;
    }
    return !out;
}

void Project(const GXState& st, const ClipVertex& c, u32 nv, ScreenVertex& s) {
    f32 iw = 1.0f / c.c[3];
    s.x = st.vpLeft + (c.c[0] * iw + 1.0f) * st.vpWidth * 0.5f;
    s.y = st.vpTop + (1.0f - c.c[1] * iw) * st.vpHeight * 0.5f;
    f64 depth01 = 1.0 + static_cast<f64>(c.c[2]) * static_cast<f64>(iw);
    f64 vp = static_cast<f64>(st.vpNear) + depth01 * (static_cast<f64>(st.vpFar) - st.vpNear);
    s.z = (vp * st.zScale + st.zOffset) * 16777215.0;
    s.v[0] = iw;
    for (u32 i = 1; i < nv; ++i) s.v[i] = c.v[i] * iw;
}

inline s64 FloorDiv(s64 a, s64 b) {  // b > 0
    s64 q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// A screen coordinate in 1/16 pixel, rounded to nearest. The guard band keeps it small;
// a wild viewport is held to a range whose edge products still fit 64 bits.
inline s64 Snap(f32 v) {
    v = v > -1.0e7f ? v : -1.0e7f;
    v = v < 1.0e7f ? v : 1.0e7f;
    // Rounded down without a library call: values of 2^24 and more are whole already.
    const f32 x = v * 16.0f + 0.5f;
    const s64 i = static_cast<s64>(x);
    return static_cast<f32>(i) > x ? i - 1 : i;
}

// Snap of a triangle's three x and three y, the same steps in the lanes of two registers:
// the clamp keeps every value far inside 32 bits, where truncating and converting back give
// what the 64-bit forms give.
inline void Snap3(const ScreenVertex* v0, const ScreenVertex* v1, const ScreenVertex* v2, s64 (&X)[3], s64 (&Y)[3]) {
#if defined(__SSE2__)
    alignas(16) s32 out[8];
    const __m128 in[2] = {_mm_setr_ps(v0->x, v1->x, v2->x, v0->y), _mm_setr_ps(v1->y, v2->y, 0.0f, 0.0f)};
    for (int h = 0; h < 2; ++h) {
        // max and min give their second operand for a NaN, as Snap's comparisons do.
        const __m128 v = _mm_min_ps(_mm_max_ps(in[h], _mm_set1_ps(-1.0e7f)), _mm_set1_ps(1.0e7f));
        const __m128 x = _mm_add_ps(_mm_mul_ps(v, _mm_set1_ps(16.0f)), _mm_set1_ps(0.5f));
        const __m128i i = _mm_cvttps_epi32(x);
        const __m128i down = _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(i), x));  // -1 where truncation rounded up
        _mm_store_si128(reinterpret_cast<__m128i*>(out + 4 * h), _mm_add_epi32(i, down));
    }
    X[0] = out[0], X[1] = out[1], X[2] = out[2];
    Y[0] = out[3], Y[1] = out[4], Y[2] = out[5];
#else
    X[0] = Snap(v0->x), X[1] = Snap(v1->x), X[2] = Snap(v2->x);
    Y[0] = Snap(v0->y), Y[1] = Snap(v1->y), Y[2] = Snap(v2->y);
#endif
}

// One edge's limit on the pixels of each row, E(P) = a (Px - Xa) + b (Py - Ya) >= threshold
// in 1/16 pixel units: a left edge (a > 0) starts its row at ceil((threshold - E) / 16a), a
// right edge (a < 0) ends it at floor((E - threshold) / -16a). Followed from row to row
// without dividing: the bound is a quotient and a remainder in 0 .. divisor - 1 that move
// by E's step per row divided once. A left edge keeps its bound negated, so that both kinds
// step alike.
struct EdgeWalk {
    s64 q, r;     // the row's bound (pixels from the first column; negated on the left) and remainder
    s64 div;      // 16 |a|
    s64 dq, dr;   // E's step per row, 16 b, divided by div (floor; negated on the left) and its remainder

    void Start(s64 a, s64 b, s64 e0, s64 threshold) {
        // Left: -ceil((thr - E) / div) = floor((E - thr) / div), and thr - E falls as E grows.
        // Right: floor((E - thr) / div). Both: floor(m / div) with m = E - thr growing by 16 b.
        // Left and right differ only in div's sign, which is taken out.
        div = a > 0 ? 16 * a : -16 * a;
        const s64 m = e0 - threshold, dm = 16 * b;
        q = FloorDiv(m, div);
        r = m - q * div;
        dq = FloorDiv(dm, div);
        dr = dm - dq * div;
    }

    void NextRow() {
        q += dq;
        r += dr;
        const s64 carry = r >= div;  // without a branch: carries come irregularly
        q += carry;
        r -= div & -carry;
    }

    // n >= 0 rows at once, where a band starts inside its triangle: the same bound and
    // remainder as n NextRow, whose carries add up to the quotient of the remainders' sum
    // (0 <= r < div after each).
    void Skip(s64 n) {
        const s64 sum = r + n * dr;
        const s64 carry = sum / div;
        q += n * dq + carry;
        r = sum - carry * div;
    }
};

// Adds the pixels lo..hi of row y to the batch, shading it whenever it fills.
inline void AddRun(const GXDrawConfig& cfg, const Planes& pl, PixelBatch& batch, u32 lo, u32 hi, u32 y) {
    u32 x = lo, count = hi - lo + 1;
    while (count) {
        const u32 take = count < kSpan - batch.n ? count : kSpan - batch.n;
        u16* xs = batch.x + batch.n;
        u16* ys = batch.y + batch.n;
#if defined(__SSE2__)
        // Eight at a time: the batch's slack takes what a last group writes past the run.
        const __m128i yv = _mm_set1_epi16(static_cast<short>(y));
        __m128i xv = _mm_add_epi16(_mm_set1_epi16(static_cast<short>(x)), _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
        for (u32 i = 0; i < take; i += 8) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(xs + i), xv);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(ys + i), yv);
            xv = _mm_add_epi16(xv, _mm_set1_epi16(8));
        }
#else
        for (u32 i = 0; i < take; ++i) {
            xs[i] = static_cast<u16>(x + i);
            ys[i] = static_cast<u16>(y);
        }
#endif
        batch.n += take;
        x += take;
        count -= take;
        if (batch.n == kSpan) {
            ShadeBatch(cfg, pl, batch);
            batch.n = 0;
        }
    }
}

// Adds the pixels lo..hi of row y to a batch that has room for them (its triangle's pixel
// rectangle fits a batch): no checks of the count.
inline void AddRow(PixelBatch& batch, u32 lo, u32 hi, u32 y) {
    const u32 count = hi - lo + 1;
    u16* xs = batch.x + batch.n;
    u16* ys = batch.y + batch.n;
#if defined(__SSE2__)
    const __m128i yv = _mm_set1_epi16(static_cast<short>(y));
    __m128i xv = _mm_add_epi16(_mm_set1_epi16(static_cast<short>(lo)), _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
    for (u32 i = 0; i < count; i += 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(xs + i), xv);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(ys + i), yv);
        xv = _mm_add_epi16(xv, _mm_set1_epi16(8));
    }
#else
    for (u32 i = 0; i < count; ++i) {
        xs[i] = static_cast<u16>(lo + i);
        ys[i] = static_cast<u16>(y);
    }
#endif
    batch.n += count;
}

// The rows py0..py1 of a triangle bounded by L left and R right edges (a triangle has one
// or two of each), and with Flat by an edge along a row, whose E bounds the rows through its
// sign; their pixels in batches to the shader, in one batch with One (the pixel rectangle
// fits one). The walks are copied in: the batch's writes cannot then alias them, and the
// compiler may keep them in registers.
template <int L, int R, bool Flat, bool One>
void Rows(const GXDrawConfig& cfg, const Planes& pl, const EdgeWalk* leftIn, const EdgeWalk* rightIn, s64 px0,
          s64 px1, s64 py0, s64 py1, s64 rowE, s64 rowStep, s64 rowThreshold) {
    EdgeWalk left[L], right[R];
    for (int k = 0; k < L; ++k) left[k] = leftIn[k];
    for (int k = 0; k < R; ++k) right[k] = rightIn[k];
    PixelBatch batch;
    for (s64 py = py0; py <= py1; ++py) {
        // A left bound is kept negated: -ceil((thr - E) / div).
        s64 lq = left[0].q, rq = right[0].q;
        if constexpr (L == 2) lq = std::min(lq, left[1].q);
        if constexpr (R == 2) rq = std::min(rq, right[1].q);
        const s64 lo = std::max(px0, px0 - lq);
        s64 hi = std::min(px1, px0 + rq);
        if constexpr (Flat) {
            if (rowE < rowThreshold) hi = lo - 1;
            rowE += rowStep;
        }
        for (int k = 0; k < L; ++k) left[k].NextRow();
        for (int k = 0; k < R; ++k) right[k].NextRow();
        // Inside the frame buffer: 16-bit coordinates.
        if (lo <= hi) {
            if constexpr (One) AddRow(batch, static_cast<u32>(lo), static_cast<u32>(hi), static_cast<u32>(py));
            else AddRun(cfg, pl, batch, static_cast<u32>(lo), static_cast<u32>(hi), static_cast<u32>(py));
        }
    }
    if (batch.n) ShadeBatch(cfg, pl, batch);
}

// A triangle this large is drawn in bands of rows by the drawing threads (GXDrawThreads)
// when its set-up has a span kernel: the kernels keep their state on the stack, where the
// general shader works in buffers of its own. Smaller ones take less time than handing
// them over: waking five sleeping helpers cost the caller about 100 us on a busy host (the
// fill benchmark's Handover), the time of some 8600 textured pixels on one thread, which
// sharing saves only past some 10000 pixels; a triangle covers about half its rectangle.
constexpr s64 kBandMinPixels = 24576;
// Bands are small and many, taken one at a time by whichever thread is free (the caller
// too): the draw waits for its last band, so a thread that is slow or loses its core
// holds up the draw by at most one small band, and the others take the rest. Rows per
// band: a band's set-up (its edges stepped to its first row) stays a small part of it.
constexpr s64 kBandRows = 8;
// A triangle's rows as the bands share them.
struct BandJob {
    const GXDrawConfig* cfg;
    const Planes* pl;
    EdgeWalk left[2], right[2];
    s64 px0, px1, py0, py1, rowE, rowStep, rowThreshold;
    s64 rowsPerBand;
};

// Band b of a job: its edge walks stepped to its first row with the same results as the
// rows before it would have given, then its rows as Rows draws them.
template <int L, int R, bool Flat>
void DrawBand(void* context, u32 band) {
    const BandJob& job = *static_cast<const BandJob*>(context);
    const s64 first = job.py0 + static_cast<s64>(band) * job.rowsPerBand;
    const s64 last = std::min(job.py1, first + job.rowsPerBand - 1);
    EdgeWalk left[L], right[R];
    for (int k = 0; k < L; ++k) left[k] = job.left[k];
    for (int k = 0; k < R; ++k) right[k] = job.right[k];
    for (int k = 0; k < L; ++k) left[k].Skip(first - job.py0);
    for (int k = 0; k < R; ++k) right[k].Skip(first - job.py0);
    const s64 rowE = job.rowE + (first - job.py0) * job.rowStep;
    Rows<L, R, Flat, false>(*job.cfg, *job.pl, left, right, job.px0, job.px1, first, last, rowE, job.rowStep,
                            job.rowThreshold);
}

// Draws a large triangle in bands when more than one thread draws; false when it is not
// drawn here.
bool RowsInBands(const GXDrawConfig& cfg, const Planes& pl, const EdgeWalk* left, int lefts, const EdgeWalk* right,
                 int rights, s64 px0, s64 px1, s64 py0, s64 py1, s64 rowE, s64 rowStep, s64 rowThreshold) {
    const s64 rows = py1 - py0 + 1;
    if (!cfg.kernel.tev || rows * (px1 - px0 + 1) < kBandMinPixels || rows < 2 * kBandRows) return false;
    const u32 threads = GXDrawThreads::Count();
    if (threads <= 1) return false;
    BandJob job;
    job.cfg = &cfg;
    job.pl = &pl;
    for (int k = 0; k < lefts; ++k) job.left[k] = left[k];
    for (int k = 0; k < rights; ++k) job.right[k] = right[k];
    job.px0 = px0;
    job.px1 = px1;
    job.py0 = py0;
    job.py1 = py1;
    job.rowE = rowE;
    job.rowStep = rowStep;
    job.rowThreshold = rowThreshold;
    job.rowsPerBand = kBandRows;
    const u32 bands = static_cast<u32>((rows + job.rowsPerBand - 1) / job.rowsPerBand);
    GXDrawThreads::BandFn fn;
    if (rowThreshold != std::numeric_limits<s64>::min()) fn = &DrawBand<1, 1, true>;
    else if (lefts == 2) fn = &DrawBand<2, 1, false>;
    else fn = &DrawBand<1, 2, false>;
    GXDrawThreads::Run(bands, fn, &job);
    return true;
}

#if defined(__SSE2__)
// Whether a walk of a triangle of at most kSpan rows stays inside 32-bit lanes: its
// divisor, remainder and step remainder below 2^30, its bound below 2^29 and its step
// below 2^22, so that the bound moves less than 2^29 more.
inline bool FitsLanes(const EdgeWalk& w) {
    static_assert(kSpan <= 64, "64 rows of steps of at most 2^22 + 1");
    return w.div < (s64(1) << 30) && static_cast<u64>(w.q + (s64(1) << 29)) < (u64(1) << 30) &&
           static_cast<u64>(w.dq + (s64(1) << 22)) < (u64(1) << 23);
}

// Rows for a triangle whose pixels fit one batch and whose walks fit 32-bit lanes
// (FitsLanes): the walks step together, one edge to a lane, with the same sums as
// EdgeWalk::NextRow.
template <int L, int R, bool Flat>
void RowsInLanes(const GXDrawConfig& cfg, const Planes& pl, const EdgeWalk* leftIn, const EdgeWalk* rightIn,
                 s64 px0, s64 px1, s64 py0, s64 py1, s64 rowE, s64 rowStep, s64 rowThreshold) {
    // Lanes 0 .. L - 1: the left edges; L .. L + R - 1: the right ones. A lane left over
    // divides by 1 and steps by nothing: it never carries. The lanes are set from
    // registers: scalar stores read back as one vector would wait for the stores.
    const EdgeWalk& e0 = leftIn[0];
    const EdgeWalk& e1 = L == 2 ? leftIn[1] : rightIn[0];
    const EdgeWalk* e2 = L + R == 3 ? (L == 2 ? &rightIn[0] : &rightIn[1]) : nullptr;
    const auto lanes = [&](s64 EdgeWalk::*field, s32 unused) {
        return _mm_setr_epi32(static_cast<s32>(e0.*field), static_cast<s32>(e1.*field),
                              e2 ? static_cast<s32>(e2->*field) : unused, unused);
    };
    __m128i vq = lanes(&EdgeWalk::q, 0);
    __m128i vr = lanes(&EdgeWalk::r, 0);
    const __m128i vdiv = lanes(&EdgeWalk::div, 1);
    const __m128i vdq = lanes(&EdgeWalk::dq, 0);
    const __m128i vdr = lanes(&EdgeWalk::dr, 0);
    const __m128i last = _mm_sub_epi32(vdiv, _mm_set1_epi32(1));
    PixelBatch batch;
    for (s64 py = py0; py <= py1; ++py) {
        const s32 q0 = _mm_cvtsi128_si32(vq);
        const s32 q1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(vq, _MM_SHUFFLE(1, 1, 1, 1)));
        // A left bound is kept negated: -ceil((thr - E) / div).
        s64 lq, rq;
        if constexpr (L == 2) {
            const s32 q2 = _mm_cvtsi128_si32(_mm_shuffle_epi32(vq, _MM_SHUFFLE(2, 2, 2, 2)));
            lq = std::min(q0, q1);
            rq = q2;
        } else if constexpr (R == 2) {
            const s32 q2 = _mm_cvtsi128_si32(_mm_shuffle_epi32(vq, _MM_SHUFFLE(2, 2, 2, 2)));
            lq = q0;
            rq = std::min(q1, q2);
        } else {
            lq = q0;
            rq = q1;
        }
        const s64 lo = std::max(px0, px0 - lq);
        s64 hi = std::min(px1, px0 + rq);
        if constexpr (Flat) {
            if (rowE < rowThreshold) hi = lo - 1;
            rowE += rowStep;
        }
        vq = _mm_add_epi32(vq, vdq);
        vr = _mm_add_epi32(vr, vdr);
        const __m128i carry = _mm_cmpgt_epi32(vr, last);  // r >= div: -1
        vq = _mm_sub_epi32(vq, carry);
        vr = _mm_sub_epi32(vr, _mm_and_si128(vdiv, carry));
        if (lo <= hi) AddRow(batch, static_cast<u32>(lo), static_cast<u32>(hi), static_cast<u32>(py));
    }
    if (batch.n) ShadeBatch(cfg, pl, batch);
}
#endif

// A triangle's rows py0..py1 (its walks at py0) on the calling thread: in one batch when its
// pixel rectangle fits one, else in batches as the rows fill them.
void DrawRows(const GXDrawConfig& cfg, const Planes& pl, const EdgeWalk* left, int lefts, const EdgeWalk* right,
              int rights, s64 px0, s64 px1, s64 py0, s64 py1, s64 rowE, s64 rowStep, s64 rowThreshold) {
    const bool flat = rowThreshold != std::numeric_limits<s64>::min();
    if ((px1 - px0 + 1) * (py1 - py0 + 1) <= static_cast<s64>(kSpan)) {
        // Small triangles, the most common: one batch holds all their pixels.
#if defined(__SSE2__)
        if (FitsLanes(left[0]) && FitsLanes(right[0]) && (lefts < 2 || FitsLanes(left[1])) &&
            (rights < 2 || FitsLanes(right[1]))) {
            if (flat)
                RowsInLanes<1, 1, true>(cfg, pl, left, right, px0, px1, py0, py1, rowE, rowStep, rowThreshold);
            else if (lefts == 2)
                RowsInLanes<2, 1, false>(cfg, pl, left, right, px0, px1, py0, py1, 0, 0, 0);
            else
                RowsInLanes<1, 2, false>(cfg, pl, left, right, px0, px1, py0, py1, 0, 0, 0);
            return;
        }
#endif
        if (flat) {
            Rows<1, 1, true, true>(cfg, pl, left, right, px0, px1, py0, py1, rowE, rowStep, rowThreshold);
        } else if (lefts == 2) {
            Rows<2, 1, false, true>(cfg, pl, left, right, px0, px1, py0, py1, 0, 0, 0);
        } else {
            Rows<1, 2, false, true>(cfg, pl, left, right, px0, px1, py0, py1, 0, 0, 0);
        }
    } else if (flat) {
        Rows<1, 1, true, false>(cfg, pl, left, right, px0, px1, py0, py1, rowE, rowStep, rowThreshold);
    } else if (lefts == 2) {
        Rows<2, 1, false, false>(cfg, pl, left, right, px0, px1, py0, py1, 0, 0, 0);
    } else {
        Rows<1, 2, false, false>(cfg, pl, left, right, px0, px1, py0, py1, 0, 0, 0);
    }
}

// One draw's triangles (a GXBegin's), kept as their set-ups while the draw comes in and then
// drawn together: when they cover enough pixels to pay for handing them over, the draw's
// rows are cut into bands, and each band draws every triangle of the draw that reaches it,
// in the order they came, held to the band's rows. Bands hold disjoint rows and every pixel
// sees its triangles in their order, so the pixels are those of one thread drawing the
// triangles one by one. The menus' meshes (a car, the showroom) are thousands of small
// triangles, none worth sharing alone.
struct TriangleRows {
    Planes pl;
    EdgeWalk left[2], right[2];
    s64 px0, px1, py0, py1, rowE, rowStep, rowThreshold;
    s32 lefts, rights;
};

struct DrawShare {
    bool open = false;   // triangles are kept rather than drawn
    const GXDrawConfig* cfg = nullptr;
    std::vector<TriangleRows> triangles;
    u32 count = 0;
    s64 pixels = 0;      // the kept triangles' area in pixels
    s64 widths = 0;      // the sum of their pixel rectangles' widths
    u32 threads = 1;     // drawing threads when the draw began
    s64 y0 = 0, y1 = -1; // their rows
    s64 rowsPerBand = 0;
    // Band b's triangles are bandTriangles[bandStart[b] .. bandStart[b + 1] - 1], in order.
    std::vector<u32> bandStart, bandTriangles, bandNext;
};

DrawShare g_share;

// Triangles a draw keeps before it draws them: a long draw (a road's mesh) goes in parts,
// one after the other, its set-ups kept in the caches meanwhile.
constexpr u32 kShareMaxTriangles = 1024;
// Area in pixels from which a draw's triangles are shared. The fill benchmark's Handover:
// a textured pixel costs about 12 ns on one thread; a draw handed to helpers that are
// awake costs 1 to 6 us, to sleeping ones up to about 100 us. Draws come one after the
// other (a mesh's parts, a screen's layers), and the helpers stay awake between them.
constexpr s64 kShareMinPixels = 8192;
u32 g_bandRowsSetting = 0;
constexpr s64 kPartPixels = 512;
constexpr s64 kMaxShareBandRows = 64;

// Rows y0..y1 of triangle t (within its own rows).
void DrawPart(const GXDrawConfig& cfg, const TriangleRows& t, s64 y0, s64 y1) {
    if (y0 == t.py0)
        return DrawRows(cfg, t.pl, t.left, t.lefts, t.right, t.rights, t.px0, t.px1, y0, y1, t.rowE, t.rowStep,
                        t.rowThreshold);
    // The walks stepped to row y0 with the same results as the rows before it would give.
    EdgeWalk left[2], right[2];
    for (int k = 0; k < t.lefts; ++k) left[k] = t.left[k];
    for (int k = 0; k < t.rights; ++k) right[k] = t.right[k];
    for (int k = 0; k < t.lefts; ++k) left[k].Skip(y0 - t.py0);
    for (int k = 0; k < t.rights; ++k) right[k].Skip(y0 - t.py0);
    DrawRows(cfg, t.pl, left, t.lefts, right, t.rights, t.px0, t.px1, y0, y1, t.rowE + (y0 - t.py0) * t.rowStep,
             t.rowStep, t.rowThreshold);
}

void DrawShareBand(void* context, u32 band) {
    const DrawShare& d = *static_cast<const DrawShare*>(context);
    const s64 first = d.y0 + static_cast<s64>(band) * d.rowsPerBand;
    const s64 last = std::min(d.y1, first + d.rowsPerBand - 1);
    for (u32 i = d.bandStart[band], end = d.bandStart[band + 1]; i < end; ++i) {
        const TriangleRows& t = d.triangles[d.bandTriangles[i]];
        DrawPart(*d.cfg, t, std::max(first, t.py0), std::min(last, t.py1));
    }
}

// Draws the kept triangles and forgets them.
void Flush() {
    DrawShare& d = g_share;
    const u32 count = d.count;
    if (count == 0) return;
    d.count = 0;
    const GXDrawConfig& cfg = *d.cfg;
    const s64 rows = d.y1 - d.y0 + 1;
    s64 rowsPerBand = g_bandRowsSetting;
    if (rowsPerBand == 0) {
        // A triangle drawn in parts pays each part's set-up (its walks stepped, its batches
        // begun and shaded part full): a band's rows hold some kPartPixels of a triangle of
        // the draw's mean width, so a mesh of small triangles is cut into few parts (the
        // fill benchmark's MeshThreads, drawn on one thread: a quarter slower in bands of 8
        // rows, 5 % in bands of 32), while layers across the screen keep bands of 8 rows.
        // Yet enough bands that every thread has some to take.
        const s64 meanWidth = std::max<s64>(1, d.widths / count);
        rowsPerBand = std::min<s64>(kMaxShareBandRows, (kPartPixels + meanWidth - 1) / meanWidth);
        rowsPerBand = std::min<s64>(rowsPerBand, rows / (2 * static_cast<s64>(d.threads)));
        rowsPerBand = std::max<s64>(rowsPerBand, kBandRows);
    }
    if (d.pixels < kShareMinPixels || rows < 2 * rowsPerBand) {
        // Too little to share: one by one, a large one still in bands of its own.
        for (u32 i = 0; i < count; ++i) {
            const TriangleRows& t = d.triangles[i];
            if ((t.px1 - t.px0 + 1) * (t.py1 - t.py0 + 1) > static_cast<s64>(kSpan) &&
                RowsInBands(cfg, t.pl, t.left, t.lefts, t.right, t.rights, t.px0, t.px1, t.py0, t.py1, t.rowE,
                            t.rowStep, t.rowThreshold))
                continue;
            DrawRows(cfg, t.pl, t.left, t.lefts, t.right, t.rights, t.px0, t.px1, t.py0, t.py1, t.rowE, t.rowStep,
                     t.rowThreshold);
        }
        return;
    }
    d.rowsPerBand = rowsPerBand;
    const u32 bands = static_cast<u32>((rows + rowsPerBand - 1) / rowsPerBand);
    // Each band's triangles in the order they came: counted, then placed.
    d.bandStart.assign(bands + 1, 0);
    for (u32 i = 0; i < count; ++i) {
        const TriangleRows& t = d.triangles[i];
        const u32 b0 = static_cast<u32>((t.py0 - d.y0) / rowsPerBand), b1 = static_cast<u32>((t.py1 - d.y0) / rowsPerBand);
        for (u32 b = b0; b <= b1; ++b) ++d.bandStart[b + 1];
    }
    for (u32 b = 0; b < bands; ++b) d.bandStart[b + 1] += d.bandStart[b];
    d.bandTriangles.resize(d.bandStart[bands]);
    std::vector<u32>& next = d.bandNext;
    next.assign(d.bandStart.begin(), d.bandStart.end() - 1);
    for (u32 i = 0; i < count; ++i) {
        const TriangleRows& t = d.triangles[i];
        const u32 b0 = static_cast<u32>((t.py0 - d.y0) / rowsPerBand), b1 = static_cast<u32>((t.py1 - d.y0) / rowsPerBand);
        for (u32 b = b0; b <= b1; ++b) d.bandTriangles[next[b]++] = i;
    }
    GXDrawThreads::Run(bands, &DrawShareBand, &d);
}

// Keeps a triangle of the open draw (its set-up as RasterTriangle made it); area is twice
// its area in 1/256 pixels.
void Collect(const GXDrawConfig& cfg, const Planes& pl, const EdgeWalk* left, int lefts, const EdgeWalk* right,
             int rights, s64 px0, s64 px1, s64 py0, s64 py1, s64 rowE, s64 rowStep, s64 rowThreshold, s64 area) {
    DrawShare& d = g_share;
    if (!cfg.kernel.tev) {
        // The general shader works in buffers of its own: drawn here, on this thread.
        DrawRows(cfg, pl, left, lefts, right, rights, px0, px1, py0, py1, rowE, rowStep, rowThreshold);
        return;
    }
    if (d.count == kShareMaxTriangles) Flush();
    if (d.count == 0) {
        d.cfg = &cfg;
        d.pixels = 0;
        d.y0 = py0;
        d.y1 = py1;
        d.widths = 0;
        if (d.triangles.empty()) d.triangles.resize(kShareMaxTriangles);
    }
    TriangleRows& t = d.triangles[d.count++];
    t.pl = pl;
    for (int k = 0; k < lefts; ++k) t.left[k] = left[k];
    for (int k = 0; k < rights; ++k) t.right[k] = right[k];
    t.lefts = lefts;
    t.rights = rights;
    t.px0 = px0;
    t.px1 = px1;
    t.py0 = py0;
    t.py1 = py1;
    t.rowE = rowE;
    t.rowStep = rowStep;
    t.rowThreshold = rowThreshold;
    d.pixels += area >> 9;
    d.widths += px1 - px0 + 1;
    d.y0 = std::min(d.y0, py0);
    d.y1 = std::max(d.y1, py1);
}

// Scan-converts one screen triangle; cull tells whether faces may be culled (not for the
// quads that stand for lines and points).
void RasterTriangle(const GXState& st, const GXDrawConfig& cfg, const ScreenVertex* v0, const ScreenVertex* v1,
                    const ScreenVertex* v2, bool cull) {
    s64 X[3], Y[3];
    Snap3(v0, v1, v2, X, Y);
    s64 area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (area == 0) return;
    if (cull) {
        // Positive area: clockwise on screen (y down), a front face.
        if (st.cullMode == GX_CULL_ALL) return;
        if (st.cullMode == GX_CULL_BACK && area < 0) return;
        if (st.cullMode == GX_CULL_FRONT && area > 0) return;
    }
    if (area < 0) {
        std::swap(v1, v2);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        area = -area;
    }

    // Pixel rectangle: bounding box, scissor and frame buffer.
    s64 minX = std::min(X[0], std::min(X[1], X[2])), maxX = std::max(X[0], std::max(X[1], X[2]));
    s64 minY = std::min(Y[0], std::min(Y[1], Y[2])), maxY = std::max(Y[0], std::max(Y[1], Y[2]));
    // Pixel centres (16 p + 8) inside [min, max]: divisions by 16 rounded down are
    // arithmetic shifts.
    s64 px0 = -((8 - minX) >> 4), px1 = (maxX - 8) >> 4;
    s64 py0 = -((8 - minY) >> 4), py1 = (maxY - 8) >> 4;
    s64 sx0 = st.scissorLeft, sy0 = st.scissorTop;
    s64 sx1 = std::min<s64>(static_cast<s64>(st.scissorLeft) + st.scissorWidth, GXFrameBuffer::kWidth) - 1;
    s64 sy1 = std::min<s64>(static_cast<s64>(st.scissorTop) + st.scissorHeight, GXFrameBuffer::kHeight) - 1;
    px0 = std::max(px0, sx0);
    py0 = std::max(py0, sy0);
    px1 = std::min(px1, sx1);
    py1 = std::min(py1, sy1);
    if (px0 > px1 || py0 > py1) return;

    // Edges bounding each row on the left and on the right (a triangle has one or two of
    // each); an edge along a row (a = 0) bounds the rows instead, through E's sign.
    EdgeWalk left[2], right[2];
    s64 rowE = 0, rowStep = 0, rowThreshold = std::numeric_limits<s64>::min();
    int lefts = 0, rights = 0;
    const int from[3] = {0, 1, 2}, to[3] = {1, 2, 0};
    for (int e = 0; e < 3; ++e) {
        s64 xa = X[from[e]], ya = Y[from[e]], xb = X[to[e]], yb = Y[to[e]];
        s64 dx = xb - xa, dy = yb - ya;
        // Top-left rule: pixels exactly on a top or left edge belong to the triangle.
        bool topLeft = dy < 0 || (dy == 0 && dx > 0);
        const s64 threshold = topLeft ? 0 : 1;
        // E at the centre of the first pixel of the first row.
        const s64 e0 = -dy * (16 * px0 + 8 - xa) + dx * (16 * py0 + 8 - ya);
        if (dy < 0) {
            left[lefts++].Start(-dy, dx, e0, threshold);
        } else if (dy > 0) {
            right[rights++].Start(-dy, dx, e0, threshold);
        } else {
            // With a non-zero area only one edge runs along a row.
            rowE = e0;
            rowStep = 16 * dx;
            rowThreshold = threshold;
        }
    }

    // Attribute planes over the snapped positions.
    const f32 x0 = static_cast<f32>(X[0]) / 16.0f, y0 = static_cast<f32>(Y[0]) / 16.0f;
    const f32 x1 = static_cast<f32>(X[1]) / 16.0f, y1 = static_cast<f32>(Y[1]) / 16.0f;
    const f32 x2 = static_cast<f32>(X[2]) / 16.0f, y2 = static_cast<f32>(Y[2]) / 16.0f;
    const f32 ex1 = x1 - x0, ey1 = y1 - y0, ex2 = x2 - x0, ey2 = y2 - y0;
    const f32 invArea = 1.0f / (ex1 * ey2 - ex2 * ey1);
    const u32 nv = cfg.numVaryings;
    Planes pl;
    // Pixel (x, y) is sampled at its centre (x + 0.5, y + 0.5).
    pl.x0 = x0 - 0.5f;
    pl.y0 = y0 - 0.5f;
    u32 k = 0;
#if defined(__SSE2__)
    // Four varyings at a time, the same operations in the same order.
    {
        const __m128 ey2v = _mm_set1_ps(ey2), ey1v = _mm_set1_ps(ey1), ex1v = _mm_set1_ps(ex1),
                     ex2v = _mm_set1_ps(ex2), inv = _mm_set1_ps(invArea);
        for (; k + 4 <= nv; k += 4) {
            const __m128 a = _mm_loadu_ps(v0->v + k);
            const __m128 d1 = _mm_sub_ps(_mm_loadu_ps(v1->v + k), a), d2 = _mm_sub_ps(_mm_loadu_ps(v2->v + k), a);
            _mm_storeu_ps(pl.v0 + k, a);
            _mm_storeu_ps(pl.dvdx + k, _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(d1, ey2v), _mm_mul_ps(d2, ey1v)), inv));
            _mm_storeu_ps(pl.dvdy + k, _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(d2, ex1v), _mm_mul_ps(d1, ex2v)), inv));
        }
    }
#endif
    for (; k < nv; ++k) {
        f32 d1 = v1->v[k] - v0->v[k], d2 = v2->v[k] - v0->v[k];
        pl.v0[k] = v0->v[k];
        pl.dvdx[k] = (d1 * ey2 - d2 * ey1) * invArea;
        pl.dvdy[k] = (d2 * ex1 - d1 * ex2) * invArea;
    }
    const f64 dx64 = static_cast<f64>(X[1] - X[0]) / 16.0, dy64 = static_cast<f64>(Y[1] - Y[0]) / 16.0;
    const f64 dx64b = static_cast<f64>(X[2] - X[0]) / 16.0, dy64b = static_cast<f64>(Y[2] - Y[0]) / 16.0;
    const f64 invArea64 = 1.0 / (dx64 * dy64b - dx64b * dy64);
    const f64 zd1 = v1->z - v0->z, zd2 = v2->z - v0->z;
    pl.z0 = v0->z;
    pl.dzdx = (zd1 * dy64b - zd2 * dy64) * invArea64;
    pl.dzdy = (zd2 * dx64 - zd1 * dx64b) * invArea64;

    if (g_share.open) {
        Collect(cfg, pl, left, lefts, right, rights, px0, px1, py0, py1, rowE, rowStep, rowThreshold, area);
        return;
    }
    if ((px1 - px0 + 1) * (py1 - py0 + 1) > static_cast<s64>(kSpan) &&
        RowsInBands(cfg, pl, left, lefts, right, rights, px0, px1, py0, py1, rowE, rowStep, rowThreshold))
        return;
    DrawRows(cfg, pl, left, lefts, right, rights, px0, px1, py0, py1, rowE, rowStep, rowThreshold);
}

// Projected vertices of the current primitive, found by their serial.
struct Projected {
    u64 primitive = 0;    // the primitive it belongs to
    u32 serial = 0;
    bool inside = false;  // inside every clipping plane: screen holds its projection
    ScreenVertex screen;
};
constexpr u32 kProjected = 256;  // serials a row or two of a mesh apart

u64 g_primitive = 0;  // primitives begun so far

#if defined(__GNUC__)
__attribute__((noinline))
#endif
Projected* MakeProjected() {
    static Projected* p = new Projected[kProjected];
    return p;
}

std::atomic<Projected*> g_projected{nullptr};

inline Projected* ProjectedVertices() {
    Projected* p = g_projected.load(std::memory_order_acquire);
    if (!p) {
        p = MakeProjected();
        g_projected.store(p, std::memory_order_release);
    }
    return p;
}

// Draws a screen-aligned quad p0, p1, p2, p3 (two triangles) without culling.
void RasterQuad(const GXState& st, const GXDrawConfig& cfg, const ScreenVertex* q) {
    RasterTriangle(st, cfg, &q[0], &q[1], &q[2], false);
    RasterTriangle(st, cfg, &q[0], &q[2], &q[3], false);
}

// A vertex whose position is not a finite number (a broken matrix) is dropped with its
// primitive.
bool Finite(const TransformedVertex& v) {
    return std::isfinite(v.clip[0]) && std::isfinite(v.clip[1]) && std::isfinite(v.clip[2]) && std::isfinite(v.clip[3]);
}

// Finite(a) && Finite(b) && Finite(c) for every triangle: a value is finite unless its
// exponent bits are all ones, tested on the twelve at once.
inline bool Finite(const TransformedVertex& a, const TransformedVertex& b, const TransformedVertex& c) {
#if defined(__SSE2__)
    const __m128i e = _mm_set1_epi32(0x7F800000);
    const __m128i ea = _mm_and_si128(_mm_castps_si128(_mm_loadu_ps(a.clip)), e);
    const __m128i eb = _mm_and_si128(_mm_castps_si128(_mm_loadu_ps(b.clip)), e);
    const __m128i ec = _mm_and_si128(_mm_castps_si128(_mm_loadu_ps(c.clip)), e);
    const __m128i bad = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(ea, e), _mm_cmpeq_epi32(eb, e)), _mm_cmpeq_epi32(ec, e));
    return _mm_movemask_epi8(bad) == 0;
#else
    return Finite(a) && Finite(b) && Finite(c);
#endif
}

}  // namespace

const GXDrawConfig& GXRasterizer::Config() { return CurrentConfig(State()); }

void GXRasterizer::BeginPrimitive() {
    EndDraw();
    ++g_primitive;
    GXFrameReuse::NewPrimitive();
}

void GXRasterizer::BeginDraw() {
    BeginPrimitive();
    // With one thread nothing is kept: each triangle is drawn as it comes.
    g_share.threads = GXDrawThreads::Count();
    g_share.open = g_share.threads > 1;
}

void GXRasterizer::EndDraw() {
    g_share.open = false;
    Flush();
}

void GXRasterizer::DrawKept() { Flush(); }

void GXRasterizer::SetShareBandRows(u32 rows) { g_bandRowsSetting = rows; }

void GXRasterizer::Triangle(const TransformedVertex& a, const TransformedVertex& b, const TransformedVertex& c) {
    if (GXFrameReuse::Defer(GXFrameReuse::kTriangle, &a, &b, &c)) return;
    GXState& st = State();
    if (st.cullMode == GX_CULL_ALL || !Finite(a, b, c)) return;
    const GXDrawConfig& cfg = CurrentConfig(st);
    const u32 nv = cfg.numVaryings;
    {
        // Vertices inside every plane are projected once per primitive and reused.
        const TransformedVertex* v[3] = {&a, &b, &c};
        Projected* slot[3];
        const ScreenVertex* screen[3];
        ScreenVertex own[3];
        bool inside = true;
        Projected* const projected = ProjectedVertices();
        for (int i = 0; i < 3 && inside; ++i) {
            const u32 serial = v[i]->serial;
            slot[i] = serial ? &projected[serial % kProjected] : nullptr;
            // A slot that an earlier vertex of this triangle holds stays its.
            for (int j = 0; j < i; ++j)
                if (slot[i] == slot[j] && v[j]->serial != serial) slot[i] = nullptr;
            if (slot[i] && slot[i]->primitive == g_primitive && slot[i]->serial == serial) {
                inside = slot[i]->inside;
                screen[i] = &slot[i]->screen;
                continue;
            }
            ClipVertex clip;
            Pack(cfg, *v[i], clip);
            inside = Inside(clip, st.clipEnabled);
            ScreenVertex* out = slot[i] ? &slot[i]->screen : &own[i];
            if (inside) Project(st, clip, nv, *out);
            if (slot[i]) {
                slot[i]->primitive = g_primitive;
                slot[i]->serial = serial;
                slot[i]->inside = inside;
            }
            screen[i] = out;
        }
        if (inside) {
            RasterTriangle(st, cfg, screen[0], screen[1], screen[2], true);
            return;
        }
    }
    ClipVertex poly[kMaxPolygon];
    Pack(cfg, a, poly[0]);
    Pack(cfg, b, poly[1]);
    Pack(cfg, c, poly[2]);
    int count = 3;
    if (!Inside(poly[0], st.clipEnabled) || !Inside(poly[1], st.clipEnabled) || !Inside(poly[2], st.clipEnabled)) {
        count = ClipPolygon(poly, 3, nv, st.clipEnabled);
        if (count < 3) return;
    }
    ScreenVertex screen[kMaxPolygon];
    for (int i = 0; i < count; ++i) Project(st, poly[i], nv, screen[i]);
    for (int i = 1; i + 1 < count; ++i) RasterTriangle(st, cfg, &screen[0], &screen[i], &screen[i + 1], true);
}

void GXRasterizer::Line(const TransformedVertex& a, const TransformedVertex& b) {
    if (GXFrameReuse::Defer(GXFrameReuse::kLine, &a, &b, nullptr)) return;
    if (!Finite(a) || !Finite(b)) return;
    const GXState& st = State();
    const GXDrawConfig& cfg = Config();
    const u32 nv = cfg.numVaryings;
    ClipVertex seg[2];
    Pack(cfg, a, seg[0]);
    Pack(cfg, b, seg[1]);
    for (int p = 0; p < 7; ++p) {
        if (!PlaneActive(p, st.clipEnabled)) continue;
        f32 d0 = PlaneDistance(p, seg[0]), d1 = PlaneDistance(p, seg[1]);
        if (d0 < 0.0f && d1 < 0.0f) return;
        if (d0 < 0.0f) {
            ClipVertex t;
            Lerp(seg[0], seg[1], d0 / (d0 - d1), nv, t);
            seg[0] = t;
        } else if (d1 < 0.0f) {
            ClipVertex t;
            Lerp(seg[1], seg[0], d1 / (d1 - d0), nv, t);
            seg[1] = t;
        }
    }
    ScreenVertex s[2];
    Project(st, seg[0], nv, s[0]);
    Project(st, seg[1], nv, s[1]);
    // The line is a quad of the line width, widened across its minor axis.
    f32 half = static_cast<f32>(st.lineWidth ? st.lineWidth : 1) / 12.0f;
    if (half < 0.5f) half = 0.5f;
    f32 dx = s[1].x - s[0].x, dy = s[1].y - s[0].y;
    bool xMajor = std::fabs(dx) >= std::fabs(dy);
    f32 ox = xMajor ? 0.0f : half, oy = xMajor ? half : 0.0f;
    ScreenVertex q[4] = {s[0], s[1], s[1], s[0]};
    q[0].x -= ox; q[0].y -= oy;
    q[1].x -= ox; q[1].y -= oy;
    q[2].x += ox; q[2].y += oy;
    q[3].x += ox; q[3].y += oy;
    RasterQuad(st, cfg, q);
}

void GXRasterizer::Point(const TransformedVertex& a) {
    if (GXFrameReuse::Defer(GXFrameReuse::kPoint, &a, nullptr, nullptr)) return;
    if (!Finite(a)) return;
    const GXState& st = State();
    const GXDrawConfig& cfg = Config();
    const u32 nv = cfg.numVaryings;
    ClipVertex c;
    Pack(cfg, a, c);
    if (!Inside(c, st.clipEnabled)) return;
    ScreenVertex s;
    Project(st, c, nv, s);
    f32 half = static_cast<f32>(st.pointSize ? st.pointSize : 1) / 12.0f;
    if (half < 0.5f) half = 0.5f;
    ScreenVertex q[4] = {s, s, s, s};
    q[0].x -= half; q[0].y -= half;
    q[1].x += half; q[1].y -= half;
    q[2].x += half; q[2].y += half;
    q[3].x -= half; q[3].y += half;
    RasterQuad(st, cfg, q);
}

}  // namespace GXImpl

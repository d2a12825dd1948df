#include "Platform/GX/GXFrameReuse.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "Platform/GX/GXCommand.h"
#include "Platform/GX/GXFrameBuffer.h"
#include "Platform/GX/GXRasterizer.h"
#include "Platform/GX/GXState.h"
#include "Platform/GX/GXTexLayout.h"
#include "Platform/GX/GXTexelDecode.h"

namespace GXImpl {

namespace {

static_assert(std::is_trivially_copyable<GXState>::value, "states are kept and compared as bytes");
static_assert(std::is_trivially_copyable<TransformedVertex>::value, "vertices are kept and compared as bytes");

// The bytes of a state that decide what a primitive draws or a copy writes. Vertices come
// here transformed and lit: the vertex formats and arrays, the matrices, the projection
// and the lights shaped them and are read no more, so two primitives with the same
// vertices draw the same whatever those were (and a menu's camera or matrices may be
// loaded anew every frame). Nor does the flag telling the rasterizer to rebuild its set-up
// say anything about the pixels. The rest, from the viewport on, is compared.
constexpr size_t kTransformEnd = offsetof(GXState, vpLeft);
constexpr size_t kLightsAt = offsetof(GXState, chanCtrl), kLightsEnd = offsetof(GXState, numTexGens);
constexpr size_t kStateEnd = offsetof(GXState, pixelConfigDirty);
static_assert(offsetof(GXState, vtxDesc) == 0 && offsetof(GXState, proj) < kTransformEnd, "the transforms lead the state");
static_assert(kTransformEnd < offsetof(GXState, numChans) && offsetof(GXState, numChans) < kLightsAt &&
                  offsetof(GXState, lights) < kLightsEnd && kLightsEnd < offsetof(GXState, tev) &&
                  offsetof(GXState, clearZ) < kStateEnd,
              "the state's blocks in the order compared");
// The bytes of a vertex that decide what it draws: all but its serial, which only lets the
// rasterizer find its projection again.
constexpr size_t kVertexBytes = offsetof(TransformedVertex, serial);
constexpr u32 kNone = ~0u;
constexpr u32 kPixels = GXFrameBuffer::kWidth * GXFrameBuffer::kHeight;
// Bytes a frame may compare and copy (states, texels) before it is given up and drawn as it
// comes: a scene of thousands of textured meshes would cost more to keep than to draw.
constexpr u64 kBudget = 64u << 20;
// Primitives and states a frame may keep: a menu's frame holds a few hundred, the still
// start of the showroom under a menu's car several thousand. Past them the rest of a frame
// is not kept, as with a drawing that never reaches a display copy (a texture drawn frame
// after frame), before it has grown for long.
constexpr size_t kMaxEntries = 8192;
constexpr u32 kMaxSnapshots = 1024;
// A texture copy among a frame's primitives (its entry's snapshot indexes the copies' states).
constexpr GXFrameReuse::Kind kTexCopy = static_cast<GXFrameReuse::Kind>(3);
// Frame buffers kept at points where frames departed from the kept one.
constexpr size_t kMaxFrameSaves = 4;
// A frame buffer is saved, or a putting back counts as a gain, only where the primitives it
// stands for cover at least this many pixels: below, drawing them costs less than copying.
constexpr double kWorthSaving = kPixels / 4.0;
// Checked frames in a row that gain nothing before frames are only watched.
constexpr u32 kMissesToWatch = 3;
// Watched frames before one repeating the last one's start is kept again, at first; doubled
// each time that gained nothing, up to the last.
constexpr u32 kFirstRetry = 8, kLastRetry = 1024;

// Memory a state's primitives read besides the state: the texels of every texture a
// stage samples and the palette of a colour-indexed one, as the sampler finds them.
struct Range {
    const u8* src;
    u32 size;
    bool tlut;  // a palette slot, else a texture map
    u8 slot;
};

// At most a texture and a palette for each texture map, each once however many stages
// sample it; held in place, as they are looked up for every primitive.
struct Ranges {
    Range at[2 * kMaxTexMaps];
    u32 count = 0;
};

Ranges RangesRead(const GXState& st) {
    Ranges out;
    u32 seen = 0;  // texture maps
    u32 stages = st.numTevStages;
    stages = stages < 1 ? 1 : (stages > static_cast<u32>(kMaxTevStages) ? kMaxTevStages : stages);
    for (u32 s = 0; s < stages; ++s) {
        const u8 map = st.tev[s].texMap;
        if (map >= kMaxTexMaps || !st.texMapLoaded[map] || (seen >> map & 1)) continue;
        seen |= 1u << map;
        const GXTexObj& obj = st.texMaps[map];
        if (!obj.data) continue;
        // The levels SamplerSetup::Build reads.
        const u32 w = obj.width ? obj.width : 1, h = obj.height ? obj.height : 1;
        const u32 bits = GXTexLayout::BitsPerTexel(obj.format);
        if (bits) {
            u32 levels = 1;
            if (obj.flags & 1) {
                levels = static_cast<u32>(obj.maxLod / 16.0f) + 1;
                levels = std::min(levels, std::min(GXTexLayout::MaxLevels(w, h), 16u));
            }
            // Up to the last texel of the last level: the rounding after it may lie past
            // the program's buffer.
            const u32 last = levels - 1;
            const u64 lw = std::max(1u, w >> last), lh = std::max(1u, h >> last);
            const u64 size = GXTexLayout::LevelOffset(w, h, obj.format, last) + (lw * lh * bits + 7) / 8;
            out.at[out.count++] = {static_cast<const u8*>(obj.data), static_cast<u32>(size), false, map};
        }
        if (GXTexelDecode::IsIndexed(obj.format) && obj.tlut < static_cast<u32>(kMaxTluts)) {
            const TlutSlot& t = st.tluts[obj.tlut];
            if (t.data && t.numEntries)
                out.at[out.count++] = {t.data, static_cast<u32>(t.numEntries) * 2u, true, static_cast<u8>(obj.tlut)};
        }
    }
    return out;
}

// The bytes of a range a primitive may read: all of them, or a rectangle of the texels of
// level 0, rows row0 to row0 + rows - 1 (stride bytes each), bytes col0 to col0 + cols - 1
// of each.
struct Area {
    bool whole = false;
    u32 row0 = 0, rows = 0, col0 = 0, cols = 0, stride = 0;
    static Area All() {
        Area a;
        a.whole = true;
        return a;
    }
    bool Empty() const { return !whole && (rows == 0 || cols == 0); }
    bool Covers(const Area& a) const {
        if (whole) return true;
        if (a.whole || Empty() || a.stride != stride) return false;
        return a.row0 >= row0 && a.row0 + a.rows <= row0 + rows && a.col0 >= col0 && a.col0 + a.cols <= col0 + cols;
    }
    u64 Size(u32 rangeSize) const { return whole ? rangeSize : static_cast<u64>(rows) * cols; }
};

struct Texels {
    const u8* src;
    std::vector<u8> bytes;
    bool Same(const Range& at) const {
        return at.size == bytes.size() && std::memcmp(at.src, bytes.data(), bytes.size()) == 0;
    }
    // The same over an area of the range only.
    bool SameIn(const Range& at, const Area& area) const {
        if (area.whole) return Same(at);
        if (at.size != bytes.size()) return false;
        for (u32 y = area.row0; y < area.row0 + area.rows; ++y) {
            const size_t from = static_cast<size_t>(y) * area.stride + area.col0;
            if (std::memcmp(at.src + from, bytes.data() + from, area.cols) != 0) return false;
        }
        return true;
    }
};

// The texels from lo to hi (texture coordinates, times size) and their bilinear
// neighbours, margin texels more each way, brought into the level by the wrap mode: first
// and last, false when they cover the level or wrap across its edge.
bool Band(double lo, double hi, double margin, u32 size, u8 wrap, u32& first, u32& last) {
    const double a = std::floor(lo * size - 0.5 - margin), b = std::floor(hi * size + 0.5 + margin);
    if (!(b - a + 1.0 < size)) return false;
    s64 y0 = static_cast<s64>(a), y1 = static_cast<s64>(b);
    const s64 n = size;
    if (wrap == GX_CLAMP) {
        if (y1 < 0) y0 = y1 = 0;
        else if (y0 > n - 1) y0 = y1 = n - 1;
        y0 = std::max<s64>(y0, 0);
        y1 = std::min<s64>(y1, n - 1);
    } else {
        y0 = ((y0 % n) + n) % n;
        y1 = ((y1 % n) + n) % n;
        if (y0 > y1) return false;  // across the seam
    }
    first = static_cast<u32>(y0);
    last = static_cast<u32>(y1);
    return true;
}

// The area of a range that a primitive may read. A line of text draws a glyph a primitive
// from one page of its font: comparing the whole page for every glyph cost more than the
// glyphs' drawing. A flat triangle (the same w and q at its three vertices, as a picture or
// a glyph laid on the screen) reads its texture at coordinates between its vertices', up to
// the rounding of the interpolation, which a margin covers: the texels of level 0 that
// those coordinates and their bilinear neighbours reach. Anything else (lines and points,
// mipmaps, mirroring, perspective, palettes, compressed blocks) is taken as reading the
// whole range.
Area Needed(const GXState& st, const Range& range, GXFrameReuse::Kind kind, const TransformedVertex* const (&v)[3]) {
    const Area whole = Area::All();
    if (range.tlut || kind != GXFrameReuse::kTriangle) return whole;
    const GXTexObj& obj = st.texMaps[range.slot];
    const auto wraps = [](u8 wrap) { return wrap == GX_CLAMP || wrap == GX_REPEAT; };
    if ((obj.flags & 1) || !wraps(obj.wrapS) || !wraps(obj.wrapT)) return whole;
    const u32 w = obj.width ? obj.width : 1, h = obj.height ? obj.height : 1;
    // Texels stored row by row (compressed blocks are not).
    const u32 bits = obj.format == GX_TF_CMPR ? 0 : GXTexLayout::BitsPerTexel(obj.format);
    if (!bits) return whole;
    const f32 cw = v[0]->clip[3];
    if (!(cw > 0.0f) || v[1]->clip[3] != cw || v[2]->clip[3] != cw) return whole;
    // The triangle on the screen, in pixels: its shortest altitude bounds how fast the
    // coordinates change from pixel to pixel, and so the size of the interpolation's terms.
    const double sx = std::fabs(st.vpWidth) * 0.5 / cw, sy = std::fabs(st.vpHeight) * 0.5 / cw;
    double px[3], py[3];
    for (int k = 0; k < 3; ++k) {
        px[k] = v[k]->clip[0] * sx;
        py[k] = v[k]->clip[1] * sy;
    }
    const double area2 = std::fabs((px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]));
    double longest = 0.0;
    for (int k = 0; k < 3; ++k)
        longest = std::max(longest, std::hypot(px[(k + 1) % 3] - px[k], py[(k + 1) % 3] - py[k]));
    if (!(area2 >= 1.0) || !(longest < 1.0e5)) return whole;
    const double altitude = area2 / longest;
    const u32 stages = std::min<u32>(std::max<u32>(st.numTevStages, 1), kMaxTevStages);
    double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL}, top = 0.0;
    for (u32 s = 0; s < stages; ++s) {
        if (st.tev[s].texMap != range.slot) continue;
        const u8 coord = st.tev[s].texCoord;
        if (coord >= kMaxTexGens) return whole;
        const f32 q = v[0]->tex[coord][2];
        if (!(q != 0.0f) || v[1]->tex[coord][2] != q || v[2]->tex[coord][2] != q) return whole;
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 2; ++c) {
                const double x = static_cast<double>(v[k]->tex[coord][c]) / q;
                if (!(std::fabs(x) < 1024.0)) return whole;
                lo[c] = std::min(lo[c], x);
                hi[c] = std::max(hi[c], x);
                top = std::max(top, std::fabs(x));
            }
    }
    if (!(lo[0] <= hi[0])) return whole;
    // The planes' terms reach the coordinates plus their change across the screen; their
    // rounding stays far below a thousandth of a percent of that.
    const double spread = std::max(hi[0] - lo[0], hi[1] - lo[1]);
    const double reach = top + spread / altitude * 8192.0;
    const double margin = 2.0 + reach * std::max(w, h) * 1.0e-5;
    u32 x0, x1, y0, y1;
    if (!Band(lo[1], hi[1], margin, h, obj.wrapT, y0, y1)) return whole;
    Area a;
    a.row0 = y0;
    a.rows = y1 - y0 + 1;
    // Rows stored one after another, whole bytes each (else the whole range: 4-bit rows of
    // an odd width share a byte).
    const u64 rowBits = static_cast<u64>(w) * bits;
    if (rowBits % 8) return whole;
    a.stride = static_cast<u32>(rowBits / 8);
    if (Band(lo[0], hi[0], margin, w, obj.wrapS, x0, x1)) {
        a.col0 = static_cast<u32>(static_cast<u64>(x0) * bits / 8);
        a.cols = static_cast<u32>((static_cast<u64>(x1 + 1) * bits + 7) / 8) - a.col0;
    } else {
        a.col0 = 0;
        a.cols = a.stride;
    }
    if (static_cast<u64>(a.row0 + a.rows) * a.stride > range.size) return whole;
    return a;
}

struct Snapshot {
    GXState state;
    std::vector<Range> ranges;
    std::vector<u32> texels;  // the copy of each range's memory (in pool)
};

struct Entry {
    GXFrameReuse::Kind kind;
    u32 snapshot;
    TransformedVertex v[3];
};

// Off: nothing is kept (before the first copy, or switched off). Check: the frame has so
// far repeated the kept one. Record: it is kept as it is drawn. Watch: frames have been new
// too often to be worth keeping; each is drawn as it comes, and the keeping starts again
// after a frame whose vertices' signature (taken of every frame) is the last one's: the
// scene may stand still.
// Stopped: the frame went where it cannot be kept (a write outside the commands, too
// costly, or past a point where it departed as the last one did); nothing more is checked
// or recorded, and what was kept before that point stays.
enum class Mode { Off, Check, Record, Watch, Stopped };

// The frame buffer as the kept frame left it before its entry at.
struct FrameSave {
    size_t at;
    std::vector<u32> color, depth;
};

// A texture copy of the kept frame: the state it ran in and its clear.
struct TexCopy {
    GXState state;
    u8 clear;
};

struct Reuse {
    bool enabled = true;
    Mode mode = Mode::Off;
    // The kept frame: the frame buffer it started from, its primitives, the state and
    // bytes of its display copy.
    std::vector<u32> startColor, startDepth;
    std::vector<Entry> entries;
    // Snapshots and texel copies in use are the first snapshotCount and poolCount; those
    // after are kept for reuse, so that a frame kept again allocates nothing.
    std::vector<std::unique_ptr<Snapshot>> snapshots;
    std::vector<std::unique_ptr<Texels>> pool;
    u32 snapshotCount = 0, poolCount = 0;
    std::unique_ptr<GXState> keptState;  // the state kept primitives are drawn in
    std::unique_ptr<GXState> copyState;
    u8 copyClear = 0;
    std::vector<u8> display;
    bool endIsStart = false;  // its copy's clear gave back the frame buffer it started from
    bool valid = false;       // a frame that can be checked against
    bool whole = false;       // kept whole, with the bytes of its display copy
    // Its texture copies (the first texCopyCount in use), and frame buffers saved on the way.
    std::vector<std::unique_ptr<TexCopy>> texCopies;
    u32 texCopyCount = 0;
    std::vector<FrameSave> saves;
    bool partsEnabled = true;
    // The frame being sent.
    size_t next = 0;           // Check: the kept primitives it has repeated
    size_t drawnTo = 0;        // Check: those of them the frame buffer holds
    u32 current = kNone;       // the snapshot its state was last found equal to
    u64 commandsAt = 0;        // GXCommand::CommandsRun then
    // The bytes of each of that snapshot's ranges found to hold its copies since the last
    // GXBegin (all of them: nothing more to compare for this primitive).
    Area verified[2 * kMaxTexMaps];
    bool allVerified = false;
    bool pure = true;          // only primitives and the display copy touched the frame buffer
    bool drawing = false;      // kept primitives being drawn: they go straight through
    bool checked = false;      // it started as the kept frame's repeat
    bool gained = false;       // it was spared drawing by a frame buffer put back
    bool complete = true;      // every primitive and copy of it so far is kept
    // Checked frames in a row that turned out new.
    u32 misses = 0;
    // The signatures of the frame being drawn and of the last, and of the last frame that
    // cost too much to keep: while frames repeat it, they are only watched.
    u64 signature = 0, lastSignature = 0, tooCostly = 0;
    // The same of the frame's primitives before its first copy or write outside the
    // commands (taken once it is known), of the last frame's, and of those before it.
    u64 startSignature = 0, lastStartSignature = 0;
    u32 startPrimitives = 0, lastStartPrimitives = 0;
    bool startSigned = false;
    // Watched frames so far, and after how many a repeated start is kept again.
    u32 watched = 0, retryAfter = kFirstRetry;
    bool retrying = false;  // the keeping started again on a repeated start
    bool gaveUp = false;  // the frame being drawn cost too much
    u64 copiesKept = 0, partsRestored = 0;
    u64 spent = 0;  // bytes compared and copied for the frame
};

Reuse& R() {
    static Reuse* r = new Reuse();
    return *r;
}

// The stretches of a state compared: those above, less the addresses of the texels and
// palettes, whose contents are compared instead (a picture streamed through two buffers
// changes its address every frame, not its texels).
struct Stretch {
    size_t at, end;
};

std::vector<Stretch> MakeStretches() {
    std::vector<Stretch> out;
    size_t at = kTransformEnd;
    const auto skip = [&](size_t from, size_t to) {
        if (from > at) out.push_back({at, from});
        at = to;
    };
    skip(kLightsAt, kLightsEnd);
    for (int m = 0; m < kMaxTexMaps; ++m) {
        const size_t p = offsetof(GXState, texMaps) + m * sizeof(GXTexObj) + offsetof(GXTexObj, data);
        skip(p, p + sizeof(void*));
    }
    for (int t = 0; t < kMaxTluts; ++t) {
        const size_t p = offsetof(GXState, tluts) + t * sizeof(TlutSlot) + offsetof(TlutSlot, data);
        skip(p, p + sizeof(void*));
    }
    skip(kStateEnd, kStateEnd);
    return out;
}

bool StateSame(const GXState& a, const GXState& b) {
    static const std::vector<Stretch> stretches = MakeStretches();
    const u8* x = reinterpret_cast<const u8*>(&a);
    const u8* y = reinterpret_cast<const u8*>(&b);
    for (const Stretch& s : stretches)
        if (std::memcmp(x + s.at, y + s.at, s.end - s.at) != 0) return false;
    return true;
}

// Whether the memory the state in force reads holds what s's kept copies hold (the two
// states being the same but for addresses, their ranges pair up).
// Nothing of the current snapshot's ranges is known to hold its copies (a new GXBegin, or
// another snapshot).
void Unverified(Reuse& r) {
    r.allVerified = false;
    for (Area& v : r.verified) v = Area();
}

// Whether the memory the state in force reads for the primitive v holds what s's kept
// copies hold (the two states being the same but for addresses, their ranges pair up),
// where the primitive may read it: an area found the same since the last GXBegin is not
// compared again.
bool TexelsSame(Reuse& r, const Snapshot& s, const GXState& st, GXFrameReuse::Kind kind,
                const TransformedVertex* const (&v)[3]) {
    if (r.allVerified) return true;
    const Ranges now = RangesRead(st);
    if (now.count != s.ranges.size()) return false;
    bool all = true;
    for (u32 i = 0; i < now.count; ++i) {
        Area& done = r.verified[i];
        if (!done.whole) {
            const Area need = Needed(st, now.at[i], kind, v);
            if (!done.Covers(need)) {
                r.spent += need.Size(now.at[i].size);
                if (!r.pool[s.texels[i]]->SameIn(now.at[i], need)) return false;
                done = need;
            }
        }
        all = all && done.whole;
    }
    r.allVerified = all;
    return true;
}

bool StartSame(const Reuse& r) {
    return std::memcmp(GXFrameBuffer::RawColor(), r.startColor.data(), kPixels * 4) == 0 &&
           std::memcmp(GXFrameBuffer::RawDepth(), r.startDepth.data(), kPixels * 4) == 0;
}

void Forget(Reuse& r) {
    r.entries.clear();
    r.snapshotCount = 0;
    r.poolCount = 0;
    r.texCopyCount = 0;
    r.saves.clear();
    r.valid = false;
    r.whole = false;
    r.current = kNone;
}

// Keeps the kept frame's first n entries only, with the snapshots, texel copies, texture
// copies and saved frame buffers they use.
void Truncate(Reuse& r, size_t n) {
    r.entries.resize(n);
    u32 snapshots = 0, copies = 0, pool = 0;
    for (const Entry& e : r.entries) {
        if (e.kind == kTexCopy) copies = std::max(copies, e.snapshot + 1);
        else snapshots = std::max(snapshots, e.snapshot + 1);
    }
    for (u32 s = 0; s < snapshots; ++s)
        for (u32 t : r.snapshots[s]->texels) pool = std::max(pool, t + 1);
    r.snapshotCount = snapshots;
    r.texCopyCount = copies;
    r.poolCount = pool;
    r.current = kNone;
    r.saves.erase(std::remove_if(r.saves.begin(), r.saves.end(), [n](const FrameSave& f) { return f.at > n; }),
                  r.saves.end());
}

// Keeps the state in force (and the texels it reads) as a new snapshot, for the primitive
// v: a range whose last copy holds what the primitive reads there (a new colour for the
// next line of text, over the same page) shares that copy, else it is copied whole.
u32 Snap(Reuse& r, const GXState& st, GXFrameReuse::Kind kind, const TransformedVertex* const (&v)[3]) {
    if (r.snapshotCount == r.snapshots.size()) r.snapshots.push_back(std::make_unique<Snapshot>());
    Snapshot* s = r.snapshots[r.snapshotCount].get();
    std::memcpy(static_cast<void*>(&s->state), &st, sizeof st);
    s->texels.clear();
    const Ranges ranges = RangesRead(st);
    s->ranges.assign(ranges.at, ranges.at + ranges.count);
    Unverified(r);
    bool all = true;
    for (u32 i = 0; i < ranges.count; ++i) {
        const Range& range = ranges.at[i];
        u32 found = kNone;
        for (u32 t = r.poolCount; t-- > 0;) {
            const Texels& k = *r.pool[t];
            if (k.src != range.src || k.bytes.size() != range.size) continue;
            const Area need = Needed(st, range, kind, v);
            r.spent += need.Size(range.size);
            if (k.SameIn(range, need)) {
                found = t;
                r.verified[i] = need;
            }
            break;
        }
        if (found == kNone) {
            r.spent += range.size;
            found = r.poolCount++;
            if (found == r.pool.size()) r.pool.push_back(std::make_unique<Texels>());
            r.pool[found]->src = range.src;
            r.pool[found]->bytes.assign(range.src, range.src + range.size);
            r.verified[i] = Area::All();
        }
        all = all && r.verified[i].whole;
        s->texels.push_back(found);
    }
    r.allVerified = all;
    return r.snapshotCount++;
}

void Draw(const Entry& e) {
    GXRasterizer::BeginPrimitive();
    switch (e.kind) {
    case GXFrameReuse::kTriangle: GXRasterizer::Triangle(e.v[0], e.v[1], e.v[2]); break;
    case GXFrameReuse::kLine: GXRasterizer::Line(e.v[0], e.v[1]); break;
    case GXFrameReuse::kPoint: GXRasterizer::Point(e.v[0]); break;
    }
}

// The kept entries from to to, drawn each in its kept state over the kept copies of its
// texels (the program may have written its own since).
void DrawRange(Reuse& r, size_t from, size_t to) {
    if (from >= to) return;
    GXState* live = g_state.load(std::memory_order_acquire);
    if (!r.keptState) r.keptState = std::make_unique<GXState>();
    GXState* const kept = r.keptState.get();
    r.drawing = true;
    u32 in = kNone;
    for (size_t i = from; i < to; ++i) {
        const Entry& e = r.entries[i];
        if (e.kind == kTexCopy) continue;  // run as it came, the frame buffer brought to it
        if (e.snapshot != in) {
            in = e.snapshot;
            const Snapshot& s = *r.snapshots[in];
            std::memcpy(static_cast<void*>(kept), &s.state, sizeof s.state);
            for (size_t k = 0; k < s.ranges.size(); ++k) {
                const u8* copy = r.pool[s.texels[k]]->bytes.data();
                if (s.ranges[k].tlut) kept->tluts[s.ranges[k].slot].data = copy;
                else kept->texMaps[s.ranges[k].slot].data = const_cast<u8*>(copy);
            }
            kept->pixelConfigDirty = true;
            g_state.store(kept, std::memory_order_release);
        }
        Draw(e);
    }
    g_state.store(live, std::memory_order_release);
    live->pixelConfigDirty = true;
    r.drawing = false;
}

// Roughly the pixels the kept primitives from to to cover (a triangle reaching behind the
// eye, or a line or point, counted as large and small): what putting the frame buffer back
// instead of drawing them spares.
double Coverage(const Reuse& r, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to && sum < kWorthSaving; ++i) {
        const Entry& e = r.entries[i];
        if (e.kind != GXFrameReuse::kTriangle) {
            sum += e.kind == kTexCopy ? 0.0 : 1.0;
            continue;
        }
        const GXState& st = r.snapshots[e.snapshot]->state;
        double px[3], py[3];
        bool front = true;
        for (int k = 0; k < 3; ++k) {
            const f32 w = e.v[k].clip[3];
            if (!(w > 0.0f)) front = false;
            px[k] = front ? e.v[k].clip[0] / w * std::fabs(st.vpWidth) * 0.5 : 0.0;
            py[k] = front ? e.v[k].clip[1] / w * std::fabs(st.vpHeight) * 0.5 : 0.0;
        }
        const double area = front ? 0.5 * std::fabs((px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]))
                                  : static_cast<double>(kPixels);
        sum += std::isfinite(area) ? std::min(area, static_cast<double>(kPixels)) : static_cast<double>(kPixels);
    }
    return sum;
}

void SaveFrame(Reuse& r, size_t at) {
    FrameSave* slot = nullptr;
    for (FrameSave& f : r.saves)
        if (f.at == at) slot = &f;
    if (!slot) {
        if (r.saves.size() < kMaxFrameSaves) r.saves.emplace_back();
        slot = &r.saves.back();
    }
    slot->at = at;
    slot->color.assign(GXFrameBuffer::RawColor(), GXFrameBuffer::RawColor() + kPixels);
    slot->depth.assign(GXFrameBuffer::RawDepth(), GXFrameBuffer::RawDepth() + kPixels);
}

// The frame has repeated the kept one's entries up to next, those from drawnTo on left
// undrawn: the frame buffer is brought to that point, put back as the kept frame left it
// at the latest point saved on the way and the rest drawn. Drawing what covers much
// saves the frame buffer there for the next frame that comes this way.
void Materialize(Reuse& r) {
    if (r.next <= r.drawnTo) {
        r.drawnTo = r.next;
        return;
    }
    const FrameSave* best = nullptr;
    for (const FrameSave& f : r.saves)
        if (f.at > r.drawnTo && f.at <= r.next && (!best || f.at > best->at)) best = &f;
    size_t from = r.drawnTo;
    if (best) {
        std::memcpy(GXFrameBuffer::RawColor(), best->color.data(), kPixels * 4);
        std::memcpy(GXFrameBuffer::RawDepth(), best->depth.data(), kPixels * 4);
        ++r.partsRestored;
        if (Coverage(r, from, best->at) >= kWorthSaving) r.gained = true;
        from = best->at;
    }
    DrawRange(r, from, r.next);
    if (r.partsEnabled && r.next > from && Coverage(r, from, r.next) >= kWorthSaving) SaveFrame(r, r.next);
    r.drawnTo = r.next;
}

// The frame departs from the kept one at next: the frame buffer brought there, the kept
// frame cut there, and the rest of the frame recorded after it, unless it departed at a
// point where the frame buffer was saved (the way the last frame went: nothing new to
// learn) or record is false.
void Diverge(Reuse& r, bool record) {
    bool known = false;
    for (const FrameSave& f : r.saves) known = known || f.at == r.next;
    Materialize(r);
    Truncate(r, r.next);
    r.whole = false;
    r.valid = false;
    r.mode = known || !record ? Mode::Stopped : Mode::Record;
    if (r.mode == Mode::Stopped) r.complete = false;
}

void Record(Reuse& r, GXFrameReuse::Kind kind, const TransformedVertex* const (&v)[3]) {
    const GXState& st = State();
    r.spent += sizeof(Entry);
    const u64 run = GXCommand::CommandsRun();
    if (r.current == kNone || (run != r.commandsAt && (r.spent += kStateEnd, !StateSame(st, r.snapshots[r.current]->state))) ||
        !TexelsSame(r, *r.snapshots[r.current], st, kind, v)) {
        r.current = Snap(r, st, kind, v);
    }
    r.commandsAt = run;
    Entry e;
    e.kind = kind;
    e.snapshot = r.current;
    for (int i = 0; i < 3; ++i) {
        if (v[i]) std::memcpy(static_cast<void*>(&e.v[i]), v[i], sizeof e.v[i]);
        else std::memset(static_cast<void*>(&e.v[i]), 0, sizeof e.v[i]);
        e.v[i].serial = 0;
    }
    r.entries.push_back(e);
}

bool Repeats(Reuse& r, GXFrameReuse::Kind kind, const TransformedVertex* const (&v)[3]) {
    if (r.next >= r.entries.size()) return false;
    const Entry& e = r.entries[r.next];
    r.spent += sizeof(Entry);
    if (e.kind != kind) return false;
    for (int i = 0; i < 3; ++i)
        if (v[i] && std::memcmp(&e.v[i], v[i], kVertexBytes) != 0) return false;
    const Snapshot& s = *r.snapshots[e.snapshot];
    const u64 run = GXCommand::CommandsRun();
    if (e.snapshot != r.current || run != r.commandsAt) {
        r.spent += kStateEnd;
        if (!StateSame(State(), s.state)) return false;
    }
    if (e.snapshot != r.current) Unverified(r);
    if (!TexelsSame(r, s, State(), kind, v)) {
        Unverified(r);
        return false;
    }
    r.current = e.snapshot;
    r.commandsAt = run;
    return true;
}

// A frame checked against the kept one gained nothing: kMissesToWatch times running (twice
// when frames are kept only whole), and the frames are watched instead.
bool Missed(Reuse& r) { return ++r.misses >= (r.partsEnabled ? kMissesToWatch : 2u); }

// Mixes the positions of a primitive's vertices into the signature: a scene that moves
// moves them. A cheap one: equal signatures only make the keeping start again, they are
// never taken for equal frames.
void Sign(Reuse& r, const TransformedVertex* const (&v)[3]) {
    u64 h = r.signature;
    for (const TransformedVertex* p : v) {
        if (!p) continue;
        u64 words[2];
        static_assert(sizeof words == sizeof p->clip, "the position in two words");
        std::memcpy(words, p->clip, sizeof words);
        for (u64 word : words) {
            h = (h ^ word) * 0x100000001B3ull;
            h ^= h >> 29;
        }
    }
    r.signature = h + 1;
    if (!r.startSigned) ++r.startPrimitives;
}

// The frame costs too much to keep: what was left undrawn is drawn, and the rest of it
// goes straight through; what was kept before stays.
void GiveUp(Reuse& r) {
    if (r.mode == Mode::Check) Diverge(r, false);
    r.gaveUp = true;
    r.complete = false;
    if (r.partsEnabled) {
        r.mode = Mode::Stopped;
        return;
    }
    // Kept only whole: nothing of it is worth keeping, and the frames are watched.
    Forget(r);
    Missed(r);
    r.mode = Mode::Watch;
}

// The frame's start (its primitives before its first copy or write outside the
// commands) is known.
void SignStart(Reuse& r) {
    if (r.startSigned) return;
    r.startSigned = true;
    r.startSignature = r.signature;
}

// A new frame begins: watched after frames that were new too often, until one repeats the
// last one's vertices; else checked against the kept one when it starts from the same
// frame buffer, or recorded to be kept.
void Start(Reuse& r, bool untouched, bool watch) {
    r.pure = true;
    r.next = 0;
    r.drawnTo = 0;
    r.current = kNone;
    Unverified(r);
    r.checked = false;
    r.gained = false;
    r.complete = true;
    r.spent = 0;
    r.lastStartSignature = r.startSigned ? r.startSignature : r.signature;
    r.lastSignature = r.signature;
    r.signature = 0;
    r.lastStartPrimitives = r.startPrimitives;
    r.startSignature = 0;
    r.startPrimitives = 0;
    r.startSigned = false;
    r.gaveUp = false;
    if (!r.enabled) {
        r.mode = Mode::Off;
        return;
    }
    if (watch) {
        r.mode = Mode::Watch;
        Forget(r);
        return;
    }
    if (r.valid && (r.whole || r.partsEnabled) && (untouched || StartSame(r))) {
        r.mode = Mode::Check;
        r.checked = true;
        return;
    }
    Forget(r);
    r.startColor.assign(GXFrameBuffer::RawColor(), GXFrameBuffer::RawColor() + kPixels);
    r.startDepth.assign(GXFrameBuffer::RawDepth(), GXFrameBuffer::RawDepth() + kPixels);
    r.mode = Mode::Record;
}

}  // namespace

bool GXFrameReuse::Defer(Kind kind, const TransformedVertex* a, const TransformedVertex* b, const TransformedVertex* c) {
    Reuse& r = R();
    if (r.mode == Mode::Off || r.drawing) return false;
    const TransformedVertex* const v[3] = {a, b, c};
    Sign(r, v);
    if (r.mode == Mode::Watch || r.mode == Mode::Stopped) return false;
    if (r.mode == Mode::Check) {
        if (Repeats(r, kind, v)) {
            ++r.next;
            if (r.spent > kBudget) GiveUp(r);  // drawn there with those before it
            return true;
        }
        Diverge(r, true);
        if (r.mode != Mode::Record) return false;
    }
    Record(r, kind, v);
    // Too costly, or a frame that never ends (drawn with no display copy) growing.
    if (r.spent > kBudget || r.entries.size() > kMaxEntries || r.snapshotCount > kMaxSnapshots) GiveUp(r);
    return false;
}

void GXFrameReuse::NewPrimitive() { Unverified(R()); }

void GXFrameReuse::Settle(bool readOnly) {
    // Triangles of a draw still open are drawn first.
    GXRasterizer::DrawKept();
    Reuse& r = R();
    if (r.drawing) return;
    if (r.mode == Mode::Check) Materialize(r);
    if (readOnly) return;
    SignStart(r);
    r.pure = false;
    // The frame cannot be kept past this point: the rest of it is neither checked nor
    // recorded (a texture drawn and copied out frame after frame, with no display copy,
    // keeps what came before the first copy).
    if (r.mode == Mode::Check) Diverge(r, false);
    if (r.mode == Mode::Record) {
        r.mode = Mode::Stopped;
        r.complete = false;
    }
}

void GXFrameReuse::TextureCopy(u8 clear) {
    Reuse& r = R();
    if (!r.partsEnabled) {
        Settle(false);
        return;
    }
    GXRasterizer::DrawKept();
    if (r.drawing) return;
    SignStart(r);
    r.pure = false;
    if (r.mode == Mode::Check) {
        Materialize(r);
        const Entry* e = r.next < r.entries.size() ? &r.entries[r.next] : nullptr;
        if (e && e->kind == kTexCopy) {
            const TexCopy& kept = *r.texCopies[e->snapshot];
            r.spent += kStateEnd;
            if (kept.clear == clear && StateSame(State(), kept.state)) {
                // Run as it comes, over the frame buffer as the kept frame had it here.
                r.drawnTo = ++r.next;
                r.current = kNone;
                return;
            }
        }
        Diverge(r, true);
    }
    if (r.mode != Mode::Record) return;
    if (r.texCopyCount == r.texCopies.size()) r.texCopies.push_back(std::make_unique<TexCopy>());
    TexCopy& copy = *r.texCopies[r.texCopyCount];
    std::memcpy(static_cast<void*>(&copy.state), &State(), sizeof copy.state);
    copy.clear = clear;
    Entry e;
    std::memset(static_cast<void*>(&e), 0, sizeof e);
    e.kind = kTexCopy;
    e.snapshot = r.texCopyCount++;
    r.entries.push_back(e);
    r.current = kNone;
    r.spent += sizeof(GXState);
}

bool GXFrameReuse::CopyKept(void* dest, const Lines& lines, u8 clear) {
    Reuse& r = R();
    if (r.mode != Mode::Check) return false;
    // The same state gives the same lines, over a frame buffer left as the frame found it.
    if (r.whole && r.drawnTo == 0 && r.next == r.entries.size() && r.endIsStart && clear == r.copyClear &&
        StateSame(State(), *r.copyState)) {
        for (u32 j = 0; j < lines.count; ++j)
            std::memcpy(static_cast<u8*>(dest) + static_cast<size_t>(j) * lines.stride,
                        r.display.data() + static_cast<size_t>(j) * lines.bytes, lines.bytes);
        ++r.copiesKept;
        r.misses = 0;
        r.retryAfter = kFirstRetry;
        // The frame buffer was never touched: it is still the kept frame's start.
        Start(r, true, false);
        return true;
    }
    Materialize(r);
    // A frame that ended before the kept one did is kept as far as it went.
    if (r.next != r.entries.size()) Diverge(r, true);
    return false;
}

void GXFrameReuse::CopyDone(const void* dest, const Lines& lines, u8 clear) {
    Reuse& r = R();
    if (r.mode == Mode::Check) {  // a copy that read nothing
        Materialize(r);
        if (r.next != r.entries.size()) Diverge(r, true);
    }
    SignStart(r);
    if (r.mode == Mode::Check || r.mode == Mode::Record || r.mode == Mode::Stopped) {
        // Kept whole when it only drew and copied the display, every primitive kept;
        // else its start, up to where it went beyond keeping.
        r.whole = false;
        if (r.pure && r.complete && dest) {
            r.display.resize(static_cast<size_t>(lines.count) * lines.bytes);
            for (u32 j = 0; j < lines.count; ++j)
                std::memcpy(r.display.data() + static_cast<size_t>(j) * lines.bytes,
                            static_cast<const u8*>(dest) + static_cast<size_t>(j) * lines.stride, lines.bytes);
            if (!r.copyState) r.copyState = std::make_unique<GXState>();
            std::memcpy(static_cast<void*>(r.copyState.get()), &State(), sizeof(GXState));
            r.copyClear = clear;
            r.endIsStart = StartSame(r);
            r.whole = true;
        }
        r.valid = r.whole || (r.partsEnabled && !r.entries.empty());
    }
    if (r.gaveUp) r.tooCostly = r.signature;
    bool watch = false;
    if (r.mode == Mode::Watch) {
        ++r.watched;
        const bool still = r.signature == r.lastSignature && r.signature != r.tooCostly;
        // The same start as the last frame's, drawn with primitives, tried again now and
        // then: a still scene under something that moves.
        const bool sameStart = r.partsEnabled && r.startPrimitives > 0 && r.startPrimitives == r.lastStartPrimitives &&
                               r.startSignature == r.lastStartSignature && r.watched >= r.retryAfter;
        watch = !still && !sameStart;
        if (!watch) {
            r.retrying = !still;
            r.watched = 0;
            r.misses = 0;
        }
    } else if (r.checked) {
        if (r.gained || r.mode == Mode::Check) {
            r.misses = 0;
            r.retrying = false;
            r.retryAfter = kFirstRetry;
        } else {
            watch = Missed(r);
        }
    }
    if (watch && r.mode != Mode::Watch) {
        // Back to watching: a retry that gained nothing waits twice as long next time.
        if (r.retrying) r.retryAfter = std::min(r.retryAfter * 2, kLastRetry);
        r.retrying = false;
        r.watched = 0;
    }
    Start(r, r.whole && r.endIsStart, watch);
}

void GXFrameReuse::Reset() {
    Reuse& r = R();
    Forget(r);
    r.mode = Mode::Off;
    r.misses = 0;
    r.signature = r.lastSignature = r.tooCostly = 0;
    r.startSignature = r.lastStartSignature = 0;
    r.startPrimitives = r.lastStartPrimitives = 0;
    r.startSigned = false;
    r.watched = 0;
    r.retryAfter = kFirstRetry;
    r.retrying = false;
    r.gaveUp = false;
    r.drawing = false;
}

void GXFrameReuse::SetEnabled(bool on) {
    Reuse& r = R();
    Settle(true);
    Reset();
    r.enabled = on;
}

void GXFrameReuse::SetPartsEnabled(bool on) {
    Reuse& r = R();
    Settle(true);
    Reset();
    r.partsEnabled = on;
}

bool GXFrameReuse::PartsEnabled() { return R().partsEnabled; }

u64 GXFrameReuse::PartsRestored() { return R().partsRestored; }

bool GXFrameReuse::Enabled() { return R().enabled; }

u64 GXFrameReuse::CopiesKept() { return R().copiesKept; }

}  // namespace GXImpl

#include "Platform/GX/GXVertexStream.h"

#include <atomic>
#include <cstring>

#include "Platform/GX/GXPrimitiveAssembler.h"
#include "Platform/GX/GXRasterizer.h"
#include "Platform/GX/GXState.h"
#include "Platform/GX/GXVertexLayout.h"
#include "Platform/GX/GXVertexProcessor.h"
#include "Platform/OS/OS.h"

namespace GXImpl {

namespace {

// Recently transformed vertices of the current primitive, found again by their bytes in
// the stream: within one GXBegin the state cannot change, so equal bytes (the same
// indices, or the same direct values) transform to the same vertex. Indexed meshes send
// every vertex several times; this spares all but the first.
struct CacheEntry {
    u64 primitive = 0;  // the primitive that filled it (entries of earlier ones are stale)
    u32 size = 0;
    u64 head = 0;       // a vertex of at most 8 bytes: its bytes, as Stream::head
    u8 bytes[32];       // a longer one: its bytes
    TransformedVertex vertex;
};
// The last two rows of a mesh drawn row by row, with room to spare: with 256 slots the
// rows of a 100 x 100 grid shared slots often enough to transform a sixth of its vertices
// twice.
constexpr u32 kCacheSize = 1024;

struct Stream {
    GXVertexLayout layout;
    CacheEntry cache[kCacheSize];
    bool cacheable = false;
    GXPrimitiveAssembler assembler;
    bool open = false;
    u32 expected = 0;
    u32 done = 0;
    u32 size = 0;
    u32 filled = 0;
    u32 serial = 0;                 // of the last vertex transformed in this primitive
    u64 primitive = 0;              // primitives begun so far
    bool overrunReported = false;
    u8 vertex[256];
    u64 head = 0;                   // the vertex's first 8 bytes, byte i at bit 8 i, 0 past them
    FetchedVertex fetched;
    TransformedVertex transformed;
};

// The stream lives as long as the process. Every vertex write finds it: through a pointer
// read inline, the guarded first use kept out of line.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
Stream* MakeStream() {
    static Stream* s = new Stream();
    return s;
}

std::atomic<Stream*> g_stream{nullptr};

inline Stream& S() {
    Stream* s = g_stream.load(std::memory_order_acquire);
    if (!s) {
        s = MakeStream();
        g_stream.store(s, std::memory_order_release);
    }
    return *s;
}

// Cache keys are the vertex's bytes. Most vertices (indices, short values) fit 8 bytes: their
// key is the word the writes packed as they came (Stream::head). Longer ones are read back
// a byte at a time, since wider reads of bytes just written a value at a time would wait for
// the writes to settle; they are packed eight to a word (later ones folded in).
inline u32 SlotOf(u64 h) {
    static_assert(kCacheSize == 1024, "the slot is the product's top 10 bits");
    return static_cast<u32>((h * 0x9E3779B97F4A7C15ull) >> 54);
}

inline u32 Slot(const u8* key, u32 size) {
    u64 h = 0;
    for (u32 i = 0; i < size; ++i) h = ((h << 8) | (h >> 56)) ^ key[i];
    return SlotOf(h);
}

// Adds the value of take bytes just written at offset filled to the packed head.
inline void Fold(Stream& s, const u8* p, u32 filled, u32 take) {
    if (filled >= 8) return;
    if (take == 2 && filled <= 6) {
        u16 v;
        std::memcpy(&v, p, 2);
        s.head |= static_cast<u64>(v) << (8 * filled);
        return;
    }
    for (u32 i = 0; i < take && filled + i < 8; ++i) s.head |= static_cast<u64>(p[i]) << (8 * (filled + i));
}

inline bool SameKey(const u8* a, const u8* b, u32 size) {
    for (u32 i = 0; i < size; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Keeps take bytes of the vertex being filled.
inline void Append(Stream& s, const u8* p, u32 take) {
    // Values come one at a time, mostly of 1, 2 or 4 bytes: copies of known size.
    switch (take) {
    case 1: s.vertex[s.filled] = p[0]; break;
    case 2: std::memcpy(s.vertex + s.filled, p, 2); break;
    case 4: std::memcpy(s.vertex + s.filled, p, 4); break;
    default: std::memcpy(s.vertex + s.filled, p, take); break;
    }
    Fold(s, p, s.filled, take);
    s.filled += take;
}

#if defined(__GNUC__)
#define GX_STREAM_NOINLINE __attribute__((noinline))
#else
#define GX_STREAM_NOINLINE
#endif

// A vertex not found in the cache: transformed into entry e, which keeps it by its bytes
// (head: the first 8 of them).
GX_STREAM_NOINLINE void Fill(Stream& s, CacheEntry& e, bool small, u64 head) {
    s.assembler.Keep(&e.vertex);
    s.layout.Decode(s.vertex, s.fetched);
    GXVertexProcessor::Transform(State(), s.fetched, e.vertex);
    e.vertex.serial = ++s.serial;
    if (small) e.head = head;
    else std::memcpy(e.bytes, s.vertex, s.size);
    e.size = s.size;
    e.primitive = s.primitive;
}

// A vertex too long for the cache: transformed every time.
GX_STREAM_NOINLINE void TransformUncached(Stream& s) {
    s.assembler.Keep(&s.transformed);
    s.layout.Decode(s.vertex, s.fetched);
    GXVertexProcessor::Transform(State(), s.fetched, s.transformed);
    s.transformed.serial = ++s.serial;
    s.assembler.Add(s.transformed);
}

// The vertex is whole: transformed (or found again) and handed to the assembler. Kept out
// of line, so that the writes of the values before it stay a few instructions; the
// stream's own state is settled first, so that a vertex found again goes on to the
// assembler as the last step.
GX_STREAM_NOINLINE void Complete(Stream& s) {
    s.filled = 0;
    ++s.done;
    const bool last = s.done == s.expected;
    if (last) s.open = false;
    const u64 head = s.head;
    s.head = 0;
    if (!s.cacheable) {
        TransformUncached(s);
    } else {
        const bool small = s.size <= 8;
        CacheEntry& e = s.cache[small ? SlotOf(head) : Slot(s.vertex, s.size)];
        if (e.primitive != s.primitive || e.size != s.size ||
            !(small ? e.head == head : SameKey(e.bytes, s.vertex, s.size)))
            Fill(s, e, small, head);
        s.assembler.Add(e.vertex);
    }
    // The primitive's last vertex: its triangles, kept to be drawn together, are drawn.
    if (last) GXRasterizer::EndDraw();
}

}  // namespace

void GXVertexStream::Begin(u32 primitive, u32 format, u32 count) {
    Stream& s = S();
    if (s.open && s.done < s.expected)
        OSReport("GXBegin: the previous primitive ended after %u of %u vertices\n", s.done, s.expected);
    s.layout.Build(State(), format);
    s.assembler.Begin(primitive);
    s.expected = count;
    s.done = 0;
    s.size = s.layout.Size();
    s.filled = 0;
    s.open = count > 0;
    s.overrunReported = false;
    s.serial = 0;
    s.head = 0;
    GXRasterizer::BeginDraw();
    s.cacheable = s.size <= sizeof(CacheEntry::bytes);
    ++s.primitive;
}

namespace {

// Bytes across vertices, or outside an open primitive.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
void WriteSpread(Stream& s, const u8* p, u32 size) {
    while (size > 0) {
        if (!s.open || s.done >= s.expected || s.size == 0) {
            if (!s.overrunReported) {
                s.overrunReported = true;
                OSReport("GX: vertex data outside GXBegin or beyond its vertex count\n");
            }
            return;
        }
        u32 take = s.size - s.filled;
        if (take > size) take = size;
        Append(s, p, take);
        p += take;
        size -= take;
        if (s.filled == s.size) Complete(s);
    }
}

}  // namespace

void GXVertexStream::Write(const void* data, u32 size) {
    Stream& s = S();
    const u8* p = static_cast<const u8*>(data);
    // Mostly one value inside the vertex being filled (an open primitive has vertices to
    // come, and a vertex of at least one byte).
    if (size && s.open && size <= s.size - s.filled) {
        Append(s, p, size);
        if (s.filled == s.size) Complete(s);
        return;
    }
    WriteSpread(s, p, size);
}

void GXVertexStream::WriteU16(u16 value) {
    Stream& s = S();
    if (!s.open || s.size - s.filled < 2) {
        WriteSpread(s, reinterpret_cast<const u8*>(&value), 2);
        return;
    }
    const u32 filled = s.filled;
    std::memcpy(s.vertex + filled, &value, 2);
    // As Fold: the value's bytes from bit 8 filled on; a byte past the head's eight is
    // shifted out.
    if (filled < 8) s.head |= static_cast<u64>(value) << (8 * filled);
    s.filled = filled + 2;
    if (s.filled == s.size) Complete(s);
}

void GXVertexStream::End() {
    Stream& s = S();
    if (s.open && s.done < s.expected)
        OSReport("GXEnd: primitive ended after %u of %u vertices\n", s.done, s.expected);
    s.open = false;
    GXRasterizer::EndDraw();
}

}  // namespace GXImpl

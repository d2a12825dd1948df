#include "Platform/GX/GXVertexStream.h"

#include <cstring>

#include "Platform/GX/GXPrimitiveAssembler.h"
#include "Platform/GX/GXState.h"
#include "Platform/GX/GXVertexLayout.h"
#include "Platform/GX/GXVertexProcessor.h"
#include "Platform/OS/OS.h"

namespace GXImpl {

namespace {

struct Stream {
    GXVertexLayout layout;
    GXPrimitiveAssembler assembler;
    bool open = false;
    u32 expected = 0;
    u32 done = 0;
    u32 size = 0;
    u32 filled = 0;
    bool overrunReported = false;
    u8 vertex[256];
    FetchedVertex fetched;
    TransformedVertex transformed;
};

Stream& S() {
    static Stream* s = new Stream();
    return *s;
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
}

void GXVertexStream::Write(const void* data, u32 size) {
    Stream& s = S();
    const u8* p = static_cast<const u8*>(data);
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
        std::memcpy(s.vertex + s.filled, p, take);
        s.filled += take;
        p += take;
        size -= take;
        if (s.filled == s.size) {
            s.filled = 0;
            ++s.done;
            const GXState& state = State();
            s.layout.Decode(s.vertex, s.fetched);
            GXVertexProcessor::Transform(state, s.fetched, s.transformed);
            s.assembler.Add(s.transformed);
            if (s.done == s.expected) s.open = false;
        }
    }
}

void GXVertexStream::End() {
    Stream& s = S();
    if (s.open && s.done < s.expected)
        OSReport("GXEnd: primitive ended after %u of %u vertices\n", s.done, s.expected);
    s.open = false;
}

}  // namespace GXImpl

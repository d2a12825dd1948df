// How one vertex of the current format lies in the command stream: which attributes it
// has, in which order, direct or through an index, and how each component is stored.
// Built at every GXBegin from the vertex descriptor and the vertex format.
#pragma once
#include "Platform/GX/GXState.h"
#include "Platform/GX/GXVertex.h"

namespace GXImpl {

class GXVertexLayout {
public:
    // Builds the layout of vertex format fmt from the current state.
    void Build(const GXState& state, u32 fmt);
    // Bytes one vertex takes in the stream (0: no attribute, nothing can be drawn).
    u32 Size() const { return m_size; }
    // Decodes one vertex of Size() bytes.
    void Decode(const u8* bytes, FetchedVertex& out) const;

private:
    enum Kind : u8 { kPosMtx, kTexMtx, kPosition, kNormal, kColor, kTexCoord };
    struct Attr {
        Kind kind;
        u8 slot;        // texture or colour number
        u8 mode;        // GXAttrType
        u8 type;        // GXCompType (a colour format for colours)
        u8 count;       // components read
        u8 offset;      // position in the vertex
        u8 stride;
        f32 scale;      // 1 / 2^fraction
        const u8* base; // array of an indexed attribute
    };
    void DecodeValue(const Attr& a, const u8* src, FetchedVertex& out) const;

    Attr m_attrs[GX_VA_MAX_ATTR];
    u32 m_count = 0;
    u32 m_size = 0;
};

}  // namespace GXImpl

// Groups the transformed vertices of one GXBegin into triangles, lines or points:
// quads (0, 1, 2) and (0, 2, 3); strips keep every triangle's winding; fans share the
// first vertex. Any other primitive draws nothing.
#pragma once
#include "Platform/GX/GXVertex.h"

namespace GXImpl {

// The vertices a primitive still needs are kept by address, not copied: the stream's
// vertices stay where they are until a later one takes their place, and the stream says
// so first (Keep), when a copy is made of a vertex still needed.
class GXPrimitiveAssembler {
public:
    void Begin(u32 primitive);
    // v stays as it is until it is handed to Keep.
    void Add(const TransformedVertex& v);
    // The vertex at v is about to change: copied if the primitive still needs it.
    void Keep(const TransformedVertex* v);

private:
    u32 m_primitive = 0;
    u32 m_count = 0;
    u32 m_corner = 0;  // of a list of triangles: the next vertex's corner, 0 to 2
    const TransformedVertex* m_v[4] = {};
    TransformedVertex m_own[4];  // copies of vertices whose place was taken
};

}  // namespace GXImpl

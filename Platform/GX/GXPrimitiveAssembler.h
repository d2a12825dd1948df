// Groups the transformed vertices of one GXBegin into triangles, lines or points:
// quads (0, 1, 2) and (0, 2, 3); strips keep every triangle's winding; fans share the
// first vertex. Any other primitive draws nothing.
#pragma once
#include "Platform/GX/GXVertex.h"

namespace GXImpl {

class GXPrimitiveAssembler {
public:
    void Begin(u32 primitive);
    void Add(const TransformedVertex& v);

private:
    u32 m_primitive = 0;
    u32 m_count = 0;
    TransformedVertex m_v[4];
};

}  // namespace GXImpl

/*
 * Turns a stream of vertices into rasterizer calls, each made as soon as its last vertex arrives.
 * Begin must come first, since it sets the primitive and empties the slots that Add fills by
 * vertex index. Keep replaces an address with a copy in the same slot, so Add reads both alike.
 */
#include "Platform/GX/GXPrimitiveAssembler.h"

#include "Platform/GX/GXEnum.h"
#include "Platform/GX/GXRasterizer.h"

namespace GXImpl {

void GXPrimitiveAssembler::Begin(u32 primitive) {
    m_primitive = primitive;
    m_count = 0;
    m_corner = 0;
    // Emptied so that Keep cannot match an address left by the previous primitive.
    for (const TransformedVertex*& v : m_v) v = nullptr;
}

void GXPrimitiveAssembler::Keep(const TransformedVertex* v) {
    for (int k = 0; k < 4; ++k)
        if (m_v[k] == v) {
            // Each slot has its own copy, so saving one never overwrites another's.
            m_own[k] = *v;
            m_v[k] = &m_own[k];
        }
}

void GXPrimitiveAssembler::Add(const TransformedVertex& v) {
    if (m_primitive == GX_TRIANGLES) {
        // The most common primitive, its corner counted without a division.
        const u32 k = m_corner;
        m_v[k] = &v;
        if (k < 2) {
            m_corner = k + 1;
            return;
        }
        m_corner = 0;
        GXRasterizer::Triangle(*m_v[0], *m_v[1], *m_v[2]);
        return;
    }
    u32 i = m_count++;
    switch (m_primitive) {
    case GX_QUADS:
        m_v[i % 4] = &v;
        if (i % 4 == 3) {
            GXRasterizer::Triangle(*m_v[0], *m_v[1], *m_v[2]);
            GXRasterizer::Triangle(*m_v[0], *m_v[2], *m_v[3]);
        }
        break;
    case GX_TRIANGLESTRIP:
        m_v[i % 3] = &v;
        // At i = 3 the slots hold vertices 3, 1, 2: a is 1, b is 2, and (2, 1, 3) is drawn.
        if (i >= 2) {
            // Vertices i-2, i-1, i; odd triangles swap their first two to keep the winding.
            const TransformedVertex& a = *m_v[(i - 2) % 3];
            const TransformedVertex& b = *m_v[(i - 1) % 3];
            if (i % 2 == 0) GXRasterizer::Triangle(a, b, *m_v[i % 3]);
            else GXRasterizer::Triangle(b, a, *m_v[i % 3]);
        }
        break;
    case GX_TRIANGLEFAN:
        if (i == 0) {
            m_v[0] = &v;
        } else {
            // Slots 1 and 2 alternate: vertex 3 goes to slot 2, while prev is vertex 2 in slot 1.
            m_v[1 + (i % 2)] = &v;
            if (i >= 2) {
                const TransformedVertex& prev = *m_v[1 + ((i - 1) % 2)];
                GXRasterizer::Triangle(*m_v[0], prev, *m_v[1 + (i % 2)]);
            }
        }
        break;
    case GX_LINES:
        m_v[i % 2] = &v;
        if (i % 2 == 1) GXRasterizer::Line(*m_v[0], *m_v[1]);
        break;
    case GX_LINESTRIP:
        m_v[i % 2] = &v;
        if (i >= 1) GXRasterizer::Line(*m_v[(i - 1) % 2], *m_v[i % 2]);
        break;
    case GX_POINTS:
        GXRasterizer::Point(v);
        break;
    default:
        break;
    }
}

}  // namespace GXImpl

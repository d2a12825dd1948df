// Line picking against the triangles a mesh draws.
#include <cfloat>

#include "Engine/Scene/CMesh.h"
#include "Engine/Scene/CMeshIndexReader.h"
#include "Engine/Render/IVertexBuffer.h"
#include "Engine/Scene/SPickData.h"

namespace NOX {

// Keeps the nearest hit at or past the line's origin, measured in lengths of the direction. A
// search that finds nothing leaves the distance at the largest float, so the return value must be
// asked before the record is read.
bool CMesh::IntersectLine(SPickMesh& pick, bool twoSided) const {
    if (m_uiPrimitiveType != eMESHPRIMITIVE_TRIANGLELIST && m_uiPrimitiveType != eMESHPRIMITIVE_TRIANGLEFAN &&
        m_uiPrimitiveType != eMESHPRIMITIVE_TRIANGLESTRIP) {
        return false;
    }
    const IVertexBuffer* positions = nullptr;
    for (unsigned long i = 0; i < m_VertexBuffers.size() && !positions; ++i) {
        if (m_VertexBuffers[i] && m_VertexBuffers[i]->HasXYZ()) positions = m_VertexBuffers[i];
    }
    if (!positions || !positions->LockData(LOCKMODE_READONLY)) return false;
    CMeshIndexReader indices(m_pIndexBuffer, m_pIndexBuffer ? m_uiNumIndices : m_uiNumVertices);
    const u32 held = positions->GetNumElements();
    // The count passed in is already cut to what the reader can give, so corners are not taken
    // past the index data.
    const u32 primitives = GetPrimitiveCount(m_uiPrimitiveType, indices.GetCountWithin(held));

    pick.m_fT = FLT_MAX;
    bool hit = false;
    for (u32 k = 0; k < primitives; ++k) {
        u32 corner[3];
        if (m_uiPrimitiveType == eMESHPRIMITIVE_TRIANGLELIST) {
            corner[0] = 3 * k, corner[1] = 3 * k + 1, corner[2] = 3 * k + 2;
        } else if (m_uiPrimitiveType == eMESHPRIMITIVE_TRIANGLEFAN) {
            corner[0] = 0, corner[1] = k + 1, corner[2] = k + 2;
        } else if (k & 1) {
            // Triangle 1 of a strip takes corners 1, 3, 2 rather than 1, 2, 3, which gives it the
            // same facing as triangle 0 with 0, 1, 2.
            corner[0] = k, corner[1] = k + 2, corner[2] = k + 1;  // odd strip triangles turn the other way
        } else {
            corner[0] = k, corner[1] = k + 1, corner[2] = k + 2;
        }
        GVector3 p[3];
        bool inside = true;
        for (unsigned int c = 0; c < 3 && inside; ++c) {
            const u32 v = indices[corner[c]];
            inside = v < held;
            if (inside) positions->GetXYZ(v, p[c].x, p[c].y, p[c].z);
        }
        if (!inside) continue;  // an index naming no vertex: no triangle there

        CTriangle triangle(p[0], p[1], p[2]);
        bool reversed = false;
        float t = 0.0f;
        bool found = triangle.GetLineIntersectionV(t, pick.m_vOrigin, pick.m_vDirection) && t >= 0.0f;
        // Swapping two corners makes the triangle face the other way. The swapped triangle is the
        // one recorded, with the reversed flag to tell the caller.
        if (!found && twoSided) {
            triangle = CTriangle(p[0], p[2], p[1]);
            found = triangle.GetLineIntersectionV(t, pick.m_vOrigin, pick.m_vDirection) && t >= 0.0f;
            reversed = found;
        }
        // Strictly nearer: of two triangles at the same distance the one drawn first stays.
        if (found && t < pick.m_fT) {
            pick.m_fT = t;
            pick.m_Triangle = triangle;
            pick.m_bReversed = reversed;
            hit = true;
        }
    }
    positions->UnlockData();
    return hit;
}

}  // namespace NOX

// The primitive kinds a mesh draws, and how many primitives a run of vertices or
// indices makes: (count - extra) / divisor, from g_uiPRIMITIVEVERTEXCOUNT.
#pragma once
#include "Platform/Types.h"

namespace NOX {

enum eMeshPrimitiveType : u32 {
    eMeshPrimitiveNone = 0,
    eMeshPrimitiveTriangleList = 1,
    eMeshPrimitiveTriangleFan = 2,
    eMeshPrimitiveTriangleStrip = 3,
    eMeshPrimitiveLineList = 4,
    eMeshPrimitiveLineStrip = 5,
    eMeshPrimitivePointList = 6,
    eMeshPrimitiveQuadList = 7,
    eMeshPrimitiveTypeCount = 8,
};

// Per kind: {vertices per primitive (divisor), extra vertices}.
struct SPrimitiveVertexCount {
    u32 m_uiDivisor;
    u32 m_uiExtra;
};
extern const SPrimitiveVertexCount g_uiPRIMITIVEVERTEXCOUNT[eMeshPrimitiveTypeCount];

// Primitives that count vertices (or indices) make. 0 for a kind without a divisor
// (none, or a value outside the table) and for fewer vertices than the kind's extra
// ones: such a mesh draws and picks nothing.
u32 GetPrimitiveCount(u32 type, u32 count);

}  // namespace NOX

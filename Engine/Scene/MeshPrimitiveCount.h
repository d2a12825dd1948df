// How many primitives of a mesh's kind a run of vertices or indices makes:
// (count - extra) / divisor, from g_uiPRIMITIVEVERTEXCOUNT (kinds in Engine/Render/DrawTypes.h;
// 0 is a mesh without a kind).
#pragma once
#include "Engine/Render/DrawTypes.h"
#include "Platform/Types.h"

namespace NOX {

// Kinds 0 (none) to 7.
constexpr u32 kMeshPrimitiveKinds = 8;

// Per kind: {vertices per primitive (divisor), extra vertices}.
struct SPrimitiveVertexCount {
    u32 m_uiDivisor;
    u32 m_uiExtra;
};
extern const SPrimitiveVertexCount g_uiPRIMITIVEVERTEXCOUNT[kMeshPrimitiveKinds];

// Primitives that count vertices (or indices) make. 0 for a kind without a divisor
// (none, or a value outside the table) and for fewer vertices than the kind's extra
// ones: such a mesh draws and picks nothing.
u32 GetPrimitiveCount(u32 type, u32 count);

}  // namespace NOX

#include "Engine/Scene/MeshPrimitiveCount.h"

namespace NOX {

const SPrimitiveVertexCount g_uiPRIMITIVEVERTEXCOUNT[kMeshPrimitiveKinds] = {
    {0, 0},  // none
    {3, 0},  // triangle list
    {1, 2},  // triangle fan
    {1, 2},  // triangle strip
    {2, 0},  // line list
    {1, 1},  // line strip
    {1, 0},  // point list
    {4, 0},  // quad list
};

u32 GetPrimitiveCount(u32 type, u32 count) {
    if (type >= kMeshPrimitiveKinds) return 0;
    const SPrimitiveVertexCount& kind = g_uiPRIMITIVEVERTEXCOUNT[type];
    if (kind.m_uiDivisor == 0 || count < kind.m_uiExtra) return 0;
    return (count - kind.m_uiExtra) / kind.m_uiDivisor;
}

}  // namespace NOX

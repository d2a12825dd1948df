/*
 * Turns the engine's primitive types and sampling values into those of the graphics processor, and
 * works out how many indices a draw takes. The primitive functions switch on the type and have a
 * fixed answer for an unknown one. The filter and wrap functions check the range and then read the
 * constant tables, so -1 means either no counterpart or a value out of range.
 */
#include "Engine/Render/DrawTypes.h"

#include "Platform/GX/GXEnum.h"

namespace NOX {

const int g_EngineToETextureFilterMode_MagFilter[6] = {-1, GX_NEAR, GX_LINEAR, -1, -1, -1};

// The row is the minification filter and the column the mip filter: [2][1] is GX_LIN_MIP_NEAR,
// linear within a level and nearest between levels. Mip 0 acts as mip 1, and values above 2 act as
// 2 in both directions, unlike magnification, where they give -1.
const int g_EngineToETextureFilterMode_MinFilter[6][6] = {
    {-1, -1, -1, -1, -1, -1},
    {GX_NEAR_MIP_NEAR, GX_NEAR_MIP_NEAR, GX_NEAR_MIP_LIN, GX_NEAR_MIP_LIN, GX_NEAR_MIP_LIN, GX_NEAR_MIP_LIN},
    {GX_LIN_MIP_NEAR, GX_LIN_MIP_NEAR, GX_LIN_MIP_LIN, GX_LIN_MIP_LIN, GX_LIN_MIP_LIN, GX_LIN_MIP_LIN},
    {GX_LIN_MIP_NEAR, GX_LIN_MIP_NEAR, GX_LIN_MIP_LIN, GX_LIN_MIP_LIN, GX_LIN_MIP_LIN, GX_LIN_MIP_LIN},
    {GX_LIN_MIP_NEAR, GX_LIN_MIP_NEAR, GX_LIN_MIP_LIN, GX_LIN_MIP_LIN, GX_LIN_MIP_LIN, GX_LIN_MIP_LIN},
    {GX_LIN_MIP_NEAR, GX_LIN_MIP_NEAR, GX_LIN_MIP_LIN, GX_LIN_MIP_LIN, GX_LIN_MIP_LIN, GX_LIN_MIP_LIN},
};

const int g_EngineTEXTUREADDRESSToETextureWrapMode[6] = {GX_REPEAT, GX_MIRROR, GX_CLAMP, -1, -1, -1};

u32 GXPrimitiveOf(u32 type) {
    switch (type) {
        case eMESHPRIMITIVE_TRIANGLELIST: return GX_TRIANGLES;
        case eMESHPRIMITIVE_TRIANGLEFAN: return GX_TRIANGLEFAN;
        case eMESHPRIMITIVE_TRIANGLESTRIP: return GX_TRIANGLESTRIP;
        case eMESHPRIMITIVE_LINELIST: return GX_LINES;
        case eMESHPRIMITIVE_LINESTRIP: return GX_LINESTRIP;
        case eMESHPRIMITIVE_POINTLIST: return GX_POINTS;
        case eMESHPRIMITIVE_QUADLIST: return GX_QUADS;
        default: return kNoPrimitive;
    }
}

u32 IndexCountOf(u32 type, u32 primitiveCount) {
    // Counted in 64 bits and clamped at the end: 0x60000000 listed triangles need 0x120000000
    // indices, which would wrap to 0x20000000 but give 0xFFFFFFFF here. A strip of 4 triangles
    // takes 4 + 2 = 6.
    const u64 n = primitiveCount;
    u64 count;
    switch (type) {
        case eMESHPRIMITIVE_TRIANGLELIST: count = 3 * n; break;
        case eMESHPRIMITIVE_TRIANGLEFAN:
        case eMESHPRIMITIVE_TRIANGLESTRIP: count = n + 2; break;
        case eMESHPRIMITIVE_LINELIST: count = 2 * n; break;
        case eMESHPRIMITIVE_LINESTRIP: count = n + 1; break;
        case eMESHPRIMITIVE_POINTLIST: count = n; break;
        case eMESHPRIMITIVE_QUADLIST: count = 4 * n; break;
        default: count = 0; break;
    }
    return count > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<u32>(count);
}

u32 MinimumIndexCountOf(u32 type) {
    switch (type) {
        case eMESHPRIMITIVE_TRIANGLELIST:
        case eMESHPRIMITIVE_TRIANGLEFAN:
        case eMESHPRIMITIVE_TRIANGLESTRIP: return 3;
        case eMESHPRIMITIVE_LINELIST:
        case eMESHPRIMITIVE_LINESTRIP: return 2;
        case eMESHPRIMITIVE_POINTLIST: return 1;
        case eMESHPRIMITIVE_QUADLIST: return 4;
        default: return 0;
    }
}

u32 WholePrimitiveIndexCount(u32 type, u32 n) {
    const u32 minimum = MinimumIndexCountOf(type);
    // A minimum of 0 marks an unknown type, which the default case below would otherwise let
    // through with n unchanged.
    if (minimum == 0 || n < minimum) return 0;
    switch (type) {
        // Drops the indices of an unfinished primitive: 8 indices give 8 - 2 = 6, two triangles.
        case eMESHPRIMITIVE_TRIANGLELIST: return n - n % 3;
        case eMESHPRIMITIVE_LINELIST: return n - n % 2;
        case eMESHPRIMITIVE_QUADLIST: return n - n % 4;
        default: return n;  // strips, fans and points end after any vertex
    }
}

int GXMagFilterOf(u32 magnification) {
    return magnification < 6 ? g_EngineToETextureFilterMode_MagFilter[magnification] : -1;
}

int GXMinFilterOf(u32 minification, u32 mip) {
    return minification < 6 && mip < 6 ? g_EngineToETextureFilterMode_MinFilter[minification][mip] : -1;
}

int GXWrapModeOf(u32 address) { return address < 6 ? g_EngineTEXTUREADDRESSToETextureWrapMode[address] : -1; }

}  // namespace NOX

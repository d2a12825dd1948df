// What the render device's draw calls take: primitive types, texture filters, and the
// tables that turn the engine's sampling values into the graphics processor's.
#pragma once
#include "Platform/Types.h"

namespace NOX {

// Primitive types of meshes and draws.
enum eMeshPrimitiveType {
    eMESHPRIMITIVE_TRIANGLELIST = 1,
    eMESHPRIMITIVE_TRIANGLEFAN = 2,
    eMESHPRIMITIVE_TRIANGLESTRIP = 3,
    eMESHPRIMITIVE_LINELIST = 4,
    eMESHPRIMITIVE_LINESTRIP = 5,
    eMESHPRIMITIVE_POINTLIST = 6,
    eMESHPRIMITIVE_QUADLIST = 7,
};

// Texture filters of the engine (magnification, minification and mip filters).
enum eTEXTUREFILTER {
    eTEXTUREFILTER_NONE = 0,
    eTEXTUREFILTER_POINT = 1,
    eTEXTUREFILTER_LINEAR = 2,
    eTEXTUREFILTER_ANISOTROPIC = 3,
    eTEXTUREFILTER_PYRAMIDALQUAD = 4,
    eTEXTUREFILTER_GAUSSIANQUAD = 5,
};

// The graphics primitive of a primitive type; kNoPrimitive for a type outside 1 to 7.
constexpr u32 kNoPrimitive = 0xFF;
u32 GXPrimitiveOf(u32 type);

// Indices one primitive count of a type takes (0 for a type outside 1 to 7), and the
// smallest number of indices that draws anything.
u32 IndexCountOf(u32 type, u32 primitiveCount);
u32 MinimumIndexCountOf(u32 type);
// The largest count not above n that holds whole primitives of the type (0 when n is
// below the type's minimum).
u32 WholePrimitiveIndexCount(u32 type, u32 n);

// Engine sampling value -> graphics value; -1 where the graphics processor has none.
// Magnification by the magnification filter; minification by [minification][mip].
extern const int g_EngineToETextureFilterMode_MagFilter[6];
extern const int g_EngineToETextureFilterMode_MinFilter[6][6];
extern const int g_EngineTEXTUREADDRESSToETextureWrapMode[6];

// Checked lookups: -1 for a value outside the tables too.
int GXMagFilterOf(u32 magnification);
int GXMinFilterOf(u32 minification, u32 mip);
int GXWrapModeOf(u32 address);

}  // namespace NOX

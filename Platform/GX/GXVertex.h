// The two shapes a vertex takes inside the stand-in: as fetched (attributes decoded from
// the command stream or the arrays) and as transformed (clip position, lit colours,
// generated texture coordinates).
#pragma once
#include "Platform/Types.h"

namespace GXImpl {

struct FetchedVertex {
    u8 posMtx;           // position-matrix id from the vertex, when hasPosMtx
    u8 texMtx[8];        // texture-matrix ids from the vertex
    bool hasPosMtx;
    bool hasTexMtx[8];
    bool hasNormal;
    bool hasColor[2];
    f32 pos[3];
    f32 normal[3];
    f32 color[2][4];     // 0 to 255
    f32 tex[8][2];
};

struct TransformedVertex {
    f32 clip[4];         // x, y, z, w after the projection
    f32 color[2][4];     // colour channels 0 and 1 after lighting, 0 to 255
    f32 tex[8][3];       // generated s, t, q
    f32 eyeDepth;        // distance in front of the eye along the view axis (fog)
    u32 serial = 0;      // which vertex of its primitive this is (from 1; 0: none), for the rasterizer's reuse
};

}  // namespace GXImpl

// The fixed geometry of the debug shapes: one vertex table and one index table per
// shape. The box and the sphere are closed around the origin; the cylinder, the cone
// and the arrow are stacks of capped rings around +y from y = 0 to y = 1 (a section
// from y0 to y1, radius r0 to r1, N vertices per ring: six rings at five equal steps,
// ring vertex k at k x 360 / N degrees, (r cos, y, -r sin), a centre at each end, a
// bottom fan, two triangles per quad of the side, a top fan).
//
// Every triangle is wound counter-clockwise seen from outside: (b - a) x (c - a)
// points out of the shape. The vertices of the ring shapes and the box carry a second
// vector after the position (an outward direction, not always of unit length); the
// sphere's carry the position only.
#pragma once
#include "Platform/Types.h"

namespace NOX {

struct SDebugShapeTable {
    const float* vertices;         // floatsPerVertex floats per vertex
    unsigned int vertexCount;
    unsigned int floatsPerVertex;  // 6: position, second vector; 3: position
    const u32* indices;            // three per triangle
    unsigned int triangleCount;
};

// The unit cube centred on the origin (corners at +-0.5): 8 vertices, 12 triangles.
const SDebugShapeTable& GetBoxTable();
// Radius 1, height 1, 18 per ring: 110 vertices, 216 triangles.
const SDebugShapeTable& GetCylinderTable();
// Radius 1 at the base, 0 at the top, height 1, 24 per ring: 146 vertices, 288 triangles.
const SDebugShapeTable& GetConeTable();
// A base plate (radius 1, up to 0.1), a shaft (radius 0.25, up to 0.6) and a head
// (radius 0.4 to 0, up to 1): 366 vertices, 720 triangles.
const SDebugShapeTable& GetArrowTable();
// The unit sphere around the z axis: poles (0, 0, +-1), seven rings of 16 at 22.5
// degree steps from +z, each starting on +y and turning towards -x: 114 vertices,
// 224 triangles.
const SDebugShapeTable& GetSphereTable();

}  // namespace NOX

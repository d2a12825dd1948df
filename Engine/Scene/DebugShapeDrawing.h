// What the debug shapes (CArrow, CBox, CCone, CCylinder, CSphere, ConvexBodyObj3d) share:
// the buffer built from a shape table, the draw transform that keeps the node's turn and
// place but not its scale, and the one flat-coloured, alpha-blended, untextured draw.
#pragma once
#include "Core/GColor.h"
#include "Core/GMatrix.h"
#include "Engine/Scene/DebugShapeTables.h"

namespace NOX {

class CRenderDeviceStateContext;
class IVertexBuffer;
struct GVector3;

// A platform vertex buffer (class 0xBABE1D48) holding the table's triangle list
// unindexed: record i is vertex index[i], 36 bytes each: position, the table's second
// vector (the sphere's position again) as normal, opaque white, texture coordinates
// (0.5, 0.5). Null when the buffer class is not registered or memory runs out.
IVertexBuffer* BuildDebugShapeBuffer(const SDebugShapeTable& table);

// The world matrix's rotation and translation (its own scale dropped) with the shape's
// scale.
GMatrix DebugShapeTransform(const GMatrix& world, const GVector3& scale);

// Sets, through the context, the immediate-draw texture to none and blending on with
// source alpha / inverse source alpha; loads the transform as the world transform and
// draws the buffer as one triangle list in the colour. Nothing without a device or a
// buffer.
void DrawDebugShape(const CRenderDeviceStateContext& states, const GMatrix& transform, const IVertexBuffer* buffer,
                    const GColor& color);

}  // namespace NOX

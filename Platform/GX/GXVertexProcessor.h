// Turns a fetched vertex into a transformed one: position and normal matrices,
// projection, lighting of the colour channels and texture-coordinate generation.
#pragma once
#include "Platform/GX/GXState.h"
#include "Platform/GX/GXVertex.h"

namespace GXImpl {

class GXVertexProcessor {
public:
    static void Transform(const GXState& state, const FetchedVertex& in, TransformedVertex& out);
};

}  // namespace GXImpl

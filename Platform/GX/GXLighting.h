// Per-vertex lighting of the colour channels: material colour times (ambient + the sum of
// the enabled lights' colours weighted by the diffuse and attenuation functions).
#pragma once
#include "Platform/GX/GXState.h"
#include "Platform/GX/GXVertex.h"

namespace GXImpl {

class GXLighting {
public:
    // Computes colour channels 0 and 1 (colour and alpha) of one vertex. eyePos and
    // eyeNormal are in eye space; the normal is used as the matrix left it.
    static void Compute(const GXState& state, const f32 eyePos[3], const f32 eyeNormal[3],
                        const FetchedVertex& in, TransformedVertex& out);
};

}  // namespace GXImpl

// Constant matrices of the engine module, built before the program starts.
#pragma once
#include "Core/GMatrix.h"

namespace NOX {

// Normal-map local space to the warp space the materials work in, and back.
extern const GMatrix g_mNormalLSToWarpSpace;
extern const GMatrix g_mWarpSpaceToNormalLS;
// Maps a depth from [-1, 1] to [0, 1] (applied after a projection).
extern const GMatrix g_mCompressZToPositiveUnitRange;
extern const GMatrix s_mIdentityMatrix;

}  // namespace NOX

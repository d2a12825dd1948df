/*
 * Defines the engine's shared constant matrices from row-by-row lists; the two warp-space
 * rotations are transposes, so each undoes the other.
 */
#include "Engine/Base/EngineConstants.h"

#include <cstring>

namespace NOX {

namespace {

GMatrix Rows(const float (&elements)[16]) {
    GMatrix m;
    std::memcpy(m.m, elements, sizeof m.m);
    return m;
}

}  // namespace

const GMatrix g_mNormalLSToWarpSpace = Rows({1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1});
const GMatrix g_mWarpSpaceToNormalLS = Rows({1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1});
// With row vectors z' = 0.5 z + 0.5 w, so at w = 1 depth -1 becomes 0 and 1 stays 1.
const GMatrix g_mCompressZToPositiveUnitRange = Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0.5f, 1});
const GMatrix s_mIdentityMatrix(GMatrix::IdentityFlag);

}  // namespace NOX

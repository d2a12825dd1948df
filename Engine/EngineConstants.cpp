/*
 * Constant matrices: the first two undo each other, and the third maps z to 0.5z + 0.5, taking
 * -1..1 to 0..1.
 */
#include "Engine/EngineConstants.h"

namespace NOX {

const GMatrix g_mNormalLSToWarpSpace = {{1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1}};
const GMatrix g_mWarpSpaceToNormalLS = {{1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1}};
const GMatrix g_mCompressZToPositiveUnitRange = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0.5f, 1}};
const GMatrix s_mIdentityMatrix = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

}  // namespace NOX

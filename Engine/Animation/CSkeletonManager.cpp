/*
 * Allocates an empty skeleton, unlisted in any manager; the caller holds its reference.
 */
#include "Engine/Animation/CSkeletonManager.h"

#include "Core/NoxNew.h"

namespace NOX {

CSkeleton* CSkeletonManager::Create() { return NOX_NEW CSkeleton; }

}  // namespace NOX

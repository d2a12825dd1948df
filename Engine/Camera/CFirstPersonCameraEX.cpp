/*
 * Builds the camera node and hands it a new first-person controller, returning null when the node
 * cannot be allocated.
 */
#include "Engine/Camera/CFirstPersonCameraEX.h"

#include "Core/NoxNew.h"
#include "Engine/Camera/CFirstPersonCameraTransform.h"

namespace NOX {

CObject3d* CFirstPersonCameraEX::Create() {
    CFirstPersonCameraEX* node = NOX_NEW CFirstPersonCameraEX;
    if (!node) return nullptr;
    node->Adopt(NOX_NEW CFirstPersonCameraTransform);
    return node;
}

}  // namespace NOX

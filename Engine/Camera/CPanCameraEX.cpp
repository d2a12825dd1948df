/*
 * Makes the camera node and gives it a new pan controller; a failed node allocation returns null.
 */
#include "Engine/Camera/CPanCameraEX.h"

#include "Core/NoxNew.h"
#include "Engine/Camera/CPanCameraTransform.h"

namespace NOX {

CObject3d* CPanCameraEX::Create() {
    CPanCameraEX* node = NOX_NEW CPanCameraEX;
    if (!node) return nullptr;
    node->Adopt(NOX_NEW CPanCameraTransform);
    return node;
}

}  // namespace NOX

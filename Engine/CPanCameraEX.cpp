/*
 * Makes a pan camera node together with its transform; without memory for the node, no transform
 * is made.
 */
#include "Engine/CPanCameraEX.h"

#include "Core/NoxNew.h"
#include "Engine/CPanCameraTransform.h"

namespace NOX {

CObject3d* CPanCameraEX::Create() {
    CPanCameraEX* node = NOX_NEW CPanCameraEX;
    if (!node) return nullptr;
    node->Adopt(NOX_NEW CPanCameraTransform);
    return node;
}

}  // namespace NOX

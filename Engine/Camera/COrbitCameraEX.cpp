#include "Engine/Camera/COrbitCameraEX.h"

#include "Core/NoxNew.h"
#include "Engine/Camera/COrbitCameraTransform.h"

namespace NOX {

CObject3d* COrbitCameraEX::Create() {
    COrbitCameraEX* node = NOX_NEW COrbitCameraEX;
    if (!node) return nullptr;
    node->Adopt(NOX_NEW COrbitCameraTransform);
    // Active from the start: the orbit controller does nothing while inactive, and the
    // node keeps a reference of its own on it, so it cannot be lost on the way to being
    // switched on again.
    if (CCameraTransform* transform = node->GetTransform()) transform->SetActive(true);
    return node;
}

}  // namespace NOX

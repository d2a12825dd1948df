// A controller-driven camera steered by the first-person controller
// (CFirstPersonCameraTransform): made by class id with its controller and an optical
// camera. The owner binds a map with the controller's Initialize (usually
// "FPSCameraActions") and calls its Update every frame; the controller does not look at
// the active flag.
#pragma once
#include "Engine/Camera/CCameraEX.h"

namespace NOX {

class CFirstPersonCameraEX : public CCameraEX {
public:
    static constexpr u32 kClassId = 0x60CA0489u;

    CFirstPersonCameraEX() {}
    ~CFirstPersonCameraEX() override {}

    // The node with its controller and an optical camera (made through the scene-node
    // registry); ready when both could be made. Null without memory for the node.
    static CObject3d* Create();

    unsigned int GetClassId() const override { return kClassId; }
};

}  // namespace NOX

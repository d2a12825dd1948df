// A controller-driven camera steered by the orbit controller (COrbitCameraTransform):
// made by class id with its controller, already active, and an optical camera. The owner
// binds a map with the controller's Initialize and calls its Update every frame.
#pragma once
#include "Engine/Camera/CCameraEX.h"

namespace NOX {

class COrbitCameraEX : public CCameraEX {
public:
    static constexpr u32 kClassId = 0xA9B9419Cu;

    COrbitCameraEX() {}
    ~COrbitCameraEX() override {}

    // The node with its controller and an optical camera (made through the scene-node
    // registry); ready when both could be made. Null without memory for the node.
    static CObject3d* Create();

    unsigned int GetClassId() const override { return kClassId; }
};

}  // namespace NOX

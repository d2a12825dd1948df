// A controller-driven camera steered by the pan controller (CPanCameraTransform): made by
// class id with its controller and an optical camera. The owner binds a map with the
// controller's Initialize and calls its Update every frame.
#pragma once
#include "Engine/Camera/CCameraEX.h"

namespace NOX {

class CPanCameraEX : public CCameraEX {
public:
    static constexpr u32 kClassId = 0x982B5AF2u;

    CPanCameraEX() {}
    ~CPanCameraEX() override {}

    // The node with its controller and an optical camera (made through the scene-node
    // registry); ready when both could be made. Null without memory for the node.
    static CObject3d* Create();

    unsigned int GetClassId() const override { return kClassId; }
};

}  // namespace NOX

// The pan controller: slides the camera node along its own axes without turning it.
// Every engaged movement action adds its axis (CAM_STRAFE_LEFT / RIGHT -X / +X,
// CAM_MOVE_FORWARD / BACKWARD +Z / -Z, CAM_MOVE_UP / DOWN +Y / -Y, CAM_PAN_X / Y v times
// X / Y), a mouse drag along the drag axis replaces them, and the sum is scaled to the
// move speed: each step is exactly that long, whatever the number of actions. The
// optical zoom actions work as for the free-flight controller; the step is not divided
// by the zoom. It moves whether it is active or not.
#pragma once
#include "Core/GVector3.h"
#include "Engine/Camera/CCameraTransform.h"

namespace NOX {

class CPanCameraTransform : public CCameraTransform {
public:
    // No motion, move speed 1, zoom step 0.001.
    CPanCameraTransform();

    bool Update(CCameraEX* camera, const CInputManager& input, float dt) override;
    // With the translation bit of the mode mask: the node moves by the velocity keeping
    // its view, and the optical camera takes its world matrix (dt not used).
    void FrameMove(CCameraEX* camera, float dt) override;
    void Reset() override {}
    void OnActivationChanged() override {}

    float GetMoveSpeed() const { return m_fMoveSpeed; }
    void SetMoveSpeed(float speed) { m_fMoveSpeed = speed; }
    float GetZoomStep() const { return m_fZoomStep; }
    void SetZoomStep(float step) { m_fZoomStep = step; }
    const GVector3& GetVelocity() const { return m_vVelocity; }

private:
    GVector3 m_vVelocity;
    float m_fMoveSpeed;
    float m_fZoomStep;
};

}  // namespace NOX

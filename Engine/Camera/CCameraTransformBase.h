// The free-flight controller: every frame the actions of the bound map become one step
// of translation along the node's own axes (scaled to the move speed and divided by the
// optical zoom) and a turn (pitch about the node's X axis, yaw about the world's up,
// roll about the node's Z axis), and the optical camera follows the node. It keeps no
// motion between frames, and does nothing while it is not active.
//
// Actions: CAM_ZOOM (zoom direction v / 60), CAM_ZOOMIN, CAM_ZOOMOUT (+1, -1 when the
// first gave none), CAM_STRAFE_LEFT / RIGHT (-X / +X), CAM_MOVE_FORWARD / BACKWARD
// (+Z / -Z), CAM_MOVE_UP / DOWN (+Y / -Y), CAM_PAN_X / Y (v times X / Y), CAM_YAW (yaw
// -v x rotation speed / 100), CAM_PITCH (pitch v x rotation speed / 100), MOUSE_DRAG_X /
// Y (a drag along, about or zooming on the drag axis, which replaces the rest of the
// frame's motion).
#pragma once
#include "Core/GVector3.h"
#include "Engine/Camera/CCameraTransform.h"

namespace NOX {

class CCameraTransformBase : public CCameraTransform {
public:
    // Move speed 1, rotation speed 1, zoom step 0.01; no motion; pitch, yaw and roll on.
    CCameraTransformBase();

    // See the class comment. Returns true (also while inactive); false without a node,
    // its optical camera or a bound map.
    bool Update(CCameraEX* camera, const CInputManager& input, float dt) override;
    // One step of the motion the last Update asked for (dt is not used).
    void FrameMove(CCameraEX* camera, float dt) override;
    // Move speed 1, rotation speed 1, the pitch not inverted.
    void Reset() override;
    void OnActivationChanged() override {}

    float GetMoveSpeed() const { return m_fMoveSpeed; }
    void SetMoveSpeed(float speed) { m_fMoveSpeed = speed; }
    // Radians per 100 units of input.
    float GetRotationSpeed() const { return m_fRotationSpeed; }
    void SetRotationSpeed(float speed) { m_fRotationSpeed = speed; }
    float GetZoomStep() const { return m_fZoomStep; }
    void SetZoomStep(float step) { m_fZoomStep = step; }
    void SetInvertPitch(bool invert) { m_bInvertPitch = invert; }
    void EnableRotations(bool pitch, bool yaw, bool roll) {
        m_bPitchEnabled = pitch;
        m_bYawEnabled = yaw;
        m_bRollEnabled = roll;
    }
    // What the last Update asked for: the translation, and the pitch, yaw and roll in
    // radians.
    const GVector3& GetVelocity() const { return m_vVelocity; }
    const GVector3& GetAngularRequest() const { return m_vAngular; }

private:
    float m_fMoveSpeed;
    float m_fRotationSpeed;
    float m_fZoomStep;
    GVector3 m_vVelocity;
    GVector3 m_vAngular;
    bool m_bInvertPitch;
    bool m_bPitchEnabled;
    bool m_bYawEnabled;
    bool m_bRollEnabled;
};

}  // namespace NOX

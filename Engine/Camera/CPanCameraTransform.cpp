/*
 * Adds up the movement actions along the node's axes, gives the sum a fixed length and shifts the
 * node by it. Update leaves the finished step in m_vVelocity and FrameMove adds it to the position
 * unchanged, so the move speed must already be applied by then. A pending m_bNeedsUpdate makes
 * Update call FrameMove once even without movement, which brings the optical camera in line with
 * the node when translation is enabled.
 */
#include "Engine/Camera/CPanCameraTransform.h"

#include "Core/GMatrix.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Camera/CCameraEX.h"

namespace NOX {

namespace {

GVector3 Unit(const GVector3& v) {
    const float length = v.Length();
    return length > 0.0f ? v * (1.0f / length) : v;
}

}  // namespace

CPanCameraTransform::CPanCameraTransform() : m_vVelocity(0.0f, 0.0f, 0.0f), m_fMoveSpeed(1.0f), m_fZoomStep(0.001f) {}

bool CPanCameraTransform::Update(CCameraEX* camera, const CInputManager& input, float dt) {
    m_bChanged = false;
    // Cleared before the checks, so a failed update leaves no old step behind.
    m_vVelocity.Set(0.0f, 0.0f, 0.0f);
    if (!camera || !camera->GetOpticalCamera() || m_iActionMapId < 0) return false;

    if (m_uiModeMask & MODE_ZOOM) {
        const int direction = ZoomDirection(input);
        if (direction != 0) camera->SetOpticalZoom(camera->GetOpticalZoom() + m_fZoomStep * static_cast<float>(direction));
    }

    const GMatrix& world = camera->GetWorldMatrix();
    // Unit axes keep the node's scale out of the sum, where it would favour the longer ones.
    const GVector3 x = Unit(world.GetXAxis());
    const GVector3 y = Unit(world.GetYAxis());
    const GVector3 z = Unit(world.GetZAxis());

    if (IsEngaged(input, "CAM_STRAFE_LEFT")) m_vVelocity -= x;
    if (IsEngaged(input, "CAM_STRAFE_RIGHT")) m_vVelocity += x;
    if (IsEngaged(input, "CAM_MOVE_FORWARD")) m_vVelocity += z;
    if (IsEngaged(input, "CAM_MOVE_BACKWARD")) m_vVelocity -= z;
    if (IsEngaged(input, "CAM_MOVE_UP")) m_vVelocity += y;
    if (IsEngaged(input, "CAM_MOVE_DOWN")) m_vVelocity -= y;
    if (const int v = ActionValue(input, "CAM_PAN_X")) m_vVelocity += static_cast<float>(v) * x;
    if (const int v = ActionValue(input, "CAM_PAN_Y")) m_vVelocity += static_cast<float>(v) * y;

    if (m_uiDragAxis != DRAG_NONE) {
        int magnitude, sign;
        DragMagnitude(input, magnitude, sign);
        if (magnitude > 0) m_vVelocity.Set(0.0f, 0.0f, 0.0f);
        GVector3 axis;
        if (m_uiModeMask & MODE_TRANSLATION) {
            // The normalising further down leaves only the direction of the drag, so a larger
            // magnitude does not lengthen the step.
            if (DragAxisVector(x, y, z, axis)) m_vVelocity += static_cast<float>(magnitude) * static_cast<float>(sign) * axis;
        } else if ((m_uiModeMask & MODE_ZOOM) && magnitude > 0) {
            camera->SetOpticalZoom(camera->GetOpticalZoom() + m_fZoomStep * static_cast<float>(-sign));
        }
    }

    if (m_vVelocity.Length2() != 0.0f) {
        // Pans of 3 along X and 4 along Y have length 5; at move speed 2 the step becomes 1.2 and
        // 1.6.
        m_vVelocity = Unit(m_vVelocity) * m_fMoveSpeed;
        m_bChanged = true;
    }
    if (m_bChanged || m_bNeedsUpdate) {
        m_bNeedsUpdate = false;
        FrameMove(camera, dt);
    }
    return true;
}

void CPanCameraTransform::FrameMove(CCameraEX* camera, float) {
    if (!camera || !(m_uiModeMask & MODE_TRANSLATION)) return;
    const GMatrix world = camera->GetWorldMatrix();
    GVector3 position;
    world.GetSRT(nullptr, nullptr, &position);
    const GVector3 forward = Unit(world.GetZAxis());
    const GVector3 up = world.GetYAxis();
    position += m_vVelocity;
    // The target shifts together with the position, so the view direction stays the same while the
    // node slides.
    camera->LookAtWorld(position, position + forward, up);
    if (CCamera* optical = camera->GetOpticalCamera()) optical->SetLocalMatrix(camera->GetWorldMatrix());
}

}  // namespace NOX

/*
 * Turns the frame's input into two stored requests, a translation vector and a set of pitch, yaw
 * and roll angles, and applies them to the camera node at once. Update clears both, handles zoom,
 * sums the actions along the node's axes, lets a mouse drag override them and calls FrameMove when
 * something is left to apply. FrameMove reads the requests, not the input, so it has to follow the
 * Update that filled them.
 */
#include "Engine/Camera/CCameraTransformBase.h"

#include <cmath>

#include "Core/GMatrix.h"
#include "Core/GQuaternion.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Camera/CCameraEX.h"

namespace NOX {

namespace {

// The length test returns a zero vector as it is instead of dividing by zero.
GVector3 Unit(const GVector3& v) {
    const float length = v.Length();
    return length > 0.0f ? v * (1.0f / length) : v;
}

// A squared length beyond which a step counts as broken and is dropped.
constexpr float kMaxStep2 = 1e9f;

}  // namespace

CCameraTransformBase::CCameraTransformBase()
    : m_fMoveSpeed(1.0f),
      m_fRotationSpeed(1.0f),
      m_fZoomStep(0.01f),
      m_vVelocity(0.0f, 0.0f, 0.0f),
      m_vAngular(0.0f, 0.0f, 0.0f),
      m_bInvertPitch(false),
      m_bPitchEnabled(true),
      m_bYawEnabled(true),
      m_bRollEnabled(true) {}

void CCameraTransformBase::Reset() {
    m_fMoveSpeed = 1.0f;
    m_fRotationSpeed = 1.0f;
    m_bInvertPitch = false;
}

bool CCameraTransformBase::Update(CCameraEX* camera, const CInputManager& input, float dt) {
    m_bChanged = false;
    if (!m_bActive) return true;
    // Cleared before the checks below, so a failed update leaves no request from the frame before;
    // an inactive controller has already returned and keeps its last one.
    m_vVelocity.Set(0.0f, 0.0f, 0.0f);
    m_vAngular.Set(0.0f, 0.0f, 0.0f);
    if (!camera || !camera->GetOpticalCamera() || m_iActionMapId < 0) return false;

    if (m_uiModeMask & MODE_ZOOM) {
        const int direction = ZoomDirection(input);
        if (direction != 0) camera->SetOpticalZoom(camera->GetOpticalZoom() + m_fZoomStep * static_cast<float>(direction));
    }

    // Normalising the axes takes the node's scale out, so a stretched axis does not outweigh the
    // others in the sum.
    const GMatrix& world = camera->GetWorldMatrix();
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
    // At rotation speed 1 a value of 50 asks for a yaw of -0.5 radians; the pitch below keeps the
    // sign of its value.
    if (const int v = ActionValue(input, "CAM_YAW")) m_vAngular.y = -static_cast<float>(v) * m_fRotationSpeed / 100.0f;
    if (const int v = ActionValue(input, "CAM_PITCH")) m_vAngular.x = static_cast<float>(v) * m_fRotationSpeed / 100.0f;

    if (m_uiDragAxis != DRAG_NONE) {
        int magnitude, sign;
        DragMagnitude(input, magnitude, sign);
        if (magnitude > 0) {
            m_vVelocity.Set(0.0f, 0.0f, 0.0f);
            m_vAngular.Set(0.0f, 0.0f, 0.0f);
        }
        const float drag = static_cast<float>(magnitude) * static_cast<float>(sign);
        GVector3 axis;
        if (m_uiModeMask & MODE_TRANSLATION) {
            if (DragAxisVector(x, y, z, axis)) m_vVelocity += drag * axis;
        } else if (m_uiModeMask & MODE_ROTATION) {
            const float angle = m_fRotationSpeed * drag / 100.0f;
            if (m_uiDragAxis == DRAG_X) m_vAngular.x = angle;
            else if (m_uiDragAxis == DRAG_Y) m_vAngular.y = angle;
            else if (m_uiDragAxis == DRAG_Z) m_vAngular.z = angle;
        } else if ((m_uiModeMask & MODE_ZOOM) && magnitude > 0) {
            // Only the sign counts here: a drag of 5 or of 50 changes the zoom by one step,
            // subtracted for a positive sign.
            camera->SetOpticalZoom(camera->GetOpticalZoom() + m_fZoomStep * static_cast<float>(-sign));
        }
    }

    // Opposite actions cancel exactly: left and right together sum to zero and cause no move.
    m_bChanged = m_vVelocity.Length2() != 0.0f || m_vAngular.Length2() != 0.0f;
    if (m_bChanged) FrameMove(camera, dt);
    return true;
}

void CCameraTransformBase::FrameMove(CCameraEX* camera, float) {
    if (m_uiModeMask == 0 || !camera) return;
    const GMatrix world = camera->GetWorldMatrix();
    GQuaternion rotation;
    GVector3 position;
    world.GetSRT(nullptr, &rotation, &position);
    GVector3 forward = world.GetZAxis();
    GVector3 up = world.GetYAxis();

    if ((m_uiModeMask & MODE_TRANSLATION) && m_vVelocity.Length2() != 0.0f) {
        // Only the direction of the request is kept: forward with strafe right has length 1.41
        // before and the move speed after. At speed 1 and zoom 2 the node then moves 0.5.
        GVector3 step = Unit(m_vVelocity) * m_fMoveSpeed;
        if (step.Length2() > kMaxStep2) step.Set(0.0f, 0.0f, 0.0f);
        // Zoomed in, a step covers less ground (no optical camera: the step as it is).
        const float zoom = camera->GetOpticalZoom();
        position += zoom > 0.0f ? step * (1.0f / zoom) : step;
    }

    if (m_uiModeMask & MODE_ROTATION) {
        if (m_bInvertPitch) m_vAngular.x = -m_vAngular.x;
        const GQuaternion pitch(world.GetXAxis(), m_bPitchEnabled ? m_vAngular.x : 0.0f, eEulerRadFlag);
        const GQuaternion yaw(GVector3(0.0f, 1.0f, 0.0f), m_bYawEnabled ? m_vAngular.y : 0.0f, eEulerRadFlag);
        const GQuaternion roll(world.GetZAxis(), m_bRollEnabled ? m_vAngular.z : 0.0f, eEulerRadFlag);
        // The rightmost factor acts first: the present orientation, then pitch, yaw and roll. The
        // pitch and roll axes come from the matrix copied before the turn, so they are those the
        // node had when the step began.
        rotation = roll * yaw * pitch * rotation;
        GMatrix turned;
        rotation.ToMatrix(turned);
        forward = turned.GetZAxis();
        up = turned.GetYAxis();
    }

    forward = Unit(forward);
    up = Unit(up);
    camera->LookAtWorld(position, position + forward, up);
    if (CCamera* optical = camera->GetOpticalCamera()) optical->SetWorldMatrix(camera->GetWorldMatrix());
}

}  // namespace NOX

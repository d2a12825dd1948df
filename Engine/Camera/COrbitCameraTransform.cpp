/*
 * Rolls a virtual ball with the cursor and places the optical camera on an orbit from the
 * resulting turn. Update tracks the drag: its start stores the ball point and the turn held at
 * that moment, and later frames rebuild the current turn from those two and the new ball point.
 * FrameMove derives the eye from that turn and the radius; Update calls it only after a change or
 * when m_bNeedsUpdate is set.
 */
#include "Engine/Camera/COrbitCameraTransform.h"

#include <cfloat>
#include <cmath>

#include "Engine/Camera/CCamera.h"
#include "Engine/Camera/CCameraEX.h"

namespace NOX {

namespace {

const GQuaternion kNoTurn(0.0f, 0.0f, 0.0f, 1.0f);

}  // namespace

COrbitCameraTransform::COrbitCameraTransform() : m_fZoomStep(0.001f) {
    // Reset raises m_bNeedsUpdate, so the first Update places the camera even without input; its
    // radius of 10 is replaced by 0.9 below.
    Reset();
    m_iWindowX = 0;
    m_iWindowY = 0;
    m_iWindowWidth = 800;
    m_iWindowHeight = 600;
    m_fRadius = 0.9f;
    m_RotationMatrix.SetIdentity();
    m_fZoomStep = 0.001f;
    m_bDragging = false;
    m_vDown.Set(0.0f, 0.0f, 0.0f);
    m_vCurrent.Set(0.0f, 0.0f, 0.0f);
    m_qDownRotation = kNoTurn;
    m_qCurrentRotation = kNoTurn;
    m_iCursorX = 0;
    m_iCursorY = 0;
    m_vLookAt.Set(0.0f, 0.0f, 0.0f);
    m_pTarget = nullptr;
}

void COrbitCameraTransform::Reset() {
    m_qDownRotation = kNoTurn;
    m_qCurrentRotation = kNoTurn;
    m_RotationMatrix.SetIdentity();
    m_bDragging = false;
    m_fRadius = 10.0f;
    m_bNeedsUpdate = true;
}

void COrbitCameraTransform::OnActivationChanged() {
    if (!m_bActive) m_bDragging = false;
}

const GMatrix& COrbitCameraTransform::GetRotationMatrix() {
    m_qCurrentRotation.ToMatrix(m_RotationMatrix);
    return m_RotationMatrix;
}

bool COrbitCameraTransform::SetWindow(int x, int y, int width, int height) {
    // Below 2 the integer half size in BallPoint would be 0, and the mapping would divide by zero.
    if (width < 2 || height < 2) return false;
    m_iWindowX = x;
    m_iWindowY = y;
    m_iWindowWidth = width;
    m_iWindowHeight = height;
    return true;
}

GVector3 COrbitCameraTransform::BallPoint(int x, int y) const {
    const int halfWidth = m_iWindowWidth / 2;
    const int halfHeight = m_iWindowHeight / 2;
    // In the default window a cursor at x = 200 gives -(200 - 0 - 400) / 400 = 0.5. The
    // subtraction runs in 64 bits so that extreme coordinates cannot overflow an int.
    float sx = -static_cast<float>(static_cast<long long>(x) - m_iWindowX - halfWidth) / static_cast<float>(halfWidth);
    float sy = static_cast<float>(static_cast<long long>(y) - m_iWindowY - halfHeight) / static_cast<float>(halfHeight);
    const float length2 = sx * sx + sy * sy;
    if (length2 > 1.0f) {
        const float scale = 1.0f / std::sqrt(length2);
        return GVector3(sx * scale, sy * scale, 0.0f);
    }
    return GVector3(sx, sy, std::sqrt(1.0f - length2));
}

bool COrbitCameraTransform::Update(CCameraEX* camera, const CInputManager& input, float dt) {
    if (!m_bActive) return true;
    if (!camera || !camera->GetOpticalCamera() || m_iActionMapId < 0) return false;

    const int direction = ZoomDirection(input);
    if (direction != 0) camera->SetOpticalZoom(camera->GetOpticalZoom() + m_fZoomStep * static_cast<float>(direction));

    bool changed = false;
    const CInputManager::Action* button = FindAction(input, "BUTTON_DOWN");
    const bool held = button && button->m_iValue != 0;
    // The cursor is taken from whichever of the two actions the map has.
    auto readCursor = [&]() {
        const CInputManager::Action* sx = FindAction(input, "SCREEN_X");
        const CInputManager::Action* sy = FindAction(input, "SCREEN_Y");
        if (sx) m_iCursorX = sx->m_iValue;
        if (sy) m_iCursorY = sy->m_iValue;
        return sx || sy;
    };

    if (m_bDragging) {
        if (button && button->m_iValue == 0) {
            m_bDragging = false;
        } else if (held && readCursor()) {
            m_vCurrent = BallPoint(m_iCursorX, m_iCursorY);
            const GVector3 axis = m_vDown.Cross(m_vCurrent);
            // For unit vectors an angle a apart, the cross product has length sin a and the dot
            // product is cos a, so this is a unit quaternion turning by 2a: 45 degrees across the
            // ball turn the view by 90. Building on the turn saved at the start, not on the last
            // frame's, keeps rounding errors from piling up during a drag.
            m_qCurrentRotation = GQuaternion(axis.x, axis.y, axis.z, m_vDown.Dot(m_vCurrent)) * m_qDownRotation;
            changed = true;
        }
    }
    if (!m_bDragging && held && readCursor()) {
        const long long dx = static_cast<long long>(m_iCursorX) - m_iWindowX;
        const long long dy = static_cast<long long>(m_iCursorY) - m_iWindowY;
        const bool inside = dx >= 0 && dx < m_iWindowWidth && dy >= 0 && dy < m_iWindowHeight;
        // A button pressed outside the window starts the drag once the cursor enters while it is
        // still held.
        if (inside) {
            m_bDragging = true;
            m_qDownRotation = m_qCurrentRotation;
            m_vDown = BallPoint(m_iCursorX, m_iCursorY);
            changed = true;
        }
    }

    if (const int v = ActionValue(input, "ZOOM")) {
        // A value of 120 takes off a tenth of the radius: 10 becomes 9, and -120 makes it 11.
        m_fRadius -= 0.1f * (static_cast<float>(v) / 120.0f) * m_fRadius;
        // The negated test also catches NaN, which a plain less-than would let through.
        if (!(m_fRadius >= 0.01f)) m_fRadius = 0.01f;
        if (m_fRadius > FLT_MAX) m_fRadius = FLT_MAX;
        changed = true;
    }

    m_bChanged = changed;
    if (m_bChanged || m_bNeedsUpdate) {
        m_bNeedsUpdate = false;
        FrameMove(camera, dt);
    }
    return true;
}

void COrbitCameraTransform::FrameMove(CCameraEX* camera, float) {
    if (!camera) return;
    GMatrix inverse;
    GetRotationMatrix().GetInverse(inverse);
    GVector3 up(0.0f, 1.0f, 0.0f);
    up.TransformVect(inverse);
    GVector3 direction(0.0f, 0.0f, 1.0f);
    direction.TransformVect(inverse);
    if (m_pTarget) m_vLookAt = m_pTarget->GetWorldMatrix().GetTranslation();
    // With no turn the direction is +Z, so a radius of 10 gives the offset (0, 0, -10).
    camera->SetTranslation(direction * -m_fRadius);
    const GVector3 eye = camera->GetWorldMatrix().GetTranslation() + m_vLookAt;
    if (CCamera* optical = camera->GetOpticalCamera()) optical->LookAtWorld(eye, m_vLookAt, up);
}

}  // namespace NOX

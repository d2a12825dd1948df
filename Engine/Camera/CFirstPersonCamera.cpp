/*
 * Steers a camera from its own action map, keeping the eye, target and angles in the motion state
 * and writing the resulting view as the node's local matrix. Initialize must have loaded the map
 * before UpdateTransform moves anything. LookAt writes the same state, so a placement carries over
 * into the next update.
 */
#include "Engine/Camera/CFirstPersonCamera.h"

#include <cmath>

#include "Core/Hash64.h"
#include "Core/NoxNew.h"
#include "Engine/Input/CInputManager.h"

namespace NOX {

namespace {

constexpr float kRadToDeg = 57.2957763671875f;
// Past this the view counts as straight up or down.
constexpr float kPoleLimit = 0.9999f;

}  // namespace

const char* const CFirstPersonCamera::kActionMapName = "FPSCameraActions";

CFirstPersonCamera::CFirstPersonCamera() : m_fPitchSign(1.0f), m_bInvertLatch(false) {}

CFirstPersonCamera* CFirstPersonCamera::Create() { return NOX_NEW CFirstPersonCamera; }

CObject3d* CFirstPersonCamera::CreateNode() { return Create(); }

bool CFirstPersonCamera::Initialize(CInputManager& input, const GString& file) {
    if (input.FindActionMap(kActionMapName, 0) >= 0) input.UnloadActionMap(kActionMapName, 0);
    return input.LoadActionMap(file.c_str(), kActionMapName, 0, 0);
}

bool CFirstPersonCamera::UpdateTransform(const CInputManager& input, float dt) {
    const int map = input.FindActionMap(kActionMapName, 0);
    if (map < 0) return false;
    m_Motion.ReadActions(input, map, dt, FirstPersonSide(GetCoordSystemType()), m_fPitchSign);
    if (const CInputManager::Action* invert = input.GetActionByHash(map, Hash64("CAM_INVERT_PITCH"))) {
        // The latch makes the flip happen on the press alone, not on each frame the button is
        // held. The actions were already read above, so the new sign counts from the next update.
        const bool pressed = invert->m_iValue != 0;
        if (pressed && !m_bInvertLatch) m_fPitchSign = -m_fPitchSign;
        m_bInvertLatch = pressed;
    }

    GMatrix rotation;
    GVector3 up, forward;
    m_Motion.Turn(rotation, up, forward);
    m_Motion.Advance(rotation, forward);
    GMatrix local;
    local.LookAt(m_Motion.vPosition, m_Motion.vTarget, up);
    SetLocalMatrix(local);
    m_Motion.Decay(dt);
    return true;
}

void CFirstPersonCamera::LookAt(const GVector3& eye, const GVector3& target, const GVector3& up) {
    m_Motion.vPosition = eye;
    m_Motion.vTarget = target;
    GMatrix local;
    local.LookAt(eye, target, up);
    SetLocalMatrix(local);
    GVector3 d = local.GetZAxis();
    const float length = d.Length();
    if (length > 0.0f) d *= 1.0f / length;
    const float down = -d.y;
    float pitch;
    // From about 89.2 degrees on, the pitch snaps to 90, which also keeps asin away from arguments
    // that rounding has pushed past 1.
    if (down < -kPoleLimit) {
        pitch = -90.0f;
    } else if (down > kPoleLimit) {
        pitch = 90.0f;
    } else {
        pitch = std::asin(down) * kRadToDeg;
    }
    m_Motion.fPitch = pitch;
    // A view along +Z gives yaw 0, one along +X gives 90.
    m_Motion.fYaw = std::atan2(d.x, d.z) * kRadToDeg;
}

}  // namespace NOX

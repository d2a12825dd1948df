// The motion model shared by the first-person camera (CFirstPersonCamera) and the
// first-person controller (CFirstPersonCameraTransform): a velocity in the camera's own
// turned frame (x sideways, y up, z forward) that movement actions set and that dies
// away at a deceleration per second, and a yaw and a pitch in degrees that turning
// actions add to.
//
// Movement actions apply when engaged and overwrite their component (of two opposite
// ones the later wins): CAM_MOVE_FORWARD / BACKWARD z = +-speed z x v x dt, CAM_MOVE_UP /
// DOWN y = +-speed y x v x dt, CAM_STRAFE_LEFT / RIGHT x = -+speed x x v x dt x s.
// Turning actions apply when present with |v| at least the dead zone: CAM_YAW and
// CAM_YAW_RIGHT yaw += yaw speed x v x dt x s, CAM_YAW_LEFT subtracts the same;
// CAM_PITCH pitch += pitch speed x v x dt; CAM_PITCH_DOWN / UP pitch +-= pitch speed x v x
// dt x p. s is -1 for coordinate-system type 0, else +1; p is the pitch sign.
#pragma once
#include "Core/GMatrix.h"
#include "Core/GVector3.h"
#include "Engine/Input/CInputManager.h"

namespace NOX {

struct SFirstPersonMotion {
    GVector3 vPosition{0.0f, 0.0f, 0.0f};
    GVector3 vTarget{0.0f, 0.0f, 0.1f};
    GVector3 vVelocity{0.0f, 0.0f, 0.0f};  // a step per update
    float fDecelerationX = 100.0f;          // per second
    float fDecelerationY = 100.5f;
    float fDecelerationZ = 100.0f;
    float fSpeedX = 1.0f;
    float fSpeedY = 1.0f;
    float fSpeedZ = 1.0f;
    float fYaw = 0.0f;  // degrees
    float fPitch = 0.0f;
    float fYawSpeed = 1.0f;
    float fPitchSpeed = 1.0f;
    s32 iDeadZone = 0;

    // The movement and turning rows of the map's actions (see above), in that order.
    void ReadActions(const CInputManager& input, int mapId, float dt, float side, float pitchSign);
    // Each angle wrapped once (above 360 less 360, below -360 plus 360), then the turn
    // R = BuildRotationDeg(pitch, yaw, 0) and the up and forward it gives (0, 1, 0) and
    // (0, 0, 1).
    void Turn(GMatrix& rotation, GVector3& up, GVector3& forward);
    // position += velocity turned by R; target = position + forward.
    void Advance(const GMatrix& rotation, const GVector3& forward);
    // x, then z, then y: each component goes towards 0 by its deceleration x dt and
    // stops there.
    void Decay(float dt);
};

// -1 for coordinate-system type 0, +1 otherwise.
float FirstPersonSide(int coordSystemType);

}  // namespace NOX

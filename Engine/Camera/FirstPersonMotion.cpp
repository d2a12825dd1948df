/*
 * Turns the action values of one input map into movement and rotation. ReadActions writes the
 * velocity and the two angles, Turn makes a rotation and its axes from the angles, Advance moves
 * the position through that rotation, and Decay runs the velocity down. Advance takes the rotation
 * and forward vector that Turn fills in, so Turn has to run before it. The velocity is scaled by
 * dt when it is set, which is why Advance takes no dt.
 */
#include "Engine/Camera/FirstPersonMotion.h"

#include "Core/Hash64.h"

namespace NOX {

namespace {

// The action's value through *value when the action is in the map.
bool Read(const CInputManager& input, int mapId, const char* name, int& value) {
    const CInputManager::Action* action = input.GetActionByHash(mapId, Hash64(name));
    // A missing action leaves value as it was; ReadActions reuses one variable for all its reads,
    // so the result must be tested before the value is used.
    if (!action) return false;
    value = action->m_iValue;
    return true;
}

// Stops at 0 instead of crossing it: 0.5 less 0.2 gives 0.3, but 0.5 less 0.8 gives 0.
float Toward0(float v, float amount) {
    if (v > 0.0f) return v - amount > 0.0f ? v - amount : 0.0f;
    if (v < 0.0f) return v + amount < 0.0f ? v + amount : 0.0f;
    return v;
}

// Takes off one turn at most: 370 becomes 10, 800 becomes 440, and exactly 360 stays.
float Wrapped(float angle) {
    if (angle > 360.0f) return angle - 360.0f;
    if (angle < -360.0f) return angle + 360.0f;
    return angle;
}

}  // namespace

float FirstPersonSide(int coordSystemType) { return coordSystemType == 0 ? -1.0f : 1.0f; }

void SFirstPersonMotion::ReadActions(const CInputManager& input, int mapId, float dt, float side, float pitchSign) {
    int v = 0;
    // A zero value writes nothing, so after release the last velocity stays for Decay to reduce.
    if (Read(input, mapId, "CAM_MOVE_FORWARD", v) && v) vVelocity.z = fSpeedZ * v * dt;
    if (Read(input, mapId, "CAM_MOVE_BACKWARD", v) && v) vVelocity.z = -fSpeedZ * v * dt;
    if (Read(input, mapId, "CAM_MOVE_UP", v) && v) vVelocity.y = fSpeedY * v * dt;
    if (Read(input, mapId, "CAM_MOVE_DOWN", v) && v) vVelocity.y = -fSpeedY * v * dt;
    if (Read(input, mapId, "CAM_STRAFE_LEFT", v) && v) vVelocity.x = -fSpeedX * v * dt * side;
    if (Read(input, mapId, "CAM_STRAFE_RIGHT", v) && v) vVelocity.x = fSpeedX * v * dt * side;

    // |v| in 64 bits: the dead zone is compared with any 32-bit value.
    auto turns = [this](int value) {
        const long long size = value < 0 ? -static_cast<long long>(value) : value;
        return size >= iDeadZone;
    };
    if (Read(input, mapId, "CAM_YAW", v) && turns(v)) fYaw += fYawSpeed * v * dt * side;
    // Unlike the up and down actions below, this one ignores pitchSign.
    if (Read(input, mapId, "CAM_PITCH", v) && turns(v)) fPitch += fPitchSpeed * v * dt;
    if (Read(input, mapId, "CAM_YAW_RIGHT", v) && turns(v)) fYaw += fYawSpeed * v * dt * side;
    if (Read(input, mapId, "CAM_YAW_LEFT", v) && turns(v)) fYaw -= fYawSpeed * v * dt * side;
    if (Read(input, mapId, "CAM_PITCH_DOWN", v) && turns(v)) fPitch += fPitchSpeed * v * dt * pitchSign;
    if (Read(input, mapId, "CAM_PITCH_UP", v) && turns(v)) fPitch -= fPitchSpeed * v * dt * pitchSign;
}

void SFirstPersonMotion::Turn(GMatrix& rotation, GVector3& up, GVector3& forward) {
    fYaw = Wrapped(fYaw);
    fPitch = Wrapped(fPitch);
    rotation.BuildRotationDeg(fPitch, fYaw, 0.0f);
    // Both axes restart from fixed unit vectors on each call, so rounding errors don't build up.
    up.Set(0.0f, 1.0f, 0.0f);
    up.TransformVect(rotation);
    forward.Set(0.0f, 0.0f, 1.0f);
    forward.TransformVect(rotation);
}

void SFirstPersonMotion::Advance(const GMatrix& rotation, const GVector3& forward) {
    GVector3 step = vVelocity;
    step.TransformVect(rotation);
    vPosition += step;
    // Uses the position already moved, so the target stays one forward vector ahead of it.
    vTarget = vPosition + forward;
}

void SFirstPersonMotion::Decay(float dt) {
    vVelocity.x = Toward0(vVelocity.x, fDecelerationX * dt);
    vVelocity.z = Toward0(vVelocity.z, fDecelerationZ * dt);
    vVelocity.y = Toward0(vVelocity.y, fDecelerationY * dt);
}

}  // namespace NOX

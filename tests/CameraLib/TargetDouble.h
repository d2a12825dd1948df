// A camera target whose every answer the test (or benchmark) sets.
#pragma once
#include <cmath>

#include "CameraLib/CCameraItem.h"
#include "CameraLib/CQW_CamAI.h"
#include "CameraLib/IQW_CameraComponent.h"
#include "Core/GMatrix.h"

namespace CameraTest {

using NOX::GMatrix;
using NOX::GVector3;

// A target whose every answer the test sets: a frame (side, up, forward rows and a
// position), a speed, the player's rotation input, a wheel load; it records what the
// cameras tell it.
class TargetDouble : public IQW_CameraComponent {
public:
    TargetDouble() : rotation(GMatrix::IdentityFlag) {}

    // Yaw about y (radians): forward (sin, 0, cos).
    void SetYaw(float yaw) {
        // Identity first, because SetRows writes only the three axis rows and leaves the rest of
        // the matrix alone. A yaw of 0 gives forward (0, 0, 1) and side (1, 0, 0); a quarter turn
        // gives forward (1, 0, 0) and side (0, 0, -1).
        rotation.SetIdentity();
        const GVector3 f(std::sin(yaw), 0.0f, std::cos(yaw));
        const GVector3 s(std::cos(yaw), 0.0f, -std::sin(yaw));
        SetRows(s, GVector3(0.0f, 1.0f, 0.0f), f);
    }
    // The rows are stored as given, neither normalised nor squared to each other, so a test
    // wanting a proper frame must pass unit vectors at right angles. The position is kept in its
    // own field, not in this matrix.
    void SetRows(const GVector3& side, const GVector3& up, const GVector3& forward) {
        rotation(0, 0) = side.x, rotation(0, 1) = side.y, rotation(0, 2) = side.z;
        rotation(1, 0) = up.x, rotation(1, 1) = up.y, rotation(1, 2) = up.z;
        rotation(2, 0) = forward.x, rotation(2, 1) = forward.y, rotation(2, 2) = forward.z;
    }

    void SetComponents(void*, void*, void*, void*, void*) override {}
    CQW_GraphicsComponent* GetGraphicsComponent() override { return nullptr; }
    CQW_PhysicsComponent* GetPhysicsComponent() override { return nullptr; }
    CQW_SoundComponent* GetSoundComponent() override { return nullptr; }
    CQW_PlayComponent* GetPlayComponent() override { return nullptr; }
    CQW_AIComponent* GetAIComponent() override { return nullptr; }
    void Update() override {}
    void SetActiveCamera(CCameraItem* camera) override { active = camera; }
    // Null until a camera has been made active; after that the record follows the camera's current
    // settings slot at each call.
    const CCameraItem::SInfo* GetCameraInfo() override {
        return active ? CCameraItem::GetInfoOfSlot(active->m_iSettingsSlot) : nullptr;
    }
    // This comes from the active camera and not from the mode field, which only records what
    // SetCurrentCameraMode was told.
    int GetCurrentCameraMode() override { return active ? active->GetEffectiveMode() : 8; }
    bool GetCurrentCameraModeBack() override { return active && active->m_bLookBack; }
    void SetFrameTime(float) override {}
    void SetVisible() override { visible = true; }
    void SetInvisible() override { visible = false; }
    void SetCurrentCameraMode(unsigned char m) override { mode = m; }
    GVector3 GetPosition() const override { return position; }
    // The offset is turned into the target's frame before the position is added. TransformVect
    // works in place, hence the copy of the caller's vector.
    GVector3 GetPosition(const GVector3& local) const override {
        GVector3 v = local;
        v.TransformVect(rotation);
        return position + v;
    }
    GVector3 GetDirection() const override { return rotation.GetZAxis(); }
    GVector3 GetSide() const override { return rotation.GetXAxis(); }
    GVector3 GetUp() const override { return rotation.GetYAxis(); }
    const GMatrix& GetRotation() const override { return rotation; }
    float GetCameraRotation() const override { return rotationInput; }
    // Returns a reference to the position field, so a caller that holds on to it sees later moves
    // and must not outlive the target.
    const GVector3& GetCM() const override { return position; }
    GVector3 GetBBoxCentre() const override { return position; }
    GVector3 GetCameraTarget() const override { return position; }
    void SetPosition(GVector3&) override {}
    void SetCamAI(const CQW_CamAI*) override {}
    // Hands out a copy of what the test put in camAI. SetCamAI ignores its argument, so a camera
    // cannot overwrite those values.
    void GetCamAI(CQW_CamAI* info) override { *info = camAI; }
    float GetTotalRaceTime() override { return 0.0f; }
    float GetCrashTime(float* duration) const override {
        if (duration) *duration = 0.0f;
        return 0.0f;
    }
    const GVector3& GetSpeedVector() const override { return velocity; }
    float GetSpeed() const override { return speed; }
    // Writes the vector in both cases, and the result tells whether it is the target's own up. For
    // a unit up, 0.85 is a tilt of about 32 degrees: up.y of 0.9 is passed on, while 0.85 exactly
    // or less gives world up and false.
    bool ComputeCameraUp(GVector3& up) const override {
        if (GetUp().y > 0.85f) {
            up = GetUp();
            return true;
        }
        up = GVector3(0.0f, 1.0f, 0.0f);
        return false;
    }
    GVector3 GetAcceleration() const override { return GVector3(0.0f, 0.0f, 0.0f); }
    CQW_AdjColliInfo* GetBBoxAdjColliInfo() override { return nullptr; }
    GVector3* GetBBoxStart() override { return nullptr; }
    bool IsTigerActive() override { return tiger; }
    bool IsNitroActive() override { return false; }
    const SVehicleProperties* GetProperties() override { return nullptr; }
    CCameraItem* GetCameraItem() override { return active; }
    float GetSideDistance() override { return sideDistance; }
    float GetWheelsMidLoad() override { return wheelLoad; }
    int GetVehicleIndex() override { return 0; }
    int GetHumanVehicleIndex() override { return human; }
    void SetArmRotation(float r) override { arm = r; }
    float GetArmRotation() override { return arm; }
    unsigned char GetCollisionState() const override { return 0; }
    // Forgets the camera and counts the call. The mode, arm and visibility recorded so far stay,
    // as do the answers the test has set.
    void Reset() override {
        active = nullptr;
        ++resets;
    }

    GMatrix rotation;
    GVector3 position = GVector3(0.0f, 0.0f, 0.0f);
    // Independent of speed below: a test that needs the two to agree sets both.
    GVector3 velocity = GVector3(0.0f, 0.0f, 0.0f);
    float speed = 0.0f;
    float rotationInput = 0.0f;
    float wheelLoad = 0.0f;
    float sideDistance = 0.9f;
    bool tiger = false;
    int human = 0;
    CQW_CamAI camAI;
    // What the cameras told it.
    CCameraItem* active = nullptr;
    bool visible = true;
    // The setter takes an unsigned char, so -1 can only mean that no camera has set a mode yet.
    int mode = -1;
    float arm = 0.0f;
    int resets = 0;
};

}  // namespace CameraTest

// A free-look camera that steers itself from the action map "FPSCameraActions" (player
// 0): move forward and back, up and down, strafe, yaw and pitch, with a velocity that
// dies away once the input stops (Engine/Camera/FirstPersonMotion.h). Its owner loads the map
// with Initialize, places the camera with LookAt and calls UpdateTransform every frame.
// CAM_INVERT_PITCH flips the sign of CAM_PITCH_DOWN and CAM_PITCH_UP once per press.
#pragma once
#include "Core/GString.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Camera/FirstPersonMotion.h"

namespace NOX {

class CInputManager;

class CFirstPersonCamera : public CCamera {
public:
    static constexpr u32 kClassId = 0x1E5BCF74u;
    static const char* const kActionMapName;

    // A camera (see CCamera) with the motion at rest: position 0, target (0, 0, 0.1),
    // speeds 1, decelerations 100, 100.5, 100, pitch sign +1.
    CFirstPersonCamera();
    ~CFirstPersonCamera() override {}

    static CFirstPersonCamera* Create();
    // The create function of the scene-node registry.
    static CObject3d* CreateNode();

    unsigned int GetClassId() const override { return kClassId; }

    // Loads "FPSCameraActions" from the file for controller 0 and player 0, in place of
    // a map of that name already loaded for player 0. True when the map was loaded.
    virtual bool Initialize(CInputManager& input, const GString& file);
    // One update of the motion: the actions, the angles wrapped and turned into the view,
    // the step, the decay. False, with nothing moved, while the map is not loaded.
    virtual bool UpdateTransform(const CInputManager& input, float dt);

    // Places the camera at eye looking at target (in its parent's space) and takes the
    // yaw and pitch of that view, so that the next update goes on from it.
    void LookAt(const GVector3& eye, const GVector3& target, const GVector3& up);

    SFirstPersonMotion& GetMotion() { return m_Motion; }
    const SFirstPersonMotion& GetMotion() const { return m_Motion; }
    float GetPitchSign() const { return m_fPitchSign; }

private:
    SFirstPersonMotion m_Motion;
    float m_fPitchSign;
    bool m_bInvertLatch;
};

}  // namespace NOX

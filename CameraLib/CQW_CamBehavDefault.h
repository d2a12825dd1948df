// The player cameras: the chase cameras (damped anchor, speed-dependent focal and
// offset, acceleration look-at shift, braking pull) and the in-car cameras (rigid to the
// car, chassis pitch and wheel-load vibration of the look-at point), both turned by the
// player's camera-rotation input. The settings come from the record of the item's slot.
#pragma once
#include "CameraLib/CQW_BaseCamBehaviour.h"
#include "CameraLib/CCameraItem.h"
#include "Core/GVector3.h"

class CQW_CamBehavDefault : public CQW_BaseCamBehaviour {
public:
    static constexpr float kNoLoad = 1e9f;
    // Speed (m/s) below which the chase camera's acceleration effects fade out.
    static constexpr float g_fLowSpeedThresh = 17.0f;

    CQW_CamBehavDefault();

    void Update(CQW_CamBehavData* data) override;
    void Initialize(const void*) override {}
    const char* GetLabel() const override { return "Default"; }

    // The three damper factors of the data for its damper type; answers the stiffness
    // that the rotation smoothing grows with as the camera swings out to the side.
    float ComputeSmorzers(CQW_CamBehavData* data);
    void UpdateExternalCamera(CQW_CamBehavData* data);
    void UpdateInternalCamera(CQW_CamBehavData* data);
    // Turns the view by alpha degrees about the data's up: the camera orbits the look-at
    // point (moveCamera) or the look-at point swings about the camera.
    void RotateCamera(CQW_CamBehavData* data, const CCameraItem::SInfo& info, bool moveCamera, float alpha,
                      NOX::GVector3& camera, NOX::GVector3& interest);
    // Moves the look-at point's height by the change of the wheel load.
    void ApplyLoadVibration(CQW_CamBehavData* data, const CCameraItem::SInfo& info);

    float m_fPrevLoad;
    int m_iRotationHold;
    float m_fPrevSpeed;
    float m_fFilteredAcc;

private:
    // The acceleration from the speed change, 0 when there is no previous speed or the
    // item restarts; remembers the speed.
    float Acceleration(CQW_CamBehavData* data, float speed);
    // The player's rotation input as the record uses it.
    static float RotationInput(CQW_CamBehavData* data, const CCameraItem::SInfo& info);
    static float SpeedBlend(const CCameraItem::SInfo& info, float speed);
};

// What a camera item hands its behaviours for one placement and reads back after them:
// the target, the damper state, and the camera's position, look-at point, up and focal.
#pragma once
#include "Core/GVector3.h"

class CCameraItem;
class IQW_CameraComponent;
namespace NOX {
class CCamera;
}

class CQW_CamBehavData {
public:
    CQW_CamBehavData();

    NOX::GVector3 GetCameraPosition() const { return m_vPosition; }
    // Both mark the rotation for recomputation.
    void SetCameraPosition(const NOX::GVector3& position);
    void SetCameraInterest(const NOX::GVector3& interest);
    // The look-at point, or the position plus the target's direction when the two lie
    // within 1e-3 of each other (a view direction needs two distinct points).
    NOX::GVector3 GetCameraInterest() const;
    // The Z axis of the engine camera, or the target's direction without one.
    NOX::GVector3 GetCameraDirection() const;
    // Pitch, yaw and roll (radians), recomputed from position and look-at point when
    // either changed.
    NOX::GVector3 GetCameraRotation();
    // Sets the rotation as it stands (no recomputation).
    void InitializeCameraRotation(const NOX::GVector3& rotation);
    void SetCQWCamera(NOX::CCamera* camera) { m_poCamera = camera; }

    CCameraItem* m_poItem;
    IQW_CameraComponent* m_poTarget;
    float m_fFrameTime;
    int m_iSmorzerType;
    bool m_bLookBack;
    NOX::GVector3 m_vUp;
    NOX::GVector3 m_vDirection;
    NOX::GVector3 m_vAnchor;
    float m_fFocal;  // radians
    NOX::GVector3 m_vLag;
    float m_fRotSmorz;
    float m_fUpSmorz;
    float m_fPosSmorz;
    NOX::CCamera* m_poCamera;
    bool m_bRotationDirty;
    NOX::GVector3 m_vRotation;
    NOX::GVector3 m_vPosition;
    NOX::GVector3 m_vInterest;
};

/*
 * Holds the camera state that behaviours pass along, and derives the rotation from it on demand.
 * The position and look-at setters only mark the rotation stale; GetCameraRotation computes it on
 * the next read and caches it. Writing m_vPosition or m_vInterest directly would skip that mark
 * and leave an old rotation in place.
 */
#include "CameraLib/CQW_CamBehavData.h"

#include <cmath>

#include "CameraLib/IQW_CameraComponent.h"
#include "Engine/Camera/CCamera.h"

CQW_CamBehavData::CQW_CamBehavData()
    : m_poItem(nullptr),
      m_poTarget(nullptr),
      m_fFrameTime(0.0f),
      m_iSmorzerType(0),
      m_bLookBack(false),
      m_vUp(0.0f, 1.0f, 0.0f),
      m_vDirection(0.0f, 1.0f, 0.0f),
      m_vAnchor(0.0f, 0.0f, 0.0f),
      m_fFocal(1.0f),
      m_vLag(0.0f, 0.0f, 0.0f),
      m_fRotSmorz(0.0f),
      m_fUpSmorz(0.0f),
      m_fPosSmorz(0.0f),
      m_poCamera(nullptr),
      m_bRotationDirty(true),
      m_vRotation(0.0f, 0.0f, 0.0f),
      m_vPosition(0.0f, 0.0f, 0.0f),
      m_vInterest(0.0f, 1.0f, 0.0f) {}

void CQW_CamBehavData::SetCameraPosition(const NOX::GVector3& position) {
    m_vPosition = position;
    m_bRotationDirty = true;
}

void CQW_CamBehavData::SetCameraInterest(const NOX::GVector3& interest) {
    m_vInterest = interest;
    m_bRotationDirty = true;
}

NOX::GVector3 CQW_CamBehavData::GetCameraInterest() const {
    if ((m_vInterest - m_vPosition).Length2() > 1e-6f) return m_vInterest;
    return m_poTarget ? m_vPosition + m_poTarget->GetDirection() : m_vPosition + NOX::GVector3::UNIT_Z;
}

NOX::GVector3 CQW_CamBehavData::GetCameraDirection() const {
    if (m_poCamera) return m_poCamera->GetWorldMatrix().GetZAxis();
    return m_poTarget ? m_poTarget->GetDirection() : NOX::GVector3::UNIT_Z;
}

NOX::GVector3 CQW_CamBehavData::GetCameraRotation() {
    if (m_bRotationDirty) {
        // This uses the stored look-at point, not the fallback of GetCameraInterest. When both
        // points coincide, d stays zero and the division is skipped.
        NOX::GVector3 d = m_vInterest - m_vPosition;
        const float length = d.Length();
        if (length > 0.0f) d *= 1.0f / length;
        const float kHalfPi = 1.5707964f;
        // Yaw is 0 when looking along +Z and a quarter turn when looking along +X.
        m_vRotation.y = kHalfPi + std::atan2(-d.z, d.x);
        // Near the vertical the pitch is set outright, since rounding could push the value past 1,
        // where asin has no result. Looking straight down gives +kHalfPi.
        if (-d.y < -0.9999f)
            m_vRotation.x = -kHalfPi;
        else if (-d.y > 0.9999f)
            m_vRotation.x = kHalfPi;
        else
            m_vRotation.x = std::asin(-d.y);
        m_vRotation.z = 0.0f;
        m_bRotationDirty = false;
    }
    return m_vRotation;
}

void CQW_CamBehavData::InitializeCameraRotation(const NOX::GVector3& rotation) {
    m_vRotation = rotation;
    // The given rotation holds until the next call of either setter marks it stale again.
    m_bRotationDirty = false;
}

/*
 * Answers the race cameras' questions about one car by reading its physics, play and AI components
 * at the moment of the call. SetComponents has to come first: while a sibling is missing, the
 * answers that depend on it fall back to neutral values such as a zero vector, a unit axis, the
 * identity matrix, null or 0. Camera settings, mode and look-back come from the active camera item
 * instead. A few setters work the other way and write into the physics component.
 */
#include "GameLib/Camera/CQW_CameraComponent.h"

#include "CameraLib/CQW_CamAI.h"
#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"

using NOX::GVector3;

namespace {

// GetCM, GetRotation and GetSpeedVector return references, so their fallbacks need objects that
// outlive the call.
const GVector3 kZero(0.0f, 0.0f, 0.0f);
const NOX::GMatrix kIdentity(NOX::GMatrix::IdentityFlag);

}  // namespace

CQW_CameraComponent::CQW_CameraComponent()
    : m_pAI(nullptr),
      m_pSound(nullptr),
      m_pGraphics(nullptr),
      m_pPlay(nullptr),
      m_pPhysics(nullptr),
      m_pActiveCamera(nullptr),
      m_fArmRotation(0.0f) {}

CQW_CameraComponent::~CQW_CameraComponent() {}

void CQW_CameraComponent::SetComponents(void* physics, void* play, void* ai, void* sound, void* graphics) {
    m_pPhysics = static_cast<CQW_PhysicsComponent*>(physics);
    m_pPlay = static_cast<CQW_PlayComponent*>(play);
    m_pAI = static_cast<CQW_AIComponent*>(ai);
    m_pSound = static_cast<CQW_SoundComponent*>(sound);
    m_pGraphics = static_cast<CQW_GraphicsComponent*>(graphics);
}

const CCameraItem::SInfo* CQW_CameraComponent::GetCameraInfo() {
    return m_pActiveCamera ? CCameraItem::GetInfoOfSlot(m_pActiveCamera->m_iSettingsSlot) : nullptr;
}

int CQW_CameraComponent::GetCurrentCameraMode() {
    return m_pActiveCamera ? m_pActiveCamera->GetEffectiveMode() : CCameraItem::MODE_NONE;
}

bool CQW_CameraComponent::GetCurrentCameraModeBack() { return m_pActiveCamera && m_pActiveCamera->m_bLookBack; }

void CQW_CameraComponent::SetVisible() {
    if (!m_pPhysics) return;
    // A disabled car gets 0 here, so this call can also hide a car that was shown before.
    m_pPhysics->m_aucControls[CVehicle::eControl_Active] = m_pPhysics->IsEnabled() ? 1 : 0;
}

void CQW_CameraComponent::SetInvisible() {
    if (m_pPhysics) m_pPhysics->m_aucControls[CVehicle::eControl_Active] = 0;
}

void CQW_CameraComponent::SetCurrentCameraMode(unsigned char mode) {
    // The mode goes to the physics component, while GetCurrentCameraMode asks the active camera
    // item, so a value set here does not come back from that getter.
    if (m_pPhysics) m_pPhysics->m_iCameraMode = mode;
}

GVector3 CQW_CameraComponent::GetPosition() const { return GetPosition(kZero); }

GVector3 CQW_CameraComponent::GetPosition(const GVector3& local) const {
    if (!m_pPhysics) return kZero;
    const SVehicleProperties& p = m_pPhysics->GetProperties();
    // The sum is still in the car's own axes and must be complete before it is rotated. The
    // centre-of-mass offset is subtracted because m_vPosition is the centre of mass: a camera
    // offset of 1.5 in y with a mass offset of 0.4 leaves an arm of 1.1.
    GVector3 arm = GVector3(p.fCameraOffsetX, p.fCameraOffsetY, p.fCameraOffsetZ) + local - m_pPhysics->m_vCGOffset;
    arm.TransformVect(m_pPhysics->m_mRotation);
    return m_pPhysics->m_vPosition + arm;
}

GVector3 CQW_CameraComponent::GetDirection() const { return m_pPhysics ? m_pPhysics->m_aAxis[2] : GVector3::UNIT_Z; }

GVector3 CQW_CameraComponent::GetSide() const { return m_pPhysics ? m_pPhysics->m_aAxis[0] : GVector3::UNIT_X; }

GVector3 CQW_CameraComponent::GetUp() const { return m_pPhysics ? m_pPhysics->m_aAxis[1] : GVector3::UNIT_Y; }

const NOX::GMatrix& CQW_CameraComponent::GetRotation() const { return m_pPhysics ? m_pPhysics->m_mRotation : kIdentity; }

float CQW_CameraComponent::GetCameraRotation() const {
    if (!m_pPhysics) return 0.0f;
    return m_pPhysics->GetCameraLook();
}

const GVector3& CQW_CameraComponent::GetCM() const { return m_pPhysics ? m_pPhysics->GetCM() : kZero; }

GVector3 CQW_CameraComponent::GetBBoxCentre() const { return m_pPhysics ? m_pPhysics->GetBBoxCentre() : kZero; }

void CQW_CameraComponent::GetCamAI(CQW_CamAI* info) {
    if (!info) return;
    // Without a driver the caller's record is reset, so it does not keep the values of an earlier
    // call.
    if (!m_pAI) {
        *info = CQW_CamAI();
        return;
    }
    CQW_CurveFollower& follower = m_pAI->GetCurveFollower();
    info->fSplineTime = follower.GetCurrentSplineTime();
    info->poPrevSpline = follower.GetPreviusSplineInfo();
    info->poCurrSpline = follower.GetCurrentSplineInfo();
}

float CQW_CameraComponent::GetTotalRaceTime() {
    return m_pPhysics && m_pPhysics->GetRace() ? m_pPhysics->GetRace()->GetRaceTime() : 0.0f;
}

float CQW_CameraComponent::GetCrashTime(float* duration) const {
    if (!m_pPlay) {
        if (duration) *duration = 0.0f;
        return 0.0f;
    }
    if (duration) *duration = m_pPlay->m_fCrashEffect;
    const sQW_RPGGameParameters* params = m_pPlay->GetRPGParameters();
    const float reference = params ? params->fCrashEffectTime : 0.0f;
    if (m_pPlay->m_fCrashEffectTime > 0.0f && reference > 0.001f) return m_pPlay->m_fCrashEffectTime / reference;
    return 0.0f;
}

const GVector3& CQW_CameraComponent::GetSpeedVector() const { return m_pPhysics ? m_pPhysics->m_vVelocity : kZero; }

float CQW_CameraComponent::GetSpeed() const { return m_pPhysics ? m_pPhysics->GetSpeed() : 0.0f; }

// For an up axis of length 1, 0.85 is a tilt of about 32 degrees. Beyond that the camera gets the
// world's up and false, so it does not roll over with the car. Without physics GetUp gives the y
// axis, and the result is true.
bool CQW_CameraComponent::ComputeCameraUp(GVector3& up) const {
    const GVector3 own = GetUp();
    if (own.y > 0.85f) {
        up = own;
        return true;
    }
    up = GVector3(0.0f, 1.0f, 0.0f);
    return false;
}

GVector3 CQW_CameraComponent::GetAcceleration() const { return m_pPhysics ? m_pPhysics->m_vAcceleration : kZero; }

CQW_AdjColliInfo* CQW_CameraComponent::GetBBoxAdjColliInfo() {
    return m_pPhysics ? m_pPhysics->GetBBoxAdjColliInfo() : nullptr;
}

GVector3* CQW_CameraComponent::GetBBoxStart() { return m_pPhysics ? m_pPhysics->GetBBoxStart() : nullptr; }

bool CQW_CameraComponent::IsTigerActive() { return m_pPhysics && m_pPhysics->CheckFlags(CVehicle::eFlag_Frozen); }

bool CQW_CameraComponent::IsNitroActive() {
    return m_pPlay && (m_pPlay->m_ucRPGState & CQW_PlayComponent::kStateNitro) != 0;
}

const SVehicleProperties* CQW_CameraComponent::GetProperties() {
    return m_pPhysics ? &m_pPhysics->GetProperties() : nullptr;
}

float CQW_CameraComponent::GetSideDistance() { return m_pPhysics ? m_pPhysics->GetSideDistance() : 0.0f; }

float CQW_CameraComponent::GetWheelsMidLoad() {
    if (!m_pPhysics) return 0.0f;
    float sum = 0.0f;
    for (int i = 0; i < CVehicle::kNumWheels; ++i) sum += m_pPhysics->GetWheel(i).m_oStatus.fLoad;
    // The factor gives the mean load only as long as a car has four wheels.
    const float m = 0.25f * sum;
    const float speed = m_pPhysics->GetSpeed();
    if (speed <= 2.0f) return 0.0f;
    if (speed >= 6.0f) return m;
    // Fades the load in between speeds 2 and 6, 0.25 being 1 / (6 - 2): at speed 4 half of the
    // mean is returned. The ramp meets 0 and the full mean at its ends, so the value does not
    // jump.
    return m * (speed - 2.0f) * 0.25f;
}

int CQW_CameraComponent::GetVehicleIndex() { return m_pPhysics ? m_pPhysics->GetVehicleIndex() : 0; }

int CQW_CameraComponent::GetHumanVehicleIndex() {
    if (!m_pPhysics || !m_pAI || !m_pAI->m_pVehicles) return 0;
    if (!m_pPhysics->CheckFlags(CVehicle::eFlag_Human)) return 0;
    int humans = 0;
    for (int i = 0; i < m_pAI->m_iNumVehicles; ++i) {
        // The cars are allocated as CQW_Vehicle, and plain indexing of a base pointer would step
        // by the base's size, so elements are reached through At.
        CQW_PhysicsComponent* physics = CQW_BaseVehicle::At(m_pAI->m_pVehicles, i).GetPhysicsComponent();
        // The match is tested before counting, so a car does not count itself: in the order human,
        // computer, human the third car gets 1.
        if (physics == m_pPhysics) return humans;
        if (physics && physics->CheckFlags(CVehicle::eFlag_Human)) ++humans;
    }
    return 0;
}

unsigned char CQW_CameraComponent::GetCollisionState() const { return m_pPlay ? m_pPlay->m_ucCollisionKinds : 0; }

// The driver's path, speed and steering: its place on the guidance samples (set up,
// tracked every AI step), the speed profile it may drive at each sample, the target
// point it steers at, the pedals that hold it on its profile, the leading car's
// occasional error, and the steering beside another car.
#include <cmath>

#include "CurveLib/CQW_CurveFollower.h"
#include "CurveLib/CQW_SplineInfo.h"
#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/AI/CQW_NewAI_Parameters.h"
#include "GameLib/AI/SQW_AIProfile.h"
#include "GameLib/Base/QW_Rand.h"
#include "GameLib/Collision/CQW_ObstacleManager.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/sRPGSystem_RaceResults.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"

using NOX::GVector3;

namespace {

constexpr float kMaxSpeed = 150.0f;
constexpr float kGravity = 9.81f;
constexpr int16_t kCoolDown = -400;  // 200 AI steps

// Signed curvature of the arc from s through p, in the plane of s's up vector.
float CurvatureTo(const CQW_SplineInfo& s, const CQW_SplineInfo* p) {
    if (!p) return 0.0f;
    GVector3 d = p->m_vPosition - s.m_vPosition;
    d -= s.m_vUp * d.Dot(s.m_vUp);
    const float d2 = d.Dot(d);
    if (d2 <= 0.000001f) return 0.0f;
    return 2.0f * s.m_vUp.Dot(s.m_vTangent.Cross(d)) / d2;
}

CQW_SplineInfo* LinkOf(const CQW_SplineInfo* s, CQW_SplineInfo* samples) {
    if (!s) return nullptr;
    return s->m_poLink ? s->m_poLink : s->GetNext(0, samples);
}

struct SBraking {
    int car;
    float b;  // 0.66 x the profile's deceleration multiplier
    float a;  // the car's deceleration capability
};

// The braking pass: a sample is no faster than the car can brake from to its successor.
void BrakeBefore(CQW_SplineInfo* s, void* user, CQW_SplineInfo* first, int) {
    const SBraking& k = *static_cast<const SBraking*>(user);
    CQW_SplineInfo* n = s->GetNext(0, first);
    if (!n || !s->m_pfSpeeds || !n->m_pfSpeeds) return;
    float a = k.a;
    if (s->m_fFileValue2 > -1000000.0f && n->m_fFileValue2 > -1000000.0f) {
        const float rise = n->m_fFileValue2 - s->m_fFileValue2;
        if (rise < 1.0f) a += kGravity * std::sin(rise);
    }
    const float vn = n->m_pfSpeeds[k.car];
    const float v2 = vn * vn + 2.0f * k.b * a * (n->m_vPosition - s->m_vPosition).Length();
    const float v = v2 > 0.0f ? std::sqrt(v2) : 0.0f;
    if (s->m_pfSpeeds[k.car] > v) s->m_pfSpeeds[k.car] = v;
}

}  // namespace

float CQW_AIComponent::WrapLap(float d) const {
    if (d > m_fHalfTrackLength) return d - m_fTrackLength;
    if (d <= -m_fHalfTrackLength) return d + m_fTrackLength;
    return d;
}

CQW_SplineInfo* CQW_AIComponent::GetTargetSplineInfo() const { return LinkOf(m_pCurrentSample, m_pSamples); }

void CQW_AIComponent::Init(CQW_HermiteCurveGraph* graph, CQW_SplineInfo* samples, float trackLength, int sampleCount,
                           const GVector3& position, const CQW_CarInfo* carInfo, int carCount) {
    m_pGraph = graph;
    SetSamples(samples, sampleCount);
    m_fTrackLength = trackLength;
    m_fHalfTrackLength = 0.5f * trackLength;
    AllocateGaps(carCount);
    m_fDistFromSpline = 0.0f;
    m_fLapDistance = m_fPrevLapDistance = 0.0f;
    m_vTargetPoint = GVector3::ZERO;
    m_ucNextCheckPoint = m_ucCurrentCheckPoint = kNoCheckPoint;
    m_ucCheckPointsPassed = 0;
    m_bCheckPointReached = false;
    m_fChallengeTimer = 0.0f;
    m_ucWrongWay = 0;
    m_sPendingSample = 0;
    m_ucStepFlag = 0;
    // The target speeds are multiplied by this scale; the driver's speed-error step only
    // adjusts it later, so starting at 0 would make every target speed 0 until then.
    m_fSpeedErrorScale = 1.0f;
    m_pfOwnSpeed = nullptr;
    if (m_pGraph && m_pSamples) {
        m_oFollower.Initialize(m_pSamples, m_iNumSamples, position);
        m_pCurrentSample = m_oFollower.GetCurrentSplineInfo();
        m_pfOwnSpeed = m_pCurrentSample && m_pCurrentSample->m_pfSpeeds && m_iVehicleIndex >= 0
                           ? m_pCurrentSample->m_pfSpeeds + m_iVehicleIndex
                           : nullptr;
        ComputeVel(carInfo);
    }
    const bool guardRail = m_pRPGParams && m_pRPGParams->bGuardRailTrack;
    m_fOwnBorderRoom = m_pParams ? (guardRail ? m_pParams->fOutOfTrackSelfGuardRail : m_pParams->fOutOfTrackSelf) : 0.0f;
}

void CQW_AIComponent::ComputeResetPosition(int /*vehicleIndex*/, GVector3& position, GVector3& direction, GVector3& up,
                                           bool start) {
    if (!m_pGraph || !m_pSamples) return;
    if (start) position = GVector3::ZERO;
    m_oFollower.Initialize(m_pSamples, m_iNumSamples, position);
    m_pCurrentSample = m_oFollower.GetCurrentSplineInfo();
    if (!m_pCurrentSample) return;
    m_pfOwnSpeed = m_pCurrentSample->m_pfSpeeds && m_iVehicleIndex >= 0 ? m_pCurrentSample->m_pfSpeeds + m_iVehicleIndex
                                                                        : nullptr;
    up = m_pCurrentSample->m_vUp;
    if (start) direction = m_pCurrentSample->m_vTangent;
    m_ucWrongWay = 0;
    m_sPendingSample = 0;
    m_ucStepFlag = 0;
    m_fSteerBlend = 1.0f;
}

void CQW_AIComponent::RecomputeInvRadius(CQW_SplineInfo* s) {
    if (!s) return;
    // The link's link alone would follow a chicane's far side: the nearer link must agree.
    CQW_SplineInfo* l1 = s->m_poLink;
    CQW_SplineInfo* l2 = l1 ? l1->m_poLink : nullptr;
    float c = CurvatureTo(*s, l2);
    if (c != 0.0f) {
        const float c1 = CurvatureTo(*s, l1);
        if (c1 == 0.0f || (c1 > 0.0f) != (c > 0.0f)) c = 0.0f;
        else if (std::fabs(c1) < std::fabs(c)) c = c1;
    }
    if (c > -0.0001f && c < 0.0001f) c = 0.0f;
    s->m_fInvRadius = c;
}

void CQW_AIComponent::ComputeVel(const CQW_CarInfo* carInfo) {
    if (!m_pSamples || m_iVehicleIndex < 0 || !carInfo) return;
    const SQW_AIProfile& profile = m_pProfile ? *m_pProfile : SQW_AIProfile::Clean();
    const float mu = carInfo->fGrip;
    const float k = 0.9f * profile.fSideRadiusMultiplier;
    for (int i = 0; i < m_iNumSamples; ++i) {
        CQW_SplineInfo& s = m_pSamples[i];
        const float u = s.m_vUp.y;
        float slope = 1000000.0f;
        if (u > 0.9999f) slope = 0.0f;
        else if (u > 0.0001f) slope = 0.5f * std::sqrt(1.0f - u * u) / u;
        RecomputeInvRadius(&s);
        const float r = std::fabs(k * s.m_fInvRadius);
        float v = kMaxSpeed;
        if (r >= 0.0001f && slope * mu < 1.0f) {
            const float grip = (mu + slope) / (1.0f - slope * mu);
            v = r <= 0.000001f ? kMaxSpeed : std::sqrt(kGravity * grip / r);
        }
        if (!(v <= kMaxSpeed)) v = kMaxSpeed;
        if (s.m_pfSpeeds) s.m_pfSpeeds[m_iVehicleIndex] = v;
    }
    SBraking braking{m_iVehicleIndex, 0.66f * profile.fDecelerationMultiplier, carInfo->fMaxAcceleration};
    CQW_CurveFollower::ExecuteFunctionOnSamplesOnBackwardWaiting(&BrakeBefore, &braking, m_pSamples, m_iNumSamples);
}

void CQW_AIComponent::TakePlace() {
    m_fPrevLapDistance = m_fLapDistance;
    if (!m_pCurrentSample) return;
    const CQW_SplineInfo* prev = m_oFollower.GetPreviusSplineInfo();
    const float segment = prev ? (m_pCurrentSample->m_vPosition - prev->m_vPosition).Length() : 0.0f;
    float lap = m_pCurrentSample->m_fDistance - segment * m_oFollower.GetCurrentSplineTime();
    if (lap > m_fStartLineDistance) lap -= m_fStartLineDistance;
    else lap -= m_fStartLineDistance - m_fTrackLength;
    m_fLapDistance = lap;
    m_pfOwnSpeed = m_pCurrentSample->m_pfSpeeds && m_iVehicleIndex >= 0 ? m_pCurrentSample->m_pfSpeeds + m_iVehicleIndex
                                                                        : nullptr;
}

void CQW_AIComponent::InitInfoAtCurrentGraphIndex(const GVector3& position) {
    if (!m_pGraph || !m_pSamples) return;
    m_oFollower.Initialize(m_pSamples, m_iNumSamples, position);
    m_pCurrentSample = m_oFollower.GetCurrentSplineInfo();
    m_ucWrongWay = 0;
    TakePlace();
}

void CQW_AIComponent::UpdateInfoAtCurrentGraphIndex(const GVector3& position, int32_t& /*seed*/) {
    if (!m_pGraph || !m_pSamples || !m_pCurrentSample || !m_pPhysics) return;
    CQW_SplineInfo* previous = m_pCurrentSample;
    const float d2 = (position - previous->m_vPosition).Length2();
    m_ucStepFlag = 0;
    bool searched = false;
    bool endedEarly = false;
    if (m_sPendingSample <= 0) {
        const bool human = m_pPhysics->CheckFlags(CVehicle::eFlag_Human);
        bool search = false;
        if (m_sPendingSample < 0) {
            if (human && (m_sPendingSample % 2) == 0 && m_ucWrongWay >= 1 && m_ucWrongWay <= 3) {
                m_sPendingSample = 0;
                endedEarly = true;
            } else {
                m_sPendingSample = static_cast<int16_t>(m_sPendingSample + 2 > 0 ? 0 : m_sPendingSample + 2);
            }
        }
        if (human && d2 > 400.0f && m_sPendingSample == 0) search = true;
        if (search || d2 > 14400.0f) {
            searched = true;
            m_oFollower.Initialize(m_pSamples, m_iNumSamples, position);
            CQW_SplineInfo* found = m_oFollower.GetCurrentSplineInfo();
            auto* obstacles = static_cast<CQW_ObstacleManager*>(m_pObstacleManager);
            if (found && obstacles && obstacles->CarSegmentCollision(m_iVehicleIndex, found->m_vPosition, nullptr, 6)) {
                // The nearest sample lies beyond a border: stay where the car was.
                m_oFollower.Reset(previous, position);
            } else if (found) {
                m_sPendingSample = static_cast<int16_t>(SampleIndex(found) + 1);
            }
        } else {
            m_oFollower.SetNearestSplineInfo(position);
            CQW_SplineInfo* now = m_oFollower.GetCurrentSplineInfo();
            if (now && now != previous && now != previous->GetNext(0, m_pSamples) &&
                now != previous->GetPrev(0, m_pSamples)) {
                m_sPendingSample = static_cast<int16_t>(SampleIndex(now) + 1);
            }
        }
    }
    // A jump is walked one sample a step, so that the lap distance never skips.
    if (m_sPendingSample > 0) {
        CQW_SplineInfo* target = m_pSamples + (m_sPendingSample - 1);
        if (target == m_pCurrentSample) {
            m_sPendingSample = 0;
        } else {
            const float ahead = WrapLap(m_pCurrentSample->m_fDistance - target->m_fDistance);
            CQW_SplineInfo* step =
                ahead >= 0.0f ? m_pCurrentSample->GetNext(0, m_pSamples) : m_pCurrentSample->GetPrev(0, m_pSamples);
            if (step) m_oFollower.Reset(step, position);
            else m_sPendingSample = 0;
        }
    }
    if (m_oFollower.GetCurrentSplineInfo()) m_pCurrentSample = m_oFollower.GetCurrentSplineInfo();
    if (m_sPendingSample <= 0) {
        if (m_pPhysics->m_aAxis[2].Dot(m_pCurrentSample->m_vTangent) < -0.5f) {
            if (m_ucWrongWay < 4) ++m_ucWrongWay;
        } else if (m_ucWrongWay > 0) {
            --m_ucWrongWay;
        }
    }
    if (searched && m_sPendingSample <= 0) m_sPendingSample = static_cast<int16_t>(endedEarly ? kCoolDown - 1 : kCoolDown);
    ManageChallenges(previous);
    TakePlace();
}

void CQW_AIComponent::ComputeTargetPosition(float speed) {
    CQW_SplineInfo* l1 = GetTargetSplineInfo();
    if (!l1 || !m_pPhysics) return;
    CQW_SplineInfo* l2 = LinkOf(l1, m_pSamples);
    if (!l2) l2 = l1;
    const float d = m_fDistFromSpline;
    const float kappa = std::fmax(std::fabs(m_pCurrentSample->m_fInvRadius), std::fabs(l1->m_fInvRadius));
    float k = 0.1f;
    float w = 1.0f;
    if (kappa >= 0.005f) {
        k = -1.0f;
        w = 0.0f;
    } else if (kappa > 0.001f) {
        w = (0.005f - kappa) / 0.004f;
        k = (0.0015f - 1.1f * kappa) / 0.004f;
    }
    float o;
    float e;
    if (std::fabs(d) > 2.5f) {
        o = 0.2f * d;
        e = d;
    } else {
        e = d / 3.0f;
        o = k * e;
    }
    // Without a profile speed here the car has nothing to compare with: it keeps its line.
    const float target = GetOwnTargetSpeed();
    const float q = target > 0.0f ? (1.0f - w) + w * m_pPhysics->GetSpeed() / std::fmin(target, 35.0f) : 1.0f;
    if (q < 0.7f) {
        o = 0.95f * e;
    } else if (q < 0.9f) {
        const float a = (0.9f - q) / 0.2f;
        o = (1.0f - a) * o + 0.95f * a * e;
    }
    const float margin = 0.4f + m_pPhysics->GetSideDistance();
    if (o < -(l1->m_fHalfWidthOpposite - margin)) o = -(l1->m_fHalfWidthOpposite - margin);
    else if (o > l1->m_fHalfWidthSide - margin) o = l1->m_fHalfWidthSide - margin;
    const GVector3 near = l1->m_vPosition + l1->m_vSide * o;
    const GVector3 far = l2->m_vPosition + l2->m_vSide * o;
    if (speed <= 16.0f) m_vTargetPoint = near;
    else if (speed >= 32.0f) m_vTargetPoint = far;
    else {
        const float t = (speed - 16.0f) / 16.0f;
        m_vTargetPoint = near * (1.0f - t) + far * t;
    }
}

float CQW_AIComponent::Wheelbase() const { return m_pPhysics ? m_pPhysics->m_fWheelBase : 0.0f; }

float CQW_AIComponent::GetSteerAngle(float lateralOffset) const {
    CQW_SplineInfo* l1 = GetTargetSplineInfo();
    if (!l1 || !m_pPhysics || !m_pCurrentSample) return 0.0f;
    const GVector3 t = m_vTargetPoint + l1->m_vSide * lateralOffset;
    const GVector3 d = t - m_pPhysics->m_vPosition;
    const float d2 = d.Dot(d);
    const GVector3& heading = m_pPhysics->m_aAxis[2];
    float c = d2 > 0.000001f ? 2.0f * m_pCurrentSample->m_vUp.Dot(d.Cross(heading)) / d2 : 0.0f;
    // A target behind the car (a car spun round, or one that reversed past its line):
    // the circle through it would ask for less lock the further round it lies, and none
    // at all straight behind, so the car would drive on away from it. It is steered at
    // as a point abeam on its side at the same distance: full curvature 2 / |d| (straight
    // behind, towards the plus side).
    if (d2 > 0.000001f && d.Dot(heading) < 0.0f) c = (c < 0.0f ? -2.0f : 2.0f) / std::sqrt(d2);
    if (std::fabs(c) <= 0.000001f) return 0.0f;
    const float k = 3.0f * Wheelbase() * c;
    return std::fabs(k) < 0.1f ? k * (1.0f - k * k / 3.0f) : std::atan(k);
}

void CQW_AIComponent::ManageThrottleBrakeSpline(float speedFactor) {
    if (!m_pPhysics) return;
    float e = speedFactor * GetOwnTargetSpeed() * m_fSpeedErrorScale;
    if (m_pRPGResults && m_pRPGParams && m_pRPGResults->fCarCondition < 0.2f * m_pRPGParams->fCarConditionMax) e *= 0.8f;
    if (m_pRPGParams) e *= m_pRPGParams->fMaxVelMult;
    const CQW_SplineInfo* l1 = GetTargetSplineInfo();
    const float limit = m_pRPGParams ? m_pRPGParams->fThrottleTresholdInvRadiusLimit : 0.0f;
    const bool straight = l1 && std::fabs(l1->m_fInvRadius) < limit;
    const float g = straight ? 0.01f : (m_pRPGParams ? m_pRPGParams->fSplineThrottleMult : 0.0f);
    const float v = m_pPhysics->GetSpeed();
    // No speed to hold (no profile here): stop, without dividing by it.
    if (!(e > 0.0f)) {
        m_pPhysics->SetPedal(CVehicle::eControl_Brake, 127);
        return;
    }
    if (v < e) {
        float a = (e - v) / e;
        if (a > g) a = 1.0f;
        m_pPhysics->SetPedal(CVehicle::eControl_Accelerator, static_cast<int>(127.0f * a));
    } else {
        float a = (v - e) / v;
        if (a > (m_pParams ? m_pParams->fSplineBrakeMultTreshold : 0.0f)) a = 1.0f;
        m_pPhysics->SetPedal(CVehicle::eControl_Brake, static_cast<int>(127.0f * a));
    }
}

void CQW_AIComponent::ManageThrottleError(int32_t& seed) {
    const CQW_SplineInfo* l1 = GetTargetSplineInfo();
    const float limit = m_pRPGParams ? m_pRPGParams->fThrottleTresholdInvRadiusLimit : 0.0f;
    const bool straight = !l1 || std::fabs(l1->m_fInvRadius) < limit;
    const bool leading = m_pPlay && m_pPlay->GetRacePosition() == 0;
    if (leading && m_pPhysics && m_pRPGParams && m_pPhysics->GetDistance() > m_pRPGParams->fNoBrakeDistance && !straight &&
        m_ucOnStraight) {
        if (QW_Rand(seed) < m_pRPGParams->fProbErrFirstPosition) {
            m_fSpeedErrorScale = 1.0f + QW_Rand(seed) * m_pRPGParams->fErrorFirstPosition;
        }
    }
    if (!leading || straight) m_fSpeedErrorScale = 1.0f;
    m_ucOnStraight = straight ? 1 : 0;
}

void CQW_AIComponent::SetSteer(float angle) {
    if (!m_pPhysics) return;
    // A driver turns its front wheels no further than its car's lock (wheelbase /
    // "fMinSteerRadius", the limit the player's steering keeps too). The spline steering
    // asks for up to 1.5 rad towards a target far to the side or behind, and at walking
    // pace front wheels turned that far plough across the road: a car spun round in a bend
    // crawled at 0.35 m/s at full throttle, counted as blocked, and reversed into the same
    // stand-still again and again. The player's own steering passes as it comes.
    const float lock = m_pPhysics->m_fSteerLimit;
    if (lock > 0.0f && m_sState != eState_HumanControlled && m_sState != eState_HumanNitro) {
        if (angle > lock) angle = lock;
        if (angle < -lock) angle = -lock;
    }
    m_pPhysics->SetSteer(angle);
}

void CQW_AIComponent::ApplySteerValue(float s) {
    if (m_pParams && std::fabs(s) < m_pParams->fMinSteer) s = 0.0f;
    if (s > 1.5f) s = 1.5f;
    if (s < -1.5f) s = -1.5f;
    SetSteer(s);
}

void CQW_AIComponent::ManageSteerDefense(CQW_BaseVehicle* vehicle) {
    CQW_AIComponent* other = vehicle ? vehicle->GetAIComponent() : nullptr;
    if (!other || !m_pPhysics || !m_pParams) return;
    const float a = GetSteerAngle(0.0f);
    const float l = m_fDistFromSpline - other->m_fDistFromSpline;
    const float speed = m_pPhysics->GetSpeed();
    const float f = speed > 0.0f ? std::fmin(1.0f, m_pParams->fDefSpeedMultLimit / speed) : 1.0f;
    const float reach = m_pParams->fDefenseDistance;
    const float m = reach != 0.0f ? (reach - WrapLap(m_fLapDistance - other->m_fLapDistance)) / reach : 0.0f;
    const float c = m * (m_pRPGParams ? m_pRPGParams->fDefenseSteerMult : 0.0f) * f * std::fabs(l);
    const float s = l > 0.0f ? std::fmin(a + c, m_pParams->fMaxSteer) : std::fmax(a - c, -m_pParams->fMaxSteer);
    ApplySteerValue(s);
}

void CQW_AIComponent::ManageSteerOvertake(CQW_BaseVehicle* vehicle, int direction) {
    CQW_AIComponent* other = vehicle ? vehicle->GetAIComponent() : nullptr;
    if (!other || !m_pPhysics || !m_pParams) return;
    const float a = GetSteerAngle(0.0f);
    float l = m_fDistFromSpline - other->m_fDistFromSpline;
    l += direction == 1 ? m_pParams->fOvertLateralOffs : -m_pParams->fOvertLateralOffs;
    const float speed = m_pPhysics->GetSpeed();
    const float otherSpeed = other->m_pPhysics ? other->m_pPhysics->GetSpeed() : 0.0f;
    float f = speed > 0.0f ? std::fmin(1.0f, m_pParams->fOvertSpeedMultLimit / speed) : 1.0f;
    if (std::fabs(speed - otherSpeed) > 15.0f || speed < 20.0f) f = 1.7f;
    const float gap = WrapLap(m_fLapDistance - other->m_fLapDistance);
    const float reach = m_pParams->fOvertakeDistance;
    float m = 1.0f;
    if (gap >= 0.0f) m = reach != 0.0f ? (reach - std::fabs(gap)) / reach : 0.0f;
    const float c = m * m_pParams->fOvertSteerMult * std::fabs(l) * f;
    float s = l > 0.0f ? std::fmin(a + c, m_pParams->fMaxSteer) : std::fmax(a - c, -m_pParams->fMaxSteer);
    if (m_sState == 11) s *= 0.7f;
    ApplySteerValue(s);
}

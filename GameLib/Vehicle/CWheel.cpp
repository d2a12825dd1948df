/*
 * Carries one wheel through a physics sub-step. The body's pose and the contact triangle give a
 * target compression, that gives the suspension load, the load gives the tyre force and its grip
 * limit, and the resulting torques drive the spin that TimeClick integrates. The stages hand over
 * through m_oStatus and the wheel's vectors, so they have to run in that order. A pass with the
 * flag off refreshes mounting point and load but reuses the tyre force, torques and terrain drag
 * of the last full pass. The later stages read pedals, engine and speed through m_pVehicle, which
 * must be set by then.
 */
#include "GameLib/Vehicle/CWheel.h"

#include <cmath>

#include "GameLib/Vehicle/CReference.h"
#include "GameLib/Vehicle/CVehicle.h"
#include "GameLib/Vehicle/STerrain.h"

using NOX::GVector3;

namespace {

// A pedal counts as pressed from this share on.
constexpr float kPressed = 0.001f;
// Braking for the tyre's grip: the brake or handbrake control at 10 of 127 or more.
constexpr int kBrakingPedal = 10;

float Sign(float x) { return x < 0.0f ? -1.0f : 1.0f; }

}  // namespace

void CWheel::SBackupable::Reset() {
    fAngle = 0.0f;
    fCompression = 0.0f;
    fLoad = 0.0f;
    fCompressionSpeed = 0.0f;
    fAngularSpeed = 0.0f;
    fABSFactor = 1.0f;
    fSlip = 0.0f;
    fPrevSlip = 0.0f;
    fSlipAngle = 0.0f;
    fLockFactor = 0.0f;
    fGripLimit = 1.0f;
    fTargetCompression = 0.0f;
    fLateralSpeed = 0.0f;
    // 0 would mean that the timer has run out and the wheel aquaplanes, so rest is the off value.
    fAPTime = kAPTimerOff;
}

CWheel::CWheel()
    : m_oColliInfo(),
      m_fLateralSlip(0.0f),
      m_vGroundForward(GVector3::UNIT_Z),
      m_vGroundVelocity(GVector3::ZERO),
      m_bABS(false),
      m_fSmoothedLoad(0.0f),
      m_oContactTri(),
      m_bInContact(false),
      m_vTyreForce(GVector3::ZERO),
      m_vSmoothedTyreForce(GVector3::ZERO),
      m_vWheelForce(GVector3::ZERO),
      m_vTerrainDrag(GVector3::ZERO),
      m_bDragApplied(false),
      m_fBumpStopDepth(0.0f),
      m_vPointVelocity(GVector3::ZERO),
      m_vSide(GVector3::UNIT_X),
      m_vForward(GVector3::UNIT_Z),
      m_vUp(GVector3::UNIT_Y),
      m_vMountPoint(GVector3::ZERO),
      m_fBrakeShare(0.5f),
      m_fMaxCompression(0.0f),
      m_fMinCompression(0.0f),
      m_fRadius(0.0f),
      m_fCompressionAcc(0.0f),
      m_fRoadTorque(0.0f),
      m_fBrakeTorque(0.0f),
      m_iIndex(0),
      m_oProperties(),
      m_pTerrain(nullptr),
      m_pDefaultTerrain(nullptr),
      m_vLocalOffset(GVector3::ZERO),
      m_vModelOffset(GVector3::ZERO),
      m_vModelPosition(GVector3::ZERO),
      m_oStatus(),
      m_fSteerAngle(0.0f),
      m_pVehicle(nullptr),
      m_oAdjInfo(),
      m_vCollisionStart(GVector3::ZERO),
      m_vSuspensionForce(GVector3::ZERO) {
    SetDefaultWheelProperties(&m_oProperties);
    m_oStatus.Reset();
    // A flat contact under the origin until the track gives one.
    for (GVector3& v : m_oContactTri.m_aVertices) v = GVector3::ZERO;
    m_oContactTri.m_vEdge1 = GVector3::UNIT_X;
    m_oContactTri.m_vEdge2 = GVector3::UNIT_Z;
    m_oContactTri.m_vNormal = GVector3::UNIT_Y;
    m_oContactTri.m_iMaterial = 0;
}

const STerrain* CWheel::GetTerrain() const { return m_pTerrain ? m_pTerrain : &STerrain::GetDefault(); }

// Used for grip alone: TerrainDrag takes the real ground even for a computer-driven car.
const STerrain& CWheel::GripTerrain() const {
    if (m_pVehicle && m_pVehicle->CheckFlags(CVehicle::eFlag_AI) && m_pDefaultTerrain) return *m_pDefaultTerrain;
    return *GetTerrain();
}

// Puts the whole backed-up state to rest, compression and spin included, not just the forces.
void CWheel::ClearForces() {
    m_oStatus.Reset();
    m_vTyreForce = GVector3::ZERO;
    m_vSmoothedTyreForce = GVector3::ZERO;
    m_vWheelForce = GVector3::ZERO;
    m_vTerrainDrag = GVector3::ZERO;
    m_vSuspensionForce = GVector3::ZERO;
}

void CWheel::Init(CReference& body) {
    InitStatus(body);
    ClearForces();
}

void CWheel::InitStatus(CReference& body) {
    ClearForces();
    m_fSteerAngle = 0.0f;
    m_fLateralSlip = 0.0f;
    m_fSmoothedLoad = 0.0f;
    m_fBumpStopDepth = 0.0f;
    m_fCompressionAcc = 0.0f;
    m_fRoadTorque = 0.0f;
    m_fBrakeTorque = 0.0f;
    m_bInContact = false;
    m_bDragApplied = false;

    const GVector3 arm = m_vLocalOffset.x * body.m_aAxis[0] + m_vLocalOffset.y * body.m_aAxis[1] +
                         m_vLocalOffset.z * body.m_aAxis[2];
    m_vMountPoint = body.m_vPosition + arm;
    const CReference frame(m_vMountPoint, body.m_aAxis[1], body.m_aAxis[2]);
    m_vSide = frame.m_aAxis[0];
    m_vUp = frame.m_aAxis[1];
    m_vForward = frame.m_aAxis[2];
    m_vGroundForward = m_vForward;
    m_vGroundVelocity = GVector3::ZERO;
    m_vPointVelocity = body.m_vVelocity + body.m_vAngularVelocity.Cross(arm);

    for (GVector3& v : m_oContactTri.m_aVertices) v = GVector3::ZERO;
    m_oContactTri.m_vEdge1 = GVector3::UNIT_X;
    m_oContactTri.m_vEdge2 = GVector3::UNIT_Z;
    m_oContactTri.m_vNormal = GVector3::UNIT_Y;
    m_pTerrain = m_pDefaultTerrain;
    m_oColliInfo.m_vStart = m_vMountPoint;
    m_oColliInfo.m_vEnd = m_vMountPoint;
    m_oColliInfo.m_vHitNormal = GVector3::UNIT_Y;
    // Until the query reports a hit, CalcGroundDistance gives the target kNoGround.
    m_oColliInfo.m_ucHit = 0;
}

void CWheel::CalcGroundDistance(const CReference& body, bool withVelocity) {
    const GVector3 arm = m_vLocalOffset.x * body.m_aAxis[0] + m_vLocalOffset.y * body.m_aAxis[1] +
                         m_vLocalOffset.z * body.m_aAxis[2];
    m_vMountPoint = body.m_vPosition + arm;
    if (withVelocity) {
        m_vPointVelocity = body.m_vVelocity + body.m_vAngularVelocity.Cross(arm);
        m_vUp = body.m_aAxis[1];
    }
    m_fBumpStopDepth = 0.0f;
    float& target = m_oStatus.fTargetCompression;
    if (!m_oColliInfo.IsHit()) {
        target = kNoGround;
        return;
    }
    const GVector3& n = m_oContactTri.m_vNormal;
    const float nu = n.Dot(m_vUp);
    // A plane seen edge-on or from behind counts as no ground; this also keeps the division below
    // from dividing by 0.
    if (nu <= 0.0f) {
        target = kNoGround;
        return;
    }
    // On flat ground with radius 0.3, a mounting point 0.25 up gives d = -0.25 and a target of
    // 0.05; at 0.5 up the target is -0.2, a wheel hanging free.
    const float d = n.Dot(m_oContactTri.m_aVertices[0] - m_vMountPoint) / nu;
    target = m_fRadius + d;
    if (target > m_fMaxCompression) {
        target = m_fMaxCompression;
        m_fBumpStopDepth = (m_fRadius + d - m_fMaxCompression) * nu;
    }
}

float CWheel::CalcLoad(bool withFrame) {
    SBackupable& s = m_oStatus;
    if (withFrame) {
        m_vGroundForward = m_vForward - m_vUp * m_vUp.Dot(m_vForward);
        // A forward axis almost along the up axis is left unscaled, which avoids dividing by a
        // length near 0.
        if (m_vGroundForward.Length2() > 0.0001f) m_vGroundForward *= 1.0f / m_vGroundForward.Length();
        m_vGroundVelocity = m_vPointVelocity - m_vUp * m_vUp.Dot(m_vPointVelocity);
        m_vSide = m_vUp.Cross(m_vGroundForward);
        s.fLateralSpeed = m_vGroundVelocity.Dot(m_vSide);
    }
    const GVector3& n = m_oContactTri.m_vNormal;
    // The wheel cannot sink into the ground: the compression is lifted to the target and takes the
    // speed at which the contact follows the plane. A body falling at 2 onto flat ground gives a
    // speed of 2.
    if (s.fCompression < s.fTargetCompression && n.Dot(m_vUp) > 0.0f) {
        s.fCompression = s.fTargetCompression;
        s.fCompressionSpeed = -n.Dot(m_vPointVelocity) / n.Dot(m_vUp);
    }
    const SWheelProperties& p = m_oProperties;
    if (s.fCompressionSpeed > p.fMaxSpeed) s.fCompressionSpeed = p.fMaxSpeed;
    if (s.fCompressionSpeed < -p.fMaxSpeed) s.fCompressionSpeed = -p.fMaxSpeed;
    const float v = s.fCompressionSpeed;
    // The damper saturates: its force approaches the maximum as the speed grows, reaching 63%
    // where speed times slope is 1. On rebound it is negative, so without enough spring force the
    // load may drop below 0.
    float force = v >= 0.0f ? p.fCompressionMaxForce * (1.0f - std::exp(-v * p.fCompressionSlope))
                            : -p.fReboundMaxForce * (1.0f - std::exp(v * p.fReboundSlope));
    if (s.fCompression > m_fMinCompression) force += p.fSpringStiffness * s.fCompression;
    s.fLoad = force;
    return force;
}

void CWheel::ClearTyre() {
    m_vTyreForce = GVector3::ZERO;
    m_oStatus.fSlip = 0.0f;
    m_fLateralSlip = 0.0f;
    m_oStatus.fSlipAngle = 0.0f;
    // With a limit of 0 GetForce passes on no tyre force and TerrainDrag returns zero.
    m_oStatus.fGripLimit = 0.0f;
}

void CWheel::CalcForce(bool withTyre, float corneringScale) {
    SBackupable& s = m_oStatus;
    const SWheelProperties& p = m_oProperties;
    m_vSuspensionForce = m_vUp * s.fLoad;
    m_fCompressionAcc = -s.fLoad / p.fMass;
    if (!withTyre) return;
    // A wheel hanging by the threshold or more above the ground, or carrying nothing, has no tyre
    // force; the suspension force set above still stands.
    if (s.fLoad <= 0.0f || s.fCompression - s.fTargetCompression >= p.fContactThreshold) {
        ClearTyre();
        return;
    }
    const CVehicle& car = *m_pVehicle;
    const CVehicle::SDrivingState& state = car.m_oState;
    const float load = s.fLoad;

    // Grip and the friction capacity of the ground.
    const bool braking =
        car.GetPedal(CVehicle::eControl_Brake) >= kBrakingPedal || car.GetPedal(CVehicle::eControl_HandBrake) >= kBrakingPedal;
    float grip = braking ? p.fBrakeGrip : p.fGrip * state.fGripFactor;
    if (state.usSteerFlags & CVehicle::kSteerFlagExtraGrip) grip += (1.0f - state.fThrottle) * p.fExtraGrip;
    // An aquaplaning wheel has no capacity, so the grip limit further down becomes 0 for a tyre
    // force above 0.
    const float capacity = s.IsAP() ? 0.0f : grip * load * GripTerrain().fGripMultiplier;

    // Longitudinal slip.
    const GVector3 slipVelocity = m_vGroundForward * (m_fRadius * s.fAngularSpeed) - m_vGroundVelocity;
    const float slipForward = slipVelocity.Dot(m_vGroundForward);
    const float sSpeed = std::fabs(slipForward);
    const float V = m_vGroundVelocity.Length();
    const float T = p.fTractiveSlipThreshold;
    // Below a ground speed of 1 the ratio would blow up, so slip speeds up to 3 map onto 0 to T
    // instead: with T = 0.2, a slip speed of 1.5 gives 0.1.
    float r;
    if (V >= 1.0f) {
        r = sSpeed / V;
    } else if (sSpeed > 3.0f) {
        r = 1.0f;
    } else {
        r = T * sSpeed / 3.0f;
    }
    const float P = braking ? p.fBrakeTractivePeakValue : p.fTractivePeakValue * state.fTractionFactor;
    const float R = braking ? p.fBrakeTractivePeakReduction : p.fTractivePeakReduction;
    float mu;
    // The curve rises in a line to P at r = T, then falls to P * R at r = 1. With T = 0.2, P = 1
    // and R = 0.8, a ratio of 0.6 gives mu 0.9 and fSlip 0.5.
    if (r < T) {
        mu = r * P / T;
        s.fSlip = 0.0f;
    } else if (r < 1.0f) {
        mu = P * ((1.0f - R) * r + T * R - 1.0f) / (T - 1.0f);
        s.fSlip = (r - T) / (1.0f - T);
    } else {
        mu = P * R;
        s.fSlip = 1.0f;
    }
    const float sign = Sign(slipForward);
    mu *= sign;
    float ratio = r * sign;

    const CCEngine& engine = car.m_oEngine;
    const bool undriven = !IsDriven();
    const bool freeRolling = engine.m_cGear == CCEngine::kGearNeutral || engine.m_fClutch > 0.5f || undriven;
    if (freeRolling && state.fThrottle < kPressed && state.fBrake < kPressed && state.fHandBrake < kPressed) {
        mu *= 0.2f;
        ratio *= 0.2f;
    }
    float pedal = state.fThrottle;
    if (state.fBrake > pedal) pedal = state.fBrake;
    if (state.fHandBrake > pedal) pedal = state.fHandBrake;
    // Scales the indicator that the traction control and ABS read, not the force: with the pedals
    // up it is 0.
    if (pedal < 1.0f) s.fSlip *= pedal;
    m_vTyreForce = m_vGroundForward * (mu * load);

    // Lateral slip.
    const float a = m_vGroundVelocity.Dot(m_vGroundForward);
    const float b = m_vGroundVelocity.Dot(m_vSide);
    if (std::fabs(a) <= 0.1f || std::fabs(b) <= 0.01f) {
        s.fSlipAngle = 0.0f;
    } else {
        // Small angles use the start of the arctangent series. The sign is opposite to the
        // sideways motion, so the cornering force works against the slide.
        const float t = -b / std::fabs(a);
        s.fSlipAngle = std::fabs(t) < 0.1f ? t * (1.0f - t * t / 3.0f) : -std::atan2(b, std::fabs(a));
    }
    // A locked wheel moving backwards has a positive ratio; the flip makes it negative, so locking
    // is found in both directions.
    if (a < 0.0f) ratio = -ratio;
    m_fLateralSlip = std::fabs(s.fSlipAngle) < 1.0f ? std::fabs(s.fSlipAngle) : 1.0f;

    const float A = p.fCorneringSlipThreshold;
    const float Q = p.fCorneringPeakValue;
    float cornering;
    if (s.fSlipAngle < -A) {
        cornering = -corneringScale * Q;
    } else if (std::fabs(s.fSlipAngle) < A) {
        cornering = s.fSlipAngle * corneringScale * Q / A;
    } else {
        cornering = corneringScale * Q;
    }
    if (V < 1.0f) {
        cornering *= V;
        s.fSlipAngle *= V;
        m_fLateralSlip *= V;
    }
    m_vTyreForce += m_vSide * (cornering * load);

    // A locking wheel turns its force towards the slip.
    const float S = p.fSpinRatioThreshold;
    // Below a threshold of -1 the target is negative and drops the factor at once; only a
    // threshold of exactly -1 has no target (it would divide by 0).
    const float k = ratio < S && V > 1.0f && 1.0f + S != 0.0f ? (S - ratio) / (1.0f + S) : 0.0f;
    float& lock = s.fLockFactor;
    // Rises fast and decays slowly: with S = -0.2 a ratio of -0.6 gives k = 0.5 and lifts the
    // factor from 0 to 0.45 in one pass, while on the way back it closes 5% of the gap a pass.
    lock = k > lock ? 0.1f * lock + 0.9f * k : 0.95f * lock + 0.05f * k;
    if (lock < 0.0001f) lock = 0.0f;
    const float slip2 = slipVelocity.Length2();
    if (lock > 0.0f && slip2 > 0.001f) {
        const float force = m_vTyreForce.Length();
        // The slip part has the same length as the tyre force, so blending turns the force rather
        // than adding strength.
        m_vTyreForce = m_vTyreForce * (1.0f - lock) + slipVelocity * (lock * force / std::sqrt(slip2));
    }

    // The friction ellipse: forward half-axis the capacity, side half-axis g x capacity.
    const float g = p.fSideGripMultiplier;
    const float forward = m_vTyreForce.Dot(m_vGroundForward);
    const float side = m_vTyreForce.Dot(m_vSide);
    const float force = m_vTyreForce.Length();
    const float across = std::sqrt(side * side + g * g * forward * forward);
    // A purely forward force meets the ellipse at the forward half-axis whatever g is
    // (the formula is 0/0 there when g is 0).
    const float limit = across > 0.0f ? capacity * g * force / across : capacity;
    // m_vTyreForce stays unlimited and GetForce applies this share. With capacity 4000, g = 0.5,
    // forward force 4000 and side force 1500, across is 2500 and the share 2000 / 2500 = 0.8. A
    // zero force gives 1 without a division.
    s.fGripLimit = force > limit ? limit / force : 1.0f;

    const bool braked = state.fBrake >= kPressed || (state.fHandBrake >= kPressed && m_iIndex >= 2);
    if (!braked && (engine.m_cGear == CCEngine::kGearNeutral || undriven)) {
        s.fSlip *= 0.05f;
        m_fLateralSlip *= 0.05f;
    }
    if (s.fSlip < 0.0f) s.fSlip = 0.0f;
    m_vSmoothedTyreForce = m_vTyreForce * 0.1f + m_vSmoothedTyreForce * 0.9f;
    m_fSmoothedLoad = 0.1f * load + 0.9f * m_fSmoothedLoad;
    if (car.CheckFlags(CVehicle::eFlag_Halted)) {
        s.fSlip = 0.0f;
        m_fLateralSlip = 0.0f;
        s.fSlipAngle = 0.0f;
    }
}

GVector3 CWheel::TerrainDrag(float dt) const {
    const CVehicle& car = *m_pVehicle;
    const STerrain& terrain = *GetTerrain();
    const float D = car.m_ucSurfaceCount <= 2 ? terrain.fFriction : terrain.f2WheelsFriction;
    const float V2 = m_vGroundVelocity.Length2();
    if (m_oStatus.fGripLimit <= 0.001f || D <= 0.001f || V2 <= 0.001f) return GVector3::ZERO;
    const float V = std::sqrt(V2);
    const float low = terrain.fDragSpeedLow;
    const float high = terrain.fDragSpeedHigh;
    if (V <= low) return GVector3::ZERO;
    const float load = m_oStatus.fLoad;
    // Between the two speeds the drag grows in a line: with limits 5 and 15, a speed of 10 gives
    // half of load * D.
    GVector3 drag = V > high ? m_vGroundVelocity * (-load * D / V)
                             : m_vGroundVelocity * (-load * D * (V - low) / (V * (high - low)));
    // Never more than the step's share of the body's motion: the drag cannot reverse it.
    const float q = (4.0f * dt / (V2 * car.m_fMass)) * drag.Dot(car.m_vVelocity);
    // With mass 1000, dt 0.01 and speed 1, a drag of 50000 straight against the motion gives q =
    // -2 and is halved.
    if (q < -1.0f) drag *= -1.0f / q;
    return drag;
}

GVector3 CWheel::GetForce(float dt, bool full) {
    SBackupable& s = m_oStatus;
    CVehicle& car = *m_pVehicle;
    m_vWheelForce = m_vSuspensionForce + m_vTyreForce * s.fGripLimit;
    // The torques keep their values from the last full pass too, and TimeClick goes on using them.
    if (!full) {
        if (m_bDragApplied) car.m_vForce += m_vTerrainDrag;
        return m_vWheelForce;
    }
    // The reaction of the tyre: a force that pushes the car forward slows the wheel.
    m_fRoadTorque = -m_fRadius * m_vWheelForce.Dot(m_vGroundForward);
    float brake = m_fBrakeShare * car.m_fBrakeForce * car.m_oState.fBrake;
    const float handBrake = m_iIndex >= 2 ? car.m_fHandBrakeForce * car.m_oState.fHandBrake : 0.0f;
    if (m_bABS && brake != 0.0f && s.fSlip > 0.0f) {
        // Slip that is not falling cuts the brake by a fifth a pass, 1 to 0.8 to 0.64; once it
        // falls under a tenth of the last value the factor recovers, 0.64 to 0.93. In between it
        // holds. The handbrake is not reduced.
        if (s.fSlip > 0.8f * s.fPrevSlip) {
            s.fABSFactor *= 0.8f;
        } else if (s.fSlip < 0.1f * s.fPrevSlip) {
            s.fABSFactor = 0.2f * s.fABSFactor + 0.8f;
        }
        brake *= s.fABSFactor;
    } else {
        s.fABSFactor = 1.0f;
    }
    s.fPrevSlip = s.fSlip;
    m_fBrakeTorque = m_fRadius * (brake + handBrake);

    m_vTerrainDrag = TerrainDrag(dt);
    m_bDragApplied = m_vTerrainDrag != GVector3::ZERO;
    if (m_bDragApplied) car.m_vForce += m_vTerrainDrag;
    return m_vWheelForce;
}

void CWheel::TimeClick(float dt) {
    SBackupable& s = m_oStatus;
    const SWheelProperties& p = m_oProperties;
    float& v = s.fCompressionSpeed;
    if (v > p.fMaxSpeed) v = p.fMaxSpeed;
    if (v < -p.fMaxSpeed) v = -p.fMaxSpeed;
    float a = m_fCompressionAcc;
    const float next = v + a * dt;
    // If the step would reverse the motion, the acceleration is cut so the speed ends at 0; a
    // start from 0 is exempt, or the suspension could not begin to move.
    if (v != 0.0f && (next < 0.0f) != (v < 0.0f)) {
        a = -v / dt;
    } else if (next > p.fMaxSpeed) {
        a = (p.fMaxSpeed - v) / dt;
    } else if (next < -p.fMaxSpeed) {
        a = (-p.fMaxSpeed - v) / dt;
    }
    const float before = v;
    v += a * dt;
    s.fCompression += dt * (before + a * dt * 0.5f);

    const GVector3& n = m_oContactTri.m_vNormal;
    if (s.fCompression > m_fMaxCompression) {
        s.fCompression = m_fMaxCompression;
        v = 0.0f;
    } else if (s.fCompression < s.fTargetCompression && n.Dot(m_vUp) > 0.0f) {
        s.fCompression = s.fTargetCompression;
        v = -n.Dot(m_vPointVelocity) / n.Dot(m_vUp);
    }
    if (s.fCompression < m_fMinCompression) {
        // Just under the minimum, so CalcLoad's test leaves the spring force out.
        s.fCompression = m_fMinCompression - 0.0001f;
        v = 0.0f;
    }
    // A wheel less than 0.05 above the ground still counts as in contact; CVehicle::TimeClick then
    // clears the flag for the whole car if one wheel lacks it.
    m_bInContact = s.fTargetCompression > -0.05f;

    // The spin: road torque against the brake, which never reverses it.
    const float old = s.fAngularSpeed;
    const float torque = old > 0.0f ? m_fRoadTorque - m_fBrakeTorque : m_fRoadTorque + m_fBrakeTorque;
    float w = old + dt * torque / p.fInertia;
    const CVehicle& car = *m_pVehicle;
    const CCEngine& engine = car.m_oEngine;
    if (car.m_oState.fSpeed < 0.1f && car.m_oState.fThrottle < 0.1f &&
        engine.m_fSpeed < 1.005f * engine.m_oProperties.fRpmIdle && std::fabs(w) < 1.0f) {
        w = 0.0f;
    }
    // A braked wheel stops where its spin would change sign, and one at rest stays so.
    if (std::fabs(m_fBrakeTorque) > 1.0f && w * old <= 0.0f) w = 0.0f;
    s.fAngularSpeed = w;
}

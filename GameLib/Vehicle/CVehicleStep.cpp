// The car's step: PreManage once per game step, Frame and TimeClick once per physics
// sub-step. Four wheels, fixed sequences, no allocation.
#include <cmath>

#include "GameLib/Vehicle/CVehicle.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"

using NOX::GVector3;

namespace {

constexpr float kPressed = 0.001f;

// x^1.5 for the pedal curves, which leave the ends alone.
float PedalCurve(float x) { return x > 0.001f && x < 0.999f ? x * std::sqrt(x) : x; }

}  // namespace

// Works from the wheel slip and spin of the last sub-step. A disabled car keeps its old pedal
// values, though its drag factor is back at 1.
void CVehicle::PreManage(float dt, bool locked) {
    m_fDragFactor = 1.0f;
    if (!IsEnabled()) return;
    SDrivingState& st = m_oState;
    CCEngine& engine = m_oEngine;

    float drivenSlip = 0.0f;
    float driveSpeed = 0.0f;
    for (const CWheel& wheel : m_aoWheels) {
        const float share = wheel.m_oProperties.fTraction;
        drivenSlip += share * wheel.m_oStatus.fSlip;
        if (share != 0.0f) driveSpeed += wheel.m_oStatus.fAngularSpeed * share;
    }
    st.fDrivenSlip = drivenSlip;

    const int accelerator = GetPedal(eControl_Accelerator);
    const int brakePedal = GetPedal(eControl_Brake);
    const int handBrakePedal = GetPedal(eControl_HandBrake);
    // In neutral eFlag_ForwardDrive survives until the three pedals are released together. While
    // it is set, ApplyGears asks for a longer brake hold before reverse.
    if (CheckFlags(eFlag_Human)) {
        if (engine.m_cGear == CCEngine::kGearReverse) {
            engine.m_ucFlags &= ~CCEngine::eFlag_ForwardDrive;
        } else if (engine.m_cGear >= CCEngine::kGearFirst) {
            engine.m_ucFlags |= CCEngine::eFlag_ForwardDrive;
        } else if (accelerator == 0 && brakePedal == 0 && handBrakePedal == 0) {
            engine.m_ucFlags &= ~CCEngine::eFlag_ForwardDrive;
        }
    }
    const int up = m_aucControls[eControl_Accelerator] & 1;
    const int down = m_aucControls[eControl_Brake] & 1;
    // st.fBrake is still the value of the previous step here, since the new one is stored further
    // down.
    engine.PreManage(dt, driveSpeed, up || down, st.fBrake > 0.1f, st.fSpeed);

    // On the automatic box the pedals swap roles in reverse.
    const bool reverse = engine.m_bAutomatic && engine.m_cGear == CCEngine::kGearReverse;
    float throttle = 0.0f;
    if (!locked) {
        throttle = PedalCurve(static_cast<float>(reverse ? brakePedal : accelerator) / kPedalMax);
    }
    if (brakePedal != 0) {
        if (st.fSpeed < 1.0f || CheckFlags(eFlag_AI)) st.fReverseTime += dt;
    } else {
        // Releasing the brake in neutral preloads the release time, so the next press can meet the
        // plain wait in ApplyGears at once; in a gear the count starts from 0.
        st.fReverseTime = engine.m_cGear == CCEngine::kGearNeutral ? g_fBrakeReleaseTime : 0.0f;
    }
    float brake = 1.0f;
    if (!CheckFlags(eFlag_Halted)) {
        const float b = static_cast<float>(reverse ? accelerator : brakePedal) / kPedalMax;
        brake = b > 0.001f && b < 0.999f ? b * b * std::sqrt(b) : b;
    }
    const float handBrake = handBrakePedal != 0 ? 1.0f : 0.0f;
    // A pedal under a tenth of the other is dropped: throttle 1 cancels brake 0.05 but not 0.2.
    if (brake < 0.1f * throttle) {
        brake = 0.0f;
    } else if (throttle < 0.1f * brake) {
        throttle = 0.0f;
    }

    if (m_bTCS) {
        float target = 1.0f;
        float& factor = st.fTCSFactor;
        // Cutting needs throttle alone with a gear in. Slip above 0.1 that holds its average pulls
        // the target towards 0.3: factor 1 and fTCSCoeff 0.5 give 0.65. In the cases not caught
        // here the target stays 1.
        if (throttle > kPressed && brake < kPressed && handBrake < kPressed && engine.m_cGear != CCEngine::kGearNeutral) {
            const float c = m_oProperties.fTCSCoeff;
            if (drivenSlip > 0.1f && drivenSlip > 0.99f * st.fSmoothedDrivenSlip) {
                target = 0.3f * c + (1.0f - c) * factor;
            } else if (drivenSlip < 0.1f * st.fSmoothedDrivenSlip) {
                target = 0.8f * factor + 0.2f;
            }
        }
        // Cuts act fast and recovery closes half the gap: a target of 0.65 takes the factor from 1
        // to 0.685 in one step. The snaps let it reach 1 and 0.3 exactly.
        if (target > factor) {
            factor = 0.5f * factor + 0.5f * target;
            if (factor > 0.999f) factor = 1.0f;
        } else {
            factor = 0.1f * factor + 0.9f * target;
            if (factor < 0.301f) factor = 0.3f;
        }
        throttle *= factor;
        // Updated after the comparisons above, so they measure this step's slip against the
        // average of earlier steps.
        st.fSmoothedDrivenSlip = 0.8f * st.fSmoothedDrivenSlip + 0.2f * drivenSlip;
    } else {
        st.fTCSFactor = 1.0f;
    }
    st.fThrottle = throttle;
    st.fBrake = brake;
    st.fHandBrake = handBrake;

    // Must follow the stores above: ApplyGears takes throttle, brake, driven slip and reverse time
    // from m_oState.
    ApplyGears(locked, up - down);
    engine.m_fThrottle = throttle;
}

void CVehicle::ApplyGears(bool locked, int shift) {
    CCEngine& engine = m_oEngine;
    const SDrivingState& st = m_oState;
    if (CheckFlags(eFlag_Halted)) {
        engine.GearTo(CCEngine::kGearNeutral);
        return;
    }
    if (!engine.m_bAutomatic) {
        engine.Shift(st.fDrivenSlip, shift);
        return;
    }
    const int gear = engine.m_cGear;
    const float direction = m_vVelocity.Dot(m_aAxis[2]) > 0.0f ? 1.0f : -1.0f;
    const bool neutral = gear == CCEngine::kGearNeutral;
    if (st.fSpeed > 3.0f && direction > 0.0f && gear == CCEngine::kGearReverse) {
        engine.GearTo(CCEngine::kGearNeutral);
    } else if (neutral && st.fBrake > 0.0f && st.fThrottle == 0.0f && st.fSpeed < 3.0f && !locked) {
        // A car still marked as driving forward waits longer: with a release time of 0.2 and
        // fBrakeReverseTime of 0.3 it needs 0.5 instead of 0.2.
        float wait = g_fBrakeReleaseTime;
        if (engine.m_ucFlags & CCEngine::eFlag_ForwardDrive) wait += m_oProperties.fBrakeReverseTime;
        if (st.fReverseTime >= wait) engine.GearTo(CCEngine::kGearReverse);
    } else if ((st.fSpeed < 10.0f || direction * static_cast<float>(gear - 1) < 0.0f || neutral) &&
               engine.m_fSpeed < 1.005f * engine.m_oProperties.fRpmIdle && st.fThrottle < 0.1f) {
        // The count restarts on leaving the gear, so braking done before does not count towards
        // reverse. A car already in neutral stays there without reaching Shift.
        if (!neutral) {
            engine.GearTo(CCEngine::kGearNeutral);
            m_oState.fReverseTime = 0.0f;
        }
    } else {
        engine.Shift(st.fDrivenSlip, shift);
    }
}

float CVehicle::SlipstreamFadeTime() const {
    // Without the career's parameters (the menu car, a headless run) nothing fades.
    return m_pRPGParams ? m_pRPGParams->fSlipstreamGraceTime : 0.0f;
}

// Both front wheels take wheel 0's angle. Below 0.3 rad short series replace sine and cosine; near
// 0.3 they give 0.2955 and 0.955, within 0.001 of the true values.
void CVehicle::SteerWheels() {
    const float a = -m_aoWheels[0].m_fSteerAngle;
    float s;
    float c;
    if (std::fabs(a) < 0.3f) {
        s = a * (1.0f - a * a / 6.0f);
        c = 1.0f - a * a / 2.0f;
    } else {
        s = std::sin(a);
        c = std::cos(a);
    }
    const GVector3 steered = m_aAxis[2] * c + m_aAxis[0] * s;
    m_aoWheels[0].m_vForward = steered;
    m_aoWheels[1].m_vForward = steered;
    m_aoWheels[2].m_vForward = m_aAxis[2];
    m_aoWheels[3].m_vForward = m_aAxis[2];
}

// Grows with the square of the speed and shrinks with the drag factor. The mounting points must
// already stand at this sub-step's pose, as the force acts midway between them.
void CVehicle::AddLift(int left, int right, float lift) {
    const float speed = m_oState.fSpeed;
    const GVector3 force = m_aAxis[1] * (m_fDragFactor * lift * (-g_fFlapDownForceFactor * speed * speed));
    const GVector3 at = (m_aoWheels[left].m_vMountPoint + m_aoWheels[right].m_vMountPoint) * 0.5f;
    m_vForce += force;
    m_vTorque += (at - m_vPosition).Cross(force);
}

// Moves load from the less compressed wheel to the other and keeps the sum. With stiffness 20000
// and compressions 0.05 and 0.02 it wants 600; a right wheel carrying 400 gives just that. It has
// to run before CalcForce, which turns the loads into forces.
void CVehicle::AntiRollBar(int left, int right, float stiffness) {
    if (stiffness == 0.0f) return;
    float& leftLoad = m_aoWheels[left].m_oStatus.fLoad;
    float& rightLoad = m_aoWheels[right].m_oStatus.fLoad;
    float f = stiffness * (m_aoWheels[left].m_oStatus.fCompression - m_aoWheels[right].m_oStatus.fCompression);
    // Never more than the side giving load has (and nothing from a side with none).
    if (f < 0.0f) {
        if (f < -leftLoad) f = -leftLoad;
        if (f > 0.0f) f = 0.0f;
    } else if (f > 0.0f) {
        if (f > rightLoad) f = rightLoad;
        if (f < 0.0f) f = 0.0f;
    }
    leftLoad += f;
    rightLoad -= f;
}

// Without the handbrake the axles trade averages: front 0.5 and rear 0 become 0.05 and 0.45, and
// each wheel then moves 80% of the way to its axle's value. CalcForce carries on from the result.
void CVehicle::MixLockFactors() {
    float front = 0.5f * (m_aoWheels[0].m_oStatus.fLockFactor + m_aoWheels[1].m_oStatus.fLockFactor);
    float rear = 0.5f * (m_aoWheels[2].m_oStatus.fLockFactor + m_aoWheels[3].m_oStatus.fLockFactor);
    if (GetPedal(eControl_HandBrake) == 0) {
        const float f = 0.1f * front + 0.9f * rear;
        const float r = 0.1f * rear + 0.9f * front;
        front = f;
        rear = r;
    }
    for (int i = 0; i < kNumWheels; ++i) {
        float& lock = m_aoWheels[i].m_oStatus.fLockFactor;
        lock = 0.2f * lock + 0.8f * (i < 2 ? front : rear);
    }
}

float CVehicle::DonutScale() const {
    const SDrivingState& st = m_oState;
    const float steering = std::fabs(static_cast<float>(GetSteering())) / kPedalMax;
    const float donut = m_oProperties.fDonutMultiplier;
    if (!CheckFlags(eFlag_Human) || donut >= 1.0f || st.fSpeed >= 7.0f || st.fThrottle <= 0.9f || steering <= 0.9f) {
        return 1.0f;
    }
    float m = 1.0f;
    if (st.fSpeed > 6.0f) m *= 7.0f - st.fSpeed;
    if (st.fThrottle < 1.0f) m *= (st.fThrottle - 0.9f) / 0.1f;
    if (steering < 1.0f) m *= (steering - 0.9f) / 0.1f;
    return 1.0f - m * (1.0f - donut);
}

void CVehicle::Frame(float dt, bool full) {
    SDrivingState& st = m_oState;

    // A slipstream lost fades out over the career's time; a stronger one starts again.
    float K = m_fDragFactor;
    float& B = st.fSlipstreamFadeStart;
    float& A = st.fSlipstreamFadeTime;
    const float D = SlipstreamFadeTime();
    float f = B;
    // The fade is quadratic, slow at first: from a start of 0.6, half the time gives 0.75 * -0.4 +
    // 1 = 0.7.
    if (A > 0.0f && A < D) {
        const float q = A / D;
        f = (1.0f - q * q) * (B - 1.0f) + 1.0f;
    }
    // A factor at or below the faded value takes over and restarts the fade from there; a start of
    // 1 means no fade is pending.
    if (K <= f) {
        A = 0.0f;
        B = K;
    } else if (f < 1.0f) {
        if (A < D) {
            K = f;
            A += dt;
        } else {
            A = 0.0f;
            B = 1.0f;
        }
    }
    m_fDragFactor = K;

    SteerWheels();
    for (CWheel& wheel : m_aoWheels) wheel.CalcGroundDistance(*this, full);

    m_vForce += m_vWeight + m_vVelocity * (-m_oProperties.fAirDrag * st.fSpeed * m_fDragFactor);
    AddLift(0, 1, m_oProperties.fFrontLift);
    AddLift(2, 3, m_oProperties.fRearLift);
    if (full) m_oEngine.Frame();

    for (CWheel& wheel : m_aoWheels) wheel.CalcLoad(full);
    AntiRollBar(0, 1, m_oProperties.fFrontAntiRollBar);
    AntiRollBar(2, 3, m_oProperties.fRearAntiRollBar);
    MixLockFactors();
    const float rearScale = DonutScale();
    m_aoWheels[0].CalcForce(full, 1.0f);
    m_aoWheels[1].CalcForce(full, 1.0f);
    m_aoWheels[2].CalcForce(full, rearScale);
    m_aoWheels[3].CalcForce(full, rearScale);
    // GetForce adds the terrain drag to m_vForce by itself, so that part makes no torque; the
    // returned force acts at the mounting point.
    for (CWheel& wheel : m_aoWheels) {
        const GVector3 force = wheel.GetForce(dt, full);
        m_vForce += force;
        m_vTorque += (wheel.m_vMountPoint - m_vPosition).Cross(force);
    }
}

void CVehicle::TimeClick(float dt) {
    const float L2 = m_vAngularMomentum.Length2();
    if (L2 > m_fAngularLimit) {
        // Tumbling beyond the limit is damped, the more the faster.
        const float p = std::sqrt(std::sqrt((L2 - m_fAngularLimit) / m_fAngularLimitScale));
        // With p = 2 the share is 2/3; dividing by dt makes torque times dt that part of the
        // angular momentum. The share stays below 1, so the damping cannot reverse the tumbling.
        m_vTorque -= m_vAngularMomentum * (p / (1.0f + p) / dt);
    }
    CIReference::TimeClick(dt);
    m_oState.fSpeed = m_vVelocity.Length();
    m_oEngine.TimeClick(dt);
    for (CWheel& wheel : m_aoWheels) wheel.TimeClick(dt);
    // Contact is all or nothing: one wheel off the ground clears the flag of the other three too.
    if (!(m_aoWheels[0].m_bInContact && m_aoWheels[1].m_bInContact && m_aoWheels[2].m_bInContact &&
          m_aoWheels[3].m_bInContact)) {
        for (CWheel& wheel : m_aoWheels) wheel.m_bInContact = false;
    }
    Drivetrain();
    for (CWheel& wheel : m_aoWheels) wheel.m_oStatus.fAngle += dt * wheel.m_oStatus.fAngularSpeed;
}

void CVehicle::Drivetrain() {
    float L = 0.0f;
    float I = 0.0f;
    int n = 0;
    bool slipping = false;
    for (const CWheel& wheel : m_aoWheels) {
        if (!wheel.IsDriven()) continue;
        L += wheel.m_oProperties.fInertia * wheel.m_oStatus.fAngularSpeed;
        I += wheel.m_oProperties.fInertia;
        ++n;
        slipping = slipping || wheel.m_oStatus.fSlip > m_oProperties.fLockThreshold;
    }
    if (n == 0) return;
    const float coupled = m_oEngine.m_cGear != CCEngine::kGearNeutral ? m_oEngine.BlockClutch(L, I) : L;
    float d = m_oProperties.fDifferential;
    if (d < 1.0f && slipping) d = 1.0f;
    const float share = 1.0f / static_cast<float>(n);
    const bool handBrake = m_oState.fHandBrake >= kPressed;
    for (int i = 0; i < kNumWheels; ++i) {
        CWheel& wheel = m_aoWheels[i];
        // The rear wheels stay out while the handbrake is on, so the drivetrain does not spin them
        // up against it.
        if (!wheel.IsDriven() || (handBrake && i >= 2)) continue;
        const float own = wheel.m_oProperties.fInertia * wheel.m_oStatus.fAngularSpeed;
        // Blends an equal split with one where each wheel keeps its own momentum. For momenta 40
        // and 60, a coupled total of 120 and d = 0.5 the results are 55 and 65, which add up to
        // 120 again.
        const float momentum = d * coupled * share + (1.0f - d) * ((coupled - L) * share + own);
        wheel.m_oStatus.fAngularSpeed = momentum / wheel.m_oProperties.fInertia;
    }
}

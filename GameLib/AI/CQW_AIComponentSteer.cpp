// The steering assistance of a human car: the player never sets the wheel angle, the
// driver component turns the steering byte into one. All of the assist's state except the
// steering blend lives in the car's driving state, so a restored status restores it.
#include <cmath>

#include "CurveLib/CQW_SplineInfo.h"
#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"

namespace {

// Full lock with the wheel curve is 4.3 times the limit; the later clamps cut it back.
constexpr float g_fSteerMultiplier = 4.3f;
constexpr float g_fNormSteerExp = 1.9f;
constexpr float kGravity = 9.81f;

// The four assist bytes of the driving state.
enum { ePrevInput = 0, ePhase = 1, eCentredSide = 2, eCounterSteerSide = 3 };

// Bits 2 to 15 of the steering word: a signed 14-bit count of steps with a centred input.
int CentringCounter(const CVehicle::SDrivingState& st) { return static_cast<int16_t>(st.usSteerFlags) >> 2; }
// The two low bits pass through unchanged, because the same word also carries steering flags. A
// count of 5 is stored as 20 and read back by the arithmetic shift as 5; the 14 bits hold -8192 to
// 8191.
void SetCentringCounter(CVehicle::SDrivingState& st, int count) {
    st.usSteerFlags = static_cast<uint16_t>((st.usSteerFlags & 0x03u) | ((static_cast<unsigned>(count) << 2) & 0xFFFCu));
}

float Clamp(float x, float limit) { return x > limit ? limit : (x < -limit ? -limit : x); }

// The sample's link sample, or its successor when the file named none.
const CQW_SplineInfo* Ahead(const CQW_SplineInfo* s, CQW_SplineInfo* samples) {
    if (!s) return nullptr;
    return s->m_poLink ? s->m_poLink : s->GetNext(0, samples);
}

}  // namespace

// Maps the steering byte to a signed factor that SteerVal multiplies by a limit, while mode 4 of
// CalcSteer uses it directly as an angle. The physics component must be set.
float CQW_AIComponent::DirectSteerVal() const {
    const float v = static_cast<float>(m_pPhysics->GetSteering()) / 127.0f;
    const uint32_t wheel = 0x01u | 0x04u;
    // Both bits must be set for the wheel curve; one alone still gets the squared curve.
    if ((m_pPhysics->m_uiControllerCfg & wheel) == wheel) {
        // Half input gives 4.3 x 0.5^1.9, about 1.15. The negative side is negated before the
        // power, since pow of a negative base with a fractional exponent is not a number.
        return v > 0.0f ? g_fSteerMultiplier * std::pow(v, g_fNormSteerExp)
                        : -g_fSteerMultiplier * std::pow(-v, g_fNormSteerExp);
    }
    // Squaring softens small inputs and the absolute value keeps the sign: -0.5 becomes -0.25.
    return v * std::fabs(v);
}

// Scales x by the rate of the current assist phase, so SteerVal must have set the phase first.
// With x = 1 the result is a blend factor, with x = a limit it is the largest change for one step.
// A running counter-steer timer overrides phases 1 and 2.
float CQW_AIComponent::SteerLimit(float x) const {
    const CVehicle::SDrivingState& st = m_pPhysics->m_oState;
    const SVehicleProperties& p = m_pPhysics->m_oProperties;
    const int phase = st.acSteerAssist[ePhase];
    if (phase < 0 || std::fabs(st.fCounterSteerTime) > 0.001f) return p.fSteerChangeInvert * x;
    return (phase == 1 ? p.fSteerChangeUp : p.fSteerChangeDown) * x;
}

// The rear slides out further than the front, on the side the player steers to.
bool CQW_AIComponent::Oversteer(int input) const {
    const SVehicleProperties& p = m_pPhysics->m_oProperties;
    const float front = m_pPhysics->GetWheel(1).m_oStatus.fSlipAngle;
    const float rear = m_pPhysics->GetWheel(3).m_oStatus.fSlipAngle;
    // Inputs from -10 to 10 never count, so a nearly centred stick cannot start or sustain a
    // counter-steer.
    return (input > 10 && rear > p.fCounterSteerMinSlipAngle && rear > front + p.fCounterSteerSlipDiffAngle) ||
           (input < -10 && rear < -p.fCounterSteerMinSlipAngle && rear < front - p.fCounterSteerSlipDiffAngle);
}

// Timer and phase are cleared together: a timer left running would make SteerVal set a negative
// phase again on a later step.
void CQW_AIComponent::EndCounterSteer() {
    CVehicle::SDrivingState& st = m_pPhysics->m_oState;
    st.fCounterSteerTime = 0.0f;
    st.acSteerAssist[ePhase] = 1;
    st.acSteerAssist[eCounterSteerSide] = 0;
    st.acSteerAssist[eCentredSide] = 0;
    SetCentringCounter(st, 0);
}

// Returns the angle asked for by the stick and, on the way, updates the phase, timer and centring
// count that SteerLimit, CounterSteer and CalcSteer read afterwards.
float CQW_AIComponent::SteerVal(float limit) {
    CVehicle::SDrivingState& st = m_pPhysics->m_oState;
    const SVehicleProperties& p = m_pPhysics->m_oProperties;
    int8_t* a = st.acSteerAssist;
    float& timer = st.fCounterSteerTime;
    int input = m_pPhysics->GetSteering();
    const float rear = m_pPhysics->GetWheel(3).m_oStatus.fSlipAngle;
    // Taken before the input may be zeroed below, so the returned angle always reflects the real
    // stick.
    const float result = limit * DirectSteerVal();

    if (p.iCounterSteerHelp == 2 && Oversteer(input)) {
        a[ePhase] = rear > 0.0f ? -1 : -2;
    } else {
        // With the stick unmoved and no centring count running, the phase and timer stay as the
        // previous step left them.
        if (CentringCounter(st) <= 0 && input == a[ePrevInput]) return result;
        // Here a counter-steer needs a change of side: going from -40 to 30 gives a negative
        // product. The remembered centred side catches the same move when the stick paused at 0 in
        // between.
        if (p.iCounterSteerHelp == 1 && std::fabs(rear) > p.fCounterSteerMinSlipAngle &&
            (a[eCentredSide] * input < 0 || a[ePrevInput] * input < 0)) {
            a[ePhase] = rear > 0.0f ? -1 : -2;
        } else {
            // Steering against the wheels' present angle first brings them to centre: the
            // car sees a centred input for the rest of this step.
            if (static_cast<float>(input) * st.fSteer < 0.0f && std::fabs(timer) < 0.001f) {
                m_pPhysics->SetSteering(0);
                input = 0;
            }
            const int prev = a[ePrevInput];
            // Beyond 10 a held input still counts as turning out, within 10 it must grow. From 50,
            // an input of 50 gives phase 1 and 40 gives phase 2; from 5, an input of 5 gives phase
            // 2.
            const bool out = (prev > 10 && input >= prev) || (prev >= 0 && prev <= 10 && input > prev) ||
                             (prev >= -10 && prev <= 0 && input < prev) || (prev < -10 && input <= prev);
            a[ePhase] = out ? 1 : 2;
        }
    }

    if (a[ePhase] < 0) {
        if (timer > 0.0f || a[ePhase] == -1) {
            // Detecting the slide again restarts the full time. The sign tells CounterSteer to
            // which side its extra angle goes.
            timer = p.fCounterSteerTimer;
        } else if (timer < 0.0f || a[ePhase] == -2) {
            timer = -p.fCounterSteerTimer;
        }
        a[eCounterSteerSide] = static_cast<int8_t>(input);
        a[eCentredSide] = 0;
        SetCentringCounter(st, 0);
    } else if (timer > 0.001f) {
        // Time remains although no slide was detected in this step: the phase chosen above is
        // replaced, so CalcSteer's hold for a returning stick does not apply.
        a[ePhase] = -1;
    } else if (timer < -0.001f) {
        a[ePhase] = -2;
    }

    if (input == 0 && std::fabs(timer) <= 0.001f) {
        const int count = CentringCounter(st);
        // With a threshold of 3 the count runs 1, 2, 3, 4 and the fifth centred step forgets the
        // side.
        if (count > p.iCounterSteerThreshold) {
            a[eCentredSide] = 0;
            SetCentringCounter(st, 0);
        } else {
            // The side must be saved before the previous input is overwritten below.
            if (count == 0) a[eCentredSide] = a[ePrevInput];
            SetCentringCounter(st, count + 1);
        }
    } else {
        a[eCentredSide] = 0;
        SetCentringCounter(st, 0);
    }
    a[ePrevInput] = static_cast<int8_t>(input);
    return result;
}

// While the timer runs, pulls the angle towards the rear slip angle plus an extra, with a weight
// that fades as the time runs out. It stops at once when the oversteer ends or the stick changes
// side.
void CQW_AIComponent::CounterSteer(float& steer) {
    CVehicle::SDrivingState& st = m_pPhysics->m_oState;
    const SVehicleProperties& p = m_pPhysics->m_oProperties;
    float& timer = st.fCounterSteerTime;
    if (std::fabs(timer) <= 0.0001f) return;
    const int input = m_pPhysics->GetSteering();
    if (!Oversteer(input) || st.acSteerAssist[eCounterSteerSide] * input < 0) {
        EndCounterSteer();
        return;
    }
    const float rear = m_pPhysics->GetWheel(3).m_oStatus.fSlipAngle;
    // The weight is 1 just after arming. A configured time of zero leaves the timer at zero, so
    // the early return keeps this division from being reached.
    const float k = std::fabs(timer) / p.fCounterSteerTimer;
    float delta = p.fCounterSteerDeltaAngle;
    const float span = 2.0f * std::fabs(delta);
    // The extra angle shrinks with small slips: with a delta of 0.1 and a slip of 0.05 it is 0.1 x
    // 0.05 / 0.2 = 0.025.
    if (std::fabs(rear) < span && span > 0.001f) delta = delta * std::fabs(rear) / span;
    const float x = timer > 0.0f ? rear + delta : rear - delta;
    steer = k * x + (1.0f - k) * steer;
    if ((timer > 0.0f && steer < 0.0f) || (timer < 0.0f && steer > 0.0f)) steer = 0.0f;
    // The limit moves towards full lock as well, because modes 0 and 2 clamp to it after this call
    // and would otherwise cut the correction.
    st.fSteerLimit = k * m_pPhysics->m_fSteerLimit + (1.0f - k) * st.fSteerLimit;
    if (timer > 0.0f) {
        timer -= m_fFrameTime;
        // Ending just short of zero keeps the timer from crossing over and being read as the
        // opposite side.
        if (timer <= 0.001f) EndCounterSteer();
    } else {
        timer += m_fFrameTime;
        if (timer >= -0.001f) EndCounterSteer();
    }
}

// The guide line's curvature fSplineAheadDistance ahead, from the current sample and the
// next two links (about 10 m apart); a car without samples sees a straight.
float CQW_AIComponent::CurvatureAhead() const {
    const CQW_SplineInfo* s0 = m_pCurrentSample;
    if (!s0) return 0.0f;
    const CQW_SplineInfo* s1 = Ahead(s0, m_pSamples);
    if (!s1) s1 = s0;
    const CQW_SplineInfo* s2 = Ahead(s1, m_pSamples);
    if (!s2) s2 = s1;
    const float d = m_pPhysics->m_oProperties.fSplineAheadDistance;
    const float c0 = s0->m_fInvRadius, c1 = s1->m_fInvRadius, c2 = s2->m_fInvRadius;
    // Distance counts from the current sample, not from the car: 5 gives the mean of the first two
    // curvatures, 15 the mean of the last two.
    if (d < 10.0f) return c0 + (c1 - c0) * d / 10.0f;
    if (d < 20.0f) return c1 + (c2 - c1) * (d - 10.0f) / 10.0f;
    return c2;
}

// Works out the limits for speed and bend, smooths them into the driving state, then turns the
// stick into an angle by the configured mode. The order matters: SteerVal sets the phase,
// SteerLimit reads it, and CounterSteer adjusts the result before the final clamp.
float CQW_AIComponent::CalcSteer() {
    CQW_PhysicsComponent& car = *m_pPhysics;
    CVehicle::SDrivingState& st = car.m_oState;
    const SVehicleProperties& p = car.m_oProperties;
    const float lim = car.m_fSteerLimit;
    st.usSteerFlags = static_cast<uint16_t>(st.usSteerFlags & ~CVehicle::kSteerFlagExtraGrip);

    float turn = lim, straight = lim, limit = lim;
    // At a speed of 1 or less all three limits stay at full lock, which also avoids dividing by a
    // tiny square.
    if (st.fSpeed > 1.0f) {
        // Full lock at speed asks for the same cornering force as at low speed.
        const float v = std::fmin(st.fSpeed, p.fSteerSpeedLimit);
        // Doubling the speed quarters the limit, until fSteerSpeedLimit stops the fall.
        turn = p.fSteerResponse / (v * v);
        straight = p.fSteerStraightResponse / (v * v);

        if (std::fabs(p.fBrakeSteerResponse) > 0.001f) {
            const float throttle = car.m_oEngine.m_fThrottle;
            if (throttle >= 0.9f && m_fSteerBlend >= 0.999f && m_fSteerBlend <= 1.001f) {
                m_fSteerBlend = 1.0f;
            } else {
                const float target = (1.0f - throttle) * p.fBrakeSteerResponse;
                const float f = throttle < 0.9f ? p.fBrakeSteerSmorzer : p.fAccelSteerSmorzer;
                // f is the share kept from the last step, so a larger value reacts more slowly.
                m_fSteerBlend = f * m_fSteerBlend + (1.0f - f) * target;
                turn *= 1.0f + m_fSteerBlend;
                straight *= 1.0f + m_fSteerBlend;
            }
        }
        if (std::fabs(p.fLoadSteerResponse) > 0.001f) {
            const float wb = car.m_fWheelBase;
            // The front axle's load at rest; with fCGPosition at 0 it is half the weight. A
            // measured load 20% above it gives r = 0.2, and a lighter front changes nothing.
            const float front = kGravity * car.m_fMass * (0.5f * wb + p.fCGPosition) / wb;
            const float r = (car.GetWheel(0).m_oStatus.fLoad + car.GetWheel(1).m_oStatus.fLoad) / front - 1.0f;
            if (r > 0.0f) {
                turn *= 1.0f + p.fLoadSteerResponse * r;
                straight *= 1.0f + p.fLoadSteerResponse * r;
            }
        }
        if (turn > lim) {
            turn = lim;
        } else if (turn < p.fSteerStraightRadiusThreshold) {
            turn = p.fSteerStraightRadiusThreshold;
        }
        if (straight > lim) {
            straight = lim;
        } else if (straight < p.fSteerTurnRadiusThreshold) {
            straight = p.fSteerTurnRadiusThreshold;
        }

        const float k = std::fabs(CurvatureAhead());
        // Both thresholds are compared with a curvature, so larger means tighter. With 0.002 and
        // 0.010, a curvature of 0.004 lies a quarter of the way from the straight limit to the
        // turn limit.
        if (k < p.fRadiusStraight) {
            limit = straight;
        } else if (k > p.fRadiusTurn) {
            limit = turn;
            st.usSteerFlags |= CVehicle::kSteerFlagExtraGrip;
        } else if (p.fRadiusTurn > p.fRadiusStraight) {
            limit = straight + (turn - straight) * (k - p.fRadiusStraight) / (p.fRadiusTurn - p.fRadiusStraight);
        } else {
            limit = straight;  // the two thresholds coincide: no blend to divide
        }
    }

    float* stored[3] = {&st.fSteerLimit, &st.fSteerLimitTurn, &st.fSteerLimitStraight};
    const float fresh[3] = {limit, turn, straight};
    for (int i = 0; i < 3; ++i) {
        // A stored 0.4 with a fresh 0.2 and a rate of 0.25 becomes 0.35.
        const float rate = fresh[i] > *stored[i] ? p.fSteerLimiterChangeUp : p.fSteerLimiterChangeDown;
        *stored[i] = (1.0f - rate) * *stored[i] + rate * fresh[i];
    }

    const float steer = st.fSteer;
    // A reference, because SteerVal changes the phase after this line and a copy would be stale.
    const int8_t& phase = st.acSteerAssist[ePhase];
    float s = 0.0f;
    bool clampToCurrent = false;
    switch (p.iSteerChangeMode) {
        case 0:
        default: {
            const int mode = p.iSteerChangeMode == 0 ? 0 : 1;
            // Mode 0 scales the stick by full lock and is clamped to the current limit at the end;
            // every other value that lands here scales by the current limit instead.
            s = SteerVal(mode == 0 ? lim : st.fSteerLimit);
            const float k = SteerLimit(1.0f);
            // Letting the stick return never turns the wheels further in.
            if (phase == 2 && ((s > 0.001f && s > steer) || (s < -0.001f && s < steer))) {
                s = steer;
                // A count of 1 defeats SteerVal's early return, so the next step works out the
                // phase afresh even if the stick has not moved.
                if (mode == 0 && CentringCounter(st) == 0) SetCentringCounter(st, 1);
            }
            // Covers a fixed share of the remaining way: from 0.1 towards 0.3 with k = 0.2 gives
            // 0.14.
            s = (1.0f - k) * steer + k * s;
            CounterSteer(s);
            clampToCurrent = mode == 0;
            break;
        }
        case 2:
        case 3: {
            const bool two = p.iSteerChangeMode == 2;
            s = SteerVal(two ? lim : st.fSteerLimit);
            const float r = SteerLimit(two ? lim : st.fSteerLimit);
            // These modes move by a capped step instead of a share: with r = 0.05, going from 0.1
            // towards 0.4 gives 0.15.
            float delta = Clamp(s - steer, r);
            const float side = two ? steer : s;
            if (phase == 2 && ((side > 0.001f && s > steer) || (side < -0.001f && s < steer))) {
                delta = 0.0f;
                if (two && CentringCounter(st) == 0) SetCentringCounter(st, 1);
            }
            s = steer + delta;
            CounterSteer(s);
            clampToCurrent = two;
            break;
        }
        case 4:
            // Bypasses the phases, the counter-steer and the smoothing of the angle; only the
            // car's lock bounds it.
            return Clamp(DirectSteerVal(), lim);
    }
    bool clamped = false;
    if (clampToCurrent) {
        // Read only now, since CounterSteer may have just changed the limit.
        const float h = st.fSteerLimit;
        clamped = s > h || s < -h;
        s = Clamp(s, h);
    }
    // Moving by shares never quite reaches zero, so a tiny remainder is dropped to centre the
    // wheels.
    if (!clamped && std::fabs(s) < 0.0001f) s = 0.0f;
    return s;
}

/*
 * Simulates an engine with its gearbox and clutch, keeping all engine speeds in radians per
 * second. SetProperties converts the rpm record and derives limits and shift thresholds. Shift
 * chooses gears, PreManage runs the shift timer and the clutch, Frame turns speed and throttle
 * into torque, TimeClick turns torque into speed, and BlockClutch exchanges momentum with the
 * wheels. They work together through the speed, the clutch, the shift timer and the flags. A
 * clutch of 0 couples engine and wheels fully, 1 separates them.
 */
#include "GameLib/Vehicle/CCEngine.h"

#include <cmath>
#include <cstring>

// Share of the limiter at which a gear changes up when the record gives no factors of its own. A
// new value takes effect at the next RecomputeChangeUpDown.
float g_fEngineChangeUpFactor = 0.994f;

namespace {

// 2 pi / 60: revolutions per minute to radians per second.
constexpr float kRpmToRadPerSecond = 0.104719758f;
// The timers count as running beyond these, not at exactly 0.
constexpr float kTimerEpsilon = 0.0001f;
constexpr float kShiftTorqueEpsilon = 0.001f;
// The clutch slip of a shift from second gear up.
constexpr float kHighGearClutch = 0.8f;
constexpr int kLastSample = SEngineProperties::kNumTorqueSamples - 1;

}  // namespace

CCEngine::CCEngine()
    : m_fSpeed(0.0f),
      m_fRevLimit(0.0f),
      m_fOverRevLimit(0.0f),
      m_fThrottle(0.0f),
      m_fClutch(0.0f),
      m_fTotalRatio(0.0f),
      m_fShiftTimer(0.0f),
      m_fTorqueScale(0.0f),
      m_fFinalRatio(0.0f),
      m_cGear(kGearNeutral),
      m_ucFlags(0),
      m_fTorque(0.0f),
      m_fSettlingTime(0.0f),
      m_fPrevTorque(0.0f),
      m_fBackfireTimer(0.0f),
      m_afUpThresholds{},
      m_afDownThresholds{},
      m_bAutomatic(true),
      m_oProperties() {
    SEngineProperties defaults;
    SetDefaultEngineProperties(&defaults);
    SetProperties(&defaults);
    // Taken after SetProperties, which has turned the idle speed from rpm into radians per second.
    m_fSpeed = m_oProperties.fRpmIdle;
}

// Expects speeds in rpm and converts its own copy in place, so handing the engine's stored
// properties back in would convert them twice.
void CCEngine::SetProperties(const SEngineProperties* properties) {
    SEngineProperties& p = m_oProperties;
    p = *properties;
    // The gear tables hold 7 forward gears; a record from elsewhere than the property
    // reader is brought in here too.
    ClampNumGears(&p);
    if (p.fEngineBrake < 0.0f) p.fEngineBrake = 0.0f;
    if (p.fReleaseThrottle < 0.0f) p.fReleaseThrottle = 0.0f;
    // A negative over-rev speed means none given. This must come before the conversion below,
    // while the limiter is still in rpm: 6000 gives 7800.
    if (p.fRpmOverRev < 0.0f) p.fRpmOverRev = 1.3f * p.fRpmLimiter;
    p.fRpmIdle *= kRpmToRadPerSecond;
    p.fRpmLimiter *= kRpmToRadPerSecond;
    p.fRpmExtra *= kRpmToRadPerSecond;
    p.fRpmOverRev *= kRpmToRadPerSecond;

    // Settling time is kept negative, the value the shift timer jumps to after a shift. A shift
    // time of 0.2 gives -0.36; 0.3 would give -0.54 and is held at -0.4; 0.5 gives -0.5.
    m_fSettlingTime = -1.8f * p.fShiftTime;
    if (m_fSettlingTime < -0.4f) m_fSettlingTime = p.fShiftTime > 0.4f ? -p.fShiftTime : -0.4f;

    // The curve is normalised to its peak, but never divided by less than 0.1.
    float peak = 0.1f;
    for (float sample : p.afTorqueSamples) {
        if (sample > peak) peak = sample;
    }
    for (float& sample : p.afTorqueSamples) sample /= peak;
    // Without a stated maximum the peak takes its place, so the samples keep their original torque
    // once scaled.
    if (p.fMaxTorque == 0.0f) p.fMaxTorque = peak;

    m_fTorqueScale = p.fMaxTorque;
    m_fFinalRatio = p.fFinalRatio;
    m_fRevLimit = p.fRpmLimiter + p.fRpmExtra;
    m_fOverRevLimit = p.fRpmOverRev;
    // Comes last because the thresholds need the clamped gear count and the converted limiter.
    RecomputeChangeUpDown(p.fRpmLimiter);
}

void CCEngine::RecomputeChangeUpDown(float limit) {
    const SEngineProperties& p = m_oProperties;
    const int top = TopGear();
    for (int g = 0; g <= top; ++g) {
        m_afUpThresholds[g] = 0.0f;
        m_afDownThresholds[g] = 0.0f;
    }
    // The top gear has no up threshold and first gear no down threshold.
    for (int g = kGearFirst; g < top; ++g) {
        // A negative first factor switches all gears to the common one: a limit of 600 then
        // changes up above 596.4.
        m_afUpThresholds[g] =
            p.afGearUpFactor[0] < 0.0f ? limit * g_fEngineChangeUpFactor : limit * p.afGearUpFactor[g - 2];
    }
    for (int g = kGearFirst + 1; g <= top; ++g) {
        // The share of engine speed that remains when changing up from the gear below. Ratios 2.0
        // and 1.5 give 0.75; with a limit of 600 the default down threshold is 600 * 0.55 = 330,
        // and a factor of 0.9 gives 405.
        const float q = p.afGearRatios[g] / p.afGearRatios[g - 1];
        m_afDownThresholds[g] = p.afGearDownFactor[0] < 0.0f ? limit * (q - 0.2f) : p.afGearDownFactor[g - 3] * limit * q;
    }
}

// Switching on only clears the flag. The engine then starts from rest in neutral, and the next
// TimeClick lifts it to idle speed.
void CCEngine::SetEngineOff(bool off) {
    if (!off) {
        m_ucFlags &= ~eFlag_Off;
        return;
    }
    m_ucFlags |= eFlag_Off;
    m_fSpeed = 0.0f;
    m_fThrottle = 0.0f;
    m_fClutch = 0.0f;
    m_fShiftTimer = 0.0f;
    m_fTorque = 0.0f;
    m_fPrevTorque = 0.0f;
    m_fBackfireTimer = 0.0f;
    m_cGear = kGearNeutral;
    m_ucFlags &= ~(eFlag_ForwardDrive | eFlag_RevCut | eFlag_OverRev | eFlag_ShiftedDown | eFlag_ShiftedUp |
                   eFlag_ShiftLatch);
}

// The timer's sign tells the phase: positive values count down through the shift, negative ones
// count up to 0 while the clutch settles.
bool CCEngine::IsShifting() const { return m_fShiftTimer > kTimerEpsilon; }

bool CCEngine::IsSettling() const { return m_fShiftTimer < -kTimerEpsilon; }

float CCEngine::ShiftClutch() const { return m_cGear < 3 ? m_oProperties.fShiftClutch : kHighGearClutch; }

// Slip grows with the gap between the engine speed and the wheels' speed seen through the gears:
// none at equal speeds, half of ShiftClutch at a gap of 10, nine tenths at 90.
float CCEngine::SlipClutch(float wheelSpeed) const {
    return ShiftClutch() * (1.0f - 1.0f / (0.1f * std::fabs(m_fSpeed - m_fTotalRatio * wheelSpeed) + 1.0f));
}

float CCEngine::GetTorqueAt(float w) const {
    if (w > m_fRevLimit) return 0.0f;
    const float* samples = m_oProperties.afTorqueSamples;
    // The samples are spread evenly from 0 to the limiter. A position of 3.25 mixes 0.75 of sample
    // 3 with 0.25 of sample 4.
    const float x = static_cast<float>(kLastSample) * w / m_oProperties.fRpmLimiter;
    if (x < 0.0f) return 0.0f;
    // Also past the limiter (fRpmExtra), and for a curve without a limiter.
    if (!(x < static_cast<float>(kLastSample))) return m_fTorqueScale * samples[kLastSample];
    const int i = static_cast<int>(x);
    const float f = x - static_cast<float>(i);
    return m_fTorqueScale * ((1.0f - f) * samples[i] + f * samples[i + 1]);
}

void CCEngine::Frame() {
    if (IsOff()) return;
    const SEngineProperties& p = m_oProperties;
    m_fPrevTorque = m_fTorque;
    if (m_ucFlags & eFlag_RevCut) {
        // Fuel cut: no drive until the engine has come down from the limit.
        if (m_fSpeed < 0.95f * m_fRevLimit) m_ucFlags &= ~eFlag_RevCut;
        // The frame that clears the flag still gets the cut torque; drive returns with the next
        // one. With a limit of 600 that needs a speed below 570.
        m_fTorque = 0.0f;
        if (m_fClutch == 0.0f) {
            if (p.fReleaseThrottle != 0.0f) m_fTorque = -p.fReleaseThrottle * m_fTorqueScale;
            if (p.fEngineBrake != 0.0f) m_fTorque -= p.fEngineBrake;
        }
        return;
    }
    const float curve = GetTorqueAt(m_fSpeed);
    // During a shift into second gear or higher the throttle is ignored and the engine only drags.
    if (m_fShiftTimer > kShiftTorqueEpsilon && m_cGear > kGearFirst) {
        m_fTorque = -p.fReleaseThrottle * curve;
    } else if (p.fReleaseThrottle == 0.0f) {
        // The formula below gives the same for a release share of 0. With a share of 0.2, half
        // throttle yields 0.5 * 1.2 - 0.2 = 0.4 of the curve.
        m_fTorque = m_fThrottle * curve;
    } else {
        // Full throttle gives the curve, a closed one the release torque.
        m_fTorque = (m_fThrottle * (1.0f + p.fReleaseThrottle) - p.fReleaseThrottle) * curve;
    }
    if (p.fEngineBrake != 0.0f) m_fTorque -= (1.0f - m_fThrottle) * p.fEngineBrake;
    // Only the coupled share of the torque remains: a fifth at a clutch of 0.8.
    if (m_fClutch > 0.0f) m_fTorque *= 1.0f - m_fClutch;
}

void CCEngine::PreManage(float dt, float wheelSpeed, bool shiftButton, bool braking, float speed) {
    if (IsOff()) return;
    const SEngineProperties& p = m_oProperties;
    // A manual box left in gear at idle with the throttle closed: the clutch is opened so that the
    // wheels do not hold the engine down.
    const bool idleInGear =
        !m_bAutomatic && m_cGear != kGearNeutral && m_fThrottle < 0.05f && m_fSpeed <= 1.0001f * p.fRpmIdle;

    if (IsShifting()) {
        m_fShiftTimer -= dt;
        if (m_fShiftTimer < kTimerEpsilon) {
            // The shift is over and settling begins; the clutch keeps its last value until the
            // next call.
            m_fShiftTimer = m_fSettlingTime;
            return;
        }
        if (idleInGear) {
            m_fClutch = 1.0f;
        } else {
            // Falls from 1 to 0 over the shift, moving the clutch from its fixed shift slip to the
            // slip that the speed difference calls for.
            const float share = m_fShiftTimer / p.fShiftTime;
            m_fClutch = share * ShiftClutch() + (1.0f - share) * SlipClutch(wheelSpeed);
        }
        return;
    }
    // Unlike a running shift, settling does not return: the clutch rules below still apply.
    if (IsSettling()) {
        m_fShiftTimer += dt;
        if (m_fShiftTimer > -kTimerEpsilon) {
            m_fShiftTimer = 0.0f;
            m_fClutch = 0.0f;
        }
    }
    if (idleInGear) {
        m_fClutch = braking || speed < 3.0f ? 1.0f : 0.8f;
        if (!shiftButton) m_ucFlags &= ~(eFlag_ShiftedDown | eFlag_ShiftedUp);
        return;
    }
    const float wheelEngineSpeed = m_fTotalRatio * wheelSpeed;
    if (m_fClutch > 0.0f) {
        if (m_cGear == kGearNeutral) {
            m_fClutch = 0.0f;
            m_ucFlags &= ~eFlag_ShiftedUp;
            return;
        }
        m_fClutch = SlipClutch(wheelSpeed);
        // Both values are negative, so the factor falls from 1 to 0: -0.18 of -0.36 leaves half
        // the slip.
        if (IsSettling()) m_fClutch *= m_fShiftTimer / m_fSettlingTime;
        if (m_ucFlags & eFlag_ShiftedUp) {
            if (m_fThrottle < 0.2f) m_ucFlags &= ~eFlag_ShiftedUp;
            // Without a shift time there is no settling phase to close the clutch. It closes here
            // once the wheel side reaches 98% of the engine speed or the engine has dropped to
            // about idle.
            if (p.fShiftTime == 0.0f && (wheelEngineSpeed > 0.98f * m_fSpeed || m_fSpeed < 1.005f * p.fRpmIdle)) {
                m_fClutch = 0.0f;
            }
        } else if (!(wheelEngineSpeed >= 1.02f * m_fSpeed)) {
            // Unless the last shift was upward, slip lasts only while the wheels would turn the
            // engine at least 2% faster than it runs.
            m_fClutch = 0.0f;
        }
    } else if (m_ucFlags & eFlag_ShiftedUp) {
        // The flag keeps the automatic box from changing straight down again after an upshift.
        // With a down threshold of 300 it holds between 225 and 330, unless the throttle is lifted
        // or the engine nears idle.
        const float down = m_afDownThresholds[m_cGear];
        if (m_fThrottle < 0.2f || m_fSpeed > 1.1f * down || m_fSpeed < 0.75f * down || m_fSpeed < 1.2f * p.fRpmIdle) {
            m_ucFlags &= ~eFlag_ShiftedUp;
        }
    }
}

void CCEngine::Shift(float slip, int direction) {
    if (IsOff() || m_fShiftTimer >= kTimerEpsilon) return;
    if (m_bAutomatic) {
        if (m_cGear == kGearNeutral) {
            if (m_fThrottle > 0.1f) GearTo(kGearFirst);
        } else if (m_cGear >= kGearFirst) {
            // Wheel slip of 0.3 or more holds the gear even above the threshold.
            if (m_fThrottle > 0.2f && slip < 0.3f && m_cGear < TopGear() && m_fSpeed > m_afUpThresholds[m_cGear]) {
                GearUp();
            } else if (m_cGear > kGearNeutral && m_fSpeed < m_afDownThresholds[m_cGear] &&
                       !(m_ucFlags & eFlag_ShiftedUp)) {
                // First gear's down threshold is 0, so the box never drops to neutral.
                GearDown();
            }
        }
        return;
    }
    // A held button shifts once; releasing it re-arms the latch.
    if (direction == 0) m_ucFlags &= ~eFlag_ShiftLatch;
    if (m_ucFlags & eFlag_ShiftLatch) return;
    if (direction < 0 && m_cGear > kGearReverse) {
        GearDown();
        m_ucFlags |= eFlag_ShiftLatch;
    } else if (direction > 0 && m_cGear < TopGear()) {
        GearUp();
        m_ucFlags |= eFlag_ShiftLatch;
    }
}

// An automatic box also waits until the clutch is fully closed. Settling blocks only upshifts, so
// a manual downshift may cut it short.
bool CCEngine::CanStartShift(bool up) const {
    if (IsOff() || (m_bAutomatic && m_fClutch != 0.0f) || m_fShiftTimer >= kTimerEpsilon) return false;
    return !(up && m_fShiftTimer <= -kTimerEpsilon);
}

void CCEngine::GearUp() {
    if (m_cGear >= TopGear() || !CanStartShift(true)) return;
    StartShift(m_cGear + 1, true, true);
}

void CCEngine::GearDown() {
    if (m_cGear <= kGearReverse || !CanStartShift(false)) return;
    StartShift(m_cGear - 1, false, true);
}

void CCEngine::GearTo(int gear) {
    if (gear == m_cGear || gear < kGearReverse || gear > TopGear()) return;
    const bool up = gear > m_cGear;
    if (!CanStartShift(up)) return;
    StartShift(gear, up, false);
}

void CCEngine::StartShift(int gear, bool up, bool fromButton) {
    // The gear is set first because ShiftClutch below reads it to choose the slip.
    m_cGear = static_cast<signed char>(gear);
    if (up) {
        m_ucFlags = static_cast<unsigned char>((m_ucFlags | eFlag_ShiftedUp) & ~eFlag_ShiftedDown);
    } else {
        // A lower gear drives the engine faster, so a downshift also allows the over-rev range.
        m_ucFlags = static_cast<unsigned char>((m_ucFlags & ~eFlag_ShiftedUp) | eFlag_ShiftedDown | eFlag_OverRev);
    }
    m_fShiftTimer = m_oProperties.fShiftTime;
    // The new ratio applies from the start of the shift, so clutch slip is measured against the
    // new gear at once.
    m_fTotalRatio = m_fFinalRatio * m_oProperties.afGearRatios[gear];
    if (m_cGear == kGearNeutral) {
        m_fClutch = 0.0f;
    } else if (fromButton && !m_bAutomatic && m_fThrottle < 0.05f) {
        m_fClutch = 1.0f;
    } else {
        m_fClutch = ShiftClutch();
    }
}

void CCEngine::CutAtRevLimit() {
    // Right after a downshift the engine may run up to the over-rev limit.
    if (!(m_ucFlags & eFlag_OverRev)) {
        m_fSpeed = m_fRevLimit;
    } else if (m_fSpeed > m_fOverRevLimit) {
        m_fSpeed = m_fOverRevLimit;
    }
    // Set even when the speed stays between the two limits: Frame then cuts the drive until the
    // engine slows down.
    m_ucFlags |= eFlag_RevCut;
}

// Returns the wheels' new momentum. With engine inertia 1, wheel inertia 4, ratio 2, engine speed
// 100 and wheels at rest, the impulse is 400 / 8 = 50. The engine falls to 50 and the wheels gain
// 100, a speed of 25, which is 50 through the gears.
float CCEngine::BlockClutch(float wheelMomentum, float wheelInertia, float, float) {
    const float engineInertia = m_oProperties.fInertia;
    const float r = m_fTotalRatio;
    // The angular impulse that brings both sides to one speed, less what the clutch slips.
    float x = engineInertia * (m_fSpeed * wheelInertia - r * wheelMomentum) / (engineInertia * r * r + wheelInertia);
    if (m_fClutch != 0.0f) x *= 1.0f - m_fClutch;
    const bool shifting = m_fShiftTimer >= kShiftTorqueEpsilon && m_cGear > kGearFirst;
    // During a shift into second gear or higher the engine counts as ten times as heavy, so its
    // speed hardly moves while the wheels still get the whole impulse.
    m_fSpeed -= x / (shifting ? 10.0f * engineInertia : engineInertia);
    // A negative impulse means the wheels drive the engine. Doubling it after the engine speed is
    // updated strengthens the braking at the wheels alone.
    if (x < 0.0f && m_cGear != kGearFirst && m_fThrottle < 0.1f) x *= 2.0f;
    if (m_fSpeed < m_oProperties.fRpmIdle) {
        m_fSpeed = m_oProperties.fRpmIdle;
        return wheelMomentum + 0.5f * r * x;
    }
    if (m_fSpeed > m_fRevLimit) {
        CutAtRevLimit();
        // Uses the speed just capped, so the wheels are held to the engine: 600 at a ratio of 10
        // leaves them turning at 60.
        return m_fSpeed * wheelInertia / r;
    }
    return wheelMomentum + r * x;
}

void CCEngine::TimeClick(float dt, float) {
    if (IsOff()) return;
    const SEngineProperties& p = m_oProperties;
    // In neutral or with the throttle nearly closed the engine counts as three times as heavy, so
    // its speed changes more slowly.
    const float inertia = m_cGear == kGearNeutral || m_fThrottle < 0.1f ? 3.0f * p.fInertia : p.fInertia;
    m_fSpeed += dt * m_fTorque / inertia;
    // In gear BlockClutch keeps the speed within idle and limit; neutral has to do it here.
    if (m_cGear == kGearNeutral) {
        if (m_fSpeed < p.fRpmIdle) m_fSpeed = p.fRpmIdle;
        if (m_fSpeed > m_fRevLimit) {
            CutAtRevLimit();
            return;
        }
    }
    if (m_ucFlags & eFlag_OverRev) {
        // The over-rev allowance ends once the clutch has closed and no shift is running. The
        // downshift flag can clear only in a later call, with the speed below the limiter.
        if (m_fClutch < 0.001f && m_fShiftTimer < kTimerEpsilon) m_ucFlags &= ~eFlag_OverRev;
    } else if (m_fSpeed < p.fRpmLimiter) {
        m_ucFlags &= ~eFlag_ShiftedDown;
    }
}

// A car's engine, clutch and gearbox: the engine speed driven by a normalised torque
// curve, automatic or sequential manual shifting with per-gear thresholds, a timed shift
// with clutch slip, a rev limiter with fuel cut, engine braking and an engine-off state.
//
// The car calls it at fixed points of its step: PreManage and Shift (or GearTo) in the
// pre-step, Frame while it builds its forces, TimeClick and BlockClutch once the body is
// integrated. Engine speeds are radians per second here; the property files give
// revolutions per minute, converted once by SetProperties.
//
// The shift sequence: idle (timer 0), shift (the timer runs down from fShiftTime while
// the clutch slips), settling (the timer runs up from the settling time to 0 while the
// clutch closes), idle again.
#pragma once
#include "GameLib/Vehicle/SEngineProperties.h"

// The share of the limit above which the automatic box shifts up when the car's file
// gives no up factors; "Data\Cars\Globals.dat" may change it.
extern float g_fEngineChangeUpFactor;

class CCEngine {
public:
    // Gear indices.
    static constexpr signed char kGearReverse = 0;
    static constexpr signed char kGearNeutral = 1;
    static constexpr signed char kGearFirst = 2;
    static constexpr int kNumThresholds = SEngineProperties::kNumGearRatios;

    enum EFlags : unsigned char {
        eFlag_ForwardDrive = 0x02,  // kept by the car
        eFlag_Off = 0x04,
        eFlag_RevCut = 0x08,  // the rev limit was reached: no drive until the speed falls
        eFlag_OverRev = 0x10,  // the over-rev limit holds instead of the rev limit
        eFlag_ShiftedDown = 0x20,
        eFlag_ShiftedUp = 0x40,
        eFlag_ShiftLatch = 0x80,  // a held manual shift button has shifted
    };

    // In neutral, idle, automatic, with the default engine record.
    CCEngine();

    // Copies the record and prepares it: rpm to rad/s, the settling time, the normalised
    // torque curve and the shift thresholds; the rev limit becomes fRpmLimiter + fRpmExtra.
    void SetProperties(const SEngineProperties* properties);
    // Both threshold tables with limit (rad/s) in place of fRpmLimiter.
    void RecomputeChangeUpDown(float limit);
    // Switching off stops everything, in neutral; switching on only clears the flag.
    void SetEngineOff(bool off);

    // Clutch and shift timer for the step. wheelSpeed: the driven wheels' angular speed
    // weighted by their drive share; shiftButton: a shift button is held; braking: the
    // brake exceeds 0.1; speed: the car's speed in m/s.
    void PreManage(float dt, float wheelSpeed, bool shiftButton, bool braking, float speed);
    // The automatic box's decision, or the manual box's answer to the shift buttons
    // (direction +1, -1, or 0 when none is held). slip: the driven wheels' weighted slip.
    void Shift(float slip, int direction);
    void GearUp();
    void GearDown();
    void GearTo(int gear);
    // The torque of this step from the throttle and the curve.
    void Frame();
    // Couples the engine to the driven wheels (their angular momentum and inertia)
    // through the clutch; answers the wheels' new angular momentum.
    float BlockClutch(float wheelMomentum, float wheelInertia, float = 0.0f, float = 0.0f);
    // Integrates the engine speed.
    void TimeClick(float dt, float = 0.0f);

    // The curve's torque at an engine speed (0 above the rev limit).
    float GetTorqueAt(float engineSpeed) const;
    bool IsOff() const { return (m_ucFlags & eFlag_Off) != 0; }

    // The car keeps the fields up to the flags in its status, in this order.
    float m_fSpeed;  // rad/s
    float m_fRevLimit;
    float m_fOverRevLimit;
    float m_fThrottle;  // 0 to 1
    float m_fClutch;  // 0 engaged, 1 open
    float m_fTotalRatio;  // final ratio x the gear's ratio
    float m_fShiftTimer;
    float m_fTorqueScale;  // the car's maximum torque
    float m_fFinalRatio;
    signed char m_cGear;
    unsigned char m_ucFlags;
    float m_fTorque;
    float m_fSettlingTime;  // negative
    float m_fPrevTorque;
    float m_fBackfireTimer;  // kept by the physics component
    float m_afUpThresholds[kNumThresholds];
    float m_afDownThresholds[kNumThresholds];
    bool m_bAutomatic;
    SEngineProperties m_oProperties;

private:
    int TopGear() const { return m_oProperties.iNumGears + 1; }
    bool IsShifting() const;
    bool IsSettling() const;
    // Whether a shift may start now; up tells the direction.
    bool CanStartShift(bool up) const;
    void StartShift(int gear, bool up, bool fromButton);
    // The clutch opening while the engine and the wheels turn at different speeds.
    float SlipClutch(float wheelSpeed) const;
    float ShiftClutch() const;
    // The engine above the rev limit: held at it (or at the over-rev limit), fuel cut.
    void CutAtRevLimit();
};

// The simulated car: a rigid body with four wheels, an engine and gearbox, the car's
// property records, its controls and its driving state. CQW_PhysicsComponent, the
// physics face of a vehicle entity, derives from it, so every car of a race is one.
//
// Set-up: the car models give the wheels their radius and mounting positions, Init reads
// the property files and the steering modulators and applies them (ApplyProperties).
// Each game step: PreManage (controls to throttle, brake and handbrake, traction control,
// gears), then per physics sub-step Frame (forces and torques) and the physics
// component's UpdatePosition, which calls TimeClick (integration of the body, engine,
// wheels and drivetrain). The step allocates nothing and depends only on the state and
// the controls, so a car restored from its status steps exactly as the original.
//
// Body axes: row 0 side (the left wheels lie towards +x), row 1 up, row 2 forward.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Core/GVector3.h"
#include "GameLib/Vehicle/CCEngine.h"
#include "GameLib/Vehicle/CIReference.h"
#include "GameLib/Vehicle/CQW_SteeringWheelMod.h"
#include "GameLib/Vehicle/CWheel.h"
#include "GameLib/Vehicle/VehicleProperties.h"
#include "GenericLib/IObject.h"

class CAbsRace;
struct CVehicleCfg;
struct sQW_RPGGameParameters;

// The rest of the car's dynamics tuning, read once per run from "Data\Cars\Globals.dat"
// by the physics component (g_fEngineChangeUpFactor is the engine's).
extern float g_fFlapDownForceFactor;    // lift and downforce per squared speed
extern float g_fBrakeForceFactor;       // brake force = fBrakeForce x this
extern float g_fHandBrakeForceFactor;   // handbrake force = fBrakeForce x this
extern float g_fBrakeReleaseTime;       // seconds of braking at a standstill before reverse engages

class CVehicle : public IObject, public CIReference {
public:
    static constexpr int kNumWheels = 4;
    static constexpr int kNameSize = 256;
    static constexpr int kNumControls = 12;
    static constexpr int kPedalMax = 127;

    // The vehicle flag word.
    enum EFlags : uint32_t {
        eFlag_Human = 0x01,      // driven by a player's input (also the ghost, which replays input)
        eFlag_AI = 0x02,         // driven by its AI component
        eFlag_Halted = 0x04,     // full brake in neutral
        eFlag_Ghost = 0x08,
        eFlag_Countdown = 0x10,
        eFlag_Hidden = 0x40,     // a hidden opponent
        eFlag_AutoPilot = 0x80,
        eFlag_AIControl = 0x100,
        eFlag_Frozen = 0x200,    // frozen by the rewind
        eFlag_Placed = 0x400,
    };
    // The control bytes. The pedals hold their amount (0 to 127) in bits 1 to 7; bit 0
    // of the accelerator is the shift-up button, bit 0 of the brake the shift-down one.
    enum EControl {
        eControl_Active = 0,       // drawn and on the track map
        eControl_Enabled = 1,      // simulated
        eControl_Accelerator = 2,  // the four bytes of one step's input start here
        eControl_Brake = 3,
        eControl_HandBrake = 4,
        eControl_Steering = 5,     // signed, -127 to 127
        eControl_Camera = 6,       // the player's camera input
    };
    // SDrivingState::usSteerFlags: the tyres' extra grip is on.
    static constexpr uint16_t kSteerFlagExtraGrip = 0x02;

    // What the car drives with from step to step; saved and restored whole (76 bytes).
    struct SDrivingState {
        float fSteer;               // written by the AI component's steering
        float fSpeed;               // m/s
        float fThrottle;            // 0 to 1
        float fBrake;               // 0 to 1
        float fHandBrake;           // 0 or 1
        float fReverseTime;         // seconds braked at a standstill
        float fSteerLimit;          // the steering assist's limits: current, turn, straight
        float fSteerLimitTurn;
        float fSteerLimitStraight;
        float fTCSFactor;           // throttle share left by traction control (1 = none)
        float fDrivenSlip;          // sum of drive share x slip indicator
        float fSmoothedDrivenSlip;
        float fGripFactor;          // nitro modes change these two
        float fTractionFactor;
        float fCounterSteerTime;
        float fSlipstreamFadeStart;
        float fSlipstreamFadeTime;
        int8_t acSteerAssist[4];
        uint16_t usSteerFlags;
        uint16_t usPad;

        // Zero, with the grip, traction, traction-control and fade start factors 1.
        void Reset();
    };

    // The engine's fields up to its gear and flags (40 bytes).
    struct SEngineStatus {
        float fSpeed;
        float fRevLimit;
        float fOverRevLimit;
        float fThrottle;
        float fClutch;
        float fTotalRatio;
        float fShiftTimer;
        float fTorqueScale;
        float fFinalRatio;
        int8_t cGear;
        uint8_t ucFlags;
        uint8_t aucPad[2];
    };

    // The car's state for the rewind and the replay record (436 bytes, host order in
    // memory; the replay record writes it big-endian, field by field).
    struct SStatus {
        float afOrientation[4];  // x, y, z, w
        NOX::GVector3 vPosition;
        NOX::GVector3 vAngularMomentum;
        NOX::GVector3 vMomentum;
        NOX::GVector3 vAcceleration;
        NOX::GVector3 vForce;
        NOX::GVector3 vTorque;
        uint8_t aucPad[8];
        SDrivingState oState;
        SEngineStatus oEngine;
        CWheel::SBackupable aoWheels[kNumWheels];
    };

    // At rest with the identity orientation, controls active and enabled, automatic box,
    // default modulators, no flags, no race or configuration, camera mode 4.
    CVehicle();
    ~CVehicle() override;

    // Prepares the car for a race: driving state and body reset, the property files of
    // the configuration's car read, the modulators read, the properties applied, the
    // wheels put at rest. False, with a log line, for a car whose wheelbase is not
    // positive: it is then switched off (neither enabled nor active).
    bool Init(const char* carName, int index);
    // Applies the records in the order the car's set-up needs (19 steps). Answers 1, or
    // 0 (the car unchanged from step 6 on) when the wheelbase is not positive: the
    // static compressions, the steer limit and the steering response divide by it.
    int ApplyProperties(const SVehicleProperties* vehicle, const SWheelProperties* front, const SWheelProperties* rear,
                        const SEngineProperties* engine, const CQW_SteeringWheelMod* modulators);
    // Reads the three rows of a modulator file; a file that cannot be read changes nothing.
    static void ReadSteeringWheelModulator(const char* file, CQW_SteeringWheelMod* out);
    // Writes back the values the career changed, as the property files gave them (a ghost
    // drives without the career).
    void RestoreRPGProperties();
    // The car's status as SStatus holds it, and back; RestoreData rebuilds the body's
    // derived values and the front wheels' steering from the restored state.
    void SaveData(SStatus* status) const;
    void RestoreData(const SStatus* status);

    // The enabled and active bytes.
    void SetCarActive(bool on);
    // Flags 1 (human) and 2 (AI) exclude each other unless both are given.
    void SetFlags(uint32_t flags);
    void ClearFlags(uint32_t flags) { m_uiFlags &= ~flags; }
    bool CheckFlags(uint32_t flags) const { return (m_uiFlags & flags) != 0; }
    uint32_t GetFlags() const { return m_uiFlags; }
    bool IsAutoPilot() const { return CheckFlags(eFlag_AutoPilot); }

    // Once per game step: throttle, brake and handbrake from the controls, traction
    // control, gears. locked: no throttle and no automatic reverse.
    void PreManage(float dt, bool locked);
    // One physics sub-step's forces and torques; full false is the light pass (no
    // engine torque, no new tyre forces, no new wheel frames).
    void Frame(float dt, bool full);
    // Integrates the body, the engine, the wheels and the drivetrain.
    void TimeClick(float dt);

    // A pedal's amount, 0 to 127.
    int GetPedal(EControl pedal) const { return m_aucControls[pedal] >> 1; }
    // Writes a pedal's amount, keeping its button bit.
    void SetPedal(EControl pedal, int amount);
    int GetSteering() const { return static_cast<int8_t>(m_aucControls[eControl_Steering]); }
    void SetSteering(int steering) { m_aucControls[eControl_Steering] = static_cast<uint8_t>(static_cast<int8_t>(steering)); }
    bool IsEnabled() const { return m_aucControls[eControl_Enabled] != 0; }
    bool IsActive() const { return m_aucControls[eControl_Active] != 0; }

    CAbsRace* GetRace() const { return m_pRace; }
    void SetRace(CAbsRace* race) { m_pRace = race; }
    CVehicleCfg* GetVehicleCfg() const { return m_pCfg; }
    void SetVehicleCfg(CVehicleCfg* cfg) { m_pCfg = cfg; }
    void SetRPGParameters(sQW_RPGGameParameters* params) { m_pRPGParams = params; }
    void SetWet(bool wet) { m_bWet = wet; }
    bool IsWet() const { return m_bWet; }
    float GetSpeed() const { return m_oState.fSpeed; }
    const SVehicleProperties& GetProperties() const { return m_oProperties; }
    CWheel& GetWheel(int i) { return m_aoWheels[i]; }
    const CWheel& GetWheel(int i) const { return m_aoWheels[i]; }
    float GetRpm() const { return m_oEngine.m_fSpeed; }

    float m_fBrakeForce;
    float m_fHandBrakeForce;
    float m_fDrivenWheelShare;  // 1 / driven wheels (0.25 without one)
    uint32_t m_uiFlags;
    float m_fDragFactor;        // air drag and lift multiplier of the step (slipstream)
    float m_fSteerLimit;        // wheelbase / fMinSteerRadius, radians
    uint32_t m_uiControllerCfg;
    float m_fSubStep;           // g_fFrameTime / iIterations
    float m_fTrackWidth;
    float m_fHeightOffset;
    float m_fWheelBase;
    CWheel m_aoWheels[kNumWheels];
    uint8_t m_aucControls[kNumControls];
    CCEngine m_oEngine;
    // The records as the property files gave them (the career's multipliers applied).
    SVehicleProperties m_oReadVehicle;
    SWheelProperties m_oReadFront;
    SWheelProperties m_oReadRear;
    SEngineProperties m_oReadEngine;
    SQW_RPG_ReadProp m_oRPGBase;  // the values before the career's multipliers
    CQW_SteeringWheelMod m_oSteeringMod;
    SVehicleProperties m_oProperties;  // as ApplyProperties adjusted them
    int m_iIndex;
    SDrivingState m_oState;
    CAbsRace* m_pRace;
    NOX::GVector3 m_vCGOffset;  // (0, fCGHeight, fCGPosition) in the model's frame
    NOX::GVector3 m_vWeight;
    float m_fWeight2;
    CVehicleCfg* m_pCfg;
    sQW_RPGGameParameters* m_pRPGParams;  // null until the play manager loads the race
    int m_iCameraMode;
    bool m_bTCS;
    bool m_bABS;
    float m_fAngularLimitScale;
    float m_fAngularLimit;
    char m_szName[kNameSize];
    bool m_bWet;
    uint8_t m_ucSurfaceCount;  // wheels off the road terrains (selects the terrain drag)
    float m_fSlipstreamSpeedScale;

private:
    // The read records from the configuration's property files (the built-in records
    // without a configuration).
    void ReadProperties();
    void ApplySteeringModulators(const CQW_SteeringWheelMod* modulators);
    void ApplyWheelRecords(const SWheelProperties* front, const SWheelProperties* rear);
    void ApplySuspensionGeometry();
    void ApplySteeringResponse();
    void ApplySlipstream();
    // The gear for this step's pedals; shift: the buttons' direction (+1, -1, 0).
    void ApplyGears(bool locked, int shift);
    void SteerWheels();
    void AddLift(int left, int right, float lift);
    void AntiRollBar(int left, int right, float stiffness);
    void MixLockFactors();
    float DonutScale() const;
    void Drivetrain();
    float SlipstreamFadeTime() const;
};

static_assert(sizeof(CVehicle::SDrivingState) == 76, "the driving state is 76 bytes");
static_assert(sizeof(CVehicle::SEngineStatus) == 40, "the engine's status is 40 bytes");
static_assert(sizeof(CVehicle::SStatus) == 436, "a car's status is 436 bytes");
static_assert(offsetof(CVehicle::SStatus, oState) == 96 && offsetof(CVehicle::SStatus, oEngine) == 172 &&
                  offsetof(CVehicle::SStatus, aoWheels) == 212,
              "the status keeps its layout");

// One wheel of a car: its mounting point on the body, the ground under it, a
// one-dimensional suspension with a non-linear damper, the tyre's longitudinal and
// lateral force limited by a friction ellipse, brakes with ABS, terrain drag,
// aquaplaning and the wheel's spin.
//
// A CVehicle holds four (front left, front right, rear left, rear right; 0 and 1 are the
// front axle) and calls them in a fixed order every physics sub-step: CalcGroundDistance,
// CalcLoad, CalcForce, GetForce and, after the body's integration, TimeClick. Between
// the first two the track contact has filled the ground query and the contact triangle
// and set the terrain.
//
// Compression x is measured along the wheel's up axis u, positive when compressed; the
// target compression is radius + d, d being the signed distance along u from the
// mounting point to the plane of the contact triangle; a wheel without ground has the
// target -10.
#pragma once
#include "CollisionLib/CQW_AdjColliInfo.h"
#include "CollisionLib/CQW_ColliInfo.h"
#include "CollisionLib/CQW_CollisionTri.h"
#include "Core/GVector3.h"
#include "GameLib/Vehicle/SWheelProperties.h"

class CReference;
class CVehicle;
struct STerrain;

class CWheel {
public:
    static constexpr float kNoGround = -10.0f;
    static constexpr float kAPTimerOff = 1.0e9f;

    // The part of the wheel that replays, ghosts and the rewind keep (56 bytes).
    struct SBackupable {
        float fAngle;              // rotation angle, radians
        float fCompression;        // x
        float fLoad;               // suspension load, newtons
        float fCompressionSpeed;   // v
        float fAngularSpeed;       // rad/s
        float fABSFactor;          // 1 = full brake
        float fSlip;               // longitudinal slip indicator, 0 to 1
        float fPrevSlip;
        float fSlipAngle;          // radians
        float fLockFactor;         // 0 to 1
        float fGripLimit;          // share of the tyre force the ground carries, 0 to 1
        float fTargetCompression;
        float fLateralSpeed;
        float fAPTime;             // aquaplaning timer; kAPTimerOff when not running

        // Zero, but full ABS factor and grip limit and the timer off.
        void Reset();
        void ResetAPTime() { fAPTime = kAPTimerOff; }
        // Starts the timer at delay, or runs it down by dt.
        void UpdateAPTime(float dt, float delay) {
            if (fAPTime >= kAPTimerOff) {
                fAPTime = delay;
            } else {
                fAPTime -= dt;
            }
        }
        // The timer has run out: the wheel aquaplanes.
        bool IsAP() const { return fAPTime <= 0.0f; }
    };

    CWheel();

    // InitStatus, then the backed-up state and the forces are cleared once more.
    void Init(CReference& body);
    // Back to rest on a horizontal plane through the origin: backed-up state, steering,
    // forces, indicators and flags cleared; the wheel frame from the body's axes; the
    // point velocity from the body's motion; the default terrain; the ground query at the
    // mounting point, not hit.
    void InitStatus(CReference& body);

    // Mounting point (and with withVelocity its velocity and the up axis), then the
    // target compression from the contact triangle.
    void CalcGroundDistance(const CReference& body, bool withVelocity);
    // The suspension load (stored and returned); withFrame also rebuilds the wheel's
    // ground frame and its ground velocity.
    float CalcLoad(bool withFrame);
    // The tyre force; corneringScale multiplies the cornering peak.
    void CalcForce(bool withTyre, float corneringScale);
    // The force the body receives; with full also the torques, ABS and terrain drag (the
    // drag goes to the body's force directly). Without full the drag of the last full
    // pass is added again.
    NOX::GVector3 GetForce(float dt, bool full);
    // Integrates the compression and the spin.
    void TimeClick(float dt);

    const SWheelProperties& GetProperties() const { return m_oProperties; }
    SWheelProperties& GetProperties() { return m_oProperties; }
    // The terrain under the wheel (the default record until the track gives one).
    const STerrain* GetTerrain() const;
    void SetTerrain(const STerrain* terrain) { m_pTerrain = terrain; }
    void SetDefaultTerrain(const STerrain* terrain) { m_pDefaultTerrain = terrain; }
    const CQW_AdjColliInfo& GetAdjColliInfo() const { return m_oAdjInfo; }
    CQW_AdjColliInfo& GetAdjColliInfo() { return m_oAdjInfo; }
    void SetAdjColliInfo(const CQW_AdjColliInfo* info) { m_oAdjInfo.Clone(*info); }
    const NOX::GVector3& GetCollisionStart() const { return m_vCollisionStart; }
    void SetCollisionStart(const NOX::GVector3& start) { m_vCollisionStart = start; }
    // How far the wheel is pressed into the ground beyond its travel (0 when it is not).
    float GetUnderGround() const { return m_fBumpStopDepth; }
    bool IsDriven() const { return m_oProperties.fTraction != 0.0f; }

    CQW_ColliInfo m_oColliInfo;          // the ground query; its hit flag validates the contact
    float m_fLateralSlip;                // min(|slip angle|, 1), damped; read by sounds and effects
    NOX::GVector3 m_vGroundForward;      // forward axis projected on the plane normal to u
    NOX::GVector3 m_vGroundVelocity;     // contact point velocity projected on that plane
    bool m_bABS;
    float m_fSmoothedLoad;
    CQW_CollisionTri m_oContactTri;      // the triangle under the wheel; vertex 0 is the contact point
    bool m_bInContact;
    NOX::GVector3 m_vTyreForce;          // in the ground plane, before the friction limit
    NOX::GVector3 m_vSmoothedTyreForce;
    NOX::GVector3 m_vWheelForce;         // suspension force plus the limited tyre force
    NOX::GVector3 m_vTerrainDrag;
    bool m_bDragApplied;
    float m_fBumpStopDepth;              // how far the target exceeds the maximum compression, times n.u
    NOX::GVector3 m_vPointVelocity;      // world velocity of the mounting point
    NOX::GVector3 m_vSide;
    NOX::GVector3 m_vForward;
    NOX::GVector3 m_vUp;
    NOX::GVector3 m_vMountPoint;         // world position
    float m_fBrakeShare;                 // share of the car's brake force
    float m_fMaxCompression;
    float m_fMinCompression;
    float m_fRadius;                     // rolling radius, from the wheel model (0 until the models load)
    float m_fCompressionAcc;             // -load / wheel mass
    float m_fRoadTorque;
    float m_fBrakeTorque;
    int m_iIndex;                        // 0 to 3, from the car models
    SWheelProperties m_oProperties;      // this axle's record as the car adjusted it
    const STerrain* m_pTerrain;          // null: STerrain::GetDefault()
    const STerrain* m_pDefaultTerrain;   // the terrain of computer-driven cars
    NOX::GVector3 m_vLocalOffset;        // mounting point from the centre of mass, body axes
    NOX::GVector3 m_vModelOffset;        // the model's wheel position from the centre of mass, lowered by the static compression
    NOX::GVector3 m_vModelPosition;      // the wheel model's local translation, from the car models
    SBackupable m_oStatus;
    float m_fSteerAngle;                 // front wheels; only wheel 0's is read
    CVehicle* m_pVehicle;                // from the car models
    CQW_AdjColliInfo m_oAdjInfo;         // where the wheel stands on the track's map
    NOX::GVector3 m_vCollisionStart;     // start of the wheel's track segment, kept by the track contact
    NOX::GVector3 m_vSuspensionForce;    // u x load

private:
    // The backed-up state and the forces back to rest.
    void ClearForces();
    // The terrain whose grip counts: the default terrain for a computer-driven car.
    const STerrain& GripTerrain() const;
    // No tyre force: the wheel has left the ground or carries nothing.
    void ClearTyre();
    // The terrain's drag of this step (zero when none applies).
    NOX::GVector3 TerrainDrag(float dt) const;
};

static_assert(sizeof(CWheel::SBackupable) == 56, "the backed-up state of a wheel is 14 floats");

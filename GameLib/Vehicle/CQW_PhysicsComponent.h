// The physics face of a vehicle entity, the first of its six components: the simulated
// car (CVehicle) with its bounding volume, the containers the track collisions fill, the
// pointers to the entity's other components, slipstream between cars, the position
// update of each physics sub-step (with backfire and the halt pin), placement on the
// track, friction from contacts, the car summary the AI reads and the car's replay
// record. The first one built in a run reads "Data\Cars\Globals.dat".
#pragma once
#include <cstdint>

#include "CollisionLib/CQW_AdjColliInfo.h"
#include "CollisionLib/CQW_ColliInfo.h"
#include "Core/GMatrix.h"
#include "Core/GVector3.h"
#include "GameLib/Vehicle/CVehicle.h"
#include "GameLib/Vehicle/EQW_TerrainType.h"
#include "IOLib/CRWStruct.h"

class CQW_AIComponent;
class CQW_CameraComponent;
class CQW_GraphicsComponent;
class CQW_PlayComponent;
class CQW_SoundComponent;
struct STerrain;
struct sRPGSystem_RaceResults;

// A car's summary for the computer drivers (GetCarInfo).
struct CQW_CarInfo {
    static constexpr int kNumRatios = 7;

    float fMass;
    float fAirDrag;
    float fGrip;                   // mean fGrip of the driven wheels
    float fDownForce;              // g_fFlapDownForceFactor x (fFrontLift + fRearLift)
    float fMaxTorque;
    float fMaxAcceleration;        // 9.81 x fGrip
    float afRatios[kNumRatios];    // forward gear k: its ratio x fFinalRatio / mean fRadius of the driven wheels
    int32_t iNumGears;
    float fRpmLimiter;             // rad/s
    const float* pfTorqueSamples;  // the engine's 20 normalised samples
};

// One collision contact of the car body with the track in the step (kept by the track
// collisions).
struct CQW_ColliData {
    int32_t iKind;  // 1 surface, 2 wall, 3 edge
    NOX::GVector3 vPoint;
    NOX::GVector3 vNormal;
    float fDepth;
    NOX::GVector3 vVelocity;
    NOX::GVector3 vArm;
    int32_t iTerrain;
    uint8_t ucApplied;
    int32_t iCorner;
};

class CQW_PhysicsComponent : public CVehicle {
public:
    static constexpr unsigned int kReplaySize = 2528;
    static constexpr int kNumCorners = 8;
    static constexpr int kNumBBoxPoints = 12;  // the corners, then the four bottom face centres
    static constexpr int kNumColliInfo = 9;
    static constexpr int kMaxColliData = 20;
    static constexpr int kInputSize = 4;
    static constexpr float kUnset = 2000000.0f;
    static const char* const kGlobalsFile;
    // Offsets of the parts of the replay record.
    static constexpr unsigned int kReplayStatus = 16;
    static constexpr unsigned int kReplayAI = 1732;
    static constexpr unsigned int kReplayPlay = 2088;
    static constexpr unsigned int kReplayGraphics = 2292;

    // Set once "Data\Cars\Globals.dat" was tried; it is not tried again in the run.
    static bool m_bInitialized;

    // The car of CVehicle with an empty bounding volume, no siblings, a valid start at
    // the origin facing +x, the previous position unset, step time g_fFrameTime. The
    // first construction of a run reads the globals file.
    CQW_PhysicsComponent();
    ~CQW_PhysicsComponent() override;

    // Reads the five globals from the file; a missing file keeps the defaults. Answers
    // whether the file was read.
    static bool ReadGlobals(const char* file);
    // The globals file's record: five floats, in the order g_fEngineChangeUpFactor,
    // g_fFlapDownForceFactor, g_fBrakeForceFactor, g_fHandBrakeForceFactor,
    // g_fBrakeReleaseTime, each named as its global.
    static const CRWStruct::SStruct& GetGlobalsDescriptor();

    // The entity's other components (not owned): the menu car sets them itself, race
    // cars get them from the vehicle manager.
    void SetComponents(void* graphics, void* play, void* ai, void* sound, void* camera);
    CQW_AIComponent* GetAIComponent() const { return m_pAI; }
    CQW_SoundComponent* GetSoundComponent() const { return m_pSound; }
    CQW_GraphicsComponent* GetGraphicsComponent() const { return m_pGraphics; }
    CQW_PlayComponent* GetPlayComponent() const { return m_pPlay; }
    CQW_CameraComponent* GetCameraComponent() const { return m_pCamera; }
    void SetVehicleIndex(int index) { m_iVehicleIndex = index; }
    int GetVehicleIndex() const { return m_iVehicleIndex; }
    // The configuration's career blocks (not owned; the second is not read here).
    void SetRPGRecords(sQW_RPGGameParameters* params, sRPGSystem_RaceResults* results) {
        SetRPGParameters(params);
        m_pRPGResults = results;
    }

    // The start the grid gave (position, unit direction); true while none was given.
    bool GetStart(NOX::GVector3& position, NOX::GVector3& direction) const {
        position = m_vStartPosition;
        direction = m_vStartDirection;
        return m_bStartPlacement;
    }
    void SetStart(const NOX::GVector3& position, const NOX::GVector3& direction) {
        SetStart(position, direction, false);
    }
    // A start given with the flag GetStart answers (set: no grid curve gave it).
    void SetStart(const NOX::GVector3& position, const NOX::GVector3& direction, bool noGrid) {
        m_vStartPosition = position;
        m_vStartDirection = direction;
        m_bStartPlacement = noGrid;
    }
    // One step of control input: accelerator, brake, handbrake, steering.
    int GetInputSize() const { return kInputSize; }
    uint8_t* GetInput() { return &m_aucControls[eControl_Accelerator]; }
    // The player's look to the side: -1 full left to 1 full right, 0 straight ahead.
    float* GetCameraLookInput() { return &m_fCameraLook; }
    float GetCameraLook() const { return m_fCameraLook; }

    float GetBSphereRadius() const { return m_fRadius; }
    float GetSideDistance() const { return m_fSideExtent; }
    float GetFrontDistance() const { return m_fFrontExtent; }
    float GetRearDistance() const { return m_fRearExtent; }
    const NOX::GVector3& GetCM() const { return m_vPosition; }
    const NOX::GVector3& GetBBoxCentre() const { return m_vBoxCentreWorld; }
    const NOX::GVector3* GetBBoxPoint() const { return m_avBBoxPoint; }
    const NOX::GVector3* GetBBoxPointWorld() const { return m_avBBoxWorld; }
    const NOX::GVector3* GetBBoxArmWorld() const { return m_avBBoxArm; }
    NOX::GVector3* GetBBoxStart() { return m_avBBoxStart; }
    CQW_AdjColliInfo* GetBBoxAdjColliInfo() { return m_aoCornerAdj; }
    // The bottom corners in the ground plane (x, z), their edges and their centre.
    const float (*Get2DBBoxWorldYProj() const)[2] { return m_af2DBox; }
    const float (*Get2DBBoxWorldYEdge() const)[2] { return m_af2DBoxEdge; }
    const float* Get2DBBoxWorldYCenter() const { return m_af2DBoxCentre; }
    CQW_ColliInfo* GetCollisionInfo() { return m_aoColliInfo; }
    CQW_ColliData* GetColliData() { return m_aoColliData; }
    int GetNumColliData() const { return m_iNumColliData; }
    void SetNumColliData(int count) { m_iNumColliData = count; }
    int GetColliNum() const { return m_iColliNum; }
    void SetOnGround(bool onGround) { m_bOnGround = onGround; }
    bool GetOnGround() const { return m_bOnGround; }
    float GetDistance() const { return m_fDistance; }
    float GetStepTime() const { return m_fStepTime; }
    void SetStepTime(float step) { m_fStepTime = step; }
    // The terrain of each map material (from the obstacle manager), and the terrain
    // types of the road that do not count as soft ground.
    void SetTerrains(const STerrain* const* terrains, int count) {
        m_ppTerrains = terrains;
        m_iNumTerrains = count;
    }
    void SetRoadTerrains(int count, const int32_t* types) {
        m_iNumRoadTerrains = count;
        m_piRoadTerrains = types;
    }

    // Wheels (0 to 4) whose target compression exceeds -margin.
    int IsOnGround(float margin) const;
    NOX::GVector3 GetRelativeVelocity(const NOX::GVector3& arm) const { return m_vVelocity + m_vAngularVelocity.Cross(arm); }
    // The terrain the wheels stand on, by terrain priority.
    EQW_TerrainType GetWheelsTerrain() const;
    // Steering in radians, kept to +-1.5: the driving state and the front wheels.
    void SetSteer(float angle);
    // The car's heading alone, as a rotation about y.
    void GetMatrixYProjection(NOX::GMatrix& out) const;

    // The car's box from its collision model (both arguments are changed: to the centre
    // of mass, and the bottom raised by 0.15).
    void InitBoundingBox(NOX::GVector3& min, NOX::GVector3& max);
    void PrecalculateBBoxPointWorld();
    void Precalculate2DBBoxWorldYProj();
    // Puts the car at rest at p + up x height, facing forward, with its controls released.
    void InitPosition(const NOX::GVector3& p, const NOX::GVector3& forward, const NOX::GVector3& up, float height);
    // Drafting behind a leader: lowers this car's drag factor and marks the leader in the
    // play component's slipstream bits.
    void ComputeSlipstream(const NOX::GVector3& leaderPos, const NOX::GVector3& leaderVel, float leaderSpeed,
                           float margin, int leaderIndex);
    // After each physics sub-step's forces: the integration, the surface count, the
    // backfire, the box centre, the halt pin and the distance driven.
    void UpdatePosition();
    // A friction force against v (growing with its fourth root), at most the car's
    // weight, applied at dir x arm from the centre of mass.
    void AddFriction(const NOX::GVector3& v, const NOX::GVector3& dir, float k, float arm);
    void GetCarInfo(CQW_CarInfo* info) const;

    // The collisions' operations on the body (the obstacle manager's).
    // Shifts the body; nothing else follows it until the next step.
    void Move(const NOX::GVector3& by) { m_vPosition += by; }
    // The vector turned by the car's rotation (no translation).
    void RotateVector(NOX::GVector3& out, const NOX::GVector3& in) const;
    // A point of the car's frame (from the centre of mass) in the world, and back.
    NOX::GVector3 TransformVector(const NOX::GVector3& local) const;
    NOX::GVector3 PointToLocal(const NOX::GVector3& world) const;
    // The impulse along the normal that stops the body point at the arm against an
    // immovable surface.
    void GetCollisionImpulse(NOX::GVector3& out, const NOX::GVector3& arm, const NOX::GVector3& normal) const;
    // The rigid body's impulse; the car's stored speed follows the new velocity.
    void ApplyImpulse(const NOX::GVector3& impulse, const NOX::GVector3& arm);
    const NOX::GVector3& GetSpeedVector() const { return m_vVelocity; }
    // Set when one of the box corners 0 to 4 touched the track surface.
    bool GetTrackHit() const { return m_bTrackHit; }
    void SetTrackHit(bool hit) { m_bTrackHit = hit; }
    // The car's box in the track's collision manager.
    unsigned int GetBBoxObstacleId() const { return m_uiBBoxObstacleId; }
    void SetBBoxObstacleId(unsigned int id) { m_uiBBoxObstacleId = id; }
    void ResetCarTrackAdjColliInfo(const CQW_AdjColliInfo* info, const NOX::GVector3& point);

    // The car's replay record, kReplaySize bytes, big-endian field by field
    // (docs/formats/car-replay-record.md); pad bytes are left alone. Writing also gives
    // each wheel's ground query its contact normal.
    void GetReplayDataBuffer(void* record);
    void SetReplayDataBuffer(const void* record);

    // The bounding volume (body frame, from the centre of mass).
    NOX::GVector3 m_avBBoxStart[kNumBBoxPoints];  // world starts of the collision segments
    NOX::GVector3 m_avBBoxPoint[kNumBBoxPoints];
    NOX::GVector3 m_avBBoxWorld[kNumCorners];
    NOX::GVector3 m_avBBoxArm[kNumCorners];
    int32_t m_aiBBoxRing[4];   // bottom corners 4, 6, 7, 5
    int32_t m_aiBBoxSide[4];   // side ids of their edges: 8, 1, 4, 2
    float m_af2DBox[4][2];
    float m_af2DBoxEdge[4][2];
    float m_af2DBoxCentre[2];
    NOX::GVector3 m_avCornerNormal[kNumCorners];
    NOX::GVector3 m_avFaceNormal[4];
    NOX::GVector3 m_vBoxCentre;
    NOX::GVector3 m_vBoxCentreWorld;
    float m_fRadius;
    float m_fRadius2;
    float m_fFrontExtent;
    float m_fRearExtent;
    float m_fSideExtent;
    const STerrain* const* m_ppTerrains;
    int32_t m_iNumTerrains;
    int32_t m_iNumRoadTerrains;
    const int32_t* m_piRoadTerrains;
    sRPGSystem_RaceResults* m_pRPGResults;
    CQW_ColliInfo m_aoColliInfo[kNumColliInfo];
    int32_t m_iColliNum;
    bool m_bTrackHit;  // a box corner touched the track
    bool m_bOnGround;
    bool m_bABSLight;
    bool m_bTCSLight;
    bool m_bStartPlacement;
    float m_fCameraLook;
    NOX::GVector3 m_vStartPosition;
    NOX::GVector3 m_vStartDirection;
    NOX::GVector3 m_vPrevPosition;
    float m_fStepTime;
    float m_fDistance;
    CQW_AdjColliInfo m_aoCornerAdj[kNumCorners];
    CQW_ColliData m_aoColliData[kMaxColliData];
    int32_t m_iNumColliData;
    int32_t m_iVehicleIndex;
    unsigned int m_uiBBoxObstacleId;
    // Where the car is on the track for the career effects: 4 off the track.
    uint8_t m_ucTrackState = 0;
    // The car's career effects run (the play manager's update): set at the car's
    // initialisation in a race with the career's parameters.
    uint8_t m_ucRPGEffects = 0;

private:
    bool IsRoadTerrain(int32_t type) const;
    void Backfire();
    // The terrain record of a map material; the first one for an index outside the table.
    const STerrain* TerrainOfMaterial(int material) const;

    CQW_AIComponent* m_pAI;
    CQW_SoundComponent* m_pSound;
    CQW_GraphicsComponent* m_pGraphics;
    CQW_PlayComponent* m_pPlay;
    CQW_CameraComponent* m_pCamera;
};

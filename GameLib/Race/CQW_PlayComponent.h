// A car's in-race play state, the fifth of its six components: its career effects
// (conditions, knock-outs, crash effect, slipstream, lead, rewind talent), its results
// record, its laps and distance to the finish, and the collisions of the current
// collision pass and of the displayed frame.
//
// This part holds the component's fields, the collision hand-ins of the obstacle
// manager, the record of the frame's collisions, and the component's part of a car's
// state record for replays and the rewind. The per-step career effects and the lap
// counting come with the race, which completes this class.
#pragma once
#include <cstdint>

#include "Core/GVector3.h"
#include "GameLib/Race/SQW_CollisionInfo.h"
#include "GameLib/Vehicle/EQW_TerrainType.h"

class CQW_AIComponent;
class CQW_CameraComponent;
class CQW_GraphicsComponent;
class CQW_PhysicsComponent;
class CQW_SoundComponent;
struct SQW_BonusData;
struct sQW_RPGGameParameters;
struct sRPG_GeneralPars;
struct sRPGSystem_RaceResults;

class CQW_PlayComponent {
public:
    static constexpr int kMaxVehicles = 8;
    static constexpr int kCollisionHistory = 7;
    // The component's part of a car's state record.
    static constexpr unsigned int kReplaySize = 204;
    // m_ucCollisionKinds
    static constexpr uint8_t kCollisionScenery = 0x02;
    static constexpr uint8_t kCollisionVehicle = 0x04;
    // m_ucRPGState
    static constexpr uint8_t kStateNitro = 0x01;
    static constexpr uint8_t kStateKnockedOut = 0x02;
    static constexpr uint8_t kStateCrash = 0x04;
    // A time not set yet (best lap, splits, check-point speeds).
    static constexpr float kNoTime = 999999.0f;
    // The career modes of a race whose rules the component follows (see InitRPG).
    static constexpr int kModeInstantAction = 3;
    static constexpr int kModeTutorial = 5;

    CQW_PlayComponent();

    // The car's siblings (not owned) and its index among the race's cars.
    void SetComponents(CQW_PhysicsComponent* physics, CQW_AIComponent* ai, CQW_GraphicsComponent* graphics,
                       CQW_SoundComponent* sound, CQW_CameraComponent* camera);
    CQW_PhysicsComponent* GetPhysicsComponent() const { return m_pPhysicsComponent; }
    CQW_AIComponent* GetAIComponent() const { return m_pAIComponent; }
    CQW_GraphicsComponent* GetGraphicsComponent() const { return m_pGraphicsComponent; }
    CQW_SoundComponent* GetSoundComponent() const { return m_pSoundComponent; }
    CQW_CameraComponent* GetCameraComponent() const { return m_pCameraComponent; }
    void SetVehicleIndex(int index) { m_iVehicleIndex = index; }
    int GetVehicleIndex() const { return m_iVehicleIndex; }
    // The two career blocks of the car's configuration (not owned).
    void SetRPGRecords(sQW_RPGGameParameters* params, sRPGSystem_RaceResults* results);
    sRPGSystem_RaceResults* GetRPGResults() const { return m_pResults; }
    const sQW_RPGGameParameters* GetRPGParameters() const { return m_pGameParams; }
    // Whether the race has a ghost car.
    void SetTimeAttackMode(bool timeAttack) { m_bTimeAttack = timeAttack; }
    bool IsTimeAttackMode() const { return m_bTimeAttack; }
    int GetRacePosition() const { return m_cRacePosition; }

    // The car's in-race career values at a start, from its race parameters and the
    // career's tuning values (sRPG_GeneralPars, kept; null leaves their defaults): full
    // condition and rewind gauge, every effect and stint cleared, the slipstream counts
    // in steps, and the results record started afresh. careerMode, the career mode of
    // the race (-1 when it is none of the career's), decides whether cunning overtakes
    // are reported (Instant Action) and whether a collision spoils the slipstream
    // (Tutorial).
    void InitRPG(const void* generalParams, int careerMode = -1);
    const sRPG_GeneralPars* GetGeneralParams() const { return m_pGeneralParams; }
    // The lap counters at a start: laps when 0 or more; otherwise -1 for a car that
    // stands within half a lap before the line (it has the line still to cross) unless
    // it starts under the autopilot, else 0.
    void ComputeInitialLaps(int16_t laps);

    // At the start of every collision pass: the zone history moves one place (the
    // oldest entry drops), the summary becomes the OR of the seven entries before the
    // move, and the newest entry and the pass's collision kinds are cleared.
    void ResetCollisionState();
    // One collision of the pass: kinds 0x02 scenery or 0x04 a car; zone a corner of the
    // car's box (0 to 11) or -1; zoneBits, when not 0, stand for the zone's bit; side +1
    // or -1. Then the career's reaction (CollisionRPG).
    void SetCollisionState(uint8_t kinds, float impulse, int zone, uint8_t zoneBits, int8_t side);
    // The career's reaction to a collision of the given strength and kinds.
    void CollisionRPG(float impulse, uint8_t kinds);
    // The bit of a box corner in the zone bytes (0 for any other value).
    static uint8_t ZoneBit(int zone);

    // The frame's collisions: one with the scenery (further ones are ignored until the
    // records are cleared), one per other car (likewise per car).
    void SetSceneCollision(const NOX::GVector3& vA, const NOX::GVector3& vB, EQW_TerrainType terrain,
                           const NOX::GVector3& vPoint, float impulse);
    void SetVehicleCollision(const NOX::GVector3& vA, const NOX::GVector3& vB, const NOX::GVector3& vPoint,
                             int other, float impulse);
    // A hit on a movable object (object 0 cone, 1 box; not read), queued for the car's
    // collision sounds: at most four a frame for a car the race follows closely, one for
    // the others. Nothing without a collision queue.
    void SetMobObjCollision(const NOX::GVector3& point, float impulse, int object);
    // Forgets the frame's collisions (the play manager, once per displayed frame).
    void ResetCollisionInfo();
    int GetNbCollisions() const { return m_iNbCollisions; }
    const SQW_CollisionInfo& GetCollision(int i) const { return m_aCollisions[i]; }

    // The component's part of a car's state record, kReplaySize bytes, big-endian: its
    // state fields in order, then the results record's replay image (zeros without a
    // record). Set reads the same part back.
    void GetReplayDataBuffer(void* record) const;
    void SetReplayDataBuffer(const void* record);

    // Fields the vehicle, AI and race code read and write directly.
    float m_fCarCondition;      // at 0 or below the breakdown count-down runs
    float m_fKOTime;            // the driver's remaining knock-out time
    float m_fCrashEffectTime;
    float m_fLeadTime;
    float m_fDraftTime;
    float m_fIntimidateTime;
    float m_fIntimidatedDelay;
    float m_fKOProtectTime;
    float m_fReserved;
    int8_t m_cIntimidator;  // -1 none
    int8_t m_cPrevTarget;
    int8_t m_cTarget;
    uint8_t m_ucRPGState;
    uint8_t m_ucLapFlags;
    uint8_t m_ucPsychedOut;  // one bit per car
    uint8_t m_ucKnockedOut;
    uint8_t m_ucSlipstream;  // bit i: drafting car i in this step
    uint8_t m_ucOvertakes;
    uint8_t m_ucCollisionKinds;  // the collision pass's kinds (bit 0x04 blocks the standstill hold)
    uint8_t m_aucCollisionZones[kCollisionHistory];  // [0]: the current pass
    uint8_t m_ucRecentZones;
    int8_t m_cRacePosition;  // 0 = leading
    uint8_t m_ucLapDone;     // 1 (3 when clean) when a lap was completed
    int16_t m_sLap;
    int16_t m_sMaxLap;
    uint16_t m_ausSlipstreamFrames[kMaxVehicles];
    uint16_t m_ausSlipstreamGrace[kMaxVehicles];
    float m_fDistanceFromEnd;
    float m_afSplitTimes[2];
    const SQW_BonusData* m_pBonusData;  // the play manager's bonus record
    bool m_bReportCunning;
    bool m_bCollisionResetsDraft;
    bool m_bResultFlagCopy;
    uint8_t m_ucTigerState;
    float m_fTigerTime;
    float m_fTigerPointsShown;
    float m_fResultCopy;
    float m_fTigerPoints;
    float m_fCarConditionMin;
    uint16_t m_usCunningFrames;
    uint16_t m_usSlipstreamGraceFrames;
    float m_fCollisionImpulse;
    int8_t m_cCollisionSide;
    int32_t m_iRumbleEffect;
    float m_fCrashEffect;
    int32_t m_iNbLaps;

private:
    // The fields of the replay part in order, for both directions.
    template <class Self, class Stream>
    static void ReplayFields(Self& self, Stream& s);

    sQW_RPGGameParameters* m_pGameParams;
    sRPGSystem_RaceResults* m_pResults;
    const sRPG_GeneralPars* m_pGeneralParams;
    bool m_bSceneCollision;
    bool m_abCarCollision[kMaxVehicles];
    int32_t m_iNbCollisions;
    SQW_CollisionInfo m_aCollisions[kMaxVehicles];
    int32_t m_iVehicleIndex;
    bool m_bTimeAttack;
    CQW_AIComponent* m_pAIComponent;
    CQW_SoundComponent* m_pSoundComponent;
    CQW_GraphicsComponent* m_pGraphicsComponent;
    CQW_PhysicsComponent* m_pPhysicsComponent;
    CQW_CameraComponent* m_pCameraComponent;
};

// A car's in-race play state, the fifth of its six components: its career effects
// (conditions, knock-outs, crash effect, slipstream, lead, rewind talent), its results
// record, its laps and distance to the finish, and the collisions of the current
// collision pass and of the displayed frame.
//
// The per-step career effects are in CQW_PlayComponentRPG.cpp, the lap counting in
// CQW_PlayComponentLaps.cpp and the controller rumble in CQW_PlayComponentRumble.cpp.
#pragma once
#include <cstdint>

#include "Core/CGrowableArray.h"
#include "Core/GVector3.h"
#include "GameLib/Race/CRumbleManager.h"
#include "GameLib/Race/SQW_CollisionInfo.h"
#include "GameLib/Vehicle/EQW_TerrainType.h"

namespace NOX {
class CInputManager;
}
class CQW_AIComponent;
class CQW_BaseVehicle;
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
    static constexpr uint8_t kStateRewind = 0x08;  // what the play manager adds for the rewind
    // The vehicle flags the component reads (the physics component's flag word).
    static constexpr uint32_t kVehHuman = 0x01;
    static constexpr uint32_t kVehOutOfPlay = 0x04;  // being placed, or held at the start
    static constexpr uint32_t kVehGhost = 0x08;
    static constexpr uint32_t kVehNotRanked = 0x40;
    static constexpr uint32_t kVehAutoPilot = 0x80;
    static constexpr uint32_t kVehFinished = 0x100;
    static constexpr uint32_t kVehRewinding = 0x200;
    static constexpr uint32_t kVehBrokenDown = 0x400;
    // No career effect and no rumble for a car with any of these (all but human, 0x10
    // and the autopilot start).
    static constexpr uint32_t kVehNoEffects = 0x7EE;
    // The physics component's track state off the track.
    static constexpr uint8_t kTrackStateOff = 4;
    // The rumble effects by number (0 none).
    static constexpr int kRumbleEffects = 8;
    static const char* const s_pszRumbleEffect[kRumbleEffects];
    // A lap shorter than this does not count (a line crossed back and forth).
    static constexpr float kMinLapTime = 3.0f;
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
    sQW_RPGGameParameters* GetRPGParameters() { return m_pGameParams; }
    // A tutorial event changed the abilities: cunning overtakes reported as the event
    // says, the rewind gauge filled to its (new) reach, the shown gauge at most the
    // tuning's least shown value; collisions no longer clear the slipstream.
    void ApplyTutorialAbilities(bool reportCunning);
    // Whether the race has a ghost car.
    void SetTimeAttackMode(bool timeAttack) { m_bTimeAttack = timeAttack; }
    bool IsTimeAttackMode() const { return m_bTimeAttack; }
    int GetRacePosition() const { return m_cRacePosition; }
    // The result record's driver and car condition (0 without a record); the car's
    // start condition in *max.
    float GetDriverCondition() const;
    float GetCarCondition(float* max) const;

    // One step of career effects (dt = one step); vehicles: the race's cars. Answers the
    // play state, 0 for a car out of play, broken down or with any of kVehNoEffects.
    // Sets *overtaken when an overtake was confirmed.
    uint8_t UpdateRPG(float dt, CQW_BaseVehicle* vehicles, bool* overtaken);
    // The breakdown count-down once the car condition is gone: 1 while it lasts.
    int CarConditionRPG(float dt);
    // This car, behind target, intimidates it at this distance.
    void IntimidationRPG(int target, CQW_PlayComponent* targetPlay, float distance, float dt);
    // On the target: 0 no effect, 1 applied, 2 knocked out by it.
    int ApplyIntimidationRPG(int source, float amount, float dt, bool force);
    // 1 while the rewind talent is, or becomes, active for this car.
    int TigerActivatedRPG();
    // The race distance still to drive, counting the laps as the car crosses the line;
    // lapDone tells that a lap was completed.
    float ComputeRaceDistanceFromEnd(bool& lapDone);
    // The controller rumble of a human car, once per sub-step (frameRate: steps a second).
    void DoRumble(NOX::CInputManager* input, int player, float frameRate);
    // Stops the rumble at once (the race at a time speed other than normal).
    void StopRumble(NOX::CInputManager* input, int player, float frameRate);
    CRumbleManager& GetRumbleManager() { return m_oRumble; }

    // The car's in-race career values at a start, from its race parameters and the
    // career's tuning values (sRPG_GeneralPars, kept; null leaves their defaults): full
    // condition and rewind gauge, every effect and stint cleared, the slipstream counts
    // in steps, and the results record started afresh. careerMode, the career mode of
    // the race (-1 when it is none of the career's), decides whether cunning overtakes
    // are reported (Instant Action) and whether a collision spoils the slipstream
    // (Tutorial).
    void InitRPG(const void* generalParams, int careerMode = -1);
    const sRPG_GeneralPars* GetGeneralParams() const { return m_pGeneralParams; }
    // The career's tuning values, or their defaults without the tuning record.
    const sRPG_GeneralPars& General() const;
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
    bool HasFlags(uint32_t flags) const;
    bool IsHuman() const { return HasFlags(kVehHuman); }
    bool IsOffTrack() const;
    void Fire(int kind, int argument) const;
    // Lap cleanliness lost (off the track, a counting collision).
    void SpoilLap();
    // Wear of the car condition: subtracted while the condition is above 0, added to
    // the challenge damage when the race forbids that kind, clamped, copied.
    void WearCar(float wear, uint8_t noDamageBits);
    void FlushSeconds(float& stint, float& total);
    // The time of the lap in progress (the race's lap record), 0 without one.
    float LapTime() const;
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
    CRumbleManager m_oRumble;
    NOX::CGrowableArray<float> m_aMotorOff;  // one entry 0.0: stops the motor
    CQW_AIComponent* m_pAIComponent;
    CQW_SoundComponent* m_pSoundComponent;
    CQW_GraphicsComponent* m_pGraphicsComponent;
    CQW_PhysicsComponent* m_pPhysicsComponent;
    CQW_CameraComponent* m_pCameraComponent;
};

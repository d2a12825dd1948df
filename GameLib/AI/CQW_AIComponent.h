// The driver of one car, the second of its six components: for a computer car it drives,
// for a human car it passes the player's steering through the steering assistance. This
// part holds the driver's data (state, target, nitro, counters, its place on the
// guidance samples, check points) with its construction, the sibling wiring and the
// driver's part of the car's replay record. CQW_AIComponentPath.cpp adds the path, speed
// and steering: the set-up on the samples (Init, ComputeResetPosition), the speed
// profile, the tracking of the car along the samples, the target point, the steering
// and the pedals. The driving states and the steering assistance complete the class.
#pragma once
#include <cstdint>

#include "Core/GMatrix.h"
#include "Core/GVector3.h"
#include "CurveLib/CQW_CurveFollower.h"

class CQW_BaseVehicle;
class CQW_CameraComponent;
class CQW_GraphicsComponent;
class CQW_HermiteCurveGraph;
class CQW_PhysicsComponent;
class CQW_PlayComponent;
class CQW_SoundComponent;
class CQW_SplineInfo;
struct CQW_CarInfo;
struct CQW_NewAI_Parameters;
struct SQW_AIProfile;
struct SQW_BonusData;
struct sQW_RPGGameParameters;
struct sRPGSystem_RaceResults;
struct sRPG_GeneralPars;
struct SCompetitorRaceData;

class CQW_AIComponent {
public:
    // The driver's part of the car's replay record (353 bytes used).
    static constexpr unsigned int kReplaySize = 356;
    static constexpr unsigned int kReplayUsed = 353;
    static constexpr int kNumCounters = 10;
    static constexpr int kMaxGaps = 8;
    static constexpr int kNumStates = 18;  // 0 to 17 (7 is never entered)
    static constexpr uint8_t kNoCheckPoint = 255;

    // State 0, no check point (255), no vehicle index (-1), steering blend 1.0, the side
    // probes' rotations about y by -45 and +45 degrees; everything else 0 or null.
    CQW_AIComponent();
    // Frees the gap array.
    ~CQW_AIComponent();
    CQW_AIComponent(const CQW_AIComponent&) = delete;
    CQW_AIComponent& operator=(const CQW_AIComponent&) = delete;

    void SetComponents(CQW_PlayComponent* play, CQW_PhysicsComponent* physics, CQW_GraphicsComponent* graphics,
                       CQW_SoundComponent* sound, CQW_CameraComponent* camera);
    CQW_PhysicsComponent* GetPhysicsComponent() const { return m_pPhysics; }
    CQW_PlayComponent* GetPlayComponent() const { return m_pPlay; }
    CQW_GraphicsComponent* GetGraphicsComponent() const { return m_pGraphics; }
    CQW_SoundComponent* GetSoundComponent() const { return m_pSound; }
    CQW_CameraComponent* GetCameraComponent() const { return m_pCamera; }
    void SetVehicleIndex(int index) { m_iVehicleIndex = index; }
    int GetVehicleIndex() const { return m_iVehicleIndex; }
    // The race's cars as the AI manager shares them (the target vehicle is one of them).
    void SetVehicles(CQW_BaseVehicle* vehicles, int count) {
        m_pVehicles = vehicles;
        m_iNumVehicles = count;
    }
    // The guidance samples the driver follows (the first one of the array) and their count.
    void SetSamples(CQW_SplineInfo* samples, int count);
    // One gap per race car (at most kMaxGaps), all 0; false without memory.
    bool AllocateGaps(int raceCars);
    // The configuration's career blocks (not owned).
    void SetRPGRecords(sQW_RPGGameParameters* params, sRPGSystem_RaceResults* results) {
        m_pRPGParams = params;
        m_pRPGResults = results;
    }
    void SetBonusData(const SQW_BonusData* bonus) { m_pBonus = bonus; }

    // ---- path, speed and steering --------------------------------------------------
    // Set-up for a race by the AI manager: keeps the graph, the samples (first and
    // current), the track length and its half, the sample count and the race-car count;
    // allocates the gaps; clears the place on the track, the check-point bookkeeping and
    // the tracking state; the speed error scale 1. With a graph, starts the follower at
    // the position and computes the speed profile (ComputeVel).
    void Init(CQW_HermiteCurveGraph* graph, CQW_SplineInfo* samples, float trackLength, int sampleCount,
              const NOX::GVector3& position, const CQW_CarInfo* carInfo, int carCount);
    // Puts the car back on the samples (nothing without a graph). With start, the
    // position becomes the origin first and the direction the found sample's tangent;
    // up always becomes the sample's up.
    void ComputeResetPosition(int vehicleIndex, NOX::GVector3& position, NOX::GVector3& direction,
                              NOX::GVector3& up, bool start);
    // This car's speed at every sample from the grip and the curvature, then lowered
    // backwards so that the car can brake from one to the next.
    void ComputeVel(const CQW_CarInfo* carInfo);
    // The signed curvature of the guide line at the sample, from its link sample and the
    // link's link (0 when they disagree or are missing).
    static void RecomputeInvRadius(CQW_SplineInfo* sample);
    void InitInfoAtCurrentGraphIndex(const NOX::GVector3& position);
    // Moves the car's place on the samples for this step (the seed is not used).
    void UpdateInfoAtCurrentGraphIndex(const NOX::GVector3& position, int32_t& seed);
    void ComputeTargetPosition(float speed);
    // Steering (radians) towards the target point shifted sideways by lateralOffset.
    float GetSteerAngle(float lateralOffset) const;
    // Throttle or brake towards speedFactor x this car's profile speed here.
    void ManageThrottleBrakeSpline(float speedFactor);
    void ManageThrottleError(int32_t& seed);
    void ManageSteerDefense(CQW_BaseVehicle* vehicle);
    void ManageSteerOvertake(CQW_BaseVehicle* vehicle, int direction);
    void SetSteer(float angle);
    // The current sample's link sample (its successor when the file named none).
    CQW_SplineInfo* GetTargetSplineInfo() const;
    // This car's speed entry at the current sample.
    float* GetCurrentAIInfo() const { return m_pfOwnSpeed; }
    // This car's profile speed at the current sample (0 without one).
    float GetOwnTargetSpeed() const { return m_pfOwnSpeed ? *m_pfOwnSpeed : 0.0f; }
    void SetAIParams(const CQW_NewAI_Parameters* params) { m_pParams = params; }
    const CQW_NewAI_Parameters* GetAIParams() const { return m_pParams; }
    void SetProfile(const SQW_AIProfile* profile) { m_pProfile = profile; }
    void SetObstacleManager(void* manager) { m_pObstacleManager = manager; }
    void SetDistFromSpline(float d) { m_fDistFromSpline = d; }
    float GetLapDistance() const { return m_fLapDistance; }
    const NOX::GVector3& GetTargetPoint() const { return m_vTargetPoint; }
    int GetWrongWay() const { return m_ucWrongWay; }

    // ---- steering assistance of a human car ----------------------------------------
    // The steer angle for this step (radians, not yet clamped to +-1.5) from the player's
    // steering byte: speed- and curvature-dependent limits, braking and load modulation,
    // the car's steer-change mode and counter-steer help. Sets the extra-grip switch.
    float CalcSteer();
    // The shaped input: v |v| of the steering byte / 127, or 4.3 v^1.9 (signed) with the
    // wheel curve (bits 0x01 and 0x04 of the controller word).
    float DirectSteerVal() const;
    // limit x DirectSteerVal(); keeps the steering phase, the centring counter, the
    // remembered sides and the counter-steer request.
    float SteerVal(float limit);
    // x times the steer-change rate of the steering phase.
    float SteerLimit(float x) const;
    // Pulls steer towards the rear slip while a counter-steer runs, and ages its timer.
    void CounterSteer(float& steer);

    // ---- decisions and parking (CQW_AIComponentDecisions.cpp) -----------------------
    // Counter 0 (steps spent crawling) beyond n.
    bool IsBlocked(int n) const { return m_aiCounters[0] > n; }
    // Counter 0 grows while the car crawls below 3.0, and is cleared otherwise.
    void ManageBlocked();
    // The driver's condition below 1.0; the car's condition at 0 or below.
    bool IsKO() const;
    bool HasWrecked() const;
    // The car directly ahead (smallest positive gap below 1000) and directly behind
    // (smallest negative gap above -1000) along the lap; null when none.
    // A ghost car replays an earlier run and can be driven through: it is no obstacle, so
    // no decision (cars ahead and behind, attack, defence, braking) looks at it.
    static bool IsGhost(CQW_BaseVehicle* vehicle);
    CQW_BaseVehicle* GetNextVehicle() const;
    CQW_BaseVehicle* GetPrevVehicle() const;
    // The rooms left to the two borders across the current sample (minus side: towards
    // minus the sample's side vector), keeping 0.4 beside the car's half-width.
    void GetDistFromBorder(float& minusRoom, float& plusRoom) const;
    // The car's lateral offset from the current sample along its side vector.
    float GetDistFromSpline() const;
    bool IsOutOfTrack(float room) const;
    bool GoInAttack(CQW_BaseVehicle* ahead) const;
    bool LeaveAttack(CQW_BaseVehicle* ahead) const;
    bool GoInDefense(CQW_BaseVehicle* behind) const;
    bool LeaveDefense(CQW_BaseVehicle* behind) const;
    // 1: pass on the other car's minus side, 0: on its plus side.
    uint8_t ComputeOvertakeDir(CQW_BaseVehicle* ahead) const;
    // The car slides: the sine of the angle between heading and velocity beyond the
    // career threshold (never below "LosedCtr_MinSpeed").
    bool HasLosedControl() const;
    // The first car in this car's probe spheres that counts (not hidden, not faster,
    // and only human cars while this car is slower than "NoCollision_MinSpeed").
    bool CheckCollisionWithAnyVehicle(CQW_BaseVehicle** other) const;
    bool CheckCollisionWithVehicle(CQW_BaseVehicle* other) const;
    // Looks for a place to park three links ahead; sets the park position (and on
    // guard-rail tracks the park direction). False when there is none.
    bool IsThereSpaceForPark();
    bool IsParkDone() const;
    // A fixed half steer towards the point, or straight on when it lies ahead.
    void ManageSteerToPoint(NOX::GVector3 point);

    // ---- behaviour (CQW_AIComponentBehaviour.cpp) ------------------------------------
    enum EState : int16_t {
        eState_Init = 0,
        eState_StartAcceleration = 1,
        eState_HumanControlled = 2,
        eState_HumanNitro = 3,
        eState_Nitro = 4,
        eState_NitroOvertake = 5,
        eState_FollowSpline = 6,
        eState_Recover = 8,
        eState_Defense = 9,
        eState_Overtake = 10,
        eState_Brake = 11,
        eState_RegainControl = 12,
        eState_KO = 13,
        eState_SearchForPark = 14,
        eState_Park = 15,
        eState_EndPark = 16,
        eState_Idle = 17,
    };
    // The race's clock and the AI step's length, written before each step.
    void SetRaceTime(float t) { m_fRaceTime = t; }
    float GetRaceTime() const { return m_fRaceTime; }
    void SetFrameTime(float dt) { m_fFrameTime = dt; }
    float GetFrameTime() const { return m_fFrameTime; }
    // One AI step with the race's seed.
    void DoBehaviour(int32_t& seed);
    int GetCounterAI(int i) const { return m_aiCounters[i]; }
    void SetCounterAI(int i, int value) { m_aiCounters[i] = value; }
    // Counters stop at their top: a restored record may hold any value, and a blocked
    // car counts on for as long as it stays blocked.
    void IncCounterAI(int i) {
        if (m_aiCounters[i] < INT32_MAX) ++m_aiCounters[i];
    }
    uint8_t GetOvertakeDir() const { return m_ucOvertakeDir; }
    void SetOvertakeDir(uint8_t dir) { m_ucOvertakeDir = dir; }
    void SetStartOvertakeDir(uint8_t dir) { m_ucStartOvertakeDir = dir; }
    const NOX::GVector3& GetParkPosition() const { return m_vParkPosition; }
    void SetParkPosition(const NOX::GVector3& p) { m_vParkPosition = p; }
    void SetParkDirection(const NOX::GVector3& d) { m_vParkDirection = d; }
    void SetLastKORaceTime(float t) { m_fLastKOTime = t; }
    float GetNitro() const { return m_fNitro; }
    // Nitro: refill outside the nitro states, burn 10 a second in them, fill the tank,
    // clear the seconds count, the results record's nitro-used flag.
    void ManageNitroPoints();
    void ConsumeNitro();
    void ResetNitro();
    void ResetSecondsNitro();
    void SetNitroUsed(bool used);
    // The engine's over-rev limit, the nitro torque and the nitro tyre factors; and back.
    void SetNitroPhysic();
    void RestoreNormalPhysic();
    void GoToInit();
    void GoToStartAcceleration();
    void GoToHumanControlled();
    void GoToHumanNitro();
    void GoToNitro();
    void GoToNitroOvertake(CQW_BaseVehicle* vehicle);
    void GoToFollowSpline();
    void GoToRecover();
    void GoToDefense(CQW_BaseVehicle* vehicle);
    void GoToOvertake(CQW_BaseVehicle* vehicle);
    void GoToBrake(CQW_BaseVehicle* vehicle);
    void GoToRegainControl();
    void GoToKO();
    void GoToSearchForPark();
    void GoToPark();
    void GoToEndPark();
    void GoToIdle();
    // ---- end of behaviour --------------------------------------------------------------

    int GetCurrentState() const { return m_sState; }
    CQW_BaseVehicle* GetTargetVehicle() const { return m_pTargetVehicle; }
    void SetTargetVehicle(CQW_BaseVehicle* vehicle) { m_pTargetVehicle = vehicle; }
    CQW_CurveFollower& GetCurveFollower() { return m_oFollower; }
    CQW_SplineInfo* GetCurrentSplineInfo() const { return m_pCurrentSample; }

    // The driver's replay part, kReplaySize bytes, big-endian, the last three bytes left
    // alone. Set refuses (false, with a log line, the driver unchanged) a record whose
    // sample, target, state or check points lie outside what the race has.
    void GetReplayDataBuffer(void* record) const;
    bool SetReplayDataBuffer(const void* record);

    uint8_t m_ucOvertakeDir;       // 1: pass on the opponent's minus side
    uint8_t m_ucParkSearch;
    float m_fStartAccelTime;
    NOX::GVector3 m_vParkPosition;
    NOX::GVector3 m_vParkDirection;
    int16_t m_sState;
    CQW_BaseVehicle* m_pTargetVehicle;
    float m_fLastKOTime;
    int32_t m_aiCounters[kNumCounters];
    const CQW_NewAI_Parameters* m_pParams;
    NOX::GMatrix m_amProbeRotation[2];  // about y by -45 and +45 degrees
    float m_fOwnBorderRoom;
    float m_fRaceTime;
    uint8_t m_ucStartOvertakeDir;
    CQW_BaseVehicle* m_pVehicles;
    int32_t m_iNumVehicles;
    uint8_t m_ucOnStraight;
    float m_fSpeedErrorScale;
    float m_fNitro;
    float m_fFrameTime;
    sQW_RPGGameParameters* m_pRPGParams;
    sRPGSystem_RaceResults* m_pRPGResults;
    const SQW_BonusData* m_pBonus;
    void* m_pObstacleManager;
    const SQW_AIProfile* m_pProfile;  // the driving-style profile ("AI_Clean" when null)

    // The driver's place on the guidance samples.
    CQW_HermiteCurveGraph* m_pGraph;
    CQW_SplineInfo* m_pSamples;
    int32_t m_iNumSamples;
    float m_fTrackLength;
    float m_fHalfTrackLength;
    CQW_SplineInfo* m_pCurrentSample;
    CQW_CurveFollower m_oFollower;
    float* m_pfOwnSpeed;
    int32_t m_iVehicleIndex;
    float m_fMeanLapSpeed;
    float m_fStartLineDistance;
    float m_fDistFromSpline;
    float m_fLapDistance;
    float m_fPrevLapDistance;
    float* m_pfGaps;  // owned, one per race car
    int32_t m_iNumRaceCars;
    NOX::GVector3 m_vTargetPoint;
    uint8_t m_ucWrongWay;  // 0 to 4
    int16_t m_sPendingSample;
    uint8_t m_ucStepFlag;

    // The steering assistance's blend.
    float m_fSteerBlend;

    // Check points.
    uint8_t m_ucNextCheckPoint;
    uint8_t m_ucCurrentCheckPoint;
    uint8_t m_ucNumCheckPoints;
    uint8_t m_ucCheckPointsPassed;
    bool m_bCheckPointReached;
    float m_fChallengeTimer;
    int32_t m_iCheckPointMode;  // 0 default, 1 point, 2 sector
    const float* m_pfCheckPointDistances;  // the AI manager's, one per check point
    void* m_pChallenge;  // the race's challenge settings (borrowed)

    // ---- check points and challenge rules (CQW_AIComponentChallenges.cpp) ----------
    // One step of the check points and, for a watched human car, the challenge's rules:
    // the end countdown, the end reasons, the passing of the next check point (split
    // times, speed checks, events 1, 3, 10 and 11 through the physics component's Fire).
    // previous: the current sample before this step's tracking. Answers 0.
    int ManageChallenges(const CQW_SplineInfo* previous);
    // The heads-up display's speed bar: the speed (m/s) the challenge asks for at the
    // next check point; 0 without an active challenge, a next check point or an entry.
    float GetSpeedAtNextCheckPoint() const;
    // Metres still to drive to the next check point; 0 without one and once the car is
    // level with it or beyond it.
    float GetDistanceFromNextCheckPoint() const;
    // Counts the check points again from the first one, as at the start line: a lap that
    // begins after the counting has run its lap (a time attack's flying laps, whose run-up
    // has already passed every check point) gets its own splits. Without check points
    // nothing changes.
    void RestartCheckPoints();
    // The career's tuning values of the race: the seconds a challenge's position limit
    // must hold (fHeadToHeadSecs). Not owned.
    void SetGameParameters(const sRPG_GeneralPars* pars) { m_pGameParams = pars; }
    // The race's set-up call: keeps the career's tuning record (when given; a null leaves
    // the one already held) and starts the challenge timer afresh.
    void InitRPG(const void* gameParams) {
        if (gameParams) m_pGameParams = static_cast<const sRPG_GeneralPars*>(gameParams);
        m_fChallengeTimer = 0.0f;
    }
    // The race's lap record of this car, whose running lap time becomes the first two
    // split times. Not owned.
    void SetLapRecord(const SCompetitorRaceData* record) { m_pLapRecord = record; }
    const sRPG_GeneralPars* m_pGameParams = nullptr;
    const SCompetitorRaceData* m_pLapRecord = nullptr;

private:
    // Lap arithmetic: d brought into (-half, +half] of the track length.
    float WrapLap(float d) const;
    // Lap distance and own speed entry from the current sample and the follower.
    void TakePlace();
    float Wheelbase() const;
    void ApplySteerValue(float s);
    int SampleIndex(const CQW_SplineInfo* sample) const;
    int VehicleIndex(const CQW_BaseVehicle* vehicle) const;
    bool CheckPointOk(uint8_t next, uint8_t passed) const;
    // The steering assistance's helpers (CQW_AIComponentSteer.cpp).
    bool Oversteer(int input) const;
    void EndCounterSteer();
    float CurvatureAhead() const;

    // The behaviour's helpers (CQW_AIComponentBehaviour.cpp).
    bool IsFlag(uint32_t flags) const;
    bool IsHumanRecord() const;
    // Steps of the given seconds at the step length (very many without a step length).
    static int Steps(float seconds, float dt);
    bool CollisionWithBrakeRule(bool restorePhysics);
    bool NitroRule();
    // The common end of the attack and defence states: a blocked, sliding, knocked-out or
    // wrecked car leaves the fight, else the nitro rule is tried.
    void TroubleOrNitro(int blocked);
    bool NitroButtonWithPedal() const;
    void ResetInputData();
    void SetFullPedal(int pedal, int amount);
    void DoBackFire();
    void StepState(int32_t& seed);
    // Whether the two cars race for one team.
    bool IsTeamMate(CQW_BaseVehicle* other) const;
    // The other car's AI and physics components (null when it has none).
    static CQW_AIComponent* AIOf(CQW_BaseVehicle* vehicle);
    static CQW_PhysicsComponent* PhysicsOf(CQW_BaseVehicle* vehicle);
    // Whether the other car has less than "OutOfTrack_Opponent" on a side.
    bool OpponentOutOfRoom(CQW_BaseVehicle* other) const;
    float GapTo(CQW_BaseVehicle* other) const;

    CQW_PlayComponent* m_pPlay;
    CQW_PhysicsComponent* m_pPhysics;
    CQW_GraphicsComponent* m_pGraphics;
    CQW_SoundComponent* m_pSound;
    CQW_CameraComponent* m_pCamera;
};

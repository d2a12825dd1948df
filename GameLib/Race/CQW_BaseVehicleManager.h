// The owner of everything of one race that moves: the cars (entities by value), the
// managers that serve their components, the track's collision manager, the replay
// recorder and the rewind controller. Update fixes the order of one fixed step: the AI,
// the play manager and the slipstream every second step with doubled lengths, the car
// dynamics, collisions and movable objects every step.
//
// The managers are made by InitManagers, which the concrete manager chooses; the race,
// its settings and world are handed in by the race (SetRace), not owned.
#pragma once
#include <cstdint>

#include "Core/GVector3.h"
#include "GameLib/Replay/CQW_StatusData.h"
#include "GameLib/Replay/CQW_Tiger.h"
#include "GameLib/Replay/CQW_VehicleReplay.h"
#include "GameLib/Replay/IQW_VehicleReplayOwner.h"

class CAbsRace;
class CQW_AIManager;
class CQW_BaseVehicle;
class CQW_HermiteCurveGraph;
class CQW_SplineInfo;
struct sRPG_TutorialSettings;
class CQW_CollisionManager;
class CQW_GraphicsManager;
class CQW_MobObjMngr;
class CQW_ObstacleManager;
class CQW_PlayManager;
class CQW_SoundManager;
class IQW_GhostManager;
struct CAbsRaceSettings;
struct CVehicleCfg;
struct sRPG_GeneralPars;
namespace NOX {
class CGameWorld;
}

class CQW_BaseVehicleManager : public IQW_VehicleReplayOwner {
public:
    // The status snapshot and the lap records hold this many racing cars.
    static constexpr int kMaxRacing = CQW_StatusData::kMaxVehicles;
    static constexpr int kNumPlayers = 4;
    static constexpr int kNumInputs = 13;
    // The rewind states (the rewind controller's phases).
    enum ERewind { eRewind_Racing = 0, eRewind_Replay = 4 };
    // The five half-rate switches of Update.
    enum EHalfRate { eHalf_PreCalc, eHalf_Behaviour, eHalf_PlayUpdate, eHalf_Slipstream, eHalf_PostUpdate, kNumHalfRate };

    CQW_BaseVehicleManager();
    ~CQW_BaseVehicleManager() override;
    CQW_BaseVehicleManager(const CQW_BaseVehicleManager&) = delete;
    CQW_BaseVehicleManager& operator=(const CQW_BaseVehicleManager&) = delete;

    // The managers, the ghost store and the input table.
    virtual void Init();
    // One fixed step of the race.
    virtual void Update(float dt);
    // Makes the AI, obstacle, sound, graphics, play and movable-object managers.
    virtual void InitManagers() = 0;
    // n empty entities of the race's kind.
    virtual CQW_BaseVehicle* AllocVehicles(int n) = 0;

    // The race the manager serves (not owned): its settings, world and career values.
    void SetRace(CAbsRace* race);
    // n racing cars; bit 0 of flags: a ghost car runs behind them (shown when bit 1 is
    // set). False, with nothing changed, for a count outside 1 to kMaxRacing (the
    // snapshot and the lap records hold that many), or with a ghost and more than one
    // racing car (the ghost is always entity 1).
    bool SetVehicles(int n, unsigned int flags, CQW_BaseVehicle* unused = nullptr);

    // The cars' configurations (one per entity) and the folder of the environment's
    // sounds: the bonus record, the rewind's budget, each car's tuning, the models, the
    // sounds and the AI parameters.
    void LoadVehicles(CVehicleCfg** cfgs, char* dir);
    // (Re)initialises every car for a start; the first call also makes the track's
    // collision manager and registers the replay channels and rewind slots. With rebind
    // the recorded cars' inputs are re-pointed instead. False, and no race to step,
    // when the track's map cannot be loaded.
    virtual bool InitVehicles(bool rebind);
    // Start positions from the grid curve (nodes 2 on), or spread along the guidance
    // samples from offset metres behind the first sample.
    virtual void MakeStartingGrid(CQW_HermiteCurveGraph* grid, sRPG_TutorialSettings* tutorial, float offset,
                          bool placeFirstHuman);
    // Drops every car alone onto the track until its wheels have rested 2 s (at most
    // about 4 s).
    void PutVehiclesOnTrack();
    // The field for duration seconds with every car driven by its AI (a rolling start).
    void RunUpdate(float duration, bool aiDrivesPlayers);
    // Car k on the autopilot: automatic gears, traction control and anti-lock brakes (on
    // the car and its four wheels), flag 2 set and 1 cleared, the AI's two blocked
    // counters cleared and its state FollowSpline. Nothing for a car the race lacks.
    void SwitchToAutoPilot(int k);
    // Car k back to its player: the aids of its configuration, flag 1 set and 2 cleared,
    // the AI's state HumanControlled.
    void HandBackToPlayer(int k, const CVehicleCfg& cfg);
    // The aids of a configuration: automatic gears for gear mode 0, traction control and
    // anti-lock brakes (car and wheels) as configured.
    void ApplyDrivingAids(int k, const CVehicleCfg& cfg);

    // One step of input handling before Update: the rewind controller, the ghost, the
    // start countdown and the replay's step. Answers the replay's result (1 with a ghost).
    int ProcessInput(bool noRewind);
    void TigerUpdate();
    void GhostUpdate();
    // The ghost's lap time, its two split times into splits (0.0 without a ghost lap).
    float GetGhostLapTimes(float* splits) const;
    int GetGhostBuffer() const { return m_iGhostBuffer; }

    // After the race's own effects: the car graphics, the rewind's time factor applied
    // to dt, the rewind talent's cost; answers the rewind result.
    virtual int PostPhysicsUpdate(float& dt);

    // IQW_VehicleReplayOwner
    void GetStatusData(CQW_StatusData* status) override;
    void SetStatusData(CQW_StatusData* status, bool partial) override;
    void GetCarState(int car, void* record, unsigned int size) override;
    void SetCarState(int car, const void* record, unsigned int size) override;
    void SetReplayDriven(int car, bool driven) override;
    void ResetClock() override { m_fTime = 0.0f; }
    void GetLapRecords(SCompetitorRaceData* records, int count) override;
    void SetLapRecords(const SCompetitorRaceData* records, int count) override;

    // The entity at i (no bounds test: callers pass an index below the vehicle count).
    CQW_BaseVehicle* GetVehicle(int i) const;
    int GetNextVehicle(int i, bool wrap) const;
    int GetPrevVehicle(int i, bool wrap) const;
    // Time gap of car i to the car one place ahead (ahead, and the laps between them); the
    // leader gets -1, -1 and 0.
    float GetPreviousPlayerTimeDistance(int i, int& ahead, int& laps) const;
    const char* GetTrackName() const;
    void ClearFlags(unsigned int bits);
    void ShowOpponents(bool show);
    // The lines of a speed challenge's check points: every check point, sorted.
    void DrawSplineLines();
    // Hides the track objects of the variants not in use.
    void HideUnusedObject();
    // The movable objects near the cars, at the end of every simulated step.
    void UpdateMobileObjects(float dt);

    int GetNumVehicles() const { return m_iNumVehicles; }
    int GetNumTotalVehicles() const { return m_iNumTotalVehicles; }
    float GetTime() const { return m_fTime; }
    int GetRewindState() const { return m_iTigerState; }
    int GetRewindResult() const { return m_iTigerResult; }
    int GetGhostMode() const { return m_iGhostMode; }
    bool IsInitialized() const { return m_bInitialized; }
    CQW_CollisionManager* GetCollisionManager() const { return m_poCollisionManager; }
    bool IsHalfRateOn(int i) const { return m_abHalfRate[i]; }
    CQW_AIManager* GetAIManager() const { return m_poAIManager; }
    CQW_ObstacleManager* GetObstacleManager() const { return m_poObstacleManager; }
    CQW_GraphicsManager* GetGraphicsManager() const { return m_poGraphicsManager; }
    CQW_PlayManager* GetPlayManager() const { return m_poPlayManager; }
    CQW_MobObjMngr* GetMobObjMngr() const { return m_poMobObjMngr; }
    CQW_SoundManager* GetSoundManager() const { return m_poSoundManager; }
    CQW_VehicleReplay& GetReplay() { return m_oReplay; }
    CQW_Tiger& GetTiger() { return m_oTiger; }

protected:
    // Frees an array AllocVehicles made.
    virtual void FreeVehicles(CQW_BaseVehicle* vehicles) = 0;
    // One physics sub-step s of car k: overturn recovery, standstill hold, forces; then
    // the position update (also for a car that is not enabled).
    virtual void VehicleSubStep(int k, int s);
    // Every physics sub-step of car k at its sub-step length, then g_fFrameTime again.
    void StepVehiclePhysics(int k);
    // Slipstream between the racing cars and the intimidation of the car one place ahead.
    void Slipstream(bool started, float dt2);
    // This car, behind target by distance, intimidates it (the play components' career
    // effect).
    virtual void IntimidationRPG(int car, int target, float distance, float dt);
    // While the rewind controller moves the cars: each car's box corner 0 follows the
    // car as it is shown.
    void FollowShownCars();
    // Whether the player of car asks for the rewind in this step (the play component's
    // rewind talent).
    virtual bool TigerActivated(int car);
    // While the race is rewound: each player's rewind gauge pays for the step (dt, as
    // the rewind's time factor scaled it) and the talent's activation starts over.
    void RewindTalentCost(float dt);
    // The ghost car back at its line: player-input ghost flags, shown as set.
    void PrepareGhostCar();
    // Clock 0 and the five half-rate switches on (a start).
    void ResetStep();
    bool IsHuman(int k) const;
    // The sample `offset` metres behind `from` (ahead for a negative offset).
    CQW_SplineInfo* WalkBack(CQW_SplineInfo* from, float offset) const;

    int32_t m_iNumVehicles;
    int32_t m_iNumTotalVehicles;
    CQW_BaseVehicle* m_pVehicles;
    CQW_AIManager* m_poAIManager;
    CQW_ObstacleManager* m_poObstacleManager;
    CQW_SoundManager* m_poSoundManager;  // the singleton: not owned
    CQW_GraphicsManager* m_poGraphicsManager;
    CQW_PlayManager* m_poPlayManager;
    CQW_MobObjMngr* m_poMobObjMngr;
    bool m_bInitialized;
    float m_fTime;
    CQW_VehicleReplay m_oReplay;
    CQW_Tiger m_oTiger;
    int32_t m_iTigerState;
    bool m_bTigerRequested;
    int32_t m_iTigerResult;
    bool m_bGhostShown;
    int32_t m_iGhostMode;
    int32_t m_iGhostBuffer;
    IQW_GhostManager* m_poGhostManager;  // not owned
    CQW_CollisionManager* m_poCollisionManager;
    uint8_t m_aucInputTable[kNumPlayers][kNumInputs][2];
    NOX::CGameWorld* m_poWorld;  // not owned
    CAbsRace* m_poRace;          // not owned
    CAbsRaceSettings* m_poSettings;  // not owned
    sRPG_GeneralPars* m_poRPGParameters;  // not owned
    bool m_abHalfRate[kNumHalfRate];
    bool m_bTrackLoaded;           // the track's map is in the collision manager
    unsigned int m_uiTrackHandle;  // its id there
};

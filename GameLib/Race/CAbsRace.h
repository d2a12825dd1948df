// One race from its creation to its results. Create makes the race world (class id
// 0xBABE812B) and lists it before the menus' 2D world, makes the vehicle manager with its
// cars, keeps one record per car and listens to every car's physics component. Frame
// runs the race in whole fixed steps: a step is two simulation sub-steps of s_fStepTime
// (the vehicle manager's Update), then its post-physics update, the race clock and the
// cars' clocks, the results when the race is over, and the camera managers' Move. The
// race decides laps, splits and the end of the race from the cars' messages
// (CAbsRaceLaps.cpp) and tells its listeners through numbered race events
// (CAbsRaceEvents.cpp). The concrete race adds the track, the input devices and the
// sound.
//
// Lifecycle: Create -> (the concrete race's Load) -> Init (again at every restart) ->
// StartRace -> Frame once per game frame -> destruction. A race whose Create failed is
// neither initialised nor stepped.
//
// g_fFrameTime, which the vehicle simulation reads, always equals the sub-step.
#pragma once
#include <cstdint>

#include "Core/GVector3.h"
#include "Engine/Input/CInputManager.h"
#include "GenericLib/IObject.h"

namespace NOX {
class CGameWorld;
class CInputManager;
class CRenderDevice;
}  // namespace NOX
class CCameraItem;
class CCameraMng;
class CQW_BaseVehicle;
class CQW_BaseVehicleManager;
class CQW_HermiteCurveGraph;
class CQW_ObstacleManager;
class CQW_VCR;
class CQW_VehicleReplay;
class IQW_RaceResults;
struct CAbsRaceSettings;
struct CAbsVehicleData;

// The race's sub-step in seconds, set by CAbsRace::SetFrameRate.
extern float g_fFrameTime;

// The speed of race time; each has its factor (GetTimeSpeedFactor).
enum ETimeSpeed : int32_t {
    eTimeSpeed_Stopped = 0,   // 0.0
    eTimeSpeed_Quarter = 1,   // 0.25
    eTimeSpeed_Half = 2,      // 0.5
    eTimeSpeed_Normal = 3,    // 1.0
    eTimeSpeed_Double = 4,    // 2.0
    eTimeSpeed_Quadruple = 5, // 4.0
    kNumTimeSpeeds = 6,
};

class CAbsRace : public IObject {
public:
    static constexpr int kMaxVehicles = 8;
    // The views' camera managers the race moves.
    static constexpr int kMaxCameraMngs = 4;
    // The menu player's 2D world, drawn after the race world.
    static constexpr unsigned int kMenuWorldClassId = 0x76A2EEE7u;
    // A player's driving actions: the map of this name for the player's index.
    static constexpr const char* kGameActionMap = "JoyGameScript";
    // The driving actions a car reads from its player's map, in this order.
    enum EInputAction {
        eAction_Accelerate = 0,
        eAction_Brake,
        eAction_Left,
        eAction_Right,
        eAction_ShiftUp,
        eAction_ShiftDown,
        eAction_HandBrake,
        eAction_Nitro,
        eAction_CameraLeft,
        eAction_CameraRight,
        eAction_CameraBack,   // not read by the race
        eAction_CameraCycle,  // not read by the race
        eAction_GotoPause,    // not read by the race
        kNumInputActions
    };
    // The actions' names in the map ("ACCELERATE", "BRAKE", ...), in EInputAction order.
    static const char* const kInputActionNames[kNumInputActions];

    // The events the race fires to its listeners (Fire(kind, argument)); the argument is
    // 0, the car's record (CAbsVehicleData*) or, for a split, an SSplitReport* valid only
    // during the call.
    enum ERaceEvent {
        eEvent_RaceEnd = 0,
        eEvent_Finished = 1,
        eEvent_Results = 2,
        eEvent_Lap = 3,
        eEvent_Split = 4,
        eEvent_CleanLap = 5,
        eEvent_RecordLap = 6,
        eEvent_Overtake = 7,
        eEvent_CunningOvertake = 8,
        eEvent_KnockOut = 9,
        eEvent_Intimidation = 10,
        eEvent_Slipstream = 11,
        eEvent_LeadLost = 12,
        eEvent_Rewind = 13,
        eEvent_Pause = 14,
        eEvent_Resume = 15,
        eEvent_EndedByCar = 16,
        eEvent_CheckPoint = 17,
        eEvent_CheckPointSpeed = 18,
    };
    // The messages a car fires through its physics component.
    enum ECarMessage {
        eMsg_LineCrossed = 0,     // argument: the laps the car counted
        eMsg_RaceEnded = 1,       // the car broke down, or a challenge rule ended the race
        eMsg_Positions = 2,
        eMsg_Split = 3,           // argument: the split index
        eMsg_CleanLap = 4,
        eMsg_KnockOut = 5,
        eMsg_BackFromKO = 6,
        eMsg_Intimidation = 7,
        eMsg_Slipstream = 8,
        eMsg_LeadLost = 9,
        eMsg_CheckPointRule = 10,
        eMsg_CheckPointSpeed = 11,
        eMsg_Overtake = 12,       // argument: 1 from a slipstream, else 0
        eMsg_Rewind = 13,
        eMsg_RewindReplay = 14,
    };
    // The argument of a split event.
    struct SSplitReport {
        CAbsVehicleData* poData;
        int32_t iSplit;
    };

    static float s_fFrameRate;  // steps per second
    static float s_fFrameTime;  // seconds of one step
    static float s_fStepTime;   // seconds of one sub-step

    // Steps per second (the game uses 60): a step of 1 / rate, a sub-step and
    // g_fFrameTime of half that. A rate below 1 is refused (the step would be infinite
    // or negative) and changes nothing.
    static void SetFrameRate(int rate);
    // The factor of a time speed; 1.0 for a value outside the table.
    static float GetTimeSpeedFactor(ETimeSpeed speed);

    // Releases the archive images queued for release (a race is made between frames).
    CAbsRace();
    // The vehicle manager, the records, then the race world out of the engine's list.
    ~CAbsRace() override;

    // Builds the race from its settings (not owned; they must outlive the race): the race
    // world listed before the menus' world, the vehicle manager with one car per
    // configuration, the records, human cars' input devices from their players'
    // "JoyGameScript" maps. The render device is not used. False, with a log line and
    // nothing kept, for settings without 1 to kMaxVehicles cars each with a configuration
    // and a competitor record, a race world or vehicle manager that cannot be made, or a
    // second call.
    virtual bool Create(CAbsRaceSettings* settings, NOX::CRenderDevice* device, NOX::CInputManager* input);
    bool IsCreated() const { return m_bCreated; }
    // The track and the cars; a race without a track has nothing to load (false).
    virtual bool Load() { return false; }
    // A new start on the grid: time speed normal, not paused, the cars' drivers from
    // their records, the grid, the cars initialised, PrepareToStart, every camera
    // manager reset. Also a restart. Nothing for a race that was not created.
    virtual void Init();
    virtual void Stop() {}
    // One game frame of dt seconds (see CAbsRaceFrame.cpp).
    virtual void Frame(float dt);
    // The race starts: flags 4 and 0x10 off on every car, the clock runs from 0, every
    // car's race time restarts (from the time limit when the clock counts down) and its
    // lap time from 0.
    virtual void StartRace();
    // The hook before the start; nothing in this class.
    virtual void BeforeStartRace(bool countdown);
    // A zeroed record; null without memory.
    virtual CAbsVehicleData* NewVehiclesData();
    virtual void ReleaseVehiclesData(CAbsVehicleData* data);
    // One step; answers the rewind's stepping request (1 step on back to back, 0 no more
    // steps this frame, -1 none).
    virtual int Step();
    // Each sub-step: the controller rumble of every car a player drives (stopped while
    // the race runs slow or fast).
    void Rumble();
    // The car's clocks by dt: the race time counts up, or down from the time limit; the
    // lap time counts up.
    virtual void UpdateVehicleData(CAbsVehicleData* data, float dt);
    // Once per frame after the steps with the simulated time (0 while paused): unless the
    // rewind steps back or replays, the race sounds' frame and the collisions' reset; then
    // the cars' sound roles and distances, and the listener (CAbsRaceSound.cpp).
    virtual void SignalTime(float dt);
    // Where the race is heard from: the car each camera manager follows is high-detail,
    // the first non-television one's the master car; a television camera puts the
    // listener between its car and the camera (1 to 75 m out).
    void ChooseSoundCameraSettings();
    // The cars' sound roles and distances afresh (split screen, high detail, master car,
    // the distant distances switched once per change), then the listener: SignalTime's
    // part that runs every frame, also while the rewind steps back.
    void RefreshCarSoundRoles();

    // The listener the race places for a distant (television) camera.
    struct SSoundListener {
        CCameraItem* poCamItem = nullptr;
        NOX::GVector3 vCamPos{0.0f, 0.0f, 0.0f};
        NOX::GVector3 vTargetPos{0.0f, 0.0f, 0.0f};
        NOX::GVector3 vFront{0.0f, 0.0f, 1.0f};
        NOX::GVector3 vPos{0.0f, 0.0f, 0.0f};
        NOX::GVector3 vVelocity{0.0f, 0.0f, 0.0f};
        bool bTV = false;         // placed for a distant camera this frame
        bool bTVApplied = false;  // the cars' sounds use their distant distances
        bool bChosen = false;     // the listener car is chosen this frame
    };
    const SSoundListener& GetSoundListener() const { return m_oSoundListener; }
    // The listener of a television camera at camera looking at a car at target moving at
    // velocity: out from the car towards the camera (1 m within 1 m, 75 m past 100 m,
    // linear between), facing the car, moving against it. A camera at the car leaves the
    // listener at the car facing as before.
    static void PlaceDistantListener(const NOX::GVector3& camera, const NOX::GVector3& target,
                                     const NOX::GVector3& velocity, SSoundListener& listener);

    // The cars back on the grid: records reset, flags, clocks, time speed, positions.
    virtual void PrepareToStart();
    // Before each step: non-zero means no step this frame (the replay's end). 1 here.
    virtual int InputHook();
    // The starting grid; nothing in this class.
    virtual void BuildStartingGrid() {}
    // Fire the pause and resume events.
    virtual void GameInPause();
    virtual void RemovePause();
    // The vehicle manager's set-up flags: 0; in a time attack 1, plus 2 with the ghost shown.
    virtual unsigned int GetVehicleProperties() const;
    // More than one human-driven car: the screen is split.
    virtual bool IsSplit() const;
    // The clock counts down: the settings give a time limit above 0.
    virtual bool IsNegRaceTimeCount() const;
    // A time attack's best lap is reset with each attempt.
    virtual bool DoResetBestLapTime() const;
    // The car crossed the line for the last time: finished, and the race maybe over.
    virtual bool CheckEndRace(CAbsVehicleData* data);
    // The play manager's ranks into the records.
    virtual void UpdateVehiclePos();
    virtual void EndLapUpdate(CAbsVehicleData* data, int laps);
    virtual void PartialLapUpdate(CAbsVehicleData* data, int split);
    virtual void ExecuteVehicleMsg(CAbsVehicleData* data, int message, int argument);
    virtual void DisableSound() {}
    virtual void EnableSound() {}
    // Binds car vehicle's input record; nothing in this class.
    virtual void InitInputBufferOnVehicleManager(int vehicle) { (void)vehicle; }
    // The car's driving actions from the "JoyGameScript" map of player humanIndex: -1
    // without an input manager, for a car outside the race's table or when the player
    // has no such map (the car's actions stay as they were); otherwise every action
    // pointer (null for an action the map lacks) and the map's id. The pointers are
    // valid while the map stays loaded.
    int AttachInputActions(unsigned int vehicle, unsigned int humanIndex);
    // The car's action, or null (no map, an action the map lacks, an index outside).
    const NOX::CInputManager::Action* GetInputAction(int vehicle, int action) const;
    // A car's message through its physics component (outside a tutorial race, while
    // the race is not over); anything else is ignored.
    void Execute(IObject* sender, int kind, intptr_t argument) override;

    // Stores the pause and fires the pause or resume event; nothing when unchanged.
    void SetPause(bool pause);
    bool IsInPause() const { return m_bPaused; }
    // Ends the race at once (see CAbsRaceLaps.cpp); nothing when it is over already.
    void ForceEndRace();
    // The car runs under its AI with every driving aid; and back to its player with the
    // aids of its configuration.
    void SwitchToAutoPilot(int vehicle);
    void HandBackToPlayer(int vehicle);

    // Who writes the career results when the race is over (not owned; null: nobody).
    void SetRaceResults(IQW_RaceResults* results) { m_poRaceResults = results; }

    // The settings the race runs with (not owned), kept without creating anything: one
    // record per car of the settings (at most kMaxVehicles) pointing to the car's lap
    // record, the human cars counted. For a race whose vehicle manager is kept by its
    // caller; records of earlier settings are released first.
    void SetSettings(CAbsRaceSettings* settings);
    CAbsRaceSettings* GetSettings() const { return m_poSettings; }
    // The race world (one reference held), for a race whose world is made by its caller.
    void SetWorld(NOX::CGameWorld* world);
    NOX::CGameWorld* GetWorld() const { return m_poWorld; }
    NOX::CInputManager* GetInputManager() const { return m_poInputManager; }
    CQW_BaseVehicleManager* GetBaseVehicleMng() const { return m_poVehicleManager; }
    // The replay viewer's controls, made by Create; null before, or without memory.
    CQW_VCR* GetVCR() const { return m_poVCR; }
    // The vehicle manager's recorder; null without a vehicle manager.
    CQW_VehicleReplay* GetReplay() const;
    // The computer drivers' track spline; null without a vehicle manager.
    CQW_HermiteCurveGraph* GetTrackSpline() const;

    // The obstacle manager whose track map the cameras keep to (not owned; the vehicle
    // manager's). Create sets it; a race without its own vehicle manager sets it before
    // the camera managers are added.
    void SetObstacleManager(CQW_ObstacleManager* obstacles) { m_poObstacleManager = obstacles; }
    // Appends a view's camera manager (a manager added twice counts once); false for a
    // fifth. After Init it is reset at once. A built-in camera whose behaviours were
    // never set gets the race's: the default placement, the crash shake and the
    // collision with the obstacle manager's track map, in that order.
    virtual bool AddCameraMng(CCameraMng* manager);
    // Takes the manager out of the race's list (the first entry that holds it), closing
    // the gap; a manager the race does not hold changes nothing.
    void RemoveCameraMng(CCameraMng* manager);
    int GetNumCameraMngs() const { return m_iNumCameraMngs; }
    CCameraMng* GetCameraMng(int i) const { return i >= 0 && i < m_iNumCameraMngs ? m_apCameraMngs[i] : nullptr; }

    float GetRaceTime() const { return m_fRaceTime; }
    // A snapshot of the race puts the clock back.
    void SetRaceTime(float t) { m_fRaceTime = t; }
    bool IsRaceStarted() const { return m_bRaceStarted; }
    bool IsRaceOver() const { return m_bRaceOver; }
    bool IsResultsPending() const { return m_bResultsPending; }
    ETimeSpeed GetTimeSpeed() const { return m_eTimeSpeed; }
    float GetTimeScale() const { return m_fTimeScale; }
    float GetTimeAccumulator() const { return m_fTimeAccumulator; }
    int GetStepCount() const { return m_iStepCount; }
    int GetFrameCount() const { return m_iFrameCount; }
    // The car's record, or null for an index outside the race.
    CAbsVehicleData* GetVData(int i) const;
    // The record of the car whose entity this is, or null.
    CAbsVehicleData* GetVData(const CQW_BaseVehicle* vehicle) const;
    // The record of the n-th human-driven car (from 0 in vehicle order), or null; the
    // flag is not used.
    CAbsVehicleData* GetHumanVData(int n, bool unused = false) const;
    CQW_BaseVehicle* GetHumanVehicle(int n, bool unused = false) const;
    int GetNumVehicles() const { return m_iNumVehicles; }
    int GetNumHumans() const { return m_iNumHumans; }
    bool IsTutorial() const;
    bool IsWet() const;

protected:
    // The vehicle manager Create uses (a CQW_VehicleManager), allocated with NOX_NEW; null
    // without memory.
    virtual CQW_BaseVehicleManager* NewVehicleManager();
    // The speed of race time and its factor; a value outside the table changes nothing.
    void SetTimeSpeed(ETimeSpeed speed);
    void SetTimeAccumulator(float t) { m_fTimeAccumulator = t; }
    void SetFrameCount(int count) { m_iFrameCount = count; }
    // Finishes every car not yet finished at once (time limit): stopped and finished, one
    // more step of time, event 1, the autopilot for a car not computer-driven.
    void FinishUnfinishedCars();
    // Each car's remaining race distance into its career results record (0 for a car
    // that finished, flag 0x100).
    void CopyRemainingDistances();
    // The distances copied, then the results written (not while a replay plays back).
    void WriteRaceResults();
    // Whether the car's physics component says computer-driven (flag 2).
    bool IsComputerDriven(int vehicle) const;

    bool m_bSplit;
    CAbsRaceSettings* m_poSettings;
    bool m_bInitialised;
    NOX::CGameWorld* m_poWorld;
    NOX::CInputManager* m_poInputManager;
    CAbsVehicleData* m_apVehicleData[kMaxVehicles];
    int32_t m_iNumVehicles;
    int32_t m_iNumHumans;
    int32_t m_iStepCount;  // sub-steps since PrepareToStart
    float m_fRaceTime;     // the race clock, seconds
    bool m_bRaceStarted;
    bool m_bRaceOver;
    bool m_bResultsPending;
    bool m_bPaused;
    float m_fTimeScale;
    ETimeSpeed m_eTimeSpeed;
    float m_fTimeAccumulator;  // scaled time not yet simulated
    int32_t m_iFrameCount;     // frames that reached the step loop since the last catch-up clamp
    float m_fFinishTimer;
    CQW_BaseVehicleManager* m_poVehicleManager;  // owned when Create made it
    CQW_ObstacleManager* m_poObstacleManager;
    CCameraMng* m_apCameraMngs[kMaxCameraMngs];
    int m_iNumCameraMngs;
    IQW_RaceResults* m_poRaceResults;
    const NOX::CInputManager::Action* m_aapInputActions[kMaxVehicles][kNumInputActions];
    SSoundListener m_oSoundListener;

private:
    void ReleaseAllVehiclesData();
    // Everything Create made, released (also after a failed Create).
    void Destroy();
    bool CreateWorld();
    bool CreateVehicleManager();
    void CreateVehiclesData(NOX::CInputManager* input);
    // The engine's world list with the menus' 2D worlds behind every other world.
    static void SortWorldList();
    // The record's car, sender among the cars' physics components, or -1.
    int FindSender(const IObject* sender) const;

    // The replay viewer writes the pause and the time speed as its commands need.
    friend class CQW_VCR;
    // After a replay's end: the viewer back at the start, the race paused at normal
    // speed, the game sounds off and flushed.
    void EndReplay();

    bool m_bCreated;
    bool m_bWorldListed;  // the race world is in the engine's world list
    CQW_VCR* m_poVCR;     // owned
};

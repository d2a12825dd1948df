// The race the game plays: the race object with its track, its drivers' controllers and
// the split screen's view rules. The race event gets one from CreateRace, then calls
// Create, Load and Init; the in-race views give the start (BeforeStartRace during the
// grid's countdown, StartRace at the signal).
//
// Files by concern: CRace.cpp (creation, the frame, destruction), CRaceLoad.cpp (the
// track description record, the scene file and the imports), CRaceInput.cpp (the
// drivers' input records), CRaceGrid.cpp (the starting grid and the start),
// CRaceViewports.cpp (the race world's viewport records and the split screen's
// per-viewport callback).
#pragma once
#include <cstdint>

#include "GameLib/Race/CAbsRace.h"

namespace NOX {
class CWorld;
}
class CQW_HermiteCurveGraph;

class CRace : public CAbsRace {
public:
    // The string fields of the track description and every path the race joins from it.
    static constexpr int kPathSize = 260;
    static constexpr const char* kCameras = "Data\\Cameras.xml";
    static constexpr const char* kCamerasSplit = "Data\\CamerasSplit.xml";
    static constexpr const char* kSceneSection = "SceneDatabase";
    // The top of a pedal's seven bits: a handbrake full on.
    static constexpr uint8_t kPedalFull = 0xFE;
    // An action's value at full scale, and the look's response around it.
    static constexpr float kActionFullScale = 127.0f;

    // The track description record (a record file of four fields).
    struct STrackDescription {
        char szMap[kPathSize];             // the track world; its folder is the track's
        char szEnvSoundScript[kPathSize];  // the ambient sound script
        int32_t iAmbienceSong;             // read, not used
        char szGridSpline[kPathSize];      // the starting grid's curve; empty: none
    };
    // What the track's scene file names, joined to the track folder.
    struct STrackFiles {
        char szFolder[kPathSize];     // the map's drive and folder, no trailing separator
        char szScene[kPathSize];      // "<folder>\<map name>.scn"
        char szAdjacency[kPathSize];  // "<folder>\<AdjFile>", empty when missing
        char szSpline[kPathSize];     // "<folder>\<SplFile>", empty when missing
    };

    // The one race (set by the constructor, cleared by the destructor).
    static CRace* s_poMe;
    // The running race, or null.
    static CRace* GetInstance() { return s_poMe; }

    CRace();
    // Stops the rumble of every human controller, deletes the grid curve, then the race.
    ~CRace() override;
    CRace(const CRace&) = delete;
    CRace& operator=(const CRace&) = delete;

    // Reads the record file into out: every field starts at its default ("szMap" empty,
    // "iAmbienceSong" -1); false when the file cannot be read or gives no "szMap".
    static bool ReadTrackDescription(const char* file, STrackDescription& out);
    // The track folder from map, the scene file's name and its two file names joined to
    // the folder. A missing scene file or key, or a joined path that does not fit
    // kPathSize, leaves that name empty; false only when map has no name to take the
    // scene file from.
    static bool ReadTrackScene(const char* map, STrackFiles& out);

    // The race object's creation, then the settings to the vehicle and AI managers, each
    // car's driving aids from its configuration (a ghost car takes car 0's), the AI's
    // difficulty (settings 0, 1, 2 give 2, 1, 0; any other sets nothing) and, with more
    // than one human, the race world's viewport callback.
    bool Create(CAbsRaceSettings* settings, NOX::CRenderDevice* device, NOX::CInputManager* input) override;
    // The track (see CRaceLoad.cpp). False, with the race left unloaded, when the
    // record cannot be read or names no map; the cars' files that fail are logged by
    // their owners, and a race whose track map is missing does not step.
    bool Load() override;
    bool IsLoaded() const { return m_bLoaded; }
    // Once the track is loaded: attaches the manager to the race world first and, when it
    // has no engine camera yet, initialises it (the world draws only the cameras it holds).
    bool AddCameraMng(CCameraMng* manager) override;
    // The race's frame, then one viewport record per camera manager with a target.
    void Frame(float dt) override;
    // With more than one human every car becomes human-driven (flag 1, not 2) before
    // the cars go back on the grid; then each car's damage record.
    void PrepareToStart() override;
    // The race's set-up (see CAbsRace::Init). It takes the race out of a pause and back to
    // normal speed without RemovePause or SetAccelerateTime, so a race silenced before it
    // (restarted from the pause screen) has its sounds restored on its next frame, when
    // sound effects are on.
    void Init() override;
    // Every car gets flag 0x10; with record, a recorder in RS_RECORD starts its
    // recording from the grid.
    void BeforeStartRace(bool record) override;
    // The human cars' input, then the vehicle manager's; 1 (no step) when replay
    // playback has reached its end.
    int InputHook() override;
    void BuildStartingGrid() override;
    void InitInputBufferOnVehicleManager(int vehicle) override;

    // Pause: event 14, every player's controller still, then the race silenced.
    void GameInPause() override;
    // Resume: the restoring scheduled when sound effects are on at normal speed, event
    // 15, every mixer category on and the environment in force before the silence.
    void RemovePause() override;
    // Sound effects on (restored on the next frame at normal speed) or off (silenced).
    virtual void SetSoundFX(bool on);
    bool GetSoundFX() const { return m_bSoundFX; }
    // The speed of race time: any speed but normal silences the race; normal restores
    // it on the next frame when sound effects are on. The accumulator is emptied.
    void SetAccelerateTime(ETimeSpeed speed);
    // Silence: the mixer's categories 1 and 3 to 9 off, its environment remembered (only
    // when the race is not silent already) and set to 0, the listener chosen again and
    // every car's sounds faded out.
    void StopSound();
    void Stop() override { StopSound(); }
    bool IsSilenced() const { return m_bSilenced; }
    bool IsRestoreScheduled() const { return m_bRestoreSoundEnvironment; }
    int GetSoundEnvironment() const { return m_iSoundEnvironment; }
    // The sounds' frame, then with one player the track's sound environment under the
    // car the first camera follows (1 where both ends of its stretch of curve are marked).
    void SignalTime(float dt) override;

    // The race world's environment texture back to its render target.
    void Start();
    // Throttle, brake, gears, nitro and steering cleared; the handbrake full on unless
    // releaseHandbrake; the look 0.
    void ClearInputData(int vehicle, bool releaseHandbrake);
    void ProcessInputData();
    // One car's input record from its actions (see CRaceInput.cpp); nothing for an
    // index outside the race. The second argument is not used.
    void ProcessInputDataForVehicle(int vehicle, bool scratch);
    // In a time attack, car 0's start: the grid curve's last node and its unit
    // direction, or the origin and (1, 1, 1) normalised without a curve.
    void InitTimeAttackStartinGrid();
    // Before each viewport of a split screen is drawn: each car hidden in the viewport
    // that follows it from its own seat, shown everywhere else.
    static void HideObjsCallback(NOX::CWorld* world);

    const STrackDescription& GetTrackDescription() const { return m_oTrack; }
    const STrackFiles& GetTrackFiles() const { return m_oFiles; }
    CQW_HermiteCurveGraph* GetGridSpline() const { return m_poGridSpline; }
    // The race takes the curve (null: none); the one it had is deleted.
    void SetGridSpline(CQW_HermiteCurveGraph* grid);
    // The car's input record and look value (null for an index outside 0 to 7).
    uint8_t* GetInputBuffer(int vehicle) const;
    float* GetCameraLookInput(int vehicle) const;
    // The steering of a raw value s = RIGHT - LEFT for dead zone d and maximum m.
    static int SteeringFromRaw(int raw, float deadZone, float maxSteer);
    // The look of the two look actions' values, each a fraction of full scale.
    static float LookFromActions(float right, float left);

private:
    // The game options' per-device steering arrays (kept at creation and again after
    // loading; without options the steering has no dead zone and full range).
    void KeepGameOptions();
    bool LoadGridSpline(const char* path);
    void FillViewportInfos();
    // The car's visibility in one viewport of the split screen.
    void ShowInViewport(const CCameraMng& cameras);
    // Every mixer category on and the remembered environment back.
    void RestoreSoundEnvironment();
    // The environment under the car the first camera follows: 1, 0, or -1 unknown.
    int TrackSoundEnvironment() const;

    int32_t m_iSoundEnvironment;
    bool m_bLoaded;
    bool m_bRestoreSoundEnvironment;
    CQW_HermiteCurveGraph* m_poGridSpline;  // owned
    const float* m_pfSteerDeadZones;       // the game options', per device
    const float* m_pfSteerMaxAngles;
    uint8_t* m_apInputBuffer[kMaxVehicles];
    float* m_apCameraLookInput[kMaxVehicles];
    bool m_bSoundFX;
    bool m_bSilenced;  // StopSound ran and nothing restored the sounds since
    STrackDescription m_oTrack;
    STrackFiles m_oFiles;
};

// A new race (the race event's factory), or null without memory.
CAbsRace* CreateRace();

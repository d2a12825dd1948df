// The race the launcher shows: the arcade list's race on the oval run through its race
// event (CLauncherRaceEvent), then its replay; one step of 1/60 s per sixtieth of a
// second of the behaviour's clock; once the replay has ended and the event's resources
// are freed, the program is asked to leave. The engine draws the race's own world, which
// the race made and filled (track, glows, the cars' graphics), every frame from the
// cameras of the race's camera managers, each the world's viewport. Car 0 is driven by
// player 0 when the program shows a window, or headless when the stand-in's setting gives
// it to the input script: the action map "JoyGameScript" ("Data\JoyGameScript1.tml") is
// read for remote 0, which the keyboard or the script drives, and the race reads it;
// otherwise every car is a computer car, so that a headless run is the same every time. While the audio is written to a WAV file, car
// 0's engine (the car's speed in rpm and the engine sound's speed on its script's
// scale), its speed, its place and how many movable objects have left their places are
// logged every frame, for the tests of what the race sounds like.
#pragma once
#include <vector>

#include "Core/GVector3.h"
#include "GameLib/Replay/IQW_GameOptions.h"
#include "tools/samplerace/CLauncherRaceEvent.h"
#include "tools/samplerace/CSampleRace.h"
#include "Platform/Types.h"

namespace NOX {
class CEngine;
class CGameWorld;
}  // namespace NOX

class CLauncherRace {
public:
    // The race shown: the oval of the sample disc (CSampleRace::kOvalTrack), four cars
    // of the test car (CSampleRace::kCarModel).
    static constexpr int kNumCars = 4;
    // The driving map, read for player 0 from remote 0 (the keyboard's).
    static const char* const DRIVING_MAP_FILE;
    static constexpr int kDrivingController = 0;
    // A slow frame does not make the race run ahead in a burst: past this many steps in
    // one frame the race falls behind the clock instead.
    static constexpr int kMaxStepsPerFrame = 8;

    CLauncherRace();
    ~CLauncherRace() { Unload(); }
    CLauncherRace(const CLauncherRace&) = delete;
    CLauncherRace& operator=(const CLauncherRace&) = delete;

    // Loads the race; false (logged, nothing kept) when the disc has no
    // oval or its files are refused. humanCar: the car the input manager drives, -1 none.
    // Without start the race waits for its race main movie (OpenRaceMovie).
    bool Load(NOX::CEngine* engine, int humanCar, bool start = true);
    // The race main movie in the player, which starts the race (see CLauncherRaceEvent).
    // The head-up layouts it opens hand the race their camera managers: they get their
    // engine cameras at once, and the starting grid sets its flights up again over them.
    void OpenRaceMovie(CQW_ZPlayer* player);
    void Unload();
    bool IsLoaded() const { return m_bLoaded; }

    // Runs the race up to the clock's time t (seconds since the first frame) for the frame
    // (1 for the first). While frames are dumped the frame's chase camera and car 0's
    // model matrix, light factor and damageable parts' states are logged, then each camera
    // the race films with its viewport, for the pictures' tests.
    void Update(u32 frame, float t);

    CLauncherRaceEvent& GetRace() { return m_Race; }
    // The race's steps so far.
    int GetStep() const { return m_iStep; }
    // The race's world, which the engine draws (null before Load).
    NOX::CGameWorld* GetWorld() const;
    // Where the chase camera stands and looks.
    const NOX::GVector3& GetEye() const { return m_vEye; }
    const NOX::GVector3& GetTarget() const { return m_vTarget; }

private:
    void Place(u32 frame);
    // Every camera manager of the race without an engine camera gets one.
    void InitCameras();
    void LogSound(u32 frame);

    CLauncherRaceEvent m_Race;
    // The steering options of every device until the game's options exist: no dead
    // zone, the full range.
    CQW_SteeringOptions m_Options;
    IQW_GameOptions* m_pSavedOptions = nullptr;
    NOX::CEngine* m_pEngine = nullptr;
    bool m_bDrivingMap = false;
    bool m_bSecondDrivingMap = false;  // player 1's, in a two-player race
    int m_iStep = 0;
    int m_iBehind = 0;  // steps given up to slow frames
    bool m_bInstalledFiles = false;
    bool m_bLoaded = false;
    bool m_bLogPoses = false;
    NOX::GVector3 m_vEye = NOX::GVector3(0.0f, 0.0f, 0.0f);
    NOX::GVector3 m_vTarget = NOX::GVector3(0.0f, 0.0f, 1.0f);
    bool m_bLogSound = false;
    std::vector<NOX::GVector3> m_aRestingObjects;
};

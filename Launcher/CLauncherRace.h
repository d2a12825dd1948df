// The race the launcher shows: the arcade list's race on the oval run through its race
// event (CLauncherRaceEvent), then its replay; one step of 1/60 s per sixtieth of a
// second of the behaviour's clock; once the replay has ended and the event's resources
// are freed, the program is asked to leave. Drawn by CRaceView until
// the race world and the car graphics draw it: every frame each car's model at its body's
// matrix and its wheels at theirs (CCarPose), and the camera where the race's chase camera
// manager put it. Car 0 is driven by player 0 when the program shows a window: the
// action map "JoyGameScript" ("Data\JoyGameScript1.tml") is read for remote 0, which the
// keyboard drives, and the race reads it; otherwise every car is a computer car, so that
// a headless run is the same every time. While the audio is written to a WAV file, car
// 0's engine (the car's speed in rpm and the engine sound's speed on its script's
// scale), its speed, its place and how many movable objects have left their places are
// logged every frame, for the tests of what the race sounds like.
#pragma once
#include <vector>

#include "GameLib/Replay/IQW_GameOptions.h"
#include "Launcher/CRaceView.h"
#include "Launcher/CLauncherRaceEvent.h"
#include "Launcher/CSampleRace.h"
#include "Platform/Types.h"

namespace NOX {
class CEngine;
class CWorld;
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

    // Loads the race and its view; false (logged, nothing kept) when the disc has no
    // oval or its files are refused. humanCar: the car the input manager drives, -1 none.
    bool Load(NOX::CEngine* engine, int humanCar);
    void Unload();
    bool IsLoaded() const { return m_View.IsLoaded(); }

    // Runs the race up to the clock's time t (seconds since the first frame) and places
    // the cars and the camera for the frame (1 for the first). While frames are dumped the
    // frame's camera and car 0's matrix are logged, for the pictures' tests.
    void Update(u32 frame, float t);

    CLauncherRaceEvent& GetRace() { return m_Race; }
    // The race's steps so far.
    int GetStep() const { return m_iStep; }
    NOX::CWorld* GetWorld() const { return m_View.GetWorld(); }
    const NOX::GVector3& GetEye() const { return m_View.GetEye(); }
    const NOX::GVector3& GetTarget() const { return m_View.GetTarget(); }

private:
    void Place(u32 frame);
    void LogSound(u32 frame);

    CLauncherRaceEvent m_Race;
    CRaceView m_View;
    // The steering options of every device until the game's options exist: no dead
    // zone, the full range.
    CQW_SteeringOptions m_Options;
    IQW_GameOptions* m_pSavedOptions = nullptr;
    NOX::CEngine* m_pEngine = nullptr;
    bool m_bDrivingMap = false;
    int m_iStep = 0;
    int m_iBehind = 0;  // steps given up to slow frames
    bool m_bInstalledFiles = false;
    bool m_bLogPoses = false;
    bool m_bLogSound = false;
    std::vector<NOX::GVector3> m_aRestingObjects;
};

// The race the launcher shows until the game's race exists: the race harness runs the
// oval's race on the behaviour's clock (one 1/60 s step per sixtieth of a second of it)
// and CRaceView draws it: every frame each car's model at its body's matrix and its wheels
// at theirs (CCarPose), and the camera where the harness's chase camera manager put it.
// Car 0 is driven through the input manager when the program shows a window (the
// driving map "Data\JoyGameScript1.tml" read for remote 0, which the keyboard drives,
// and for GameCube port 0, which a game controller takes); otherwise every car is a
// computer car, so that a headless run is the same every time.
#pragma once
#include "Launcher/CRaceHarness.h"
#include "Launcher/CRaceView.h"
#include "Platform/Types.h"

namespace NOX {
class CEngine;
class CWorld;
}  // namespace NOX

class CLauncherRace {
public:
    // The race shown: the oval of the sample disc (CRaceHarness::kOvalTrack), four cars
    // of the test car (CRaceHarness::kCarModel).
    static constexpr int kNumCars = 4;
    // The driving map, and the controllers it is read for: remote 0 and GameCube port 0.
    static const char* const DRIVING_MAP_FILE;
    static const char* const DRIVING_MAP;
    static constexpr int kNumDrivingControllers = 2;
    static const int kDrivingControllers[kNumDrivingControllers];
    // A slow frame does not make the race run ahead in a burst: past this many steps in
    // one frame the race falls behind the clock instead.
    static constexpr int kMaxStepsPerFrame = 8;

    CLauncherRace() = default;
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

    CRaceHarness& GetHarness() { return m_Harness; }
    NOX::CWorld* GetWorld() const { return m_View.GetWorld(); }
    const NOX::GVector3& GetEye() const { return m_View.GetEye(); }
    const NOX::GVector3& GetTarget() const { return m_View.GetTarget(); }

    // The driver's input of a frame from the actions' values: a pedal fully down while
    // its action is on, the steering the largest of the controllers' (kept to +-127).
    static CRaceHarness::SDriverInput DriverInput(const int accelerate[], const int brake[], const int steer[],
                                                  int count);

private:
    void Place(u32 frame);
    void LoadDrivingMaps();
    void UnloadDrivingMaps();
    void ReadDriver();

    CRaceHarness m_Harness;
    CRaceView m_View;
    NOX::CEngine* m_pEngine = nullptr;
    int m_iHumanCar = -1;
    int m_aiDrivingMaps[kNumDrivingControllers] = {-1, -1};
    int m_iBehind = 0;  // steps given up to slow frames
    bool m_bInstalledFiles = false;
    bool m_bLogPoses = false;
};

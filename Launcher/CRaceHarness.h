// A race of the game's cars on a track of the disc, run headless as the race will run
// it: the track files read as the race reads them, the settings, the drivers'
// configurations and their career values filled in, the vehicle manager set up in the
// race's order, the starting grid, the start, one chase camera on car 0, and the race's
// fixed step (two sub-steps of 1/60 s / 2, the post-physics update, every camera
// manager's Move).
//
// It stands in for the race of the game, which does not exist yet: the launcher's race
// view, the race tests and the benchmarks drive it. When the race comes, it takes this
// class's place and the same calls move there. What only the race owns (laps, the race
// records' clocks) is kept here in the plainest form: a lap is counted when a car's lap
// distance wraps forwards over the start line.
//
// While loaded, its race is the running race the in-race views share
// (CQW_RaceView::s_poRace), whose clock the glows animate on.
//
// The computer drivers' random seed comes from the clock when the race is set up: on the
// lockstep clock at the same retrace two runs are the same step for step.
//
// The career values every driver gets (until the career fills them), documented here
// because nothing else fixes them: every scaling factor of the car's files 1.0
// ("MaxVelMult", grip, brakes, steering, torque, shift time, final ratio, springs),
// condition 100 of 100 for car and driver, a nitro tank of 100 refilled at 1 a second,
// throttle-threshold inverse-radius limit 0.002, spline throttle 0.05, lost-control
// threshold 0.3, no-brake distance 1000 m, leave-defence distance 2 m, defence steer
// 0.05, knock-out speed 0.5, no team. The career's general values are their defaults
// (ResetGeneralPars). The race: standing start, medium difficulty, dry, no time limit.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CQW_VehicleManager.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GameLib/Race/sRPG_GeneralPars.h"

class CCameraMng;
class CQW_HermiteCurveGraph;
namespace NOX {
class CGameWorld;
class CWIIArchiveMemory;
class CWorld;
}  // namespace NOX

class CRaceHarness {
public:
    static constexpr const char* kOvalTrack = "Data\\Tracks\\Oval\\Oval.dat";
    static constexpr const char* kCarModel = "Data\\Cars\\TestCar\\TestCar.bin";
    static constexpr const char* kCarName = "TestCar";
    static constexpr const char* kCameras = "Data\\Cameras.xml";

    struct SSettings {
        int iNumCars = 4;
        int iHumanCar = -1;  // car driven by the input manager, -1 none
        int iNumLaps = 3;
    };
    // One step's driver input for the human car, as the race will read it from the
    // controller into the car's input record: pedals 0 to 127, steering -127 (full
    // left) to 127 (full right).
    struct SDriverInput {
        int iThrottle = 0;
        int iBrake = 0;
        int iHandBrake = 0;
        int iSteer = 0;
    };

    CRaceHarness();
    ~CRaceHarness();
    CRaceHarness(const CRaceHarness&) = delete;
    CRaceHarness& operator=(const CRaceHarness&) = delete;

    // Reads the track description (e.g. "Data\\Tracks\\Oval\\Oval.dat") and sets up the
    // race as the race will; false on any failure (what failed is logged), with nothing
    // left loaded.
    bool Load(const char* trackDescription, const SSettings& settings);
    bool IsLoaded() const { return m_bLoaded; }
    // One 1/60 s step: input, two Update sub-steps of 1/120 s, PostPhysicsUpdate, every
    // camera manager's Move. Allocates nothing.
    void Step();
    int GetStep() const { return m_iStep; }
    float GetRaceTime() const { return m_oRace.GetRaceTime(); }
    CQW_VehicleManager& GetVehicleManager() { return *m_poManager; }
    CAbsRace& GetRace() { return m_oRace; }
    // The chase camera manager following car 0.
    CCameraMng* GetCameraMng() { return m_poCameraMng; }
    // The race world (the track's scene), or null before Load.
    NOX::CGameWorld* GetWorld() { return m_poWorld; }
    CQW_HermiteCurveGraph* GetGridSpline() { return m_poGridSpline; }
    int GetNumCars() const { return m_oSettings.m_iNumVehicles; }
    // Whole laps since the car first crossed the start line from the grid.
    int GetLapsDone(int car) const;
    // The input the human car reads in the next steps (nothing without a human car).
    void SetDriverInput(const SDriverInput& input) { m_oInput = input; }

    // A 64-bit hash of the race's state now: every car's state record (written into a
    // zeroed buffer, since the record's pad bytes are neither written nor read), the
    // status snapshot and the movable objects' positions, folded into seed.
    uint64_t HashState(uint64_t seed) const;

    void Unload();

private:
    bool ReadTrack(const char* trackDescription, char* map, char* grid, char* adjacency, char* spline);
    bool LoadWorld(const char* map);
    bool LoadGridSpline(const char* path);
    void FillDrivers(const SSettings& settings);
    void WriteHumanInput();
    void CountLaps();

    CAbsRace m_oRace;
    CAbsRaceSettings m_oSettings;
    sRPG_GeneralPars m_oCareer;
    CVehicleCfg m_aoCfgs[CAbsRaceSettings::kMaxVehicles];
    SCompetitorRaceData m_aoLaps[CAbsRaceSettings::kMaxVehicles];
    std::unique_ptr<CQW_VehicleManager> m_poManager;
    NOX::CGameWorld* m_poWorld;
    NOX::CWorld* m_poLoaded;  // the archive's world (the load memory owns it)
    std::unique_ptr<NOX::CWIIArchiveMemory> m_poMemory;
    CQW_HermiteCurveGraph* m_poGridSpline;
    CCameraMng* m_poCameraMng;
    int m_iHumanCar;
    SDriverInput m_oInput;
    int m_iStep;
    bool m_bLoaded;
    // Per car: start-line crossings (forwards minus backwards) and the last lap distance.
    int m_aiCrossings[CAbsRaceSettings::kMaxVehicles];
    float m_afLastLap[CAbsRaceSettings::kMaxVehicles];
    // The hash's scratch (made by Load so that hashing allocates nothing).
    mutable std::vector<uint8_t> m_aScratch;
};

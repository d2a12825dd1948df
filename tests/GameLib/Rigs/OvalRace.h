// The game's race on the sample disc's oval made for the race tests, without the menus
// or the race events: the settings, the drivers' configurations with fixed career values,
// and the race made by CreateRace and started as a start without a grid starts it:
// Create, Load, one chase camera on car 0 (AddCameraMng), Init, StartRace; then
// Frame(1/60) per frame.
//
// The career values every driver gets: every scaling factor of the car's files 1.0 ("MaxVelMult", grip, brakes, steering,
// torque, shift time, final ratio, springs), condition 100 of 100 for car and driver, a
// nitro tank of 100 refilled at 1 a second, throttle-threshold inverse-radius limit
// 0.002, spline throttle 0.05, lost-control threshold 0.3, no-brake distance 1000 m,
// leave-defence distance 2 m, defence steer 0.05, knock-out speed 0.5, no team. The
// career's general values are their defaults (ResetGeneralPars). The race: standing
// start, medium difficulty, dry, no time limit; automatic gears, traction control and
// anti-lock brakes.
//
// While started, its race is the running race the in-race views share
// (CQW_RunningRace::s_poRace), whose clock the glows animate on. The computer drivers'
// random seed comes from the clock: on the lockstep clock at the same retrace two runs
// are the same step for step.
#pragma once
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GameLib/Race/sRPG_GeneralPars.h"

class CCameraMng;
class CRace;
namespace NOX {
class CInputManager;
}

class OvalRace {
public:
    static constexpr const char* kOvalTrack = "Data\\Tracks\\Oval\\Oval.dat";
    // The oval's wet layout, which a wet race reads.
    static constexpr const char* kOvalWetTrack = "Data\\Tracks\\Oval\\Oval_Rain.dat";
    static constexpr const char* kCarModel = "Data\\Cars\\TestCar\\TestCar.bin";
    static constexpr const char* kCarName = "TestCar";
    // The test car's sound record (its engine, wheel and collision scripts).
    static constexpr const char* kSoundRecord = "Sfx\\TestCar\\Sound.dat";

    struct SSettings {
        int iNumCars = 4;
        int iHumanCar = -1;  // the car player 0 drives through "JoyGameScript", -1 none
        int iNumLaps = 3;
    };

    OvalRace();
    ~OvalRace() { Stop(); }
    OvalRace(const OvalRace&) = delete;
    OvalRace& operator=(const OvalRace&) = delete;

    // The race on track, started; false (logged, nothing kept) for settings outside 1
    // to 8 cars or a human car outside them, or a race that cannot be created or
    // loaded. input: the input manager whose player 0 map drives the human car.
    bool Start(const char* track, const SSettings& settings, NOX::CInputManager* input);
    // The race gone, with its camera manager.
    void Stop();
    bool IsStarted() const { return m_poRace != nullptr; }
    // One frame of 1/60 s of the race.
    void Frame();

    // The classes the race's world and the track's archive are made of (the engine's
    // start registers them too; headless programs have no engine).
    static void RegisterRaceClasses();
    // One chase camera on car 0 with the race's behaviours, added to the race; null
    // when none can be had. Its camera is the race world's viewport.
    static CCameraMng* AttachChaseCamera(CRace& race);
    // The camera out of the race (when there is one) and given back; null afterwards.
    static void DetachChaseCamera(CRace* race, CCameraMng*& cameras);

    CRace* GetRace() const { return m_poRace; }
    CCameraMng* GetCameraMng() const { return m_poCameraMng; }
    CAbsRaceSettings& GetSettings() { return m_oSettings; }
    int GetNumCars() const { return m_oSettings.m_iNumVehicles; }

private:
    void FillDrivers(const SSettings& settings);

    CAbsRaceSettings m_oSettings;
    sRPG_GeneralPars m_oCareer;
    CVehicleCfg m_aoCfgs[CAbsRaceSettings::kMaxVehicles];
    SCompetitorRaceData m_aoLaps[CAbsRaceSettings::kMaxVehicles];
    CRace* m_poRace;
    CCameraMng* m_poCameraMng;
};

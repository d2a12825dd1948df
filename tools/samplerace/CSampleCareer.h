// What the launcher answers in place of the career, the game model's options and the
// application until they exist: one Instant Action race (a practice race when the
// stand-in's setting RR_RACE_PRACTICE asks for one, a season race with RR_RACE_HUD=3) on
// the sample disc's oval, four cars of the test car (or as many as the arcade race's
// opponents and its player, set by the race event: SetNumCars), two laps
// (CSampleCareer::kNumCars, kNumLaps). With a
// player, car 0 is the human's (one human, three opponents, the human starting first);
// without, all four are computer cars.
//
// The documented values every driver answers (nothing else fixes them yet): condition
// 100 of 100 for car and driver, car wear 1.0 a hit (none in Instant Action), a nitro
// tank of 100 refilled at 1 a second, every scaling factor of the car's files 1.0 (braking,
// grip, steering, torque, shift time, final ratio, springs, "MaxVelMult"), throttle-
// threshold inverse-radius limit 0.002, spline throttle 0.05 (the race's throttle
// multiplier 1.0), lost-control threshold 0.3, leave-defence distance 2 m, defence steer
// 0.05, knock-out speed 0.5, no team; the oval's no-brake distance 1000 m, no guard rails;
// the career's general values their defaults (ResetGeneralPars); no record times. The
// options: automatic gears, anti-lock brakes and traction control, controller
// configuration 0, speed in km/h, the race's own laps and opponents, medium difficulty,
// sound effects on.
#pragma once
#include "DataRaceLib/Career/IGDCareer.h"
#include "DataRaceLib/Career/IGDGameOptions.h"
#include "DataRaceLib/Events/IGDRaceApp.h"
#include "GameLib/Race/sRPG_GeneralPars.h"

namespace NOX {
class CEngine;
}

class CSampleDriver : public IGDCareerDriver {
public:
    float GetCondition() const override { return 100.0f; }
    float GetConditionRegenRate() const override { return 0.0f; }
    float GetVisionPoints() const override { return 100.0f; }
    float GetVisionRegenRate() const override { return 1.0f; }
    float GetOppConditionView() const override { return 0.0f; }
    float GetVisionClarity() const override { return 0.0f; }
    float GetCrashEffect() const override { return 0.0f; }
    float GetCarCondition() const override { return 100.0f; }
    // The car wears from its hits (wherever the race's mode lets it: not in Instant Action).
    float GetCarConditionDamage() const override { return 1.0f; }
    float GetCarBrakingForce() const override { return 1.0f; }
    float GetCarGrip() const override { return 1.0f; }
    float GetCarSteering() const override { return 1.0f; }
    float GetCarTorque() const override { return 1.0f; }
    float GetShiftGearsTime() const override { return 1.0f; }
    float GetCrashIntensity() const override { return 0.0f; }
    float GetDTSlipstream() const override { return 0.0f; }
    float GetConditionDamageMult() const override { return 0.0f; }
    float GetSpringStifness() const override { return 1.0f; }
    float GetGearFinalRatio() const override { return 1.0f; }
    SGDAIParams GetAIParams() const override;
    int GetTeamId() const override { return -1; }
};

class CSampleCareer : public IGDCareer, public IGDCareerRace, public IGDRaceApp, public IGDGameOptions {
public:
    static constexpr int kNumCars = 4;
    static constexpr int kNumLaps = 2;

    // human: car 0 is the player's (and car 1 the second player's when the stand-in's
    // setting asks for a two-player race, RR_RACE_HUD=2).
    CSampleCareer(NOX::CEngine* engine, bool human);
    ~CSampleCareer() override;
    CSampleCareer(const CSampleCareer&) = delete;
    CSampleCareer& operator=(const CSampleCareer&) = delete;

    // The cars of the race, the player's among them (1 to 8; anything else is refused).
    void SetNumCars(int cars) {
        if (cars >= 1 && cars <= 8) m_iNumCars = cars;
    }
    int GetNumCars() const { return m_iNumCars; }

    // IGDCareer
    IGDCareerRace* GetSelectedRace() override { return this; }
    sRPG_GeneralPars* GetGeneralPars() override { return &m_oPars; }
    const SGDCareerCar* GetCar(int) const override { return &m_oCar; }
    const SGDCareerTrack* GetTrack(int) const override { return &m_oTrack; }
    bool GetTrackRecord(int, bool, int, float times[3]) const override;
    void GetTutorialCarValues(float values[4]) const override;
    bool IsFirstCheatOn() const override { return false; }
    void SaveTmpSkills() override {}
    void SetPlayerSkills(const float*) override {}
    void RestoreTmpSkills() override {}
    void UpdateTrackRecords(IGDCareerRace*) override {}
    bool AllChallengesCompleted() const override { return false; }
    void CheckForAINewUpgrade() override {}
    void RaiseAllChallengesCompletedNotice() override {}
    void UpdateTournamentResults() override {}
    void UpdateUnlockedEvents() override {}
    bool IsMultiplayerMode() const override { return false; }
    bool IsNewChampionshipUnlocked(bool) override { return false; }
    void UpdateNewCarsTracksFlagsForLatest() override {}

    // IGDCareerRace
    // Instant Action, or a practice race when the stand-in's setting asks for one: an Instant
    // Action race takes the cars' wear away, so only a practice race shows a car's damage.
    // A season race when the career's head-up layout is asked for (RR_RACE_HUD=3): the cars
    // wear, the tiger reserve fills and intimidation counts, as in the career.
    int GetMode() const override { return m_iMode; }
    int GetNumOpponents() const override { return m_iNumCars - m_iHumans; }
    int GetNumHumans() const override { return m_iHumans; }
    int GetNumLaps() const override { return kNumLaps; }
    int GetTrack() const override { return 0; }
    int GetCar() const override { return 0; }
    // Wet when the stand-in's setting asks for it (the track's wet layout then).
    bool IsWet() const override { return m_bWet; }
    bool IsMultiplayer() const override { return false; }
    float GetThrottleMult() const override { return 1.0f; }
    float GetSurvivorCarCondition() const override { return 1.0f; }
    void GetRecordTimes(float times[3]) const override;
    const SGDChallenge& GetChallenge() const override { return m_oChallenge; }
    bool GetPlayerSkills(float*) const override { return false; }
    void ClearResults() override {}
    int GetPlayerStartingPos() const override { return 0; }
    IGDCareerDriver* GetGridDriver(int) override { return &m_oDriver; }
    int GetGridCarId(int) const override { return 0; }
    bool IsGridDriverHuman(int slot) const override { return slot >= 0 && slot < m_iHumans; }
    // The test car has two paintworks, A and B: the grid's cars take them in turn (the
    // paintwork also picks the computer driver's style, Data\AIConfig*.dat).
    int GetGridDriverPaintwork(int slot) const override { return slot % 2; }
    int GetGridDriverColor(int) const override { return 0; }
    int GetGridDriverTeamPalette(int) const override { return 0; }
    IGDCareerDriver* GetOpponent(int) override { return &m_oDriver; }
    void SetPlayerResult(int, const SGDCareerResult&) override {}
    void SetOpponentResult(int, const SGDCareerResult&) override {}
    void AfterRaceUpdate() override {}

    // IGDRaceApp
    NOX::CInputManager* GetInputMng() override;
    NOX::CRenderDevice* GetEngine3D() override;

    // IGDGameOptions
    int GetOptionsDifficulty() const override { return 1; }
    int GetOptionsNumLaps() const override { return 0; }
    int GetOptionsNumOpponents() const override { return 0; }
    bool IsGhostOff() const override { return true; }
    int GetSpeedUnit() const override { return 1; }
    int GetControllerCfg(int) const override { return 0; }
    int GetGearOption() const override { return 1; }
    bool GetAbsOption() const override { return true; }
    bool GetTractionOption() const override { return true; }
    int GetOptionsSoundFX() const override { return 1; }

private:
    NOX::CEngine* m_pEngine;
    int m_iHumans;
    bool m_bWet;
    int m_iMode;
    int m_iNumCars = kNumCars;
    IGDCareer* m_pSavedCareer;
    IGDRaceApp* m_pSavedApp;
    IGDGameOptions* m_pSavedOptions;
    sRPG_GeneralPars m_oPars;
    SGDCareerCar m_oCar;
    SGDCareerTrack m_oTrack;
    SGDChallenge m_oChallenge;
    CSampleDriver m_oDriver;
};

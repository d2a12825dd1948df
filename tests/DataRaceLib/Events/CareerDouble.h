// The career in memory: one selected race whose mode, grid, challenge and records a test
// sets, drivers whose values are fixed and distinct, and a log of the career updates.
// Installed as the application's career, with game options in memory, for the double's
// lifetime.
#pragma once
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "DataRaceLib/Career/IGDCareer.h"
#include "tests/DataRaceLib/Events/GameOptionsDouble.h"
#include "GameLib/Race/sRPG_GeneralPars.h"

// The base scales the values that should tell one driver from another: with 1.0 the condition is
// 100, with 0.5 it is 50. Getters that do not use it answer the same for every driver, so a test
// cannot tell from them whose value was taken.
class DriverDouble : public IGDCareerDriver {
public:
    explicit DriverDouble(float base = 1.0f) : b(base) {}
    float GetCondition() const override { return 100.0f * b; }
    float GetConditionRegenRate() const override { return 2.0f * b; }
    float GetVisionPoints() const override { return 50.0f * b; }
    float GetVisionRegenRate() const override { return 3.0f * b; }
    float GetOppConditionView() const override { return 1.0f; }
    float GetVisionClarity() const override { return 0.0f; }
    float GetCrashEffect() const override { return 3.0f; }
    float GetCarCondition() const override { return 80.0f * b; }
    float GetCarConditionDamage() const override { return 0.5f * b; }
    float GetCarBrakingForce() const override { return 1.1f * b; }
    float GetCarGrip() const override { return 1.2f * b; }
    float GetCarSteering() const override { return 1.3f * b; }
    float GetCarTorque() const override { return 1.4f * b; }
    float GetShiftGearsTime() const override { return 1.0f; }
    float GetCrashIntensity() const override { return 0.0f; }
    float GetDTSlipstream() const override { return 0.7f; }
    float GetConditionDamageMult() const override { return 1.0f; }
    float GetSpringStifness() const override { return 1.0f; }
    float GetGearFinalRatio() const override { return 1.0f; }
    // The braces zero the fields not set here. The first two thresholds follow the base, so a base
    // of 0.5 gives 0.02 and 0.001; the other two are the same for all drivers.
    SGDAIParams GetAIParams() const override {
        SGDAIParams p = {};
        p.fSplineThrottleMultTreshold = 0.04f * b;
        p.fThrottleTresholdInvRadiusLimit = 0.002f * b;
        p.fLosedCtrTreshold = 0.3f;
        p.fMaxVelMult = 1.0f;
        return p;
    }
    int GetTeamId() const override { return -1; }
    float b;
};

// The public fields are the test's controls and its results: it sets mode, counts and challenge
// before the code under test runs, and reads clears and the result arrays afterwards.
class RaceDouble : public IGDCareerRace {
public:
    int GetMode() const override { return mode; }
    int GetNumOpponents() const override { return opponents; }
    int GetNumHumans() const override { return humans; }
    int GetNumLaps() const override { return laps; }
    int GetTrack() const override { return 0; }
    int GetCar() const override { return 0; }
    bool IsWet() const override { return false; }
    bool IsMultiplayer() const override { return multiplayer; }
    float GetThrottleMult() const override { return 1.5f; }
    float GetSurvivorCarCondition() const override { return 0.5f; }
    // These differ from the 71 to 73 that the career's GetTrackRecord gives, so a test can see
    // which source a time came from.
    void GetRecordTimes(float times[3]) const override {
        times[0] = 61.0f;
        times[1] = 62.0f;
        times[2] = 63.0f;
    }
    const SGDChallenge& GetChallenge() const override { return challenge; }
    // The array is filled even when the answer is false, so a caller that ignores the answer shows
    // up by the nines it took.
    bool GetPlayerSkills(float skills[kNumSkills]) const override {
        for (int i = 0; i < kNumSkills; ++i) skills[i] = 9.0f;
        return playerSkills;
    }
    void ClearResults() override { ++clears; }
    int GetPlayerStartingPos() const override { return opponents; }  // humans behind the opponents
    // Opponents fill the slots from 0 and humans follow: with 3 opponents and 1 human, slots 0 to
    // 2 give the opponent and slot 3 the player. All humans share one driver and all opponents the
    // other. Both are members, so the pointers last only as long as the race.
    IGDCareerDriver* GetGridDriver(int slot) override { return IsGridDriverHuman(slot) ? &player : &opponent; }
    int GetGridCarId(int) const override { return 0; }
    bool IsGridDriverHuman(int slot) const override { return slot >= opponents && slot < opponents + humans; }
    // Paintwork and colour follow the slot, 10 apart, so swapped slots or swapped values are
    // noticed.
    int GetGridDriverPaintwork(int slot) const override { return slot; }
    int GetGridDriverColor(int slot) const override { return 10 + slot; }
    int GetGridDriverTeamPalette(int) const override { return 0; }
    IGDCareerDriver* GetOpponent(int) override { return &opponent; }
    // A result for a human outside 0 to 3 is dropped without a sign; a test that expects one must
    // look at the array.
    void SetPlayerResult(int human, const SGDCareerResult& r) override {
        if (human >= 0 && human < 4) playerResults[human] = r;
    }
    void SetOpponentResult(int i, const SGDCareerResult& r) override {
        if (i >= 0 && i < 8) opponentResults[i] = r;
    }
    // The log must be set before this is called. CareerDouble does so; a race made on its own
    // starts with a null log.
    void AfterRaceUpdate() override { log->push_back("AfterRaceUpdate"); }

    int mode = eMode_InstantAction;
    int opponents = 3;
    int humans = 1;
    int laps = 2;
    bool multiplayer = false;
    bool playerSkills = false;
    int clears = 0;
    SGDChallenge challenge = {};
    DriverDouble player{1.0f};
    DriverDouble opponent{0.5f};
    SGDCareerResult playerResults[4] = {};
    SGDCareerResult opponentResults[8] = {};
    std::vector<std::string>* log = nullptr;
};

class CareerDouble : public IGDCareer {
public:
    // The instance in place is saved before this one replaces it, and the destructor puts it back.
    // Nested careers must therefore end in reverse order of their making.
    CareerDouble() : saved(IGDCareer::GetAppInstance()) {
        // Everything not set below is zero. The tutorial's values differ from the normal ones,
        // 1.75 against 2.5 for cunning and 0.25 against the driver's 0.7 for slipstream, so a test
        // sees which set was used.
        std::memset(&pars, 0, sizeof pars);
        pars.fCunningValid = 2.5f;
        pars.fMinVisionPoints = 1.0f;
        pars.oTutorial.fDTSlipstream = 0.25f;
        pars.oTutorial.fCunningValid = 1.75f;
        // Race and career write to one log, which keeps the order of calls across both. The
        // pointer stays right because the options member cannot be copied, and so neither can the
        // career.
        race.log = &log;
        IGDCareer::SetAppInstance(this);
    }
    ~CareerDouble() override { IGDCareer::SetAppInstance(saved); }

    IGDCareerRace* GetSelectedRace() override { return &race; }
    sRPG_GeneralPars* GetGeneralPars() override { return &pars; }
    const SGDCareerCar* GetCar(int) const override { return &car; }
    const SGDCareerTrack* GetTrack(int) const override { return &track; }
    // The arguments are ignored and a record always exists, whatever the track, so this double
    // cannot show a track without one.
    bool GetTrackRecord(int, bool, int, float times[3]) const override {
        times[0] = 71.0f;
        times[1] = 72.0f;
        times[2] = 73.0f;
        return true;
    }
    void GetTutorialCarValues(float values[4]) const override {
        values[0] = 0.6f;
        values[1] = 0.7f;
        values[2] = 0.8f;
        values[3] = 0.9f;
    }
    bool IsFirstCheatOn() const override { return false; }
    // One number stands for the whole skill set, since only skills[0] is kept. Saving stores 3,
    // setting the race's nines makes it 9, and restoring brings back 3; restoring without a save
    // would give 0.
    void SaveTmpSkills() override { savedSkill = skill; }
    void SetPlayerSkills(const float skills[IGDCareerRace::kNumSkills]) override { skill = skills[0]; }
    void RestoreTmpSkills() override { skill = savedSkill; }
    void UpdateTrackRecords(IGDCareerRace*) override { log.push_back("UpdateTrackRecords"); }
    // All challenges completed before the race, or once the race's own update ran.
    bool AllChallengesCompleted() const override {
        // With challengesDoneByRace set, the answer is false until the race logs AfterRaceUpdate
        // and true from then on, so a caller that compares before and after sees the change.
        // Emptying the log turns it back to false.
        return challengesDoneBefore ||
               (challengesDoneByRace && std::find(log.begin(), log.end(), "AfterRaceUpdate") != log.end());
    }
    void CheckForAINewUpgrade() override { log.push_back("CheckForAINewUpgrade"); }
    void RaiseAllChallengesCompletedNotice() override { log.push_back("Notice"); }
    void UpdateTournamentResults() override { log.push_back("UpdateTournamentResults"); }
    void UpdateUnlockedEvents() override { log.push_back("UpdateUnlockedEvents"); }
    bool IsMultiplayerMode() const override { return multiplayerMode; }
    bool IsNewChampionshipUnlocked(bool) override { return newChampionship; }
    void UpdateNewCarsTracksFlagsForLatest() override { log.push_back("UpdateNewCarsTracksFlags"); }

    IGDCareer* saved;
    sRPG_GeneralPars pars;
    // Its constructor installs the options and its destructor takes them out, so a test with a
    // career needs no options double of its own.
    GameOptionsDouble options;
    RaceDouble race;
    SGDCareerCar car = {"TestCar", "Data\\Cars\\TestCar\\TestCar.bin", "TestCar", 0.1f, 0.9f, true};
    SGDCareerTrack track = {"Data\\Tracks\\Oval\\Oval.dat", "Data\\Tracks\\Oval\\OvalWet.dat", false, 1000.0f};
    float skill = 3.0f;
    float savedSkill = 0.0f;
    std::vector<std::string> log;
    bool challengesDoneBefore = false;
    bool challengesDoneByRace = false;
    bool multiplayerMode = false;
    bool newChampionship = false;
};

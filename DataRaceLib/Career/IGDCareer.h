// The career as the race events read it and write to it. The career system, the game
// model and its options lie above this library: the application implements these
// interfaces over them (and sets IGDCareer's instance), tests implement them in memory.
// Values are those the career's data gives: the selected race with its grid, drivers,
// cars and tracks, the track records and the general tuning values (the game options
// are IGDGameOptions).
#pragma once
#include <cstdint>

#include "GameLib/Race/SQW_ChallengeSettings.h"

struct sRPG_GeneralPars;

// Career modes of a race ("DynastyMode").
enum EGDCareerMode : int32_t {
    eMode_Season = 0,
    eMode_Challenge = 1,
    eMode_TimeAttack = 2,
    eMode_InstantAction = 3,
    eMode_Practice = 4,
    eMode_Tutorial = 5,
    eMode_Tournament = 6,
    eMode_Survivor = 7,
};

// A car of the career ("Name", "Model3d", "SoundCfg", "MinDamage", "MaxDamage", "Racing").
struct SGDCareerCar {
    const char* pszName;
    const char* pszModel3d;
    const char* pszSoundCfg;
    float fMinDamage;
    float fMaxDamage;
    bool bRacing;
};

// A track of the career ("Model", "ModelWet", "GuardRailTrack", "NoBrakeDistance").
struct SGDCareerTrack {
    const char* pszModel;
    const char* pszModelWet;
    bool bGuardRailTrack;
    float fNoBrakeDistance;
};

// A driver's "AIParams".
struct SGDAIParams {
    bool bDefensive;
    bool bIntimidator;
    float fDefenseSteerMult;
    float fLeaveDefenseDistance;
    float fAttackAfterKO;
    float fKOCount;
    float fKOSpeedMult;
    float fKOSteerRumorEntity;
    float fSplineThrottleMultTreshold;
    float fRegainCtrSteerMult;
    float fLosedCtrTreshold;
    bool bAvoidAfterOvertake;
    float fThrottleTresholdInvRadiusLimit;
    float fErrorFirstPosition;
    float fProbErrFirstPosition;
    float fMaxVelMult;
};

// A challenge's parameters: each with the flag that says the race gives it.
struct SGDChallenge {
    bool bDriverCondPercRed;
    float fDriverCondPercRed;
    bool bStartDriverCond;
    float fStartDriverCond;
    bool bTimeLimit;
    float fTimeLimit;
    bool bMinPos;
    bool bMinPosEndRace;
    bool bNoOvertake;
    bool bNoKO;
    bool bNoDamage;
    uint8_t ucNoDamageMask;
    bool bCarCondition;
    float fCarCondition;
    bool bBrakingSecs;
    float fBrakingSecs;
    bool bNitroSecs;
    float fNitroSecs;
    bool bCheckPointSpeeds;
    bool bCheckPointsEndRace;
    int32_t iNumCheckPoints;  // as the career holds them (may be more than a race takes)
    const SQW_CheckPointSpeed* pCheckPoints;
    bool bSplineDistance;
    float fSplineDistance;
    float fStarLineDist;
    bool bNoTiger;
};

// One driver's result as the career takes it.
struct SGDCareerResult {
    static constexpr int kNumCounters = 11;
    static constexpr int kNumIntStats = 4;
    static constexpr int kNumFloatStats = 3;

    bool bValid;
    int32_t iPosition;
    float fRaceTime;
    float fBestLap;
    float afBestLapSplit[2];
    bool bCleanRace;     // flag 0x40
    bool bNitroUsed;     // flag 0x10
    bool bConditionOut;  // flag 0x08
    bool bStarted;       // flag 0x04
    int32_t aiCounters[kNumCounters];     // the 8-bit counters, clean laps to check points
    int32_t aiStats[kNumIntStats];        // throttle, draft, lead and intimidation seconds
    float afStats[kNumFloatStats];        // distance driven, top speed, car condition
    int32_t iLaps;
    // Race distance the car still had to drive when the race ended: 0 for a car that
    // crossed the finish or was given an estimated end, more for one the race stopped
    // short of the line (the finish timeout of several players, a time limit).
    float fDistanceLeft;
    int32_t iEventCode;  // translated for players; 0 for opponents
    bool bAnyEvent;
};

class IGDCareerDriver {
public:
    virtual ~IGDCareerDriver() {}
    virtual float GetCondition() const = 0;
    virtual float GetConditionRegenRate() const = 0;
    virtual float GetVisionPoints() const = 0;
    virtual float GetVisionRegenRate() const = 0;
    virtual float GetOppConditionView() const = 0;
    virtual float GetVisionClarity() const = 0;
    virtual float GetCrashEffect() const = 0;
    virtual float GetCarCondition() const = 0;
    virtual float GetCarConditionDamage() const = 0;
    virtual float GetCarBrakingForce() const = 0;
    virtual float GetCarGrip() const = 0;
    virtual float GetCarSteering() const = 0;
    virtual float GetCarTorque() const = 0;
    virtual float GetShiftGearsTime() const = 0;
    virtual float GetCrashIntensity() const = 0;
    virtual float GetDTSlipstream() const = 0;
    virtual float GetConditionDamageMult() const = 0;
    virtual float GetSpringStifness() const = 0;
    virtual float GetGearFinalRatio() const = 0;
    virtual SGDAIParams GetAIParams() const = 0;
    // The first id of the driver's team record; -1 without a team.
    virtual int GetTeamId() const = 0;
};

class IGDCareerRace {
public:
    static constexpr int kNumSkills = 9;

    virtual ~IGDCareerRace() {}
    virtual int GetMode() const = 0;
    virtual int GetNumOpponents() const = 0;
    virtual int GetNumHumans() const = 0;
    virtual int GetNumLaps() const = 0;
    virtual int GetTrack() const = 0;
    virtual int GetCar() const = 0;
    virtual bool IsWet() const = 0;
    virtual bool IsMultiplayer() const = 0;  // "Multiplayer" "yes"
    virtual float GetThrottleMult() const = 0;
    virtual float GetSurvivorCarCondition() const = 0;
    // The race's three record times.
    virtual void GetRecordTimes(float times[3]) const = 0;
    virtual const SGDChallenge& GetChallenge() const = 0;
    // "PlayerSkills": false without; else the nine skills in the career's order.
    virtual bool GetPlayerSkills(float skills[kNumSkills]) const = 0;
    virtual void ClearResults() = 0;
    virtual int GetPlayerStartingPos() const = 0;
    virtual IGDCareerDriver* GetGridDriver(int slot) = 0;
    virtual int GetGridCarId(int slot) const = 0;
    virtual bool IsGridDriverHuman(int slot) const = 0;
    virtual int GetGridDriverPaintwork(int slot) const = 0;
    virtual int GetGridDriverColor(int slot) const = 0;
    virtual int GetGridDriverTeamPalette(int slot) const = 0;
    // The race's opponent i (the tutorial reads the first one's "AIParams").
    virtual IGDCareerDriver* GetOpponent(int i) = 0;
    virtual void SetPlayerResult(int human, const SGDCareerResult& result) = 0;
    virtual void SetOpponentResult(int opponent, const SGDCareerResult& result) = 0;
    // Experience, statistics, records and the opponents' results.
    virtual void AfterRaceUpdate() = 0;
};

class IGDCareer {
public:
    virtual ~IGDCareer() {}
    // The race selected by the current mode and event; null when none is.
    virtual IGDCareerRace* GetSelectedRace() = 0;
    virtual sRPG_GeneralPars* GetGeneralPars() = 0;
    virtual const SGDCareerCar* GetCar(int id) const = 0;
    virtual const SGDCareerTrack* GetTrack(int id) const = 0;
    // The track record's three times; false when there is none.
    virtual bool GetTrackRecord(int track, bool wet, int car, float times[3]) const = 0;
    // The tutorial's braking force, grip, steering and torque.
    virtual void GetTutorialCarValues(float values[4]) const = 0;
    virtual bool IsFirstCheatOn() const = 0;
    // The player driver's skills: kept aside, set, put back.
    virtual void SaveTmpSkills() = 0;
    virtual void SetPlayerSkills(const float skills[IGDCareerRace::kNumSkills]) = 0;
    virtual void RestoreTmpSkills() = 0;
    // After a race, in this order: the track records, the challenges, the upgrades, the
    // tournament, the unlocks, the championships.
    virtual void UpdateTrackRecords(IGDCareerRace* race) = 0;
    virtual bool AllChallengesCompleted() const = 0;
    virtual void CheckForAINewUpgrade() = 0;
    virtual void RaiseAllChallengesCompletedNotice() = 0;
    virtual void UpdateTournamentResults() = 0;
    virtual void UpdateUnlockedEvents() = 0;
    virtual bool IsMultiplayerMode() const = 0;
    virtual bool IsNewChampionshipUnlocked(bool flag) = 0;
    // UpdateNewCarsTracksFlags with the latest unlocked championship type of the latest
    // unlocked season.
    virtual void UpdateNewCarsTracksFlagsForLatest() = 0;

    static IGDCareer* GetAppInstance() { return s_poAppInstance; }
    static void SetAppInstance(IGDCareer* career) { s_poAppInstance = career; }

private:
    static IGDCareer* s_poAppInstance;
};

// The career as the race events see it, over the game's own career system: the race the
// menus selected in the race structure (looked up again at every call, so a new selection
// is followed), its grid drivers, the career's cars, tracks, track records and tuning
// values, and the career's updates after a race. The results the events write go into
// the selected race's own result records; its AfterRaceUpdate marks them recorded.
//
// The game model holds one; the flow controller's start makes it the race events' career
// (AnswerRaces), and it takes itself away when it goes.
#pragma once
#include "DataRaceLib/Career/IGDCareer.h"
#include "Main/Career/CQW_RPG_ChallengePars.h"

class CQW_RPG_Driver;
class CQW_RPG_Race;
class CQW_RPG_System;

namespace RPG {
struct sRPGSystem_RaceResults;
}

// One career driver's race values.
class CDUX_RaceCareerDriver : public IGDCareerDriver {
public:
    void Bind(const CQW_RPG_Driver* driver) { m_poDriver = driver; }

    float GetCondition() const override;
    float GetConditionRegenRate() const override;
    float GetVisionPoints() const override;
    float GetVisionRegenRate() const override;
    float GetOppConditionView() const override;
    float GetVisionClarity() const override;
    float GetCrashEffect() const override;
    float GetCarCondition() const override;
    float GetCarConditionDamage() const override;
    float GetCarBrakingForce() const override;
    float GetCarGrip() const override;
    float GetCarSteering() const override;
    float GetCarTorque() const override;
    float GetShiftGearsTime() const override;
    float GetCrashIntensity() const override;
    float GetDTSlipstream() const override;
    float GetConditionDamageMult() const override;
    float GetSpringStifness() const override;
    float GetGearFinalRatio() const override;
    SGDAIParams GetAIParams() const override;
    int GetTeamId() const override;

private:
    const CQW_RPG_Driver* m_poDriver = nullptr;
};

// The selected career race.
class CDUX_RaceCareerRace : public IGDCareerRace {
public:
    // Grid places and opponents a race can have (the career race's tables).
    static constexpr int kMaxGrid = 24;
    static constexpr int kMaxOpponents = 20;

    void Bind(CQW_RPG_Race* race);
    CQW_RPG_Race* GetRace() const { return m_poRace; }

    int GetMode() const override;
    int GetNumOpponents() const override;
    int GetNumHumans() const override;
    int GetNumLaps() const override;
    int GetTrack() const override;
    int GetCar() const override;
    bool IsWet() const override;
    bool IsMultiplayer() const override;
    float GetThrottleMult() const override;
    float GetSurvivorCarCondition() const override;
    // The race's best lap and its two splits.
    void GetRecordTimes(float times[3]) const override;
    const SGDChallenge& GetChallenge() const override;
    bool GetPlayerSkills(float skills[kNumSkills]) const override;
    void ClearResults() override;
    int GetPlayerStartingPos() const override;
    IGDCareerDriver* GetGridDriver(int slot) override;
    int GetGridCarId(int slot) const override;
    bool IsGridDriverHuman(int slot) const override;
    int GetGridDriverPaintwork(int slot) const override;
    int GetGridDriverColor(int slot) const override;
    int GetGridDriverTeamPalette(int slot) const override;
    IGDCareerDriver* GetOpponent(int i) override;
    void SetPlayerResult(int human, const SGDCareerResult& result) override;
    void SetOpponentResult(int opponent, const SGDCareerResult& result) override;
    void AfterRaceUpdate() override;

    // The career's record of a result the race layer gave.
    static void ToCareerRecord(const SGDCareerResult& from, RPG::sRPGSystem_RaceResults& to);

private:
    CQW_RPG_Race* m_poRace = nullptr;
    // One per grid place and per opponent, so that the drivers handed out stay distinct.
    CDUX_RaceCareerDriver m_aoGrid[kMaxGrid];
    CDUX_RaceCareerDriver m_aoOpponents[kMaxOpponents];
    mutable SGDChallenge m_oChallenge = {};
    mutable SQW_CheckPointSpeed m_aoCheckPoints[CQW_RPG_ChallengePars::kMaxCheckPoints] = {};
};

class CDUX_RaceCareer : public IGDCareer {
public:
    static constexpr int kMaxTableRows = 40;  // the career's car and track tables

    explicit CDUX_RaceCareer(CQW_RPG_System* career) : m_poCareer(career) {}
    ~CDUX_RaceCareer() override { AnswerRaces(false); }
    CDUX_RaceCareer(const CDUX_RaceCareer&) = delete;
    CDUX_RaceCareer& operator=(const CDUX_RaceCareer&) = delete;

    // Made (or no longer) the race events' career.
    void AnswerRaces(bool answer);

    IGDCareerRace* GetSelectedRace() override;
    sRPG_GeneralPars* GetGeneralPars() override;
    const SGDCareerCar* GetCar(int id) const override;
    const SGDCareerTrack* GetTrack(int id) const override;
    bool GetTrackRecord(int track, bool wet, int car, float times[3]) const override;
    // The career has no tutorial car of its own: the values leave the car's files as they are.
    void GetTutorialCarValues(float values[4]) const override;
    bool IsFirstCheatOn() const override;
    void SaveTmpSkills() override;
    void SetPlayerSkills(const float skills[IGDCareerRace::kNumSkills]) override;
    void RestoreTmpSkills() override;
    void UpdateTrackRecords(IGDCareerRace* race) override;
    bool AllChallengesCompleted() const override;
    void CheckForAINewUpgrade() override;
    void RaiseAllChallengesCompletedNotice() override;
    void UpdateTournamentResults() override;
    void UpdateUnlockedEvents() override;
    bool IsMultiplayerMode() const override;
    bool IsNewChampionshipUnlocked(bool flag) override;
    void UpdateNewCarsTracksFlagsForLatest() override;

private:
    CQW_RPG_System* m_poCareer;
    CDUX_RaceCareerRace m_oRace;
    mutable SGDCareerCar m_aoCars[kMaxTableRows] = {};
    mutable SGDCareerTrack m_aoTracks[kMaxTableRows] = {};
};

// One race of "Races.xml" with everything the career keeps about it: its grid (fixed and
// chosen opponents, their cars and looks, the human players' car choices), challenge
// conditions, award, XP multipliers and XP row, the result records of the last run, the
// challenge results and the race's best lap and best race time. It computes the XP a
// driver earned from a result and, after a career race, applies the result to the
// player's driver, the opponents and its own records (AfterRaceUpdate).
//
// Races are created by the race reader (CQW_RPG_DynastyMode) and owned by it. Positions
// count from 0; the opponents take grid positions 0 ... opponents - 1, the human drivers
// follow.
#pragma once
#include <cstdint>

#include "GameLib/Race/sRPG_GeneralPars.h"
#include "GenericLib/QWChar.h"
#include "Main/Career/CQW_RPG_Award.h"
#include "Main/Career/CQW_RPG_ChallengePars.h"
#include "Main/Career/CQW_RPG_Names.h"
#include "Main/Career/sRPGSystem_RaceResults.h"

class CQW_AbsXmlElement;
class CQW_RPG_Accomplishments;
class CQW_RPG_DUX_Cars;
class CQW_RPG_DUX_Items;
class CQW_RPG_DUX_Tracks;
class CQW_RPG_Driver;
class CQW_RPG_Opponents;
class CQW_RPG_Random;
class CQW_RPG_Trophies;

class CQW_RPG_Race {
public:
    // Modes ("DynastyMode").
    enum EMode {
        eSeason = 0,
        eChallenge = 1,
        eTimeAttack = 2,
        eInstantAction = 3,
        ePractice = 4,
        eTutorial = 5,
        eTournament = 6,
        eSurvivor = 7,
        kNModes = 8,
    };
    static constexpr int kNChampionships = 6;  // "Suv" ... "Racing", "Hidden"
    static constexpr int kHidden = 5;
    static constexpr int kNChallengeTypes = 7;       // "Nitro" ... "Time Limit"
    static constexpr int kNChallengeEventTypes = 5;  // "Clean Drive" ... "HTH Escape"
    static constexpr int kHTHChase = 3;
    static constexpr int kNTournamentTypes = 8;  // "Short" ... "Endurance"
    static constexpr int kMaxOpponents = 20;
    static constexpr int kMaxHumans = 4;
    static constexpr int kNXPKinds = 19;
    static constexpr int kNameUnits = 30;  // best-time driver names
    static constexpr float kNoTime = 3599.99f;

    // What a race is linked to: the career's opponents, player's driver, tables, tuning
    // values, the multiplayer names and the two random generators (the career's, and the
    // season grid shuffle's).
    struct SLinks {
        CQW_RPG_Opponents* poOpponents = nullptr;
        CQW_RPG_Driver* poPlayer = nullptr;
        CQW_RPG_DUX_Tracks* poTracks = nullptr;
        CQW_RPG_Accomplishments* poAccomplishments = nullptr;
        const sRPG_GeneralPars* poPars = nullptr;
        const QWchar* apwszPlayerNames[kMaxHumans] = {};
        CQW_RPG_Random* poRandom = nullptr;
        CQW_RPG_Random* poGridRandom = nullptr;
    };
    // The tables a race element refers to by tag.
    struct STables {
        const CQW_RPG_DUX_Cars* poCars = nullptr;
        const CQW_RPG_DUX_Items* poItems = nullptr;
        const CQW_RPG_Trophies* poTrophies = nullptr;
        const CQW_RPG_DUX_Tracks* poTracks = nullptr;
        const CQW_RPG_Opponents* poOpponents = nullptr;
    };
    // The look of a human driver's car.
    struct SCarChoice {
        int32_t iPaintwork = 0;
        int32_t iColor = 0;
        int32_t iTeamPalette = 0;
    };
    struct SBestLap {
        float fTime = kNoTime;
        bool bSet = false;
        float fFirstSplit = kNoTime;
        float fSecondSplit = kNoTime;
        QWchar wszDriver[kNameUnits] = {};
    };
    struct SBestRaceTime {
        float fTime = kNoTime;
        bool bSet = false;
        QWchar wszDriver[kNameUnits] = {};
    };

    CQW_RPG_Race();
    CQW_RPG_Race(const CQW_RPG_Race&) = delete;
    CQW_RPG_Race& operator=(const CQW_RPG_Race&) = delete;

    // ---- reading ----
    void SetLinks(const SLinks& links) { m_oLinks = links; }
    void SetId(int id) { m_iId = id; }
    // One race element: its tag and "Name", "DynastyMode" and the children. An unknown tag
    // is skipped; an unknown enumeration text or name leaves its field.
    void ReadFromXML(CQW_AbsXmlElement* element, const STables& tables);
    void SetEventId(int eventId) { m_iEventId = eventId; }
    void SetXPRow(const int32_t* row) { m_piXPRow = row; }
    void ClearChallengePars() { m_oChallenge = CQW_RPG_ChallengePars(); }
    // The best lap and best race time back to none (a new career).
    void ResetBestTimes();

    // ---- getters ----
    int GetId() const { return m_iId; }
    const char* GetTag() const { return m_szTag; }
    const char* GetName() const { return m_szName; }
    int GetDynastyMode() const { return m_iMode; }
    int GetSeason() const { return m_iSeason; }
    int GetChampionship() const { return m_iChampionship; }
    int GetTournamentType() const { return m_iTournamentType; }
    int GetChallengeType() const { return m_iChallengeType; }
    int GetChallengeEventType() const { return m_iChallengeEventType; }
    int GetEventId() const { return m_iEventId; }
    int GetAccessLevel() const { return m_iAccessLevel; }
    bool IsMultiplayer() const { return m_bMultiplayer; }
    int GetNOfTotalOpponents() const { return m_iNOpponents; }
    int GetNOfHumanDrivers() const { return m_iNHumans; }
    int GetTotalNumberOfRunners() const { return m_iNOpponents + m_iNHumans; }
    int GetPlayerStartingPos() const { return m_iNOpponents; }
    int GetOpponentsLevel() const { return m_iOpponentsLevel; }
    int GetNOfFixedOpponents() const { return m_iNFixed; }
    int GetFixedOpponent(int i) const { return i >= 0 && i < m_iNFixed ? m_aiFixed[i] : -1; }
    // The opponent id of grid opponent i (after the fixed ones), -1 for an empty place.
    int GetGridOpponentId(int i) const;
    int GetCarModelId() const { return m_iCarModelId; }
    void SetCarModelId(int carId) { m_iCarModelId = carId; }
    int GetRaceCarId() const { return m_iRaceCarId; }
    int GetTrackId() const { return m_iTrackId; }
    int GetNOfLaps() const { return m_iNOfLaps; }
    bool IsWet() const { return m_bWet; }
    // What the game model changes of a quick or attract race. The counts stay within the
    // grid's tables (0 to kMaxOpponents opponents, 0 to kMaxHumans humans).
    void SetOpponentsLevel(int level) { m_iOpponentsLevel = level; }
    void SetTrackId(int trackId) { m_iTrackId = trackId; }
    void SetNOfLaps(int laps) { m_iNOfLaps = laps; }
    void SetWet(bool wet) { m_bWet = wet; }
    void SetNOfTotalOpponents(int n) { m_iNOpponents = n < 0 ? 0 : n > kMaxOpponents ? kMaxOpponents : n; }
    void SetNOfHumanDrivers(int n) { m_iNHumans = n < 0 ? 0 : n > kMaxHumans ? kMaxHumans : n; }
    const char* GetRaceNameKey() const { return m_szRaceNameKey; }
    int GetRaceNameRow() const { return m_iRaceNameRow; }
    CQW_RPG_Award& GetAward() { return m_oAward; }
    const CQW_RPG_Award& GetAward() const { return m_oAward; }
    float GetInGameXPMult() const { return m_fInGameXPMult; }
    float GetPostGameXPMult() const { return m_fPostGameXPMult; }
    float GetRaceThrottleMult() const { return m_fRaceThrottleMult; }
    const int32_t* GetXPRow() const { return m_piXPRow; }
    CQW_RPG_Driver* GetPlayerDriver() const { return m_oLinks.poPlayer; }
    CQW_RPG_ChallengePars* GetChallengePars() { return &m_oChallenge; }
    const CQW_RPG_ChallengePars* GetChallengePars() const { return &m_oChallenge; }
    bool HasPlayerSkills() const { return m_bHasPlayerSkills; }
    int GetPlayerSkill(int skill) const {
        return skill >= 0 && skill < CQW_RPG_Names::kNSkills ? m_aiPlayerSkills[skill] : 0;
    }
    const char* GetChallengeMapName() const { return m_szChallengeMapName; }
    float GetSurvivorConditionFactor() const { return m_fSurvivorFactor; }
    void SetSurvivorConditionFactor(float factor) { m_fSurvivorFactor = factor; }
    SCarChoice& GetHumanCarChoice(int human) { return m_aoHumanChoices[ClampHuman(human)]; }
    const SBestLap& GetBestLap() const { return m_oBestLap; }
    const SBestRaceTime& GetBestRaceTime() const { return m_oBestRaceTime; }
    bool IsBestLapTimeValid() const { return m_oBestLap.bSet; }
    const QWchar* GetBestLapDriverName() const { return m_oBestLap.wszDriver; }
    float GetBestLapTime() const { return m_oBestLap.fTime; }
    bool IsBestRaceTimeValid() const { return m_oBestRaceTime.bSet; }
    const QWchar* GetBestRaceDriverName() const { return m_oBestRaceTime.wszDriver; }
    // Restores a best lap and best race time as a save holds them (both marked set).
    void RestoreBestTimes(const SBestLap& lap, const SBestRaceTime& time);
    bool GetChallengeResult(int condition) const;
    bool GetChallengeGlobalResult() const { return m_bChallengeGlobal; }
    void SetChallengeResult(int condition, bool met);
    void SetChallengeGlobalResult(bool met) { m_bChallengeGlobal = met; }
    // The result records (human 0 is the player); null outside the records.
    RPG::sRPGSystem_RaceResults* GetRaceResults(int human) {
        return human >= 0 && human < kMaxHumans ? &m_aoHumanResults[human] : nullptr;
    }
    RPG::sRPGSystem_RaceResults* GetOpponentResult(int index) {
        return index >= 0 && index < kMaxOpponents ? &m_aoOpponentResults[index] : nullptr;
    }
    void ClearResults();

    // ---- grid ----
    // Null when i is not an opponent of the race or its id resolves to nobody; else the
    // fixed opponent i, or grid opponent i - fixed count.
    CQW_RPG_Driver* GetOpponent(int i) const;
    bool IsGridDriverHuman(int pos) const;
    // The player's driver for every human position, the opponent otherwise; null beyond.
    CQW_RPG_Driver* GetGridDriver(int pos) const;
    int GetGridCarId(int pos) const;
    void SetGridOpponentCar(int i, int carId);
    const QWchar* GetGridDriverName(int pos) const;
    int GetGridDriverPaintwork(int pos) const;
    int GetGridDriverColor(int pos) const;
    int GetGridDriverTeamPalette(int pos) const;
    // The name, and the best lap, of whoever finished in that position: -1 when that
    // driver completed no lap, 0 when nobody finished there (null name).
    const QWchar* GetDriverNameInPos(int position) const;
    float GetBestLapInPos(int position) const;
    // The grid opponents after the fixed ones (Season: the season's line-up, shuffled;
    // other modes: drawn from the non-permanent opponents, never one twice); the places
    // left without an opponent stay empty. Always true.
    bool FillEmptyPlacesWithOpponents();
    // The human drivers' car looks, then the opponents' (InitOpponentsColors, false at the
    // first opponent without a driver or a car). Always true.
    bool InitCarColors();
    bool InitOpponentsColors();

    // ---- experience and results ----
    int GetEventXPGained(const CQW_RPG_Driver* driver, const RPG::sRPGSystem_RaceResults* result, int kind) const;
    int GetInGameXPGained(const CQW_RPG_Driver* driver, const RPG::sRPGSystem_RaceResults* result) const;
    // Only an improvement on the driver's previous best of the race earns, the difference.
    int GetPositionXPGained(const CQW_RPG_Driver* driver, const RPG::sRPGSystem_RaceResults* result) const;
    int GetTotalXPGained(const CQW_RPG_Driver* driver, const RPG::sRPGSystem_RaceResults* result) const;
    bool CheckForBestLapTime(const CQW_RPG_Driver* driver, float lap, float split1, float split2);
    bool CheckForBestRaceTime(const CQW_RPG_Driver* driver, float time);
    // Applies the filled result records: Season races to the drivers, the teams and the
    // race's records, Challenge races to the challenge results, a Tutorial to the won
    // list; multiplayer races change nothing. False without a player's driver.
    bool AfterRaceUpdate();
    // ---- the results-recorded flag (the race flow's) ----
    // Set once the race's results went into the career (AfterRaceUpdate); a restart of
    // the race clears it, so leaving the restarted race interrupts it.
    bool IsResultsRecorded() const { return m_bResultsRecorded; }
    void SetResultsRecorded(bool recorded) { m_bResultsRecorded = recorded; }

private:
    static int ClampHuman(int human) { return human < 0 ? 0 : human >= kMaxHumans ? kMaxHumans - 1 : human; }
    // The human index of a grid position (-1 for an opponent's).
    int HumanAt(int pos) const;
    float TeamXPMult(const CQW_RPG_Driver* driver, int kind) const;
    float PositionMult(int position) const;
    int Base(const CQW_RPG_Driver* driver, int kind) const;
    int PositionXP(const CQW_RPG_Driver* driver, int position) const;
    // The season race's update of one driver with its result (steps shared by the player
    // and the opponents).
    void UpdateDriverAfterSeasonRace(CQW_RPG_Driver& driver, RPG::sRPGSystem_RaceResults& result);
    void AfterSeasonRace();
    void AfterChallengeRace();
    void FillSeasonGrid(int free);
    void FillDrawnGrid(int free);
    bool IsLookTaken(int upTo, int paintwork, int color, int palette, bool byPalette) const;
    void ReadChild(CQW_AbsXmlElement* e, const STables& tables);

    int32_t m_iId = 0;
    char m_szTag[50] = {};
    char m_szName[202] = {};
    int32_t m_iMode = eSeason;
    int32_t m_iSeason = 0;
    int32_t m_iChampionship = 0;
    int32_t m_iTournamentType = 0;
    int32_t m_iChallengeType = 0;
    int32_t m_iChallengeEventType = 0;
    int32_t m_iEventId = 0;
    int32_t m_iAccessLevel = 0;
    int32_t m_iNOpponents = 0;
    int32_t m_iOpponentsLevel = 0;
    int32_t m_iNFixed = 0;
    int32_t m_aiFixed[kMaxOpponents] = {};
    int32_t m_aiGridOpponents[kMaxOpponents] = {};
    int32_t m_aiGridCars[kMaxOpponents] = {};
    RPG::sRPGSystem_RaceResults m_aoOpponentResults[kMaxOpponents];
    RPG::sRPGSystem_RaceResults m_aoHumanResults[kMaxHumans];
    SLinks m_oLinks;
    int32_t m_iCarModelId = 0;
    int32_t m_iRaceCarId = 0;
    int32_t m_iTrackId = 0;
    int32_t m_iNOfLaps = 0;
    bool m_bWet = false;
    char m_szRaceNameKey[51] = {};
    int32_t m_iRaceNameRow = 0;
    CQW_RPG_Award m_oAward;
    float m_fInGameXPMult = 1.0f;
    float m_fPostGameXPMult = 1.0f;
    float m_fRaceThrottleMult = 1.0f;
    int32_t m_iNHumans = 1;
    bool m_bMultiplayer = false;
    const int32_t* m_piXPRow = nullptr;
    CQW_RPG_ChallengePars m_oChallenge;
    SCarChoice m_aoHumanChoices[kMaxHumans];
    bool m_bHasPlayerSkills = false;
    int32_t m_aiPlayerSkills[CQW_RPG_Names::kNSkills] = {};
    bool m_abChallengeResults[CQW_RPG_ChallengePars::kNConditions];
    bool m_bChallengeGlobal = false;
    float m_fSurvivorFactor = 1.0f;
    SBestLap m_oBestLap;
    SBestRaceTime m_oBestRaceTime;
    char m_szChallengeMapName[30] = {};
    bool m_bResultsRecorded = false;
};

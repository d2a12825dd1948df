// The whole career model in one object: the player's driver, the tables of the career
// data files, the track records, the general parameters of "DATA\GeneralRPGPars.xml",
// the rule tables the drivers derive levels and race parameters from, and the career's
// random generator. The game model embeds one for the whole run.
//
// The first load step (InitRPG_Step1) reads talents, teams, cars, tracks, the general
// parameters, skill levels, items, parameter rules and level thresholds, in that order
// (each file may look up the ones before it), and starts the player's driver. The second
// (InitRPG_Step2) reads trophies, accomplishments, the opponents' names, makes the
// generated opponents, reads "Opponents.xml", populates the track records, reads the XP
// table, the races and the conditional awards, and names the players and opponents from
// the player's text dictionaries.
//
// Around each career race: PreRaceInit fills the selected race's grid and cars; after it
// the race layer fills the race's result records and calls the updates in the order of
// AfterCareerRace.
#pragma once
#include <cstdint>

#include "GameLib/Race/sRPG_GeneralPars.h"
#include "Main/Career/CQW_RPG_Accomplishments.h"
#include "Main/Career/CQW_RPG_DUX_Cars.h"
#include "Main/Career/CQW_RPG_DUX_Items.h"
#include "Main/Career/CQW_RPG_DUX_Talents.h"
#include "Main/Career/CQW_RPG_DUX_Teams.h"
#include "Main/Career/CQW_RPG_DUX_TrackRecords.h"
#include "Main/Career/CQW_RPG_DUX_Tracks.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Opponents.h"
#include "Main/Career/CQW_RPG_Random.h"
#include "Main/Career/CQW_RPG_SpecialEvents.h"
#include "Main/Career/CQW_RPG_Trophies.h"

class CQW_ZTextMng;

class CQW_RPG_System {
public:
    static constexpr int kNLevelTresholds = 41;
    static constexpr int kNSkillLevels = 9;
    static constexpr int kNGameParRules = CQW_RPG_Driver::kNGameParRules;
    static constexpr int kNRuleValues = CQW_RPG_Driver::kNRuleValues;
    static const char* const kGeneralParsFile;     // "DATA\GeneralRPGPars.xml"
    static const char* const kSkillLevelsFile;     // "DATA\SkillLevels.xml"
    static const char* const kGameParRulesFile;    // "DATA\GameParRules.xml"
    static const char* const kLevelTresholdsFile;  // "DATA\LevelTresholds.xml"
    // The text keys that name the multiplayer players (rows 0 to 3) and the opponents (row
    // i for opponent id i + 1).
    static const char* const kMultiplayerNamesKey;  // "MULTIPLAYER"
    static const char* const kOpponentNamesKey;     // "OPPONENTS"
    // The car whose own rule unlocks it: every Veteran season race won.
    static constexpr int kVeteranCar = 16;

    CQW_RPG_System();
    // The cheat switches hold the career they switch flags on: it lets go of them here.
    ~CQW_RPG_System();
    CQW_RPG_System(const CQW_RPG_System&) = delete;
    CQW_RPG_System& operator=(const CQW_RPG_System&) = delete;

    // The first load step; a file that cannot be loaded leaves its table empty (the
    // general parameters at their defaults).
    void InitRPG_Step1();
    // Resets the general parameters, then reads the file; false when it cannot be loaded.
    bool LoadGeneralPars(const char* fileName);
    void ResetGeneralPars();
    // The rule tables; false when the file cannot be loaded. Entries beyond a table's
    // size are ignored.
    bool LoadGameParRulesFromXML(const char* fileName);
    bool LoadSkillLevelsFromXML(const char* fileName);
    bool LoadLevelTresholdsFromXML(const char* fileName);
    // The second load step; texts names the players and opponents (none: the names of the
    // files stay). Its files are read once: called again, it only names them again (the
    // readers append, so a second read held every race, opponent and award twice, each
    // championship listing its events again under race ids the player's lists never name).
    void InitRPG_Step2(const CQW_ZTextMng* texts);
    // Multiplayer name h from row h of "MULTIPLAYER", opponent id i + 1 from row i of
    // "OPPONENTS"; a row the dictionaries do not hold leaves the name.
    void SetNamesFromTexts(const CQW_ZTextMng& texts);
    // A new career: the player's driver started again, the opponents' statistics, the
    // progression, the races' best times, the awards' pending flags, the accomplishments,
    // the teams' statistics and the new flags of items, cars and tracks.
    void Reset();

    // ---- around a race ----
    // The selected race's grid, its cars and their looks. Always true.
    bool PreRaceInit();
    // The cars of the selected race's grid opponents: the player's team mates drive the
    // race's car, the next two teams the other cars of its category (up to three
    // candidates), every further team one candidate drawn.
    void AssignCarsToCurrentRace();
    // The player's team (number teamIndex of the season) with one line-up team mate, and
    // three computer teams of other classes with two line-up drivers each; four colours.
    void AssignTeamsToOpponents(int season, int teamIndex);
    // Opponents of the first seven permanent ones given the items of the Level awards they
    // have reached, fitted in place of the item of that type.
    void CheckForAINewUpgrade();
    // The updates of the career after a career race whose result records are filled, in
    // the race layer's order: track records, the challenges' state, the race's own update,
    // the opponents' upgrades, the all-challenges flag, a tournament's standings, the
    // unlocking and, when a championship opened, the new cars and tracks. False without a
    // race or a player's driver.
    bool AfterCareerRace(CQW_RPG_Race* race);

    // ---- unlocking ----
    bool IsCarUnlocked(int carId) const;
    bool IsTrackUnlocked(int trackId) const;
    int GetNOfVisibleCars() const;
    CQW_RPG_Car* GetVisibleCarAtIndex(int index) const;
    int GetNOfVisibleTracks() const;
    CQW_RPG_Track* GetVisibleTrackAtIndex(int index) const;
    void UpdateNewCarsTracksFlags(int championship);
    void UpdateNewTeamFlags(int season);
    bool IsSeasonJustStarted(int season) const;
    // Every Veteran season race of championships 0 to 4 won (Hidden ones count, they are
    // not asked for): the rule that unlocks car 16.
    bool VeteranSeasonWon() const;
    int GetTotalNOfOpponentsInCareer() const;
    // The k-th permanent opponent (ids 1 ... G + F), null when there are fewer.
    CQW_RPG_Driver* GetOpponentInCareer(int k) const;

    CQW_RPG_Driver* GetPlayerDriver() { return &m_oPlayer; }
    CQW_RPG_DUX_Cars* GetDUXCars() { return &m_oCars; }
    const CQW_RPG_DUX_Cars* GetDUXCars() const { return &m_oCars; }
    CQW_RPG_DUX_Items* GetDUXItems() { return &m_oItems; }
    CQW_RPG_DUX_Teams* GetTeams() { return &m_oTeams; }
    CQW_RPG_DUX_Tracks* GetTracks() { return &m_oTracks; }
    CQW_RPG_DUX_Talents* GetTalents() { return &m_oTalents; }
    CQW_RPG_Trophies* GetTrophies() { return &m_oTrophies; }
    CQW_RPG_Accomplishments* GetAccomplishments() { return &m_oAccomplishments; }
    CQW_RPG_DUX_TrackRecords* GetTrackRecords() { return &m_oTrackRecords; }
    CQW_RPG_Opponents* GetOpponents() { return &m_oOpponents; }
    CQW_RPG_DynastyMode* GetDynastyMode() { return &m_oDynasty; }
    const CQW_RPG_DynastyMode* GetDynastyMode() const { return &m_oDynasty; }
    CQW_RPG_SpecialEvents* GetSpecialEvents() { return &m_oSpecialEvents; }
    const sRPG_GeneralPars& GetGeneralPars() const { return m_oGeneralPars; }
    const int32_t* GetLevelTresholds() const { return m_aiLevelTresholds; }
    const int32_t* GetSkillLevels() const { return m_aiSkillLevels; }
    const float (*GetGameParRules() const)[kNRuleValues] { return m_aafGameParRules; }
    const int32_t* GetGameParStatIndices() const { return m_aiGameParStatIndices; }
    // The career's random generator (its state starts at 62450).
    CQW_RPG_Random& GetRandom() { return m_oRandom; }
    // The season grid shuffle's own generator (also starting at 62450).
    CQW_RPG_Random& GetGridRandom() { return m_oGridRandom; }
    bool AreAllTracksAvailable() const { return m_bAllTracksAvailable; }
    bool AreAllCarsAvailable() const { return m_bAllCarsAvailable; }
    void SetAllTracksAvailable(bool on) { m_bAllTracksAvailable = on; }
    void SetAllCarsAvailable(bool on) { m_bAllCarsAvailable = on; }
    // RPG_ALL_ITEMS: every gear item counts as owned.
    bool AreAllItemsOwned() const { return m_oGeneralPars.bAllItems; }
    void SetAllItemsOwned(bool on) { m_oGeneralPars.bAllItems = on; }

private:
    // Hands the driver every table of the career.
    void ConnectDriver(CQW_RPG_Driver& driver);
    // The player's driver at its start: the start level and skill points, talent and team.
    void InitPlayer();
    // Whether a Season race of the career list counts for the unlocking (a Hidden race
    // only while the current season's Hidden championship is unlocked), and whether it is
    // among the unlocked ones: a season before the latest unlocked one, or that season up
    // to its latest unlocked championship.
    bool Counts(const CQW_RPG_Race& race) const;
    bool IsUnlockedRace(const CQW_RPG_Race& race, int latestSeason, int latestChampionship) const;
    // Whether the car or track (what, of a race) belongs to an unlocked Season race.
    template <class What>
    bool InUnlockedRace(What what, int id) const;

    CQW_RPG_Driver m_oPlayer;
    CQW_RPG_Opponents m_oOpponents;
    CQW_RPG_DUX_Cars m_oCars;
    CQW_RPG_DynastyMode m_oDynasty;
    CQW_RPG_SpecialEvents m_oSpecialEvents;
    CQW_RPG_DUX_Items m_oItems;
    CQW_RPG_Trophies m_oTrophies;
    CQW_RPG_DUX_Tracks m_oTracks;
    CQW_RPG_DUX_TrackRecords m_oTrackRecords;
    CQW_RPG_Accomplishments m_oAccomplishments;
    CQW_RPG_DUX_Talents m_oTalents;
    CQW_RPG_DUX_Teams m_oTeams;
    int32_t m_aiLevelTresholds[kNLevelTresholds] = {};
    int32_t m_aiSkillLevels[kNSkillLevels] = {};
    float m_aafGameParRules[kNGameParRules][kNRuleValues] = {};
    int32_t m_aiGameParStatIndices[kNGameParRules] = {};
    sRPG_GeneralPars m_oGeneralPars{};
    bool m_bStep2Done = false;
    bool m_bAllTracksAvailable = false;
    bool m_bAllCarsAvailable = false;
    CQW_RPG_Random m_oRandom;
    CQW_RPG_Random m_oGridRandom;
};

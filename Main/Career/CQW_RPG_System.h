// The whole career model in one object: the player's driver, the tables of the career
// data files, the track records, the general parameters of "DATA\GeneralRPGPars.xml",
// the rule tables the drivers derive levels and race parameters from, and the career's
// random generator. The game model embeds one for the whole run.
//
// The first load step (InitRPG_Step1) reads talents, teams, cars, tracks, the general
// parameters, skill levels, items, parameter rules and level thresholds, in that order
// (each file may look up the ones before it), and starts the player's driver.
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
#include "Main/Career/CQW_RPG_Random.h"
#include "Main/Career/CQW_RPG_Trophies.h"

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

    CQW_RPG_System();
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

    CQW_RPG_Driver* GetPlayerDriver() { return &m_oPlayer; }
    CQW_RPG_DUX_Cars* GetDUXCars() { return &m_oCars; }
    CQW_RPG_DUX_Items* GetDUXItems() { return &m_oItems; }
    CQW_RPG_DUX_Teams* GetTeams() { return &m_oTeams; }
    CQW_RPG_DUX_Tracks* GetTracks() { return &m_oTracks; }
    CQW_RPG_DUX_Talents* GetTalents() { return &m_oTalents; }
    CQW_RPG_Trophies* GetTrophies() { return &m_oTrophies; }
    CQW_RPG_Accomplishments* GetAccomplishments() { return &m_oAccomplishments; }
    CQW_RPG_DUX_TrackRecords* GetTrackRecords() { return &m_oTrackRecords; }
    const sRPG_GeneralPars& GetGeneralPars() const { return m_oGeneralPars; }
    const int32_t* GetLevelTresholds() const { return m_aiLevelTresholds; }
    const int32_t* GetSkillLevels() const { return m_aiSkillLevels; }
    const float (*GetGameParRules() const)[kNRuleValues] { return m_aafGameParRules; }
    const int32_t* GetGameParStatIndices() const { return m_aiGameParStatIndices; }
    // The career's random generator (its state starts at 62450).
    CQW_RPG_Random& GetRandom() { return m_oRandom; }
    bool AreAllTracksAvailable() const { return m_bAllTracksAvailable; }
    bool AreAllCarsAvailable() const { return m_bAllCarsAvailable; }
    void SetAllTracksAvailable(bool on) { m_bAllTracksAvailable = on; }
    void SetAllCarsAvailable(bool on) { m_bAllCarsAvailable = on; }

private:
    // Hands the driver every table of the career.
    void ConnectDriver(CQW_RPG_Driver& driver);

    CQW_RPG_Driver m_oPlayer;
    CQW_RPG_DUX_Cars m_oCars;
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
    bool m_bAllTracksAvailable = false;
    bool m_bAllCarsAvailable = false;
    CQW_RPG_Random m_oRandom;
};

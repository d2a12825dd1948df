/*
 * Connects the objects of the career and runs its first load step. The constructor hands the
 * player's driver, the track records, the opponents and the dynasty mode pointers to members of
 * this object while the tables are still empty. InitRPG_Step1 later fills those same members in
 * place, so what it reads shows through the pointers given out before. A file without a root makes
 * its loader return false with the table as it was, and the step goes on to the next file.
 */
#include "Main/Career/CQW_RPG_System.h"

#include <string>

#include "Main/Career/CQW_RPG_XmlFile.h"
#include "Main/Saves/DUX_CheatsManager.h"

const char* const CQW_RPG_System::kSkillLevelsFile = "DATA\\SkillLevels.xml";
const char* const CQW_RPG_System::kGameParRulesFile = "DATA\\GameParRules.xml";
const char* const CQW_RPG_System::kLevelTresholdsFile = "DATA\\LevelTresholds.xml";

namespace {

using X = CQW_RPG_XmlFile;

// The "Skill" words of the rules, by stat index.
const char* const kRuleSkills[CQW_RPG_Names::kNStats] = {"GRIP",      "NITRO TANK",   "STABILITY",
                                                         "MAX SPEED", "HANDLING",     "ACCELERATION",
                                                         "BRAKING",   "NITRO REFILL", "RESISTANCE"};

// Every child of the root, in order, as the integer of the next entry; a longer file's
// surplus is ignored.
bool LoadIntTable(const char* fileName, int32_t* table, int size) {
    X file(fileName);
    if (!file.Root()) return false;
    int n = 0;
    // With a size of 9, a file of 11 children fills entries 0 to 8 and stops; a file of 7 leaves
    // entries 7 and 8 as they were.
    for (CQW_AbsXmlElement* e = X::FirstChild(file.Root()); e && n < size; e = X::Next(e)) table[n++] = X::Int(e);
    return true;
}

}  // namespace

CQW_RPG_System::CQW_RPG_System() {
    ResetGeneralPars();
    // Every table is handed over at once; the loaders fill them in place.
    ConnectDriver(m_oPlayer);
    m_oTrackRecords.SetTracks(&m_oTracks);
    CQW_RPG_Opponents::STables tables;
    tables.poItems = &m_oItems;
    tables.piLevelTresholds = m_aiLevelTresholds;
    tables.piSkillLevels = m_aiSkillLevels;
    tables.pafGameParRules = m_aafGameParRules;
    tables.poPars = &m_oGeneralPars;
    tables.piGameParStatIndices = m_aiGameParStatIndices;
    tables.poRandom = &m_oRandom;
    m_oOpponents.SetTables(tables);
    m_oDynasty.SetGeneralPars(&m_oGeneralPars);
    m_oDynasty.SetRandom(&m_oRandom, &m_oGridRandom);
}

CQW_RPG_System::~CQW_RPG_System() { DUX_CheatsManager::ForgetCareer(this); }

void CQW_RPG_System::ConnectDriver(CQW_RPG_Driver& driver) {
    driver.SetItems(&m_oItems);
    driver.SetLevelTresholds(m_aiLevelTresholds);
    driver.SetSkillLevels(m_aiSkillLevels);
    driver.SetGameParRules(m_aafGameParRules);
    driver.SetGameParStatIndices(m_aiGameParStatIndices);
    driver.SetGeneralPars(&m_oGeneralPars);
    driver.SetRandom(&m_oRandom);
}

// The leading :: picks the free function; without it the name would find this member, which takes
// no argument.
void CQW_RPG_System::ResetGeneralPars() { ::ResetGeneralPars(m_oGeneralPars); }

void CQW_RPG_System::InitRPG_Step1() {
    m_oTalents.LoadFromXML(CQW_RPG_DUX_Talents::kFile);
    m_oTeams.LoadFromXML(CQW_RPG_DUX_Teams::kFile);
    m_oCars.LoadFromXML(CQW_RPG_DUX_Cars::kFile);
    m_oTracks.LoadFromXML(CQW_RPG_DUX_Tracks::kFile);
    // Has to follow the four tables above, because the talent, the team and the lists of owned
    // cars and tracks are tags looked up in them.
    LoadGeneralPars(kGeneralParsFile);
    LoadSkillLevelsFromXML(kSkillLevelsFile);
    m_oItems.LoadFromXML(CQW_RPG_DUX_Items::kFile);
    m_oPlayer.SetItems(&m_oItems);
    LoadGameParRulesFromXML(kGameParRulesFile);
    LoadLevelTresholdsFromXML(kLevelTresholdsFile);
    // Comes last, since the start level, skill points, talent and team are taken from the general
    // parameters read above.
    InitPlayer();
}

void CQW_RPG_System::InitPlayer() {
    m_oPlayer.Init(m_oGeneralPars.iStartLevel, m_oGeneralPars.iStartSkillPoints,
                   m_oTalents.GetTalent(m_oGeneralPars.iTalent), m_oTeams.GetTeam(m_oGeneralPars.iTeam));
}

bool CQW_RPG_System::LoadGameParRulesFromXML(const char* fileName) {
    X file(fileName);
    if (!file.Root()) return false;
    int p = 0;
    // A rule's position in the file is its index p in both tables, so reordering the file changes
    // which parameter a rule drives.
    for (CQW_AbsXmlElement* rule = X::FirstChild(file.Root()); rule && p < kNGameParRules; rule = X::Next(rule), ++p) {
        const int stat = X::IndexOf(X::Attribute(rule, "Skill"), kRuleSkills, CQW_RPG_Names::kNStats);
        // A word that is not found leaves the stat index as it was, 0 (GRIP) on a first load,
        // while the values of the rule are still read.
        if (stat >= 0) m_aiGameParStatIndices[p] = stat;
        int k = 0;
        for (CQW_AbsXmlElement* e = X::FirstChild(rule); e && k < kNRuleValues; e = X::Next(e)) {
            m_aafGameParRules[p][k++] = X::Float(e);
        }
    }
    m_oPlayer.SetGameParRules(m_aafGameParRules);
    m_oPlayer.SetGameParStatIndices(m_aiGameParStatIndices);
    return true;
}

bool CQW_RPG_System::LoadSkillLevelsFromXML(const char* fileName) {
    if (!LoadIntTable(fileName, m_aiSkillLevels, kNSkillLevels)) return false;
    m_oPlayer.SetSkillLevels(m_aiSkillLevels);
    return true;
}

bool CQW_RPG_System::LoadLevelTresholdsFromXML(const char* fileName) {
    if (!LoadIntTable(fileName, m_aiLevelTresholds, kNLevelTresholds)) return false;
    m_oPlayer.SetLevelTresholds(m_aiLevelTresholds);
    return true;
}

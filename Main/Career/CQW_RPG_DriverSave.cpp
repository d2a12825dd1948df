// The driver's save record "000", big-endian (docs/formats/career.md): the name, level
// and XP, talent and team ids, skills, items and XP multiplier of every driver; the
// player's driver adds its races and statistics, any other driver its race counts.
#include <algorithm>

#include "GameLib/Base/CQW_BEReader.h"
#include "GameLib/Base/CQW_BEWriter.h"
#include "Main/Career/CQW_RPG_DUX_Talents.h"
#include "Main/Career/CQW_RPG_DUX_Teams.h"
#include "Main/Career/CQW_RPG_Driver.h"

namespace {

// Each value of an array in turn: the writer takes values, the reader references.
template <class Stream, class Array>
void Fields(Stream& s, Array& values) {
    for (auto& v : values) s.Field(v);
}

}  // namespace

void CQW_RPG_Driver::SaveOnBuffer000(void* buffer) const {
    if (!buffer) return;
    CQW_BEWriter out(buffer, static_cast<unsigned int>(GetBufferLen000()));
    for (QWchar c : m_wszName) out.Field(static_cast<uint16_t>(c));
    out.Field(m_iXP);
    out.Field(m_iLevel);
    out.Field(m_poTalent ? m_poTalent->iId : int32_t(-1));
    out.Field(m_poTeam ? m_poTeam->iId : int32_t(-1));
    Fields(out, m_aiSkills);
    out.Field(m_iSkillPoints);
    out.Bytes(m_aucItemFlags, sizeof m_aucItemFlags);
    out.Field(m_fXPMult);
    out.Field(m_iTeamPalette);
    if (m_iId == 0) {
        Fields(out, m_aiBestPos);
        out.Field(m_iNWonRaces);
        Fields(out, m_aiWonRaces);
        out.Field(m_iNMedaledRaces);
        Fields(out, m_aiMedaledRaces);
        out.Field(m_iMaxInGameXP);
        out.Field(m_iPsycheOutCount);
        Fields(out, m_aiTimesInPos);
        out.Field(m_iDistance);
        out.Field(m_iKOCount);
        out.Field(m_fTotalTime);
        out.Field(m_fTigerTime);
        out.Field(m_iWrecks);
        out.Field(m_iRacesDone);
        out.Field(m_iOvertakes);
        out.Field(m_iCleanLaps);
        out.Field(m_iVictories);
    } else {
        out.Field(m_iRacesDone);
        for (int i = 0; i < 3; ++i) out.Field(m_aiTimesInPos[i]);
    }
}

void CQW_RPG_Driver::LoadFromBuffer000(const void* buffer, const CQW_RPG_DUX_Talents* talents,
                                       const CQW_RPG_DUX_Teams* teams) {
    if (!buffer) return;
    CQW_BEReader in(buffer, static_cast<unsigned int>(GetBufferLen000()));
    for (QWchar& c : m_wszName) {
        uint16_t unit = 0;
        in.Field(unit);
        c = unit;
    }
    // A name that fills its field without ending is cut to 31 units.
    m_wszName[kNameUnits - 1] = 0;
    in.Field(m_iXP);
    in.Field(m_iLevel);
    // Levels are 1 to 41: a level outside them comes from no good save.
    m_iLevel = std::clamp(m_iLevel, int32_t(1), int32_t(kMaxLevel));
    int32_t talent = -1;
    int32_t team = -1;
    in.Field(talent);
    in.Field(team);
    m_poTalent = talents ? talents->GetTalent(talent) : nullptr;
    m_poTeam = teams ? teams->GetTeam(team) : nullptr;
    Fields(in, m_aiSkills);
    in.Field(m_iSkillPoints);
    in.Bytes(m_aucItemFlags, sizeof m_aucItemFlags);
    in.Field(m_fXPMult);
    in.Field(m_iTeamPalette);
    if (m_iId != 0) {
        in.Field(m_iRacesDone);
        for (int i = 0; i < 3; ++i) in.Field(m_aiTimesInPos[i]);
        return;
    }
    Fields(in, m_aiBestPos);
    in.Field(m_iNWonRaces);
    Fields(in, m_aiWonRaces);
    in.Field(m_iNMedaledRaces);
    Fields(in, m_aiMedaledRaces);
    // The lists hold 200 races.
    m_iNWonRaces = std::clamp(m_iNWonRaces, int32_t(0), int32_t(kMaxRaces));
    m_iNMedaledRaces = std::clamp(m_iNMedaledRaces, int32_t(0), int32_t(kMaxRaces));
    in.Field(m_iMaxInGameXP);
    in.Field(m_iPsycheOutCount);
    Fields(in, m_aiTimesInPos);
    in.Field(m_iDistance);
    in.Field(m_iKOCount);
    in.Field(m_fTotalTime);
    in.Field(m_fTigerTime);
    in.Field(m_iWrecks);
    in.Field(m_iRacesDone);
    in.Field(m_iOvertakes);
    in.Field(m_iCleanLaps);
    in.Field(m_iVictories);
    // An item fitted but not owned comes off and a type left bare gets its base item back,
    // one type after the other: the multiplier is a float sum, and a save read back must
    // give the same bits as the game that wrote it.
    for (int type = 0; type < CQW_RPG_Names::kNItemTypes; ++type) {
        const int fitted = GetFittedItem(type);
        if (fitted >= 0 && !AlreadyGotItem(type, fitted)) UnfitItem(type);
        if (GetFittedItem(type) < 0 && AlreadyGotItem(type, 0)) FitItem(type, 0);
    }
    std::copy(std::begin(m_aiBestPos), std::end(m_aiBestPos), m_aiPrevBestPos);
}

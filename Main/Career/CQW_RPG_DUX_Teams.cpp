/*
 * Fills team records from an XML document and answers questions about them by season and category.
 * Two numberings are in use: a team's id, set while loading, and its number within a season, which
 * GetTeamInSeason resolves by counting matches in table order. GetNewTeamForSeason works entirely
 * in the second one, from the used list to its result. The counts are summed on each call from the
 * records, so they follow changes to them.
 */
#include "Main/Career/CQW_RPG_DUX_Teams.h"

#include <string>

#include "Main/Career/CQW_RPG_Names.h"
#include "Main/Career/CQW_RPG_Random.h"
#include "Main/Career/CQW_RPG_XmlFile.h"

const char* const CQW_RPG_DUX_Teams::kFile = "DATA\\Teams.xml";

namespace {

using X = CQW_RPG_XmlFile;

void ReadTeam(CQW_AbsXmlElement* element, CQW_RPG_Team& team) {
    X::CopyText(team.szTag, sizeof team.szTag, X::Tag(element));
    X::WideAttribute(element, "Name", team.wszName, CQW_RPG_Team::kNameUnits);
    team.iTextRow = X::AttributeInt(element, "TextRow");
    team.iCategoryId = X::AttributeInt(element, "CategoryId");
    team.iPaintwork = X::AttributeInt(element, "Paintwork");
    team.iColor = X::AttributeInt(element, "Color");
    team.iClassID = X::AttributeInt(element, "ClassID");
    X::CopyText(team.szDriverTexture, sizeof team.szDriverTexture, X::Attribute(element, "DriverTexture"));
    const std::string season = X::Attribute(element, "Season");
    const int s = X::IndexOf(season, CQW_RPG_Names::kSeasons, CQW_RPG_Names::kNSeasons);
    // An unknown season leaves iSeason as it was; the team is kept.
    if (s < 0)
        X::IdNotValid(season);
    else
        team.iSeason = s;
    // The children, whatever their tags, are the XP multipliers in order; the table has
    // one per XP event kind and the rest is dropped.
    int n = 0;
    for (CQW_AbsXmlElement* e = X::FirstChild(element); e && n < CQW_RPG_Team::kXPMults; e = X::Next(e)) {
        team.afXPMult[n++] = X::Float(e);
    }
}

}  // namespace

bool CQW_RPG_DUX_Teams::LoadFromXML(const char* fileName) {
    return Load(fileName, [](CQW_AbsXmlElement* e, CQW_RPG_Team& team, int id) {
        team.iId = id;
        ReadTeam(e, team);
    });
}

int CQW_RPG_DUX_Teams::GetNOfTeamsInSeason(int season) const {
    int n = 0;
    for (int i = 0; i < m_iCount; ++i) n += m_apoRecords[i]->iSeason == season;
    return n;
}

CQW_RPG_Team* CQW_RPG_DUX_Teams::GetTeamInSeason(int season, int n) const {
    for (int i = 0; i < m_iCount; ++i) {
        // The decrement must stay last in the condition, so that only teams of the season are
        // counted. With n = 1 the first match is passed over and the second returned; a negative n
        // finds none.
        if (m_apoRecords[i]->iSeason == season && n-- == 0) return m_apoRecords[i];
    }
    return nullptr;
}

int CQW_RPG_DUX_Teams::GetNOfTeamsCategory() const {
    int n = 0;
    for (int i = 0; i < m_iCount; ++i) {
        bool seen = false;
        // A category counts only at its first appearance: CategoryIds 4, 7, 4 give 2.
        for (int j = 0; j < i && !seen; ++j) seen = m_apoRecords[j]->iCategoryId == m_apoRecords[i]->iCategoryId;
        n += !seen;
    }
    return n;
}

CQW_RPG_Team* CQW_RPG_DUX_Teams::GetTeamByCategory(int category) const {
    for (int i = 0; i < m_iCount; ++i) {
        if (m_apoRecords[i]->iCategoryId == category) return m_apoRecords[i];
    }
    return nullptr;
}

CQW_RPG_Team* CQW_RPG_DUX_Teams::GetSelectedByPlayerInSeason(int season) const {
    for (int i = 0; i < m_iCount; ++i) {
        if (m_apoRecords[i]->iSeason == season && m_apoRecords[i]->bChosenByPlayer) return m_apoRecords[i];
    }
    return nullptr;
}

int CQW_RPG_DUX_Teams::GetNOfTimesInPos(int category, int position) const {
    // Guards the index into aiTimesInPos; other positions count as no finishes.
    if (position < 0 || position >= 3) return 0;
    int n = 0;
    for (int i = 0; i < m_iCount; ++i) {
        if (m_apoRecords[i]->iCategoryId == category) n += m_apoRecords[i]->aiTimesInPos[position];
    }
    return n;
}

int CQW_RPG_DUX_Teams::GetNOfRaces(int category) const {
    int n = 0;
    for (int i = 0; i < m_iCount; ++i) {
        if (m_apoRecords[i]->iCategoryId == category) n += m_apoRecords[i]->iRaces;
    }
    // Two team members with 5 races each sum to 10 and give 5; an odd sum is rounded down.
    return n / 2;
}

int CQW_RPG_DUX_Teams::GetNewTeamForSeason(int season, const int* used, int usedCount, CQW_RPG_Random& random) const {
    // A null list counts as empty, so every team of the season is acceptable.
    if (!used) usedCount = 0;
    // Both k and the used entries are numbers within the season, not team ids. A used number that
    // matches no team still bars an equal k, but has no ClassID to compare.
    auto accept = [&](int k) {
        const CQW_RPG_Team* team = GetTeamInSeason(season, k);
        for (int i = 0; i < usedCount; ++i) {
            if (k == used[i]) return false;
            const CQW_RPG_Team* other = GetTeamInSeason(season, used[i]);
            if (team && other && team->iClassID == other->iClassID) return false;
        }
        return true;
    };
    return random.DrawUntil(GetNOfTeamsInSeason(season), accept);
}

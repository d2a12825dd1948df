// The teams of "DATA\Teams.xml", in file order (a team's id is its position in the file),
// and the questions the career asks of them by season and category. At most kCapacity
// teams: further ones are read and dropped.
#pragma once
#include <cstdint>

#include "Main/Career/CQW_RPG_Team.h"
#include "Main/Career/TQW_RPG_Table.h"

class CQW_RPG_Random;

class CQW_RPG_DUX_Teams : public TQW_RPG_Table<CQW_RPG_Team, 50> {
public:
    static const char* const kFile;  // "DATA\Teams.xml"

    // Appends the file's teams; false when the document cannot be loaded.
    bool LoadFromXML(const char* fileName);

    int GetNOfTeams() const { return m_iCount; }
    // The team at that table position (its id), null outside the table.
    CQW_RPG_Team* GetTeam(int id) const { return At(id); }
    // The id of the team whose tag is tag, -1 when none.
    int FindByTag(const char* tag) const { return FindIdByTag(tag); }

    int GetNOfTeamsInSeason(int season) const;
    // The n-th team of the season (from 0), null when there are fewer.
    CQW_RPG_Team* GetTeamInSeason(int season, int n) const;
    // The number of different CategoryIds.
    int GetNOfTeamsCategory() const;
    CQW_RPG_Team* GetTeamByCategory(int category) const;
    CQW_RPG_Team* GetSelectedByPlayerInSeason(int season) const;
    // Over the teams of the category: finishes in position (0 ... 2), and races (every
    // race counts once per team member, so the sum is halved).
    int GetNOfTimesInPos(int category, int position) const;
    int GetNOfRaces(int category) const;
    // A team of the season (its number within the season) for the grid: drawn until it is
    // none of the used ones and its ClassID differs from each of theirs. After
    // CQW_RPG_Random::kMaxDraws draws the first such team is taken; -1 when there is none.
    int GetNewTeamForSeason(int season, const int* used, int usedCount, CQW_RPG_Random& random) const;
};

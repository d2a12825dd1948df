/*
 * Tallies a team's races; positions outside 0 to 2 add only to iRaces.
 */
#include "Main/Career/CQW_RPG_Team.h"

void CQW_RPG_Team::UpdateTeamStats(int position) {
    if (position >= 0 && position < 3) ++aiTimesInPos[position];
    ++iRaces;
}

#include "Main/Career/CQW_RPG_SpecialEventItem.h"

#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Team.h"

namespace {

using Race = CQW_RPG_Race;
using D = CQW_RPG_DynastyMode;

// Races are won (or medalled) in the lists of the player's driver the races refer to.
bool Won(const Race* r) { return r && r->GetPlayerDriver() && r->GetPlayerDriver()->HasWonRace(r->GetId()); }
bool Medaled(const Race* r) { return r && r->GetPlayerDriver() && r->GetPlayerDriver()->HasMedaledRace(r->GetId()); }

// Season races of a season and championship: how many there are, how many are won or
// medalled.
int SeasonRaces(const D& d, int season, int championship) {
    return d.GetNOfEventsForModality(Race::eSeason, season, championship, 0, 0);
}
template <class Count>
int SeasonRacesThat(const D& d, int season, int championship, Count count) {
    int n = 0;
    for (int e = 0; e < SeasonRaces(d, season, championship); ++e) {
        n += count(d.GetRaceByModeAndEventId(Race::eSeason, season, championship, 0, 0, e));
    }
    return n;
}
// Won Season races over championships 0 ... last.
int WonInSeason(const D& d, int season, int last) {
    int n = 0;
    for (int c = 0; c <= last; ++c) n += SeasonRacesThat(d, season, c, Won);
    return n;
}
int RacesInSeason(const D& d, int season, int last) {
    int n = 0;
    for (int c = 0; c <= last; ++c) n += SeasonRaces(d, season, c);
    return n;
}
}  // namespace

bool CQW_RPG_SpecialEventItem::IsConditionAchieved(const CQW_RPG_Driver* driver,
                                                   const CQW_RPG_DynastyMode* dynasty) const {
    if (!driver) return false;
    if (oReward.iTeam != -1 && (!driver->GetTeam() || driver->GetTeam()->iId != oReward.iTeam)) return false;
    switch (iKind) {
    case eEvents:
        for (int i = 0; i < iNOfEvents; ++i) {
            if (!driver->HasWonRace(aiEvents[i])) return false;
        }
        return true;
    case eXP:
        return driver->GetXP() >= iXPThreshold;
    case eLevel:
        return driver->GetLevel() >= iLevelThreshold;
    case eInGameXP:
        return driver->GetMaxInGameXPWon() >= iInGameXPThreshold;
    case eBreakdowns:
        return driver->GetPsycheOutCount() >= iPsycheOutThreshold;
    case eVictories:
        return driver->GetNOfVictories() >= iVictoriesThreshold;
    case eRace:
        return driver->HasWonRace(iRace);
    default:
        break;
    }
    if (!dynasty) return false;
    const D& d = *dynasty;
    switch (iKind) {
    case eChampionship:
        return SeasonRacesThat(d, iSeason, iChampionship, Won) == SeasonRaces(d, iSeason, iChampionship);
    case eChampionshipComplete:
        return SeasonRacesThat(d, iSeason, iChampionship, Medaled) == SeasonRaces(d, iSeason, iChampionship);
    case eSeason:
        // Every race of the open championships won. The Hidden championship's races are
        // not asked for, nor are its wins counted: counted, a player who won them as well
        // as every other race would never earn the award.
        return WonInSeason(d, iSeason, Race::kHidden - 1) == RacesInSeason(d, iSeason, Race::kHidden - 1);
    case eChallenge:
        return d.AllChallengesOfTypeWon(iChallengeType);
    case eAllSeasons:
        for (int s = 0; s < D::kNSeasons; ++s) {
            if (WonInSeason(d, s, Race::kHidden) != RacesInSeason(d, s, Race::kHidden)) return false;
        }
        return true;
    case eAllChallenges:
        return d.AllChallengesCompleted();
    default:
        return false;
    }
}

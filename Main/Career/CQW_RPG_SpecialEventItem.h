// One conditional award of "DATA\Awards.xml": a condition on the career (a level reached,
// races, a championship, a season, challenges won ...) and the reward given to the
// driver once it holds, with the team the driver must drive for (-1: any).
#pragma once
#include <cstdint>

#include "Main/Career/CQW_RPG_Award.h"

class CQW_RPG_Driver;
class CQW_RPG_DynastyMode;

class CQW_RPG_SpecialEventItem {
public:
    // Condition kinds ("Type" of the condition element); -1 for a type the file names
    // wrongly, which is never met.
    enum EKind {
        eNone = -1,
        eEvents = 0,
        eXP = 1,
        eLevel = 2,
        eInGameXP = 3,
        eBreakdowns = 4,
        eVictories = 5,
        eRace = 6,
        eChampionship = 7,
        eChampionshipComplete = 8,
        eSeason = 9,
        eChallenge = 10,
        eAllSeasons = 11,
        eAllChallenges = 12,
    };
    static constexpr int kMaxEvents = 200;

    // Whether the condition holds for the driver (its team first, when the reward names
    // one); the pending flag is the caller's.
    bool IsConditionAchieved(const CQW_RPG_Driver* driver, const CQW_RPG_DynastyMode* dynasty) const;

    int32_t iKind = eNone;
    char szDescKey[52] = {};
    int32_t iDescRow = 0;
    int32_t iNOfEvents = 0;
    int32_t aiEvents[kMaxEvents] = {};  // race ids, -1 for a name of no race
    int32_t iXPThreshold = 0;
    int32_t iLevelThreshold = 0;
    int32_t iInGameXPThreshold = 0;
    int32_t iPsycheOutThreshold = 0;
    int32_t iVictoriesThreshold = 0;
    int32_t iRace = 0;
    int32_t iSeason = 0;
    int32_t iChampionship = 0;
    int32_t iChallengeType = 0;
    CQW_RPG_Award oReward;
    bool bPending = true;
};

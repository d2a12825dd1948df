// One award: what a race or a conditional award gives a driver (CQW_RPG_Driver::GiveAward).
// A random-item award is rewritten into the item award it turned out to be.
#pragma once
#include <cstdint>

struct CQW_RPG_Award {
    enum EType {
        eNone = -1,
        eItem = 0,
        eCar = 1,
        eTrophy = 2,
        eXP = 3,
        eSkillPoint = 4,
        eRandomItem = 5,
        eTrack = 6,
        eSpecificSkillPoint = 7,
    };

    int32_t iType = eNone;
    int32_t iItemType = 0;  // Item: type and index within the type (-1 both: no such item)
    int32_t iItemIndex = 0;
    char cItemGroup = 0;       // RandomItem: the group drawn from
    int32_t iCarId = 0;        // Car (-1: no such car)
    int32_t iTrophyId = 0;     // Trophy
    int32_t iXP = 0;           // XP
    int32_t iSkillPoints = 0;  // SkillPoint, SpecificSkillPoint
    int32_t iTrackId = 0;      // Track (-1: no such track)
    int32_t iTeam = -1;        // the team a driver must drive for to earn a conditional award
    int32_t iSkillIndex = 0;   // SpecificSkillPoint
};

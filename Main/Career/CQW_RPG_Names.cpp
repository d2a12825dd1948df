/*
 * Holds the name tables whose positions are the career's stat, skill, item type and season
 * indices, and looks a skill name up in them by exact comparison.
 */
#include "Main/Career/CQW_RPG_Names.h"

#include <cstring>

namespace CQW_RPG_Names {

const char* const kStats[kNStats] = {"Grip",         "NitroTank", "Stability",   "MaxSpeed",  "Handling",
                                     "Acceleration", "Braking",   "NitroRefill", "Resistance"};
const char* const kSkills[kNSkills] = {"Confidence", "Hindsight", "Concentration", "Intimidation", "Precision",
                                       "Reflexes",   "Timing",    "Presentiment",  "Cunning"};
const char* const kItemTypes[kNItemTypes] = {"Body", "Suspensions", "Engine", "Brakes"};
const char* const kSeasons[kNSeasons] = {"Rookie", "Amateur", "Professional", "Veteran"};

}  // namespace CQW_RPG_Names

int GetSkillId(const char* name) {
    if (!name) return 0;
    for (int i = 0; i < CQW_RPG_Names::kNSkills; ++i) {
        if (std::strcmp(name, CQW_RPG_Names::kSkills[i]) == 0) return i;
    }
    // A null or unknown name gives the same result as "Confidence", so callers cannot tell them
    // apart.
    return 0;
}

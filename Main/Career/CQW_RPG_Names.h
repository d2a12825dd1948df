// The career's index orders and their names in the data files: stats (items, cars, the
// rule tables), skills (drivers, talents, races, awards), item types and seasons.
#pragma once

namespace CQW_RPG_Names {

constexpr int kNStats = 9;      // 0 Grip ... 8 Resistance
constexpr int kNSkills = 9;     // 0 Confidence ... 8 Cunning
constexpr int kNItemTypes = 4;  // 0 Body, 1 Suspensions, 2 Engine, 3 Brakes
constexpr int kNSeasons = 4;    // 0 Rookie ... 3 Veteran

// Stat names as tags of item and car children ("Grip", "NitroTank", ...).
extern const char* const kStats[kNStats];
// Skill names ("Confidence", ..., "Cunning").
extern const char* const kSkills[kNSkills];
extern const char* const kItemTypes[kNItemTypes];
extern const char* const kSeasons[kNSeasons];

}  // namespace CQW_RPG_Names

// The skill index of a skill name, compared with letter case; any other text gives 0.
int GetSkillId(const char* name);

// The check of a whole career block against the live career, before any of it is read:
// a save from a memory card may be damaged or made up, and the career's own readers
// take its counts, ids and flags as they are.
#include "GameLib/Base/CQW_BEReader.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Saves/CDUX_SaveGame.h"
#include "Platform/Host/ByteOrder.h"

namespace {

using Driver = CQW_RPG_Driver;

// Offsets in a driver record: the name, XP and level come before the talent and team
// ids; after the skills, skill points, item flags, XP multiplier, team palette and best
// positions of the player come the won races and then the medalled races, each a count
// and a list of kMaxRaces ids.
constexpr unsigned int kTalentId = 2 * Driver::kNameUnits + 8;
constexpr unsigned int kTeamId = kTalentId + 4;
constexpr unsigned int kWonCount = kTeamId + 4 + 4 * CQW_RPG_Names::kNSkills + 4 +
                                   CQW_RPG_Names::kNItemTypes * Driver::kNItemsPerType * 2 + 8 + 4 * Driver::kMaxRaces;
constexpr unsigned int kMedalledCount = kWonCount + 4 + 4 * Driver::kMaxRaces;
static_assert(kMedalledCount + 4 + 4 * Driver::kMaxRaces < Driver::kBufferLen000Player, "the player's lists fit");

int32_t Int(const unsigned char* at) { return static_cast<int32_t>(Host::LoadBE32(at)); }

bool IsFlag(unsigned char byte) { return byte <= 1; }

// A talent and a team id each resolve in their table or are -1.
bool AreIdsSound(const unsigned char* record, CQW_RPG_System& career) {
    const int32_t talent = Int(record + kTalentId);
    const int32_t team = Int(record + kTeamId);
    return (talent == -1 || career.GetTalents()->GetTalent(talent)) && (team == -1 || career.GetTeams()->GetTeam(team));
}

bool IsCountSound(int32_t count) { return count >= 0 && count <= Driver::kMaxRaces; }

}  // namespace

bool CDUX_SaveGame001::IsSound(const unsigned char* block) {
    CQW_RPG_System& career = *m_oModel.GetRPGSystem();
    const SLayout l = GetLayout();
    if (!AreIdsSound(block, career) || !IsCountSound(Int(block + kWonCount)) ||
        !IsCountSound(Int(block + kMedalledCount)))
        return false;
    const CQW_RPG_Opponents& opponents = *career.GetOpponents();
    const unsigned int lineUp = l.uiProgression - 4 * CQW_RPG_Opponents::kLineUp;
    for (unsigned int at = l.uiOpponents; at < lineUp; at += Driver::kBufferLen000Other) {
        if (!AreIdsSound(block + at, career)) return false;
    }
    for (int slot = 0; slot < CQW_RPG_Opponents::kLineUp; ++slot) {
        const int32_t id = Int(block + lineUp + 4 * slot);
        // An existing opponent, none, or the slot's place in the line-up a career
        // starts with (1 to 7), which a career of fewer opponents keeps and writes.
        if (id != -1 && !opponents.GetOpponent(id) && id != slot + 1) return false;
    }
    const int awards = career.GetSpecialEvents()->GetNOfItems();
    for (int i = 0; i < awards && i < static_cast<int>(kAwardBytes); ++i) {
        if (!IsFlag(block[l.uiAwards + i])) return false;
    }
    for (int i = 0; i < career.GetDUXItems()->GetNOfItems(); ++i) {
        if (!IsFlag(block[l.uiItems + i])) return false;
    }
    return true;
}

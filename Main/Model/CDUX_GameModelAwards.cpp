// The conditional awards a race grants, and the table of them the award screens show.
#include <cstring>
#include <utility>

#include "Main/Career/CQW_RPG_SpecialEventItem.h"
#include "Main/Model/CDUX_GameModel.h"

bool CDUX_GameModel::AwardsUpdate() {
    m_iUnlockViewKind = -1;
    if (!m_bAwardsUpdated) {
        m_iAwardSource = eAS_None;
        m_iAwardKind = -1;
        std::memset(m_aapoPending, 0, sizeof m_aapoPending);
        std::memset(m_aaiPendingCount, 0, sizeof m_aaiPendingCount);
        CQW_RPG_Driver* player = m_oRPGSystem.GetPlayerDriver();
        const CQW_RPG_DynastyMode* dynasty = m_oRPGSystem.GetDynastyMode();
        const CQW_RPG_SpecialEvents& awards = *m_oRPGSystem.GetSpecialEvents();
        bool granted = false;
        // An award can bring one before it within reach (XP that reaches a level): after
        // each grant the scan starts again from the first. Each grant clears a pending
        // flag, so the scans end.
        for (bool found = true; found;) {
            found = false;
            for (int i = 0; i < awards.GetNOfItems(); ++i) {
                CQW_RPG_SpecialEventItem* item = awards.GetItem(i);
                if (!item->bPending || !item->IsConditionAchieved(player, dynasty)) continue;
                item->bPending = false;
                player->GiveAward(&item->oReward);
                AddPendingAward(item);
                granted = found = true;
                break;
            }
        }
        m_bAwardsUpdated = true;
        return granted;
    }
    for (int type = 0; type < kNAwardTypes; ++type) {
        if (IsGlobalAwardAvail(type, nullptr, false, -1)) return true;
        m_iAwardSource = eAS_Race;
        m_iAwardKind = type;
    }
    return false;
}

void CDUX_GameModel::AddPendingAward(CQW_RPG_SpecialEventItem* item) {
    // The type after the grant: a random item is listed as the item it gave. An award of
    // no known type is not listed, and a full list takes no more (the award is given all
    // the same).
    const int type = item->oReward.iType;
    if (type < 0 || type >= kNAwardTypes) return;
    int32_t& count = m_aaiPendingCount[type][eAS_Global];
    if (count >= kMaxPendingAwards) return;
    m_aapoPending[type][count++] = item;
}

bool CDUX_GameModel::IsGlobalAwardAvail(int kind, bool* none, bool consume, int index) {
    m_iAwardSource = eAS_Global;
    m_iAwardKind = kind;
    const bool known = kind >= 0 && kind < kNAwardTypes;
    const int n = known ? m_aaiPendingCount[kind][eAS_Global] : 0;
    if (index >= 0 && index < n) std::swap(m_aapoPending[kind][n - 1], m_aapoPending[kind][index]);
    if (none) *none = n == 0;
    if (n <= 0) return false;
    if (consume) --m_aaiPendingCount[kind][eAS_Global];
    return m_aapoPending[kind][n - 1] != nullptr;
}

int CDUX_GameModel::GetNOfPendingAwards(int kind, int source) const {
    if (kind < 0 || kind >= kNAwardTypes || source < eAS_Global || source > eAS_Race) return 0;
    return m_aaiPendingCount[kind][source];
}

CQW_RPG_SpecialEventItem* CDUX_GameModel::GetPendingAward(int kind, int index) const {
    if (kind < 0 || kind >= kNAwardTypes || index < 0 || index >= m_aaiPendingCount[kind][eAS_Global]) return nullptr;
    return m_aapoPending[kind][index];
}

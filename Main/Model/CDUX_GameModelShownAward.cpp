// Which listed award the gear-award screen shows.
#include "Main/Model/CDUX_GameModel.h"

CQW_RPG_SpecialEventItem* CDUX_GameModel::GetShownGlobalAward(int kind) const {
    if (kind < 0 || kind >= kNAwardTypes) return nullptr;
    // The flow takes an award off its list before the screen opens: it stays in the slot
    // just past the count until the next update empties the lists.
    const int n = m_aaiPendingCount[kind][eAS_Global];
    if (n < kMaxPendingAwards && m_aapoPending[kind][n]) return m_aapoPending[kind][n];
    return n > 0 ? m_aapoPending[kind][n - 1] : nullptr;
}

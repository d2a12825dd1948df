// The driver's experience and levels, and the awards it is given.
#include <cstdint>

#include "Main/Career/CQW_RPG_DUX_Items.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_Int.h"
#include "Main/Career/CQW_RPG_Random.h"

using CQW_RPG_Int::Add;

// The XP is added even at the top level or without thresholds; only the level-up is skipped then.
// One gain can pass several thresholds: at level 1, with entry 1 at 100, entry 2 at 250 and entry
// 3 at 500, a total of 260 ends at level 3 and pays the skill points twice.
bool CQW_RPG_Driver::IncXP(int xp) {
    m_iXP = Add(m_iXP, xp);
    if (m_iLevel >= kMaxLevel || !m_piLevelTresholds) return false;
    bool gained = false;
    // Entry l of the thresholds is the XP at which level l + 1 starts.
    while (m_iLevel >= 0 && m_iLevel < kMaxLevel && m_iXP >= m_piLevelTresholds[m_iLevel]) {
        ++m_iLevel;
        m_bHasLeveled = true;
        m_iSkillPoints = Add(m_iSkillPoints, Pars().iLevelingSkillPoints);
        gained = true;
    }
    return gained;
}

void CQW_RPG_Driver::GiveAward(CQW_RPG_Award* award) {
    if (!award) return;
    switch (award->iType) {
    case CQW_RPG_Award::eXP:
        IncXP(award->iXP);
        break;
    case CQW_RPG_Award::eItem:
        if (!IsItemOwned(award->iItemType, award->iItemIndex)) SetItemOwned(award->iItemType, award->iItemIndex, true);
        if (m_poItems) {
            // An item the driver owned already is marked new as well.
            if (CQW_RPG_Item* item = m_poItems->GetItem(award->iItemType, award->iItemIndex)) item->bNew = true;
        }
        break;
    case CQW_RPG_Award::eCar:
        AddOwnedCar(award->iCarId);
        break;
    case CQW_RPG_Award::eSkillPoint:
        m_iSkillPoints = Add(m_iSkillPoints, award->iSkillPoints);
        break;
    case CQW_RPG_Award::eSpecificSkillPoint:
        SetSkill(award->iSkillIndex, Add(GetSkill(award->iSkillIndex), award->iSkillPoints));
        break;
    case CQW_RPG_Award::eTrack:
        AddOwnedTrack(award->iTrackId);
        break;
    case CQW_RPG_Award::eRandomItem:
        GiveRandomItem(*award);
        break;
    default:  // a trophy, or no award: nothing of the driver changes
        break;
    }
}

void CQW_RPG_Driver::GiveRandomItem(CQW_RPG_Award& award) {
    if (!m_poItems || !m_poRandom) return;
    // The items of the group in table order; only items with flags can be given.
    CQW_RPG_Item* group[CQW_RPG_DUX_Items::kCapacity];
    int count = 0;
    for (int i = 0; i < m_poItems->GetNOfItems(); ++i) {
        CQW_RPG_Item* item = m_poItems->GetItemAt(i);
        if (item->cGroup == award.cItemGroup) group[count++] = item;
    }
    auto canGive = [&](int k) {
        const CQW_RPG_Item* item = group[k];
        // The range checks come first, so AlreadyGotItem is asked only about a valid type and
        // index.
        return item->iIndex >= 0 && item->iIndex < kNItemsPerType && item->iType >= 0 &&
               item->iType < CQW_RPG_Names::kNItemTypes && !AlreadyGotItem(item->iType, item->iIndex);
    };
    bool any = false;
    // DrawUntil is called only when at least one position passes canGive. An empty group, or one
    // with nothing left to give, leaves the award an eRandomItem and the driver unchanged.
    for (int k = 0; k < count && !any; ++k) any = canGive(k);
    if (!any) return;
    const int drawn = m_poRandom->DrawUntil(count, canGive);
    CQW_RPG_Item* item = group[drawn];
    SetItemOwned(item->iType, item->iIndex, true);
    // The award is rewritten in place to name the item drawn, so its holder can tell what was
    // given; passing it to GiveAward again gives this same item instead of drawing another.
    award.iType = CQW_RPG_Award::eItem;
    award.iItemType = item->iType;
    award.iItemIndex = item->iIndex;
    item->bNew = true;
}

// The opponents' ids, their generation from the name lists and the season line-up.
#include "Main/Career/CQW_RPG_Opponents.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "Core/NoxNew.h"
#include "Main/Career/CQW_RPG_DUX_Items.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_Int.h"
#include "Main/Career/CQW_RPG_Item.h"
#include "Main/Career/CQW_RPG_Random.h"
#include "Main/Career/CQW_RPG_Team.h"
#include "Main/Career/CQW_RPG_XmlFile.h"

const char* const CQW_RPG_Opponents::kFile = "DATA\\Opponents.xml";
const char* const CQW_RPG_Opponents::kNamesFile = "DATA\\RandomNames.xml";

namespace {

using X = CQW_RPG_XmlFile;

constexpr int kMaxLevel = CQW_RPG_Driver::kMaxLevel;

// With a count of 0 the array is never read, so a null pointer is fine then.
bool Taken(const int* taken, int count, int slot) {
    for (int i = 0; i < count; ++i) {
        if (taken[i] == slot) return true;
    }
    return false;
}

}  // namespace

CQW_RPG_Opponents::CQW_RPG_Opponents() {
    for (int slot = 0; slot < kLineUp; ++slot) m_aiLineUp[slot] = slot + 1;
}

CQW_RPG_Opponents::~CQW_RPG_Opponents() {
    // Both arrays own their drivers; the line-up holds only ids and has nothing to free.
    for (int i = 0; i < m_iNGenerated; ++i) NOX::NOX_SAFE_DELETE(m_apoGenerated[i]);
    for (int i = 0; i < m_iNFile; ++i) NOX::NOX_SAFE_DELETE(m_apoFile[i]);
}

CQW_RPG_Driver* CQW_RPG_Opponents::NewDriver() const {
    CQW_RPG_Driver* d = NOX_NEW CQW_RPG_Driver();
    if (!d) return nullptr;
    d->SetItems(m_oTables.poItems);
    d->SetLevelTresholds(m_oTables.piLevelTresholds);
    d->SetSkillLevels(m_oTables.piSkillLevels);
    d->SetGameParRules(m_oTables.pafGameParRules);
    d->SetGeneralPars(m_oTables.poPars);
    d->SetGameParStatIndices(m_oTables.piGameParStatIndices);
    d->SetRandom(m_oTables.poRandom);
    return d;
}

// With 3 generated and 2 file opponents, id 3 is m_apoGenerated[2], id 4 is m_apoFile[0] and id 5
// is m_apoFile[1]; 0, -1 and 6 give null. File ids therefore depend on the generated count and
// shift when it grows.
CQW_RPG_Driver* CQW_RPG_Opponents::GetOpponent(int id) const {
    if (id >= 1 && id <= m_iNGenerated) return m_apoGenerated[id - 1];
    if (id > m_iNGenerated && id <= m_iNGenerated + m_iNFile) return m_apoFile[id - m_iNGenerated - 1];
    return nullptr;
}

int CQW_RPG_Opponents::GetPermanentId(int k) const {
    for (int id = 1; id <= GetNOfOpponents(); ++id) {
        // The short-circuit lets k fall only on permanent opponents: if ids 4, 6 and 9 are
        // permanent, k = 1 passes 4 and returns 6. A negative k never meets 0 and ends in -1.
        if (GetOpponent(id)->IsPermanent() && k-- == 0) return id;
    }
    return -1;
}

int CQW_RPG_Opponents::GetNonPermanentId(int k) const {
    for (int id = 1; id <= GetNOfOpponents(); ++id) {
        if (!GetOpponent(id)->IsPermanent() && k-- == 0) return id;
    }
    return -1;
}

int CQW_RPG_Opponents::FindFileOpponentByTag(const char* tag) const {
    if (!tag) return -1;
    for (int i = 0; i < m_iNFile; ++i) {
        if (std::string(m_apoFile[i]->GetTag()) == tag) return m_iNGenerated + i + 1;
    }
    return -1;
}

// ---- name lists and generation ------------------------------------------------------

bool CQW_RPG_Opponents::LoadRandNamesFromXML(const char* fileName) {
    X file(fileName);
    if (!file.Root()) return false;
    CQW_AbsXmlElement* firstNames = X::FirstChild(file.Root());
    // The two lists are told apart by their order under the root, not by their tags: first names
    // come first.
    CQW_AbsXmlElement* surnames = X::Next(firstNames);
    for (CQW_AbsXmlElement* e = X::FirstChild(firstNames); e && m_iNFirstNames < kMaxNames; e = X::Next(e)) {
        X::WideText(e, m_awszFirstNames[m_iNFirstNames++], kNameUnits);
    }
    for (CQW_AbsXmlElement* e = X::FirstChild(surnames); e && m_iNSurnames < kMaxNames; e = X::Next(e)) {
        X::WideText(e, m_awszSurnames[m_iNSurnames], kNameUnits);
        // Initials share the surname's index, so the count moves on only after both are written.
        X::WideAttribute(e, "Init", m_awszInitials[m_iNSurnames], kInitialsUnits);
        ++m_iNSurnames;
    }
    return true;
}

bool CQW_RPG_Opponents::GenerateNewOpponent(int index, int level, CQW_RPG_DUX_Items* items) {
    if (m_iNGenerated >= kMaxOpponents || level > kMaxLevel) return false;
    // Without names, or with every first name already given with this surname, there is
    // no new name: nobody is made.
    if (m_iNSurnames <= 0 || m_iNFirstNames <= 0 || !m_oTables.poRandom || index < 0) return false;
    const QWchar* surname = m_awszSurnames[index % m_iNSurnames];
    // The name a first name gives, as the driver keeps it (cut to 31 units), and whether
    // a generated opponent has it: found once per first name, as the draws ask.
    std::u16string names[kMaxNames];
    enum : uint8_t { eUnknown, eFree, eTaken };
    uint8_t state[kMaxNames] = {};
    auto free = [&](int k) {
        if (state[k] == eUnknown) {
            names[k] = std::u16string(m_awszFirstNames[k]) + u" " + surname;
            // The cut has to come before the comparison: two names that differ only past it would
            // end up identical in the drivers.
            if (names[k].size() >= CQW_RPG_Driver::kNameUnits) names[k].resize(CQW_RPG_Driver::kNameUnits - 1);
            state[k] = eFree;
            for (int g = 0; g < m_iNGenerated && state[k] == eFree; ++g) {
                if (names[k] == m_apoGenerated[g]->GetName()) state[k] = eTaken;
            }
        }
        return state[k] == eFree;
    };
    const int first = m_oTables.poRandom->DrawUntil(m_iNFirstNames, free);
    if (first < 0) return false;

    CQW_RPG_Driver* d = NewDriver();
    if (!d) return false;
    d->SetName(names[first].c_str());
    d->SetInitials(m_awszInitials[index % m_iNSurnames]);
    // The id matches the slot the driver takes below, index + 1, as GetOpponent expects. The count
    // rises only at the end, so an early return leaves no gap.
    d->SetId(m_iNGenerated + 1);
    d->SetItems(items);
    d->ResetToLevel(level);
    for (int type = 0; type < CQW_RPG_Names::kNItemTypes; ++type) {
        const CQW_RPG_Item* item = items ? items->GetSuitableItemForLevel(type, level, *m_oTables.poRandom) : nullptr;
        if (!item) continue;
        d->SetItemOwned(type, item->iIndex, true);
        // An item is fitted only when nothing of its type is fitted yet and the driver really owns
        // it after the call above.
        if (d->GetFittedItem(type) < 0 && d->AlreadyGotItem(type, item->iIndex)) d->FitItem(type, item->iIndex);
    }
    m_apoGenerated[m_iNGenerated++] = d;
    return true;
}

void CQW_RPG_Opponents::GenerateOpponents(int n, CQW_RPG_DUX_Items* items) {
    if (n > kMaxOpponents) return;
    // Multiplying before dividing spreads the levels evenly: for n = 100, i = 0 gives 1, i = 50
    // gives 2050 / 100 + 1 = 21 and i = 99 gives 41. As i stays below n, the maximum level is
    // never passed, and n of 0 or less skips the loop and its division.
    for (int i = 0; i < n; ++i) GenerateNewOpponent(i, kMaxLevel * i / n + 1, items);
}

// ---- the season line-up --------------------------------------------------------------

void CQW_RPG_Opponents::SortLineUpByXP() {
    auto xp = [this](int slot) {
        const CQW_RPG_Driver* d = GetLineUpDriver(slot);
        return d ? static_cast<int64_t>(d->GetXP()) : INT64_MIN;
    };
    for (int pass = 0; pass < kLineUp - 1; ++pass) {
        // Each pass sinks the lowest remaining XP to the end, so the next can stop one slot
        // earlier. The strict comparison leaves drivers with equal XP in their order.
        for (int i = 0; i + 1 < kLineUp - pass; ++i) {
            if (xp(i) < xp(i + 1)) std::swap(m_aiLineUp[i], m_aiLineUp[i + 1]);
        }
    }
}

void CQW_RPG_Opponents::UpdateListOfOpponents(int season, int level, CQW_RPG_DUX_Items*) {
    if (season <= 0) {
        for (int slot = 0; slot < kLineUp; ++slot) {
            // With fewer than seven permanent opponents the remaining slots get -1, which resolves
            // to no driver.
            m_aiLineUp[slot] = GetPermanentId(slot);
            if (CQW_RPG_Driver* d = GetLineUpDriver(slot)) d->ResetToLevel(1);
        }
        return;
    }
    // The three with most XP stay; the next four permanent opponents come in.
    SortLineUpByXP();
    // The draw range stays at 5 up to season 3, where 2 * 2 = 4 is still smaller, and grows from
    // season 4, which gives 6.
    const int spread = std::max(5, 2 * (season - 1));
    for (int slot = 3; slot < kLineUp; ++slot) {
        // Season 0 used permanent opponents 0 to 6, so season 1 brings in 7 to 10 and season 2
        // brings in 11 to 14, with no overlap.
        m_aiLineUp[slot] = GetPermanentId((season - 1) * 4 + 7 + (slot - 3));
        CQW_RPG_Driver* d = GetLineUpDriver(slot);
        if (!d || !m_oTables.poRandom) continue;
        // Level 10 with a spread of 5 gives 10 to 14; the saturating add keeps a huge level from
        // wrapping.
        d->ResetToLevel(CQW_RPG_Int::Add(level, m_oTables.poRandom->DrawIndex(spread)));
    }
}

int CQW_RPG_Opponents::GetCurOpponentForTeam(const CQW_RPG_Team* team, const int* taken, int takenCount) {
    if (!taken) takenCount = 0;
    if (team) {
        for (int slot = kLineUp - 1; slot >= 0; --slot) {
            const CQW_RPG_Driver* d = GetLineUpDriver(slot);
            if (!Taken(taken, takenCount, slot) && d && d->GetTeam() &&
                d->GetTeam()->iCategoryId == team->iCategoryId)
                return slot;
        }
        // Reached only when no free slot matched by category, so a class favourite never beats a
        // category match in a lower slot.
        for (int slot = kLineUp - 1; slot >= 0; --slot) {
            const CQW_RPG_Driver* d = GetLineUpDriver(slot);
            if (!Taken(taken, takenCount, slot) && d && d->GetFavTeamClass() == team->iClassID) return slot;
        }
    }
    if (!m_oTables.poRandom) return -1;
    return m_oTables.poRandom->DrawUntil(kLineUp, [&](int slot) { return !Taken(taken, takenCount, slot); });
}

// The driver's set-up, bookkeeping and items.
#include "Main/Career/CQW_RPG_Driver.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Main/Career/CQW_RPG_DUX_Items.h"
#include "XMLLib/CQW_XmlTextConv.h"

namespace {

// The values a driver reads when its owner handed it no general parameters.
const sRPG_GeneralPars& DefaultPars() {
    // Built once, on the first call, and kept until the program ends, so the reference that Pars()
    // returns stays valid.
    static const sRPG_GeneralPars pars = [] {
        sRPG_GeneralPars p{};
        ResetGeneralPars(p);
        return p;
    }();
    return pars;
}

// Guards the arrays indexed by race id; the won and medalled lists hold ids as values and do not
// use it.
bool ValidRace(int raceId) { return raceId >= 0 && raceId < CQW_RPG_Driver::kMaxRaces; }

}  // namespace

const sRPG_GeneralPars& CQW_RPG_Driver::Pars() const { return m_poGeneralPars ? *m_poGeneralPars : DefaultPars(); }

// The constructor relies on this to give a value to each member that has no initializer in the
// class, so a new member of that kind must be set here too. The table pointers are left out on
// purpose: Init calls this and then reads through them.
void CQW_RPG_Driver::ClearDriver() {
    m_iId = 0;
    std::memset(m_wszName, 0, sizeof m_wszName);
    std::memset(m_szTag, 0, sizeof m_szTag);
    std::memset(m_wszInitials, 0, sizeof m_wszInitials);
    m_iXP = 0;
    m_iLevel = 0;
    std::memset(m_aiSkills, 0, sizeof m_aiSkills);
    std::memset(m_aiSavedSkills, 0, sizeof m_aiSavedSkills);
    std::fill(std::begin(m_afOppSkillValues), std::end(m_afOppSkillValues), 0.0f);
    m_iSkillPoints = 0;
    std::memset(m_aucItemFlags, 0, sizeof m_aucItemFlags);
    // The base value that goes with no item fitted. FitItem and UnfitItem add and subtract bonuses
    // from it, so it has to be reset together with the item flags.
    m_fXPMult = 1.0f;
    m_bHasLeveled = false;
    m_poEquipedCar = nullptr;
    m_iNOwnedCars = 0;
    std::memset(m_aoOwnedCars, 0, sizeof m_aoOwnedCars);
    m_iNOwnedTracks = 0;
    std::memset(m_aiOwnedTracks, 0, sizeof m_aiOwnedTracks);
    ResetDriverStats();
    m_iCarPaintwork = 0;
    m_iCarColor = 0;
    m_poTalent = nullptr;
    m_poTeam = nullptr;
    m_oAIParams = SAIParameters();
    m_bPermanent = false;
    m_iTeamPalette = 0;
    m_iFavTeamClass = 0;
}

void CQW_RPG_Driver::ResetDriverStats() {
    m_iNWonRaces = 0;
    std::memset(m_aiWonRaces, 0, sizeof m_aiWonRaces);
    m_iNMedaledRaces = 0;
    std::memset(m_aiMedaledRaces, 0, sizeof m_aiMedaledRaces);
    m_iMaxInGameXP = 0;
    m_iPsycheOutCount = 0;
    std::memset(m_aiTimesInPos, 0, sizeof m_aiTimesInPos);
    m_iDistance = 0;
    m_iKOCount = 0;
    m_fTotalTime = 0.0f;
    m_fTigerTime = 0.0f;
    m_iWrecks = 0;
    m_iRacesDone = 0;
    m_iOvertakes = 0;
    m_iCleanLaps = 0;
    m_iVictories = 0;
    // std::memset writes single bytes and could not store 99 in an int32_t, hence std::fill.
    std::fill(std::begin(m_aiBestPos), std::end(m_aiBestPos), kNoPosition);
    std::fill(std::begin(m_aiPrevBestPos), std::end(m_aiPrevBestPos), kNoPosition);
}

// Items, skill points, statistics and the saved copy of the skills are left alone.
void CQW_RPG_Driver::ResetToLevel(int level) {
    m_iLevel = std::clamp(level, 1, kMaxLevel);
    // Level 1 reads entry 0 and level 41 entry 40, the last one. Without a table the XP is 0.
    m_iXP = m_piLevelTresholds ? m_piLevelTresholds[m_iLevel - 1] : 0;
    std::memset(m_aiSkills, 0, sizeof m_aiSkills);
}

// The tables must be handed over before this call: the thresholds give the XP, the general
// parameters the cars and tracks, and the item table the XP bonus of the base items. ClearDriver
// also wipes id, name and tag, so those have to be set afterwards.
void CQW_RPG_Driver::Init(int level, int skillPoints, CQW_RPG_Talent* talent, CQW_RPG_Team* team) {
    ClearDriver();
    // A level below 1 (the start level's default is 0) would start at an XP before the
    // first threshold: levels are 1 to 41.
    m_iLevel = std::clamp(level, 1, kMaxLevel);
    m_iXP = m_piLevelTresholds ? m_piLevelTresholds[m_iLevel - 1] : 0;
    m_iSkillPoints = skillPoints;
    const sRPG_GeneralPars& pars = Pars();
    // The counts are clamped so that the loops stay within kMaxOwned entries whatever the
    // parameters say.
    const int cars = std::clamp(pars.iOwnedCarCount, 0, sRPG_GeneralPars::kMaxOwned);
    for (int i = 0; i < cars; ++i) AddOwnedCar(pars.aiOwnedCars[i]);
    const int tracks = std::clamp(pars.iOwnedTrackCount, 0, sRPG_GeneralPars::kMaxOwned);
    for (int i = 0; i < tracks; ++i) AddOwnedTrack(pars.aiOwnedTracks[i]);
    m_poTalent = talent;
    m_poTeam = team;
    // Ownership comes first, since FitBaseItems fits only what AlreadyGotItem reports as owned.
    for (int type = 0; type < CQW_RPG_Names::kNItemTypes; ++type) SetItemOwned(type, 0, true);
    FitBaseItems();
}

// A type that already has an item fitted keeps it. When all items are granted by the parameters,
// item 0 is fitted even if its owned flag is off.
void CQW_RPG_Driver::FitBaseItems() {
    for (int type = 0; type < CQW_RPG_Names::kNItemTypes; ++type) {
        if (GetFittedItem(type) < 0 && AlreadyGotItem(type, 0)) FitItem(type, 0);
    }
}

// A car already in the list, or one too many, is dropped without notice.
void CQW_RPG_Driver::AddOwnedCar(int carId) {
    if (m_iNOwnedCars >= kMaxOwnedCars) return;
    for (int i = 0; i < m_iNOwnedCars; ++i) {
        if (m_aoOwnedCars[i].iCarId == carId) return;
    }
    m_aoOwnedCars[m_iNOwnedCars++] = SOwnedCar{carId, 0, 0};
}

void CQW_RPG_Driver::AddOwnedTrack(int trackId) {
    if (m_iNOwnedTracks >= kMaxOwnedTracks) return;
    for (int i = 0; i < m_iNOwnedTracks; ++i) {
        if (m_aiOwnedTracks[i] == trackId) return;
    }
    m_aiOwnedTracks[m_iNOwnedTracks++] = trackId;
}

// The flag is read before it is cleared, so the caller still learns of the level gained.
bool CQW_RPG_Driver::HasLeveled(bool clear) {
    const bool leveled = m_bHasLeveled;
    if (clear) m_bHasLeveled = false;
    return leveled;
}

// Stores the position without comparing it, so a worse one replaces a better one. The first call
// with 4 leaves 99 as the previous best and 4 as the best.
void CQW_RPG_Driver::SetBestPos(int raceId, int position) {
    if (!ValidRace(raceId)) return;
    m_aiPrevBestPos[raceId] = m_aiBestPos[raceId];
    m_aiBestPos[raceId] = position;
}

int CQW_RPG_Driver::GetBestPos(int raceId) const { return ValidRace(raceId) ? m_aiBestPos[raceId] : kNoPosition; }

int CQW_RPG_Driver::GetPrevBestPos(int raceId) const {
    return ValidRace(raceId) ? m_aiPrevBestPos[raceId] : kNoPosition;
}

void CQW_RPG_Driver::KeepBestAsPrevious(int raceId) {
    if (ValidRace(raceId)) m_aiPrevBestPos[raceId] = m_aiBestPos[raceId];
}

int CQW_RPG_Driver::GetNOfTimesInPosition(int position) const {
    return position >= 0 && position < kNPositions ? m_aiTimesInPos[position] : 0;
}

// Counts positions 0 to 7; others, such as kNoPosition, are ignored.
void CQW_RPG_Driver::SetLastPosition(int position) {
    if (position >= 0 && position < kNPositions) ++m_aiTimesInPos[position];
}

// A null car is refused and the current one stays. Only the pointer is kept, so the car must
// outlive its use here.
bool CQW_RPG_Driver::SetEquipedCar(CQW_RPG_Car* car) {
    if (!car) return false;
    m_poEquipedCar = car;
    return true;
}

// The search ends at the count, not at the array's end: the unused slots hold 0 and would make
// race 0 look won.
bool CQW_RPG_Driver::HasWonRace(int raceId) const {
    return std::find(m_aiWonRaces, m_aiWonRaces + m_iNWonRaces, raceId) != m_aiWonRaces + m_iNWonRaces;
}

// False means either that the race was already listed or that the list is full.
bool CQW_RPG_Driver::AddWonRace(int raceId) {
    if (m_iNWonRaces >= kMaxRaces || HasWonRace(raceId)) return false;
    m_aiWonRaces[m_iNWonRaces++] = raceId;
    return true;
}

bool CQW_RPG_Driver::AddMedaledRace(int raceId) {
    if (m_iNMedaledRaces >= kMaxRaces || HasMedaledRace(raceId)) return false;
    m_aiMedaledRaces[m_iNMedaledRaces++] = raceId;
    return true;
}

bool CQW_RPG_Driver::HasMedaledRace(int raceId) const {
    return std::find(m_aiMedaledRaces, m_aiMedaledRaces + m_iNMedaledRaces, raceId) != m_aiMedaledRaces + m_iNMedaledRaces;
}

// Keeps the highest XP seen, so a lower value changes nothing.
void CQW_RPG_Driver::SetLastXPInGame(int xp) { m_iMaxInGameXP = std::max(m_iMaxInGameXP, xp); }

void CQW_RPG_Driver::SaveTmpSkills() { std::memcpy(m_aiSavedSkills, m_aiSkills, sizeof m_aiSkills); }

// Without an earlier SaveTmpSkills this sets the skills to 0, as ClearDriver zeroes the saved
// copy.
void CQW_RPG_Driver::RestoreTmpSkills() { std::memcpy(m_aiSkills, m_aiSavedSkills, sizeof m_aiSkills); }

// The buffer is cleared before the copy, so the pointer from GetName() must not be passed back in:
// its text would be gone by then. A null name leaves the name empty.
void CQW_RPG_Driver::SetName(const QWchar* name) {
    std::memset(m_wszName, 0, sizeof m_wszName);
    if (name) CQW_XmlTextConv::CopyWide(m_wszName, kNameUnits, name);
}

void CQW_RPG_Driver::SetTag(const char* tag) { CQW_XmlTextConv::CopyNarrow(m_szTag, sizeof m_szTag, tag ? tag : ""); }

void CQW_RPG_Driver::SetInitials(const QWchar* initials) {
    std::memset(m_wszInitials, 0, sizeof m_wszInitials);
    if (initials) CQW_XmlTextConv::CopyWide(m_wszInitials, sizeof m_wszInitials / sizeof m_wszInitials[0], initials);
}

// ---- items --------------------------------------------------------------------------

bool CQW_RPG_Driver::Flag(int type, int index, int which) const {
    // Only type and index are checked; which must be 0 for owned or 1 for fitted.
    if (type < 0 || type >= CQW_RPG_Names::kNItemTypes || index < 0 || index >= kNItemsPerType) return false;
    return m_aucItemFlags[type][index][which] != 0;
}

void CQW_RPG_Driver::SetFlag(int type, int index, int which, bool on) {
    if (type < 0 || type >= CQW_RPG_Names::kNItemTypes || index < 0 || index >= kNItemsPerType) return;
    m_aucItemFlags[type][index][which] = on ? 1 : 0;
}

// The grant of all items is tested first, so with it set even an index outside the flags gives
// true.
bool CQW_RPG_Driver::AlreadyGotItem(int type, int index) const { return AllItems() || IsItemOwned(type, index); }

int CQW_RPG_Driver::GetFittedItem(int type) const {
    for (int index = 0; index < kNItemsPerType; ++index) {
        if (IsItemFitted(type, index)) return index;
    }
    return -1;
}

const CQW_RPG_Item* CQW_RPG_Driver::GetItemRecord(int type, int index) const {
    return m_poItems ? m_poItems->GetItem(type, index) : nullptr;
}

// Takes back the bonus that FitItem added, which balances only while the item table gives the same
// fXP as at fitting. SetItemFitted alone does not touch the multiplier.
void CQW_RPG_Driver::UnfitItem(int type) {
    const int fitted = GetFittedItem(type);
    if (fitted < 0) return;
    if (const CQW_RPG_Item* item = GetItemRecord(type, fitted)) m_fXPMult -= item->fXP;
    SetItemFitted(type, fitted, false);
}

void CQW_RPG_Driver::FitItem(int type, int index) {
    // Checked before UnfitItem, so a bad index does not cost the driver the item now fitted.
    if (type < 0 || type >= CQW_RPG_Names::kNItemTypes || index < 0 || index >= kNItemsPerType) return;
    // Taking the old item off first also keeps refitting the same item from counting its bonus
    // twice. From a multiplier of 1.1 with an old bonus of 0.1, a new item with 0.25 leads through
    // 1.0 to 1.25.
    UnfitItem(type);
    if (const CQW_RPG_Item* item = GetItemRecord(type, index)) m_fXPMult += item->fXP;
    SetItemFitted(type, index, true);
}

int CQW_RPG_Driver::StatSum(int stat) const {
    if (stat < 0 || stat >= CQW_RPG_Names::kNStats) return 0;
    // Wide, so that no stats of a file overflow; only 0 to 10 matter to the rules.
    int64_t sum = 0;
    for (int type = 0; type < CQW_RPG_Names::kNItemTypes; ++type) {
        // A type with no item record adds nothing.
        if (const CQW_RPG_Item* item = GetItemRecord(type, GetFittedItem(type))) sum += item->aiStats[stat];
    }
    // Two items of 2,000,000,000 add up to 4,000,000,000, which is returned as 2,147,483,647
    // instead of wrapping to a negative number.
    return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// The member pointer selects which float field of the item is added up, so one loop serves
// different bonuses. With nothing fitted the sum is 0.
float CQW_RPG_Driver::BonusSum(float CQW_RPG_Item::*bonus) const {
    float sum = 0.0f;
    for (int type = 0; type < CQW_RPG_Names::kNItemTypes; ++type) {
        if (const CQW_RPG_Item* item = GetItemRecord(type, GetFittedItem(type))) sum += item->*bonus;
    }
    return sum;
}

// The race's records and its grid as the screens and the race set-up read them.
#include "Main/Career/CQW_RPG_Race.h"

#include <cstring>

#include "Main/Career/CQW_RPG_Car.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_Opponents.h"
#include "XMLLib/CQW_XmlTextConv.h"

// Zero would name a real entry in these tables, so empty grid places hold -1, which the getters
// also return for an index out of range. Challenge conditions start as met, the same state
// AfterChallengeRace restores before it marks failures.
CQW_RPG_Race::CQW_RPG_Race() {
    for (int h = 0; h < kMaxHumans; ++h) m_aoHumanChoices[h].iTeamPalette = h;
    for (bool& met : m_abChallengeResults) met = true;
    for (int32_t& id : m_aiGridOpponents) id = -1;
    for (int32_t& car : m_aiGridCars) car = -1;
}

// A default record holds kNoTime (3599.99) and bSet false, so the first time below that becomes
// the record.
void CQW_RPG_Race::ResetBestTimes() {
    m_oBestLap = SBestLap();
    m_oBestRaceTime = SBestRaceTime();
}

void CQW_RPG_Race::RestoreBestTimes(const SBestLap& lap, const SBestRaceTime& time) {
    m_oBestLap = lap;
    m_oBestLap.bSet = true;
    // A name that fills all 30 units would have no terminator, so the last unit is forced to zero.
    m_oBestLap.wszDriver[kNameUnits - 1] = 0;
    m_oBestRaceTime = time;
    m_oBestRaceTime.bSet = true;
    m_oBestRaceTime.wszDriver[kNameUnits - 1] = 0;
}

bool CQW_RPG_Race::GetChallengeResult(int condition) const {
    // An index outside the table reads as not met, although every entry starts as met.
    return condition >= 0 && condition < CQW_RPG_ChallengePars::kNConditions && m_abChallengeResults[condition];
}

void CQW_RPG_Race::SetChallengeResult(int condition, bool met) {
    if (condition >= 0 && condition < CQW_RPG_ChallengePars::kNConditions) m_abChallengeResults[condition] = met;
}

void CQW_RPG_Race::ClearResults() {
    for (RPG::sRPGSystem_RaceResults& r : m_aoHumanResults) r = RPG::sRPGSystem_RaceResults();
    for (RPG::sRPGSystem_RaceResults& r : m_aoOpponentResults) r = RPG::sRPGSystem_RaceResults();
}

bool CQW_RPG_Race::CheckForBestLapTime(const CQW_RPG_Driver* driver, float lap, float split1, float split2) {
    // The comparison is strict: an equal time leaves the earlier holder in place. AfterSeasonRace
    // checks the player first, so an opponent who only ties him does not take the record.
    if (!driver || !(lap < m_oBestLap.fTime)) return false;
    m_oBestLap.fTime = lap;
    m_oBestLap.fFirstSplit = split1;
    m_oBestLap.fSecondSplit = split2;
    m_oBestLap.bSet = true;
    CQW_XmlTextConv::CopyWide(m_oBestLap.wszDriver, kNameUnits, driver->GetName());
    return true;
}

bool CQW_RPG_Race::CheckForBestRaceTime(const CQW_RPG_Driver* driver, float time) {
    if (!driver || !(time < m_oBestRaceTime.fTime)) return false;
    m_oBestRaceTime.fTime = time;
    m_oBestRaceTime.bSet = true;
    CQW_XmlTextConv::CopyWide(m_oBestRaceTime.wszDriver, kNameUnits, driver->GetName());
    return true;
}

// ---- grid -----------------------------------------------------------------------------

int CQW_RPG_Race::GetGridOpponentId(int i) const { return i >= 0 && i < kMaxOpponents ? m_aiGridOpponents[i] : -1; }

CQW_RPG_Driver* CQW_RPG_Race::GetOpponent(int i) const {
    if (i < 0 || i >= m_iNOpponents || !m_oLinks.poOpponents) return nullptr;
    // The fixed opponents come first and the filled places follow. With 2 fixed, i = 3 reads
    // m_aiGridOpponents[1].
    const int id = i < m_iNFixed ? m_aiFixed[i] : GetGridOpponentId(i - m_iNFixed);
    return m_oLinks.poOpponents->GetOpponent(id);
}

int CQW_RPG_Race::HumanAt(int pos) const {
    // With 5 opponents and 2 humans, positions 5 and 6 give humans 0 and 1; 4 and 7 both give -1.
    // So -1 does not prove that an opponent stands there.
    const int h = pos - m_iNOpponents;
    return h >= 0 && h < m_iNHumans ? h : -1;
}

bool CQW_RPG_Race::IsGridDriverHuman(int pos) const { return HumanAt(pos) >= 0; }

CQW_RPG_Driver* CQW_RPG_Race::GetGridDriver(int pos) const {
    return IsGridDriverHuman(pos) ? m_oLinks.poPlayer : GetOpponent(pos);
}

int CQW_RPG_Race::GetGridCarId(int pos) const {
    if (IsGridDriverHuman(pos)) return m_iCarModelId;
    // m_aiGridCars is indexed by the whole grid position, fixed opponents included, while
    // m_aiGridOpponents starts after them.
    return pos >= 0 && pos < m_iNOpponents && pos < kMaxOpponents ? m_aiGridCars[pos] : -1;
}

void CQW_RPG_Race::SetGridOpponentCar(int i, int carId) {
    if (i >= 0 && i < kMaxOpponents) m_aiGridCars[i] = carId;
}

const QWchar* CQW_RPG_Race::GetGridDriverName(int pos) const {
    const int h = HumanAt(pos);
    // Positions past the grid also land here; GetOpponent rejects them and the name is null.
    if (h < 0) {
        const CQW_RPG_Driver* d = GetOpponent(pos);
        return d ? d->GetName() : nullptr;
    }
    if (!m_bMultiplayer) return m_oLinks.poPlayer ? m_oLinks.poPlayer->GetName() : nullptr;
    // A chase: the chased car starts first, with the second player.
    if (m_iMode == eChallenge && m_iChallengeEventType == kHTHChase) {
        return m_oLinks.apwszPlayerNames[pos == 0 ? 1 : 0];
    }
    return m_oLinks.apwszPlayerNames[h];
}

int CQW_RPG_Race::GetGridDriverPaintwork(int pos) const {
    const int h = HumanAt(pos);
    // Outside multiplayer every human position shares choice 0, the one InitCarColors fills.
    if (h >= 0) return m_aoHumanChoices[m_bMultiplayer ? h : 0].iPaintwork;
    const CQW_RPG_Driver* d = GetOpponent(pos);
    return d ? d->GetCarPaintwork() : 0;
}

int CQW_RPG_Race::GetGridDriverColor(int pos) const {
    const int h = HumanAt(pos);
    if (h >= 0) return m_aoHumanChoices[m_bMultiplayer ? h : 0].iColor;
    const CQW_RPG_Driver* d = GetOpponent(pos);
    return d ? d->GetCarColor() : 0;
}

int CQW_RPG_Race::GetGridDriverTeamPalette(int pos) const {
    const CQW_RPG_Driver* d = GetGridDriver(pos);
    const bool racing = d && d->GetEquipedCar() && d->GetEquipedCar()->GetRacing();
    if (m_iMode == eSeason) {
        if (racing) return d->GetTeamPalette();
        return m_iChampionship == kHidden ? 0 : 1;
    }
    // Past this test d is known to be non-null, because racing requires it; the last return relies
    // on that.
    if (!racing) return 0;
    const int h = HumanAt(pos);
    if (h >= 0) return m_aoHumanChoices[m_bMultiplayer ? h : 0].iTeamPalette;
    return d->GetTeamPalette();
}

const QWchar* CQW_RPG_Race::GetDriverNameInPos(int position) const {
    // Humans are searched first, so a human wins if an opponent's record holds the same position.
    for (int h = 0; h < m_iNHumans; ++h) {
        if (m_aoHumanResults[h].iPosition != position) continue;
        if (m_bMultiplayer) return m_oLinks.apwszPlayerNames[h];
        return m_oLinks.poPlayer ? m_oLinks.poPlayer->GetName() : nullptr;
    }
    for (int i = 0; i < m_iNOpponents; ++i) {
        if (m_aoOpponentResults[i].iPosition != position) continue;
        // A record whose opponent resolves to nobody does not end the search; later records may
        // still match.
        if (const CQW_RPG_Driver* d = GetOpponent(i)) return d->GetName();
    }
    return nullptr;
}

float CQW_RPG_Race::GetBestLapInPos(int position) const {
    const RPG::sRPGSystem_RaceResults* found = nullptr;
    for (int h = 0; h < m_iNHumans && !found; ++h) {
        if (m_aoHumanResults[h].iPosition == position) found = &m_aoHumanResults[h];
    }
    for (int i = 0; i < m_iNOpponents && !found; ++i) {
        // The search order and the skipping of missing opponents follow GetDriverNameInPos, so the
        // name and the lap shown for a position belong to the same finisher.
        if (m_aoOpponentResults[i].iPosition == position && GetOpponent(i)) found = &m_aoOpponentResults[i];
    }
    if (!found) return 0.0f;
    // Without a completed lap the stored best time is not used; -1 keeps this case apart from the
    // 0 for an unoccupied position.
    return found->iLapsCompleted > 0 ? found->fLapBestTime : -1.0f;
}

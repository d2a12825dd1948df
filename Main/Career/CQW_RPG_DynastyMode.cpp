// The race lists' lookups, the player's progression through seasons and championships,
// and the multiplayer names and tournaments.
#include "Main/Career/CQW_RPG_DynastyMode.h"

#include <string>

#include "Core/NoxNew.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "XMLLib/CQW_XmlTextConv.h"

namespace {

using Race = CQW_RPG_Race;

// Championships the unlocking opens in turn (Hidden is opened by no race).
constexpr int kLastOpenedChampionship = 4;

bool ValidSeason(int s) { return s >= 0 && s < CQW_RPG_DynastyMode::kNSeasons; }
bool ValidChampionship(int c) { return c >= 0 && c < CQW_RPG_DynastyMode::kNChampionships; }

// The mode decides which keys are compared, and the others are ignored; this is why callers pass 0
// for keys that do not apply. Modes without keys of their own match on the mode alone.
bool Matches(const Race& r, bool multiplayer, int mode, int season, int championship, int challengeType,
             int tournamentType) {
    if (r.GetDynastyMode() != mode) return false;
    switch (mode) {
    case Race::eSeason:
        return r.GetSeason() == season && r.GetChampionship() == championship;
    case Race::eChallenge:
        // The same argument is compared with a different field in each list, so the caller must
        // pass the kind that belongs to the selected list, as CurChallengeType does.
        return (multiplayer ? r.GetChallengeEventType() : r.GetChallengeType()) == challengeType;
    case Race::eTournament:
        return r.GetTournamentType() == tournamentType;
    default:
        return true;
    }
}

}  // namespace

CQW_RPG_DynastyMode::CQW_RPG_DynastyMode() {
    for (int p = 0; p < kNPlayers; ++p) {
        // The number is a single character counted up from '1', so player 0 is named "Player 1";
        // this works for up to nine players.
        const std::u16string name = u"Player " + std::u16string(1, static_cast<char16_t>(u'1' + p));
        SetMultiplayerName(p, name.c_str());
        m_oMultiplayerCars.aoPlayers[p].iTeamPalette = p;
    }
}

// The object owns the races of both lists, and each race must stand in just one of them or it
// would be deleted twice.
CQW_RPG_DynastyMode::~CQW_RPG_DynastyMode() {
    for (int i = 0; i < m_iNCareer; ++i) NOX::NOX_SAFE_DELETE(m_apoCareer[i]);
    for (int i = 0; i < m_iNMultiplayer; ++i) NOX::NOX_SAFE_DELETE(m_apoMultiplayer[i]);
}

// ---- lookups --------------------------------------------------------------------------

int CQW_RPG_DynastyMode::CountIn(CQW_RPG_Race* const* list, int n, bool multiplayer, int mode, int season,
                                 int championship, int challengeType, int tournamentType) const {
    int count = 0;
    for (int i = 0; i < n; ++i) {
        // Matches returns a bool, which adds 1 for a match and 0 otherwise.
        count += Matches(*list[i], multiplayer, mode, season, championship, challengeType, tournamentType);
    }
    return count;
}

CQW_RPG_Race* CQW_RPG_DynastyMode::GetRaceByModeAndEventId(int mode, int season, int championship, int challengeType,
                                                           int tournamentType, int eventId) const {
    if (mode < 0 || mode >= Race::kNModes) return nullptr;
    CQW_RPG_Race* const* list = List();
    for (int i = 0; i < ListCount(); ++i) {
        const Race& r = *list[i];
        // The event id alone is not unique, as it starts again for each set of keys; it picks one
        // race only together with Matches.
        if (r.GetEventId() == eventId &&
            Matches(r, m_bMultiplayer, mode, season, championship, challengeType, tournamentType))
            return list[i];
    }
    return nullptr;
}

int CQW_RPG_DynastyMode::GetNOfEventsForModality(int mode, int season, int championship, int challengeType,
                                                 int tournamentType) const {
    return CountIn(List(), ListCount(), m_bMultiplayer, mode, season, championship, challengeType, tournamentType);
}

int CQW_RPG_DynastyMode::CurChallengeType() const {
    // The multiplayer challenges are chosen by their event type.
    return m_bMultiplayer ? m_oSelection.iChallengeEventType : m_oSelection.iChallengeType;
}

CQW_RPG_Race* CQW_RPG_DynastyMode::GetRaceByEventId(int eventId) const {
    const SSelection& s = m_oSelection;
    return GetRaceByModeAndEventId(s.iMode, s.iSeason, s.iChampionship, CurChallengeType(), s.iTournamentType,
                                   eventId);
}

int CQW_RPG_DynastyMode::GetCurNOfEvents() const {
    const SSelection& s = m_oSelection;
    return GetNOfEventsForModality(s.iMode, s.iSeason, s.iChampionship, CurChallengeType(), s.iTournamentType);
}

CQW_RPG_Race* CQW_RPG_DynastyMode::GetSelectedRace() const { return GetRaceByEventId(m_oSelection.iEventId); }

// Both lists are searched whichever one is selected. The strings are compared by content, and the
// result is the race's id, not its place in the list.
int CQW_RPG_DynastyMode::FindRaceIdByTag(const char* tag) const {
    if (!tag) return -1;
    for (int i = 0; i < m_iNCareer; ++i) {
        if (std::string(m_apoCareer[i]->GetTag()) == tag) return m_apoCareer[i]->GetId();
    }
    for (int i = 0; i < m_iNMultiplayer; ++i) {
        if (std::string(m_apoMultiplayer[i]->GetTag()) == tag) return m_apoMultiplayer[i]->GetId();
    }
    return -1;
}

int CQW_RPG_DynastyMode::GetCurNOfChampionships() const {
    const int s = m_oSelection.iSeason;
    int n = 0;
    for (int c = 0; c <= kLastOpenedChampionship; ++c) n += GetNOfEventsForModality(Race::eSeason, s, c, 0, 0) > 0;
    // Hidden stands outside the loop because it must be unlocked as well as have events, while the
    // others count even when still locked.
    if (GetUnlockedEvents(s, Race::kHidden) > 0 && GetNOfEventsForModality(Race::eSeason, s, Race::kHidden, 0, 0) > 0)
        ++n;
    return n;
}

int CQW_RPG_DynastyMode::GetCurChampionshipIdAtIndex(int index) const {
    for (int c = 0; c < kNChampionships; ++c) {
        // The index goes down only at championships with events, since the && stops before it
        // otherwise. With events in 0, 2 and 3, index 1 drops to 0 at championship 0, skips 1 and
        // returns 2. A negative index never meets 0 and gives -1.
        if (GetNOfEventsForModality(Race::eSeason, m_oSelection.iSeason, c, 0, 0) > 0 && index-- == 0) return c;
    }
    return -1;
}

// ---- progression ----------------------------------------------------------------------

int CQW_RPG_DynastyMode::GetUnlockedEvents(int season, int championship) const {
    return ValidSeason(season) && ValidChampionship(championship) ? m_aaiUnlocked[season][championship] : 0;
}

void CQW_RPG_DynastyMode::SetUnlockedEvents(int season, int championship, int events) {
    // The count is stored as given; only the season and championship are checked.
    if (ValidSeason(season) && ValidChampionship(championship)) m_aaiUnlocked[season][championship] = events;
}

// Medals are kept by race id, so the event is first looked up in the selected list. An event
// without a race, or no player, counts as not medaled.
bool CQW_RPG_DynastyMode::IsMedaled(int season, int championship, int eventId) const {
    const Race* r = GetRaceByModeAndEventId(Race::eSeason, season, championship, 0, 0, eventId);
    return r && m_poPlayer && m_poPlayer->HasMedaledRace(r->GetId());
}

// With no events this is true, which UpdateUnlockedEvents relies on: a championship with nothing
// unlocked does not hold back the end of a season.
bool CQW_RPG_DynastyMode::AllMedaled(int season, int championship, int events) const {
    for (int e = 0; e < events; ++e) {
        if (!IsMedaled(season, championship, e)) return false;
    }
    return true;
}

// Three steps run in order, each using the counts the one before may have raised. True means only
// that the update ran, not that something opened; the new-championship and new-season marks tell
// that.
bool CQW_RPG_DynastyMode::UpdateUnlockedEvents() {
    if (m_oSelection.iMode != Race::eSeason || m_bMultiplayer) return false;
    const int s = m_oSelection.iSeason;
    const int c = m_oSelection.iChampionship;
    if (!ValidSeason(s) || !ValidChampionship(c)) return false;
    // A reference, so raising u changes the stored count at once. With n = 5 and u = 3, medals in
    // events 0 to 2 make it 4, opening event 3.
    int32_t& u = m_aaiUnlocked[s][c];
    const int n = GetNOfEventsForModality(Race::eSeason, s, c, 0, 0);
    // The next event of the championship.
    if (u < n && AllMedaled(s, c, u)) ++u;
    // The championship done: the next one of the season with events.
    if (c < kLastOpenedChampionship && u == n && AllMedaled(s, c, n)) {
        // Championships without events are passed over: if 1 is empty, finishing 0 opens 2.
        int next = c + 1;
        while (next <= kLastOpenedChampionship && GetNOfEventsForModality(Race::eSeason, s, next, 0, 0) == 0) ++next;
        // Only a count still at 0 is raised, so finishing the championship again neither resets
        // progress in the next one nor sets the mark again.
        if (next <= kLastOpenedChampionship && m_aaiUnlocked[s][next] == 0) {
            m_aaiUnlocked[s][next] = 1;
            m_bNewChampionship = true;
        }
    }
    // The season done: the first championship of the next season with events.
    bool seasonDone = true;
    // Only unlocked events are checked. This must come after the steps above: an event or
    // championship they have just opened has to be medaled too before the season counts as done.
    // Hidden is not asked for.
    for (int k = 0; k <= kLastOpenedChampionship && seasonDone; ++k) seasonDone = AllMedaled(s, k, m_aaiUnlocked[s][k]);
    if (seasonDone && s + 1 < kNSeasons && m_aaiUnlocked[s + 1][0] == 0) {
        int first = 0;
        while (first <= kLastOpenedChampionship && GetNOfEventsForModality(Race::eSeason, s + 1, first, 0, 0) == 0)
            ++first;
        // The new-season mark is set as the season opens, not again: a next season whose
        // first championship is not Suv stays open with U[s + 1][0] at 0, and the mark (and
        // the season's tip) came back after every later race of the finished season. A next
        // season without races has nothing to open and is announced as before.
        if (first > kLastOpenedChampionship) {
            m_bNewSeason = true;
        } else if (m_aaiUnlocked[s + 1][first] == 0) {
            m_aaiUnlocked[s + 1][first] = 1;
            m_bNewChampionship = true;
            m_bNewSeason = true;
        }
    }
    return true;
}

// The search stops at the first season with nothing unlocked, so seasons 0 and 2 open with 1
// closed give 0. It returns -1 when season 0 has nothing open.
int CQW_RPG_DynastyMode::GetLatestUnlockedSeason() const {
    int latest = -1;
    for (int s = 0; s < kNSeasons; ++s) {
        bool any = false;
        for (int c = 0; c < kNChampionships; ++c) any = any || m_aaiUnlocked[s][c] > 0;
        if (!any) break;
        latest = s;
    }
    return latest;
}

int CQW_RPG_DynastyMode::GetLatestUnlockedChampionshipType(int season) const {
    // A negative season stands for the one currently selected.
    if (season < 0) season = m_oSelection.iSeason;
    if (!ValidSeason(season)) return -1;
    // Counting down from the highest id makes the first hit the latest; -1 means the season has
    // nothing unlocked.
    for (int c = kNChampionships - 1; c >= 0; --c) {
        if (m_aaiUnlocked[season][c] > 0) return c;
    }
    return -1;
}

// The event counts come from the selected list, so the career list must be selected when this is
// called.
void CQW_RPG_DynastyMode::ResetSeasonProgression() {
    if (m_bEverythingUnlocked) {
        for (int s = 0; s < kNSeasons; ++s) {
            for (int c = 0; c < kNChampionships; ++c) {
                m_aaiUnlocked[s][c] = GetNOfEventsForModality(Race::eSeason, s, c, 0, 0);
            }
        }
        // With everything unlocked the selected season is left as it was; only the normal reset
        // below returns it to 0.
        return;
    }
    for (auto& season : m_aaiUnlocked) {
        for (int32_t& u : season) u = 0;
    }
    // The first championship of Rookie with events; none when Rookie has no Season race.
    for (int c = 0; c < kNChampionships; ++c) {
        if (GetNOfEventsForModality(Race::eSeason, 0, c, 0, 0) > 0) {
            m_aaiUnlocked[0][c] = 1;
            break;
        }
    }
    m_oSelection.iSeason = 0;
}

// Returns the mark as it was before clearing, so a caller passing true sees each announcement
// once, and one passing false only looks.
bool CQW_RPG_DynastyMode::IsNewChampionshipUnlocked(bool clear) {
    const bool on = m_bNewChampionship;
    if (clear) m_bNewChampionship = false;
    return on;
}

bool CQW_RPG_DynastyMode::IsNewSeasonUnlocked(bool clear) {
    const bool on = m_bNewSeason;
    if (clear) m_bNewSeason = false;
    return on;
}

// The wins are read from the race's own player driver, not from m_poPlayer. No race or no driver
// counts as not won.
bool CQW_RPG_DynastyMode::IsWon(const CQW_RPG_Race* race) const {
    const CQW_RPG_Driver* player = race ? race->GetPlayerDriver() : nullptr;
    return player && player->HasWonRace(race->GetId());
}

// A type without any races counts as won, so it does not block AllChallengesCompleted.
bool CQW_RPG_DynastyMode::AllChallengesOfTypeWon(int type) const {
    const int n = GetNOfEventsForModality(Race::eChallenge, 0, 0, type, 0);
    for (int e = 0; e < n; ++e) {
        if (!IsWon(GetRaceByModeAndEventId(Race::eChallenge, 0, 0, type, 0, e))) return false;
    }
    return true;
}

bool CQW_RPG_DynastyMode::AllChallengesCompleted() const {
    for (int type = 0; type < Race::kNChallengeTypes; ++type) {
        if (!AllChallengesOfTypeWon(type)) return false;
    }
    return true;
}

// ---- multiplayer ----------------------------------------------------------------------

const QWchar* CQW_RPG_DynastyMode::GetMultiplayerName(int player) const {
    return player >= 0 && player < kNPlayers ? m_aawszNames[player] : nullptr;
}

// A bad player number or a null name leaves the old name in place.
void CQW_RPG_DynastyMode::SetMultiplayerName(int player, const QWchar* name) {
    if (player < 0 || player >= kNPlayers || !name) return;
    CQW_XmlTextConv::CopyWide(m_aawszNames[player], kNameUnits, name);
}

void CQW_RPG_DynastyMode::InitTournament() {
    for (int32_t& w : m_aiTournamentWins) w = 0;
    for (auto& player : m_aaiTournamentResults) {
        for (int32_t& r : player) r = 0;
    }
    m_oSelection.iTournamentRaceIndex = 0;
    // The event id must be 0 before GetSelectedRace, which reads it, so that the tournament's
    // first race is found. The mode and tournament type must already be selected.
    m_oSelection.iEventId = 0;
    CQW_RPG_Race* race = GetSelectedRace();
    if (!race) return;
    for (int h = 0; h < race->GetNOfHumanDrivers(); ++h) {
        // Each human driver has a look of their own, while the car model set below is shared by
        // all. Only this first race is given the choices here.
        race->GetHumanCarChoice(h).iPaintwork = m_oMultiplayerCars.aoPlayers[h].iPaintwork;
        race->GetHumanCarChoice(h).iColor = m_oMultiplayerCars.aoPlayers[h].iColor;
    }
    race->SetCarModelId(m_oMultiplayerCars.iCarId);
}

// The old win is taken back before the new one is given. If player 0 won event 2 and player 1 wins
// the rerun, player 0 loses one win and player 1 gains one, so the totals stay in step with the
// results table.
void CQW_RPG_DynastyMode::UpdateTournamentResults() {
    const int e = m_oSelection.iEventId;
    CQW_RPG_Race* race = GetSelectedRace();
    // The event id is also the column in the results table, so it must stay below
    // kMaxTournamentRaces.
    if (!race || e < 0 || e >= kMaxTournamentRaces) return;
    for (int p = 0; p < kNPlayers; ++p) {
        if (m_aaiTournamentResults[p][e] == 1) {
            --m_aiTournamentWins[p];
            m_aaiTournamentResults[p][e] = 0;
        }
    }
    for (int h = 0; h < race->GetNOfHumanDrivers(); ++h) {
        // Positions count from 0, so 0 is first place. When no human driver comes first, the event
        // gives nobody a win.
        if (race->GetRaceResults(h)->iPosition == 0) {
            m_aaiTournamentResults[h][e] = 1;
            ++m_aiTournamentWins[h];
        }
    }
}

int CQW_RPG_DynastyMode::GetTournamentWins(int player) const {
    return player >= 0 && player < kNPlayers ? m_aiTournamentWins[player] : 0;
}

bool CQW_RPG_DynastyMode::HasWonTournamentRace(int player, int race) const {
    return player >= 0 && player < kNPlayers && race >= 0 && race < kMaxTournamentRaces &&
           m_aaiTournamentResults[player][race] == 1;
}

const int32_t* CQW_RPG_DynastyMode::GetXPRow(int season) const {
    // A season out of range falls back to row 0, so the result is never null. The row belongs to
    // this object and has kNXPKinds values.
    return m_aaiXPTable[ValidSeason(season) ? season : 0];
}

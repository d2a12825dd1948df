// Which cars and tracks the player may use and is offered, which are new, which teams are
// new, and the opponents of the career.
#include "Main/Career/CQW_RPG_System.h"

namespace {

using Race = CQW_RPG_Race;

constexpr int kVeteran = 3;
// The highest championship VeteranSeasonWon asks for; this relies on kHidden being numbered after
// the open championships.
constexpr int kLastOpenedChampionship = Race::kHidden - 1;

// Handed to the searches below as their what argument, so that one loop serves both cars and
// tracks.
int RaceCar(const Race& r) { return r.GetRaceCarId(); }
int RaceTrack(const Race& r) { return r.GetTrackId(); }

}  // namespace

// A Hidden race counts once the player's current season type has at least one unlocked Hidden
// event. The season asked about is the current one, not the race's own.
bool CQW_RPG_System::Counts(const Race& race) const {
    if (race.GetChampionship() != Race::kHidden) return true;
    return m_oDynasty.GetUnlockedEvents(m_oDynasty.GetCurSeasonType(), Race::kHidden) > 0;
}

// In a season before the latest, every championship is open, subject to Counts for the Hidden one.
// In the latest season only championships 0 to latestChampionship are. With latest season 2 and
// championship 1, a season 2 race of championship 2 is refused, while a season 1 race of
// championship 2 goes to Counts.
bool CQW_RPG_System::IsUnlockedRace(const Race& race, int latestSeason, int latestChampionship) const {
    if (race.GetDynastyMode() != Race::eSeason) return false;
    if (race.GetSeason() < latestSeason) return Counts(race);
    return race.GetSeason() == latestSeason && race.GetChampionship() >= 0 &&
           race.GetChampionship() <= latestChampionship;
}

template <class What>
bool CQW_RPG_System::InUnlockedRace(What what, int id) const {
    const int season = m_oDynasty.GetLatestUnlockedSeason();
    const int championship = m_oDynasty.GetLatestUnlockedChampionshipType(season);
    for (int i = 0; i < m_oDynasty.GetNOfCareerRaces(); ++i) {
        const Race& r = *m_oDynasty.GetCareerRace(i);
        if (what(r) == id && IsUnlockedRace(r, season, championship)) return true;
    }
    return false;
}

bool CQW_RPG_System::VeteranSeasonWon() const {
    int won = 0, races = 0;
    for (int i = 0; i < m_oDynasty.GetNOfCareerRaces(); ++i) {
        const Race& r = *m_oDynasty.GetCareerRace(i);
        if (r.GetDynastyMode() != Race::eSeason || r.GetSeason() != kVeteran) continue;
        // Every race of the open championships won; the Hidden ones are neither asked for nor
        // counted (counted, a player who won them as well would stay locked out for good).
        if (r.GetChampionship() < 0 || r.GetChampionship() > kLastOpenedChampionship) continue;
        ++races;
        if (m_oPlayer.HasWonRace(r.GetId())) ++won;
    }
    // Without any matching race both counts are 0 and the answer is true.
    return won == races;
}

bool CQW_RPG_System::IsCarUnlocked(int carId) const {
    if (m_bAllCarsAvailable) return true;
    // Decided before the race search, so a career race that uses this car does not unlock it.
    if (carId == kVeteranCar) return VeteranSeasonWon();
    return InUnlockedRace(RaceCar, carId);
}

bool CQW_RPG_System::IsTrackUnlocked(int trackId) const {
    if (m_bAllTracksAvailable) return true;
    return InUnlockedRace(RaceTrack, trackId);
}

// ---- offered cars and tracks ----------------------------------------------------------

int CQW_RPG_System::GetNOfVisibleCars() const {
    // Asks for index 0, 1, 2 and so on until null comes back, so the count follows the same rules
    // as GetVisibleCarAtIndex.
    int n = 0;
    while (GetVisibleCarAtIndex(n)) ++n;
    return n;
}

// The index runs over the visible cars only, so it differs from the car's type after a skipped
// car. If kVeteranCar were 5 and locked, index 5 would give type 6. A negative or too large index
// gives null.
CQW_RPG_Car* CQW_RPG_System::GetVisibleCarAtIndex(int index) const {
    const bool all = m_oGeneralPars.bAllCarsTracks || m_bAllCarsAvailable;
    // Worked out once, since VeteranSeasonWon goes through all career races; the short circuit
    // skips that when everything is available.
    const bool veteranCar = all || VeteranSeasonWon();
    for (int c = 0; c < m_oCars.GetNOfCars() && index >= 0; ++c) {
        if (c == kVeteranCar && !veteranCar) continue;
        if (index-- == 0) return m_oCars.GetCarOfType(c);
    }
    return nullptr;
}

int CQW_RPG_System::GetNOfVisibleTracks() const {
    int n = 0;
    while (GetVisibleTrackAtIndex(n)) ++n;
    return n;
}

// Offers a track as soon as some Season race of seasons 0 to kVeteran that counts is run on it,
// whether or not that season is unlocked yet. An offered track can therefore still fail
// IsTrackUnlocked.
CQW_RPG_Track* CQW_RPG_System::GetVisibleTrackAtIndex(int index) const {
    const bool all = m_oGeneralPars.bAllCarsTracks || m_bAllTracksAvailable;
    for (int t = 0; t < m_oTracks.GetNOfTracks() && index >= 0; ++t) {
        bool offered = all;
        // Stops at the first matching race, so a track used by several races still takes one
        // index.
        for (int i = 0; i < m_oDynasty.GetNOfCareerRaces() && !offered; ++i) {
            const Race& r = *m_oDynasty.GetCareerRace(i);
            offered = r.GetDynastyMode() == Race::eSeason && r.GetSeason() >= 0 && r.GetSeason() <= kVeteran &&
                      r.GetTrackId() == t && Counts(r);
        }
        if (offered && index-- == 0) return m_oTracks.GetTrack(t);
    }
    return nullptr;
}

// ---- new flags ------------------------------------------------------------------------

void CQW_RPG_System::UpdateNewCarsTracksFlags(int championship) {
    const int season = m_oDynasty.GetLatestUnlockedSeason();
    // Whether a Season race of the latest season and this championship has id, and no
    // Season race before it does (an earlier season, or a lower championship of this one).
    auto isNew = [&](auto what, int id) {
        bool here = false, before = false;
        for (int i = 0; i < m_oDynasty.GetNOfCareerRaces(); ++i) {
            const Race& r = *m_oDynasty.GetCareerRace(i);
            if (r.GetDynastyMode() != Race::eSeason || what(r) != id) continue;
            if (r.GetSeason() == season && r.GetChampionship() == championship) here = true;
            // The Hidden races of earlier seasons go through Counts, so a car or track met only in
            // a Hidden race that does not count is still new here.
            if ((r.GetSeason() < season && Counts(r)) ||
                (r.GetSeason() == season && r.GetChampionship() < championship))
                before = true;
        }
        return here && !before;
    };
    // bJustNew marks the finds of this call alone, so it is cleared everywhere first; bNew is left
    // set from earlier calls.
    for (int t = 0; t < m_oTracks.GetNOfTracks(); ++t) m_oTracks.GetTrack(t)->bJustNew = false;
    for (int c = 0; c < m_oCars.GetNOfCars(); ++c) m_oCars.GetCarOfType(c)->bJustNew = false;
    for (int t = 0; t < m_oTracks.GetNOfTracks(); ++t) {
        if (isNew(RaceTrack, t)) m_oTracks.GetTrack(t)->bNew = m_oTracks.GetTrack(t)->bJustNew = true;
    }
    for (int c = 0; c < m_oCars.GetNOfCars(); ++c) {
        if (isNew(RaceCar, c)) m_oCars.GetCarOfType(c)->bNew = m_oCars.GetCarOfType(c)->bJustNew = true;
    }
}

// Teams are matched across the two seasons by iCategoryId. The flag is only set here, not cleared
// for known teams.
void CQW_RPG_System::UpdateNewTeamFlags(int season) {
    for (int i = 0; i < m_oTeams.GetNOfTeamsInSeason(season); ++i) {
        CQW_RPG_Team* team = m_oTeams.GetTeamInSeason(season, i);
        bool known = false;
        for (int j = 0; j < m_oTeams.GetNOfTeamsInSeason(season - 1) && !known; ++j) {
            known = m_oTeams.GetTeamInSeason(season - 1, j)->iCategoryId == team->iCategoryId;
        }
        if (!known) team->SetNew(true);
    }
}

bool CQW_RPG_System::IsSeasonJustStarted(int season) const {
    const CQW_RPG_Team* team = m_oPlayer.GetTeam();
    // Without a team the player has a team to choose, whatever the season.
    if (!team) return true;
    // A team of season 1 gives true for season 2 and false for season 1; season 0 gives false once
    // there is a team.
    return season != 0 && team->iSeason < season;
}

// Season type 0 gives 7 opponents and type 3 gives 19.
int CQW_RPG_System::GetTotalNOfOpponentsInCareer() const { return 4 * m_oDynasty.GetCurSeasonType() + 7; }

// k is a career position and must be turned into the permanent id before the opponent is looked
// up.
CQW_RPG_Driver* CQW_RPG_System::GetOpponentInCareer(int k) const {
    return m_oOpponents.GetOpponent(m_oOpponents.GetPermanentId(k));
}

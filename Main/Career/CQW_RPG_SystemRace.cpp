// The career around a race: the grid, cars and teams before it, and the updates after it.
#include <algorithm>

#include "Main/Career/CQW_RPG_Item.h"
#include "Main/Career/CQW_RPG_System.h"

namespace {

using Race = CQW_RPG_Race;

// The cars of a grid: the race's car and two more of its category.
constexpr int kMaxCarCandidates = 3;
constexpr int kNColors = 4;
// With the player's own team this makes four teams, just as many as there are colours; one more
// team would have no free colour to draw.
constexpr int kComputerTeams = 3;
constexpr int kDriversPerTeam = 2;

bool Among(const int* list, int n, int value) { return std::find(list, list + n, value) != list + n; }

}  // namespace

bool CQW_RPG_System::PreRaceInit() {
    Race* race = m_oDynasty.GetSelectedRace();
    // Having no race selected is not an error here: there is nothing to prepare, and the answer is
    // still true.
    if (!race) return true;
    // A Season race is driven in the player's equipped car, so the race's model is replaced before
    // the lookup below and before AssignCarsToCurrentRace reads it. Other modes keep the model of
    // the race.
    if (m_oDynasty.GetSelection().iMode == Race::eSeason) race->SetCarModelId(m_oDynasty.GetCurEquipedCarId());
    CQW_RPG_Car* car = m_oCars.GetCarOfType(race->GetCarModelId());
    // The free places are filled before the loops below, so that the added opponents are given
    // cars as well.
    race->FillEmptyPlacesWithOpponents();
    if (car) m_oPlayer.SetEquipedCar(car);
    for (int i = 0; i < race->GetNOfTotalOpponents(); ++i) {
        // A provisional car: InitCarColors runs with every opponent in the race's car, and the
        // loop at the end sets the final ones. If the lookup gave null the opponents receive null,
        // while the player keeps the previous car.
        if (CQW_RPG_Driver* d = race->GetOpponent(i)) d->SetEquipedCar(car);
    }
    race->InitCarColors();
    AssignCarsToCurrentRace();
    // Turns the car ids that AssignCarsToCurrentRace stored in the grid into cars on the drivers,
    // so it has to follow that call.
    for (int i = 0; i < race->GetNOfTotalOpponents(); ++i) {
        CQW_RPG_Driver* d = race->GetOpponent(i);
        if (d) d->SetEquipedCar(m_oCars.GetCarOfType(race->GetGridCarId(i)));
    }
    return true;
}

void CQW_RPG_System::AssignCarsToCurrentRace() {
    Race* race = m_oDynasty.GetSelectedRace();
    if (!race) return;
    int candidates[kMaxCarCandidates];
    int nCandidates = 0;
    const int first = race->GetCarModelId();
    candidates[nCandidates++] = first;
    if (const CQW_RPG_Car* car = m_oCars.GetCarOfType(first)) {
        // Ids are tried in ascending order. If the race's car is 5 and cars 3, 8 and 9 share its
        // category, the candidates are 5, 3 and 8.
        for (int c = 0; c < m_oCars.GetNOfCars() && nCandidates < kMaxCarCandidates; ++c) {
            if (c != first && m_oCars.GetCarOfType(c)->iCategory == car->iCategory) candidates[nCandidates++] = c;
        }
    }
    // The paintworks in order of appearance: the player's, then the opponents'.
    int paintworks[1 + Race::kMaxOpponents];
    int nPaintworks = 0;
    paintworks[nPaintworks++] = race->GetHumanCarChoice(0).iPaintwork;
    const int n = std::min(race->GetNOfTotalOpponents(), int(Race::kMaxOpponents));
    for (int i = 0; i < n; ++i) {
        const CQW_RPG_Driver* d = race->GetOpponent(i);
        if (d && !Among(paintworks, nPaintworks, d->GetCarPaintwork())) paintworks[nPaintworks++] = d->GetCarPaintwork();
    }
    // Drawn once per call and not once per opponent, so all the teams beyond the candidates share
    // one car.
    const int drawn = candidates[m_oRandom.DrawIndex(nCandidates)];
    for (int i = 0; i < n; ++i) {
        const CQW_RPG_Driver* d = race->GetOpponent(i);
        // A team's place in the order of appearance picks its candidate. With paintworks 4, 7, 1,
        // 9 and three candidates, the player's team mates (4) get candidate 0, team 7 candidate 1,
        // team 1 candidate 2 and team 9 the drawn car. An empty place counts as one more team
        // after the last.
        const int p = d ? static_cast<int>(std::find(paintworks, paintworks + nPaintworks, d->GetCarPaintwork()) -
                                           paintworks)
                        : nPaintworks;
        race->SetGridOpponentCar(i, p < nCandidates ? candidates[p] : drawn);
    }
}

void CQW_RPG_System::AssignTeamsToOpponents(int season, int teamIndex) {
    CQW_RPG_Team* own = m_oTeams.GetTeamInSeason(season, teamIndex);
    if (!own) return;
    own->iColor = m_oRandom.DrawIndex(kNColors);
    own->bOnGrid = true;
    own->bChosenByPlayer = true;
    m_oPlayer.SetTeam(own);
    m_oPlayer.SetTeamPalette(0);

    // At most 1 + 3 * 2 = 7 slots are recorded here, so kLineUp has to grow along with
    // kComputerTeams or kDriversPerTeam.
    int taken[CQW_RPG_Opponents::kLineUp];
    int nTaken = 0;
    // A line-up driver for a team, with a palette; a team left without a free slot gets none.
    auto place = [&](CQW_RPG_Team* team, int palette) {
        const int slot = m_oOpponents.GetCurOpponentForTeam(team, taken, nTaken);
        if (slot < 0) return;
        // Recorded so that the next search passes over this slot and no driver is put in two
        // teams.
        taken[nTaken++] = slot;
        if (CQW_RPG_Driver* d = m_oOpponents.GetLineUpDriver(slot)) {
            d->SetTeam(team);
            d->SetTeamPalette(palette);
        }
    };
    place(own, 1);

    int usedTeams[1 + kComputerTeams] = {teamIndex};
    int nUsed = 1;
    int usedColors[1 + kComputerTeams] = {own->iColor};
    for (int k = 0; k < kComputerTeams; ++k) {
        const int q = m_oTeams.GetNewTeamForSeason(season, usedTeams, nUsed, m_oRandom);
        CQW_RPG_Team* team = m_oTeams.GetTeamInSeason(season, q);
        if (!team) break;
        // With colours 2 and 0 in use, the draw goes on until it gives 1 or 3.
        const int color = m_oRandom.DrawUntil(kNColors, [&](int c) { return !Among(usedColors, nUsed, c); });
        team->iColor = std::max(color, 0);
        // Both lists share nUsed, so the colour is stored before the next line moves the count on.
        usedColors[nUsed] = team->iColor;
        usedTeams[nUsed++] = q;
        for (int palette = 0; palette < kDriversPerTeam; ++palette) {
            place(team, palette);
            team->bOnGrid = true;
        }
    }
}

void CQW_RPG_System::CheckForAINewUpgrade() {
    for (int k = 0; k < CQW_RPG_Opponents::kLineUp; ++k) {
        CQW_RPG_Driver* d = GetOpponentInCareer(k);
        if (!d) continue;
        // Awards are taken in list order. A driver of level 10 who has missed two awards of one
        // item type, at levels 5 and 10, comes to own both and keeps the later one in the list
        // fitted.
        for (int a = 0; a < m_oSpecialEvents.GetNOfItems(); ++a) {
            const CQW_RPG_SpecialEventItem& award = *m_oSpecialEvents.GetItem(a);
            const CQW_RPG_Award& reward = award.oReward;
            if (award.iKind != CQW_RPG_SpecialEventItem::eLevel || reward.iType != CQW_RPG_Award::eItem ||
                d->GetLevel() < award.iLevelThreshold)
                continue;
            // Only an item the drivers keep flags for can be owned and fitted.
            const int type = reward.iItemType, index = reward.iItemIndex;
            if (type < 0 || type >= CQW_RPG_Names::kNItemTypes || index < 0 ||
                index >= CQW_RPG_Driver::kNItemsPerType)
                continue;
            // Ownership marks an award as already given; without this test the same items would be
            // fitted again after every race. When all items count as owned, nothing is handed out.
            if (m_oGeneralPars.bAllItems || d->IsItemOwned(type, index)) continue;
            d->SetItemOwned(type, index, true);
            d->FitItem(type, index);
        }
    }
}

bool CQW_RPG_System::AfterCareerRace(Race* race) {
    if (!race || !race->GetPlayerDriver()) return false;
    m_oTrackRecords.UpdateAfterRace(*race);
    // Remembered before the race's own update, which may complete the last challenge. Comparing
    // the two answers sets the flag only after the race that changed them, not after each later
    // one.
    const bool challengesDone = m_oDynasty.AllChallengesCompleted();
    race->AfterRaceUpdate();
    CheckForAINewUpgrade();
    if (!challengesDone && m_oDynasty.AllChallengesCompleted()) m_oDynasty.SetAllChallengesJustCompleted(true);
    if (race->GetDynastyMode() == Race::eTournament) m_oDynasty.UpdateTournamentResults();
    m_oDynasty.UpdateUnlockedEvents();
    // Asked after UpdateUnlockedEvents, because a championship opened by this race would not show
    // before it.
    if (race->GetDynastyMode() == Race::eSeason && m_oDynasty.IsNewChampionshipUnlocked(false)) {
        UpdateNewCarsTracksFlags(
            m_oDynasty.GetLatestUnlockedChampionshipType(m_oDynasty.GetLatestUnlockedSeason()));
    }
    return true;
}

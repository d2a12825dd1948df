// The race's grid before a race: who fills the places after the fixed opponents, and the
// looks (paintwork, colour, team palette) of every car.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "Main/Career/CQW_RPG_Car.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_Opponents.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_Random.h"
#include "Main/Career/CQW_RPG_Team.h"

namespace {

constexpr int kMaxLevel = CQW_RPG_Driver::kMaxLevel;
// The grid shuffle of a season race: three passes over the line-up, each swapping
// neighbours i and i + 1 when a draw passes threshold i.
constexpr int kShufflePasses = 3;
constexpr float kShuffleThresholds[CQW_RPG_Opponents::kLineUp - 1] = {0.5f, 0.55f, 0.6f, 0.6f, 0.6f, 0.6f};
// Looks of a racing car: four paintworks and two team palettes.
constexpr int kRacingPaintworks = 4;
constexpr int kRacingPalettes = 2;

}  // namespace

bool CQW_RPG_Race::FillEmptyPlacesWithOpponents() {
    const int free = std::max(0, m_iNOpponents - m_iNFixed);
    const int level = m_iOpponentsLevel;
    for (int i = 0; i < m_iNFixed && i < m_iNOpponents; ++i) {
        CQW_RPG_Driver* d = m_oLinks.poOpponents ? m_oLinks.poOpponents->GetOpponent(m_aiFixed[i]) : nullptr;
        if (d && level <= kMaxLevel) d->ResetToLevel(level);
    }
    for (int32_t& id : m_aiGridOpponents) id = -1;
    if (!m_oLinks.poOpponents) return true;
    if (m_iMode == eSeason)
        FillSeasonGrid(free);
    else
        FillDrawnGrid(free);
    return true;
}

void CQW_RPG_Race::FillSeasonGrid(int free) {
    const CQW_RPG_Opponents& opponents = *m_oLinks.poOpponents;
    constexpr int n = CQW_RPG_Opponents::kLineUp;
    int32_t lineUp[n];
    for (int slot = 0; slot < n; ++slot) lineUp[slot] = opponents.GetLineUp(slot);
    // The first free places, by XP (most first, neighbours swapped only when the left one
    // has less); an id of nobody counts least.
    auto xp = [&](int32_t id) {
        const CQW_RPG_Driver* d = opponents.GetOpponent(id);
        return d ? static_cast<int64_t>(d->GetXP()) : INT64_MIN;
    };
    const int sorted = std::min(free, n);
    for (int pass = 0; pass + 1 < sorted; ++pass) {
        for (int i = 0; i + 1 < sorted - pass; ++i) {
            if (xp(lineUp[i]) < xp(lineUp[i + 1])) std::swap(lineUp[i], lineUp[i + 1]);
        }
    }
    if (m_oLinks.poGridRandom) {
        for (int pass = 0; pass < kShufflePasses; ++pass) {
            for (int i = 0; i + 1 < n; ++i) {
                if (m_oLinks.poGridRandom->Draw() > kShuffleThresholds[i]) std::swap(lineUp[i], lineUp[i + 1]);
            }
        }
    }
    // The line-up has seven drivers: further places stay empty.
    for (int i = 0; i < sorted; ++i) m_aiGridOpponents[i] = lineUp[i];
}

void CQW_RPG_Race::FillDrawnGrid(int free) {
    const CQW_RPG_Opponents& opponents = *m_oLinks.poOpponents;
    const int level = m_iOpponentsLevel;
    free = std::min(free, int(kMaxOpponents));
    // The k-th opponent that is not permanent, k drawn below the free places: only the
    // first free ones can be drawn. A driver the race fixed on its grid is no candidate:
    // drawn, he raced twice (the nitro challenge fixes one of the first drivers it draws).
    int32_t candidates[kMaxOpponents];
    auto isFixed = [&](int32_t id) {
        for (int j = 0; j < m_iNFixed && j < m_iNOpponents; ++j) {
            if (m_aiFixed[j] == id) return true;
        }
        return false;
    };
    for (int k = 0, n = 0; k < free; ++n) {
        const int32_t id = opponents.GetNonPermanentId(n);
        if (id >= 0 && isFixed(id)) continue;
        candidates[k++] = id;
        if (id < 0) {
            while (k < free) candidates[k++] = -1;
        }
    }
    for (int i = 0; i < free; ++i) {
        // Never one the grid has; a place no opponent can take stays empty.
        auto fresh = [&](int k) {
            if (candidates[k] < 0) return false;
            for (int j = 0; j < i; ++j) {
                if (m_aiGridOpponents[j] == candidates[k]) return false;
            }
            return true;
        };
        const int k = m_oLinks.poRandom ? m_oLinks.poRandom->DrawUntil(free, fresh) : -1;
        if (k < 0) continue;
        const int id = candidates[k];
        CQW_RPG_Driver* d = opponents.GetOpponent(id);
        if (level <= kMaxLevel) d->ResetToLevel(level);
        const sRPG_GeneralPars* pars = m_oLinks.poPars;
        const float low = pars ? pars->fThrottleTresholdLow : 0.0f;
        const float high = pars ? pars->fThrottleTresholdHigh : 0.0f;
        d->GetAIParameters().fSplineThrottleMultTreshold =
            low + (high - low) * static_cast<float>(kMaxLevel - level) / static_cast<float>(kMaxLevel);
        m_aiGridOpponents[i] = id;
    }
}

bool CQW_RPG_Race::InitCarColors() {
    if (m_iMode == eSeason || m_iMode == eChallenge) {
        const CQW_RPG_Driver* player = m_oLinks.poPlayer;
        const CQW_RPG_Team* team = player ? player->GetTeam() : nullptr;
        const bool racing = player && player->GetEquipedCar() && player->GetEquipedCar()->GetRacing();
        // A player without a team (before choosing one) drives the first look.
        m_aoHumanChoices[0].iPaintwork = team ? team->iPaintwork : 0;
        m_aoHumanChoices[0].iColor = racing || !team ? 0 : team->iColor;
    } else if (m_iMode == eTutorial) {
        m_aoHumanChoices[0] = SCarChoice();
    }
    InitOpponentsColors();
    return true;
}

bool CQW_RPG_Race::IsLookTaken(int upTo, int paintwork, int color, int palette, bool byPalette) const {
    auto same = [&](int p, int c, int t) { return p == paintwork && (byPalette ? t == palette : c == color); };
    for (int j = 0; j < upTo; ++j) {
        const CQW_RPG_Driver* d = GetOpponent(j);
        if (d && same(d->GetCarPaintwork(), d->GetCarColor(), d->GetTeamPalette())) return true;
    }
    for (int h = 0; h < m_iNHumans; ++h) {
        const SCarChoice& choice = m_aoHumanChoices[h];
        if (same(choice.iPaintwork, choice.iColor, choice.iTeamPalette)) return true;
    }
    return false;
}

bool CQW_RPG_Race::InitOpponentsColors() {
    for (int i = 0; i < m_iNOpponents; ++i) {
        CQW_RPG_Driver* d = GetOpponent(i);
        const CQW_RPG_Car* car = d ? d->GetEquipedCar() : nullptr;
        if (!car) return false;
        const CQW_RPG_Team* team = d->GetTeam();
        if (m_iMode == eSeason) {
            const int paintwork = team ? team->iPaintwork : 0;
            d->SetCarPaintwork(std::max(0, std::min(paintwork, car->GetNOfPaintworks() - 1)));
            d->SetCarColor(car->GetRacing() || !team ? 0 : team->iColor);
            continue;
        }
        CQW_RPG_Random* random = m_oLinks.poRandom;
        if (!random) return false;
        if (car->GetRacing()) {
            // A paintwork and a team palette nobody before has; after as many draws as
            // a search makes, the first free pair in order, else the first pair.
            int paintwork = -1, palette = -1;
            for (int n = 0; n < CQW_RPG_Random::kMaxDraws && paintwork < 0; ++n) {
                const int p = random->DrawIndex(kRacingPaintworks);
                const int t = random->DrawIndex(kRacingPalettes);
                if (!IsLookTaken(i, p, 0, t, true)) paintwork = p, palette = t;
            }
            for (int k = 0; k < kRacingPaintworks * kRacingPalettes && paintwork < 0; ++k) {
                if (!IsLookTaken(i, k / kRacingPalettes, 0, k % kRacingPalettes, true))
                    paintwork = k / kRacingPalettes, palette = k % kRacingPalettes;
            }
            d->SetCarPaintwork(std::max(paintwork, 0));
            d->SetTeamPalette(std::max(palette, 0));
            d->SetCarColor(0);
            continue;
        }
        // A colour of paintwork 0; when the car has a colour for every opponent, one
        // nobody before has (else the first colour).
        const int colours = car->GetNOfColors();
        int colour = colours > 0 ? random->DrawIndex(colours) : 0;
        if (colours > 0 && colours >= m_iNOpponents && IsLookTaken(i, 0, colour, 0, false)) {
            colour = std::max(0, random->DrawUntil(colours, [&](int c) { return !IsLookTaken(i, 0, c, 0, false); }));
        }
        d->SetCarPaintwork(0);
        d->SetCarColor(colour);
        d->SetTeamPalette(0);
    }
    return true;
}

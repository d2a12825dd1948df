// What a race's result is worth: the XP of each event kind, of the finishing position and
// in all, and the update of the drivers and the race's records after a career race.
#include <algorithm>

#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_Int.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_Team.h"

namespace {

using CQW_RPG_Int::Mul;
using CQW_RPG_Int::Trunc;
using R = RPG::sRPGSystem_RaceResults;
using C = CQW_RPG_ChallengePars;

// XP event kinds (columns of the XP row).
enum {
    eKindLastPosition = 4,  // 0 ... 4: finishing 1st ... 5th
    eKindRaceRecord = 5,
    eKindCleanRace = 6,
    eKindCarCondition = 7,
    eKindNoTiger = 8,
    eKindCleanLaps = 9,
    eKindLastPostGame = 8,  // kinds up to 8 take the post-game multiplier, the rest the in-game one
};

// The counters of kinds 10 to 18, each XP = count x base.
int32_t R::*const kCountKinds[] = {
    &R::iLapsLeading,       &R::iNOfLapRecordSettings, &R::iSecondsInIntimidation,
    &R::iNOfOvertakes,      &R::iNOfCunningOvertakes,  &R::iSecondsLeading,
    &R::iNOfPsycheOut,      &R::iSecondsDraft,         &R::iSecondsTiger,
};
constexpr int kFirstCountKind = 10;

// Conditions a race reports failed itself.
bool ReportedByRace(int condition) {
    switch (condition) {
    case C::eNoOvertake:
    case C::eNoKO:
    case C::eNoDamage:
    case C::eBrakingSecs:
    case C::eCheckPointSpeeds:
    case C::eSplineDistance:
    case C::eNitroSecs:
        return true;
    default:
        return false;
    }
}

}  // namespace

float CQW_RPG_Race::TeamXPMult(const CQW_RPG_Driver* driver, int kind) const {
    const CQW_RPG_Team* team = driver ? driver->GetTeam() : nullptr;
    return team && kind >= 0 && kind < CQW_RPG_Team::kXPMults ? team->afXPMult[kind] : 1.0f;
}

float CQW_RPG_Race::PositionMult(int position) const {
    // Multipliers are kept for 1st to 8th: a position beyond takes the 8th one.
    const sRPG_GeneralPars* pars = m_oLinks.poPars;
    if (!pars) return 1.0f;
    return pars->afXPMultPos[std::clamp(position, 0, sRPG_GeneralPars::kPositions - 1)];
}

int CQW_RPG_Race::Base(const CQW_RPG_Driver* driver, int kind) const {
    if (!m_piXPRow || !driver || kind < 0 || kind >= kNXPKinds) return 0;
    const float mult = kind > eKindLastPostGame ? m_fInGameXPMult : m_fPostGameXPMult;
    return Trunc(static_cast<float>(m_piXPRow[kind]) * driver->GetXPMult() * mult * TeamXPMult(driver, kind));
}

int CQW_RPG_Race::GetEventXPGained(const CQW_RPG_Driver* driver, const R* result, int kind) const {
    if (!driver || !result) return 0;
    switch (kind) {
    case eKindRaceRecord:
        return result->bRaceRecord ? Base(driver, kind) : 0;
    case eKindCleanRace:
        return result->bCleanRace ? Trunc(Base(driver, kind) * PositionMult(result->iPosition)) : 0;
    case eKindCarCondition: {
        const float condition = driver->GetCarCondition();
        if (condition == 0.0f) return 0;
        return Trunc(Base(driver, kind) * result->fCarCondition / condition);
    }
    case eKindNoTiger:
        return result->bNoTiger ? Base(driver, kind) : 0;
    case eKindCleanLaps:
        return Trunc(Mul(result->iNOfCleanLaps, Base(driver, kind)) * PositionMult(result->iPosition));
    default:
        if (kind < kFirstCountKind || kind >= kNXPKinds) return 0;
        return Mul(result->*kCountKinds[kind - kFirstCountKind], Base(driver, kind));
    }
}

int CQW_RPG_Race::GetInGameXPGained(const CQW_RPG_Driver* driver, const R* result) const {
    int64_t sum = 0;
    for (int kind = eKindCleanLaps; kind < kNXPKinds; ++kind) sum += GetEventXPGained(driver, result, kind);
    return CQW_RPG_Int::Clamp(sum);
}

int CQW_RPG_Race::PositionXP(const CQW_RPG_Driver* driver, int position) const {
    if (!m_piXPRow || position < 0 || position > eKindLastPosition) return 0;
    const int xp = Trunc(m_fPostGameXPMult * static_cast<float>(m_piXPRow[position]));
    return Trunc(xp * TeamXPMult(driver, position));
}

int CQW_RPG_Race::GetPositionXPGained(const CQW_RPG_Driver* driver, const R* result) const {
    if (!driver || !result || !(driver->GetCarCondition() > 0.0f)) return 0;
    const int position = result->iPosition;
    const int best = driver->GetPrevBestPos(m_iId);
    if (position > best) return 0;
    const int64_t gain = static_cast<int64_t>(PositionXP(driver, position)) - PositionXP(driver, best);
    return Trunc(static_cast<float>(std::max<int64_t>(gain, 0)) * driver->GetXPMult());
}

int CQW_RPG_Race::GetTotalXPGained(const CQW_RPG_Driver* driver, const R* result) const {
    int64_t sum = static_cast<int64_t>(GetInGameXPGained(driver, result)) + GetPositionXPGained(driver, result);
    for (int kind = eKindRaceRecord; kind <= eKindNoTiger; ++kind) sum += GetEventXPGained(driver, result, kind);
    return CQW_RPG_Int::Clamp(sum);
}

// ---- after the race -------------------------------------------------------------------

bool CQW_RPG_Race::AfterRaceUpdate() {
    m_bResultsRecorded = true;
    CQW_RPG_Driver* player = m_oLinks.poPlayer;
    if (!player) return false;
    if (m_bMultiplayer) return true;
    // Position XP pays an improvement on the previous best once: what was the best before
    // this race is the previous best now.
    player->KeepBestAsPrevious(m_iId);
    for (int i = 0; i < m_iNOpponents; ++i) {
        if (CQW_RPG_Driver* d = GetOpponent(i)) d->KeepBestAsPrevious(m_iId);
    }
    switch (m_iMode) {
    case eSeason:
        AfterSeasonRace();
        break;
    case eChallenge:
        AfterChallengeRace();
        break;
    case eTutorial:
        player->AddWonRace(m_iId);
        break;
    default:
        break;
    }
    return true;
}

void CQW_RPG_Race::UpdateDriverAfterSeasonRace(CQW_RPG_Driver& d, R& r) {
    if (CQW_RPG_Team* team = d.GetTeam()) team->UpdateTeamStats(r.iPosition);
    d.IncXP(GetTotalXPGained(&d, &r));
    if (r.iPosition == 0) {
        d.AddWonRace(m_iId);
        d.IncTotalVictories(1);
    }
    if (r.iPosition < 3) d.AddMedaledRace(m_iId);
    if (r.iPosition < d.GetBestPos(m_iId)) d.SetBestPos(m_iId, r.iPosition);
    d.IncNOfRacesDone();
    d.SetLastXPInGame(GetInGameXPGained(&d, &r));
    d.IncOpponentPsycheOutCount(r.iNOfPsycheOut);
    // Counted for 1st to 8th only.
    d.SetLastPosition(r.iPosition);
    d.IncTotalKM(Trunc(r.fDistance));
    d.IncTotalTime(r.fTotalTime);
    d.IncTotalTiger(static_cast<float>(r.iSecondsTiger));
    d.IncTotalOvertakes(r.iNOfOvertakes);
    d.IncTotalCleanLaps(r.iNOfCleanLaps);
    d.IncPlayerKO(r.iNOfLowDriverCondition);
    if (r.fCarCondition == 0.0f) d.IncTotalWrecks(1);
}

void CQW_RPG_Race::AfterSeasonRace() {
    CQW_RPG_Driver& player = *m_oLinks.poPlayer;
    R& mine = m_aoHumanResults[0];
    // Whoever beats the best race time last holds it: the fastest of those who beat it,
    // the first examined on equal times.
    const CQW_RPG_Driver* holder = nullptr;
    CheckForBestLapTime(&player, mine.fLapBestTime, mine.fBestLapFirstSector, mine.fBestLapSecondSector);
    if (mine.fCarCondition != 0.0f && CheckForBestRaceTime(&player, mine.fTotalTime)) holder = &player;
    for (int i = 0; i < m_iNOpponents; ++i) {
        const CQW_RPG_Driver* d = GetOpponent(i);
        const R& r = m_aoOpponentResults[i];
        if (!d || r.fCarCondition == 0.0f) continue;
        CheckForBestLapTime(d, r.fLapBestTime, r.fBestLapFirstSector, r.fBestLapSecondSector);
        if (CheckForBestRaceTime(d, r.fTotalTime)) holder = d;
    }
    if (holder == &player) mine.bRaceRecord = true;
    UpdateDriverAfterSeasonRace(player, mine);
    // An opponent whose id resolves to nobody has nothing to update.
    for (int i = 0; i < m_iNOpponents; ++i) {
        CQW_RPG_Driver* d = GetOpponent(i);
        if (!d) continue;
        if (d == holder) m_aoOpponentResults[i].bRaceRecord = true;
        UpdateDriverAfterSeasonRace(*d, m_aoOpponentResults[i]);
    }
}

void CQW_RPG_Race::AfterChallengeRace() {
    CQW_RPG_Driver& player = *m_oLinks.poPlayer;
    const R& r = m_aoHumanResults[0];
    const C& c = m_oChallenge;
    for (bool& met : m_abChallengeResults) met = true;
    bool global = true;
    auto fail = [&](int condition) {
        SetChallengeResult(condition, false);
        global = false;
    };
    if (r.bChallengeFailed && ReportedByRace(r.iFailedCondition)) fail(r.iFailedCondition);
    // A destroyed car fails the car condition whether the race sets it or not.
    if (r.fCarCondition <= 0.0f) fail(C::eCarCondition);
    if (c.abOn[C::eCheckPointSpeeds] && r.iCheckPointsPassed < c.iNOfCheckPoints) fail(C::eCheckPointSpeeds);
    if (c.abOn[C::eNOfCunningOvertakes] && r.iNOfCunningOvertakes < c.iNOfCunningOvertakes)
        fail(C::eNOfCunningOvertakes);
    if (c.abOn[C::eNOfLapsToReach] && r.iLapsCompleted < c.iNOfLapsToReach) fail(C::eNOfLapsToReach);
    if (c.abOn[C::eMinPos] && r.iPosition >= c.iMinPos) fail(C::eMinPos);
    if (c.abOn[C::eKOAll] && r.iOpponentsKOd < m_iNOpponents) fail(C::eKOAll);
    if (c.abOn[C::eIntimidateAll] && r.iOpponentsIntimidated < m_iNOpponents) fail(C::eIntimidateAll);
    // The driver's condition at the finish is measured to 0.01.
    if (c.abOn[C::eDriverCondFinish] && r.fConditionAtFinish + 0.01f < player.GetCondition() * c.fDriverCondFinish)
        fail(C::eDriverCondFinish);
    if (c.abOn[C::eDraftingSecs] && static_cast<float>(r.iSecondsDraft) < c.fDraftingSecs) fail(C::eDraftingSecs);
    // A completed challenge counts as won, once.
    if (global && !player.HasWonRace(m_iId)) player.AddWonRace(m_iId);
    m_bChallengeGlobal = global;
}

// The career results of a finished race: every car ranked, the final times of the
// computer cars still racing when the race ended estimated, each car's result record
// copied into the career race, then the career's updates.
#include <algorithm>
#include <cmath>

#include "DataRaceLib/Career/IGDCareer.h"
#include "DataRaceLib/Events/CGDRXSingleEvent.h"
#include "GameLib/AI/CQW_AIManager.h"
#include "GameLib/Base/QW_Rand.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CVehicleCfg.h"

namespace {

// A car that has driven less than this counts as not having moved.
constexpr float kProgress = 0.000001f;

bool HasProgress(const CVehicleCfg* cfg) { return cfg->m_oRaceResults.fDistanceDriven >= kProgress; }

// True when car goes before the one ahead of it in the order.
bool GoesBefore(const CVehicleCfg* car, const CVehicleCfg* ahead) {
    // Cars that moved go before those that did not. Two that moved compare by race position, two
    // that did not by the distance left. Equal cars give false both ways, which keeps the sort
    // stable.
    const bool carProgress = HasProgress(car);
    const bool aheadProgress = HasProgress(ahead);
    if (carProgress) return !aheadProgress || car->m_oRaceResults.cPosition < ahead->m_oRaceResults.cPosition;
    return !aheadProgress && car->m_oRaceResults.fDistanceToDrive < ahead->m_oRaceResults.fDistanceToDrive;
}

SGDCareerResult ToCareer(const sRPGSystem_RaceResults& r, bool player) {
    // Starts zeroed; bValid and the event code are filled for players only.
    SGDCareerResult out = {};
    out.bValid = player;
    out.iPosition = r.cPosition;
    out.fRaceTime = r.fRaceTime;
    out.fBestLap = r.fBestLapTime;
    out.afBestLapSplit[0] = r.afBestLapSplit[0];
    out.afBestLapSplit[1] = r.afBestLapSplit[1];
    out.bCleanRace = (r.ucFlags & sRPGSystem_RaceResults::kFlagCleanRace) != 0;
    out.bNitroUsed = (r.ucFlags & sRPGSystem_RaceResults::kFlagNitroUsed) != 0;
    out.bConditionOut = (r.ucFlags & sRPGSystem_RaceResults::kFlagConditionOut) != 0;
    out.bStarted = (r.ucFlags & sRPGSystem_RaceResults::kFlagStarted) != 0;
    const uint8_t counters[SGDCareerResult::kNumCounters] = {
        r.ucCleanLaps,     r.ucLapsLed,         r.ucBestLaps,        r.ucOvertakes,
        r.ucCunningOvertakes, r.ucTimesOvertaken, r.ucKOInflicted,   r.ucCarsKnockedOut,
        r.ucTimesKnockedOut, r.ucCarsPsychedOut, r.ucCheckPointsPassed};
    for (int i = 0; i < SGDCareerResult::kNumCounters; ++i) out.aiCounters[i] = counters[i];
    const float stats[SGDCareerResult::kNumIntStats] = {r.fThrottleTime, r.fDraftTime, r.fLeadTime,
                                                        r.fIntimidationTime};
    // The cast drops the fraction: 12.9 becomes 12.
    for (int i = 0; i < SGDCareerResult::kNumIntStats; ++i) out.aiStats[i] = static_cast<int32_t>(stats[i]);
    out.afStats[0] = r.fDistanceDriven;
    out.afStats[1] = r.fTopSpeed;
    out.afStats[2] = r.fCarCondition;
    out.iLaps = r.sLapsCompleted;
    out.fDistanceLeft = std::max(0.0f, r.fDistanceToDrive);
    out.iEventCode = player ? CGDRXSingleEvent::TranslateEventCode(r.ucEndReason) : 0;
    out.bAnyEvent = out.iEventCode != 0;
    return out;
}

}  // namespace

int CGDRXSingleEvent::TranslateEventCode(int code) {
    // Entries 0, 8 and 12 hold 0, which ToCareer reads as no event.
    static const int kCodes[14] = {0, 6, 7, 4, 5, 12, 14, 8, 0, 10, 13, 3, 0, 18};
    return code >= 0 && code < 14 ? kCodes[code] : 0;
}

bool CGDRXSingleEvent::GetCarProgress(int slot, SCarProgress& progress) const {
    if (!m_poRace || !m_poRace->GetSettings() || !m_poRace->GetBaseVehicleMng()) return false;
    const CAbsRaceSettings& settings = *m_poRace->GetSettings();
    if (slot < 0 || slot >= settings.m_iNumVehicles || !settings.m_apVehicleCfg[slot]) return false;
    const CVehicleCfg& cfg = *settings.m_apVehicleCfg[slot];
    const CQW_AIManager* ai = m_poRace->GetBaseVehicleMng()->GetAIManager();
    const float raceTime = m_poRace->GetRaceTime();
    progress.bComputer = !cfg.IsHuman();
    // At race time zero the speed is 0 instead of a division by zero.
    progress.fAverageSpeed = raceTime > 0.0f ? cfg.m_oRaceResults.fDistanceDriven / raceTime : 0.0f;
    progress.fLapLength = ai ? ai->GetTrackLength() : 0.0f;
    // What is left of the race, less the laps after this one.
    const int lapsDone = cfg.m_poRaceData ? cfg.m_poRaceData->m_iLapsDone : 0;
    // With three laps and one done, one full lap follows the current one. If 1500 m remain and a
    // lap is 1000 m, 500 m of the current lap are left.
    const int lapsAfter = std::max(0, settings.m_iNumLaps - lapsDone - 1);
    progress.fLapRemaining = std::max(0.0f, cfg.m_oRaceResults.fDistanceToDrive - lapsAfter * progress.fLapLength);
    return true;
}

// Works in four steps whose order matters: ranking uses the positions the race left, the estimate
// needs the ranking, the career copies need both, and the career's updates follow once the results
// are stored. Without a selected career race or settings nothing happens.
void CGDRXSingleEvent::SetRPGRaceResults(CAbsRaceSettings* settings) {
    IGDCareer* career = IGDCareer::GetAppInstance();
    IGDCareerRace* race = career ? career->GetSelectedRace() : nullptr;
    if (!race || !settings) return;
    const int opponents = race->GetNumOpponents();
    const int humans = race->GetNumHumans();
    const int start = race->GetPlayerStartingPos();
    // Humans sit together from slot start. Starting at 0 with one human and five opponents, the
    // opponents use slots 1 to 5; with the human starting at 5 they use 0 to 4.
    const int firstOpponent = start == 0 ? humans : 0;
    // The race holds the configurations it was built with: never more than those.
    const int n = std::min(opponents + humans, std::min(settings->m_iNumVehicles, CAbsRaceSettings::kMaxVehicles));

    // 1. Ranking: a stable insertion sort.
    CVehicleCfg* order[CAbsRaceSettings::kMaxVehicles] = {};
    int slotOf[CAbsRaceSettings::kMaxVehicles] = {};
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (!settings->m_apVehicleCfg[i]) continue;
        int at = count++;
        order[at] = settings->m_apVehicleCfg[i];
        slotOf[at] = i;
        for (; at > 0 && GoesBefore(order[at], order[at - 1]); --at) {
            std::swap(order[at], order[at - 1]);
            // The slot moves along with its car, because GetCarProgress is asked by grid slot and
            // not by rank.
            std::swap(slotOf[at], slotOf[at - 1]);
        }
    }
    int human = -1;  // the human car's place in the order
    for (int k = 0; k < count; ++k) {
        // Positions are rewritten from 0 only after the sort, as GoesBefore still compares the old
        // ones.
        order[k]->m_oRaceResults.cPosition = static_cast<int8_t>(k);
        if (human < 0 && order[k]->IsHuman()) human = k;
    }

    // 2. The computer cars still racing get an estimated end.
    const int mode = race->GetMode();
    if (!race->IsMultiplayer() && opponents > 0 && mode != eMode_Challenge) {
        float speedSum = 0.0f;
        int computers = 0;
        float lapLength = -1.0f;
        SCarProgress progress[CAbsRaceSettings::kMaxVehicles] = {};
        bool known[CAbsRaceSettings::kMaxVehicles] = {};
        for (int k = 0; k < count; ++k) {
            known[k] = GetCarProgress(slotOf[k], progress[k]);
            if (!known[k] || !progress[k].bComputer) continue;
            // Computer cars that stand still count too: speeds of 40, 50 and 0 average 30.
            speedSum += progress[k].fAverageSpeed;
            ++computers;
        }
        // Takes the length from the first computer car found. It stays negative without one and is
        // 0 without an AI manager; both rule out an estimate below.
        for (int i = 0; i < n && lapLength < 0.0f; ++i) {
            SCarProgress p;
            if (GetCarProgress(i, p) && p.bComputer) lapLength = p.fLapLength;
        }
        const float v = computers > 0 ? speedSum / static_cast<float>(computers) : 0.0f;
        // A race that ends before the computer cars moved has no speed to estimate with.
        if (v > 0.0f && lapLength > 0.0f) {
            // T is an average lap plus five percent, T2 five percent more again. A 3000 m lap at
            // 40 m/s takes 75 s, giving T 78.75 and T2 about 82.69.
            const float T = 1.05f * lapLength / v;
            const float T2 = 1.05f * T;
            int32_t seed = kEstimateSeed;
            const bool humanProgress = human >= 0 && HasProgress(order[human]);
            for (int k = 0; k < count; ++k) {
                CVehicleCfg& cfg = *order[k];
                if (!known[k] || !progress[k].bComputer || !HasProgress(&cfg)) continue;
                // A car ranked ahead of a human who has moved keeps its values; only those behind
                // are estimated.
                if (humanProgress && k < human) continue;
                const SCompetitorRaceData* record = cfg.m_poRaceData;
                // A finished car already has its real time.
                if (!record || record->m_bFinished) continue;
                sRPGSystem_RaceResults& r = cfg.m_oRaceResults;
                const float d = progress[k].fLapRemaining / v;
                // The whole current lap: the time spent on it so far plus the time to its end.
                // With 50 s gone and 1000 m left at 40 m/s, d is 25 and c is 75.
                const float c = record->m_fLapTime + d;
                if (record->m_iLapsDone >= 1) {
                    // A completed lap gives a real best time, which the estimated lap can only
                    // improve.
                    r.fBestLapTime = std::min(record->m_fBestLapTime, c);
                } else if (race->GetNumLaps() == 1) {
                    // In a one-lap race the current lap is the only one, so it is also the best.
                    r.fBestLapTime = c;
                } else {
                    // No lap is done and more follow, so the best lap is drawn from T and T2
                    // instead of the car's own times.
                    r.fBestLapTime = T + (T2 - T) * QW_Rand(seed);
                }
                // Adds the rest of this lap and a T2 for each lap after it. With three laps, one
                // done, d 25 and T2 82.69, the race time grows by 107.69 s.
                r.fRaceTime += d + static_cast<float>(race->GetNumLaps() - record->m_iLapsDone - 1) * T2;
                r.sLapsCompleted = static_cast<int16_t>(race->GetNumLaps());
                // With its estimated end the car counts as finished.
                r.fDistanceToDrive = 0.0f;
            }
        }
    }

    // 3. The results into the career race.
    for (int k = 0; k < humans; ++k) {
        const int slot = start + k;
        // A result without a configured car in its slot is not written.
        if (slot < 0 || slot >= n || !settings->m_apVehicleCfg[slot]) continue;
        race->SetPlayerResult(k, ToCareer(settings->m_apVehicleCfg[slot]->m_oRaceResults, true));
    }
    for (int i = 0; i < opponents; ++i) {
        const int slot = firstOpponent + i;
        if (slot < 0 || slot >= n || !settings->m_apVehicleCfg[slot]) continue;
        race->SetOpponentResult(i, ToCareer(settings->m_apVehicleCfg[slot]->m_oRaceResults, false));
    }

    // 4. The career's updates.
    career->UpdateTrackRecords(race);
    // Read before the race is counted, so that the notice is raised only when this race completes
    // the last challenge, not after every later one.
    const bool allChallengesBefore = career->AllChallengesCompleted();
    race->AfterRaceUpdate();
    career->CheckForAINewUpgrade();
    if (!allChallengesBefore && career->AllChallengesCompleted()) career->RaiseAllChallengesCompletedNotice();
    if (mode == eMode_Tournament) career->UpdateTournamentResults();
    career->UpdateUnlockedEvents();
    if (!career->IsMultiplayerMode() && career->IsNewChampionshipUnlocked(false)) {
        career->UpdateNewCarsTracksFlagsForLatest();
    }
}

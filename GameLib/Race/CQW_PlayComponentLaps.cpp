// A car's lap counting and the race distance it still has to drive, from its driver's
// distance to the line: a jump of that distance from near 0 to near the lap length is a
// crossing forward, the reverse jump a crossing back.
#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GameLib/Race/SQW_ChallengeSettings.h"
#include "GameLib/Race/sRPGSystem_RaceResults.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"

namespace {

// Lap flags: clean so far (0x01 with 0x04), cleanliness carried (0x02).
constexpr uint8_t kLapCarried = 0x02;
constexpr uint8_t kLapCleanMask = 0x05;
constexpr uint8_t kLapAutoPilot = 0x08;

void CountUp(uint8_t& counter) {
    if (counter < 255) ++counter;
}

}  // namespace

float CQW_PlayComponent::LapTime() const {
    const SCompetitorRaceData* record = m_pAIComponent ? m_pAIComponent->m_pLapRecord : nullptr;
    return record ? record->m_fLapTime : 0.0f;
}

float CQW_PlayComponent::ComputeRaceDistanceFromEnd(bool& lapDone) {
    const CQW_AIComponent* ai = m_pAIComponent;
    if (!ai) return m_fDistanceFromEnd;
    const float d = ai->GetLapDistance();
    const float dp = ai->m_fPrevLapDistance;
    const float lap = ai->m_fTrackLength;
    sRPGSystem_RaceResults* r = m_pResults;

    if (HasFlags(kVehOutOfPlay)) {
        ComputeInitialLaps(-1);
    } else if (HasFlags(kVehAutoPilot)) {
        m_ucLapFlags |= kLapAutoPilot;
        ComputeInitialLaps(-1);
    } else if (dp - d < -0.8f * lap) {
        ++m_sLap;
        if (m_sLap > m_sMaxLap) {
            m_sMaxLap = m_sLap;
            // A time attack's first crossing only starts the clock.
            const int16_t laps = m_bTimeAttack && m_sMaxLap > 0 ? int16_t(m_sMaxLap - 1) : m_sMaxLap;
            if (r) r->sLapsCompleted = laps;
            const bool ghostOrUnranked = HasFlags(kVehGhost | kVehNotRanked);
            const float lapTime = LapTime();
            const bool counts = m_sMaxLap > 0 && ((m_bTimeAttack && m_sMaxLap == 1) ||
                                                  (!ghostOrUnranked && lapTime > kMinLapTime));
            if (counts) {
                lapDone = true;
                // Each lap counts its check points afresh from the line, so that each lap
                // has its splits: counted once per race, every lap after the first kept the
                // first lap's split times (a best second lap took them as its own) and
                // reported no split, so the head-up's times and gaps stood still at the
                // splits of the later laps. A time attack's run-up passes every check
                // point before the clock starts, and its laps follow one another without
                // a new start. A challenge counts its check points once: its rules count
                // the check points passed.
                const auto* rules = static_cast<const SQW_ChallengeSettings*>(ai->m_pChallenge);
                if (m_bTimeAttack || !rules || !rules->m_bChallenge) m_pAIComponent->RestartCheckPoints();
                const bool clean = (m_ucLapFlags & kLapCleanMask) == kLapCleanMask;
                m_ucLapDone = clean ? 3 : 1;
                if (!ghostOrUnranked) {
                    if (r && r->sLapsCompleted > 0 && lapTime < r->fBestLapTime) {
                        r->fBestLapTime = lapTime;
                        r->afBestLapSplit[0] = m_afSplitTimes[0];
                        r->afBestLapSplit[1] = m_afSplitTimes[1];
                    }
                    if (r && m_cRacePosition == 0) CountUp(r->ucLapsLed);
                    // The finish of a check-point challenge counts as its last check point.
                    const auto* challenge = static_cast<const SQW_ChallengeSettings*>(ai->m_pChallenge);
                    if (r && m_sMaxLap == m_iNbLaps && challenge && challenge->m_bChallenge &&
                        challenge->m_bCheckPointChallenge)
                        CountUp(r->ucCheckPointsPassed);
                    // The race is told the laps completed: a time attack's run-up crossing
                    // is none (told as a lap, the race counted the flying lap as two).
                    Fire(0, laps);
                    if (clean && r && r->sLapsCompleted > 0) {
                        CountUp(r->ucCleanLaps);
                        if (IsHuman() && !m_bTimeAttack) Fire(4, r->ucCleanLaps);
                    }
                    m_ucLapFlags = (m_ucLapFlags & kLapCarried) ? 7 : 3;
                }
            }
        }
    } else if (dp - d > 0.2f * lap) {
        --m_sLap;
    }
    m_fDistanceFromEnd = static_cast<float>(m_iNbLaps - m_sLap - 1) * lap + d;
    return m_fDistanceFromEnd;
}

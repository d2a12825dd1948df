// A car's progress through the race's check points and, in a challenge, the watch over
// the human car's rules: which rule ends the challenge, the delay before the race hears
// of it, the speed checks at the check points and in the speed zones, the first two
// split times, and the heads-up display's two answers about the next check point.
//
// Check points count in race order, from the first one the car meets after the start
// line; they run for one lap (after the last one the next is "none") unless the lap
// counting starts them again (RestartCheckPoints).
#include <cmath>
#include <cstdint>

#include "CurveLib/CQW_SplineInfo.h"
#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GameLib/Race/SQW_BonusData.h"
#include "GameLib/Race/SQW_ChallengeSettings.h"
#include "GameLib/Race/sRPGSystem_RaceResults.h"
#include "GameLib/Race/sRPG_GeneralPars.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"

namespace {

// Events to the race, through the physics component's listeners.
constexpr int kEventChallengeOver = 1;    // argument: check points passed
constexpr int kEventCheckPoint = 3;       // argument: the check point's race-order position
constexpr int kEventZoneEnd = 10;         // sector mode: the end of a speed zone passed
constexpr int kEventPointAtSpeed = 11;    // point mode: a speed check point passed fast enough

// End reasons, as the results record keeps them.
enum EEndReason : uint8_t {
    eEnd_None = 0,
    eEnd_Overtaken = 1,
    eEnd_KnockedOut = 2,
    eEnd_KOAll = 3,
    eEnd_IntimidateAll = 4,
    eEnd_Braking = 5,
    eEnd_Line = 6,
    eEnd_Damage = 7,
    eEnd_CarCondition = 9,
    eEnd_TooSlow = 10,
    eEnd_Position = 11,
    eEnd_CheckPoints = 12,
    eEnd_Nitro = 13,
};

// Split flag bits of the play component set at the second check point.
constexpr uint8_t kSecondSplitFlags = 0x02 | 0x08;

constexpr float kKmhPerMs = 3.6f;
constexpr float kMphPerMs = 2.2374146f;
// The timer values of the end: the report follows once it has climbed to -1.0.
constexpr float kReportAt = -1.0f;
constexpr float kEnded = -0.5f;
constexpr float kShortEnd = -1.1f;   // 0.1 s
constexpr float kKOAllEnd = -4.0f;   // 3.0 s
constexpr float kDefaultTigerDuration = 5.0f;  // the bonus record's default

const SQW_ChallengeSettings* Challenge(const CQW_AIComponent& ai) {
    return static_cast<const SQW_ChallengeSettings*>(ai.m_pChallenge);
}

// The challenge's entries that exist: the record has room for five.
int EntryCount(const SQW_ChallengeSettings& c) {
    if (c.m_iNumCheckPoints < 0) return 0;
    return c.m_iNumCheckPoints < SQW_ChallengeSettings::kMaxCheckPoints ? c.m_iNumCheckPoints
                                                                         : SQW_ChallengeSettings::kMaxCheckPoints;
}

// Check point i's speed in the results record; null when i lies outside the record
// (a corrupt entry count can name any index).
float* SpeedRecord(sRPGSystem_RaceResults* results, int64_t i) {
    if (!results || i < 0 || i >= sRPGSystem_RaceResults::kMaxCheckPoints) return nullptr;
    return &results->afCheckPointSpeed[i];
}

float TigerDuration(const SQW_BonusData* bonus) { return bonus ? bonus->fTigerDuration : kDefaultTigerDuration; }

// The countdown a reason found by the speed check starts.
float SpeedEndTimer(const SQW_ChallengeSettings& c, const SQW_BonusData* bonus) {
    return c.m_bCheckPointNoEnd ? -(1.0f + TigerDuration(bonus)) : kShortEnd;
}

}  // namespace

int CQW_AIComponent::ManageChallenges(const CQW_SplineInfo* previous) {
    CQW_PhysicsComponent* physics = m_pPhysics;
    if (!physics) return 0;
    const SQW_ChallengeSettings* challenge = Challenge(*this);
    const bool active = challenge && challenge->m_bChallenge;
    const bool watched = active && physics->CheckFlags(CVehicle::eFlag_Human) &&
                         !physics->CheckFlags(CVehicle::eFlag_Halted);
    sRPGSystem_RaceResults* results = m_pRPGResults;
    const float speed = physics->GetSpeed();

    // The challenge has ended: count down to the report, then rest.
    if (watched && m_fChallengeTimer < 0.0f) {
        if (m_fChallengeTimer < kReportAt) {
            m_fChallengeTimer += m_fFrameTime;
            if (m_fChallengeTimer >= kReportAt) {
                m_fChallengeTimer = kEnded;
                physics->Fire(kEventChallengeOver, m_ucCheckPointsPassed);
            }
        }
        return 0;
    }

    if (watched) {
        const SQW_ChallengeSettings& c = *challenge;
        const int others = m_iNumRaceCars - 1;
        uint8_t reason = eEnd_None;
        if (c.m_bMinPosEndsRace && m_pPlay) {
            // A car not ranked yet (a negative rank) is not leading.
            const int rank = m_pPlay->GetRacePosition();
            if (rank < 0 || rank > c.m_uiMinPosRank) {
                m_fChallengeTimer = 0.0f;
            } else {
                m_fChallengeTimer += m_fFrameTime;
                if (m_pGameParams && m_fChallengeTimer > m_pGameParams->fHeadToHeadSecs) reason = eEnd_Position;
            }
        }
        if (results && reason == eEnd_None) {
            if (c.m_bNoOvertake && results->ucOvertakes) {
                reason = eEnd_Overtaken;
            } else if (c.m_bNoKO && results->ucTimesKnockedOut && (!m_pPlay || m_pPlay->m_fKOTime <= 0.0f)) {
                reason = eEnd_KnockedOut;
            } else if (c.m_bBrakingChallenge && results->fBrakingTime > c.m_fBrakingSecs) {
                reason = eEnd_Braking;
            } else if (c.m_bNitroChallenge && results->fNitroTime >= c.m_fNitroSecs) {
                reason = eEnd_Nitro;
            } else if (c.m_bSplineDistanceChallenge && std::fabs(m_fDistFromSpline) > c.m_fSplineDistance) {
                reason = eEnd_Line;
            } else if (c.m_bKOAllEndsRace && results->ucKOInflicted >= others) {
                reason = eEnd_KOAll;
            } else if (c.m_bIntimidateAllEndsRace && results->ucCarsPsychedOut >= others) {
                reason = eEnd_IntimidateAll;
            } else if (c.m_bCarConditionChallenge && results->fCarCondition <= c.m_fMinCarCondition) {
                reason = eEnd_CarCondition;
            } else if (c.m_uiNoDamageMask != 0 && results->fChallengeDamage > c.m_fNoDamageLimit) {
                reason = eEnd_Damage;
            } else if (c.m_bCheckPointsEndRace && results->ucCheckPointsPassed == c.m_iNumCheckPoints) {
                reason = eEnd_CheckPoints;
            } else if (m_iCheckPointMode == 2 && m_bCheckPointReached) {
                // The speed zones: the car lies between check point i and i + 1; zone i / 2
                // runs from an even i to the next one.
                const int64_t i = m_ucCheckPointsPassed ? m_ucCheckPointsPassed - 1
                                                        : 2 * static_cast<int64_t>(c.m_iNumCheckPoints) - 1;
                float* record = SpeedRecord(results, i);
                const int64_t zone = i / 2;
                if (i % 2 == 0 && zone < EntryCount(c) && speed < c.m_aCheckPoints[zone].fSpeed) {
                    if (record) *record = std::fmin(speed, 0.999f * c.m_aCheckPoints[zone].fSpeed);
                    reason = eEnd_TooSlow;
                } else if (record && speed < *record) {
                    *record = speed;
                }
            }
        }
        if (reason != eEnd_None) {
            if (c.m_bCheckPointNoEnd) m_fChallengeTimer = -(1.0f + TigerDuration(m_pBonus));
            else if (c.m_bKOAllEndsRace) m_fChallengeTimer = kKOAllEnd;
            else m_fChallengeTimer = kShortEnd;
            if (results) results->ucEndReason = reason;
            return 0;
        }
    }

    // Passing: into the next check point's section from the one before it (the index
    // "none" before the first counts as the one before check point 0), moving forwards.
    const int count = m_ucNumCheckPoints;
    const uint8_t next = m_ucNextCheckPoint;
    if (count == 0 || next == kNoCheckPoint || !previous || !m_pCurrentSample) return 0;
    if (m_pCurrentSample->m_ucCheckPoint != next) return 0;
    const uint8_t before = previous->m_ucCheckPoint;
    if (before != static_cast<uint8_t>(next - 1) && !(next == 0 && before == count - 1)) return 0;
    if (WrapLap(previous->m_fDistance - m_pCurrentSample->m_fDistance) <= 0.0f) return 0;

    const int i = ((next - m_ucCurrentCheckPoint) % count + count) % count;
    m_ucCheckPointsPassed = static_cast<uint8_t>(i + 1 >= count ? 0 : i + 1);
    uint8_t following = static_cast<uint8_t>(next + 1 >= count ? 0 : next + 1);
    if (following == m_ucCurrentCheckPoint) following = kNoCheckPoint;
    m_ucNextCheckPoint = following;

    if (!physics->CheckFlags(CVehicle::eFlag_Ghost)) {
        if (i < 2 && m_pPlay) {
            if (m_pLapRecord) m_pPlay->m_afSplitTimes[i] = m_pLapRecord->m_fLapTime;
            if (i == 1) m_pPlay->m_ucLapFlags |= kSecondSplitFlags;
        }
        if (watched) {
            const SQW_ChallengeSettings& c = *challenge;
            if (m_iCheckPointMode == 1) {
                if (i < EntryCount(c)) {
                    const float u = c.m_bSpeedInKmh ? kKmhPerMs : kMphPerMs;
                    // The display shows whole units: what it shows is what counts.
                    const int shown = static_cast<int>(u * speed);
                    const int required = static_cast<int>(u * c.m_aCheckPoints[i].fSpeed);
                    if (shown < required) {
                        m_fChallengeTimer = SpeedEndTimer(c, m_pBonus);
                        if (results) results->ucEndReason = eEnd_TooSlow;
                    } else {
                        if (results) ++results->ucCheckPointsPassed;
                        physics->Fire(kEventPointAtSpeed, 0);
                    }
                }
            } else if (m_iCheckPointMode == 2) {
                if (i % 2 == 1) {
                    physics->Fire(kEventZoneEnd, 0);
                    if (results) ++results->ucCheckPointsPassed;
                }
            } else {
                if (results) ++results->ucCheckPointsPassed;
                if (float* record = SpeedRecord(results, i)) *record = speed;
            }
        }
        if (!active || challenge->m_bReportSplits) physics->Fire(kEventCheckPoint, i);
    }
    m_bCheckPointReached = true;
    return 0;
}

void CQW_AIComponent::RestartCheckPoints() {
    if (m_ucNumCheckPoints == 0 || m_ucCurrentCheckPoint >= m_ucNumCheckPoints) return;
    m_ucNextCheckPoint = m_ucCurrentCheckPoint;
    m_ucCheckPointsPassed = 0;
    m_bCheckPointReached = false;
}

float CQW_AIComponent::GetSpeedAtNextCheckPoint() const {
    const SQW_ChallengeSettings* c = Challenge(*this);
    if (!c || !c->m_bChallenge || m_ucNextCheckPoint == kNoCheckPoint || m_ucNumCheckPoints == 0) return 0.0f;
    const int entries = EntryCount(*c);
    int entry = -1;
    if (m_iCheckPointMode == 1) {
        const int count = m_ucNumCheckPoints;
        entry = ((m_ucNextCheckPoint - m_ucCurrentCheckPoint) % count + count) % count;
    } else if (m_iCheckPointMode == 2) {
        entry = m_ucNextCheckPoint / 2;
        if (entry >= c->m_iNumCheckPoints) entry = 0;
    }
    return entry >= 0 && entry < entries ? c->m_aCheckPoints[entry].fSpeed : 0.0f;
}

float CQW_AIComponent::GetDistanceFromNextCheckPoint() const {
    if (m_ucNumCheckPoints == 0 || m_ucNextCheckPoint >= m_ucNumCheckPoints || !m_pfCheckPointDistances ||
        !m_pCurrentSample) {
        return 0.0f;
    }
    const float d = WrapLap(m_pCurrentSample->m_fDistance - m_pfCheckPointDistances[m_ucNextCheckPoint]);
    return d > 0.0f ? d : 0.0f;
}

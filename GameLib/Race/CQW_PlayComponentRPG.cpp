// A car's career effects, step by step: slipstream and overtakes, knock-outs and the
// crash effect, the car condition and its breakdown, the lead, the rewind gauge and the
// driver's condition, intimidation between cars, the damage of collisions and the rewind
// talent's activation.
#include <algorithm>
#include <cmath>

#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GameLib/Race/SQW_ChallengeSettings.h"
#include "GameLib/Race/sRPGSystem_RaceResults.h"
#include "GameLib/Race/sRPG_GeneralPars.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"

namespace {

using R = sRPGSystem_RaceResults;

// The lap counting in CQW_PlayComponentLaps.cpp works on the same m_ucLapFlags with its own copies
// of these bits, so a changed value must change in both places.
constexpr uint8_t kLapCarried = 0x02;
constexpr uint8_t kLapCarriedClean = 0x04;
constexpr uint8_t kLapAutoPilot = 0x08;
// The no-damage rule of leaving the track ("NoDamageOff").
constexpr uint8_t kNoDamageOff = 0x01;
// The challenge outcome of a car that broke down.
constexpr uint8_t kEndBrokeDown = 8;
// The rewind button: bit value 1 of the third byte of a car's input record.
constexpr int kRewindByte = 2;
constexpr uint8_t kRewindBit = 0x01;
// Seconds of the breakdown count-down, human and computer cars.
constexpr float kHumanBreakdownTime = 5.0f;
constexpr float kAIBreakdownTime = 1.0f;

// Stops at 255, since a uint8_t would otherwise wrap to 0 and a long race would lose its count.
void CountUp(uint8_t& counter) {
    if (counter < 255) ++counter;
}

// Null without an AI component or without settings, so callers test the result before reading a
// rule from it.
const SQW_ChallengeSettings* ChallengeOf(const CQW_AIComponent* ai) {
    return ai ? static_cast<const SQW_ChallengeSettings*>(ai->m_pChallenge) : nullptr;
}

}  // namespace

// Without a physics component every flag reads as unset, so a guard such as "out of play" does not
// stop the caller. Methods that go on to use the component test the pointer themselves.
bool CQW_PlayComponent::HasFlags(uint32_t flags) const {
    return m_pPhysicsComponent && m_pPhysicsComponent->CheckFlags(flags);
}

bool CQW_PlayComponent::IsOffTrack() const {
    return m_pPhysicsComponent && m_pPhysicsComponent->m_ucTrackState == kTrackStateOff;
}

void CQW_PlayComponent::Fire(int kind, int argument) const {
    if (m_pPhysicsComponent) m_pPhysicsComponent->Fire(kind, argument);
}

const sRPG_GeneralPars& CQW_PlayComponent::General() const {
    // Built once, at the first call without a tuning record, and kept until the program ends, so
    // the returned reference stays valid.
    static const sRPG_GeneralPars defaults = [] {
        sRPG_GeneralPars pars{};
        ResetGeneralPars(pars);
        return pars;
    }();
    return m_pGeneralParams ? *m_pGeneralParams : defaults;
}

float CQW_PlayComponent::GetDriverCondition() const { return m_pResults ? m_pResults->fDriverCondition : 0.0f; }

// Reads the results record's copy rather than m_fCarCondition, which runs below 0 during the
// breakdown count-down. *max is written even when there is no record.
float CQW_PlayComponent::GetCarCondition(float* max) const {
    if (max) *max = m_pGameParams ? m_pGameParams->fCarConditionStart : 0.0f;
    return m_pResults ? m_pResults->fCarCondition : 0.0f;
}

void CQW_PlayComponent::SpoilLap() {
    // Normally 7 becomes 6: bit 0x01 is lost, this lap is not clean, and the carried bit gives 7
    // again at the line. Under the autopilot flag 0x0F becomes 0x0C: without the carried bit the
    // line gives 3, which lacks 0x04, so the following lap cannot be clean either.
    m_ucLapFlags &= (m_ucLapFlags & kLapAutoPilot) ? (kLapAutoPilot | kLapCarriedClean) : (kLapCarried | kLapCarriedClean);
}

void CQW_PlayComponent::WearCar(float wear, uint8_t noDamageBits) {
    // At 0 or below the value is the count-down of CarConditionRPG. The clamp further down could
    // lift it again and restart the breakdown.
    if (m_fCarCondition <= 0.0f) return;
    m_fCarCondition -= wear;
    const SQW_ChallengeSettings* challenge = ChallengeOf(m_pAIComponent);
    // The full wear is charged here, even the part that the lower limit then gives back to the
    // car.
    if (m_pResults && challenge && (challenge->m_uiNoDamageMask & noDamageBits)) m_pResults->fChallengeDamage += wear;
    // A lower limit above 0 keeps the car from ever wearing down to a breakdown.
    m_fCarCondition = std::max(m_fCarCondition, m_fCarConditionMin);
    if (m_fCarCondition <= 0.0f) {
        m_fCarCondition = 0.0f;
        if (m_pResults) m_pResults->ucFlags |= R::kFlagConditionOut;
    }
    if (m_pResults) m_pResults->fCarCondition = m_fCarCondition;
}

void CQW_PlayComponent::FlushSeconds(float& stint, float& total) {
    // Only whole seconds are kept: a stint of 3.7 adds 3 and the remaining 0.7 is dropped.
    total += std::floor(stint);
    stint = 0.0f;
}

// Runs the timers first, then slipstream and overtakes, knock-out and crash effect, the car
// condition, and last the results record and gauges. It uses up what was gathered since the
// previous step: the slipstream bits and the target set by IntimidationRPG are both cleared here,
// so they must be set anew for each step.
uint8_t CQW_PlayComponent::UpdateRPG(float dt, CQW_BaseVehicle* vehicles, bool* overtaken) {
    if (HasFlags(kVehOutOfPlay)) return 0;
    if (HasFlags(kVehFinished)) {
        m_ucRPGState = 0;
        m_fKOTime = m_fCrashEffectTime = m_fCrashEffect = m_fIntimidatedDelay = m_fKOProtectTime = 0.0f;
        return 0;
    }
    const sQW_RPGGameParameters* p = m_pGameParams;
    sRPGSystem_RaceResults* r = m_pResults;
    if (!p || !r || !m_pPhysicsComponent) return 0;
    const sRPG_GeneralPars& g = General();
    const bool human = IsHuman();

    if (m_fIntimidatedDelay > 0.0f) {
        m_fIntimidatedDelay -= dt;
        if (m_fIntimidatedDelay <= 0.0f) {
            m_fIntimidatedDelay = 0.0f;
            // Once the wait is over the former opponent is forgotten and may intimidate this car
            // again.
            m_cIntimidator = -1;
        }
    }
    if (m_fKOProtectTime > 0.0f) m_fKOProtectTime = std::max(m_fKOProtectTime - dt, 0.0f);

    // Slipstream and the overtakes the ranking left pending.
    const CQW_AIComponent* ai = m_pAIComponent;
    // Capped at kMaxVehicles because the per-car arrays and the one-byte masks hold no more.
    const int cars = ai ? std::min<int>(ai->m_iNumRaceCars, kMaxVehicles) : 0;
    for (int j = 0; j < cars; ++j) {
        const uint8_t bit = static_cast<uint8_t>(1u << j);
        if (m_ucSlipstream & bit) {
            // The count stops at m_usCunningFrames, so a long stint in the slipstream is worth no
            // more than one that just reached it.
            if (m_ausSlipstreamFrames[j] < m_usCunningFrames) ++m_ausSlipstreamFrames[j];
        } else {
            // Leaving a slipstream held long enough opens the grace period, in which an overtake
            // still counts as cunning. A shorter stint earns nothing and starts again from 0.
            if (m_ausSlipstreamFrames[j] >= m_usCunningFrames) m_ausSlipstreamGrace[j] = m_usSlipstreamGraceFrames;
            m_ausSlipstreamFrames[j] = 0;
        }
        const bool cunning = m_ausSlipstreamFrames[j] >= m_usCunningFrames || m_ausSlipstreamGrace[j] > 0;
        if (m_ucOvertakes & bit) {
            CQW_BaseVehicle* other = vehicles ? &CQW_BaseVehicle::At(vehicles, j) : nullptr;
            const CQW_PhysicsComponent* otherCar = other ? other->GetPhysicsComponent() : nullptr;
            if (!otherCar || !ai->m_pfGaps) continue;
            // Confirmed once this car is a car's length clear ahead.
            const float margin = ai->m_pfGaps[j] + g.fOvertakeValid + otherCar->GetFrontDistance() +
                                 m_pPhysicsComponent->GetRearDistance();
            // With a gap of -9 and 5 for the other three terms the margin is -4 and the overtake
            // counts; with a gap of -4 it is 1 and the bit stays set for a later step. While it is
            // set the grace count stands still, so a cunning overtake does not expire while it
            // waits.
            if (!(margin < 0.0f)) continue;
            if (overtaken) *overtaken = true;
            m_ucOvertakes &= static_cast<uint8_t>(~bit);
            if (human) Fire(12, cunning && m_bReportCunning ? 1 : 0);
            const CQW_PlayComponent* otherPlay = other->GetPlayComponent();
            if (otherPlay && otherPlay->m_pResults) CountUp(otherPlay->m_pResults->ucTimesOvertaken);
            if (cunning) CountUp(r->ucCunningOvertakes);
            CountUp(r->ucOvertakes);
        } else if (m_ausSlipstreamGrace[j] > 1) {
            --m_ausSlipstreamGrace[j];
        } else if (m_ausSlipstreamGrace[j] == 1 && m_ucSlipstream == 0) {
            // The last unit of grace goes only in a step in which this car drafts nobody; until
            // then the count rests at 1.
            m_ausSlipstreamGrace[j] = 0;
        }
    }
    // Cleared only after the loop, which reads the whole mask for the last unit of grace.
    m_ucSlipstream = 0;

    if (m_fKOTime > 0.0f) {
        m_fKOTime -= dt;
        m_ucRPGState |= kStateKnockedOut;
        if (m_fKOTime < 0.0f) {
            m_ucRPGState &= static_cast<uint8_t>(~kStateKnockedOut);
            m_fKOTime = 0.0f;
            const float delay = human ? g.fIntimidationKOHumanDelay : g.fIntimidationKOAIDelay;
            // The driver comes round with some seconds of regeneration in advance, as the
            // regeneration below rests during a knock-out: a delay of 2 at a rate of 3 gives 6, up
            // to the maximum.
            r->fDriverCondition = std::min(r->fDriverCondition + delay * p->fDriverConditionRegen, p->fDriverConditionMax);
            if (human) Fire(6, 0);
        }
    }
    if (m_fCrashEffectTime > 0.0f) {
        // Only the time runs down; the strength in m_fCrashEffect stays as the collision set it
        // until the effect ends.
        m_fCrashEffectTime -= dt;
        m_ucRPGState |= kStateCrash;
        if (m_fCrashEffectTime < 0.0f) {
            m_fCrashEffectTime = 0.0f;
            m_fCrashEffect = 0.0f;
            m_ucRPGState &= static_cast<uint8_t>(~kStateCrash);
        }
    }

    // A car without condition stops here: its record, gauges and target are left as they were.
    if (!CarConditionRPG(dt)) return 0;

    if (!HasFlags(kVehGhost | kVehNotRanked)) {
        const SCompetitorRaceData* lap = ai ? ai->m_pLapRecord : nullptr;
        if (lap) r->fRaceTime = lap->m_fRaceTime;
        r->fDistanceDriven = m_pPhysicsComponent->GetDistance();
    }
    if (m_bResultFlagCopy) {
        r->ucFlags |= R::kFlagResultCopy;
    } else {
        r->ucFlags &= static_cast<uint8_t>(~R::kFlagResultCopy);
    }
    r->fBrakingTime = m_fResultCopy;
    const float speed = m_pPhysicsComponent->GetSpeed();
    r->fTopSpeed = std::max(r->fTopSpeed, speed);

    if (IsOffTrack()) {
        r->ucFlags &= static_cast<uint8_t>(~(R::kFlagOnTrack | R::kFlagCleanRace));
        SpoilLap();
        if (p->fCarConditionDamage > 0.0f) {
            // Wear grows with the square of the speed, so twice the speed costs four times as
            // much. Computer cars pay half.
            const float wear = g.fOutOfTrackPenalty * (human ? 1.0f : 0.5f) * dt * speed * speed * p->fCarConditionMax;
            if (!HasFlags(kVehOutOfPlay | kVehFinished)) WearCar(wear, kNoDamageOff);
        }
    }

    // The time in the lead counts every step led.
    if (m_cRacePosition == 0) {
        m_fLeadTime += dt;
        r->fLeadTime += dt;
    } else {
        // m_fLeadTime is the present stint and restarts when the lead is lost, while the record's
        // total keeps growing. Only a human's stint above the threshold is reported.
        if (human && m_fLeadTime > g.fLeadingThreshold) Fire(9, 0);
        m_fLeadTime = 0.0f;
    }

    m_fTigerPoints = std::min(m_fTigerPoints + dt * p->fTigerPointsRegen, p->fTigerPointsMax);
    // The shown gauge stops at fMinVisionPoints: with 80 points and a limit of 50 it shows 50,
    // while the talent itself draws on the real value.
    m_fTigerPointsShown = std::min(m_fTigerPoints, g.fMinVisionPoints);
    if (m_fKOTime <= 0.0f)
        r->fDriverCondition = std::min(r->fDriverCondition + dt * p->fDriverConditionRegen, p->fDriverConditionMax);

    // Also true when the target was merely lost, as m_cTarget is then -1. The stint against the
    // former target is closed, and that car is barred for fIntimidationDelay from intimidating
    // this one in return (see ApplyIntimidationRPG).
    if (m_cPrevTarget != m_cTarget) {
        if (human && m_fIntimidateTime > g.fIntimidationThreshold) Fire(7, 0);
        FlushSeconds(m_fIntimidateTime, r->fIntimidationTime);
        if (m_cPrevTarget >= 0) {
            m_fIntimidatedDelay = g.fIntimidationDelay;
            m_cIntimidator = m_cPrevTarget;
        }
    }
    // The previous target is what ApplyIntimidationRPG tests to cancel mutual intimidation, so it
    // must be saved before m_cTarget is cleared.
    m_cPrevTarget = m_cTarget;
    m_cTarget = -1;
    return HasFlags(kVehNoEffects) ? 0 : m_ucRPGState;
}

// Answers 1 only while condition is left. Below that the condition itself serves as the clock,
// running from 0 down to -5 for a human and -1 for a computer car.
int CQW_PlayComponent::CarConditionRPG(float dt) {
    if (m_fCarCondition > 0.0f) return 1;
    if (HasFlags(kVehBrokenDown) || !m_pPhysicsComponent) return 0;
    m_fCarCondition -= dt;
    const bool human = IsHuman();
    const float limit = human ? kHumanBreakdownTime : kAIBreakdownTime;
    // The sound goes silent halfway through, after 2.5 seconds for a human car and 0.5 for a
    // computer car.
    if (m_fCarCondition < -0.5f * limit && m_pSoundComponent) m_pSoundComponent->SetSilenced(true);
    if (m_fCarCondition <= -limit) {
        m_fCarCondition = 0.0f;
        // This flag ends the count-down for good: the condition is back at 0, and without the flag
        // the next step would begin it again.
        m_pPhysicsComponent->SetFlags(m_pPhysicsComponent->GetFlags() | kVehBrokenDown);
        m_pPhysicsComponent->m_oEngine.SetEngineOff(true);
        if (human && !HasFlags(kVehGhost)) {
            const SQW_ChallengeSettings* challenge = ChallengeOf(m_pAIComponent);
            if (challenge && challenge->m_bChallenge && m_pResults) m_pResults->ucEndReason = kEndBrokeDown;
            Fire(1, 0);
        }
    }
    return 0;
}

void CQW_PlayComponent::IntimidationRPG(int target, CQW_PlayComponent* targetPlay, float distance, float dt) {
    const sQW_RPGGameParameters* p = m_pGameParams;
    if (!p || !targetPlay || target < 0 || target >= kMaxVehicles) return;
    if (HasFlags(kVehOutOfPlay | kVehFinished) || IsOffTrack() || p->fIntimidationPower <= 0.0f ||
        m_fCarCondition <= 0.0f || distance < 0.0f || distance > p->fIntimidationRange)
        return;
    // The target decides whether the blow lands. When it refuses, m_cTarget is left unset, and the
    // next UpdateRPG closes the stint unless another car is hit.
    const int applied = targetPlay->ApplyIntimidationRPG(m_iVehicleIndex, dt * p->fIntimidationPower, dt, false);
    if (applied == 0) return;
    const uint8_t bit = static_cast<uint8_t>(1u << target);
    sRPGSystem_RaceResults* r = m_pResults;
    if (applied == 2) {
        // The mask counts each car once in ucCarsKnockedOut, whereas ucKOInflicted below counts
        // repeated knock-outs of the same car too.
        if (!(m_ucKnockedOut & bit)) {
            m_ucKnockedOut |= bit;
            if (r) CountUp(r->ucCarsKnockedOut);
        }
        if (r) CountUp(r->ucKOInflicted);
        if (IsHuman()) Fire(5, 0);
    }
    m_cTarget = static_cast<int8_t>(target);
    m_fIntimidateTime += dt;
    if (m_fIntimidateTime > General().fIntimidationThreshold && !(m_ucPsychedOut & bit)) {
        m_ucPsychedOut |= bit;
        if (r) CountUp(r->ucCarsPsychedOut);
    }
}

int CQW_PlayComponent::ApplyIntimidationRPG(int source, float amount, float dt, bool force) {
    const sQW_RPGGameParameters* p = m_pGameParams;
    sRPGSystem_RaceResults* r = m_pResults;
    if (!p || !r) return 0;
    if (!force) {
        // Two cars intimidating each other cancel out; the last intimidator waits.
        if (m_fCrashEffectTime > 0.0f || m_fKOProtectTime > 0.0f || m_fCarCondition <= 0.0f || m_fKOTime > 0.001f ||
            IsOffTrack() || m_cPrevTarget == source || HasFlags(kVehOutOfPlay | kVehFinished) ||
            (m_fIntimidatedDelay > 0.0f && m_cIntimidator == source))
            return 0;
    }
    // The step's regeneration is taken back with the blow.
    r->fDriverCondition -= amount * p->fConditionDamageMult + dt * p->fDriverConditionRegen;
    // At exactly 0 the driver still holds out; only a value below 0 knocks him out.
    if (r->fDriverCondition >= 0.0f) return 1;
    int result = 1;
    // A forced blow can land on a driver already out. It restarts his knock-out time but is
    // neither counted nor answered as a new knock-out.
    if (m_fKOTime <= 0.0f) {
        CountUp(r->ucTimesKnockedOut);
        result = 2;
    }
    // Computer cars are out half a second less than their parameter says: 3.0 gives 2.5, and 0.5
    // or less gives 0.
    m_fKOTime = IsHuman() ? p->fKOTimeMult * General().fLowDriverCondTime : std::max(p->fOpponentKOTime - 0.5f, 0.0f);
    m_fKOProtectTime = m_fKOTime;
    r->fDriverCondition = 0.0f;
    return result;
}

// Three states: 0 waits for the button, 1 runs for a minimum time whatever the button does, and 2
// lasts while the button is held and the car is rewinding.
int CQW_PlayComponent::TigerActivatedRPG() {
    CQW_PhysicsComponent* car = m_pPhysicsComponent;
    if (!car || HasFlags(kVehOutOfPlay | kVehAutoPilot | kVehFinished)) return 0;
    const bool button = (car->GetInput()[kRewindByte] & kRewindBit) != 0;
    switch (m_ucTigerState) {
        case 0:
            if (!button || m_fTigerPoints < 1.0f) return 0;
            Fire(13, 0);
            m_ucTigerState = 1;
            m_fTigerTime = General().fMinTigerDuration;
            return 1;
        case 1:
            // The call comes once a step but counts the physics' sub-step.
            m_fTigerTime -= car->GetStepTime();
            if (m_fTigerTime < 0.0f) {
                m_fTigerTime = 0.0f;
                m_ucTigerState = 2;
            }
            return 1;
        default:
            // With less than one point left the talent ends even if the button is still held.
            if (m_fTigerPoints < 1.0f) {
                m_ucTigerState = 0;
                return 0;
            }
            if (button && HasFlags(kVehRewinding)) return 1;
            // Back to 0 only on release, so a button held after the rewind has ended does not
            // start another while points remain.
            if (!button) m_ucTigerState = 0;
            return 0;
    }
}

void CQW_PlayComponent::CollisionRPG(float impulse, uint8_t kinds) {
    if (HasFlags(kVehOutOfPlay | kVehFinished)) return;
    // In the tutorial a collision spoils the slipstream being built up.
    if (m_bCollisionResetsDraft) {
        m_fReserved = 0.0f;
        std::fill(std::begin(m_ausSlipstreamFrames), std::end(m_ausSlipstreamFrames), uint16_t(0));
        std::fill(std::begin(m_ausSlipstreamGrace), std::end(m_ausSlipstreamGrace), uint16_t(0));
    }
    const sQW_RPGGameParameters* p = m_pGameParams;
    if (!p) return;
    const sRPG_GeneralPars& g = General();
    const float d = 0.0001f * impulse * ((kinds & kCollisionVehicle) ? g.fCarCarCollisionMult : g.fCarSceneCollisionMult);
    const float damage = p->fCarConditionDamage * d;
    // A car that takes no condition damage still feels the crash: at an impulse of 20000 and a
    // multiplier of 1, d is 2, so crash is 20 while damage is 0.
    float crash = p->fCarConditionDamage > 0.0f ? damage : 10.0f * d;
    // Lighter knocks end here and cost neither condition nor a clean lap.
    if (crash < p->fCrashMinDamage) return;
    SpoilLap();
    // The cap limits the crash effect only; the wear below uses the uncapped damage.
    crash = std::min(crash, p->fCrashMaxDamage);
    if (m_fKOTime <= 0.0f) {
        const float lo = g.fCrashEffectMinDamage;
        const float hi = g.fCrashEffectMaxDamage;
        if (crash >= hi) {
            m_fCrashEffectTime = p->fCrashEffectTime;
            m_fCrashEffect = 1.0f;
        } else if (crash > lo) {
            m_fCrashEffectTime = p->fCrashEffectTime;
            // Strength rises evenly between the limits: with 10 and 30, a crash of 15 gives 0.25.
            // The divisor cannot be 0, as this branch needs lo < crash < hi.
            m_fCrashEffect = (crash - lo) / (hi - lo);
        }
    }
    WearCar(damage, m_ucCollisionKinds);
    if (m_pResults) m_pResults->ucFlags &= static_cast<uint8_t>(~R::kFlagCleanRace);
}

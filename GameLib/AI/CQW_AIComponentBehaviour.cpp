// The driver's behaviour: one state machine step per AI step, the nitro tank and the
// nitro physics. A computer car's pedals and steering are written fresh every step; a
// human car passes its player's steering through the steering assistance.
#include <algorithm>
#include <cmath>
#include <climits>

#include "CurveLib/CQW_SplineInfo.h"
#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/AI/CQW_NewAI_Parameters.h"
#include "GameLib/Base/QW_Rand.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Race/SQW_ChallengeSettings.h"
#include "GameLib/Race/sRPGSystem_RaceResults.h"
#include "GameLib/Sound/CQW_NitroSound.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"

namespace {

// Full travel of a pedal, used wherever a state wants all of the throttle, the brake or the hand
// brake.
constexpr int kFull = CVehicle::kPedalMax;
// A tank of 20, the level that NitroRule asks a computer car to exceed, therefore lasts two
// seconds.
constexpr float kNitroBurn = 10.0f;  // per second
// Reversing out of a blockage past "Recover_Count" (while the road lies beyond the car's
// turn): at most this many times "Recover_Count", and only while faster than this (m/s).
constexpr int kRecoverMostCounts = 3;
// Compared with GetSpeed in the recover state: at or below it the car is taken to be stuck and the
// prolonged reversing ends.
constexpr float kRecoverMovingSpeed = 1.0f;
constexpr uint32_t kFlagHeldRevs = CVehicle::eFlag_Countdown;

// States 3, 4 and 5. While one of them runs, the tank is not refilled and DoBehaviour turns the
// nitro sound up.
bool IsNitroState(int state) {
    return state == CQW_AIComponent::eState_HumanNitro || state == CQW_AIComponent::eState_Nitro ||
           state == CQW_AIComponent::eState_NitroOvertake;
}

}  // namespace

// Without a physics component the answer is false, so a negated test such as "not halted" would
// pass. The state machine does not get that far, because DoBehaviour returns first.
bool CQW_AIComponent::IsFlag(uint32_t flags) const { return m_pPhysics && m_pPhysics->CheckFlags(flags); }

// Reads the configuration, not the flags, so a car configured as human is still recognised here
// after the computer has taken over its driving.
bool CQW_AIComponent::IsHumanRecord() const {
    const CVehicleCfg* cfg = m_pPhysics ? m_pPhysics->GetVehicleCfg() : nullptr;
    return cfg && cfg->IsHuman();
}

// Truncates: 3 seconds at 0.25 a step are 12. A zero, negative or NaN step length gives INT_MAX,
// which makes a "counter > Steps" test impossible to pass. The bounds at two thousand million come
// before the cast because converting a float outside the int range is undefined; written as
// negations, they catch NaN as well.
int CQW_AIComponent::Steps(float seconds, float dt) {
    if (!(dt > 0.0f)) return INT_MAX;
    const float n = seconds / dt;
    if (!(n < 2.0e9f)) return INT_MAX;
    if (!(n > -2.0e9f)) return INT_MIN;
    return static_cast<int>(n);
}

void CQW_AIComponent::SetFullPedal(int pedal, int amount) {
    if (m_pPhysics) m_pPhysics->SetPedal(static_cast<CVehicle::EControl>(pedal), amount);
}

// Run at the start of each step of a computer car, so a state writes just the pedals it wants and
// the others are already released. A pedal that should stay down must be written again in every
// step.
void CQW_AIComponent::ResetInputData() {
    if (!m_pPhysics) return;
    uint8_t* input = m_pPhysics->GetInput();
    for (int i = 0; i < CQW_PhysicsComponent::kInputSize; ++i) input[i] = 0;
    m_pPhysics->SetSteer(0.0f);
}

void CQW_AIComponent::DoBackFire() {
    if (m_pGraphics) m_pGraphics->DoBackFire();
}

// ---- nitro ------------------------------------------------------------------------

void CQW_AIComponent::ManageNitroPoints() {
    // Nothing is added in a nitro state, so burning is not offset by the refill. The top is
    // fVisionPoints; without the career block the tank keeps its level.
    if (IsNitroState(m_sState) || !m_pRPGParams) return;
    m_fNitro += m_pRPGParams->fVisionRegenRate * m_fFrameTime;
    if (m_fNitro > m_pRPGParams->fVisionPoints) m_fNitro = m_pRPGParams->fVisionPoints;
}

void CQW_AIComponent::ConsumeNitro() {
    // At a step of 0.02 s this takes 0.2 from the tank. Stopping at zero keeps the refill from
    // having to climb out of a negative level, and the nitro states end on "not above zero".
    m_fNitro -= kNitroBurn * m_fFrameTime;
    if (m_fNitro < 0.0f) m_fNitro = 0.0f;
    if (m_pRPGResults) m_pRPGResults->fNitroTime += m_fFrameTime;
}

// Without a career block the tank is empty, which also keeps NitroRule from firing.
void CQW_AIComponent::ResetNitro() { m_fNitro = m_pRPGParams ? m_pRPGParams->fVisionPoints : 0.0f; }

void CQW_AIComponent::ResetSecondsNitro() {
    if (m_pRPGResults) m_pRPGResults->fNitroTime = 0.0f;
}

void CQW_AIComponent::SetNitroUsed(bool used) {
    if (!m_pRPGResults) return;
    // DoBehaviour sets this bit in the step at race time 0 and SetNitroPhysic clears it. Going by
    // those two calls, a bit still set later means that the nitro physics have not been switched
    // on.
    if (used) m_pRPGResults->ucFlags |= sRPGSystem_RaceResults::kFlagNitroUsed;
    else m_pRPGResults->ucFlags &= static_cast<uint8_t>(~sRPGSystem_RaceResults::kFlagNitroUsed);
}

// Raises the rev limit, torque and tyre factors together. Each value is derived from the engine's
// properties or the parameters, not from its present value, so a second call does not multiply the
// torque twice. Missing parameters count as a factor of 1.
void CQW_AIComponent::SetNitroPhysic() {
    SetNitroUsed(false);
    if (!m_pPhysics) return;
    CCEngine& e = m_pPhysics->m_oEngine;
    e.m_fRevLimit = e.m_fOverRevLimit;
    // The gear change points depend on the rev limit, so they have to be recomputed after it
    // changes; otherwise the box would go on shifting for the old limit.
    e.RecomputeChangeUpDown(e.m_fRevLimit);
    e.m_fTorqueScale = e.m_oProperties.fMaxTorque * (m_pParams ? m_pParams->fNitroThrottleMult : 1.0f);
    m_pPhysics->m_oState.fGripFactor = m_pParams ? m_pParams->fNitroGripMult : 1.0f;
    m_pPhysics->m_oState.fTractionFactor = m_pParams ? m_pParams->fNitroTractivePeakMult : 1.0f;
}

// Rebuilds the normal values from the engine's properties instead of from a saved copy. It can
// therefore be called without a preceding SetNitroPhysic, and calling it twice does no harm.
void CQW_AIComponent::RestoreNormalPhysic() {
    if (!m_pPhysics) return;
    CCEngine& e = m_pPhysics->m_oEngine;
    // The engine record holds its speeds converted already.
    e.m_fRevLimit = e.m_oProperties.fRpmLimiter + e.m_oProperties.fRpmExtra;
    e.RecomputeChangeUpDown(e.m_fRevLimit);
    e.m_fTorqueScale = e.m_oProperties.fMaxTorque;
    m_pPhysics->m_oState.fGripFactor = 1.0f;
    m_pPhysics->m_oState.fTractionFactor = 1.0f;
}

// ---- state changes ----------------------------------------------------------------

void CQW_AIComponent::GoToInit() { m_sState = eState_Init; }

void CQW_AIComponent::GoToStartAcceleration() {
    m_fStartAccelTime = m_fRaceTime;
    m_sState = eState_StartAcceleration;
}

void CQW_AIComponent::GoToHumanControlled() { m_sState = eState_HumanControlled; }

// Switches on two things, the nitro physics and the nitro bit of the play component. A way out of
// this state has to undo both, as the two exits in StepState do.
void CQW_AIComponent::GoToHumanNitro() {
    SetNitroPhysic();
    if (m_pPlay) m_pPlay->m_ucRPGState |= CQW_PlayComponent::kStateNitro;
    m_sState = eState_HumanNitro;
}

void CQW_AIComponent::GoToNitro() {
    // Coming from the nitro overtake the physics are already switched on, so just the state
    // changes. GoToNitroOvertake makes the same exception the other way round.
    if (m_sState != eState_NitroOvertake) SetNitroPhysic();
    m_sState = eState_Nitro;
}

void CQW_AIComponent::GoToNitroOvertake(CQW_BaseVehicle* vehicle) {
    if (m_sState != eState_Nitro) SetNitroPhysic();
    m_pTargetVehicle = vehicle;
    // The side is chosen once on entry and kept for the manoeuvre, so that the car does not swing
    // from one side to the other as the gap changes.
    m_ucOvertakeDir = ComputeOvertakeDir(vehicle);
    m_sState = eState_NitroOvertake;
}

void CQW_AIComponent::GoToFollowSpline() { m_sState = eState_FollowSpline; }

void CQW_AIComponent::GoToRecover() {
    // Counter 0 counts crawling and counter 1 times the current state. Counter 0 must be cleared
    // here because ManageBlocked is skipped while recovering: an old count above the limit would
    // survive and send the car back into reverse as soon as it follows the samples again.
    m_aiCounters[0] = m_aiCounters[1] = 0;
    m_sState = eState_Recover;
}

void CQW_AIComponent::GoToDefense(CQW_BaseVehicle* vehicle) {
    m_pTargetVehicle = vehicle;
    m_sState = eState_Defense;
}

void CQW_AIComponent::GoToOvertake(CQW_BaseVehicle* vehicle) {
    m_pTargetVehicle = vehicle;
    m_ucOvertakeDir = ComputeOvertakeDir(vehicle);
    m_sState = eState_Overtake;
}

void CQW_AIComponent::GoToBrake(CQW_BaseVehicle* vehicle) {
    m_pTargetVehicle = vehicle;
    // Without a vehicle the earlier side is kept; the brake state then steers along the samples
    // and does not read it.
    if (vehicle) m_ucOvertakeDir = ComputeOvertakeDir(vehicle);
    m_aiCounters[1] = 0;
    m_sState = eState_Brake;
}

void CQW_AIComponent::GoToRegainControl() { m_sState = eState_RegainControl; }

void CQW_AIComponent::GoToKO() {
    m_aiCounters[1] = 0;
    m_sState = eState_KO;
}

void CQW_AIComponent::GoToSearchForPark() {
    // While this mark is set, DoBehaviour writes the car's condition as 0 in each step. A car that
    // leaves the search to brake or recover thus still counts as wrecked, and finds its way back
    // to the search from the follow state.
    m_ucParkSearch = 1;
    m_aiCounters[1] = 0;
    m_sState = eState_SearchForPark;
}

void CQW_AIComponent::GoToPark() { m_sState = eState_Park; }

void CQW_AIComponent::GoToEndPark() {
    // Ends the holding of the car's condition at 0, which the search for a place had started.
    m_ucParkSearch = 0;
    m_sState = eState_EndPark;
}

void CQW_AIComponent::GoToIdle() { m_sState = eState_Idle; }

// ---- common checks ----------------------------------------------------------------

bool CQW_AIComponent::CollisionWithBrakeRule(bool restorePhysics) {
    // True means that the state has already been changed to braking. Callers must not choose
    // another state afterwards, which is why their branches for this rule are empty.
    CQW_BaseVehicle* other = nullptr;
    if (!CheckCollisionWithAnyVehicle(&other)) return false;
    const CQW_PhysicsComponent* car = PhysicsOf(other);
    const bool human = car && car->CheckFlags(CVehicle::eFlag_Human);
    // Before the no-brake distance the start's pack does not brake for computer cars.
    const float noBrake = m_pRPGParams ? m_pRPGParams->fNoBrakeDistance : 0.0f;
    // With a no-brake distance of 200, a computer car ahead is ignored until this car has driven
    // more than 200, while a human car is braked for from the start.
    if (!human && !(m_pPhysics->GetDistance() > noBrake)) return false;
    // The nitro states ask for this, since the brake state does not put the engine and tyres back
    // itself.
    if (restorePhysics) RestoreNormalPhysic();
    GoToBrake(other);
    return true;
}

bool CQW_AIComponent::NitroRule() {
    // Together with the exit in the nitro states this leaves a wide band: at a profile speed of
    // 60, nitro starts below 30 and ends above 48, so it does not flicker on and off around one
    // speed. The race clock must be running and the car must not be configured as human.
    if (!(m_fNitro > 20.0f) || !m_pPhysics) return false;
    if (!(m_pPhysics->GetSpeed() < 0.5f * GetOwnTargetSpeed())) return false;
    if (!(m_fRaceTime > 0.0f) || IsHumanRecord()) return false;
    GoToNitro();
    return true;
}

void CQW_AIComponent::TroubleOrNitro(int blocked) {
    // The order is the priority, and at most one change is made per step: a blocked car reverses
    // even if it is also sliding or wrecked, and nitro is tried when none of the troubles applies.
    if (IsBlocked(blocked)) GoToRecover();
    else if (HasLosedControl()) GoToRegainControl();
    else if (IsKO()) GoToKO();
    else if (HasWrecked()) GoToSearchForPark();
    else NitroRule();
}

bool CQW_AIComponent::IsTeamMate(CQW_BaseVehicle* other) const {
    const CQW_AIComponent* ai = AIOf(other);
    if (!ai || !m_pRPGParams || !ai->m_pRPGParams) return false;
    const int mine = m_pRPGParams->iTeamId;
    // A negative team number means no team, so two cars that both hold -1 are not team mates.
    return mine >= 0 && ai->m_pRPGParams->iTeamId >= 0 && mine == ai->m_pRPGParams->iTeamId;
}

// The caller must make sure that there is a physics component. The button alone is not enough: the
// pedal that moves the car must be pressed too, so letting go of that pedal also ends a human
// car's nitro.
bool CQW_AIComponent::NitroButtonWithPedal() const {
    const uint8_t* input = m_pPhysics->GetInput();
    if (!(input[2] & 0x01)) return false;
    const CVehicleCfg* cfg = m_pPhysics->GetVehicleCfg();
    const bool reverse = m_pPhysics->m_oEngine.m_cGear == CCEngine::kGearReverse;
    // In reverse gear the brake pedal drives the car, unless the configuration has the throttle do
    // it; the pedal to be tested is swapped accordingly.
    const bool brakeMoves = reverse && !(cfg && cfg->m_bThrottleReverse);
    return m_pPhysics->GetPedal(brakeMoves ? CVehicle::eControl_Brake : CVehicle::eControl_Accelerator) > 0;
}

// ---- one step ---------------------------------------------------------------------

void CQW_AIComponent::DoBehaviour(int32_t& seed) {
    // StepState uses both pointers without testing them again, so this is the one guard for the
    // whole step.
    if (!m_pPhysics || !m_pParams) return;
    const bool ai = IsFlag(CVehicle::eFlag_AI);
    if (ai) ResetInputData();
    // Has to come before StepState, whose steering aims at the point computed here.
    ComputeTargetPosition(m_pPhysics->GetSpeed());
    if (m_fRaceTime == 0.0f) {
        // The step before the clock starts.
        ResetSecondsNitro();
        SetNitroUsed(true);
        m_ucParkSearch = 0;
        ResetNitro();
        if (IsFlag(CVehicle::eFlag_Human)) {
            if (m_sState != eState_HumanControlled) GoToHumanControlled();
        } else {
            float minus = 0.0f;
            float plus = 0.0f;
            GetDistFromBorder(minus, plus);
            // The side with less room decides: 3 on the minus side and 5 on the plus side give 1.
            m_ucStartOvertakeDir = minus < plus ? 1 : 0;
            m_aiCounters[0] = m_aiCounters[1] = 0;
            m_fStartAccelTime = 0.0f;
            GoToInit();
        }
    }
    ManageNitroPoints();
    // A car held at the start stands still for a good reason and must not collect crawling steps.
    // In the recover state the count stays at the 0 that GoToRecover wrote.
    if (m_sState != eState_Recover && !IsFlag(CVehicle::eFlag_Halted)) ManageBlocked();
    if (IsKO()) m_fLastKOTime = m_fRaceTime;
    if (m_ucParkSearch && m_pPlay) m_pPlay->m_fCarCondition = 0.0f;
    if (ai) ManageThrottleError(seed);
    // Read before the state step, so the sound follows one step late: the step that enters nitro
    // is still silent, and the one that leaves it still sounds.
    const bool nitro = IsNitroState(m_sState);
    StepState(seed);
    CQW_NitroSound* sound = m_pSound ? m_pSound->GetNitroComponent() : nullptr;
    if (sound) sound->SetAmount(nitro ? 1.0f : 0.0f);
}

void CQW_AIComponent::StepState(int32_t& seed) {
    const CQW_NewAI_Parameters& k = *m_pParams;
    CQW_PhysicsComponent& car = *m_pPhysics;
    const int blocked = Steps(k.fBlockedCheckCount, m_fFrameTime);
    const float speed = car.GetSpeed();
    // One case runs per step. A change of state made in it takes effect on the pedals and steering
    // in the next step, when the new state's own case runs.
    switch (m_sState) {
        case eState_Init:
            SetSteer(0.0f);
            if (IsFlag(kFlagHeldRevs)) {
                SetFullPedal(CVehicle::eControl_Accelerator, 101);
            } else if (!IsFlag(CVehicle::eFlag_Halted)) {
                // Starts the blocked check afresh for the moving car.
                m_aiCounters[0] = 0;
                GoToFollowSpline();
            } else if (QW_Rand(seed) < std::fmin(0.6f, 0.001f * m_fRaceTime)) {
                // The bound for the draw grows with the race time, 0.05 at 50 and 0.6 from 600 on.
                // The burst of revs returns to the initial state, so it can repeat for as long as
                // the car is held.
                GoToStartAcceleration();
            }
            break;
        case eState_StartAcceleration: {
            SetSteer(0.0f);
            float t = car.m_oEngine.m_oProperties.fMaxTorque;
            t = std::fmin(700.0f, std::fmax(300.0f, t));
            // Stronger engines get less throttle: a torque of 300 or less gives 127, 500 gives 95
            // and 700 or more gives 63.
            SetFullPedal(CVehicle::eControl_Accelerator, static_cast<int>(127.0f * (1.0f - 0.5f * (t - 300.0f) / 400.0f)));
            if (car.GetRpm() >= 0.9f * car.m_oEngine.m_oProperties.fRpmLimiter) GoToInit();
            break;
        }
        case eState_HumanControlled:
            SetSteer(CalcSteer());
            if (NitroButtonWithPedal() && !IsFlag(CVehicle::eFlag_Halted | kFlagHeldRevs)) {
                const auto* challenge = static_cast<const SQW_ChallengeSettings*>(m_pChallenge);
                const bool rule = challenge && challenge->m_bChallenge && challenge->m_bNitroChallenge;
                // A player needs more than 10 in the tank, one second of burning, unless the
                // active challenge is a nitro challenge.
                if (m_fNitro > 10.0f || rule) GoToHumanNitro();
            }
            if (IsFlag(CVehicle::eFlag_AIControl | CVehicle::eFlag_AI)) {
                // Crawling done under the player's hand must not count against the computer, which
                // would otherwise start by reversing.
                m_aiCounters[0] = 0;
                m_sState = eState_FollowSpline;
            }
            break;
        case eState_HumanNitro:
            DoBackFire();
            SetSteer(CalcSteer());
            ConsumeNitro();
            if (!NitroButtonWithPedal() || !(m_fNitro > 0.0f)) {
                // Undoes what GoToHumanNitro switched on. The takeover by the computer below does
                // the same before it changes the state.
                RestoreNormalPhysic();
                if (m_pPlay) m_pPlay->m_ucRPGState &= static_cast<uint8_t>(~CQW_PlayComponent::kStateNitro);
                GoToHumanControlled();
            } else if (IsFlag(CVehicle::eFlag_AIControl | CVehicle::eFlag_AI)) {
                m_aiCounters[0] = 0;
                RestoreNormalPhysic();
                if (m_pPlay) m_pPlay->m_ucRPGState &= static_cast<uint8_t>(~CQW_PlayComponent::kStateNitro);
                GoToFollowSpline();
            }
            break;
        case eState_Nitro: {
            SetFullPedal(CVehicle::eControl_Accelerator, kFull);
            DoBackFire();
            SetSteer(GetSteerAngle(0.0f));
            ConsumeNitro();
            CQW_BaseVehicle* next = nullptr;
            // Leaving at 0.8 of the profile speed keeps nitro for getting up to speed and hands
            // the approach to the profile speed back to the normal throttle and brake control.
            if (!(m_fNitro > 0.0f) || speed > 0.8f * GetOwnTargetSpeed()) {
                RestoreNormalPhysic();
                GoToFollowSpline();
            } else if (CollisionWithBrakeRule(true)) {
            } else if ((next = GetNextVehicle()) && GoInAttack(next)) {
                // The nitro physics stay on across this change, so nothing is restored here.
                GoToNitroOvertake(next);
            } else if (HasLosedControl()) {
                RestoreNormalPhysic();
                GoToRegainControl();
            } else if (IsBlocked(blocked)) {
                GoToRecover();
            }
            break;
        }
        case eState_NitroOvertake:
            SetFullPedal(CVehicle::eControl_Accelerator, kFull);
            DoBackFire();
            ManageSteerOvertake(m_pTargetVehicle, m_ucOvertakeDir);
            ConsumeNitro();
            if (!(m_fNitro > 0.0f) || speed > 0.8f * GetOwnTargetSpeed()) {
                RestoreNormalPhysic();
                // The attack goes on without nitro against the same car; the side is computed anew
                // on entry.
                GoToOvertake(m_pTargetVehicle);
            } else if (CollisionWithBrakeRule(true)) {
            } else if (LeaveAttack(m_pTargetVehicle)) {
                GoToNitro();
            } else if (HasLosedControl()) {
                RestoreNormalPhysic();
                GoToRegainControl();
            } else if (IsBlocked(blocked)) {
                GoToRecover();
            }
            break;
        case eState_FollowSpline: {
            SetSteer(GetSteerAngle(0.0f));
            ManageThrottleBrakeSpline(1.0f);
            // A hidden car takes no further decisions and waits in the idle state until it is
            // shown again.
            if (IsFlag(CVehicle::eFlag_Hidden)) {
                GoToIdle();
                break;
            }
            // The chain below is ordered by urgency and makes at most one change: avoiding a
            // collision comes before attacking, attacking before defending, and nitro is
            // considered last.
            CQW_BaseVehicle* next = nullptr;
            CQW_BaseVehicle* prev = nullptr;
            if (CollisionWithBrakeRule(false)) {
            } else if ((next = GetNextVehicle()) && GoInAttack(next)) {
                GoToOvertake(next);
            } else if (m_pRPGParams && m_pRPGParams->bDefensive && (prev = GetPrevVehicle()) && !IsTeamMate(prev) &&
                       GoInDefense(prev)) {
                GoToDefense(prev);
            } else if (IsBlocked(blocked)) {
                GoToRecover();
            } else if (HasLosedControl()) {
                GoToRegainControl();
            } else if (HasWrecked()) {
                GoToSearchForPark();
            } else if (IsKO()) {
                GoToKO();
            } else {
                NitroRule();
            }
            break;
        }
        case eState_Recover: {
            const float spline = GetSteerAngle(0.0f);
            // Backing away at full lock sweeps the nose along the wall it stands against
            // (a target behind asks for full lock): the turn while reversing is held to
            // "Max_Steer", so that the car first backs off the wall.
            const float limit = k.fMaxSteer > 0.0f ? k.fMaxSteer : std::fabs(spline);
            // The sign is turned because a reversing car swings its nose the other way. With a
            // limit of 0.35, a wanted 0.5 becomes -0.35 and a wanted -0.2 becomes 0.2.
            SetSteer(-std::max(-limit, std::min(limit, spline)));
            IncCounterAI(1);
            SetFullPedal(CVehicle::eControl_Brake, kFull);
            // "Recover_Count" is the time spent reversing: the automatic box's wait before
            // the brake engages reverse (meant for a driver who may only want to stand
            // still) would use up half of it, and a car nose-on against a wall, its front
            // wheels at full lock, then backs away too little to ever clear the wall.
            if (car.m_oEngine.m_cGear == CCEngine::kGearNeutral) {
                const float wait = g_fBrakeReleaseTime + car.GetProperties().fBrakeReverseTime;
                // The timer is only ever raised to the end of the wait, so a longer time already
                // reached is kept.
                if (car.m_oState.fReverseTime < wait) car.m_oState.fReverseTime = wait;
            }
            const int count = Steps(k.fRecoverCount, m_fFrameTime);
            // The unlimited angle is tested: once the target lies within 0.02 radians of straight
            // ahead, reversing stops even before the count is up.
            bool done = std::fabs(spline) < 0.02f;
            if (!done && m_aiCounters[1] > count) {
                // A car turned round with its nose against a wall has not turned far enough
                // after "Recover_Count": driving on, it meets the wall again, crawls there
                // for the blocked count and reverses once more, over and over. While the
                // road still lies beyond the turn it may steer and it is still backing
                // away freely, it goes on reversing, for a bounded time.
                const float lock = car.m_fSteerLimit > 0.0f ? std::min(limit, car.m_fSteerLimit) : limit;
                const bool turned = std::fabs(spline) <= lock;
                const bool moving = car.GetSpeed() > kRecoverMovingSpeed;
                // With a count of 100, the car may go on from step 101 to 300 while it moves and
                // the road lies beyond its turn; step 301 ends it. The product is formed in 64
                // bits because Steps can answer INT_MAX, and three times that overflows an int.
                done = turned || !moving || m_aiCounters[1] > static_cast<int64_t>(kRecoverMostCounts) * count;
            }
            if (done) GoToFollowSpline();
            break;
        }
        case eState_Defense: {
            ManageSteerDefense(m_pTargetVehicle);
            ManageThrottleBrakeSpline(k.fDefSpeedMult);
            CQW_BaseVehicle* other = nullptr;
            CQW_BaseVehicle* next = nullptr;
            // Asks the collision check directly, so the no-brake distance of
            // CollisionWithBrakeRule does not apply: a defending car also brakes for computer cars
            // early in the race.
            if (CheckCollisionWithAnyVehicle(&other)) {
                GoToBrake(other);
            } else if ((next = GetNextVehicle()) && GoInAttack(next)) {
                GoToOvertake(next);
            } else if (LeaveDefense(m_pTargetVehicle)) {
                GoToFollowSpline();
            } else {
                TroubleOrNitro(blocked);
            }
            break;
        }
        case eState_Overtake: {
            ManageSteerOvertake(m_pTargetVehicle, m_ucOvertakeDir);
            ManageThrottleBrakeSpline(k.fOvertakeSpeedMult);
            // GoToBrake has just stored the car to brake for and the side to pass it on; running
            // on could overwrite them with another target.
            if (CollisionWithBrakeRule(false)) break;
            // Kept because the target may be switched below, while the test for giving up is made
            // on the car attacked when the step began.
            CQW_BaseVehicle* old = m_pTargetVehicle;
            CQW_BaseVehicle* next = GetNextVehicle();
            if (next && next != m_pTargetVehicle && GoInAttack(next)) {
                m_pTargetVehicle = next;
                m_ucOvertakeDir = ComputeOvertakeDir(next);
            }
            if (LeaveAttack(old)) {
                GoToFollowSpline();
            } else {
                TroubleOrNitro(blocked);
            }
            break;
        }
        case eState_Brake: {
            IncCounterAI(1);
            if (!m_pTargetVehicle) SetSteer(GetSteerAngle(0.0f));
            else ManageSteerOvertake(m_pTargetVehicle, m_ucOvertakeDir);
            const CQW_PhysicsComponent* target = PhysicsOf(m_pTargetVehicle);
            // Brakes down to 15 behind a computer car and to 10 behind others. Below that no pedal
            // is written, so a computer car rolls on with its pedals released.
            const float limit = target && target->CheckFlags(CVehicle::eFlag_AI) ? 15.0f : 10.0f;
            if (speed > limit) SetFullPedal(CVehicle::eControl_Brake, kFull);
            if (IsBlocked(blocked)) {
                GoToRecover();
            } else if (m_aiCounters[1] > Steps(k.fBrakeCount, m_fFrameTime)) {
                // When the braking time is over the car tries to pass the one it braked for
                // instead of just falling in behind it.
                if (m_pTargetVehicle) GoToOvertake(m_pTargetVehicle);
                else GoToFollowSpline();
            }
            break;
        }
        case eState_RegainControl:
            // No pedal is written in this state, so a computer car rolls without drive or brake
            // until the slide has ended.
            SetSteer(GetSteerAngle(0.0f) * k.fRegainCtrSteerMult);
            if (CollisionWithBrakeRule(false)) {
            } else if (!HasLosedControl()) {
                GoToFollowSpline();
            } else if (IsKO()) {
                GoToKO();
            }
            break;
        case eState_KO: {
            IncCounterAI(1);
            const float rumour = m_pRPGParams ? m_pRPGParams->fKOSteerRumorEntity : 0.0f;
            // Adds a weave to the normal steering. The frequency multiplies the time inside the
            // sine directly, so it is in radians per second: a value of 3.14 gives one full swing
            // in about two seconds. Without a career block the amplitude is 0.
            SetSteer(GetSteerAngle(0.0f) + rumour * std::sin(m_fRaceTime * k.fKOSteerRumorFreq));
            ManageThrottleBrakeSpline(m_pRPGParams ? m_pRPGParams->fKOSpeedMult : 1.0f);
            CQW_BaseVehicle* other = nullptr;
            // The career block has no knock-out length of its own: the tuning value holds.
            if (CheckCollisionWithAnyVehicle(&other)) GoToBrake(other);
            else if (m_aiCounters[1] > Steps(k.fKOCount, m_fFrameTime)) GoToFollowSpline();
            break;
        }
        case eState_SearchForPark: {
            ManageThrottleBrakeSpline(0.4f);
            const CQW_SplineInfo* target = GetTargetSplineInfo();
            if (m_pRPGParams && m_pRPGParams->bGuardRailTrack && target) {
                float minus = 0.0f;
                float plus = 0.0f;
                GetDistFromBorder(minus, plus);
                const float half = car.GetSideDistance();
                const float m = minus < plus ? -target->m_fHalfWidthOpposite - half : target->m_fHalfWidthSide - half;
                SetSteer(GetSteerAngle(m));
            } else {
                SetSteer(GetSteerAngle(0.0f));
            }
            IncCounterAI(1);
            CQW_BaseVehicle* other = nullptr;
            if (CheckCollisionWithAnyVehicle(&other)) {
                GoToBrake(other);
            } else if (IsBlocked(Steps(k.fBlockedCheckCount, car.GetStepTime()))) {
                GoToRecover();
            } else if (m_aiCounters[1] > Steps(1.0f, m_fFrameTime)) {
                // The search is repeated about once a second, not in every step; clearing the
                // counter starts the next wait.
                m_aiCounters[1] = 0;
                // A successful search has already stored the park position that the park state
                // steers to, so GoToPark needs no argument.
                if (IsThereSpaceForPark()) GoToPark();
            }
            break;
        }
        case eState_Park: {
            SetFullPedal(CVehicle::eControl_Accelerator, 63);
            ManageSteerToPoint(m_vParkPosition);
            CQW_BaseVehicle* other = nullptr;
            if (CheckCollisionWithAnyVehicle(&other)) {
                GoToBrake(other);
            } else if (IsBlocked(Steps(7.0f, m_fFrameTime)) || IsOutOfTrack(-5.0f) || IsParkDone()) {
                // Reaching the place, leaving the track too far and crawling for seven seconds all
                // end the same way: the car stops where it is.
                GoToEndPark();
            }
            break;
        }
        case eState_EndPark:
            // No change of state follows from here. The hand brake is pulled again in each step,
            // and the step at race time 0 takes the car out for a new start.
            SetFullPedal(CVehicle::eControl_HandBrake, kFull);
            break;
        case eState_Idle:
            if (!IsFlag(CVehicle::eFlag_Hidden)) {
                // ManageBlocked goes on counting while the car is idle, so the old steps are
                // dropped before it drives again.
                m_aiCounters[0] = 0;
                GoToFollowSpline();
            }
            break;
        default:
            break;
    }
}

/*
 * Runs the cars of a race as one group: it creates the entities, shares their array with the AI,
 * obstacle, graphics, play, sound, replay and rewind objects, and steps them frame by frame. Init
 * and SetRace supply what the later calls draw on, SetVehicles builds the array and LoadVehicles
 * fills it with configurations and data. From then on Update moves the cars and PostPhysicsUpdate
 * deals with the pictures, the rewind's sound and its cost. The rewind state decides whether
 * Update simulates or merely follows the cars as shown. The remaining methods copy race, lap and
 * car state out and back in, or answer questions about order and gaps.
 */
#include "GameLib/Race/CQW_BaseVehicleManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CameraLib/CCameraItem.h"
#include "CollisionLib/CQW_AdjMap.h"
#include "CollisionLib/CQW_ColliInfo.h"
#include "CollisionLib/CQW_CollisionManager.h"
#include "CurveLib/CQW_SplineInfo.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/World/CGameWorld.h"
#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/AI/CQW_AIManager.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/Collision/CQW_MobObjMngr.h"
#include "GameLib/Collision/CQW_ObstacleManager.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CQW_PlayManager.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Sound/DUX_TigerEffectSound.h"
#include "GameLib/Replay/IQW_GhostManager.h"
#include "GameLib/Race/SQW_BonusData.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"
#include "GameLib/Race/sRPG_GeneralPars.h"

using NOX::GVector3;

namespace {

// Does no range check: the array must exist and k must lie below the total count, ghost included.
CQW_PhysicsComponent* Physics(CQW_BaseVehicle* vehicles, int k) {
    return CQW_BaseVehicle::At(vehicles, k).GetPhysicsComponent();
}

}  // namespace

CQW_BaseVehicleManager::CQW_BaseVehicleManager()
    : m_iNumVehicles(0),
      m_iNumTotalVehicles(0),
      m_pVehicles(nullptr),
      m_poAIManager(nullptr),
      m_poObstacleManager(nullptr),
      m_poSoundManager(nullptr),
      m_poGraphicsManager(nullptr),
      m_poPlayManager(nullptr),
      m_poMobObjMngr(nullptr),
      m_bInitialized(false),
      m_fTime(0.0f),
      m_iTigerState(0),
      m_bTigerRequested(false),
      m_iTigerResult(-1),
      m_bGhostShown(false),
      m_iGhostMode(0),
      m_iGhostBuffer(0),
      m_poGhostManager(nullptr),
      m_poCollisionManager(nullptr),
      m_poWorld(nullptr),
      m_poRace(nullptr),
      m_poSettings(nullptr),
      m_poRPGParameters(nullptr),
      m_bTrackLoaded(false),
      m_uiTrackHandle(0) {
    std::memset(m_aucInputTable, 0, sizeof m_aucInputTable);
    // With the phases off, the first Update would skip the half-rate work and the second would do
    // it; ResetStep turns this round.
    for (bool& b : m_abHalfRate) b = false;
}

CQW_BaseVehicleManager::~CQW_BaseVehicleManager() {
    // The concrete manager frees the entities (its own kind) before this runs.
    delete m_poAIManager;
    delete m_poObstacleManager;
    delete m_poGraphicsManager;
    delete m_poPlayManager;
    delete m_poMobObjMngr;
    // The sound manager is shut down through its own UnInit, not deleted like the others.
    if (m_poSoundManager) m_poSoundManager->UnInit();
    m_poSoundManager = nullptr;
    delete m_poCollisionManager;
    m_oTiger.Reset();
}

void CQW_BaseVehicleManager::Init() {
    InitManagers();
    m_poGhostManager = IQW_GhostManager::GetAppInstance();
    std::memset(m_aucInputTable, 0, sizeof m_aucInputTable);
    // The action codes of the first ten entries, the same for every player; the
    // configuration file the table is named after is not read.
    static const uint8_t kCodes[10] = {21, 19, 8, 9, 6, 7, 28, 27, 14, 15};
    // Each entry is a pair of player and action code: entry 2 of player 0 becomes {0, 8}. Entries
    // from 10 on get code 0.
    for (int p = 0; p < kNumPlayers; ++p) {
        for (int e = 0; e < kNumInputs; ++e) {
            m_aucInputTable[p][e][0] = static_cast<uint8_t>(p);
            m_aucInputTable[p][e][1] = e < 10 ? kCodes[e] : 0;
        }
    }
}

// The settings, world and career parameters are read from the race once, here. A race that changes
// one of these pointers needs another call; a null race clears them all.
void CQW_BaseVehicleManager::SetRace(CAbsRace* race) {
    m_poRace = race;
    m_poSettings = race ? race->GetSettings() : nullptr;
    m_poWorld = race ? race->GetWorld() : nullptr;
    m_poRPGParameters = m_poSettings ? m_poSettings->m_poRPGParameters : nullptr;
}

// Bit 0 of the flags asks for a ghost car, bit 1 for showing it; the last parameter is not used. A
// ghost is allowed with a single racing car: n = 1 with flags 3 gives one racing car, two entities
// and a visible ghost. A refused count returns before anything is touched, so the cars of the
// previous call stay.
bool CQW_BaseVehicleManager::SetVehicles(int n, unsigned int flags, CQW_BaseVehicle*) {
    const bool ghost = (flags & 1u) != 0;
    if (n < 1 || n > kMaxRacing || (ghost && n != 1)) return false;
    // The sound manager has to let go of the old array before it is freed, or it would keep
    // pointers to destroyed cars.
    if (m_poSoundManager) m_poSoundManager->SetVehicles(0, 0, nullptr);
    if (m_pVehicles) FreeVehicles(m_pVehicles);
    m_pVehicles = nullptr;
    m_iNumVehicles = m_iNumTotalVehicles = n;
    if (ghost) {
        m_iNumTotalVehicles = n + 1;
        m_iGhostMode = 1;
        m_bGhostShown = (flags & 2u) != 0;
    } else {
        m_iGhostMode = 0;
        m_bGhostShown = false;
    }
    m_pVehicles = AllocVehicles(m_iNumTotalVehicles);
    if (!m_pVehicles) return false;
    // All components are created and wired before a manager is given the array, so no manager
    // meets a half-built car. The ghost, when there is one, takes the last index.
    for (int k = 0; k < m_iNumTotalVehicles; ++k) {
        CQW_BaseVehicle& v = CQW_BaseVehicle::At(m_pVehicles, k);
        v.InitComponents();
        v.ConnectComponents(k, ghost);
    }
    if (m_poAIManager) m_poAIManager->SetVehicles(n, m_iNumTotalVehicles, m_pVehicles);
    if (m_poObstacleManager) m_poObstacleManager->SetVehicles(n, m_iNumTotalVehicles, m_pVehicles);
    if (m_poGraphicsManager) m_poGraphicsManager->SetVehicles(n, m_iNumTotalVehicles, m_pVehicles);
    if (m_poPlayManager) m_poPlayManager->SetVehicles(n, m_iNumTotalVehicles, m_pVehicles);
    // The replay is given the number of racing cars alone, without the total that counts the
    // ghost.
    m_oReplay.SetVehicles(n, m_pVehicles);
    if (m_poSoundManager) {
        m_poSoundManager->SetVehicles(n, m_iNumTotalVehicles, m_pVehicles);
        m_poSoundManager->Init();
    }
    m_oReplay.SetVehicleManager(this);
    return true;
}

// When cfgs is given it must hold an entry for each entity, the ghost's included, because the loop
// below reads it up to the total count.
void CQW_BaseVehicleManager::LoadVehicles(CVehicleCfg** cfgs, char* dir) {
    SQW_BonusData* bonus = nullptr;
    // The bonus data comes first because the obstacle manager, the rewind and the step budget
    // below all take it. Without a play manager it stays null, and the budget is left as it was.
    if (m_poPlayManager) {
        m_poPlayManager->LoadBonusInfo();
        bonus = m_poPlayManager->GetStuntsData();
    }
    if (m_poObstacleManager) m_poObstacleManager->SetStuntsData(bonus);
    m_oTiger.SetStuntsData(bonus);
    // The frame time is a divisor here, hence the test. With a duration of 6, a frame time of 1/60
    // and both coefficients 1, the reach is 180 AI steps; half of that times 2 gives a budget of
    // 180.
    if (bonus && g_fFrameTime > 0.0f) {
        // Half the rewind's reach in AI steps, weighted by its two time coefficients.
        const float steps = 0.5f * (bonus->fTigerDuration / (2.0f * g_fFrameTime)) *
                            (bonus->fTigerStartTimeCoeff + bonus->fTigerFinalTimeCoeff);
        // The cap is applied before the conversion, since turning a float too large for an int
        // into one is undefined in C++.
        m_oTiger.SetStepBudget(steps > 1.0e6f ? 1000000 : static_cast<int>(steps));
    }
    m_oTiger.SetVehicleManager(this);
    m_oTiger.SetReplay(&m_oReplay);
    m_oTiger.SetMobObjManager(m_poMobObjMngr);
    m_oTiger.SetVehicles(m_iNumTotalVehicles, m_pVehicles);
    for (int k = 0; k < m_iNumTotalVehicles && m_pVehicles; ++k) {
        CQW_BaseVehicle& v = CQW_BaseVehicle::At(m_pVehicles, k);
        if (v.GetAIComponent() && m_poAIManager) v.GetAIComponent()->SetAIParams(&m_poAIManager->GetParameters());
        if (cfgs) v.GetPhysicsComponent()->SetVehicleCfg(cfgs[k]);
    }
    if (m_poSoundManager) m_poSoundManager->Load(cfgs, dir);
    if (m_poGraphicsManager) m_poGraphicsManager->Load(cfgs);
    if (m_poPlayManager) m_poPlayManager->Load(cfgs);
    if (m_poAIManager) m_poAIManager->LoadAIParameters();
    if (m_poPlayManager) m_poPlayManager->SetTiger(&m_oTiger);
}

// The index is not checked: callers keep it between 0 and the total count less one, and ask after
// SetVehicles has succeeded.
CQW_BaseVehicle* CQW_BaseVehicleManager::GetVehicle(int i) const { return &CQW_BaseVehicle::At(m_pVehicles, i); }

bool CQW_BaseVehicleManager::IsHuman(int k) const {
    return Physics(m_pVehicles, k)->CheckFlags(CVehicle::eFlag_Human);
}

// Puts the clock back to 0 and all half-rate phases on, so that the next Update does the AI, play
// and slipstream work, the one after skips it, and so on in step.
void CQW_BaseVehicleManager::ResetStep() {
    m_fTime = 0.0f;
    for (bool& b : m_abHalfRate) b = true;
}

// Moves car k through sub-step s, with the step time the caller has set on the physics component.
// The corrections for a fallen or standing car are made ahead of Frame, so that they count in this
// same sub-step.
void CQW_BaseVehicleManager::VehicleSubStep(int k, int s) {
    CQW_BaseVehicle& v = CQW_BaseVehicle::At(m_pVehicles, k);
    CQW_PhysicsComponent& car = *v.GetPhysicsComponent();
    if (car.IsEnabled()) {
        const float step = car.GetStepTime();
        CQW_AIComponent* ai = v.GetAIComponent();
        // The AI's current spline sample supplies the road's up direction, so a car without AI or
        // sample is not righted. A dot product below 0.2 between that and the car's own up axis
        // means a lean of more than about 78 degrees.
        const CQW_SplineInfo* sample = ai ? ai->GetCurrentSplineInfo() : nullptr;
        // A car that came to rest on its roof or side is put back on its wheels, facing
        // the way it faced.
        if (sample && car.GetTrackHit() && car.GetSpeed() < 1.0f && car.m_aAxis[1].Dot(sample->m_vUp) < 0.2f &&
            car.m_vAngularVelocity.Length2() < 1.0f) {
            // Position and heading are copied before InitPosition places the car anew, so that its
            // arguments are not the very members it sets.
            const GVector3 position = car.m_vPosition;
            const GVector3 forward = car.m_aAxis[2];
            car.InitPosition(position, forward, sample->m_vUp, 0.2f);
            ai->m_fSteerBlend = 1.0f;
            ai->m_ucStepFlag = 0;
            ai->m_sPendingSample = 0;
            CQW_CameraComponent* camera = v.GetCameraComponent();
            if (camera && camera->GetCameraItem()) camera->GetCameraItem()->Reset();
        }
        // Standstill hold: a slow car with the brake held stops dead in neutral (or on a
        // manual box); in gear on the automatic box it only loses its sideways slide.
        CQW_PlayComponent* play = v.GetPlayComponent();
        // While a collision with another vehicle is flagged the hold is left off, as it would
        // cancel the motion the other car gives this one.
        const bool blocked = play && (play->m_ucCollisionKinds & CQW_PlayComponent::kCollisionVehicle) != 0;
        if (car.GetSpeed() < 0.5f && !blocked && step > 0.0f) {
            // A force of -mass / step times the velocity takes away exactly that velocity over one
            // step. A car of mass 1000 moving at 0.4 with a step of 0.01 gets -40000, which
            // changes its speed by -40000 * 0.01 / 1000 = -0.4.
            const float k2 = -car.m_fMass / step;
            const bool neutral =
                car.m_oEngine.m_cGear == CCEngine::kGearNeutral || !car.m_oEngine.m_bAutomatic;
            const bool braking = car.m_aucControls[CVehicle::eControl_Brake] >= 128 ||
                                 car.m_aucControls[CVehicle::eControl_HandBrake] >= 128;
            if (neutral && braking) {
                car.m_vForce += car.m_vVelocity * k2;
            } else {
                // This branch also takes a car in neutral whose brakes are off. Only the part of
                // the velocity along the car's side axis is cancelled, so it can still roll or
                // pull away while it does not slip sideways.
                const GVector3& side = car.m_aAxis[0];
                car.m_vForce += side * (k2 * car.m_vVelocity.Dot(side));
            }
        }
        // The second argument is true for the first sub-step of a frame alone.
        car.Frame(step, s == 0);
    }
    // Done for a disabled car too, though its forces and Frame are skipped.
    car.UpdatePosition();
}

// Splits one frame into the number of iterations the car's properties ask for. The step time is
// the sub-step's while they run and must be put back afterwards, because Update passes it to
// PreManage in the next frame.
void CQW_BaseVehicleManager::StepVehiclePhysics(int k) {
    CQW_PhysicsComponent& car = *Physics(m_pVehicles, k);
    const int iterations = car.GetProperties().iIterations;
    car.SetStepTime(car.m_fSubStep);
    for (int s = 0; s < iterations; ++s) VehicleSubStep(k, s);
    car.SetStepTime(g_fFrameTime);
}

// Both indices come from the caller and are checked against the total, so a car that does not
// exist is ignored rather than read past the array.
void CQW_BaseVehicleManager::IntimidationRPG(int car, int target, float distance, float dt) {
    if (!m_pVehicles || car < 0 || car >= m_iNumTotalVehicles || target < 0 || target >= m_iNumTotalVehicles) return;
    CQW_PlayComponent* play = CQW_BaseVehicle::At(m_pVehicles, car).GetPlayComponent();
    CQW_PlayComponent* targetPlay = CQW_BaseVehicle::At(m_pVehicles, target).GetPlayComponent();
    if (play && targetPlay) play->IntimidationRPG(target, targetPlay, distance, dt);
}

// Does two jobs in one pass over the pairs of racing cars: each car is given the data of all the
// others for its slipstream, and the gap to the car just ahead feeds the intimidation.
void CQW_BaseVehicleManager::Slipstream(bool started, float dt2) {
    // Half a lap is the limit for counting as just ahead. On a track of 4000, a car with 7500 left
    // to drive ignores one with 5000 left (5000 + 2000 <= 7500), but accepts one with 6000 left.
    const float halfLength = m_poAIManager ? 0.5f * m_poAIManager->GetTrackLength() : 0.0f;
    for (int i = 0; i < m_iNumVehicles; ++i) {
        CQW_BaseVehicle& vi = CQW_BaseVehicle::At(m_pVehicles, i);
        CQW_PhysicsComponent& car = *vi.GetPhysicsComponent();
        CQW_PlayComponent* play = vi.GetPlayComponent();
        CQW_AIComponent* ai = vi.GetAIComponent();
        const int ahead = m_poPlayManager ? m_poPlayManager->GetPrevVehicle(i, false) : -1;
        int chosen = -1;
        float best = 1000000.0f;
        for (int j = 0; j < m_iNumVehicles; ++j) {
            if (j == i) continue;
            CQW_BaseVehicle& vj = CQW_BaseVehicle::At(m_pVehicles, j);
            CQW_PhysicsComponent& other = *vj.GetPhysicsComponent();
            // Must stay above the tests below, which drop all but the car ahead: the slipstream
            // needs the other cars as well.
            car.ComputeSlipstream(other.m_vPosition, other.m_vVelocity, other.GetSpeed(),
                                  car.GetSideDistance() + other.GetSideDistance(), j);
            // The gap table may be absent or shorter than the field, so j is checked against its
            // count before it is used as an index.
            if (j != ahead || !play || !vj.GetPlayComponent() || !ai || !ai->m_pfGaps || j >= ai->m_iNumRaceCars)
                continue;
            // A car a whole half lap or more ahead in race distance is a lap behind in
            // fact: it is not the car just ahead on the road.
            if (vj.GetPlayComponent()->m_fDistanceFromEnd + halfLength <= play->m_fDistanceFromEnd) continue;
            const float gap = ai->m_pfGaps[j];
            if (gap > 0.0f && gap < best) {
                best = gap;
                chosen = j;
            }
        }
        // Without a positive gap to an accepted car nothing is chosen, and before the start phase
        // is over the choice has no effect. The time passed is that of two frames, as this method
        // runs in every second Update.
        if (chosen >= 0 && started) IntimidationRPG(i, chosen, best, dt2);
    }
}

// Keeps each car's collision start point with its picture while the simulation stands still.
// Otherwise the point would stay where the physics last left it, and the first trace after the
// rewind would begin far from the car.
void CQW_BaseVehicleManager::FollowShownCars() {
    if (!m_poObstacleManager) return;
    CQW_CollisionManager* collision = m_poObstacleManager->GetCollisionManager();
    if (!collision) return;
    const unsigned int track = m_poObstacleManager->GetTrackHandle();
    for (int k = 0; k < m_iNumTotalVehicles; ++k) {
        CQW_BaseVehicle& v = CQW_BaseVehicle::At(m_pVehicles, k);
        CQW_PhysicsComponent& car = *v.GetPhysicsComponent();
        CQW_GraphicsComponent* graphics = v.GetGraphicsComponent();
        if (!graphics) continue;
        CQW_ColliInfo ci;
        ci.m_vStart = car.GetBBoxStart()[0];
        ci.m_vEnd = graphics->GetPosition();
        // The trace works on the car's own adjacency record, not on a temporary one, so what it
        // finds there remains with the car for the next trace.
        ci.m_pAdjInfo = car.GetBBoxAdjColliInfo();
        if (CQW_CollisionManager::GetKind(track) == CQW_CollisionManager::kAdjMap) {
            CQW_AdjMap* map = collision->GetADJObstacle(track);
            if (!map) continue;
            map->SegmentCollision(&ci, 0.0f, 0.0f, nullptr);
        } else {
            collision->SegmentDetectAllCollisions(track, &ci, 0.0f, 0.0f, GVector3::ZERO, nullptr, false);
        }
        // The end point is read back from the trace, not from the graphics, so a point the
        // collision code has moved is kept as moved.
        car.GetBBoxStart()[0] = ci.m_vEnd;
    }
}

void CQW_BaseVehicleManager::Update(float dt) {
    // Without its track map there is no race to step.
    if (!m_pVehicles || (m_bInitialized && !m_bTrackLoaded)) return;
    // In the other rewind states no car is simulated: the clock and the half-rate phases stay as
    // they are, and the play manager gets a negative marker instead of a time step.
    if (m_iTigerState != eRewind_Racing && m_iTigerState != eRewind_Replay) {
        FollowShownCars();
        if (m_poPlayManager) m_poPlayManager->Update(m_bTigerRequested ? -1.5f : -0.5f);
        return;
    }
    const float startTime = m_poRPGParameters ? m_poRPGParameters->fIntimidationStartDisable : 0.0f;
    // The comparison is strict, so the first Update after ResetStep does not count as started even
    // with a limit of 0. Car 0 stands for the whole grid here: while it is halted, the race has
    // not begun.
    const bool started = m_fTime > startTime && !Physics(m_pVehicles, 0)->CheckFlags(CVehicle::eFlag_Halted);
    // Work done in every second Update has to cover the time of two frames. The AI step is built
    // from the fixed frame time instead of dt.
    const float dt2 = 2.0f * dt;
    const float aiStep = 2.0f * g_fFrameTime;
    // The order matters from here on: the AI manager's preparation comes before the behaviour of
    // the single cars, and both come before PreManage and the physics.
    if (m_abHalfRate[eHalf_PreCalc] && m_poAIManager) m_poAIManager->PreCalculateForAI(m_fTime);
    if (m_abHalfRate[eHalf_Behaviour] && m_poAIManager) {
        for (int k = 0; k < m_iNumTotalVehicles; ++k) {
            CQW_AIComponent* ai = CQW_BaseVehicle::At(m_pVehicles, k).GetAIComponent();
            if (!ai) continue;
            ai->SetRaceTime(m_fTime);
            ai->SetFrameTime(aiStep);
            ai->DoBehaviour(m_poAIManager->GetSeed());
        }
    }
    if (m_abHalfRate[eHalf_PlayUpdate] && m_poPlayManager) m_poPlayManager->Update(dt2);
    for (int k = 0; k < m_iNumTotalVehicles; ++k) {
        CQW_BaseVehicle& v = CQW_BaseVehicle::At(m_pVehicles, k);
        CQW_PhysicsComponent& car = *v.GetPhysicsComponent();
        // A human player's car with no condition left is passed on as locked; computer cars are
        // not locked this way.
        const bool locked =
            car.CheckFlags(CVehicle::eFlag_Human) && v.GetPlayComponent() && v.GetPlayComponent()->m_fCarCondition <= 0.0f;
        car.PreManage(car.GetStepTime(), locked);
    }
    if (m_abHalfRate[eHalf_Slipstream]) Slipstream(started, dt2);
    // The cars move one after another from here. PreManage and the slipstream have run for the
    // whole field by now, so no car was judged against another that had already moved in this
    // frame.
    for (int k = 0; k < m_iNumTotalVehicles; ++k) StepVehiclePhysics(k);
    if (m_abHalfRate[eHalf_PostUpdate] && m_poPlayManager) m_poPlayManager->PostUpdate(dt2);
    // Flipped after their last use in the frame, so that all half-rate work falls in the same
    // Update.
    for (bool& b : m_abHalfRate) b = !b;
    // Collisions between cars are settled once all of them have reached their new places. The
    // clock still shows the time at the start of the frame and moves on at the very end.
    if (m_poObstacleManager) {
        m_poObstacleManager->PreCompute();
        m_poObstacleManager->ManageVehiclesCollisions(m_fTime);
    }
    UpdateMobileObjects(dt);
    m_fTime += dt;
}

// dt goes in as the frame's time and comes back multiplied by the rewind's time scale, so the
// caller goes on with the scaled value. The graphics manager gets it before the scaling, the sound
// and the talent cost after it.
int CQW_BaseVehicleManager::PostPhysicsUpdate(float& dt) {
    if ((m_iTigerState == eRewind_Racing || m_iTigerState == eRewind_Replay) && m_poGraphicsManager)
        m_poGraphicsManager->PostPhysicsUpdate(dt);
    DUX_TigerEffectSound* rewindSound = m_oTiger.GetEffectSound();
    // The rewind's sound follows the last car that asks for it.
    for (int k = 0; rewindSound && m_oTiger.GetVehicles() && k < m_oTiger.GetNbVehicles(); ++k) {
        CQW_BaseVehicle& vehicle = CQW_BaseVehicle::At(m_oTiger.GetVehicles(), k);
        if (vehicle.GetSoundComponent() && vehicle.GetSoundComponent()->HasRewindSound())
            rewindSound->SetPlayComponent(vehicle.GetPlayComponent());
    }
    dt *= m_oTiger.GetTimeScale();
    // Whole milliseconds, taken positive: a rewind runs time backwards.
    if (rewindSound) rewindSound->Process(CQW_SoundEffect::WholeMilliseconds(dt));
    if (m_iTigerState == CQW_Tiger::eRewinding || m_iTigerState == CQW_Tiger::eRewindingBetween) RewindTalentCost(dt);
    return m_iTigerResult;
}

// Expects the scaled dt, which is negative while time runs backwards; a positive one would fill
// the gauge.
void CQW_BaseVehicleManager::RewindTalentCost(float dt) {
    for (int k = 0; k < m_iNumTotalVehicles; ++k) {
        CQW_BaseVehicle& v = CQW_BaseVehicle::At(m_pVehicles, k);
        CQW_PlayComponent* play = v.GetPlayComponent();
        if (!play || !v.GetPhysicsComponent()->CheckFlags(CVehicle::eFlag_Human)) continue;
        // A full gauge buys a rewind over the controller's whole reach; dt runs backwards
        // while the race is rewound, so the gauge drains.
        const sQW_RPGGameParameters* talents = play->GetRPGParameters();
        const SQW_BonusData* bonus = play->m_pBonusData;
        // With a maximum of 100 points, a duration of 5 and dt = -0.1 the change is -0.1 * 100 / 5
        // = -2. A duration of 0 or missing data makes it 0, which also avoids the division.
        const float a = talents && bonus && bonus->fTigerDuration > 0.0f
                            ? dt * talents->fTigerPointsMax / bonus->fTigerDuration
                            : 0.0f;
        // Both gauges stop at 0, so a last step larger than what is left does not make them
        // negative.
        play->m_fTigerPoints = std::max(play->m_fTigerPoints + a, 0.0f);
        play->m_fTigerPointsShown = std::max(play->m_fTigerPointsShown + a, 0.0f);
        play->m_ucTigerState = 0;
        // Subtracting a negative dt makes this time grow while the race is rewound.
        play->m_fTigerTime -= dt;
    }
}

// Fills the snapshot that SetStatusData reads back; the two must agree on the order of the three
// lap times.
void CQW_BaseVehicleManager::GetStatusData(CQW_StatusData* s) {
    if (!s) return;
    if (m_poAIManager) m_poAIManager->GetStatusData(&s->iAIState);
    if (m_poPlayManager) m_poPlayManager->GetStatusData(s->aucPlayState);
    s->fManagerClock = m_fTime;
    s->iHeldSteps = m_oReplay.m_iHeldSteps;
    s->iHeldStepsBeforeCountdown = m_oReplay.m_iHeldStepsBeforeCountdown;
    s->fRaceClock = m_poRace ? m_poRace->GetRaceTime() : 0.0f;
    // All slots are written, beyond the last car too, so a snapshot holds no leftovers from an
    // earlier use.
    for (int i = 0; i < kMaxRacing; ++i) {
        CQW_StatusData::SCarRecord& r = s->aCars[i];
        const CAbsVehicleData* data = m_poRace && i < m_iNumVehicles ? m_poRace->GetVData(i) : nullptr;
        const SCompetitorRaceData* laps = data ? data->m_poRaceData : nullptr;
        if (!laps) {
            r.iCount = 0;
            r.afTimes[0] = r.afTimes[1] = r.afTimes[2] = 0.0f;
            continue;
        }
        r.iCount = laps->m_iLapsDone;
        r.afTimes[0] = laps->m_fLapTime;
        r.afTimes[1] = laps->m_fLastLapTime;
        r.afTimes[2] = laps->m_fBestLapTime;
    }
}

// A partial restore stops after the AI, the play state and the held steps, leaving the race clocks
// and the laps as they are.
void CQW_BaseVehicleManager::SetStatusData(CQW_StatusData* s, bool partial) {
    if (!s) return;
    if (m_poAIManager) m_poAIManager->SetStatusData(&s->iAIState, partial);
    if (m_poPlayManager) m_poPlayManager->SetStatusData(s->aucPlayState, partial);
    m_oReplay.m_iHeldSteps = s->iHeldSteps;
    m_oReplay.m_iHeldStepsBeforeCountdown = s->iHeldStepsBeforeCountdown;
    if (partial) return;
    m_fTime = s->fManagerClock;
    if (m_poRace) m_poRace->SetRaceTime(s->fRaceClock);
    for (int i = 0; i < m_iNumVehicles && i < kMaxRacing; ++i) {
        const CAbsVehicleData* data = m_poRace ? m_poRace->GetVData(i) : nullptr;
        SCompetitorRaceData* laps = data ? data->m_poRaceData : nullptr;
        if (!laps) continue;
        const CQW_StatusData::SCarRecord& r = s->aCars[i];
        // Just the lap count and three times come back this way. Split times, race times and the
        // finish flags of the record are not in the snapshot; GetLapRecords and SetLapRecords
        // carry the whole record.
        laps->m_iLapsDone = r.iCount;
        laps->m_fLapTime = r.afTimes[0];
        laps->m_fLastLapTime = r.afTimes[1];
        laps->m_fBestLapTime = r.afTimes[2];
    }
}

// Slots without a car or record get an empty record, so the caller can read all count entries.
void CQW_BaseVehicleManager::GetLapRecords(SCompetitorRaceData* records, int count) {
    for (int i = 0; records && i < count; ++i) {
        const CAbsVehicleData* data = m_poRace && i < m_iNumVehicles ? m_poRace->GetVData(i) : nullptr;
        records[i] = data && data->m_poRaceData ? *data->m_poRaceData : SCompetitorRaceData();
    }
}

void CQW_BaseVehicleManager::SetLapRecords(const SCompetitorRaceData* records, int count) {
    for (int i = 0; records && i < count && i < m_iNumVehicles; ++i) {
        const CAbsVehicleData* data = m_poRace ? m_poRace->GetVData(i) : nullptr;
        if (data && data->m_poRaceData) *data->m_poRaceData = records[i];
    }
}

// The buffer must have room for size bytes: when the car or the size does not fit, that many bytes
// are zeroed, so the caller finds zeros instead of stale data.
void CQW_BaseVehicleManager::GetCarState(int car, void* record, unsigned int size) {
    if (!record) return;
    if (!m_pVehicles || car < 0 || car >= m_iNumTotalVehicles || size != CQW_PhysicsComponent::kReplaySize) {
        std::memset(record, 0, size);
        return;
    }
    Physics(m_pVehicles, car)->GetReplayDataBuffer(record);
}

void CQW_BaseVehicleManager::SetCarState(int car, const void* record, unsigned int size) {
    // A record of another size, or for a car the race does not have, is refused.
    if (!record || !m_pVehicles || car < 0 || car >= m_iNumTotalVehicles || size != CQW_PhysicsComponent::kReplaySize)
        return;
    Physics(m_pVehicles, car)->SetReplayDataBuffer(record);
}

void CQW_BaseVehicleManager::SetReplayDriven(int car, bool driven) {
    if (!m_pVehicles || car < 0 || car >= m_iNumTotalVehicles) return;
    CQW_PhysicsComponent* p = Physics(m_pVehicles, car);
    // The present flags are passed along with the new bit, so the others stay set.
    if (driven) p->SetFlags(p->GetFlags() | 0x20u);
    else p->ClearFlags(0x20u);
}

// Order in the race is the play manager's knowledge; -1 stands for no car, and also for no play
// manager.
int CQW_BaseVehicleManager::GetNextVehicle(int i, bool wrap) const {
    return m_poPlayManager ? m_poPlayManager->GetNextVehicle(i, wrap) : -1;
}

int CQW_BaseVehicleManager::GetPrevVehicle(int i, bool wrap) const {
    return m_poPlayManager ? m_poPlayManager->GetPrevVehicle(i, wrap) : -1;
}

// Gives an empty string instead of null when there is no obstacle manager, so the result can be
// used as text without a test.
const char* CQW_BaseVehicleManager::GetTrackName() const {
    return m_poObstacleManager ? m_poObstacleManager->GetTrackName() : "";
}

// Reaches the ghost as well as the racing cars. StartRace uses it to let the whole grid go at
// once.
void CQW_BaseVehicleManager::ClearFlags(unsigned int bits) {
    for (int k = 0; k < m_iNumTotalVehicles; ++k) Physics(m_pVehicles, k)->ClearFlags(bits);
}

// A car whose configuration has bit 0 set is left alone; one without a configuration is treated as
// an opponent. The two control bytes and the hidden flag change together, so a hidden car is also
// switched off. InitTutorial calls this to clear the road.
void CQW_BaseVehicleManager::ShowOpponents(bool show) {
    for (int k = 0; k < m_iNumTotalVehicles; ++k) {
        CQW_PhysicsComponent* p = Physics(m_pVehicles, k);
        const CVehicleCfg* cfg = p->GetVehicleCfg();
        if (cfg && (cfg->m_uiFlags & 1u)) continue;
        p->m_aucControls[CVehicle::eControl_Active] = p->m_aucControls[CVehicle::eControl_Enabled] = show ? 1 : 0;
        if (show) p->ClearFlags(CVehicle::eFlag_Hidden);
        else p->SetFlags(p->GetFlags() | CVehicle::eFlag_Hidden);
    }
}

void CQW_BaseVehicleManager::HideUnusedObject() {
    if (!m_poWorld || !m_poGraphicsManager) return;
    const int used = m_poWorld->GetTrackVariant();
    const int count = m_poWorld->GetNumTrackVariants();
    static const char* const kNames[4] = {"MO_Cone", "MO_Box", "MO_Barrier", "BARRIERE"};
    char name[64];
    // Variants count from 1. With three variants and the second in use, the names ending in 1 and
    // 3 are hidden, such as MO_Cone#1 and VARIANTE_3.
    for (int v = 1; v <= count; ++v) {
        if (v == used) continue;
        for (const char* base : kNames) {
            std::snprintf(name, sizeof name, "%s#%d", base, v);
            m_poGraphicsManager->HideRigidBody(name);
        }
        std::snprintf(name, sizeof name, "%s_%d", "VARIANTE", v);
        m_poGraphicsManager->HideRigidBody(name);
    }
}

// Draws lines for a check point challenge alone; in other races it returns at once.
void CQW_BaseVehicleManager::DrawSplineLines() {
    if (!m_poSettings || !m_poSettings->m_bChallenge || !m_poSettings->m_bCheckPointChallenge || !m_poAIManager ||
        !m_poGraphicsManager)
        return;
    const int n = m_poAIManager->GetNumCheckPoints();
    const float* distances = m_poAIManager->GetCheckPointDistances();
    if (n < 1 || !distances) return;
    // The count is a byte: room for every check point, not only the first 13.
    float values[256];
    const float length = m_poAIManager->GetTrackLength();
    // Turns each distance round to be measured from the other end of the lap, which reverses the
    // order, hence the sort. On a lap of 3000 the distances 400, 1000 and 2500 become 2600, 2000
    // and 500, and are passed on as 500, 2000 and 2600.
    for (int i = 0; i < n; ++i) values[i] = length - distances[i];
    std::sort(values, values + n);
    m_poGraphicsManager->MakeCheckPointLines(values, n);
}

// Returns how far car i is behind the car ranked before it, in time, and sets that car and the
// laps between them. Both outputs stay -1 when there is no such car. A result of 0 with laps above
// 0 means the gap is to be told in laps.
float CQW_BaseVehicleManager::GetPreviousPlayerTimeDistance(int i, int& ahead, int& laps) const {
    ahead = laps = -1;
    if (m_iNumVehicles < 2 || !m_poPlayManager || i < 0 || i >= m_iNumVehicles) return 0.0f;
    const SQW_RankEntry* ranks = m_poPlayManager->GetVehicleRanks();
    int rank = -1;
    for (int r = 0; r < m_iNumVehicles && r < kMaxRacing; ++r)
        if (ranks[r].iVehicle == i) rank = r;
    // Rank 0 is the leader, with nobody ahead, and -1 means the car was not found in the ranking.
    if (rank <= 0) return 0.0f;
    ahead = ranks[rank - 1].iVehicle;
    if (ahead < 0 || ahead >= m_iNumVehicles) {
        ahead = -1;
        return 0.0f;
    }
    // Gives the index of the last check point passed on the current lap, or -1 before the first.
    // When no next one is left, all have been passed: with three check points the answer is 2.
    auto lastPassed = [this](int k) {
        const CQW_AIComponent* ai = CQW_BaseVehicle::At(m_pVehicles, k).GetAIComponent();
        if (!ai) return -1;
        if (ai->m_ucNextCheckPoint == CQW_AIComponent::kNoCheckPoint) return int(ai->m_ucNumCheckPoints) - 1;
        return int(ai->m_ucCheckPointsPassed) - 1;
    };
    auto record = [this](int k) -> const SCompetitorRaceData* {
        const CVehicleCfg* cfg = Physics(m_pVehicles, k)->GetVehicleCfg();
        return cfg ? cfg->m_poRaceData : nullptr;
    };
    const SCompetitorRaceData* mine = record(i);
    const SCompetitorRaceData* theirs = record(ahead);
    // The car ahead is known here but there is nothing to compare, so ahead stays set and laps
    // becomes 0.
    if (!mine || !theirs) {
        laps = 0;
        return 0.0f;
    }
    laps = theirs->m_iLapsDone - mine->m_iLapsDone;
    const int cpMine = lastPassed(i);
    const int cpAhead = lastPassed(ahead);
    // The gap is how much later the car reached the timing point than the car ahead: the
    // difference of the race times the two records kept there (a race against the clock
    // keeps the time left, which falls). The times into the lap gave the gap on the first
    // lap only: on a later lap they told what the car had gained on the lap, and at the
    // line (the car's lap just begun, the other's running longer) the gap with its sign
    // turned, so that the head-up showed the car ahead as behind.
    const float sense = m_poSettings && m_poSettings->m_fTimeLimit > 0.0f ? -1.0f : 1.0f;
    // Before the first check point of a lap, the line is the last timing point. In a race against
    // the clock, 40 left for this car and 43 for the one ahead give -1 * (40 - 43) = 3, a positive
    // gap.
    if (cpMine < 0) return laps > 0 ? 0.0f : sense * (mine->m_fLastLapRaceTime - theirs->m_fLastLapRaceTime);
    // A car ahead that has crossed the line once more but not yet come as far round is less than a
    // full lap away. With 3 laps and check point 0 against 2 laps and check point 1, laps drops
    // from 1 to 0 and the gap is taken in time.
    if (cpMine > cpAhead) --laps;
    if (laps > 0) return 0.0f;
    // The record keeps the times of the first two check points of the lap; past them the
    // line's are the last kept.
    if (cpMine < 2) return sense * (mine->m_afSplitRaceTime[cpMine] - theirs->m_afSplitRaceTime[cpMine]);
    return sense * (mine->m_fLastLapRaceTime - theirs->m_fLastLapRaceTime);
}

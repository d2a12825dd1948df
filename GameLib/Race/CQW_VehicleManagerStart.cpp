// A race's start: the cars (re)initialised at their grid places, the grid itself, the
// settling drop onto the track and the rolling start's pre-run.
#include <cstring>

#include "CollisionLib/CQW_AdjColliInfo.h"
#include "CollisionLib/CQW_ColliInfo.h"
#include "CollisionLib/CQW_CollisionManager.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "CurveLib/CQW_HermiteCurveGraphNode.h"
#include "CurveLib/CQW_SplineInfo.h"
#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/AI/CQW_AIManager.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/Collision/CQW_MobObjMngr.h"
#include "GameLib/Collision/CQW_ObstacleManager.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CQW_PlayManager.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Replay/IQW_GhostManager.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GameLib/World/CGameWorld.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GenericLib/PathUtils.h"

using NOX::GVector3;

namespace {

CQW_PhysicsComponent& PhysicsOf(CQW_BaseVehicle* vehicles, int k) {
    return *CQW_BaseVehicle::At(vehicles, k).GetPhysicsComponent();
}

// Reads the configuration, not the car's flags, so a player's car still counts as human after
// SwitchToAutoPilot has replaced its flags.
bool IsHumanCfg(const CQW_PhysicsComponent& car) {
    const CVehicleCfg* cfg = car.GetVehicleCfg();
    return cfg && (cfg->m_uiFlags & CVehicleCfg::kFlagHuman) != 0;
}

// A zero-length vector comes back unchanged, which avoids a division by zero.
GVector3 Unit(const GVector3& v) {
    const float length = v.Length();
    return length > 0.0f ? v * (1.0f / length) : v;
}

}  // namespace

// Serves both the first start of a race and each restart. What is marked by first is built once:
// managers, track map, replay items and spline data. The rest runs each time: cars placed, rules
// and replay reset, ranking set, cars dropped onto the track. With rebind the replay's items are
// kept and given the new input buffers. False means no cars or no track map.
bool CQW_BaseVehicleManager::InitVehicles(bool rebind) {
    if (!m_pVehicles) return false;
    m_iTigerState = 0;
    m_bTigerRequested = false;
    m_oTiger.ResetStatus();
    m_iTigerResult = -1;
    // Lifts a freeze that a rewind may have left when the race was restarted in the middle of it.
    ClearFlags(CVehicle::eFlag_Frozen);
    const bool ghost = m_iGhostMode != 0;
    if (ghost) {
        m_iGhostBuffer = 0;
        // Back to mode 1, so the next lap end decides again in GhostUpdate between a loaded ghost
        // and a new recording.
        m_iGhostMode = 1;
        // Must come before the loop below, which tells the ghost by this flag and leaves its
        // sounds alone.
        PhysicsOf(m_pVehicles, 1).SetFlags(CVehicle::eFlag_Human | CVehicle::eFlag_Ghost);
    }
    char trackName[kPathPartSize] = {0};
    // Takes just the name part of the track's path; the other parts are not asked for.
    SplitPath(GetTrackName(), nullptr, 0, nullptr, 0, trackName, sizeof trackName, nullptr, 0);
    for (int k = 0; k < m_iNumTotalVehicles; ++k) {
        CQW_BaseVehicle& v = CQW_BaseVehicle::At(m_pVehicles, k);
        if (!PhysicsOf(m_pVehicles, k).CheckFlags(CVehicle::eFlag_Ghost) && v.GetSoundComponent())
            v.GetSoundComponent()->Reset();
        v.Init(trackName, m_iNumTotalVehicles - 1 - k);
    }
    // Read once here, because m_bInitialized is set further down in this same call.
    const bool first = !m_bInitialized;
    if (first) {
        if (m_poGraphicsManager) m_poGraphicsManager->Init();
        m_poCollisionManager = new CQW_CollisionManager();
        // A missing or damaged map would leave every later query on an empty slot: the
        // failure is reported and the race is not stepped.
        m_bTrackLoaded = m_poCollisionManager->AddADJObstacle(m_poObstacleManager ? m_poObstacleManager->GetTrackName() : "",
                                                              &m_uiTrackHandle) != nullptr;
        // Needs the collision manager and the track handle, which the map's loading has just
        // filled in.
        if (m_poObstacleManager) {
            m_poObstacleManager->InitCollisionManager(m_poCollisionManager, static_cast<int>(m_uiTrackHandle));
            m_poObstacleManager->Init(m_poRace && m_poRace->IsSplit());
        }
        if (m_poGraphicsManager) m_poGraphicsManager->SetObstacleManager(m_poObstacleManager);
        if (m_poAIManager) {
            // Each manager is given the obstacle manager before its own Init runs.
            m_poAIManager->SetObstacleManager(m_poObstacleManager);
            m_poAIManager->Init();
        }
        if (m_poPlayManager) {
            m_poPlayManager->SetObstacleManager(m_poObstacleManager);
            // The nitro screen effect goes through the race world's after-effects.
            m_poPlayManager->SetAfterFX(m_poWorld ? static_cast<NOX::IQW_CameraWorld*>(m_poWorld) : nullptr);
            m_poPlayManager->Init();
        }
    }
    ResetStep();
    if (m_poPlayManager) m_poPlayManager->Reset();
    // The start line depends on the kind of race, so the AI manager is told on every start whether
    // this is a ghost race.
    if (m_poAIManager) m_poAIManager->SetStartLine(ghost);
    if (first) DrawSplineLines();

    CQW_AdjColliInfo adjacency;
    bool adjacencySet = false;
    const bool tutorial = m_poSettings && m_poSettings->IsTutorial();
    // The career mode the settings were made from; a tutorial race made without a career
    // still follows the tutorial's rules.
    int careerMode = m_poSettings ? m_poSettings->m_iCareerMode : -1;
    if (careerMode < 0 && tutorial) careerMode = CQW_PlayComponent::kModeTutorial;
    for (int k = 0; k < m_iNumTotalVehicles; ++k) {
        CQW_BaseVehicle& v = CQW_BaseVehicle::At(m_pVehicles, k);
        CQW_PhysicsComponent& car = *v.GetPhysicsComponent();
        GVector3 start, direction;
        const bool startFlag = car.GetStart(start, direction);
        GVector3 up = GVector3::UNIT_Y;
        CQW_AIComponent* ai = v.GetAIComponent();
        // Runs between reading the stored start and placing the car. A car without an AI component
        // goes to its stored start with the world's up axis.
        if (ai) ai->ComputeResetPosition(k, start, direction, up, startFlag);
        car.InitPosition(start, direction, up, 1.0f);
        // A car hidden, AI-controlled or marked as placed in an earlier run starts again without
        // those marks.
        car.ClearFlags(CVehicle::eFlag_Hidden | CVehicle::eFlag_AIControl | CVehicle::eFlag_Placed);
        // Career effects (conditions, breakdowns, knock-outs) need the career's values:
        // a race without them has none.
        car.m_ucRPGEffects = m_poRPGParameters ? 1 : 0;
        car.m_ucTrackState = 0;
        if (ai) {
            // Reads the car's position, so it has to follow InitPosition.
            ai->InitInfoAtCurrentGraphIndex(car.m_vPosition);
            ai->InitRPG(m_poRPGParameters);
        }
        if (CQW_PlayComponent* play = v.GetPlayComponent()) {
            play->ComputeInitialLaps(-1);
            play->InitRPG(m_poRPGParameters, careerMode);
            play->ResetCollisionState();
            play->SetTimeAttackMode(ghost);
        }
        if (v.GetGraphicsComponent()) v.GetGraphicsComponent()->Init();
        if (v.GetSoundComponent()) v.GetSoundComponent()->Init();
        if (first) {
            // Human cars, and every car in a ghost race, have their input in the replay. This
            // happens on the first set-up alone, since a restart would otherwise add the same
            // items again.
            if (car.CheckFlags(CVehicle::eFlag_Human) || m_iGhostMode == 1) {
                if (rebind) m_oReplay.ReplaySetBuffer(m_oReplay.GetNbChannels(), car.GetInput());
                else m_oReplay.ReplayAddItem(4, car.GetInput());
            }
            // Every car gets a backup item, computer cars included, unlike the input items above.
            if (!rebind) m_oReplay.BackupAddItem(static_cast<int>(CQW_PhysicsComponent::kReplaySize), nullptr);
        }
        // One probe normally serves all cars: the first car's result is reused for the rest. A
        // tutorial probes again under each car.
        if (m_bTrackLoaded && (!adjacencySet || tutorial)) {
            CQW_ColliInfo probe;
            probe.m_pAdjInfo = &adjacency;
            // The probe is a vertical line from 1000 above the car to 1000 below it, so it finds
            // the track even when the start point lies somewhat over or under the surface.
            probe.m_vStart = car.m_vPosition + GVector3(0.0f, 1000.0f, 0.0f);
            probe.m_vEnd = car.m_vPosition - GVector3(0.0f, 1000.0f, 0.0f);
            m_poCollisionManager->SegmentDetectAllCollisions(m_uiTrackHandle, &probe, 0.1f, 0.1f, GVector3::ZERO, nullptr,
                                                             false);
            adjacencySet = true;
        }
        // Gives the car its starting place in the track's adjacency data; the car's own position
        // goes with it because the probe may have been made under another car.
        car.ResetCarTrackAdjColliInfo(&adjacency, car.m_vPosition);
    }
    // Makes room for the status record in which ProcessInput later stores the held countdown
    // steps.
    if (first && !rebind) m_oReplay.BackupSetCommonData(static_cast<int>(CQW_StatusData::kSize), nullptr);
    if (ghost) {
        // A loaded ghost goes into the channel the ghost car plays while channel 0 (the
        // ghost buffer, 0 at every start) records the player's first lap.
        CQW_PhysicsComponent& car = PhysicsOf(m_pVehicles, 1);
        IQW_ReplayInfo* loaded = m_poGhostManager ? m_poGhostManager->GetLoadedGhost() : nullptr;
        if (loaded) {
            unsigned int size = 0;
            const void* blob = loaded->GetReplayData(&size);
            if (blob) m_oReplay.SetGhostData(blob, 1, size);
            if (!IsHumanCfg(car)) car.SetFlags(CVehicle::eFlag_Human | CVehicle::eFlag_Ghost);
        }
        // GhostUpdate takes a time under 1 s as no time, so zeroing these lets the first timed lap
        // become the ghost.
        if (CVehicleCfg* cfg = car.GetVehicleCfg()) {
            cfg->m_fGhostBestLapTime = 0.0f;
            cfg->m_afGhostSplitTimes[0] = cfg->m_afGhostSplitTimes[1] = 0.0f;
        }
    }
    m_oReplay.StopReplay();
    // Both counts start at zero so that ProcessInput counts this start's held steps afresh.
    m_oReplay.m_iHeldSteps = m_oReplay.m_iHeldStepsBeforeCountdown = 0;
    // With a single racing car the ghost begins inactive, as no lap has been finished yet for it
    // to replay.
    if (m_iNumVehicles == 1 && m_iGhostMode == 1) PhysicsOf(m_pVehicles, 1).SetCarActive(false);

    // The ranking starts from the grid with every car held.
    bool wasHalted[kMaxRacing + 1];
    // Notes which cars were held already, so that holding all of them for the ranking does not
    // leave a car held, or release one, by mistake.
    for (int k = 0; k < m_iNumTotalVehicles; ++k) {
        CQW_PhysicsComponent& car = PhysicsOf(m_pVehicles, k);
        wasHalted[k] = car.CheckFlags(CVehicle::eFlag_Halted);
        car.SetFlags(car.GetFlags() | CVehicle::eFlag_Halted);
    }
    if (m_poPlayManager) m_poPlayManager->SetInitialRacePosition();
    for (int k = 0; k < m_iNumTotalVehicles; ++k)
        if (!wasHalted[k]) PhysicsOf(m_pVehicles, k).ClearFlags(CVehicle::eFlag_Halted);

    // Needs the loaded map as well as the AI manager, and is done once, as the splines do not
    // change between restarts.
    if (first && m_poAIManager && m_bTrackLoaded)
        m_poAIManager->InitSplineData(m_poCollisionManager, static_cast<int>(m_uiTrackHandle));
    // The managers are reset after the cars are placed, so their fresh state starts from the new
    // grid and not from the old positions.
    if (m_poGraphicsManager) m_poGraphicsManager->Reset();
    if (m_poAIManager) m_poAIManager->Reset();
    if (m_poSoundManager) m_poSoundManager->Reset();
    if (m_poMobObjMngr) m_poMobObjMngr->Reset(m_poCollisionManager, m_uiTrackHandle);
    // Set even when the map failed to load: a later call does not try the map again and returns
    // false once more.
    m_bInitialized = true;
    // The drop and the pre-run step the physics against the track, so they are left out without a
    // map.
    if (!m_bTrackLoaded) return false;
    PutVehiclesOnTrack();
    // The rolling start needs cars that already stand on their wheels, so its 2 s pre-run comes
    // after the drop.
    if (m_poSettings && m_poSettings->m_iStartMode == CAbsRaceSettings::kStartRolling) RunUpdate(2.0f, true);
    return true;
}

// Finds the sample at least |offset| away along the track: against the direction of travel for a
// positive offset, with it for a negative one. On a 4000 lap, from distance 3990 with offset 30, a
// sample at distance 8 gives -3982, wrapped to 18, and the walk goes on; one at 20 gives 30 and
// ends it.
CQW_SplineInfo* CQW_BaseVehicleManager::WalkBack(CQW_SplineInfo* from, float offset) const {
    CQW_SplineInfo* samples = m_poAIManager->GetSplineInfo();
    const float length = m_poAIManager->GetTrackLength();
    const int limit = m_poAIManager->GetNumSplineInfo();
    CQW_SplineInfo* s = from;
    // Distances decrease in the direction of travel; each walk is bounded by one lap of
    // samples, so a ring with broken links cannot hold it.
    for (int n = 0; s && n < limit; ++n) {
        float d = offset >= 0.0f ? s->m_fDistance - from->m_fDistance : from->m_fDistance - s->m_fDistance;
        if (length > 0.0f) {
            while (d < 0.0f) d += length;
            while (d >= length) d -= length;
        }
        // An offset of 0 ends the walk at once on the starting sample.
        if (d >= (offset >= 0.0f ? offset : -offset)) break;
        CQW_SplineInfo* next = offset >= 0.0f ? s->GetPrev(0, samples) : s->GetNext(0, samples);
        // At a missing neighbour the walk settles for the last sample it reached.
        if (!next) break;
        s = next;
    }
    return s ? s : from;
}

// Sets the cars' start points from the grid curve when that has enough nodes, and otherwise
// spreads them along the track from the start sample. It writes starts only; InitVehicles reads
// them with GetStart and places the cars.
void CQW_BaseVehicleManager::MakeStartingGrid(CQW_HermiteCurveGraph* grid, sRPG_TutorialSettings*, float offset,
                                              bool placeFirstHuman) {
    const int n = m_iNumVehicles;
    if (!m_pVehicles || n < 1) return;
    // The first two nodes are not grid places: 4 cars need 6 nodes, with car 0 on node 2 and car 3
    // on node 5.
    if (grid && grid->GetNumberOfNodes() >= n + 2) {
        for (int k = 0; k < n; ++k) {
            const CQW_HermiteCurveGraphNode* node = grid->GetNode(k + 2);
            PhysicsOf(m_pVehicles, k).SetStart(node->m_vPosition, Unit(node->m_vTangent));
        }
        return;
    }
    // Without a start sample the cars keep the starts they had.
    if (!m_poAIManager || !m_poAIManager->GetStartSample()) return;
    const float length = m_poAIManager->GetTrackLength();
    // Any offset is brought within one lap (a single correction would leave 1.75 L out
    // of reach of the walks).
    if (length > 0.0f) {
        while (offset > 0.75f * length) offset -= length;
        while (offset < -0.75f * length) offset += length;
    }
    // Carried from one placement to the next, so each walk starts at the car placed before it.
    CQW_SplineInfo* current = m_poAIManager->GetStartSample();
    auto place = [this](int k, const CQW_SplineInfo* s) {
        PhysicsOf(m_pVehicles, k).SetStart(s->m_vPosition, Unit(s->m_vTangent));
    };
    // Places the first car configured as human, offset away from the start sample; the computer
    // cars are then counted from there.
    if (placeFirstHuman) {
        for (int k = 0; k < n; ++k) {
            if (!IsHumanCfg(PhysicsOf(m_pVehicles, k))) continue;
            current = WalkBack(current, offset);
            place(k, current);
            break;
        }
    }
    // One computer car alone stays on the current sample (the gap would be infinite).
    float gap = n > 1 ? 0.5f * length / float(n - 1) : 0.0f;
    bool firstComputer = true;
    for (int k = 0; k < n; ++k) {
        if (IsHumanCfg(PhysicsOf(m_pVehicles, k))) continue;
        current = WalkBack(current, gap);
        place(k, current);
        // The first computer car gets half the spacing of the others. With 5 cars on a 4000 lap
        // the gap is 500, then 1000, so four computer cars stand 500, 1500, 2500 and 3500 behind
        // the point they are counted from, all within one lap.
        if (firstComputer) gap *= 2.0f;
        firstComputer = false;
    }
}

// Lets each car fall and settle on its own before the race is shown, one car after another, by
// stepping its physics and simple collisions.
void CQW_BaseVehicleManager::PutVehiclesOnTrack() {
    for (int k = 0; k < m_iNumTotalVehicles; ++k) {
        CQW_PhysicsComponent& car = PhysicsOf(m_pVehicles, k);
        const bool halted = car.CheckFlags(CVehicle::eFlag_Halted);
        // Held while it settles, so the car does not drive off; the flag is taken away afterwards
        // only if it was not set before.
        car.SetFlags(car.GetFlags() | CVehicle::eFlag_Halted);
        if (m_poObstacleManager) m_poObstacleManager->PreManageSimpleVehicleCollisions(k);
        float t = 0.0f, grounded = 0.0f;
        for (;;) {
            car.PreManage(g_fFrameTime, false);
            StepVehiclePhysics(k);
            if (m_poObstacleManager) m_poObstacleManager->ManageSimpleVehicleCollisions(k, t);
            bool all = true;
            // A single wheel in the air is enough for the step not to count as grounded.
            for (int w = 0; w < CVehicle::kNumWheels; ++w) all = all && car.GetWheel(w).m_bInContact;
            if (all) grounded += g_fFrameTime;
            // Ends after more than 2 s with all wheels down, added up and not necessarily in one
            // stretch. The limit of 4 s on t ends the loop for a car that never lands.
            if (grounded > 2.0f || t > 4.0f) break;
            t += g_fFrameTime;
        }
        if (!halted) car.ClearFlags(CVehicle::eFlag_Halted);
    }
}

// Runs the race's physics ahead for the given time without input or replay. Each step has a fixed
// order: AI decisions, preparation of all cars, movement of all cars, then collisions.
void CQW_BaseVehicleManager::RunUpdate(float duration, bool aiDrivesPlayers) {
    if (!m_pVehicles) return;
    // With aiDrivesPlayers false this loop does not run at all. Players' cars switched here stay
    // with the AI when the method returns; HandBackToPlayer gives them back.
    for (int k = 0; aiDrivesPlayers && k < m_iNumVehicles; ++k) {
        const CQW_PhysicsComponent& car = PhysicsOf(m_pVehicles, k);
        if (IsHumanCfg(car) && !car.CheckFlags(CVehicle::eFlag_AI)) SwitchToAutoPilot(k);
    }
    // Simulated time, not real time: 2 s at a frame time of 1/60 s is about 120 steps in one call.
    for (float t = 0.0f; t < duration; t += g_fFrameTime) {
        if (m_poAIManager) {
            m_poAIManager->PreCalculateForAI(t);
            for (int k = 0; k < m_iNumTotalVehicles; ++k) {
                CQW_AIComponent* ai = CQW_BaseVehicle::At(m_pVehicles, k).GetAIComponent();
                if (!ai) continue;
                // The AI gets the pre-run's own time and step before it decides anything, since
                // its race clock is not running here.
                ai->SetRaceTime(t);
                ai->SetFrameTime(g_fFrameTime);
                ai->DoBehaviour(m_poAIManager->GetSeed());
            }
        }
        // A loop of its own, so every car is prepared before the first one moves and their order
        // does not affect the preparation.
        for (int k = 0; k < m_iNumTotalVehicles; ++k) {
            CQW_PhysicsComponent& car = PhysicsOf(m_pVehicles, k);
            car.PreManage(car.GetStepTime(), false);
        }
        for (int k = 0; k < m_iNumTotalVehicles; ++k) StepVehiclePhysics(k);
        if (m_poObstacleManager) {
            m_poObstacleManager->PreCompute();
            m_poObstacleManager->ManageVehiclesCollisions(t);
        }
    }
}

// Gives car k to the AI with all driving aids on, whatever the player chose. HandBackToPlayer
// undoes it, but needs the player's configuration because the earlier settings are not kept here.
void CQW_BaseVehicleManager::SwitchToAutoPilot(int k) {
    if (!m_pVehicles || k < 0 || k >= m_iNumTotalVehicles) return;
    CQW_BaseVehicle& v = CQW_BaseVehicle::At(m_pVehicles, k);
    CQW_PhysicsComponent& car = *v.GetPhysicsComponent();
    car.m_oEngine.m_bAutomatic = true;
    car.m_bABS = car.m_bTCS = true;
    for (int w = 0; w < CVehicle::kNumWheels; ++w) car.GetWheel(w).m_bABS = true;
    // SetFlags replaces the whole set, so the human flag and any other flag the car had are gone
    // after this.
    car.SetFlags(CVehicle::eFlag_AI);
    if (CQW_AIComponent* ai = v.GetAIComponent()) {
        ai->m_aiCounters[0] = ai->m_aiCounters[1] = 0;
        ai->GoToFollowSpline();
    }
}

// Reverses SwitchToAutoPilot: the player's aids first, then the human flag in place of all others,
// then the AI component told to stop driving. An index outside the array does nothing.
void CQW_BaseVehicleManager::HandBackToPlayer(int k, const CVehicleCfg& cfg) {
    if (!m_pVehicles || k < 0 || k >= m_iNumTotalVehicles) return;
    CQW_BaseVehicle& v = CQW_BaseVehicle::At(m_pVehicles, k);
    ApplyDrivingAids(k, cfg);
    v.GetPhysicsComponent()->SetFlags(CVehicle::eFlag_Human);
    if (CQW_AIComponent* ai = v.GetAIComponent()) ai->GoToHumanControlled();
}

// Copies the player's gear, traction and ABS choices to the car; gear mode 0 is automatic.
void CQW_BaseVehicleManager::ApplyDrivingAids(int k, const CVehicleCfg& cfg) {
    if (!m_pVehicles || k < 0 || k >= m_iNumTotalVehicles) return;
    CQW_PhysicsComponent& car = PhysicsOf(m_pVehicles, k);
    car.m_oEngine.m_bAutomatic = cfg.m_iGearMode == 0;
    car.m_bTCS = cfg.m_bTractionControl;
    car.m_bABS = cfg.m_bAbs;
    // Each wheel has its own ABS switch, which has to agree with the car's.
    for (int w = 0; w < CVehicle::kNumWheels; ++w) car.GetWheel(w).m_bABS = cfg.m_bAbs;
}

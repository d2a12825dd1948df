// One step of input handling: the rewind controller's phase turned into replay statuses
// and car flags, the ghost car of a time attack recorded and replayed lap by lap, and
// the start countdown counted so that a replay starts at the recorded step.
#include <cstring>

#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GameLib/Replay/IQW_GhostManager.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"

namespace {

// Checks nothing: the array must exist, k must lie inside it and the car must have its physics
// component.
CQW_PhysicsComponent& PhysicsAt(CQW_BaseVehicle* vehicles, int k) {
    return *CQW_BaseVehicle::At(vehicles, k).GetPhysicsComponent();
}

// The replay status entering each rewind state sets, and whether the cars freeze.
const EQW_ReplayStatus kStatus[6] = {RS_RECORD_RESUME, RS_UNRECORD, RS_IDLE, RS_STEP_BACK, RS_PLAY_REWOUND, RS_IDLE};
// Indexed by rewind state like kStatus: entering 1, 2 or 5 freezes the cars, entering 0, 3 or 4
// releases them.
const bool kFrozen[6] = {false, true, true, false, false, true};

// The size of the best ghost's blob.
constexpr unsigned int kGhostBlobSize = 52804;

}  // namespace

bool CQW_BaseVehicleManager::TigerActivated(int car) {
    if (!m_pVehicles || car < 0 || car >= m_iNumTotalVehicles) return false;
    CQW_PlayComponent* play = CQW_BaseVehicle::At(m_pVehicles, car).GetPlayComponent();
    return play && play->TigerActivatedRPG() != 0;
}

// Asks the human cars for a rewind, steps the controller with the answer, applies a new state's
// effects once on entry, and leaves the outcome in m_iTigerResult, where -1 means nothing to
// report.
void CQW_BaseVehicleManager::TigerUpdate() {
    m_iTigerResult = -1;
    bool requested = false;
    // Walks from the last racing car down and stops at the first request, so cars with a lower
    // index are not asked in that step.
    for (int k = m_iNumVehicles - 1; k >= 0; --k) {
        if (PhysicsAt(m_pVehicles, k).CheckFlags(CVehicle::eFlag_Human) && TigerActivated(k)) {
            requested = true;
            break;
        }
    }
    const int next = m_oTiger.Update(requested);
    const int previous = m_iTigerState;
    // The range test guards the two six-entry tables; a state outside 0 to 5 changes neither
    // m_iTigerState nor the cars.
    const bool entering = next != previous && next >= 0 && next <= 5;
    if (entering) {
        m_iTigerState = next;
        m_oReplay.ReplaySetStatus(kStatus[next]);
        // Runs over all cars, the ghost included, so that none keeps moving while the others are
        // frozen.
        for (int k = 0; k < m_iNumTotalVehicles; ++k) {
            CQW_PhysicsComponent& car = PhysicsAt(m_pVehicles, k);
            if (kFrozen[next]) car.SetFlags(car.GetFlags() | CVehicle::eFlag_Frozen);
            else car.ClearFlags(CVehicle::eFlag_Frozen);
        }
        if (next == 4) {
            for (int k = 0; k < m_iNumVehicles; ++k) {
                CQW_PhysicsComponent& car = PhysicsAt(m_pVehicles, k);
                if (car.CheckFlags(CVehicle::eFlag_Human)) car.Fire(14, 0);
            }
        }
        if (next == 0) {
            // The ghost gets its controls back only when the replay stands strictly inside its
            // recorded frames; at frame 0 or at the end they stay as they are.
            if ((m_iGhostMode == 2 || m_iGhostMode == 4) && m_iNumTotalVehicles > 1 && m_oReplay.GetCurFrame() > 0 &&
                m_oReplay.GetCurFrame() < m_oReplay.GetNbFrames()) {
                CQW_PhysicsComponent& ghost = PhysicsAt(m_pVehicles, 1);
                ghost.m_aucControls[CVehicle::eControl_Enabled] = ghost.m_aucControls[CVehicle::eControl_Active] =
                    m_bGhostShown ? 1 : 0;
            }
            // The distance driven stays as the rewind's restore left it: the result
            // record counts it on from there.
        }
    }
    // Going from 0 to 1 reports 0 on every step spent in 1 or 2, and 3 or 4 reports 1. The return
    // to 0 reports 0 for a single step, after which the result is -1 again.
    switch (next) {
        case 1:
        case 2:
            m_iTigerResult = 0;
            m_bTigerRequested = requested;
            break;
        case 3:
        case 4:
            m_iTigerResult = 1;
            break;
        case 5:
            if (entering) m_iTigerResult = 0;
            break;
        case 0:
            // Needs the state saved before the update, since m_iTigerState already holds the new
            // one. Coming from 5 reports nothing.
            if (entering && previous >= 1 && previous <= 4) m_iTigerResult = 0;
            break;
        default:
            break;
    }
}

void CQW_BaseVehicleManager::PrepareGhostCar() {
    if (m_iNumTotalVehicles < 2) return;
    CQW_BaseVehicle& v = CQW_BaseVehicle::At(m_pVehicles, 1);
    CQW_PhysicsComponent& ghost = *v.GetPhysicsComponent();
    // Clears the low 16 flag bits, keeps the high 16, then marks the car as human and ghost.
    ghost.SetFlags((ghost.GetFlags() & 0xFFFF0000u) | CVehicle::eFlag_Human | CVehicle::eFlag_Ghost);
    if (CQW_AIComponent* ai = v.GetAIComponent()) ai->SetOvertakeDir(0);
    ghost.m_aucControls[CVehicle::eControl_Enabled] = ghost.m_aucControls[CVehicle::eControl_Active] =
        m_bGhostShown ? 1 : 0;
    if (CQW_GraphicsComponent* graphics = v.GetGraphicsComponent()) graphics->SetAlpha(255);
}

// Acts once per finished lap of car 0. In mode 1 the lap end is not timed: it chooses mode 4 when
// a ghost is loaded, otherwise mode 2, which records one. Later laps are compared with the stored
// times before the next lap's recording and playback start.
void CQW_BaseVehicleManager::GhostUpdate() {
    if ((m_iGhostMode != 1 && m_iGhostMode != 2 && m_iGhostMode != 4) || m_iNumTotalVehicles < 2) return;
    CQW_PlayComponent* play = CQW_BaseVehicle::At(m_pVehicles, 0).GetPlayComponent();
    // Reading the lap end clears it.
    if (!play || !play->m_ucLapDone) return;
    play->m_ucLapDone = 0;
    CVehicleCfg* ghostCfg = PhysicsAt(m_pVehicles, 1).GetVehicleCfg();
    IQW_ReplayInfo* loaded = m_poGhostManager ? m_poGhostManager->GetLoadedGhost() : nullptr;
    if (m_iGhostMode == 1) {
        if (loaded) {
            m_oReplay.StartReplayPlayback(true, m_iGhostBuffer);
            if (ghostCfg) {
                ghostCfg->m_fGhostBestLapTime = loaded->GetBestTime(nullptr, nullptr, nullptr);
                ghostCfg->m_afGhostSplitTimes[0] = loaded->GetPartTime(0, nullptr, nullptr, nullptr);
                ghostCfg->m_afGhostSplitTimes[1] = loaded->GetPartTime(1, nullptr, nullptr, nullptr);
            }
            m_iGhostMode = 4;
            PrepareGhostCar();
        } else {
            m_oReplay.StartReplayRecord(true, m_iGhostBuffer);
            m_iGhostMode = 2;
        }
        m_oTiger.ResetStatus();
        return;
    }
    const CAbsVehicleData* data = m_poRace ? m_poRace->GetVData(0) : nullptr;
    const float lap = data && data->m_poRaceData ? data->m_poRaceData->m_fLastLapTime : 0.0f;
    IQW_ReplayInfo* best = m_poGhostManager ? m_poGhostManager->GetBestGhost() : nullptr;
    const bool better = !best || lap < best->GetBestTime(nullptr, nullptr, nullptr);
    // A ghost time under 1 s counts as none, so after set-up has zeroed it the first timed lap
    // wins. Against 62.5 s, a lap of 61.9 s wins and one of 63 s does not. In mode 4 the loaded
    // ghost is kept whatever the lap.
    const bool ghostBeaten =
        m_iGhostMode == 2 && ghostCfg && (ghostCfg->m_fGhostBestLapTime < 1.0f || lap < ghostCfg->m_fGhostBestLapTime);
    // Separate from ghostBeaten: in mode 4 a lap can become the best ghost while the loaded one
    // goes on playing.
    if (better && m_poGhostManager) {
        // The best ghost takes its times from car 0's configuration: they are this lap's
        // (left alone they stayed 0, so the saved ghost had no time and every later lap
        // was measured against nothing).
        CVehicleCfg* own = PhysicsAt(m_pVehicles, 0).GetVehicleCfg();
        // With one configuration shared by both cars the write is skipped, leaving the ghost's
        // times to the ghostBeaten branch.
        if (own && own != ghostCfg) {
            own->m_fGhostBestLapTime = lap;
            own->m_afGhostSplitTimes[0] = play->m_afSplitTimes[0];
            own->m_afGhostSplitTimes[1] = play->m_afSplitTimes[1];
        }
        m_poGhostManager->SetBestGhost(kGhostBlobSize, m_poSettings, own);
        best = m_poGhostManager->GetBestGhost();
        void* blob = best ? best->GetReplayData(nullptr) : nullptr;
        // Has to come before the buffer index flips below, while m_iGhostBuffer still names the
        // buffer of the lap just driven.
        if (blob) m_oReplay.GetGhostData(blob, m_iGhostBuffer);
    }
    if (ghostBeaten) {
        // Switches between 0 and 1, so the winning lap is kept for the ghost and the next
        // recording goes into the other buffer.
        m_iGhostBuffer ^= 1;
        ghostCfg->m_fGhostBestLapTime = lap;
        ghostCfg->m_afGhostSplitTimes[0] = play->m_afSplitTimes[0];
        ghostCfg->m_afGhostSplitTimes[1] = play->m_afSplitTimes[1];
    }
    m_oReplay.StartReplayPlayback(true, m_iGhostBuffer);
    PrepareGhostCar();
    m_oTiger.ResetStatus();
}

// Runs the rewind, the ghost's lap change, the countdown counts and the replay, in that order.
// Returns 0 without cars, 1 in a ghost race, and otherwise what ReplayUpdate gave.
int CQW_BaseVehicleManager::ProcessInput(bool noRewind) {
    if (!m_pVehicles) return 0;
    CQW_PhysicsComponent& car0 = PhysicsAt(m_pVehicles, 0);
    const bool ghost = m_iGhostMode != 0;
    if (m_oReplay.GetMode() != CQW_VehicleReplay::kModePlaying && !noRewind &&
        !(ghost && car0.CheckFlags(CVehicle::eFlag_AutoPilot)))
        TigerUpdate();
    // Comes before ReplayUpdate, so a lap that has just ended switches recording and playback
    // before this step's replay work.
    GhostUpdate();

    // References into the replay object, so the counting below changes its own counters.
    int32_t& held = m_oReplay.m_iHeldSteps;
    int32_t& heldEarly = m_oReplay.m_iHeldStepsBeforeCountdown;
    // While car 0 is held, recording counts the steps up and other modes count them down. With
    // counts of 180 and 60, BeforeStartRace is called on step 61 and StartRace on step 181; the
    // counts then stand at -1, which keeps either call from repeating.
    if (car0.CheckFlags(CVehicle::eFlag_Halted)) {
        if (m_oReplay.GetMode() == CQW_VehicleReplay::kModeRecording) {
            ++held;
            if (!car0.CheckFlags(CVehicle::eFlag_Countdown)) ++heldEarly;
        } else if (held >= 0) {
            if (heldEarly >= 0 && --heldEarly < 0 && m_poRace) m_poRace->BeforeStartRace(false);
            if (--held < 0 && m_poRace) m_poRace->StartRace();
        }
    } else if (held > 0 && m_oReplay.GetMode() == CQW_VehicleReplay::kModeRecording) {
        // The counts go with the recording, in the common data's status record.
        CQW_StatusData status{};
        if (!m_oReplay.GetCommonData() || m_oReplay.GetCommonSize() < static_cast<int>(CQW_StatusData::kSize))
            m_oReplay.BackupSetCommonData(static_cast<int>(CQW_StatusData::kSize), nullptr);
        unsigned char* common = m_oReplay.GetCommonData();
        // Reading the record first keeps its other fields unchanged when it is written back.
        if (common && status.Read(common)) {
            status.iHeldSteps = held;
            status.iHeldStepsBeforeCountdown = heldEarly;
            status.Write(common);
        }
        // Zero counts keep the following recorded steps out of this branch, so the record is
        // written once per start.
        held = heldEarly = 0;
    }
    const int r = m_oReplay.ReplayUpdate();
    if (m_oReplay.GetMode() == CQW_VehicleReplay::kModePlaying) {
        // Comes after ReplayUpdate, so no camera input it may have restored outlives the step.
        for (int k = 0; k < m_iNumTotalVehicles; ++k) {
            PhysicsAt(m_pVehicles, k).m_aucControls[CVehicle::eControl_Camera] = 0;
            *PhysicsAt(m_pVehicles, k).GetCameraLookInput() = 0.0f;
        }
    }
    if (!ghost) return r;
    // A zero from ReplayUpdate switches off the ghost car's controls, even if PrepareGhostCar has
    // just set them.
    if (r == 0 && m_iNumTotalVehicles > 1) {
        CQW_PhysicsComponent& g = PhysicsAt(m_pVehicles, 1);
        g.m_aucControls[CVehicle::eControl_Enabled] = g.m_aucControls[CVehicle::eControl_Active] = 0;
    }
    return 1;
}

// Gives times only in modes 2 and 4, where a ghost exists; otherwise it returns 0 and zeroes the
// splits. The splits pointer may be null.
float CQW_BaseVehicleManager::GetGhostLapTimes(float* splits) const {
    const CVehicleCfg* cfg = (m_iGhostMode == 2 || m_iGhostMode == 4) && m_iNumTotalVehicles > 1
                                 ? PhysicsAt(m_pVehicles, 1).GetVehicleCfg()
                                 : nullptr;
    // Fills both entries at once; the next line replaces the second when there is a configuration.
    if (splits) splits[0] = splits[1] = cfg ? cfg->m_afGhostSplitTimes[0] : 0.0f;
    if (splits && cfg) splits[1] = cfg->m_afGhostSplitTimes[1];
    return cfg ? cfg->m_fGhostBestLapTime : 0.0f;
}

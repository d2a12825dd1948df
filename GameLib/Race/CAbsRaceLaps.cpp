// Laps, splits, positions and the end of a race, from the cars' line and split reports.
// A car's record counts its laps once its counting is armed (a time attack's first
// crossing only arms it); a car that completes the last lap is finished and stopped, and
// the race is over when the last human car finishes, or, without humans, when every car
// has. The results events follow in the next step.
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CQW_PlayManager.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Race/IQW_RaceResults.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GameLib/Replay/CQW_VehicleReplay.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"

namespace {

bool IsHuman(const CAbsVehicleData* data) { return (data->m_uiFlags & CVehicleCfg::kFlagHuman) != 0; }

}  // namespace

void CAbsRace::EndLapUpdate(CAbsVehicleData* data, int laps) {
    SCompetitorRaceData& record = *data->m_poRaceData;
    // A car out of the race (finished, or stopped by the clock) drives on under the
    // autopilot: its crossings count for nothing.
    if (record.m_bStopped) return;
    // The crossing that begins a flying lap, or a report repeated.
    if (!data->m_bLapArmed || laps == record.m_iLapsDone) {
        data->m_bLapArmed = true;
        return;
    }
    record.m_iLapsDone = laps;
    record.m_fLastLapTime = record.m_fLapTime;
    record.m_fLastLapRaceTime = record.m_fRaceTime;
    record.m_fLapTime = 0.0f;
    if (record.m_fLastLapTime < record.m_fBestLapTime) {
        record.m_fBestLapTime = record.m_fKeptBestLapTime = record.m_fLastLapTime;
        bool recordLap = record.m_fBestLapTime < m_poSettings->m_fRecordLapTime && IsHuman(data);
        for (int i = 0; recordLap && i < m_iNumVehicles; ++i) {
            const CAbsVehicleData* other = m_apVehicleData[i];
            if (other != data && !(record.m_fBestLapTime < other->m_poRaceData->m_fBestLapTime)) recordLap = false;
        }
        if (recordLap) Fire(eEvent_RecordLap, reinterpret_cast<intptr_t>(data));
        for (int s = 0; s < 2; ++s) record.m_afBestLapSplit[s] = record.m_afKeptBestLapSplit[s] = record.m_afSplitLapTime[s];
    }
    if (!CheckEndRace(data)) Fire(eEvent_Lap, reinterpret_cast<intptr_t>(data));
    else if (!IsComputerDriven(data->m_iIndex)) SwitchToAutoPilot(data->m_iIndex);
}

void CAbsRace::PartialLapUpdate(CAbsVehicleData* data, int split) {
    // The drivers report every check point of a track as a split; a record keeps two.
    if (split < 0 || split > 1) return;
    SCompetitorRaceData& record = *data->m_poRaceData;
    if (record.m_bStopped) return;
    record.m_afSplitLapTime[split] = record.m_fLapTime;
    record.m_afSplitRaceTime[split] = record.m_fRaceTime;
    SSplitReport report = {data, split};
    Fire(eEvent_Split, reinterpret_cast<intptr_t>(&report));
}

bool CAbsRace::CheckEndRace(CAbsVehicleData* data) {
    const int laps = m_poSettings->m_iNumLaps;
    SCompetitorRaceData& record = *data->m_poRaceData;
    if (laps <= 0 || record.m_iLapsDone != laps) return false;
    record.m_bFinished = record.m_bStopped = true;
    // The finishing time includes the step in which the line was crossed.
    UpdateVehicleData(data, s_fFrameTime);
    Fire(eEvent_Finished, reinterpret_cast<intptr_t>(data));
    // With humans racing the race waits only for them; without, for every car.
    const bool human = IsHuman(data);
    bool over = true;
    for (int i = 0; i < m_iNumVehicles; ++i) {
        const CAbsVehicleData* other = m_apVehicleData[i];
        if (other == data || (human && !IsHuman(other))) continue;
        if (other->m_poRaceData->m_iLapsDone < laps) over = false;
    }
    if (over) m_bRaceOver = true;
    return true;
}

void CAbsRace::UpdateVehiclePos() {
    const CQW_PlayManager* play = m_poVehicleManager ? m_poVehicleManager->GetPlayManager() : nullptr;
    if (!play) return;
    int positions[kMaxVehicles];
    for (int i = 0; i < kMaxVehicles; ++i) positions[i] = i < m_iNumVehicles ? m_apVehicleData[i]->m_poRaceData->m_iPosition : 0;
    play->GetRacePositions(positions);
    for (int i = 0; i < m_iNumVehicles; ++i) m_apVehicleData[i]->m_poRaceData->m_iPosition = positions[i];
}

void CAbsRace::FinishUnfinishedCars() {
    for (int i = 0; i < m_iNumVehicles; ++i) {
        CAbsVehicleData* data = m_apVehicleData[i];
        SCompetitorRaceData& record = *data->m_poRaceData;
        if (record.m_bFinished) continue;
        record.m_bStopped = record.m_bFinished = true;
        UpdateVehicleData(data, s_fFrameTime);
        Fire(eEvent_Finished, reinterpret_cast<intptr_t>(data));
        if (!IsComputerDriven(i)) SwitchToAutoPilot(i);
    }
    m_bRaceOver = true;
}

void CAbsRace::ForceEndRace() {
    if (m_bRaceOver || !m_bCreated) return;
    for (int i = 0; i < m_iNumVehicles; ++i) {
        const CAbsVehicleData* data = m_apVehicleData[i];
        SCompetitorRaceData& record = *data->m_poRaceData;
        if (record.m_bStopped) continue;
        record.m_bStopped = true;
        // Computer cars are classified; humans who had not finished are not.
        if (!IsHuman(data)) record.m_bFinished = true;
    }
    const bool timeAttack = (m_poSettings->m_uiRaceKind & CAbsRaceSettings::kKindTimeAttack) != 0;
    if (timeAttack) {
        if (!IsComputerDriven(0)) SwitchToAutoPilot(0);
        if (m_bPaused) {
            m_bPaused = false;
            RemovePause();
        }
    }
    m_bRaceOver = true;
    // A time attack ends here; any other race reports its results in the next step.
    if (timeAttack) {
        WriteRaceResults();
        m_bResultsPending = false;
    } else {
        CopyRemainingDistances();
    }
}

void CAbsRace::CopyRemainingDistances() {
    for (int i = 0; i < m_iNumVehicles; ++i) {
        CVehicleCfg* cfg = m_poSettings->m_apVehicleCfg[i];
        const CQW_BaseVehicle* vehicle = m_apVehicleData[i]->m_poVehicle;
        if (!cfg || !vehicle) continue;
        const CQW_PlayComponent* play = vehicle->GetPlayComponent();
        // A car finished when it completed its laps. The autopilot alone does not say so:
        // the finish timeout and the time limit hand every car still running to it.
        const int laps = m_poSettings->m_iNumLaps;
        const bool crossed = laps > 0 && m_apVehicleData[i]->m_poRaceData->m_iLapsDone >= laps;
        const bool finished = crossed || vehicle->GetPhysicsComponent()->CheckFlags(CVehicle::eFlag_AIControl);
        cfg->m_oRaceResults.fDistanceToDrive = finished || !play ? 0.0f : play->m_fDistanceFromEnd;
    }
}

void CAbsRace::WriteRaceResults() {
    CopyRemainingDistances();
    const bool replaying = m_poVehicleManager && m_poVehicleManager->GetReplay().GetStatus() == RS_PLAY;
    if (m_poRaceResults && !replaying) m_poRaceResults->SetRPGRaceResults(m_poSettings);
}

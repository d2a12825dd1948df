// The race on its grid and its start: Init at every start and restart, the records and
// flags made ready by PrepareToStart, and the start signal.
#include "CameraLib/CCameraMng.h"
#include "Core/CLog.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "Platform/Host/Settings.h"

void CAbsRace::Init() {
    if (!m_bCreated) return;
    SetTimeSpeed(eTimeSpeed_Normal);
    m_fTimeAccumulator = 0.0f;
    m_bPaused = false;
    for (int i = 0; i < m_iNumVehicles; ++i) {
        const CAbsVehicleData* data = m_apVehicleData[i];
        const bool human = (data->m_uiFlags & CVehicleCfg::kFlagHuman) != 0;
        data->m_poVehicle->GetPhysicsComponent()->SetFlags(human ? CVehicle::eFlag_Human : CVehicle::eFlag_AI);
    }
    BuildStartingGrid();
    if (!m_poVehicleManager->InitVehicles(false))
        NOX::CLog::OnConsole("CAbsRace: the cars cannot be put on the track; the race does not move\n");
    PrepareToStart();
    for (int i = 0; i < m_iNumCameraMngs; ++i) m_apCameraMngs[i]->Reset();
    m_bInitialised = true;
    m_iFrameCount = 0;
    m_fFinishTimer = 0.0f;
}

void CAbsRace::PrepareToStart() {
    if (!m_bCreated) return;
    const bool timeAttack = (m_poSettings->m_uiRaceKind & CAbsRaceSettings::kKindTimeAttack) != 0;
    const float start = IsNegRaceTimeCount() ? m_poSettings->m_fTimeLimit : 0.0f;
    for (int i = 0; i < m_iNumVehicles; ++i) {
        CAbsVehicleData* data = m_apVehicleData[i];
        SCompetitorRaceData& record = *data->m_poRaceData;
        data->m_bLapArmed = !timeAttack;
        record.m_iPosition = 0;
        record.m_iLapsDone = 0;
        record.m_fRaceTime = start;
        record.m_fLapTime = record.m_fLastLapTime = record.m_fLastLapRaceTime = 0.0f;
        record.m_fBestLapTime = SCompetitorRaceData::kNoTime;
        for (int s = 0; s < 2; ++s) {
            record.m_afBestLapSplit[s] = SCompetitorRaceData::kNoTime;
            record.m_afSplitRaceTime[s] = record.m_afSplitLapTime[s] = 0.0f;
        }
        record.m_bFinished = record.m_bStopped = false;
        // The kept best laps survive a restart of the same race.
        if (!m_bInitialised) {
            record.m_fKeptBestLapTime = SCompetitorRaceData::kNoTime;
            record.m_afKeptBestLapSplit[0] = record.m_afKeptBestLapSplit[1] = SCompetitorRaceData::kNoTime;
        }
        if (data->m_uiFlags & CVehicleCfg::kFlagHuman) data->m_poVehicle->GetPhysicsComponent()->ClearFlags(CVehicle::eFlag_AI);
    }
    // Held on the grid until the start; a tutorial race keeps its cars as they are.
    if (!IsTutorial()) {
        for (int k = 0; k < m_poVehicleManager->GetNumTotalVehicles(); ++k) {
            CQW_PhysicsComponent* car = m_poVehicleManager->GetVehicle(k)->GetPhysicsComponent();
            car->SetFlags(CVehicle::eFlag_Halted);
            car->ClearFlags(CVehicle::eFlag_Countdown);
        }
    }
    SetTimeSpeed(eTimeSpeed_Normal);
    m_bRaceOver = false;
    m_bRaceStarted = false;
    m_iStepCount = 0;
    m_fRaceTime = 0.0f;
    m_fTimeAccumulator = 0.0f;
    m_bResultsPending = true;
    UpdateVehiclePos();
    InitTimeAttack();
    InitTutorial();
}

void CAbsRace::StartRace() {
    if (m_poVehicleManager) m_poVehicleManager->ClearFlags(CVehicle::eFlag_Halted | CVehicle::eFlag_Countdown);
    m_bRaceStarted = true;
    m_fRaceTime = 0.0f;
    const float start = IsNegRaceTimeCount() ? m_poSettings->m_fTimeLimit : 0.0f;
    for (int i = 0; i < m_iNumVehicles; ++i) {
        SCompetitorRaceData* record = m_apVehicleData[i] ? m_apVehicleData[i]->m_poRaceData : nullptr;
        if (!record) continue;
        record->m_fRaceTime = start;
        record->m_fLapTime = 0.0f;
    }
    // An unattended run of the stand-in: nobody holds a controller, so the cars the
    // players would drive go to the autopilot as the race starts.
    if (Host::GetSettings().autopilot) {
        for (int i = 0; i < m_iNumVehicles; ++i)
            if (!IsComputerDriven(i)) SwitchToAutoPilot(i);
    }
}

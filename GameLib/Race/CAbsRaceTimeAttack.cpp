// The rules three race kinds add: a time attack's car handed to its player shortly
// before the line, a tutorial race's abilities switched off and its opponents hidden,
// and the end of a race with several players a fixed time after the first finish.
#include <new>

#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GameLib/Race/SQW_RPGTutorialPar.h"
#include "GameLib/Race/sRPG_GeneralPars.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "Platform/Host/Settings.h"

namespace {

// The time attack's countdown between the activation point and the hand-over.
constexpr float kTimeAttackCountdown = 3.0f;

bool IsTimeAttack(const CAbsRaceSettings* settings) {
    return settings && (settings->m_uiRaceKind & CAbsRaceSettings::kKindTimeAttack) != 0;
}

}  // namespace

void CAbsRace::SetListenerCar(int vehicle) {
    if (!m_poVehicleManager || vehicle < 0 || vehicle >= m_poVehicleManager->GetNumTotalVehicles()) return;
    CQW_SoundComponent* sound = m_poVehicleManager->GetVehicle(vehicle)->GetSoundComponent();
    if (!sound) return;
    CQW_SoundComponent::s_bIsSplit = m_iNumHumans > 1;
    sound->SetMaster(true);
    if (CQW_SoundManager* sounds = CQW_SoundManager::GetManager()) sounds->SetMasterComponent(sound);
}

void CAbsRace::InitTimeAttack() {
    if (!m_bCreated || !IsTimeAttack(m_poSettings)) return;
    if (!IsComputerDriven(0)) SwitchToAutoPilot(0);
    SetListenerCar(0);
    m_eTimeAttackState = 0;
    m_fTimeAttackTimer = 0.0f;
}

void CAbsRace::ManageTimeAttack(float dt) {
    if (!m_bCreated || !IsTimeAttack(m_poSettings) || m_iNumVehicles < 1) return;
    CQW_BaseVehicle& car = *m_poVehicleManager->GetVehicle(0);
    switch (m_eTimeAttackState) {
        case 0:
            m_eTimeAttackState = 1;
            break;
        case 1: {
            const CQW_AIComponent* ai = car.GetAIComponent();
            const sRPG_GeneralPars* career = m_poSettings->m_poRPGParameters;
            const float activation = career ? career->fTimeAttackManualActivationDist : 0.0f;
            if (ai && ai->GetLapDistance() < activation) {
                m_fTimeAttackTimer = kTimeAttackCountdown;
                m_eTimeAttackState = 2;
            }
            break;
        }
        case 2:
            m_fTimeAttackTimer -= dt;
            if (m_fTimeAttackTimer <= 0.0f) m_eTimeAttackState = 3;
            break;
        case 3: {
            CQW_PhysicsComponent& physics = *car.GetPhysicsComponent();
            // An unattended run has nobody to hand the car to: it stays with the autopilot
            // (as every player's car does once a race starts), so that its laps are driven
            // and timed instead of the car rolling to a stop on the line.
            const bool unattended = Host::GetSettings().autopilot;
            if (!unattended && !physics.CheckFlags(CVehicle::eFlag_Human)) HandBackToPlayer(0);
            SetListenerCar(0);
            m_poVehicleManager->GetTiger().ResetStatus();
            physics.ClearFlags(CVehicle::eFlag_AutoPilot);
            const CVehicleCfg* cfg = m_poSettings->m_apVehicleCfg[0];
            if (cfg && !unattended) m_poVehicleManager->ApplyDrivingAids(0, *cfg);
            m_eTimeAttackState = 4;
            break;
        }
        default:
            break;
    }
}

void CAbsRace::InitTutorial() {
    m_eTutorialState = 0;
    m_eTutorialStep = 0;
    m_bTutorialCunning = false;
    m_bTutorialStepDone = false;
    m_fTutorialIntimidation = 0.0f;
    if (!m_bCreated || !IsTutorial()) return;
    CQW_BaseVehicleManager& vm = *m_poVehicleManager;
    const bool first = m_aTutorialPars == nullptr;
    if (first) {
        m_aTutorialPars = new (std::nothrow) SQW_RPGTutorialPar[kMaxVehicles]();
        if (!m_aTutorialPars) return;
    }
    for (int i = 0; i < m_iNumVehicles && i < kMaxVehicles; ++i) {
        CQW_BaseVehicle& car = *vm.GetVehicle(i);
        CQW_PlayComponent* play = car.GetPlayComponent();
        sQW_RPGGameParameters* params = play ? play->GetRPGParameters() : nullptr;
        // Saved once: a restart finds the abilities already switched off.
        if (first && params) m_aTutorialPars[i].Save(*params);
        const bool human = car.GetPhysicsComponent()->CheckFlags(CVehicle::eFlag_Human);
        SetRPGParametersForEvent(eTutorial_Start, human, &m_aTutorialPars[i], params, &m_bTutorialCunning, play);
    }
    vm.ShowOpponents(false);
}

void CAbsRace::ManageTutorial(float) {
    if (!m_bCreated || !IsTutorial()) return;
    if (m_eTutorialState == 0) {
        m_bTutorialStepDone = false;
        m_fTutorialStepDelay = m_fTutorialTimer = 0.0f;
        m_fTutorialHintTimer = -1.0f;
        m_eTutorialState = 1;
    }
}

void CAbsRace::CheckMPRaceTimeExceeded(float dt) {
    if (!m_bCreated) return;
    for (int i = 0; i < m_iNumVehicles; ++i) {
        const CAbsVehicleData* data = m_apVehicleData[i];
        if (data && data->m_poRaceData && data->m_poRaceData->m_bFinished) m_fFinishTimer += dt;
    }
    if (!(m_poSettings->m_fFinishTimeout > m_fFinishTimer) && !m_bRaceOver) {
        // No car has finished yet: nothing to wait for.
        for (int i = 0; i < m_iNumVehicles; ++i) {
            const CAbsVehicleData* data = m_apVehicleData[i];
            if (data && data->m_poRaceData && data->m_poRaceData->m_bFinished) {
                FinishUnfinishedCars();
                return;
            }
        }
    }
}

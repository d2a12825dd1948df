// The race's creation, its frame and its destruction.
#include "GameLib/Race/CRace.h"

#include "CameraLib/CCameraMng.h"
#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "GameLib/AI/CQW_AIManager.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Replay/IQW_GameOptions.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/World/CGameWorld.h"

CRace* CRace::s_poMe = nullptr;

CAbsRace* CreateRace() { return NOX_NEW CRace(); }

CRace::CRace()
    : m_iSoundEnvironment(0),
      m_bLoaded(false),
      m_bRestoreSoundEnvironment(false),
      m_poGridSpline(nullptr),
      m_pfSteerDeadZones(nullptr),
      m_pfSteerMaxAngles(nullptr),
      m_apInputBuffer(),
      m_apCameraLookInput(),
      m_bSoundFX(true),
      m_bSilenced(false),
      m_oTrack(),
      m_oFiles() {
    s_poMe = this;
}

CRace::~CRace() {
    delete m_poGridSpline;
    m_poGridSpline = nullptr;
    // A player's controller stops shaking with the race that shook it.
    for (int i = 0; i < m_iNumVehicles; ++i) {
        const CAbsVehicleData* data = m_apVehicleData[i];
        if (!data || !(data->m_uiFlags & CVehicleCfg::kFlagHuman) || !data->m_poVehicle) continue;
        if (CQW_PlayComponent* play = data->m_poVehicle->GetPlayComponent())
            play->StopRumble(m_poInputManager, data->m_iPhysicalDevice, s_fFrameRate);
    }
    if (m_poWorld) m_poWorld->SetViewportCallback(nullptr);
    if (s_poMe == this) s_poMe = nullptr;
}

bool CRace::Create(CAbsRaceSettings* settings, NOX::CRenderDevice* device, NOX::CInputManager* input) {
    if (!CAbsRace::Create(settings, device, input)) return false;
    CQW_BaseVehicleManager& vm = *m_poVehicleManager;
    // The settings and the career's values, and the challenge's rules for the drivers.
    vm.SetRace(this);
    CQW_AIManager* ai = vm.GetAIManager();
    ai->SetChallengeSettings(settings);

    for (int k = 0; k < m_iNumVehicles; ++k) vm.ApplyDrivingAids(k, *settings->m_apVehicleCfg[k]);
    // The ghost car (entity 1) drives with the player's aids, or with those of the
    // ghost's own configuration when the time attack gives one.
    if (vm.GetGhostMode() != 0 && vm.GetNumTotalVehicles() > 1) {
        const CVehicleCfg* ghost = settings->m_apVehicleCfg[0];
        if (settings->HasGhost() && settings->m_apVehicleCfg[1]) ghost = settings->m_apVehicleCfg[1];
        vm.ApplyDrivingAids(1, *ghost);
    }

    // The settings' difficulty runs the other way round from the drivers'.
    switch (settings->m_iDifficulty) {
        case 0: ai->SetDifficulty(2); break;
        case 1: ai->SetDifficulty(1); break;
        case 2: ai->SetDifficulty(0); break;
        default: break;
    }

    m_poWorld->SetViewportCallback(m_iNumHumans > 1 ? &CRace::HideObjsCallback : nullptr);
    KeepGameOptions();
    return true;
}

void CRace::KeepGameOptions() {
    const IQW_GameOptions* options = IQW_GameOptions::GetAppInstance();
    m_pfSteerDeadZones = options ? options->GetSteerDeadZones() : nullptr;
    m_pfSteerMaxAngles = options ? options->GetSteerMaxAngles() : nullptr;
}

bool CRace::AddCameraMng(CCameraMng* manager) {
    if (manager && m_bLoaded && m_poWorld) {
        if (manager->GetWorld() != m_poWorld) manager->AttachTo(m_poWorld, nullptr);
        // The world draws only the viewports of the cameras it was handed: a manager the
        // race takes without its engine camera (a head-up layout's, fresh from the pool)
        // makes it now and hands it over, or its viewport stays black.
        if (!manager->GetEngineCamera()) manager->Init();
    }
    return CAbsRace::AddCameraMng(manager);
}

void CRace::Frame(float dt) {
    if (m_bRestoreSoundEnvironment) {
        RestoreSoundEnvironment();
        m_bRestoreSoundEnvironment = false;
    }
    CAbsRace::Frame(dt);
    if (IsCreated()) FillViewportInfos();
}

void CRace::PrepareToStart() {
    // With two players every car stays driven as its configuration says: the computer
    // cars keep their drivers.
    CAbsRace::PrepareToStart();
    if (!IsCreated()) return;
    for (int i = 0; i < m_iNumVehicles; ++i) {
        const CVehicleCfg* cfg = m_poSettings->m_apVehicleCfg[i];
        CQW_GraphicsComponent* graphics = m_apVehicleData[i]->m_poVehicle->GetGraphicsComponent();
        if (cfg && graphics) graphics->SetDamageInfo(cfg->m_poDamageInfo);
    }
}

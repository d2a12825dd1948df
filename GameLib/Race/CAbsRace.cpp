#include "GameLib/Race/CAbsRace.h"

#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GameLib/World/CGameWorld.h"

// The game's rate until SetFrameRate says otherwise.
float CAbsRace::s_fFrameRate = 60.0f;
float CAbsRace::s_fFrameTime = 1.0f / 60.0f;
float CAbsRace::s_fStepTime = 0.5f / 60.0f;
float g_fFrameTime = 0.5f / 60.0f;

void CAbsRace::SetFrameRate(int rate) {
    if (rate < 1) {
        NOX::CLog::OnConsole("CAbsRace: frame rate %d refused\n", rate);
        return;
    }
    s_fFrameRate = static_cast<float>(rate);
    s_fFrameTime = 1.0f / s_fFrameRate;
    s_fStepTime = 0.5f * s_fFrameTime;
    g_fFrameTime = s_fStepTime;
}

CAbsRace::CAbsRace()
    : m_bSplit(false),
      m_poSettings(nullptr),
      m_bInitialised(false),
      m_poWorld(nullptr),
      m_apVehicleData(),
      m_iNumVehicles(0),
      m_iNumHumans(0),
      m_iStepCount(0),
      m_fRaceTime(0.0f),
      m_bRaceStarted(false),
      m_bRaceOver(false),
      m_bPaused(false),
      m_poObstacleManager(nullptr),
      m_apCameraMngs(),
      m_iNumCameraMngs(0) {}

CAbsRace::~CAbsRace() {
    // ReleaseVehiclesData is virtual: a derived race has released its own records in its
    // destructor; what is left goes back through this class's.
    ReleaseAllVehiclesData();
    NOX::Release(m_poWorld);
}

void CAbsRace::ReleaseAllVehiclesData() {
    for (CAbsVehicleData*& data : m_apVehicleData) {
        if (data) ReleaseVehiclesData(data);
        data = nullptr;
    }
    m_iNumVehicles = 0;
}

void CAbsRace::SetSettings(CAbsRaceSettings* settings) {
    ReleaseAllVehiclesData();
    m_poSettings = settings;
    m_iNumHumans = 0;
    m_bSplit = false;
    if (!settings) return;
    int count = settings->m_iNumVehicles;
    if (count < 0 || count > kMaxVehicles) {
        NOX::CLog::OnConsole("CAbsRace: %d cars asked, a race holds 0 to %d\n", count, kMaxVehicles);
        count = count < 0 ? 0 : kMaxVehicles;
    }
    for (int i = 0; i < count; ++i) {
        const CVehicleCfg* cfg = settings->m_apVehicleCfg[i];
        CAbsVehicleData* data = NewVehiclesData();
        if (!data) break;
        data->m_iPhysicalDevice = -1;
        data->m_iIndex = i;
        data->m_bLapArmed = true;
        if (cfg) {
            data->m_poRaceData = cfg->m_poRaceData;
            data->m_uiFlags = cfg->m_uiFlags;
            if (cfg->IsHuman()) ++m_iNumHumans;
        }
        m_apVehicleData[i] = data;
        m_iNumVehicles = i + 1;
    }
    m_bSplit = m_iNumHumans > 1;
}

void CAbsRace::SetWorld(NOX::CGameWorld* world) {
    if (world == m_poWorld) return;
    if (world) NOX::AddRef(world);
    NOX::Release(m_poWorld);
    m_poWorld = world;
}

void CAbsRace::StartRace() {
    m_bRaceStarted = true;
    m_fRaceTime = 0.0f;
    const float start = IsNegRaceTimeCount() ? m_poSettings->m_fTimeLimit : 0.0f;
    for (int i = 0; i < m_iNumVehicles; ++i) {
        SCompetitorRaceData* record = m_apVehicleData[i] ? m_apVehicleData[i]->m_poRaceData : nullptr;
        if (!record) continue;
        record->m_fRaceTime = start;
        record->m_fLapTime = 0.0f;
    }
}

void CAbsRace::BeforeStartRace(bool) {}

bool CAbsRace::IsSplit() const { return m_iNumHumans > 1; }

bool CAbsRace::IsNegRaceTimeCount() const { return m_poSettings && m_poSettings->m_fTimeLimit > 0.0f; }

CAbsVehicleData* CAbsRace::NewVehiclesData() {
    CAbsVehicleData* data = NOX_NEW CAbsVehicleData();
    return data;
}

void CAbsRace::ReleaseVehiclesData(CAbsVehicleData* data) { NOX::NoxDelete(data, NOX::gmem, __FILE__, __LINE__, __func__); }

CAbsVehicleData* CAbsRace::GetVData(int i) const { return i >= 0 && i < kMaxVehicles ? m_apVehicleData[i] : nullptr; }

bool CAbsRace::IsTutorial() const { return m_poSettings && m_poSettings->IsTutorial(); }

bool CAbsRace::IsWet() const { return m_poSettings && m_poSettings->m_bWet; }

/*
 * Sets up and tears down the state a race shares between its methods: the step times, the
 * settings, one record per car, the world reference and the vehicle manager. SetSettings fills the
 * record table from the car configurations and counts the human drivers, which the split-screen
 * answers and the human lookups then rely on. The getters search that table or go through the
 * vehicle manager, and answer null or false when a link is absent. Destroy undoes everything and
 * leaves the pointers null.
 */
#include "GameLib/Race/CAbsRace.h"

#include "GameLib/Race/SQW_RPGTutorialPar.h"

#include "CameraLib/CCameraMng.h"
#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "Engine/Runtime/CEngine.h"
#include "GameLib/AI/CQW_AIManager.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_VCR.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/World/CGameWorld.h"

// The game's rate until SetFrameRate says otherwise.
float CAbsRace::s_fFrameRate = 60.0f;
float CAbsRace::s_fFrameTime = 1.0f / 60.0f;
float CAbsRace::s_fStepTime = 0.5f / 60.0f;
// Holds the sub-step, 1/120 s at the default rate, not the 1/60 s step; these starting values
// equal what SetFrameRate(60) would store.
float g_fFrameTime = 0.5f / 60.0f;

void CAbsRace::SetFrameRate(int rate) {
    if (rate < 1) {
        NOX::CLog::OnConsole("CAbsRace: frame rate %d refused\n", rate);
        return;
    }
    s_fFrameRate = static_cast<float>(rate);
    s_fFrameTime = 1.0f / s_fFrameRate;
    // A rate of 50 gives a step of 0.02 s and a sub-step of 0.01 s.
    s_fStepTime = 0.5f * s_fFrameTime;
    g_fFrameTime = s_fStepTime;
}

float CAbsRace::GetTimeSpeedFactor(ETimeSpeed speed) {
    static const float kFactors[kNumTimeSpeeds] = {0.0f, 0.25f, 0.5f, 1.0f, 2.0f, 4.0f};
    return speed >= 0 && speed < kNumTimeSpeeds ? kFactors[speed] : 1.0f;
}

// Every pointer starts null and every flag false, so Destroy can run on a race that was never
// created.
CAbsRace::CAbsRace()
    : m_bSplit(false),
      m_poSettings(nullptr),
      m_bInitialised(false),
      m_poWorld(nullptr),
      m_poInputManager(nullptr),
      m_apVehicleData(),
      m_iNumVehicles(0),
      m_iNumHumans(0),
      m_iStepCount(0),
      m_fRaceTime(0.0f),
      m_bRaceStarted(false),
      m_bRaceOver(false),
      m_bResultsPending(false),
      m_bPaused(false),
      m_fTimeScale(1.0f),
      m_eTimeSpeed(eTimeSpeed_Normal),
      m_fTimeAccumulator(0.0f),
      m_iFrameCount(0),
      m_fFinishTimer(0.0f),
      m_poVehicleManager(nullptr),
      m_poObstacleManager(nullptr),
      m_apCameraMngs(),
      m_iNumCameraMngs(0),
      m_poRaceResults(nullptr),
      m_aapInputActions(),
      m_bCreated(false),
      m_bWorldListed(false),
      m_poVCR(nullptr) {
    // The archive images the menus handed back go before the race loads its own.
    if (g_pEngine) g_pEngine->GetArchiveManager()->ReleaseArchives();
}

CAbsRace::~CAbsRace() { Destroy(); }

// Each part is tested and cleared as it goes, so this also works on a half-built race or when
// called twice.
void CAbsRace::Destroy() {
    // The camera managers outlive the race in their pool: they must not keep following
    // the spline that goes with its vehicle manager.
    if (CCameraMng::m_poSpline && CCameraMng::m_poSpline == GetTrackSpline()) CCameraMng::AttachSpline(nullptr);
    if (m_poVCR) NOX::NoxDelete(m_poVCR, NOX::gmem, __FILE__, __LINE__, __func__);
    m_poVCR = nullptr;
    if (m_poVehicleManager) NOX::NoxDelete(m_poVehicleManager, NOX::gmem, __FILE__, __LINE__, __func__);
    // GetReplay and GetTrackSpline look through this pointer; once it is null they answer null
    // instead of reaching the deleted manager.
    m_poVehicleManager = nullptr;
    m_poObstacleManager = nullptr;
    delete[] m_aTutorialPars;
    m_aTutorialPars = nullptr;
    // ReleaseVehiclesData is virtual: a derived race has released its own records in its
    // destructor; what is left goes back through this class's.
    ReleaseAllVehiclesData();
    // The world leaves the engine's list while the race's own reference still keeps it alive; the
    // reference goes afterwards.
    if (m_poWorld && m_bWorldListed && g_pEngine) g_pEngine->GetWorldManager()->Remove(m_poWorld);
    m_bWorldListed = false;
    NOX::Release(m_poWorld);
    m_iNumHumans = 0;
    m_bSplit = false;
    m_bCreated = false;
}

// Walks all slots rather than m_iNumVehicles, so a record stored beyond the count is released too.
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
        // A request for 9 cars becomes 8 and one for -1 becomes 0; the race goes on with the
        // clamped count.
        count = count < 0 ? 0 : kMaxVehicles;
    }
    for (int i = 0; i < count; ++i) {
        const CVehicleCfg* cfg = settings->m_apVehicleCfg[i];
        CAbsVehicleData* data = NewVehiclesData();
        // Without memory the records made so far stay, and m_iNumVehicles, raised after each
        // store, matches them.
        if (!data) break;
        data->m_iPhysicalDevice = -1;
        data->m_iIndex = i;
        data->m_bLapArmed = true;
        // A car without a configuration still gets its record, so indices keep matching the
        // settings, but it does not count as human.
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
    // The new world gains its reference before the old one loses its own, so a world kept alive
    // only by the old one survives the change.
    if (world) NOX::AddRef(world);
    NOX::Release(m_poWorld);
    m_poWorld = world;
}

void CAbsRace::BeforeStartRace(bool) {}

bool CAbsRace::IsSplit() const { return m_iNumHumans > 1; }

bool CAbsRace::IsNegRaceTimeCount() const { return m_poSettings && m_poSettings->m_fTimeLimit > 0.0f; }

bool CAbsRace::DoResetBestLapTime() const {
    return m_poSettings && (m_poSettings->m_uiRaceKind & CAbsRaceSettings::kKindTimeAttack) != 0;
}

unsigned int CAbsRace::GetVehicleProperties() const {
    if (!m_poSettings || !(m_poSettings->m_uiRaceKind & CAbsRaceSettings::kKindTimeAttack)) return 0;
    return m_poSettings->m_bGhostEnabled ? 3u : 1u;
}

// A derived race that allocates its records differently must override ReleaseVehiclesData to
// match, since this pair uses NOX_NEW and NoxDelete.
CAbsVehicleData* CAbsRace::NewVehiclesData() {
    CAbsVehicleData* data = NOX_NEW CAbsVehicleData();
    return data;
}

void CAbsRace::ReleaseVehiclesData(CAbsVehicleData* data) { NOX::NoxDelete(data, NOX::gmem, __FILE__, __LINE__, __func__); }

CAbsVehicleData* CAbsRace::GetVData(int i) const { return i >= 0 && i < kMaxVehicles ? m_apVehicleData[i] : nullptr; }

CAbsVehicleData* CAbsRace::GetVData(const CQW_BaseVehicle* vehicle) const {
    // A null vehicle ends the search at once; otherwise it would match the first record that has
    // no car yet.
    for (int i = 0; vehicle && i < m_iNumVehicles; ++i) {
        if (m_apVehicleData[i] && m_apVehicleData[i]->m_poVehicle == vehicle) return m_apVehicleData[i];
    }
    return nullptr;
}

CAbsVehicleData* CAbsRace::GetHumanVData(int n, bool) const {
    for (int i = 0; i < m_iNumVehicles; ++i) {
        CAbsVehicleData* data = m_apVehicleData[i];
        // n drops only on human records, as the tests before it stop the expression early. With
        // human, computer, human and n = 1, car 0 lowers n to 0, car 1 is skipped and car 2 is
        // returned. A negative n finds nothing.
        if (data && (data->m_uiFlags & CVehicleCfg::kFlagHuman) && n-- == 0) return data;
    }
    return nullptr;
}

CQW_BaseVehicle* CAbsRace::GetHumanVehicle(int n, bool unused) const {
    const CAbsVehicleData* data = GetHumanVData(n, unused);
    return data ? data->m_poVehicle : nullptr;
}

CQW_VehicleReplay* CAbsRace::GetReplay() const {
    return m_poVehicleManager ? &m_poVehicleManager->GetReplay() : nullptr;
}

CQW_HermiteCurveGraph* CAbsRace::GetTrackSpline() const {
    const CQW_AIManager* ai = m_poVehicleManager ? m_poVehicleManager->GetAIManager() : nullptr;
    return ai ? ai->GetGraph() : nullptr;
}

bool CAbsRace::IsComputerDriven(int vehicle) const {
    const CAbsVehicleData* data = GetVData(vehicle);
    const CQW_PhysicsComponent* car = data && data->m_poVehicle ? data->m_poVehicle->GetPhysicsComponent() : nullptr;
    // Reads the flag the car carries now, not the record's human flag, so the answer can change
    // during the race.
    return car && car->CheckFlags(CVehicle::eFlag_AI);
}

bool CAbsRace::IsTutorial() const { return m_poSettings && m_poSettings->IsTutorial(); }

bool CAbsRace::IsWet() const { return m_poSettings && m_poSettings->m_bWet; }

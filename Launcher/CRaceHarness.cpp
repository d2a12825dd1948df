/*
 * Builds a race from a track description, advances it in fixed steps and digests its state into
 * one number. Load goes from stage to stage: the description gives the paths, the drivers' records
 * are filled, the world is loaded, then the vehicle manager is set up, put on the grid and
 * started. Step feeds the stored driver input to the human car, runs the physics and then derives
 * laps and times from where the cars ended up. The race and its settings hold pointers into this
 * object's own members, so Unload unhooks them in a fixed order; Load calls it first and again
 * when a later stage fails.
 */
#include "Launcher/CRaceHarness.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "CameraLib/CCameraItem.h"
#include "CameraLib/CCameraMng.h"
#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "CurveLib/CQW_HermiteCurveGraphNode.h"
#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "Engine/Scene/CLight.h"
#include "Engine/World/CWorld.h"
#include "Engine/World/WorldClasses.h"
#include "Engine/World/WorldImage.h"
#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/AI/CQW_AIManager.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/Collision/CQW_MobObj.h"
#include "GameLib/Collision/CQW_MobObjMngr.h"
#include "GameLib/Collision/CQW_ObstacleManager.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CQW_RaceView.h"
#include "GameLib/Replay/CQW_StatusData.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/World/CGameWorld.h"
#include "GenericLib/PathUtils.h"
#include "IOLib/CEnFile.h"
#include "IOLib/CQW_IniFile.h"
#include "IOLib/CRWStruct.h"

using NOX::GVector3;

namespace {

// The output pointers of ReadTrack and Copy carry no size, so every buffer handed to them must
// hold at least this many bytes.
constexpr int kPathSize = CAbsRaceSettings::kPathSize;

// The track description record, as the race reads it.
struct STrackDescription {
    // The one field ReadTrack insists on: an empty map refuses the track, while an empty grid
    // spline is accepted.
    char szMap[kPathSize];
    char szEnvSoundScript[kPathSize];
    int32_t iAmbienceSong;
    char szGridSpline[kPathSize];
};
const CRWStruct::SField kDescriptionFields[] = {
    {"szMap", CRWStruct::eKind_String, offsetof(STrackDescription, szMap), nullptr, kPathSize},
    {"szEnvSoundScript", CRWStruct::eKind_String, offsetof(STrackDescription, szEnvSoundScript), nullptr, kPathSize},
    {"iAmbienceSong", CRWStruct::eKind_Int, offsetof(STrackDescription, iAmbienceSong), nullptr, 1},
    {"szGridSpline", CRWStruct::eKind_String, offsetof(STrackDescription, szGridSpline), nullptr, kPathSize},
};
// The 4 must equal the number of rows above, so a new field of the record needs both a row and a
// higher count. Offsets come from offsetof, so the members may be reordered freely.
const CRWStruct::SStruct kDescription = {sizeof(STrackDescription), 4, kDescriptionFields};

// 64-bit FNV-1a, byte by byte.
uint64_t Fold(uint64_t h, const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        // The exclusive-or comes before the multiplication, which wraps at 64 bits; the other
        // order gives a different hash. Since h is carried in and out, folding A and then B equals
        // folding the bytes of A followed by those of B.
        h ^= p[i];
        h *= 0x100000001B3ull;
    }
    return h;
}

// Null becomes an empty string and text of kPathSize characters or more is cut, always with a
// terminator.
void Copy(char* to, const char* from) { std::snprintf(to, kPathSize, "%s", from ? from : ""); }

}  // namespace

// The null pointers and cleared flags let Unload run on a harness that was never loaded, which is
// what the first Load does.
CRaceHarness::CRaceHarness()
    : m_oSettings(),
      m_oCareer(),
      m_aoCfgs(),
      m_aoLaps(),
      m_poWorld(nullptr),
      m_poLoaded(nullptr),
      m_poGridSpline(nullptr),
      m_poCameraMng(nullptr),
      m_iHumanCar(-1),
      m_iStep(0),
      m_bLoaded(false),
      m_aiCrossings(),
      m_afLastLap() {}

// Unloading happens while every member still exists, because the race points at the settings, and
// the settings at the configurations and lap records.
CRaceHarness::~CRaceHarness() { Unload(); }

// Map and grid come from the description itself, adjacency and spline from the scene file beside
// the map. For a map "Data\T\Oval.wld" the folder is "Data\T" and the scene file
// "Data\T\Oval.scn"; an AdjFile of "Oval.adj" in it gives "Data\T\Oval.adj". The outputs are to be
// used only when the result is true, as map and grid are written before the later checks.
bool CRaceHarness::ReadTrack(const char* trackDescription, char* map, char* grid, char* adjacency, char* spline) {
    STrackDescription d;
    // Clearing the record makes its strings empty, so a map name that the read leaves alone is
    // caught by the test below.
    std::memset(&d, 0, sizeof d);
    d.iAmbienceSong = -1;
    CRWStruct reader;
    // A null description gives the handle -1, which skips the read and the close and ends in the
    // same refusal as an unreadable file.
    const int handle = trackDescription ? reader.OpenRead(trackDescription, false) : -1;
    const bool read = handle >= 0 && reader.Read(handle, &d, &kDescription);
    if (handle >= 0) reader.Close(handle);
    if (!read || !d.szMap[0]) {
        NOX::CLog::OnConsole("CRaceHarness: the track description \"%s\" cannot be read\n",
                             trackDescription ? trackDescription : "");
        return false;
    }
    Copy(map, d.szMap);
    Copy(grid, d.szGridSpline);
    // The track folder is the map's drive and folder; the scene file is the map with the
    // extension "scn".
    char drive[kPathDriveSize] = {0}, dir[kPathPartSize] = {0}, name[kPathPartSize] = {0};
    if (!SplitPath(d.szMap, drive, sizeof drive, dir, sizeof dir, name, sizeof name, nullptr, 0)) return false;
    char folder[kPathSize];
    char scene[kPathSize];
    // snprintf returns the length the whole text would have had, so a result of kPathSize or more
    // means that it was cut.
    if (std::snprintf(folder, sizeof folder, "%s%s", drive, dir) >= kPathSize) return false;
    const size_t length = std::strlen(folder);
    // The formats below add their own backslash, so the one that ends the folder is taken off to
    // avoid a double separator.
    if (length > 0 && (folder[length - 1] == '\\' || folder[length - 1] == '/')) folder[length - 1] = '\0';
    if (std::snprintf(scene, sizeof scene, "%s\\%s.scn", folder, name) >= kPathSize) return false;
    CQW_IniFile ini;
    char adj[kPathSize] = {0}, spl[kPathSize] = {0};
    if (ini.Read(scene)) {
        ini.GetString("SceneDatabase", "AdjFile", adj, sizeof adj, "");
        ini.GetString("SceneDatabase", "SplFile", spl, sizeof spl, "");
    }
    // An unreadable scene file leaves both names empty, so this one test covers a missing file as
    // well as missing entries.
    if (!adj[0] || !spl[0]) {
        NOX::CLog::OnConsole("CRaceHarness: the scene file \"%s\" names no map or spline\n", scene);
        return false;
    }
    // A path longer than the race keeps is refused rather than cut.
    return std::snprintf(adjacency, kPathSize, "%s\\%s", folder, adj) < kPathSize &&
           std::snprintf(spline, kPathSize, "%s\\%s", folder, spl) < kPathSize;
}

// Loads the image into m_poMemory, with m_poLoaded pointing at the world inside it, then hands its
// resources to a new race world. On failure whatever was made so far stays in the members, and
// Load's Unload clears it.
bool CRaceHarness::LoadWorld(const char* map) {
    // The track's scene stands in for the race world's import of the track: the
    // archive's nodes handed to a race world.
    NOX::RegisterPlatformClasses();
    NOX::RegisterLightClasses();
    NOX::RegisterSceneNodeClasses();
    NOX::RegisterWorldClasses();
    NOX::CMaterialManager::RegisterClasses();
    NOX::CGameWorld::Register();
    // Being static, it is constructed on the first call only, so later loads do not construct it
    // again.
    static NOX::CWIIArchive::Registerer archiveClass;
    m_poMemory.reset(new NOX::CWIIArchiveMemory());
    const int result = NOX::LoadWorldImage(map, *m_poMemory, m_poLoaded);
    if (result == NOX::kWorldImageDamaged) {
        NOX::CLog::OnConsole("CRaceHarness: the track world \"%s\" is damaged\n", map);
        return false;
    }
    if (result != NOX::ARCHIVE_OK) {
        NOX::CLog::OnConsole("CRaceHarness: the track world \"%s\" cannot be loaded (%d)\n", map, result);
        return false;
    }
    m_poWorld = NOX_NEW NOX::CGameWorld();
    if (!m_poWorld || m_poWorld->Initialize() != 1) return false;
    // From here the race world refers to objects that live in the load memory, so m_poMemory must
    // outlive m_poWorld.
    m_poWorld->TransferResources(m_poLoaded->GetObjects3dManager(), m_poLoaded->GetAlphaObjects3dManager(),
                                 m_poLoaded->GetMeshManager(), m_poLoaded->GetMaterialManager(),
                                 m_poLoaded->GetTextureManager(), m_poLoaded->GetAnimationManager(),
                                 m_poLoaded->GetAnimatorManager(), nullptr);
    m_poWorld->SetFlags(3);  // updated and drawn
    m_oRace.SetWorld(m_poWorld);
    return true;
}

// The grid curve is optional: an empty path or a file that does not open still returns true and
// leaves no curve. Only failing to get a file object is an error.
bool CRaceHarness::LoadGridSpline(const char* path) {
    if (!path[0]) return true;
    CEnFile* file = CreateEnFileInstance();
    if (!file) return false;
    if (file->Open(path, "r")) {
        delete m_poGridSpline;
        m_poGridSpline = new CQW_HermiteCurveGraph();
        m_poGridSpline->LoadFromFile(file);
        file->Close();
    }
    file->Release();
    return true;
}

// Links the records by pointer: the settings point at each configuration, and each configuration
// at its lap record. The car count is not checked here, so Load has to check it first.
void CRaceHarness::FillDrivers(const SSettings& settings) {
    ResetGeneralPars(m_oCareer);
    // Replaces the whole settings object, which is why Load copies the track file's name in only
    // after this call.
    m_oSettings = CAbsRaceSettings();
    m_oSettings.m_iNumVehicles = settings.iNumCars;
    m_oSettings.m_poRPGParameters = &m_oCareer;
    m_oSettings.m_iNumLaps = settings.iNumLaps;
    m_oSettings.m_fTimeLimit = -1.0f;
    m_oSettings.m_fFinishTimeout = -1.0f;
    m_oSettings.m_fRecordLapTime = SCompetitorRaceData::kNoTime;
    m_oSettings.m_iStartMode = CAbsRaceSettings::kStartStanding;
    m_oSettings.m_uiRaceKind = CAbsRaceSettings::kKindRace;
    m_oSettings.m_iDifficulty = 1;
    for (int i = 0; i < settings.iNumCars; ++i) {
        CVehicleCfg& cfg = m_aoCfgs[i];
        // Must come before the assignments below; a field that none of them sets stays zero.
        std::memset(static_cast<void*>(&cfg), 0, sizeof cfg);
        Copy(cfg.m_szModelFile, kCarModel);
        Copy(cfg.m_szCarName, kCarName);
        Copy(cfg.m_szCarFolder, kCarName);
        m_aoLaps[i] = SCompetitorRaceData();
        // CountLaps replaces the best time only with a smaller one, so the first lap is kept only
        // if kNoTime compares above it.
        m_aoLaps[i].m_fBestLapTime = m_aoLaps[i].m_fKeptBestLapTime = SCompetitorRaceData::kNoTime;
        cfg.m_poRaceData = &m_aoLaps[i];
        // With no human car the index is negative and matches no i, so every car gets the flags 0.
        cfg.m_uiFlags = i == settings.iHumanCar ? CVehicleCfg::kFlagHuman : 0;
        cfg.m_iPaintwork = i;
        cfg.m_bRacing = true;
        cfg.m_iGearMode = 0;
        cfg.m_bAbs = cfg.m_bTractionControl = true;
        cfg.m_iGraphicsIndex = -1;
        sQW_RPGGameParameters& career = cfg.m_oGameParams;
        career.fCarBrakingForce = career.fCarGrip = career.fCarSteering = career.fCarTorque = 1.0f;
        career.fShiftGearsTime = career.fGearFinalRatio = career.fSpringStifness = 1.0f;
        career.fMaxVelMult = 1.0f;
        career.fThrottleTresholdInvRadiusLimit = 0.002f;
        career.fSplineThrottleMult = 0.05f;
        career.fCarConditionMax = career.fCarConditionStart = 100.0f;
        career.fDriverConditionMax = career.fDriverConditionStart = 100.0f;
        career.fVisionPoints = 100.0f;
        career.fVisionRegenRate = 1.0f;
        career.fLosedCtrTreshold = 0.3f;
        career.fNoBrakeDistance = 1000.0f;
        career.fLeaveDefenseDistance = 2.0f;
        career.fDefenseSteerMult = 0.05f;
        career.fKOSpeedMult = 0.5f;
        career.iTeamId = -1;
        cfg.m_oRaceResults.fCarCondition = 100.0f;
        cfg.m_oRaceResults.fDriverCondition = 100.0f;
        m_oSettings.m_apVehicleCfg[i] = &cfg;
    }
}

bool CRaceHarness::Load(const char* trackDescription, const SSettings& settings) {
    Unload();
    // Bounds every later loop over the fixed per-car arrays. A negative human car means none; with
    // 4 cars, 3 is the highest index accepted.
    if (settings.iNumCars < 1 || settings.iNumCars > CQW_BaseVehicleManager::kMaxRacing ||
        settings.iHumanCar >= settings.iNumCars) {
        NOX::CLog::OnConsole("CRaceHarness: %d cars (human %d) refused\n", settings.iNumCars, settings.iHumanCar);
        return false;
    }
    // The setting belongs to the class and not to this race, so it holds for other races in the
    // process too.
    CAbsRace::SetFrameRate(60);
    char map[kPathSize], grid[kPathSize], adjacency[kPathSize], spline[kPathSize];
    if (!ReadTrack(trackDescription, map, grid, adjacency, spline)) return false;
    FillDrivers(settings);
    Copy(m_oSettings.m_szTrackFile, trackDescription);
    m_iHumanCar = settings.iHumanCar;
    if (!LoadWorld(map)) {
        Unload();
        return false;
    }

    // The race's creation: the vehicle manager with its cars, told of the race.
    m_oRace.SetSettings(&m_oSettings);
    m_poManager.reset(new CQW_VehicleManager());
    CQW_VehicleManager& vm = *m_poManager;
    vm.Init();
    if (!vm.SetVehicles(settings.iNumCars, 0)) {
        Unload();
        return false;
    }
    vm.SetRace(&m_oRace);
    CQW_AIManager* ai = vm.GetAIManager();
    CQW_ObstacleManager* obstacles = vm.GetObstacleManager();
    CQW_GraphicsManager* graphics = vm.GetGraphicsManager();
    // Checked together here because the rest of the setup uses all four without testing them
    // again.
    if (!ai || !obstacles || !graphics || !vm.GetMobObjMngr()) {
        Unload();
        return false;
    }
    graphics->SetScene(m_poWorld);
    m_oRace.SetObstacleManager(obstacles);
    ai->SetChallengeSettings(&m_oSettings);
    ai->SetDifficulty(1);  // settings difficulty 1
    for (int k = 0; k < settings.iNumCars; ++k) {
        CQW_PhysicsComponent& car = *vm.GetVehicle(k)->GetPhysicsComponent();
        const CVehicleCfg& cfg = m_aoCfgs[k];
        car.SetFlags(cfg.IsHuman() ? CVehicle::eFlag_Human : CVehicle::eFlag_AI);
        car.m_oEngine.m_bAutomatic = cfg.m_iGearMode == 0;
        car.m_bTCS = cfg.m_bTractionControl;
        car.m_bABS = cfg.m_bAbs;
        // The anti-lock setting is held by the car and by each wheel separately, so both are set
        // from the same configuration value.
        for (int w = 0; w < CVehicle::kNumWheels; ++w) car.GetWheel(w).m_bABS = cfg.m_bAbs;
    }

    // The track: the map for the obstacles, the guidance spline and its samples for the
    // drivers, the lap count for the play components.
    obstacles->SetTrackName(adjacency);
    if (ai->LoadSpline(spline) != 1 || ai->LoadSplineSamples(spline) != 1 || !ai->GetSplineInfo()) {
        NOX::CLog::OnConsole("CRaceHarness: the spline \"%s\" or its samples cannot be loaded\n", spline);
        Unload();
        return false;
    }
    graphics->SetSpline(ai->GetSplineInfo(), ai->GetNumSplineInfo());
    for (int k = 0; k < settings.iNumCars; ++k) vm.GetVehicle(k)->GetPlayComponent()->m_iNbLaps = settings.iNumLaps;

    // The movable objects of the scene, then the cars.
    graphics->LoadRigidBody("MO_Cone", 0);
    graphics->LoadRigidBody("MO_Box", 1);
    graphics->LoadRigidBody("MO_Barrier", 1);
    vm.GetMobObjMngr()->Initialize();
    vm.HideUnusedObject();
    // Sized for the maximum and cleared, so the slots past the cars in use are null.
    CVehicleCfg* cfgs[CAbsRaceSettings::kMaxVehicles] = {};
    for (int k = 0; k < settings.iNumCars; ++k) cfgs[k] = &m_aoCfgs[k];
    char sounds[kPathSize] = {0};
    vm.LoadVehicles(cfgs, sounds);
    // The camera data is picked by the human car's name, or car 0's without one. The camera below
    // follows car 0 in either case.
    CCameraItem::InitInfos(kCameras, m_aoCfgs[settings.iHumanCar >= 0 ? settings.iHumanCar : 0].m_szCarName);
    if (!LoadGridSpline(grid)) {
        Unload();
        return false;
    }

    // The grid: the start point between the grid curve's first two nodes, the cars on
    // its slots, then every car initialised there.
    if (m_poGridSpline && m_poGridSpline->GetNumberOfNodes() < 2) {
        delete m_poGridSpline;
        m_poGridSpline = nullptr;
    }
    GVector3 start = GVector3::ZERO;
    if (m_poGridSpline)
        start = (m_poGridSpline->GetNode(0)->m_vPosition + m_poGridSpline->GetNode(1)->m_vPosition) * 0.5f;
    ai->SetStartPoint(start);
    vm.MakeStartingGrid(m_poGridSpline, nullptr, 0.0f, true);
    if (!vm.InitVehicles(false)) {
        NOX::CLog::OnConsole("CRaceHarness: the track map \"%s\" cannot be loaded\n", adjacency);
        Unload();
        return false;
    }
    // The start: every car out of its hold, the clock from 0.
    vm.ClearFlags(CVehicle::eFlag_Halted | CVehicle::eFlag_Countdown);
    m_oRace.StartRace();

    // One chase camera on car 0 with the race's behaviours.
    m_poCameraMng = CCameraMng::GetCameraMng(false, 0, nullptr, nullptr);
    if (!m_poCameraMng) {
        Unload();
        return false;
    }
    m_poCameraMng->AttachTo(m_poWorld, nullptr);
    m_poCameraMng->SetViewport(640.0f, 480.0f, 0.0f, 0.0f);
    m_poCameraMng->SetTarget(vm.GetVehicle(0)->GetCameraComponent(), false);
    m_oRace.AddCameraMng(m_poCameraMng);
    m_poCameraMng->Init();
    m_poCameraMng->SetMode(CCameraItem::MODE_REAR_NEAR, false, nullptr, nullptr, 0.0f);

    for (int k = 0; k < settings.iNumCars; ++k) {
        m_aiCrossings[k] = 0;
        // Taken from the grid position so that the first step measures real movement. Starting
        // from 0 instead, a car standing at 900 on a lap of 1000 would show a jump of 900 and be
        // given a crossing it never made.
        m_afLastLap[k] = vm.GetVehicle(k)->GetAIComponent()->GetLapDistance();
    }
    // HashState uses one buffer for both kinds of record, so it takes the size of the larger.
    m_aScratch.assign(CQW_PhysicsComponent::kReplaySize > CQW_StatusData::kSize ? CQW_PhysicsComponent::kReplaySize
                                                                               : CQW_StatusData::kSize,
                      0);
    m_iStep = 0;
    // Set once no failure can follow; until then Step and HashState do nothing.
    m_bLoaded = true;
    // The race the in-race views share, and the glows' clock.
    CQW_RaceView::s_poRace = &m_oRace;
    return true;
}

// The stored input is applied again on every step until SetDriverInput replaces it, and it is kept
// across Unload and Load.
void CRaceHarness::WriteHumanInput() {
    if (m_iHumanCar < 0) return;
    CQW_PhysicsComponent& car = *m_poManager->GetVehicle(m_iHumanCar)->GetPhysicsComponent();
    // Pedals go through as given, so the caller keeps them within 0 to 127. Steering is clamped
    // below: 200 becomes 127 and -128 becomes -127.
    car.SetPedal(CVehicle::eControl_Accelerator, m_oInput.iThrottle);
    car.SetPedal(CVehicle::eControl_Brake, m_oInput.iBrake);
    car.SetPedal(CVehicle::eControl_HandBrake, m_oInput.iHandBrake);
    car.SetSteering(m_oInput.iSteer < -127 ? -127 : m_oInput.iSteer > 127 ? 127 : m_oInput.iSteer);
}

void CRaceHarness::CountLaps() {
    CQW_AIManager* ai = m_poManager->GetAIManager();
    const float length = ai->GetTrackLength();
    for (int k = 0; k < m_oSettings.m_iNumVehicles; ++k) {
        const float lap = m_poManager->GetVehicle(k)->GetAIComponent()->GetLapDistance();
        // The lap distance falls towards the line and starts again at the lap's length
        // past it: a jump of more than half a lap is a crossing.
        const float jump = lap - m_afLastLap[k];
        // On a lap of 1000, going from 3 to 998 is a jump of 995, above 500, and counts one
        // crossing; rolling back from 998 to 3 takes it off again. Moving from 500 to 499 counts
        // nothing. This holds as long as no car covers half a lap in one step.
        if (jump > 0.5f * length) ++m_aiCrossings[k];
        else if (jump < -0.5f * length) --m_aiCrossings[k];
        m_afLastLap[k] = lap;
        SCompetitorRaceData& record = m_aoLaps[k];
        const int laps = GetLapsDone(k);
        if (laps > record.m_iLapsDone) {
            // The times are copied before the lap clock is zeroed. The first crossing completes no
            // lap and so does not reset that clock, which means the first lap's time includes the
            // run from the grid to the line.
            record.m_fLastLapTime = record.m_fLapTime;
            record.m_fLastLapRaceTime = record.m_fRaceTime;
            if (record.m_fLapTime < record.m_fBestLapTime) record.m_fBestLapTime = record.m_fLapTime;
            record.m_fLapTime = 0.0f;
        }
        record.m_iLapsDone = laps;
    }
}

// Crossings of 0 or 1, or a negative count after rolling back, give 0 laps; 3 crossings give 2. A
// car outside the race also gives 0.
int CRaceHarness::GetLapsDone(int car) const {
    if (car < 0 || car >= m_oSettings.m_iNumVehicles) return 0;
    // The first crossing is the start of the first lap.
    return m_aiCrossings[car] > 1 ? m_aiCrossings[car] - 1 : 0;
}

void CRaceHarness::Step() {
    if (!m_bLoaded) return;
    CQW_VehicleManager& vm = *m_poManager;
    // Written before ProcessInput so that the pedals and steering are in place when this step's
    // input is processed.
    WriteHumanInput();
    vm.ProcessInput(!m_oRace.IsRaceStarted());
    for (int s = 0; s < 2; ++s) vm.Update(CAbsRace::s_fStepTime);
    // The time covered by the two sub-steps together: 2 x 1/120 s = 1/60 s.
    float dt = 2.0f * CAbsRace::s_fStepTime;
    const int rewind = vm.PostPhysicsUpdate(dt);
    if (m_oRace.IsRaceStarted()) {
        m_oRace.SetRaceTime(m_oRace.GetRaceTime() + dt);
        for (int k = 0; k < m_oSettings.m_iNumVehicles; ++k) {
            m_aoLaps[k].m_fRaceTime += dt;
            m_aoLaps[k].m_fLapTime += dt;
        }
    }
    // Runs after the clocks have advanced, so a lap that ends in this step includes the step's
    // time.
    CountLaps();
    // A result of 1 holds the cameras for this step, while the clocks, the laps and the step count
    // still advance. The loop takes every manager registered with the race, not just the one made
    // by Load.
    if (rewind != 1) {
        for (int i = 0; i < m_oRace.GetNumCameraMngs(); ++i)
            m_oRace.GetCameraMng(i)->Move(CAbsRace::s_fFrameTime, true, false);
    }
    ++m_iStep;
}

// Cars, status and objects are folded in a fixed order, so two hashes can be compared only if both
// started from the same seed. An unloaded race returns the seed unchanged.
uint64_t CRaceHarness::HashState(uint64_t h) const {
    if (!m_bLoaded) return h;
    for (int k = 0; k < m_poManager->GetNumTotalVehicles(); ++k) {
        std::memset(m_aScratch.data(), 0, m_aScratch.size());
        m_poManager->GetCarState(k, m_aScratch.data(), CQW_PhysicsComponent::kReplaySize);
        h = Fold(h, m_aScratch.data(), CQW_PhysicsComponent::kReplaySize);
    }
    CQW_StatusData status{};
    m_poManager->GetStatusData(&status);
    // Cleared again because the buffer still holds the last car's record, and any byte that Write
    // leaves alone would carry it into the hash.
    std::memset(m_aScratch.data(), 0, m_aScratch.size());
    status.Write(m_aScratch.data());
    h = Fold(h, m_aScratch.data(), CQW_StatusData::kSize);
    const CQW_MobObjMngr* objects = m_poManager->GetMobObjMngr();
    CQW_MobObj** list = objects->GetMobObjArray();
    for (int i = 0; list && i < objects->GetNumObjects(); ++i) {
        const GVector3& p = list[i]->GetRef().m_vPosition;
        // Copying the three coordinates out keeps any other bytes of the vector type out of the
        // hash. The comparison is by bits, so 0.0 and -0.0 hash differently.
        const float xyz[3] = {p.x, p.y, p.z};
        h = Fold(h, xyz, sizeof xyz);
    }
    return h;
}

// Copes with a race that is only partly loaded, since Load calls it from the middle of its setup;
// each pointer is tested or may be null.
void CRaceHarness::Unload() {
    // Cleared only if it is this harness's race, so unloading one harness does not take away the
    // race another has set since.
    if (CQW_RaceView::s_poRace == &m_oRace) CQW_RaceView::s_poRace = nullptr;
    // The camera manager goes first because it targets a component of a vehicle and is attached to
    // the world, and both are torn down below.
    if (m_poCameraMng) {
        m_oRace.RemoveCameraMng(m_poCameraMng);
        m_poCameraMng->Deattach();
        CCameraMng::ReleaseCameraMng(m_poCameraMng);
        m_poCameraMng = nullptr;
    }
    m_poManager.reset();
    delete m_poGridSpline;
    m_poGridSpline = nullptr;
    m_oRace.SetSettings(nullptr);
    m_oRace.SetObstacleManager(nullptr);
    m_oRace.SetWorld(nullptr);
    // The race world holds references on the archive's objects: it goes first; the
    // archive's world is a root the load memory destroys.
    if (m_poWorld) NOX::Release(m_poWorld);
    m_poWorld = nullptr;
    // Only forgotten, not deleted, because the load memory owns this world and destroys it in the
    // next line.
    m_poLoaded = nullptr;
    if (m_poMemory) m_poMemory->ReleaseMemory();
    m_poMemory.reset();
    m_iHumanCar = -1;
    m_iStep = 0;
    m_bLoaded = false;
}

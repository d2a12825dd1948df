#include "tools/samplerace/CLauncherRace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "CameraLib/CCameraItem.h"
#include "CameraLib/CCameraMng.h"
#include "CameraLib/CQW_CamBehavData.h"
#include "CameraLib/CQW_StartingGridParam.h"
#include "Core/CLog.h"
#include "Core/Hash64.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Input/CInputManager.h"
#include "Engine/Runtime/CEngine.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/Collision/CQW_MobObj.h"
#include "GameLib/Collision/CQW_MobObjMngr.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/DUX_CarEngineSound.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "GameLib/World/CGameWorld.h"
#include "IOLib/CEnFile.h"
#include "Main/App/CRaceFrameLog.h"
#include "Main/Overlay/CQW_ZVGOStartingGrid.h"
#include "Platform/Host/RunLimit.h"
#include "Platform/Host/Settings.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"

using NOX::GMatrix;
using NOX::GVector3;

const char* const CLauncherRace::DRIVING_MAP_FILE = "Data\\JoyGameScript1.tml";

namespace {

constexpr float kRadToDeg = 57.29577951f;
// The field of view while the camera manager has none yet.
constexpr float kDefaultFovDeg = 60.0f;
constexpr float kRadPerSecondToRpm = 9.549296f;

// The race's movable objects, when it has them.
CQW_MobObjMngr* MovableObjects(CLauncherRaceEvent& race) {
    CRace* r = race.GetRace();
    CQW_BaseVehicleManager* vm = r ? r->GetBaseVehicleMng() : nullptr;
    return vm ? vm->GetMobObjMngr() : nullptr;
}

}  // namespace

CLauncherRace::CLauncherRace() : m_Options(0.0f, 127.0f) {}

bool CLauncherRace::Load(NOX::CEngine* engine, int humanCar, bool start) {
    Unload();
    if (!engine) return false;
    // The race reads its files through the game's file layer.
    if (!CEnFile::IsStaticResourcesAllocated()) {
        CEnFile::AllocStaticResources();
        m_bInstalledFiles = true;
    }
    m_pEngine = engine;
    m_pSavedOptions = IQW_GameOptions::GetAppInstance();
    IQW_GameOptions::SetAppInstance(&m_Options);
    // Player 0's driving actions, which the race attaches to the human car when it is made.
    NOX::CInputManager* input = engine->GetInputManager();
    if (humanCar >= 0 && input) {
        m_bDrivingMap = input->LoadActionMap(DRIVING_MAP_FILE, CAbsRace::kGameActionMap, kDrivingController, 0);
        if (!m_bDrivingMap)
            NOX::CLog::OnConsole("CLauncherRace: the driving map \"%s\" cannot be read\n", DRIVING_MAP_FILE);
        // A two-player race: player 1's from remote 1.
        if (Host::GetSettings().raceHud == 2)
            m_bSecondDrivingMap = input->LoadActionMap(DRIVING_MAP_FILE, CAbsRace::kGameActionMap, 1, 1);
    }
    if (!m_Race.Load(engine, humanCar == 0, start)) {
        NOX::CLog::OnConsole("CLauncherRace: no race on this disc (\"%s\")\n", CSampleRace::kOvalTrack);
        Unload();
        return false;
    }
    m_bLoaded = true;
    NOX::CLog::OnConsole("CLauncherRace: showing the race world with %d cars\n", m_Race.GetNumCars());
    Place(1);
    m_bLogPoses = !Host::GetSettings().dumpFrames.empty();
    const std::string& audio = Host::GetSettings().audioOut;
    m_bLogSound = audio.size() > 4 && audio.compare(audio.size() - 4, 4, ".wav") == 0;
    m_aRestingObjects.clear();
    if (CQW_MobObjMngr* objects = MovableObjects(m_Race)) {
        for (int i = 0; i < objects->GetNumObjects(); ++i) {
            CQW_MobObj* o = objects->GetMobObjArray()[i];
            m_aRestingObjects.push_back(o ? o->GetRef().m_vPosition : GVector3(0.0f, 0.0f, 0.0f));
        }
    }
    return true;
}

NOX::CGameWorld* CLauncherRace::GetWorld() const {
    CRace* race = m_Race.GetRace();
    return race ? race->GetWorld() : nullptr;
}

void CLauncherRace::Unload() {
    m_bLoaded = false;
    m_Race.Unload();
    NOX::CInputManager* input = m_pEngine ? m_pEngine->GetInputManager() : nullptr;
    if (input && m_bDrivingMap) input->UnloadActionMap(CAbsRace::kGameActionMap, 0);
    m_bDrivingMap = false;
    if (input && m_bSecondDrivingMap) input->UnloadActionMap(CAbsRace::kGameActionMap, 1);
    m_bSecondDrivingMap = false;
    if (m_pEngine) IQW_GameOptions::SetAppInstance(m_pSavedOptions);
    m_pSavedOptions = nullptr;
    m_pEngine = nullptr;
    m_iStep = 0;
    m_iBehind = 0;
    m_bLogPoses = false;
    m_vEye = GVector3(0.0f, 0.0f, 0.0f);
    m_vTarget = GVector3(0.0f, 0.0f, 1.0f);
    m_bLogSound = false;
    m_aRestingObjects.clear();
    if (m_bInstalledFiles && CEnFile::IsStaticResourcesAllocated()) CEnFile::FreeStaticResources();
    m_bInstalledFiles = false;
}

void CLauncherRace::Update(u32 frame, float t) {
    if (!IsLoaded()) return;
    const int due = static_cast<int>(std::lround(static_cast<double>(t) * 60.0)) - m_iBehind;
    InitCameras();
    for (int n = 0; m_iStep < due && n < kMaxStepsPerFrame && !m_Race.IsDone(); ++n, ++m_iStep) m_Race.Step();
    if (m_iStep < due) m_iBehind += due - m_iStep;
    // The replay has ended: the program leaves (Unload, at the behaviour's end, frees the
    // event's race and its world).
    if (m_Race.IsDone()) Host::RequestLeave();
    Place(frame);
    if (m_bLogSound) LogSound(frame);
}

void CLauncherRace::InitCameras() {
    // As the game's race once its track is loaded: a camera manager handed to it later (a
    // head-up layout's) drives an engine camera of the race's world. The layout gave the
    // manager its viewport before the camera existed, so the new camera takes that
    // viewport's shape as the layout gives it to a camera it finds (a split screen's half
    // is 640 x 240, not 4:3).
    if (CRace* race = m_Race.GetRace()) {
        for (int i = 0; i < race->GetNumCameraMngs(); ++i) {
            CCameraMng* cameras = race->GetCameraMng(i);
            if (!cameras || cameras->GetEngineCamera()) continue;
            cameras->Init();
            if (NOX::CCamera* camera = cameras->GetEngineCamera()) {
                const NOX::SViewport& v = camera->GetViewport();
                if (v.width > 0 && v.height > 0) {
                    const float aspect = static_cast<float>(v.width) / static_cast<float>(v.height);
                    camera->SetProjPerspective(camera->GetFOVDeg(), aspect, camera->GetNear(), camera->GetFar());
                }
            }
        }
    }
}

void CLauncherRace::OpenRaceMovie(CQW_ZPlayer* player) {
    m_Race.OpenRaceMovie(player);
    CRace* race = m_Race.GetRace();
    int missing = 0;
    for (int i = 0; race && i < race->GetNumCameraMngs(); ++i)
        missing += race->GetCameraMng(i) && !race->GetCameraMng(i)->GetEngineCamera();
    if (missing == 0) return;
    InitCameras();
    // A layout's camera had no place yet when the grid set up its flight from it: every
    // flight begun is ended (its camera's own mode back), and the grid sets them up again.
    for (CQW_ZFlashFile* movie = player ? player->GetFirstFile() : nullptr; movie; movie = movie->GetNext()) {
        CQW_ZVGOStartingGrid* grid = dynamic_cast<CQW_ZVGOStartingGrid*>(movie->GetView());
        if (!grid) continue;
        for (int i = 0; i < race->GetNumCameraMngs(); ++i) {
            CCameraMng* cameras = race->GetCameraMng(i);
            if (cameras && cameras->GetStartingGrid()->GetState() != CQW_StartingGridParam::STATE_IDLE)
                cameras->GetStartingGrid()->GoToNextState(cameras);
        }
        grid->Reset();
    }
}

void CLauncherRace::LogSound(u32 frame) {
    CRace* race = m_Race.GetRace();
    const CQW_BaseVehicle* car = race ? race->GetBaseVehicleMng()->GetVehicle(0) : nullptr;
    const CQW_PhysicsComponent* physics = car ? car->GetPhysicsComponent() : nullptr;
    if (!physics) return;
    const CQW_SoundComponent* sound = car->GetSoundComponent();
    const DUX_CarEngineSound* engine = sound ? sound->GetEngine() : nullptr;
    // Movable objects no longer where they stood at the start: a car has hit them.
    int moved = 0;
    if (CQW_MobObjMngr* objects = MovableObjects(m_Race)) {
        const int n = std::min(objects->GetNumObjects(), static_cast<int>(m_aRestingObjects.size()));
        for (int i = 0; i < n; ++i) {
            const CQW_MobObj* o = objects->GetMobObjArray()[i];
            if (o && (o->GetRef().m_vPosition - m_aRestingObjects[i]).Length2() > 1e-6f) ++moved;
        }
    }
    const GVector3& p = physics->m_vPosition;
    NOX::CLog::OnConsole("CLauncherRace: frame %u sound step %d car0 rpm %.1f engine %d speed %.3f at %.3f %.3f %.3f "
                         "moved %d\n",
                         frame, m_iStep, physics->GetRpm() * kRadPerSecondToRpm, engine ? engine->GetEngineSpeed() : -1,
                         physics->GetSpeedVector().Length(), p.x, p.y, p.z, moved);
}

void CLauncherRace::Place(u32 frame) {
    if (!m_Race.GetRace()) return;
    // The chase camera: where the manager's current camera stands and looks this frame.
    CCameraMng* cameras = m_Race.GetCameraMng();
    CCameraItem* item = cameras ? cameras->GetCurrentItem() : nullptr;
    if (!item) return;
    CQW_CamBehavData* d = item->GetCamBehavData();
    const GVector3 eye = d->GetCameraPosition();
    const GVector3 target = d->GetCameraInterest();
    if ((target - eye).Length2() > 1e-6f) {
        m_vEye = eye;
        m_vTarget = target;
    }
    // The camera the race world draws the viewport from: where it stands, the axes it
    // looks along and its vertical field of view.
    const NOX::CCamera* drawn = cameras->GetEngineCamera();
    if (!m_bLogPoses || !drawn) return;
    const GMatrix& view = drawn->GetWorldMatrix();
    const GVector3 from = view.GetTranslation();
    const GVector3 at = from + view.GetZAxis();
    const GVector3 up = view.GetYAxis();
    const float fov = drawn->GetFOVDeg();
    // Car 0 as its graphics drew it: the model's matrix, its light factor and the state
    // of each damageable part (0 intact, 1 broken, 2 hanging).
    const CQW_BaseVehicle* car0 = m_Race.GetRace()->GetBaseVehicleMng()->GetVehicle(0);
    const CQW_GraphicsComponent* graphics = car0 ? car0->GetGraphicsComponent() : nullptr;
    const GMatrix body = graphics ? graphics->GetWorldMatrix() : GMatrix(GMatrix::IdentityFlag);
    char parts[CQW_GraphicsComponent::kDamageableParts + 1] = {0};
    for (int p = 0; p < CQW_GraphicsComponent::kDamageableParts; ++p)
        parts[p] = graphics ? static_cast<char>('0' + graphics->GetPart(p).GetPartState()) : '0';
    const float* m = body.m;
    NOX::CLog::OnConsole(
        "CLauncherRace: frame %u step %d eye %.9g %.9g %.9g target %.9g %.9g %.9g up %.9g %.9g %.9g fov %.9g "
        "car0 %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g light %.9g parts "
        "%s\n",
        frame, m_iStep, from.x, from.y, from.z, at.x, at.y, at.z, up.x, up.y, up.z, fov, m[0], m[1], m[2],
        m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11], m[12], m[13], m[14], m[15],
        graphics ? graphics->GetLightFactor() : 0.0f, parts);
    // Every view the race films, every car, and car 0's wheels, as the game's race logs them.
    const CRace& race = *m_Race.GetRace();
    CRaceFrameLog::LogViews(race, "CLauncherRace", frame);
    CRaceFrameLog::LogCars(race, "CLauncherRace", frame);
    CRaceFrameLog::LogWheels(race, "CLauncherRace", frame, 0);
}

/*
 * Runs a race in m_Harness and shows it through m_View. Load sets up the file layer, the race, the
 * view and, for a human car, the input maps. Update then reads the driver, steps the simulation
 * until it matches the clock, and lets Place copy car and camera poses into the view. Unload
 * undoes all of this and is also the clean-up for a Load that fails halfway.
 */
#include "Launcher/CLauncherRace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "CameraLib/CCameraItem.h"
#include "CameraLib/CCameraMng.h"
#include "CameraLib/CQW_CamBehavData.h"
#include "Core/CLog.h"
#include "Core/Hash64.h"
#include "Engine/Input/CInputManager.h"
#include "Engine/Runtime/CEngine.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_VehicleManager.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/World/CGameWorld.h"
#include "IOLib/CEnFile.h"
#include "Launcher/CCarPose.h"
#include "Platform/Host/Settings.h"

using NOX::GMatrix;
using NOX::GVector3;

const char* const CLauncherRace::DRIVING_MAP_FILE = "Data\\JoyGameScript1.tml";
const char* const CLauncherRace::DRIVING_MAP = "JoyGameScript1";
// The first remote channel and the first GameCube port. The position in this list doubles as the
// player number of the action map.
const int CLauncherRace::kDrivingControllers[kNumDrivingControllers] = {0, 4};

namespace {

constexpr float kRadToDeg = 57.29577951f;
// The field of view while the camera manager has none yet.
constexpr float kDefaultFovDeg = 60.0f;

}  // namespace

bool CLauncherRace::Load(NOX::CEngine* engine, int humanCar) {
    // Makes a second Load start from the empty state, with map indices at -1 and no steps owed.
    Unload();
    if (!engine) return false;
    // The race reads its files through the game's file layer.
    if (!CEnFile::IsStaticResourcesAllocated()) {
        CEnFile::AllocStaticResources();
        // Remembers that the file layer was set up here, so Unload leaves alone one that somebody
        // else had allocated.
        m_bInstalledFiles = true;
    }
    CRaceHarness::SSettings settings;
    settings.iNumCars = kNumCars;
    settings.iHumanCar = humanCar;
    if (!m_Harness.Load(CRaceHarness::kOvalTrack, settings)) {
        NOX::CLog::OnConsole("CLauncherRace: no race on this disc (\"%s\")\n", CRaceHarness::kOvalTrack);
        Unload();
        return false;
    }
    if (!m_View.Load(engine, m_Harness.GetWorld(), CRaceHarness::kCarModel, m_Harness.GetNumCars())) {
        Unload();
        return false;
    }
    // Set once both loads have succeeded, and before LoadDrivingMaps, which reaches the input
    // manager through it.
    m_pEngine = engine;
    m_iHumanCar = humanCar;
    if (humanCar >= 0) LoadDrivingMaps();
    Place(1);
    // Comes after the first Place, so that placement is not logged.
    m_bLogPoses = !Host::GetSettings().dumpFrames.empty();
    return true;
}

void CLauncherRace::Unload() {
    // Has to run while m_pEngine is still set, as the input manager is fetched through it.
    UnloadDrivingMaps();
    m_pEngine = nullptr;
    m_iHumanCar = -1;
    // The view was loaded with the harness's world, so it goes first.
    m_View.Unload();
    if (m_Harness.IsLoaded()) m_Harness.Unload();
    m_iBehind = 0;
    m_bLogPoses = false;
    if (m_bInstalledFiles && CEnFile::IsStaticResourcesAllocated()) CEnFile::FreeStaticResources();
    m_bInstalledFiles = false;
}

void CLauncherRace::Update(u32 frame, float t) {
    if (!IsLoaded()) return;
    if (m_iHumanCar >= 0) ReadDriver();
    // The race runs at 60 steps per second of t: at t = 2.0, 120 steps are due, less those given
    // up earlier.
    const int due = static_cast<int>(std::lround(static_cast<double>(t) * 60.0)) - m_iBehind;
    for (int n = 0; m_Harness.GetStep() < due && n < kMaxStepsPerFrame; ++n) m_Harness.Step();
    // Steps beyond the per-frame limit are dropped, not made up later. If 130 are due and the loop
    // stops at 126, m_iBehind grows by 4 and later targets are 4 lower, so the race falls behind
    // the clock instead of rushing after a long frame.
    if (m_Harness.GetStep() < due) m_iBehind += due - m_Harness.GetStep();
    Place(frame);
}

void CLauncherRace::LoadDrivingMaps() {
    NOX::CInputManager* input = m_pEngine ? m_pEngine->GetInputManager() : nullptr;
    if (!input) return;
    // Player i reads controller i of the list: the map's name and player find it again.
    for (int i = 0; i < kNumDrivingControllers; ++i) {
        if (input->LoadActionMap(DRIVING_MAP_FILE, nullptr, kDrivingControllers[i], i)) {
            // When loading fails the index keeps the -1 from Unload, and ReadDriver skips that
            // controller.
            m_aiDrivingMaps[i] = input->FindActionMap(DRIVING_MAP, i);
        } else {
            NOX::CLog::OnConsole("CLauncherRace: the driving map \"%s\" cannot be read for controller %d\n",
                                 DRIVING_MAP_FILE, kDrivingControllers[i]);
        }
    }
}

void CLauncherRace::UnloadDrivingMaps() {
    NOX::CInputManager* input = m_pEngine ? m_pEngine->GetInputManager() : nullptr;
    for (int i = 0; i < kNumDrivingControllers; ++i) {
        if (input && m_aiDrivingMaps[i] >= 0) input->UnloadActionMap(DRIVING_MAP, i);
        m_aiDrivingMaps[i] = -1;
    }
}

// Merges the controllers into one driver. Any nonzero pedal value counts as fully pressed, and the
// strongest steering wins: 40 and -90 give -90. On equal strength the earlier controller keeps it.
CRaceHarness::SDriverInput CLauncherRace::DriverInput(const int accelerate[], const int brake[], const int steer[],
                                                      int count) {
    CRaceHarness::SDriverInput in;
    for (int i = 0; i < count; ++i) {
        if (accelerate[i] != 0) in.iThrottle = CVehicle::kPedalMax;
        if (brake[i] != 0) in.iBrake = CVehicle::kPedalMax;
        if (std::abs(steer[i]) > std::abs(in.iSteer)) in.iSteer = steer[i];
    }
    in.iSteer = std::max(-127, std::min(127, in.iSteer));
    return in;
}

void CLauncherRace::ReadDriver() {
    NOX::CInputManager* input = m_pEngine ? m_pEngine->GetInputManager() : nullptr;
    if (!input) return;
    // Static, so the names are hashed on the first call and not per frame.
    static const u64 kAccelerate = NOX::Hash64("accelerate");
    static const u64 kBrake = NOX::Hash64("brake");
    static const u64 kSteer = NOX::Hash64("steer");
    // Zeroed, so a controller without a map, or a map without one of the actions, counts as
    // neutral.
    int accelerate[kNumDrivingControllers] = {}, brake[kNumDrivingControllers] = {}, steer[kNumDrivingControllers] = {};
    for (int i = 0; i < kNumDrivingControllers; ++i) {
        const int map = m_aiDrivingMaps[i];
        if (map < 0) continue;
        if (const NOX::CInputManager::Action* a = input->GetActionByHash(map, kAccelerate)) accelerate[i] = a->m_iValue;
        if (const NOX::CInputManager::Action* a = input->GetActionByHash(map, kBrake)) brake[i] = a->m_iValue;
        if (const NOX::CInputManager::Action* a = input->GetActionByHash(map, kSteer)) steer[i] = a->m_iValue;
    }
    m_Harness.SetDriverInput(DriverInput(accelerate, brake, steer, kNumDrivingControllers));
}

void CLauncherRace::Place(u32 frame) {
    CQW_VehicleManager& vehicles = m_Harness.GetVehicleManager();
    // The smaller count keeps the index valid for both the simulation and the view.
    const int cars = std::min(vehicles.GetNumVehicles(), m_View.GetNumCars());
    GMatrix body0(GMatrix::IdentityFlag);
    for (int i = 0; i < cars; ++i) {
        const CQW_BaseVehicle* vehicle = vehicles.GetVehicle(i);
        const CQW_PhysicsComponent* physics = vehicle ? vehicle->GetPhysicsComponent() : nullptr;
        if (!physics) continue;
        GMatrix wheels[CRaceView::kNumWheels];
        for (int w = 0; w < CRaceView::kNumWheels; ++w) wheels[w] = CCarPose::Wheel(*physics, w);
        const GMatrix body = CCarPose::Body(*physics);
        // Kept for the pose log below; it stays the identity when car 0 has no physics.
        if (i == 0) body0 = body;
        m_View.PlaceCar(i, body, wheels);
    }

    // The chase camera: where the manager's current camera stands and looks this frame.
    CCameraMng* cameras = m_Harness.GetCameraMng();
    CCameraItem* item = cameras ? cameras->GetCurrentItem() : nullptr;
    if (item) {
        CQW_CamBehavData* d = item->GetCamBehavData();
        const GVector3 eye = d->GetCameraPosition();
        const GVector3 target = d->GetCameraInterest();
        GVector3 up = d->m_vUp;
        // Written as a negated test so that an up vector that is not a number is replaced as well
        // as one of almost no length.
        if (!(up.Length2() > 1e-6f)) up = GVector3(0.0f, 1.0f, 0.0f);
        // The stored angle is in radians: 1.0472 becomes about 60 degrees. Zero or less selects
        // the default.
        const float fov = d->m_fFocal > 0.0f ? d->m_fFocal * kRadToDeg : kDefaultFovDeg;
        // With eye and target less than 0.001 apart there is no viewing direction, so the camera
        // is not placed this frame.
        if ((target - eye).Length2() > 1e-6f) m_View.PlaceCamera(eye, target, up, fov);
        if (m_bLogPoses) {
            const float* m = body0.m;
            // Nine significant digits are enough to restore a 32-bit float exactly, so logged
            // poses can be compared bit for bit.
            NOX::CLog::OnConsole(
                "CLauncherRace: frame %u step %d eye %.9g %.9g %.9g target %.9g %.9g %.9g up %.9g %.9g %.9g fov %.9g "
                "car0 %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g %.9g\n",
                frame, m_Harness.GetStep(), eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z, fov,
                m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11], m[12], m[13], m[14], m[15]);
        }
    }
}

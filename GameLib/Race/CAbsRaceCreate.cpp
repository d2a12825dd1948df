// The race's creation: the race world in the engine's list, the vehicle manager with its
// cars told of the race, and one record per car.
#include "Core/CLog.h"
#include "Core/Hash64.h"
#include "Core/NoxNew.h"
#include "Engine/Input/CInputManager.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/World/CWorldManager.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/Collision/CQW_ObstacleManager.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_PlayManager.h"
#include "GameLib/Race/CQW_VehicleManager.h"
#include "GameLib/Race/CQW_VCR.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/World/CGameWorld.h"

namespace {

// The menus' 2D worlds are drawn last, over the race and its overlay; every other world
// keeps its place in front of them.
int DrawKey(const NOX::CWorld* world) {
    return world && world->GetClassId() == CAbsRace::kMenuWorldClassId ? 1 : 0;
}

}  // namespace

// Settings are checked before any member changes, so a refused call leaves the race as it was.
// From then on the settings are held by pointer and read throughout the race, so they must outlive
// it. A later failure goes through Destroy and drops the settings and input pointers again.
bool CAbsRace::Create(CAbsRaceSettings* settings, NOX::CRenderDevice*, NOX::CInputManager* input) {
    if (m_bCreated || m_poVehicleManager || m_poWorld) {
        NOX::CLog::OnConsole("CAbsRace: the race is created already\n");
        return false;
    }
    // Null settings count as 0 cars and fail the range check below.
    const int count = settings ? settings->m_iNumVehicles : 0;
    if (count < 1 || count > kMaxVehicles) {
        NOX::CLog::OnConsole("CAbsRace: %d cars asked, a race holds 1 to %d\n", count, kMaxVehicles);
        return false;
    }
    // Checked for each car up front, because the later steps and the lap code follow these
    // pointers without testing them.
    for (int i = 0; i < count; ++i) {
        const CVehicleCfg* cfg = settings->m_apVehicleCfg[i];
        if (!cfg || !cfg->m_poRaceData) {
            NOX::CLog::OnConsole("CAbsRace: car %d has no configuration or no race record\n", i);
            return false;
        }
    }
    ReleaseAllVehiclesData();
    m_poSettings = settings;
    m_poInputManager = input;
    // A race without its viewer still runs; only the replay's end needs it.
    m_poVCR = NOX_NEW CQW_VCR(this);
    if (!m_poVCR) NOX::CLog::OnConsole("CAbsRace: no memory for the replay viewer\n");
    // The order matters: the vehicle manager hands the finished world to its graphics as their
    // scene.
    if (!CreateWorld() || !CreateVehicleManager()) {
        Destroy();
        m_poSettings = nullptr;
        m_poInputManager = nullptr;
        return false;
    }
    CreateVehiclesData(input);
    // CreateVehiclesData returns nothing, so a short count is its failure signal: with 4 cars
    // asked and the third record failing, the count stays at 2.
    if (m_iNumVehicles != count) {
        NOX::CLog::OnConsole("CAbsRace: no memory for the cars' records\n");
        Destroy();
        m_poSettings = nullptr;
        m_poInputManager = nullptr;
        return false;
    }
    m_bInitialised = false;
    // Set last, since Frame and Step do nothing until it is true.
    m_bCreated = true;
    return true;
}

bool CAbsRace::CreateWorld() {
    NOX::CWorld* made = NOX::CWorldManager::Create(NOX::CGameWorld::kClassId);
    m_poWorld = dynamic_cast<NOX::CGameWorld*>(made);
    if (!m_poWorld) {
        // When the object is of another class the cast gives null, and only the plain pointer can
        // still release it.
        NOX::Release(made);
        NOX::CLog::OnConsole("CAbsRace: the race world (class 0x%08X) cannot be created\n", NOX::CGameWorld::kClassId);
        return false;
    }
    if (g_pEngine) {
        g_pEngine->GetWorldManager()->Add(m_poWorld);
        // Noted before initialisation, so that the flag is already right if that fails and Create
        // calls Destroy.
        m_bWorldListed = true;
    }
    if (m_poWorld->Initialize() != 1) {
        NOX::CLog::OnConsole("CAbsRace: the race world cannot be initialised\n");
        return false;
    }
    SortWorldList();
    return true;
}

void CAbsRace::SortWorldList() {
    if (!g_pEngine) return;
    // Stability matters because the key has just two values: worlds with keys 1, 0, 0 end up as 0,
    // 0, 1, the two zeros in their former order.
    g_pEngine->GetWorldManager()->StableSort(
        [](const NOX::CWorld* a, const NOX::CWorld* b) { return DrawKey(a) < DrawKey(b); });
}

CQW_BaseVehicleManager* CAbsRace::NewVehicleManager() { return NOX_NEW CQW_VehicleManager(); }

// The manager is stored in its member before it is checked, so on a false return Create's call to
// Destroy finds it there.
bool CAbsRace::CreateVehicleManager() {
    m_poVehicleManager = NewVehicleManager();
    if (!m_poVehicleManager) {
        NOX::CLog::OnConsole("CAbsRace: the vehicle manager cannot be created\n");
        return false;
    }
    CQW_BaseVehicleManager& vm = *m_poVehicleManager;
    vm.Init();
    CQW_GraphicsManager* graphics = vm.GetGraphicsManager();
    CQW_PlayManager* play = vm.GetPlayManager();
    CQW_ObstacleManager* obstacles = vm.GetObstacleManager();
    // The tests run left to right, so the cars are set only once all five sub-managers are known
    // to exist.
    if (!vm.GetAIManager() || !graphics || !play || !obstacles || !vm.GetMobObjMngr() ||
        !vm.SetVehicles(m_poSettings->m_iNumVehicles, GetVehicleProperties(), nullptr)) {
        NOX::CLog::OnConsole("CAbsRace: the vehicle manager cannot be set up for %d cars\n", m_poSettings->m_iNumVehicles);
        return false;
    }
    vm.SetRace(this);
    graphics->SetScene(m_poWorld);
    play->SetBestLapTime(m_poSettings->m_fRecordLapTime);
    // Borrowed from the vehicle manager; AddCameraMng reads it for the collision behaviour.
    m_poObstacleManager = obstacles;
    obstacles->SetWet(m_poSettings->m_bWet);
    // No car has its record yet, and FindSender looks senders up through the records, so a message
    // fired this early is ignored.
    for (int k = 0; k < vm.GetNumTotalVehicles(); ++k) {
        CQW_PhysicsComponent* car = vm.GetVehicle(k)->GetPhysicsComponent();
        car->SetRace(this);
        car->SetWet(m_poSettings->m_bWet);
        // Each car reports its laps, splits and the rest through its physics component.
        if (!car->AddListener(this)) {
            NOX::CLog::OnConsole("CAbsRace: no listener left for car %d's messages\n", k);
            return false;
        }
    }
    return true;
}

// Needs the vehicle manager's cars in place. Humans are counted in a first pass, so the split flag
// is settled before any car is set up.
void CAbsRace::CreateVehiclesData(NOX::CInputManager* input) {
    m_iNumHumans = 0;
    for (int i = 0; i < m_poSettings->m_iNumVehicles; ++i)
        m_iNumHumans += m_poSettings->m_apVehicleCfg[i]->IsHuman() ? 1 : 0;
    m_bSplit = m_iNumHumans > 1;
    const bool timeAttack = (m_poSettings->m_uiRaceKind & CAbsRaceSettings::kKindTimeAttack) != 0;
    int human = 0;
    for (int i = 0; i < m_poSettings->m_iNumVehicles; ++i) {
        const CVehicleCfg* cfg = m_poSettings->m_apVehicleCfg[i];
        CAbsVehicleData* data = NewVehiclesData();
        if (!data) return;
        data->m_poVehicle = m_poVehicleManager->GetVehicle(i);
        data->m_poRaceData = cfg->m_poRaceData;
        data->m_uiFlags = cfg->m_uiFlags;
        data->m_iIndex = i;
        // Except in a time attack, the first new lap count reported is already taken as a
        // completed lap.
        data->m_bLapArmed = !timeAttack;
        // Rumble skips cars with a negative device, so computer cars keep this value.
        data->m_iPhysicalDevice = -1;
        m_apVehicleData[i] = data;
        // Raised only after the slot is filled, so loops up to this count never meet an empty
        // record.
        m_iNumVehicles = i + 1;
        CQW_PhysicsComponent* car = data->m_poVehicle->GetPhysicsComponent();
        if (cfg->IsHuman()) {
            car->SetFlags(CVehicle::eFlag_Human);
            // Two indices are at work: the car's slot and its place among the humans. With a
            // computer car first and two humans after it, slots 1 and 2 use action maps 0 and 1.
            AttachInputActions(static_cast<unsigned int>(i), static_cast<unsigned int>(human));
            if (input) data->m_iPhysicalDevice = input->GetPhysicalDevice(input->FindActionMap(kGameActionMap, human));
            InitInputBufferOnVehicleManager(i);
            ++human;
        } else {
            car->SetFlags(CVehicle::eFlag_AI);
        }
    }
}

// A name's position is its action index, in the stored table and in GetInputAction alike: 0 is
// ACCELERATE, 6 is HANDBRAKE. Reordering the names changes what callers get for a number.
const char* const CAbsRace::kInputActionNames[kNumInputActions] = {
    "ACCELERATE", "BRAKE",       "LEFT",         "RIGHT",       "SHIFTUP",      "SHIFTDOWN",  "HANDBRAKE",
    "NITRO",      "CAMERA_LEFT", "CAMERA_RIGHT", "CAMERA_BACK", "CAMERA_CYCLE", "GOTO_PAUSE",
};

// Returns the action map found, or -1 with the car's row of actions left untouched. A negative
// slot cast to unsigned becomes huge and fails the range check.
int CAbsRace::AttachInputActions(unsigned int vehicle, unsigned int humanIndex) {
    if (!m_poInputManager || vehicle >= static_cast<unsigned int>(kMaxVehicles)) return -1;
    const int map = m_poInputManager->FindActionMap(kGameActionMap, static_cast<int>(humanIndex));
    if (map < 0) return -1;
    for (int a = 0; a < kNumInputActions; ++a)
        m_aapInputActions[vehicle][a] = m_poInputManager->GetActionByHash(map, NOX::Hash64(kInputActionNames[a]));
    return map;
}

const NOX::CInputManager::Action* CAbsRace::GetInputAction(int vehicle, int action) const {
    // Both indices are signed here, so each needs its lower bound tested too; out of range gives
    // null.
    if (vehicle < 0 || vehicle >= kMaxVehicles || action < 0 || action >= kNumInputActions) return nullptr;
    return m_aapInputActions[vehicle][action];
}

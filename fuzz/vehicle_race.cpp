// A running two-car race restored from arbitrary bytes: a status snapshot (248 bytes,
// partial or whole by the next byte) and a per-car state record (2528 bytes) for the car
// the byte after names, then stepped. A damaged record is refused or clamped by the
// readers; the race steps on without a crash. Input: status, partial byte, car byte,
// record (short inputs are padded with zeros).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CollisionLib/CAdjMapGenerator.h"
#include "CollisionLib/CAdjMapWriter.h"
#include "GameLib/AI/CQW_AIManager.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/Collision/CQW_MobObjMngr.h"
#include "GameLib/Collision/CQW_ObstacleManager.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayManager.h"
#include "GameLib/Race/CQW_Vehicle.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "fuzz/FuzzRamDrive.h"
#include "tests/Support/MemoryFileSystem.h"

namespace {

constexpr int kCars = 2;
const char kTrack[] = "host:fuzz.adj";

void Require(bool condition) {
    if (!condition) std::abort();
}

// The game's managers without the sound singleton (nothing to hear here).
class Manager : public CQW_BaseVehicleManager {
public:
    ~Manager() override {
        if (m_pVehicles) FreeVehicles(m_pVehicles);
        m_pVehicles = nullptr;
    }
    void InitManagers() override {
        m_poAIManager = new CQW_AIManager();
        m_poObstacleManager = new CQW_ObstacleManager();
        m_poGraphicsManager = new CQW_GraphicsManager();
        m_poPlayManager = new CQW_PlayManager();
        m_poMobObjMngr = new CQW_MobObjMngr();
    }
    CQW_BaseVehicle* AllocVehicles(int n) override { return new CQW_Vehicle[n]; }

protected:
    void FreeVehicles(CQW_BaseVehicle* v) override { delete[] static_cast<CQW_Vehicle*>(v); }
};

std::vector<uint8_t> FlatMap() {
    CAdjMapWriter writer;
    Require(CAdjMapGenerator::FlatPlain(writer, 200.0f, 4));
    return writer.Build();
}

// The race is set up once (its settling drop is the slow part); each input starts from
// the same baseline snapshot and car records.
struct SRace {
    SRace() : map(FlatMap()) {
        fs.Put(kTrack, map.data(), map.size());
        CAbsRace::SetFrameRate(60);
        CQW_PhysicsComponent::m_bInitialized = true;
        manager.Init();
        Require(manager.SetVehicles(kCars, 0));
        manager.GetObstacleManager()->SetTrackName(kTrack);
        for (int k = 0; k < kCars; ++k) {
            std::memset(static_cast<void*>(&cfgs[k]), 0, sizeof cfgs[k]);
            cfgs[k].m_oGameParams.fMaxVelMult = 1.0f;
            cfgs[k].m_oGameParams.iTeamId = -1;
            CQW_PhysicsComponent& car = *manager.GetVehicle(k)->GetPhysicsComponent();
            const float x[4] = {0.8f, -0.8f, 0.8f, -0.8f};
            const float z[4] = {1.3f, 1.3f, -1.3f, -1.3f};
            for (int i = 0; i < 4; ++i) {
                car.GetWheel(i).m_fRadius = 0.35f;
                car.GetWheel(i).m_vModelPosition = NOX::GVector3(x[i], 0.3f, z[i]);
            }
            car.SetVehicleCfg(&cfgs[k]);
            car.SetRPGRecords(&cfgs[k].m_oGameParams, &cfgs[k].m_oRaceResults);
            car.SetStart(NOX::GVector3(3.0f * float(k), 0.5f, 10.0f * float(k)), NOX::GVector3::UNIT_Z);
            car.SetFlags(CVehicle::eFlag_AI);
            car.SetCarActive(true);
        }
        Require(manager.InitVehicles(false));
        for (int n = 0; n < 10; ++n) manager.Update(g_fFrameTime);
        manager.GetStatusData(&status);
        for (int k = 0; k < kCars; ++k) {
            records[k].assign(CQW_PhysicsComponent::kReplaySize, 0);
            manager.GetCarState(k, records[k].data(), CQW_PhysicsComponent::kReplaySize);
        }
    }
    void Baseline() {
        manager.SetStatusData(&status, false);
        for (int k = 0; k < kCars; ++k)
            manager.SetCarState(k, records[k].data(), CQW_PhysicsComponent::kReplaySize);
    }
    std::vector<uint8_t> map;
    TestSupport::MemoryFileSystem fs;
    CVehicleCfg cfgs[kCars];
    Manager manager;
    CQW_StatusData status{};
    std::vector<unsigned char> records[kCars];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRamDrive::Install("Data\\Fuzz.none", nullptr, 0);  // before the race's memory disc
    static SRace* race = new SRace();  // kept for the process: the race outlives every input
    race->Baseline();
    std::vector<uint8_t> input(CQW_StatusData::kSize + 2 + CQW_PhysicsComponent::kReplaySize, 0);
    if (data && size) std::memcpy(input.data(), data, size < input.size() ? size : input.size());
    CQW_StatusData status{};
    Require(status.Read(input.data()));
    race->manager.SetStatusData(&status, (input[CQW_StatusData::kSize] & 1) != 0);
    const int car = input[CQW_StatusData::kSize + 1] % kCars;
    race->manager.SetCarState(car, input.data() + CQW_StatusData::kSize + 2, CQW_PhysicsComponent::kReplaySize);
    for (int n = 0; n < 30; ++n) race->manager.Update(g_fFrameTime);
    return 0;
}

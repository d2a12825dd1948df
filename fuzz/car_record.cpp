// A car's replay record of any bytes (it comes back from a save), restored into a car of
// a terrain table of two records and stepped a few sub-steps on flat ground: the wheels'
// terrains stay in the table, the gear in the box, and nothing reads outside the car.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_Vehicle.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Vehicle/STerrain.h"
#include "fuzz/FuzzRamDrive.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

struct SCar {
    CQW_Vehicle vehicle;
    STerrain terrains[2];
    const STerrain* table[2];

    SCar() {
        // No file is read: the built-in records over wheels mounted as a car model would.
        CQW_PhysicsComponent::m_bInitialized = true;
        vehicle.InitComponents();
        vehicle.ConnectComponents(0, false);
        CQW_PhysicsComponent& car = *vehicle.GetPhysicsComponent();
        const float x[4] = {0.8f, -0.8f, 0.8f, -0.8f};
        const float z[4] = {1.3f, 1.3f, -1.3f, -1.3f};
        for (int i = 0; i < 4; ++i) {
            car.GetWheel(i).m_fRadius = 0.35f;
            car.GetWheel(i).m_vModelPosition = NOX::GVector3(x[i], 0.3f, z[i]);
        }
        Require(vehicle.Init("Fuzz", 0));
        for (int i = 0; i < 2; ++i) {
            terrains[i].SetDefaults(i);
            table[i] = &terrains[i];
        }
        car.SetTerrains(table, 2);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The file layer is up; the car finds no modulator file in it.
    FuzzRamDrive::Install("Data\\Fuzz.none", nullptr, 0);
    SCar fuzz;
    CQW_PhysicsComponent& car = *fuzz.vehicle.GetPhysicsComponent();
    std::vector<unsigned char> record(CQW_PhysicsComponent::kReplaySize, 0);
    std::memcpy(record.data(), data, size < record.size() ? size : record.size());
    car.SetReplayDataBuffer(record.data());
    for (int i = 0; i < 4; ++i) {
        const STerrain* t = car.GetWheel(i).GetTerrain();
        Require(t == &fuzz.terrains[0] || t == &fuzz.terrains[1]);
    }
    Require(car.m_oEngine.m_cGear >= CCEngine::kGearReverse &&
            car.m_oEngine.m_cGear <= car.m_oEngine.m_oProperties.iNumGears + 1);
    for (int n = 0; n < 3; ++n) {
        car.PreManage(g_fFrameTime, false);
        car.Frame(car.m_fSubStep, true);
        car.UpdatePosition();
    }
    car.GetReplayDataBuffer(record.data());
    return 0;
}

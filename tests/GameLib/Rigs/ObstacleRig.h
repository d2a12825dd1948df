// Cars on a track map for the obstacle manager's tests and benchmark: the test car's
// entities (all six components, wired as the vehicle manager wires them), a map made by
// the adjacency writer and registered with a collision manager, the manager over both,
// and the race's order of one fixed step (each car's pre-step and physics sub-steps,
// then PreCompute and ManageVehiclesCollisions).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "CollisionLib/CAdjMapGenerator.h"
#include "CollisionLib/CAdjMapWriter.h"
#include "CollisionLib/CQW_AdjColliInfo.h"
#include "CollisionLib/CQW_ColliInfo.h"
#include "CollisionLib/CQW_CollisionManager.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Collision/CQW_ObstacleManager.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CQW_Vehicle.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Race/SQW_BonusData.h"
#include "tests/GameLib/Rigs/CarRig.h"
#include "tests/Support/MemoryFileSystem.h"
#include "tests/GameLib/Rigs/GroundProbe.h"

namespace ObstacleTest {

using NOX::GVector3;

class Track {
public:
    // The test car's box in its model's frame (as CarFixture gives it).
    static constexpr float kHalfWidth = 0.9f;
    static constexpr float kHalfLength = 2.2f;

    // Loads the writer's map as the track obstacle; false when the map is refused.
    bool LoadMap(const CAdjMapWriter& writer) {
        const std::vector<uint8_t> bytes = writer.Build();
        if (bytes.empty()) return false;
        TestSupport::MemoryFileSystem fs;
        fs.Put("host:track.adj", std::string(bytes.begin(), bytes.end()));
        return collision.AddADJObstacle("host:track.adj", &trackId) != nullptr;
    }

    // count cars of the test car (its property file must be readable through cfg).
    void MakeCars(int count, CVehicleCfg* cfg) {
        vehicles.reset(new CQW_Vehicle[count]);
        numCars = count;
        for (int i = 0; i < count; ++i) {
            CQW_Vehicle& v = vehicles[i];
            v.InitComponents();
            v.ConnectComponents(i, false);
            CQW_PhysicsComponent& car = *v.GetPhysicsComponent();
            CarTest::MountWheels(car);
            car.SetVehicleCfg(cfg);
            car.Init("TestTrack", i);
            GVector3 min(-kHalfWidth, 0.2f, -kHalfLength);
            GVector3 max(kHalfWidth, 1.6f, kHalfLength);
            car.InitBoundingBox(min, max);
            v.GetGraphicsComponent()->Init();
        }
    }

    CQW_PhysicsComponent& Car(int i) { return *vehicles[i].GetPhysicsComponent(); }
    CQW_PlayComponent& Play(int i) { return *vehicles[i].GetPlayComponent(); }
    CQW_GraphicsComponent& Graphics(int i) { return *vehicles[i].GetGraphicsComponent(); }

    // The manager over the cars and the map, Init(forceDry) run.
    CQW_ObstacleManager& MakeManager(bool wet = false, bool forceDry = false) {
        manager = std::make_unique<CQW_ObstacleManager>();
        manager->SetVehicles(numCars, numCars, vehicles.get());
        manager->InitCollisionManager(&collision, static_cast<int>(trackId));
        manager->SetWet(wet);
        bonus.SetDefaults();
        manager->SetStuntsData(&bonus);
        manager->Init(forceDry);
        return *manager;
    }

    // The car at rest at its rest height over the ground point at (x, z), facing the
    // direction, its box corners' and wheels' starts at the ground under it, and its
    // wheels' contact taken.
    void Place(int i, float x, float z, const GVector3& forward, float speed = 0.0f) {
        CQW_PhysicsComponent& car = Car(i);
        CQW_AdjColliInfo record;
        GVector3 ground;
        CarTest::GroundUnder(collision, trackId, x, z, record, ground);
        car.InitPosition(ground, forward, GVector3::UNIT_Y, CarTest::RestHeight());
        car.m_vMomentum = forward * (speed * car.m_fMass);
        car.UpdateAuxVars();
        car.m_oState.fSpeed = speed;
        car.ResetCarTrackAdjColliInfo(&record, ground + GVector3(0.0f, 0.02f, 0.0f));
        car.PrecalculateBBoxPointWorld();
        car.Precalculate2DBBoxWorldYProj();
        if (manager) manager->CalcWheelsCollision(&car);
    }

    // One fixed step of every car: the pre-step and the physics sub-steps, then the
    // collisions.
    void Step(float time = 0.0f) {
        for (int i = 0; i < numCars; ++i) {
            CQW_PhysicsComponent& car = Car(i);
            car.PreManage(g_fFrameTime, false);
            const int iterations = car.GetProperties().iIterations;
            car.SetStepTime(car.m_fSubStep);
            for (int s = 0; s < iterations; ++s) {
                if (car.IsEnabled()) car.Frame(car.m_fSubStep, s == 0);
                car.UpdatePosition();
            }
            car.SetStepTime(g_fFrameTime);
        }
        manager->PreCompute();
        manager->ManageVehiclesCollisions(time);
    }

    CQW_CollisionManager collision;
    unsigned int trackId = 0;
    std::unique_ptr<CQW_Vehicle[]> vehicles;
    int numCars = 0;
    SQW_BonusData bonus;
    std::unique_ptr<CQW_ObstacleManager> manager;
};

}  // namespace ObstacleTest

// The vehicle entity: its six components made, remade and released without a leak or a
// double release, the sibling wiring, the numbering the vehicle manager gives, and the
// AI and camera components as the entity makes them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Core/NoxNew.h"
#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CQW_PlayManager.h"
#include "GameLib/Race/CQW_Vehicle.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "tests/Core/RecordingAllocator.h"
#include "tests/GameLib/Rigs/CarTestSupport.h"

using NOX::GVector3;

namespace {

// Tests here build their own entities, so the fixture carries only the globals scope. As a fixture
// member it is constructed before a test's body and destroyed after the body's locals, so entities
// on the stack are released while it still exists.
class VehicleEntity : public ::testing::Test {
protected:
    CarTest::GlobalsScope globals;
};

}  // namespace

TEST_F(VehicleEntity, ComponentsAreRemadeWithoutLeaks) {
    // The recorder has to exist before the first NOX_NEW, otherwise the entity's own block would
    // be missing from the counts below.
    CoreTest::RecordingAllocator heap;
    {
        CQW_Vehicle* vehicle = NOX_NEW CQW_Vehicle();
        ASSERT_NE(vehicle, nullptr);
        EXPECT_EQ(vehicle->GetPhysicsComponent(), nullptr);
        vehicle->InitComponents();
        const std::size_t once = heap.LiveBlocks();
        EXPECT_EQ(once, 8u);  // the entity, six components and the motor-stop pattern
        // The second call must release the first set before or while making the new one. If it
        // only overwrote the pointers, the six components and the pattern would stay behind and
        // the count would be 8 + 7 = 15.
        vehicle->InitComponents();
        EXPECT_EQ(heap.LiveBlocks(), once);
        EXPECT_NE(vehicle->GetPhysicsComponent(), nullptr);
        EXPECT_NE(vehicle->GetAIComponent(), nullptr);
        EXPECT_NE(vehicle->GetSoundComponent(), nullptr);
        EXPECT_NE(vehicle->GetGraphicsComponent(), nullptr);
        EXPECT_NE(vehicle->GetPlayComponent(), nullptr);
        EXPECT_NE(vehicle->GetCameraComponent(), nullptr);
        // Deleting through the base pointer checks that destruction reaches the derived entity and
        // its components. A destructor that stopped at the base would leave blocks live in the
        // check after this scope.
        CQW_BaseVehicle* base = vehicle;
        NOX::NOX_SAFE_DELETE(base);
    }
    EXPECT_EQ(heap.LiveBlocks(), 0u);
}

TEST_F(VehicleEntity, AnEmptyEntityFreesOnlyItself) {
    CoreTest::RecordingAllocator heap;
    CQW_BaseVehicle* vehicle = NOX_NEW CQW_Vehicle();
    EXPECT_EQ(heap.LiveBlocks(), 1u);
    NOX::NOX_SAFE_DELETE(vehicle);
    EXPECT_EQ(heap.LiveBlocks(), 0u);

    // Components whose memory could not be had stay null.
    CQW_Vehicle* starved = NOX_NEW CQW_Vehicle();
    // Failure is switched on only after the entity has its memory, so it is the component
    // allocations that fail. It goes off again before the checks, and the delete must then cope
    // with null components and still free the entity's single block.
    heap.SetFailing(true);
    starved->InitComponents();
    heap.SetFailing(false);
    EXPECT_EQ(starved->GetPhysicsComponent(), nullptr);
    EXPECT_EQ(starved->GetCameraComponent(), nullptr);
    NOX::NOX_SAFE_DELETE(starved);
    EXPECT_EQ(heap.LiveBlocks(), 0u);
}

TEST_F(VehicleEntity, SiblingWiring) {
    CQW_Vehicle vehicle;
    vehicle.InitComponents();
    // Index 2 differs from both 0 and the -1 an unconnected component holds, so a component that
    // was skipped cannot pass by its default. The second argument comes out as the play
    // component's time attack mode.
    vehicle.ConnectComponents(2, true);
    CQW_PhysicsComponent* physics = vehicle.GetPhysicsComponent();
    CQW_AIComponent* ai = vehicle.GetAIComponent();
    CQW_SoundComponent* sound = vehicle.GetSoundComponent();
    CQW_GraphicsComponent* graphics = vehicle.GetGraphicsComponent();
    CQW_PlayComponent* play = vehicle.GetPlayComponent();
    CQW_CameraComponent* camera = vehicle.GetCameraComponent();

    // The siblings are compared by address with what the entity hands out, so a component wired to
    // a stale or different object fails even if its contents are equal.
    EXPECT_EQ(physics->GetAIComponent(), ai);
    EXPECT_EQ(physics->GetSoundComponent(), sound);
    EXPECT_EQ(physics->GetGraphicsComponent(), graphics);
    EXPECT_EQ(physics->GetPlayComponent(), play);
    EXPECT_EQ(physics->GetCameraComponent(), camera);
    EXPECT_EQ(physics->GetVehicleIndex(), 2);
    EXPECT_EQ(ai->GetPhysicsComponent(), physics);
    EXPECT_EQ(ai->GetPlayComponent(), play);
    EXPECT_EQ(ai->GetGraphicsComponent(), graphics);
    EXPECT_EQ(ai->GetSoundComponent(), sound);
    EXPECT_EQ(ai->GetCameraComponent(), camera);
    EXPECT_EQ(ai->GetVehicleIndex(), 2);
    EXPECT_EQ(graphics->GetPhysicsComponent(), physics);
    EXPECT_EQ(graphics->GetPlayComponent(), play);
    EXPECT_EQ(graphics->GetAIComponent(), ai);
    EXPECT_EQ(graphics->GetSoundComponent(), sound);
    EXPECT_EQ(graphics->GetCameraComponent(), camera);
    EXPECT_EQ(play->GetPhysicsComponent(), physics);
    EXPECT_EQ(play->GetAIComponent(), ai);
    EXPECT_EQ(play->GetVehicleIndex(), 2);
    EXPECT_TRUE(play->IsTimeAttackMode());
    EXPECT_EQ(sound->GetPhysicsComponent(), physics);
    EXPECT_EQ(sound->GetCameraComponent(), camera);
    EXPECT_EQ(camera->GetPhysicsComponent(), physics);
    EXPECT_EQ(camera->GetPlayComponent(), play);
    EXPECT_EQ(camera->GetAIComponent(), ai);
    EXPECT_EQ(camera->GetSoundComponent(), sound);
    EXPECT_EQ(camera->GetGraphicsComponent(), graphics);
}

// ConnectComponents is left out on purpose for these checks: the index of -1 and the camera's null
// siblings are the state between making the components and wiring them.
TEST_F(VehicleEntity, ComponentsAsTheEntityMakesThem) {
    CQW_Vehicle vehicle;
    vehicle.InitComponents();
    const CQW_AIComponent& ai = *vehicle.GetAIComponent();
    EXPECT_EQ(ai.GetCurrentState(), 0);
    EXPECT_EQ(ai.m_ucNextCheckPoint, 255);
    EXPECT_EQ(ai.m_ucCurrentCheckPoint, 255);
    EXPECT_EQ(ai.GetVehicleIndex(), -1);
    EXPECT_EQ(ai.m_fSteerBlend, 1.0f);
    EXPECT_EQ(ai.GetTargetVehicle(), nullptr);
    // The side probes: the heading turned by -45 and +45 degrees about y.
    GVector3 left = GVector3::UNIT_Z;
    left.TransformVect(ai.m_amProbeRotation[0]);
    GVector3 right = GVector3::UNIT_Z;
    right.TransformVect(ai.m_amProbeRotation[1]);
    // sin 45 and cos 45 are both sqrt(0.5), about 0.7071, so the unit z axis turns into (-0.7071,
    // 0, 0.7071) on the left and (0.7071, 0, 0.7071) on the right.
    const float h = std::sqrt(0.5f);
    EXPECT_NEAR(left.x, -h, 1e-6f);
    EXPECT_NEAR(left.z, h, 1e-6f);
    EXPECT_NEAR(right.x, h, 1e-6f);
    EXPECT_NEAR(right.z, h, 1e-6f);

    CQW_CameraComponent& camera = *vehicle.GetCameraComponent();
    EXPECT_EQ(camera.GetPhysicsComponent(), nullptr);
    EXPECT_EQ(camera.GetAIComponent(), nullptr);
    EXPECT_EQ(camera.GetCameraItem(), nullptr);
    EXPECT_EQ(camera.GetArmRotation(), 0.0f);
}

class VehicleNumbering : public CarTest::CarFixture {};

TEST_F(VehicleNumbering, InitCountsDownTheArray) {
    WriteCar(CarTest::TestCarRecords());
    CQW_Vehicle* vehicles = NOX::NoxNewA<CQW_Vehicle>(3, __FILE__, __LINE__, __func__, 32);
    ASSERT_NE(vehicles, nullptr);
    for (int k = 0; k < 3; ++k) {
        vehicles[k].InitComponents();
        vehicles[k].ConnectComponents(k, false);
        CQW_PhysicsComponent* physics = vehicles[k].GetPhysicsComponent();
        CarTest::MountWheels(*physics);
        physics->SetVehicleCfg(&m_cfg);
        // These four values are deliberately stale. A new component might already hold the reset
        // values, so only by dirtying them first do the checks after InitVehicles prove that it
        // resets them.
        physics->m_iColliNum = 5;
        physics->m_bOnGround = true;
        physics->m_fDistance = 12.0f;
        physics->m_vPrevPosition = GVector3::ZERO;
    }
    EXPECT_TRUE(CQW_Vehicle::InitVehicles(vehicles, 3, "Oval"));
    for (int k = 0; k < 3; ++k) {
        const CQW_PhysicsComponent* physics = vehicles[k].GetPhysicsComponent();
        // Two numberings live side by side: m_iIndex counts down, giving 2, 1, 0 for cars 0, 1, 2,
        // while the vehicle index set by ConnectComponents stays 0, 1, 2. Code that mixes them up
        // agrees only on the middle car.
        EXPECT_EQ(physics->m_iIndex, 2 - k);
        EXPECT_EQ(physics->GetVehicleIndex(), k);
        EXPECT_EQ(physics->GetColliNum(), 0);
        EXPECT_FALSE(physics->GetOnGround());
        EXPECT_EQ(physics->GetDistance(), 0.0f);
        EXPECT_EQ(physics->m_vPrevPosition.x, CQW_PhysicsComponent::kUnset);
        EXPECT_EQ(physics->GetStepTime(), g_fFrameTime);
        EXPECT_STREQ(physics->m_szName, "Oval");
        // The base class's indexer must land on the same address as indexing the derived array,
        // whose stride is sizeof(CQW_Vehicle). Stepping by the base's size would go wrong from car
        // 1 on if the derived class is larger.
        EXPECT_EQ(&CQW_BaseVehicle::At(vehicles, k), &vehicles[k]);
    }
    // Memory from NoxNewA goes back through its array counterpart, not a single-object delete. The
    // checks above are EXPECTs, which do not leave the test, so this line is reached even when one
    // of them fails.
    NOX::NoxDeleteA(vehicles, NOX::gmem, __FILE__, __LINE__, __func__);
}

TEST_F(VehicleEntity, PlayManagerHandsOutTheCareerBlocksAndTheBonus) {
    CQW_Vehicle vehicles[2];
    CVehicleCfg cfgs[2];
    CVehicleCfg* pointers[2] = {&cfgs[0], &cfgs[1]};
    for (int k = 0; k < 2; ++k) {
        std::memset(&cfgs[k], 0, sizeof cfgs[k]);
        vehicles[k].InitComponents();
        vehicles[k].ConnectComponents(k, false);
    }
    // Declared after the cars and configurations, the manager is destroyed before them, so what it
    // was given outlives it.
    CQW_PlayManager manager;
    manager.SetVehicles(2, 2, vehicles);
    // The manager gets the cars first, then their configurations, and Init comes last; the
    // pointers checked below are read only after the three calls.
    manager.Load(pointers);
    manager.Init();
    for (int k = 0; k < 2; ++k) {
        // Addresses are compared, not contents: the components point straight into the caller's
        // configuration, so a result written through them lands in that car's own record, and the
        // configurations must stay alive while the components use them.
        EXPECT_EQ(vehicles[k].GetPhysicsComponent()->m_pRPGParams, &cfgs[k].m_oGameParams);
        EXPECT_EQ(vehicles[k].GetPhysicsComponent()->m_pRPGResults, &cfgs[k].m_oRaceResults);
        EXPECT_EQ(vehicles[k].GetPlayComponent()->GetRPGResults(), &cfgs[k].m_oRaceResults);
        EXPECT_EQ(vehicles[k].GetAIComponent()->m_pRPGParams, &cfgs[k].m_oGameParams);
        // Unlike the per-car blocks, the bonus data is one object owned through the manager's
        // getter, and both cars' AI components must share it.
        EXPECT_EQ(vehicles[k].GetAIComponent()->m_pBonus, manager.GetStuntsData());
    }
}

// The sample disc's test car end to end: the graphics manager loads its models into a race
// world (built by the world builder from data/cars/test_car.py) and mounts its wheels, the car
// reads its property file, "Data\Cars\Globals.dat" and the steering modulators from the
// disc, takes its box from the collision shape, and drives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "Engine/Scene/CAABoundingBox.h"
#include "Engine/Scene/CLODModel3d.h"
#include "Engine/Scene/CMesh.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/Race/CQW_Vehicle.h"
#include "GameLib/World/CGameWorld.h"
#include "tests/GameLib/Rigs/CarTestSupport.h"
#include "tests/GameLib/Rigs/DiscScope.h"
#include "tests/GameLib/World/WorldRig.h"

using CarTest::Ground;
using NOX::GVector3;

namespace {

class TestCarDisc : public ::testing::Test {
protected:
    TestCarDisc() : disc(RR_SAMPLE_DISC) {
        std::memset(&cfg, 0, sizeof cfg);
        std::strcpy(cfg.m_szModelFile, "Data\\Cars\\TestCar\\TestCar.bin");
        std::strcpy(cfg.m_szCarName, "TestCar");
        std::strcpy(cfg.m_szCarFolder, "TestCar");
        cfg.m_iGraphicsIndex = -1;
        cfg.m_iControllerCfg = 0;  // the Easy row of the modulators
        vehicle.InitComponents();
        vehicle.ConnectComponents(0, false);
        vehicle.GetPhysicsComponent()->SetVehicleCfg(&cfg);
        graphics.SetVehicles(1, 1, &vehicle);
        graphics.SetScene(scene.world);
    }

    // The race world the car's models are imported into, released after the car, which
    // holds references to its materials.
    struct Scene {
        Scene() {
            GameWorldTest::RegisterWorldClasses();
            world = static_cast<NOX::CGameWorld*>(NOX::CGameWorld::Create());
            world->Initialize();
        }
        ~Scene() { NOX::Release(world); }
        NOX::CGameWorld* world = nullptr;
    };

    CarTest::GlobalsScope globals;
    GameLibTest::DiscScope disc;
    Scene scene;
    CVehicleCfg cfg;
    CQW_Vehicle vehicle;
    CQW_GraphicsManager graphics;
};

}  // namespace

TEST_F(TestCarDisc, ModelMountsTheWheels) {
    CVehicleCfg* cfgs[1] = {&cfg};
    graphics.Load(cfgs);
    EXPECT_EQ(cfg.m_iGraphicsIndex, 0);
    CQW_PhysicsComponent& car = *vehicle.GetPhysicsComponent();
    const GVector3 positions[4] = {GVector3(0.8f, 0.35f, 1.3f), GVector3(-0.8f, 0.35f, 1.3f),
                                   GVector3(0.8f, 0.35f, -1.3f), GVector3(-0.8f, 0.35f, -1.3f)};
    for (int i = 0; i < 4; ++i) {
        const CWheel& wheel = car.GetWheel(i);
        EXPECT_EQ(wheel.m_pVehicle, &car);
        EXPECT_EQ(wheel.m_iIndex, i);
        EXPECT_NEAR(wheel.m_fRadius, 0.35f, 1e-5f) << i;
        EXPECT_NEAR(wheel.m_vModelPosition.x, positions[i].x, 1e-5f) << i;
        EXPECT_NEAR(wheel.m_vModelPosition.y, positions[i].y, 1e-5f) << i;
        EXPECT_NEAR(wheel.m_vModelPosition.z, positions[i].z, 1e-5f) << i;
    }
    GVector3 min;
    GVector3 max;
    ASSERT_TRUE(graphics.GetCarBoundingBox(0, &min, &max));
    EXPECT_NEAR(min.x, -0.95f, 1e-5f);
    EXPECT_NEAR(max.y, 1.6f, 1e-5f);
    EXPECT_NEAR(max.z, 2.25f, 1e-5f);
}

// Past the nearest few cars the car graphics hide every part and wheel model and leave the
// chassis's own level to stand for the car, at any distance: each level after the first
// must carry the wheels (down to the road, out to both sides, front and rear) and the
// bumpers, or such a car floats bare over the road a few metres ahead.
TEST_F(TestCarDisc, EveryFartherChassisLevelCarriesTheWheelsAndBumpers) {
    CVehicleCfg* cfgs[1] = {&cfg};
    graphics.Load(cfgs);
    NOX::CModel3d* root = vehicle.GetPhysicsComponent()->GetGraphicsComponent()->GetModel();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetClassId(), NOX::CLODModel3d::kClassId);
    const NOX::CLODModel3d& chassis = *static_cast<const NOX::CLODModel3d*>(root);
    const NOX::CObject3d::MeshArray& meshes = *chassis.GetMeshArray();
    ASSERT_GE(chassis.GetNumLevels(), 2u);
    for (unsigned int level = 1; level < chassis.GetNumLevels(); ++level) {
        GVector3 low(1e9f, 1e9f, 1e9f);
        GVector3 high(-1e9f, -1e9f, -1e9f);
        for (unsigned int m = chassis.GetLevelEnds()[level - 1]; m < chassis.GetLevelEnds()[level]; ++m) {
            NOX::CAABoundingBox box;
            ASSERT_TRUE(meshes[m]->ComputeAABB(&box)) << level << " " << m;
            const GVector3& lo = box.GetInfVertex();
            const GVector3& hi = box.GetSupVertex();
            low = GVector3(std::min(low.x, lo.x), std::min(low.y, lo.y), std::min(low.z, lo.z));
            high = GVector3(std::max(high.x, hi.x), std::max(high.y, hi.y), std::max(high.z, hi.z));
        }
        EXPECT_NEAR(low.y, 0.0f, 1e-3f) << "level " << level << " stops above the road";
        EXPECT_NEAR(low.x, -0.925f, 1e-3f) << level;  // the tyres' outer faces
        EXPECT_NEAR(high.x, 0.925f, 1e-3f) << level;
        EXPECT_NEAR(low.z, -2.35f, 1e-3f) << level;  // the bumpers
        EXPECT_NEAR(high.z, 2.35f, 1e-3f) << level;
    }
}

TEST_F(TestCarDisc, ReadsItsFilesAndDrives) {
    CQW_PhysicsComponent::m_bInitialized = false;
    EXPECT_TRUE(CQW_PhysicsComponent::ReadGlobals(CQW_PhysicsComponent::kGlobalsFile));
    EXPECT_EQ(g_fBrakeReleaseTime, 1.0f);
    CVehicleCfg* cfgs[1] = {&cfg};
    graphics.Load(cfgs);
    ASSERT_TRUE(vehicle.Init("Oval", 0));
    graphics.Init();
    CQW_PhysicsComponent& car = *vehicle.GetPhysicsComponent();
    EXPECT_EQ(car.m_fMass, 1600.0f);
    EXPECT_EQ(car.GetWheel(0).m_oProperties.fTraction, 0.0f);
    EXPECT_EQ(car.GetWheel(3).m_oProperties.fTraction, 0.5f);
    EXPECT_EQ(car.m_oSteeringMod.m_aRows[0].fSteerChangeUpMod, 0.75f);
    EXPECT_EQ(car.m_oSteeringMod.m_aRows[2].fSteerChangeUpMod, 1.25f);
    EXPECT_EQ(car.GetProperties().iCounterSteerHelp, 2);  // the Easy row's override
    EXPECT_FLOAT_EQ(car.GetSideDistance(), 0.95f);
    EXPECT_FLOAT_EQ(car.GetFrontDistance(), 2.25f);

    Ground ground;
    car.InitPosition(GVector3::ZERO, GVector3::UNIT_Z, GVector3::UNIT_Y, 0.35f - 0.35f + 0.45f + 0.01f);
    ground.Contact(car);
    car.SetPedal(CVehicle::eControl_Accelerator, CVehicle::kPedalMax);
    for (int n = 0; n < 5 * 120; ++n) CarTest::Step(car, ground);
    EXPECT_GT(car.GetSpeed(), 15.0f);
    EXPECT_GT(car.m_vPosition.z, 30.0f);
    EXPECT_EQ(car.IsOnGround(0.05f), 4);
}

TEST_F(TestCarDisc, AMissingModelLeavesTheWheelsAndIsRefusedLater) {
    std::strcpy(cfg.m_szModelFile, "Data\\Cars\\TestCar\\NoSuchCar.bin");
    CVehicleCfg* cfgs[1] = {&cfg};
    graphics.Load(cfgs);
    GVector3 min;
    GVector3 max;
    EXPECT_FALSE(graphics.GetCarBoundingBox(0, &min, &max));
    EXPECT_EQ(vehicle.GetPhysicsComponent()->GetWheel(0).m_fRadius, 0.0f);
    // Without wheel models the car has no wheelbase: it is refused, not simulated.
    EXPECT_FALSE(vehicle.Init("Oval", 0));
    EXPECT_FALSE(vehicle.GetPhysicsComponent()->IsEnabled());
}

TEST(CarModelNames, ArchiveAndCarFromTheModelFile) {
    char archive[CQW_GraphicsManager::kNameSize];
    char car[CQW_GraphicsManager::kNameSize];
    ASSERT_TRUE(CQW_GraphicsManager::GetModelNames("Data\\Cars\\Car05\\Car05_C1.xge", archive, car));
    EXPECT_STREQ(archive, "Data\\Cars\\Car05\\Car05_C1.bin");
    EXPECT_STREQ(car, "Car05_C1");
    ASSERT_TRUE(CQW_GraphicsManager::GetModelNames("Truck", archive, car));
    EXPECT_STREQ(archive, "Truck.bin");
    EXPECT_STREQ(car, "Truck");
    EXPECT_FALSE(CQW_GraphicsManager::GetModelNames("Data\\Cars\\", archive, car));
    EXPECT_FALSE(CQW_GraphicsManager::GetModelNames(nullptr, archive, car));
    const std::string longName(300, 'a');
    EXPECT_FALSE(CQW_GraphicsManager::GetModelNames(longName.c_str(), archive, car));
    EXPECT_STREQ(archive, "");
}

// The race cameras over the race world and a simulated car: a pooled manager attached to
// the world, the built-in camera with the default behaviour following a car that drives
// a circle, the sample disc's camera settings, and letting go of the world.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "CameraLib/CCameraMng.h"
#include "Core/NoxNew.h"
#include "Core/TRegistry.h"
#include "Engine/Camera/CCamera.h"
#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/World/CGameWorld.h"
#include "XMLLib/CQW_XmlMng.h"
#include "tests/GameLib/Rigs/CarTestSupport.h"
#include "tests/GameLib/Race/CameraScope.h"
#include "tests/GameLib/Rigs/DiscScope.h"
#include "tests/Support/FuzzSeeds.h"

using NOX::GVector3;
using RaceTest::CameraScope;

namespace {

std::string SourceFile(const char* path) {
    std::ifstream in(std::string(RR_SOURCE_DIR) + path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class RaceCamera : public CarTest::CarFixture {
protected:
    NOX::CGameWorld* world = nullptr;
    void SetUp() override {
        CarTest::CarFixture::SetUp();
        world = NOX_NEW NOX::CGameWorld();
    }
    void TearDown() override {
        NOX::Release(world);
        CarTest::CarFixture::TearDown();
    }
    // A pooled manager on the world with a 640 x 480 viewport, registered with the race,
    // which gives its built-in camera the race's behaviours (without a track map the
    // collision behaviour has nothing to keep the camera off).
    CCameraMng* TakeManager() {
        CCameraMng* manager = CCameraMng::GetCameraMng(true, 0, nullptr, nullptr);
        manager->AttachTo(world, nullptr);
        manager->SetViewport(640.0f, 480.0f, 0.0f, 0.0f);
        EXPECT_TRUE(race.AddCameraMng(manager));
        return manager;
    }
    CAbsRace race;
    static void GiveBack(CCameraMng* manager) {
        CCameraMng::DisableAutoFreeResource();
        CCameraMng::ReleaseCameraMng(manager);
    }
};

}  // namespace

TEST_F(RaceCamera, TheDefaultCameraFollowsACarDrivingACircle) {
    CameraScope scope(true);
    IOLibTest::g_ramDrive->files.push_back({"Data\\Cameras.xml", SourceFile("/data/disc/Data/Cameras.xml")});
    ASSERT_TRUE(CCameraItem::InitInfos("Data\\Cameras.xml", nullptr));
    const CCameraItem::SInfo& chase = *CCameraItem::GetInfoOfSlot(0);
    ASSERT_EQ(chase.eMode, CCameraItem::MODE_REAR_NEAR);
    const float reach = chase.vCameraPos.Length();

    CQW_PhysicsComponent& car = MakeCar(CarTest::TestCarRecords());
    CQW_PlayComponent play;
    CQW_AIComponent ai;
    CQW_CameraComponent target;
    target.SetComponents(&car, &play, &ai, nullptr, nullptr);

    CCameraMng* manager = TakeManager();
    manager->SetTarget(&target, false);
    ASSERT_TRUE(manager->Init());
    NOX::CCamera* camera = manager->GetEngineCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(world->GetNumCameras(), 1u);
    EXPECT_EQ(world->GetCamera(0), camera);
    EXPECT_EQ(target.GetCameraItem(), manager->GetBuiltInItem());

    CarTest::Ground ground;
    car.SetPedal(CVehicle::eControl_Accelerator, 40);
    float heading = 0.0f;
    GVector3 lastForward = car.m_aAxis[2];
    for (int n = 0; n < 10000; ++n) {
        // One displayed frame: two physics steps, then the camera.
        for (int step = 0; step < 2; ++step) {
            car.SetSteer(0.12f);
            CarTest::Step(car, ground);
        }
        manager->Move(CAbsRace::s_fFrameTime, true, false);
        const GVector3 eye = camera->GetLocalMatrix().GetTranslation();
        ASSERT_TRUE(std::isfinite(eye.x) && std::isfinite(eye.y) && std::isfinite(eye.z)) << n;
        const GVector3 look = camera->GetLocalMatrix().GetZAxis();
        ASSERT_TRUE(std::isfinite(look.x) && std::isfinite(look.y) && std::isfinite(look.z)) << n;
        const GVector3 toCar = target.GetPosition() - eye;
        ASSERT_GT(toCar.Dot(car.m_aAxis[2]), 0.0f) << n;  // behind the car
        ASSERT_GT(toCar.Length(), 0.5f * reach) << n;
        ASSERT_LT(toCar.Length(), 1.5f * reach) << n;
        heading += std::asin(std::max(-1.0f, std::min(1.0f, lastForward.Cross(car.m_aAxis[2]).y)));
        lastForward = car.m_aAxis[2];
    }
    EXPECT_GT(car.GetSpeed(), 5.0f);
    EXPECT_GT(std::fabs(heading), 4.0f * 3.14159f);  // two turns at least

    GiveBack(manager);
    EXPECT_EQ(world->GetNumCameras(), 0u);
    EXPECT_EQ(CCameraMng::GetPoolEntry(0).poManager, nullptr);
}

// Deattach took the camera out of the world's list, which had to hold it: before Init,
// or with a camera handed in and never added, another viewport went instead.
TEST_F(RaceCamera, LettingGoOfTheWorldRemovesOnlyItsOwnViewport) {
    CameraScope scope(true);
    NOX::CCamera* other = NOX_NEW NOX::CCamera();
    NOX::CCamera* handed = NOX_NEW NOX::CCamera();
    world->AddCamera(other);
    CCameraMng* manager = TakeManager();
    manager->AttachCamera(handed);
    manager->Deattach();
    ASSERT_EQ(world->GetNumCameras(), 1u);
    EXPECT_EQ(world->GetCamera(0), other);

    manager->AttachTo(world, nullptr);
    manager->Init();
    EXPECT_EQ(world->GetNumCameras(), 2u);
    manager->Deattach();
    ASSERT_EQ(world->GetNumCameras(), 1u);
    EXPECT_EQ(world->GetCamera(0), other);
    GiveBack(manager);
    NOX::Release(other);
    NOX::Release(handed);
}

TEST(RaceCameraDisc, TheSampleDiscsCameraSettings) {
    GameLibTest::DiscScope disc(RR_SAMPLE_DISC);
    CameraScope scope(false);  // from the caches, as the game reads them
    ASSERT_TRUE(CCameraItem::InitInfos("Data\\Cameras.xml", nullptr));
    EXPECT_EQ(CCameraItem::m_iNumCameraIndex, 4);
    EXPECT_EQ(CCameraItem::m_iNumReplayCameraIndex, 3);
    for (int slot : {0, 1, 2, 3, 10, 11, 12}) {
        const CCameraItem::SInfo* r = CCameraItem::GetInfoOfSlot(slot);
        ASSERT_NE(r, nullptr) << slot;
        EXPECT_GT(r->fFocal, 0.0f) << slot;
        EXPECT_GE(r->eMode, CCameraItem::MODE_REAR_NEAR) << slot;
        EXPECT_LE(r->eMode, CCameraItem::MODE_MUDGUARD) << slot;
    }
    EXPECT_EQ(CCameraItem::GetInfoOfSlot(2)->eMode, CCameraItem::MODE_INSIDE);
    EXPECT_FALSE(CCameraItem::GetInfoOfSlot(2)->bShowCar);
    ASSERT_TRUE(CCameraItem::InitInfos("Data\\CamerasSplit.xml", nullptr));
    EXPECT_EQ(CCameraItem::m_iNumCameraIndex, 3);
    EXPECT_EQ(CCameraItem::m_iNumReplayCameraIndex, 2);
    EXPECT_NE(CCameraItem::GetInfoOfSlot(10), nullptr);
    TestSupport::MatchSeed("camera_settings", "Cameras.xml", SourceFile("/data/disc/Data/Cameras.xml"));
    TestSupport::MatchSeed("camera_settings", "CamerasSplit.xml", SourceFile("/data/disc/Data/CamerasSplit.xml"));
}

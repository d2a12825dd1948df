// The manager's modes: cycling the GAME and REPLAY lists (and lists without entries),
// the default and after-race cameras, look-back requests, what the target is told, and
// letting go of a world.
#include <gtest/gtest.h>

#include <string>

#include "CameraLib/CCameraMng.h"
#include "CameraLib/CQW_CamBehavDefault.h"
#include "Core/NoxNew.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "CurveLib/CQW_SplineInfo.h"
#include "tests/CameraLib/CameraTestSupport.h"

using namespace CameraTest;

namespace {

const char kFile[] = "Data\\Cameras.xml";

constexpr float kFrame() { return 1.0f / 60.0f; }

// Records 0 to 4: rear near, rear far, inside, rear far (replay), bonnet (replay).
std::string ThreeGameTwoReplay() {
    const char* modes[] = {"MODE_REAR_NEAR", "MODE_REAR_FAR", "MODE_INSIDE", "MODE_REAR_FAR", "MODE_BONNET"};
    std::string body;
    for (int i = 0; i < 5; ++i) {
        body += CameraElement(i, Key("eMode", modes[i]) + Key("fFocal", "60") + Key("bShowCar", i == 2 ? "false" : "true") +
                                     Key("szSmorzerType", "hard") + Key("vCameraPos", "0, 2, -5") +
                                     Key("fMaxCamDeceleration", "100"));
    }
    for (int i = 0; i < 3; ++i) body += ListEntry("GAME", i, i);
    body += ListEntry("REPLAY", 0, 3) + ListEntry("REPLAY", 1, 4);
    return SettingsFile(body);
}

struct ModesFixture : ::testing::Test {
    CameraStateScope state;
    XmlTest::MemoryFiles files;
    TargetDouble target;
    CCameraMng* manager;
    NOX::CCamera* camera;

    ModesFixture() {
        manager = NOX_NEW CCameraMng();
        camera = NOX_NEW NOX::CCamera();
        files.files[kFile] = ThreeGameTwoReplay();
        EXPECT_TRUE(CCameraItem::InitInfos(kFile, nullptr));
        manager->GetBuiltInItem()->GetBehaviours()->AddBehaviour(NOX_NEW CQW_CamBehavDefault());
        manager->GetBuiltInItem()->GetBehaviours()->SetInitialized(true);
        target.position = GVector3(0.0f, 1.0f, 0.0f);
    }
    ~ModesFixture() override {
        manager->Release();
        NOX::Release(camera);
    }
    void Start() {
        manager->SetTarget(&target, false);
        manager->Init();
    }
    int Slot() const { return manager->GetCurrentItem()->m_iSettingsSlot; }
};

}  // namespace

TEST_F(ModesFixture, InitStartsTheModeAndTellsTheTarget) {
    Start();
    EXPECT_TRUE(manager->IsInitialized());
    EXPECT_EQ(manager->GetCurrentItem(), manager->GetBuiltInItem());
    EXPECT_EQ(target.active, manager->GetBuiltInItem());
    EXPECT_EQ(target.mode, CCameraItem::MODE_REAR_NEAR);
    EXPECT_TRUE(target.visible);
    EXPECT_EQ(manager->GetCurrentCameraInfos(), &CCameraItem::s_aosInfo[0]);
    // A new target: the old one is shown and told there is no camera.
    TargetDouble other;
    target.visible = false;
    manager->SetTarget(&other, true);
    EXPECT_TRUE(target.visible);
    EXPECT_EQ(target.mode, CCameraItem::MODE_NONE);
    EXPECT_EQ(other.active, manager->GetBuiltInItem());
    manager->SetTarget(&target, false);
}

TEST_F(ModesFixture, NextModeCyclesTheGameList) {
    Start();
    target.human = 1;
    ASSERT_EQ(Slot(), 0);
    const int expected[] = {1, 2, 0, 1};
    for (int slot : expected) {
        manager->SetNextMode();
        EXPECT_EQ(Slot(), slot);
        EXPECT_EQ(manager->GetMode(), CCameraItem::s_aosInfo[slot].eMode);
        EXPECT_EQ(g_aoInGameDefaultCameraIndex[1], slot);
    }
    // The in-car record hides the car.
    manager->SetNextMode();
    EXPECT_EQ(Slot(), 2);
    EXPECT_FALSE(target.visible);
    // From a replay slot back to the first GAME slot.
    manager->GetCurrentItem()->m_iSettingsSlot = 11;
    manager->SetNextMode();
    EXPECT_EQ(Slot(), 0);
    EXPECT_TRUE(target.visible);
}

TEST_F(ModesFixture, NextModeReplayCyclesTheReplayList) {
    Start();
    const int expected[] = {10, 11, 10, 11};
    for (int slot : expected) {
        manager->SetNextModeReplay();
        EXPECT_EQ(manager->GetReplaySlot(), slot);
        EXPECT_EQ(Slot(), slot);
        EXPECT_EQ(manager->GetMode(), CCameraItem::s_aosInfo[slot == 10 ? 3 : 4].eMode);
    }
}

// Both cycles took the slot modulo the list's length: a file without GAME or REPLAY
// entries divided by zero.
TEST_F(ModesFixture, ListsWithoutEntriesDoNotCycle) {
    files.files[kFile] = SettingsFile(CameraElement(0, Key("eMode", "MODE_REAR_FAR")));
    ASSERT_TRUE(CCameraItem::InitInfos(kFile, nullptr));
    Start();
    manager->SetNextMode();
    EXPECT_EQ(Slot(), 0);
    manager->SetNextModeReplay();
    manager->SetNextModeReplay();
    EXPECT_EQ(manager->GetReplaySlot(), 0);
    EXPECT_EQ(manager->GetMode(), CCameraItem::MODE_REAR_NEAR);
}

TEST_F(ModesFixture, DefaultAndAfterRaceCameras) {
    Start();
    target.human = 2;
    manager->SetDefaultCameraMode();
    EXPECT_EQ(g_aoInGameDefaultCameraIndex[2], 0);
    EXPECT_EQ(Slot(), 0);
    g_aoInGameDefaultCameraIndex[2] = 2;
    manager->SetDefaultCameraMode();
    EXPECT_EQ(Slot(), 2);
    EXPECT_EQ(manager->GetMode(), CCameraItem::MODE_INSIDE);

    manager->SetAfterRaceCamera();
    EXPECT_EQ(manager->GetReplaySlot(), 10);
    EXPECT_EQ(Slot(), 10);
    EXPECT_EQ(manager->GetMode(), CCameraItem::MODE_REAR_FAR);
    EXPECT_EQ(manager->GetCurrentCameraInfos(), &CCameraItem::s_aosInfo[3]);
}

TEST_F(ModesFixture, LookBackStartsWithTheNextMoveAndOnce) {
    Start();
    manager->SetCameraModeBack(true);
    manager->SetCameraModeBack(true);
    EXPECT_FALSE(manager->GetCameraModeBack());
    manager->Move(1.0f / 60.0f, true, false);
    EXPECT_TRUE(manager->GetCameraModeBack());
    EXPECT_TRUE(target.GetCurrentCameraModeBack());
    // The second request was dropped: stopping takes one request and one Move.
    manager->SetCameraModeBack(false);
    manager->Move(1.0f / 60.0f, true, false);
    EXPECT_FALSE(manager->GetCameraModeBack());
    manager->Move(1.0f / 60.0f, true, false);
    EXPECT_FALSE(manager->GetCameraModeBack());
}

TEST_F(ModesFixture, MovePlacesAHandedInCamera) {
    manager->SetTarget(&target, false);
    // Without a world nothing is attached; with a plain world (no viewports) the
    // manager borrows the camera.
    NOX::CWorld* world = nullptr;
    manager->AttachTo(world, camera);
    EXPECT_EQ(manager->GetEngineCamera(), nullptr);
    manager->Init();
    NOX::CCamera* own = manager->GetEngineCamera();
    ASSERT_NE(own, nullptr);  // made through the engine's factory
    for (int i = 0; i < 10; ++i) manager->Move(1.0f / 60.0f, true, false);
    const GVector3 eye = own->GetLocalMatrix().GetTranslation();
    // Behind the target (which looks along +z), above it.
    EXPECT_LT(eye.z, -1.0f);
    EXPECT_GT(eye.y, 1.0f);
}

// A split screen's view gives its camera its part of the screen, whether the size comes
// before the camera is made or after; without a size the camera covers the target.
TEST_F(ModesFixture, TheViewsCameraGetsItsPartOfTheScreen) {
    Start();
    NOX::CCamera* own = manager->GetEngineCamera();
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(own->HasGivenViewport());
    manager->SetViewport(640.0f, 240.0f, 0.0f, 240.0f);
    EXPECT_TRUE(own->HasGivenViewport());
    const NOX::SViewport& lower = own->GetViewport();
    EXPECT_EQ(lower.x, 0);
    EXPECT_EQ(lower.y, 240);
    EXPECT_EQ(lower.width, 640);
    EXPECT_EQ(lower.height, 240);

    CCameraMng* upper = NOX_NEW CCameraMng();
    upper->GetBuiltInItem()->GetBehaviours()->AddBehaviour(NOX_NEW CQW_CamBehavDefault());
    upper->GetBuiltInItem()->GetBehaviours()->SetInitialized(true);
    upper->SetViewport(640.0f, 240.0f, 0.0f, 0.0f);
    upper->SetTarget(&target, false);
    upper->Init();
    ASSERT_NE(upper->GetEngineCamera(), nullptr);
    EXPECT_TRUE(upper->GetEngineCamera()->HasGivenViewport());
    EXPECT_EQ(upper->GetEngineCamera()->GetViewport().height, 240);
    upper->Release();
    manager->SetTarget(&target, false);
}

TEST_F(ModesFixture, TVModeSwitchesCamerasAlongTheGuidanceSamples) {
    CQW_HermiteCurveGraph spline;
    CCameraMng::AttachSpline(&spline);
    ASSERT_TRUE(manager->CreateGroup("TV"));
    CCameraItem* first = manager->NewCamera();
    first->m_iCameraId = 1;
    first->m_eMode = CCameraItem::MODE_TV;
    first->m_vPosition = GVector3(10.0f, 5.0f, 0.0f);
    CCameraItem* second = manager->NewCamera();
    second->m_iCameraId = 2;
    second->m_eMode = CCameraItem::MODE_TV;
    second->m_vPosition = GVector3(-10.0f, 6.0f, 40.0f);
    CQW_SplineInfo samples[2];
    samples[0].m_ucFileByte = 1;
    samples[1].m_ucFileByte = 2;
    target.camAI.poPrevSpline = &samples[0];
    Start();
    // The switch places the camera at once: the first camera id seen is a change.
    bool changed = false;
    ASSERT_TRUE(manager->SetMode(CCameraItem::MODE_TV, false, "TV", &changed, 0.0f));
    EXPECT_TRUE(changed);
    EXPECT_EQ(manager->GetCurrentItem(), first);
    EXPECT_FALSE(manager->Move(kFrame(), true, false));
    EXPECT_EQ(manager->GetEngineCamera()->GetLocalMatrix().GetTranslation(), first->m_vPosition);

    // Onto the next camera's samples: it becomes current, restarts and shows the car.
    second->m_bOverrideMode = true;
    second->m_eOverrideMode = CCameraItem::MODE_STARTING_GRID;
    second->m_vCameraOffset = GVector3(0.0f, 100.0f, 0.0f);
    target.visible = false;
    target.camAI.poPrevSpline = &samples[1];
    EXPECT_TRUE(manager->Move(kFrame(), true, false));
    EXPECT_EQ(manager->GetCurrentItem(), second);
    EXPECT_FALSE(second->m_bOverrideMode);
    EXPECT_TRUE(target.visible);
    EXPECT_EQ(manager->GetEngineCamera()->GetLocalMatrix().GetTranslation(), second->m_vPosition);
    // Without samples nothing changes.
    target.camAI.poPrevSpline = nullptr;
    EXPECT_FALSE(manager->Move(kFrame(), true, false));
    EXPECT_EQ(manager->GetCurrentItem(), second);
}

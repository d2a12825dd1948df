// The split screen: each car hidden in the viewport that follows it from a camera on the
// car that does not show it, shown everywhere else, its ghost opacity applied; and the
// race world's viewport records, one per camera manager with a target, two at most.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "CameraLib/CCameraItem.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/CQW_SprinklingOfWater.h"
#include "GameLib/World/CGameWorld.h"
#include "tests/GameLib/Race/CRaceRig.h"
#include "tests/GameLib/Race/CameraScope.h"

namespace RaceTest {
namespace {

// Camera settings slots: 0 on the car without showing it, 1 on the car showing it,
// 2 at focal 0.
constexpr int kInside = 0, kShown = 1, kNoFocal = 2;

class RaceViewports : public CRaceRig {
protected:
    RaceViewports() : cameras(false) {}
    // Two players in cars 0 and 1, a computer car 2; each car with its water spray.
    void SetUp() override {
        CRaceRig::SetUp();
        const bool show[] = {false, true, false};
        const float focal[] = {1.0f, 1.0f, 0.0f};
        for (int slot = 0; slot < 3; ++slot) {
            CCameraItem::m_aiCameraIndex[slot] = slot;
            CCameraItem::s_aosInfo[slot] = CCameraItem::SInfo();
            CCameraItem::s_aosInfo[slot].fFocal = focal[slot];
            CCameraItem::s_aosInfo[slot].bShowCar = show[slot];
        }
        Cars(3, 0x3);
        CreateRace();
        for (int k = 0; k < 3; ++k) {
            CQW_GraphicsComponent& g = Graphics(k);
            if (!g.GetSprinklingOfWater()) g.SetSprinklingOfWater(NOX_NEW CQW_SprinklingOfWater(&g));
            for (int side = 0; side < 2; ++side)
                waves.push_back(NOX::CObjects3dManager::Create<NOX::CModel3d>(NOX::CModel3d::kClassId));
            g.GetSprinklingOfWater()->Init(waves[2 * k], waves[2 * k + 1], nullptr, nullptr, &g);
        }
    }
    void TearDown() override {
        for (auto& m : managers) {
            crace->RemoveCameraMng(m.get());
            m->Deattach();
        }
        managers.clear();
        crace->GetWorld()->SetCurrentCamera(nullptr);
        for (NOX::CCamera* c : engineCameras) NOX::Release(c);
        CRaceRig::TearDown();
        for (NOX::CModel3d* w : waves) NOX::Release(w);
    }
    CQW_GraphicsComponent& Graphics(int k) { return *crace->GetBaseVehicleMng()->GetVehicle(k)->GetGraphicsComponent(); }
    // A camera manager with its own engine camera, following car target (-1: none) in
    // mode, at the settings slot given.
    RecordingCamera& Manager(int target, CCameraItem::EMode mode, int slot) {
        managers.emplace_back(new RecordingCamera(log, "m"));
        RecordingCamera& m = *managers.back();
        engineCameras.push_back(NOX::CCamera::Create());
        m.AttachTo(crace->GetWorld(), engineCameras.back());
        if (target >= 0) m.SetTarget(crace->GetBaseVehicleMng()->GetVehicle(target)->GetCameraComponent(), false);
        m.SetMode(mode, false, nullptr, nullptr, 0.0f);
        m.GetBuiltInItem()->m_iSettingsSlot = slot;
        EXPECT_TRUE(crace->AddCameraMng(&m));
        return m;
    }
    void DrawViewportOf(const RecordingCamera& m) {
        crace->GetWorld()->SetCurrentCamera(m.GetEngineCamera());
        CRace::HideObjsCallback(crace->GetWorld());
    }
    bool Shown(int k) {
        const bool parts = Graphics(k).ArePartsShown();
        const CQW_SprinklingOfWater* spray = Graphics(k).GetSprinklingOfWater();
        EXPECT_EQ(spray->IsHidden(), !parts) << k;
        // The spray's two models go with the car's parts.
        for (int side = 0; side < 2; ++side)
            EXPECT_EQ((spray->GetWave(side)->GetFlags() & NOX::eObject3dHidden) != 0, !parts) << k << " side " << side;
        return parts;
    }

    CameraScope cameras;
    std::vector<std::unique_ptr<RecordingCamera>> managers;
    std::vector<NOX::CCamera*> engineCameras;
    std::vector<NOX::CModel3d*> waves;  // the sprays' models
};

TEST_F(RaceViewports, EachCarIsHiddenOnlyInItsOwnViewportFromInside) {
    RecordingCamera& first = Manager(0, CCameraItem::MODE_REAR_NEAR, kInside);
    RecordingCamera& second = Manager(1, CCameraItem::MODE_REAR_NEAR, kShown);
    DrawViewportOf(first);
    EXPECT_FALSE(Shown(0));
    EXPECT_TRUE(Shown(1));
    EXPECT_TRUE(Shown(2));
    DrawViewportOf(second);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(Shown(k)) << k;
    // A camera that is no viewport's changes nothing.
    DrawViewportOf(first);
    crace->GetWorld()->SetCurrentCamera(nullptr);
    CRace::HideObjsCallback(crace->GetWorld());
    EXPECT_FALSE(Shown(0));
}

TEST_F(RaceViewports, TheCarIsShownUnderAnyOtherCamera) {
    struct Case {
        CCameraItem::EMode mode;
        int slot;
        bool lookBack;
        bool hidden;
    };
    const Case cases[] = {
        {CCameraItem::MODE_REAR_NEAR, kInside, false, true},
        {CCameraItem::MODE_INSIDE, kInside, true, true},         // looking back keeps the settings' rule
        {CCameraItem::MODE_REAR_NEAR, kShown, false, false},     // the settings show the car
        {CCameraItem::MODE_REAR_NEAR, kNoFocal, false, false},   // not a camera on the car
        {CCameraItem::MODE_STARTING_GRID, kInside, false, false},
        {CCameraItem::MODE_TV, kInside, false, false},           // no current camera item
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " slot " << c.slot);
        RecordingCamera& m = Manager(0, c.mode, c.slot);
        m.GetBuiltInItem()->m_bLookBack = c.lookBack;
        DrawViewportOf(m);
        EXPECT_EQ(Shown(0), !c.hidden);
        EXPECT_TRUE(Shown(1));
        crace->RemoveCameraMng(&m);
    }
}

TEST_F(RaceViewports, EachViewportAppliesAChangedGhostOpacity) {
    RecordingCamera& first = Manager(0, CCameraItem::MODE_REAR_NEAR, kShown);
    Graphics(2).SetAlpha(100);
    EXPECT_NE(Graphics(2).GetAppliedAlpha(), 100);
    DrawViewportOf(first);
    EXPECT_EQ(Graphics(2).GetAppliedAlpha(), 100);
    EXPECT_EQ(Graphics(2).GetAlpha(), 100);
}

// One record per camera manager with a target, in order, two at most: a third and a
// fourth manager have no record of their own.
TEST_F(RaceViewports, TheFrameFillsOneRecordPerManagerWithATarget) {
    Manager(-1, CCameraItem::MODE_REAR_NEAR, kShown);
    RecordingCamera& first = Manager(0, CCameraItem::MODE_REAR_NEAR, kInside);
    RecordingCamera& second = Manager(1, CCameraItem::MODE_REAR_NEAR, kShown);
    Manager(2, CCameraItem::MODE_REAR_NEAR, kShown);
    crace->Init();
    crace->StartRace();
    crace->Frame(1.0f / 60.0f);
    NOX::CGameWorld& world = *crace->GetWorld();
    ASSERT_EQ(world.GetNumViewportInfo(), 2u);
    const RecordingCamera* expected[] = {&first, &second};
    for (int v = 0; v < 2; ++v) {
        SCOPED_TRACE(v);
        const NOX::SViewportInfo& info = world.GetViewportInfos()[v];
        EXPECT_EQ(info.m_uiTargetTag, reinterpret_cast<uintptr_t>(expected[v]->GetEngineCamera()));
        CCameraItem* item = expected[v]->GetCurrentItem();
        const CQW_CamBehavData* data = item->GetCamBehavData();
        const NOX::GVector3 eye = data->GetCameraPosition() + data->GetCameraDirection();
        EXPECT_EQ(info.m_vEyePosition, eye);
        EXPECT_EQ(info.m_uiCameraValue, reinterpret_cast<uintptr_t>(&item->GetCameraInfos()->vCameraPos));
        NOX::GMatrix projection;
        Car(v).GetMatrixYProjection(projection);
        EXPECT_EQ(0, std::memcmp(&info.m_mTargetYProjection, &projection, sizeof projection));
    }
    // Without a current item the eye is the followed car's own position.
    first.SetMode(CCameraItem::MODE_TV, false, nullptr, nullptr, 0.0f);
    Graphics(0).SetWorldMatrix(NOX::GMatrix(NOX::GMatrix::IdentityFlag));
    crace->Frame(1.0f / 60.0f);
    EXPECT_EQ(world.GetViewportInfos()[0].m_vEyePosition, Graphics(0).GetPosition());
    EXPECT_EQ(world.GetViewportInfos()[0].m_uiCameraValue, 0u);
}

}  // namespace
}  // namespace RaceTest

// The after-effects as the game library registers them and the race world holds them:
// the five classes made by id through a world's manager and the sprite's and the worlds'
// registrations logged in their order; Uninit twice harmless; an initialised race world's
// effects with their textures and grid, one nitro effect per viewport made by AddCamera
// and given back by RemoveCamera, the nitro's texture index with one and with two human
// players, and nothing left allocated once the world goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "Core/TRegistry.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/ITexture2d.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/World/AfxAAQuincunx.h"
#include "GameLib/World/AfxFrame.h"
#include "GameLib/World/AfxHeat.h"
#include "GameLib/World/AfxMotionBlur.h"
#include "GameLib/World/AfxNitro.h"
#include "GameLib/World/AfxWaterMirror.h"
#include "GameLib/World/CGameWorld.h"
#include "tests/Engine/Support/HeapWatch.h"
#include "tests/GameLib/World/WorldRig.h"
#include "tests/Support/LogCapture.h"

using namespace NOX;

namespace {

// A race with two human players (its screen split) or one.
class SplitRace : public CRace {
public:
    explicit SplitRace(bool split) { m_iNumHumans = split ? 2 : 1; }
};

// A camera with the given viewport.
CCamera* CameraOver(const SViewport& viewport) {
    CCamera* camera = CCamera::Create();
    camera->SetViewport(viewport);
    return camera;
}

}  // namespace

TEST(AfterEffectsSetUp, TheGameLibraryRegistersItsClassesInOrder) {
    TestSupport::LogCapture log;
    CGameWorld::Register();
    const std::string text = log.Text();
    std::vector<std::string> ids;
    const std::string key = "registering class id 0x";
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        ids.push_back(text.substr(at + key.size(), 8));
    }
    const std::vector<std::string> expected = {"BABE379E", "BABE812B", "BABEEF09", "BABE09AB", "10EFBABE",
                                               "BABEA569", "BABE0894", "BABE1235", "EBA0BABE"};
    EXPECT_EQ(ids, expected);
}

TEST(AfterEffectsSetUp, EachIdGivesItsClassThroughAWorldsManager) {
    GameWorldTest::RegisterWorldClasses();
    EngineTest::HeapWatch heaps;
    {
        AfterFXManager manager;
        struct Case {
            u32 id;
            bool (*isClass)(AfterFXBase*);
        };
        const Case cases[] = {
            {0xBABE09ABu, [](AfterFXBase* e) { return dynamic_cast<AfxWaterMirror*>(e) != nullptr; }},
            {0x10EFBABEu, [](AfterFXBase* e) { return dynamic_cast<AfxHeat*>(e) != nullptr; }},
            {0xBABEA569u, [](AfterFXBase* e) { return dynamic_cast<AfxNitro*>(e) != nullptr; }},
            {0xBABE0894u, [](AfterFXBase* e) { return dynamic_cast<AfxMotionBlur*>(e) != nullptr; }},
            {0xBABE1235u, [](AfterFXBase* e) { return dynamic_cast<AfxAAQuincunx*>(e) != nullptr; }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.id);
            AfterFXBase* effect = manager.Create(c.id);
            ASSERT_NE(effect, nullptr);
            EXPECT_TRUE(c.isClass(effect));
            EXPECT_EQ(effect->GetClassId(), c.id);
            EXPECT_EQ(effect->GetRefCount(), 2);  // the caller's and the manager's
            Release(effect);
        }
        EXPECT_EQ(manager.GetSize(), 5u);
    }
    EXPECT_TRUE(heaps.Balanced());
}

// Uninit twice gives each texture back once; CommitChanges and the base Update change
// nothing of what the effects keep.
TEST(AfterEffectsSetUp, UninitTwiceIsHarmless) {
    GameWorldTest::RegisterWorldClasses();
    EngineTest::HeapWatch heaps;
    ITexture2d* texture = AfxFrame::MakeTexture(8, 8);
    ASSERT_NE(texture, nullptr);
    AfxWaterMirror* mirror = static_cast<AfxWaterMirror*>(AfxWaterMirror::Create());
    AfxMotionBlur* blur = static_cast<AfxMotionBlur*>(AfxMotionBlur::Create());
    AfxAAQuincunx* aa = static_cast<AfxAAQuincunx*>(AfxAAQuincunx::Create());
    mirror->SetTexture(texture);
    blur->SetTexture(texture);
    aa->SetTexture(texture);
    EXPECT_EQ(texture->GetRefCount(), 4);
    float t = 1.0f, dt = 0.5f;
    mirror->CommitChanges();
    mirror->Update(t, dt);
    blur->SetLastCopyFrame(7);
    blur->Update(t, dt);
    blur->CommitChanges();
    EXPECT_EQ(mirror->GetTexture(), texture);
    EXPECT_EQ(blur->GetLastCopyFrame(), 7u);
    EXPECT_EQ(t, 1.0f);
    EXPECT_EQ(dt, 0.5f);
    for (int i = 0; i < 2; ++i) {
        mirror->Uninit();
        blur->Uninit();
        aa->Uninit();
    }
    EXPECT_EQ(texture->GetRefCount(), 1);
    EXPECT_EQ(mirror->GetTexture(), nullptr);

    AfxHeat* heat = static_cast<AfxHeat*>(AfxHeat::Create());
    EXPECT_TRUE(heat->Init(4, 2, 64, 32));
    heat->Uninit();
    heat->Uninit();
    EXPECT_EQ(heat->GetPositions(), nullptr);
    EXPECT_EQ(heat->GetTexture(), nullptr);

    AfxNitro* first = static_cast<AfxNitro*>(AfxNitro::Create());
    AfxNitro* second = static_cast<AfxNitro*>(AfxNitro::Create());
    first->Init(SViewport{0, 0, 16, 16});
    second->Init(SViewport{0, 0, 16, 16});
    EXPECT_EQ(AfxNitro::GetRefCount(), 2);
    first->Uninit();
    first->Uninit();  // still counted once
    EXPECT_EQ(AfxNitro::GetRefCount(), 1);
    EXPECT_NE(AfxNitro::GetTexture(0), nullptr);
    second->Uninit();
    EXPECT_EQ(AfxNitro::GetRefCount(), 0);
    EXPECT_EQ(AfxNitro::GetTexture(0), nullptr);

    for (AfterFXBase* effect : std::vector<AfterFXBase*>{mirror, blur, aa, heat, first, second}) Release(effect);
    Release(texture);
    EXPECT_TRUE(heaps.Balanced());
}

TEST(AfterEffectsSetUp, AnInitialisedRaceWorldHoldsItsEffectsAndLeavesNothing) {
    GameWorldTest::RegisterWorldClasses();
    CCamera* cameras[2] = {CameraOver(SViewport{0, 0, 640, 240}), CameraOver(SViewport{0, 240, 640, 240})};
    EngineTest::HeapWatch heaps;
    CGameWorld* world = static_cast<CGameWorld*>(CGameWorld::Create());
    ASSERT_EQ(world->Initialize(), 1);
    // Without an engine the display is 640 x 480.
    struct Size {
        const ITexture2d* texture;
        u32 width, height;
    };
    ASSERT_NE(world->GetAfxWaterMirror(), nullptr);
    ASSERT_NE(world->GetAfxMotionBlur(), nullptr);
    ASSERT_NE(world->GetAfxHeat(), nullptr);
    ASSERT_NE(world->GetAfxAAQuincunx(), nullptr);
    const Size sizes[] = {{world->GetAfxWaterMirror()->GetTexture(), 640, 480},
                          {world->GetAfxMotionBlur()->GetTexture(), 320, 240},
                          {world->GetAfxHeat()->GetTexture(), 640, 480},
                          {world->GetAfxAAQuincunx()->GetTexture(), 640, 480}};
    for (const Size& s : sizes) {
        ASSERT_NE(s.texture, nullptr);
        EXPECT_EQ(s.texture->GetWidth(0), s.width);
        EXPECT_EQ(s.texture->GetHeight(0), s.height);
    }
    const AfxHeat& heat = *world->GetAfxHeat();
    EXPECT_EQ(heat.GetColumns(), 20u);
    EXPECT_EQ(heat.GetRows(), 3u);
    EXPECT_EQ(heat.GetNumTriangles(), 76u);
    EXPECT_EQ(world->GetAfterFXManager().GetSize(), 4u);

    // One nitro effect per camera, the shared copy at the first viewport's size.
    world->AddCamera(cameras[0]);
    world->AddCamera(cameras[1]);
    ASSERT_EQ(world->GetAfxNitro().size(), 2u);
    for (AfxNitro* nitro : world->GetAfxNitro()) {
        ASSERT_NE(nitro, nullptr);
        EXPECT_TRUE(nitro->IsInitialised());
        EXPECT_EQ(nitro->GetTextureIndex(), 0);  // no split-screen race runs
    }
    EXPECT_EQ(AfxNitro::GetRefCount(), 2);
    ASSERT_NE(AfxNitro::GetTexture(0), nullptr);
    EXPECT_EQ(AfxNitro::GetTexture(0)->GetWidth(0), 640u);
    EXPECT_EQ(AfxNitro::GetTexture(0)->GetHeight(0), 240u);
    EXPECT_EQ(AfxNitro::GetTexture(1), nullptr);
    // Removing a viewport uninitialises its nitro effect.
    AfxNitro* second = world->GetAfxNitro()[1];
    AddRef(second);
    EXPECT_TRUE(world->RemoveCamera(cameras[1]));
    EXPECT_EQ(world->GetAfxNitro().size(), 1u);
    EXPECT_FALSE(second->IsInitialised());
    EXPECT_EQ(AfxNitro::GetRefCount(), 1);
    Release(second);

    Release(world);
    EXPECT_EQ(AfxNitro::GetRefCount(), 0);
    EXPECT_EQ(AfxNitro::GetTexture(0), nullptr);
    EXPECT_TRUE(heaps.Balanced());
    for (CCamera*& camera : cameras) Release(camera);
}

TEST(AfterEffectsSetUp, TwoHumanPlayersUseBothFrameCopies) {
    GameWorldTest::RegisterWorldClasses();
    CCamera* cameras[2] = {CameraOver(SViewport{0, 0, 640, 240}), CameraOver(SViewport{0, 240, 640, 240})};
    for (bool split : {false, true}) {
        SCOPED_TRACE(split);
        SplitRace race(split);
        CGameWorld* world = static_cast<CGameWorld*>(CGameWorld::Create());
        ASSERT_EQ(world->Initialize(), 1);
        world->AddCamera(cameras[0]);
        world->AddCamera(cameras[1]);
        ASSERT_EQ(world->GetAfxNitro().size(), 2u);
        EXPECT_EQ(world->GetAfxNitro()[0]->GetTextureIndex(), 0);
        EXPECT_EQ(world->GetAfxNitro()[1]->GetTextureIndex(), split ? 1 : 0);
        EXPECT_EQ(AfxNitro::GetTexture(1) != nullptr, split);
        Release(world);
    }
    for (CCamera*& camera : cameras) Release(camera);
}

// A camera that has no part of the screen yet gets a nitro copy of the whole display.
TEST(AfterEffectsSetUp, ACameraWithoutItsViewportGetsTheDisplaysCopy) {
    GameWorldTest::RegisterWorldClasses();
    CCamera* camera = CCamera::Create();
    CGameWorld* world = static_cast<CGameWorld*>(CGameWorld::Create());
    world->AddCamera(camera);
    ASSERT_NE(AfxNitro::GetTexture(0), nullptr);
    EXPECT_EQ(AfxNitro::GetTexture(0)->GetWidth(0), AfxFrame::kScreenWidth);
    EXPECT_EQ(AfxNitro::GetTexture(0)->GetHeight(0), AfxFrame::kScreenHeight);
    Release(world);
    Release(camera);
}

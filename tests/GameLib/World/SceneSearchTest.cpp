// The scene searches kept beside the race: a model of the imported track by name (only
// models, in list order, top level only), a model under a root (children first, root
// last), and a model hidden and shown again.
#include <gtest/gtest.h>

#include "Core/NoxNew.h"
#include "Engine/Scene/CModel3d.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "GameLib/World/CGameWorld.h"
#include "GameLib/World/SceneSearch.h"
#include "tests/GameLib/World/WorldRig.h"

namespace {

class SceneSearch : public ::testing::Test {
protected:
    void SetUp() override {
        GameWorldTest::RegisterWorldClasses();
        world = static_cast<NOX::CGameWorld*>(NOX::CGameWorld::Create());
        ASSERT_EQ(world->Initialize(), 1);
        ASSERT_NE(world->GetStaticWorld(), nullptr);
    }
    void TearDown() override { NOX::Release(world); }
    // A model of the track's top level; the list holds it from here.
    NOX::CModel3d* TrackModel(const char* name) {
        NOX::CModel3d* model = GameWorldTest::Model(name);
        NOX::CModel3d* held = model;
        world->GetStaticWorld()->GetObjects3dManager()->Add(model);
        NOX::Release(model);
        return held;
    }
    NOX::CGameWorld* world = nullptr;
};

TEST_F(SceneSearch, AModelOfTheTrackByName) {
    NOX::CObject3d* plain = NOX_NEW NOX::CObject3d;  // not a model: passed over
    plain->SetName(NOX::GString("Sky"));
    world->GetStaticWorld()->GetObjects3dManager()->Add(plain);
    NOX::Release(plain);
    NOX::CModel3d* first = TrackModel("Sky");
    TrackModel("Sky");
    NOX::CModel3d* nested = GameWorldTest::Model("Deep");
    ASSERT_TRUE(first->AddChild(nested));
    NOX::Release(nested);
    EXPECT_EQ(__NOX__FindStaticModel(world, "Sky", nullptr), first);
    EXPECT_EQ(__NOX__FindStaticModel(world, "Deep", nullptr), nullptr);  // top level only
    EXPECT_EQ(__NOX__FindStaticModel(world, "None", nullptr), nullptr);
    EXPECT_EQ(__NOX__FindStaticModel(world, nullptr, nullptr), nullptr);
    // Only a race world has a track to search.
    EXPECT_EQ(__NOX__FindStaticModel(world->GetStaticWorld(), "Sky", nullptr), nullptr);
}

TEST_F(SceneSearch, UnderARootChildrenAreFoundBeforeTheirNode) {
    NOX::CModel3d* root = GameWorldTest::Model("Lamp");
    NOX::CModel3d* child = GameWorldTest::Model("Pole");
    NOX::CModel3d* grandchild = GameWorldTest::Model("Lamp");
    ASSERT_TRUE(root->AddChild(child));
    ASSERT_TRUE(child->AddChild(grandchild));
    EXPECT_EQ(__NOX__FindStaticModel(world, "Lamp", root), grandchild);
    EXPECT_EQ(__NOX__FindStaticModel(world, "Pole", root), child);
    EXPECT_EQ(__NOX__FindStaticModel(nullptr, "Lamp", grandchild), grandchild);
    EXPECT_EQ(__NOX__FindStaticModel(world, "None", root), nullptr);
    for (NOX::CModel3d* m : {grandchild, child, root}) NOX::Release(m);
}

TEST_F(SceneSearch, AModelHiddenAndShownKeepsItsOtherFlags) {
    NOX::CModel3d* model = GameWorldTest::Model("Cone", true);
    __NOX__ModelSetHidden(model, true);
    EXPECT_EQ(model->GetFlags() & (NOX::eObject3dHidden | NOX::eObject3dAlpha), NOX::eObject3dHidden | NOX::eObject3dAlpha);
    __NOX__ModelSetHidden(model, false);
    EXPECT_EQ(model->GetFlags() & NOX::eObject3dHidden, 0u);
    EXPECT_NE(model->GetFlags() & NOX::eObject3dAlpha, 0u);
    __NOX__ModelSetHidden(nullptr, true);
    NOX::Release(model);
}

}  // namespace

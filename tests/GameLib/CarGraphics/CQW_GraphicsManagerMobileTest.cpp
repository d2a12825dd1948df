// The graphics manager's movable objects: found by their numbered names in the race
// world, placed from their models, and simulated on a flat map until they sleep.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "Core/GMatrix.h"
#include "Core/GString.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/Scene/CNullObject.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/World/CGameWorld.h"
#include "tests/GameLib/Rigs/MobObjRig.h"

using NOX::GVector3;

namespace {

class MobileModels : public ::testing::Test {
protected:
    void SetUp() override {
        world = NOX_NEW NOX::CGameWorld;
        graphics.SetScene(world);
        graphics.SetMobObjMngr(&rig.manager);
    }
    void TearDown() override { NOX::Release(world); }

    // A model under the name, its box from the model's frame, placed by scale, turn about
    // the vertical (degrees) and position.
    NOX::CModel3d* Model(const char* name, const GVector3& min, const GVector3& max, float scale,
                         float turn, const GVector3& at) {
        NOX::CModel3d* model = NOX_NEW NOX::CModel3d;
        model->SetName(NOX::GString(name));
        const GVector3 size = max - min;
        model->SetLocalBoundingBox(NOX::CAABoundingBox((max + min) * 0.5f, size.x, size.y, size.z));
        NOX::GMatrix m;
        m.BuildSRT(GVector3(scale, scale, scale), NOX::GQuaternion(0.0f, turn, 0.0f, NOX::eEulerDegFlag), at);
        model->SetLocalMatrix(m);
        world->GetObjects3dManager()->Add(model);
        NOX::Release(model);
        return model;
    }

    NOX::CGameWorld* world = nullptr;
    CQW_GraphicsManager graphics;
    MobObjTest::Rig rig;
};

TEST_F(MobileModels, NumberedModelsBecomeObjectsUpToTheFirstMissingNumber) {
    char name[32];
    for (int i = 0; i < 10; ++i) {
        std::snprintf(name, sizeof name, "MO_Cone%02d", i);
        Model(name, MobObjTest::kConeMin, MobObjTest::kConeMax, 1.0f, 0.0f, GVector3(-20.0f + 4.0f * i, -0.01f, 0.0f));
    }
    for (int i = 0; i < 5; ++i) {
        std::snprintf(name, sizeof name, "MO_Box%02d", i);
        Model(name, MobObjTest::kBoxMin, MobObjTest::kBoxMax, 1.0f, 30.0f, GVector3(-20.0f + 8.0f * i, -0.01f, 10.0f));
    }
    Model("MO_Box06", MobObjTest::kBoxMin, MobObjTest::kBoxMax, 1.0f, 0.0f, GVector3(0.0f, 0.0f, 30.0f));
    // A node without a box under a barrier's name is passed over; the next number counts.
    NOX::CNullObject* null = NOX_NEW NOX::CNullObject;
    null->SetName(NOX::GString("MO_Barrier00"));
    world->GetObjects3dManager()->Add(null);
    NOX::Release(null);
    Model("MO_Barrier01", MobObjTest::kBoxMin, MobObjTest::kBoxMax, 2.0f, 90.0f, GVector3(0.0f, -0.02f, -10.0f));

    EXPECT_EQ(graphics.LoadRigidBody("MO_Cone", 0), 1);
    EXPECT_EQ(graphics.LoadRigidBody("MO_Box", 1), 1);
    EXPECT_EQ(graphics.LoadRigidBody("MO_Barrier", 1), 1);
    ASSERT_EQ(rig.manager.GetCount(), 10 + 5 + 1) << "MO_Box06 comes after a missing number";
    int cones = 0;
    for (CQW_BiListElement* e = rig.manager.GetFirstElement(); e; e = e->GetNext()) {
        cones += dynamic_cast<CQW_MobObjCone*>(e) != nullptr;
    }
    EXPECT_EQ(cones, 10);

    // The barrier, last loaded, heads the list: scale 2, a quarter turn, its centre half
    // its (unscaled) height above its origin, and drawn where its model stands.
    CQW_MobObj* barrier = static_cast<CQW_MobObj*>(rig.manager.GetFirstElement());
    EXPECT_NEAR(barrier->GetLocalVertexBuf()[0].x, 1.0f, 1e-5f);
    EXPECT_NEAR(barrier->GetRef().m_aAxis[0].z, -1.0f, 1e-5f);
    EXPECT_NEAR(barrier->GetRef().m_vPosition.y, -0.02f + 0.5f, 1e-5f);
    NOX::GMatrix drawn;
    barrier->GetGraphicMatrix(drawn);
    const NOX::GMatrix& placed = barrier->Get3dModel()->GetWorldMatrix();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(drawn.m[i], placed.m[i], 1e-5f) << i;

    // On a flat map, woken for a second, they stay upright on the ground and fall asleep,
    // the sleeping ones always behind the awake ones.
    ASSERT_TRUE(rig.LoadFlat());
    rig.Start();
    for (CQW_BiListElement* e = rig.manager.GetFirstElement(); e; e = e->GetNext()) {
        static_cast<CQW_MobObj*>(e)->SetPhysicCounterForAllObj(60);
    }
    int steps = 0;
    for (; steps < 200; ++steps) {
        rig.Step();
        ASSERT_TRUE(rig.AwakeFirst()) << "step " << steps;
        if (static_cast<CQW_MobObj*>(rig.manager.GetFirstElement())->GetPhysicCounter() <= 0) break;
    }
    ASSERT_LT(steps, 200);
    for (CQW_BiListElement* e = rig.manager.GetFirstElement(); e; e = e->GetNext()) {
        const CQW_MobObj* o = static_cast<CQW_MobObj*>(e);
        EXPECT_GT(o->GetRef().m_aAxis[1].y, 0.999f);
        int onGround = 0;
        for (int v = 0; v < o->GetNumVertices(); ++v) onGround += std::fabs(o->GetGlobalVertexBuf()[v].y) < 0.01f;
        EXPECT_GE(onGround, 3);
    }
}

TEST_F(MobileModels, WithoutAManagerOrAKindNothingIsMade) {
    NOX::CModel3d* model = Model("MO_Cone00", MobObjTest::kConeMin, MobObjTest::kConeMax, 1.0f, 0.0f, GVector3::ZERO);
    graphics.LoadMobile(model, 2);
    EXPECT_EQ(rig.manager.GetCount(), 0);
    graphics.SetMobObjMngr(nullptr);
    graphics.LoadRigidBody("MO_Cone", 0);
    EXPECT_EQ(rig.manager.GetCount(), 0);
}

}  // namespace

namespace {

TEST_F(MobileModels, HidingARigidBodyHidesItsNullObjectWithEverythingBelow) {
    const GVector3 at(0.0f, 0.0f, 0.0f);
    // A plain model of the name comes first in the list: only the null object counts.
    Model("Gate", MobObjTest::kBoxMin, MobObjTest::kBoxMax, 1.0f, 0.0f, at);
    const NOX::CObject3d* plain = world->GetObjects3dManager()->GetAt(world->GetObjects3dManager()->GetSize() - 1);
    NOX::CNullObject* gate = NOX_NEW NOX::CNullObject;
    gate->SetName(NOX::GString("Gate"));
    NOX::CModel3d* post = NOX_NEW NOX::CModel3d;
    NOX::CModel3d* bar = NOX_NEW NOX::CModel3d;
    gate->AddChild(post);
    post->AddChild(bar);
    world->GetObjects3dManager()->Add(gate);
    NOX::CNullObject* other = NOX_NEW NOX::CNullObject;
    other->SetName(NOX::GString("Gate"));
    world->GetObjects3dManager()->Add(other);
    auto hidden = [](const NOX::CObject3d* node) { return (node->GetFlags() & NOX::eObject3dHidden) != 0; };

    graphics.HideRigidBody("Gate");
    EXPECT_TRUE(hidden(gate));
    EXPECT_TRUE(hidden(post));
    EXPECT_TRUE(hidden(bar));
    EXPECT_FALSE(hidden(plain));
    EXPECT_FALSE(hidden(other));  // only the first
    graphics.HideRigidBody("NoSuchThing");
    for (NOX::CObject3d* node : {static_cast<NOX::CObject3d*>(gate), static_cast<NOX::CObject3d*>(other),
                                 static_cast<NOX::CObject3d*>(post), static_cast<NOX::CObject3d*>(bar)})
        NOX::Release(node);
}

}  // namespace

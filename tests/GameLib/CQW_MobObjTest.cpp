/*
 * Checks the movable objects, a cone and a box, and the manager that collects them. The Rig
 * creates each object from a model box, a position and, for the box, a scale and a rotation; the
 * tests then read its body state through GetRef. The impulse calls change that same state, so
 * their expected values add up from one call to the next. The manager builds its array and its
 * distances in Initialize, so objects have to be added before that call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/GameLib/MobObjRig.h"

namespace {

using MobObjTest::kStep;
using MobObjTest::Rig;
using NOX::GVector3;

void ExpectNear(const GVector3& a, const GVector3& b, float tolerance = 1.0e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(MobObjShape, ConeAndBoxFromTheirModelBoxes) {
    Rig rig;
    // Model origin away from the world origin, so that offsets are seen.
    const GVector3 origin(3.0f, 1.0f, -2.0f);
    CQW_MobObjCone* cone = rig.Cone(origin);
    const GVector3* v = cone->GetLocalVertexBuf();
    // Vertices are relative to the body's centre, which lies 0.15 above the model origin. The base
    // is therefore at -0.15 and the tip at 0.35, for a height of 0.5. The radius below is the
    // distance to the tip, as a base corner is only about 0.32 away.
    ExpectNear(v[0], GVector3(0.2f, -0.15f, -0.2f));
    ExpectNear(v[2], GVector3(-0.2f, -0.15f, 0.2f));
    ExpectNear(v[4], GVector3(0.0f, 0.35f, 0.0f));
    EXPECT_NEAR(cone->GetRadius(), 0.35f, 1e-6f);
    ExpectNear(cone->GetRef().m_vPosition, origin + GVector3(0.0f, 0.15f, 0.0f));
    EXPECT_EQ(cone->GetRef().m_fMass, 4.0f);
    EXPECT_EQ(cone->GetRef().m_fInvMass, 0.25f);
    EXPECT_EQ(cone->GetPhysicCounter(), 1);
    EXPECT_EQ(cone->GetGraphicUpdate(), 1);
    NOX::GMatrix m;
    // The graphic matrix undoes the shift to the centre, so the model is drawn at its own origin
    // again.
    cone->GetGraphicMatrix(m);
    ExpectNear(m.GetTranslation(), origin);

    // A box of scale 2 turned a quarter about x: its centre is half a unit (unscaled)
    // along its axis 1 from the model origin.
    const NOX::GQuaternion quarter(GVector3(1.0f, 0.0f, 0.0f), 1.5707963f, NOX::eEulerRadFlag);
    CQW_MobObjDist* box = rig.Add<CQW_MobObjDist>(origin, MobObjTest::kBoxMin, MobObjTest::kBoxMax,
                                                  GVector3(2.0f, 2.0f, 2.0f), quarter);
    const GVector3* c = box->GetLocalVertexBuf();
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(std::fabs(c[i].x), 1.0f, 1e-6f) << i;
        EXPECT_NEAR(std::fabs(c[i].y), 1.0f, 1e-6f) << i;
        EXPECT_NEAR(std::fabs(c[i].z), 1.0f, 1e-6f) << i;
        EXPECT_EQ(c[i].y < 0.0f, i < 4) << "0 to 3 are the bottom face";
    }
    EXPECT_NEAR(box->GetRadius(), 0.8660254f, 1e-6f);
    ExpectNear(box->GetRef().m_vPosition - origin, box->GetRef().m_aAxis[1] * 0.5f);
    box->GetGraphicMatrix(m);
    ExpectNear(m.GetTranslation(), origin);
    // The scale is in the length of the matrix axes, while the body's own axes stay at length one.
    ExpectNear(m.GetYAxis(), box->GetRef().m_aAxis[1] * 2.0f);
}

TEST(MobObjShape, TrackImpulsesAreCappedFrictionImpulsesAreNot) {
    Rig rig;
    CQW_MobObjCone* cone = rig.Cone(GVector3::ZERO);
    const GVector3 up(0.0f, 1.0f, 0.0f), arm(0.0f, 0.0f, 0.0f);
    // 80 is cut to 50, the most a single call adds.
    cone->ApplyTrackImpulse(80.0f, up, arm);
    EXPECT_FLOAT_EQ(cone->GetRef().m_vMomentum.y, 50.0f);
    // A negative impulse is ignored. The arm is not zero here, so any part that got through would
    // also show in the angular momentum.
    cone->ApplyTrackImpulse(-1.0f, up, GVector3(1.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(cone->GetRef().m_vMomentum.y, 50.0f);
    EXPECT_EQ(cone->GetRef().m_vAngularMomentum.Length2(), 0.0f);
    EXPECT_EQ(cone->ApplyCarImpulse(0.0f, up, arm), 0);
    // The car impulse has the same cap: 70 adds 50 to the 50 already there. The return value tells
    // whether an impulse was applied, hence 0 for the zero one.
    EXPECT_EQ(cone->ApplyCarImpulse(70.0f, up, arm), 1);
    EXPECT_FLOAT_EQ(cone->GetRef().m_vMomentum.y, 100.0f);
    cone->ApplyFrictionImpulse(120.0f, GVector3(1.0f, 0.0f, 0.0f), arm);
    EXPECT_FLOAT_EQ(cone->GetRef().m_vMomentum.x, 120.0f);
    // Momentum 120 times the inverse mass 0.25 gives 30, without a simulation step in between.
    EXPECT_FLOAT_EQ(cone->GetRef().m_vVelocity.x, 30.0f);  // the motion follows at once
}

TEST(MobObjManager, InitializeWithoutObjectsStaysDisabled) {
    CQW_MobObjMngr manager;
    EXPECT_FALSE(manager.Initialize());
    EXPECT_FALSE(manager.IsEnabled());
    EXPECT_EQ(manager.GetMobObjArray(), nullptr);
}

TEST(MobObjManager, InitializeTakesTheLargestRadius) {
    Rig rig;
    CQW_MobObjCone* cone = rig.Cone(GVector3::ZERO);
    // The box has the larger radius, about 0.87 against 0.35, so the margin and the inner distance
    // must both come from it.
    CQW_MobObjDist* box = rig.Box(GVector3(5.0f, 0.0f, 0.0f));
    ASSERT_TRUE(rig.manager.Initialize());
    EXPECT_TRUE(rig.manager.IsEnabled());
    ASSERT_EQ(rig.manager.GetNumObjects(), 2);
    EXPECT_EQ(rig.manager.GetMobObjArray()[0], box);  // list order: the last pushed first
    EXPECT_EQ(rig.manager.GetMobObjArray()[1], cone);
    EXPECT_FLOAT_EQ(rig.manager.GetMargin(), box->GetRadius());
    EXPECT_FLOAT_EQ(rig.manager.GetInnerSquaredDistance(), box->GetSquaredRadius());
}

}  // namespace

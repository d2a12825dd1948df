/*
 * Checks cones and boxes without a car: their shape, the impulses on them, the manager's list, and
 * contact with a flat track and with each other. Where ground is needed, the map is loaded first,
 * the objects are added next and Start comes last; then either Step runs whole steps or single
 * manager calls are made. A test that writes into a body refreshes what depends on it, with
 * UpdateAuxVars for the motion and UpdateVertices for the corners. The physic counter runs through
 * most of it: above 0 an object is awake, at 0 it sleeps, and the list keeps the awake ones in
 * front.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/GameLib/Rigs/MobObjRig.h"

namespace {

using MobObjTest::kStep;
using MobObjTest::Rig;
using NOX::GVector3;

// Each component has its own tolerance, so this does not bound the distance between the points. A
// tolerance of 0 asks for equal values.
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
    // Local vertices are relative to the centre of mass: the base lies 0.15 below it and the apex
    // 0.35 above, which puts the centre at 0.3 of the height of 0.5.
    ExpectNear(v[0], GVector3(0.2f, -0.15f, -0.2f));
    ExpectNear(v[2], GVector3(-0.2f, -0.15f, 0.2f));
    ExpectNear(v[4], GVector3(0.0f, 0.35f, 0.0f));
    // The farthest vertex decides: the apex at 0.35, against sqrt(0.04 + 0.0225 + 0.04) = 0.32 for
    // a base corner.
    EXPECT_NEAR(cone->GetRadius(), 0.35f, 1e-6f);
    ExpectNear(cone->GetRef().m_vPosition, origin + GVector3(0.0f, 0.15f, 0.0f));
    EXPECT_EQ(cone->GetRef().m_fMass, 4.0f);
    EXPECT_EQ(cone->GetRef().m_fInvMass, 0.25f);
    EXPECT_EQ(cone->GetPhysicCounter(), 1);
    EXPECT_EQ(cone->GetGraphicUpdate(), 1);
    NOX::GMatrix m;
    cone->GetGraphicMatrix(m);
    // The body sits 0.15 above the model origin, and the graphic matrix takes that offset back, so
    // the model is drawn where it was placed.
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
    // sqrt(3) x 0.5, the half diagonal of the unscaled box, although the corners above are at
    // scale 2.
    EXPECT_NEAR(box->GetRadius(), 0.8660254f, 1e-6f);
    ExpectNear(box->GetRef().m_vPosition - origin, box->GetRef().m_aAxis[1] * 0.5f);
    box->GetGraphicMatrix(m);
    ExpectNear(m.GetTranslation(), origin);
    ExpectNear(m.GetYAxis(), box->GetRef().m_aAxis[1] * 2.0f);
}

TEST(MobObjShape, TrackImpulsesAreCappedFrictionImpulsesAreNot) {
    Rig rig;
    CQW_MobObjCone* cone = rig.Cone(GVector3::ZERO);
    const GVector3 up(0.0f, 1.0f, 0.0f), arm(0.0f, 0.0f, 0.0f);
    // 80 is cut to the cap of 50. The arm is zero, so there is no spin.
    cone->ApplyTrackImpulse(80.0f, up, arm);
    EXPECT_FLOAT_EQ(cone->GetRef().m_vMomentum.y, 50.0f);
    // A negative length is ignored. The arm is not zero here, so that an impulse wrongly applied
    // would show in the angular momentum as well: (1, 0, 0) x (0, -1, 0) = (0, 0, -1).
    cone->ApplyTrackImpulse(-1.0f, up, GVector3(1.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(cone->GetRef().m_vMomentum.y, 50.0f);
    EXPECT_EQ(cone->GetRef().m_vAngularMomentum.Length2(), 0.0f);
    EXPECT_EQ(cone->ApplyCarImpulse(0.0f, up, arm), 0);
    // The car's impulse has the same cap: 70 adds only 50 to the 50 already there. The result says
    // whether an impulse was applied, hence the 0 for a length of zero.
    EXPECT_EQ(cone->ApplyCarImpulse(70.0f, up, arm), 1);
    EXPECT_FLOAT_EQ(cone->GetRef().m_vMomentum.y, 100.0f);
    // Applied in full: momentum 120 over the mass of 4 gives a velocity of 30.
    cone->ApplyFrictionImpulse(120.0f, GVector3(1.0f, 0.0f, 0.0f), arm);
    EXPECT_FLOAT_EQ(cone->GetRef().m_vMomentum.x, 120.0f);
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
    CQW_MobObjDist* box = rig.Box(GVector3(5.0f, 0.0f, 0.0f));
    ASSERT_TRUE(rig.manager.Initialize());
    EXPECT_TRUE(rig.manager.IsEnabled());
    ASSERT_EQ(rig.manager.GetNumObjects(), 2);
    EXPECT_EQ(rig.manager.GetMobObjArray()[0], box);  // list order: the last pushed first
    EXPECT_EQ(rig.manager.GetMobObjArray()[1], cone);
    // One margin serves for objects of different sizes, so it has to be the larger radius; with
    // the cone's, the box's corners would stick out of it.
    EXPECT_FLOAT_EQ(rig.manager.GetMargin(), box->GetRadius());
    EXPECT_FLOAT_EQ(rig.manager.GetInnerSquaredDistance(), box->GetSquaredRadius());
}

TEST(MobObjRest, ObjectsStartedOnAFlatMapRestUprightAndSleepBehindTheAwakeOnes) {
    Rig rig;
    ASSERT_TRUE(rig.LoadFlat());
    // Standing a centimetre into the ground, as a placed model may.
    for (int i = 0; i < 10; ++i) rig.Cone(GVector3(-20.0f + 4.0f * i, -0.01f, 0.0f));
    for (int i = 0; i < 5; ++i) rig.Box(GVector3(-20.0f + 8.0f * i, -0.01f, 10.0f));
    rig.Start();
    // Woken for a second, as a car nearby would wake them; the later ones a little longer,
    // so that they fall asleep one after the other.
    int i = 0;
    for (CQW_BiListElement* e = rig.manager.GetFirstElement(); e; e = e->GetNext(), ++i) {
        // From 60 at the head to 60 + 2 x 14 = 88 for the last of the 15 objects, well within the
        // 200 steps allowed below.
        static_cast<CQW_MobObj*>(e)->SetPhysicCounterForAllObj(60 + 2 * i);
    }
    int steps = 0;
    for (; steps < 200; ++steps) {
        rig.Step();
        ASSERT_TRUE(rig.AwakeFirst()) << "step " << steps;
        // With the awake objects in front, a sleeping head means that the whole list sleeps.
        if (static_cast<CQW_MobObj*>(rig.manager.GetFirstElement())->GetPhysicCounter() <= 0) break;
    }
    ASSERT_LT(steps, 200) << "every object asleep";
    for (CQW_BiListElement* e = rig.manager.GetFirstElement(); e; e = e->GetNext()) {
        const CQW_MobObj* o = static_cast<CQW_MobObj*>(e);
        EXPECT_EQ(o->GetPhysicCounter(), 0);
        EXPECT_GT(o->GetRef().m_aAxis[1].y, 0.999f) << "upright";
        int onGround = 0;
        for (int v = 0; v < o->GetNumVertices(); ++v) onGround += std::fabs(o->GetGlobalVertexBuf()[v].y) < 0.01f;
        // Three corners on the ground are the fewest that hold an object up without tipping.
        EXPECT_GE(onGround, 3);
        EXPECT_GE(o->GetContactCount(), 2);
    }
}

TEST(MobObjRest, AnObjectFallsAsleepInTheNextNormalStepButNotDuringARewind) {
    Rig rig;
    ASSERT_TRUE(rig.LoadFlat());
    CQW_MobObjDist* first = rig.Box(GVector3(0.0f, -0.01f, 0.0f));
    CQW_MobObjDist* other = rig.Box(GVector3(10.0f, 2.0f, 0.0f));
    rig.Start();
    ASSERT_EQ(rig.manager.GetFirstElement(), other);
    rig.manager.CheckCollisionWithTrack();
    // Resting contacts from this pass are what the updates below go by; the other box hangs 2
    // above the ground.
    ASSERT_GE(first->GetContactCount(), 3);
    rig.manager.Update(kStep, 0.05f, false);  // a rewind: nothing changes
    EXPECT_EQ(first->GetPhysicCounter(), 1);
    EXPECT_EQ(other->GetPhysicCounter(), 1);
    // Takes away what motion the contact left, so that the next normal update finds the box at
    // rest. UpdateAuxVars carries the zero momentum over to the velocity.
    first->GetRef().m_vMomentum = GVector3::ZERO;
    first->GetRef().UpdateAuxVars();
    rig.manager.Update(kStep, kStep, true);
    EXPECT_EQ(first->GetPhysicCounter(), 0);
    EXPECT_EQ(rig.manager.GetLastElement(), first);
    EXPECT_EQ(other->GetPhysicCounter(), 0) << "counted down from 1";
}

TEST(MobObjRest, AFallingObjectStaysAwakeFifteenSeconds) {
    Rig rig;
    ASSERT_TRUE(rig.LoadFlat());
    CQW_MobObjCone* cone = rig.Cone(GVector3(0.0f, 3.0f, 0.0f));  // the model origin is the base
    rig.Start();
    rig.manager.CheckCollisionWithTrack();
    EXPECT_NEAR(cone->GetLowestClearance(), 3.0f, 1e-4f);
    EXPECT_EQ(cone->GetContactCount(), 0);
    rig.manager.Update(kStep, kStep, true);
    // 900 steps at 60 a second are the fifteen seconds. The counter was 1, so without this renewal
    // the cone would stop in mid-air.
    EXPECT_EQ(cone->GetPhysicCounter(), 900);
}

TEST(MobObjTrack, ABoxOnFourCornersSharesTheImpulseAndIsLiftedByTheDeepest) {
    Rig rig;
    ASSERT_TRUE(rig.LoadFlat());
    CQW_MobObjDist* box = rig.Box(GVector3(0.0f, 0.0f, 0.0f));
    rig.Start();
    CIReference& body = box->GetRef();
    // Sunk 0.03 and falling at 1 m/s, tilted a little so that two corners are deeper.
    body.m_vPosition.y -= 0.03f;
    // Half a unit from the middle, 0.02 radians move a corner by about 0.01: two corners are 0.04
    // deep and two 0.02, so all four touch.
    body.m_qOrientation = NOX::GQuaternion(GVector3(0.0f, 0.0f, 1.0f), 0.02f, NOX::eEulerRadFlag);
    body.m_vMomentum = GVector3(0.0f, -4.0f, 0.0f);
    body.UpdateAuxVars();
    box->UpdateVertices();
    float deepest = 0.0f;
    for (int i = 0; i < 4; ++i) deepest = std::min(deepest, box->GetGlobalVertexBuf()[i].y);
    ASSERT_LT(deepest, -0.035f);
    // Kept before the check, because the check itself moves the body up.
    const float y = body.m_vPosition.y;
    box->CheckCollisionWithTrackAndApplyImpulse(&rig.collision, rig.track);
    EXPECT_EQ(box->GetContactCount(), 4);
    EXPECT_NEAR(body.m_vPosition.y - y, -deepest, 1e-4f) << "lifted by the largest depth";
    // Each corner stopped a quarter of what was left: the fall slows, but does not stop.
    EXPECT_LT(body.m_vVelocity.y, -0.2f);
    EXPECT_GT(body.m_vVelocity.y, -1.0f);
    // The first corner alone: a quarter of the whole stop.
    CIReference copy = body;
    copy.m_vMomentum = GVector3(0.0f, -4.0f, 0.0f);
    copy.m_vAngularMomentum = GVector3::ZERO;
    copy.UpdateAuxVars();
    const GVector3 up(0.0f, 1.0f, 0.0f);
    // The copy has the orientation after the contact but the momentum from before it. The lift
    // changes only the position, which these impulses do not depend on.
    const float j0 = copy.GetCollisionImpulseLength(box->GetArms()[0], up);
    copy.ApplyImpulse(up * (j0 / 4.0f), box->GetArms()[0]);
    // Each length is worked out from the motion the earlier corners left, so the order 0 to 3
    // counts. Without spin, 0.75 to the fourth power, about 0.32, of the fall would remain, which
    // lies within the bounds above.
    for (int i = 1; i < 4; ++i) {
        const float j = copy.GetCollisionImpulseLength(box->GetArms()[i], up);
        copy.ApplyImpulse(up * (j / 4.0f), box->GetArms()[i]);
    }
    EXPECT_NEAR(body.m_vVelocity.y, copy.m_vVelocity.y, 1e-5f);
}

TEST(MobObjTrack, AVertexAboveTheTrackKeepsItsStartAndMeasuresTheClearance) {
    Rig rig;
    ASSERT_TRUE(rig.LoadFlat());
    const NOX::GQuaternion tilt(GVector3(0.0f, 0.0f, 1.0f), 0.3f, NOX::eEulerRadFlag);
    CQW_MobObjDist* box =
        rig.Add<CQW_MobObjDist>(GVector3(0.0f, 1.0f, 0.0f), MobObjTest::kBoxMin, MobObjTest::kBoxMax,
                                GVector3(1.0f, 1.0f, 1.0f), tilt);
    rig.Start();
    box->CheckCollisionWithTrackAndApplyImpulse(&rig.collision, rig.track);
    float lowest = 1.0e9f;
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(box->GetContactFlags()[i], 0) << i;
        ExpectNear(box->GetStartPoints()[i], box->GetGlobalVertexBuf()[i]);
        lowest = std::min(lowest, box->GetGlobalVertexBuf()[i].y);
    }
    // The flat ground is at height 0, so the clearance is simply the height of the lowest corner.
    EXPECT_NEAR(box->GetLowestClearance(), lowest, 1e-4f);
    EXPECT_EQ(box->GetContactCount(), 0);
}

TEST(MobObjTrack, AnObjectPlacedOffTheMapFindsItsGroundOncePushedOnIt) {
    Rig rig;
    ASSERT_TRUE(rig.LoadFlat(10.0f, 2));
    CQW_MobObjCone* on = rig.Cone(GVector3(0.0f, 0.0f, 0.0f));
    CQW_MobObjCone* off = rig.Cone(GVector3(30.0f, 0.0f, 0.0f));
    rig.Start();
    EXPECT_EQ(off->GetPhysicCounter(), 1) << "starts awake all the same";
    EXPECT_EQ(rig.manager.GetLastElement(), off) << "at the tail";
    // -1 marks a vertex that has no triangle under it; 0 is already a valid triangle.
    EXPECT_EQ(off->GetAdjColliInfo()[0].m_iTriangle, -1);
    EXPECT_GE(on->GetAdjColliInfo()[0].m_iTriangle, 0);
    // Pushed onto the map a little above it, it falls until it stands.
    off->GetRef().m_vPosition = GVector3(5.0f, 0.3f, 0.0f);
    off->UpdateVertices();
    // Start leaves the counter at 1, which would run out before the cone lands. Its position is
    // the centre of mass, so the base starts 0.15 above the ground, and 120 steps are ample for
    // that fall.
    off->SetPhysicCounter(600);
    for (int s = 0; s < 120; ++s) rig.Step();
    EXPECT_GE(off->GetAdjColliInfo()[0].m_iTriangle, 0);
    EXPECT_NEAR(off->GetGlobalVertexBuf()[0].y, 0.0f, 0.02f);
}

TEST(MobObjSelf, AwakeNeighboursArePushedApart) {
    Rig rig;
    CQW_MobObjCone* a = rig.Cone(GVector3(0.0f, 0.0f, 0.0f));
    CQW_MobObjCone* b = rig.Cone(GVector3(0.1f, 0.0f, 0.0f));
    // A head radius of 0.3: R = 0.54.
    CQW_MobObjCone* head = rig.Add<CQW_MobObjCone>(GVector3(20.0f, 0.0f, 0.0f), GVector3(-0.2f, 0.0f, -0.2f),
                                                   GVector3(0.2f, 0.3f, 0.2f));
    // The reach of the test is 1.8 times the radius of the object at the head of the list, here
    // the flat cone added last and far away, not a radius of a or b.
    const float R = 1.8f * head->GetRadius();
    // The centre of mass lies 0.3 x 0.3 = 0.09 above the base, whose square is 0.0081. In so flat
    // a cone a base corner is farther out than the apex.
    ASSERT_NEAR(R, 1.8f * std::sqrt(0.04f + 0.0081f + 0.04f), 1e-6f);
    b->GetRef().m_vMomentum = GVector3(-2.0f, 0.0f, 0.0f);
    b->GetRef().UpdateAuxVars();
    const GVector3 pa = a->GetRef().m_vPosition, pb = b->GetRef().m_vPosition;
    rig.manager.CheckSelfCollision(60.0f, 2.0f);
    // Each cone moves by 0.15 of the overlap: R is about 0.534, the distance 0.1, so the push is
    // about 0.065.
    const float push = 0.3f * 0.5f * (R - 0.1f);
    EXPECT_NEAR(a->GetRef().m_vPosition.x, pa.x - push, 1e-5f);
    EXPECT_NEAR(b->GetRef().m_vPosition.x, pb.x + push, 1e-5f);
    // The sum of both momenta stays at the -2 that b brought along.
    EXPECT_NEAR(a->GetRef().m_vMomentum.x, -b->GetRef().m_vMomentum.x - 2.0f, 1e-4f) << "opposite impulses";
    EXPECT_LT(a->GetRef().m_vMomentum.x, 0.0f);
    EXPECT_EQ(a->GetPhysicCounter(), 900);
    EXPECT_EQ(b->GetPhysicCounter(), 900);
}

TEST(MobObjSelf, SleepersAreLeftAloneUntilAnAwakeObjectTouchesThem) {
    Rig rig;
    CQW_MobObjCone* a = rig.Cone(GVector3(0.0f, 0.0f, 0.0f));
    CQW_MobObjCone* b = rig.Cone(GVector3(0.2f, 0.0f, 0.0f));
    // The cones are 0.2 apart, well within 1.8 x 0.35 = 0.63, so only their sleep keeps them from
    // being pushed.
    a->SetPhysicCounter(0);
    b->SetPhysicCounter(0);
    const GVector3 pa = a->GetRef().m_vPosition;
    rig.manager.CheckSelfCollision(60.0f, 2.0f);
    ExpectNear(a->GetRef().m_vPosition, pa, 0.0f);
    EXPECT_EQ(a->GetPhysicCounter(), 0);

    CQW_MobObjCone* c = rig.Cone(GVector3(-0.3f, 0.0f, 0.0f));  // awake, at the head
    rig.manager.CheckSelfCollision(60.0f, 2.0f);
    EXPECT_EQ(a->GetPhysicCounter(), 900);
    EXPECT_EQ(c->GetPhysicCounter(), 900);
    // The list was c, b, a; once woken, a must not be left behind a sleeping b.
    EXPECT_TRUE(rig.AwakeFirst());
}

}  // namespace

// Movable objects against a car: the test car driving along x at 15 m/s into a cone or a
// box, its 2D box and body read as the vehicle manager reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "GameLib/Collision/CQW_MathUtil.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Sound/CQW_CollisionQueue.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "tests/GameLib/Rigs/CarTestSupport.h"
#include "tests/GameLib/Rigs/MobObjRig.h"
#include "tests/GameLib/Rigs/ObstacleRig.h"

using NOX::GVector2;
using NOX::GVector3;

namespace {

class MobObjAgainstCar : public CarTest::CarFixture {
protected:
    void SetUp() override {
        CarTest::CarFixture::SetUp();
        WriteCar(CarTest::TestCarRecords());
        CAdjMapWriter writer;
        ASSERT_TRUE(CAdjMapGenerator::FlatPlain(writer, 200.0f, 4));
        ASSERT_TRUE(track.LoadMap(writer));
        track.MakeCars(1, &m_cfg);
        track.MakeManager();
        track.Place(0, 0.0f, 0.0f, GVector3::UNIT_X, 15.0f);
        CQW_PhysicsComponent& car = track.Car(0);
        for (int i = 0; i < 4; ++i) {
            points[i] = GVector2(car.Get2DBBoxWorldYProj()[i][0], car.Get2DBBoxWorldYProj()[i][1]);
            edges[i] = GVector2(car.Get2DBBoxWorldYEdge()[i][0], car.Get2DBBoxWorldYEdge()[i][1]);
            front = std::max(front, points[i].x);
        }
        centre = GVector2(car.Get2DBBoxWorldYCenter()[0], car.Get2DBBoxWorldYCenter()[1]);
        play.SetComponents(nullptr, nullptr, nullptr, &sound, nullptr);
        sound.SetCollisionQueue(&queue);
        sound.SetHighDetail(true);
    }
    // The contact record the vehicle manager fills for the object.
    SQW_MobObjParam Param(const CQW_MobObj& o) {
        const GVector3& p = o.GetRef().m_vPosition;
        SQW_MobObjParam r;
        r.fDistX = centre.x - p.x;
        r.fDistZ = centre.y - p.z;
        r.fSquaredDistance = r.fDistX * r.fDistX + r.fDistZ * r.fDistZ;
        r.fMargin = objects.manager.GetMargin();
        r.fPosX = p.x;
        r.fPosZ = p.z;
        return r;
    }
    int Hit(CQW_MobObj& o, bool human) {
        SQW_MobObjParam param = Param(o);
        CQW_PhysicsComponent& car = track.Car(0);
        return human ? o.CheckSingleCollisionWithCarAndApplyImpulseHighlight(points, edges, centre, &car, 1.8f, 60.0f,
                                                                            &play, param)
                     : o.CheckSingleCollisionWithCarAndApplyImpulse(points, edges, centre, &car, 1.8f, 60.0f, &play,
                                                                    param);
    }

    ObstacleTest::Track track;
    MobObjTest::Rig objects;
    GVector2 points[4], edges[4], centre;
    float front = -1.0e9f;
    CQW_PlayComponent play;
    CQW_SoundComponent sound;
    CQW_CollisionQueue queue;
};

TEST_F(MobObjAgainstCar, AComputerCarKnocksAnUprightConeAhead) {
    // The cone's margin circle reaches 0.15 into the car's front.
    CQW_MobObjCone* cone = objects.Cone(GVector3(front + 0.2f, 0.0f, centre.y));
    objects.manager.Initialize();
    cone->SetPhysicCounter(0);
    const float margin = objects.manager.GetMargin();
    // Too far: nothing.
    cone->GetRef().m_vPosition.x += 1.0f;
    EXPECT_EQ(Hit(*cone, false), 0);
    cone->GetRef().m_vPosition.x -= 1.0f;

    ASSERT_EQ(Hit(*cone, false), 1);
    const CIReference& body = cone->GetRef();
    const float j = body.m_vMomentum.x;
    EXPECT_GT(j, 0.0f) << "from the car towards the cone";
    EXPECT_NEAR(body.m_vMomentum.y, 0.0f, 1e-5f);
    EXPECT_NEAR(body.m_vMomentum.z, 0.0f, 1e-4f);
    // Applied 0.18 above the centre of mass: r x J = (0, 0.18, 0) x (j, 0, 0).
    EXPECT_NEAR(body.m_vAngularMomentum.z, -0.18f * j, 1e-4f);
    // Back on the front edge it came through.
    EXPECT_NEAR(body.m_vPosition.x - margin, front, 1e-4f);
    EXPECT_EQ(cone->GetPhysicCounter(), 900);
    ASSERT_EQ(queue.GetCount(), 1);
    EXPECT_FLOAT_EQ(queue.GetRecord(0).fImpact, j);
    EXPECT_EQ(queue.GetRecord(0).iSurfaceKind, SQW_QueuedCollision::kMovableObject);
}

TEST_F(MobObjAgainstCar, AHumanCarSharesTheImpulseBetweenBaseAndApex) {
    CQW_MobObjCone* cone = objects.Cone(GVector3(front - 0.6f, 0.0f, centre.y));
    objects.manager.Initialize();
    const GVector3 before = cone->GetRef().m_vPosition;
    ASSERT_EQ(Hit(*cone, true), 1);
    const CIReference& body = cone->GetRef();
    ASSERT_EQ(queue.GetCount(), 1);
    const float M = queue.GetRecord(0).fImpact;
    // Two halves: more than half the larger, less than the whole larger.
    EXPECT_GT(body.m_vMomentum.x, 0.5f * M);
    EXPECT_LT(body.m_vMomentum.x, M);
    // Deep inside: the push is the most there is.
    EXPECT_NEAR(body.m_vPosition.x - before.x, 0.07f, 1e-5f);
    EXPECT_NEAR(body.m_vPosition.z, before.z, 1e-5f);
    EXPECT_EQ(cone->GetPhysicCounter(), 900);
}

TEST_F(MobObjAgainstCar, AConeWithNoCrossedEdgeIsNotPushed) {
    // A tall cone (2 m) lying along z with its apex exactly on the box centre and its base
    // outside: the segment from the apex's far point to the centre has no length and
    // crosses no edge, so there is no way out to push it along.
    const NOX::GQuaternion lying(GVector3(1.0f, 0.0f, 0.0f), 1.5707963f, NOX::eEulerRadFlag);
    CQW_MobObjCone* cone = objects.Add<CQW_MobObjCone>(GVector3::ZERO, MobObjTest::kConeMin, MobObjTest::kConeMax,
                                                       GVector3(1.0f, 4.0f, 1.0f), lying);
    objects.manager.Initialize();
    const GVector3 apex = cone->GetGlobalVertexBuf()[4];
    cone->GetRef().m_vPosition += GVector3(centre.x - apex.x, 0.0f, centre.y - apex.z);
    cone->UpdateVertices();
    ASSERT_EQ(cone->GetGlobalVertexBuf()[4].x, centre.x);
    ASSERT_EQ(cone->GetGlobalVertexBuf()[4].z, centre.y);
    const GVector3 before = cone->GetRef().m_vPosition;
    ASSERT_EQ(Hit(*cone, true), 1);
    EXPECT_EQ(cone->GetRef().m_vPosition.x, before.x);
    EXPECT_EQ(cone->GetRef().m_vPosition.z, before.z);
    EXPECT_EQ(queue.GetCount(), 1) << "reported all the same";
    EXPECT_EQ(cone->GetPhysicCounter(), 900);
}

TEST_F(MobObjAgainstCar, ABoxWithTwoCornersInside) {
    // Turned 45 degrees about the vertical: one upright edge, two corners, 0.1 inside.
    const NOX::GQuaternion turn(GVector3(0.0f, 1.0f, 0.0f), 0.78539816f, NOX::eEulerRadFlag);
    CQW_MobObjDist* box = objects.Add<CQW_MobObjDist>(GVector3(front + 0.70710678f - 0.1f, 0.0f, centre.y),
                                                      MobObjTest::kBoxMin, MobObjTest::kBoxMax,
                                                      GVector3(1.0f, 1.0f, 1.0f), turn);
    objects.manager.Initialize();
    int inside = 0;
    for (int i = 0; i < 8; ++i) {
        const GVector3& v = box->GetGlobalVertexBuf()[i];
        inside += CQW_MathUtil::CheckIfIsIn(GVector2(v.x, v.z), points, edges, 4);
    }
    ASSERT_EQ(inside, 2);
    // The same two impulses on a copy of the body, each seeing the other's change.
    CIReference expected = box->GetRef();
    const CIReference& car = track.Car(0);
    const CIReference start = box->GetRef();
    float first = 0.0f, second = 0.0f, secondAtStart = 0.0f;
    for (int i = 0; i < 8; ++i) {
        const GVector3& v = box->GetGlobalVertexBuf()[i];
        if (!CQW_MathUtil::CheckIfIsIn(GVector2(v.x, v.z), points, edges, 4)) continue;
        const GVector3 rC = v - car.m_vPosition;
        const GVector3 n = rC * (1.0f / rC.Length());
        const float j = expected.GetCollisionImpulseLength(box->GetArms()[i], rC, n, car, 1.8f);
        if (first == 0.0f) {
            first = j;
        } else {
            second = j;
            secondAtStart = start.GetCollisionImpulseLength(box->GetArms()[i], rC, n, car, 1.8f);
        }
        expected.ApplyImpulse(n * std::min(j, 50.0f), box->GetArms()[i]);
    }
    EXPECT_GT(std::fabs(second - secondAtStart), 0.1f) << "the second sees the first's change";
    const GVector3 before = box->GetRef().m_vPosition;
    ASSERT_EQ(Hit(*box, false), 1);
    const CIReference& body = box->GetRef();
    EXPECT_NEAR(body.m_vMomentum.x, expected.m_vMomentum.x, 1e-4f);
    EXPECT_NEAR(body.m_vAngularMomentum.y, expected.m_vAngularMomentum.y, 1e-4f);
    // Out through the front edge, by at most 0.05.
    EXPECT_NEAR(body.m_vPosition.x - before.x, 0.05f, 1e-5f);
    EXPECT_NEAR(body.m_vPosition.z, before.z, 1e-5f);
    EXPECT_EQ(box->GetPhysicCounter(), 900);
    ASSERT_EQ(queue.GetCount(), 1);
    EXPECT_FLOAT_EQ(queue.GetRecord(0).fImpact, std::max(first, second));
}

}  // namespace

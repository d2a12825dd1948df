/*
 * Checks that the normal is edge 1 cross edge 2, both taken from vertex 0 and scaled to length
 * one, and that a triangle without area gets straight up.
 */
#include <gtest/gtest.h>

#include "CollisionLib/CQW_CollisionTri.h"

TEST(CollisionTri, NormalIsTheUnitCrossOfTheEdgesOrUp) {
    CQW_CollisionTri tri;
    tri.m_aVertices[0].Set(1, 1, 1);
    tri.m_aVertices[1].Set(1, 1, 3);
    tri.m_aVertices[2].Set(4, 1, 1);
    EXPECT_EQ(NOX::GVector3(0, 1, 0), tri.ComputeNormal());
    EXPECT_EQ(NOX::GVector3(0, 0, 2), tri.m_vEdge1);
    EXPECT_EQ(NOX::GVector3(3, 0, 0), tri.m_vEdge2);

    tri.m_aVertices[2].Set(1, 1, 3);  // no area
    tri.m_aVertices[1].Set(1, 1, 1.0001f);
    EXPECT_EQ(NOX::GVector3(0, 1, 0), tri.ComputeNormal());
    tri.m_aVertices[0].Set(0, 0, 0);
    tri.m_aVertices[1].Set(0, 0, 1);
    tri.m_aVertices[2].Set(0, 1, 0);
    // (0, 0, 1) x (0, 1, 0) = (-1, 0, 0).
    EXPECT_EQ(NOX::GVector3(-1, 0, 0), tri.ComputeNormal());
}

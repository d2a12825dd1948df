// The glows' quads, read back from their meshes: a glow's corners in normalized device
// coordinates and its depth, computed here from the camera (the centre where the camera
// projects the glow, the half extents from its size at its depth, the depth of a point
// half the larger size nearer); glows switched off, hidden groups, glows at or behind the
// camera, a parented group without its parent; and the glows a curve spreads.
#include <gtest/gtest.h>

#include <cmath>

#include "Core/GVector2.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "CurveLib/CQW_HermiteCurveGraphNode.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Scene/CModel3d.h"
#include "tests/GameLib/World/GlowRig.h"

using namespace GlowTest;
using GlwWrite::SGroup;
using GlwWrite::SVector;
using NOX::GVector3;

namespace {

constexpr float kTan30 = 0.57735026f;

class GlowQuads : public GlowView {
protected:
    // The quad the camera should show of a glow of size w x h at p (view depth z along +z).
    void ExpectQuad(const CQW_GlowGroup& g, int i, const GVector3& p, float w, float h) {
        NOX::GVector2 centre;
        ASSERT_EQ(camera.ProjectPoint(p, centre), 1);
        const GVector3 eye = camera.GetLocalMatrix().GetTranslation();
        const float z = p.z - eye.z;
        const float tx = (width / height) * kTan30, ty = kTan30;
        const float halfW = width * (0.5f * w / z) / (2.0f * tx);
        const float halfH = height * (0.5f * h / z) / (2.0f * ty);
        const float nearer = z - 0.5f * std::max(w, h);
        const float depth = (1.0f / kNear - 1.0f / nearer) / (1.0f / kNear - 1.0f / kFar);
        const float dx[4] = {-halfW, -halfW, halfW, halfW}, dy[4] = {-halfH, halfH, -halfH, halfH};
        for (unsigned int v = 0; v < 4; ++v) {
            SCOPED_TRACE(v);
            const SCorner c = Corner(g, i, v);
            EXPECT_NEAR(c.x, 2.0f * (centre.x + dx[v]) / width - 1.0f, 1e-5f);
            EXPECT_NEAR(c.y, 1.0f - 2.0f * (centre.y + dy[v]) / height, 1e-5f);
            EXPECT_NEAR(c.z, depth - 1.0f, 1e-5f);
        }
    }
};

}  // namespace

TEST_F(GlowQuads, AGlowStandsWhereTheCameraSeesItAtItsDepth) {
    SGroup group = OneGlow("Lamp", 0, SVector{0.0f, 0.0f, 20.0f});
    group.glows[0].width = 3.0f;
    group.glows[0].height = 2.0f;
    GlwWrite::SGlow aside = group.glows[0];
    aside.position = SVector{4.0f, -1.5f, 12.0f};
    aside.width = 1.0f;
    group.glows.push_back(aside);
    Put("Lamp.glw", OneGroup(group));
    CQW_GlowGroup* g = Read("Lamp.glw");
    ASSERT_NE(g, nullptr);
    Update();
    ExpectQuad(*g, 0, GVector3(0.0f, 0.0f, 20.0f), 3.0f, 2.0f);
    ExpectQuad(*g, 1, GVector3(4.0f, -1.5f, 12.0f), 1.0f, 2.0f);
    // On the camera's axis: the middle of the picture, whatever the projection says.
    EXPECT_NEAR(Corner(*g, 0, 0).x + Corner(*g, 0, 3).x, 0.0f, 1e-5f);
    EXPECT_NEAR(Corner(*g, 0, 0).y + Corner(*g, 0, 3).y, 0.0f, 1e-5f);
    // The camera moves: so do the quads.
    LookFrom(GVector3(1.0f, 2.0f, -8.0f));
    Update();
    ExpectQuad(*g, 0, GVector3(0.0f, 0.0f, 20.0f), 3.0f, 2.0f);
    EXPECT_EQ(Corner(*g, 0, 0).a, 1.0f);
}

TEST_F(GlowQuads, AGlowSwitchedOffShowsNothingOfTheLastFrame) {
    Put("Off.glw", OneGroup(OneGlow("Static", 0, SVector{0.0f, 0.0f, 10.0f})));
    Put("Car.glw", OneGroup(OneGlow("Parented", 1, SVector{0.0f, 0.0f, 10.0f})));
    CQW_GlowGroup* lamp = Read("Off.glw");
    CQW_GlowGroup* light = Read("Car.glw");
    ASSERT_TRUE(lamp && light);
    Update();
    EXPECT_GT(Corner(*lamp, 0, 0).a, 0.0f);
    EXPECT_FALSE(Collapsed(*light, 0));
    lamp->GetGlow(0)->m_bVisible = 0;
    light->GetGlow(0)->m_bVisible = 0;
    Update();
    for (unsigned int v = 0; v < 4; ++v) EXPECT_EQ(Corner(*lamp, 0, v).a, 0.0f);  // transparent
    EXPECT_TRUE(Collapsed(*light, 0));
}

TEST_F(GlowQuads, AHiddenOrDisabledGroupIsNotUpdated) {
    Put("Car.glw", OneGroup(OneGlow("Lights", 1, SVector{0.0f, 0.0f, 10.0f})));
    CQW_GlowGroup* g = Read("Car.glw");
    ASSERT_NE(g, nullptr);
    Update();
    const SCorner before = Corner(*g, 0, 0);
    LookFrom(GVector3(3.0f, 0.0f, 0.0f));
    g->NOX::CObject3d::SetFlags(NOX::eObject3dHidden, 0xFFFFFFFFu);
    Update();
    EXPECT_EQ(Corner(*g, 0, 0).x, before.x);
    g->NOX::CObject3d::SetFlags(0, ~static_cast<u32>(NOX::eObject3dHidden));
    g->SetEnabled(false);
    Update();
    EXPECT_EQ(Corner(*g, 0, 0).x, before.x);
    g->SetEnabled(true);
    Update();
    EXPECT_NE(Corner(*g, 0, 0).x, before.x);
}

// Dividing by a depth at or behind the near plane would divide by zero or mirror the
// quad across the picture: such a glow collapses. One just beyond it shows.
TEST_F(GlowQuads, AGlowAtOrBehindTheNearPlaneCollapses) {
    const struct {
        float z;
        bool shown;
    } cases[] = {{kNear, false}, {0.0f, false}, {-5.0f, false}, {kNear + 0.1f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        for (int type : {0, 1}) {
            const std::string name = "Near" + std::to_string(type) + std::to_string(static_cast<int>(c.z * 10.0f));
            Put(name + ".glw", OneGroup(OneGlow(name.c_str(), type, SVector{0.0f, 0.0f, c.z})));
            CQW_GlowGroup* g = Read((name + ".glw").c_str());
            ASSERT_NE(g, nullptr);
            Update();
            EXPECT_EQ(Collapsed(*g, 0), !c.shown) << "type " << type;
        }
    }
}

// A parented group without a parent object stands where its positions say, as a static
// one does; with one it follows the parent's local matrix.
TEST_F(GlowQuads, AParentedGroupWithoutItsParentStandsAtItsPositions) {
    SGroup still = OneGlow("Still", 0, SVector{1.0f, 0.5f, 15.0f});
    SGroup loose = OneGlow("Loose", 1, SVector{1.0f, 0.5f, 15.0f});
    loose.scaleDistance = 100.0f;
    SGroup carried = OneGlow("Carried", 1, SVector{1.0f, 0.5f, 0.0f});
    carried.scaleDistance = 100.0f;
    Put("Still.glw", OneGroup(still));
    Put("Loose.glw", OneGroup(loose));
    Put("Carried.glw", OneGroup(carried));
    NOX::CModel3d* car = GameWorldTest::Model("chassis@Car");
    NOX::GMatrix placed(NOX::GMatrix::IdentityFlag);
    placed.SetTranslation(GVector3(0.0f, 0.0f, 15.0f));
    car->SetLocalMatrix(placed);
    CQW_GlowGroup* a = Read("Still.glw");
    CQW_GlowGroup* b = Read("Loose.glw");
    CQW_GlowGroup* c = Read("Carried.glw", car);
    ASSERT_TRUE(a && b && c);
    Update();
    for (unsigned int v = 0; v < 4; ++v) {
        for (const CQW_GlowGroup* g : {b, c}) {
            EXPECT_EQ(Corner(*g, 0, v).x, Corner(*a, 0, v).x);
            EXPECT_EQ(Corner(*g, 0, v).y, Corner(*a, 0, v).y);
            EXPECT_EQ(Corner(*g, 0, v).z, Corner(*a, 0, v).z);
        }
    }
    NOX::Release(car);
}

// The quads hold device coordinates: the group draws them with the identity as its world
// transform, also under a placed model.
TEST_F(GlowQuads, AGroupDrawsWithTheIdentityWhereverItHangs) {
    NOX::CModel3d* post = GameWorldTest::Model("Post");
    NOX::GMatrix placed(NOX::GMatrix::IdentityFlag);
    placed.SetTranslation(GVector3(5.0f, 0.0f, 2.0f));
    post->SetLocalMatrix(placed);
    Put("Post.glw", OneGroup(OneGlow("OnPost", 0, SVector{0.0f, 0.0f, 10.0f})));
    CQW_GlowGroup* g = Read("Post.glw");
    ASSERT_NE(g, nullptr);
    g->AttachToParent(post);
    g->SetLocalMatrix(NOX::GMatrix(NOX::GMatrix::IdentityFlag));
    ASSERT_EQ(g->GetWorldMatrix().GetTranslation(), GVector3(5.0f, 0.0f, 2.0f));
    NOX::CRenderDeviceStateContext context(m_device.get());
    g->Render(context, &camera, 0);
    const NOX::GMatrix& world = m_device->GetTransform(NOX::eTRANSFORM_WORLD);
    const NOX::GMatrix identity(NOX::GMatrix::IdentityFlag);
    for (unsigned int i = 0; i < 16; ++i) EXPECT_EQ(world.m[i], identity.m[i]) << i;
    NOX::Release(post);
}

namespace {

// A curve of one straight branch along +x from from to from + (length, 0, 0).
CQW_HermiteCurveGraphWriter::SGraph Branch(const char* name, GVector3 from, float length) {
    CQW_HermiteCurveGraphWriter::SGraph curve;
    curve.name = name;
    CQW_HermiteCurveGraphWriter::SNode a, b;
    a.position = from;
    b.position = from + GVector3(length, 0.0f, 0.0f);
    a.tangent = b.tangent = GVector3(length, 0.0f, 0.0f);
    a.adjacencies.push_back(1);
    curve.nodes = {a, b};
    return curve;
}

SGroup SplineGroup(const char* name, const CQW_HermiteCurveGraphWriter::SGraph& curve) {
    SGroup g;
    g.name = name;
    g.type = 0;
    g.spline = true;
    g.curve = curve;
    g.glows.clear();
    return g;
}

}  // namespace

TEST_F(GlowFiles, ACurveOfLengthTenGetsElevenGlowsFromItsFirstPoint) {
    const GVector3 from(2.0f, 1.0f, -3.0f);
    Put("Line.glw", OneGroup(SplineGroup("Line", Branch("Line", from, 10.0f))));
    ASSERT_EQ(Read("Line.glw"), 1);
    CQW_GlowGroup* g = Group("Line@Line");
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->GetNumGlows(), 11);  // max(10 / 1, 1 + 10 / 1)
    for (int k = 0; k < 11; ++k) {
        SCOPED_TRACE(k);
        const SQW_Glow& glow = *g->GetGlow(k);
        EXPECT_NEAR(glow.m_vPosition.x, from.x + 10.0f * static_cast<float>(k) / 11.0f, 1e-4f);
        EXPECT_NEAR(glow.m_vPosition.y, from.y, 1e-5f);
        EXPECT_NEAR(glow.m_vPosition.z, from.z, 1e-5f);
        EXPECT_NEAR(glow.m_vNormal.y, 1.0f, 1e-5f);
        EXPECT_EQ(glow.m_fWidth, 1.0f);
    }
}

// A curve without length gives no spacing: no glows, and 0. A walk back from node 0 along
// a loop that does not pass it ends.
TEST_F(GlowFiles, ACurveWithoutLengthPlacesNoGlow) {
    Put("Point.glw", OneGroup(SplineGroup("Point", Branch("Point", GVector3(1.0f, 0.0f, 0.0f), 0.0f))));
    ASSERT_EQ(Read("Point.glw"), 1);
    CQW_GlowGroup* g = Group("Point@Point");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetNumGlows(), 0);
    EXPECT_EQ(g->RefreshSpline(), 0);
    EXPECT_EQ(g->GetNumGlows(), 0);

    // Node 0's first incoming branch comes from 1, 1's from 2 and 2's from 1 again.
    CQW_HermiteCurveGraph& curve = *g->CreateSpline();
    CQW_HermiteCurveGraphNode* n[4] = {curve.AddNode(), curve.AddNode(), curve.AddNode(), curve.AddNode()};
    for (int i = 0; i < 4; ++i) n[i]->m_vPosition = GVector3(static_cast<float>(i), 0.0f, 0.0f);
    ASSERT_TRUE(curve.AddAdjacency(n[2], n[1]) && curve.AddAdjacency(n[1], n[2]) && curve.AddAdjacency(n[1], n[0]) &&
                curve.AddAdjacency(n[0], n[3]));
    EXPECT_EQ(g->RefreshSpline(), 1);
    EXPECT_GT(g->GetNumGlows(), 0);
}

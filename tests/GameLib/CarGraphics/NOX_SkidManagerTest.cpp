// A wheel's skid strip: its ring laid out as two half strips joined by degenerate
// triangles, in the race world's overlay list; the newest half of the ring visible and
// the older quads fading one at a time; no triangle of the drawn strip leaves the trail.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Engine/Materials/CMaterial.h"
#include "Engine/Scene/CMesh.h"
#include "GameLib/World/COverlayObj.h"
#include "tests/GameLib/CarGraphics/SkidRig.h"

namespace {

using NOX::GColor;
using NOX::GVector2;
using NOX::GVector3;

// Quad q of a straight trail: from the edge at z = q to the edge at z = q + 1.
void LayQuad(NOX_SkidManager& skid, int q) {
    const GVector3 c[4] = {GVector3(0, 0, float(q)), GVector3(1, 0, float(q)), GVector3(0, 0, float(q + 1)),
                           GVector3(1, 0, float(q + 1))};
    const GVector2 uv[4] = {GVector2(0, 0), GVector2(1, 0), GVector2(0, 1), GVector2(1, 1)};
    const GColor col[4] = {GColor(40, 40, 40, 200), GColor(40, 40, 40, 200), GColor(40, 40, 40, 200),
                           GColor(40, 40, 40, 200)};
    skid.AddQuad(c, uv, col);
}

TEST(SkidStrip, ARingOf256QuadsIsTwoHalfStripsOf258Vertices) {
    SkidTest::SkidWorld w;
    NOX_SkidManager skid;
    ASSERT_TRUE(skid.Init(w.world, NOX_SkidManager::kCarCapacity));
    EXPECT_EQ(skid.GetCapacity(), 256u);
    EXPECT_EQ(skid.GetHalf(), 128u);
    EXPECT_EQ(skid.GetStripVertices(), 258u);
    EXPECT_EQ(skid.GetNumVertices(), 516u);
    ASSERT_NE(skid.GetVertexBuffer(), nullptr);
    EXPECT_EQ(skid.GetVertexBuffer()->GetNumElements(), 518u);
    // Half A: 0 .. 256 then 258; half B: 260 .. 517; 257 and 259 join them.
    EXPECT_EQ(skid.GetStripA(256), 256u);
    EXPECT_EQ(skid.GetStripA(257), 258u);
    EXPECT_EQ(skid.GetStripB(0), 260u);
    EXPECT_EQ(skid.GetStripB(257), 517u);
    EXPECT_EQ(skid.GetStrip(256), 256u);
    EXPECT_EQ(skid.GetStrip(257), 258u);
    EXPECT_EQ(skid.GetStrip(258), 260u);
    EXPECT_EQ(skid.GetStrip(515), 517u);
    {
        SkidTest::Strip strip(skid);
        for (unsigned int v = 0; v < 518; ++v) ASSERT_EQ(strip.Alpha(v), 0) << v;
    }
    // Drawn by the overlay pass with the track's skid texture, alpha-blended.
    NOX::COverlayObj* overlay = skid.GetOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->GetFlags() & NOX::eObject3dAlpha);
    const NOX::CObjects3dManager& overlays = w.world->GetShadowObjects();
    ASSERT_EQ(overlays.GetSize(), 1u);
    EXPECT_EQ(overlays.GetAt(0), overlay);
    EXPECT_EQ(w.world->GetShadowFlags()[0], 1);
    ASSERT_NE(overlay->GetMesh()->GetMaterial(), nullptr);
    EXPECT_EQ(overlay->GetMesh()->GetMaterial()->GetTexture(0), w.texture);

    // A ring needs a quad in each half, and a world to be drawn in.
    NOX_SkidManager tiny;
    EXPECT_FALSE(tiny.Init(w.world, 1));
    EXPECT_FALSE(tiny.Init(nullptr, 256));
    EXPECT_EQ(tiny.GetVertexBuffer(), nullptr);
    LayQuad(tiny, 0);  // harmless
}

TEST(SkidStrip, OnlyTheNewestHalfOfTheRingShows) {
    SkidTest::SkidWorld w;
    NOX_SkidManager skid;
    ASSERT_TRUE(skid.Init(w.world, NOX_SkidManager::kCarCapacity));
    int laid = 0;
    for (int total : {1, 2, 127, 128, 129, 200, 255, 256, 257, 300, 384, 513, 600}) {
        SCOPED_TRACE(total);
        while (laid < total) LayQuad(skid, laid++);
        SkidTest::Strip strip(skid);
        std::set<unsigned int> expected;
        for (int q = std::max(0, total - 128); q < total; ++q) expected.insert(static_cast<unsigned int>(q % 256));
        for (unsigned int r = 0; r < 256; ++r) EXPECT_EQ(strip.QuadShows(r), expected.count(r) == 1) << "ring quad " << r;
        // The newest quad lies where it was laid.
        const unsigned int newest = strip.Newest();
        EXPECT_EQ(strip.Position(strip.QuadVertex(newest, 2)), GVector3(0, 0, float(total)));
        EXPECT_EQ(strip.Position(strip.QuadVertex(newest, 3)), GVector3(1, 0, float(total)));
        EXPECT_EQ(skid.IsWrapped(), total >= 256);
        // The buffer is drawn as one strip: every triangle that shows and has an area
        // lies on the trail, within one quad of its edges.
        for (unsigned int v = 0; v + 2 < 518; ++v) {
            const GVector3 a = strip.Position(v), b = strip.Position(v + 1), c = strip.Position(v + 2);
            const GVector3 n = (b - a).Cross(c - a);
            const bool shows = strip.Alpha(v) > 0 || strip.Alpha(v + 1) > 0 || strip.Alpha(v + 2) > 0;
            if (!shows || n.Length() == 0.0f) continue;
            const float low = std::min({a.z, b.z, c.z}), high = std::max({a.z, b.z, c.z});
            EXPECT_LE(high - low, 1.0f) << "triangle at " << v;
            EXPECT_GE(low, float(std::max(0, total - 129))) << "triangle at " << v;
        }
    }
}

// The mesh draws the strip only up to its last triangle that covers anything: every
// triangle past the count it draws has two corners at one place, whatever has been laid.
// A trail not laid yet, or laid only in part, costs its few vertices, not the whole ring's.
TEST(SkidStrip, TheMeshDrawsTheStripOnlyUpToItsLastTriangleWithAnArea) {
    SkidTest::SkidWorld w;
    NOX_SkidManager skid;
    ASSERT_TRUE(skid.Init(w.world, NOX_SkidManager::kCarCapacity));
    const NOX::CMesh* mesh = skid.GetOverlay()->GetMesh();
    EXPECT_LE(mesh->GetNumVertices(), 16u) << "nothing laid";
    int laid = 0;
    for (int total : {1, 2, 20, 127, 128, 129, 200, 255, 256, 257, 300, 384, 513, 600}) {
        SCOPED_TRACE(total);
        while (laid < total) LayQuad(skid, laid++);
        const unsigned int drawn = mesh->GetNumVertices();
        ASSERT_GE(drawn, 3u);
        ASSERT_LE(drawn, 518u);
        SkidTest::Strip strip(skid);
        for (unsigned int v = drawn - 2; v + 2 < 518; ++v) {
            const GVector3 a = strip.Position(v), b = strip.Position(v + 1), c = strip.Position(v + 2);
            EXPECT_TRUE(a == b || b == c || a == c) << "triangle at " << v << " left out";
        }
        // Before the ring's first half is full, what is drawn is the quads laid.
        if (total < 128) {
            EXPECT_LE(drawn, 2u * static_cast<unsigned int>(total) + 2u + 16u);
        }
    }
}

}  // namespace

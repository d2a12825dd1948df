// How the sample race tool frames a world: the sphere around the nodes that draw, wherever they
// stand, and the camera's distance, planes and circle from it.
#include <gtest/gtest.h>

#include <cmath>

#include "Core/NoxNew.h"
#include "Engine/Scene/CObject3d.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/World/CGenericWorld.h"
#include "tools/samplerace/CWorldFraming.h"

using namespace NOX;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A node standing at a place, with a sphere about a centre in its own space.
CObject3d* Node(const GVector3& at, const GVector3& centre, float radius, u32 flags = 0) {
    CObject3d* node = NOX_NEW CObject3d;
    node->SetTranslation(at);
    node->SetLocalBoundingSphere(CBoundingSphere(centre, radius));
    node->SetFlags(flags, 0xFFFFFFFFu);
    return node;
}

class WorldFraming : public ::testing::Test {
protected:
    void SetUp() override { m_pWorld = NOX_NEW CGenericWorld; }
    void TearDown() override { Release(m_pWorld); }
    void Add(CObjects3dManager* list, CObject3d* node) {
        list->Add(node);
        Release(node);
    }
    CWorld* m_pWorld = nullptr;
};

}  // namespace

TEST_F(WorldFraming, TheSphereHoldsTheDrawnNodesWhereTheyStandAndNothingElse) {
    // Nothing that draws: radius 0, framed as a unit sphere.
    Add(m_pWorld->GetObjects3dManager(), Node(GVector3(50, 0, 0), GVector3(0, 0, 0), 0.0f));  // a light, say
    CBoundingSphere bounds = CWorldFraming::BoundsOf(*m_pWorld);
    EXPECT_EQ(bounds.GetRadius(), 0.0f);
    EXPECT_EQ(CWorldFraming(bounds, 60.0f, 4.0f / 3.0f).GetBounds().GetRadius(), 1.0f);

    // Two unit spheres 10 apart, one of them in the alpha list, each with its centre
    // offset in its own space; a hidden node far away does not count.
    Add(m_pWorld->GetObjects3dManager(), Node(GVector3(100, 0, 0), GVector3(0, 1, 0), 1.0f));
    Add(m_pWorld->GetAlphaObjects3dManager(), Node(GVector3(110, 0, 0), GVector3(0, 1, 0), 1.0f));
    Add(m_pWorld->GetObjects3dManager(), Node(GVector3(-500, 0, 0), GVector3(0, 0, 0), 5.0f, eObject3dHidden));
    bounds = CWorldFraming::BoundsOf(*m_pWorld);
    EXPECT_FLOAT_EQ(bounds.GetCenter().x, 105.0f);
    EXPECT_FLOAT_EQ(bounds.GetCenter().y, 1.0f);
    EXPECT_FLOAT_EQ(bounds.GetCenter().z, 0.0f);
    EXPECT_FLOAT_EQ(bounds.GetRadius(), 6.0f);
}

TEST_F(WorldFraming, TheSphereJustFillsThePictureAndLiesBetweenThePlanesAllRoundTheCircle) {
    struct Case {
        float radius, fov, aspect;
        double halfAngleDeg;  // the narrower half-angle of the picture
    };
    const double tallHalf = std::atan(std::tan(30.0 * kPi / 180.0) * 0.5) * 180.0 / kPi;
    const Case cases[] = {{1.0f, 60.0f, 4.0f / 3.0f, 30.0}, {300.0f, 60.0f, 4.0f / 3.0f, 30.0},
                          {2.0f, 60.0f, 0.5f, tallHalf}};
    for (const Case& c : cases) {
        const GVector3 centre(7.0f, -3.0f, 2.0f);
        const CWorldFraming framing(CBoundingSphere(centre, c.radius), c.fov, c.aspect);
        const double distance = c.radius / std::sin(c.halfAngleDeg * kPi / 180.0);
        EXPECT_NEAR(framing.GetDistance(), distance, distance * 1e-5) << c.radius;
        EXPECT_GT(framing.GetNear(), 0.0f);
        EXPECT_LT(framing.GetNear(), framing.GetDistance() - c.radius);
        EXPECT_GT(framing.GetFar(), framing.GetDistance() + c.radius);
        // The planes keep their ratio whatever the size, for the depth buffer's sake.
        EXPECT_LT(framing.GetFar() / framing.GetNear(), 100.0f);
        for (u32 frame : {0u, 1u, 60u, 119u, 200u, 240u}) {
            const GVector3 eye = framing.EyeAt(frame);
            EXPECT_NEAR((eye - centre).Length(), framing.GetDistance(), distance * 1e-5) << frame;
            const double elevation = std::asin((eye.y - centre.y) / framing.GetDistance()) * 180.0 / kPi;
            EXPECT_NEAR(elevation, CWorldFraming::kElevationDeg, 1e-3) << frame;
        }
        // One turn in kFramesPerTurn frames, from +Z towards +X.
        EXPECT_NEAR(framing.EyeAt(0).x, centre.x, 1e-3 * c.radius);
        EXPECT_GT(framing.EyeAt(0).z, centre.z);
        EXPECT_GT(framing.EyeAt(CWorldFraming::kFramesPerTurn / 4).x, centre.x);
        EXPECT_NEAR(framing.EyeAt(CWorldFraming::kFramesPerTurn / 4).z, centre.z, 1e-3 * c.radius);
        EXPECT_EQ(framing.EyeAt(CWorldFraming::kFramesPerTurn + 5).x, framing.EyeAt(5).x);
    }
}

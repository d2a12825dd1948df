// The 2D tests of the collisions: segment crossings, points in a box, the contact of two
// cars' boxes, and the nudge towards a triangle's centre.
#include <gtest/gtest.h>

#include <cmath>

#include "GameLib/Collision/CQW_MathUtil.h"

using NOX::GVector2;
using NOX::GVector3;

namespace {

// A rectangle in the winding of a car's 2D box (corners 4, 6, 7, 5: inside on the
// side where (p - Qi) x Ei <= 0), centred at (cx, cz), turned by angle.
struct Box {
    GVector2 points[4];
    GVector2 edges[4];
    GVector2 centre;
    GVector3 cm;

    Box(float cx, float cz, float halfX, float halfZ, float angle = 0.0f) {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const float local[4][2] = {{-halfX, -halfZ}, {-halfX, halfZ}, {halfX, halfZ}, {halfX, -halfZ}};
        for (int i = 0; i < 4; ++i) {
            points[i].Set(cx + c * local[i][0] + s * local[i][1], cz - s * local[i][0] + c * local[i][1]);
        }
        for (int i = 0; i < 4; ++i) {
            edges[i].Set(points[(i + 1) & 3].x - points[i].x, points[(i + 1) & 3].y - points[i].y);
        }
        centre.Set(cx, cz);
        cm = GVector3(cx, 0.5f, cz);
    }
    // A convex quadrilateral given by its points in that winding.
    static Box Of(const GVector2* p, float cx, float cz) {
        Box box(cx, cz, 0.0f, 0.0f);
        for (int i = 0; i < 4; ++i) box.points[i] = p[i];
        for (int i = 0; i < 4; ++i) box.edges[i].Set(p[(i + 1) & 3].x - p[i].x, p[(i + 1) & 3].y - p[i].y);
        return box;
    }
};

int Collide(const Box& a, const Box& b, GVector2& contact, GVector2& separation, GVector2& normal, int* insideA,
            int* insideB, float radius = 2.4f) {
    return CQW_MathUtil::BBox2DCollisions(radius, radius, a.cm, b.cm, a.points, b.points, a.edges, b.edges, a.centre,
                                          b.centre, contact, separation, normal, insideA, insideB);
}

}  // namespace

TEST(MathUtil, SegmentIntersection) {
    struct Case {
        GVector2 a0, a1, b0, b1;
        int hit;
        GVector2 at;
    };
    const Case cases[] = {
        {{0, 0}, {2, 0}, {1, -1}, {1, 1}, 1, {1, 0}},         // along x
        {{0, 0}, {0, 2}, {-1, 1}, {1, 1}, 1, {0, 1}},         // along z
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, 1, {1, 1}},          // diagonal
        {{0, 0}, {2, 0}, {2, -1}, {2, 1}, 1, {2, 0}},         // bounds included: at a1
        {{0, 0}, {2, 0}, {1, 0}, {1, 3}, 1, {1, 0}},          // at b0
        {{0, 0}, {2, 0}, {3, -1}, {3, 1}, 0, {}},             // beyond a1
        {{0, 0}, {2, 0}, {1, 0.5f}, {1, 3}, 0, {}},           // beyond b0
        {{0, 0}, {2, 0}, {0, 1}, {2, 1}, 0, {}},              // parallel
        {{0, 0}, {2, 0}, {-1, 0}, {3, 0}, 0, {}},             // on one line
        {{1, 1}, {1, 1}, {0, 1}, {2, 1}, 0, {}},              // a first segment of no length
        {{1, 1}, {1, 1}, {1, 1}, {1, 1}, 0, {}},
    };
    for (const Case& c : cases) {
        GVector2 out(-7.0f, -7.0f);
        const int hit = CQW_MathUtil::SegmentIntersection(c.a0, c.a1, c.b0, c.b1, out);
        EXPECT_EQ(hit, c.hit) << c.a0.x << "," << c.a0.y << " " << c.b0.x << "," << c.b0.y;
        if (hit && c.hit) {
            EXPECT_NEAR(out.x, c.at.x, 1e-6f);
            EXPECT_NEAR(out.y, c.at.y, 1e-6f);
        }
    }
}

TEST(MathUtil, CheckIfIsInCountsTheBorder) {
    const Box box(0.0f, 0.0f, 1.0f, 2.0f);
    EXPECT_EQ(CQW_MathUtil::CheckIfIsIn(GVector2(0.0f, 0.0f), box.points, box.edges, 4), 1);
    EXPECT_EQ(CQW_MathUtil::CheckIfIsIn(GVector2(1.0f, 0.5f), box.points, box.edges, 4), 1);
    EXPECT_EQ(CQW_MathUtil::CheckIfIsIn(GVector2(1.0f, 2.0f), box.points, box.edges, 4), 1);
    EXPECT_EQ(CQW_MathUtil::CheckIfIsIn(GVector2(1.001f, 0.0f), box.points, box.edges, 4), 0);
    EXPECT_EQ(CQW_MathUtil::CheckIfIsIn(GVector2(0.0f, -2.5f), box.points, box.edges, 4), 0);
}

TEST(MathUtil, MoveToTriCenter) {
    const GVector3 centre(10.0f, 5.0f, 0.0f);
    // Farther than the step: exactly the step; nearer: half the way; the height kept.
    const GVector3 far = CQW_MathUtil::MoveToTriCenter(GVector3(0.0f, 1.0f, 0.0f), centre, 0.05f);
    EXPECT_FLOAT_EQ(far.x, 0.05f);
    EXPECT_EQ(far.y, 1.0f);
    const GVector3 near = CQW_MathUtil::MoveToTriCenter(GVector3(9.96f, 1.0f, 0.0f), centre, 0.05f);
    EXPECT_FLOAT_EQ(near.x, 9.98f);
    const GVector3 there = CQW_MathUtil::MoveToTriCenter(GVector3(10.0005f, 1.0f, 0.0f), centre, 0.05f);
    EXPECT_EQ(there.x, 10.0005f);
}

TEST(MathUtil, BoxesThatOverlapAtTheirEnds) {
    // B's rear reaches 0.5 into A's front.
    const Box a(0.0f, 0.0f, 0.9f, 2.2f);
    const Box b(0.3f, 3.9f, 0.9f, 2.2f);
    GVector2 contact, separation, normal;
    int insideA[4], insideB[4];
    ASSERT_EQ(Collide(a, b, contact, separation, normal, insideA, insideB), 1);
    // A's front right corner lies in B, B's rear left corner in A.
    const int expectedA[4] = {0, 0, 1, 0};
    const int expectedB[4] = {1, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(insideA[k], expectedA[k]) << k;
        EXPECT_EQ(insideB[k], expectedB[k]) << k;
    }
    // The normal points from A towards B; the separation parts them by the overlap.
    EXPECT_NEAR(normal.x, 0.0f, 1e-5f);
    EXPECT_NEAR(normal.y, 1.0f, 1e-5f);
    EXPECT_NEAR(separation.y, 0.5f, 1e-4f);
    EXPECT_GT(contact.y, 1.6f);
    EXPECT_LT(contact.y, 2.3f);
}

TEST(MathUtil, BoxContactEdgeCases) {
    GVector2 contact, separation, normal;
    int insideA[4], insideB[4];
    const Box a(0.0f, 0.0f, 0.9f, 2.2f);
    // Centres farther apart than the radii and 0.05 are not tested further, even when
    // the boxes (here with radii too small for them) overlap.
    const Box overlapping(0.0f, 3.0f, 0.9f, 2.2f);
    EXPECT_EQ(Collide(a, overlapping, contact, separation, normal, insideA, insideB, 1.47f), 0);
    EXPECT_EQ(Collide(a, overlapping, contact, separation, normal, insideA, insideB, 1.53f), 1);

    // A corner exactly on the other box's border counts as inside: a square turned by
    // 45 degrees reaches into A with its corners 0 and 2 on A's side x = 0.9.
    const GVector2 diamond[4] = {{0.9f, 1.0f}, {0.4f, 1.5f}, {0.9f, 2.0f}, {1.4f, 1.5f}};
    const Box corner = Box::Of(diamond, 0.9f, 1.5f);
    ASSERT_EQ(Collide(a, corner, contact, separation, normal, insideA, insideB), 1);
    EXPECT_EQ(insideB[0], 1);
    EXPECT_EQ(insideB[1], 1);
    EXPECT_EQ(insideB[2], 1);
    EXPECT_EQ(insideB[3], 0);
    ASSERT_EQ(Collide(corner, a, contact, separation, normal, insideA, insideB), 1);
    EXPECT_EQ(insideA[0] + insideA[1] + insideA[2] + insideA[3], 3);

    // A box wholly inside the other crosses no edge: no contact.
    const Box small(0.1f, 0.2f, 0.3f, 0.5f);
    EXPECT_EQ(Collide(a, small, contact, separation, normal, insideA, insideB), 0);
    EXPECT_EQ(Collide(small, a, contact, separation, normal, insideA, insideB), 0);

    // Apart: no contact.
    const Box apart(2.0f, 0.0f, 0.9f, 2.2f);
    EXPECT_EQ(Collide(a, apart, contact, separation, normal, insideA, insideB), 0);
}

TEST(MathUtil, CrossedBoxesWithoutCornersInsideUseTheCentres) {
    // A cross: each box pierces the other without a corner inside; A's centre lies in B.
    const Box a(0.0f, 0.0f, 0.5f, 3.0f);
    const Box b(0.0f, 0.4f, 3.0f, 0.5f);
    GVector2 contact, separation, normal;
    int insideA[4], insideB[4];
    ASSERT_EQ(Collide(a, b, contact, separation, normal, insideA, insideB, 3.1f), 1);
    EXPECT_NEAR(normal.x, 0.0f, 1e-6f);
    EXPECT_NEAR(normal.y, 1.0f, 1e-6f);
    EXPECT_NEAR(separation.y, 3.1f, 1e-5f);
    EXPECT_NEAR(contact.y, 0.2f, 1e-6f);
}

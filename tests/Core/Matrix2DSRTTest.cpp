// Splitting a menu transform into translation, rotation and scale: a built transform
// comes back whole, mirrored transforms keep a negative scale, and a flattened one
// answers false instead of dividing by its zero scale.
#include <gtest/gtest.h>

#include <cmath>

#include "Core/GMatrix2D.h"
#include "Core/GVector2.h"

using NOX::GMatrix2D;
using NOX::GVector2;

namespace {

// Scale, then rotation by degrees (x towards y), then translation: the rows of a
// row-vector transform.
GMatrix2D Built(float sx, float sy, float degrees, float tx, float ty) {
    const float r = degrees / 57.29578f;
    const float c = std::cos(r), s = std::sin(r);
    GMatrix2D m;
    m.Set(sx * c, sx * s, 0.0f, -sy * s, sy * c, 0.0f, tx, ty, 1.0f);
    return m;
}

struct SRTCase {
    float sx, sy, degrees, tx, ty;
};

class Matrix2DSRT : public ::testing::TestWithParam<SRTCase> {};

TEST_P(Matrix2DSRT, GivesBackWhatBuiltIt) {
    const SRTCase c = GetParam();
    GVector2 t, s;
    float rotation = -1.0f;
    ASSERT_TRUE(Built(c.sx, c.sy, c.degrees, c.tx, c.ty).GetSRT(&t, &rotation, &s));
    EXPECT_NEAR(t.x, c.tx, 1e-4f);
    EXPECT_NEAR(t.y, c.ty, 1e-4f);
    EXPECT_NEAR(s.x, c.sx, 1e-4f);
    EXPECT_NEAR(s.y, c.sy, 1e-4f);
    // The angle comes from the quaternion's half angle: the same turn may be named a
    // whole turn apart.
    EXPECT_NEAR(std::remainder(rotation - c.degrees, 360.0f), 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Transforms, Matrix2DSRT,
                         ::testing::Values(SRTCase{2.0f, 3.0f, 30.0f, 5.0f, -7.0f}, SRTCase{1.0f, 1.0f, 0.0f, 0.0f, 0.0f},
                                           SRTCase{0.5f, 4.0f, -120.0f, 10.0f, 20.0f},
                                           SRTCase{1.0f, 1.0f, 90.0f, -1.0f, 2.0f}));

TEST(Matrix2DSRTEdges, MirroredTransformKeepsNegativeScales) {
    // Both scales carry the determinant's sign; the rotation is what remains.
    GMatrix2D m;
    m.Set(-2.0f, 0.0f, 0.0f, 0.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    GVector2 s;
    float rotation = 0.0f;
    ASSERT_TRUE(m.GetSRT(nullptr, &rotation, &s));
    EXPECT_FLOAT_EQ(s.x, -2.0f);
    EXPECT_FLOAT_EQ(s.y, -3.0f);
    // Rows divided by -2 and -3: (1, 0) and (0, -1) with z -1, a half turn about x, whose
    // quaternion has z 0: no rotation in the plane.
    EXPECT_NEAR(std::remainder(rotation, 360.0f), 0.0f, 1e-3f);
}

TEST(Matrix2DSRTEdges, FlattenedTransformAnswersFalseWithZeroScaleAndRotation) {
    // A bar at value 0 scaled to nothing along x: no division by the zero scale.
    GMatrix2D m;
    m.Set(0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 4.0f, 6.0f, 1.0f);
    GVector2 t, s(9.0f, 9.0f);
    float rotation = 9.0f;
    EXPECT_FALSE(m.GetSRT(&t, &rotation, &s));
    EXPECT_EQ(s.x, 0.0f);
    EXPECT_EQ(s.y, 0.0f);
    EXPECT_EQ(rotation, 0.0f);
    EXPECT_FLOAT_EQ(t.x, 4.0f);
    EXPECT_FLOAT_EQ(t.y, 6.0f);
}

TEST(Matrix2DSRTEdges, OnlyTheTranslationAskedNeedsNoDeterminant) {
    GMatrix2D m;
    m.Set(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 4.0f, 6.0f, 1.0f);
    GVector2 t;
    EXPECT_TRUE(m.GetSRT(&t, nullptr, nullptr));
    EXPECT_FLOAT_EQ(t.x, 4.0f);
    EXPECT_FLOAT_EQ(t.y, 6.0f);
}

}  // namespace

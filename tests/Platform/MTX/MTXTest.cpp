// The matrix library: products, inverses, the camera matrix and the projections' depth
// convention.
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/MTX/MTX.h"

namespace {

Vec Apply(const Mtx m, Vec v) {
    Vec out;
    C_MTXMultVec(m, &v, &out);
    return out;
}

// (x, y, z, w) of a projection applied to an eye-space point.
void Project(const Mtx44 p, const Vec& v, f32 out[4]) {
    // The result is not divided by w; callers do that when they need normalised coordinates.
    for (int r = 0; r < 4; ++r) out[r] = p[r][0] * v.x + p[r][1] * v.y + p[r][2] * v.z + p[r][3];
}

void ExpectVec(const Vec& v, f32 x, f32 y, f32 z) {
    EXPECT_NEAR(v.x, x, 1e-5);
    EXPECT_NEAR(v.y, y, 1e-5);
    EXPECT_NEAR(v.z, z, 1e-5);
}

}  // namespace

TEST(MTX, ConcatAppliesTheRightMatrixFirst) {
    Mtx t, s, ts;
    C_MTXTrans(t, 1, 2, 3);
    C_MTXScale(s, 2, 3, 4);
    C_MTXConcat(t, s, ts);
    // Scaling first gives (2, 3, 4), and the translation then makes (3, 5, 7). The opposite order
    // would give (4, 9, 16).
    ExpectVec(Apply(ts, Vec{1, 1, 1}), 3, 5, 7);
    C_MTXConcat(t, s, t);  // the result may be an operand
    ExpectVec(Apply(t, Vec{1, 1, 1}), 3, 5, 7);
}

TEST(MTX, InverseAndInverseTranspose) {
    Mtx r, t, m, inv, back;
    C_MTXRotRad(r, 'y', 0.7f);
    C_MTXTrans(t, 4, -2, 9);
    C_MTXConcat(t, r, m);
    ASSERT_EQ(C_MTXInverse(m, inv), 1u);
    // Multiplying back must give the identity, including a zero last column, so both the rotation
    // and the translation have been undone.
    C_MTXConcat(m, inv, back);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(back[i][j], (i == j) ? 1.0f : 0.0f, 1e-5);
    // A non-uniform scale: normals scale by the inverse.
    Mtx s, n;
    C_MTXScale(s, 2, 4, 8);
    ASSERT_EQ(C_MTXInvXpose(s, n), 1u);
    ExpectVec(Apply(n, Vec{1, 1, 1}), 0.5f, 0.25f, 0.125f);
    EXPECT_EQ(n[0][3], 0.0f);
    Mtx singular, untouched;
    C_MTXScale(singular, 1, 0, 1);
    // The known contents show whether a failed inversion wrote to its output: scaling y by 0 has
    // no inverse, so the result is 0 and the identity must remain.
    C_MTXIdentity(untouched);
    EXPECT_EQ(C_MTXInverse(singular, untouched), 0u);
    EXPECT_EQ(C_MTXInvXpose(singular, untouched), 0u);
    EXPECT_EQ(untouched[0][0], 1.0f);
}

TEST(MTX, RotationsTurnCounterClockwiseAboutTheirAxis) {
    struct Case {
        char axis;
        Vec in, out;
    };
    // A quarter turn takes y to z about x, z to x about y, and x to y about z. The capital 'Z'
    // checks that the axis letter is accepted in either case.
    const Case cases[] = {{'x', {0, 1, 0}, {0, 0, 1}}, {'y', {0, 0, 1}, {1, 0, 0}}, {'Z', {1, 0, 0}, {0, 1, 0}}};
    for (const Case& c : cases) {
        Mtx m;
        C_MTXRotRad(m, c.axis, 3.14159265f / 2);
        ExpectVec(Apply(m, c.in), c.out.x, c.out.y, c.out.z);
    }
}

TEST(MTX, LookAtPutsTheTargetOnMinusZ) {
    Mtx m;
    Point3d eye = {0, 0, 0}, target = {0, 0, -100};
    Vec up = {0, 1, 0};
    C_MTXLookAt(m, &eye, &up, &target);
    // An eye at the origin looking down -z with y up is already in camera space, so the matrix is
    // the identity.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(m[i][j], (i == j) ? 1.0f : 0.0f, 1e-6);
    Point3d eye2 = {10, 0, 0}, target2 = {10, 0, 5};
    C_MTXLookAt(m, &eye2, &up, &target2);
    // The target lies 5 units ahead of the eye, which camera space expresses as z = -5.
    ExpectVec(Apply(m, target2), 0, 0, -5);
    ExpectVec(Apply(m, Vec{10, 3, 0}), 0, 3, 0);  // up stays up
    ExpectVec(Apply(m, Vec{9, 0, 0}), 1, 0, 0);   // looking along +z, -x is to the right
}

TEST(MTX, ProjectionsMapNearToMinusOneAndFarToZero) {
    Mtx44 o, f, p;
    C_MTXOrtho(o, 0, 480, 0, 640, 1, 1000);
    C_MTXFrustum(f, 1, -1, -2, 2, 2, 50);
    C_MTXPerspective(p, 90, 1, 1, 10);
    struct Case {
        // A pointer, because a matrix is an array and cannot be copied into the struct by its
        // initialiser.
        const Mtx44* m;
        f32 nearZ, farZ;
    };
    const Case cases[] = {{&o, 1, 1000}, {&f, 2, 50}, {&p, 1, 10}};
    for (const Case& c : cases) {
        f32 a[4], b[4];
        // The camera looks along -z, so the near and far planes lie at negative z. Depth is
        // compared after dividing by w, which matters for the two perspective matrices.
        Project(*c.m, Vec{0, 0, -c.nearZ}, a);
        Project(*c.m, Vec{0, 0, -c.farZ}, b);
        EXPECT_NEAR(a[2] / a[3], -1.0f, 1e-5);
        EXPECT_NEAR(b[2] / b[3], 0.0f, 1e-5);
    }
    // The orthographic box: top-left (0, 0) to (-1, +1), bottom-right (640, 480) to (+1, -1).
    f32 q[4];
    Project(o, Vec{0, 0, -1}, q);
    EXPECT_NEAR(q[0], -1.0f, 1e-6);
    EXPECT_NEAR(q[1], 1.0f, 1e-6);
    Project(o, Vec{640, 480, -1}, q);
    EXPECT_NEAR(q[0], 1.0f, 1e-6);
    EXPECT_NEAR(q[1], -1.0f, 1e-6);
    // The 90 degree perspective sees x = -z at the right edge.
    Project(p, Vec{5, 0, -5}, q);
    // Half of 90 degrees has a tangent of 1, so at a distance of 5 the edge is at x = 5 and x / w
    // is 1.
    EXPECT_NEAR(q[0] / q[3], 1.0f, 1e-5);
}

TEST(MTX, Vectors) {
    Vec a = {3, 0, 4}, b = {0, 1, 0}, r;
    EXPECT_FLOAT_EQ(C_VECMag(&a), 5.0f);
    C_VECNormalize(&a, &r);
    ExpectVec(r, 0.6f, 0, 0.8f);
    C_VECCrossProduct(&a, &b, &r);
    // (3, 0, 4) x (0, 1, 0) = (0*0 - 4*1, 4*0 - 3*0, 3*1 - 0*0) = (-4, 0, 3).
    ExpectVec(r, -4, 0, 3);
    EXPECT_FLOAT_EQ(C_VECDotProduct(&a, &a), 25.0f);
    Vec zero = {0, 0, 0};
    // A zero vector has no direction and must give zeros instead of a division by zero. r still
    // holds the cross product, so the zeros have to be written.
    C_VECNormalize(&zero, &r);
    ExpectVec(r, 0, 0, 0);
}

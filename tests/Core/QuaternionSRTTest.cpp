// Rotation quaternions and their matrices: axis-angle and Euler constructions, the order
// of Hamilton products, matrix round trips, and splitting a matrix into scale, rotation
// and translation and building it back.
#include <gtest/gtest.h>

#include <cmath>

#include "Core/GMath.h"
#include "Core/GMatrix.h"
#include "Core/GQuaternion.h"
#include "Core/GVector3.h"

using NOX::GMatrix;
using NOX::GQuaternion;
using NOX::GVector3;

namespace {

constexpr float kHalfPi = 1.57079632679f;

GVector3 Turned(GVector3 v, const GQuaternion& q) {
    GMatrix m;
    q.ToMatrix(m);
    v.TransformVect(m);
    return v;
}

void ExpectNear(const GVector3& a, const GVector3& b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(Quaternion, AxisAngleTurnsRowVectorsTheRightHandedWay) {
    // A quarter turn about +Z takes +X to +Y; about +X takes +Y to +Z; about +Y, +Z to +X.
    ExpectNear(Turned(GVector3(1, 0, 0), GQuaternion(GVector3(0, 0, 2), kHalfPi, NOX::eEulerRadFlag)), GVector3(0, 1, 0));
    ExpectNear(Turned(GVector3(0, 1, 0), GQuaternion(GVector3(3, 0, 0), kHalfPi, NOX::eEulerRadFlag)), GVector3(0, 0, 1));
    ExpectNear(Turned(GVector3(0, 0, 1), GQuaternion(GVector3(0, 1, 0), kHalfPi, NOX::eEulerRadFlag)), GVector3(1, 0, 0));
    const GQuaternion none(GVector3(0, 0, 0), 1.0f, NOX::eEulerRadFlag);
    EXPECT_EQ(none.w, 1.0f);
    EXPECT_EQ(none.x, 0.0f);
    GMatrix identity;
    GQuaternion().ToMatrix(identity);  // all zero: the identity, not a collapse
    EXPECT_EQ(identity(0, 0), 1.0f);
    EXPECT_EQ(identity(1, 1), 1.0f);
}

// The quaternion form of the turn agrees with the matrix form; a longer quaternion also
// scales by its squared length.
TEST(Quaternion, VectorTransformByAQuaternionMatchesItsMatrix) {
    const GQuaternion q(GVector3(1, 2, -0.5f), 0.8f, NOX::eEulerRadFlag);
    GVector3 v(0.3f, -1.5f, 2.0f);
    const GVector3 expected = Turned(v, q);
    v.Transform(q);
    ExpectNear(v, expected);
    GVector3 u(1, 0, 0);
    u.Transform(GQuaternion(0, 0, 0, 2));
    EXPECT_EQ(u, GVector3(4, 0, 0));
}

TEST(Quaternion, TheRightFactorOfAProductTurnsFirst) {
    const GQuaternion aboutX(GVector3(1, 0, 0), kHalfPi, NOX::eEulerRadFlag);
    const GQuaternion aboutY(GVector3(0, 1, 0), kHalfPi, NOX::eEulerRadFlag);
    // X first: +Y goes to +Z, then Y takes +Z to +X.
    ExpectNear(Turned(GVector3(0, 1, 0), aboutY * aboutX), GVector3(1, 0, 0));
    GQuaternion p = aboutX;
    p.Rotate(aboutY);  // aboutY applied after aboutX
    ExpectNear(Turned(GVector3(0, 1, 0), p), GVector3(1, 0, 0));
}

TEST(Quaternion, EulerDegreesTurnAboutXThenYThenZ) {
    GMatrix built;
    built.BuildRotationDeg(90.0f, 90.0f, 0.0f);
    GVector3 up(0, 1, 0);
    up.TransformVect(built);  // X: +Y to +Z; Y: +Z to +X
    ExpectNear(up, GVector3(1, 0, 0));
    const GQuaternion composed = GQuaternion(GVector3(0, 0, 1), 0.3f, NOX::eEulerRadFlag) *
                                 GQuaternion(GVector3(0, 1, 0), -0.2f, NOX::eEulerRadFlag) *
                                 GQuaternion(GVector3(1, 0, 0), 0.7f, NOX::eEulerRadFlag);
    const float toDeg = 57.2957795f;
    const GQuaternion euler(0.7f * toDeg, -0.2f * toDeg, 0.3f * toDeg, NOX::eEulerDegFlag);
    EXPECT_NEAR(euler.x, composed.x, 1e-5f);
    EXPECT_NEAR(euler.y, composed.y, 1e-5f);
    EXPECT_NEAR(euler.z, composed.z, 1e-5f);
    EXPECT_NEAR(euler.w, composed.w, 1e-5f);
}

TEST(Quaternion, MatricesGiveTheirQuaternionBackOnEveryBranch) {
    // Turns near the identity take the trace branch; half turns about each axis the
    // three diagonal branches.
    const GQuaternion turns[] = {
        GQuaternion(GVector3(1, 2, 3), 0.4f, NOX::eEulerRadFlag),
        GQuaternion(GVector3(1, 0.1f, 0), 3.1f, NOX::eEulerRadFlag),
        GQuaternion(GVector3(0.1f, 1, 0), 3.1f, NOX::eEulerRadFlag),
        GQuaternion(GVector3(0, 0.1f, 1), 3.1f, NOX::eEulerRadFlag),
    };
    for (const GQuaternion& q : turns) {
        GMatrix m;
        q.ToMatrix(m);
        GQuaternion back;
        back.FromMatrix(m);
        const float sign = (back.w * q.w + back.x * q.x + back.y * q.y + back.z * q.z) < 0.0f ? -1.0f : 1.0f;
        EXPECT_NEAR(back.x * sign, q.x, 1e-5f);
        EXPECT_NEAR(back.y * sign, q.y, 1e-5f);
        EXPECT_NEAR(back.z * sign, q.z, 1e-5f);
        EXPECT_NEAR(back.w * sign, q.w, 1e-5f);
    }
}

TEST(Matrix, ScaleRotationAndTranslationSplitAndRebuild) {
    const GQuaternion turn(GVector3(1, 1, 0), 0.8f, NOX::eEulerRadFlag);
    GMatrix m;
    m.BuildSRT(GVector3(2, 3, 4), turn, GVector3(5, -6, 7));
    GVector3 scale, translation;
    GQuaternion rotation;
    m.GetSRT(&scale, &rotation, &translation);
    ExpectNear(scale, GVector3(2, 3, 4));
    ExpectNear(translation, GVector3(5, -6, 7));
    GMatrix rebuilt;
    rebuilt.BuildSRT(scale, rotation, translation);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(rebuilt.m[i], m.m[i], 1e-5f) << i;

    // A mirrored matrix gives negative scales and still a rotation.
    GMatrix mirror(GMatrix::IdentityFlag);
    mirror(0, 0) = -2.0f;
    mirror.GetSRT(&scale, &rotation, nullptr);
    ExpectNear(scale, GVector3(-2, -1, -1));
    ExpectNear(Turned(GVector3(1, 0, 0), rotation), GVector3(1, 0, 0));
    ExpectNear(Turned(GVector3(0, 1, 0), rotation), GVector3(0, -1, 0));
}

TEST(Math, FastSquareRootIsExactEnoughAndZeroAtZero) {
    EXPECT_EQ(NOX::fsqrt(0.0f), 0.0f);
    for (float x : {1e-6f, 0.25f, 2.0f, 1e6f}) EXPECT_NEAR(NOX::fsqrt(x), std::sqrt(x), std::sqrt(x) * 1e-6f) << x;
}

}  // namespace

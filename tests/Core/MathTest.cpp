#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "Core/CubicSolver.h"
#include "Core/EulerRotation.h"
#include "Core/GMath.h"
#include "Core/GMatrix.h"
#include "Core/GQuaternion.h"
#include "Core/GVector2.h"
#include "Core/GVector3.h"

using namespace NOX;

namespace {

const float kPi = 3.14159265358979f;

// General Hamilton product p q, written out independently of the closed forms.
GQuaternion Mul(const GQuaternion& p, const GQuaternion& q) {
    return GQuaternion(p.w * q.x + q.w * p.x + (p.y * q.z - p.z * q.y),
                       p.w * q.y + q.w * p.y + (p.z * q.x - p.x * q.z),
                       p.w * q.z + q.w * p.z + (p.x * q.y - p.y * q.x),
                       p.w * q.w - (p.x * q.x + p.y * q.y + p.z * q.z));
}

GQuaternion AxisRot(int axis, float angle) {
    GQuaternion q(0, 0, 0, std::cos(angle / 2));
    (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = std::sin(angle / 2);
    return q;
}

// Same rotation: q or -q.
void ExpectSameRotation(const GQuaternion& a, const GQuaternion& b, float tol, const char* what) {
    const float sign = (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w) < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(a.x, sign * b.x, tol) << what;
    EXPECT_NEAR(a.y, sign * b.y, tol) << what;
    EXPECT_NEAR(a.z, sign * b.z, tol) << what;
    EXPECT_NEAR(a.w, sign * b.w, tol) << what;
}

struct Order {
    const char* name;
    int first, second, third;  // axes in the order they are applied (0 X, 1 Y, 2 Z)
};
const Order kOrders[EULER_ORDER_COUNT] = {
    {"XYZ", 0, 1, 2}, {"XZY", 0, 2, 1}, {"YXZ", 1, 0, 2}, {"YZX", 1, 2, 0}, {"ZXY", 2, 0, 1}, {"ZYX", 2, 1, 0},
};

float Component(const GVector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

}  // namespace

TEST(Math, ClampMinMaxAndLesserThen) {
    const struct {
        float v, lo, hi, want;
    } clamps[] = {
        {5, 0, 1, 1}, {-1, 0, 1, 0}, {0.25f, 0, 1, 0.25f}, {0, 0, 1, 0}, {1, 0, 1, 1},
        {std::numeric_limits<float>::quiet_NaN(), 0, 1, 0},
    };
    for (const auto& c : clamps) {
        float v = c.v;
        GClamp<float>(v, c.lo, c.hi);
        EXPECT_EQ(v, c.want) << c.v;
    }

    // Ties give the second argument (by reference, not just by value).
    const int one = 1, otherOne = 1, two = 2;
    EXPECT_EQ(&GMax<int>(one, otherOne), &otherOne);
    EXPECT_EQ(&GMax<int>(two, one), &two);
    EXPECT_EQ(&GMax<int>(one, two), &two);
    const unsigned int u1 = 1, u1b = 1, u2 = 2;
    EXPECT_EQ(&GMin<unsigned int>(u1, u1b), &u1b);
    EXPECT_EQ(&GMin<unsigned int>(u1, u2), &u1);
    EXPECT_EQ(&GMin<unsigned int>(u2, u1), &u1);
    const float f1 = -0.5f, f2 = 3.0f;
    EXPECT_EQ(GMax<float>(f1, f2), 3.0f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float a, b;
        bool want;
    } lesser[] = {
        {1.0f, 1.0005f, false}, {1.0f, 1.002f, true}, {2, 1, false}, {1, 1, false},
        {0.0f, 0.001f, true},  // exactly the tolerance apart still counts
        {nan, 1, false}, {1, nan, false}, {-5, 5, true},
    };
    for (const auto& c : lesser) EXPECT_EQ(LesserThen(c.a, c.b), c.want) << c.a << " < " << c.b;
}

// The arcsine clamps its last bit of noise to the poles, each exactly the float nearest
// pi/2; inside it is the plain arcsine.
TEST(Math, AsinradClampsAtThePoles) {
    const float halfPi = static_cast<float>(M_PI / 2);
    EXPECT_EQ(asinrad(1.0f), halfPi);
    EXPECT_EQ(asinrad(0.99995f), halfPi);
    EXPECT_EQ(asinrad(1.5f), halfPi);
    EXPECT_EQ(asinrad(-1.0f), -halfPi);
    EXPECT_EQ(asinrad(-0.99995f), -halfPi);
    EXPECT_EQ(asinrad(0.5f), std::asin(0.5f));
    EXPECT_EQ(asinrad(-0.9999f), std::asin(-0.9999f));
}

// Turning back by an orthonormal matrix undoes TransformVect; the translation plays no part.
TEST(Math, InvTransformVectONUndoesTheRotation) {
    GMatrix turn;
    GQuaternion(GVector3(1.0f, 2.0f, -0.5f), 0.7f, eEulerRadFlag).ToMatrix(turn);
    turn.SetTranslation(GVector3(5.0f, -3.0f, 8.0f));
    GVector3 v(0.3f, -1.2f, 2.5f);
    v.TransformVect(turn);
    v.InvTransformVectON(turn);
    EXPECT_NEAR(v.x, 0.3f, 1e-5);
    EXPECT_NEAR(v.y, -1.2f, 1e-5);
    EXPECT_NEAR(v.z, 2.5f, 1e-5);
    GVector3 axis(0.0f, 1.0f, 0.0f);
    axis.InvTransformVectON(turn);
    EXPECT_EQ(axis, GVector3(turn(0, 1), turn(1, 1), turn(2, 1)));
}

TEST(Math, SharedVectorConstants) {
    const struct {
        const GVector3& v;
        GVector3 want;
    } v3[] = {
        {GVector3::ZERO, {0, 0, 0}},        {GVector3::UNIT_X, {1, 0, 0}},     {GVector3::UNIT_Y, {0, 1, 0}},
        {GVector3::UNIT_Z, {0, 0, 1}},      {GVector3::NEG_UNIT_X, {-1, 0, 0}}, {GVector3::NEG_UNIT_Y, {0, -1, 0}},
        {GVector3::NEG_UNIT_Z, {0, 0, -1}},
    };
    for (const auto& c : v3) EXPECT_EQ(c.v, c.want);
    const struct {
        const GVector2& v;
        GVector2 want;
    } v2[] = {
        {GVector2::V2_ZERO, {0, 0}},        {GVector2::V2_UNIT, {1, 1}},         {GVector2::V2_UNIT_X, {1, 0}},
        {GVector2::V2_UNIT_Y, {0, 1}},      {GVector2::V2_NEG_UNIT, {-1, -1}},   {GVector2::V2_NEG_UNIT_X, {-1, 0}},
        {GVector2::V2_NEG_UNIT_Y, {0, -1}},
    };
    for (const auto& c : v2) EXPECT_EQ(c.v, c.want);
}

TEST(Math, QuaternionDefaultsToZeroNotIdentity) {
    const GQuaternion q;
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
    EXPECT_EQ(q.w, 0.0f);
}

TEST(Math, EulerToQuaternionMatchesTheProductOfAxisRotations) {
    // Each order's closed form must equal qC qB qA, its first letter applied first.
    const GVector3 angles[] = {{0.3f, -0.5f, 1.2f}, {-2.0f, 1.1f, 0.4f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.5f}};
    for (int o = 0; o < EULER_ORDER_COUNT; ++o) {
        const Order& ord = kOrders[o];
        for (const GVector3& e : angles) {
            const GQuaternion qa = AxisRot(ord.first, Component(e, ord.first));
            const GQuaternion qb = AxisRot(ord.second, Component(e, ord.second));
            const GQuaternion qc = AxisRot(ord.third, Component(e, ord.third));
            const GQuaternion want = Mul(qc, Mul(qb, qa));
            GQuaternion got;
            g_aEulerRad2QuatFuncs[o](e, got);
            EXPECT_NEAR(got.x, want.x, 1e-6f) << ord.name;
            EXPECT_NEAR(got.y, want.y, 1e-6f) << ord.name;
            EXPECT_NEAR(got.z, want.z, 1e-6f) << ord.name;
            EXPECT_NEAR(got.w, want.w, 1e-6f) << ord.name;
        }
    }
}

TEST(Math, TablesHoldTheOrdersInIndexOrder) {
    const EulerRad2QuatFunc toQuat[] = {EulerRad2QuatXYZ, EulerRad2QuatXZY, EulerRad2QuatYXZ,
                                        EulerRad2QuatYZX, EulerRad2QuatZXY, EulerRad2QuatZYX};
    const Quat2EulerRadFunc toEuler[] = {Quat2EulerRadXYZ, Quat2EulerRadXZY, Quat2EulerRadYXZ,
                                         Quat2EulerRadYZX, Quat2EulerRadZXY, Quat2EulerRadZYX};
    for (int o = 0; o < EULER_ORDER_COUNT; ++o) {
        EXPECT_EQ(g_aEulerRad2QuatFuncs[o], toQuat[o]) << kOrders[o].name;
        EXPECT_EQ(g_aQuat2EulerRadFuncs[o], toEuler[o]) << kOrders[o].name;
    }
}

TEST(Math, EveryOrderRoundTripsRandomAngles) {
    std::mt19937 rng(20240611u);
    std::uniform_real_distribution<float> outer(-3.1f, 3.1f);
    std::uniform_real_distribution<float> middle(-85.0f * kPi / 180.0f, 85.0f * kPi / 180.0f);
    for (int o = 0; o < EULER_ORDER_COUNT; ++o) {
        const Order& ord = kOrders[o];
        for (int i = 0; i < 500; ++i) {
            GVector3 e;
            float* comp[3] = {&e.x, &e.y, &e.z};
            *comp[ord.first] = outer(rng);
            *comp[ord.second] = middle(rng);
            *comp[ord.third] = outer(rng);
            GQuaternion q;
            g_aEulerRad2QuatFuncs[o](e, q);
            GVector3 back;
            g_aQuat2EulerRadFuncs[o](q, back);
            EXPECT_NEAR(back.x, e.x, 1e-5f) << ord.name << " #" << i;
            EXPECT_NEAR(back.y, e.y, 1e-5f) << ord.name << " #" << i;
            EXPECT_NEAR(back.z, e.z, 1e-5f) << ord.name << " #" << i;
        }
    }
}

TEST(Math, ZyxWorkedRoundTrip) {
    const GVector3 e(0.3f, -0.5f, 1.2f);
    GQuaternion q;
    EulerRad2QuatZYX(e, q);
    GVector3 back;
    Quat2EulerRadZYX(q, back);
    EXPECT_FLOAT_EQ(back.x, 0.3f);
    EXPECT_FLOAT_EQ(back.y, -0.5f);
    EXPECT_FLOAT_EQ(back.z, 1.2f);
}

TEST(Math, ToEulerRadAtThePole) {
    // 2 (w y - x z) is exactly 1: pitch a right angle, the yaw folded into the roll.
    const GQuaternion q(-0.5f, 0.5f, 0.5f, 0.5f);
    GVector3 e;
    q.ToEulerRad(e);
    EXPECT_EQ(e.y, static_cast<float>(std::asin(1.0)));
    EXPECT_EQ(e.z, 0.0f);
    GQuaternion rebuilt;
    EulerRad2QuatXYZ(e, rebuilt);
    ExpectSameRotation(rebuilt, q, 1e-6f, "pole");

    // Just inside the limit the ordinary branch still applies and keeps the yaw.
    GQuaternion nearPole;
    EulerRad2QuatXYZ(GVector3(0.2f, 89.0f * kPi / 180.0f, 0.3f), nearPole);
    nearPole.ToEulerRad(e);
    EXPECT_NEAR(e.z, 0.3f, 1e-3f);
}

TEST(Math, SolverCases) {
    const float kUnwritten = -777.0f;
    const float kExact = 0.0f;
    const float kUlp = 2e-7f;
    const float kDouble = 1e-4f;  // a double root found on the three-real-roots side, then polished
    // A triple root moves by the cube root of the coefficients' rounding (about 1e-7 in
    // single precision), and two Newton steps only shrink that by (2/3)^2.
    const float kTriple = 5e-3f;
    const struct {
        float a, b, c, d;
        int count;
        int written;  // roots compared
        float roots[3];
        float tol;
    } cases[] = {
        {1, -6, 11, -6, 3, 3, {3, 1, 2}, kExact},      // three real roots, in this order
        {1, 0, 0, -8, 1, 1, {2}, kExact},              // one real root
        {1, 1, 1, 1, 1, 1, {-1}, kUlp},
        {1, 2, 0, 0, 3, 3, {-2, 0, 0}, 0},             // x^2 (x + 2)
        {2, -12, 22, -12, 3, 3, {3, 1, 2}, kExact},    // leading coefficient divided out
        {1, -3, 3, -1, 3, 3, {1, 1, 1}, kTriple},      // (x - 1)^3
        {1, 0, 0, 1e-15f, 3, 3, {0, 0, 0}, 0},         // flat at the root: the slope guard answers -a/3
        {1, 1, -1, -1, 3, 3, {1, -1, -1}, kDouble},    // (x - 1)(x + 1)^2: double root
        {0, 1, -3, 2, 2, 2, {2, 1}, kExact},           // quadratic
        {0, 1, 2, 1, 2, 2, {-1, -1}, kExact},          // double root
        {0, 1, 0, 1, 0, 2, {0, 1}, kExact},            // complex pair: real, then imaginary component
        {0, 0, 2, 4, 1, 1, {-2}, kExact},              // linear
        {0, 0, 0, 1, 0, 0, {}, 0},                     // nothing to solve, nothing written
    };
    for (const auto& c : cases) {
        float roots[3] = {kUnwritten, kUnwritten, kUnwritten};
        const int n = SolveCubicEquation(c.a, c.b, c.c, c.d, roots);
        SCOPED_TRACE(::testing::Message() << c.a << "x^3 + " << c.b << "x^2 + " << c.c << "x + " << c.d);
        EXPECT_EQ(n, c.count);
        for (int i = 0; i < c.written; ++i) EXPECT_NEAR(roots[i], c.roots[i], c.tol) << "root " << i;
        for (int i = c.written; i < 3; ++i) EXPECT_EQ(roots[i], kUnwritten) << "root " << i << " written";
    }
}

TEST(Math, MonicCubicReportsItsDiscriminant) {
    float roots[3];
    float disc = -1;
    MpFindCubicRoots(0, 0, -8, roots, disc);  // x^3 - 8: p = 0, q = -8
    EXPECT_FLOAT_EQ(disc, 16.0f);
    EXPECT_FLOAT_EQ(roots[0], 2.0f);
    MpFindCubicRoots(-6, 11, -6, roots, disc);
    EXPECT_LT(disc, 0.0f);
    MpFindCubicRoots(2, 0, 0, roots, disc);
    EXPECT_EQ(disc, 0.0f);
    EXPECT_EQ(roots[0], -2.0f);
    EXPECT_EQ(roots[1], 0.0f);
    EXPECT_EQ(roots[2], 0.0f);
    // (x + 1)^3: a double-or-triple root reports 0.
    MpFindCubicRoots(3, 3, 1, roots, disc);
    EXPECT_EQ(disc, 0.0f);
}

TEST(Math, LookAt) {
    const struct {
        GVector3 eye, target, up;
        float want[16];
    } cases[] = {
        {{0, 0, 0}, {0, 0, 5}, {0, 1, 0}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        // Looking along +X from (1, 2, 3): X axis -Z, Y axis up, Z axis +X, eye in the last row.
        {{1, 2, 3}, {6, 2, 3}, {0, 1, 0}, {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 2, 3, 1}},
        // An up that is not perpendicular is straightened; the length of up does not matter.
        {{0, 0, 0}, {0, 0, -2}, {0, 3, -3}, {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        GMatrix m;
        for (float& v : m.m) v = 99.0f;  // every element must be set
        m.LookAt(c.eye, c.target, c.up);
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i], c.want[i], 1e-6f) << "element " << i;
    }
}

TEST(Math, MatrixElementIsRowMajor) {
    GMatrix m;
    for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(i);
    const GMatrix& cm = m;
    EXPECT_EQ(cm(0, 3), 3.0f);
    EXPECT_EQ(cm(3, 0), 12.0f);
    EXPECT_EQ(cm(2, 1), 9.0f);
    m(1, 2) = -1.0f;
    EXPECT_EQ(m.m[6], -1.0f);
}

// Spheres, boxes, frustums, rays and triangles: one table of cases, each computing a
// number and the number it must give.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "Core/GPlane.h"
#include "Engine/Scene/CAABoundingBox.h"
#include "Engine/Scene/CBoundingSphere.h"
#include "Engine/Scene/CFrustum.h"
#include "Engine/Scene/CTriangle.h"
#include "tests/Engine/Support/SceneTestSupport.h"

using namespace SceneTest;
using NOX::CAABoundingBox;
using NOX::CBoundingSphere;
using NOX::CFrustum;
using NOX::CTriangle;
using NOX::GVector3;
using NOX::SFrustumParams;

namespace {

// Evaluates the plane equation as stored, without dividing by the normal's length. The sign is
// valid for any plane, but the value is a true distance only when the normal is a unit vector. The
// right plane of the 1 to -1 perspective has a squared normal length of 2, so its values come out
// root 2 times too large.
float PlaneDistance(const CFrustum& f, unsigned int plane, const GVector3& p) {
    const NOX::GVector4& q = f.GetPlane(plane);
    return q.x * p.x + q.y * p.y + q.z * p.z + q.w;
}

// Bit i set when the point is on the outer side of plane i.
float OutsideMask(const CFrustum& f, const GVector3& p) {
    // The table's wanted masks rest on the slot order: bit 0 near, 1 right, 2 left, 3 far, 4
    // bottom, 5 top. A point outside near alone gives 1 and one outside top alone gives 32.
    // Comparing the whole mask also proves that the point is inside the remaining planes.
    unsigned int mask = 0;
    for (unsigned int i = 0; i < CFrustum::kPlaneCount; ++i) {
        // The strict comparison counts a point lying exactly on a plane as inside.
        if (PlaneDistance(f, i, p) > 0) mask |= 1u << i;
    }
    // Small integers convert to float exactly, so masks can be compared with a tolerance of 0.
    return static_cast<float>(mask);
}

// Top, bottom, near and far stay fixed at 1, -1, 1 and 100, and only the side edges vary. The
// right edge comes first, so Perspective(-1, 1) is the swapped case. With near at 1 the side
// planes are x = z and x = -z: at z = 1.5 a point with x = 2 is already outside.
CFrustum Perspective(float r, float l) {
    CFrustum f;
    f.SetupPerspective(SFrustumParams(r, l, 1, -1, 1, 100), NOX::eCoordSystemLH);
    return f;
}

// The perspective frustum with unit normals, for the sphere tests.
CFrustum NormalizedPerspective() {
    CFrustum f = Perspective(1, -1);
    // The identity leaves the planes where they are. The call is made because TransformON also
    // rescales the normals to unit length, which the sphere test needs in order to compare plane
    // values directly with a radius.
    f.TransformON(Identity());
    return f;
}

// The sphere sits on the z axis, so its signed distance to the near plane is 1 - z. The collision
// codes are 0 for crossing, 1 for inside and 2 for outside. At z = 2 with radius 1 the near plane
// is just touched from within, and the side planes are about 1.41 away, so the result is 1.
float SphereAgainst(const CFrustum& f, float z, float radius) {
    return static_cast<float>(CBoundingSphere(GVector3(0, 0, z), radius).CalculateCollisionNormalized(f));
}

// Grow changes the sphere it is called on, so the work is done on a copy. The table's rows share
// one constant unit sphere and each must start from it unchanged.
CBoundingSphere Grown(const CBoundingSphere& a, const CBoundingSphere& b) {
    CBoundingSphere s = a;
    s.Grow(b);
    return s;
}

// The three numbers after the centre are full sizes, not half sizes, so 2 gives a box from -1 to 1
// on each axis.
CAABoundingBox UnitBox() { return CAABoundingBox(GVector3(0, 0, 0), 2, 2, 2); }

// Ray against the box from -1 to 1: near, far, or -1 for no hit.
float Ray(bool wantNear, const GVector3& origin, const GVector3& dir, const CAABoundingBox& box = UnitBox()) {
    // No row wants -7, so a reported hit that leaves its outputs unwritten fails the comparison.
    float n = -7, f = -7;
    // A miss can be told from a hit because an origin inside the box gives a near value of 0, not
    // the negative entry behind it.
    if (!box.GetRayIntersectionV(n, f, origin, dir)) return -1;
    // Both values are multiples of dir, not lengths. From (-2, -3, 0) along (1, 2, 0) the ray
    // reaches x = -1 and y = -1 together at 1 and leaves through y = 1 at 2.
    return wantNear ? n : f;
}

// The triangle lies in the plane z = 0, so a line going straight down with direction (0, 0, -1)
// meets it at t equal to the origin's height.
const CTriangle kTriangle(GVector3(0, 0, 0), GVector3(1, 0, 0), GVector3(0, 1, 0));

// t of the line against kTriangle, or 99 for no hit.
float Line(const GVector3& origin, const GVector3& dir) {
    float t = 0;
    // The test is against an infinite line, so a triangle behind the origin gives a negative t.
    // That rules out -1 as the value for a miss; 99 lies outside the results the rows expect.
    return kTriangle.GetLineIntersectionV(t, origin, dir) ? t : 99.0f;
}

// The result is again axis-aligned and encloses the moved box, so a rotation can enlarge it.
CAABoundingBox Transformed(const CAABoundingBox& box, const NOX::GMatrix& m) {
    CAABoundingBox b = box;
    b.Transform(m);
    return b;
}

// Taking a member pointer lets ScaleRadius and InvScaleRadius share one helper. The centre is at
// the origin and only the radius is returned, so these rows say nothing about what happens to the
// centre.
float RadiusAfter(void (CBoundingSphere::*op)(const NOX::GMatrix&), const NOX::GMatrix& m, float radius) {
    CBoundingSphere s(GVector3(0, 0, 0), radius);
    (s.*op)(m);
    return s.GetRadius();
}

// One case of the table. The value is computed by a callable, so nothing runs until the loop
// reaches the row, and what is printed if the row fails.
struct Row {
    const char* what;
    std::function<float()> got;
    float want;
    // Largest allowed difference. Zero demands an exact match, which suits masks, collision codes
    // and results without rounding.
    float eps;
};

TEST(BoundingVolumes, TableOfCases) {
    // Half the diagonal of the unit box's 2 by 2 cross-section, which is how far its corners reach
    // along x and z after a turn of 45 degrees about y.
    const float root2 = std::sqrt(2.0f);
    const CFrustum persp = Perspective(1, -1);
    const CFrustum swapped = Perspective(-1, 1);
    CFrustum moved = persp;
    // TransformON works in place, so it is applied to a copy and persp keeps its unnormalised
    // planes for other rows. The near plane moves from z = 1 to z = 11.
    moved.TransformON(Translation(0, 0, 10));
    const CFrustum unit = NormalizedPerspective();
    CFrustum boxFrustum;
    // With no perspective the region is a plain box: x and y from -10 to 10, z from 1 to 100. A
    // box of size 2 centred at z = 1 therefore straddles the near plane.
    boxFrustum.SetupOrthogonal(SFrustumParams(10, -10, 10, -10, 1, 100), NOX::eCoordSystemLH);
    const CBoundingSphere one(GVector3(0, 0, 0), 1);

    // Many rows capture the locals above by reference, so those must be declared before the table
    // and outlive the loop that calls the rows.
    const Row rows[] = {
        // Frustum set-up and moves.
        {"(0,0,50) inside every plane", [&] { return OutsideMask(persp, GVector3(0, 0, 50)); }, 0, 0},
        {"(0,0,0.5) outside the near plane only", [&] { return OutsideMask(persp, GVector3(0, 0, 0.5f)); }, 1, 0},
        {"(0,0,101) outside the far plane only", [&] { return OutsideMask(persp, GVector3(0, 0, 101)); }, 8, 0},
        {"(2,0,1.5) outside the right plane", [&] { return OutsideMask(persp, GVector3(2, 0, 1.5f)); }, 2, 0},
        {"(-2,0,1.5) outside the left plane", [&] { return OutsideMask(persp, GVector3(-2, 0, 1.5f)); }, 4, 0},
        {"(0,-3,2) outside the bottom plane", [&] { return OutsideMask(persp, GVector3(0, -3, 2)); }, 16, 0},
        {"(0,3,2) outside the top plane", [&] { return OutsideMask(persp, GVector3(0, 3, 2)); }, 32, 0},
        {"swapped l/r: (0,0,50) inside", [&] { return OutsideMask(swapped, GVector3(0, 0, 50)); }, 0, 0},
        {"swapped l/r: (2,0,1.5) outside its left slot", [&] { return OutsideMask(swapped, GVector3(2, 0, 1.5f)); }, 4, 0},
        {"swapped l/r: (-2,0,1.5) outside its right slot", [&] { return OutsideMask(swapped, GVector3(-2, 0, 1.5f)); }, 2, 0},
        {"swapped l/r: right plane is the left one", [&] { return float(swapped.GetPlane(1) == persp.GetPlane(2)); }, 1, 0},
        {"swapped l/r: left plane is the right one", [&] { return float(swapped.GetPlane(2) == persp.GetPlane(1)); }, 1, 0},
        // A right-handed camera negates its right and left edges: the x axis is mirrored.
        {"right-handed: (2,0,1.5) outside the left plane",
         [&] {
             CFrustum rh;
             rh.SetupPerspective(SFrustumParams(-1, 1, 1, -1, 1, 100), NOX::eCoordSystemRH);
             return OutsideMask(rh, GVector3(2, 0, 1.5f));
         },
         4, 0},
        {"perspective right normal length^2 = n^2 + r^2", [&] { return persp.GetNormalLength2(1); }, 2, 0},
        {"moved by z 10: near plane through z = 11", [&] { return PlaneDistance(moved, 0, GVector3(3, -2, 11)); }, 0, 1e-5f},
        {"moved by z 10: (0,0,10.9) outside near", [&] { return OutsideMask(moved, GVector3(0, 0, 10.9f)); }, 1, 0},
        {"moved: unit normals", [&] { return moved.GetNormalLength2(1); }, 1, 1e-6f},
        {"default planes (0,0,1,0)", [] { return float(CFrustum().GetPlane(5) == NOX::GVector4(0, 0, 1, 0)); }, 1, 0},
        {"inverted far/near: the same region, near and far in each other's slots",
         [] {
             CFrustum f;
             f.SetupOrthogonal(SFrustumParams(1, -1, 1, -1, 100, 1), NOX::eCoordSystemLH);
             // The first point is inside and adds 0. The second lies in front of z = 1, and since
             // that plane now occupies slot 3 it adds 8.
             return OutsideMask(f, GVector3(0, 0, 50)) + OutsideMask(f, GVector3(0, 0, 0.5f));
         },
         8, 0},

        // Spheres against the frustum (unit normals): near plane distance of the centre.
        {"sphere r 1 at plane distance 1: crossing", [&] { return SphereAgainst(unit, 0, 1); }, 0, 0},
        {"sphere r 1 at plane distance 1.0001: outside", [&] { return SphereAgainst(unit, -0.0001f, 1); }, 2, 0},
        {"sphere r 1 at plane distance -1: inside", [&] { return SphereAgainst(unit, 2, 1); }, 1, 0},
        {"sphere beyond far: outside", [&] { return SphereAgainst(unit, 102, 1); }, 2, 0},

        // Sphere growth.
        {"grow by r 0.0005 changes nothing",
         [&] { return Grown(one, CBoundingSphere(GVector3(5, 0, 0), 0.0005f)).GetRadius(); }, 1, 0},
        {"grow by an inner sphere changes nothing",
         [&] { return Grown(one, CBoundingSphere(GVector3(0.2f, 0, 0), 0.5f)).GetRadius(); }, 1, 0},
        {"grow by an enclosing sphere copies it (radius)",
         [&] { return Grown(one, CBoundingSphere(GVector3(1, 0, 0), 3)).GetRadius(); }, 3, 0},
        {"grow by an enclosing sphere copies it (centre)",
         [&] { return Grown(one, CBoundingSphere(GVector3(1, 0, 0), 3)).GetCenter().x; }, 1, 0},
        {"two unit spheres 4 apart: radius 3",
         [&] { return Grown(one, CBoundingSphere(GVector3(4, 0, 0), 1)).GetRadius(); }, 3, 1e-6f},
        {"two unit spheres 4 apart: centre x 2",
         [&] { return Grown(one, CBoundingSphere(GVector3(4, 0, 0), 1)).GetCenter().x; }, 2, 1e-6f},

        // Radius scales: the largest axis length, whatever the determinant.
        {"ScaleRadius by 3,1,2", [] { return RadiusAfter(&CBoundingSphere::ScaleRadius, Scale(3, 1, 2), 2); }, 6, 1e-6f},
        {"ScaleRadius by a mirror", [] { return RadiusAfter(&CBoundingSphere::ScaleRadius, Scale(-3, 1, 2), 2); }, 6, 1e-6f},
        {"ScaleRadius by uniform 0.002",
         [] { return RadiusAfter(&CBoundingSphere::ScaleRadius, Scale(0.002f, 0.002f, 0.002f), 1000); }, 2, 1e-4f},
        {"ScaleRadius of a flattened axis", [] { return RadiusAfter(&CBoundingSphere::ScaleRadius, Scale(4, 4, 0), 1); }, 4, 0},
        {"InvScaleRadius by uniform 0.002",
         [] { return RadiusAfter(&CBoundingSphere::InvScaleRadius, Scale(0.002f, 0.002f, 0.002f), 2); }, 1000, 0.05f},
        {"InvScaleRadius by a matrix without axes keeps the radius",
         [] { return RadiusAfter(&CBoundingSphere::InvScaleRadius, Scale(0, 0, 0), 2); }, 2, 0},
        {"TransformGeneric: radius", [] {
             CBoundingSphere s(GVector3(1, 0, 0), 1);
             // The left factor acts first: the centre (1, 0, 0) is scaled to (2, 0, 0) and then
             // moved to (2, 5, 0). In the other order y would be 10.
             s.TransformGeneric(Scale(2, 2, 2) * Translation(0, 5, 0));
             // Packs three results into one number: radius 2, x 2 and y 5 give 200 + 20 + 5 = 225.
             return s.GetRadius() * 100 + s.GetCenter().x * 10 + s.GetCenter().y;
         }, 225, 1e-4f},

        // Boxes.
        {"box from centre and sizes: min", [] {
             CAABoundingBox b(GVector3(1, 2, 3), 2, 4, 6);
             // The half sizes equal the centre's coordinates, so the minimum corner is the origin
             // and the sum is 0.
             return b.GetInfVertex().x + b.GetInfVertex().y + b.GetInfVertex().z;
         }, 0, 0},
        {"box from centre and sizes: max z", [] { return CAABoundingBox(GVector3(1, 2, 3), 2, 4, 6).GetSupVertex().z; }, 6, 0},
        {"box X dimension", [] { return CAABoundingBox(GVector3(1, 2, 3), 2, 4, 6).GetXDimension(); }, 2, 0},
        {"box Y dimension", [] { return CAABoundingBox(GVector3(1, 2, 3), 2, 4, 6).GetYDimension(); }, 4, 0},
        {"corner 5 is min-max-max", [] {
             GVector3 c[8];
             CAABoundingBox(GVector3(1, 2, 3), 2, 4, 6).GetVertices(c);
             // The box runs from (0, 0, 0) to (2, 4, 6), so min-max-max is (0, 4, 6), packed as 0
             // + 40 + 6 = 46.
             return c[5].x * 100 + c[5].y * 10 + c[5].z;
         }, 46, 0},
        {"rotated 45 about y: max x", [&] { return Transformed(UnitBox(), RotationY(45)).GetSupVertex().x; }, root2, 1e-5f},
        {"rotated 45 about y: min z", [&] { return Transformed(UnitBox(), RotationY(45)).GetInfVertex().z; }, -root2, 1e-5f},
        {"rotated 45 about y: max y", [&] { return Transformed(UnitBox(), RotationY(45)).GetSupVertex().y; }, 1, 1e-6f},
        {"fit of points", [] {
             const GVector3 p[3] = {GVector3(1, 5, -2), GVector3(-3, 0, 4), GVector3(2, 2, 2)};
             CAABoundingBox b;
             b.Fit(p, 3);
             // Smallest x is -3, largest y is 5 and smallest z is -2, giving -3 + 50 - 200 = -153.
             return b.GetInfVertex().x + b.GetSupVertex().y * 10 + b.GetInfVertex().z * 100;
         }, -153, 0},
        {"fit of nothing leaves the box", [] {
             CAABoundingBox b = UnitBox();
             // A count of 0 must keep the existing extents instead of resetting the box to empty.
             b.Fit(static_cast<const GVector3*>(nullptr), 0);
             return b.GetXDimension();
         }, 2, 0},
        {"grow by a box through a matrix", [] {
             CAABoundingBox b = UnitBox();
             b.Grow(UnitBox(), Translation(5, 0, 0));
             // The moved box spans x from 4 to 6. The union with -1 to 1 also covers the gap, so
             // the sum is 6 - 1 = 5.
             return b.GetSupVertex().x + b.GetInfVertex().x;
         }, 5, 0},
        {"box inside the frustum", [&] { return float(CAABoundingBox(GVector3(0, 0, 50), 2, 2, 2).CalculateCollision(boxFrustum)); }, 1, 0},
        {"box across the near plane", [&] { return float(CAABoundingBox(GVector3(0, 0, 1), 2, 2, 2).CalculateCollision(boxFrustum)); }, 0, 0},
        {"box behind the near plane", [&] { return float(CAABoundingBox(GVector3(0, 0, -5), 2, 2, 2).CalculateCollision(boxFrustum)); }, 2, 0},
        {"box against unnormalised planes", [&] { return float(CAABoundingBox(GVector3(0, 0, 50), 2, 2, 2).CalculateCollision(persp)); }, 1, 0},

        // Rays against the box from -1 to 1.
        {"ray from -5 along x: near", [] { return Ray(true, GVector3(-5, 0, 0), GVector3(1, 0, 0)); }, 4, 1e-6f},
        {"ray from -5 along x: far", [] { return Ray(false, GVector3(-5, 0, 0), GVector3(1, 0, 0)); }, 6, 1e-6f},
        {"ray from inside: near 0", [] { return Ray(true, GVector3(0, 0, 0), GVector3(1, 0, 0)); }, 0, 0},
        {"ray from inside: far 1", [] { return Ray(false, GVector3(0, 0, 0), GVector3(1, 0, 0)); }, 1, 1e-6f},
        {"ray from 5 along x: behind, no hit", [] { return Ray(true, GVector3(5, 0, 0), GVector3(1, 0, 0)); }, -1, 0},
        {"ray beside the box: no hit", [] { return Ray(true, GVector3(-5, 3, 0), GVector3(1, 0, 0)); }, -1, 0},
        {"x component 0.0005: x faces not tested",
         [] { return Ray(true, GVector3(-1.0005f, 0, 0.5f), GVector3(0.0005f, 0, 0)); }, -1, 0},
        // Entering through the edge x = y = -1 and leaving through the face y = 1: the
        // two entry hits are one, and the exit is kept.
        {"ray through an edge: near", [] { return Ray(true, GVector3(-2, -3, 0), GVector3(1, 2, 0)); }, 1, 1e-6f},
        {"ray through an edge: far", [] { return Ray(false, GVector3(-2, -3, 0), GVector3(1, 2, 0)); }, 2, 1e-6f},
        {"ray through a corner: near", [] { return Ray(true, GVector3(-2, -2, -3), GVector3(1, 1, 2)); }, 1, 1e-6f},
        {"ray through a corner: far", [] { return Ray(false, GVector3(-2, -2, -3), GVector3(1, 1, 2)); }, 2, 1e-6f},

        // The line against the triangle (0,0,0), (1,0,0), (0,1,0).
        {"line down onto the triangle: t 1", [] { return Line(GVector3(0.25f, 0.25f, 1), GVector3(0, 0, -1)); }, 1, 1e-6f},
        {"line up from above: t -1", [] { return Line(GVector3(0.25f, 0.25f, 1), GVector3(0, 0, 1)); }, -1, 1e-6f},
        {"line through the edge point", [] { return Line(GVector3(0.5f, 0.5f, 2), GVector3(0, 0, -1)); }, 2, 1e-6f},
        {"line through a corner", [] { return Line(GVector3(1, 0, 3), GVector3(0, 0, -1)); }, 3, 1e-6f},
        {"line beside the triangle", [] { return Line(GVector3(0.75f, 0.75f, 1), GVector3(0, 0, -1)); }, 99, 0},
        {"line in the triangle's plane", [] { return Line(GVector3(-1, 0.25f, 0), GVector3(1, 0, 0)); }, 99, 0},
    };
    for (const Row& row : rows) {
        const float got = row.got();
        // EXPECT_NEAR does not stop the test, so one failing row leaves the others to run. The
        // row's text is needed in the message because all rows fail at this same statement.
        EXPECT_NEAR(got, row.want, row.eps) << row.what;
    }
}

// Pins down how a default box behaves as a starting point for Grow. Its minimum is plus infinity,
// which any finite box lowers, but its maximum stays infinite after growing. Fit, by contrast,
// gives a default box a finite maximum, as the table's fit of three points shows.
TEST(BoundingVolumes, ANewBoxIsEmptyAndGrowingItKeepsItsMaximumInfinite) {
    CAABoundingBox empty;
    // isinf accepts either sign, so the sign is checked separately; minus infinity could never be
    // lowered by growing.
    EXPECT_TRUE(std::isinf(empty.GetInfVertex().x) && empty.GetInfVertex().x > 0);
    EXPECT_EQ(CAABoundingBox::INVALID_VALUE, std::numeric_limits<float>::infinity());
    empty.Grow(UnitBox());
    EXPECT_EQ(empty.GetInfVertex().x, -1.0f);
    EXPECT_TRUE(std::isinf(empty.GetSupVertex().x));
}

// The box starts as the cube from 0 to 1. A plane with the whole box on one side pulls the nearest
// face out to it, while a plane that cuts the box changes nothing.
TEST(BoundingVolumes, ExtendToPlanesReachesPlanesBesideTheBoxAndIgnoresPlanesThroughIt) {
    CAABoundingBox box(GVector3(0.5f, 0.5f, 0.5f), 1, 1, 1);
    // Each plane holds the points where normal · p + d is 0, so d = -3 with normal x means x = 3.
    // The cube's corners give -3 to -2 there, 2 to 3 for the second plane and -0.5 to 0.5 for the
    // third, whose mixed signs mark a cut.
    const NOX::GPlane planes[] = {
        NOX::GPlane(GVector3(1, 0, 0), -3),    // x = 3, the box wholly on its negative side
        NOX::GPlane(GVector3(0, 1, 0), 2),     // y = -2, the box wholly on its positive side
        NOX::GPlane(GVector3(0, 0, 1), -0.5f), // z = 0.5 cuts the box
        NOX::GPlane(GVector3(0, 0, 0), 4),     // no normal
    };
    NOX::ExtendToPlanes(&box, planes, 4);
    // Only y moved, down to -2. The plane without a normal gives 4 at every point and has no
    // surface to reach, so it must not stretch the box.
    EXPECT_TRUE(VectorNear(box.GetInfVertex(), GVector3(0, -2, 0)));
    EXPECT_TRUE(VectorNear(box.GetSupVertex(), GVector3(3, 1, 1)));
    // A null box must be accepted and do nothing; the check is simply that the call returns.
    NOX::ExtendToPlanes(nullptr, planes, 4);
}

}  // namespace

/*
 * Flat geometry for car contacts, worked out on the ground plane, where a GVector2's y holds the
 * world's z. BBox2DCollisions first rejects distant pairs by their radii, then gathers edge
 * crossings and enclosed corners and averages them into a contact point. Lines from the box
 * centres to that point pick the edges that give the separation and the normal. When no corner is
 * enclosed or no such edge is found, it falls back on the centres alone.
 */
#include "GameLib/Collision/CQW_MathUtil.h"

#include <cmath>

using NOX::GVector2;
using NOX::GVector3;

namespace {

// Boxes of a fallback contact: one centre inside the other box.
int CentresFallback(float radiusA, const GVector2* pointsA, const GVector2* pointsB, const GVector2* edgesA,
                    const GVector2* edgesB, const GVector2& centreA, const GVector2& centreB, GVector2& contact,
                    GVector2& separation, GVector2& normal) {
    // Without a centre inside the other box there is no contact, and the three results stay
    // untouched.
    if (!CQW_MathUtil::CheckIfIsIn(centreB, pointsA, edgesA, 4) &&
        !CQW_MathUtil::CheckIfIsIn(centreA, pointsB, edgesB, 4)) {
        return 0;
    }
    const float dx = centreB.x - centreA.x;
    const float dz = centreB.y - centreA.y;
    const float d2 = dx * dx + dz * dz;
    // Centres closer than 0.001 give no usable direction, so a fixed one avoids dividing by almost
    // zero.
    if (d2 < 1.0e-6f) {
        normal.Set(0.0f, 1.0f);
    } else {
        const float d = std::sqrt(d2);
        normal.Set(dx / d, dz / d);
    }
    // The normal points from A to B. Centres (0, 0) and (3, 4) with a radius of 2 give normal
    // (0.6, 0.8), separation (1.2, 1.6) and contact (1.5, 2).
    separation.Set(normal.x * radiusA, normal.y * radiusA);
    contact.Set(0.5f * (centreA.x + centreB.x), 0.5f * (centreA.y + centreB.y));
    return 1;
}

// The first edge of the box that the segment from -> to crosses: its parameter along
// the edge and the crossing; -1 when none does.
int FirstCrossedEdge(const GVector2* points, const GVector2& from, const GVector2& to, float& t, GVector2& crossing) {
    // Takes the first hit in edge order, not the nearest one. The mask closes the box: after point
    // 3 comes point 0.
    for (int k = 0; k < 4; ++k) {
        const GVector2& q0 = points[k];
        const GVector2& q1 = points[(k + 1) & 3];
        if (!CQW_MathUtil::SegmentIntersection(q0, q1, from, to, crossing)) continue;
        const float ex = q1.x - q0.x;
        const float ez = q1.y - q0.y;
        // The crossing's place along the edge (the edge has a length: it crossed).
        t = std::fabs(ex) > std::fabs(ez) ? (crossing.x - q0.x) / ex : (crossing.y - q0.y) / ez;
        return k;
    }
    return -1;
}

}  // namespace

// Moves p level towards the centre and keeps its height. Farther away than step it goes exactly
// step; nearer it goes half the way, so it cannot overshoot: at a distance of 1 with step 2 it
// moves 0.5.
GVector3 CQW_MathUtil::MoveToTriCenter(const GVector3& p, const GVector3& centre, float step) {
    const float dx = centre.x - p.x;
    const float dz = centre.z - p.z;
    const float d2 = dx * dx + dz * dz;
    if (d2 <= 1.0e-6f) return p;
    const float d = std::sqrt(d2);
    if (d > step) return GVector3(p.x + dx * (step / d), p.y, p.z + dz * (step / d));
    return GVector3(p.x + 0.5f * dx, p.y, p.z + 0.5f * dz);
}

int CQW_MathUtil::SegmentIntersection(const GVector2& a0, const GVector2& a1, const GVector2& b0, const GVector2& b1,
                                      GVector2& out) {
    const float dx = a1.x - a0.x;
    const float dy = a1.y - a0.y;
    const float ex = b1.x - b0.x;
    const float ey = b1.y - b0.y;
    // A first segment of no length has no direction: nothing to divide by.
    if (dx == 0.0f && dy == 0.0f) return 0;
    float t;
    // Divides by the larger component of the first segment, so an upright or level one never
    // divides by zero. For (0, 0)-(4, 0) and (1, -1)-(1, 3), l is -4, u and t are both 0.25 and
    // the crossing is (1, 0).
    if (std::fabs(dx) > std::fabs(dy)) {
        const float l = dy * (ex / dx) - ey;
        // Parallel segments end here, even when they lie on top of each other.
        if (std::fabs(l) < 1.0e-6f) return 0;
        const float u = ((b0.y - a0.y) - dy * (b0.x - a0.x) / dx) / l;
        if (u < 0.0f || u > 1.0f) return 0;
        t = (ex * u + (b0.x - a0.x)) / dx;
    } else {
        const float l = dx * (ey / dy) - ex;
        if (std::fabs(l) < 1.0e-6f) return 0;
        const float u = ((b0.x - a0.x) - dx * (b0.y - a0.y) / dy) / l;
        if (u < 0.0f || u > 1.0f) return 0;
        t = (ey * u + (b0.y - a0.y)) / dy;
    }
    if (t < 0.0f || t > 1.0f) return 0;
    out.Set(a0.x + dx * t, a0.y + dy * t);
    return 1;
}

// Tests the side of each edge by the sign of a cross product. The edges must run in point order
// with the inside on their right (x to the right, y up); a point on an edge counts as inside. For
// an edge (0, 1) from the origin, (1, 0) gives -1 and passes, while (-1, 0) gives 1 and fails.
int CQW_MathUtil::CheckIfIsIn(const GVector2& p, const GVector2* points, const GVector2* edges, int count) {
    for (int i = 0; i < count; ++i) {
        if ((p.y - points[i].y) * edges[i].x - (p.x - points[i].x) * edges[i].y > 0.0f) return 0;
    }
    return 1;
}

int CQW_MathUtil::BBox2DCollisions(float radiusA, float radiusB, const GVector3& centreA, const GVector3& centreB,
                                   const GVector2* pointsA, const GVector2* pointsB, const GVector2* edgesA,
                                   const GVector2* edgesB, const GVector2& boxCentreA, const GVector2& boxCentreB,
                                   GVector2& contact, GVector2& separation, GVector2& normal, int* insideA,
                                   int* insideB) {
    // Cheap rejection by the enclosing circles with a margin of 0.05, compared as squares to save
    // a root.
    const float reach = radiusA + radiusB + 0.05f;
    if ((centreA - centreB).Length2() > reach * reach) return 0;

    float sumX = 0.0f;
    float sumZ = 0.0f;
    int crossings = 0;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            GVector2 point;
            if (!SegmentIntersection(pointsA[i], pointsA[(i + 1) & 3], pointsB[j], pointsB[(j + 1) & 3], point)) {
                continue;
            }
            ++crossings;
            sumX += point.x;
            sumZ += point.y;
        }
    }
    // Returns before insideA and insideB are written, so a caller must not read them after this.
    if (crossings == 0) return 0;

    int inside = 0;
    for (int k = 0; k < 4; ++k) {
        insideA[k] = CheckIfIsIn(pointsA[k], pointsB, edgesB, 4);
        insideB[k] = CheckIfIsIn(pointsB[k], pointsA, edgesA, 4);
        if (insideA[k]) {
            sumX += pointsA[k].x;
            sumZ += pointsA[k].y;
            ++inside;
        }
        if (insideB[k]) {
            sumX += pointsB[k].x;
            sumZ += pointsB[k].y;
            ++inside;
        }
    }
    if (inside == 0) {
        return CentresFallback(radiusA, pointsA, pointsB, edgesA, edgesB, boxCentreA, boxCentreB, contact, separation,
                               normal);
    }
    const float n = static_cast<float>(crossings + inside);
    const GVector2 average(sumX / n, sumZ / n);

    float tA = 0.0f;
    float tB = 0.0f;
    GVector2 qA;
    GVector2 qB;
    // A's edge is sought from B's centre and B's from A's, which finds the sides that face each
    // other.
    const int kA = FirstCrossedEdge(pointsA, boxCentreB, average, tA, qA);
    const int kB = FirstCrossedEdge(pointsB, boxCentreA, average, tB, qB);
    if (kA < 0 || kB < 0) {
        return CentresFallback(radiusA, pointsA, pointsB, edgesA, edgesB, boxCentreA, boxCentreB, contact, separation,
                               normal);
    }
    // The overlap between the two facing sides. If A's right side is at x = 2 and B's left side at
    // 1.5, crossed at the same height, the separation is (0.5, 0).
    separation.Set(qA.x - qB.x, qA.y - qB.y);
    if (separation.x * separation.x + separation.y * separation.y < 1.0e-6f) return 0;
    // Prefers the edge crossed nearer its middle, where the hit is less likely to be at a corner;
    // a tie takes B's. The turns are opposite because A's normal leaves its box and B's enters its
    // own, so both point from A towards B.
    GVector2 chosen = std::fabs(tA - 0.5f) < std::fabs(tB - 0.5f) ? GVector2(-edgesA[kA].y, edgesA[kA].x)
                                                                    : GVector2(edgesB[kB].y, -edgesB[kB].x);
    const float length = std::sqrt(chosen.x * chosen.x + chosen.y * chosen.y);
    if (length > 0.0f) chosen.Set(chosen.x / length, chosen.y / length);
    normal = chosen;
    contact = average;
    return 1;
}

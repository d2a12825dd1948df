/*
 * Gives the cone its shape, its spin friction and two tests against a car's box. Both tests look
 * for a cone point inside the box, get an impulse length from the two bodies, apply it to the
 * cone, wake it and shift it towards the box edge it lies behind. The plain test uses one point at
 * the margin, the highlight one a base corner and the apex. The arrays must be allocated before
 * Init, which fills the local vertices.
 */
#include "GameLib/Collision/CQW_MobObjCone.h"

#include <algorithm>
#include <cmath>

#include "GameLib/Collision/CQW_MathUtil.h"
#include "GameLib/Race/CQW_PlayComponent.h"

namespace {

using NOX::GVector2;
using NOX::GVector3;

GVector2 Add(const GVector2& a, const GVector2& b) { return GVector2(a.x + b.x, a.y + b.y); }
GVector2 Sub(const GVector2& a, const GVector2& b) { return GVector2(a.x - b.x, a.y - b.y); }
GVector2 Scale(const GVector2& a, float s) { return GVector2(a.x * s, a.y * s); }
float Dot(const GVector2& a, const GVector2& b) { return a.x * b.x + a.y * b.y; }

// The first edge of the car's box that the segment from far to the box centre crosses:
// the crossing and the edge index, or -1 when none is crossed (the segment passes
// exactly through a corner, where no edge tells which way out is).
int FirstCrossedEdge(const GVector2& far, const GVector2& centre, const GVector2* points, GVector2& crossing) {
    // Edge i runs from corner i to the next, 3 wrapping to 0; callers use the index in edges,
    // which must have the same order.
    for (int i = 0; i < 4; ++i) {
        if (CQW_MathUtil::SegmentIntersection(far, centre, points[i], points[(i + 1) % 4], crossing)) return i;
    }
    return -1;
}

}  // namespace

void CQW_MobObjCone::Init(NOX::CModel3d* model, const GVector3& scale, const NOX::GQuaternion& rotation,
                          const GVector3&, const GVector3& position, const GVector3& min, const GVector3& max) {
    const float w = 0.5f * std::fabs(max.x - min.x) * scale.x;
    const float h = scale.y * (max.y - min.y);
    // With min.y = 0 and h = 1, b is -0.3: the base lies 0.3 below the body origin and the apex
    // 0.7 above it.
    const float b = min.y - 0.3f * h;
    // The factors are those of a solid cone about its centre of mass, per unit of mass: 3/20 and
    // 3/80 across the axis, 3/10 about it.
    const float side = 1.0f / (0.15f * w * w + 0.0375f * h * h);
    Place(model, scale, rotation, position, GVector3(0.0f, b, 0.0f), GVector3(side, 1.0f / (0.3f * w * w), side));
    if (m_iNumVertices >= kVertices) {
        // Corners 0 to 3 are the base and 4 the apex; GetNearestBaseVertex2d and the highlight
        // test rely on this order.
        m_avLocal[0] = GVector3(w, b, -w);
        m_avLocal[1] = GVector3(w, b, w);
        m_avLocal[2] = GVector3(-w, b, w);
        m_avLocal[3] = GVector3(-w, b, -w);
        m_avLocal[4] = GVector3(0.0f, h + b, 0.0f);
    }
    float r2 = 0.0f;
    for (int i = 0; i < m_iNumVertices; ++i) r2 = std::max(r2, m_avLocal[i].Length2());
    FinishInit(r2);
}

void CQW_MobObjCone::AddFriction(float step, float factor) {
    const float m = m_oRef.m_fMass;
    bool any = false;
    for (int i = 0; i < m_iNumVertices; ++i) {
        if (!m_aucContact[i]) continue;
        any = true;
        const GVector3& arm = m_avArm[i];
        // c is at right angles to the normal and the arm, and is scaled to a force of 0.5 * m, 2
        // for the 4 kg body. For an upward normal, a positive turn about y carries the vertex
        // along c, so the minus sign brakes it. An arm parallel to the normal gives no direction
        // and is skipped.
        const GVector3 c = m_aoColli[i].m_vHitNormal.Cross(arm);
        const float c2 = c.Length2();
        if (c2 > 0.000001f) {
            const float size = 0.5f * m / std::sqrt(c2);
            m_oRef.AddTorque(arm.Cross(c * (m_oRef.m_vAngularVelocity.y > 0.0f ? -size : size)));
        }
    }
    AddDragAndSliding(any, step, factor);
}

int CQW_MobObjCone::CheckSingleCollisionWithCarAndApplyImpulse(const GVector2* points, const GVector2* edges,
                                                               const GVector2& G, CIReference* car, float k,
                                                               float invStep, CQW_PlayComponent* play,
                                                               SQW_MobObjParam& param) {
    const float dl = std::sqrt(param.fSquaredDistance);
    if (dl <= 0.0f) return 0;
    const GVector2 d(param.fDistX, param.fDistZ);
    const GVector2 o(param.fPosX, param.fPosZ);
    // p lies fMargin away from o along d: d = (3, 4) with a margin of 0.5 gives an offset of (0.3,
    // 0.4).
    const GVector2 p = Add(o, Scale(d, param.fMargin / dl));
    if (!CQW_MathUtil::CheckIfIsIn(p, points, edges, 4)) return 0;
    // Stretching by 200 carries the far end out of the box even when o is close to the centre:
    // 0.01 away becomes 2.
    const GVector2 far = Add(G, Scale(Sub(o, G), 200.0f));
    GVector2 X;
    const int edge = FirstCrossedEdge(far, G, points, X);
    GVector2 t(0.0f, 0.0f);
    if (edge >= 0) {
        const float el = std::sqrt(Dot(edges[edge], edges[edge]));
        if (el > 0.0f) t = Scale(edges[edge], 1.0f / el);
    }
    const GVector2 nE(-t.y, t.x);
    const GVector3 U = m_oRef.m_aAxis[1];
    const GVector3 P = m_oRef.m_vPosition;
    const float s = 0.005f * std::fabs(1.0f - t.x * U.x + t.y * U.z);
    const float up = std::fabs(U.y);
    // The contact lies 0.18 above the body's position when the cone stands upright and 0.15 when
    // it lies on its side, blended in between.
    const GVector3 contact(P.x + s * U.x, P.y + 0.18f * up + 0.15f * (1.0f - up), P.z + s * U.z);
    const GVector3 rO = contact - P;
    const GVector3 rC = contact - car->m_vPosition;
    const GVector3 n(-d.x / dl, 0.0f, -d.y / dl);
    const float j = m_oRef.GetCollisionImpulseLength(rO, rC, n, *car, k);
    ApplyCarImpulse(j, n, rO);
    WakeUp(invStep);
    if (edge >= 0) {
        // Brings p onto the line of the crossed edge. The same normal measures and moves, so its
        // sign cancels out.
        const float push = Dot(Sub(X, p), nE);
        m_oRef.m_vPosition.x += nE.x * push;
        m_oRef.m_vPosition.z += nE.y * push;
    }
    if (play) play->SetMobObjCollision(m_oRef.m_vPosition, j, 0);
    return 1;
}

int CQW_MobObjCone::CheckSingleCollisionWithCarAndApplyImpulseHighlight(const GVector2* points,
                                                                        const GVector2* edges, const GVector2& G,
                                                                        CIReference* car, float k, float invStep,
                                                                        CQW_PlayComponent* play,
                                                                        SQW_MobObjParam& param) {
    const float dl = std::sqrt(param.fSquaredDistance);
    if (dl <= 0.0f) return 0;
    const GVector2 o(param.fPosX, param.fPosZ);
    const GVector3 n(-param.fDistX / dl, 0.0f, -param.fDistZ / dl);
    const GVector3 P = m_oRef.m_vPosition;
    float M = 0.0f;

    struct Candidate {
        bool inside = false;
        bool crossed = false;
        GVector2 X{0.0f, 0.0f};
        GVector2 normal{0.0f, 0.0f};
        GVector2 point{0.0f, 0.0f};
        GVector3 rO{0.0f, 0.0f, 0.0f};
        float j = 0.0f;
    } base, apex;

    auto test = [&](Candidate& c, const GVector2& q, const GVector2& from, const GVector3& contact) {
        c.point = q;
        if (!CQW_MathUtil::CheckIfIsIn(q, points, edges, 4)) return;
        c.inside = true;
        const GVector2 far = Add(G, Scale(Sub(from, G), 200.0f));
        const int edge = FirstCrossedEdge(far, G, points, c.X);
        if (edge >= 0) {
            c.crossed = true;
            // Left at the edge's length, so in the summed push the longer edge weighs more.
            c.normal = GVector2(-edges[edge].y, edges[edge].x);
        }
        c.rO = contact - P;
        c.j = m_oRef.GetCollisionImpulseLength(c.rO, contact - car->m_vPosition, n, *car, k);
        M = std::max(M, c.j);
    };
    // The inside test uses the corner, but the impulse acts at the middle of the base and the way
    // out is sought from o.
    test(base, GetNearestBaseVertex2d(G), o, P + m_oRef.m_aAxis[1] * m_avLocal[0].y);
    test(apex, GVector2(m_avWorld[4].x, m_avWorld[4].z), GVector2(m_avWorld[4].x, m_avWorld[4].z), m_avWorld[4]);
    const int m = (base.inside ? 1 : 0) + (apex.inside ? 1 : 0);
    if (m == 0) return 0;
    GVector2 push(0.0f, 0.0f);
    for (Candidate* c : {&base, &apex}) {
        if (!c->inside) continue;
        // With both points inside each impulse is halved: 30 and 10 are applied as 15 and 5.
        ApplyCarImpulse(c->j / static_cast<float>(m), n, c->rO);
        push = Add(push, c->normal);
    }
    WakeUp(invStep);
    float l2 = Dot(push, push);
    // Normals of opposite edges cancel out and would leave no direction, so the base decides.
    if (m == 2 && l2 < 0.000001f) {
        push = base.normal;
        l2 = Dot(push, push);
    }
    // A candidate whose crossing was not found gives no direction; without any there is
    // no push.
    if (l2 > 0.0f) {
        push = Scale(push, 1.0f / std::sqrt(l2));
        float depth = 0.0f;
        for (Candidate* c : {&base, &apex}) {
            if (c->inside && c->crossed) depth = std::max(depth, Dot(Sub(c->X, c->point), push));
        }
        // At most 0.07 per call, so an overlap of 0.2 is only partly undone at once.
        depth = std::min(depth, 0.07f);
        m_oRef.m_vPosition.x += push.x * depth;
        m_oRef.m_vPosition.z += push.y * depth;
    }
    // M is the larger impulse before the halving and the cap, and 0 when neither was positive.
    if (play) play->SetMobObjCollision(m_oRef.m_vPosition, M, 0);
    return 1;
}

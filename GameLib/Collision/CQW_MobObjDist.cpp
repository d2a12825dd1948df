/*
 * Gives a box-shaped object its corners, its ground friction and its response to a car. Init
 * writes the local corners, and the other methods read the arms, world points and contact flags
 * the base class keeps for them, so Init has to come first. AddFriction brakes the spin at each
 * touching corner and then leaves the rest to AddDragAndSliding. The car test works in the ground
 * plane: each corner inside the car's box adds an impulse, and one shift then moves the whole
 * object.
 */
#include "GameLib/Collision/CQW_MobObjDist.h"

#include <algorithm>
#include <cmath>

#include "GameLib/Collision/CQW_MathUtil.h"
#include "GameLib/Race/CQW_PlayComponent.h"

using NOX::GVector2;
using NOX::GVector3;

void CQW_MobObjDist::Init(NOX::CModel3d* model, const GVector3& scale, const NOX::GQuaternion& rotation,
                          const GVector3&, const GVector3& position, const GVector3& min, const GVector3& max) {
    const GVector3 c = (max + min) * 0.5f;
    const GVector3 e = (max - min) * 0.5f;
    const GVector3 E(2.0f * std::fabs(e.x), 2.0f * std::fabs(e.y), 2.0f * std::fabs(e.z));
    // A solid box of unit mass has the moment (b*b + c*c) / 12 about an axis, b and c being its
    // full sizes across it; the 2 on top doubles the inverse. Sizes of 1, 1 and 1 give 2 / (2 /
    // 12) = 12 on each axis.
    const GVector3 invInertia(2.0f / ((E.y * E.y + E.z * E.z) / 12.0f), 2.0f / ((E.x * E.x + E.z * E.z) / 12.0f),
                              2.0f / ((E.x * E.x + E.y * E.y) / 12.0f));
    Place(model, scale, rotation, position, -c, invInertia);
    const float X = scale.x * std::fabs(e.x), Y = scale.y * std::fabs(e.y), Z = scale.z * std::fabs(e.z);
    // The corners lie symmetric about zero, so they are relative to the box centre, and corner i +
    // 4 sits straight above corner i.
    if (m_iNumVertices >= kVertices) {
        m_avLocal[0] = GVector3(X, -Y, -Z);
        m_avLocal[1] = GVector3(X, -Y, Z);
        m_avLocal[2] = GVector3(-X, -Y, Z);
        m_avLocal[3] = GVector3(-X, -Y, -Z);
        m_avLocal[4] = GVector3(X, Y, -Z);
        m_avLocal[5] = GVector3(X, Y, Z);
        m_avLocal[6] = GVector3(-X, Y, Z);
        m_avLocal[7] = GVector3(-X, Y, -Z);
    }
    FinishInit(e.Length2());
}

void CQW_MobObjDist::AddFriction(float step, float factor) {
    const float m = m_oRef.m_fMass;
    const GVector3 w = m_oRef.m_vAngularVelocity;
    // The limit is on the squared spin, so it falls at about 3.74. w is a copy taken before the
    // loop, so each touching corner is braked by the same spin.
    const bool spinning = w.Length2() > 14.0f;
    bool any = false;
    for (int i = 0; i < m_iNumVertices; ++i) {
        if (!m_aucContact[i]) continue;
        any = true;
        const GVector3& arm = m_avArm[i];
        if (spinning) {
            // A kick against the spin about the vertical, at a lever of at least 0.3 m.
            GVector3 h(arm.x, 0.0f, arm.z);
            const float h2 = h.Length2();
            // A corner within 1 mm of the vertical axis has no usable direction and takes x
            // instead. One nearer than 0.3 is stretched: an arm of 0.1 has h2 = 0.01 and is scaled
            // by 0.3 / 0.1 = 3.
            if (h2 < 0.000001f) h = GVector3(0.3f, 0.0f, 0.0f);
            else if (h2 < 0.09f) h = h * (0.3f / std::sqrt(h2));
            // With w.y > 0 and h = (0.3, 0, 0) the cross product is (0, 0, 0.3), whose moment
            // about y is -0.09, against the spin.
            const float s = w.y > 0.0f ? 1.0f : -1.0f;
            ApplyFrictionImpulse(0.6f, h.Cross(GVector3(0.0f, s, 0.0f)), h);
        } else {
            const GVector3 c = m_aoColli[i].m_vHitNormal.Cross(arm);
            const float c2 = c.Length2();
            // An arm parallel to the contact normal gives no sideways direction and would divide
            // by zero. Otherwise the push has a fixed size of half the mass, and only its lever
            // depends on the corner.
            if (c2 > 0.000001f) {
                const float size = 0.5f * m / std::sqrt(c2);
                m_oRef.AddTorque(arm.Cross(c * (w.y > 0.0f ? -size : size)));
            }
        }
    }
    AddDragAndSliding(any, step, factor);
}

int CQW_MobObjDist::CheckSingleCollisionWithCarAndApplyImpulse(const GVector2* points, const GVector2* edges,
                                                               const GVector2& centre, CIReference* car, float k,
                                                               float invStep, CQW_PlayComponent* play,
                                                               SQW_MobObjParam& param) {
    return CheckSingleCollisionWithCarAndApplyImpulseHighlight(points, edges, centre, car, k, invStep, play, param);
}

int CQW_MobObjDist::CheckSingleCollisionWithCarAndApplyImpulseHighlight(const GVector2* points, const GVector2* edges,
                                                                        const GVector2&, CIReference* car, float k,
                                                                        float invStep, CQW_PlayComponent* play,
                                                                        SQW_MobObjParam&) {
    float Sx = 0.0f, Sz = 0.0f, M = 0.0f;
    int m = 0;
    for (int i = 0; i < m_iNumVertices; ++i) {
        // World vertices are read as they stand: an impulse changes the motion, not the
        // place, so the corners inside stay the same through the loop.
        const GVector3 v = m_avWorld[i];
        if (!CQW_MathUtil::CheckIfIsIn(GVector2(v.x, v.z), points, edges, 4)) continue;
        const GVector3 rO = m_avArm[i];
        const GVector3 rC = v - car->m_vPosition;
        const float l = rC.Length();
        if (l <= 0.0f) continue;
        // The normal runs from the car's centre to the corner, not along a face of the car. A
        // corner exactly at that centre has none, so it is left out of the mean too.
        const GVector3 n = rC * (1.0f / l);
        const float j = m_oRef.GetCollisionImpulseLength(rO, rC, n, *car, k);
        // The strongest corner is reported, not the sum: impulses of 3, 7 and 5 give 7.
        M = std::max(M, j);
        ApplyCarImpulse(j, n, rO);
        Sx += v.x;
        Sz += v.z;
        ++m;
    }
    if (m == 0) return 0;
    const GVector2 A(Sx / m, Sz / m);
    float best = 0.0f;
    GVector2 u(0.0f, 0.0f);
    bool found = false;
    for (int i = 0; i < 4; ++i) {
        // This needs (-y, x) of an edge to point out of the car's box: corners (0, 0), (0, 1), (1,
        // 1) have the first edge (0, 1) and the normal (-1, 0). For a mean inside, e is then zero
        // or less, and the largest e marks the nearest edge.
        const GVector2 ni(-edges[i].y, edges[i].x);
        const float l = std::sqrt(ni.x * ni.x + ni.y * ni.y);
        if (l <= 0.0f) continue;
        const GVector2 ui(ni.x / l, ni.y / l);
        const float e = (A.x - points[i].x) * ui.x + (A.y - points[i].y) * ui.y;
        // Without found, the starting 0 would beat the negative distance of each edge.
        if (!found || e > best) {
            found = true;
            best = e;
            u = ui;
        }
    }
    // One call moves the object out by at most 0.05: distances of -0.4, -0.1, -1.2 and -0.9 choose
    // -0.1, capped to -0.05, while -0.02 is corrected in full.
    best = std::max(best, -0.05f);
    m_oRef.m_vPosition.x -= u.x * best;
    m_oRef.m_vPosition.z -= u.y * best;
    WakeUp(invStep);
    if (play) play->SetMobObjCollision(m_oRef.m_vPosition, M, 1);
    return 1;
}

/*
 * Keeps a movable object's rigid body, its vertices and its contact with the track. AllocateData
 * gives the per-vertex arrays, Place and FinishInit set the pose, mass and rest state, and
 * UpdateVertices turns the local vertices into the arms and world points read elsewhere. The track
 * pass casts one segment per vertex from its stored start to its world point, corrects the body's
 * position and leaves contact flags behind. The local vertices must be filled before FinishInit,
 * and UpdateVertices has to follow a change of pose.
 */
#include "GameLib/Collision/CQW_MobObj.h"

#include <algorithm>
#include <cmath>

#include "CollisionLib/CQW_CollisionManager.h"
#include "Core/NoxNew.h"
#include "GenericLib/CQW_BiList.h"

namespace {

template <class T>
T* NewArray(int count) {
    return NOX::NoxNewA<T>(static_cast<unsigned long>(count), __FILE__, __LINE__, __func__, alignof(T));
}

// Nulls the caller's pointer through the reference, so that DeallocateData leaves no member
// pointing at freed memory.
template <class T>
void DeleteArray(T*& p) {
    NOX::NoxDeleteA(p, NOX::gmem, __FILE__, __LINE__, __func__);
    p = nullptr;
}

}  // namespace

CQW_MobObj::CQW_MobObj()
    : m_vModelOffset(NOX::GVector3::ZERO),
      m_aoAdj(nullptr),
      m_aoColli(nullptr),
      m_avStart(nullptr),
      m_aucContact(nullptr),
      m_avLocal(nullptr),
      m_avArm(nullptr),
      m_avWorld(nullptr),
      m_iNumVertices(0),
      m_iContactCount(0),
      m_iPhysicCounter(1),
      m_ucGraphicUpdate(0),
      m_fRadius(0.0f),
      m_fSquaredRadius(0.0f),
      m_poModel(nullptr),
      m_vScale(1.0f, 1.0f, 1.0f),
      m_vRestPosition(NOX::GVector3::ZERO),
      m_qRestOrientation(0.0f, 0.0f, 0.0f, 1.0f),
      m_fLowestClearance(kNotMeasured),
      m_fAngularDragThreshold(0.0f) {
    m_oRef.m_qOrientation = NOX::GQuaternion(0.0f, 0.0f, 0.0f, 1.0f);
    m_oRef.m_fMass = 0.0f;
    m_oRef.m_fInvMass = 0.0f;
}

CQW_MobObj::~CQW_MobObj() {
    DeallocateData();
    // Leaves the list while the object still exists, otherwise its neighbours would keep pointing
    // at a destroyed element.
    if (IsLinked()) GetList()->UnlinkElement(this);
}

void CQW_MobObj::AllocateData(int count) {
    DeallocateData();
    if (count <= 0) return;
    m_aoAdj = NewArray<CQW_AdjColliInfo>(count);
    m_aoColli = NewArray<CQW_ColliInfo>(count);
    m_avStart = NewArray<NOX::GVector3>(count);
    m_aucContact = NewArray<unsigned char>(count);
    m_avLocal = NewArray<NOX::GVector3>(count);
    m_avArm = NewArray<NOX::GVector3>(count);
    m_avWorld = NewArray<NOX::GVector3>(count);
    for (int i = 0; i < count; ++i) {
        m_aoAdj[i].m_iSurfaceFlag = -1;
        m_aoAdj[i].m_pMoveCallback = nullptr;
        m_aoColli[i].m_pAdjInfo = nullptr;
        m_aoColli[i].m_ucHit = 0;
        m_avStart[i] = m_avLocal[i] = m_avArm[i] = m_avWorld[i] = NOX::GVector3::ZERO;
        m_aucContact[i] = 0;
    }
    m_iNumVertices = count;
}

void CQW_MobObj::DeallocateData() {
    DeleteArray(m_aoAdj);
    DeleteArray(m_aoColli);
    DeleteArray(m_avStart);
    DeleteArray(m_aucContact);
    DeleteArray(m_avLocal);
    DeleteArray(m_avArm);
    DeleteArray(m_avWorld);
    m_iNumVertices = 0;
}

NOX::GVector3 CQW_MobObj::Turn(const NOX::GVector3& v) const {
    return m_oRef.m_aAxis[0] * v.x + m_oRef.m_aAxis[1] * v.y + m_oRef.m_aAxis[2] * v.z;
}

void CQW_MobObj::Place(NOX::CModel3d* model, const NOX::GVector3& scale, const NOX::GQuaternion& rotation,
                       const NOX::GVector3& position, const NOX::GVector3& offset, const NOX::GVector3& invInertia) {
    m_poModel = model;
    m_vScale = scale;
    const float length =
        std::sqrt(rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z + rotation.w * rotation.w);
    // A quaternion of length zero cannot be normalised and is replaced by no rotation.
    m_oRef.m_qOrientation = length > 0.0f ? NOX::GQuaternion(rotation.x / length, rotation.y / length,
                                                             rotation.z / length, rotation.w / length)
                                          : NOX::GQuaternion(0.0f, 0.0f, 0.0f, 1.0f);
    m_oRef.m_afInvInertia[0] = invInertia.x;
    m_oRef.m_afInvInertia[1] = invInertia.y;
    m_oRef.m_afInvInertia[2] = invInertia.z;
    m_oRef.UpdateAuxVars();
    m_vModelOffset = offset;
    // The body sits at the model origin minus the turned offset, and GetGraphicMatrix adds the
    // offset back. Unrotated, with offset (0, -0.3, 0) and the model at height 2, the body is at
    // 2.3 and is drawn at 2. Turn needs the axes, so this follows UpdateAuxVars.
    m_oRef.m_vPosition = position - Turn(offset);
}

void CQW_MobObj::FinishInit(float squaredRadius) {
    m_fSquaredRadius = squaredRadius;
    m_fRadius = std::sqrt(squaredRadius);
    for (int i = 0; i < m_iNumVertices; ++i) m_aucContact[i] = 0;
    m_iPhysicCounter = 1;
    m_oRef.m_fMass = kMass;
    m_oRef.m_fInvMass = 1.0f / kMass;
    m_vRestPosition = m_oRef.m_vPosition;
    m_qRestOrientation = m_oRef.m_qOrientation;
    InitRestart();
}

// Goes back to the rest pose, which FinishInit stores before calling here. UpdateAuxVars comes
// before UpdateVertices, since the arms are built from the axes.
void CQW_MobObj::InitRestart() {
    m_oRef.m_vPosition = m_vRestPosition;
    m_oRef.m_qOrientation = m_qRestOrientation;
    const NOX::GVector3 zero = NOX::GVector3::ZERO;
    m_oRef.m_vVelocity = m_oRef.m_vAcceleration = m_oRef.m_vMomentum = zero;
    m_oRef.m_vAngularMomentum = m_oRef.m_vAngularVelocity = zero;
    m_oRef.m_vForce = m_oRef.m_vTorque = zero;
    m_oRef.UpdateAuxVars();
    UpdateVertices();
    m_iPhysicCounter = 1;
    m_ucGraphicUpdate = 1;
}

void CQW_MobObj::UpdateVertices() {
    for (int i = 0; i < m_iNumVertices; ++i) {
        m_avArm[i] = Turn(m_avLocal[i]);
        m_avWorld[i] = m_avArm[i] + m_oRef.m_vPosition;
    }
}

// Only a change between awake and asleep moves a linked object: 900 to 899 leaves it in place, 1
// to 0 sends it to the tail, 0 to 900 to the head. The old counter is therefore compared before it
// is overwritten.
void CQW_MobObj::SetPhysicCounter(int n) {
    CQW_BiList* list = GetList();
    if (list && IsLinked()) {
        if (n <= 0 && m_iPhysicCounter > 0) MoveToTheListTail();
        else if (n > 0 && m_iPhysicCounter <= 0) MoveToTheListHead();
    }
    m_iPhysicCounter = n;
}

void CQW_MobObj::GetGraphicMatrix(NOX::GMatrix& out) const {
    const float scale[3] = {m_vScale.x, m_vScale.y, m_vScale.z};
    for (int r = 0; r < 3; ++r) {
        out(r, 0) = m_oRef.m_aAxis[r].x * scale[r];
        out(r, 1) = m_oRef.m_aAxis[r].y * scale[r];
        out(r, 2) = m_oRef.m_aAxis[r].z * scale[r];
        out(r, 3) = 0.0f;
    }
    const NOX::GVector3 t = m_oRef.m_vPosition + Turn(m_vModelOffset);
    out(3, 0) = t.x;
    out(3, 1) = t.y;
    out(3, 2) = t.z;
    out(3, 3) = 1.0f;
}

void CQW_MobObj::ApplyLimited(float j, const NOX::GVector3& direction, const NOX::GVector3& arm) {
    m_oRef.ApplyImpulse(direction * j, arm);
}

// An impulse of zero or less would pull the object onto the surface and is dropped; 80 is cut to
// 50.
void CQW_MobObj::ApplyTrackImpulse(float j, const NOX::GVector3& normal, const NOX::GVector3& arm) {
    if (j <= 0.0f) return;
    ApplyLimited(std::min(j, kImpulseCap), normal, arm);
}

int CQW_MobObj::ApplyCarImpulse(float j, const NOX::GVector3& normal, const NOX::GVector3& arm) {
    if (j <= 0.0f) return 0;
    ApplyLimited(std::min(j, kImpulseCap), normal, arm);
    return 1;
}

// Passes j on with neither cap nor sign test, so a negative j acts against direction.
void CQW_MobObj::ApplyFrictionImpulse(float j, const NOX::GVector3& direction, const NOX::GVector3& arm) {
    ApplyLimited(j, direction, arm);
}

void CQW_MobObj::AddDragAndSliding(bool anyContact, float step, float factor) {
    const float m = m_oRef.m_fMass;
    const NOX::GVector3 v = m_oRef.m_vVelocity;
    const float v2 = v.Length2();
    if (anyContact && v2 > 0.000001f) {
        // Above speed 2 the drag grows with the speed: at v2 = 32 the power gives 0.5 and the
        // force is v times -1.8 * m * factor. Below, v is divided by its length, which leaves a
        // constant 8 * m * factor against the motion.
        if (v2 > 4.0f) {
            m_oRef.m_vForce += v * (m * (-2.7f * factor) / (1.0f + std::pow(v2, -0.2f)));
        } else {
            m_oRef.m_vForce += v * (m * (-8.0f * factor) / std::sqrt(v2));
        }
    }
    const NOX::GVector3 L = m_oRef.m_vAngularMomentum;
    const float L2 = L.Length2();
    const float T = m_fAngularDragThreshold;
    // The threshold is compared with the squared angular momentum, and 0 switches this drag off.
    // Dividing by step makes the torque take the fraction p / (1 + p) of L away over one step: L2
    // = 2T gives p = 1 and a half, L2 = 17T gives p = 2 and two thirds. The fraction stays below
    // 1, so the spin is not reversed.
    if (T > 0.0f && L2 > T && step > 0.0f) {
        const float p = std::pow((L2 - T) / T, 0.25f);
        m_oRef.AddTorque(L * (-(p / (1.0f + p)) / step));
    }
}

void CQW_MobObj::InitMobObjAdjColliInfo(CQW_CollisionManager* manager, unsigned int track,
                                        CQW_AdjColliInfo** previous, NOX::GVector3** previousPoint) {
    if (m_iNumVertices <= 0) return;
    const NOX::GVector3 P = m_oRef.m_vPosition;
    CQW_ColliInfo& ci = m_aoColli[0];
    m_avStart[0] = P;
    ci.m_vEnd = P;
    ci.m_pAdjInfo = &m_aoAdj[0];
    bool placed = false;
    if (previous && *previous) {
        m_aoAdj[0].Clone(**previous);
        // Walks from the previous object's point to this one, starting in the cloned record. A
        // walk stopped by a border is not accepted, and the vertical search below takes over.
        if (m_aoAdj[0].m_iTriangle >= 0 && previousPoint && *previousPoint) {
            ci.m_vStart = **previousPoint;
            if (manager) manager->SegmentDetectAllCollisions(track, &ci, 0.0f, 0.0f, NOX::GVector3::ZERO, nullptr, false);
            placed = !m_aoAdj[0].IsBorderCollision();
        }
    }
    if (!placed) {
        ci.m_vStart = P + NOX::GVector3(0.0f, 1000.0f, 0.0f);
        ci.m_vEnd = P - NOX::GVector3(0.0f, 1000.0f, 0.0f);
        ci.m_ucHit = 0;
        const int hit =
            manager ? manager->SegmentDetectAllCollisions(track, &ci, 0.1f, 0.1f, NOX::GVector3::ZERO, nullptr, false)
                    : 0;
        if (!hit && !ci.IsHit()) SetPhysicCounter(0);
    }
    for (int i = 1; i < m_iNumVertices; ++i) {
        m_avStart[i] = P;
        // The struct copy also brings vertex 0's m_pAdjInfo, which must then be pointed at the
        // vertex's own record, or they would all share the first one.
        m_aoColli[i] = ci;
        m_aoAdj[i].Clone(m_aoAdj[0]);
        m_aoColli[i].m_pAdjInfo = &m_aoAdj[i];
    }
    // Both pointers lead into this object's arrays, so they hold only until its DeallocateData.
    if (previous) *previous = &m_aoAdj[0];
    if (previousPoint) *previousPoint = ci.IsHit() ? &ci.m_vHitPoint : &ci.m_vEnd;
}

void CQW_MobObj::CheckCollisionWithTrackAndApplyImpulse(CQW_CollisionManager* manager, unsigned int track) {
    // Reset before the early return, so a sleeping object reports kNotMeasured and not an old
    // clearance.
    m_fLowestClearance = kNotMeasured;
    if (m_iPhysicCounter == 0 || !manager) return;
    float borderX = 0.0f, borderZ = 0.0f, largest = 0.0f, lift = 0.0f;
    bool borderSeen = false;
    m_iContactCount = 0;
    for (int i = 0; i < m_iNumVertices; ++i) {
        CQW_ColliInfo& ci = m_aoColli[i];
        CQW_AdjColliInfo& adj = m_aoAdj[i];
        ci.m_pAdjInfo = &adj;
        ci.m_vStart = m_avStart[i];
        ci.m_vEnd = m_avWorld[i];
        ci.m_ucHit = 0;
        manager->SegmentDetectAllCollisions(track, &ci, 0.0f, 0.0f, NOX::GVector3::ZERO, nullptr, false);
        if (ci.IsHit()) {
            const NOX::GVector3 hit = ci.m_vHitPoint;
            // The next start is the hit moved 5 % of the way to the triangle's centre and raised
            // by 0.05, so that the next segment does not begin on the surface or right at an edge.
            m_avStart[i] = hit + (adj.GetTriangleCentre() - hit) * 0.05f;
            m_avStart[i].y += 0.05f;
            if (adj.IsBorderCollision()) {
                // How far the vertex has gone past the border, along the border's normal: a hit at
                // x = 10, the vertex at 10.2 and a normal of (-1, 0) give 0.2. Only the deepest is
                // kept, since one push moves the whole body.
                const float g =
                    (hit.x - m_avWorld[i].x) * ci.m_vHitNormal.x + (hit.z - m_avWorld[i].z) * ci.m_vHitNormal.z;
                if (g > largest) {
                    largest = g;
                    borderX = ci.m_vHitNormal.x;
                    borderZ = ci.m_vHitNormal.z;
                }
                borderSeen = true;
                if (adj.m_fDepth > 0.0f) {
                    lift = std::max(lift, adj.m_fDepth);
                    m_aucContact[i] = 1;
                    ++m_iContactCount;
                } else {
                    m_aucContact[i] = 0;
                }
            } else {
                lift = std::max(lift, adj.m_fDepth);
                m_aucContact[i] = 1;
                ++m_iContactCount;
            }
        } else {
            m_avStart[i] = m_avWorld[i];
            m_aucContact[i] = 0;
        }
        // A positive depth means below the surface, so the clearance is its negative: 0.02 deep
        // counts as -0.02.
        m_fLowestClearance = std::min(m_fLowestClearance, -adj.m_fDepth);
    }
    if (m_iContactCount > 0) {
        // The impulses are shared out before the cap: four contacts of 8 apply 2 each. The lift is
        // not summed, so depths of 0.01 and 0.03 raise the body by 0.03.
        const float share = 1.0f / static_cast<float>(m_iContactCount);
        for (int i = 0; i < m_iNumVertices; ++i) {
            if (!m_aucContact[i]) continue;
            const float j = m_oRef.GetCollisionImpulseLength(m_avArm[i], m_aoColli[i].m_vHitNormal);
            ApplyTrackImpulse(j * share, m_aoColli[i].m_vHitNormal, m_avArm[i]);
        }
        m_oRef.m_vPosition.y += lift;
    }
    if (borderSeen) {
        // The extra 0.003 takes the vertex clear of the border. If no vertex went past it, borderX
        // and borderZ are still 0 and nothing moves. m_avWorld shows the old place until
        // UpdateVertices runs.
        m_oRef.m_vPosition.x += borderX * (largest + 0.003f);
        m_oRef.m_vPosition.z += borderZ * (largest + 0.003f);
    }
}

// The y of the result holds world z. At equal distances the lower index stays; without vertices
// the result is (0, 0).
NOX::GVector2 CQW_MobObj::GetNearestBaseVertex2d(const NOX::GVector2& p) const {
    NOX::GVector2 best(0.0f, 0.0f);
    float bestD = 0.0f;
    for (int i = 0; i < 4 && i < m_iNumVertices; ++i) {
        const float dx = m_avWorld[i].x - p.x, dz = m_avWorld[i].z - p.y;
        const float d = dx * dx + dz * dz;
        if (i == 0 || d < bestD) {
            bestD = d;
            best = NOX::GVector2(m_avWorld[i].x, m_avWorld[i].z);
        }
    }
    return best;
}

/*
 * Keeps a tree of nodes whose world matrices are worked out on demand and whose bounding spheres
 * are built from the children up. The transform setters write the local matrix and then call
 * NotifyMatrixChanged, which marks the sub-tree stale; the next GetWorldMatrix rebuilds the stale
 * stretch of the parent chain. AddChild pairs a list entry with one reference and one parent link,
 * the destructor undoes that pairing, and Serialize checks and restores it after a read.
 */
#include "Engine/Scene/CObject3d.h"

#include <cmath>
#include <cstring>

#include "Core/GArchive.h"
#include "Core/GString.h"
#include "Core/GVector3.h"
#include "Engine/Scene/CFrustum.h"

namespace NOX {

CObject3d::CObject3d()
    : m_uiReserved(0),
      m_uiFlags(0),
      m_LocalMatrix(GMatrix::IdentityFlag),
      m_WorldMatrix(GMatrix::IdentityFlag),
      m_bWorldMatrixValid(true),
      m_fInvWorldScaleFactor(1.0f),
      m_pParent(nullptr),
      m_LocalBoundingSphere(GVector3(0.0f, 0.0f, 0.0f), 0.0f) {}

CObject3d::CObject3d(SSerializationPrototype prototype)
    : m_uiReserved(0),
      m_uiFlags(0),
      m_LocalMatrix(GMatrix::IdentityFlag),
      m_WorldMatrix(GMatrix::IdentityFlag),
      m_bWorldMatrixValid(true),
      m_fInvWorldScaleFactor(1.0f),
      m_Id(prototype),
      m_pParent(nullptr),
      m_LocalBoundingSphere(GVector3(0.0f, 0.0f, 0.0f), 0.0f) {}

CObject3d::~CObject3d() {
    for (unsigned long i = 0; i < m_Children.size(); ++i) {
        CObject3d* child = m_Children[i];
        m_Children[i] = nullptr;
        if (!child) continue;
        // The parent link is cut before the notification, so a ProcessMatrixChanged override that
        // reads the child's world matrix no longer climbs to this dying node. Release comes last
        // because it may destroy the child.
        child->m_pParent = nullptr;
        child->NotifyMatrixChanged();
        Release(child);
    }
    m_Children.clear();
}

void CObject3d::Render(const CRenderDeviceStateContext&, const CCamera*, u32) const {}

void CObject3d::Update(float, float) {}

const CAABoundingBox* CObject3d::GetLocalBoundingBox() const { return nullptr; }

const CObject3d::MeshArray* CObject3d::GetMeshArray() const { return nullptr; }

bool CObject3d::IntersectLine(SPickData&, u32) const { return false; }

void CObject3d::ProcessMatrixChanged() {}

void CObject3d::Copy(CObject3d& destination, CWorld*) const { CopyBase(destination); }

void CObject3d::Instance(CObject3d& destination) const { CopyBase(destination); }

void CObject3d::CopyBase(CObject3d& destination) const {
    const GMatrix world = GetWorldMatrix();
    destination.m_LocalMatrix = world;
    destination.m_WorldMatrix = world;
    destination.m_bWorldMatrixValid = true;
    destination.m_fInvWorldScaleFactor = m_fInvWorldScaleFactor;
    destination.m_uiFlags = m_uiFlags;
    destination.m_LocalBoundingSphere = m_LocalBoundingSphere;
    destination.m_Id = m_Id;
}

// --- Transform.

void CObject3d::SetLocalMatrix(const GMatrix& local) {
    m_LocalMatrix = local;
    NotifyMatrixChanged();
}

GVector3 CObject3d::GetTranslation() const { return m_LocalMatrix.GetTranslation(); }

void CObject3d::SetTranslation(const GVector3& t) {
    m_LocalMatrix.SetTranslation(t);
    NotifyMatrixChanged();
}

const GMatrix& CObject3d::GetWorldMatrix() const {
    if (!m_bWorldMatrixValid) UpdateWorldMatrixCache();
    return m_WorldMatrix;
}

void CObject3d::UpdateWorldMatrixCache() const {
    m_WorldMatrix = m_LocalMatrix;
    if (m_pParent) {
        if (!m_pParent->m_bWorldMatrixValid) m_pParent->UpdateWorldMatrixCache();
        // The local matrix comes first, then the parent's: a local x translation of 5 under a
        // parent at world x 10 gives 15. The recursion stops at the first valid ancestor, since
        // those above it are valid too.
        m_WorldMatrix *= m_pParent->m_WorldMatrix;
    }
    m_bWorldMatrixValid = true;
}

void CObject3d::SetWorldMatrix(const GMatrix& world) {
    if (!m_pParent) {
        SetLocalMatrix(world);
        return;
    }
    GMatrix inverseParent;
    m_pParent->GetWorldMatrix().GetInverse(inverseParent);
    // Undoes the product in UpdateWorldMatrixCache: world x 15 under an unscaled, unturned parent
    // at x 10 gives local x 5. The parent's world matrix must be invertible, so none of its axes
    // may have length 0.
    SetLocalMatrix(world * inverseParent);
}

void CObject3d::LookAtWorld(const GVector3& eye, const GVector3& target, const GVector3& up) {
    GVector3 localEye = eye;
    GVector3 localTarget = target;
    GVector3 localUp = up;
    if (m_pParent) {
        GMatrix inverseParent;
        m_pParent->GetWorldMatrix().GetInverse(inverseParent);
        localEye.TransformPoint(inverseParent);
        localTarget.TransformPoint(inverseParent);
        // The up vector is a direction, so the parent's translation must not enter it as it does
        // for the two points.
        localUp.TransformVect(inverseParent);
    }
    m_LocalMatrix.LookAt(localEye, localTarget, localUp);
    NotifyMatrixChanged();
}

void CObject3d::LookAt(const GVector3& eye, const GVector3& target, const GVector3& up) {
    m_LocalMatrix.LookAt(eye, target, up);
    NotifyMatrixChanged();
}

void CObject3d::InvTransform(const GMatrix& mat) {
    GMatrix inverse;
    mat.GetInverse(inverse);
    m_LocalMatrix *= inverse;
    NotifyMatrixChanged();
}

void CObject3d::RecomputeInvWorldScaleFactor() {
    const GMatrix& world = GetWorldMatrix();
    // The axis lengths themselves: a determinant threshold would take any small uniform
    // scale for a flattened one and give infinity.
    float product = 1.0f;
    // Lengths 1, 2 and 4 give a product of 8 and a factor of 8 ^ (-1/3) = 0.5, the same as a
    // uniform scale of 2.
    for (unsigned int row = 0; row < 3; ++row) product *= GVector3(world(row, 0), world(row, 1), world(row, 2)).Length();
    const double exponent = static_cast<double>(-1.0f / 3.0f);
    m_fInvWorldScaleFactor = static_cast<float>(std::pow(static_cast<double>(std::fabs(product)), exponent));
}

// --- Change notification.

void CObject3d::NotifyMatrixChanged() {
    // A stale node has only stale nodes below it, so stopping here misses nothing, and repeated
    // changes between two reads cost one walk.
    if (m_bWorldMatrixValid) ExecNotifyMatrixChanged();
}

void CObject3d::ExecNotifyMatrixChanged() {
    // Cleared before the children are visited: a child's ProcessMatrixChanged that asks for its
    // world matrix must find this node stale and rebuild it, not multiply by the old matrix.
    m_bWorldMatrixValid = false;
    for (unsigned long i = 0; i < m_Children.size(); ++i) {
        CObject3d* child = m_Children[i];
        if (child && child->m_bWorldMatrixValid) child->ExecNotifyMatrixChanged();
    }
    ProcessMatrixChanged();
}

// --- Hierarchy.

bool CObject3d::IsSelfOrAncestor(const CObject3d* node) const {
    for (const CObject3d* at = this; at; at = at->m_pParent) {
        if (at == node) return true;
    }
    return false;
}

bool CObject3d::AddChild(CObject3d* child) {
    // A second parent would list the child twice (two owners, one parent link); an
    // ancestor would close a loop that every walk of the tree would follow forever.
    if (!child || child->m_pParent || IsSelfOrAncestor(child)) return false;
    const unsigned long before = m_Children.size();
    m_Children.push_back(child);
    // The reference and the parent link come only after the list has grown, so a refusal here has
    // nothing to undo.
    if (m_Children.size() == before) return false;  // no memory to list it
    AddRef(child);
    child->m_pParent = this;
    // The child's cached matrix was made for a root; leaving it valid could also put a valid node
    // below a stale parent.
    child->NotifyMatrixChanged();
    return true;
}

bool CObject3d::AddChildInPosition(CObject3d* child) {
    if (!AddChild(child)) return false;
    // AddChild accepts only a root, whose local matrix is its world placement, so the inverse of
    // this node's world matrix cancels the new parent. That matrix must be invertible.
    child->InvTransform(GetWorldMatrix());
    return true;
}

// --- Bounds.

void CObject3d::RecomputeBoundingVolumes(u32 flags) {
    // Flags of 3 recurse and rebuild, 5 rebuilds from the children's present spheres, and 2 leaves
    // this node's sphere alone and only passes the call on.
    const bool recurse = (flags & eBVNoRecurse) == 0;
    if ((flags & eBVRebuildSphere) == 0) {
        if (recurse) {
            for (unsigned long i = 0; i < m_Children.size(); ++i) {
                if (m_Children[i]) m_Children[i]->RecomputeBoundingVolumes(flags);
            }
        }
        return;
    }
    CBoundingSphere result(GVector3(0.0f, 0.0f, 0.0f), 0.0f);
    bool seeded = false;
    for (unsigned long i = 0; i < m_Children.size(); ++i) {
        CObject3d* child = m_Children[i];
        if (!child) continue;
        if (recurse) child->RecomputeBoundingVolumes(flags);
        // The child's radius is in world units: back to its own space, then into ours.
        CBoundingSphere sphere = child->m_LocalBoundingSphere;
        // With a uniform world scale of 3 on the child, a radius of 6 becomes 2; its local scale
        // of 1.5 makes that 3 here, and this node's world scale of 2 turns it back into 6 at the
        // end.
        sphere.InvScaleRadius(child->GetWorldMatrix());
        sphere.TransformGeneric(child->m_LocalMatrix);
        if (seeded) {
            result.Grow(sphere);
        } else {
            // The first child's sphere replaces the start value, because growing from that would
            // pull in this node's origin. With no children the radius 0 sphere is stored, over
            // whatever SetLocalBoundingSphere had put there.
            result = sphere;
            seeded = true;
        }
    }
    if (seeded) result.ScaleRadius(GetWorldMatrix());
    m_LocalBoundingSphere = result;
}

bool CObject3d::IsVisibleNormalized(const CFrustum& frustum) const {
    CBoundingSphere sphere = m_LocalBoundingSphere;
    // Only the centre is transformed, because the radius is already in world units.
    sphere.TransformCenter(GetWorldMatrix());
    return sphere.CalculateCollisionNormalized(frustum) != CFrustum::kOutside;
}

// --- Archives.

bool CObject3d::CheckLoadedHierarchy() const {
    for (unsigned long i = 0; i < m_Children.size(); ++i) {
        const CObject3d* child = m_Children[i];
        if (child && child->m_pParent != this) return false;
    }
    // Floyd's cycle test on the parent chain.
    const CObject3d* slow = this;
    const CObject3d* fast = this;
    // slow takes one link while fast takes two. If A and B name each other as parent, slow is at B
    // and fast at A after one round, and both are at A after the second. In a chain that ends,
    // fast runs out first.
    while (fast && fast->m_pParent) {
        slow = slow->m_pParent;
        fast = fast->m_pParent->m_pParent;
        if (slow == fast) return false;
    }
    return true;
}

unsigned int CObject3d::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = Object::Serialize(archive);
    if (archive.IsWalking()) {
        // The order of these lines is the order of the fields in the record, so reading and
        // writing must keep to the same one.
        total += archive >> m_uiReserved;
        total += archive >> m_uiFlags;
        total += archive >> m_LocalMatrix;
        total += archive >> m_WorldMatrix;
        total += archive >> m_bWorldMatrixValid;
        total += archive >> m_fInvWorldScaleFactor;
        total += archive >> m_Id;
        total += archive >> m_pParent;
        total += archive >> m_Children;
        total += archive >> m_LocalBoundingSphere;
        // The destructor releases each listed child once, so a read has to take a reference for
        // each, and does so only after the links have passed the check.
        if (archive.IsReading()) {
            unsigned char valid;
            std::memcpy(&valid, &m_bWorldMatrixValid, 1);  // the image's byte, before it is read as a bool
            if (valid > 1) {
                archive.MarkCorrupt("a scene node's cache flag is neither 0 nor 1");
            } else if (!CheckLoadedHierarchy()) {
                archive.MarkCorrupt("scene nodes whose parent and child links disagree or loop");
            } else {
                // The list's references; the parent link holds none.
                for (unsigned long i = 0; i < m_Children.size(); ++i) AddRefIfNotNull(m_Children[i]);
            }
        }
    }
    return SERIALIZE_END(archive, total, start, this);
}

}  // namespace NOX

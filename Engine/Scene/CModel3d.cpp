/*
 * Draws, bounds, picks, copies and stores a scene node that lists meshes. Each mesh in the list
 * holds one reference, taken when it is added or loaded and given back when the list is emptied.
 * Bounds flow upwards: meshes and children are gathered into a box and a sphere in the node's
 * space, and the stored box then decides whether a pick looks at the meshes at all. That box must
 * therefore be brought up to date, by a recompute with the store flag or by setting it, before a
 * pick can rely on it.
 */
#include "Engine/Scene/CModel3d.h"

#include "Core/CLog.h"
#include "Core/CSerializationRegistry.h"
#include "Core/TRegistry.h"
#include "Core/GArchive.h"
#include "Core/NoxNew.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/Scene/CMeshManager.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/World/CWorld.h"
#include "Engine/Scene/SPickData.h"

namespace NOX {

namespace {

const GVector3 kOrigin(0.0f, 0.0f, 0.0f);

}  // namespace

CModel3d::CModel3d() : m_LocalBox(kOrigin, 0.0f, 0.0f, 0.0f) {}

CModel3d::CModel3d(SSerializationPrototype prototype) : CObject3d(prototype), m_LocalBox(kOrigin, 0.0f, 0.0f, 0.0f) {}

CModel3d::~CModel3d() { RemoveAllMeshes(); }

CObject3d* CModel3d::Create() { return NOX_NEW CModel3d; }

void CModel3d::Register() {
    if (TRegistry<CObject3d>* registry = TRegistry<CObject3d>::GetInstance()) registry->Register(kClassId, &Create);
    if (CSerializationRegistry* registry = TSingleton<CSerializationRegistry>::GetInstance()) {
        registry->Register<CModel3d>(kClassId);
    }
}

void CModel3d::AddMesh(CMesh* mesh) {
    if (!mesh) return;
    const unsigned long before = m_Meshes.size();
    m_Meshes.push_back(mesh);
    // The list may fail to grow; a reference taken then would have no entry to give it back.
    if (m_Meshes.size() != before) AddRef(mesh);
}

void CModel3d::RemoveAllMeshes() {
    for (unsigned long i = 0; i < m_Meshes.size(); ++i) Release(m_Meshes[i]);
    m_Meshes.clear();
}

// --- Drawing.

void CModel3d::Render(const CRenderDeviceStateContext& context, const CCamera*, u32 renderFlags) const {
    if (GetFlags() & eObject3dHidden) return;
    CRenderDevice* device = context.GetRenderDevice();
    if (!device) return;
    device->SetTransform(eTRANSFORM_WORLD, GetWorldMatrix());
    CMaterial* material = (renderFlags & kRenderOverrideMaterial) ? device->GetOverrideMaterial() : nullptr;
    for (unsigned long i = 0; i < m_Meshes.size(); ++i) {
        if (m_Meshes[i]) m_Meshes[i]->Render(context, material, nullptr, nullptr);
    }
}

// --- Bounds.

void CModel3d::RecomputeBoundingVolumes(u32 flags) {
    const bool sphereWanted = (flags & eBVRebuildSphere) != 0;

    // 1. The meshes' box and sphere; meshes that draw nothing count for neither.
    CAABoundingBox meshBox(kOrigin, 0.0f, 0.0f, 0.0f);
    bool seeded = false;
    for (unsigned long i = 0; i < m_Meshes.size(); ++i) {
        CAABoundingBox box;
        if (!m_Meshes[i] || !m_Meshes[i]->ComputeAABB(&box)) continue;
        if (seeded) {
            meshBox.Grow(box);
        } else {
            meshBox = box;
            seeded = true;
        }
    }
    // The mesh sphere is fixed at the centre of the mesh box and only its radius grows, so the
    // meshes' own spheres can be measured against it in any order.
    CBoundingSphere meshSphere(seeded ? meshBox.GetCenter() : kOrigin, 0.0f);
    if (sphereWanted) {
        for (unsigned long i = 0; i < m_Meshes.size(); ++i) {
            CMesh* mesh = m_Meshes[i];
            if (!mesh) continue;
            if (!mesh->RecomputeBoundingSphere()) continue;
            const CBoundingSphere& s = mesh->GetLocalBoundingSphere();
            const float reach = (s.GetCenter() - meshSphere.GetCenter()).Length() + s.GetRadius();
            if (reach > meshSphere.GetRadius()) meshSphere.Assign(meshSphere.GetCenter(), reach);
        }
    }

    // 2-3. The children, in this node's space.
    CAABoundingBox hierarchyBox = meshBox;
    const ChildArray& children = GetChildren();
    CGrowableArray<CBoundingSphere> childSpheres;
    childSpheres.reserve(children.size());
    for (unsigned long i = 0; i < children.size(); ++i) {
        CObject3d* child = children[i];
        if (!child) continue;
        // Children go first, so the sphere and box read below are fresh; with the no-recurse flag
        // their stored volumes are used as they stand.
        if ((flags & eBVNoRecurse) == 0) child->RecomputeBoundingVolumes(flags);
        CBoundingSphere sphere = child->GetLocalBoundingSphere();
        // A stored sphere has its radius in world units, as the end of this method leaves it. It
        // is first brought back to the child's own space, then moved into this node's. A child of
        // local scale 2 under a node of world scale 2, with a stored radius of 12, gives 12 / 4 =
        // 3, then 3 * 2 = 6.
        sphere.InvScaleRadius(child->GetWorldMatrix());
        sphere.TransformGeneric(child->GetLocalMatrix());
        childSpheres.push_back(sphere);
        if (const CAABoundingBox* box = child->GetLocalBoundingBox()) {
            hierarchyBox.Grow(*box, child->GetLocalMatrix());
        } else {
            const float side = 2.0f * sphere.GetRadius();
            hierarchyBox.Grow(CAABoundingBox(sphere.GetCenter(), side, side, side));
        }
    }

    // 4. The box is stored only when asked.
    if (flags & eBVStoreBox) m_LocalBox = hierarchyBox;

    // 5. The sphere around the mesh sphere and the children's, scaled to world units.
    if (sphereWanted) {
        const GVector3 centre = hierarchyBox.GetCenter();
        float radius = (meshSphere.GetCenter() - centre).Length() + meshSphere.GetRadius();
        for (unsigned long i = 0; i < childSpheres.size(); ++i) {
            const float reach = (childSpheres[i].GetCenter() - centre).Length() + childSpheres[i].GetRadius();
            if (reach > radius) radius = reach;
        }
        CBoundingSphere result(centre, radius);
        // A parent undoes this scaling with the same world matrix when it gathers this node.
        result.ScaleRadius(GetWorldMatrix());
        SetLocalBoundingSphere(result);
    }
}

// --- Picking.

bool CModel3d::IntersectLine(SPickData& pick, u32 pickFlags) const {
    if ((pickFlags & ePickSkipHidden) && (GetFlags() & eObject3dHidden)) return false;
    const GMatrix& world = GetWorldMatrix();
    GMatrix inverse;
    world.GetInverse(inverse);
    GVector3 origin = pick.m_vOrigin;
    origin.TransformPoint(inverse);
    GVector3 direction = pick.m_vDirection;
    direction.TransformVect(inverse);
    const float length = direction.Length();
    // The negated comparison turns away a NaN length too.
    if (!(length > 0.0f)) return false;  // no direction (or a singular placement): no line
    direction *= 1.0f / length;

    float tNear, tFar;
    if (!m_LocalBox.GetRayIntersectionV(tNear, tFar, origin, direction)) return false;

    SPickMesh meshPick;
    meshPick.m_vOrigin = origin;
    meshPick.m_vDirection = direction;
    bool recorded = false;
    for (unsigned long i = 0; i < m_Meshes.size(); ++i) {
        CMesh* mesh = m_Meshes[i];
        if (!mesh || !mesh->IntersectLine(meshPick, (pickFlags & ePickTwoSided) != 0)) continue;
        // The mesh's t is a distance in the node's space and cannot be compared between nodes of
        // different scale, so the hit point is taken to world space first: 3 local units under a
        // uniform scale of 2 count as 6.
        GVector3 hit = origin + direction * meshPick.m_fT;
        hit.TransformPoint(world);
        const float distance = (hit - pick.m_vOrigin).Length();
        // The record's distance is the limit to beat, so one record passed through several nodes
        // ends with the nearest hit among them. The caller must start it at the furthest distance
        // it accepts.
        if (distance < pick.m_fDistance) {
            pick.m_fDistance = distance;
            pick.m_Triangle = meshPick.m_Triangle;
            pick.m_bReversed = meshPick.m_bReversed;
            pick.m_pMesh = mesh;
            pick.m_pNode = const_cast<CModel3d*>(this);
            recorded = true;
        }
    }
    return recorded;
}

// --- Duplication.

void CModel3d::Copy(CObject3d& destination, CWorld* world) const {
    // Copying into itself would empty the list before it is read.
    if (&destination == this) return;
    if (CModel3d* target = dynamic_cast<CModel3d*>(&destination)) {
        target->RemoveAllMeshes();
        for (unsigned long i = 0; i < m_Meshes.size(); ++i) {
            // Null entries, and meshes there is no memory for, are left out, so the copy's list
            // can be shorter than this one.
            if (!m_Meshes[i]) continue;
            CMesh* mesh = CMeshManager::Create();
            if (!mesh) {
                CLog::OnConsole("CModel3d::Copy: no memory for a mesh\n");
                continue;
            }
            if (world) world->GetMeshManager()->Add(mesh);
            m_Meshes[i]->Copy(*mesh, world);
            target->AddMesh(mesh);
            Release(mesh);  // the target's list (and the manager) hold theirs
        }
        target->m_LocalBox = m_LocalBox;
    }
    CopyBase(destination);
}

void CModel3d::Instance(CObject3d& destination) const {
    if (&destination == this) return;
    if (CModel3d* target = dynamic_cast<CModel3d*>(&destination)) {
        // References first: the target may list some of these meshes already.
        for (unsigned long i = 0; i < m_Meshes.size(); ++i) AddRefIfNotNull(m_Meshes[i]);
        target->RemoveAllMeshes();
        // Each pass trades the temporary reference for the one that AddMesh takes for the target's
        // list.
        for (unsigned long i = 0; i < m_Meshes.size(); ++i) {
            target->AddMesh(m_Meshes[i]);
            CMesh* mesh = m_Meshes[i];
            Release(mesh);
        }
        target->m_LocalBox = m_LocalBox;
    }
    CopyBase(destination);
}

// --- Archives.

unsigned int CModel3d::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    // Base record, mesh list, local box: this order is the record's layout, the same for reading
    // and writing.
    unsigned int total = CObject3d::Serialize(archive);
    if (archive.IsWalking()) {
        total += archive >> m_Meshes;
        total += archive >> m_LocalBox;
        if (archive.IsReading()) {
            // Reading fills the list without taking references; without this loop a later
            // RemoveAllMeshes would give back what was never taken.
            for (unsigned long i = 0; i < m_Meshes.size(); ++i) AddRefIfNotNull(m_Meshes[i]);
        }
    }
    return SERIALIZE_END(archive, total, start, this);
}

}  // namespace NOX

/*
 * Draws, bounds and picks a single inner hierarchy at many placements by moving it to each
 * record's matrix in turn and running the operation there. The inner model's local matrix is
 * therefore scratch state, changed even by const methods, and holds whatever placement came last.
 * A busy flag keeps these operations from entering one another on the same node. Bounds are
 * gathered in the node's own space, and the world scale goes into the sphere's radius at the end.
 * Building calls can skip the recompute; the caller then has to run one after the last change.
 */
#include "Engine/Scene/CInstancedModel3d.h"

#include <cmath>

#include "Core/CLog.h"
#include "Core/CSerializationRegistry.h"
#include "Core/GArchive.h"
#include "Core/NoxNew.h"
#include "Core/TRegistry.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Render/CWIICommandsBuffer.h"
#include "Engine/Render/ColorUtils.h"
#include "Engine/Scene/ForEachInHierDepthFirst.h"
#include "Engine/Scene/SPickData.h"

namespace NOX {

namespace {

const GVector3 kOrigin(0.0f, 0.0f, 0.0f);

// Every element within 0.01 of the identity's.
bool IsNearIdentity(const GMatrix& m) {
    for (unsigned int row = 0; row < 4; ++row) {
        for (unsigned int col = 0; col < 4; ++col) {
            const float identity = row == col ? 1.0f : 0.0f;
            // Written as a negated less-than so that a NaN element fails too. A diagonal element
            // of 1.009 passes, 1.02 does not.
            if (!(std::fabs(m(row, col) - identity) < 0.01f)) return false;
        }
    }
    return true;
}

// Is a mesh's display list being recorded? A pool not made yet records nothing.
bool IsRecordingDisplayList() {
    const void* slot = CWIICommandsBuffer::PeekSlot();
    return slot && !CWIICommandsBuffer::IsReleased() && static_cast<const CWIICommandsBuffer*>(slot)->IsRecording();
}

// Marks a node busy for the length of a call.
class BusyScope {
public:
    // The destructor clears the flag instead of restoring its earlier value, so a caller must test
    // the flag before opening a scope; a nested scope would end the outer one early.
    explicit BusyScope(bool& flag) : m_pFlag(&flag) { flag = true; }
    ~BusyScope() { *m_pFlag = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool* m_pFlag;
};

// The cube of side twice the sphere's radius around its centre.
CAABoundingBox CubeAround(const CBoundingSphere& sphere) {
    // The box takes full side lengths: radius 1.5 gives a cube of side 3.
    const float side = 2.0f * sphere.GetRadius();
    return CAABoundingBox(sphere.GetCenter(), side, side, side);
}

}  // namespace

CInstancedModel3d::CInstancedModel3d()
    : m_pInnerModel(nullptr), m_LocalBox(kOrigin, 0.0f, 0.0f, 0.0f), m_bBusy(false) {}

CInstancedModel3d::CInstancedModel3d(SSerializationPrototype prototype)
    : CObject3d(prototype), m_pInnerModel(nullptr), m_LocalBox(kOrigin, 0.0f, 0.0f, 0.0f), m_bBusy(false) {}

CInstancedModel3d::~CInstancedModel3d() { Release(m_pInnerModel); }

CObject3d* CInstancedModel3d::Create() { return NOX_NEW CInstancedModel3d; }

void CInstancedModel3d::Register() {
    if (TRegistry<CObject3d>* registry = TRegistry<CObject3d>::GetInstance()) registry->Register(kClassId, &Create);
    if (CSerializationRegistry* registry = TSingleton<CSerializationRegistry>::GetInstance()) {
        registry->Register<CInstancedModel3d>(kClassId);
    }
}

// --- Building.

void CInstancedModel3d::SetInnerModel(CObject3d* node, bool recompute) {
    AddRefIfNotNull(node);  // first: node may be the current inner model
    Release(m_pInnerModel);
    m_pInnerModel = node;
    if (node) {
        SetName(node->DebugGetName());
        SetFlags(node->GetFlags(), node->GetFlags());
    }
    // Happens for a null node too. Colours added before this call are lost, so AddAmbientColor has
    // to come after it.
    m_aAmbientColors.clear();
    if (recompute) RecomputeBoundingVolumes(eBVRebuildSphere | eBVStoreBox);
}

CObject3d* CInstancedModel3d::GetInnerModel(u32 index, bool identity) const {
    if (!m_pInnerModel || index >= m_aInstances.size()) return nullptr;
    const GMatrix& instance = m_aInstances[index].m_Matrix;
    // The instance applies first, then the node's world matrix: with pure translations, instance
    // (1, 0, 0) and world (0, 0, 5) place the model at (1, 0, 5).
    m_pInnerModel->SetLocalMatrix(identity ? instance : instance * GetWorldMatrix());
    return m_pInnerModel;
}

void CInstancedModel3d::AddInstance(const GMatrix& matrix, bool lightEnabled, const GColor& diffuseColorMult,
                                    bool recompute) {
    SInstancedModel3dInstanceData record;
    record.m_Matrix = matrix;
    record.m_DiffuseColorMult = diffuseColorMult;
    record.m_bLightEnabled = lightEnabled;
    // The padding belongs to the 80 archived bytes; zeroing it keeps leftover memory contents out
    // of the record.
    for (unsigned char& pad : record.m_aPadding) pad = 0;
    m_aInstances.push_back(record);
    // A recompute walks the whole instance list, so adding 100 instances with it on costs 5050
    // instance steps; pass false for all but the last.
    if (recompute) RecomputeBoundingVolumes(eBVRebuildSphere | eBVStoreBox);
}

const CObject3d::MeshArray* CInstancedModel3d::GetMeshArray() const {
    return m_pInnerModel ? m_pInnerModel->GetMeshArray() : nullptr;
}

// --- Drawing.

void CInstancedModel3d::Render(const CRenderDeviceStateContext& context, const CCamera* camera, u32 renderFlags) const {
    if (!m_pInnerModel || m_aInstances.empty() || m_bBusy) return;
    BusyScope busy(m_bBusy);
    const bool identity = IsNearIdentity(GetWorldMatrix());
    const u32 count = GetNumInstances();
    if (!IsRecordingDisplayList()) {
        for (u32 i = 0; i < count; ++i) {
            GetInnerModel(i, identity);
            ForEachInHierDepthFirst(m_pInnerModel, NoVisibilityRendererFunctor(context, camera, renderFlags, false, false));
        }
        return;
    }
    // Recording: the inner model alone, unlit instances tinted through the ambient.
    CRenderDevice* device = context.GetRenderDevice();
    // Read once before the loop, because the loop overwrites the device's ambient. Without a
    // device the black stand-by colour goes unused.
    const GColor remembered = device ? device->GetGlobalAmbient() : GColor(0, 0, 0, 0);
    for (u32 i = 0; i < count; ++i) {
        const SInstancedModel3dInstanceData& record = m_aInstances[i];
        if (device) {
            if (!record.m_bLightEnabled && !m_aAmbientColors.empty()) {
                // Starts from the remembered ambient, not the device's current one, so tints do
                // not pile up from one instance to the next.
                device->SetGlobalAmbient(ColorUtils::Interpolate(remembered, m_aAmbientColors[0], record.m_DiffuseColorMult));
            } else {
                device->SetGlobalAmbient(remembered);  // a lit instance keeps the scene's ambient
            }
        }
        GetInnerModel(i, identity);
        m_pInnerModel->Render(context, camera, renderFlags);
    }
    if (device) device->SetGlobalAmbient(remembered);
}

// --- Bounds.

void CInstancedModel3d::RecomputeBoundingVolumes(u32 flags) {
    if (m_bBusy) return;
    BusyScope busy(m_bBusy);
    const bool sphereWanted = (flags & eBVRebuildSphere) != 0;
    const bool boxWanted = (flags & eBVStoreBox) != 0;
    if (m_aInstances.empty() || !m_pInnerModel) {
        if (boxWanted) m_LocalBox = CAABoundingBox(kOrigin, 0.0f, 0.0f, 0.0f);
        if (sphereWanted) SetLocalBoundingSphere(CBoundingSphere(kOrigin, 0.0f));
        return;
    }

    // The inner model at instance 0, its sphere without the placement's scale.
    GetInnerModel(0, false);
    m_pInnerModel->RecomputeBoundingVolumes(flags);
    CBoundingSphere inner = m_pInnerModel->GetLocalBoundingSphere();
    // A node's stored sphere carries its world scale in the radius. Dividing it out gives the
    // radius in the inner model's own units: stored 6 under a uniform scale of 2 becomes 3, ready
    // for any instance matrix.
    inner.InvScaleRadius(m_pInnerModel->GetWorldMatrix());
    if (sphereWanted) m_pInnerModel->SetLocalBoundingSphere(inner);
    const CAABoundingBox* innerBox = m_pInnerModel->GetLocalBoundingBox();

    // Seeded in this node's space by instance 0, then grown by every instance.
    GVector3 seed = inner.GetCenter();
    seed.TransformPoint(m_aInstances[0].m_Matrix);
    // Starting from a point of instance 0 keeps the origin out of the box: a unit sphere placed at
    // x = 100 gives 99 to 101, not 0 to 101. The point has no extent, so the loop below must
    // include instance 0 as well.
    CAABoundingBox box(seed, 0.0f, 0.0f, 0.0f);
    CBoundingSphere sphere = inner;
    sphere.TransformGeneric(m_aInstances[0].m_Matrix);
    for (unsigned long i = 0; i < m_aInstances.size(); ++i) {
        const GMatrix& matrix = m_aInstances[i].m_Matrix;
        CBoundingSphere placed = inner;
        placed.TransformGeneric(matrix);
        if (sphereWanted) sphere.Grow(placed);
        if (boxWanted) {
            if (innerBox) {
                box.Grow(*innerBox, matrix);
            } else {
                box.Grow(CubeAround(placed));
            }
        }
    }

    const ChildArray& children = GetChildren();
    for (unsigned long i = 0; i < children.size(); ++i) {
        CObject3d* child = children[i];
        if (!child) continue;
        if ((flags & eBVNoRecurse) == 0) child->RecomputeBoundingVolumes(flags);
        CBoundingSphere childSphere = child->GetLocalBoundingSphere();
        // Same unscaling as for the inner model, then the child's local matrix brings the sphere
        // into this node's space. Skipping it would count the parents' scale twice, here and in
        // the final ScaleRadius.
        childSphere.InvScaleRadius(child->GetWorldMatrix());
        childSphere.TransformGeneric(child->GetLocalMatrix());
        if (sphereWanted) sphere.Grow(childSphere);
        if (boxWanted) {
            if (const CAABoundingBox* childBox = child->GetLocalBoundingBox()) {
                box.Grow(*childBox, child->GetLocalMatrix());
            } else {
                box.Grow(CubeAround(childSphere));
            }
        }
    }

    if (boxWanted) m_LocalBox = box;
    if (sphereWanted) {
        // The radius takes the world scale on here, as readers of the stored sphere expect; the
        // box above stays in the node's space.
        sphere.ScaleRadius(GetWorldMatrix());
        SetLocalBoundingSphere(sphere);
    }
}

// --- Picking.

bool CInstancedModel3d::IntersectLine(SPickData& pick, u32 pickFlags) const {
    if ((pickFlags & ePickSkipHidden) && (GetFlags() & eObject3dHidden)) return false;
    if (!m_pInnerModel || m_bBusy) return false;
    BusyScope busy(m_bBusy);
    bool hit = false;
    for (u32 i = 0; i < GetNumInstances(); ++i) {
        GetInnerModel(i, false);
        if (m_pInnerModel->IntersectLine(pick, pickFlags)) {
            // The inner model is shared by the instances, so the hit is credited to this node. The
            // loop goes on afterwards, handing the same pick record to the remaining instances.
            pick.m_pNode = const_cast<CInstancedModel3d*>(this);
            hit = true;
        }
    }
    return hit;
}

// --- Duplication.

void CInstancedModel3d::Copy(CObject3d& destination, CWorld* world) const {
    if (&destination == this) return;
    CInstancedModel3d* target = dynamic_cast<CInstancedModel3d*>(&destination);
    if (!target) {
        CopyBase(destination);
        return;
    }
    target->m_aInstances = m_aInstances;
    if (m_pInnerModel) {
        // A target that shares this inner model (an earlier Instance) gets one of its own.
        if (target->m_pInnerModel == m_pInnerModel) Release(target->m_pInnerModel);
        // True for a target that had none and for one whose shared model was just given back,
        // since Release empties the pointer. An inner model of the target's own is reused as it
        // is.
        if (!target->m_pInnerModel) {
            target->m_pInnerModel = CObjects3dManager::Create(m_pInnerModel->GetClassId());
            if (!target->m_pInnerModel) {
                CLog::OnConsole("CInstancedModel3d::Copy: no node of class 0x%08X for the inner model\n",
                                m_pInnerModel->GetClassId());
            }
        }
        // When creation failed the target has no inner model, and the recompute below gives it
        // empty bounds.
        if (target->m_pInnerModel) m_pInnerModel->Copy(*target->m_pInnerModel, world);
    } else {
        target->SetInnerModel(nullptr, false);
    }
    CopyBase(*target);
    target->RecomputeBoundingVolumes(eBVRebuildSphere | eBVStoreBox);
}

void CInstancedModel3d::Instance(CObject3d& destination) const {
    if (&destination == this) return;
    CInstancedModel3d* target = dynamic_cast<CInstancedModel3d*>(&destination);
    if (!target) {
        CopyBase(destination);
        return;
    }
    target->m_aInstances = m_aInstances;
    // Both nodes now move the same inner model, so its matrix belongs to whichever placed it last.
    // The recompute is put off until the node part has been copied.
    target->SetInnerModel(m_pInnerModel, false);
    // Has to follow SetInnerModel, which gives the target the inner model's name and flags; the
    // node part copied here has the last word.
    CopyBase(*target);
    target->RecomputeBoundingVolumes(eBVRebuildSphere | eBVStoreBox);
}

// --- Archives.

unsigned int CInstancedModel3d::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = CObject3d::Serialize(archive);
    if (archive.IsWalking()) {
        total += archive >> m_pInnerModel;
        total += archive >> m_aInstances;
        total += archive >> m_aAmbientColors;
        total += archive >> m_aSecondColors;
        total += archive >> m_LocalBox;
        if (archive.IsReading()) {
            // The flag is not archived. Left set, it would make drawing, bounding and picking
            // return at once.
            m_bBusy = false;
            AddRefIfNotNull(m_pInnerModel);
        }
    }
    return SERIALIZE_END(archive, total, start, this);
}

}  // namespace NOX

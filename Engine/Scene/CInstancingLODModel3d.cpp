// The instancing level-of-detail model: life, building, drawing, copies and archives.
// The sorts are in CInstancingLODModel3dSort.cpp.
#include "Engine/Scene/CInstancingLODModel3d.h"

#include <cfloat>

#include "Core/CLog.h"
#include "Core/CSerializationRegistry.h"
#include "Core/GArchive.h"
#include "Core/NoxNew.h"
#include "Core/TRegistry.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Render/CVertexBufferManager.h"
#include "Engine/Render/IVertexBuffer.h"
#include "Engine/Scene/LODDistanceScale.h"

namespace NOX {

// Shared by all models of the class. Switching it changes the scale that SortIfViewChanged
// compares, so models re-sort at their next draw unless the scale was 1 already.
bool CInstancingLODModel3d::SConfig::m_bAdjustDistancesOnCurrentFov = true;
const float CInstancingLODModel3d::SConfig::m_fReferenceTangentHalfFov = ReferenceTangentHalfFov();

namespace {

// Usages of the three elements the sorter reads.
constexpr unsigned int kPositionUsageIndex = 6;
// Position and scale both carry the POSITION usage and are told apart by index alone, 6 against 4;
// the key has the OTHER usage.
constexpr unsigned int kScaleUsageIndex = 4;
constexpr unsigned int kKeyUsageIndex = 0;

// Serial numbers of re-sorts, program-wide; 0 is "never sorted".
u32 s_uiSortSerial = 0;

u32 NextSortSerial() {
    // The unsigned counter wraps from 0xFFFFFFFF to 0, which would read as "never sorted", so it
    // goes on at 1.
    if (++s_uiSortSerial == 0) s_uiSortSerial = 1;
    return s_uiSortSerial;
}

// The inverse of a rigid matrix (orthonormal upper 3x3, translation in row 3): the
// block transposed, translation -t times the transposed block.
GMatrix RigidInverse(const GMatrix& m) {
    GMatrix inverse(GMatrix::IdentityFlag);
    for (unsigned int r = 0; r < 3; ++r) {
        for (unsigned int c = 0; c < 3; ++c) inverse(r, c) = m(c, r);
    }
    const GVector3 t = m.GetTranslation();
    for (unsigned int c = 0; c < 3; ++c) {
        // Reads the block filled in above, so it has to come second. With an unrotated matrix and
        // t = (5, 0, 0) the result is (-5, 0, 0), which takes the point (5, 0, 0) back to the
        // origin. A scaled matrix would come out wrong: scale 2 would stay 2 instead of becoming
        // 0.5.
        inverse(3, c) = -(t.x * inverse(0, c) + t.y * inverse(1, c) + t.z * inverse(2, c));
    }
    return inverse;
}

// An element of float components, at least components of them, lying inside a record.
bool IsFloatElementInside(const SVertexElement& e, u32 components, u32 recordSize) {
    // Accepts the run of eight types that starts at FLOAT1, so the difference plus one is the
    // component count: FLOAT1 + 2 holds three floats. An end marker, as left in a group without
    // that element, is refused.
    if (e.IsEnd() || e.m_uiType < DECLTYPE_FLOAT1 || e.m_uiType > DECLTYPE_FLOAT1 + 7) return false;
    const u32 count = static_cast<u32>(e.m_uiType - DECLTYPE_FLOAT1) + 1;
    // Just the components asked for must fit: three floats at offset 12 need a record of at least
    // 24 bytes.
    return count >= components && static_cast<u32>(e.m_uiOffset) + 4 * components <= recordSize;
}

template <class T>
long IndexIn(const CGrowableArray<T>& list, const T& value) {
    // The first match wins when a value is listed twice. Callers test for a negative result before
    // casting it to an index.
    for (unsigned long i = 0; i < list.size(); ++i) {
        if (list[i] == value) return static_cast<long>(i);
    }
    return -1;
}

}  // namespace

// --- Groups.

CInstancingLODModel3d::SInstanceGroup::SInstanceGroup()
    : m_poVertexBuffer(nullptr),
      m_poBackVertexBuffer(nullptr),
      m_oPositionElement(SVertexElement::DeclarationEnd()),
      m_oSortKeyElement(SVertexElement::DeclarationEnd()),
      m_oScaleElement(SVertexElement::DeclarationEnd()),
      m_aLODRanges() {
    // The model that creates the group is its first sharer. Groups coming from an archive start at
    // 0 instead and are counted in by the model's Serialize.
    m_Share.m_uiSharers = 1;
    m_Share.m_uiSortSerial = 0;
}

void CInstancingLODModel3d::SInstanceGroup::ReleaseBuffers() {
    Release(m_poBackVertexBuffer);
    Release(m_poVertexBuffer);
}

void CInstancingLODModel3d::SInstanceGroup::Initialize(IVertexBuffer* buffer) {
    AddRefIfNotNull(buffer);  // first: buffer may be one of those held
    ReleaseBuffers();
    m_poVertexBuffer = buffer;
    // Clears the layout of an earlier buffer. An element not found below stays an end marker,
    // which makes IsSortable return false.
    m_oPositionElement = m_oSortKeyElement = m_oScaleElement = SVertexElement::DeclarationEnd();
    if (!buffer) return;

    const IVertexBuffer::Declaration* declaration = buffer->GetVertexDeclaration();
    const SVertexElement* elements = declaration && !declaration->empty() ? declaration->begin() : nullptr;
    m_poBackVertexBuffer = CVertexBufferManager::Create(buffer->GetClassId(), buffer->GetNumElements(), elements);
    // A back buffer that could not be filled is dropped, because the first re-sort would otherwise
    // exchange it with the good one. Release empties the pointer, which the next test relies on.
    if (m_poBackVertexBuffer && !buffer->Copy(*m_poBackVertexBuffer)) Release(m_poBackVertexBuffer);
    if (!m_poBackVertexBuffer) CLog::OnConsole("SInstanceGroup::Initialize: no back buffer, the records stay unsorted\n");

    const unsigned int n = elements ? CountDeclarationElements(elements, declaration->size()) : 0;
    bool position = false, key = false, scale = false;
    for (unsigned int i = 0; i < n; ++i) {
        const SVertexElement& e = elements[i];
        // The first element that matches is taken and later duplicates are ignored. It is stored
        // by value, so the group does not depend on the declaration staying where it is.
        if (!position && e.m_uiUsage == DECLUSAGE_POSITION && e.m_uiUsageIndex == kPositionUsageIndex) {
            m_oPositionElement = e;
            position = true;
        }
        if (!key && e.m_uiUsage == DECLUSAGE_OTHER && e.m_uiUsageIndex == kKeyUsageIndex) {
            m_oSortKeyElement = e;
            key = true;
        }
        if (!scale && e.m_uiUsage == DECLUSAGE_POSITION && e.m_uiUsageIndex == kScaleUsageIndex) {
            m_oScaleElement = e;
            scale = true;
        }
    }
}

bool CInstancingLODModel3d::SInstanceGroup::IsSortable() const {
    if (!m_poVertexBuffer || !m_poBackVertexBuffer) return false;
    const u32 size = m_poVertexBuffer->GetElementSize();
    // The two buffers trade places while the element offsets and LOD ranges stay the same, so
    // record size and record count have to agree.
    if (size == 0 || m_poBackVertexBuffer->GetElementSize() != size ||
        m_poBackVertexBuffer->GetNumElements() != m_poVertexBuffer->GetNumElements()) {
        return false;
    }
    // The sort needs three floats of position, three of scale and one of key. A group failing this
    // is still drawn, with its records left in their order.
    return IsFloatElementInside(m_oPositionElement, 3, size) && IsFloatElementInside(m_oScaleElement, 3, size) &&
           IsFloatElementInside(m_oSortKeyElement, 1, size);
}

unsigned int CInstancingLODModel3d::SInstanceGroup::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = 0;
    if (archive.IsWalking()) {
        total += archive >> m_poVertexBuffer;
        total += archive >> m_poBackVertexBuffer;
        total += archive.DeserializeMemory(m_oPositionElement.m_uiOffset, 4);
        total += archive.DeserializeMemory(m_oSortKeyElement.m_uiOffset, 4);
        total += archive.DeserializeMemory(m_oScaleElement.m_uiOffset, 4);
        // Zeros in the image: each model listing the group counts itself in when loaded.
        total += archive.ReserveRawMemory(0, m_Share);
        total += archive >> m_aLODRanges;
        // Loading writes nothing here: the first model that counts itself in takes the
        // references on the buffers, once the model has checked what it writes into.
    }
    return SERIALIZE_END(archive, total, start, this);
}

unsigned int CInstancingLODModel3d::SMeshData::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = 0;
    if (archive.IsWalking()) {
        // Neither pointer gets a reference here. The model's Serialize takes one on the mesh; the
        // group pointer is borrowed from the model's group list.
        total += archive >> m_poMesh;
        total += archive >> m_poInstanceGroup;
    }
    return SERIALIZE_END(archive, total, start, this);
}

unsigned int CInstancingLODModel3d::SLODData::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = 0;
    if (archive.IsWalking()) {
        total += archive >> m_aMeshData;
        total += archive >> m_fStartDistance;
        total += archive >> m_fEndDistance;
    }
    return SERIALIZE_END(archive, total, start, this);
}

// --- Archives: what a loaded model writes into must not overlap.

const char* CInstancingLODModel3d::FindLoadedOverlap() const {
    // A half-open byte range, begin up to but not including begin + size.
    struct SBlock {
        const unsigned char* begin;
        unsigned long size;
    };
    CGrowableArray<SBlock> blocks;
    auto add = [&blocks](const void* p, unsigned long size) {
        if (!p || !size) return;
        const SBlock block = {static_cast<const unsigned char*>(p), size};
        for (unsigned long i = 0; i < blocks.size(); ++i) {
            // A mesh used by several LODs is added several times and must not count as lying over
            // itself. The same start with another size is kept and reported as an overlap.
            if (blocks[i].begin == block.begin && blocks[i].size == block.size) return;  // listed twice: one block
        }
        blocks.push_back(block);
    };
    add(this, sizeof(*this));
    // Capacity rather than size, so that the unused tail of a list's storage is covered as well.
    add(m_Meshes.begin(), m_Meshes.capacity() * sizeof(CMesh*));
    for (unsigned long i = 0; i < m_Meshes.size(); ++i) add(m_Meshes[i], sizeof(CMesh));
    add(m_aInstanceGroups.begin(), m_aInstanceGroups.capacity() * sizeof(SInstanceGroup*));
    add(m_aLODs.begin(), m_aLODs.capacity() * sizeof(SLODData));
    for (unsigned long i = 0; i < m_aInstanceGroups.size(); ++i) {
        const SInstanceGroup* group = m_aInstanceGroups[i];
        if (!group) continue;
        add(group, sizeof(SInstanceGroup));
        add(group->m_poVertexBuffer, sizeof(IVertexBuffer));
        add(group->m_poBackVertexBuffer, sizeof(IVertexBuffer));
    }
    for (unsigned long l = 0; l < m_aLODs.size(); ++l) {
        const CGrowableArray<SMeshData>& meshes = m_aLODs[l].m_aMeshData;
        add(meshes.begin(), meshes.capacity() * sizeof(SMeshData));
        // The LOD lists are loaded separately from m_Meshes and may name meshes missing there, and
        // Serialize writes a reference count into these too.
        for (unsigned long i = 0; i < meshes.size(); ++i) add(meshes[i].m_poMesh, sizeof(CMesh));
    }
    for (unsigned long i = 0; i < blocks.size(); ++i) {
        for (unsigned long j = i + 1; j < blocks.size(); ++j) {
            const SBlock& a = blocks[i];
            const SBlock& b = blocks[j];
            // Blocks that merely touch do not overlap: bytes 0 to 80 and 80 to 100 fail the second
            // comparison, since 80 < 80 is false. Each pair is tested once, 4950 tests for 100
            // blocks.
            if (a.begin < b.begin + b.size && b.begin < a.begin + a.size) {
                return "an instance group, a mesh list or a mesh lies over another or over its model";
            }
        }
    }
    return nullptr;
}

// --- Life.

CInstancingLODModel3d::CInstancingLODModel3d() : m_vLastCameraPosition(FLT_MAX, FLT_MAX, FLT_MAX) {
    m_aLODs.reserve(5);
    m_oConfig.m_bForceLOD = false;
    m_oConfig.m_uiForcedLOD = 0;
    m_oConfig.m_bSortInstances = true;
    m_oConfig.m_uiSortMethod = 0;
    m_oConfig.m_uiMaxCocktailPasses = 0;
    m_fInstanceRadius = 1.0f;
    m_uiLastSortFrame = 0;
    // Makes the first draw with a camera sort. The other fields of m_LastSort need no values, as
    // nothing compares them while this is false.
    m_LastSort.m_bValid = false;
}

CInstancingLODModel3d::CInstancingLODModel3d(SSerializationPrototype prototype)
    : CModel3d(prototype), m_vLastCameraPosition(FLT_MAX, FLT_MAX, FLT_MAX) {
    m_oConfig.m_bForceLOD = false;
    m_oConfig.m_uiForcedLOD = 0;
    m_oConfig.m_bSortInstances = true;
    m_oConfig.m_uiSortMethod = 0;
    m_oConfig.m_uiMaxCocktailPasses = 0;
    m_fInstanceRadius = 1.0f;
    m_uiLastSortFrame = 0;
    m_LastSort.m_bValid = false;
}

CInstancingLODModel3d::~CInstancingLODModel3d() {
    // LODs go first, because their mesh data point at the groups that ReleaseGroups may delete.
    ReleaseLODs();
    ReleaseGroups();
}

CObject3d* CInstancingLODModel3d::Create() { return NOX_NEW CInstancingLODModel3d; }

void CInstancingLODModel3d::Register() {
    if (TRegistry<CObject3d>* registry = TRegistry<CObject3d>::GetInstance()) registry->Register(kClassId, &Create);
    if (CSerializationRegistry* registry = TSingleton<CSerializationRegistry>::GetInstance()) {
        registry->Register<CInstancingLODModel3d>(kClassId);
    }
}

void CInstancingLODModel3d::ReleaseLODs() {
    for (unsigned long l = 0; l < m_aLODs.size(); ++l) {
        CGrowableArray<SMeshData>& meshes = m_aLODs[l].m_aMeshData;
        for (unsigned long i = 0; i < meshes.size(); ++i) {
            // Gives back the reference that each entry holds on its mesh. The group is merely
            // forgotten, since the group list owns it.
            Release(meshes[i].m_poMesh);
            meshes[i].m_poInstanceGroup = nullptr;
        }
    }
    m_aLODs.clear();
}

void CInstancingLODModel3d::ReleaseGroups() {
    for (unsigned long i = 0; i < m_aInstanceGroups.size(); ++i) {
        SInstanceGroup* group = m_aInstanceGroups[i];
        if (!group) continue;
        // With two sharers the first model to let go lowers the count to 1 and leaves the group
        // alone; the second finds 1 and deletes it with its buffers.
        if (group->m_Share.m_uiSharers > 1) {
            --group->m_Share.m_uiSharers;  // another model still draws it
            continue;
        }
        group->ReleaseBuffers();
        NOX_SAFE_DELETE(group);
    }
    m_aInstanceGroups.clear();
}

// --- Building.

u32 CInstancingLODModel3d::AddInstanceGroup(IVertexBuffer* buffer) {
    SInstanceGroup* group = NOX_NEW SInstanceGroup;
    // A failure returns an index one past the list, which AddLODMesh refuses as long as no later
    // group has taken that index.
    if (!group) return static_cast<u32>(m_aInstanceGroups.size());
    // The group takes its own reference on the buffer; the caller keeps the one it had.
    group->Initialize(buffer);
    IndicesRange empty = {0, 0};
    // Together with the resize in AddLOD this keeps one range per LOD in each group, whichever of
    // the two is called first.
    group->m_aLODRanges.resize(m_aLODs.size(), empty);
    const unsigned long before = m_aInstanceGroups.size();
    m_aInstanceGroups.push_back(group);
    // An unchanged size means the list could not grow. The group is then in no list, so nobody
    // else would free it.
    if (m_aInstanceGroups.size() == before) {
        group->ReleaseBuffers();
        NOX_SAFE_DELETE(group);
    }
    return static_cast<u32>(before);
}

u32 CInstancingLODModel3d::AddLOD(float startDistance, float endDistance) {
    SLODData lod;
    lod.m_fStartDistance = startDistance;
    lod.m_fEndDistance = endDistance;
    const unsigned long index = m_aLODs.size();
    m_aLODs.push_back(lod);
    // An empty range draws nothing until a sort gives it records.
    IndicesRange empty = {0, 0};
    for (unsigned long i = 0; i < m_aInstanceGroups.size(); ++i) {
        if (m_aInstanceGroups[i]) m_aInstanceGroups[i]->m_aLODRanges.resize(m_aLODs.size(), empty);
    }
    return static_cast<u32>(index);
}

bool CInstancingLODModel3d::AddLODMesh(u32 lod, CMesh* mesh, u32 groupIndex) {
    if (!mesh || lod >= m_aLODs.size() || groupIndex >= m_aInstanceGroups.size()) return false;
    // Copy translates meshes through their index in m_Meshes, so a mesh missing from that list
    // would turn into null in a copied model.
    if (IndexIn(m_Meshes, mesh) < 0) AddMesh(mesh);
    SMeshData data;
    data.m_poMesh = mesh;
    data.m_poInstanceGroup = m_aInstanceGroups[groupIndex];
    CGrowableArray<SMeshData>& meshes = m_aLODs[lod].m_aMeshData;
    const unsigned long before = meshes.size();
    meshes.push_back(data);
    if (meshes.size() == before) return false;
    // Taken once the entry is known to be in the list; ReleaseLODs gives back one reference per
    // entry, so a refused entry must not leave one behind.
    AddRef(mesh);
    return true;
}

// --- Drawing.

void CInstancingLODModel3d::SortIfViewChanged(const CCamera& camera, u32 frame) const {
    const GVector3 cameraWorld = camera.GetWorldMatrix().GetTranslation();
    const float scale =
        SConfig::m_bAdjustDistancesOnCurrentFov ? FovDistanceScale(camera, SConfig::m_fReferenceTangentHalfFov) : 1.0f;
    // The camera in the model's space (the model's world matrix is rigid).
    const GMatrix inverse = RigidInverse(GetWorldMatrix());
    // A separate copy, because the world position is still needed for m_vLastCameraPosition.
    GVector3 position = cameraWorld;
    position.TransformPointAff(inverse);
    CFrustum frustum;
    camera.BuildWorldFrustum(frustum);
    frustum.TransformON(inverse);
    // Set before the early return, so it tells when the view was last checked, not when the
    // records were last re-sorted.
    m_uiLastSortFrame = frame;

    // Everything is compared in the model's space and exactly: a model and camera that move
    // together keep their order, while the slightest relative move sorts again.
    bool same = m_LastSort.m_bValid && m_LastSort.m_vCameraPosition == position &&
                m_LastSort.m_fDistanceScale == scale;
    for (unsigned int p = 0; same && p < CFrustum::kPlaneCount; ++p) same = m_LastSort.m_aPlanes[p] == frustum.GetPlane(p);
    for (unsigned long i = 0; same && i < m_aInstanceGroups.size(); ++i) {
        // Catches a group re-sorted by another model that shares it. If this model sorted with
        // serial 7 and the other then with 8, the group holds 8 and this model sorts again for its
        // own view.
        same = !m_aInstanceGroups[i] || m_aInstanceGroups[i]->m_Share.m_uiSortSerial == m_LastSort.m_uiSerial;
    }
    if (same) return;

    m_vLastCameraPosition = cameraWorld;
    const u32 serial = NextSortSerial();
    for (unsigned long i = 0; i < m_aInstanceGroups.size(); ++i) {
        SInstanceGroup* group = m_aInstanceGroups[i];
        // The new serial doubles as a visited mark; exchanging a group twice would undo the
        // exchange.
        if (!group || group->m_Share.m_uiSortSerial == serial) continue;  // listed twice: exchanged once
        if (group->IsSortable()) {
            // The buffers change roles by pointer, so no records are moved and no reference counts
            // change. This has to be done before the sort methods run.
            IVertexBuffer* drawn = group->m_poVertexBuffer;
            group->m_poVertexBuffer = group->m_poBackVertexBuffer;
            group->m_poBackVertexBuffer = drawn;
        }
        // Set for unsortable groups as well. Otherwise their serial would never match and the
        // model would sort again at each draw.
        group->m_Share.m_uiSortSerial = serial;
    }
    // Method 1 takes the cocktail sort with its pass limit; any other value, including the default
    // 0, goes to the partitions.
    if (m_oConfig.m_uiSortMethod == 1) {
        SortInstancesWithCocktailSort(position, frustum, m_fInstanceRadius, m_oConfig.m_uiMaxCocktailPasses, scale);
    } else {
        SortInstancesByPartitions(position, frustum, m_fInstanceRadius, scale);
    }
    // These are the values the next call compares with. They are in the model's space, unlike
    // m_vLastCameraPosition, which is in world space.
    m_LastSort.m_vCameraPosition = position;
    for (unsigned int p = 0; p < CFrustum::kPlaneCount; ++p) m_LastSort.m_aPlanes[p] = frustum.GetPlane(p);
    m_LastSort.m_fDistanceScale = scale;
    m_LastSort.m_uiSerial = serial;
    m_LastSort.m_bValid = true;
}

void CInstancingLODModel3d::DrawInstances(const CRenderDeviceStateContext& context, CMesh& mesh,
                                          const SInstanceGroup& group, IndicesRange range, CMaterial* material) const {
    CRenderDevice* device = context.GetRenderDevice();
    IVertexBuffer* buffer = group.m_poVertexBuffer;
    if (!device || !buffer) return;
    const u32 records = buffer->GetNumElements();
    if (range.m_uiEnd > records) range.m_uiEnd = records;  // ranges of an archive never reach past the records
    // Also covers a begin past the records: 11 to 15 with 10 records is clamped to 11 to 10 and
    // draws nothing. Without this test the count in the next line would wrap around.
    if (range.m_uiBegin >= range.m_uiEnd) return;
    mesh.SetInstanceBuffer(buffer, range.m_uiBegin, range.m_uiEnd - range.m_uiBegin);
    const SVertexElement *scale, *rotation, *translation;
    GetInstanceVertexElements(buffer, &scale, &rotation, &translation);
    // The records are read on the CPU, so a buffer that cannot be locked draws nothing. The loop
    // has no early exit, which keeps the lock paired with the unlock below.
    if (!buffer->LockData(LOCKMODE_READONLY)) return;
    const GMatrix& world = GetWorldMatrix();
    for (u32 i = range.m_uiBegin; i < range.m_uiEnd; ++i) {
        GMatrix instance;
        GetTransform(instance, i, buffer, scale, rotation, translation);
        // The record's transform applies first, then the model's. After the loop the device keeps
        // the world transform of the last instance drawn.
        device->SetTransform(eTRANSFORM_WORLD, instance * world);
        mesh.Render(context, material, nullptr, nullptr);
    }
    buffer->UnlockData();
}

void CInstancingLODModel3d::Render(const CRenderDeviceStateContext& context, const CCamera* camera,
                                   u32 renderFlags) const {
    if ((GetFlags() & eObject3dHidden) || m_aLODs.empty()) return;
    CRenderDevice* device = context.GetRenderDevice();
    if (!device) return;
    // Comes before any range is read, since a sort changes the buffers and their order. Without a
    // camera, or with sorting off, the ranges are used as they stand.
    if (m_oConfig.m_bSortInstances && camera) SortIfViewChanged(*camera, device->GetFrameNumber());
    device->SetTransform(eTRANSFORM_WORLD, GetWorldMatrix());

    const u32 lods = static_cast<u32>(m_aLODs.size());
    u32 first = 0, last = lods;
    if (m_oConfig.m_bForceLOD) {
        // A forced LOD past the end falls back to the last one: 7 with three LODs draws index 2.
        // The subtraction cannot wrap, as an empty LOD list has returned above.
        first = m_oConfig.m_uiForcedLOD < lods ? m_oConfig.m_uiForcedLOD : lods - 1;
        last = first + 1;
    }
    CMaterial* material = (renderFlags & kRenderOverrideMaterial) ? device->GetOverrideMaterial() : nullptr;
    for (u32 l = first; l < last; ++l) {
        const CGrowableArray<SMeshData>& meshes = m_aLODs[l].m_aMeshData;
        for (unsigned long i = 0; i < meshes.size(); ++i) {
            const SMeshData& data = meshes[i];
            const SInstanceGroup* group = data.m_poInstanceGroup;
            // Null entries do occur: Copy leaves null where a mesh or group could not be matched,
            // and loading clears groups the model does not list.
            if (!data.m_poMesh || !group || !group->m_poVertexBuffer) continue;
            IndicesRange range = {0, 0};
            // A forced LOD draws all records of the group whatever their distance. Otherwise the
            // group's range for this LOD decides, and a group without such a range draws nothing.
            if (m_oConfig.m_bForceLOD) {
                range.m_uiEnd = group->m_poVertexBuffer->GetNumElements();
            } else if (l < group->m_aLODRanges.size()) {
                range = group->m_aLODRanges[l];
            }
            DrawInstances(context, *data.m_poMesh, *group, range, material);
        }
    }
}

// --- Duplication.

void CInstancingLODModel3d::Copy(CObject3d& destination, CWorld* world) const {
    if (&destination == this) return;
    // Runs first because the LODs below are pointed at the meshes it leaves in the target. It also
    // runs for a destination of another kind, which gets nothing more.
    CModel3d::Copy(destination, world);
    CInstancingLODModel3d* target = dynamic_cast<CInstancingLODModel3d*>(&destination);
    if (!target) return;
    target->ReleaseLODs();
    target->ReleaseGroups();

    // New groups with copies of the records, at the same indices.
    for (unsigned long i = 0; i < m_aInstanceGroups.size(); ++i) {
        const SInstanceGroup* source = m_aInstanceGroups[i];
        // A null or failed group is still appended as null, because the LODs find their group by
        // index.
        SInstanceGroup* group = source ? NOX_NEW SInstanceGroup : nullptr;
        if (group) {
            group->m_aLODRanges = source->m_aLODRanges;
            if (const IVertexBuffer* records = source->m_poVertexBuffer) {
                const IVertexBuffer::Declaration* declaration = records->GetVertexDeclaration();
                IVertexBuffer* buffer = CVertexBufferManager::Create(
                    records->GetClassId(), records->GetNumElements(),
                    declaration && !declaration->empty() ? declaration->begin() : nullptr);
                // The records must be in the new buffer before Initialize, which fills the back
                // buffer from it. Initialize takes its own reference, so the one from creation is
                // given back below.
                if (buffer && records->Copy(*buffer)) {
                    group->Initialize(buffer);
                } else {
                    CLog::OnConsole("CInstancingLODModel3d::Copy: no memory for the records of group %lu\n", i);
                }
                Release(buffer);
            }
        } else if (source) {
            CLog::OnConsole("CInstancingLODModel3d::Copy: no memory for group %lu\n", i);
        }
        const unsigned long before = target->m_aInstanceGroups.size();
        target->m_aInstanceGroups.push_back(group);
        if (target->m_aInstanceGroups.size() == before && group) {
            group->ReleaseBuffers();
            NOX_SAFE_DELETE(group);
        }
    }

    // The LODs, pointing at the target's meshes and groups of the same indices.
    target->m_aLODs = m_aLODs;
    // At this point the copied entries still hold the source's pointers, without references. Each
    // entry has to be translated before anything releases the target's LODs.
    for (unsigned long l = 0; l < target->m_aLODs.size(); ++l) {
        CGrowableArray<SMeshData>& meshes = target->m_aLODs[l].m_aMeshData;
        for (unsigned long i = 0; i < meshes.size(); ++i) {
            SMeshData& data = meshes[i];
            // A mesh at index 2 of this model becomes the target's mesh at index 2. One not found,
            // or past the target's list, becomes null and is skipped when drawing.
            const long mesh = data.m_poMesh ? IndexIn(m_Meshes, data.m_poMesh) : -1;
            data.m_poMesh = mesh >= 0 && static_cast<unsigned long>(mesh) < target->m_Meshes.size()
                                ? target->m_Meshes[static_cast<unsigned long>(mesh)]
                                : nullptr;
            AddRefIfNotNull(data.m_poMesh);
            const long group = data.m_poInstanceGroup ? IndexIn(m_aInstanceGroups, data.m_poInstanceGroup) : -1;
            data.m_poInstanceGroup = group >= 0 && static_cast<unsigned long>(group) < target->m_aInstanceGroups.size()
                                         ? target->m_aInstanceGroups[static_cast<unsigned long>(group)]
                                         : nullptr;
        }
    }
    target->m_aLODThresholds = m_aLODThresholds;
    target->m_oConfig = m_oConfig;
    target->m_vLastCameraPosition = m_vLastCameraPosition;
    target->m_fInstanceRadius = m_fInstanceRadius;
    target->m_uiLastSortFrame = m_uiLastSortFrame;
    // The new groups have not been sorted for any view, so the target must sort at its next draw
    // with a camera.
    target->m_LastSort.m_bValid = false;
}

void CInstancingLODModel3d::Instance(CObject3d& destination) const {
    if (&destination == this) return;
    CModel3d::Instance(destination);
    CInstancingLODModel3d* target = dynamic_cast<CInstancingLODModel3d*>(&destination);
    if (!target) return;
    // Shares first: the target may list some of these groups and meshes already.
    for (unsigned long i = 0; i < m_aInstanceGroups.size(); ++i) {
        // Counted once per list entry, as ReleaseGroups gives back once per entry. For a group the
        // target already shares, a count of 2 goes to 3 here and returns to 2 below.
        if (m_aInstanceGroups[i]) ++m_aInstanceGroups[i]->m_Share.m_uiSharers;
    }
    for (unsigned long l = 0; l < m_aLODs.size(); ++l) {
        const CGrowableArray<SMeshData>& meshes = m_aLODs[l].m_aMeshData;
        for (unsigned long i = 0; i < meshes.size(); ++i) AddRefIfNotNull(meshes[i].m_poMesh);
    }
    target->ReleaseLODs();
    target->ReleaseGroups();
    // The pointers are copied, so both models draw from the same buffers and LOD ranges. The
    // serial in each group tells one model that the other has re-sorted it.
    target->m_aInstanceGroups = m_aInstanceGroups;
    target->m_aLODs = m_aLODs;
    target->m_aLODThresholds = m_aLODThresholds;
    target->m_oConfig = m_oConfig;
    target->m_vLastCameraPosition = m_vLastCameraPosition;
    target->m_fInstanceRadius = m_fInstanceRadius;
    target->m_uiLastSortFrame = m_uiLastSortFrame;
    target->m_LastSort.m_bValid = false;
}

// --- Archives.

unsigned int CInstancingLODModel3d::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = CModel3d::Serialize(archive);
    if (archive.IsWalking()) {
        // The order of these lines is the archive layout: loading and saving walk the same
        // sequence, so a moved line would misread existing archives.
        total += archive >> m_aInstanceGroups;
        total += archive >> m_aLODs;
        total += archive >> m_aLODThresholds;
        total += archive >> m_oConfig.m_bForceLOD;
        total += archive >> m_oConfig.m_uiForcedLOD;
        total += archive >> m_oConfig.m_bSortInstances;
        total += archive >> m_oConfig.m_uiSortMethod;
        total += archive >> m_oConfig.m_uiMaxCocktailPasses;
        total += archive >> m_vLastCameraPosition;
        total += archive >> m_fInstanceRadius;
        total += archive >> m_uiLastSortFrame;
        if (archive.IsReading()) {
            // The fix-ups below write into the groups, the mesh data and the meshes: none
            // of them may lie over another or over the lists that point at them.
            const char* overlap = FindLoadedOverlap();
            if (overlap) archive.MarkCorrupt(overlap);
        }
        // Kept apart from the block above so that the mode is asked for again after MarkCorrupt.
        // Merged into it, the fix-ups would run on overlapping data as well.
        if (archive.IsReading()) {
            for (unsigned long i = 0; i < m_aInstanceGroups.size(); ++i) {
                SInstanceGroup* group = m_aInstanceGroups[i];
                // The count starts at 0 in the image, so the first entry brings it to 1 and takes
                // the buffer references; later ones just raise it. ReleaseGroups mirrors this by
                // releasing the buffers with the last sharer.
                if (group && ++group->m_Share.m_uiSharers == 1) {
                    AddRefIfNotNull(group->m_poVertexBuffer);
                    AddRefIfNotNull(group->m_poBackVertexBuffer);
                }
            }
            const IndicesRange empty = {0, 0};
            for (unsigned long i = 0; i < m_aInstanceGroups.size(); ++i) {
                SInstanceGroup* group = m_aInstanceGroups[i];
                // Missing ranges are filled with empty ones to restore one range per LOD; surplus
                // ranges are left in place.
                if (group && group->m_aLODRanges.size() < m_aLODs.size()) group->m_aLODRanges.resize(m_aLODs.size(), empty);
            }
            for (unsigned long l = 0; l < m_aLODs.size(); ++l) {
                CGrowableArray<SMeshData>& meshes = m_aLODs[l].m_aMeshData;
                for (unsigned long i = 0; i < meshes.size(); ++i) {
                    // The loaded pointer has no reference of its own yet, and ReleaseLODs will
                    // give one back for each entry.
                    AddRefIfNotNull(meshes[i].m_poMesh);
                    // A group the model does not own could outlive its buffers: not drawn.
                    if (meshes[i].m_poInstanceGroup && IndexIn(m_aInstanceGroups, meshes[i].m_poInstanceGroup) < 0) {
                        meshes[i].m_poInstanceGroup = nullptr;
                    }
                }
            }
            // A frame number and a sort state from an earlier run say nothing about this one, so
            // the first draw with a camera sorts again.
            m_uiLastSortFrame = 0;
            m_LastSort.m_bValid = false;
            // Replaces the radius read above with one computed from the loaded data.
            m_fInstanceRadius = ComputeInstanceRadius();
        }
    }
    return SERIALIZE_END(archive, total, start, this);
}

}  // namespace NOX

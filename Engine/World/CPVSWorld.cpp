#include "Engine/World/CPVSWorld.h"

#include <algorithm>
#include <functional>

#include "Core/CSerializationRegistry.h"
#include "Core/GArchive.h"
#include "Core/NoxNew.h"
#include "Core/TRegistry.h"
#include "Core/TSingleton.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Scene/CFrustum.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Render/RenderStates.h"
#include "Engine/World/ReversedCameraDistancePred.h"

namespace NOX {

CPVSWorld::CPVSWorld() : m_iCurrentSector(-1), m_iCurrentSlice(-1) {}

// The arrays give their storage back themselves (unless it lies in an archive image).
CPVSWorld::~CPVSWorld() {}

CWorld* CPVSWorld::Create() { return NOX_NEW CPVSWorld; }

void CPVSWorld::Register() {
    if (TRegistry<CWorld>* worlds = TRegistry<CWorld>::GetInstance()) worlds->Register(kClassId, &Create);
    if (CSerializationRegistry* stored = TSingleton<CSerializationRegistry>::GetInstance()) {
        stored->Register<CPVSWorld>(kClassId);
    }
}

// --- The cached visibility.

CBoundingSphere CPVSWorld::WorldSphereOf(const CObject3d* node) {
    if (!node) return CBoundingSphere(GVector3(0.0f, 0.0f, 0.0f), 0.0f);
    CBoundingSphere sphere = node->GetLocalBoundingSphere();
    sphere.TransformCenter(node->GetWorldMatrix());
    return sphere;
}

void CPVSWorld::SyncBitArrayAndWorldBSpheres() {
    const CObjects3dManager& opaque = *GetObjects3dManager();
    const CObjects3dManager& alpha = *GetAlphaObjects3dManager();
    const unsigned int n = opaque.GetSize();
    // A count that is a multiple of 8 gets a byte more, as the stored worlds have it.
    m_WorldBits.resize(n / 8 + 1);
    m_WorldBits.One();
    for (unsigned long i = n; i < 8ul * m_WorldBits.size(); ++i) m_WorldBits.ClearBit(static_cast<unsigned int>(i));

    m_OpaqueSpheres.clear();
    for (unsigned int i = 0; i < n; ++i) m_OpaqueSpheres.push_back(WorldSphereOf(opaque.GetAt(i)));
    m_AlphaSpheres.clear();
    for (unsigned int i = 0; i < alpha.GetSize(); ++i) m_AlphaSpheres.push_back(WorldSphereOf(alpha.GetAt(i)));
}

int CPVSWorld::TransferResources(const CObjects3dManager* opaque, const CObjects3dManager* alpha,
                                 const CMeshManager* meshes, const CWorldMaterialList* materials,
                                 const CWorldTextureList* textures, const CAnimationManager* animations,
                                 const CAnimatorManager* animators, const CSkeletonManager* skeletons) {
    const int result =
        CWorld::TransferResources(opaque, alpha, meshes, materials, textures, animations, animators, skeletons);
    if (result == 1) SyncBitArrayAndWorldBSpheres();
    return result;
}

// --- Sectors.

void CPVSWorld::SetRenderSector(const GVector3& position, const GVector3& direction) {
    const unsigned int count = m_Grid.GetSectorCount();
    if (m_iCurrentSector >= 0 && static_cast<unsigned int>(m_iCurrentSector) < count) {
        const CPVSSector& sector = m_Grid.GetSector(static_cast<unsigned int>(m_iCurrentSector));
        if (sector.GetSliceCount() > 0) {
            m_iCurrentSlice = sector.ComputeSlice(direction);
            if (sector.Contains(position)) return;
        }
    }
    // A sector without slices has no bit set to draw from: it cannot hold the camera,
    // which then takes the next sector holding it, or none (the world bit set).
    m_iCurrentSector = -1;
    for (unsigned int i = 0; i < count; ++i) {
        const CPVSSector& sector = m_Grid.GetSector(i);
        if (sector.GetSliceCount() > 0 && sector.Contains(position)) {
            m_iCurrentSector = static_cast<int>(i);
            m_iCurrentSlice = sector.ComputeSlice(direction);
            return;
        }
    }
}

const CBitArray& CPVSWorld::VisibilitySet() const {
    if (m_iCurrentSector >= 0 && static_cast<unsigned int>(m_iCurrentSector) < m_Grid.GetSectorCount()) {
        const CPVSSector& sector = m_Grid.GetSector(static_cast<unsigned int>(m_iCurrentSector));
        if (m_iCurrentSlice >= 0 && static_cast<unsigned int>(m_iCurrentSlice) < sector.GetSliceCount()) {
            return sector.GetOpaqueVisibility(static_cast<unsigned int>(m_iCurrentSlice));
        }
    }
    return m_WorldBits;
}

// --- Culling.

// A byte of candidates is filtered by the frustum first, then its nodes are visited in
// ascending order. A node's Render may change the list: every index is checked against
// the list as it stands.
template <class Visit>
void CPVSWorld::VisitOpaqueByte(unsigned int k, u8 candidates, const CFrustum& frustum, Visit visit) const {
    const CObjects3dManager& opaque = *GetObjects3dManager();
    const unsigned long base = 8ul * k;
    u8 seen = 0;
    for (unsigned int b = 0; b < 8; ++b) {
        if (!(candidates & (1u << b))) continue;
        const unsigned long i = base + b;
        if (i >= opaque.GetSize() || i >= m_OpaqueSpheres.size() || !opaque.GetAt(static_cast<unsigned int>(i))) continue;
        if (m_OpaqueSpheres[i].CalculateCollisionNormalized(frustum) != CFrustum::kOutside) seen |= static_cast<u8>(1u << b);
    }
    for (unsigned int b = 0; b < 8 && seen; ++b) {
        if (!(seen & (1u << b))) continue;
        const unsigned long i = base + b;
        if (i >= opaque.GetSize()) break;
        if (const CObject3d* node = opaque.GetAt(static_cast<unsigned int>(i))) visit(node);
    }
}

// The range is taken a byte at a time, the first and last bytes masked to it: the same
// nodes as a walk bit by bit.
template <class Visit>
void CPVSWorld::VisitOpaqueRange(unsigned int first, unsigned int last, const CFrustum& frustum, Visit visit) const {
    const CBitArray& bits = VisibilitySet();
    const unsigned int firstByte = first >> 3, lastByte = last >> 3;
    for (unsigned int k = firstByte; k <= lastByte && k < bits.size(); ++k) {
        unsigned int mask = 0xFFu;
        if (k == firstByte) mask &= 0xFFu << (first & 7);
        if (k == lastByte) mask &= 0xFFu >> (7 - (last & 7));
        const u8 candidates = static_cast<u8>(bits.GetByte(k) & mask);
        if (candidates) VisitOpaqueByte(k, candidates, frustum, visit);
    }
}

void CPVSWorld::SortAlpha(const GVector3& from) {
    CObjects3dManager& alpha = *GetAlphaObjects3dManager();
    const unsigned int n = alpha.GetSize();
    // Each node's sphere, looked up by the node after the list is sorted: the spheres
    // move with their nodes.
    m_AlphaSort.clear();
    for (unsigned int i = 0; i < n; ++i) {
        const CObject3d* node = alpha.GetAt(i);
        m_AlphaSort.push_back(SNodeSphere{node, i < m_AlphaSpheres.size() ? m_AlphaSpheres[i] : WorldSphereOf(node)});
    }
    if (m_AlphaSort.size() != n) {  // no memory to keep the pairs: the list keeps its order
        m_AlphaSort.clear();
        return;
    }
    const auto byNode = [](const SNodeSphere& a, const SNodeSphere& b) { return std::less<const CObject3d*>()(a.node, b.node); };
    std::sort(m_AlphaSort.begin(), m_AlphaSort.end(), byNode);
    alpha.Sort(ReversedCameraDistance_Pred(from));
    m_AlphaSpheres.resize(n);
    for (unsigned int i = 0; i < n && i < m_AlphaSpheres.size(); ++i) {
        const SNodeSphere key{alpha.GetAt(i), CBoundingSphere()};
        const SNodeSphere* found = std::lower_bound(m_AlphaSort.begin(), m_AlphaSort.end(), key, byNode);
        m_AlphaSpheres[i] = found->sphere;  // every node of the list is among the pairs
    }
    m_AlphaSort.clear();
}

bool CPVSWorld::AlphaSeen(unsigned int i, const CFrustum& frustum) const {
    if (i < m_AlphaSpheres.size()) return m_AlphaSpheres[i].CalculateCollisionNormalized(frustum) != CFrustum::kOutside;
    return WorldSphereOf(GetAlphaObjects3dManager()->GetAt(i)).CalculateCollisionNormalized(frustum) !=
           CFrustum::kOutside;
}

// --- Drawing.

int CPVSWorld::Render(CRenderDevice*, const float& time, const float& step) {
    CRenderDevice* device = g_pFirstHardwareRenderDevice;
    const CCamera* camera = GetCurrentCamera();
    if (!device || !camera || !GetPrivateCamera()) return 0;
    CRenderDeviceStateContext states(device);
    // The camera's placement in the world, as the drawing sees it (the local matrix of a
    // camera below another node would pick the sector of another place).
    const GMatrix& world = camera->GetWorldMatrix();
    SetRenderSector(world.GetTranslation(), world.GetZAxis());
    return RenderFromCurrentSector(states, time, step);
}

// The drawing:
//  1. the current camera copies itself into the private camera, which draws;
//  2. states: depth test and writes on, less-or-equal, cull mode 1, blending one / zero,
//     colour and alpha written, the alpha test on (greater-or-equal 128);
//  3. the private camera goes to the device, which then holds its world frustum, and
//     the scene begins;
//  4. the opaque nodes of the visibility set (the current slice's bit set, or the world
//     bit set in no sector) whose cached sphere the frustum sees, a byte at a time, in
//     ascending order;
//  5. the alpha list sorted far to near (each node keeping its sphere); blending source
//     alpha / inverse source alpha; each node marked alpha whose sphere is seen;
//  6. the scene and the camera's update end; the callback is called.
int CPVSWorld::RenderFromCurrentSector(const CRenderDeviceStateContext& states, float time, float step) {
    CRenderDevice* device = g_pFirstHardwareRenderDevice;
    const CCamera* current = GetCurrentCamera();
    CCamera* camera = GetPrivateCamera();
    if (!device || !current || !camera) return 0;
    current->Copy(*camera, nullptr);

    states.SetRenderState(eRSPT_ZENABLE, RenderStateValue(1));
    states.SetRenderState(eRSPT_ZWRITEENABLE, RenderStateValue(1));
    states.SetRenderState(eRSPT_ZFUNC, RenderStateValue(eCMP_LESSEQUAL));
    states.SetRenderState(eRSM_CULLMODE, RenderStateValue(eCULL_FRONT));
    states.SetRenderState(eRSB_BLENDENABLE, RenderStateValue(1));
    states.SetRenderState(eRSB_SRCBLEND, RenderStateValue(eBLEND_ONE));
    states.SetRenderState(eRSB_DESTBLEND, RenderStateValue(eBLEND_ZERO));
    states.SetRenderState(eRSPT_COLORWRITEMASK, RenderStateValue(15));
    states.SetRenderState(eRSPT_ALPHATESTENABLE, RenderStateValue(1));
    states.SetRenderState(eRSPT_ALPHAREF, RenderStateValue(128));
    states.SetRenderState(eRSPT_ALPHAFUNC, RenderStateValue(eCMP_GREATEREQUAL));
    states.SetRenderState(eRSPT_ALPHA_23, RenderStateValue(255));

    camera->BeginCameraUpdate(device);
    device->BeginScene("Default Rendering");
    const CFrustum& frustum = device->GetFrustumWorld();

    const CBitArray& bits = VisibilitySet();
    for (unsigned int k = 0; k < bits.size(); ++k) {
        const u8 candidates = bits.GetByte(k);
        if (candidates) {
            VisitOpaqueByte(k, candidates, frustum, [&](const CObject3d* node) { node->Render(states, camera, 0); });
        }
    }

    SortAlpha(camera->GetWorldMatrix().GetTranslation());
    states.SetRenderState(eRSB_BLENDENABLE, RenderStateValue(1));
    states.SetRenderState(eRSB_SRCBLEND, RenderStateValue(eBLEND_SRCALPHA));
    states.SetRenderState(eRSB_DESTBLEND, RenderStateValue(eBLEND_INVSRCALPHA));
    states.SetRenderState(eRSPT_COLORWRITEMASK, RenderStateValue(15));
    const CObjects3dManager& alpha = *GetAlphaObjects3dManager();
    for (unsigned int i = 0; i < alpha.GetSize(); ++i) {
        const CObject3d* node = alpha.GetAt(i);
        if (node && (node->GetFlags() & eObject3dAlpha) != 0 && AlphaSeen(i, frustum)) node->Render(states, camera, 0);
    }

    device->EndScene();
    camera->EndCameraUpdate();
    if (PostRenderCallback callback = GetPostRenderCallback()) callback(device, time, step, GetPostRenderUserValue());
    return 1;
}

int CPVSWorld::RenderRange(const CRenderDeviceStateContext& states, const float&, const float&, const CCamera* camera,
                           unsigned int first, unsigned int last, unsigned int flags) {
    CRenderDevice* device = states.GetRenderDevice();
    if (!device || first > last) return 0;
    // The frustum of the camera last handed to the device, not of the camera argument.
    const CFrustum& frustum = device->GetFrustumWorld();
    if (flags & kRangeAlphaList) {
        if (!camera || last >= GetAlphaObjects3dManager()->GetSize()) return 0;
        SortAlpha(camera->GetWorldMatrix().GetTranslation());
        const CObjects3dManager& alpha = *GetAlphaObjects3dManager();
        for (unsigned long i = first; i <= last && i < alpha.GetSize(); ++i) {
            const CObject3d* node = alpha.GetAt(static_cast<unsigned int>(i));
            if (node && AlphaSeen(static_cast<unsigned int>(i), frustum)) node->Render(states, camera, flags);
        }
        return 1;
    }
    if (last >= GetObjects3dManager()->GetSize()) return 0;
    VisitOpaqueRange(first, last, frustum, [&](const CObject3d* node) { node->Render(states, camera, flags); });
    return 1;
}

int CPVSWorld::ComputeVisibilityRange(CCamera* camera, unsigned int first, unsigned int last, unsigned int flags,
                                      CGrowableArray<const CObject3d*>& visible) {
    if (!camera || first > last) return 0;
    CFrustum frustum;
    camera->BuildWorldFrustum(frustum);
    if (flags & kRangeAlphaList) {
        if (last >= GetAlphaObjects3dManager()->GetSize()) return 0;
        SortAlpha(camera->GetWorldMatrix().GetTranslation());
        const CObjects3dManager& alpha = *GetAlphaObjects3dManager();
        for (unsigned long i = first; i <= last; ++i) {
            const CObject3d* node = alpha.GetAt(static_cast<unsigned int>(i));
            if (node && AlphaSeen(static_cast<unsigned int>(i), frustum)) visible.push_back(node);
        }
        return 1;
    }
    if (last >= GetObjects3dManager()->GetSize()) return 0;
    VisitOpaqueRange(first, last, frustum, [&](const CObject3d* node) { visible.push_back(node); });
    return 1;
}

// --- Copies.

void CPVSWorld::CopyVisibilityTo(CPVSWorld& target) const {
    if (&target != this) {
        target.m_Grid = m_Grid;
        target.m_WorldBits = m_WorldBits;
        target.m_OpaqueSpheres = m_OpaqueSpheres;
        target.m_AlphaSpheres = m_AlphaSpheres;
    }
    target.m_iCurrentSector = -1;
    target.m_iCurrentSlice = -1;
}

void CPVSWorld::Copy(CWorld& destination) const {
    CWorld::Copy(destination);
    if (CPVSWorld* target = dynamic_cast<CPVSWorld*>(&destination)) CopyVisibilityTo(*target);
}

void CPVSWorld::Instance(CWorld& destination) const {
    CWorld::Instance(destination);
    if (CPVSWorld* target = dynamic_cast<CPVSWorld*>(&destination)) CopyVisibilityTo(*target);
}

// --- Archives.

namespace {

// Address ranges of blocks, to find two that overlap.
class CBlockRanges {
public:
    template <class T, unsigned int A>
    void AddArray(const CGrowableArray<T, A>& array) {
        Add(array.begin(), array.capacity() * sizeof(T));
    }
    void Add(const void* block, unsigned long bytes) {
        if (!block || !bytes) return;
        const uintptr_t begin = reinterpret_cast<uintptr_t>(block);
        const unsigned long before = m_Ranges.size();
        m_Ranges.push_back(SRange{begin, begin + bytes});
        if (m_Ranges.size() == before) m_bIncomplete = true;
    }
    // False when two ranges overlap (or the list could not be made).
    bool Apart() {
        if (m_bIncomplete) return false;
        std::sort(m_Ranges.begin(), m_Ranges.end(), [](const SRange& a, const SRange& b) { return a.begin < b.begin; });
        for (unsigned long i = 1; i < m_Ranges.size(); ++i) {
            if (m_Ranges[i].begin < m_Ranges[i - 1].end) return false;
        }
        return true;
    }

private:
    struct SRange {
        uintptr_t begin, end;
    };
    CGrowableArray<SRange> m_Ranges;
    bool m_bIncomplete = false;
};

}  // namespace

// In a damaged image a block may lie over another one, or over the world itself: the
// writes of drawing (the current sector, the alpha sort) would then change what other
// fields read. The walk keeps engine objects apart; the blocks are checked here.
bool CPVSWorld::StorageIsApart() const {
    CBlockRanges ranges;
    ranges.Add(this, sizeof(*this));
    ranges.AddArray(GetTextureManager()->GetList());
    ranges.AddArray(GetMaterialManager()->GetList());
    ranges.AddArray(GetMeshManager()->GetList());
    ranges.AddArray(GetObjects3dManager()->GetList());
    ranges.AddArray(GetAlphaObjects3dManager()->GetList());
    ranges.AddArray(GetAnimationManager()->GetList());
    ranges.AddArray(GetAnimatorManager()->GetList());
    ranges.AddArray(m_Grid.GetSectorArray());
    for (unsigned int s = 0; s < m_Grid.GetSectorCount(); ++s) {
        const CPVSSector& sector = m_Grid.GetSector(s);
        ranges.AddArray(sector.GetSliceArray());
        for (unsigned int i = 0; i < sector.GetSliceCount(); ++i) {
            const CBitArray& slice = sector.GetOpaqueVisibility(i);
            ranges.Add(slice.GetData(), slice.capacity());
        }
    }
    ranges.Add(m_WorldBits.GetData(), m_WorldBits.capacity());
    ranges.AddArray(m_OpaqueSpheres);
    ranges.AddArray(m_AlphaSpheres);
    ranges.AddArray(m_AlphaSort);
    return ranges.Apart();
}

const char* CPVSWorld::CheckLoaded() const {
    if (!StorageIsApart()) return "a PVS world's arrays overlap each other or the world";
    const unsigned long nodes = GetObjects3dManager()->GetSize();
    if (m_OpaqueSpheres.size() != nodes) return "a PVS world's opaque spheres do not match its opaque nodes";
    if (m_AlphaSpheres.size() != GetAlphaObjects3dManager()->GetSize()) {
        return "a PVS world's alpha spheres do not match its alpha nodes";
    }
    if (m_WorldBits.HighestSetBit() >= static_cast<long>(nodes)) return "a PVS world's bit set names a node it lacks";
    for (unsigned int s = 0; s < m_Grid.GetSectorCount(); ++s) {
        const CPVSSector& sector = m_Grid.GetSector(s);
        if (sector.GetSliceCount() == 0) return "a PVS sector without slices";
        for (unsigned int i = 0; i < sector.GetSliceCount(); ++i) {
            if (sector.GetOpaqueVisibility(i).HighestSetBit() >= static_cast<long>(nodes)) {
                return "a PVS slice names a node the world lacks";
            }
        }
    }
    return nullptr;
}

unsigned int CPVSWorld::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = CWorld::Serialize(archive);
    if (archive.IsWalking()) {
        total += archive >> m_Grid;
        total += archive >> m_WorldBits;
        total += archive >> m_iCurrentSector;
        total += archive >> m_iCurrentSlice;
        total += archive >> m_OpaqueSpheres;
        total += archive >> m_AlphaSpheres;
        total += archive >> m_AlphaSort;
        if (archive.IsReading()) {
            m_iCurrentSector = -1;
            m_iCurrentSlice = -1;
            m_AlphaSort.clear();
            if (const char* reason = CheckLoaded()) archive.MarkCorrupt(reason);
        }
    }
    DropPrivateCameraIfCorrupt(archive);
    return SERIALIZE_END(archive, total, start, this);
}

}  // namespace NOX

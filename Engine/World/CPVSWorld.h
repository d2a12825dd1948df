// The world of static scenery whose opaque nodes are culled with precomputed
// visibility (class id 0xDB763BE6). The ground plane is covered by rectangular sectors
// (CPVSSectorGrid); each sector holds, per direction slice, the bit set of the opaque
// nodes that may be seen from inside it looking into that slice. Each frame the world
// finds the sector holding its camera and the slice of the camera's view direction; only
// the opaque nodes of that slice's bit set are tested against the view frustum, with
// world-space bounding spheres cached per node, and drawn, in ascending index order. A
// camera in no sector takes the world bit set: every opaque node. Alpha nodes are not
// covered by the sectors: they are sorted far to near and tested against the frustum.
//
// Invariants the drawing relies on, kept by the world and checked when a world is read
// from an archive: no bit at or beyond the opaque node count is set in any slice or in
// the world bit set, and the cached sphere arrays hold one sphere per node of their
// lists, in list order (sorting the alpha list moves each node's sphere with it). Nodes
// are static once their spheres are cached: SyncBitArrayAndWorldBSpheres (which
// TransferResources runs) caches them again.
#pragma once
#include "Core/CGrowableArray.h"
#include "Engine/Base/CBitArray.h"
#include "Engine/Scene/CBoundingSphere.h"
#include "Engine/World/CPVSSectorGrid.h"
#include "Engine/World/CWorld.h"

namespace NOX {

class CFrustum;

class CPVSWorld : public CWorld {
public:
    static constexpr u32 kClassId = 0xDB763BE6u;
    // Flags of RenderRange and ComputeVisibilityRange: the alpha list instead of the
    // opaque one. The other bits go on to the nodes' Render.
    static constexpr u32 kRangeAlphaList = 1;

    typedef CGrowableArray<CBoundingSphere, 16> SphereArray;

    // The world's defaults, the default grid rectangle without sectors, an empty world
    // bit set, no current sector or slice, no cached spheres.
    CPVSWorld();
    ~CPVSWorld() override;

    // The create function of the world registry: a new world, or null without memory.
    static CWorld* Create();
    // Enters the class in the world registry and the serialization registry.
    static void Register();

    unsigned int GetClassId() const override { return kClassId; }
    // The world record, then the grid, the world bit set, the current sector and slice,
    // both sphere arrays. A world read gets no current sector or slice; an image that
    // breaks the invariants above (or has a sector without slices) is corrupt.
    unsigned int Serialize(GArchive& archive) override;

    // The world's transfer, then the bit set and spheres are cached again. The world's
    // result.
    int TransferResources(const CObjects3dManager* opaque, const CObjects3dManager* alpha, const CMeshManager* meshes,
                          const CWorldMaterialList* materials, const CWorldTextureList* textures,
                          const CAnimationManager* animations, const CAnimatorManager* animators,
                          const CSkeletonManager* skeletons) override;
    // The world bit set: n / 8 + 1 bytes for n opaque nodes, bits 0 to n - 1 set, the
    // rest clear; the spheres: each node's local sphere with its centre placed by the
    // node's world matrix (radius kept), opaque and alpha (an empty slot of a list gets a
    // sphere of radius 0 at the origin).
    void SyncBitArrayAndWorldBSpheres();

    // Selects the current sector and slice for a camera at position looking along
    // direction: while the position stays in the current sector only the slice changes;
    // otherwise the first sector (in array order) holding it becomes current, or none (the
    // slice then keeps its value). A sector without slices never holds the camera.
    void SetRenderSector(const GVector3& position, const GVector3& direction);
    int GetCurrentSector() const { return m_iCurrentSector; }
    int GetCurrentSlice() const { return m_iCurrentSlice; }

    // The frame's drawing from the current camera's world placement (see CPVSWorld.cpp).
    // 1; 0 and nothing drawn without a device, a current camera or a private camera.
    int Render(CRenderDevice* device, const float& time, const float& step) override;
    // The drawing with the current sector and slice, on the first hardware device.
    int RenderFromCurrentSector(const CRenderDeviceStateContext& states, float time, float step);
    // Draws the nodes first to last (both included) of the opaque list (flags bit value 1
    // clear: only those of the visibility set) or of the alpha list (set: sorted far to
    // near from the camera first) whose cached sphere the device's current world frustum
    // sees, in ascending index order. No state is set and no scene begun. 1; 0 with
    // nothing drawn without a device, for a range that does not lie inside the list, or
    // for the alpha list without a camera.
    int RenderRange(const CRenderDeviceStateContext& states, const float& time, const float& step,
                    const CCamera* camera, unsigned int first, unsigned int last, unsigned int flags) override;
    // The same nodes, seen by the camera's own frustum, appended to visible (which is not
    // cleared) instead of drawn. 1; 0 with nothing appended without a camera or for a
    // range outside the list.
    int ComputeVisibilityRange(CCamera* camera, unsigned int first, unsigned int last, unsigned int flags,
                               CGrowableArray<const CObject3d*>& visible) override;
    // The world's copy or instance; a PVS destination then gets deep copies of the grid,
    // the world bit set and the spheres, and no current sector or slice.
    void Copy(CWorld& destination) const override;
    void Instance(CWorld& destination) const override;

    CPVSSectorGrid& GetSectorGrid() { return m_Grid; }
    const CPVSSectorGrid& GetSectorGrid() const { return m_Grid; }
    const CBitArray& GetWorldBitArray() const { return m_WorldBits; }
    const SphereArray& GetOpaqueWorldSpheres() const { return m_OpaqueSpheres; }
    const SphereArray& GetAlphaWorldSpheres() const { return m_AlphaSpheres; }

private:
    // A node and its cached sphere, while the alpha list is sorted.
    struct SNodeSphere {
        const CObject3d* node;
        CBoundingSphere sphere;
    };

    // The bit set the opaque nodes are taken from: the current slice's, or the world's.
    const CBitArray& VisibilitySet() const;
    // For each bit of candidates (the opaque nodes 8 k to 8 k + 7) whose node exists and
    // whose sphere the frustum does not put outside, in ascending order: visit(node).
    template <class Visit>
    void VisitOpaqueByte(unsigned int k, u8 candidates, const CFrustum& frustum, Visit visit) const;
    // The opaque nodes first to last of the visibility set that the frustum sees.
    template <class Visit>
    void VisitOpaqueRange(unsigned int first, unsigned int last, const CFrustum& frustum, Visit visit) const;
    // Sorts the alpha list far to near from the point, each node keeping its sphere.
    void SortAlpha(const GVector3& from);
    // Is node i of the list (with its cached sphere, or its own when it has none) not
    // outside the frustum?
    bool AlphaSeen(unsigned int i, const CFrustum& frustum) const;
    // The world-space sphere of a node (radius 0 at the origin for an empty slot).
    static CBoundingSphere WorldSphereOf(const CObject3d* node);
    // The loaded fields keep the invariants; null, or why not.
    const char* CheckLoaded() const;
    // No two of the blocks the world reads and writes after loading (its own record,
    // the storage of its lists, sectors, slices, bit sets and spheres) share a byte.
    bool StorageIsApart() const;
    void CopyVisibilityTo(CPVSWorld& target) const;

    CPVSSectorGrid m_Grid;
    CBitArray m_WorldBits;
    int m_iCurrentSector;
    int m_iCurrentSlice;
    SphereArray m_OpaqueSpheres;
    SphereArray m_AlphaSpheres;
    // Scratch of the alpha sort, kept between frames so that drawing allocates nothing
    // once it has grown; empty in an archive image.
    CGrowableArray<SNodeSphere> m_AlphaSort;
};

}  // namespace NOX

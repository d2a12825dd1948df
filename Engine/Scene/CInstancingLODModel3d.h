// A model that draws many copies, instances, of a few meshes. Instances are records of
// vertex buffers: each carries the transform elements the instanced drawing reads
// (scale, rotation and translation), of which the sorter reads the translation (the
// instance's position, in the model's space) and the scale, and one float slot for a
// sort key. Records are kept in instance groups; the model has a list of levels of
// detail (LODs), each listing the meshes that draw it and, for each mesh, its group.
//
// When what the camera sees of the model changes, the model re-sorts every group's
// records in place so that each LOD's instances form one run, nearest band first, and
// the instances outside the view frustum come last; it records per group and LOD the
// run's index range. Each mesh of each LOD then draws one instance per record of its
// group's range, at that record's transform. Two sorts exist: a recursive partition by
// distance thresholds (the default) and a cocktail sort with an optional pass limit.
//
// The ranges are exact when every LOD boundary, the last LOD's end included, is one of
// the thresholds: a band that mixes two LODs, or visible instances with those out of
// sight, is unordered inside, and a range stops at the first key of the other kind.
//
// Each group keeps two buffers of the same records that exchange roles at every
// re-sort, so that the buffer last handed to the graphics processor is never rewritten
// while it may still be read.
//
// Models come from world archives or from Copy and Instance; tools and tests build
// them with AddInstanceGroup, AddLOD, AddLODMesh and AddLODThreshold.
#pragma once
#include "Core/GVector4.h"
#include "Engine/Scene/CFrustum.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/Render/VertexDeclaration.h"

namespace NOX {

class CMaterial;
class CVertexBufferEditor;
class IVertexBuffer;

class CInstancingLODModel3d : public CModel3d {
public:
    static constexpr u32 kClassId = 0x882424B3u;

    // Sort and LOD settings (a 20-byte record).
    struct SConfig {
        bool m_bForceLOD;              // draw one fixed LOD with every record
        u32 m_uiForcedLOD;             // that LOD, clamped to the last
        bool m_bSortInstances;         // re-sort when the view changes
        u32 m_uiSortMethod;            // 1 the cocktail sort, any other value the partition sort
        u32 m_uiMaxCocktailPasses;     // cycles of the cocktail sort; 0 no limit

        // Correct distances for the camera's field of view (on; nothing changes it).
        static bool m_bAdjustDistancesOnCurrentFov;
        // tan(pi / 8), the half-angle tangent of the 45-degree field of view the
        // distances are tuned for.
        static const float m_fReferenceTangentHalfFov;
    };

    // One LOD's records in a group: [m_uiBegin, m_uiEnd); empty when begin >= end.
    struct IndicesRange {
        u32 m_uiBegin;
        u32 m_uiEnd;
    };

    struct SInstanceGroup {
        IVertexBuffer* m_poVertexBuffer;      // sorted and drawn; one reference
        IVertexBuffer* m_poBackVertexBuffer;  // the other copy of the records; one reference
        SVertexElement m_oPositionElement;    // usage 0, index 6: three floats
        SVertexElement m_oSortKeyElement;     // usage 9, index 0: one float, the key
        SVertexElement m_oScaleElement;       // usage 0, index 4: three floats
        // Run-time values, written to archives as zeros.
        struct SShare {
            // Models listing the group (Instance shares groups); the last one to let go
            // releases the buffers and deletes the group.
            u32 m_uiSharers;
            // The serial of the records' last sort, so that a model sharing the group
            // knows when another one re-sorted it.
            u32 m_uiSortSerial;
        };
        SShare m_Share;
        CGrowableArray<IndicesRange> m_aLODRanges;  // one per LOD

        // No buffers, the three elements the declaration's end, no ranges, one sharer.
        SInstanceGroup();
        // Holds buffer (a reference) as the drawn buffer, makes the back buffer a copy of
        // it (same class, count and layout) and finds the three elements in its layout
        // (an element not found stays the declaration's end). The buffers held before
        // are given back.
        void Initialize(IVertexBuffer* buffer);
        // Both buffers given back.
        void ReleaseBuffers();
        // Can the records be sorted: both buffers, of one count and record size, and the
        // three elements floats lying inside a record (position and scale three of them).
        // A group that cannot is never reordered nor has its keys written.
        bool IsSortable() const;
        // Both buffer pointers (loading takes a reference on each), the elements, the
        // run-time values (zeros in an image), the ranges.
        unsigned int Serialize(GArchive& archive);
    };

    struct SMeshData {
        CMesh* m_poMesh;                     // one of the model's meshes; one reference
        SInstanceGroup* m_poInstanceGroup;   // one of the model's groups; not owned
        unsigned int Serialize(GArchive& archive);
    };

    struct SLODData {
        CGrowableArray<SMeshData> m_aMeshData;
        float m_fStartDistance;  // the LOD holds keys from start (inclusive)...
        float m_fEndDistance;    // ...to end (exclusive), both scaled and squared
        unsigned int Serialize(GArchive& archive);
    };

    typedef CGrowableArray<SInstanceGroup*> GroupArray;
    typedef CGrowableArray<SLODData> LODArray;
    typedef CGrowableArray<float> ThresholdArray;

    // The model's defaults, no groups or LODs (room for 5), no thresholds, the partition
    // sort on, the last camera position at the largest float, instance radius 1.
    CInstancingLODModel3d();
    explicit CInstancingLODModel3d(SSerializationPrototype prototype);
    // Gives back the LODs' meshes and this model's share of each group.
    ~CInstancingLODModel3d() override;

    static CObject3d* Create();
    // Enters the class in the scene-node registry and the serialization registry.
    static void Register();

    void Dump() const override {}
    // The model record, then the groups, the LODs, the thresholds, the settings, the last
    // camera position, the instance radius and the last sort frame. Loading resets the
    // sort frame, recomputes the instance radius, gives each group a range per LOD and
    // forgets a mesh datum's group that is not one of the model's.
    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override { return kClassId; }

    // Re-sorts when sorting is on and the camera position, frustum or field-of-view
    // scale, taken into the model's space, differ from those of the last sort (or a
    // model sharing a group sorted it since), then draws each mesh of each LOD once per
    // record of its group's range, at record transform x the model's world matrix. With
    // a forced LOD only that LOD is drawn, with every record. A hidden model or one
    // without LODs draws nothing; without a camera nothing is sorted.
    void Render(const CRenderDeviceStateContext& context, const CCamera* camera, u32 renderFlags) const override;
    // The model's copy (new meshes, in the same order), then new groups with copies of
    // the records and ranges, the LODs pointing at the destination's own meshes and
    // groups, and the settings. Instance: the model's instance, then the same groups,
    // shared (one more sharer each), and the LODs and settings.
    void Copy(CObject3d& destination, CWorld* world) const override;
    void Instance(CObject3d& destination) const override;

    // Sorts the records of every sortable group by key and rewrites its ranges. The
    // camera position and the frustum (planes of unit normals) are in the model's space;
    // distanceScale multiplies every threshold and LOD distance before it is squared.
    void SortInstancesByPartitions(const GVector3& cameraPosition, const CFrustum& frustum, float instanceRadius,
                                   float distanceScale) const;
    void SortInstancesWithCocktailSort(const GVector3& cameraPosition, const CFrustum& frustum, float instanceRadius,
                                       u32 maxPasses, float distanceScale) const;
    // Half the diagonal of the box around the meshes' own (non-instanced) geometry; 1
    // when no mesh draws anything.
    float ComputeInstanceRadius() const;

    // --- Building (tools and tests).
    // A new group holding buffer (Initialize), with an empty range per LOD; its index.
    u32 AddInstanceGroup(IVertexBuffer* buffer);
    // A new LOD for keys in [start, end) (distances, not squared); every group gets an
    // empty range for it. Its index.
    u32 AddLOD(float startDistance, float endDistance);
    // Mesh (added to the model's mesh list when it is not in it) draws the records of
    // group groupIndex for the LOD. False for an index past the LODs or the groups, or
    // a null mesh.
    bool AddLODMesh(u32 lod, CMesh* mesh, u32 groupIndex);
    // Appends a partition threshold (ascending order is the caller's).
    void AddLODThreshold(float distance) { m_aLODThresholds.push_back(distance); }
    void SetInstanceRadius(float radius) { m_fInstanceRadius = radius; }

    // --- Reading.
    const GroupArray& GetInstanceGroups() const { return m_aInstanceGroups; }
    const LODArray& GetLODs() const { return m_aLODs; }
    const ThresholdArray& GetLODThresholds() const { return m_aLODThresholds; }
    SConfig& GetConfig() { return m_oConfig; }
    const SConfig& GetConfig() const { return m_oConfig; }
    const GVector3& GetLastCameraPosition() const { return m_vLastCameraPosition; }
    float GetInstanceRadius() const { return m_fInstanceRadius; }
    u32 GetLastSortFrame() const { return m_uiLastSortFrame; }

private:
    // What the last re-sort saw, in the model's space; a run-time value (not valid after
    // loading or copying).
    struct SSortInputs {
        GVector3 m_vCameraPosition;
        GVector4 m_aPlanes[CFrustum::kPlaneCount];
        float m_fDistanceScale;
        u32 m_uiSerial;
        bool m_bValid;
    };

    // Loading: the reason the groups, the mesh-data lists, the meshes they name and the
    // lists of groups and LODs cannot be fixed up in place (two of them overlap, or
    // overlap the model), or null.
    const char* FindLoadedOverlap() const;
    // Gives back this model's share of every group and empties the list.
    void ReleaseGroups();
    // Gives back the mesh of every mesh datum and empties the LOD list.
    void ReleaseLODs();
    // The first phase of both sorts: every record's key. The third: the ranges.
    void WriteKeys(const SInstanceGroup& group, const CVertexBufferEditor& editor, const GVector3& cameraPosition,
                   const CFrustum& frustum, float instanceRadius) const;
    void FindRanges(SInstanceGroup& group, const CVertexBufferEditor& editor, float distanceScale) const;
    // Render's re-sort, when the view changed since the last.
    void SortIfViewChanged(const CCamera& camera, u32 frame) const;
    // Draws the records [begin, end) of the group's drawn buffer with the mesh.
    void DrawInstances(const CRenderDeviceStateContext& context, CMesh& mesh, const SInstanceGroup& group,
                       IndicesRange range, CMaterial* material) const;

    GroupArray m_aInstanceGroups;
    LODArray m_aLODs;
    ThresholdArray m_aLODThresholds;
    SConfig m_oConfig;
    mutable GVector3 m_vLastCameraPosition;  // camera world position at the last re-sort
    float m_fInstanceRadius;
    mutable u32 m_uiLastSortFrame;
    mutable SSortInputs m_LastSort;
};

// Two-pointer partition of records [first, last) of the editor: the records whose key
// is below the predicate's threshold first. The index of the first other record.
struct SLess {
    float m_fThreshold;
    bool operator()(float key) const { return key < m_fThreshold; }
};
u32 Partition(const CVertexBufferEditor& editor, u32 first, u32 last, const SLess& less, const SVertexElement& key);
// Splits records [first, last) into the bands of the thresholds [begin, end), each
// threshold scaled by distanceScale and squared, by recursive partitions around the
// middle threshold. Nothing for an empty threshold range.
void MultiPartition(const CVertexBufferEditor& editor, u32 first, u32 last, const SVertexElement& key,
                    const float* begin, const float* end, float distanceScale);

}  // namespace NOX

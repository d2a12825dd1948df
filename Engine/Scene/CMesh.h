// The engine's unit of drawable geometry: one material, the vertex buffers drawn
// together as streams, an optional index buffer, a primitive kind with its vertex and
// index counts, an optional instance stream (per-instance scale, rotation and
// translation for the instancing models), optional software-skinning data, a name and
// a local bounding sphere. Every resource pointer holds one reference.
//
// Meshes come from world archives or are built in code (CMeshManager::Create, then the
// Add calls and SetType). The first plain draw of a mesh is recorded as display lists
// that later draws replay (CMeshRender.cpp); any change of the mesh's geometry through
// its operations drops those recordings, since they refer to the buffers' data.
#pragma once
#include "Core/CGrowableArray.h"
#include "Core/CObjectId.h"
#include "Core/Object.h"
#include "Engine/Scene/CBoundingSphere.h"
#include "Engine/Scene/MeshPrimitiveCount.h"
#include "Platform/Types.h"

namespace NOX {

class CAABoundingBox;
class CAnimateData;
class CMaterial;
class CRenderDevice;
class CRenderDeviceStateContext;
class CWorld;
class GString;
class IIndexBuffer;
class IVertexBuffer;
struct GMatrix;
struct GPlane;
struct SCommandsBufferNode;
struct SPickMesh;
struct SVertexElement;

class CMesh : public Object {
public:
    static constexpr u32 kClassId = 0x1DA479DEu;
    typedef CGrowableArray<IVertexBuffer*> VertexBufferArray;
    typedef CGrowableArray<int> IntArray;

    // Count 1, no resources, no recordings, instance range (0, 1), kind none, counts 0,
    // the two floats and the sphere zero, named "" (with the hash of the empty text).
    CMesh();
    // Gives back the recordings, then every resource.
    ~CMesh() override;

    void Dump() const override {}
    // The mesh record; loading clears the recording slot and the spare word and gives
    // each resource walked its reference.
    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override { return kClassId; }

    // --- Building. The calls that change what is drawn drop the recordings.
    // The mesh keeps one material: the new one replaces the old (null allowed).
    void AddMaterial(CMaterial* material);
    // Appends a stream (null is ignored); the vertex count follows the first buffer's
    // until it is set.
    void AddVertexBuffer(IVertexBuffer* buffer);
    // Replaces the index buffer; the index count becomes the new buffer's (0 for null).
    void AddIndexBuffer(IIndexBuffer* buffer);
    void SetInstanceBuffer(IVertexBuffer* buffer, u32 first, u32 count);
    void SetType(eMeshPrimitiveType type);
    // The vertices a draw without an index buffer reaches, from the first (the streams
    // must hold that many); a mesh the game fills itself may draw only the part of its
    // buffers in use. Drops the recordings when the count changes.
    void SetNumVertices(u32 count);
    void SetName(const GString& name) { m_Name.SetName(name); }

    // --- Reading.
    IVertexBuffer* GetVertexBuffer(unsigned int i) const { return m_VertexBuffers[i]; }
    const VertexBufferArray& GetVertexBuffers() const { return m_VertexBuffers; }
    IIndexBuffer* GetIndexBuffer() const { return m_pIndexBuffer; }
    IVertexBuffer* GetInstanceBuffer() const { return m_pInstanceBuffer; }
    u32 GetFirstInstance() const { return m_uiFirstInstance; }
    u32 GetInstanceCount() const { return m_uiInstanceCount; }
    CMaterial* GetMaterial() { return m_pMaterial; }
    const CMaterial* GetMaterial() const { return m_pMaterial; }
    CAnimateData* GetAnimateData() const { return m_pAnimateData; }
    // The kind; 0 (none) for a stored value outside the kinds.
    eMeshPrimitiveType GetPrimitiveType() const {
        return static_cast<eMeshPrimitiveType>(m_uiPrimitiveType < kMeshPrimitiveKinds ? m_uiPrimitiveType : 0);
    }
    u32 GetNumVertices() const { return m_uiNumVertices; }
    u32 GetNumIndices() const { return m_uiNumIndices; }
    // Primitives a draw makes: of the index count with an index buffer, else of the
    // vertex count (GetPrimitiveCount).
    u32 GetNumPrimitives() const;
    const CObjectId& GetName() const { return m_Name; }
    const IntArray& GetIntegers() const { return m_Integers; }
    const CBoundingSphere& GetLocalBoundingSphere() const { return m_LocalBoundingSphere; }
    bool HasCommandsBuffer() const { return m_pCommandsBuffer != nullptr; }
    // True once a plain draw did not fit one recording: the mesh is drawn unrecorded,
    // without trying again, until its geometry or its material changes.
    bool IsTooLargeToRecord() const { return m_bTooLargeToRecord; }
    const SCommandsBufferNode* GetCommandsBuffer() const { return m_pCommandsBuffer; }

    // --- Bounds, in the mesh's own space, of the positions the mesh draws (every
    // position buffer, each vertex reached through the index buffer when there is one).
    // Either output may be null. False when nothing is drawn (no position buffer, no
    // vertex reached): the box is then empty (every value CAABoundingBox::INVALID_VALUE)
    // and the sphere has radius 0 at the origin.
    bool ComputeBoundingVolumesOfNonInstancedGeometry(CBoundingSphere* sphere, CAABoundingBox* box) const;
    // The local sphere becomes the plain sphere, or with an instance stream that names
    // instance elements the sphere around every instance's copy of it. False when the
    // mesh draws nothing (radius 0 at the origin).
    bool RecomputeBoundingSphere();
    // The plain box, or with instance elements the union of every instance's box around
    // the plain box's transformed corners. False, with an empty box, as above.
    bool ComputeAABB(CAABoundingBox* box) const;

    // --- Picking: the nearest triangle (lists, fans and strips only) that the record's
    // line meets at t >= 0. Writes t (the largest float when nothing is hit), and for a
    // hit the triangle's corners in the order tested and the reversed flag. With
    // twoSided a missed triangle is tried again with its corners reversed.
    bool IntersectLine(SPickMesh& pick, bool twoSided) const;

    // --- Skinning entry: skin data made and built from this mesh, unless it has some
    // (then 1). The result of the build; data that fails to build is not kept.
    int CreateSoftwareSkinData(u32 vertexBufferClassId, u32 chunkBudget, u32 blockSize);
    // Moves vertex v of every vertex buffer to position order[v] of a new buffer of
    // newCount vertices (0: the vertex count) and remaps the indices. False, with the
    // mesh untouched, when order does not have one entry per vertex, an entry is not
    // below the new count (or does not fit the index buffer's indices), an index names
    // no vertex, a buffer holds fewer vertices than the mesh draws, or a new buffer
    // cannot be made. The recordings are dropped.
    bool ReorderVertices(const CGrowableArray<u32>& order, u32 newCount);

    // --- Duplication (both return 1; nothing happens into the mesh itself).
    // Deep copy into target with new material, buffers and skin data (those the source
    // has); with a world the new material is also listed in its material manager.
    int Copy(CMesh& target, CWorld* world) const;
    // Shallow copy: target shares every resource, one more reference each.
    int Instance(CMesh& target) const;

    // --- Drawing (CMeshRender.cpp). Draws the mesh with material (null: its own) from
    // streams (null: its own vertex buffers) at the world transform the caller has set.
    // The clip plane is not used. Returns 1.
    int Render(const CRenderDeviceStateContext& context, CMaterial* material = nullptr, const GPlane* clipPlane = nullptr,
               const VertexBufferArray* streams = nullptr) const;
    // Gives every recorded list back to the pool; the next plain draw records anew (and
    // a mesh found too large to record tries again).
    void ReleaseCommandsBuffer();

    CMesh(const CMesh&) = delete;
    CMesh& operator=(const CMesh&) = delete;

private:
    void ReleaseVertexBuffers();
    // One indexed draw of the device's streams and index buffer, which Render has set.
    void DrawDirect(CRenderDevice& device, u32 primitives) const;

    // Declared first, it takes the padding after the object header: the stored layout
    // stays as it is. Never stored; cleared when loaded.
    mutable bool m_bTooLargeToRecord;
    mutable SCommandsBufferNode* m_pCommandsBuffer;  // the recorded lists, a cache of the draws
    CMaterial* m_pMaterial;
    VertexBufferArray m_VertexBuffers;
    IVertexBuffer* m_pInstanceBuffer;
    u32 m_uiFirstInstance;
    u32 m_uiInstanceCount;
    IIndexBuffer* m_pIndexBuffer;
    u32 m_uiSpare;  // carried by loading and copies; nothing reads it
    u32 m_uiPrimitiveType;  // an eMeshPrimitiveType, kept as stored
    u32 m_uiNumVertices;
    u32 m_uiNumIndices;
    IntArray m_Integers;  // carried by loading and copies; nothing reads it
    CObjectId m_Name;
    float m_fReserved0;  // carried by loading and copies; nothing reads them
    float m_fReserved1;
    CBoundingSphere m_LocalBoundingSphere;
    CAnimateData* m_pAnimateData;
};

// The instance elements of an instance stream's declaration: position elements (usage
// 0) of usage index 4 (scale), 5 (rotation quaternion) and 6 (translation), the last of
// each winning; null for those absent. True when at least one was found.
bool GetInstanceVertexElements(const IVertexBuffer* stream, const SVertexElement** scale,
                               const SVertexElement** rotation, const SVertexElement** translation);
// The transform of instance i of a locked stream: scale, then rotation, then
// translation (row vectors); absent elements read as 1, identity and 0.
void GetTransform(GMatrix& out, u32 i, const IVertexBuffer* stream, const SVertexElement* scale,
                  const SVertexElement* rotation, const SVertexElement* translation);
// The sphere around every instance's copy of sphere (centre transformed, radius times
// the instance's largest axis scale). No instances: radius 0 at the origin.
void ComputeBSphereOfInstancedBSpheres(CBoundingSphere& out, const IVertexBuffer* stream, const CBoundingSphere& sphere,
                                       const SVertexElement* scale, const SVertexElement* rotation,
                                       const SVertexElement* translation);

}  // namespace NOX

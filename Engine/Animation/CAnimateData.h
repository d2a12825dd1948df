// The software-skinning data of one mesh: its vertices grouped by bone influence, and
// the records the skinning pass streams them with through the locked cache.
//
// Every vertex is either a one-bone vertex (one influence) or a two-bone vertex (two or
// more; its slot-0 and slot-1 bones make its pair); each third and fourth influence is
// an accumulation entry added on top of the two-bone result. Inside a group the vertices
// are sorted by bone (or pair) and each run starts on a transfer-block boundary, so that
// the pass moves whole blocks without testing anything per vertex; a run longer than the
// chunk budget is cut into chunks, one record each. The mesh's own vertices are reordered
// to the same order, so the skinned output (the one-bone part, then the two-bone part)
// lines up with the mesh's indices and its other streams.
#pragma once
#include "Core/CGrowableArray.h"
#include "Core/Object.h"
#include "Platform/Types.h"

namespace NOX {

class CMesh;
class IVertexBuffer;
struct SVertexElement;

// One chunk of one-bone vertices: 12 bytes.
struct SK_OneBone {
    u16 m_uiBone;         // palette slot
    u16 m_uiFirstVertex;  // in the one-bone buffer, and the same index in the output
    u32 m_uiVertexCount;
    u32 m_uiBlockCount;  // ceil(count x 24 / block size)
};
static_assert(sizeof(SK_OneBone) == 12, "a one-bone record is 12 bytes");

// One chunk of two-bone vertices of one pair: 16 bytes.
struct SK_TwoBone {
    u16 m_uiBoneA;  // the lower-numbered bone of the pair
    u16 m_uiBoneB;
    u16 m_uiFirstVertex;        // in the two-bone buffer and its weight pairs
    u16 m_uiFirstOutputVertex;  // first vertex + one-bone total
    u32 m_uiVertexCount;
    u16 m_uiVertexBlockCount;  // ceil(count x 24 / block size)
    u16 m_uiWeightBlockCount;  // ceil(count x 8 / block size)
};
static_assert(sizeof(SK_TwoBone) == 16, "a two-bone record is 16 bytes");

// One chunk of accumulation entries of one bone: 12 bytes.
struct SK_AccBone {
    u16 m_uiBone;
    u16 m_uiFirstEntry;
    u16 m_uiEntryCount;
    u16 m_uiVertexBlockCount;  // ceil(count x 24 / block size)
    u16 m_uiWeightBlockCount;  // ceil(count x 4 / block size)
    u16 m_uiTargetBlockCount;  // ceil(count x 2 / block size)
};
static_assert(sizeof(SK_AccBone) == 12, "an accumulation record is 12 bytes");

class CAnimateData : public Object {
public:
    static constexpr u32 kClassId = 0x36AFB2AEu;
    // Bytes of one vertex of the skin buffers and of the skinned output: position and
    // normal, three floats each.
    static constexpr u32 kVertexSize = 24;
    typedef CGrowableArray<SK_OneBone> OneBoneArray;
    typedef CGrowableArray<SK_TwoBone> TwoBoneArray;
    typedef CGrowableArray<SK_AccBone> AccBoneArray;
    typedef CGrowableArray<float, 32> WeightArray;
    typedef CGrowableArray<u16, 32> TargetArray;

    CAnimateData();
    // Gives the buffers back and ends a build still in progress.
    ~CAnimateData() override;

    // An empty skin data set (reference count 1), or null without memory.
    static CAnimateData* Create();
    // The declaration of the skin buffers and of the skinned output: position (three
    // floats, offset 0) and normal (three floats, offset 12), closed by the end marker.
    static const SVertexElement* GetVertexDeclaration();

    // The records and arrays, the three buffers (each walked once; loading takes one
    // reference on each), the bone count and the reserved word; the mesh and the build
    // state are never stored.
    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override { return kClassId; }

    // Builds the groups from mesh (see CAnimateData.cpp) into buffers of the class
    // vertexBufferClassId, with chunks of at most chunkBudget bytes of vertices
    // (0xFFFFFFFF, or under 24: no limit) and runs aligned for transfers of blockSize
    // bytes, then reorders the mesh's vertices to the output order. 1 on success. 0 with
    // the mesh left as it was for: a block size of 0; a budget too small for chunks of
    // at least 3 vertices; a mesh without an index buffer, without any of position,
    // normal, weight and bone-index data, or whose sources differ in vertex count; a
    // vertex without influence, with influences not in its first slots, or whose two
    // first influences name one bone; a bone index past 65534; more than 65535 vertices
    // (or accumulation entries) once padded; the mesh refusing the reorder.
    int InitFromMesh(CMesh* mesh, u32 vertexBufferClassId, u32 chunkBudget, u32 blockSize);
    // Makes target (a new, empty set) a deep copy: its own buffers of the same classes,
    // records, weights and targets. 1.
    int Copy(CAnimateData& target) const;

    const OneBoneArray& GetOneBoneRecords() const { return m_aOneBone; }
    const TwoBoneArray& GetTwoBoneRecords() const { return m_aTwoBone; }
    const AccBoneArray& GetAccBoneRecords() const { return m_aAccBone; }
    const IVertexBuffer* GetOneBoneBuffer() const { return m_pOneBoneBuffer; }
    const IVertexBuffer* GetTwoBoneBuffer() const { return m_pTwoBoneBuffer; }
    const IVertexBuffer* GetAccBuffer() const { return m_pAccBuffer; }
    const WeightArray& GetTwoBoneWeights() const { return m_aTwoBoneWeights; }
    const WeightArray& GetAccWeights() const { return m_aAccWeights; }
    const TargetArray& GetAccTargets() const { return m_aAccTargets; }
    // The highest bone index any influence names, plus one.
    u32 GetBoneCount() const { return m_uiBoneCount; }
    u32 GetReserved() const { return m_uiReserved; }
    void SetReserved(u32 value) { m_uiReserved = value; }
    // Vertices of the skinned output: the one-bone part and the two-bone part.
    u32 GetOutputVertexCount() const;

    CAnimateData(const CAnimateData&) = delete;
    CAnimateData& operator=(const CAnimateData&) = delete;

private:
    struct CreatingData;

    int PreCreate();
    int CreateSk1();
    int CreateSk2();
    int CreateSkAcc();
    int PostCreate(bool failed);
    // Unlocks the sources (once) and frees the build state.
    void DiscardCreatingData();
    void ReleaseBuffers();

    OneBoneArray m_aOneBone;
    TwoBoneArray m_aTwoBone;
    AccBoneArray m_aAccBone;
    IVertexBuffer* m_pOneBoneBuffer;  // one reference; exists once built, maybe empty
    IVertexBuffer* m_pTwoBoneBuffer;  // one reference, or none
    WeightArray m_aTwoBoneWeights;    // two per two-bone vertex, the lower bone's first
    IVertexBuffer* m_pAccBuffer;      // one reference, or none
    WeightArray m_aAccWeights;        // one per accumulation entry
    TargetArray m_aAccTargets;        // the output vertex each entry adds to
    u32 m_uiBoneCount;
    u32 m_uiReserved;        // carried by archives and copies; nothing reads it
    CMesh* m_pMesh;          // the mesh being built from; not owned
    CreatingData* m_pCreatingData;  // owned; only while InitFromMesh runs
};

}  // namespace NOX

// A model whose meshes a skeleton deforms. Every draw compiles the skin matrix palette
// from the bones' current world matrices (slot = bone matrix x bone world matrix), then
// either skins each mesh in software into an output buffer of its own and draws the mesh
// from that buffer (when the meshes carry skin data, Engine/Animation/CAnimateData.h),
// or hands the palette to the render device and draws the meshes as they are.
//
// The software path streams the skin data through the locked cache in three passes
// (one-bone vertices, two-bone vertices, third and fourth influences added on top), each
// running one kernel of Engine/Scene/SkinningKernels.h (CAnimatedModel3dSkinning.cpp).
// The node does not move its bones: whoever poses the bone nodes sets the pose.
#pragma once
#include "Core/CGrowableArray.h"
#include "Engine/Animation/CSkeleton.h"
#include "Engine/Scene/CModel3d.h"

namespace NOX {

class CAnimateData;
class IVertexBuffer;

class CAnimatedModel3d : public CModel3d {
public:
    static constexpr u32 kClassId = 0x6D05AA34u;
    typedef CSkeleton::Palette Palette;
    typedef CGrowableArray<IVertexBuffer*> BufferArray;
    typedef CGrowableArray<BufferArray> StreamListArray;

    // A model's defaults, no skeleton, an empty palette, the model-first flag clear, the
    // compile-on-render flag set, no output buffers or stream lists.
    CAnimatedModel3d();
    explicit CAnimatedModel3d(SSerializationPrototype prototype);
    // Gives back the skeleton and every buffer of the stream lists.
    ~CAnimatedModel3d() override;

    static CObject3d* Create();
    // Enters the class in the scene-node registry and the serialization registry.
    static void Register();

    void Dump() const override {}
    // The model record, then the skeleton (walked once), the palette, the three flags,
    // the output buffers and the stream lists; loading takes one reference on the
    // skeleton and on every buffer of every stream list (the output buffers are the
    // stream lists' first entries and take none of their own).
    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override { return kClassId; }

    // Draws the meshes skinned. A hidden node draws nothing and touches neither its
    // palette nor the device's. Otherwise the palette is compiled (compile-on-render
    // flag); when the first mesh has skin data every mesh is skinned into its output
    // buffer and drawn from its stream list (a mesh without skin data or output, from
    // its own buffers); otherwise the device's skin palette is this node's while the
    // meshes draw from their own buffers. Either way the device has no skin palette
    // afterwards.
    void Render(const CRenderDeviceStateContext& context, const CCamera* camera, u32 renderFlags) const override;
    // A skinned model is never hit by a pick.
    bool IntersectLine(SPickData& pick, u32 pickFlags) const override;
    // Copy: the destination (a skinned model; any other node gets the model's part) gets
    // this palette and flags, a new skeleton of new bones in world, copies of the meshes
    // with their skin data, and new output buffers of this model's output class.
    // Instance: the same, but sharing the skeleton and the meshes; the output buffers
    // are still its own, so instances skin separately from the same bones.
    void Copy(CObject3d& destination, CWorld* world) const override;
    void Instance(CObject3d& destination) const override;

    // Fills palette (null: the node's own). With a skeleton: slot 0 the node's world
    // matrix when the model-first flag is set, then one slot per bone. Without: every
    // slot the identity. The palette first grows to the larger of (first slot + bone
    // count) and every mesh's skin bone count, new slots the identity.
    void CompileSkinMatrixPalette(Palette* palette = nullptr) const;
    // Builds each mesh's skin data (a mesh that has some keeps it) with the arguments of
    // CAnimateData::InitFromMesh, and for each mesh that has skin data then, an output
    // buffer of the class (24-byte vertices, as many as the mesh) and its stream list:
    // the output, then each of the mesh's buffers with none of position, weights, bone
    // indices and normals. Earlier outputs are given back first. 1 when every mesh got
    // its skin data and output, else 0.
    int CreateSoftwareSkinData(u32 vertexBufferClassId, u32 chunkBudget, u32 blockSize);
    // Skins mesh into output (which must hold the mesh's skinned vertices, 24 bytes
    // each) with the node's palette as it stands. False, with nothing written, when the
    // mesh has no skin data or the output does not fit it.
    bool SoftwareSkinning(const CMesh& mesh, IVertexBuffer& output) const;

    // The skeleton (one reference; null allowed). The old one is given back.
    void SetSkeleton(CSkeleton* skeleton);
    CSkeleton* GetSkeleton() const { return m_pSkeleton; }
    const Palette& GetPalette() const { return m_aPalette; }
    Palette& GetPalette() { return m_aPalette; }
    bool IsModelFirst() const { return m_bModelFirst; }
    void SetModelFirst(bool modelFirst) { m_bModelFirst = modelFirst; }
    bool GetCompileOnRender() const { return m_bCompileOnRender; }
    void SetCompileOnRender(bool compile) { m_bCompileOnRender = compile; }
    bool IsSoftwareSkinned() const { return m_bSoftwareSkinned; }
    const BufferArray& GetOutputBuffers() const { return m_aOutputBuffers; }
    const StreamListArray& GetStreamLists() const { return m_aStreamLists; }

private:
    // Gives back every stream list's buffers and empties both arrays.
    void ReleaseOutputs();
    // The output buffers' class: the first output's, 0 without any.
    u32 OutputClassId() const;

    CSkeleton* m_pSkeleton;  // one reference
    mutable Palette m_aPalette;
    bool m_bModelFirst;
    bool m_bCompileOnRender;
    mutable bool m_bSoftwareSkinned;
    BufferArray m_aOutputBuffers;     // one per mesh (null for a mesh without skin data); no references
    StreamListArray m_aStreamLists;   // one per mesh; one reference per buffer
};

}  // namespace NOX

// One bone of a skinned model: a scene node that carries the bone matrix, which the skin
// palette applies before the bone's world matrix (the bind pose taken back out), and a
// back pointer to the skeleton that lists it. Bones form an ordinary node hierarchy, so
// whatever moves a bone node moves the skin.
#pragma once
#include "Core/GMatrix.h"
#include "Engine/Scene/CObject3d.h"

namespace NOX {

class CSkeleton;

class CBone : public CObject3d {
public:
    static constexpr u32 kClassId = 0x101715AFu;

    // A scene node as made by CObject3d, an identity bone matrix, no skeleton.
    CBone();
    explicit CBone(SSerializationPrototype prototype);

    // The create function of the scene-node registry: a new bone, or null without memory.
    static CObject3d* Create();

    void Dump() const override {}
    // The scene node's walk, the bone matrix, the skeleton (walked once, no reference).
    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override { return kClassId; }
    // A bone is not drawn.
    void Render(const CRenderDeviceStateContext& context, const CCamera* camera, u32 renderFlags) const override;
    // Both give the destination (which must be a bone; other nodes get the scene node's
    // part only) this bone's node state as the scene node copies it, flattened to this
    // bone's world placement, and its bone matrix, with no skeleton. The world is not used.
    void Copy(CObject3d& destination, CWorld* world) const override;
    void Instance(CObject3d& destination) const override;
    void ProcessMatrixChanged() override {}

    const GMatrix& GetBoneMatrix() const { return m_BoneMatrix; }
    void SetBoneMatrix(const GMatrix& matrix) { m_BoneMatrix = matrix; }
    // The skeleton that lists the bone; no reference is held.
    CSkeleton* GetSkeleton() const { return m_pSkeleton; }
    void SetSkeleton(CSkeleton* skeleton) { m_pSkeleton = skeleton; }

private:
    void CopyBone(CObject3d& destination) const;

    GMatrix m_BoneMatrix;
    CSkeleton* m_pSkeleton;  // not owned
};

}  // namespace NOX

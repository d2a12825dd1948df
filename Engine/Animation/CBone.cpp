/*
 * A scene node that adds a bone matrix and an uncounted skeleton pointer to the node's own state.
 * Copy and Instance share one routine, so they give the same result.
 */
#include "Engine/Animation/CBone.h"

#include "Core/GArchive.h"
#include "Core/NoxNew.h"
#include "Engine/Animation/CSkeleton.h"

namespace NOX {

CBone::CBone() : m_BoneMatrix(GMatrix::IdentityFlag), m_pSkeleton(nullptr) {}

CBone::CBone(SSerializationPrototype prototype)
    : CObject3d(prototype), m_BoneMatrix(GMatrix::IdentityFlag), m_pSkeleton(nullptr) {}

CObject3d* CBone::Create() { return NOX_NEW CBone; }

unsigned int CBone::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = CObject3d::Serialize(archive);
    if (archive.IsWalking()) {
        total += archive >> m_BoneMatrix;
        total += archive >> m_pSkeleton;
    }
    return SERIALIZE_END(archive, total, start, this);
}

void CBone::Render(const CRenderDeviceStateContext&, const CCamera*, u32) const {}

void CBone::Copy(CObject3d& destination, CWorld*) const { CopyBone(destination); }

void CBone::Instance(CObject3d& destination) const { CopyBone(destination); }

void CBone::CopyBone(CObject3d& destination) const {
    CopyBase(destination);  // brings this bone's world matrix up to date first
    // The pointer form of the cast yields null for a node that is not a bone, which then keeps
    // just the base part.
    if (CBone* bone = dynamic_cast<CBone*>(&destination)) {
        // The skeleton lists the source bone, not the copy, so the pointer is not carried over.
        bone->m_pSkeleton = nullptr;
        bone->m_BoneMatrix = m_BoneMatrix;
    }
}

}  // namespace NOX

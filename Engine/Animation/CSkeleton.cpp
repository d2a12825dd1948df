#include "Engine/Animation/CSkeleton.h"

#include "Core/CLog.h"
#include "Core/GArchive.h"
#include "Engine/Animation/CBone.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/World/CWorld.h"

namespace NOX {

namespace {

// A new bone from the scene-node registry, listed in the world (whose list then holds
// it); the caller holds the creation reference. Null when no bone could be made.
CBone* NewBoneInWorld(CWorld* world) {
    CBone* bone = CObjects3dManager::Create<CBone>(CBone::kClassId);
    if (!bone) {
        CLog::OnConsole("CSkeleton: no bone could be created for a copy\n");
        return nullptr;
    }
    if (world) world->GetObjects3dManager()->Add(bone);
    return bone;
}

}  // namespace

CSkeleton::CSkeleton() {}

CSkeleton::~CSkeleton() { RemoveAllBones(); }

void CSkeleton::RemoveAllBones() {
    for (unsigned long i = 0; i < m_Bones.size(); ++i) {
        CBone* bone = m_Bones[i];
        m_Bones[i] = nullptr;
        if (!bone) continue;
        bone->SetSkeleton(nullptr);
        Release(bone);
    }
    m_Bones.clear();
}

bool CSkeleton::AddBone(CBone* bone) {
    if (!bone) return false;
    const unsigned long before = m_Bones.size();
    m_Bones.push_back(bone);
    if (m_Bones.size() == before) return false;
    AddRef(bone);
    bone->SetSkeleton(this);
    return true;
}

unsigned int CSkeleton::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = Object::Serialize(archive);
    if (archive.IsWalking()) {
        total += archive >> m_Bones;
        if (archive.IsReading()) {
            bool complete = true;
            for (unsigned long i = 0; i < m_Bones.size(); ++i) complete = complete && m_Bones[i] != nullptr;
            if (!complete) {
                archive.MarkCorrupt("a skeleton lists a null bone");
            } else {
                for (unsigned long i = 0; i < m_Bones.size(); ++i) AddRef(m_Bones[i]);
            }
        }
    }
    return SERIALIZE_END(archive, total, start, this);
}

// The copy:
//  1. the target gives its bones back;
//  2. for each bone, in order, a new bone is made through the scene-node registry,
//     listed in the world (one reference), made a copy of the bone (flattened to its
//     world placement), appended to the target (one reference) and pointed at it;
//  3. the hierarchy is rebuilt: a bone whose parent is bone j of this skeleton becomes
//     the child of new bone j; one whose parent is a bone outside the skeleton becomes
//     the child of a new copy of that parent, listed in the world (which holds it) but
//     not in the target; either way it takes back its source's local matrix, so that its
//     world matrix is its source's again. A bone under another kind of node, or any
//     bone when there is no world to hold an outside parent, stays a root where its
//     source is.
void CSkeleton::Copy(CSkeleton& target, CWorld* world) const {
    if (&target == this) return;
    target.RemoveAllBones();
    const unsigned long count = m_Bones.size();
    for (unsigned long i = 0; i < count; ++i) {
        CBone* bone = NewBoneInWorld(world);
        if (!bone) break;
        m_Bones[i]->Copy(*bone, world);
        target.AddBone(bone);
        Release(bone);
    }

    const unsigned long made = target.m_Bones.size();
    for (unsigned long i = 0; i < made; ++i) {
        const CBone* source = m_Bones[i];
        CBone* copy = target.m_Bones[i];
        const CObject3d* parent = source->GetParent();
        if (!parent) continue;
        long j = -1;
        for (unsigned long k = 0; k < count && j < 0; ++k) {
            if (m_Bones[k]->GetId().GetUniqueId() == parent->GetId().GetUniqueId()) j = static_cast<long>(k);
        }
        if (j >= 0) {
            if (static_cast<unsigned long>(j) >= made) continue;
            if (target.m_Bones[j]->AddChild(copy)) copy->SetLocalMatrix(source->GetLocalMatrix());
        } else if (parent->GetClassId() == CBone::kClassId && world) {
            CBone* outside = NewBoneInWorld(world);
            if (!outside) continue;
            parent->Copy(*outside, world);
            if (outside->AddChild(copy)) copy->SetLocalMatrix(source->GetLocalMatrix());
            Release(outside);  // the world's list keeps it
        }
    }
}

void CSkeleton::CompileSkinMatrixPalette(Palette& palette, unsigned int first) const {
    const unsigned long needed = static_cast<unsigned long>(first) + m_Bones.size();
    if (palette.size() < needed) palette.resize(needed);
    if (palette.size() < needed) return;  // no memory for the entries
    for (unsigned long i = 0; i < m_Bones.size(); ++i) {
        const CBone* bone = m_Bones[i];
        palette[first + i] = bone->GetBoneMatrix() * bone->GetWorldMatrix();
    }
}

}  // namespace NOX

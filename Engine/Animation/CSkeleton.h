// The bones of one skinned model in palette order, one reference held on each. The model
// asks its skeleton for the skin palette every time it is drawn, and copies it with the
// model into another world.
#pragma once
#include "Core/CGrowableArray.h"
#include "Core/GMatrix.h"
#include "Core/Object.h"
#include "Platform/Types.h"

namespace NOX {

class CBone;
class CWorld;

class CSkeleton : public Object {
public:
    static constexpr u32 kClassId = 0x5C4E1E70u;
    typedef CGrowableArray<CBone*> BoneArray;
    typedef CGrowableArray<GMatrix> Palette;

    // Reference count 1, no bones.
    CSkeleton();
    // Each bone loses its back pointer and this skeleton's reference.
    ~CSkeleton() override;

    // The bone list, each bone walked once; loading then takes one reference on each
    // bone. A list with a null entry is refused (every use of the list takes each entry
    // for a bone).
    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override { return kClassId; }

    // Appends a bone (building in code): one reference, and the bone points back here.
    // False, with nothing changed, for a null bone or without memory.
    bool AddBone(CBone* bone);
    // Gives every bone back, as the destructor does; the list is left empty.
    void RemoveAllBones();
    unsigned int GetBoneCount() const { return static_cast<unsigned int>(m_Bones.size()); }
    CBone* GetBone(unsigned int i) const { return m_Bones.at(i); }
    const BoneArray& GetBones() const { return m_Bones; }

    // Fills target with new bones for world, one copy of each bone of this skeleton in
    // the same order (see CSkeleton.cpp). The target's own bones are given back first.
    void Copy(CSkeleton& target, CWorld* world) const;

    // Entry (first + i) becomes bone i's bone matrix times its world matrix (the bone
    // matrix applies first), the world matrix brought up to date through stale parents.
    // A palette shorter than first + bone count grows to that size.
    void CompileSkinMatrixPalette(Palette& palette, unsigned int first) const;

    CSkeleton(const CSkeleton&) = delete;
    CSkeleton& operator=(const CSkeleton&) = delete;

private:
    BoneArray m_Bones;  // one reference each
};

}  // namespace NOX

// The animator: plays a list of animations, each sampled at its own time with its own
// weight, on a list of target scene nodes. Its blend techniques evaluate the animations'
// tracks and blend the samples into result arrays, one sample per target index; the
// caller that wants moving nodes runs a technique's Update and copies each result onto
// the node at the same index. Animators come out of world archives (or are built in
// code) and a world's animator manager holds them.
#pragma once
#include "Core/CGrowableArray.h"
#include "Core/CObjectId.h"
#include "Core/Object.h"
#include "Engine/Animation/SAnimSRT.h"
#include "Platform/Types.h"

namespace NOX {

class CAnimation;
class CObject3d;

class CAnimator : public Object {
public:
    static constexpr u32 kClassId = 0xEA987AFDu;

    // Blend technique of an animator; the default one and any others register by id.
    class IBTechnique;
    class CDefaultBTechnique;

    // One animation played: sampled at the time, blended with the weight (the first
    // entry's weight is not used). The animation holds one reference.
    struct SAnimEntry {
        CAnimation* m_pAnimation;
        float m_fTime;
        float m_fWeight;

        unsigned int Serialize(GArchive& archive);
    };
    typedef CGrowableArray<SAnimEntry> EntryArray;
    typedef CGrowableArray<CObject3d*> TargetArray;  // by target index; null allowed
    typedef CGrowableArray<SAnimSRT, 16> ResultArray;  // by target index
    typedef CGrowableArray<ResultArray> ResultArrays;  // by result id
    typedef CGrowableArray<IBTechnique*> TechniqueArray;

    // Reference count 1, every list empty, the scratch sample the identity, hash 0.
    CAnimator();
    // Clear, then the remaining technique is given back; the storage goes with the
    // members (not when it lies in a loaded image).
    ~CAnimator() override;

    // The entries (each animation walked once), the targets, the result arrays, the
    // scratch sample, the techniques, the reserved words and the name; loading then takes
    // one reference on each entry's animation, each target and each technique.
    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override { return kClassId; }

    // Gives back every animation and target and empties their lists, empties every
    // result array (the outer list keeps its count), zeroes the reserved words and cuts
    // the technique list to its first technique, giving the others back. A list without
    // a technique stays empty.
    void Clear();

    // --- Building in code (each holder takes one reference).
    // Appends an entry; the animation may be null (the blend skips it). False without memory.
    bool AddEntry(CAnimation* animation, float time, float weight);
    // The node at a target index, the list grown with nulls to reach it; the node it
    // held is given back. False without memory.
    bool SetTarget(unsigned int index, CObject3d* node);
    // Appends a technique and makes this animator its owner. False for null or without memory.
    bool AddTechnique(IBTechnique* technique);
    // Result array id gets count samples, each the identity (the outer list grows to
    // reach the id). False without memory.
    bool ResizeResults(unsigned int id, unsigned int count);

    EntryArray& GetEntries() { return m_Entries; }
    const EntryArray& GetEntries() const { return m_Entries; }
    const TargetArray& GetTargets() const { return m_Targets; }
    ResultArrays& GetResults() { return m_Results; }
    const ResultArrays& GetResults() const { return m_Results; }
    const TechniqueArray& GetTechniques() const { return m_Techniques; }
    // The sample each later entry's tracks are evaluated into; tracks leave its scale alone.
    SAnimSRT& GetScratchSample() { return m_Scratch; }
    const CObjectId& GetName() const { return m_Name; }
    void SetName(const GString& name) { m_Name.SetName(name); }

    CAnimator(const CAnimator&) = delete;
    CAnimator& operator=(const CAnimator&) = delete;

private:
    EntryArray m_Entries;
    TargetArray m_Targets;
    ResultArrays m_Results;
    SAnimSRT m_Scratch;
    TechniqueArray m_Techniques;
    // Only Clear touches these: it zeroes them.
    u32 m_uiReserved0;
    u32 m_uiReserved1;
    float m_afReserved[3];
    CObjectId m_Name;
};

// A way of blending an animator's entries into its result arrays. The owner is not a
// counted reference: the animator holds its techniques, not the other way round.
class CAnimator::IBTechnique : public Object {
public:
    IBTechnique() : m_pOwner(nullptr) {}
    ~IBTechnique() override {}

    // The object and the owner (the animator walked once).
    unsigned int Serialize(GArchive& archive) override;
    unsigned int GetClassId() const override = 0;
    // The highest result id the technique writes.
    virtual unsigned int GetMaxUsedAnimResultId() const = 0;
    // Blends the owner's entries; 0.
    virtual int Update() = 0;

    CAnimator* GetOwner() const { return m_pOwner; }
    void SetOwner(CAnimator* owner) { m_pOwner = owner; }

protected:
    CAnimator* m_pOwner;  // not owned
};

}  // namespace NOX

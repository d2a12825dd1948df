#include "Engine/Animation/CDefaultBTechnique.h"

#include "Core/GArchive.h"
#include "Core/NoxNew.h"
#include "Engine/Animation/AnimTrackMath.h"
#include "Engine/Animation/CAnimation.h"
#include "Engine/Animation/IAnimTrack.h"

namespace NOX {

namespace {

// Pulls the result towards the sample by the weight.
void Blend(SAnimSRT& result, const SAnimSRT& sample, float weight) {
    result.m_qRotation = AnimSlerp(result.m_qRotation, sample.m_qRotation, weight);
    result.m_vTranslation = AnimLerp(result.m_vTranslation, sample.m_vTranslation, weight);
    result.m_vScale = AnimLerp(result.m_vScale, sample.m_vScale, weight);
}

// Applies the sample's motion on top of the result.
void Layer(SAnimSRT& result, const SAnimSRT& sample) {
    result.m_qRotation = sample.m_qRotation * result.m_qRotation;
    result.m_vTranslation = MovedPoint(sample, result.m_vTranslation);
    result.m_vScale = GVector3(result.m_vScale.x * sample.m_vScale.x, result.m_vScale.y * sample.m_vScale.y,
                               result.m_vScale.z * sample.m_vScale.z);
}

}  // namespace

CAnimator::IBTechnique* CAnimator::CDefaultBTechnique::Create() { return NOX_NEW CDefaultBTechnique; }

unsigned int CAnimator::CDefaultBTechnique::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = IBTechnique::Serialize(archive);
    return SERIALIZE_END(archive, total, start, this);
}

// The first entry's tracks write their samples straight into result array 0; each later
// entry's tracks are evaluated into the owner's scratch sample and blended (or, for an
// additive animation, composed) into the result at their target index. An entry without
// an animation, and a track whose target index lies past result array 0 (archives supply
// both), are skipped. A target that the first entry does not write starts from whatever
// the result array held.
int CAnimator::CDefaultBTechnique::Update() {
    CAnimator* owner = m_pOwner;
    if (!owner || owner->m_Entries.empty() || owner->m_Results.empty()) return 0;
    ResultArray& results = owner->m_Results[0];
    const unsigned long targets = results.size();

    const SAnimEntry& first = owner->m_Entries[0];
    if (const CAnimation* animation = first.m_pAnimation) {
        for (unsigned int k = 0; k < animation->GetTrackCount(); ++k) {
            const CAnimation::SAnimTrackEntry& track = animation->GetTrackEntry(k);
            if (track.m_uiTargetIndex < targets) track.m_pTrack->CalculateAnimSRT(results[track.m_uiTargetIndex], first.m_fTime);
        }
    }
    SAnimSRT& scratch = owner->m_Scratch;
    for (unsigned long i = 1; i < owner->m_Entries.size(); ++i) {
        const SAnimEntry& entry = owner->m_Entries[i];
        const CAnimation* animation = entry.m_pAnimation;
        if (!animation) continue;
        const bool additive = animation->IsAdditive();
        for (unsigned int k = 0; k < animation->GetTrackCount(); ++k) {
            const CAnimation::SAnimTrackEntry& track = animation->GetTrackEntry(k);
            if (track.m_uiTargetIndex >= targets) continue;
            track.m_pTrack->CalculateAnimSRT(scratch, entry.m_fTime);
            SAnimSRT& result = results[track.m_uiTargetIndex];
            if (additive) {
                Layer(result, scratch);
            } else {
                Blend(result, scratch, entry.m_fWeight);
            }
        }
    }
    return 0;
}

}  // namespace NOX

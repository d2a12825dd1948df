/*
 * Moves, converts and samples a track whose keys hold a rotation, two inner quaternions that shape
 * the segment starting at the key, and a translation with its tangent. The inner quaternions are
 * rotations in the same space as the key's own, so each change to the rotation is made to all
 * three, or the path between keys would warp. No Euler angles are involved, so nothing is
 * converted.
 */
#include "Engine/Animation/CQuaternionCubicAnimTrack.h"

#include "Core/NoxNew.h"
#include "Engine/Animation/AnimTrackMath.h"

namespace NOX {

IAnimTrack* CQuaternionCubicAnimTrack::Create() { return NOX_NEW CQuaternionCubicAnimTrack; }

unsigned int CQuaternionCubicAnimTrack::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = TAnimTrackKeyFramed<SQuaternionCubicKeyFrame>::Serialize(archive);
    return SERIALIZE_END(archive, total, start, this);
}

void CQuaternionCubicAnimTrack::Transform(const SAnimSRT& x) {
    for (KeyFrame& key : m_KeyFrames) {
        key.m_qRotation = x.m_qRotation * key.m_qRotation;
        key.m_qFirstInner = x.m_qRotation * key.m_qFirstInner;
        key.m_qSecondInner = x.m_qRotation * key.m_qSecondInner;
        key.m_vTranslation = MovedPoint(x, key.m_vTranslation);
        key.m_vTranslationTangent = Rotated(x.m_qRotation, key.m_vTranslationTangent);
    }
}

void CQuaternionCubicAnimTrack::PreTransform(const SAnimSRT& x) {
    for (KeyFrame& key : m_KeyFrames) {
        // The translation comes first because it needs the key's rotation from before the next
        // line changes it.
        key.m_vTranslation += Rotated(key.m_qRotation, x.m_vTranslation);
        key.m_qRotation = key.m_qRotation * x.m_qRotation;
        key.m_qFirstInner = key.m_qFirstInner * x.m_qRotation;
        key.m_qSecondInner = key.m_qSecondInner * x.m_qRotation;
    }
}

void CQuaternionCubicAnimTrack::ChangeCoordSystemType(const GMatrix& a, const GMatrix& b) {
    for (KeyFrame& key : m_KeyFrames) {
        // Rotations need both matrices for the change of basis; translations and their tangents
        // are plain vectors and take only the first.
        key.m_qRotation = ChangedBasis(key.m_qRotation, a, b);
        key.m_qFirstInner = ChangedBasis(key.m_qFirstInner, a, b);
        key.m_qSecondInner = ChangedBasis(key.m_qSecondInner, a, b);
        key.m_vTranslation = TimesUpper3x3(key.m_vTranslation, a);
        key.m_vTranslationTangent = TimesUpper3x3(key.m_vTranslationTangent, a);
    }
}

// The rotation blends the slerp between the keys with the slerp between the segment's
// two inner quaternions by 2u(1 - u): the inner pair pulls hardest mid-segment.
void CQuaternionCubicAnimTrack::CalculateAnimSRT(SAnimSRT& sample, float time) const {
    const KeyFrame* lower;
    const KeyFrame* upper;
    float u;
    if (!FindKeys(sample, time, lower, upper, u)) return;
    const GQuaternion outer = AnimSlerp(lower->m_qRotation, upper->m_qRotation, u);
    // Both inner quaternions come from the lower key; those of the upper key belong to the next
    // segment.
    const GQuaternion inner = AnimSlerp(lower->m_qFirstInner, lower->m_qSecondInner, u);
    // The weight is 0 at u = 0 and u = 1, so the path passes exactly through the keys' rotations;
    // it is 0.375 at u = 0.25 and peaks at 0.5 mid-segment.
    sample.m_qRotation = AnimSlerp(outer, inner, 2.0f * u * (1.0f - u));
    sample.m_vTranslation = SHermiteWeights(u).Blend(lower->m_vTranslation, upper->m_vTranslation,
                                                     lower->m_vTranslationTangent, upper->m_vTranslationTangent);
}

}  // namespace NOX

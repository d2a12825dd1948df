/*
 * Moves, converts and samples an Euler-angle track with straight blends between neighbouring keys.
 * Moving a key goes through quaternions and back to angles, because rotations do not combine by
 * adding angles; sampling blends the angles first and converts afterwards.
 */
#include "Engine/Animation/CEulerLinearAnimTrack.h"

#include "Core/NoxNew.h"
#include "Engine/Animation/AnimTrackMath.h"

namespace NOX {

IAnimTrack* CEulerLinearAnimTrack::Create() { return NOX_NEW CEulerLinearAnimTrack; }

unsigned int CEulerLinearAnimTrack::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = TEulerAnimTrack<SEulerLinearKeyFrame>::Serialize(archive);
    return SERIALIZE_END(archive, total, start, this);
}

void CEulerLinearAnimTrack::Transform(const SAnimSRT& x) {
    for (KeyFrame& key : m_KeyFrames) {
        key.m_vRotation = TransformedEuler(x.m_qRotation, key.m_vRotation);
        key.m_vTranslation = MovedPoint(x, key.m_vTranslation);
    }
}

void CEulerLinearAnimTrack::PreTransform(const SAnimSRT& x) {
    for (KeyFrame& key : m_KeyFrames) {
        const GQuaternion qk = ToQuaternion(key.m_vRotation);
        key.m_vRotation = ToEuler(qk * x.m_qRotation);
        key.m_vTranslation += Rotated(qk, x.m_vTranslation);
    }
}

void CEulerLinearAnimTrack::ChangeCoordSystemType(const GMatrix& a, const GMatrix&) {
    // The rotation order belongs to the whole track, so it changes once, outside the loop. Each
    // key's angles take the same matrix: one that swaps y and z turns (1, 2, 3) into (1, 3, 2).
    ChangeRotationOrder(a);
    for (KeyFrame& key : m_KeyFrames) {
        key.m_vRotation = TimesUpper3x3(key.m_vRotation, a);
        key.m_vTranslation = TimesUpper3x3(key.m_vTranslation, a);
    }
}

void CEulerLinearAnimTrack::CalculateAnimSRT(SAnimSRT& sample, float time) const {
    const KeyFrame* lower;
    const KeyFrame* upper;
    float u;
    if (!FindKeys(sample, time, lower, upper, u)) return;
    // Angles are not wrapped: from 3 to -3, u = 0.5 gives 0, the long way round.
    sample.m_qRotation = ToQuaternion(AnimLerp(lower->m_vRotation, upper->m_vRotation, u));
    sample.m_vTranslation = AnimLerp(lower->m_vTranslation, upper->m_vTranslation, u);
}

}  // namespace NOX

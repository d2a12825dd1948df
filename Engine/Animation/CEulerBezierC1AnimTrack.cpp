/*
 * Moves, converts and samples the keys of an Euler-angle track whose segments are cubic Bezier
 * curves. Each key stores its value and one out-handle; the in-handle is worked out only while
 * sampling, so the methods that change keys must carry value and handle alike, or the curve bends
 * on both sides of the key. Key times stay as they are. Sampling blends the angles as plain
 * numbers and makes the quaternion last.
 */
#include "Engine/Animation/CEulerBezierC1AnimTrack.h"

#include "Core/NoxNew.h"
#include "Engine/Animation/AnimTrackMath.h"

namespace NOX {

IAnimTrack* CEulerBezierC1AnimTrack::Create() { return NOX_NEW CEulerBezierC1AnimTrack; }

unsigned int CEulerBezierC1AnimTrack::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = TEulerAnimTrack<SEulerBezierC1KeyFrame>::Serialize(archive);
    // This word follows the keys, so the order of the two steps is part of the archive layout:
    // dropping or moving it would make existing archives read out of step.
    if (archive.IsWalking()) total += archive >> m_uiReserved;
    return SERIALIZE_END(archive, total, start, this);
}

// Handles are points: they move like the values.
void CEulerBezierC1AnimTrack::Transform(const SAnimSRT& x) {
    for (KeyFrame& key : m_KeyFrames) {
        key.m_vRotation = TransformedEuler(x.m_qRotation, key.m_vRotation);
        key.m_vRotationOutHandle = TransformedEuler(x.m_qRotation, key.m_vRotationOutHandle);
        key.m_vTranslation = MovedPoint(x, key.m_vTranslation);
        key.m_vTranslationOutHandle = MovedPoint(x, key.m_vTranslationOutHandle);
    }
}

// The translation handle moves with the key's rotation, not the handle's.
void CEulerBezierC1AnimTrack::PreTransform(const SAnimSRT& x) {
    for (KeyFrame& key : m_KeyFrames) {
        const GQuaternion qk = ToQuaternion(key.m_vRotation);
        const GVector3 offset = Rotated(qk, x.m_vTranslation);
        key.m_vRotation = ToEuler(qk * x.m_qRotation);
        key.m_vRotationOutHandle = PreTransformedEuler(key.m_vRotationOutHandle, x.m_qRotation);
        // One offset for value and handle keeps the mirror: 2(v + o) - (h + o) is the old
        // in-handle plus o.
        key.m_vTranslation += offset;
        key.m_vTranslationOutHandle += offset;
    }
}

void CEulerBezierC1AnimTrack::ChangeCoordSystemType(const GMatrix& a, const GMatrix&) {
    ChangeRotationOrder(a);
    for (KeyFrame& key : m_KeyFrames) {
        key.m_vRotation = TimesUpper3x3(key.m_vRotation, a);
        key.m_vRotationOutHandle = TimesUpper3x3(key.m_vRotationOutHandle, a);
        key.m_vTranslation = TimesUpper3x3(key.m_vTranslation, a);
        key.m_vTranslationOutHandle = TimesUpper3x3(key.m_vTranslationOutHandle, a);
    }
}

// Control points: the lower value, its out-handle, the upper key's in-handle (its
// out-handle mirrored through its value) and the upper value.
void CEulerBezierC1AnimTrack::CalculateAnimSRT(SAnimSRT& sample, float time) const {
    const KeyFrame* lower;
    const KeyFrame* upper;
    float u;
    if (!FindKeys(sample, time, lower, upper, u)) return;
    const SBezierWeights b(u);
    // With an upper value of 10 and an out-handle of 13 the in-handle is 7, so the curve arrives
    // at the key along the line on which the next segment leaves it.
    sample.m_qRotation = ToQuaternion(b.Blend(lower->m_vRotation, lower->m_vRotationOutHandle,
                                              2.0f * upper->m_vRotation - upper->m_vRotationOutHandle, upper->m_vRotation));
    sample.m_vTranslation =
        b.Blend(lower->m_vTranslation, lower->m_vTranslationOutHandle,
                2.0f * upper->m_vTranslation - upper->m_vTranslationOutHandle, upper->m_vTranslation);
}

}  // namespace NOX

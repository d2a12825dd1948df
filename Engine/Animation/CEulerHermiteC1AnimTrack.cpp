/*
 * Moves, converts and samples the keys of an Euler-angle track on cubic Hermite curves. The
 * tangent stored in a key serves the segment that ends there and the one that starts there, so
 * every change to a key shapes both. Angles have no simple rule for turning a tangent, so the
 * moving methods go through quaternions and take differences, while sampling blends angles and
 * converts the result once.
 */
#include "Engine/Animation/CEulerHermiteC1AnimTrack.h"

#include "Core/NoxNew.h"
#include "Engine/Animation/AnimTrackMath.h"

namespace NOX {

IAnimTrack* CEulerHermiteC1AnimTrack::Create() { return NOX_NEW CEulerHermiteC1AnimTrack; }

unsigned int CEulerHermiteC1AnimTrack::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = TEulerAnimTrack<SEulerHermiteC1KeyFrame>::Serialize(archive);
    return SERIALIZE_END(archive, total, start, this);
}

// A rotation tangent is carried as the difference between the moved rotation and the
// moved point one tangent away from the key; a translation tangent is a direction and
// is only turned.
void CEulerHermiteC1AnimTrack::Transform(const SAnimSRT& x) {
    for (KeyFrame& key : m_KeyFrames) {
        const GVector3 moved = TransformedEuler(x.m_qRotation, key.m_vRotation);
        // The old angles are needed here to find the tangent's end point, so the key's rotation is
        // overwritten only after this step.
        key.m_vRotationTangent = TransformedEuler(x.m_qRotation, key.m_vRotation + key.m_vRotationTangent) - moved;
        key.m_vRotation = moved;
        key.m_vTranslation = MovedPoint(x, key.m_vTranslation);
        key.m_vTranslationTangent = Rotated(x.m_qRotation, key.m_vTranslationTangent);
    }
}

void CEulerHermiteC1AnimTrack::PreTransform(const SAnimSRT& x) {
    for (KeyFrame& key : m_KeyFrames) {
        const GQuaternion qk = ToQuaternion(key.m_vRotation);
        const GVector3 moved = ToEuler(qk * x.m_qRotation);
        key.m_vRotationTangent = PreTransformedEuler(key.m_vRotation + key.m_vRotationTangent, x.m_qRotation) - moved;
        key.m_vRotation = moved;
        // The offset uses qk, taken from the key before its rotation changed. The translation
        // tangent is left as it was.
        key.m_vTranslation += Rotated(qk, x.m_vTranslation);
    }
}

void CEulerHermiteC1AnimTrack::ChangeCoordSystemType(const GMatrix& a, const GMatrix&) {
    ChangeRotationOrder(a);
    for (KeyFrame& key : m_KeyFrames) {
        key.m_vRotation = TimesUpper3x3(key.m_vRotation, a);
        // This mapping is linear, so a tangent can go through it directly: (r + t)A - rA is tA.
        key.m_vRotationTangent = TimesUpper3x3(key.m_vRotationTangent, a);
        key.m_vTranslation = TimesUpper3x3(key.m_vTranslation, a);
        key.m_vTranslationTangent = TimesUpper3x3(key.m_vTranslationTangent, a);
    }
}

void CEulerHermiteC1AnimTrack::CalculateAnimSRT(SAnimSRT& sample, float time) const {
    const KeyFrame* lower;
    const KeyFrame* upper;
    float u;
    if (!FindKeys(sample, time, lower, upper, u)) return;
    // The weights get u alone and no key times, so tangents count per segment, not per unit of
    // time: a tangent of 4 is a slope of 2 in a segment 2 long, but 1 in one 4 long.
    const SHermiteWeights h(u);
    sample.m_qRotation = ToQuaternion(
        h.Blend(lower->m_vRotation, upper->m_vRotation, lower->m_vRotationTangent, upper->m_vRotationTangent));
    sample.m_vTranslation =
        h.Blend(lower->m_vTranslation, upper->m_vTranslation, lower->m_vTranslationTangent, upper->m_vTranslationTangent);
}

}  // namespace NOX

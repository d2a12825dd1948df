/*
 * Moves, converts and samples a track of quaternion rotations and translations, with no tangents
 * or handles to keep in step. Transform multiplies on the left, applying the change after the
 * key's pose; PreTransform multiplies on the right, applying it before.
 */
#include "Engine/Animation/CQuaternionLinearAnimTrack.h"

#include "Core/NoxNew.h"
#include "Engine/Animation/AnimTrackMath.h"

namespace NOX {

IAnimTrack* CQuaternionLinearAnimTrack::Create() { return NOX_NEW CQuaternionLinearAnimTrack; }

unsigned int CQuaternionLinearAnimTrack::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = TAnimTrackKeyFramed<SQuaternionLinearKeyFrame>::Serialize(archive);
    return SERIALIZE_END(archive, total, start, this);
}

void CQuaternionLinearAnimTrack::Transform(const SAnimSRT& x) {
    for (KeyFrame& key : m_KeyFrames) {
        key.m_qRotation = x.m_qRotation * key.m_qRotation;
        key.m_vTranslation = MovedPoint(x, key.m_vTranslation);
    }
}

void CQuaternionLinearAnimTrack::PreTransform(const SAnimSRT& x) {
    for (KeyFrame& key : m_KeyFrames) {
        // This must precede the rotation update. For a key at (5, 0, 0) turned half round z and a
        // change of offset (1, 0, 0) with the same half turn, the result is (4, 0, 0); in the
        // other order the turns would cancel and give (6, 0, 0).
        key.m_vTranslation += Rotated(key.m_qRotation, x.m_vTranslation);
        key.m_qRotation = key.m_qRotation * x.m_qRotation;
    }
}

void CQuaternionLinearAnimTrack::ChangeCoordSystemType(const GMatrix& a, const GMatrix& b) {
    for (KeyFrame& key : m_KeyFrames) {
        key.m_qRotation = ChangedBasis(key.m_qRotation, a, b);
        key.m_vTranslation = TimesUpper3x3(key.m_vTranslation, a);
    }
}

void CQuaternionLinearAnimTrack::CalculateAnimSRT(SAnimSRT& sample, float time) const {
    const KeyFrame* lower;
    const KeyFrame* upper;
    float u;
    if (!FindKeys(sample, time, lower, upper, u)) return;
    sample.m_qRotation = AnimSlerp(lower->m_qRotation, upper->m_qRotation, u);
    sample.m_vTranslation = AnimLerp(lower->m_vTranslation, upper->m_vTranslation, u);
}

}  // namespace NOX

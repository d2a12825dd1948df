/*
 * Stores a single rotation and translation and hands them out whatever the time. The transform
 * methods rewrite the stored pair in place, so each call builds on the earlier ones.
 */
#include "Engine/Animation/CConstantAnimTrack.h"

#include "Core/GArchive.h"
#include "Core/NoxNew.h"
#include "Engine/Animation/AnimTrackMath.h"

namespace NOX {

// The translation is set too: a track made in code and evaluated before it is given a
// value would otherwise hand out whatever the heap held.
CConstantAnimTrack::CConstantAnimTrack() : m_qRotation(0.0f, 0.0f, 0.0f, 0.0f), m_vTranslation(0.0f, 0.0f, 0.0f) {}

IAnimTrack* CConstantAnimTrack::Create() { return NOX_NEW CConstantAnimTrack; }

unsigned int CConstantAnimTrack::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = IAnimTrack::Serialize(archive);
    if (archive.IsWalking()) {
        total += archive >> m_qRotation;
        total += archive >> m_vTranslation;
    }
    return SERIALIZE_END(archive, total, start, this);
}

// Applies x after the track's own motion, so the stored translation is moved as a point by x.
void CConstantAnimTrack::Transform(const SAnimSRT& x) {
    m_qRotation = x.m_qRotation * m_qRotation;
    m_vTranslation = MovedPoint(x, m_vTranslation);
}

void CConstantAnimTrack::PreTransform(const SAnimSRT& x) {
    // The old rotation is kept because x's translation must be turned by it, not by the product.
    // With an identity rotation, translation (1, 0, 0) and x's (0, 2, 0) give (1, 2, 0).
    const GQuaternion before = m_qRotation;
    m_qRotation = before * x.m_qRotation;
    m_vTranslation += Rotated(before, x.m_vTranslation);
}

void CConstantAnimTrack::ChangeCoordSystemType(const GMatrix& a, const GMatrix& b) {
    m_qRotation = ChangedBasis(m_qRotation, a, b);
    m_vTranslation = TimesUpper3x3(m_vTranslation, a);
}

void CConstantAnimTrack::CalculateAnimSRT(SAnimSRT& sample, float) const {
    sample.m_qRotation = m_qRotation;
    sample.m_vTranslation = m_vTranslation;
}

}  // namespace NOX

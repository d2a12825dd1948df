// One animated transform sample: a rotation, a translation and a scale. Tracks write the
// rotation and the translation and leave the scale as the caller's record holds it: only
// a blend of several samples carries a scale.
#pragma once
#include "Core/GQuaternion.h"
#include "Core/GVector3.h"

namespace NOX {

// Records holding a quaternion are 16-byte aligned (blend results are arrays of them).
struct alignas(16) SAnimSRT {
    GQuaternion m_qRotation;
    GVector3 m_vTranslation;
    GVector3 m_vScale;

    // The sample a track is evaluated from when nothing else is given: rotation
    // (0, 0, 0, 1), translation 0, scale 1.
    static SAnimSRT Identity() {
        SAnimSRT s;
        s.m_qRotation = GQuaternion(0.0f, 0.0f, 0.0f, 1.0f);
        s.m_vTranslation = GVector3(0.0f, 0.0f, 0.0f);
        s.m_vScale = GVector3(1.0f, 1.0f, 1.0f);
        return s;
    }
};

static_assert(sizeof(SAnimSRT) == 48, "a sample is 40 bytes of fields padded to 48");

}  // namespace NOX

// The key records of the key-framed animation tracks, as they lie in archive images: flat
// arrays of fixed-size records that hold no pointers, the time always last. Every vector
// is three floats x, y, z; Euler rotations are angles in radians about X, Y and Z.
#pragma once
#include <cstddef>

#include "Core/GQuaternion.h"
#include "Core/GVector3.h"
#include "Platform/Types.h"

namespace NOX {

struct SEulerLinearKeyFrame {
    GVector3 m_vRotation;
    GVector3 m_vTranslation;
    float m_fTime;
};

// One tangent serves both sides of the key; tangents are per unit of the segment's
// parameter, not per second.
struct SEulerHermiteC1KeyFrame {
    GVector3 m_vRotation;
    GVector3 m_vRotationTangent;
    GVector3 m_vTranslation;
    GVector3 m_vTranslationTangent;
    float m_fTime;
};

// The out-handles are points. The in-handle is not stored: it is the out-handle mirrored
// through the key's value, 2 value - out-handle.
struct SEulerBezierC1KeyFrame {
    GVector3 m_vRotation;
    GVector3 m_vRotationOutHandle;
    GVector3 m_vTranslation;
    GVector3 m_vTranslationOutHandle;
    float m_fTime;
};

// Each component of each vector has handles of its own in value and in time: a free
// Bezier curve in (time, value) per component.
struct SEulerBezierC0Point3KeyFrame {
    GVector3 m_vRotation;
    GVector3 m_vRotationInHandle;
    GVector3 m_vRotationOutHandle;
    GVector3 m_vTranslation;
    GVector3 m_vTranslationInHandle;
    GVector3 m_vTranslationOutHandle;
    GVector3 m_vRotationInTimes;
    GVector3 m_vRotationOutTimes;
    GVector3 m_vTranslationInTimes;
    GVector3 m_vTranslationOutTimes;
    float m_fTime;
};

struct alignas(16) SQuaternionLinearKeyFrame {
    GQuaternion m_qRotation;
    GVector3 m_vTranslation;
    float m_fTime;
};

// The two inner control quaternions belong to the segment that starts at this key; the
// last key's pair has no effect.
struct alignas(16) SQuaternionCubicKeyFrame {
    GQuaternion m_qRotation;
    GQuaternion m_qFirstInner;
    GQuaternion m_qSecondInner;
    GVector3 m_vTranslation;
    GVector3 m_vTranslationTangent;
    float m_fTime;
    u32 m_uiPadding;
};

static_assert(sizeof(SEulerLinearKeyFrame) == 28 && offsetof(SEulerLinearKeyFrame, m_fTime) == 24, "key layout");
static_assert(sizeof(SEulerHermiteC1KeyFrame) == 52 && offsetof(SEulerHermiteC1KeyFrame, m_fTime) == 48, "key layout");
static_assert(sizeof(SEulerBezierC1KeyFrame) == 52 && offsetof(SEulerBezierC1KeyFrame, m_fTime) == 48, "key layout");
static_assert(sizeof(SEulerBezierC0Point3KeyFrame) == 124 && offsetof(SEulerBezierC0Point3KeyFrame, m_fTime) == 120,
              "key layout");
static_assert(sizeof(SQuaternionLinearKeyFrame) == 32 && offsetof(SQuaternionLinearKeyFrame, m_fTime) == 28,
              "key layout");
static_assert(sizeof(SQuaternionCubicKeyFrame) == 80 && offsetof(SQuaternionCubicKeyFrame, m_fTime) == 72,
              "key layout");

}  // namespace NOX

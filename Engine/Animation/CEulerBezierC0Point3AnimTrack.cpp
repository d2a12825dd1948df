#include "Engine/Animation/CEulerBezierC0Point3AnimTrack.h"

#include "Core/CubicSolver.h"
#include "Core/NoxNew.h"
#include "Engine/Animation/AnimTrackMath.h"

namespace NOX {

namespace {

float Component(const GVector3& v, unsigned int c) { return c == 0 ? v.x : (c == 1 ? v.y : v.z); }

// The parameter where the time curve from t0 (out-handle time h0) to t1 (in-handle time
// h1) reaches time: the first root of the cubic in [0, 1], else u.
float CurveParameter(float t0, float h0, float h1, float t1, float time, float u) {
    const float a3 = -t0 + 3.0f * h0 - 3.0f * h1 + t1;
    const float a2 = 3.0f * t0 - 6.0f * h0 + 3.0f * h1;
    const float a1 = -3.0f * t0 + 3.0f * h0;
    const float a0 = t0;
    float roots[3];
    const int n = SolveCubicEquation(a3, a2, a1, a0 - time, roots);
    for (int i = 0; i < n; ++i) {
        if (roots[i] >= 0.0f && roots[i] <= 1.0f) return roots[i];
    }
    return u;
}

// One component's value on the curve from the lower value (out-handle p1) to the upper
// value (in-handle p2) at s.
float CurveValue(float p0, float p1, float p2, float p3, float s) {
    const float v = 1.0f - s;
    return v * v * v * p0 + 3.0f * s * v * v * p1 + 3.0f * s * s * v * p2 + s * s * s * p3;
}

GVector3 CurveValues(const GVector3& p0, const GVector3& p1, const GVector3& p2, const GVector3& p3,
                     const float* params) {
    float out[3];
    for (unsigned int c = 0; c < 3; ++c) {
        out[c] = CurveValue(Component(p0, c), Component(p1, c), Component(p2, c), Component(p3, c), params[c]);
    }
    return GVector3(out);
}

}  // namespace

IAnimTrack* CEulerBezierC0Point3AnimTrack::Create() { return NOX_NEW CEulerBezierC0Point3AnimTrack; }

unsigned int CEulerBezierC0Point3AnimTrack::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = TEulerAnimTrack<SEulerBezierC0Point3KeyFrame>::Serialize(archive);
    return SERIALIZE_END(archive, total, start, this);
}

// Handle values are points and move like the values; handle times stay.
void CEulerBezierC0Point3AnimTrack::Transform(const SAnimSRT& x) {
    const GQuaternion& xq = x.m_qRotation;
    for (KeyFrame& key : m_KeyFrames) {
        key.m_vRotation = TransformedEuler(xq, key.m_vRotation);
        key.m_vRotationInHandle = TransformedEuler(xq, key.m_vRotationInHandle);
        key.m_vRotationOutHandle = TransformedEuler(xq, key.m_vRotationOutHandle);
        key.m_vTranslation = MovedPoint(x, key.m_vTranslation);
        key.m_vTranslationInHandle = MovedPoint(x, key.m_vTranslationInHandle);
        key.m_vTranslationOutHandle = MovedPoint(x, key.m_vTranslationOutHandle);
    }
}

// Translation handles move with the key's rotation, not their own.
void CEulerBezierC0Point3AnimTrack::PreTransform(const SAnimSRT& x) {
    const GQuaternion& xq = x.m_qRotation;
    for (KeyFrame& key : m_KeyFrames) {
        const GQuaternion qk = ToQuaternion(key.m_vRotation);
        const GVector3 offset = Rotated(qk, x.m_vTranslation);
        key.m_vRotation = ToEuler(qk * xq);
        key.m_vRotationInHandle = PreTransformedEuler(key.m_vRotationInHandle, xq);
        key.m_vRotationOutHandle = PreTransformedEuler(key.m_vRotationOutHandle, xq);
        key.m_vTranslation += offset;
        key.m_vTranslationInHandle += offset;
        key.m_vTranslationOutHandle += offset;
    }
}

// Handle times follow their component's axis with their own sign.
void CEulerBezierC0Point3AnimTrack::ChangeCoordSystemType(const GMatrix& a, const GMatrix&) {
    ChangeRotationOrder(a);
    for (KeyFrame& key : m_KeyFrames) {
        key.m_vRotation = TimesUpper3x3(key.m_vRotation, a);
        key.m_vRotationInHandle = TimesUpper3x3(key.m_vRotationInHandle, a);
        key.m_vRotationOutHandle = TimesUpper3x3(key.m_vRotationOutHandle, a);
        key.m_vTranslation = TimesUpper3x3(key.m_vTranslation, a);
        key.m_vTranslationInHandle = TimesUpper3x3(key.m_vTranslationInHandle, a);
        key.m_vTranslationOutHandle = TimesUpper3x3(key.m_vTranslationOutHandle, a);
        key.m_vRotationInTimes = TimesAbsUpper3x3(key.m_vRotationInTimes, a);
        key.m_vRotationOutTimes = TimesAbsUpper3x3(key.m_vRotationOutTimes, a);
        key.m_vTranslationInTimes = TimesAbsUpper3x3(key.m_vTranslationInTimes, a);
        key.m_vTranslationOutTimes = TimesAbsUpper3x3(key.m_vTranslationOutTimes, a);
    }
}

bool CEulerBezierC0Point3AnimTrack::SelectInterpolationDataPoint3(SInterpolationDataPoint3& data, float time) const {
    const KeyFrame* lower;
    const KeyFrame* upper;
    float u;
    if (!FindKeys(time, lower, upper, u)) return false;
    data.m_pLower = lower;
    data.m_pUpper = upper;
    for (unsigned int c = 0; c < 3; ++c) {
        data.m_afRotationParams[c] = u;
        data.m_afTranslationParams[c] = u;
    }
    // At or past the last key the two keys are one, and on a key the time is the lower
    // key's: s = 0, that key's value, without asking the cubic. Its roots there include
    // 0, but others in [0, 1] may come first (at the last key 0, 1 and one between, in an
    // order rounding decides), and 0 itself may come back a rounding below 0.
    if (lower == upper || u == 0.0f) return true;
    const float t0 = lower->m_fTime;
    const float t1 = upper->m_fTime;
    for (unsigned int c = 0; c < 3; ++c) {
        data.m_afRotationParams[c] = CurveParameter(t0, Component(lower->m_vRotationOutTimes, c),
                                                    Component(upper->m_vRotationInTimes, c), t1, time, u);
        data.m_afTranslationParams[c] = CurveParameter(t0, Component(lower->m_vTranslationOutTimes, c),
                                                       Component(upper->m_vTranslationInTimes, c), t1, time, u);
    }
    return true;
}

void CEulerBezierC0Point3AnimTrack::CalculateAnimSRT(SAnimSRT& sample, float time) const {
    SInterpolationDataPoint3 data;
    if (!SelectInterpolationDataPoint3(data, ClampTime(time))) {
        SetIdentityPose(sample);
        return;
    }
    const KeyFrame& lower = *data.m_pLower;
    const KeyFrame& upper = *data.m_pUpper;
    sample.m_qRotation = ToQuaternion(CurveValues(lower.m_vRotation, lower.m_vRotationOutHandle,
                                                  upper.m_vRotationInHandle, upper.m_vRotation, data.m_afRotationParams));
    sample.m_vTranslation = CurveValues(lower.m_vTranslation, lower.m_vTranslationOutHandle,
                                        upper.m_vTranslationInHandle, upper.m_vTranslation, data.m_afTranslationParams);
}

}  // namespace NOX

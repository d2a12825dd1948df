#include "CurveLib/CQW_HermiteCurveCalculator.h"

#include <cmath>

float fDelta2Thresh = 0.0001f;

namespace {

// The piece from t0 to t1 cannot be halved any further in float.
bool IsIndivisible(float t0, float m, float t1) { return !(m > t0 && m < t1); }

// Walks the chords from left to right until the summed length reaches the target.
// True (with *result set) once it is reached.
bool WalkChords(const CQW_HermiteCurvePoint& p0, const CQW_HermiteCurvePoint& p1, float t0, float t1,
                const NOX::GVector3& a, const NOX::GVector3& b, float length, float& walked, float* result) {
    const float d2 = (b - a).Length2();
    const float m = (t0 + t1) * 0.5f;
    if (d2 <= fDelta2Thresh || IsIndivisible(t0, m, t1)) {
        walked += std::sqrt(d2);
        if (walked >= length) {
            *result = t0;
            return true;
        }
        return false;
    }
    const NOX::GVector3 mid = CQW_HermiteCurveCalculator::CalculatePoint(p0, p1, m);
    return WalkChords(p0, p1, t0, m, a, mid, length, walked, result) ||
           WalkChords(p0, p1, m, t1, mid, b, length, walked, result);
}

}  // namespace

NOX::GVector3 CQW_HermiteCurveCalculator::CalculatePoint(const CQW_HermiteCurvePoint& p0,
                                                         const CQW_HermiteCurvePoint& p1, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float h10 = t3 - 2.0f * t2 + t;
    const float h01 = -2.0f * t3 + 3.0f * t2;
    const float h11 = t3 - t2;
    return p0.m_vPosition * h00 + p0.m_vTangent * h10 + p1.m_vPosition * h01 + p1.m_vTangent * h11;
}

float CQW_HermiteCurveCalculator::CalculateLengthPrecalculated(const CQW_HermiteCurvePoint& p0,
                                                               const CQW_HermiteCurvePoint& p1, float t0, float t1,
                                                               const NOX::GVector3& a, const NOX::GVector3& b,
                                                               void* user) {
    const float d2 = (b - a).Length2();
    const float m = (t0 + t1) * 0.5f;
    if (d2 <= fDelta2Thresh || IsIndivisible(t0, m, t1)) return std::sqrt(d2);
    const NOX::GVector3 mid = CalculatePoint(p0, p1, m);
    return CalculateLengthPrecalculated(p0, p1, t0, m, a, mid, user) +
           CalculateLengthPrecalculated(p0, p1, m, t1, mid, b, user);
}

float CQW_HermiteCurveCalculator::CalculateTimeFromLen(const CQW_HermiteCurvePoint& p0,
                                                       const CQW_HermiteCurvePoint& p1, float t0, float t1,
                                                       const NOX::GVector3& a, const NOX::GVector3& b, float length,
                                                       float& walked) {
    walked = 0.0f;
    float result = t1;
    WalkChords(p0, p1, t0, t1, a, b, length, walked, &result);
    return result;
}

float CQW_HermiteCurveCalculator::CalculateLength(const CQW_HermiteCurvePoint& p0, const CQW_HermiteCurvePoint& p1) {
    return CalculateLengthPrecalculated(p0, p1, 0.0f, 1.0f, p0.m_vPosition, p1.m_vPosition);
}

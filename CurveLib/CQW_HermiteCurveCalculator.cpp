/*
 * Evaluates cubic Hermite segments and measures them by recursive halving. The three recursive
 * walks share one stopping test, so over the same parameters they cut the same chords, from left
 * to right. The positions at a piece's ends are handed down, so a halving evaluates only the
 * middle point. One walk sums the chords, one stops at a single length, and one serves a whole
 * list of lengths in a single pass.
 */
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
        // The chord is added before the test, so walked includes the whole chord that reaches the
        // length, although the result is that chord's start.
        walked += std::sqrt(d2);
        if (walked >= length) {
            *result = t0;
            return true;
        }
        return false;
    }
    const NOX::GVector3 mid = CQW_HermiteCurveCalculator::CalculatePoint(p0, p1, m);
    // Once the left half reaches the length, the right half is not walked and walked keeps its
    // value.
    return WalkChords(p0, p1, t0, m, a, mid, length, walked, result) ||
           WalkChords(p0, p1, m, t1, mid, b, length, walked, result);
}

// The lengths still to reach, and the parameters found for those reached.
struct STargets {
    const float* lengths;
    int count;
    // Index of the first target still without a parameter.
    int next;
    // Summed length of the chords already passed, without the current one.
    float walked;
    float* times;
};

// Walks every chord from left to right, giving each target its parameter in the chord
// that reaches it.
void WalkTargets(const CQW_HermiteCurvePoint& p0, const CQW_HermiteCurvePoint& p1, float t0, float t1,
                 const NOX::GVector3& a, const NOX::GVector3& b, STargets& targets) {
    if (targets.next >= targets.count) return;
    const float d2 = (b - a).Length2();
    const float m = (t0 + t1) * 0.5f;
    if (d2 <= fDelta2Thresh || IsIndivisible(t0, m, t1)) {
        const float chord = std::sqrt(d2);
        // One chord can reach several targets. The first one not reached ends the loop, which is
        // why the lengths have to be in increasing order.
        for (; targets.next < targets.count && targets.walked + chord >= targets.lengths[targets.next]; ++targets.next) {
            // With walked 0.015, a chord of 0.008 from t 0.5 to 0.504 and a target of 0.02, into
            // is 0.625 and the parameter 0.5025. A chord of no length gives its start instead of
            // dividing by zero.
            const float into = chord > 0.0f ? (targets.lengths[targets.next] - targets.walked) / chord : 0.0f;
            targets.times[targets.next] = t0 + (t1 - t0) * std::fmin(std::fmax(into, 0.0f), 1.0f);
        }
        targets.walked += chord;
        return;
    }
    const NOX::GVector3 mid = CQW_HermiteCurveCalculator::CalculatePoint(p0, p1, m);
    WalkTargets(p0, p1, t0, m, a, mid, targets);
    WalkTargets(p0, p1, m, t1, mid, b, targets);
}

}  // namespace

NOX::GVector3 CQW_HermiteCurveCalculator::CalculatePoint(const CQW_HermiteCurvePoint& p0,
                                                         const CQW_HermiteCurvePoint& p1, float t) {
    // At t 0 only h00 is nonzero and at t 1 only h01, both 1, so the curve meets its end
    // positions. At t 0.5 the weights h00, h10, h01 and h11 are 0.5, 0.125, 0.5 and -0.125.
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
    // At a threshold of 0.0001 a straight, evenly run piece of 0.03 units is halved twice, as
    // 0.03² and 0.015² are above it, and ends as four chords of 0.0075.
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
    // Stays t1 when the walk ends before reaching the length.
    float result = t1;
    WalkChords(p0, p1, t0, t1, a, b, length, walked, &result);
    return result;
}

float CQW_HermiteCurveCalculator::CalculateLength(const CQW_HermiteCurvePoint& p0, const CQW_HermiteCurvePoint& p1) {
    return CalculateLengthPrecalculated(p0, p1, 0.0f, 1.0f, p0.m_vPosition, p1.m_vPosition);
}

void CQW_HermiteCurveCalculator::CalculateTimesFromLens(const CQW_HermiteCurvePoint& p0,
                                                       const CQW_HermiteCurvePoint& p1, const float* lengths,
                                                       int count, float* times) {
    if (!lengths || !times || count <= 0) return;
    STargets targets{lengths, count, 0, 0.0f, times};
    WalkTargets(p0, p1, 0.0f, 1.0f, p0.m_vPosition, p1.m_vPosition, targets);
    for (int k = targets.next; k < count; ++k) times[k] = 1.0f;
}

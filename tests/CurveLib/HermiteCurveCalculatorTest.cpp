// The Hermite segment maths: points, arc lengths by chords, parameters from lengths.
#include <gtest/gtest.h>

#include <cmath>

#include "CurveLib/CQW_HermiteCurveCalculator.h"
#include "tests/CurveLib/CurveTestSupport.h"

using namespace CurveTest;

namespace {

typedef CQW_HermiteCurveCalculator Calc;

CQW_HermiteCurvePoint Point(const GVector3& position, const GVector3& tangent) {
    CQW_HermiteCurvePoint p;
    p.m_vPosition = position;
    p.m_vTangent = tangent;
    return p;
}

}  // namespace

TEST(HermiteCurveCalculatorTest, PointFollowsTheHermiteBasis) {
    const CQW_HermiteCurvePoint p0 = Point(GVector3(1, 2, 3), GVector3(4, 0, -4));
    const CQW_HermiteCurvePoint p1 = Point(GVector3(9, -2, 5), GVector3(0, 8, 2));
    EXPECT_EQ(Calc::CalculatePoint(p0, p1, 0.0f), p0.m_vPosition);
    EXPECT_EQ(Calc::CalculatePoint(p0, p1, 1.0f), p1.m_vPosition);
    // At t = 0.5: P0/2 + T0/8 + P1/2 - T1/8.
    const GVector3 half = Calc::CalculatePoint(p0, p1, 0.5f);
    EXPECT_EQ(half, GVector3(5.5f, -1.0f, 3.25f));
}

TEST(HermiteCurveCalculatorTest, StraightSegmentWithZeroTangentsMeasuresItsChord) {
    struct Case {
        GVector3 a, b;
    };
    const Case cases[] = {
        {GVector3(0, 0, 0), GVector3(3, 0, 4)},
        {GVector3(-2, 1, 0), GVector3(14, 1, 0)},
        {GVector3(0, 0, 0), GVector3(0.005f, 0, 0)},  // one chord below the threshold
        {GVector3(7, 7, 7), GVector3(7, 7, 7)},
    };
    for (const Case& c : cases) {
        const CQW_HermiteCurvePoint p0 = Point(c.a, GVector3::ZERO), p1 = Point(c.b, GVector3::ZERO);
        EXPECT_EQ(Calc::CalculateLength(p0, p1), (c.b - c.a).Length()) << c.b.x;
    }
}

TEST(HermiteCurveCalculatorTest, CurvedLengthMatchesAFinePolyline) {
    Writer::SNode a = Node(GVector3(0, 0, 0), GVector3(30, 10, 0), {});
    Writer::SNode b = Node(GVector3(20, 0, 15), GVector3(0, -10, 40), {});
    const CQW_HermiteCurvePoint p0 = Point(a.position, a.tangent), p1 = Point(b.position, b.tangent);
    EXPECT_NEAR(Calc::CalculateLength(p0, p1), ReferenceLength(a, b), 1e-3);
}

TEST(HermiteCurveCalculatorTest, ParameterFromLengthIsTheStartOfTheChordThatReachesIt) {
    const CQW_HermiteCurvePoint p0 = Point(GVector3(0, 0, 0), GVector3(10, 0, 10));
    const CQW_HermiteCurvePoint p1 = Point(GVector3(10, 0, 10), GVector3(10, 0, -10));
    const float whole = Calc::CalculateLength(p0, p1);
    for (float fraction : {0.0f, 0.1f, 0.5f, 0.9f}) {
        const float target = whole * fraction;
        float walked = -1.0f;
        const float t = Calc::CalculateTimeFromLen(p0, p1, 0.0f, 1.0f, p0.m_vPosition, p1.m_vPosition, target, walked);
        EXPECT_GE(walked, target);
        EXPECT_LE(walked, target + 0.0101f);
        // The length up to t is what was walked before the last chord.
        const float before = Calc::CalculateLengthPrecalculated(p0, p1, 0.0f, t, p0.m_vPosition,
                                                                Calc::CalculatePoint(p0, p1, t));
        EXPECT_NEAR(before, target, 0.011f) << fraction;
        EXPECT_LE(before, target + 1e-4f) << fraction;
    }
    float walked = 0.0f;
    EXPECT_EQ(Calc::CalculateTimeFromLen(p0, p1, 0.0f, 1.0f, p0.m_vPosition, p1.m_vPosition, whole + 1.0f, walked),
              1.0f);
    EXPECT_NEAR(walked, whole, 1e-3);
}

TEST(HermiteCurveCalculatorTest, SegmentFarFromTheOriginStillEnds) {
    // Positions there are coarser than the 0.01-unit chords: pieces that cannot be halved
    // any further count as straight, where halving them again and again would never
    // end. (The length itself is rough there: the rounding of the points zigzags.)
    const CQW_HermiteCurvePoint p0 = Point(GVector3(3e6f, 0, 0), GVector3(0, 0, 40));
    const CQW_HermiteCurvePoint p1 = Point(GVector3(3e6f + 30, 0, 30), GVector3(40, 0, 0));
    const float length = Calc::CalculateLength(p0, p1);
    EXPECT_TRUE(std::isfinite(length));
    EXPECT_GT(length, 42.0f);
    float walked = 0.0f;
    const float t = Calc::CalculateTimeFromLen(p0, p1, 0.0f, 1.0f, p0.m_vPosition, p1.m_vPosition, 20.0f, walked);
    EXPECT_GT(t, 0.0f);
    EXPECT_LT(t, 1.0f);
    EXPECT_EQ(fDelta2Thresh, 0.0001f);
}

// Many lengths in one walk: each parameter within its chord, so the arc up to it is the
// length asked for; lengths past the segment's end give 1.
TEST(HermiteCurveCalculatorTest, ParametersFromManyLengthsInOneWalk) {
    const CQW_HermiteCurvePoint p0 = Point(GVector3(0, 0, 0), GVector3(10, 0, 10));
    const CQW_HermiteCurvePoint p1 = Point(GVector3(10, 0, 10), GVector3(10, 0, -10));
    const float whole = Calc::CalculateLength(p0, p1);
    const float lengths[] = {0.0f, 0.1f * whole, 0.5f * whole, 0.5f * whole, 0.97f * whole, whole + 1.0f};
    float times[6] = {};
    Calc::CalculateTimesFromLens(p0, p1, lengths, 6, times);
    EXPECT_EQ(times[0], 0.0f);
    for (int k = 1; k < 5; ++k) {
        SCOPED_TRACE(k);
        const float arc = Calc::CalculateLengthPrecalculated(p0, p1, 0.0f, times[k], p0.m_vPosition,
                                                             Calc::CalculatePoint(p0, p1, times[k]));
        EXPECT_NEAR(arc, lengths[k], 1e-3f);
        EXPECT_GE(times[k], times[k - 1]);
    }
    EXPECT_EQ(times[5], 1.0f);
    // On a straight segment of even pace the parameters are the fractions of the length.
    const CQW_HermiteCurvePoint a = Point(GVector3(0, 0, 0), GVector3(10, 0, 0));
    const CQW_HermiteCurvePoint b = Point(GVector3(10, 0, 0), GVector3(10, 0, 0));
    const float tenths[] = {1.0f, 2.5f, 7.0f};
    Calc::CalculateTimesFromLens(a, b, tenths, 3, times);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(times[k], tenths[k] / 10.0f, 1e-5f);
}

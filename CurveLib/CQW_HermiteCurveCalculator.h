// Cubic Hermite segments between two curve points, and their arc length measured by
// chords: a piece whose squared chord is at most fDelta2Thresh counts as straight, any
// longer piece is halved at its middle parameter, so the curve is cut into chords of at
// most 0.01 units.
#pragma once
#include "Core/GVector3.h"
#include "CurveLib/CQW_HermiteCurvePoint.h"

// The squared chord length below which a curve piece counts as straight, in every length
// computation (0.0001). A tuning value: whoever changes it puts it back.
extern float fDelta2Thresh;

class CQW_HermiteCurveCalculator {
public:
    // The position at t: (2t³ - 3t² + 1) P0 + (t³ - 2t² + t) T0 + (-2t³ + 3t²) P1 + (t³ - t²) T1.
    static NOX::GVector3 CalculatePoint(const CQW_HermiteCurvePoint& p0, const CQW_HermiteCurvePoint& p1, float t);

    // The arc length between t0 and t1, a and b being the positions there. The user
    // pointer is only handed down the recursion. A piece whose middle parameter is not
    // strictly between its ends (far from the origin, where positions are coarser than
    // the chord size) counts as straight: the halving would otherwise never end.
    static float CalculateLengthPrecalculated(const CQW_HermiteCurvePoint& p0, const CQW_HermiteCurvePoint& p1,
                                              float t0, float t1, const NOX::GVector3& a, const NOX::GVector3& b,
                                              void* user = nullptr);

    // The start parameter of the chord (left to right) in which the arc length from t0
    // reaches length; t1 when the piece is shorter. walked receives the length summed when
    // the walk stopped (the whole piece's length when it is shorter than length).
    static float CalculateTimeFromLen(const CQW_HermiteCurvePoint& p0, const CQW_HermiteCurvePoint& p1, float t0,
                                      float t1, const NOX::GVector3& a, const NOX::GVector3& b, float length,
                                      float& walked);

    // The whole segment's arc length (t from 0 to 1).
    static float CalculateLength(const CQW_HermiteCurvePoint& p0, const CQW_HermiteCurvePoint& p1);

    // In one walk of the chords: for each of count arc lengths from t = 0 (in increasing
    // order), the parameter where the walk reaches it, interpolated along its chord; 1 for
    // a length beyond the segment's. Things spread along a segment at even distances take
    // their parameters from it.
    static void CalculateTimesFromLens(const CQW_HermiteCurvePoint& p0, const CQW_HermiteCurvePoint& p1,
                                       const float* lengths, int count, float* times);
};

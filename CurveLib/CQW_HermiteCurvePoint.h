// The part of a curve-graph node that the segment maths reads: a position and a tangent.
// The tangent is used as it is stored; it is never scaled by the segment's length.
#pragma once
#include "Core/GVector3.h"

struct CQW_HermiteCurvePoint {
    NOX::GVector3 m_vPosition{0.0f, 0.0f, 0.0f};
    NOX::GVector3 m_vTangent{0.0f, 0.0f, 0.0f};
};

/*
 * Stores a branch's two node pointers; destroying the branch leaves both nodes alone, since it
 * owns neither.
 */
#include "CurveLib/CQW_HermiteCurveGraphAdjacency.h"

CQW_HermiteCurveGraphAdjacency::CQW_HermiteCurveGraphAdjacency(CQW_HermiteCurveGraphNode* start,
                                                               CQW_HermiteCurveGraphNode* end)
    : m_poStart(start), m_poEnd(end) {}

CQW_HermiteCurveGraphAdjacency::~CQW_HermiteCurveGraphAdjacency() {}

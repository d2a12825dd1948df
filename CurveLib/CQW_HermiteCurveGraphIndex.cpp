/*
 * Moves a position along a curve graph by arc length. The move turns the current branch and
 * parameter into a distance on the main loop, adds the length, wraps the sum, then walks from
 * branch to branch until one spans it and solves for the parameter there. The walk only goes
 * forward, so a negative length reaches its place by going round the loop.
 */
#include "CurveLib/CQW_HermiteCurveGraphIndex.h"

#include <cmath>

#include "CurveLib/CQW_HermiteCurveCalculator.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"

CQW_HermiteCurveGraphIndex::CQW_HermiteCurveGraphIndex()
    : m_fT(0.0f), m_fCachedLength(-1.0f), m_poStart(nullptr), m_poEnd(nullptr), m_poGraph(nullptr) {}

void CQW_HermiteCurveGraphIndex::Set(float t, CQW_HermiteCurveGraphNode* start, CQW_HermiteCurveGraphNode* end,
                                     CQW_HermiteCurveGraph* graph) {
    m_fT = t;
    m_poStart = start;
    m_poEnd = end;
    m_poGraph = graph;
    m_fCachedLength = -1.0f;
}

int CQW_HermiteCurveGraphIndex::IncrementLengthAlongBranch(float length, int branch) {
    if (!m_poGraph || !m_poStart || !m_poEnd) return 0;
    m_poGraph->UpdateDistancesIfStale();
    const float loop = m_poGraph->GetSplineLen(0);
    // Written negated so that a NaN length is refused too; fmod below needs a nonzero divisor.
    if (!(loop >= 0.000001f)) return 0;

    const NOX::GVector3 here = CQW_HermiteCurveCalculator::CalculatePoint(*m_poStart, *m_poEnd, m_fT);
    float d = m_poStart->GetLoopDistance() +
              CQW_HermiteCurveCalculator::CalculateLengthPrecalculated(*m_poStart, *m_poEnd, 0.0f, m_fT,
                                                                       m_poStart->m_vPosition, here) +
              length;
    // Wrapped whole: a move of several loops lands where the same move within one loop does.
    if (d < 0.0f || d >= loop) {
        // With a loop of 100, 250 becomes 50; -30 keeps its sign in fmod and becomes 70.
        d = std::fmod(d, loop);
        if (d < 0.0f) d += loop;
        if (d >= loop) d = 0.0f;  // a tiny negative remainder rounds up to the loop's length
    }

    // Branch choices may circle without ever meeting d, so the node count bounds the walk.
    const int steps = m_poGraph->GetNumberOfNodes();
    for (int i = 0; i < steps; ++i) {
        const float ds = m_poStart->GetLoopDistance();
        float de = m_poEnd->GetLoopDistance();
        // The closing branch returns to a smaller distance: from 90 to 0 on a loop of 100 spans 90
        // to 100.
        if (ds > de) de += loop;
        if (ds <= d && d < de) {
            const float local = d - ds;
            float t = 0.0f;
            if ((m_poEnd->m_vPosition - m_poStart->m_vPosition).Length2() >= fDelta2Thresh) {
                float walked;
                t = CQW_HermiteCurveCalculator::CalculateTimeFromLen(*m_poStart, *m_poEnd, 0.0f, 1.0f,
                                                                     m_poStart->m_vPosition, m_poEnd->m_vPosition,
                                                                     local, walked);
            }
            if (local > de - ds) t = 1.0f;
            m_fT = t;
            m_fCachedLength = -1.0f;
            return 1;
        }
        CQW_HermiteCurveGraphNode* next = m_poEnd->GetAdjacentNode(branch);
        if (!next) return 0;
        m_poStart = m_poEnd;
        m_poEnd = next;
    }
    return 0;
}

/*
 * Walks one hypothesis along single links to a sample nearer the car, choosing forward or backward
 * once at the start and never turning round within a call.
 */
#include "CurveLib/CQW_CurveFollowerNode.h"

#include "CurveLib/CQW_SplineInfo.h"

CQW_CurveFollowerNode::CQW_CurveFollowerNode() : m_poNext(nullptr), m_poPrev(nullptr), m_poSample(nullptr) {}

int CQW_CurveFollowerNode::FollowSpline(const NOX::GVector3& pos) {
    CQW_SplineInfo* s = m_poSample;
    if (!s) return 0;
    if (s->GetNumNext() >= 2) return 1;
    CQW_SplineInfo* n = s->GetNext(0, nullptr);
    // A positive dot product puts pos on the successor's side of s; otherwise, or without a
    // successor, the walk goes back.
    if (n && (pos - s->m_vPosition).Dot(n->m_vPosition - s->m_vPosition) > 0.0f) {
        for (;;) {
            if (s->GetNumNext() >= 2) return 1;
            CQW_SplineInfo* next = s->GetNext(0, nullptr);
            if (!next) return 0;
            // Strict nearness keeps the walk from circling a loop; negated, the test also stops on
            // NaN.
            if (!((pos - next->m_vPosition).Length2() < (pos - s->m_vPosition).Length2())) return 0;
            s = next;
            m_poSample = s;
        }
    }
    for (;;) {
        if (s->GetNumPrev() >= 2) return -1;
        CQW_SplineInfo* prev = s->GetPrev(0, nullptr);
        if (!prev) return 0;
        if (!((pos - prev->m_vPosition).Length2() < (pos - s->m_vPosition).Length2())) return 0;
        s = prev;
        m_poSample = s;
    }
}

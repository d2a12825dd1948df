// A spline group's glows, spread along its curve: on every branch, evenly from the
// branch's first point, about one glow width apart (the density packs them closer).
#include <algorithm>

#include "Core/CGrowableArray.h"

#include "CurveLib/CQW_HermiteCurveCalculator.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "CurveLib/CQW_HermiteCurveGraphIndex.h"
#include "CurveLib/CQW_HermiteCurveGraphNode.h"
#include "GameLib/World/CQW_GlowGroup.h"

namespace {

// (int)x for a glow count; a count past the group's room (or not a number) is kept just
// above it, which no block can hold.
int GlowCount(float x) {
    if (!(x < static_cast<float>(CQW_GlowGroup::kMaxGlows + 1))) return CQW_GlowGroup::kMaxGlows + 1;
    return x > 0.0f ? static_cast<int>(x) : 0;
}

}  // namespace

int CQW_GlowGroup::RefreshSpline() {
    if (!m_poSpline) return 0;
    CQW_HermiteCurveGraph& curve = *m_poSpline;
    curve.SetDirtySpline(0);
    const float length = curve.GetSplineLen(0);
    // The start: back from node 0 along first incoming branches, at most once round (a
    // closed curve meets node 0 again; a loop elsewhere would never end).
    CQW_HermiteCurveGraphNode* const first = curve.GetNode(0);
    if (!first) return 0;
    CQW_HermiteCurveGraphNode* start = first;
    for (int k = 0; k < curve.GetNumberOfNodes(); ++k) {
        CQW_HermiteCurveGraphNode* before = start->GetReverseAdjacentNode(0);
        if (!before || before == first) break;
        start = before;
    }
    if (!start->GetAdjacentNode(0)) return 0;
    FreeGlows();
    // A curve without length gives no spacing to place glows at.
    if (!(length > 0.0f)) return 0;

    float spacing = (m_bSplineHighlight ? 1.0f : m_fSplineWidth) / m_fSplineDensity;
    if (!(spacing > 0.0f)) {
        spacing = 0.01f;
    } else if (spacing >= length) {
        spacing = length;
    }
    // At least a glow per spacing of the curve's length, and every branch's own count.
    int count = std::max(GlowCount(length / spacing), 1);
    int perBranch = 0;
    NOX::CGrowableArray<float> branchLengths;  // node by node, branch by branch
    for (int i = 0; i < curve.GetNumberOfNodes(); ++i) {
        const CQW_HermiteCurveGraphNode* node = curve.GetNode(i);
        for (int b = 0; b < node->GetNumberOfAdjacencies(); ++b) {
            const float d = CQW_HermiteCurveCalculator::CalculateLength(*node, *node->GetAdjacentNode(b));
            const unsigned long listed = branchLengths.size();
            branchLengths.push_back(d);
            if (branchLengths.size() == listed) return 0;  // no memory
            perBranch = std::min(perBranch + GlowCount(1.0f + d / spacing), kMaxGlows + 1);
        }
    }
    count = std::max(count, perBranch);
    m_iSplineHighlightLength = std::min(count, m_iSplineHighlightLength);
    if (!ReserveGlows(count)) return 0;

    NOX::CGrowableArray<float> lengths, times;
    unsigned long branch = 0;
    for (int i = 0; i < curve.GetNumberOfNodes() && m_iNumGlows < count; ++i) {
        CQW_HermiteCurveGraphNode* node = curve.GetNode(i);
        for (int b = 0; b < node->GetNumberOfAdjacencies() && m_iNumGlows < count; ++b) {
            CQW_HermiteCurveGraphNode* end = node->GetAdjacentNode(b);
            const float d = branchLengths[branch++];
            const int glows = GlowCount(1.0f + d / spacing);
            const float step = d / static_cast<float>(glows);
            const int n = std::min(glows, count - m_iNumGlows);
            lengths.resize(static_cast<unsigned long>(n));
            times.resize(static_cast<unsigned long>(n));
            if (lengths.size() != static_cast<unsigned long>(n) || times.size() != lengths.size()) return 1;
            for (int k = 0; k < n; ++k) lengths[static_cast<unsigned long>(k)] = step * static_cast<float>(k);
            CQW_HermiteCurveCalculator::CalculateTimesFromLens(*node, *end, lengths.begin(), n, times.begin());
            for (int k = 0; k < n; ++k) {
                const int g = AddNewGlow();
                if (g < 0) return 1;  // no memory for its mesh: the glows placed stay
                CQW_HermiteCurveGraphIndex at;
                at.Set(times[static_cast<unsigned long>(k)], node, end, &curve);
                SQW_Glow& glow = m_aGlows[g];
                glow.m_vPosition = curve.CalculatePoint(at);
                glow.m_vNormal = curve.CalculateFreeNormal(at);
                glow.m_fWidth = m_fSplineWidth;
                glow.m_fHeight = m_fSplineHeight;
            }
        }
    }
    return 1;
}

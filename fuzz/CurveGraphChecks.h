// What the curve graph fuzz targets ask of every graph they load: it is whole (every
// branch has both of its nodes and is listed by both, no list beyond 20, at most 300
// nodes), and, when its geometry is small enough to measure quickly, its distances and
// positions can be queried without a fault.
#pragma once
#include <cmath>
#include <cstdlib>

#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "CurveLib/CQW_HermiteCurveGraphIndex.h"

namespace CurveGraphChecks {

inline void Require(bool condition) {
    if (!condition) std::abort();
}

inline void RequireWhole(const CQW_HermiteCurveGraph& graph) {
    Require(graph.GetNumberOfNodes() >= 0 && graph.GetNumberOfNodes() <= CQW_HermiteCurveGraph::kMaxNodes);
    int outgoing = 0, incoming = 0;
    for (int i = 0; i < graph.GetNumberOfNodes(); ++i) {
        const CQW_HermiteCurveGraphNode* node = graph.GetNode(i);
        Require(node != nullptr);
        Require(node->GetNumberOfAdjacencies() <= CQW_HermiteCurveGraphNode::kMaxAdjacencies);
        Require(node->GetNumberOfReverseAdjacencies() <= CQW_HermiteCurveGraphNode::kMaxAdjacencies);
        outgoing += node->GetNumberOfAdjacencies();
        incoming += node->GetNumberOfReverseAdjacencies();
        for (int b = 0; b < node->GetNumberOfAdjacencies(); ++b) {
            const CQW_HermiteCurveGraphNode* end = node->GetAdjacentNode(b);
            Require(graph.GetIndexOfNode(end) >= 0 && end != node);
        }
        for (int r = 0; r < node->GetNumberOfReverseAdjacencies(); ++r) {
            Require(graph.GetIndexOfNode(node->GetReverseAdjacentNode(r)) >= 0);
        }
    }
    Require(outgoing == incoming);
    Require(std::strlen(graph.GetName()) < CQW_HermiteCurveGraph::kNameSize);
}

// A bound on the arc length of every branch (the Bezier control polygon of the Hermite
// segment), or a huge value for geometry too large or not finite.
inline double LengthBound(const CQW_HermiteCurveGraph& graph) {
    double bound = 0.0;
    for (int i = 0; i < graph.GetNumberOfNodes(); ++i) {
        const CQW_HermiteCurveGraphNode* a = graph.GetNode(i);
        for (const NOX::GVector3* v : {&a->m_vPosition, &a->m_vTangent}) {
            if (!(std::fabs(v->x) <= 1000.0f && std::fabs(v->y) <= 1000.0f && std::fabs(v->z) <= 1000.0f)) return 1e30;
        }
        for (int b = 0; b < a->GetNumberOfAdjacencies(); ++b) {
            const CQW_HermiteCurveGraphNode* e = a->GetAdjacentNode(b);
            bound += (e->m_vPosition - a->m_vPosition).Length() + (a->m_vTangent.Length() + e->m_vTangent.Length());
        }
    }
    return bound;
}

inline void Query(CQW_HermiteCurveGraph& graph) {
    RequireWhole(graph);
    // Chords of 0.01 units: some tens of thousands of them at most per query.
    if (LengthBound(graph) > 400.0) return;
    const float length = graph.GetSplineLen(0);
    Require(length >= 0.0f);
    const int n = graph.GetNumberOfNodes();
    if (n == 0) return;
    graph.GetNodeDistance(graph.GetNode(0), graph.GetNode(n - 1));
    CQW_HermiteCurveGraphNode* start = graph.GetNode(0);
    CQW_HermiteCurveGraphNode* end = start->GetAdjacentNode(0);
    if (!end) return;
    // Back across node 0, forward past a whole loop, then by a branch number the nodes
    // may lack.
    const struct {
        float move;
        int branch;
    } moves[] = {{-2.5f, 0}, {3.0f * length + 0.25f, 0}, {1.0f, 1}};
    CQW_HermiteCurveGraphIndex index;
    index.Set(0.5f, start, end, &graph);
    for (const auto& m : moves) {
        index.IncrementLengthAlongBranch(m.move, m.branch);
        Require(graph.GetIndexOfNode(index.GetStartNode()) >= 0 && graph.GetIndexOfNode(index.GetEndNode()) >= 0);
        graph.CalculatePoint(index);
        graph.CalculateFreeNormal(index);
    }
}

}  // namespace CurveGraphChecks

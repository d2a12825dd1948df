// A position on a curve graph: a branch (start and end node) and a parameter t on it.
// It moves along the graph by arc length, choosing at every node the outgoing branch
// with the caller's number; the distances it compares are those of the graph's main
// loop, so a position off the main loop advances by the main-loop distances of its nodes.
#pragma once

class CQW_HermiteCurveGraph;
class CQW_HermiteCurveGraphNode;

class CQW_HermiteCurveGraphIndex {
public:
    CQW_HermiteCurveGraphIndex();

    void Set(float t, CQW_HermiteCurveGraphNode* start, CQW_HermiteCurveGraphNode* end, CQW_HermiteCurveGraph* graph);

    // Moves the position by length (negative goes back) along the main loop's distances,
    // wrapped into one loop length. 1 when the position was placed on a branch. 0 when
    // it was not: no graph or branch, a loop shorter than 0.000001 (fewer than two
    // nodes), a node on the way without an outgoing branch numbered `branch` (the end of
    // an open chain), or no branch found within as many steps as the graph has nodes. On
    // 0 the position keeps the branch it reached and its parameter.
    int IncrementLengthAlongBranch(float length, int branch);

    float GetTime() const { return m_fT; }
    CQW_HermiteCurveGraphNode* GetStartNode() const { return m_poStart; }
    CQW_HermiteCurveGraphNode* GetEndNode() const { return m_poEnd; }
    CQW_HermiteCurveGraph* GetGraph() const { return m_poGraph; }
    // -1.0 whenever the position is set or moved; nothing reads it.
    float GetCachedLength() const { return m_fCachedLength; }

private:
    float m_fT;
    float m_fCachedLength;
    CQW_HermiteCurveGraphNode* m_poStart;
    CQW_HermiteCurveGraphNode* m_poEnd;
    CQW_HermiteCurveGraph* m_poGraph;
};

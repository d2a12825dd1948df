// One directed branch of a curve graph. The start node owns it (in its outgoing list);
// the end node's incoming list points to the same object.
#pragma once

class CQW_HermiteCurveGraphNode;

class CQW_HermiteCurveGraphAdjacency {
public:
    CQW_HermiteCurveGraphAdjacency(CQW_HermiteCurveGraphNode* start, CQW_HermiteCurveGraphNode* end);
    virtual ~CQW_HermiteCurveGraphAdjacency();

    CQW_HermiteCurveGraphNode* GetStartNode() const { return m_poStart; }
    CQW_HermiteCurveGraphNode* GetEndNode() const { return m_poEnd; }

private:
    CQW_HermiteCurveGraphNode* m_poStart;
    CQW_HermiteCurveGraphNode* m_poEnd;
};

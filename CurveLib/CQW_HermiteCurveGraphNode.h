// A node of a curve graph: position and tangent (the Hermite point), a normal, 32 data
// cells, and at most 20 outgoing and 20 incoming branches.
#pragma once
#include "Core/GVector3.h"
#include "CurveLib/CQW_HermiteCurveGraphNodeData.h"
#include "CurveLib/CQW_HermiteCurvePoint.h"

class CQW_HermiteCurveGraphAdjacency;

class CQW_HermiteCurveGraphNode : public CQW_HermiteCurvePoint {
public:
    static constexpr int kMaxAdjacencies = 20;

    // Position and tangent 0, normal (0, 1, 0), every cell the float 0.0, no branches.
    CQW_HermiteCurveGraphNode();
    // Deletes the outgoing branches. The graph deletes all of its nodes together, so no
    // incoming list is left pointing at a deleted branch.
    virtual ~CQW_HermiteCurveGraphNode();
    CQW_HermiteCurveGraphNode(const CQW_HermiteCurveGraphNode&) = delete;
    CQW_HermiteCurveGraphNode& operator=(const CQW_HermiteCurveGraphNode&) = delete;

    int GetNumberOfAdjacencies() const { return m_iNumAdjacencies; }
    int GetNumberOfReverseAdjacencies() const { return m_iNumReverseAdjacencies; }
    // End node of outgoing branch i; null when i is out of range.
    CQW_HermiteCurveGraphNode* GetAdjacentNode(int i) const;
    // Start node of incoming branch i; null when i is out of range.
    CQW_HermiteCurveGraphNode* GetReverseAdjacentNode(int i) const;
    // True when an outgoing branch already ends at node.
    bool HasAdjacencyTo(const CQW_HermiteCurveGraphNode* node) const;

    CQW_HermiteCurveGraphNodeData& GetData() { return m_oData; }
    const CQW_HermiteCurveGraphNodeData& GetData() const { return m_oData; }
    // Cell 5 as a float: the distance along the main loop once the graph computed it.
    float GetLoopDistance() const;

    NOX::GVector3 m_vNormal;

private:
    friend class CQW_HermiteCurveGraph;

    CQW_HermiteCurveGraphNodeData m_oData;
    int m_iNumAdjacencies;
    CQW_HermiteCurveGraphAdjacency* m_apoAdjacencies[kMaxAdjacencies];
    int m_iNumReverseAdjacencies;
    CQW_HermiteCurveGraphAdjacency* m_apoReverseAdjacencies[kMaxAdjacencies];
};

/*
 * Keeps a node's branch lists and answers neighbour lookups from them. An outgoing entry is
 * followed to its end node and an incoming one to its start node, so one branch object serves both
 * directions. The graph, as a friend, fills the lists.
 */
#include "CurveLib/CQW_HermiteCurveGraphNode.h"

#include "Core/NoxNew.h"
#include "CurveLib/CQW_HermiteCurveGraphAdjacency.h"

CQW_HermiteCurveGraphNode::CQW_HermiteCurveGraphNode()
    : m_vNormal(0.0f, 1.0f, 0.0f),
      m_iNumAdjacencies(0),
      m_apoAdjacencies(),
      m_iNumReverseAdjacencies(0),
      m_apoReverseAdjacencies() {}

CQW_HermiteCurveGraphNode::~CQW_HermiteCurveGraphNode() {
    for (int i = 0; i < m_iNumAdjacencies; ++i) NOX::NOX_SAFE_DELETE(m_apoAdjacencies[i]);
    m_iNumAdjacencies = 0;
    // Incoming branches are only forgotten: each belongs to its own start node, and deleting it
    // here as well would free it twice.
    m_iNumReverseAdjacencies = 0;
}

CQW_HermiteCurveGraphNode* CQW_HermiteCurveGraphNode::GetAdjacentNode(int i) const {
    return i >= 0 && i < m_iNumAdjacencies ? m_apoAdjacencies[i]->GetEndNode() : nullptr;
}

CQW_HermiteCurveGraphNode* CQW_HermiteCurveGraphNode::GetReverseAdjacentNode(int i) const {
    return i >= 0 && i < m_iNumReverseAdjacencies ? m_apoReverseAdjacencies[i]->GetStartNode() : nullptr;
}

bool CQW_HermiteCurveGraphNode::HasAdjacencyTo(const CQW_HermiteCurveGraphNode* node) const {
    for (int i = 0; i < m_iNumAdjacencies; ++i) {
        if (m_apoAdjacencies[i]->GetEndNode() == node) return true;
    }
    return false;
}

float CQW_HermiteCurveGraphNode::GetLoopDistance() const {
    return m_oData.GetCell(CQW_HermiteCurveGraphNodeData::kDistanceCell)->GetSafeFloat();
}

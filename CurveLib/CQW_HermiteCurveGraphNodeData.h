// The 32 data cells of one curve-graph node. Their meaning comes from the graph's
// dictionary; cell 5 carries the node's distance along the graph's main loop, whatever
// the dictionary says of it.
#pragma once
#include "CurveLib/CQW_CurveNodeData.h"

class CQW_HermiteCurveGraphNodeData {
public:
    static constexpr int kNumCells = 32;
    // The cell the main-loop distances are written to.
    static constexpr int kDistanceCell = 5;

    // Every cell holds the float 0.0.
    CQW_HermiteCurveGraphNodeData();
    virtual ~CQW_HermiteCurveGraphNodeData();

    // The cell, or null when index is outside 0..31.
    CQW_CurveNodeData* GetCell(int index);
    const CQW_CurveNodeData* GetCell(int index) const;

private:
    CQW_CurveNodeData m_aoCells[kNumCells];
};

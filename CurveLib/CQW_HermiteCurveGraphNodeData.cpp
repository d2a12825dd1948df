/*
 * Hands out pointers into the node's own fixed array of cells, with null for an index outside it,
 * so callers must check the result.
 */
#include "CurveLib/CQW_HermiteCurveGraphNodeData.h"

CQW_HermiteCurveGraphNodeData::CQW_HermiteCurveGraphNodeData() {}

CQW_HermiteCurveGraphNodeData::~CQW_HermiteCurveGraphNodeData() {}

CQW_CurveNodeData* CQW_HermiteCurveGraphNodeData::GetCell(int index) {
    return index >= 0 && index < kNumCells ? &m_aoCells[index] : nullptr;
}

const CQW_CurveNodeData* CQW_HermiteCurveGraphNodeData::GetCell(int index) const {
    return index >= 0 && index < kNumCells ? &m_aoCells[index] : nullptr;
}

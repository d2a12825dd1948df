/*
 * Starts a remembered position with no triangle, so the first uncut query searches the whole map.
 */
#include "CollisionLib/CQW_AdjColliInfo.h"

CQW_AdjColliInfo::CQW_AdjColliInfo()
    : m_iTriangle(-1),
      m_iFlags(0),
      m_fDepth(0.0f),
      m_iBorderEdge(-1),
      m_fCentreX(0.0f),
      m_fCentreHeight(0.0f),
      m_fCentreZ(0.0f),
      m_iSurfaceFlag(-1),
      m_pMoveCallback(nullptr) {}

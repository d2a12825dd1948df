/*
 * Starts a query with no hit, an upward normal and no remembered map position, so a map query
 * searches the whole map until m_pAdjInfo is set.
 */
#include "CollisionLib/CQW_ColliInfo.h"

CQW_ColliInfo::CQW_ColliInfo()
    : m_vStart(0.0f, 0.0f, 0.0f),
      m_vEnd(0.0f, 0.0f, 0.0f),
      m_vHitPoint(0.0f, 0.0f, 0.0f),
      m_vHitNormal(0.0f, 1.0f, 0.0f),
      m_fHitParam(0.0f),
      m_iTerrain(0),
      m_iCollisionKind(0),
      m_ucHit(0),
      m_aShade{NOX::GColor(0, 0, 0, 0), NOX::GColor(0, 0, 0, 0), NOX::GColor(0, 0, 0, 0)},
      m_aHitCorners{NOX::GVector3(0.0f, 0.0f, 0.0f), NOX::GVector3(0.0f, 0.0f, 0.0f), NOX::GVector3(0.0f, 0.0f, 0.0f)},
      m_pAdjInfo(nullptr) {}

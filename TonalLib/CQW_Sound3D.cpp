#include "TonalLib/CQW_Sound3D.h"

CQW_Sound3D::CQW_Sound3D()
    : CQW_Sound(eKind_Sound3D),
      m_vPosition(0.0f, 0.0f, 0.0f),
      m_vVelocity(0.0f, 0.0f, 0.0f),
      m_iVelocityInterval(kVelocityInterval),
      m_iVelocityCounter(0),
      m_fMinDist(1.0f),
      m_fMaxDist(100.0f) {}

CQW_Sound3D::~CQW_Sound3D() {}

void CQW_Sound3D::UpdateProperties(unsigned int elapsedMs, bool force) {
    if (!m_bStarted && !force) return;
    m_uiLastElapsed = elapsedMs;
}

void CQW_Sound3D::SetVel(const NOX::GVector3& velocity) {
    if (m_iVelocityCounter < m_iVelocityInterval) {
        ++m_iVelocityCounter;
        return;
    }
    m_iVelocityCounter = 0;
    m_vVelocity = velocity;
}

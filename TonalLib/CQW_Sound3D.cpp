/*
 * Keeps position, velocity and distances beside the engine sound, so that the getters still answer
 * when there is none. A value that a setter accepts goes to the engine sound at once, and
 * UpdateProperties sends position, velocity and priority again while the sound plays. The same
 * update notices when a sound has ended and clears its started flag.
 */
#include "TonalLib/CQW_Sound3D.h"

#include "Engine/Sound/CSoundManager.h"
#include "Engine/Sound/CWIISound3D.h"
#include "TonalLib/CQW_AudioManager.h"

CQW_Sound3D::CQW_Sound3D()
    : CQW_Sound(eKind_Sound3D, NOX::CSoundManager::kSound3DClassId),
      m_vPosition(0.0f, 0.0f, 0.0f),
      m_vVelocity(0.0f, 0.0f, 0.0f),
      m_iVelocityInterval(kVelocityInterval),
      m_iVelocityCounter(0),
      m_fMinDist(0.0f),
      m_fMaxDist(0.0f),
      m_pSound3D(static_cast<NOX::CWIISound3D*>(m_pSound)) {}

// m_pSound3D is the base's m_pSound under another type, so it is only cleared here, not released.
CQW_Sound3D::~CQW_Sound3D() { m_pSound3D = nullptr; }

bool CQW_Sound3D::IsPlaying() const {
    return m_pSound3D && m_pSound3D->GetStatus() == NOX::SOUND_STATUS_PLAYING;
}

void CQW_Sound3D::UpdateProperties(unsigned int elapsedMs, bool force) {
    // A sound its category stopped is neither started nor playing, yet it must come back
    // when the category does: it is updated as well.
    if (!m_bStarted && !force && !m_bCategoryStopped) return;
    if (IsPlaying() || force) {
        UpdateVolume(elapsedMs);
        ApplyCategory();
        if (m_pSound3D) {
            m_pSound3D->SetPosition(m_vPosition);
            m_pSound3D->SetVelocity(m_vVelocity);
            m_pSound3D->SetPriority(m_fPriority);
        }
    } else if (m_bCategoryStopped) {
        UpdateVolume(elapsedMs);
        ApplyCategory();
        if (m_pSound3D) m_pSound3D->SetPosition(m_vPosition);
    } else {
        // Ended without its category stopping it: with the flag cleared, later unforced updates
        // return at the first test.
        m_bStarted = false;
    }
}

void CQW_Sound3D::SetPos(const NOX::GVector3& position) {
    if (m_pSound3D) m_pSound3D->SetPosition(position);
    m_vPosition = position;
}

void CQW_Sound3D::SetVel(const NOX::GVector3& velocity) {
    // The counter goes 0, 1, 2 while three calls are dropped; the fourth finds 3, resets it and is
    // applied. A velocity set once on a new sound is therefore not taken, and GetVel still answers
    // the old one.
    if (m_iVelocityCounter < m_iVelocityInterval) {
        ++m_iVelocityCounter;
        return;
    }
    m_iVelocityCounter = 0;
    if (m_pSound3D) m_pSound3D->SetVelocity(velocity);
    m_vVelocity = velocity;
}

void CQW_Sound3D::SetMinDist(float distance) {
    m_fMinDist = distance;
    if (m_pSound3D) m_pSound3D->SetMinDistance(distance);
}

void CQW_Sound3D::SetMaxDist(float distance) {
    m_fMaxDist = distance;
    if (m_pSound3D) m_pSound3D->SetMaxDistance(distance);
}

float CQW_Sound3D::GetMinDist() const { return m_pSound3D ? m_pSound3D->GetMinDistance() : m_fMinDist; }

float CQW_Sound3D::GetMaxDist() const { return m_pSound3D ? m_pSound3D->GetMaxDistance() : m_fMaxDist; }

/*
 * Samples the playing state on each update and first shifts the old sample into m_bWasPlaying, so
 * that the end of playing can be noticed.
 */
#include "TonalLib/CQW_Sound2D.h"

#include "Engine/Sound/CSoundManager.h"

CQW_Sound2D::CQW_Sound2D()
    : CQW_Sound(eKind_Sound2D, NOX::CSoundManager::kSound2DClassId), m_bIsPlaying(false), m_bWasPlaying(false) {}

CQW_Sound2D::~CQW_Sound2D() {}

void CQW_Sound2D::UpdateProperties(unsigned int elapsedMs, bool) {
    m_bWasPlaying = m_bIsPlaying;
    m_bIsPlaying = IsPlaying();
    UpdateVolume(elapsedMs);
    ApplyCategory();
}

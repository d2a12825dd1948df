#include "TonalLib/CQW_Sound.h"

CQW_Sound::CQW_Sound(int32_t kind)
    : m_iKind(kind),
      m_fGain(1.0f),
      m_fPriority(1.0f),
      m_fPriorityCopy(1.0f),
      m_uiLastElapsed(0),
      m_bFading(false),
      m_bStarted(false),
      m_bLooping(false),
      m_uiPlayCount(0) {}

CQW_Sound::~CQW_Sound() {}

bool CQW_Sound::IsPlaying() const { return m_bStarted; }

void CQW_Sound::Play() {
    m_bStarted = true;
    ++m_uiPlayCount;
}

void CQW_Sound::Stop() { m_bStarted = false; }

void CQW_Sound::SetGain(float gain, bool cancelFade) {
    m_fGain = gain;
    if (cancelFade) m_bFading = false;
}

void CQW_Sound::SetPriority(float priority) {
    m_fPriority = priority;
    m_fPriorityCopy = priority;
}

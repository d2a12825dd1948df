/*
 * Keeps a ring of the latest deviations between the OS clock and the reported position, with a
 * running sum, so each GetTime costs the same whatever the window. Restart sets the clock's origin
 * and empties the average, and the constructor goes through it too.
 */
#include "TonalLib/CQW_TimeSmoother.h"

#include "Core/NoxNew.h"
#include "GenericLib/RuTiming.h"

CQW_TimeSmoother::CQW_TimeSmoother(int window, float base)
    : m_pHistory(nullptr),
      m_uiStartTime(0),
      m_uiLastTime(0),
      m_fClock(0.0f),
      m_fLastDeviation(0.0f),
      m_fSum(0.0f),
      m_fMeanDeviation(0.0f),
      m_iPosition(0),
      m_iWindow(window > 0 ? window : 1),
      m_bFilling(true),
      m_fPausedOffset(0.0f),
      m_uiPauseStart(0),
      m_fBaseTime(base),
      m_bPaused(false) {
    m_pHistory = NOX::NoxNewA<float>(static_cast<unsigned long>(m_iWindow), __FILE__, __LINE__, __func__, 4);
    // Without a buffer the window becomes 0, and GetTime then hands back the reported time
    // unchanged.
    if (!m_pHistory) m_iWindow = 0;
    for (int i = 0; i < m_iWindow; ++i) m_pHistory[i] = 0.0f;
    Restart(base);
}

CQW_TimeSmoother::~CQW_TimeSmoother() { NOX::NOX_SAFE_DELETE_A(m_pHistory); }

void CQW_TimeSmoother::Restart(float base) {
    m_uiStartTime = m_uiLastTime = RuGetTicks();
    m_fBaseTime = base;
    m_bPaused = false;
    m_iPosition = 0;
    // While filling, old slots are overwritten but not subtracted, so the history needs no
    // clearing.
    m_bFilling = true;
    m_fClock = m_fLastDeviation = m_fSum = m_fPausedOffset = 0.0f;
    m_fMeanDeviation = 0.0f;
}

float CQW_TimeSmoother::GetTime(float reported) {
    if (m_iWindow == 0) return reported;
    const uint64_t now = RuGetTicks();
    const float elapsed = RuTicksToSeconds(now - m_uiStartTime);
    m_uiLastTime = now;
    m_fClock = m_fBaseTime + (elapsed - m_fPausedOffset);
    const float deviation = m_fClock - reported;
    m_fLastDeviation = deviation;
    m_fSum += deviation;
    // Read before it is overwritten, since the full ring must take it out of the sum.
    const float old = m_pHistory[m_iPosition];
    m_pHistory[m_iPosition] = deviation;
    ++m_iPosition;
    if (m_bFilling) {
        // The position equals the number of deviations so far: 0.2 and 0.4 give a mean of 0.3.
        m_fMeanDeviation = m_fSum / static_cast<float>(m_iPosition);
    } else {
        m_fSum -= old;
        m_fMeanDeviation = m_fSum / static_cast<float>(m_iWindow);
    }
    if (m_iPosition >= m_iWindow) {
        m_iPosition = 0;
        m_bFilling = false;
    }
    // The last term takes off 0.15 percent of the position, 0.15 s at 100 s.
    return m_fClock - m_fMeanDeviation - 0.0015f * reported;
}

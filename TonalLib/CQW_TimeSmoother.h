// Turns a reported playback position into a steady clock: the OS clock since the start,
// less the mean of its deviation from the reported positions over a window.
#pragma once
#include <cstdint>

class CQW_TimeSmoother {
public:
    // window: deviations averaged (the library stream uses 30); base: the time at start.
    explicit CQW_TimeSmoother(int window = 30, float base = 0.0f);
    ~CQW_TimeSmoother();
    CQW_TimeSmoother(const CQW_TimeSmoother&) = delete;
    CQW_TimeSmoother& operator=(const CQW_TimeSmoother&) = delete;

    // The smoothed time for the reported position (seconds). A negative result tells the
    // caller to Restart.
    float GetTime(float reported);
    // Starts again from now at base.
    void Restart(float base);
    float GetMeanDeviation() const { return m_fMeanDeviation; }

private:
    float* m_pHistory;
    uint64_t m_uiStartTime;
    uint64_t m_uiLastTime;
    float m_fClock;
    float m_fLastDeviation;
    float m_fSum;
    float m_fMeanDeviation;
    int32_t m_iPosition;
    int32_t m_iWindow;
    bool m_bFilling;
    float m_fPausedOffset;
    uint64_t m_uiPauseStart;
    float m_fBaseTime;
    bool m_bPaused;
};

// One competitor's laps, times, splits and position in a race. The race writes it, the
// race event owns it (one per grid slot), and the display, the results and the career
// read it, also after the race is gone. A time of 999999 means no time yet.
#pragma once
#include <cstdint>

struct SCompetitorRaceData {
    static constexpr float kNoTime = 999999.0f;

    int32_t m_iLapsDone;
    float m_fRaceTime;         // race time; with a time limit, the time remaining
    float m_fLastLapRaceTime;  // race time at the end of the last lap
    float m_fLapTime;          // the lap in progress
    float m_fLastLapTime;
    float m_fBestLapTime;
    float m_fKeptBestLapTime;  // survives a restart of the same race
    float m_afSplitRaceTime[2];
    float m_afSplitLapTime[2];
    float m_afBestLapSplit[2];
    float m_afKeptBestLapSplit[2];
    int32_t m_iPosition;
    bool m_bFinished;
    bool m_bStopped;
};

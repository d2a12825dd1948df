// What the best-lap and split widgets share: the timing point of the last split or lap
// event of their car, the hold it starts, and the best lap as they have seen it (the
// lowest best lap time of the lap events, and that value as it stood in the middle of
// the current lap, which the comparisons after the line use).
#pragma once
#include "Main/Overlay/Widgets/CQW_ZOGOTime.h"

class CQW_ZOGOPointTime : public CQW_ZOGOTime {
public:
    // Higher than any real time: no best seen yet.
    static constexpr float kNoBest = 1000000.0f;

    explicit CQW_ZOGOPointTime(const char* name) : CQW_ZOGOTime(name, true) {}

    // A split: its index becomes the timing point; a lap: the line, and a lower best lap
    // time of the record is taken (and noted as improved). Either starts a 4 s hold.
    void Execute(IObject* sender, int event, intptr_t data) override;

    bool IsBestImproved() const { return m_bBestImproved; }
    float GetBestKnown() const { return m_fBestKnown; }
    float GetPreviousBest() const { return m_fPreviousBest; }
    int GetLastPoint() const { return m_iLastPoint; }

protected:
    bool Listens() const override { return true; }

    bool m_bBestImproved = false;
    float m_fBestKnown = kNoBest;
    float m_fPreviousBest = kNoBest;
    int32_t m_iLastPoint = 0;
};

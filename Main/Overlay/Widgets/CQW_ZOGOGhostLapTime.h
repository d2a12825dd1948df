// The ghost's time at the next timing point ("MOV_TIMEGHOST", time attack): its first
// split, second split or lap time as the car reaches them, "--" where the ghost has no
// such time (no ghost raced: all three 0).
#pragma once
#include "Main/Overlay/Widgets/CQW_ZOGOTime.h"

class CQW_ZOGOGhostLapTime : public CQW_ZOGOTime {
public:
    static constexpr const char* kName = "MOV_TIMEGHOST";
    CQW_ZOGOGhostLapTime() : CQW_ZOGOTime(kName, true) {}

    // Its own object first shows the ghost's first split (or "--").
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    using CQW_ZOGOTime::RegisterObj;
    void Frame(float dt) override;
    void Execute(IObject* sender, int event, intptr_t data) override;

    int GetLastPoint() const { return m_iLastPoint; }

protected:
    bool Listens() const override { return true; }

private:
    // The ghost's lap time and two split times from the running race (0 without a ghost).
    void ReadGhost();
    // t when above 0, else "--".
    void ShowOrNone(float t);

    int32_t m_iLastPoint = 0;
    float m_fGhostLap = 0.0f;
    float m_afGhostSplits[2] = {0.0f, 0.0f};
};

// The running lap time ("MOV_LAPTIME"); for 4 s after a split it holds the lap time at
// the split, and after the line the completed lap's time.
#pragma once
#include "Main/Overlay/Widgets/CQW_ZOGOTime.h"

class CQW_ZOGOCurrentLapTime : public CQW_ZOGOTime {
public:
    static constexpr const char* kName = "MOV_LAPTIME";
    CQW_ZOGOCurrentLapTime() : CQW_ZOGOTime(kName, true) {}

    void Frame(float dt) override;
    void Execute(IObject* sender, int event, intptr_t data) override;

protected:
    bool Listens() const override { return true; }
};

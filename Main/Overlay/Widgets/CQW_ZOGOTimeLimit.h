// The car's race clock ("MOV_TIMELIMIT"): the time run, or the time left in a race
// that counts down, as the timing record holds it.
#pragma once
#include "Main/Overlay/Widgets/CQW_ZOGOTime.h"

class CQW_ZOGOTimeLimit : public CQW_ZOGOTime {
public:
    static constexpr const char* kName = "MOV_TIMELIMIT";
    CQW_ZOGOTimeLimit() : CQW_ZOGOTime(kName, true) {}

    void Frame(float dt) override;
};

// The best lap ("MOV_BESTLAP"): its time at the next timing point, and for 4 s after a
// point its time at that point; "--" until a lap is completed.
#pragma once
#include "Main/Overlay/Widgets/CQW_ZOGOPointTime.h"

class CQW_ZOGOBestLapTime : public CQW_ZOGOPointTime {
public:
    static constexpr const char* kName = "MOV_BESTLAP";
    CQW_ZOGOBestLapTime() : CQW_ZOGOPointTime(kName) {}

    void Frame(float dt) override;
};

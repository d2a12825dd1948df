// The difference to the best lap ("MOV_Split_time"), shown for 4 s after a timing
// point and hidden otherwise; the sign, or the colon after the minutes, stands in its
// own text "piu_split1".
#pragma once
#include "Main/FrontEnd/CDUX_ZOText.h"
#include "Main/Overlay/Widgets/CQW_ZOGOPointTime.h"

class CQW_ZOGOSplitTime : public CQW_ZOGOPointTime {
public:
    static constexpr const char* kName = "MOV_Split_time";
    static constexpr const char* kSignName = "piu_split1";

    CQW_ZOGOSplitTime();

    // Hides its own object first on every call; "piu_split1" binds the sign text
    // (hidden); every object the base takes is hidden.
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    using CQW_ZOGOTime::RegisterObj;
    void Frame(float dt) override;

    using CQW_ZOGOTime::SetTime;
    // A signed difference: below a minute the sign stands before the seconds (minutes
    // empty), from a minute up the minutes carry it and the sign text shows ":"; nine
    // minutes or more either way stop at 9, 59 and 999. Exactly 0 shows as "-".
    void SetTime(float difference);

    CDUX_ZOText& GetSignText() { return m_oSign; }

private:
    CDUX_ZOText m_oSign;
};

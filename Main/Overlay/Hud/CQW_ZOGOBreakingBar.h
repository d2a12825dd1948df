// The braking challenge's bar ("MOV_BRAKING"): the braking time the car has left, 1 less
// the seconds it has braked in this race over the challenge's "BrakingSecs".
#pragma once
#include "Main/Overlay/Hud/CQW_ZOGOImageBar.h"

class CQW_ZOGOBreakingBar : public CQW_ZOGOImageBar {
public:
    static constexpr const char* kName = "MOV_BRAKING";

    CQW_ZOGOBreakingBar() : CQW_ZOGOImageBar(kName, "SHP_barra") {}

    void SetBrakingTarget(float seconds) { m_fTarget = seconds; }

protected:
    float Value() const override;
};

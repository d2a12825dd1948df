// A condition bar that blinks its current picture when its value jumps: each toggle
// flips the picture's alpha multiplier by 128, then the bar settles at full alpha.
// Blinking works in blink mode 1, which binding sets.
#pragma once
#include <cstdint>

#include "Main/Overlay/Widgets/CQW_ZOGO_Bar.h"

class CQW_ZOGO_SpecialBar : public CQW_ZOGO_Bar {
public:
    static constexpr float kBlinkPeriod = 0.4f;

    using CQW_ZOGO_Bar::CQW_ZOGO_Bar;

    // Mode 1, period 0.4 s, timer 0, unless already in mode 1.
    void PrepareBlink();
    // Ignored while blinking; the first toggle comes on the next frame.
    void ActivateBlinkEffect(int toggles);
    void Frame(float dt) override;

    bool IsBlinking() const { return m_bBlinking; }
    int GetBlinkMode() const { return m_iBlinkMode; }
    int GetTogglesLeft() const { return m_iToggles; }

private:
    int32_t m_iBlinkMode = 0;
    float m_fPeriod = 0.0f;
    float m_fTimer = 0.0f;
    int32_t m_iToggles = 0;
    bool m_bBlinking = false;
};

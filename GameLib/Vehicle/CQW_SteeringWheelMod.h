// The steering modulators of "Data\Cars\Standard\WheelsModulators.xml": for each of the
// three steering help levels of the controller set-up (Easy, Medium, Pro) multipliers of
// the car's steer-change rates and overrides of its counter-steer help and steer-change
// mode. A car applies the row of its controller word once, when its properties apply.
#pragma once
#include <cstdint>

struct CQW_SteeringWheelMod {
    static constexpr int kRows = 3;

    struct SRow {
        float fSteerChangeUpMod;
        float fSteerChangeDownMod;
        float fSteerChangeInvertMod;
        int32_t iCounterSteerHelpOvr;  // -1: the car's own
        int32_t iSteerChangeModeOvr;   // -1: the car's own
    };

    SRow m_aRows[kRows];

    // Multipliers 1, no overrides.
    CQW_SteeringWheelMod() { SetDefaults(); }
    void SetDefaults() {
        for (SRow& row : m_aRows) row = SRow{1.0f, 1.0f, 1.0f, -1, -1};
    }
};

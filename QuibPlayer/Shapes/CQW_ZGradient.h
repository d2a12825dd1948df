// The colour ramp of a gradient fill: stops of a ratio (0 to 255, along the gradient)
// and a colour, ascending by ratio. Between two stops the colour is mixed by weights
// of 1/256ths, as the console's integer arithmetic does it.
#pragma once
#include "Platform/Types.h"
#include "QuibPlayer/Display/QW_RGB.h"

class CQW_ZGradient {
public:
    struct SStop {
        u8 ucRatio;
        QW_RGB oColor;
    };

    CQW_ZGradient() : m_ucCount(0), m_pStops(nullptr) {}
    ~CQW_ZGradient();

    // Copies count stops; false (no stops) without memory.
    bool SetStops(u8 count, const SStop* stops);
    // A copy with its own stops, or null without memory.
    CQW_ZGradient* Clone() const;

    // The colour at ratio t: the first stop at or above t and the one before it, mixed.
    // Below the first stop, the first stop's colour; above the last, the last one's (no
    // stop would qualify); without stops, transparent black.
    QW_RGB GetColor(u8 t) const;

    u8 GetCount() const { return m_ucCount; }
    const SStop* GetStops() const { return m_pStops; }

    CQW_ZGradient(const CQW_ZGradient&) = delete;
    CQW_ZGradient& operator=(const CQW_ZGradient&) = delete;

private:
    u8 m_ucCount;
    SStop* m_pStops;
};

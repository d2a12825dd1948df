// How a shape's line is stroked: its colour and its width in shape units. A line is
// widened into a strip that reaches W >> 1 to one side of the centre line and
// (W + 1) >> 1 to the other, mitred at every corner.
#pragma once
#include "Platform/Types.h"
#include "QuibPlayer/Display/QW_RGB.h"

struct CQW_ZLine;

class CQW_ZLineStyle {
public:
    CQW_ZLineStyle() : m_oColor{0, 0, 0, 0}, m_usWidth(0) {}
    CQW_ZLineStyle(const QW_RGB& color, u16 width) : m_oColor(color), m_usWidth(width) {}

    // Widens the line's points into its strip (two vertices a point) and gives it the
    // style's colour. Repeated points are dropped first: a segment of no length has no
    // direction. A line of fewer than two points keeps its points as its strip.
    void ApplyStyle(CQW_ZLine* line) const;

    const QW_RGB& GetColor() const { return m_oColor; }
    u16 GetWidth() const { return m_usWidth; }

private:
    QW_RGB m_oColor;
    u16 m_usWidth;
};

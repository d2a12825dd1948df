#include "QuibPlayer/Shapes/CQW_ZLineStyle.h"

#include <cmath>

#include "QuibPlayer/Shapes/CQW_ZPolygon.h"

namespace {

// The normal (u.y, -u.x) of the unit direction from a to b.
NOX::GVector2 Normal(const NOX::GVector2& a, const NOX::GVector2& b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    return NOX::GVector2(dy / length, -dx / length);
}

}  // namespace

void CQW_ZLineStyle::ApplyStyle(CQW_ZLine* line) const {
    u32 n = 0;
    for (u32 i = 0; i < line->uiCount; ++i) {
        const NOX::GVector2& p = line->aoPoints[i];
        if (n > 0 && p.x == line->aoPoints[n - 1].x && p.y == line->aoPoints[n - 1].y) continue;
        line->aoPoints[n++] = p;
    }
    line->uiCount = n;
    if (n < 2) {
        for (u32 i = 0; i < n; ++i) line->aoStrip[i] = line->aoPoints[i];
        line->uiStripCount = n;
        return;
    }
    const float a = static_cast<float>(m_usWidth >> 1);
    const float b = static_cast<float>((m_usWidth + 1) >> 1);
    const NOX::GVector2* p = line->aoPoints;
    for (u32 k = 0; k < n; ++k) {
        NOX::GVector2 v;
        if (k == 0) {
            v = Normal(p[0], p[1]);
        } else if (k == n - 1) {
            v = Normal(p[n - 2], p[n - 1]);
        } else {
            // The mitre: where the line along N0 + N1 meets X . N0 = 1.
            const NOX::GVector2 n0 = Normal(p[k - 1], p[k]), n1 = Normal(p[k], p[k + 1]);
            const float den = 1.0f + n0.x * n1.x + n0.y * n1.y;
            // A line that turns straight back has no mitre: the incoming side stands.
            v = den > 1e-6f ? NOX::GVector2((n0.x + n1.x) / den, (n0.y + n1.y) / den) : n0;
        }
        line->aoStrip[2 * k].Set(p[k].x - a * v.x, p[k].y - a * v.y);
        line->aoStrip[2 * k + 1].Set(p[k].x + b * v.x, p[k].y + b * v.y);
    }
    line->uiStripCount = 2 * n;
    line->oColor = m_oColor;
}

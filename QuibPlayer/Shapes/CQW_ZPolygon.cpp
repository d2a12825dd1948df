#include "QuibPlayer/Shapes/CQW_ZPolygon.h"

#include <cstring>

CQW_ZPolygon::CQW_ZPolygon() { std::memset(static_cast<void*>(this), 0, sizeof *this); }

bool CQW_ZPolygon::Append(const NOX::GVector2& point) {
    if (uiCount >= kMaxPoints) return false;
    aoPoints[uiCount].Set(point.x, point.y);
    aoTexCoords[uiCount].Set(0.0f, 0.0f);
    aucSplit0[uiCount] = 0;
    aucSplit1[uiCount] = 0;
    ++uiCount;
    return true;
}

CQW_ZLine::CQW_ZLine() { std::memset(static_cast<void*>(this), 0, sizeof *this); }

bool CQW_ZLine::Append(const NOX::GVector2& point) {
    if (uiCount >= kMaxPoints) return false;
    aoPoints[uiCount++].Set(point.x, point.y);
    return true;
}

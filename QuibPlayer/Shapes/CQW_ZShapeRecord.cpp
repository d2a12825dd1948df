/*
 * Builds and frees style changes, and reduces a quadratic edge to points by halving its parameter
 * range until a stretch is short enough, passes the flatness test or exhausts the budget. The
 * caller supplies both ends of the range and room in out for budget points.
 */
#include "QuibPlayer/Shapes/CQW_ZShapeRecord.h"

#include "Core/NoxNew.h"
#include "QuibPlayer/Shapes/CQW_ZFillStyle.h"
#include "QuibPlayer/Shapes/CQW_ZLineStyle.h"

CQW_ZStyleChangeRecord::CQW_ZStyleChangeRecord()
    : CQW_ZShapeRecord(eSTYLE_CHANGE), bHasMove(0), oMove(0.0f, 0.0f), bHasFill0(0), usFill0(0), bHasFill1(0),
      usFill1(0), bHasLine(0), usLine(0), usNewFillCount(0), poNewFills(nullptr), usNewLineCount(0),
      poNewLines(nullptr) {}

CQW_ZStyleChangeRecord::~CQW_ZStyleChangeRecord() {
    NOX::NoxDeleteA(poNewFills, NOX::gmem, __FILE__, __LINE__, __func__);
    NOX::NoxDeleteA(poNewLines, NOX::gmem, __FILE__, __LINE__, __func__);
}

void CQW_ZStyleChangeRecord::SetMove(float x, float y) {
    oMove.Set(x, y);
    bHasMove = (x != 0.0f || y != 0.0f) ? 1 : 0;
}

unsigned int CQW_ZCurvedEdgeRecord::RecursiveGetDeltaPoints(NOX::GVector2* out, unsigned int budget, float t0,
                                                            const NOX::GVector2& p0, float t1,
                                                            const NOX::GVector2& p1) const {
    const float ex = p1.x - p0.x, ey = p1.y - p0.y;
    const float span = ex * ex + ey * ey;
    // Being a squared length, span is compared with 2; stopping here also keeps the division by
    // span below away from zero.
    if (span < 2.0f || budget == 0) return 0;
    const float tm = (t0 + t1) * 0.5f;
    // B(t) = 2t(1 - t) H + t^2 E, from the edge's start.
    const NOX::GVector2 e = GetEnd();
    const NOX::GVector2 m(2.0f * tm * (1.0f - tm) * fCdx + tm * tm * e.x, 2.0f * tm * (1.0f - tm) * fCdy + tm * tm * e.y);
    // The flatness measure the curves were drawn with: M against p0 taken as a vector.
    const float k = (m.x * p0.x + m.y * p0.y) / span;
    const float dx = m.x - k * ex, dy = m.y - k * ey;
    if (dx * dx + dy * dy <= 1.0f) return 0;
    unsigned int rem = budget - 1;
    unsigned int left = 0;
    // The middle point has already taken one from the budget. The left half is written first, so
    // its count fixes where m goes: with a budget of 19 and 10 points on the left, m lands in
    // out[10] and the right half gets at most 8, from out[11].
    if (rem > 0) {
        left = RecursiveGetDeltaPoints(out, rem, t0, p0, tm, m);
        rem -= left;
    }
    out[left] = m;
    unsigned int right = 0;
    if (rem > 0) right = RecursiveGetDeltaPoints(out + left + 1, rem, tm, m, t1, p1);
    return left + 1 + right;
}

// The records of a shape's outline as the file gives them: style changes (a move of the
// pen, the fill and line styles that apply from there, new style arrays), straight
// edges and quadratic curved edges, both relative to the pen. They live from the
// definition tag until the shape is first used and turned into strips.
#pragma once
#include "Core/GVector2.h"
#include "Platform/Types.h"

class CQW_ZFillStyle;
class CQW_ZLineStyle;

class CQW_ZShapeRecord {
public:
    enum EKind { eSTYLE_CHANGE = 1, eSTRAIGHT_EDGE = 2, eCURVED_EDGE = 3 };

    explicit CQW_ZShapeRecord(EKind kind) : m_eKind(kind) {}
    virtual ~CQW_ZShapeRecord() {}
    EKind GetKind() const { return m_eKind; }

    CQW_ZShapeRecord(const CQW_ZShapeRecord&) = delete;
    CQW_ZShapeRecord& operator=(const CQW_ZShapeRecord&) = delete;

private:
    EKind m_eKind;
};

class CQW_ZStyleChangeRecord : public CQW_ZShapeRecord {
public:
    CQW_ZStyleChangeRecord();
    // Frees the new style arrays and their gradients.
    ~CQW_ZStyleChangeRecord() override;

    // A move to (0, 0) is kept as no move.
    void SetMove(float x, float y);

    u8 bHasMove;
    NOX::GVector2 oMove;
    u8 bHasFill0;
    u16 usFill0;
    u8 bHasFill1;
    u16 usFill1;
    u8 bHasLine;
    u16 usLine;
    u16 usNewFillCount;
    CQW_ZFillStyle* poNewFills;
    u16 usNewLineCount;
    CQW_ZLineStyle* poNewLines;
};

class CQW_ZStraightEdgeRecord : public CQW_ZShapeRecord {
public:
    CQW_ZStraightEdgeRecord(float dx, float dy) : CQW_ZShapeRecord(eSTRAIGHT_EDGE), fDx(dx), fDy(dy) {}
    float fDx, fDy;
};

class CQW_ZCurvedEdgeRecord : public CQW_ZShapeRecord {
public:
    static constexpr unsigned int kMaxPoints = 19;

    CQW_ZCurvedEdgeRecord(float cdx, float cdy, float adx, float ady)
        : CQW_ZShapeRecord(eCURVED_EDGE), fCdx(cdx), fCdy(cdy), fAdx(adx), fAdy(ady) {}

    // The points strictly between t0 and t1 that the curve needs, relative to the
    // edge's start, in order of t: none where the stretch from p0 to p1 is shorter than
    // the square root of 2 or flat within one unit, never more than budget.
    unsigned int RecursiveGetDeltaPoints(NOX::GVector2* out, unsigned int budget, float t0, const NOX::GVector2& p0,
                                         float t1, const NOX::GVector2& p1) const;
    // The end point relative to the start.
    NOX::GVector2 GetEnd() const { return NOX::GVector2(fCdx + fAdx, fCdy + fAdy); }

    float fCdx, fCdy, fAdx, fAdy;
};

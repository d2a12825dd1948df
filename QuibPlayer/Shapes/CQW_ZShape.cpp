#include "QuibPlayer/Shapes/CQW_ZShape.h"

#include <cstring>

#include "Core/GMatrix.h"
#include "Core/GMatrix2D.h"
#include "Core/NoxNew.h"
#include "Engine/Render/CRenderDevice.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Shapes/CQW_ZFillStyle.h"
#include "QuibPlayer/Shapes/CQW_ZLineStyle.h"
#include "QuibPlayer/Shapes/CQW_ZPolygon.h"
#include "QuibPlayer/Shapes/CQW_ZShapeRecord.h"
#include "QuibPlayer/Shapes/CQW_ZSubPoly.h"
#include "QuibPlayer/Textures/CQW_ZTextureLib.h"

namespace {

NOX::GVector2 Map(const NOX::GMatrix2D& m, const NOX::GVector2& p) {
    return NOX::GVector2(p.x * m.m[0][0] + p.y * m.m[1][0] + m.m[3][0], p.x * m.m[0][1] + p.y * m.m[1][1] + m.m[3][1]);
}

float Distance2(const NOX::GVector2& a, const NOX::GVector2& b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// The closing test of a contour: within 0.01 of its first point. The square is taken
// in double: in single precision 0.01 squared rounds up to the limit itself, and a
// contour drawn back to 0.01 from its start would stay open.
bool Closes(const NOX::GVector2& point, const NOX::GVector2& first) {
    const double dx = static_cast<double>(point.x) - first.x, dy = static_cast<double>(point.y) - first.y;
    return dx * dx + dy * dy < static_cast<double>(0.0001f);
}

NOX::GVector2 Last(const CQW_ZPolygon& polygon, const NOX::GVector2& pen) {
    return polygon.uiCount ? polygon.aoPoints[polygon.uiCount - 1] : pen;
}

}  // namespace

CQW_ZShape::CQW_ZShape(CQW_ZCharacterMng* owner, u16 id, NOX::CRenderDevice* device)
    : CQW_ZCharacter(owner, id), m_fLeft(0.0f), m_fTop(0.0f), m_fRight(0.0f), m_fBottom(0.0f),
      m_usFillStyleCount(0), m_poFillStyles(nullptr), m_usLineStyleCount(0), m_poLineStyles(nullptr),
      m_usRecordCount(0), m_ppoRecords(nullptr), m_usPolygonCount(0), m_usLineCount(0), m_ppoPolygons(nullptr),
      m_ppoLines(nullptr), m_poRenderDevice(device) {
    SetType(eTYPE_SHAPE);
}

CQW_ZShape::~CQW_ZShape() {
    DeleteStylesAndRecord();
    FreeSubPolys();
}

void CQW_ZShape::FreeSubPolys() {
    for (u16 i = 0; i < m_usPolygonCount; ++i) NOX::NoxDelete(m_ppoPolygons[i], NOX::gmem, __FILE__, __LINE__, __func__);
    for (u16 i = 0; i < m_usLineCount; ++i) NOX::NoxDelete(m_ppoLines[i], NOX::gmem, __FILE__, __LINE__, __func__);
    NOX::NoxDeleteA(m_ppoPolygons, NOX::gmem, __FILE__, __LINE__, __func__);
    NOX::NoxDeleteA(m_ppoLines, NOX::gmem, __FILE__, __LINE__, __func__);
    m_ppoPolygons = nullptr;
    m_ppoLines = nullptr;
    m_usPolygonCount = 0;
    m_usLineCount = 0;
}

void CQW_ZShape::SetBounds(float left, float top, float right, float bottom) {
    m_fLeft = left;
    m_fTop = top;
    m_fRight = right;
    m_fBottom = bottom;
}

void CQW_ZShape::SetFillStyles(u16 count, CQW_ZFillStyle* styles) {
    NOX::NoxDeleteA(m_poFillStyles, NOX::gmem, __FILE__, __LINE__, __func__);
    m_poFillStyles = styles;
    m_usFillStyleCount = styles ? count : 0;
}

void CQW_ZShape::SetLineStyles(u16 count, CQW_ZLineStyle* styles) {
    NOX::NoxDeleteA(m_poLineStyles, NOX::gmem, __FILE__, __LINE__, __func__);
    m_poLineStyles = styles;
    m_usLineStyleCount = styles ? count : 0;
}

void CQW_ZShape::SetRecords(u16 count, CQW_ZShapeRecord** records) {
    for (u16 i = 0; i < m_usRecordCount; ++i) NOX::NoxDelete(m_ppoRecords[i], NOX::gmem, __FILE__, __LINE__, __func__);
    NOX::NoxDeleteA(m_ppoRecords, NOX::gmem, __FILE__, __LINE__, __func__);
    m_ppoRecords = records;
    m_usRecordCount = records ? count : 0;
}

void CQW_ZShape::DeleteStylesAndRecord() {
    SetFillStyles(0, nullptr);
    SetLineStyles(0, nullptr);
    SetRecords(0, nullptr);
}

void CQW_ZShape::Init() {
    if (m_usPolygonCount == 0 && m_usLineCount == 0) {
        PolygonInit();
        LineInit();
        DeleteStylesAndRecord();
    }
    CQW_ZCharacter::Init();
}

void CQW_ZShape::PolygonInit() {
    CQW_ZPolygon* polygons = NOX::NoxNewA<CQW_ZPolygon>(kMaxPolygons, __FILE__, __LINE__, __func__, 8);
    if (!polygons) return;
    const u16 n = PolygonFill(polygons, kMaxPolygons);
    SubPolyCreation(polygons, n);
    NOX::NoxDeleteA(polygons, NOX::gmem, __FILE__, __LINE__, __func__);
}

u16 CQW_ZShape::PolygonFill(CQW_ZPolygon* polygons, u16 max) {
    const CQW_ZFillStyle* source = m_poFillStyles;
    u16 sourceCount = m_usFillStyleCount;
    const CQW_ZFillStyle* fill0 = nullptr;
    const CQW_ZFillStyle* fill1 = nullptr;
    const CQW_ZFillStyle* active = nullptr;
    u16 current = 0;
    bool open = false;
    // Where the last edge ended: a contour that follows a closed one starts there.
    NOX::GVector2 pen(0.0f, 0.0f);
    auto pick = [&](u16 index) -> const CQW_ZFillStyle* {
        return index && index <= sourceCount ? &source[index - 1] : nullptr;
    };
    // Finishes the current polygon: false once max are done.
    auto finish = [&]() {
        active->ApplyFillStyle(&polygons[current]);
        ++current;
        open = false;
        return current < max;
    };
    // The end point of an edge: it closes the contour or joins it.
    auto reach = [&](const NOX::GVector2& point) {
        CQW_ZPolygon& polygon = polygons[current];
        open = true;
        pen = point;
        if (polygon.uiCount && Closes(point, polygon.aoPoints[0])) return finish();
        polygon.Append(point);
        return true;
    };
    if (max == 0) return 0;
    for (u16 r = 0; r < m_usRecordCount; ++r) {
        const CQW_ZShapeRecord* record = m_ppoRecords[r];
        if (!record) continue;
        if (record->GetKind() == CQW_ZShapeRecord::eSTYLE_CHANGE) {
            const CQW_ZStyleChangeRecord* change = static_cast<const CQW_ZStyleChangeRecord*>(record);
            if (open && !finish()) return current;
            if (change->usNewFillCount) {
                source = change->poNewFills;
                sourceCount = change->poNewFills ? change->usNewFillCount : 0;
            }
            if (change->bHasFill0) {
                fill0 = pick(change->usFill0);
            } else if (change->bHasFill1) {
                fill1 = pick(change->usFill1);
            }
            active = fill0 ? fill0 : fill1;
            if (change->bHasMove) pen = change->oMove;
            if (active) {
                const NOX::GVector2 start = change->bHasMove ? change->oMove : NOX::GVector2(0.0f, 0.0f);
                CQW_ZPolygon& polygon = polygons[current];
                if (polygon.uiCount) {
                    polygon.aoPoints[0] = start;
                } else {
                    polygon.Append(start);
                }
            }
            continue;
        }
        if (!active) continue;
        CQW_ZPolygon& polygon = polygons[current];
        const NOX::GVector2 start = Last(polygon, pen);
        if (!polygon.uiCount) polygon.Append(start);
        if (record->GetKind() == CQW_ZShapeRecord::eSTRAIGHT_EDGE) {
            const CQW_ZStraightEdgeRecord* edge = static_cast<const CQW_ZStraightEdgeRecord*>(record);
            if (!reach(NOX::GVector2(start.x + edge->fDx, start.y + edge->fDy))) return current;
        } else {
            const CQW_ZCurvedEdgeRecord* curve = static_cast<const CQW_ZCurvedEdgeRecord*>(record);
            NOX::GVector2 points[CQW_ZCurvedEdgeRecord::kMaxPoints];
            const NOX::GVector2 end = curve->GetEnd();
            const unsigned int k = curve->RecursiveGetDeltaPoints(points, CQW_ZCurvedEdgeRecord::kMaxPoints, 0.0f,
                                                                  NOX::GVector2(0.0f, 0.0f), 1.0f, end);
            for (unsigned int i = 0; i < k; ++i) polygon.Append(NOX::GVector2(start.x + points[i].x, start.y + points[i].y));
            if (!reach(NOX::GVector2(start.x + end.x, start.y + end.y))) return current;
        }
    }
    if (open && active) {
        active->ApplyFillStyle(&polygons[current]);
        ++current;
    }
    return current;
}

void CQW_ZShape::SubPolyCreation(const CQW_ZPolygon* polygons, u16 count) {
    u32 total = 0;
    for (u16 p = 0; p < count; ++p) {
        u32 marks = 0;
        for (u32 i = 0; i < polygons[p].uiCount; ++i) marks += polygons[p].aucSplit0[i] + polygons[p].aucSplit1[i];
        total += marks / 2;
    }
    if (total == 0 || total > 0xFFFF) return;
    m_ppoPolygons = NOX::NoxNewA<CQW_ZSubPoly*>(total, __FILE__, __LINE__, __func__, 8);
    if (!m_ppoPolygons) return;
    for (u16 p = 0; p < count; ++p) {
        u32 marks = 0;
        for (u32 i = 0; i < polygons[p].uiCount; ++i) marks += polygons[p].aucSplit0[i] + polygons[p].aucSplit1[i];
        for (u32 k = 0; k < marks / 2; ++k) {
            CQW_ZSubPoly* sub = NOX_NEW CQW_ZSubPoly(m_poRenderDevice);
            if (!sub) continue;
            sub->Init(&polygons[p], k);
            m_ppoPolygons[m_usPolygonCount++] = sub;
        }
    }
}

void CQW_ZShape::LineInit() {
    CQW_ZLine* lines = NOX::NoxNewA<CQW_ZLine>(kMaxLines, __FILE__, __LINE__, __func__, 8);
    if (!lines) return;
    const u16 n = LinesFill(lines, kMaxLines);
    if (n > 0) {
        m_ppoLines = NOX::NoxNewA<CQW_ZSubPoly*>(n, __FILE__, __LINE__, __func__, 8);
        for (u16 i = 0; m_ppoLines && i < n; ++i) {
            CQW_ZSubPoly* sub = NOX_NEW CQW_ZSubPoly(m_poRenderDevice);
            if (!sub) continue;
            sub->Init(&lines[i]);
            m_ppoLines[m_usLineCount++] = sub;
        }
    }
    NOX::NoxDeleteA(lines, NOX::gmem, __FILE__, __LINE__, __func__);
}

u16 CQW_ZShape::LinesFill(CQW_ZLine* lines, u16 max) {
    const CQW_ZLineStyle* source = m_poLineStyles;
    u16 sourceCount = m_usLineStyleCount;
    const CQW_ZLineStyle* active = nullptr;
    u16 current = 0;
    bool open = false;
    if (max == 0) return 0;
    for (u16 r = 0; r < m_usRecordCount; ++r) {
        const CQW_ZShapeRecord* record = m_ppoRecords[r];
        if (!record) continue;
        CQW_ZLine& line = lines[current];
        if (record->GetKind() == CQW_ZShapeRecord::eSTYLE_CHANGE) {
            const CQW_ZStyleChangeRecord* change = static_cast<const CQW_ZStyleChangeRecord*>(record);
            if (open) {
                active->ApplyStyle(&line);
                open = false;
                if (++current >= max) return current;
            }
            if (change->usNewLineCount) {
                source = change->poNewLines;
                sourceCount = change->poNewLines ? change->usNewLineCount : 0;
            }
            if (change->bHasLine) {
                active = change->usLine && change->usLine <= sourceCount ? &source[change->usLine - 1] : nullptr;
            }
            if (active) {
                const NOX::GVector2 start = change->bHasMove ? change->oMove : NOX::GVector2(0.0f, 0.0f);
                CQW_ZLine& next = lines[current];
                if (next.uiCount) {
                    next.aoPoints[0] = start;
                } else {
                    next.Append(start);
                }
            }
            continue;
        }
        if (!active) continue;
        const NOX::GVector2 start = line.uiCount ? line.aoPoints[line.uiCount - 1] : NOX::GVector2(0.0f, 0.0f);
        if (!line.uiCount) line.Append(start);
        if (record->GetKind() == CQW_ZShapeRecord::eSTRAIGHT_EDGE) {
            const CQW_ZStraightEdgeRecord* edge = static_cast<const CQW_ZStraightEdgeRecord*>(record);
            line.Append(NOX::GVector2(start.x + edge->fDx, start.y + edge->fDy));
        } else {
            const CQW_ZCurvedEdgeRecord* curve = static_cast<const CQW_ZCurvedEdgeRecord*>(record);
            NOX::GVector2 points[CQW_ZCurvedEdgeRecord::kMaxPoints];
            const NOX::GVector2 end = curve->GetEnd();
            const unsigned int k = curve->RecursiveGetDeltaPoints(points, CQW_ZCurvedEdgeRecord::kMaxPoints, 0.0f,
                                                                  NOX::GVector2(0.0f, 0.0f), 1.0f, end);
            for (unsigned int i = 0; i < k; ++i) line.Append(NOX::GVector2(start.x + points[i].x, start.y + points[i].y));
            line.Append(NOX::GVector2(start.x + end.x, start.y + end.y));
        }
        open = true;
    }
    if (open && active) {
        active->ApplyStyle(&lines[current]);
        ++current;
    }
    return current;
}

void CQW_ZShape::Draw(CQW_ZPlacedObj* obj) {
    NOX::CRenderDevice* device = m_poRenderDevice;
    if (!device || !obj) return;
    const NOX::GMatrix2D& m = obj->GetTransformRec();
    bool apply = false;
    const CQW_ZCXForm& x = obj->GetCXFormRec(&apply);
    NOX::GMatrix world;
    std::memcpy(world.m, m.m, sizeof world.m);
    device->SetTransform(NOX::eTRANSFORM_WORLD, world);
    // Lines carry no texture: only the filled strips are smoothed.
    for (u16 i = 0; i < m_usPolygonCount; ++i) m_ppoPolygons[i]->Draw(apply, x, m_bFiltering != 0);
    for (u16 i = 0; i < m_usLineCount; ++i) m_ppoLines[i]->Draw(apply, x);
}

void CQW_ZShape::ChangeTexture(const CQW_ZTexture* texture) {
    for (u16 i = 0; i < m_usPolygonCount; ++i) m_ppoPolygons[i]->ChangeTexture(texture);
    for (u16 i = 0; i < m_usLineCount; ++i) m_ppoLines[i]->ChangeTexture(texture);
}

void CQW_ZShape::ForgetTextures(const CQW_ZTextureLib& library) {
    for (u16 i = 0; m_poFillStyles && i < m_usFillStyleCount; ++i) {
        if (library.Owns(m_poFillStyles[i].GetTexture())) m_poFillStyles[i].DropTexture();
    }
    for (u16 i = 0; i < m_usPolygonCount; ++i) {
        if (library.Owns(m_ppoPolygons[i]->GetTexture())) m_ppoPolygons[i]->DropTexture();
    }
    for (u16 i = 0; i < m_usLineCount; ++i) {
        if (library.Owns(m_ppoLines[i]->GetTexture())) m_ppoLines[i]->DropTexture();
    }
}

bool CQW_ZShape::Intersection(CQW_ZPlacedObj* obj, const NOX::GVector2& origin, const NOX::GVector2& direction,
                              NOX::GVector2* out) {
    return obj && Intersection(obj->GetTransformRec(), origin, direction, out);
}

bool CQW_ZShape::Intersection(const NOX::GMatrix2D& matrix, const NOX::GVector2& origin,
                              const NOX::GVector2& direction, NOX::GVector2* out) {
    if (m_usRecordCount) return RecordsIntersection(matrix, origin, direction, out);
    for (int kind = 0; kind < 2; ++kind) {
        const u16 count = kind ? m_usLineCount : m_usPolygonCount;
        CQW_ZSubPoly* const* subs = kind ? m_ppoLines : m_ppoPolygons;
        for (u16 s = 0; s < count; ++s) {
            const NOX::GVector2* v = subs[s]->GetPositions();
            for (u32 i = 1; i < subs[s]->GetVertexCount(); ++i) {
                if (CQW_ZSubPoly::LineIntersection(origin, direction, Map(matrix, v[i - 1]), Map(matrix, v[i]), out)) {
                    return true;
                }
            }
        }
    }
    return false;
}

bool CQW_ZShape::RecordsIntersection(const NOX::GMatrix2D& matrix, const NOX::GVector2& origin,
                                     const NOX::GVector2& direction, NOX::GVector2* out) const {
    NOX::GVector2 pen(0.0f, 0.0f), best(0.0f, 0.0f), hit;
    bool found = false;
    for (u16 r = 0; r < m_usRecordCount; ++r) {
        const CQW_ZShapeRecord* record = m_ppoRecords[r];
        if (!record) continue;
        bool met = false;
        if (record->GetKind() == CQW_ZShapeRecord::eSTYLE_CHANGE) {
            const CQW_ZStyleChangeRecord* change = static_cast<const CQW_ZStyleChangeRecord*>(record);
            if (change->bHasMove) pen = change->oMove;
            continue;
        }
        if (record->GetKind() == CQW_ZShapeRecord::eSTRAIGHT_EDGE) {
            const CQW_ZStraightEdgeRecord* edge = static_cast<const CQW_ZStraightEdgeRecord*>(record);
            const NOX::GVector2 end(pen.x + edge->fDx, pen.y + edge->fDy);
            met = CQW_ZCharacter::LineIntersection(origin, direction, Map(matrix, pen), Map(matrix, end), &hit);
            pen = end;
        } else {
            const CQW_ZCurvedEdgeRecord* curve = static_cast<const CQW_ZCurvedEdgeRecord*>(record);
            const NOX::GVector2 control(pen.x + curve->fCdx, pen.y + curve->fCdy);
            const NOX::GVector2 end(control.x + curve->fAdx, control.y + curve->fAdy);
            met = CQW_ZCharacter::CurveIntersection(origin, direction, Map(matrix, pen), Map(matrix, control),
                                                    Map(matrix, end), &hit);
            pen = end;
        }
        if (!met) continue;
        if (!out) return true;
        if (!found || Distance2(hit, origin) < Distance2(best, origin)) best = hit;
        found = true;
    }
    if (found) *out = best;
    return found;
}

bool CQW_ZShape::IsPointInside(CQW_ZPlacedObj* obj, const NOX::GVector2& point) {
    return obj && IsPointInside(obj->GetTransformRec(), point);
}

bool CQW_ZShape::IsPointInside(const NOX::GMatrix2D& matrix, const NOX::GVector2& point) {
    NOX::GMatrix2D inverse = matrix;
    inverse.Invert();
    const NOX::GVector2 p = Map(inverse, point);
    return m_fLeft <= p.x && p.x <= m_fRight && m_fTop <= p.y && p.y <= m_fBottom;
}

void CQW_ZShape::GetMiddlePoint(CQW_ZPlacedObj* obj, NOX::GVector2* out) {
    if (obj) GetMiddlePoint(obj->GetTransformRec(), out);
}

void CQW_ZShape::GetMiddlePoint(const NOX::GMatrix2D& matrix, NOX::GVector2* out) {
    if (out) *out = Map(matrix, NOX::GVector2((m_fLeft + m_fRight) * 0.5f, (m_fTop + m_fBottom) * 0.5f));
}

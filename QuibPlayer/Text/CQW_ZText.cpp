/*
 * Owns the records of a text definition and tests points and rays against its bounds. The
 * overloads for a placed object take its transform and pass it to the matrix overloads; a null
 * object gives false or leaves out unwritten. Records enter through SetRecords and leave through
 * FreeRecords, which the destructor runs too.
 */
#include "QuibPlayer/Text/CQW_ZText.h"

#include "Core/NoxNew.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Text/CQW_ZFont.h"

CQW_ZText::CQW_ZText(CQW_ZCharacterMng* table, u16 id)
    : CQW_ZCharacter(table, id), m_fLeft(0.0f), m_fTop(0.0f), m_fRight(0.0f), m_fBottom(0.0f), m_oTextMatrix(),
      m_usRecordCount(0), m_poRecords(nullptr) {
    SetType(eTYPE_TEXT);
}

CQW_ZText::~CQW_ZText() { FreeRecords(); }

void CQW_ZText::FreeRecords() {
    // The fonts are released first, since their pointers live in the array freed next.
    for (u16 i = 0; i < m_usRecordCount; ++i)
        if (m_poRecords[i].poFont) m_poRecords[i].poFont->Release();
    NOX::NoxDeleteA(m_poRecords, NOX::gmem, __FILE__, __LINE__, __func__);
    m_poRecords = nullptr;
    m_usRecordCount = 0;
}

void CQW_ZText::SetRecords(u16 count, SQW_ZTextRecord* records) {
    // The old records go before the new ones are stored, so the array passed in must not be the
    // one already held.
    FreeRecords();
    // A null array forces the count to 0, which keeps the loop in FreeRecords from indexing it.
    m_usRecordCount = records ? count : 0;
    m_poRecords = records;
}

bool CQW_ZText::Intersection(CQW_ZPlacedObj* obj, const NOX::GVector2& origin, const NOX::GVector2& direction,
                             NOX::GVector2* out) {
    return obj && Intersection(obj->GetTransformRec(), origin, direction, out);
}

bool CQW_ZText::Intersection(const NOX::GMatrix2D& matrix, const NOX::GVector2& origin,
                             const NOX::GVector2& direction, NOX::GVector2* out) {
    // The text matrix applies first, then the object's.
    return RectIntersection(m_oTextMatrix * matrix, m_fLeft, m_fTop, m_fRight, m_fBottom, origin, direction, out);
}

bool CQW_ZText::IsPointInside(CQW_ZPlacedObj* obj, const NOX::GVector2& point) {
    return obj && IsPointInside(obj->GetTransformRec(), point);
}

bool CQW_ZText::IsPointInside(const NOX::GMatrix2D& matrix, const NOX::GVector2& point) {
    return IsPointInsideRect(matrix, m_fLeft, m_fTop, m_fRight, m_fBottom, point);
}

void CQW_ZText::GetMiddlePoint(CQW_ZPlacedObj* obj, NOX::GVector2* out) {
    if (obj) GetMiddlePoint(obj->GetTransformRec(), out);
}

void CQW_ZText::GetMiddlePoint(const NOX::GMatrix2D& matrix, NOX::GVector2* out) {
    if (out) *out = MapPoint(matrix, (m_fLeft + m_fRight) / 2.0f, (m_fTop + m_fBottom) / 2.0f);
}

// A static text of a movie: the records of its definition (each a dictionary text with
// an optional font, offsets, colour and height) in a rectangle under a text matrix. It
// answers the pad navigation's hit tests but draws nothing: every visible text of a
// movie is shown through edit texts.
#pragma once
#include "Core/GMatrix2D.h"
#include "GenericLib/QWChar.h"
#include "QuibPlayer/Display/CQW_ZCharacter.h"
#include "QuibPlayer/Display/QW_RGB.h"

class CQW_ZFont;
class CQW_ZTextDictionary;

class CQW_ZText : public CQW_ZCharacter {
public:
    struct SQW_ZTextRecord {
        CQW_ZTextDictionary* poDictionary;
        s32 iTextId;
        const QWchar* pwszText;  // row 0 of the id, or QUIB::UNDEFINED_TEXT
        CQW_ZFont* poFont;       // one reference, or null
        s16 sXOffset, sYOffset;
        QW_RGB oColor;
        u16 usHeight;
    };

    // Registered with the table; no records.
    CQW_ZText(CQW_ZCharacterMng* table, u16 id);
    // Releases the records' fonts and frees the records.
    ~CQW_ZText() override;

    void SetBounds(float left, float top, float right, float bottom) {
        m_fLeft = left, m_fTop = top, m_fRight = right, m_fBottom = bottom;
    }
    void SetTextMatrix(const NOX::GMatrix2D& matrix) { m_oTextMatrix = matrix; }
    // Takes over count records (each holding its font's reference), freeing those held.
    void SetRecords(u16 count, SQW_ZTextRecord* records);
    u16 GetRecordCount() const { return m_usRecordCount; }
    const SQW_ZTextRecord* GetRecords() const { return m_poRecords; }
    const NOX::GMatrix2D& GetTextMatrix() const { return m_oTextMatrix; }

    bool IsFrameNeeded() override { return false; }
    bool IsDrawNeeded() override { return true; }
    void Frame(CQW_ZPlacedObj*, float) override {}
    void Draw(CQW_ZPlacedObj*) override {}
    bool Intersection(CQW_ZPlacedObj* obj, const NOX::GVector2& origin, const NOX::GVector2& direction,
                      NOX::GVector2* out) override;
    // The bounds' edges under the text matrix, then the matrix; with out, the hit
    // nearest to the origin.
    bool Intersection(const NOX::GMatrix2D& matrix, const NOX::GVector2& origin, const NOX::GVector2& direction,
                      NOX::GVector2* out) override;
    bool IsPointInside(CQW_ZPlacedObj* obj, const NOX::GVector2& point) override;
    // The bounds (without the text matrix), edges included.
    bool IsPointInside(const NOX::GMatrix2D& matrix, const NOX::GVector2& point) override;
    void GetMiddlePoint(CQW_ZPlacedObj* obj, NOX::GVector2* out) override;
    void GetMiddlePoint(const NOX::GMatrix2D& matrix, NOX::GVector2* out) override;

private:
    void FreeRecords();

    float m_fLeft, m_fTop, m_fRight, m_fBottom;
    NOX::GMatrix2D m_oTextMatrix;
    u16 m_usRecordCount;
    SQW_ZTextRecord* m_poRecords;
};

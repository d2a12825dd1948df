// A text block of one placed object, laid out again whenever its string changes.
#pragma once
#include "QuibPlayer/Text/CQW_ZGfxText.h"

class CQW_ZGfxSemistaticText : public CQW_ZGfxText {
public:
    // The most lines and characters one layout takes.
    static constexpr u32 kMaxLines = 256;
    static constexpr u32 kMaxCharacters = 2047;

    CQW_ZGfxSemistaticText() : m_pwszText(nullptr), m_poRecords(nullptr), m_uiCount(0), m_uiCapacity(0) {}
    // Frees the records.
    ~CQW_ZGfxSemistaticText() override;

    // Binds the block and takes the edit text's colour.
    void SetEditText(const CQW_ZEditText* editText) override;
    // Words wrapped in the box; the words that do not fit are dropped.
    void SetText(const QWchar* text, CQW_ZFont::EAlign vertical) override;
    void Draw(const NOX::GMatrix2D& matrix, bool useCXForm, const CQW_ZCXForm& cxform) override;
    TQW_Rect<float> GetTextRect() const override;
    bool GetInkRect(TQW_Rect<float>* out) const override;

    const QWchar* GetText() const { return m_pwszText; }
    u32 GetRecordCount() const { return m_uiCount; }
    const CQW_ZFont::SQW_Glyph* GetRecords() const { return m_poRecords; }
    // Colour transforms computed since the block was bound.
    u32 GetRecolours() const { return m_oColors.uiRecolours; }

protected:
    // The layout proper, shared with the static kind.
    void Layout(const QWchar* text, CQW_ZFont::EAlign vertical);

    const QWchar* m_pwszText;
    CQW_ZFont::SQW_Glyph* m_poRecords;
    SColors m_oColors;
    u32 m_uiCount;
    u32 m_uiCapacity;
};

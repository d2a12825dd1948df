// A text block of one placed object for a short string that changes every frame: each
// character is moved as a whole.
#pragma once
#include "Core/GMatrix2D.h"
#include "QuibPlayer/Text/CQW_ZGfxText.h"

class CQW_ZGfxDynamicText : public CQW_ZGfxText {
public:
    static constexpr u32 kMaxCharacters = 10;

    CQW_ZGfxDynamicText() : m_uiCount(0), m_apoGlyphs(), m_pwszText(nullptr) {}

    void SetEditText(const CQW_ZEditText* editText) override;
    // At most the first 10 characters on one line, each moved by its own matrix; only
    // glyphs prepared in the font's dynamic glyph table are shown.
    void SetText(const QWchar* text, CQW_ZFont::EAlign vertical) override;
    void Draw(const NOX::GMatrix2D& matrix, bool useCXForm, const CQW_ZCXForm& cxform) override;
    TQW_Rect<float> GetTextRect() const override;
    bool GetInkRect(TQW_Rect<float>* out) const override;
    // The characters' matrices back to the identity.
    void Init() override;

    u32 GetCount() const { return m_uiCount; }
    const CQW_ZFont::SQW_Glyph* GetGlyph(u32 i) const { return i < m_uiCount ? m_apoGlyphs[i] : nullptr; }
    const NOX::GMatrix2D& GetMatrix(u32 i) const { return m_aoMatrices[i]; }
    u32 GetRecolours() const { return m_oColors.uiRecolours; }

private:
    SColors m_oColors;
    u32 m_uiCount;
    const CQW_ZFont::SQW_Glyph* m_apoGlyphs[kMaxCharacters];
    NOX::GMatrix2D m_aoMatrices[kMaxCharacters];
    const QWchar* m_pwszText;
};

/*
 * Places up to ten glyphs on a single line and draws each one as its own quad under its own
 * matrix. SetText looks up the glyphs, aligns the line in the scaled box and writes only the
 * translation row of each matrix; the rest of the matrix is what Init left there. Draw combines
 * these matrices with the object's matrix, and both rectangle queries read the same translations
 * back. A character without a prepared glyph keeps a null slot, which the later loops skip.
 */
#include "QuibPlayer/Text/CQW_ZGfxDynamicText.h"

#include <cstring>

#include "Engine/Render/CRenderDevice.h"
#include "QuibPlayer/Text/CQW_ZEditText.h"

namespace {

float Max(float a, float b) { return a > b ? a : b; }
float Min(float a, float b) { return a < b ? a : b; }

}  // namespace

void CQW_ZGfxDynamicText::SetEditText(const CQW_ZEditText* editText) {
    CQW_ZGfxText::SetEditText(editText);
    // Without an edit text the block falls back to opaque white.
    m_oColors.Reset(editText ? editText->GetColor() : NOX::GColor(255, 255, 255, 255));
}

void CQW_ZGfxDynamicText::Init() {
    for (NOX::GMatrix2D& m : m_aoMatrices) m.SetIdentity();
}

void CQW_ZGfxDynamicText::SetText(const QWchar* text, CQW_ZFont::EAlign vertical) {
    m_pwszText = text;
    const u32 length = Length(text);
    m_uiCount = length < kMaxCharacters ? length : kMaxCharacters;
    const CQW_ZFont* font = m_poEditText ? m_poEditText->GetFont() : nullptr;
    ReportLayout(text, font, true);
    // This has to follow ReportLayout, which starts a fresh report and would clear the mark. The
    // report itself covers the whole string, including what lies past the tenth character.
    m_oReport.bCut = length > kMaxCharacters;
    float total = 0.0f, height = 0.0f;
    const float spacing = font ? font->GetSpacing() : 0.0f;
    for (u32 i = 0; i < m_uiCount; ++i) {
        m_apoGlyphs[i] = font ? font->GetDynamicGlyph(text[i]) : nullptr;
        if (!m_apoGlyphs[i]) continue;
        // The whole line is measured before anything is placed, since centring and right alignment
        // need its full width. A glyph 10 wide and 20 high with spacing 0.1 takes 10 + 20 * 0.1 =
        // 12.
        total += Advance(*m_apoGlyphs[i], spacing);
        height = Max(height, m_apoGlyphs[i]->h);
    }
    // A font can only come from a bound edit text, so m_poEditText is not null below this point.
    if (!font) return;
    const TQW_Rect<float>& rect = m_poEditText->GetRect();
    const float left = rect.left * font->GetHorizontalScale(), right = rect.right * font->GetHorizontalScale();
    const float top = rect.top * font->GetVerticalScale(), bottom = rect.bottom * font->GetVerticalScale();
    const float W = right - left, H = bottom - top;
    float y = top;
    // With H 40 and height 20 the line starts 10 below the top when centred and 20 below it at the
    // bottom. Text taller than the box gives a negative offset and starts above it.
    if (vertical == CQW_ZFont::eALIGN_CENTER) y = top + (H - height) / 2.0f;
    else if (vertical == CQW_ZFont::eALIGN_BOTTOM) y = top + (H - height);
    const CQW_ZFont::EAlign horizontal = m_poEditText->GetAlign();
    float x = left;
    // Left alignment starts at the text object's origin, not at the left edge of the box.
    if (horizontal == CQW_ZFont::eALIGN_LEFT) x = 0.0f;
    else if (horizontal == CQW_ZFont::eALIGN_CENTER) x = left + (W - total) / 2.0f;
    else if (horizontal == CQW_ZFont::eALIGN_RIGHT) x = left + (W - total);
    // Half of the tallest glyph's spacing goes in front of the line. With height 20 and spacing
    // 0.1 each such glyph adds 2, so 1 lands before the first glyph and 1 after the last.
    x += 0.5f * height * spacing;
    for (u32 i = 0; i < m_uiCount; ++i) {
        if (!m_apoGlyphs[i]) continue;
        m_aoMatrices[i].m[3][0] = x;
        m_aoMatrices[i].m[3][1] = y;
        m_aoMatrices[i].m[3][2] = 0.0f;
        x += Advance(*m_apoGlyphs[i], spacing);
    }
}

void CQW_ZGfxDynamicText::Draw(const NOX::GMatrix2D& matrix, bool useCXForm, const CQW_ZCXForm& cxform) {
    const NOX::GColor* colors = m_oColors.Get(useCXForm, cxform);
    NOX::CRenderDevice* device = m_poEditText ? m_poEditText->GetRenderDevice() : nullptr;
    if (!device) return;
    for (u32 i = 0; i < m_uiCount; ++i) {
        const CQW_ZFont::SQW_Glyph* g = m_apoGlyphs[i];
        if (!g) continue;
        device->SetRenderState(NOX::eRSM_TEXTURE, NOX::RenderStateValue(reinterpret_cast<uintptr_t>(g->page)));
        // The glyph's own offset is applied first, so it turns and scales together with the
        // object.
        const NOX::GMatrix2D m = m_aoMatrices[i] * matrix;
        NOX::GMatrix world;
        // The byte count comes from the target, so the 2D matrix must have the same element layout
        // as GMatrix.
        std::memcpy(world.m, m.m, sizeof world.m);
        device->SetTransform(NOX::eTRANSFORM_WORLD, world);
        device->DrawIndexedPrimitiveUP(NOX::eMESHPRIMITIVE_TRIANGLESTRIP, g->corners, g->uv, colors, 4, 2,
                                       NOX::GColor(255, 255, 255, 255), NOX::eTEXTUREFILTER_POINT,
                                       NOX::eTEXTUREFILTER_POINT, NOX::eTEXTUREFILTER_POINT,
                                       NOX::eTEXTUREADDRESS_CLAMP, NOX::eTEXTUREADDRESS_CLAMP);
    }
}

bool CQW_ZGfxDynamicText::GetInkRect(TQW_Rect<float>* out) const {
    // The inverted start makes the first glyph set all four sides. When there is none, out is left
    // unwritten.
    TQW_Rect<float> r = {1e30f, 1e30f, -1e30f, -1e30f};
    bool any = false;
    for (u32 i = 0; i < m_uiCount; ++i) {
        const CQW_ZFont::SQW_Glyph* g = m_apoGlyphs[i];
        if (!g) continue;
        const float x = m_aoMatrices[i].m[3][0], y = m_aoMatrices[i].m[3][1];
        r.left = Min(r.left, x), r.top = Min(r.top, y);
        r.right = Max(r.right, x + g->w), r.bottom = Max(r.bottom, y + g->h);
        any = true;
    }
    if (any && out) *out = r;
    return any;
}

TQW_Rect<float> CQW_ZGfxDynamicText::GetTextRect() const {
    // Starting from zero keeps the origin in the box: a glyph from x 5 to 15 gives 0 to 15.
    TQW_Rect<float> r = {0.0f, 0.0f, 0.0f, 0.0f};
    for (u32 i = 0; i < m_uiCount; ++i) {
        const CQW_ZFont::SQW_Glyph* g = m_apoGlyphs[i];
        if (!g) continue;
        const float x = m_aoMatrices[i].m[3][0], y = m_aoMatrices[i].m[3][1];
        r.left = Min(r.left, x);
        r.top = Min(r.top, y);
        r.right = Max(r.right, x + g->w);
        r.bottom = Max(r.bottom, y + g->h);
    }
    return r;
}

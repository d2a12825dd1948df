/*
 * Wraps a string into the scaled box and keeps one glyph record for each character it shows, with
 * the corners already moved into place. Layout first walks the words and emits the glyphs that
 * fit, noting the line of each, then aligns the lines and writes the placed corners. Draw and the
 * rectangle queries read only these records, so none of them looks up a glyph again. The record
 * array is kept from string to string and replaced only when a longer one comes.
 */
#include "QuibPlayer/Text/CQW_ZGfxSemistaticText.h"

#include <cstring>

#include "Core/GMatrix2D.h"
#include "Core/NoxNew.h"
#include "Engine/Render/CRenderDevice.h"
#include "QuibPlayer/Text/CQW_ZEditText.h"

namespace {

float Max(float a, float b) { return a > b ? a : b; }
float Min(float a, float b) { return a < b ? a : b; }

}  // namespace

CQW_ZGfxSemistaticText::~CQW_ZGfxSemistaticText() {
    NOX::NoxDeleteA(m_poRecords, NOX::gmem, __FILE__, __LINE__, __func__);
    m_poRecords = nullptr;
    m_uiCount = m_uiCapacity = 0;
}

void CQW_ZGfxSemistaticText::SetEditText(const CQW_ZEditText* editText) {
    CQW_ZGfxText::SetEditText(editText);
    // The placed corners of an earlier layout are not touched here; they follow the new box and
    // font only after the next SetText.
    m_oColors.Reset(editText ? editText->GetColor() : NOX::GColor(255, 255, 255, 255));
}

void CQW_ZGfxSemistaticText::SetText(const QWchar* text, CQW_ZFont::EAlign vertical) { Layout(text, vertical); }

void CQW_ZGfxSemistaticText::Layout(const QWchar* text, CQW_ZFont::EAlign vertical) {
    m_pwszText = text;
    const u32 length = Length(text);
    // The array only grows: after a string of 12 characters one of 5 reuses the 12 records. The
    // old contents need no copy, as each layout writes its records anew.
    if (length > m_uiCapacity) {
        NOX::NoxDeleteA(m_poRecords, NOX::gmem, __FILE__, __LINE__, __func__);
        m_poRecords = NOX::NoxNewA<CQW_ZFont::SQW_Glyph>(length, __FILE__, __LINE__, __func__, 8);
        // A failed allocation leaves the capacity at 0, so the next layout of a non-empty string
        // tries again.
        m_uiCapacity = m_poRecords ? length : 0;
        if (m_poRecords) std::memset(static_cast<void*>(m_poRecords), 0, sizeof(CQW_ZFont::SQW_Glyph) * length);
    }
    // Only what is emitted below is drawn: a string of which nothing fits shows nothing.
    m_uiCount = 0;
    const CQW_ZFont* font = m_poEditText ? m_poEditText->GetFont() : nullptr;
    ReportLayout(text, font, false);
    if (!font || !font->GetGlyphCount() || !m_poRecords) return;

    const TQW_Rect<float>& rect = m_poEditText->GetRect();
    const float left = rect.left * font->GetHorizontalScale(), right = rect.right * font->GetHorizontalScale();
    const float top = rect.top * font->GetVerticalScale(), bottom = rect.bottom * font->GetVerticalScale();
    const float W = right - left, H = bottom - top;
    const float spacing = font->GetSpacing();
    const CQW_ZFont::SQW_Glyph* space = font->GetGlyph(32);
    // Without a space glyph the gap between words is 0 and no record is emitted for it.
    const float spaceAdvance = space ? Advance(*space, spacing) : 0.0f;

    // This bound also keeps the writes to lineOf in range, as the records emitted never outnumber
    // the characters read.
    const u32 n = length < kMaxCharacters ? length : kMaxCharacters;
    u16 lineOf[kMaxCharacters + 1];
    float lineHeight = 0.0f, lineWidth = 0.0f, widest = 0.0f;
    u32 lines = 1, words = 0, i = 0;
    auto emit = [&](const CQW_ZFont::SQW_Glyph& g) {
        // The record is a copy of the font's glyph, so writing its placed corners later leaves the
        // font unchanged. Lines are numbered from 0 in lineOf.
        m_poRecords[m_uiCount] = g;
        lineOf[m_uiCount++] = static_cast<u16>(lines - 1);
    };
    bool stopped = false;
    while (i < n && !stopped) {
        const QWchar c = text[i];
        // Separators are only skipped here. The gap is added when a further word joins the same
        // line, so a run of spaces shrinks to one and leading spaces vanish.
        if (c == 32 || c == 9 || c == 13) {
            ++i;
            continue;
        }
        if (c == 10) {
            // A further line must leave the text strictly lower than the box. With lineHeight 20
            // and H 60 a second line passes (40 < 60) and a third does not (60 < 60). The
            // kMaxLines test keeps the per-line arrays below in range.
            if (!((lines + 1) * lineHeight < H) || lines >= kMaxLines) {
                stopped = true;
                break;
            }
            ++lines;
            lineWidth = 0.0f;
            words = 0;
            ++i;
            continue;
        }
        // The word is measured as a whole before any of it is emitted, so it is either shown
        // complete or not at all.
        float wordWidth = 0.0f;
        u32 j = i;
        for (; j < n && !IsSeparator(text[j]); ++j) {
            const CQW_ZFont::SQW_Glyph* g = font->GetGlyph(text[j]);
            wordWidth += Advance(*g, spacing);
            // One height serves all lines: that of the tallest glyph measured so far, even if its
            // word is then dropped.
            lineHeight = Max(lineHeight, g->h);
        }
        // With W 100, a line of 60 and a space of 5, a word of 30 gives 95 and stays; one of 35
        // gives exactly 100 and has to wrap.
        const float candidate = words == 0 ? wordWidth : lineWidth + spaceAdvance + wordWidth;
        if (candidate < W) {
            // This space stands for at least one separator skipped before the word, so the records
            // cannot outgrow the array.
            if (words && space) emit(*space);
            lineWidth = candidate;
            widest = Max(widest, candidate);
            ++words;
        } else if (!(wordWidth < W) || !((lines + 1) * lineHeight < H) || lines >= kMaxLines) {
            // A word as wide as the box would fit on no line, so the layout ends here instead of
            // trying the words after it.
            stopped = true;
            break;
        } else {
            // The wrapped word opens the new line without a space in front, and it already counts
            // as that line's first word.
            ++lines;
            lineWidth = wordWidth;
            words = 1;
        }
        // The glyphs are emitted only after the branch above has settled the line, because emit
        // records the current value of lines.
        for (u32 k = i; k < j; ++k) emit(*font->GetGlyph(text[k]));
        i = j;
    }

    // What stays of the string after the stop (separators aside) is cut off.
    for (u32 k = i; stopped && k < n && !m_oReport.bCut; ++k) m_oReport.bCut = !IsSeparator(text[k]);
    // Characters past the limit were never examined, so the string counts as cut even if they are
    // all separators.
    if (n < length) m_oReport.bCut = true;

    // Empty lines made by line feeds count too: three lines of 20 take 60, whatever they hold.
    const float height = lines * lineHeight;
    float y = top;
    if (vertical == CQW_ZFont::eALIGN_CENTER) y = top + (H - height) / 2.0f;
    else if (vertical == CQW_ZFont::eALIGN_BOTTOM) y = top + (H - height);
    const CQW_ZFont::EAlign horizontal = m_poEditText->GetAlign();
    float x = left;
    // x places a block as wide as the widest line; the offsets below then shift each line inside
    // it. With W 100, widest 80 and a centred line of 40, x is left + 10 and the offset 20, which
    // leaves 30 on either side of the line.
    if (horizontal == CQW_ZFont::eALIGN_CENTER) x = left + (W - widest) / 2.0f;
    else if (horizontal == CQW_ZFont::eALIGN_RIGHT) x = left + (W - widest);

    float offsets[kMaxLines];
    for (u32 l = 0; l < lines; ++l) offsets[l] = 0.0f;
    if (horizontal == CQW_ZFont::eALIGN_CENTER || horizontal == CQW_ZFont::eALIGN_RIGHT) {
        float widths[kMaxLines];
        for (u32 l = 0; l < lines; ++l) widths[l] = 0.0f;
        // The widths are summed again from the records, because the first pass kept only the width
        // of its current line. The spaces count, as they have records of their own.
        for (u32 r = 0; r < m_uiCount; ++r) widths[lineOf[r]] += Advance(m_poRecords[r], spacing);
        for (u32 l = 0; l < lines; ++l)
            offsets[l] = horizontal == CQW_ZFont::eALIGN_CENTER ? (widest - widths[l]) / 2.0f : widest - widths[l];
    }

    float pen = 0.0f;
    for (u32 r = 0; r < m_uiCount; ++r) {
        // The first record of a line restarts the pen at that line's offset plus half the spacing
        // of the line height. The others move on by the advance of the record before them.
        if (r == 0 || lineOf[r] != lineOf[r - 1]) pen = offsets[lineOf[r]] + 0.5f * lineHeight * spacing;
        else pen += Advance(m_poRecords[r - 1], spacing);
        CQW_ZFont::SQW_Glyph& g = m_poRecords[r];
        const float dx = x + pen, dy = y + lineHeight * lineOf[r];
        // The corners stay as the font gave them and only placed is written, so the offset is
        // never added twice.
        for (int k = 0; k < 4; ++k) g.placed[k] = NOX::GVector2(g.corners[k].x + dx, g.corners[k].y + dy);
    }
}

void CQW_ZGfxSemistaticText::Draw(const NOX::GMatrix2D& matrix, bool useCXForm, const CQW_ZCXForm& cxform) {
    const NOX::GColor* colors = m_oColors.Get(useCXForm, cxform);
    NOX::CRenderDevice* device = m_poEditText ? m_poEditText->GetRenderDevice() : nullptr;
    if (!device || !m_uiCount) return;
    NOX::GMatrix world;
    std::memcpy(world.m, matrix.m, sizeof world.m);
    // One world matrix serves the whole block, as the glyph positions are already in the placed
    // corners.
    device->SetTransform(NOX::eTRANSFORM_WORLD, world);
    // Unturned text keeps its texels sharp.
    const NOX::eTEXTUREFILTER filter =
        matrix.m[1][0] == 0.0f ? NOX::eTEXTUREFILTER_POINT : NOX::eTEXTUREFILTER_LINEAR;
    for (u32 r = 0; r < m_uiCount; ++r) {
        const CQW_ZFont::SQW_Glyph& g = m_poRecords[r];
        device->SetRenderState(NOX::eRSM_TEXTURE, NOX::RenderStateValue(reinterpret_cast<uintptr_t>(g.page)));
        device->DrawIndexedPrimitiveUP(NOX::eMESHPRIMITIVE_TRIANGLESTRIP, g.placed, g.uv, colors, 4, 2,
                                       NOX::GColor(255, 255, 255, 255), filter, filter, filter,
                                       NOX::eTEXTUREADDRESS_CLAMP, NOX::eTEXTUREADDRESS_CLAMP);
    }
}

bool CQW_ZGfxSemistaticText::GetInkRect(TQW_Rect<float>* out) const {
    // With no records out is not written.
    if (!m_uiCount) return false;
    TQW_Rect<float> r = {1e30f, 1e30f, -1e30f, -1e30f};
    for (u32 i = 0; i < m_uiCount; ++i) {
        for (const NOX::GVector2& p : m_poRecords[i].placed) {
            r.left = Min(r.left, p.x), r.top = Min(r.top, p.y);
            r.right = Max(r.right, p.x), r.bottom = Max(r.bottom, p.y);
        }
    }
    if (out) *out = r;
    return true;
}

TQW_Rect<float> CQW_ZGfxSemistaticText::GetTextRect() const {
    TQW_Rect<float> r = {0.0f, 0.0f, 0.0f, 0.0f};
    for (u32 i = 0; i < m_uiCount; ++i) {
        const NOX::GVector2* p = m_poRecords[i].placed;
        // The minimum is read from corners 0 and 2 and the maximum from 1 and 3, which relies on
        // the corner order of the font's glyphs. The zero start keeps the origin inside the box.
        r.left = Min(r.left, Min(p[0].x, p[2].x));
        r.top = Min(r.top, Min(p[0].y, p[2].y));
        r.right = Max(r.right, Max(p[1].x, p[3].x));
        r.bottom = Max(r.bottom, Max(p[1].y, p[3].y));
    }
    return r;
}

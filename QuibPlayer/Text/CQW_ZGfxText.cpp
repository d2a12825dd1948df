/*
 * Holds what the text blocks share: the string length, the report of missing glyphs, the cached
 * vertex colours and a test whether a string fits a box. A block calls ReportLayout early in its
 * layout, before it marks the string as cut, and SColors::Get on each draw. EvaluateBBox works on
 * its arguments alone and wraps words much as the semistatic layout does, but it counts glyph
 * widths without spacing and sets no limit on the number of lines.
 */
#include "QuibPlayer/Text/CQW_ZGfxText.h"

namespace {

u8 Channel(u8 c, s16 mult, s16 add) {
    // The multiplier is a fraction of 256, so 256 leaves the channel as it is. A channel of 200
    // with mult 128 and add 20 gives 100 + 20 = 120; sums above 255 are capped.
    const s32 v = add + ((static_cast<s32>(c) * mult) >> 8);
    return v > 255 ? 255 : static_cast<u8>(v & 0xFF);
}

float Max(float a, float b) { return a > b ? a : b; }

}  // namespace

u32 CQW_ZGfxText::Length(const QWchar* text) {
    // A null string counts as empty.
    u32 n = 0;
    if (text)
        while (text[n]) ++n;
    return n;
}

void CQW_ZGfxText::ReportLayout(const QWchar* text, const CQW_ZFont* font, bool dynamic) {
    m_oReport = SLayoutReport();
    m_oReport.pwszText = text;
    for (const QWchar* c = text; c && *c; ++c) {
        if (*c == 9 || *c == 10 || *c == 13) continue;
        // A dynamic block's unprepared space is a gap all the same.
        const bool shown = font && font->HasGlyph(*c) && (!dynamic || *c == 32 || font->GetDynamicGlyph(*c));
        if (shown) continue;
        // The count is still 0 at the first missing character, so later ones do not replace it.
        if (!m_oReport.uiMissing) m_oReport.wFirstMissing = *c;
        ++m_oReport.uiMissing;
    }
}

void CQW_ZGfxText::SColors::Reset(const NOX::GColor& color) {
    // The transformed colours start equal to the plain ones with the identity as their transform.
    // An identity transform is thus answered without computing anything.
    for (int i = 0; i < 4; ++i) aoPlain[i] = aoTransformed[i] = color;
    oCached.SetIdentity();
}

const NOX::GColor* CQW_ZGfxText::SColors::Get(bool useCXForm, const CQW_ZCXForm& x) {
    if (!useCXForm) return aoPlain;
    // oCached must always describe what aoTransformed holds. The array returned belongs to this
    // object, and a call with another transform rewrites it.
    if (x != oCached) {
        oCached = x;
        // Reset gives all four corners the same colour, so the first one stands for all.
        const NOX::GColor& c = aoPlain[0];
        const NOX::GColor t(Channel(c.r, x.sRedMult, x.sRedAdd), Channel(c.g, x.sGreenMult, x.sGreenAdd),
                            Channel(c.b, x.sBlueMult, x.sBlueAdd), Channel(c.a, x.sAlphaMult, x.sAlphaAdd));
        for (NOX::GColor& corner : aoTransformed) corner = t;
        ++uiRecolours;
    }
    return aoTransformed;
}

bool CQW_ZGfxText::EvaluateBBox(TQW_Rect<float>* out, const QWchar* text, int count, const CQW_ZFont* font,
                                const TQW_Rect<float>& box, CQW_ZFont::EAlign vertical,
                                CQW_ZFont::EAlign horizontal) {
    // An empty request fits any box, but out stays unwritten, as it does on each false return.
    if (count <= 0 || !text) return true;
    // A font without glyphs shows nothing: nothing of the string can be placed.
    if (!font || !font->GetGlyphCount()) return false;
    const float left = box.left * font->GetHorizontalScale(), right = box.right * font->GetHorizontalScale();
    const float top = box.top * font->GetVerticalScale(), bottom = box.bottom * font->GetVerticalScale();
    const float W = right - left, H = bottom - top;
    const CQW_ZFont::SQW_Glyph* space = font->GetGlyph(32);
    const float spaceWidth = space ? space->w : 0.0f;

    float lineHeight = 0.0f, lineWidth = 0.0f, widest = 0.0f;
    int lines = 1, words = 0, i = 0;
    // The terminator ends the walk as well, so count may exceed the length of the string.
    while (i < count && text[i]) {
        const QWchar c = text[i];
        if (c == 32 || c == 9 || c == 13) {
            ++i;
            continue;
        }
        if (c == 10) {
            if (!((lines + 1) * lineHeight < H)) return false;
            ++lines;
            lineWidth = 0.0f;
            words = 0;
            ++i;
            continue;
        }
        float wordWidth = 0.0f;
        int j = i;
        for (; j < count && text[j] && !IsSeparator(text[j]); ++j) {
            const CQW_ZFont::SQW_Glyph* g = font->GetGlyph(text[j]);
            wordWidth += g->w;
            lineHeight = Max(lineHeight, g->h);
        }
        const float candidate = words == 0 ? wordWidth : lineWidth + spaceWidth + wordWidth;
        // The comparison is strict: with W 100 a line of 99 fits and one of 100 does not.
        if (candidate < W) {
            lineWidth = candidate;
            widest = Max(widest, candidate);
            ++words;
        } else {
            if (!(wordWidth < W)) return false;
            if (!((lines + 1) * lineHeight < H)) return false;
            ++lines;
            lineWidth = wordWidth;
            words = 1;
        }
        i = j;
    }
    const float height = lines * lineHeight;
    float y = top;
    if (vertical == CQW_ZFont::eALIGN_CENTER) y = top + (H - height) / 2.0f;
    else if (vertical == CQW_ZFont::eALIGN_BOTTOM) y = top + (H - height);
    float x = left;
    if (horizontal == CQW_ZFont::eALIGN_LEFT) x = 0.0f;
    else if (horizontal == CQW_ZFont::eALIGN_CENTER) x = left + (W - widest) / 2.0f;
    else if (horizontal == CQW_ZFont::eALIGN_RIGHT) x = left + (W - widest);
    // The width is that of the widest line. In a box from 0 to 100 a centred text whose widest
    // line is 60 gets x 20.
    if (out) *out = {x, y, widest, height};
    return true;
}

// A rendered text block: the drawable form of one string in the rectangle, font and
// colour of an edit-text character. The blocks come from the player's text pools; a
// placed object that shows a text holds one (static blocks belong to their edit text).
#pragma once
#include "Core/GColor.h"
#include "GenericLib/QWChar.h"
#include "QuibPlayer/Display/CQW_ZCXForm.h"
#include "QuibPlayer/Display/TQW_Rect.h"
#include "QuibPlayer/Text/CQW_ZFont.h"

namespace NOX {
struct GMatrix2D;
}
class CQW_ZEditText;

class CQW_ZGfxText {
public:
    CQW_ZGfxText() : m_poEditText(nullptr) {}
    // Uninitialises the block (the base part).
    virtual ~CQW_ZGfxText() { CQW_ZGfxText::Uninit(); }

    // Binds the block to its edit text.
    virtual void SetEditText(const CQW_ZEditText* editText) { m_poEditText = editText; }
    virtual void Init() {}
    virtual void Uninit() {}

    const CQW_ZEditText* GetEditText() const { return m_poEditText; }

    // Lays the string out in the edit text's rectangle, font, colour and horizontal
    // alignment, with that vertical alignment. The string is borrowed: it must live as
    // long as the block shows it.
    virtual void SetText(const QWchar* text, CQW_ZFont::EAlign vertical) = 0;
    // Draws the laid-out quads under the placed object's matrix, coloured by the colour
    // transform when useCXForm is set.
    virtual void Draw(const NOX::GMatrix2D& matrix, bool useCXForm, const CQW_ZCXForm& cxform) = 0;
    // The box of the laid-out quads; it always holds the origin of the text object.
    virtual TQW_Rect<float> GetTextRect() const = 0;
    // The box of the quads alone (no origin added); false when nothing is laid out.
    virtual bool GetInkRect(TQW_Rect<float>* out) const {
        (void)out;
        return false;
    }

    // What the last layout met: the string, the characters of it the font has no glyph
    // for (a fallback glyph or nothing stands in for them; tab, line feed and carriage
    // return are no glyphs), the first of them, and whether the box cut the string short.
    struct SLayoutReport {
        const QWchar* pwszText = nullptr;
        u32 uiMissing = 0;
        QWchar wFirstMissing = 0;
        bool bCut = false;
    };
    const SLayoutReport& GetLayoutReport() const { return m_oReport; }

    // Whether count characters of text fit the box in that font (the box scaled by the
    // font), words wrapped onto lines; when they do and out is given, out receives the
    // text's x, y, width and height (x 0 for left alignment: the text object's origin).
    static bool EvaluateBBox(TQW_Rect<float>* out, const QWchar* text, int count, const CQW_ZFont* font,
                             const TQW_Rect<float>& box, CQW_ZFont::EAlign vertical, CQW_ZFont::EAlign horizontal);

    // The string length (the strings are 16-bit).
    static u32 Length(const QWchar* text);
    // Space, tab, line feed, carriage return.
    static bool IsSeparator(QWchar c) { return c == 32 || c == 9 || c == 10 || c == 13; }
    // What a glyph takes on its line in the blocks: width plus height times spacing.
    static float Advance(const CQW_ZFont::SQW_Glyph& g, float spacing) { return g.w + g.h * spacing; }

    // The vertex colours of the blocks: the edit text's colour on four corners, and the
    // same through the last colour transform drawn with, computed again only when the
    // transform changes.
    struct SColors {
        NOX::GColor aoPlain[4];
        NOX::GColor aoTransformed[4];
        CQW_ZCXForm oCached;
        u32 uiRecolours = 0;

        void Reset(const NOX::GColor& color);
        const NOX::GColor* Get(bool useCXForm, const CQW_ZCXForm& cxform);
    };

    CQW_ZGfxText(const CQW_ZGfxText&) = delete;
    CQW_ZGfxText& operator=(const CQW_ZGfxText&) = delete;

protected:
    // Starts the report of a layout of the text in the font: the missing glyphs counted
    // (with dynamic, a character other than the space whose glyph was not prepared
    // counts too), not cut.
    void ReportLayout(const QWchar* text, const CQW_ZFont* font, bool dynamic);

    const CQW_ZEditText* m_poEditText;
    SLayoutReport m_oReport;
};

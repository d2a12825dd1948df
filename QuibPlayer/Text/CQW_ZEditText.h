// The edit-text character: how every dynamic text of a menu movie is shown. A rectangle
// with a font, a colour and a horizontal alignment whose content is a text entry (a
// dictionary key or a literal). Each placed object that shows it gets a rendered text
// block of the kind its text mode asks for (semistatic or dynamic, its own; static,
// shared by every placed object showing the very same string), drawn with an optional
// drop shadow. The front end clones edit texts under new ids and resizes them.
#pragma once
#include "Core/GColor.h"
#include "QuibPlayer/Display/CQW_ZCharacter.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Display/TQW_Rect.h"
#include "QuibPlayer/Text/CQW_ZFont.h"
#include "QuibPlayer/Text/CQW_ZTextEntry.h"

namespace NOX {
class CRenderDevice;
}
class CQW_ZAllocator;
class CQW_ZGfxStaticText;
class CQW_ZGfxText;
class CQW_ZTextDictionary;

class CQW_ZEditText : public CQW_ZCharacter {
public:
    // The definition's flags; kept and cloned, read by nothing of the player.
    struct SFlags {
        u8 bWordWrap, bMultiline, bPassword, bReadOnly, bAutoSize, bNoSelect, bBorder, bUseOutlines;
    };

    // A blank field for the definition tag, registered with the table: default entry,
    // the movie's dictionary, nothing else set.
    CQW_ZEditText(u16 id, CQW_ZCharacterMng* table);
    // A clone under a new id in the source's table: entry (a literal copied into a buffer
    // of its own), dictionary, rectangle, flags, colour, alignment and layout values, the
    // same font with one more reference; no static blocks.
    CQW_ZEditText(u16 id, CQW_ZEditText& source);
    // Gives the static blocks back, leaves the font's dynamic glyph table and releases
    // the font.
    ~CQW_ZEditText() override;

    bool IsFrameNeeded() override { return false; }
    bool IsDrawNeeded() override { return true; }
    void Frame(CQW_ZPlacedObj*, float) override {}
    // The object's block, its shadow first when the object has one.
    void Draw(CQW_ZPlacedObj* obj) override;
    bool Intersection(CQW_ZPlacedObj* obj, const NOX::GVector2& origin, const NOX::GVector2& direction,
                      NOX::GVector2* out) override;
    // The rectangle's edges (top, right, bottom, left) under the matrix against the
    // ray; with out, the hit nearest to the origin.
    bool Intersection(const NOX::GMatrix2D& matrix, const NOX::GVector2& origin, const NOX::GVector2& direction,
                      NOX::GVector2* out) override;
    bool IsPointInside(CQW_ZPlacedObj* obj, const NOX::GVector2& point) override;
    // The point mapped back into the field, tested against the rectangle, edges included.
    bool IsPointInside(const NOX::GMatrix2D& matrix, const NOX::GVector2& point) override;
    void GetMiddlePoint(CQW_ZPlacedObj* obj, NOX::GVector2* out) override;
    void GetMiddlePoint(const NOX::GMatrix2D& matrix, NOX::GVector2* out) override;

    // The placed object's up-to-date block, laid out again when its entry changed; null
    // when the pools of its kind are exhausted (the object draws nothing this time and
    // tries again next time).
    CQW_ZGfxText* GetInstantiedText(CQW_ZPlacedObj* obj);
    // The box of that block (all zero without one).
    TQW_Rect<float> GetTextRect(CQW_ZPlacedObj* obj);
    // Gives a placed object's own block (modes 0 and 1) back to its pool; static blocks
    // stay with the field.
    void DeleteText(EQW_ZTextMode mode, CQW_ZGfxText* text);
    // The static block showing that string (found by pointer; laid out again when
    // relayout is set), or a new one appended to the list; null when the static pools
    // are exhausted.
    CQW_ZGfxStaticText* GetStaticText(const QWchar* text, CQW_ZFont::EAlign vertical, bool relayout);
    // Makes the field a user of its font's dynamic glyph table (once) and prepares the
    // glyphs of the characters.
    void UseDynamicGlyphs(const QWchar* characters);

    // Later layouts use the new rectangle; blocks laid out keep theirs.
    void SetRect(const TQW_Rect<float>* rect) {
        if (rect) m_oRect = *rect;
    }
    const TQW_Rect<float>& GetRect() const { return m_oRect; }
    // Takes over one reference of the font; the font held before is released.
    void SetFont(CQW_ZFont* font);
    CQW_ZFont* GetFont() const { return m_poFont; }
    void SetColor(u8 r, u8 g, u8 b, u8 a) {
        m_ucRed = r, m_ucGreen = g, m_ucBlue = b, m_ucAlpha = a;
    }
    NOX::GColor GetColor() const { return NOX::GColor(m_ucRed, m_ucGreen, m_ucBlue, m_ucAlpha); }
    void SetAlign(CQW_ZFont::EAlign align) { m_eAlign = align; }
    CQW_ZFont::EAlign GetAlign() const { return m_eAlign; }
    void SetLayout(u16 leftMargin, u16 rightMargin, u16 indent, u16 leading) {
        m_usLeftMargin = leftMargin, m_usRightMargin = rightMargin, m_usIndent = indent, m_usLeading = leading;
    }
    u16 GetLeftMargin() const { return m_usLeftMargin; }
    u16 GetRightMargin() const { return m_usRightMargin; }
    u16 GetIndent() const { return m_usIndent; }
    u16 GetLeading() const { return m_usLeading; }
    SFlags& GetFlags() { return m_oFlags; }
    CQW_ZTextEntry& GetTextEntry() { return m_oEntry; }
    // The owner movie's dictionary as it is now (a change of language replaces it).
    CQW_ZTextDictionary* GetDictionary() const;
    CQW_ZGfxStaticText* GetStaticTexts() const { return m_poStaticTexts; }
    bool UsesDynamicTable() const { return m_bDynamicTable != 0; }
    NOX::CRenderDevice* GetRenderDevice() const;

    // The vertical alignment of a placed object's setting: 0 centre, 1 top, 2 bottom,
    // anything else centre.
    static CQW_ZFont::EAlign VerticalAlign(s32 setting);

private:
    CQW_ZAllocator* Pools() const;

    CQW_ZTextEntry m_oEntry;
    TQW_Rect<float> m_oRect;
    SFlags m_oFlags;
    CQW_ZFont* m_poFont;
    u8 m_ucRed, m_ucGreen, m_ucBlue, m_ucAlpha;
    CQW_ZFont::EAlign m_eAlign;
    u16 m_usLeftMargin, m_usRightMargin, m_usIndent, m_usLeading;
    CQW_ZGfxStaticText* m_poStaticTexts;
    u8 m_bDynamicTable;
};

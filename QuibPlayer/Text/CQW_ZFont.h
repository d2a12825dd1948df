// A texture font of the menus: one page texture of glyph images (the ".bin" page
// archive), the glyph rectangles on it (".met") and a spacing value (".spc"), all under
// "Menu\Font\" with the font name's spaces turned into '_' (docs/formats/menu-fonts.md).
// The player shares one loaded font per name through its font manager, which counts
// references; every text layout finds its glyphs through GetGlyph.
//
// A font whose page or glyph rectangles did not load has no glyphs: GetGlyph answers
// null and texts in it draw nothing.
#pragma once
#include "Core/GVector2.h"
#include "GenericLib/QWChar.h"
#include "Platform/Types.h"

namespace NOX {
class CArchiveMemory;
class CWIIArchiveMemory;
class ITexture;
template <class T>
class TManager;
}  // namespace NOX
class CQW_ZFontMng;

class CQW_ZFont {
public:
    // Alignment of text layout: horizontal 0 to 2, vertical 1, 3 and 4.
    enum EAlign { eALIGN_LEFT = 0, eALIGN_CENTER = 1, eALIGN_RIGHT = 2, eALIGN_TOP = 3, eALIGN_BOTTOM = 4 };

    // One glyph: its quad at the origin and where it lies on its page, corners in the
    // order (0, 0), (0, h), (w, 0), (w, h). A text block's copy holds in placed the
    // corners moved to the character's place.
    struct SQW_Glyph {
        NOX::GVector2 corners[4];
        NOX::GVector2 placed[4];
        NOX::GVector2 uv[4];
        float unused[4];
        float w, h;
        NOX::ITexture* page;
    };

    static constexpr u16 kNoGlyph = 0xFFFF;
    static constexpr int kPages = 3;

    // Loads "Menu\Font\<name>.bin", ".met" and ".spc" (spaces of the name as '_') and
    // joins the end of the manager's list with no reference (the caller adds the first).
    CQW_ZFont(const char* name, CQW_ZFontMng* manager);
    // Leaves the list (if still on it), frees the tables and hands the page archive back
    // to the engine, which frees it at the start of the next frame.
    ~CQW_ZFont();

    void AddReference() { ++m_usReferences; }
    // One reference fewer; the last one takes the font off its manager's list and
    // destroys it.
    void Release();

    // The glyph records of the ".met" file on the page of that index (0 to 2). Nothing
    // happens when the file cannot be opened; a page that is not there, or a file
    // without a valid line, leaves the font without glyphs. Codes above 0xFFFF are
    // skipped.
    void LoadMetFile(const char* fileName, int page);
    // The spacing from the ".spc" file (the number after its first line), else 0.0.
    void LoadSpcFile(const char* fileName);

    // The glyph of a character: its own, else the glyph of '_' when '_' lies in the code
    // range, else glyph 0; null for a font without glyphs.
    const SQW_Glyph* GetGlyph(QWchar c) const { return GlyphAt(GetGlyphIndex(c)); }
    // Whether the character has a glyph of its own (no fallback).
    bool HasGlyph(QWchar c) const {
        return m_uiGlyphCount && c >= m_uiLowest && c <= m_uiHighest && m_pusGlyphIndex[c - m_uiLowest] != kNoGlyph;
    }
    // The index GetGlyph uses (kNoGlyph for a font without glyphs).
    u16 GetGlyphIndex(QWchar c) const;
    const SQW_Glyph* GlyphAt(u16 index) const {
        return index < m_uiGlyphCount ? &m_poGlyphs[index] : nullptr;
    }

    // The dynamic glyph table of the dynamic texts: one entry per glyph record, each
    // null until a text mode switch prepares it.
    // Makes the table (if none) and counts one more user; false without memory.
    bool AddDynamicUser();
    // One user fewer; the last one frees the table.
    void RemoveDynamicUser();
    // Prepares the glyph of every character of the text.
    void PrepareDynamicGlyphs(const QWchar* characters);
    // The prepared glyph of a character, or null.
    const SQW_Glyph* GetDynamicGlyph(QWchar c) const;
    u8 GetDynamicUsers() const { return m_ucDynamicUsers; }
    bool HasDynamicTable() const { return m_ppoDynamicGlyphs != nullptr; }

    s32 GetId() const { return m_iId; }
    u16 GetReferences() const { return m_usReferences; }
    u16 GetHeight() const { return m_usHeight; }
    void SetHeight(u16 height) { m_usHeight = height; }
    const NOX::GVector2& GetShadowOffset() const { return m_vShadowOffset; }
    void SetShadowOffset(const NOX::GVector2& offset) { m_vShadowOffset = offset; }
    float GetSpacing() const { return m_fSpacing; }
    float GetHorizontalScale() const { return m_fHorizontalScale; }
    float GetVerticalScale() const { return m_fVerticalScale; }
    u32 GetLowest() const { return m_uiLowest; }
    u32 GetHighest() const { return m_uiHighest; }
    u32 GetGlyphCount() const { return m_uiGlyphCount; }
    NOX::ITexture* GetPage(int index) const { return index >= 0 && index < kPages ? m_apoPages[index] : nullptr; }
    // Sets a page (for fonts whose pages come from elsewhere); LoadMetFile reads its size.
    void SetPage(int index, NOX::ITexture* page) {
        if (index >= 0 && index < kPages) m_apoPages[index] = page;
    }
    CQW_ZFont* GetNext() const { return m_poNext; }
    CQW_ZFontMng* GetManager() const { return m_poManager; }

    // Loads a page archive (the name's extension becomes ".bin") into the memory: its
    // root texture manager, or null.
    static NOX::TManager<NOX::ITexture>* ImportSerialisedTextures(NOX::CWIIArchiveMemory* memory, const char* fileName);
    // The font's file name without extension: "Menu\Font\" and the name, spaces as '_'.
    static void MakeFileBase(const char* name, char* out, unsigned int size);

    CQW_ZFont(const CQW_ZFont&) = delete;
    CQW_ZFont& operator=(const CQW_ZFont&) = delete;

private:
    friend class CQW_ZFontMng;

    void Unlink();
    void FreeGlyphs();

    s32 m_iId;
    u16 m_usHeight;
    u16 m_usReferences;
    CQW_ZFont* m_poNext;
    CQW_ZFont* m_poPrev;
    CQW_ZFontMng* m_poManager;
    const SQW_Glyph** m_ppoDynamicGlyphs;
    u8 m_ucDynamicUsers;
    NOX::GVector2 m_vShadowOffset;
    NOX::CArchiveMemory* m_poArchiveMemory;
    u16* m_pusGlyphIndex;
    u32 m_uiLowest;
    u32 m_uiHighest;
    SQW_Glyph* m_poGlyphs;
    u32 m_uiGlyphCount;
    float m_fSpacing;
    NOX::ITexture* m_apoPages[kPages];
    float m_fHorizontalScale;
    float m_fVerticalScale;
};

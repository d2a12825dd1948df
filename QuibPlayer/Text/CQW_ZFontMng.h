// The player's fonts, one per name, counted by reference: GetFont loads a font on first
// use and hands out references; a font goes when its last reference is released.
#pragma once
#include "Platform/Types.h"

class CQW_ZFont;

class CQW_ZFontMng {
public:
    CQW_ZFontMng() : m_poFirst(nullptr) {}
    // Drops one reference of every listed font; those still held elsewhere stay.
    ~CQW_ZFontMng();

    // The font of that name (QBID of the name) with one more reference, loaded when the
    // list has none; null without memory.
    CQW_ZFont* GetFont(const char* name);
    // The listed font with that id, or null (no reference taken).
    CQW_ZFont* FindFont(s32 id) const;
    CQW_ZFont* GetFirst() const { return m_poFirst; }

    CQW_ZFontMng(const CQW_ZFontMng&) = delete;
    CQW_ZFontMng& operator=(const CQW_ZFontMng&) = delete;

private:
    friend class CQW_ZFont;
    CQW_ZFont* m_poFirst;
};

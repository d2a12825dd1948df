/*
 * Shares fonts by name hash: a request searches the linked list, and only a miss loads a font,
 * whose constructor appends it there.
 */
#include "QuibPlayer/Text/CQW_ZFontMng.h"

#include "Core/NoxNew.h"
#include "GenericLib/QWHash.h"
#include "QuibPlayer/Text/CQW_ZFont.h"

CQW_ZFontMng::~CQW_ZFontMng() {
    CQW_ZFont* font = m_poFirst;
    while (font) {
        // Read before Release, which deletes the font when its last reference goes.
        CQW_ZFont* next = font->m_poNext;
        font->Release();
        font = next;
    }
    // Fonts still held elsewhere stay alive; they no longer reach this manager.
    for (CQW_ZFont* f = m_poFirst; f; f = f->m_poNext) f->m_poManager = nullptr;
    m_poFirst = nullptr;
}

CQW_ZFont* CQW_ZFontMng::FindFont(s32 id) const {
    for (CQW_ZFont* font = m_poFirst; font; font = font->m_poNext)
        if (font->GetId() == id) return font;
    return nullptr;
}

CQW_ZFont* CQW_ZFontMng::GetFont(const char* name) {
    if (CQW_ZFont* font = FindFont(static_cast<s32>(QBID(name ? name : "")))) {
        font->AddReference();
        return font;
    }
    CQW_ZFont* font = NOX_NEW CQW_ZFont(name, this);
    // The constructor leaves the count at 0; this makes it 1, and a repeated request 2.
    if (font) font->AddReference();
    return font;
}

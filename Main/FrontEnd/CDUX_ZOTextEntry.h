// A text entry of the menus: a literal set through it is always marked changed, also
// when the pointer is the one it already shows, because the menus rewrite their shared
// buffers in place and the movie text must be laid out again. ShowIn makes a placed
// text object display an entry.
#pragma once
#include "QuibPlayer/Text/CQW_ZTextEntry.h"

class CQW_ZPlacedObj;

class CDUX_ZOTextEntry : public CQW_ZTextEntry {
public:
    CDUX_ZOTextEntry() = default;

    using CQW_ZTextEntry::SetText;
    void SetText(const QWchar* text, bool copy) {
        CQW_ZTextEntry::SetText(text, copy);
        m_bChanged = 1;
    }

    // Points the object's displayed entry at entry. A shared static block of an edit
    // text is found by the string it shows: when the object changes entries that block
    // is dropped so that the player lays the new text out.
    static void ShowIn(CQW_ZPlacedObj* obj, CQW_ZTextEntry* entry);
};

// A text as the screens hold it: a dictionary text (the QBID of a key and a row) or a
// literal wide string, the entry's own copy or one it borrows. The changed flag says the
// text shown may differ from what was laid out last: every operation that may change it
// sets the flag, and the code that lays the text out clears it.
//
// The fields are read and written directly by the screens of the game.
#pragma once
#include "GenericLib/QWChar.h"
#include "Platform/Types.h"

class CQW_ZTextDictionary;
class CQW_ZTextMng;

class CQW_ZTextEntry {
public:
    // SetInteger's flags: a '+' before a positive value; a '%' after the number.
    static constexpr u32 kIntegerPlus = 0x100;
    static constexpr u32 kIntegerPercent = 0x200;

    // Id 0, row 0, no buffer, no literal, changed.
    CQW_ZTextEntry();
    // Id, row and both flags copied; a literal source's text is copied into a buffer of
    // the new entry's own (never borrowed); the copy ends changed.
    CQW_ZTextEntry(const CQW_ZTextEntry& other);
    CQW_ZTextEntry& operator=(const CQW_ZTextEntry& other) {
        SetText(other);
        return *this;
    }
    ~CQW_ZTextEntry();

    // The dictionary text of the key (cut to 127 characters, case ignored) and row. The
    // own buffer stays for later use.
    void SetText(const char* key, u16 row);
    // A literal: with copy the entry keeps its own copy (a text of 65535 characters or
    // more is cut to 65534), without it borrows the caller's text, which must stay alive.
    // The same borrowed pointer again changes nothing.
    void SetText(const QWchar* text, bool copy);
    // Assignment; the changed flag follows what the other entry shows.
    void SetText(const CQW_ZTextEntry& other);

    // The literal, or the dictionary's (manager's) text of the id and row;
    // QUIB::UNDEFINED_TEXT without a dictionary or text.
    const QWchar* GetText(const CQW_ZTextDictionary* dictionary) const;
    const QWchar* GetText(const CQW_ZTextMng* manager) const;
    // Whether the manager has the id and row, whatever the literal flag.
    bool Exist(const CQW_ZTextMng* manager) const;

    // Makes the own buffer hold at least count characters (what it showed is kept, cut
    // to fit); flags, id and row stay.
    void AllocateString(u16 count);
    // Shows value as decimal text, in an own buffer sized for largest (16 characters
    // when largest is 0) and never smaller than the text: '+' before a positive value
    // with kIntegerPlus, '%' after it with kIntegerPercent.
    void SetInteger(s32 value, u32 flags, s32 largest);

    s32 m_iTextId;
    u16 m_usRow;
    // Characters of the own buffer; 0: no own buffer, a literal pointer is borrowed.
    u16 m_usCapacity;
    // The own buffer or a borrowed text.
    const QWchar* m_pwszLiteral;
    u8 m_bLiteral;
    u8 m_bChanged;

private:
    QWchar* OwnBuffer() const { return m_usCapacity ? const_cast<QWchar*>(m_pwszLiteral) : nullptr; }
    // Frees the own buffer (if any): capacity 0, no literal pointer.
    void FreeBuffer();
    // Replaces the own buffer by one of count characters holding text (cut to fit; may
    // be the old buffer's text). False, with no buffer, when memory runs out.
    bool NewBuffer(u16 count, const QWchar* text);
};

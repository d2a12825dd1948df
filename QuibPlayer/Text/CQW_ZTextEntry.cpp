/*
 * Switches an entry between a dictionary text, kept as id and row and looked up at each GetText,
 * and a literal reached through one pointer, owned or borrowed. m_usCapacity tells the two
 * literals apart: non-zero means m_pwszLiteral is the entry's own buffer, zero means it must not
 * be written or freed. NewBuffer and FreeBuffer keep pointer and capacity in step, and the setters
 * go through them before filling the buffer.
 */
#include "QuibPlayer/Text/CQW_ZTextEntry.h"

#include <cstring>

#include "Core/NoxNew.h"
#include "GenericLib/QWFormat.h"
#include "GenericLib/QWHash.h"
#include "GenericLib/QWString.h"
#include "QuibPlayer/Text/CQW_ZTextDictionary.h"
#include "QuibPlayer/Text/CQW_ZTextMng.h"
#include "QuibPlayer/Text/QUIB.h"

namespace {

// The longest text an own buffer holds: its capacity is 16 bits, terminator included.
const unsigned long kMaxLength = 0xFFFE;

// Null counts as empty, and the scan stops at most, so the result plus a terminator fits the
// buffer the caller has in mind.
unsigned long Length(const QWchar* text, unsigned long most) {
    unsigned long n = 0;
    if (text)
        while (n < most && text[n]) ++n;
    return n;
}

}  // namespace

CQW_ZTextEntry::CQW_ZTextEntry()
    : m_iTextId(0), m_usRow(0), m_usCapacity(0), m_pwszLiteral(nullptr), m_bLiteral(0), m_bChanged(1) {}

CQW_ZTextEntry::CQW_ZTextEntry(const CQW_ZTextEntry& other)
    : m_iTextId(other.m_iTextId), m_usRow(other.m_usRow), m_usCapacity(0), m_pwszLiteral(nullptr),
      m_bLiteral(other.m_bLiteral), m_bChanged(1) {
    // A null literal has length 0 and so gets a one-character buffer: the copy then shows an empty
    // text, not QUIB::UNDEFINED_TEXT.
    if (other.m_bLiteral) NewBuffer(static_cast<u16>(Length(other.m_pwszLiteral, kMaxLength) + 1), other.m_pwszLiteral);
}

CQW_ZTextEntry::~CQW_ZTextEntry() { FreeBuffer(); }

// A borrowed pointer survives this call, since OwnBuffer answers null for it; callers that drop a
// borrowed text overwrite the pointer themselves.
void CQW_ZTextEntry::FreeBuffer() {
    QWchar* own = OwnBuffer();
    NOX::NoxDeleteA(own, NOX::gmem, __FILE__, __LINE__, __func__);
    if (own) m_pwszLiteral = nullptr;
    m_usCapacity = 0;
}

bool CQW_ZTextEntry::NewBuffer(u16 count, const QWchar* text) {
    QWchar* buffer = count ? NOX::NoxNewA<QWchar>(count, __FILE__, __LINE__, __func__, 8) : nullptr;
    if (buffer) {
        const unsigned long n = Length(text, count - 1u);
        if (n) std::memcpy(buffer, text, n * sizeof(QWchar));
        buffer[n] = 0;
    }
    // The old buffer goes only after the copy, because text may point into it.
    FreeBuffer();
    m_pwszLiteral = buffer;
    m_usCapacity = buffer ? count : 0;
    return buffer != nullptr;
}

void CQW_ZTextEntry::SetText(const char* key, u16 row) {
    const s32 id = static_cast<s32>(QBID(key));
    // Compared before the fields are overwritten; setting the same key and row again leaves the
    // flag as it was.
    if (m_bLiteral || id != m_iTextId || row != m_usRow) m_bChanged = 1;
    m_iTextId = id;
    m_usRow = row;
    m_bLiteral = 0;
}

void CQW_ZTextEntry::SetText(const QWchar* text, bool copy) {
    // Only the pointer is compared, so new contents written behind the same pointer do not raise
    // the changed flag.
    if (m_bLiteral && m_pwszLiteral == text) return;
    m_bLiteral = 1;
    m_bChanged = 1;
    if (!copy) {
        FreeBuffer();
        m_pwszLiteral = text;
        return;
    }
    const unsigned long length = Length(text, kMaxLength);
    const u16 needed = static_cast<u16>(length + 1);
    // An own buffer is reused whenever it is large enough: "abc" needs 4 characters, so a capacity
    // of 16 stays 16.
    if (needed > m_usCapacity) {
        NewBuffer(needed, text);
        return;
    }
    // The text may lie inside the own buffer already.
    QWchar* own = OwnBuffer();
    if (length) std::memmove(own, text, length * sizeof(QWchar));
    own[length] = 0;
}

void CQW_ZTextEntry::SetText(const CQW_ZTextEntry& other) {
    // A pending change on either side carries over, so a text not yet laid out is not taken for
    // one already shown.
    if (m_bChanged || other.m_bChanged || m_bLiteral != other.m_bLiteral ||
        (!other.m_bLiteral && (m_iTextId != other.m_iTextId || m_usRow != other.m_usRow))) {
        m_bChanged = 1;
    }
    m_iTextId = other.m_iTextId;
    m_usRow = other.m_usRow;
    m_bLiteral = other.m_bLiteral;
    if (!other.m_bLiteral) return;
    // The source owns its text, so it is copied; sharing the pointer would leave two entries
    // freeing one buffer.
    if (other.m_usCapacity > 0) {
        if (m_usCapacity >= other.m_usCapacity) {
            // A different capacity raises the flag even when both texts are equal.
            if (m_usCapacity != other.m_usCapacity || QWwcscmp(m_pwszLiteral, other.m_pwszLiteral) != 0) m_bChanged = 1;
            const unsigned long n = Length(other.m_pwszLiteral, other.m_usCapacity - 1u);
            QWchar* own = OwnBuffer();
            // Equal pointers here mean the entry is assigned to itself, and the text is already in
            // place.
            if (own != other.m_pwszLiteral) {
                std::memmove(own, other.m_pwszLiteral, n * sizeof(QWchar));
                own[n] = 0;
            }
        } else {
            NewBuffer(other.m_usCapacity, other.m_pwszLiteral);
            m_bChanged = 1;
        }
        return;
    }
    // The source only borrows, so this entry borrows the same text, which must outlive both.
    const QWchar* borrowed = other.m_pwszLiteral;
    FreeBuffer();
    m_pwszLiteral = borrowed;
    m_bChanged = 1;
}

const QWchar* CQW_ZTextEntry::GetText(const CQW_ZTextDictionary* dictionary) const {
    if (m_bLiteral) return m_pwszLiteral ? m_pwszLiteral : QUIB::UNDEFINED_TEXT;
    return dictionary ? dictionary->GetString(m_iTextId, m_usRow) : QUIB::UNDEFINED_TEXT;
}

const QWchar* CQW_ZTextEntry::GetText(const CQW_ZTextMng* manager) const {
    if (m_bLiteral) return m_pwszLiteral ? m_pwszLiteral : QUIB::UNDEFINED_TEXT;
    return manager ? manager->GetString(m_iTextId, m_usRow) : QUIB::UNDEFINED_TEXT;
}

bool CQW_ZTextEntry::Exist(const CQW_ZTextMng* manager) const {
    return manager && manager->Exist(m_iTextId, m_usRow);
}

// Grows only. A borrowed literal becomes an own copy; a dictionary entry gets an empty buffer, as
// its text is not stored here.
void CQW_ZTextEntry::AllocateString(u16 count) {
    if (count > m_usCapacity) NewBuffer(count, m_bLiteral ? m_pwszLiteral : nullptr);
}

void CQW_ZTextEntry::SetInteger(s32 value, u32 flags, s32 largest) {
    // Room for largest, as the screens size it; never less than the text itself (a
    // value beyond largest, or a borrowed or small buffer kept from before, would be
    // written past its end).
    unsigned int size = 16;
    if (largest != 0) {
        // Widened before negating, because the lowest s32 has no positive counterpart in 32 bits.
        long long magnitude = largest < 0 ? -static_cast<long long>(largest) : largest;
        // Starts at 1 for the terminator: largest 100 with kIntegerPercent gives 1 + 3 + 1 = 5,
        // just enough for "100%".
        size = 1;
        for (; magnitude > 0; magnitude /= 10) ++size;
        if ((flags & kIntegerPlus) || largest < 0) ++size;
        if (flags & kIntegerPercent) ++size;
    }
    // The longest result, "-2147483648%", takes 13 characters with its terminator.
    QWchar text[16];
    QWchar* out = text;
    if ((flags & kIntegerPlus) && value > 0) *out++ = u'+';
    out += QWswprintf(out, u"%d", value);
    if (flags & kIntegerPercent) *out++ = u'%';
    *out = 0;
    const unsigned int needed = static_cast<unsigned int>(out - text) + 1;
    if (size < needed) size = needed;
    if (size > m_usCapacity) NewBuffer(static_cast<u16>(size), nullptr);
    // When memory runs out there is no buffer to fill; the entry is then a literal without text,
    // and GetText answers QUIB::UNDEFINED_TEXT.
    if (QWchar* own = OwnBuffer()) std::memcpy(own, text, needed * sizeof(QWchar));
    m_bLiteral = 1;
    m_bChanged = 1;
}

// Building blocks of the XML binary cache (".bml"): strings, attribute records, node
// types, and the checks that every record passes before the loader trusts it.
//
// In the file every word and every character is big-endian, and an image in memory
// stays so, as it was read: the loader only checks it. Elements hand out pointers to
// the characters of their record, so the first accessor that reads a string of a record
// turns all the strings of that record to host order, once (TurnRecordStrings); the
// element remembers it, and the document turns those records back in the copy it
// writes out. Words (header fields, string lengths, attribute sizes) are always read
// big-endian. An image with 32-bit characters is only ever written, never answered from.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "GenericLib/QWChar.h"
#include "Platform/Host/ByteOrder.h"
#include "XMLLib/CQW_XmlChunkHeader.h"

class CQW_XmlChunkUtil {
public:
    static const uint32_t kFileHeaderSize = 12;  // reserved, root offset, record count
    static const uint32_t kRootOffset = 12;
    static const uint32_t kAttrHeaderSize = 8;   // size, reserved
    // Deepest record nesting the loader follows (and the writer produces).
    static const uint32_t kMaxDepth = 1024;

    // libxml2's node type as stored in a record: 1..20 stay, anything else is 0.
    static uint32_t ConvertToXmlElType(int type);

    // Bytes a string takes (length word included) for `units` 16-bit units of text.
    static uint32_t StringSize(const QWchar* text, size_t units, bool wide32);
    // Writes a string at out, in file order, when it fits in capacity; returns the bytes
    // written or 0.
    static uint32_t WriteString(uint8_t* out, size_t capacity, const QWchar* text, size_t units, bool wide32);

    // The characters of a checked string at `offset` from `base`; null for offset 0.
    static const QWchar* StringChars(const uint8_t* base, uint32_t offset);

    // One attribute record of a checked element record.
    struct SAttribute {
        const QWchar* name;
        const QWchar* value;
        uint32_t size;
    };
    static SAttribute ReadAttribute(const uint8_t* attr);

    // What the checks of one record established.
    struct SRecord {
        uint32_t size;        // of the whole record, descendants included
        uint32_t childCount;  // child records the header announces
        uint32_t childStart;  // offset of the first child record (or of the end)
    };
    // Checks the record's own fields (header, name, attributes, text) against the avail
    // bytes from its start to the end of its parent's extent; children are checked one
    // by one by the caller. Reads only the header and the strings' length words and last
    // units. Inline: a cache load runs it for every record.
    static bool CheckRecord(const uint8_t* record, uint32_t avail, SRecord& out);

    // Swaps the bytes of every 16-bit unit of every string of a checked record (its name,
    // its attributes' names and values, its text), which turns them between file order
    // and host order; its words stay as they are.
    static void TurnRecordStrings(uint8_t* record);

private:
    // The checks of CheckRecord for a record laid out in any way; a size of 0 when the
    // record is refused. (Answered by value, so that a caller's record stays in registers.)
    static SRecord CheckAnyLayout(const uint8_t* record, uint32_t avail);
    static bool CheckString(const uint8_t* base, uint32_t offset, uint32_t end, uint32_t& next);
    template <bool RoomKnown>
    static bool TakeString(const uint8_t* base, uint32_t& pos, uint32_t end);
    // Is one of the len / 2 16-bit units at chars zero?
    static bool FindZeroUnit(const uint8_t* chars, uint32_t len);
    static void TurnString(uint8_t* base, uint32_t offset);
};

// A string at offset: 4-byte aligned, its length word and its bytes inside [offset, end),
// a length that keeps records aligned, and a 16-bit zero among its characters so that
// every reader stops inside it (the test does not depend on the units' byte order).
__attribute__((always_inline)) inline bool CQW_XmlChunkUtil::CheckString(const uint8_t* base, uint32_t offset,
                                                                         uint32_t end, uint32_t& next) {
    // The shortest string (an empty one) takes eight bytes: its length word may be read
    // once those are inside. (end is at least eight: a record's size or an attribute's end.)
    if (__builtin_expect(offset > end - 8, 0)) return false;
    const uint32_t len = Host::LoadBE32(base + offset);
    // Misaligned, empty (len - 1 wraps), or running past end.
    if (__builtin_expect((((offset | len) & 3) != 0) | (len - 1 >= end - 4 - offset), 0)) return false;
    const uint8_t* chars = base + offset + 4;
    // The writer puts the terminator in the last four bytes: look there first (a word
    // with a zero half).
    uint32_t w;
    std::memcpy(&w, chars + len - 4, 4);
    if (__builtin_expect(((w - 0x00010001u) & ~w & 0x80008000u) == 0, 0) && !FindZeroUnit(chars, len - 4))
        return false;
    next = offset + 4 + len;
    return true;
}

// The fields of a record are found through their offsets, in the writer's order (name,
// attributes, text, children) and without overlapping: a field whose offset is 0 is
// absent, and bytes between fields, or after the last one of a record without
// children, are not read. An offset that points outside the record, into a field
// before it, or to attributes or children that are counted but have no offset, is
// refused.
inline CQW_XmlChunkUtil::SRecord CQW_XmlChunkUtil::CheckAnyLayout(const uint8_t* record, uint32_t avail) {
    const SRecord refused = {0, 0, 0};
    const uint32_t kHeader = CQW_XmlChunkHeader::kSize;
    if (__builtin_expect(avail < kHeader, 0)) return refused;
    const uint32_t size = Host::LoadBE32(record + 8);
    // Shorter than a header (size - kHeader wraps), longer than avail, or misaligned.
    if (__builtin_expect((size - kHeader > avail - kHeader) | ((size & 3) != 0), 0)) return refused;
    // Each word is read where it is used.
    uint32_t pos = kHeader;  // where the next field may start
    const uint32_t nameOffset = Host::LoadBE32(record + 4);
    if (nameOffset != 0) {
        if (nameOffset < pos || !CheckString(record, nameOffset, size, pos)) return refused;
    }
    const uint32_t attrCount = Host::LoadBE32(record + 20);
    if (attrCount != 0) {
        const uint32_t attrOffset = Host::LoadBE32(record + 24);
        if (attrOffset < pos || attrOffset > size || attrOffset % 4 != 0) return refused;
        pos = attrOffset;
        for (uint32_t i = 0; i < attrCount; ++i) {
            if (size - pos < kAttrHeaderSize) return refused;
            const uint32_t attrSize = Host::LoadBE32(record + pos);
            if (attrSize % 4 != 0 || attrSize < kAttrHeaderSize || attrSize > size - pos) return refused;
            const uint32_t attrEnd = pos + attrSize;
            uint32_t p = pos + kAttrHeaderSize;
            if (!CheckString(record, p, attrEnd, p) || !CheckString(record, p, attrEnd, p) || p != attrEnd)
                return refused;
            pos = attrEnd;
        }
    }
    const uint32_t textOffset = Host::LoadBE32(record + 16);
    if (textOffset != 0) {
        if (textOffset < pos || !CheckString(record, textOffset, size, pos)) return refused;
    }
    const uint32_t childCount = Host::LoadBE32(record + 28);
    if (childCount != 0) {
        const uint32_t childOffset = Host::LoadBE32(record + 32);
        if (childOffset < pos || childOffset > size || childOffset % 4 != 0 ||
            size - childOffset < kHeader)
            return refused;
        pos = childOffset;
    } else {
        pos = size;
    }
    return SRecord{size, childCount, pos};
}

// A string that starts at pos, a multiple of 4 no further than end: as CheckString, with
// the offset's own tests already settled (and, with RoomKnown, at least eight bytes
// between pos and end).
template <bool RoomKnown>
__attribute__((always_inline)) inline bool CQW_XmlChunkUtil::TakeString(const uint8_t* base, uint32_t& pos,
                                                                        uint32_t end) {
    const uint32_t room = end - pos;
    if (!RoomKnown && __builtin_expect(room < 8, 0)) return false;
    const uint32_t len = Host::LoadBE32(base + pos);
    // len a non-zero multiple of 4 and at most room - 4, in one comparison: turned right by
    // two bits, len - 4 keeps its value divided by 4 when it is a multiple of 4 and is at
    // least 2^30 otherwise (or when len is 0), above (room - 8) / 4 in both cases.
    const uint32_t quarters = ((len - 4) >> 2) | ((len - 4) << 30);
    if (__builtin_expect(quarters > (room - 8) >> 2, 0)) return false;
    // The writer ends every string with a zero unit (the terminator or the padding after
    // it); any other string needs a zero in one of the two units of its last word.
    uint16_t lastUnit;
    std::memcpy(&lastUnit, base + pos + len + 2, 2);
    if (__builtin_expect(lastUnit != 0, 0)) {
        uint32_t w;
        std::memcpy(&w, base + pos + len, 4);
        if (((w - 0x00010001u) & ~w & 0x80008000u) == 0) return false;
    }
    pos += 4 + len;
    return true;
}

// The writer puts every field of a record right after the one before it (the name first,
// at the end of the header). Such a record passes the checks above exactly when its
// strings and attribute records fit one after the other and end in a zero, which takes
// fewer tests; any other record, or one that fails here, gets the checks above.
__attribute__((always_inline)) inline bool CQW_XmlChunkUtil::CheckRecord(const uint8_t* record, uint32_t avail,
                                                                         SRecord& out) {
    const uint32_t kHeader = CQW_XmlChunkHeader::kSize;
    // A header and room for the shortest name (a record too short for one has no name,
    // which the writer never does).
    const uint32_t kNamed = kHeader + 8;
    if (__builtin_expect(avail >= kNamed, 1)) {
        const uint32_t size = Host::LoadBE32(record + 8);
        uint32_t pos = kHeader;  // never past size
        if (((size - kNamed <= avail - kNamed) & ((size & 3) == 0)) && Host::LoadBE32(record + 4) == kHeader &&
            TakeString<true>(record, pos, size)) {
            const uint32_t attrCount = Host::LoadBE32(record + 20);
            bool ok = attrCount == 0 || Host::LoadBE32(record + 24) == pos;
            for (uint32_t i = 0; ok && i < attrCount; ++i) {
                // Its size word, its reserved word and two strings that end exactly where it
                // does (so its size is a multiple of 4).
                if (size - pos < kAttrHeaderSize) {
                    ok = false;
                    break;
                }
                const uint32_t attrSize = Host::LoadBE32(record + pos);
                const uint32_t attrEnd = pos + attrSize;
                uint32_t p = pos + kAttrHeaderSize;
                ok = attrSize >= kAttrHeaderSize && attrSize <= size - pos && TakeString<false>(record, p, attrEnd) &&
                     TakeString<false>(record, p, attrEnd) && p == attrEnd;
                pos = attrEnd;
            }
            const uint32_t textOffset = Host::LoadBE32(record + 16);
            ok = ok && (textOffset == 0 || (textOffset == pos && TakeString<false>(record, pos, size)));
            const uint32_t childCount = Host::LoadBE32(record + 28);
            if (ok) {
                if (childCount == 0) {
                    out.size = size;
                    out.childCount = 0;
                    out.childStart = size;
                    return true;
                }
                if (Host::LoadBE32(record + 32) == pos && size - pos >= kHeader) {
                    out.size = size;
                    out.childCount = childCount;
                    out.childStart = pos;
                    return true;
                }
            }
        }
    }
    const SRecord any = CheckAnyLayout(record, avail);
    if (any.size == 0) return false;
    out = any;
    return true;
}

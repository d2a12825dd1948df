// Building blocks of the XML binary cache (".bml"): strings, attribute records, node
// types, and the checks that every record passes before the loader trusts it.
//
// In the file every word and every character is big-endian. In memory, a 16-bit image
// keeps its words big-endian but holds its characters in host order, so that elements
// can hand out pointers to them; the saver turns a copy back (SwapImageStrings). The
// loader turns a file into that form in two steps: it turns every 16-bit unit of the
// image to host order a stretch at a time, just ahead of the checks (SIncoming, which
// needs no knowledge of the records and leaves the stretch in the cache for them), and
// then, record by record as it checks them, puts back the words it reads
// (CheckLoadedRecord). Bytes that no checked record reads stay turned. An image with
// 32-bit characters stays in file order: it is only ever written, never answered from.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // Writes a string at out when it fits in capacity; returns the bytes written or 0.
    // 16-bit characters are written in host order (the in-memory form), 32-bit ones
    // big-endian.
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

    // The layout of one record that its checks established.
    struct SRecord {
        CQW_XmlChunkHeader header;
        uint32_t childStart;  // offset of the first child record (or of the end)
    };
    // Checks the record's own fields (header, name, attributes, text) against the avail
    // bytes from its start to the end of its parent's extent; children are checked one
    // by one by the caller. With swapStrings, the characters of its strings are turned
    // between file order and host order once the checks passed.
    static bool CheckRecord(uint8_t* record, uint32_t avail, bool swapStrings, SRecord& out);
    // Copies size bytes of a file image from src to dst (the same place, or places that
    // do not overlap), turning every whole 16-bit unit between big-endian and host order.
    static void TurnUnits(uint8_t* dst, const uint8_t* src, uint32_t size);

    // An image coming into its buffer: its units are turned by TurnUnits (and copied in
    // from src when it comes from elsewhere) a stretch at a time, up to where the checks
    // are about to read.
    class SIncoming {
    public:
        SIncoming(uint8_t* image, const uint8_t* src, uint32_t size) : m_pImage(image), m_pSource(src), m_uSize(size) {}
        uint8_t* Image() const { return m_pImage; }
        uint32_t Size() const { return m_uSize; }
        // Makes the image ready up to p (at most its end).
        void ReadyUpTo(const uint8_t* p) {
            const uint64_t end = uint64_t(p - m_pImage);
            if (end > m_uDone) Advance(end < m_uSize ? uint32_t(end) : m_uSize);
        }
        void Finish() { Advance(m_uSize); }

    private:
        static const uint32_t kStretch = 16 * 1024;
        void Advance(uint32_t end);

        uint8_t* m_pImage;
        const uint8_t* m_pSource;
        uint32_t m_uSize;
        uint32_t m_uDone = 0;  // bytes turned, even but at the very end
    };

    // The same check on an image coming in: the bytes of the record's own fields are made
    // ready first, and the words of the record (header, string lengths, attribute
    // headers) are put back to big-endian as they are read, its characters being in host
    // order already. Each record is checked so once. Inline: a cache load runs it for
    // every record.
    static bool CheckLoadedRecord(uint8_t* record, uint32_t avail, SRecord& out, SIncoming& incoming);
    // The big-endian word at p of an image turned by TurnUnits, put back in place.
    static uint32_t TakeWord(uint8_t* p) {
        if (kHostIsBigEndian) return Host::LoadBE32(p);
        uint32_t w;
        std::memcpy(&w, p, 4);
        const uint32_t value = (w << 16) | (w >> 16);
        const uint32_t stored = __builtin_bswap32(value);
        std::memcpy(p, &stored, 4);
        return value;
    }

    // Turns every string of a well-formed 16-bit image between file and host order.
    // Returns false (the image partly turned) when the image is not well formed.
    static bool SwapImageStrings(uint8_t* image, uint32_t size);

private:
    static constexpr bool kHostIsBigEndian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;

    // The checks of CheckRecord (Loaded false) and CheckLoadedRecord (Loaded true).
    template <bool Loaded>
    static bool Check(uint8_t* record, uint32_t avail, bool swapStrings, SRecord& out, SIncoming* incoming);
    template <bool Loaded>
    static uint32_t ReadWord(uint8_t* p) {
        if constexpr (Loaded) return TakeWord(p);
        return Host::LoadBE32(p);
    }
    template <bool Loaded>
    static bool CheckString(uint8_t* base, uint32_t offset, uint32_t end, uint32_t& next, bool swap);
    // Is one of the len / 2 16-bit units at chars zero?
    static bool FindZeroUnit(const uint8_t* chars, uint32_t len);
    // Turns the 36 bytes of a record header back to file order, in place.
    static void TurnHeader(uint8_t* record) {
#if defined(__SSE2__)
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(record));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(record + 16));
        a = _mm_or_si128(_mm_slli_epi16(a, 8), _mm_srli_epi16(a, 8));
        b = _mm_or_si128(_mm_slli_epi16(b, 8), _mm_srli_epi16(b, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(record), a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(record + 16), b);
#else
        for (uint32_t i = 0; i < 32; i += 8) {
            uint64_t q;
            std::memcpy(&q, record + i, 8);
            q = ((q & 0x00FF00FF00FF00FFull) << 8) | ((q >> 8) & 0x00FF00FF00FF00FFull);
            std::memcpy(record + i, &q, 8);
        }
#endif
        uint32_t w;
        std::memcpy(&w, record + 32, 4);
        w = ((w & 0x00FF00FFu) << 8) | ((w >> 8) & 0x00FF00FFu);
        std::memcpy(record + 32, &w, 4);
    }
    // Swaps the bytes of every 16-bit unit of len bytes (a multiple of 4, at least 4).
    static void SwapUnits(uint8_t* chars, uint32_t len);
    static bool SwapRecordTree(uint8_t* record, uint32_t avail, uint32_t depth);
};

inline void CQW_XmlChunkUtil::SwapUnits(uint8_t* chars, uint32_t len) {
    if (len < 8) {
        uint32_t w;
        std::memcpy(&w, chars, 4);
        w = ((w & 0x00FF00FFu) << 8) | ((w >> 8) & 0x00FF00FFu);
        std::memcpy(chars, &w, 4);
        return;
    }
    // Eight bytes at a time; the last eight are taken before the loop touches them and
    // written last, so a loop step running into them is overwritten with the right bytes.
    auto swap64 = [](uint64_t q) { return ((q & 0x00FF00FF00FF00FFull) << 8) | ((q >> 8) & 0x00FF00FF00FF00FFull); };
    uint64_t last;
    std::memcpy(&last, chars + len - 8, 8);
    for (uint32_t i = 0; i + 8 < len; i += 8) {
        uint64_t q;
        std::memcpy(&q, chars + i, 8);
        q = swap64(q);
        std::memcpy(chars + i, &q, 8);
    }
    last = swap64(last);
    std::memcpy(chars + len - 8, &last, 8);
}

// A string at offset: 4-byte aligned, its length word and its bytes inside [offset, end),
// a length that keeps records aligned, and a 16-bit zero among its characters so that
// every reader stops inside it. With swap, its characters are turned between file and
// host order once it passed (a record that then fails is never used, and no other field
// or record shares its bytes).
template <bool Loaded>
__attribute__((always_inline)) inline bool CQW_XmlChunkUtil::CheckString(uint8_t* base, uint32_t offset, uint32_t end, uint32_t& next, bool swap) {
    // The shortest string (an empty one) takes eight bytes: its length word may be read
    // once those are inside. (end is a record's size, at least a header's.)
    if ((offset & 3) != 0 || offset > end - 8) return false;
    const uint32_t len = ReadWord<Loaded>(base + offset);
    if ((len & 3) != 0 || len == 0 || len > end - 4 - offset) return false;
    uint8_t* chars = base + offset + 4;
    // The writer puts the terminator in the last four bytes: look there first.
    uint32_t w;
    std::memcpy(&w, chars + len - 4, 4);
    if ((w & 0xFFFFu) != 0 && (w >> 16) != 0 && !FindZeroUnit(chars, len - 4)) return false;
    if (!Loaded && swap && !kHostIsBigEndian) SwapUnits(chars, len);
    next = offset + 4 + len;
    return true;
}

// The fields of a record are found through their offsets, in the writer's order (name,
// attributes, text, children) and without overlapping: a field whose offset is 0 is
// absent, and bytes between fields, or after the last one of a record without
// children, are not read. An offset that points outside the record, into a field
// before it, or to attributes or children that are counted but have no offset, is
// refused.
template <bool Loaded>
__attribute__((always_inline)) inline bool CQW_XmlChunkUtil::Check(uint8_t* record, uint32_t avail, bool swapStrings,
                                                                   SRecord& out, SIncoming* incoming) {
    if (avail < CQW_XmlChunkHeader::kSize) return false;
    if (Loaded) incoming->ReadyUpTo(record + CQW_XmlChunkHeader::kSize);
    CQW_XmlChunkHeader h;
    if (Loaded && !kHostIsBigEndian) {
        // The words are read from their turned units, then the header's 36 bytes are put
        // back at once.
        uint32_t words[9];
        for (uint32_t i = 0; i < 9; ++i) {
            uint32_t w;
            std::memcpy(&w, record + 4 * i, 4);
            words[i] = (w << 16) | (w >> 16);
        }
        TurnHeader(record);
        h.m_uReserved = words[0];
        h.m_uNameOffset = words[1];
        h.m_uSize = words[2];
        h.m_uType = words[3];
        h.m_uTextOffset = words[4];
        h.m_uAttrCount = words[5];
        h.m_uAttrOffset = words[6];
        h.m_uChildCount = words[7];
        h.m_uChildOffset = words[8];
    } else {
        h = CQW_XmlChunkHeader::Load(record);
    }
    const uint32_t size = h.m_uSize;
    if (size < CQW_XmlChunkHeader::kSize || size > avail || size % 4 != 0) return false;
    // A field read beyond the start of the children makes the checks below fail, so the
    // bytes up to there are all that must be ready.
    if (Loaded) {
        incoming->ReadyUpTo(record +
                            (h.m_uChildCount != 0 && h.m_uChildOffset < size ? h.m_uChildOffset : size));
    }

    uint32_t pos = CQW_XmlChunkHeader::kSize;  // where the next field may start
    if (h.m_uNameOffset != 0) {
        if (h.m_uNameOffset < pos || !CheckString<Loaded>(record, h.m_uNameOffset, size, pos, swapStrings))
            return false;
    }
    if (h.m_uAttrCount != 0) {
        if (h.m_uAttrOffset < pos || h.m_uAttrOffset > size || h.m_uAttrOffset % 4 != 0) return false;
        pos = h.m_uAttrOffset;
        for (uint32_t i = 0; i < h.m_uAttrCount; ++i) {
            if (size - pos < kAttrHeaderSize) return false;
            const uint32_t attrSize = ReadWord<Loaded>(record + pos);
            ReadWord<Loaded>(record + pos + 4);  // reserved
            if (attrSize % 4 != 0 || attrSize < kAttrHeaderSize || attrSize > size - pos) return false;
            const uint32_t attrEnd = pos + attrSize;
            uint32_t p = pos + kAttrHeaderSize;
            if (!CheckString<Loaded>(record, p, attrEnd, p, swapStrings) ||
                !CheckString<Loaded>(record, p, attrEnd, p, swapStrings) || p != attrEnd)
                return false;
            pos = attrEnd;
        }
    }
    if (h.m_uTextOffset != 0) {
        if (h.m_uTextOffset < pos || !CheckString<Loaded>(record, h.m_uTextOffset, size, pos, swapStrings))
            return false;
    }
    if (h.m_uChildCount != 0) {
        if (h.m_uChildOffset < pos || h.m_uChildOffset > size || h.m_uChildOffset % 4 != 0 ||
            size - h.m_uChildOffset < CQW_XmlChunkHeader::kSize)
            return false;
        pos = h.m_uChildOffset;
    } else {
        pos = size;
    }
    out.header = h;
    out.childStart = pos;
    return true;
}

inline bool CQW_XmlChunkUtil::CheckRecord(uint8_t* record, uint32_t avail, bool swapStrings, SRecord& out) {
    return Check<false>(record, avail, swapStrings, out, nullptr);
}

__attribute__((always_inline)) inline bool CQW_XmlChunkUtil::CheckLoadedRecord(uint8_t* record, uint32_t avail,
                                                                               SRecord& out, SIncoming& incoming) {
    return Check<true>(record, avail, false, out, &incoming);
}

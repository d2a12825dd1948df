/*
 * Sizes, writes and reads the cache's strings, and turns a record's strings between file and host
 * byte order. A string is a big-endian length word, its characters, a zero terminator and padding
 * to four bytes; the length leaves out its own word. The reading and turning methods test no
 * bounds, so they need a record that has passed CheckRecord.
 */
#include "XMLLib/CQW_XmlChunkUtil.h"

#include <cstring>

#include "Platform/Host/ByteOrder.h"
#include "XMLLib/CQW_XmlTextConv.h"

namespace {

size_t CountCodePoints(const QWchar* text, size_t units) {
    size_t n = 0;
    // DecodeUtf16 advances p itself, so n counts decoded characters, not units.
    for (const QWchar* p = text, *end = text + units; p < end; ++n) CQW_XmlTextConv::DecodeUtf16(p, end);
    return n;
}

constexpr bool kHostIsBigEndian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;

// Swaps the bytes of every 16-bit unit of len bytes (a multiple of 4, at least 4).
void SwapUnits(uint8_t* chars, uint32_t len) {
    auto swap64 = [](uint64_t q) { return ((q & 0x00FF00FF00FF00FFull) << 8) | ((q >> 8) & 0x00FF00FF00FF00FFull); };
    uint32_t i = 0;
    for (; i + 8 <= len; i += 8) {
        uint64_t q;
        std::memcpy(&q, chars + i, 8);
        q = swap64(q);
        std::memcpy(chars + i, &q, 8);
    }
    // As len is a multiple of 4, exactly four bytes can remain.
    if (i < len) {
        uint32_t w;
        std::memcpy(&w, chars + i, 4);
        w = ((w & 0x00FF00FFu) << 8) | ((w >> 8) & 0x00FF00FFu);
        std::memcpy(chars + i, &w, 4);
    }
}

}  // namespace

uint32_t CQW_XmlChunkUtil::ConvertToXmlElType(int type) { return (type >= 1 && type <= 20) ? uint32_t(type) : 0; }

// Two units take 6 bytes with the terminator, padded to 8, plus the length word: 12. With wide32,
// two code points take 4 * 3 + 4 = 16.
uint32_t CQW_XmlChunkUtil::StringSize(const QWchar* text, size_t units, bool wide32) {
    if (wide32) return uint32_t(4 * (CountCodePoints(text, units) + 1) + 4);
    const size_t bytes = 2 * (units + 1);
    return uint32_t(((bytes + 3) & ~size_t(3)) + 4);
}

uint32_t CQW_XmlChunkUtil::WriteString(uint8_t* out, size_t capacity, const QWchar* text, size_t units,
                                       bool wide32) {
    const uint32_t size = StringSize(text, units, wide32);
    if (!out || size > capacity) return 0;
    // The zero fill supplies the terminator and padding; the loops below write neither.
    std::memset(out, 0, size);
    Host::StoreBE32(out, size - 4);
    uint8_t* chars = out + 4;
    if (wide32) {
        for (const QWchar* p = text, *end = text + units; p < end; chars += 4)
            Host::StoreBE32(chars, CQW_XmlTextConv::DecodeUtf16(p, end));
    } else {
        for (size_t i = 0; i < units; ++i) Host::StoreBE16(chars + 2 * i, uint16_t(text[i]));
    }
    return size;
}

const QWchar* CQW_XmlChunkUtil::StringChars(const uint8_t* base, uint32_t offset) {
    if (offset == 0) return nullptr;
    return reinterpret_cast<const QWchar*>(base + offset + 4);
}

CQW_XmlChunkUtil::SAttribute CQW_XmlChunkUtil::ReadAttribute(const uint8_t* attr) {
    SAttribute a;
    a.size = Host::LoadBE32(attr);
    a.name = StringChars(attr, kAttrHeaderSize);
    // The value follows the name's length word and characters: with a name length of 8 it starts
    // at 8 + 4 + 8 = 20.
    a.value = StringChars(attr, kAttrHeaderSize + 4 + Host::LoadBE32(attr + kAttrHeaderSize));
    return a;
}

bool CQW_XmlChunkUtil::FindZeroUnit(const uint8_t* chars, uint32_t len) {
    for (uint32_t i = 0; i < len; i += 4) {
        uint32_t w;
        std::memcpy(&w, chars + i, 4);
        // Both halves are tested, so the result is the same on either host order.
        if ((w & 0xFFFFu) == 0 || (w >> 16) == 0) return true;
    }
    return false;
}

void CQW_XmlChunkUtil::TurnString(uint8_t* base, uint32_t offset) {
    SwapUnits(base + offset + 4, Host::LoadBE32(base + offset));
}

// A second call undoes the first, so the caller must track which order a record is in.
void CQW_XmlChunkUtil::TurnRecordStrings(uint8_t* record) {
    if (kHostIsBigEndian) return;
    const CQW_XmlChunkHeader h = CQW_XmlChunkHeader::Load(record);
    if (h.m_uNameOffset != 0) TurnString(record, h.m_uNameOffset);
    uint8_t* attr = record + h.m_uAttrOffset;
    for (uint32_t i = 0; i < h.m_uAttrCount; ++i) {
        TurnString(attr, kAttrHeaderSize);
        // Finding the value after turning the name works because TurnString leaves length words
        // big-endian.
        TurnString(attr, kAttrHeaderSize + 4 + Host::LoadBE32(attr + kAttrHeaderSize));
        attr += Host::LoadBE32(attr);
    }
    if (h.m_uTextOffset != 0) TurnString(record, h.m_uTextOffset);
}

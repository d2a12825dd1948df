#include "XMLLib/CQW_XmlChunkUtil.h"

#include <cstring>

#include "Platform/Host/ByteOrder.h"
#include "XMLLib/CQW_XmlTextConv.h"

namespace {

const bool kHostIsBigEndian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;

size_t CountCodePoints(const QWchar* text, size_t units) {
    size_t n = 0;
    for (const QWchar* p = text, *end = text + units; p < end; ++n) CQW_XmlTextConv::DecodeUtf16(p, end);
    return n;
}

}  // namespace

uint32_t CQW_XmlChunkUtil::ConvertToXmlElType(int type) { return (type >= 1 && type <= 20) ? uint32_t(type) : 0; }

uint32_t CQW_XmlChunkUtil::StringSize(const QWchar* text, size_t units, bool wide32) {
    if (wide32) return uint32_t(4 * (CountCodePoints(text, units) + 1) + 4);
    const size_t bytes = 2 * (units + 1);
    return uint32_t(((bytes + 3) & ~size_t(3)) + 4);
}

uint32_t CQW_XmlChunkUtil::WriteString(uint8_t* out, size_t capacity, const QWchar* text, size_t units,
                                       bool wide32) {
    const uint32_t size = StringSize(text, units, wide32);
    if (!out || size > capacity) return 0;
    std::memset(out, 0, size);
    Host::StoreBE32(out, size - 4);
    uint8_t* chars = out + 4;
    if (wide32) {
        for (const QWchar* p = text, *end = text + units; p < end; chars += 4)
            Host::StoreBE32(chars, CQW_XmlTextConv::DecodeUtf16(p, end));
    } else if (units) {
        std::memcpy(chars, text, units * sizeof(QWchar));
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
    a.value = StringChars(attr, kAttrHeaderSize + 4 + Host::LoadBE32(attr + kAttrHeaderSize));
    return a;
}

// A string at offset: 4-byte aligned, its length word and its bytes inside [offset, end),
// a length that keeps records aligned, and a 16-bit zero among its characters so that
// every reader stops inside it. With swap, its characters are turned between file and
// host order in the same pass (a record that then fails is never used, and no other
// record shares its bytes).
bool CQW_XmlChunkUtil::CheckString(uint8_t* base, uint32_t offset, uint32_t end, uint32_t& next, bool swap) {
    if (offset % 4 != 0 || offset > end || end - offset < 4) return false;
    const uint32_t len = Host::LoadBE32(base + offset);
    if (len < 4 || len % 4 != 0 || len > end - offset - 4) return false;
    uint8_t* chars = base + offset + 4;
    uint32_t zeroUnit = 0;
    swap = swap && !kHostIsBigEndian;
    // Four bytes (two characters) at a time.
    for (uint32_t i = 0; i < len; i += 4) {
        uint32_t w;
        std::memcpy(&w, chars + i, 4);
        zeroUnit |= uint32_t((w & 0xFFFFu) == 0) | uint32_t((w >> 16) == 0);
        if (swap) {
            w = ((w & 0x00FF00FFu) << 8) | ((w >> 8) & 0x00FF00FFu);
            std::memcpy(chars + i, &w, 4);
        }
    }
    if (!zeroUnit) return false;
    next = offset + 4 + len;
    return true;
}

bool CQW_XmlChunkUtil::CheckRecord(uint8_t* record, uint32_t avail, bool swapStrings, SRecord& out) {
    if (avail < CQW_XmlChunkHeader::kSize) return false;
    const CQW_XmlChunkHeader h = CQW_XmlChunkHeader::Load(record);
    const uint32_t size = h.m_uSize;
    if (size < CQW_XmlChunkHeader::kSize || size > avail || size % 4 != 0) return false;

    uint32_t pos = CQW_XmlChunkHeader::kSize;
    if (h.m_uNameOffset != 0) {
        if (h.m_uNameOffset != pos || !CheckString(record, pos, size, pos, swapStrings)) return false;
    }
    if (h.m_uAttrCount != 0) {
        if (h.m_uAttrOffset != pos) return false;
        for (uint32_t i = 0; i < h.m_uAttrCount; ++i) {
            if (size - pos < kAttrHeaderSize) return false;
            const uint32_t attrSize = Host::LoadBE32(record + pos);
            if (attrSize % 4 != 0 || attrSize < kAttrHeaderSize || attrSize > size - pos) return false;
            const uint32_t attrEnd = pos + attrSize;
            uint32_t p = pos + kAttrHeaderSize;
            if (!CheckString(record, p, attrEnd, p, swapStrings) || !CheckString(record, p, attrEnd, p, swapStrings) ||
                p != attrEnd)
                return false;
            pos = attrEnd;
        }
    }
    if (h.m_uTextOffset != 0) {
        if (h.m_uTextOffset != pos || !CheckString(record, pos, size, pos, swapStrings)) return false;
    }
    if (h.m_uChildCount != 0) {
        if (h.m_uChildOffset != pos || size - pos < CQW_XmlChunkHeader::kSize) return false;
    } else if (pos != size) {
        return false;
    }

    out.header = h;
    out.childStart = pos;
    return true;
}

bool CQW_XmlChunkUtil::SwapRecordTree(uint8_t* record, uint32_t avail, uint32_t depth) {
    SRecord r;
    if (depth > kMaxDepth || !CheckRecord(record, avail, true, r)) return false;
    uint32_t pos = r.childStart;
    for (uint32_t i = 0; i < r.header.m_uChildCount; ++i) {
        if (pos >= r.header.m_uSize || !SwapRecordTree(record + pos, r.header.m_uSize - pos, depth + 1)) return false;
        pos += CQW_XmlChunkHeader::Load(record + pos).m_uSize;
    }
    return pos == r.header.m_uSize;
}

bool CQW_XmlChunkUtil::SwapImageStrings(uint8_t* image, uint32_t size) {
    if (!image || size < kFileHeaderSize + CQW_XmlChunkHeader::kSize) return false;
    if (Host::LoadBE32(image + 4) != kRootOffset) return false;
    return SwapRecordTree(image + kRootOffset, size - kRootOffset, 1);
}

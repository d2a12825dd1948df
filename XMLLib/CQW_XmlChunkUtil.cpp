#include "XMLLib/CQW_XmlChunkUtil.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Platform/Host/ByteOrder.h"
#include "XMLLib/CQW_XmlTextConv.h"

namespace {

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

void CQW_XmlChunkUtil::TurnUnits(uint8_t* dst, const uint8_t* src, uint32_t size) {
    if (kHostIsBigEndian) {
        if (dst != src) std::memcpy(dst, src, size);
        return;
    }
    uint32_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= size; i += 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), v);
    }
#endif
    for (; i + 8 <= size; i += 8) {
        uint64_t q;
        std::memcpy(&q, src + i, 8);
        q = ((q & 0x00FF00FF00FF00FFull) << 8) | ((q >> 8) & 0x00FF00FF00FF00FFull);
        std::memcpy(dst + i, &q, 8);
    }
    for (; i + 2 <= size; i += 2) {
        const uint8_t a = src[i], b = src[i + 1];
        dst[i] = b;
        dst[i + 1] = a;
    }
    if (i < size) dst[i] = src[i];
}

void CQW_XmlChunkUtil::SIncoming::Advance(uint32_t end) {
    if (end <= m_uDone) return;
    // A stretch at a time, ending on a unit boundary (or at the very end).
    uint64_t upTo = uint64_t(m_uDone) + kStretch;
    if (upTo < end) upTo = end;
    upTo = (upTo + 1) & ~uint64_t(1);
    if (upTo > m_uSize) upTo = m_uSize;
    TurnUnits(m_pImage + m_uDone, m_pSource + m_uDone, uint32_t(upTo) - m_uDone);
    m_uDone = uint32_t(upTo);
}

bool CQW_XmlChunkUtil::FindZeroUnit(const uint8_t* chars, uint32_t len) {
    for (uint32_t i = 0; i < len; i += 4) {
        uint32_t w;
        std::memcpy(&w, chars + i, 4);
        if ((w & 0xFFFFu) == 0 || (w >> 16) == 0) return true;
    }
    return false;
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

#include "Core/GArchiveClaimMap.h"

#include <cstring>

namespace NOX {

namespace {

// Bits [from % 64, to % 64) of one long, with to in the same long (to % 64 == 0 meaning
// the long's end).
u64 Mask(u32 from, u32 to) {
    const u32 lo = from % 64;
    const u32 hi = to - (from - lo);  // 1..64
    const u64 upto = hi >= 64 ? ~0ull : ((1ull << hi) - 1);
    return upto & (~0ull << lo);
}

}  // namespace

bool GArchiveClaimMap::Reset(u32 imageSize) {
    // The last word may be partial: a block (a string's characters) may end the image.
    m_uiSize = imageSize;
    m_uiWords = static_cast<u32>((static_cast<u64>(imageSize) + kWord - 1) / kWord);
    m_uiLongs = (m_uiWords + 63) / 64;
    const unsigned long longs = 2ul * m_uiLongs;
    m_Bits.resize(longs, 0);
    // Kinds are read only at start words, which a claim sets with its kind: no clearing.
    m_Kinds.resize(m_uiWords, 0);
    if (m_Bits.size() != longs || m_Kinds.size() != m_uiWords) {
        m_uiSize = m_uiWords = m_uiLongs = 0;
        m_Bits.clear();
        m_Kinds.clear();
        return false;
    }
    if (longs) std::memset(m_Bits.begin(), 0, longs * sizeof(u64));
    return true;
}

bool GArchiveClaimMap::AnySet(u32 from, u32 to, bool starts) const {
    const u64* bits = Bits(starts);
    while (from < to) {
        const u32 end = (from / 64 + 1) * 64 < to ? (from / 64 + 1) * 64 : to;
        if (bits[from / 64] & Mask(from, end)) return true;
        from = end;
    }
    return false;
}

bool GArchiveClaimMap::AllSet(u32 from, u32 to) const {
    const u64* bits = Bits(false);
    while (from < to) {
        const u32 end = (from / 64 + 1) * 64 < to ? (from / 64 + 1) * 64 : to;
        const u64 mask = Mask(from, end);
        if ((bits[from / 64] & mask) != mask) return false;
        from = end;
    }
    return true;
}

void GArchiveClaimMap::SetRange(u32 from, u32 to) {
    u64* bits = Bits(false);
    while (from < to) {
        const u32 end = (from / 64 + 1) * 64 < to ? (from / 64 + 1) * 64 : to;
        bits[from / 64] |= Mask(from, end);
        from = end;
    }
}

bool GArchiveClaimMap::Claim(u32 offset, u32 size, u32 kind) {
    const u64 endByte = static_cast<u64>(offset) + (size ? size : 1);
    const u32 first = offset / kWord;
    const u64 last64 = (endByte + kWord - 1) / kWord;  // one past the last word covered
    if (endByte > m_uiSize || first >= m_uiWords) return false;
    const u32 last = static_cast<u32>(last64);
    if (Test(first, true)) {
        // Something starts here: the same one again only if it is of the same kind, its
        // words all covered, nothing else starting inside; an object's end must not run on
        // either (a block may be met again shorter, as a part of itself).
        if (m_Kinds[first] != kind || !AllSet(first, last) || AnySet(first + 1, last, true)) return false;
        return kind != kObject || last == m_uiWords || !Test(last, false) || Test(last, true);
    }
    if (AnySet(first, last, false)) return false;
    SetRange(first, last);
    Bits(true)[first / 64] |= 1ull << (first % 64);
    m_Kinds[first] = kind;
    return true;
}

}  // namespace NOX

/*
 * Looks up and records sizes by (address, type) in two stores that never hold the same pair. Find
 * tries the sorted array first, then the scattered table. Record looks in the scattered table
 * first, then near the end of the array, and makes a new entry only once both are known to lack
 * the pair. ForgetRange and clear empty slots only by rebuilding or zeroing the whole table,
 * because a probe stops at the first free slot.
 */
#include "Core/GArchiveWalkedTable.h"

#include <cstring>

namespace NOX {

namespace {

unsigned long Hash(u64 address, u32 type) {
    u64 h = address * 0x9E3779B97F4A7C15ull ^ static_cast<u64>(type) * 0xC2B2AE3D27D4EB4Full;
    // The slot comes from the low bits, and a multiplication leaves those poor: an address
    // divisible by 16 gives a product whose low four bits are zero. Folding the high bits down
    // spreads such addresses over the slots.
    h ^= h >> 29;
    return static_cast<unsigned long>(h);
}

}  // namespace

GArchiveWalkedTable::~GArchiveWalkedTable() { _FwAllocator::FwFree(m_pScattered); }

unsigned long GArchiveWalkedTable::LowerBound(u64 address, u32 type) const {
    const SEntry* entries = m_Sorted.begin();
    unsigned long lo = 0, hi = m_Sorted.size();
    while (lo < hi) {
        unsigned long mid = lo + (hi - lo) / 2;
        if (Less(address, type, entries[mid])) {
            hi = mid;
        } else if (Same(address, type, entries[mid])) {
            // Pairs are unique in the array, so an exact hit is already the lower bound. With no
            // hit the result may be size(), which callers must test before indexing.
            return mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo;
}

unsigned long GArchiveWalkedTable::ScatteredSlot(u64 address, u32 type) const {
    unsigned long slot = Hash(address, type) & m_uiScatteredMask;
    // Ends only because a free slot is always left: Record grows the table before it gets half
    // full. It also needs a table, so callers check the count or grow first.
    while (m_pScattered[slot].type != 0 && !Same(address, type, m_pScattered[slot])) {
        slot = (slot + 1) & m_uiScatteredMask;
    }
    return slot;
}

bool GArchiveWalkedTable::Find(u64 address, u32 type, u32& size) const {
    const unsigned long n = m_Sorted.size();
    if (n != 0) {
        const SEntry* entries = m_Sorted.begin();
        const SEntry& last = entries[n - 1];
        if (!Less(address, type, last)) {
            // At or after the last record: only the last one can match.
            if (Same(address, type, last)) {
                size = last.size;
                return true;
            }
        } else {
            unsigned long i = LowerBound(address, type);
            if (i < n && Same(address, type, entries[i])) {
                size = entries[i].size;
                return true;
            }
        }
    }
    if (m_uiScatteredCount != 0) {
        const SEntry& e = m_pScattered[ScatteredSlot(address, type)];
        if (e.type != 0) {
            size = e.size;
            return true;
        }
    }
    return false;
}

bool GArchiveWalkedTable::Record(u64 address, u32 type, u32 size) {
    // A pair that once went to the scattered table stays there and is updated in place, even if it
    // would now fit near the end of the array.
    if (m_uiScatteredCount != 0) {
        SEntry& e = m_pScattered[ScatteredSlot(address, type)];
        if (e.type != 0) {
            e.size = size;
            return true;
        }
    }
    const unsigned long n = m_Sorted.size();
    SEntry* entries = m_Sorted.begin();
    // Steps back over at most 32 later records. With a holder at 100 and members already recorded
    // at 104 and 120, at goes from 2 to 0 and the holder lands before both.
    unsigned long at = n;
    while (at > 0 && n - at < kMaxShift && Less(address, type, entries[at - 1])) --at;
    if (at > 0 && Same(address, type, entries[at - 1])) {
        entries[at - 1].size = size;
        return true;
    }
    // Still less after the full 32 steps: with 100 records, at has stopped at 68 and the pair
    // belongs before index 67.
    if (at > 0 && Less(address, type, entries[at - 1])) {
        // Far from the end: already recorded, or one for the scattered table.
        unsigned long i = LowerBound(address, type);
        if (i < n && Same(address, type, entries[i])) {
            entries[i].size = size;
            return true;
        }
        // With 64 slots the 32nd record triggers growth, since 64 > 63. With no table the mask is
        // 0, so the first record creates one.
        if ((m_uiScatteredCount + 1) * 2 > m_uiScatteredMask && !GrowScattered()) return false;
        SEntry& e = m_pScattered[ScatteredSlot(address, type)];
        e.address = address;
        e.type = type;
        e.size = size;
        ++m_uiScatteredCount;
        return true;
    }
    if (n == m_Sorted.capacity()) {
        m_Sorted.reserve(n < 512 ? 1024 : 2 * n);
        // An unchanged capacity means the reserve failed, and the array has not been touched yet.
        if (m_Sorted.capacity() == n) return false;
    }
    m_Sorted.resize(n + 1);
    entries = m_Sorted.begin();
    for (unsigned long i = n; i > at; --i) entries[i] = entries[i - 1];  // at most kMaxShift
    entries[at].address = address;
    entries[at].type = type;
    entries[at].size = size;
    return true;
}

bool GArchiveWalkedTable::GrowScattered() {
    const unsigned long oldSlots = m_pScattered ? static_cast<unsigned long>(m_uiScatteredMask) + 1 : 0;
    // Slot counts start at 64 and double, so they stay powers of two and slots - 1 works as a bit
    // mask.
    const unsigned long slots = oldSlots ? 2 * oldSlots : 64;
    if (slots > 0x80000000ul) return false;
    SEntry* fresh = static_cast<SEntry*>(_FwAllocator::FwMalloc(slots * sizeof(SEntry)));
    if (!fresh) return false;
    std::memset(static_cast<void*>(fresh), 0, slots * sizeof(SEntry));
    SEntry* old = m_pScattered;
    m_pScattered = fresh;
    // Pointer and mask must both be new before the loop below, as ScatteredSlot probes through
    // them.
    m_uiScatteredMask = static_cast<u32>(slots - 1);
    for (unsigned long i = 0; i < oldSlots; ++i) {
        if (old[i].type != 0) m_pScattered[ScatteredSlot(old[i].address, old[i].type)] = old[i];
    }
    _FwAllocator::FwFree(old);
    return true;
}

bool GArchiveWalkedTable::Reserve(unsigned long n) {
    const unsigned long wanted = m_Sorted.size() + n;
    if (wanted <= m_Sorted.capacity()) return true;
    m_Sorted.reserve(wanted);
    return m_Sorted.capacity() >= wanted;
}

void GArchiveWalkedTable::ForgetRange(u64 start, u64 end) {
    if (start >= end) return;
    const unsigned long n = m_Sorted.size();
    if (n != 0) {
        // Type 0 sorts before any recorded type at the same address, so lo takes in every record
        // at start while hi leaves out those at end.
        const unsigned long lo = LowerBound(start, 0);
        const unsigned long hi = LowerBound(end, 0);
        if (lo < hi) {
            SEntry* entries = m_Sorted.begin();
            std::memmove(entries + lo, entries + hi, (n - hi) * sizeof(SEntry));
            m_Sorted.resize(n - (hi - lo));
        }
    }
    if (m_uiScatteredCount == 0) return;
    // Take the survivors out and put them back: removal leaves no holes in the probes.
    const unsigned long slots = static_cast<unsigned long>(m_uiScatteredMask) + 1;
    CGrowableArray<SEntry> kept;
    kept.reserve(m_uiScatteredCount);
    for (unsigned long i = 0; i < slots; ++i) {
        const SEntry& e = m_pScattered[i];
        if (e.type != 0 && (e.address < start || e.address >= end)) kept.push_back(e);
    }
    std::memset(static_cast<void*>(m_pScattered), 0, slots * sizeof(SEntry));
    m_uiScatteredCount = 0;
    for (unsigned long i = 0; i < kept.size(); ++i) {
        m_pScattered[ScatteredSlot(kept[i].address, kept[i].type)] = kept[i];
        ++m_uiScatteredCount;
    }
}

void GArchiveWalkedTable::clear() {
    m_Sorted.clear();
    if (m_pScattered) {
        // Zeroing sets every type to 0, which marks all slots free; the mask stays, as it still
        // describes the kept table.
        std::memset(static_cast<void*>(m_pScattered), 0,
                    (static_cast<unsigned long>(m_uiScatteredMask) + 1) * sizeof(SEntry));
    }
    m_uiScatteredCount = 0;
}

}  // namespace NOX

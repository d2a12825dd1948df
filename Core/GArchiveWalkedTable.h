// The map of walked objects of the archive walk: a value's address and the type it was
// walked as -> the bytes its walk accounted for.
//
// The walk records values in the order their walks end, and an archive writer lays an
// image out in walk order, so records arrive almost sorted: a value is recorded after
// the values nested inside it, which lie just behind it. The records are kept in one
// flat array sorted by address and type, where such a record goes in a few places from
// the end and a lookup of a value not seen yet (the common case) is one comparison with
// the last record. Records that would land far from the end (an image laid out in
// another order) go to a small open-addressing table beside it instead, so no order of
// records makes recording costly. Nothing is allocated per record: both stores grow by
// doubling and keep their storage when cleared.
#pragma once
#include "Core/CGrowableArray.h"
#include "Platform/Types.h"

namespace NOX {

class GArchiveWalkedTable {
public:
    GArchiveWalkedTable() {}
    ~GArchiveWalkedTable();
    GArchiveWalkedTable(const GArchiveWalkedTable&) = delete;
    GArchiveWalkedTable& operator=(const GArchiveWalkedTable&) = delete;

    // The size recorded for (address, type), when there is one.
    bool Find(u64 address, u32 type, u32& size) const;
    // Records (or overwrites) the size of (address, type); false when there is no memory
    // for it (nothing changes then).
    bool Record(u64 address, u32 type, u32 size);
    // Room for n more records kept in order without growing (a hint: false only means
    // the room could not be had now).
    bool Reserve(unsigned long n);
    // Forgets every record whose address lies in [start, end).
    void ForgetRange(u64 start, u64 end);
    void clear();
    unsigned long size() const { return m_Sorted.size() + m_uiScatteredCount; }

private:
    struct SEntry {
        u64 address;
        u32 type;
        u32 size;
    };
    // How far from the end of the sorted records a record may still be put in place.
    static constexpr unsigned long kMaxShift = 32;

    static bool Less(u64 address, u32 type, const SEntry& e) {
        return address != e.address ? address < e.address : type < e.type;
    }
    static bool Same(u64 address, u32 type, const SEntry& e) { return address == e.address && type == e.type; }
    // Index of the first sorted record not before (address, type).
    unsigned long LowerBound(u64 address, u32 type) const;
    // The scattered table: a slot of (address, type), free (type 0) or holding it.
    unsigned long ScatteredSlot(u64 address, u32 type) const;
    bool GrowScattered();

    CGrowableArray<SEntry> m_Sorted;
    SEntry* m_pScattered = nullptr;  // open addressing, linear probing; type 0 marks a free slot
    u32 m_uiScatteredMask = 0;       // slots - 1, or 0 with no table
    u32 m_uiScatteredCount = 0;
};

}  // namespace NOX

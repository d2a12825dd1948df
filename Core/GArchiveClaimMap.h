// The objects and blocks that the walk of one loaded image has met, as two bit arrays
// over the image's pointer words (the words something covers, and the words something
// starts at) and the kind of what starts at each start word. An object may be met again
// only as the very same object (same start, same extent); a block only as the same
// block (same start byte, same element type, no longer than before). One that would
// overlap anything else is refused: loading writes into what it walks (fix-ups, counts,
// settled values), and those writes would change fields of the other one after they were
// checked.
//
// Objects start on pointer words (their first word is the virtual-table pointer) and
// their sizes are whole words; the writer starts every block on 16 bytes, so word
// granularity refuses nothing it writes. The arrays are kept for the next load.
#pragma once
#include "Core/CGrowableArray.h"
#include "Platform/Types.h"

namespace NOX {

class GArchiveClaimMap {
public:
    // Forgets every claim and makes room for an image of imageSize bytes; false when
    // there is no memory for it.
    bool Reset(u32 imageSize);
    // Claims the object [offset, offset + size) of the image: true for a fresh object
    // whose words nothing covers yet, or for the same object as before (same start and
    // same end); false for one that overlaps anything else, or lies outside the image.
    bool Claim(u32 offset, u32 size) { return Claim(offset, size, kObject); }
    // Claims the block [offset, offset + size) of elements of the walked type `type`
    // (never 0): true for a fresh block whose words nothing covers yet, or for the same
    // block again (same start byte and type, ending inside it); false otherwise.
    bool ClaimBlock(u32 offset, u32 size, u32 type) { return Claim(offset, size, type << 3 | (offset % kWord)); }

private:
    static constexpr u32 kWord = sizeof(void*);
    static constexpr u32 kObject = 0;  // the kind of an object; a block's is never 0
    bool Claim(u32 offset, u32 size, u32 kind);
    bool AnySet(u32 from, u32 to, bool starts) const;
    bool AllSet(u32 from, u32 to) const;
    void SetRange(u32 from, u32 to);
    u64* Bits(bool starts) { return m_Bits.begin() + (starts ? m_uiLongs : 0); }
    const u64* Bits(bool starts) const { return m_Bits.begin() + (starts ? m_uiLongs : 0); }
    bool Test(u32 word, bool starts) const { return (Bits(starts)[word / 64] >> (word % 64)) & 1; }

    CGrowableArray<u64> m_Bits;   // covered words, then start words
    CGrowableArray<u32> m_Kinds;  // at each start word: kObject, or a block's type and start byte
    u32 m_uiSize = 0;            // bytes of the image
    u32 m_uiWords = 0;           // words of the image
    u32 m_uiLongs = 0;           // 64-bit longs of each array
};

}  // namespace NOX

// The engine objects that the walk of one loaded image has met, as two bit arrays over
// the image's pointer words: the words some object covers, and the words an object
// starts at. An object may be met again only as the very same object (same start, same
// extent); one that would overlap another object's words is refused, since walking it
// would patch that other object's fields.
//
// Objects start on pointer words (their first word is the virtual-table pointer) and
// their sizes are whole words, so word granularity loses nothing. The two arrays are one
// block, sized for the image when a load starts and kept for the next load.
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
    // whose words no object covers yet, or for the same object as before (same start
    // and same end); false for one that overlaps another, or lies outside the image.
    bool Claim(u32 offset, u32 size);

private:
    static constexpr u32 kWord = sizeof(void*);
    bool AnySet(u32 from, u32 to, bool starts) const;
    bool AllSet(u32 from, u32 to) const;
    void SetRange(u32 from, u32 to);
    u64* Bits(bool starts) { return m_Bits.begin() + (starts ? m_uiLongs : 0); }
    const u64* Bits(bool starts) const { return m_Bits.begin() + (starts ? m_uiLongs : 0); }
    bool Test(u32 word, bool starts) const { return (Bits(starts)[word / 64] >> (word % 64)) & 1; }

    CGrowableArray<u64> m_Bits;  // covered words, then start words
    u32 m_uiWords = 0;           // words of the image
    u32 m_uiLongs = 0;           // 64-bit longs of each array
};

}  // namespace NOX

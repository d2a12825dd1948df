// A run-time field inside an archived object that the image must not carry (a heap
// pointer, or an array whose storage the image does not hold): the writer writes its
// pointer-sized words as zeros, the loader passes over them, and the class gives the
// loaded field a fresh value of its own.
#pragma once
#include "Core/GArchive.h"
#include "Platform/Types.h"

namespace NOX {

template <class T>
unsigned int ArchiveBlankField(GArchive& archive, const T& field) {
    static_assert(sizeof(T) % sizeof(u64) == 0, "a blank field is made of whole pointer words");
    static_assert(alignof(T) >= alignof(u64), "a blank field starts on a pointer word");
    // Only the words' addresses are used: the archive places them, it never reads them.
    const u64* words = reinterpret_cast<const u64*>(&field);
    unsigned int total = 0;
    for (unsigned long i = 0; i < sizeof(T) / sizeof(u64); ++i) total += archive.ReserveRawMemory(0, words[i]);
    return total;
}

}  // namespace NOX

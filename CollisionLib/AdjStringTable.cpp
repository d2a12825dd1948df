/*
 * Reads strings by index out of a packed byte table, bounding the index by the table's own count.
 */
#include "CollisionLib/AdjStringTable.h"

#include <cstring>

namespace {

inline unsigned int Word(const unsigned char* table, unsigned int index) {
    unsigned short value;
    // Copied bytewise, as the table need not be aligned for 16-bit reads.
    std::memcpy(&value, table + 2 * index, sizeof value);
    return value;
}

void Copy(const char* text, unsigned int size, char* out, unsigned int outSize, int& length) {
    length = 0;
    if (outSize == 0) return;
    // One byte is kept for the terminator: 6 characters into 4 bytes give 3.
    const unsigned int n = size < outSize - 1 ? size : outSize - 1;
    std::memcpy(out, text, n);
    out[n] = '\0';
    length = static_cast<int>(n);
}

}  // namespace

int GetStringCount(const unsigned char* table) { return table ? static_cast<int>(Word(table, 0)) : 0; }

void GetStringFromBuf(const unsigned char* table, int index, char* out, unsigned int outSize, int& length) {
    if (index == -1) {
        Copy("BORDER", 6, out, outSize, length);
        return;
    }
    if (index < 0 || index >= GetStringCount(table)) {
        Copy("", 0, out, outSize, length);
        return;
    }
    const unsigned int from = Word(table, 1 + index);
    // The extra last offset ends the last string: with N = 2, index 1 uses words 2 and 3.
    const unsigned int to = Word(table, 2 + index);
    Copy(reinterpret_cast<const char*>(table) + from, to - from, out, outSize, length);
}

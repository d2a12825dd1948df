#include "Main/Saves/SaveChecksum.h"

uint32_t SaveChecksum(const void* bytes, std::size_t size) {
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    uint16_t s = 0, t = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // Each byte counts as a signed value: 0x80 to 0xFF subtract.
        s = static_cast<uint16_t>(s + static_cast<int8_t>(p[i]));
        t = static_cast<uint16_t>(t + s);
    }
    return static_cast<uint32_t>(t) << 16 | s;
}

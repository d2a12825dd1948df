// Explicit byte-order access for formats laid out field by field.
// Files keep their own byte order whatever the host's; never cast a buffer to a struct.
#pragma once
#include <cstdint>
#include <cstring>

namespace Host {

// Works byte by byte, so p needs no alignment and the host's own byte order plays no part: bytes
// 12 34 (hex) give 0x1234. None of these functions checks a length; the caller must own the full
// width of the value at p.
inline uint16_t LoadBE16(const void* p) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return uint16_t((b[0] << 8) | b[1]);
}
inline uint32_t LoadBE32(const void* p) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    // Each byte is widened to unsigned before its shift; left as a promoted int, a top byte of
    // 0x80 or more would run into the sign bit.
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}
inline uint64_t LoadBE64(const void* p) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return (uint64_t(LoadBE32(b)) << 32) | LoadBE32(b + 4);
}
inline uint16_t LoadLE16(const void* p) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return uint16_t(b[0] | (b[1] << 8));
}
inline uint32_t LoadLE32(const void* p) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}
inline uint64_t LoadLE64(const void* p) {
    const uint8_t* b = static_cast<const uint8_t*>(p);
    // The low half comes first in memory, so the word at offset 4 supplies the upper 32 bits.
    return uint64_t(LoadLE32(b)) | (uint64_t(LoadLE32(b + 4)) << 32);
}
inline float LoadBEFloat(const void* p) {
    uint32_t u = LoadBE32(p);
    float f;
    // Copies the bit pattern instead of converting the number, without breaking the aliasing
    // rules: bytes 3F 80 00 00 give 1.0f, not 1065353216.0f.
    std::memcpy(&f, &u, 4);
    return f;
}
inline float LoadLEFloat(const void* p) {
    uint32_t u = LoadLE32(p);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

inline void StoreBE16(void* p, uint16_t v) {
    uint8_t* b = static_cast<uint8_t*>(p);
    // The narrowing cast keeps the low 8 bits, so 0x1234 is stored as 12, then 34.
    b[0] = uint8_t(v >> 8);
    b[1] = uint8_t(v);
}
inline void StoreBE32(void* p, uint32_t v) {
    uint8_t* b = static_cast<uint8_t*>(p);
    b[0] = uint8_t(v >> 24);
    b[1] = uint8_t(v >> 16);
    b[2] = uint8_t(v >> 8);
    b[3] = uint8_t(v);
}
inline void StoreBE64(void* p, uint64_t v) {
    StoreBE32(p, uint32_t(v >> 32));
    StoreBE32(static_cast<uint8_t*>(p) + 4, uint32_t(v));
}
inline void StoreLE16(void* p, uint16_t v) {
    uint8_t* b = static_cast<uint8_t*>(p);
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
}
inline void StoreLE32(void* p, uint32_t v) {
    uint8_t* b = static_cast<uint8_t*>(p);
    b[0] = uint8_t(v);
    b[1] = uint8_t(v >> 8);
    b[2] = uint8_t(v >> 16);
    b[3] = uint8_t(v >> 24);
}
inline void StoreLE64(void* p, uint64_t v) {
    StoreLE32(p, uint32_t(v));
    StoreLE32(static_cast<uint8_t*>(p) + 4, uint32_t(v >> 32));
}
inline void StoreBEFloat(void* p, float f) {
    uint32_t u;
    // Takes the raw bits, so a value read back with LoadBEFloat keeps its exact pattern.
    std::memcpy(&u, &f, 4);
    StoreBE32(p, u);
}
inline void StoreLEFloat(void* p, float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    StoreLE32(p, u);
}

}  // namespace Host

/*
 * Hashes bytes by adding them in groups of twelve to three 32-bit words and stirring these with
 * Mix after each group. The seed starts in c, which is also the result, so one hash can seed the
 * next, as Hash64 does.
 */
#include "Core/Hash32.h"

#include <cstdint>

namespace NOX {

namespace {

// Each step can be undone, so different states never merge here. Changing the order or a shift
// changes the hashes, and with them the ids built on them.
inline void Mix(uint32_t& a, uint32_t& b, uint32_t& c) {
    a -= b; a -= c; a ^= c >> 13;
    b -= c; b -= a; b ^= a << 8;
    c -= a; c -= b; c ^= b >> 13;
    a -= b; a -= c; a ^= c >> 12;
    b -= c; b -= a; b ^= a << 16;
    c -= a; c -= b; c ^= b >> 5;
    a -= b; a -= c; a ^= c >> 3;
    b -= c; b -= a; b ^= a << 10;
    c -= a; c -= b; c ^= b >> 15;
}

// Bytes 01 02 03 04 give 0x04030201; reading them singly needs no alignment.
inline uint32_t Word(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace

unsigned int Hash32(const unsigned char* data, int length, unsigned int seed) {
    const uint32_t total = static_cast<uint32_t>(length);
    uint32_t a = 0x9E3779B9u;
    uint32_t b = 0x9E3779B9u;
    uint32_t c = seed;
    const unsigned char* p = data;
    uint32_t left = total;

    while (left >= 12) {
        a += Word(p);
        b += Word(p + 4);
        c += Word(p + 8);
        Mix(a, b, c);
        p += 12;
        left -= 12;
    }

    // For 14 bytes, one full group is mixed, then 14 is added to c and the last two bytes go into
    // a. A length of zero reads no bytes but still mixes once.
    c += total;
    // The tail: the lowest byte of c already carries the length, so bytes 8..10 go above it.
    switch (left) {
    case 11: c += uint32_t(p[10]) << 24; [[fallthrough]];
    case 10: c += uint32_t(p[9]) << 16; [[fallthrough]];
    case 9: c += uint32_t(p[8]) << 8; [[fallthrough]];
    case 8: b += uint32_t(p[7]) << 24; [[fallthrough]];
    case 7: b += uint32_t(p[6]) << 16; [[fallthrough]];
    case 6: b += uint32_t(p[5]) << 8; [[fallthrough]];
    case 5: b += p[4]; [[fallthrough]];
    case 4: a += uint32_t(p[3]) << 24; [[fallthrough]];
    case 3: a += uint32_t(p[2]) << 16; [[fallthrough]];
    case 2: a += uint32_t(p[1]) << 8; [[fallthrough]];
    case 1: a += p[0]; [[fallthrough]];
    default: break;
    }
    Mix(a, b, c);
    return c;
}

}  // namespace NOX

#include "Core/Hash64.h"

#include <cstring>

#include "Core/Hash32.h"

namespace NOX {

namespace {

const unsigned int kPrefixSeed = 0x00CAFFE0u;
const unsigned int kMaxNameChars = 126;
const unsigned int kPrefixBytes = 48;

int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// "#" followed by hex digits: data giving an id directly. Anything that is not a
// digit is skipped, and the value wraps so that only the last 16 digits count.
uint64_t LiteralId(const char* name) {
    uint64_t value = 0;
    for (const char* p = name; *p; ++p) {
        const int digit = HexDigit(*p);
        if (digit >= 0) value = value * 16u + uint64_t(digit);
    }
    return value ? value : 1u;
}

}  // namespace

uint64_t Hash64(const char* name) {
    if (!name) name = "";
    if (name[0] == '#') return LiteralId(name);

    // Fold case by hand: the C library's tolower depends on the locale, ids must not.
    unsigned char copy[kMaxNameChars + 1];
    unsigned int len = 0;
    while (len < kMaxNameChars && name[len]) {
        unsigned char ch = static_cast<unsigned char>(name[len]);
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<unsigned char>(ch - 'A' + 'a');
        copy[len++] = ch;
    }
    copy[len] = 0;

    unsigned char prefix[kPrefixBytes];
    const unsigned int n = len < kPrefixBytes ? len : kPrefixBytes;
    for (unsigned int i = 0; i < n; ++i) prefix[i] = i ? static_cast<unsigned char>(copy[i] ^ prefix[i - 1]) : copy[0];

    const unsigned int h1 = Hash32(prefix, static_cast<int>(n), kPrefixSeed);
    const unsigned int h2 = Hash32(copy, static_cast<int>(len), h1);
    const uint64_t id = (uint64_t(h1) << 32) | h2;
    return id ? id : 1u;
}

}  // namespace NOX

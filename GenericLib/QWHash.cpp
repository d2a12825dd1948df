#include "GenericLib/QWHash.h"

#include <cstddef>

#include "Core/Hash32.h"

unsigned int Hash32(const unsigned char* data, int length, unsigned int seed) {
    return NOX::Hash32(data, length < 0 ? 0 : length, seed);
}

uint64_t Hash64(const unsigned char* data, int length, int bits) {
    if (length < 0) length = 0;
    const int n = length < 48 ? length : 48;
    unsigned char prefix[48];
    for (int i = 0; i < n; ++i) prefix[i] = data[i];
    for (int i = 1; i < n; ++i) prefix[i] = static_cast<unsigned char>(prefix[i] ^ prefix[i - 1]);
    const unsigned int h1 = NOX::Hash32(prefix, n, 0x00CAFFE0u);
    const unsigned int h2 = NOX::Hash32(data, length, h1);
    const int shift = bits - 32;
    uint64_t high = 0;
    if (shift >= 0 && shift < 64) high = static_cast<uint64_t>(h1) << shift;
    else if (shift < 0 && shift > -64) high = static_cast<uint64_t>(h1) >> -shift;
    return high ^ h2;
}

namespace {

// The work buffer of every text-key hash.
unsigned char s_aucQbidBuffer[128];

}  // namespace

unsigned int QBID(const char* key) {
    static const unsigned int kWeights[3] = {1u, 0x2F2F2F2Fu, 0x9DF44AA1u};
    static const unsigned int kShift = 0x30303030u;  // "0000"
    const size_t size = sizeof s_aucQbidBuffer;
    // A bounded copy that pads with zeros.
    size_t n = 0;
    if (key) {
        while (n < size && key[n]) {
            s_aucQbidBuffer[n] = static_cast<unsigned char>(key[n]);
            ++n;
        }
    }
    for (size_t i = n; i < size; ++i) s_aucQbidBuffer[i] = 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = s_aucQbidBuffer[i];
        if (c >= 'a' && c <= 'z') s_aucQbidBuffer[i] = static_cast<unsigned char>(c - 'a' + 'A');
    }
    // A key of 125 characters or more fills the last word; the test for another word
    // would read the byte after the buffer, so the sum ends with the buffer.
    unsigned int sum = 0;
    const size_t words = size / 4;
    for (size_t i = 0; i < words; ++i) {
        const unsigned char* w = s_aucQbidBuffer + 4 * i;
        const unsigned int word = static_cast<unsigned int>(w[0]) | static_cast<unsigned int>(w[1]) << 8 |
                                  static_cast<unsigned int>(w[2]) << 16 | static_cast<unsigned int>(w[3]) << 24;
        sum += (word - kShift) * kWeights[i % 3];
        if (i + 1 < words && s_aucQbidBuffer[4 * (i + 1)] == 0) break;
    }
    return sum;
}

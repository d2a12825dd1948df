#include "GenericLib/QWHash.h"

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

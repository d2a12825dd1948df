#include "IOLib/buffer_unpacker.h"

#include <algorithm>

buffer_unpacker::buffer_unpacker() : m_pInput(nullptr) {}

void buffer_unpacker::SetInput(const void* input, int packedSize) {
    m_pInput = static_cast<const uint8_t*>(input);
    // The bit position is 32-bit: larger inputs are cut at 512 MB.
    m_iPackedSize = input ? std::clamp(packedSize, 0, 0x1FFFFFFF) : 0;
}

void buffer_unpacker::SetOutput(void* output, int wanted) {
    m_pOutput = static_cast<uint8_t*>(output);
    m_iWanted = output ? std::max(wanted, 0) : 0;
    m_iOutCount = 0;
}

int buffer_unpacker::DecodeAll() {
    while (decoder()) {
    }
    return m_iOutCount;
}

// The packed bytes are the caller's and are only read: bytes past the packed size count
// as zero, and a code that would need them ends the data.
int buffer_unpacker::read_code() {
    uint64_t totalBits = uint64_t(m_iPackedSize) * 8;
    if (uint64_t(m_uiBitPos) + m_uiCodeWidth > totalBits) return -1;
    uint32_t at = m_uiBitPos >> 3;
    uint32_t bits = 0;
    for (uint32_t k = 0; k < 3 && at + k < uint32_t(m_iPackedSize); ++k) bits |= uint32_t(m_pInput[at + k]) << (8 * k);
    int code = int((bits >> (m_uiBitPos & 7)) & Mask());
    m_uiBitPos += m_uiCodeWidth;
    m_iBytesRead = int(std::min<uint32_t>(m_uiBitPos >> 3, uint32_t(m_iPackedSize)));
    return code;
}

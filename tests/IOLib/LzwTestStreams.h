// Helpers for the LZW tests: hand-made code streams and an archive source over memory.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "IOLib/CAbsMixerLib.h"

namespace LzwTest {

// Packs codes least significant bit first at the widths given.
class CodeStream {
public:
    CodeStream& Put(uint32_t code, uint32_t width) {
        m_acc |= uint64_t(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            m_bytes.push_back(uint8_t(m_acc));
            m_acc >>= 8;
            m_bits -= 8;
        }
        return *this;
    }
    CodeStream& Put9(std::initializer_list<uint32_t> codes) {
        for (uint32_t c : codes) Put(c, 9);
        return *this;
    }
    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out = m_bytes;
        if (m_bits > 0) out.push_back(uint8_t(m_acc));
        return out;
    }

private:
    std::vector<uint8_t> m_bytes;
    uint64_t m_acc = 0;
    uint32_t m_bits = 0;
};

// An archive library over a byte vector that counts what it was asked for.
class MemoryLib : public CAbsMixerLib {
public:
    explicit MemoryLib(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    int Read(void* destination, int length) override {
        ++calls;
        requested += length;
        int n = std::max(0, std::min(length, int(m_bytes.size()) - pos));
        std::memcpy(destination, m_bytes.data() + pos, size_t(n));
        pos += n;
        return n;
    }
    int pos = 0;
    int calls = 0;
    long requested = 0;

private:
    std::vector<uint8_t> m_bytes;
};

inline std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
    std::vector<uint8_t> v(n);
    uint32_t x = seed ? seed : 1;
    for (auto& b : v) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = uint8_t(x >> 7);
    }
    return v;
}

}  // namespace LzwTest

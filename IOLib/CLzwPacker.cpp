#include "IOLib/CLzwPacker.h"

#include <cstring>

namespace {

constexpr uint32_t kClear = 256;
constexpr uint32_t kEnd = 257;
constexpr uint32_t kFirstFree = 258;
constexpr uint32_t kDictionarySize = 4096;
constexpr uint32_t kTableSize = 8192;  // open addressing, at most half full

class CBitWriter {
public:
    explicit CBitWriter(std::vector<uint8_t>& out) : m_out(out) {}
    void Put(uint32_t code, uint32_t width) {
        m_acc |= uint64_t(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            m_out.push_back(uint8_t(m_acc));
            m_acc >>= 8;
            m_bits -= 8;
        }
    }
    void Flush() {
        if (m_bits > 0) m_out.push_back(uint8_t(m_acc));
        m_acc = 0;
        m_bits = 0;
    }

private:
    std::vector<uint8_t>& m_out;
    uint64_t m_acc = 0;
    uint32_t m_bits = 0;
};

// (prefix code, character) -> code, for the strings added since the last clear.
class CStringTable {
public:
    CStringTable() : m_keys(kTableSize), m_codes(kTableSize) {}
    void Clear() { std::memset(m_keys.data(), 0, m_keys.size() * sizeof(m_keys[0])); }
    // Returns the code, or -1 and the slot where it would go.
    int Find(uint32_t prefix, uint8_t c, uint32_t* slot) const {
        uint32_t key = ((prefix << 8) | c) + 1;
        uint32_t i = (key * 2654435761u) >> 19;  // 13 bits
        while (m_keys[i] != 0) {
            if (m_keys[i] == key) return m_codes[i];
            i = (i + 1) & (kTableSize - 1);
        }
        *slot = i;
        return -1;
    }
    void Insert(uint32_t slot, uint32_t prefix, uint8_t c, uint32_t code) {
        m_keys[slot] = ((prefix << 8) | c) + 1;
        m_codes[slot] = uint16_t(code);
    }

private:
    std::vector<uint32_t> m_keys;
    std::vector<uint16_t> m_codes;
};

}  // namespace

std::vector<uint8_t> CLzwPacker::Pack(const void* data, size_t size) {
    std::vector<uint8_t> out;
    out.reserve(size / 2 + 16);
    CBitWriter bits(out);
    const uint8_t* in = static_cast<const uint8_t*>(data);

    bits.Put(kClear, 9);
    if (size == 0 || !data) {
        bits.Put(kEnd, 9);
        bits.Flush();
        return out;
    }

    CStringTable table;
    table.Clear();
    uint32_t nextFree = kFirstFree;  // the packer's dictionary
    // The reader adds its entries one code later than the packer; its next free code
    // decides the width, so it is followed here.
    uint32_t readerNextFree = kFirstFree;
    uint32_t width = 9;
    uint32_t limit = 512;
    bool firstAfterClear = true;

    auto emit = [&](uint32_t code) {
        bits.Put(code, width);
        if (firstAfterClear) {
            firstAfterClear = false;
            return;
        }
        ++readerNextFree;
        if (readerNextFree >= limit && width < 12) {
            ++width;
            limit *= 2;
        }
    };

    uint32_t w = in[0];
    for (size_t i = 1; i < size; ++i) {
        uint8_t c = in[i];
        uint32_t slot = 0;
        int found = table.Find(w, c, &slot);
        if (found >= 0) {
            w = uint32_t(found);
            continue;
        }
        emit(w);
        if (nextFree < kDictionarySize) {
            table.Insert(slot, w, c, nextFree++);
        } else {
            // The reader has just added its last entry: start again before its next
            // code would need one more.
            bits.Put(kClear, width);
            table.Clear();
            nextFree = readerNextFree = kFirstFree;
            width = 9;
            limit = 512;
            firstAfterClear = true;
        }
        w = c;
    }
    emit(w);
    bits.Put(kEnd, width);
    bits.Flush();
    return out;
}

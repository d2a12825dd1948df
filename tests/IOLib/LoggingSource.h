// A raw source for read-cache tests: a fixed byte pattern of a given size that logs
// every seek and read it receives, and whether a read landed in a given caller buffer.
#pragma once
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "IOLib/IQW_Stream.h"

namespace IOLibTest {

inline unsigned char PatternByte(int position) {
    // Not periodic within a block, so a byte read from the wrong place shows.
    const unsigned int p = static_cast<unsigned int>(position);
    return static_cast<unsigned char>((p * 131u) ^ (p >> 8) ^ (p >> 16));
}

inline std::vector<unsigned char> Pattern(int from, int length) {
    std::vector<unsigned char> bytes(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) bytes[static_cast<size_t>(i)] = PatternByte(from + i);
    return bytes;
}

struct RawOp {
    char kind;  // 'S' seek, 'R' read
    int position;
    int length;  // reads: bytes asked
    bool intoCaller;
    bool operator==(const RawOp& o) const {
        return kind == o.kind && position == o.position && length == o.length && intoCaller == o.intoCaller;
    }
};

inline std::ostream& operator<<(std::ostream& os, const RawOp& op) {
    return os << op.kind << "@" << op.position << "+" << op.length << (op.intoCaller ? " (caller)" : "");
}

class LoggingSource : public IQW_Stream {
public:
    // size: what the source reports; available: bytes it really delivers (-1: all).
    explicit LoggingSource(int size, int available = -1)
        : m_size(size), m_available(available < 0 ? size : available) {}

    int StreamSeek(int position) override {
        log.push_back({'S', position, 0, false});
        m_pos = std::min(std::max(position, 0), m_size);
        return 1;
    }
    int StreamRead(void* destination, int length) override {
        const unsigned char* d = static_cast<const unsigned char*>(destination);
        const bool intoCaller = d >= callerBegin && d < callerEnd;
        log.push_back({'R', m_pos, length, intoCaller});
        const int n = std::max(0, std::min(length, m_available - m_pos));
        for (int i = 0; i < n; ++i) static_cast<unsigned char*>(destination)[i] = PatternByte(m_pos + i);
        m_pos += n;
        ++reads;
        return n;
    }
    int StreamWrite(const void*, int) override { return 0; }
    int StreamGetPos() override { return m_pos; }
    int StreamGetSize() override {
        ++sizeQueries;
        return m_size;
    }

    void SetCaller(const void* begin, size_t bytes) {
        callerBegin = static_cast<const unsigned char*>(begin);
        callerEnd = callerBegin + bytes;
    }
    void Resize(int size) { m_size = m_available = size; }

    std::vector<RawOp> log;
    int reads = 0;
    int sizeQueries = 0;
    const unsigned char* callerBegin = nullptr;
    const unsigned char* callerEnd = nullptr;

private:
    int m_size;
    int m_available;
    int m_pos = 0;
};

}  // namespace IOLibTest

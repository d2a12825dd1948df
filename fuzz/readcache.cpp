// The read cache under any sequence of seeks and reads, any sizes and a source that may
// deliver fewer bytes than it reports: every byte delivered is the source's byte at the
// reader's position, nothing is written past what a read reports, the position follows.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "IOLib/CMixerCache.h"

namespace {

// Computed from the position alone, so a read can be checked without a copy of the source. The
// shifted term tells apart positions 256 apart: 0 gives 0, 256 gives 1.
unsigned char SourceByte(int position) { return static_cast<unsigned char>((position * 131) ^ (position >> 8)); }

// Reports m_size but delivers only the bytes before m_available, so reads can come up short.
class Source : public IQW_Stream {
public:
    Source(int size, int available) : m_size(size), m_available(available) {}
    int StreamSeek(int position) override {
        m_pos = std::min(std::max(position, 0), m_size);
        return 1;
    }
    int StreamRead(void* destination, int length) override {
        // A seek may land past m_available: at 800 with 500 available the difference is -300,
        // which the outer max turns into an empty read.
        const int n = std::max(0, std::min(length, m_available - m_pos));
        for (int i = 0; i < n; ++i) static_cast<unsigned char*>(destination)[i] = SourceByte(m_pos + i);
        m_pos += n;
        return n;
    }
    int StreamWrite(const void*, int) override { return 0; }
    int StreamGetPos() override { return m_pos; }
    int StreamGetSize() override { return m_size; }

private:
    int m_size;
    int m_available;
    int m_pos = 0;
};

// Big-endian, with zeros once the input runs out, so short inputs still give defined values.
int Take(const uint8_t*& p, const uint8_t* end, int bytes) {
    int v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | (p < end ? *p++ : 0);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    // Gives 64 to 8255, while block is 16 to 4111, so a block may be larger than the buffer.
    const int buffer = 64 + Take(p, end, 2) % 8192;
    const int block = 16 + Take(p, end, 2) % 4096;
    const int keep = Take(p, end, 1) * 16;
    const int sourceSize = Take(p, end, 3) % 200000;
    const int available = (Take(p, end, 1) & 1) ? sourceSize : sourceSize / 2;
    Source source(sourceSize, available);
    CMixerCache cache(buffer, block, keep);
    cache.SetOwner(&source);
    std::vector<unsigned char> out;
    for (int step = 0; step < 64 && p < end; ++step) {
        // Runs from -500 to sourceSize + 499, to cover seeks outside both ends.
        const int position = Take(p, end, 3) % (sourceSize + 1000) - 500;
        const int length = Take(p, end, 2) * ((Take(p, end, 1) & 3) + 1);
        // Eight guard bytes follow the requested length.
        out.assign(static_cast<size_t>(length) + 8, 0xA5);
        cache.StreamSeek(position);
        // Read back because the requested position may be out of range.
        const int from = cache.StreamGetPos();
        const int n = cache.StreamRead(out.data(), length);
        // An empty read may start beyond the available bytes, so the end is checked only when n >
        // 0.
        if (n < 0 || n > length || (n > 0 && from + n > std::min(available, sourceSize))) std::abort();
        for (int i = 0; i < n; ++i) {
            if (out[static_cast<size_t>(i)] != SourceByte(from + i)) std::abort();
        }
        for (size_t i = static_cast<size_t>(length); i < out.size(); ++i) {
            if (out[i] != 0xA5) std::abort();
        }
        if (cache.StreamGetPos() != from + n) std::abort();
    }
    return 0;
}

// LZW decoding speed of packed archive entries, in unpacked bytes per second, beside a
// plain copy of the same bytes and the system's `uncompress` (ncompress) on the same
// data. The system tool reads its own ".Z" framing (first free code 257, no end code),
// so it gets the data packed by `compress`, not our stream; it runs as a process, which
// is why it is timed over the whole data set at once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "IOLib/CAbsMixerLib.h"
#include "IOLib/CLzwPacker.h"
#include "IOLib/buffer_unpacker.h"
#include "IOLib/unpacker.h"

namespace {

// Makes two 8 MB data sets, packs them before the timed loops and times several ways of getting
// the bytes back. The generators start from fixed seeds, so each run sees the same data. Data
// builds both sets once, and a benchmark's argument picks one: 0 for text, 1 for random. TextLike
// joins words chosen by the generator's bits from 16 up, because the low bits of such a generator
// repeat quickly, and cuts the last word to reach the exact size.
std::vector<uint8_t> TextLike(size_t n) {
    static const char* words[] = {"<Car ", "id=\"", "Truck", "\" mass=\"", "1800", "\"/>\n", "  ", "Ridge",
                                  "Runner", "Mud", "0.25", "road", "\t", "gear", "<Track>", "</Track>\n"};
    std::string s;
    uint32_t x = 12345;
    while (s.size() < n) {
        x = x * 1103515245u + 12345u;
        s += words[(x >> 16) % 16];
    }
    s.resize(n);
    return std::vector<uint8_t>(s.begin(), s.end());
}

// A xorshift generator, which needs a non-zero seed: from zero it would yield zeros for ever. The
// bytes hardly repeat, which gives LZW little to shorten.
std::vector<uint8_t> Random(size_t n) {
    std::vector<uint8_t> v(n);
    uint32_t x = 7;
    for (auto& b : v) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = uint8_t(x);
    }
    return v;
}

const size_t kSize = 8 << 20;

const std::vector<uint8_t>& Data(int kind) {
    static const std::vector<uint8_t> text = TextLike(kSize);
    static const std::vector<uint8_t> random = Random(kSize);
    return kind == 0 ? text : random;
}

// Serves packed bytes from memory in place of an archive. It keeps a reference, so the vector must
// outlive it.
class MemoryLib : public CAbsMixerLib {
public:
    explicit MemoryLib(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    int Read(void* destination, int length) override {
        // Cuts the request to what is left: at position 90 of 100, a request for 32 yields 10, and
        // the next yields 0.
        int n = std::min(length, int(m_bytes.size()) - m_pos);
        std::memcpy(destination, m_bytes.data() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }

private:
    const std::vector<uint8_t>& m_bytes;
    int m_pos = 0;
};

void BM_UnpackerFromArchive(benchmark::State& state) {
    const std::vector<uint8_t>& data = Data(int(state.range(0)));
    const std::vector<uint8_t> packed = CLzwPacker::Pack(data.data(), data.size());
    std::vector<uint8_t> out(data.size());
    for (auto _ : state) {
        // Both objects carry their position from call to call, so each iteration needs a new pair.
        MemoryLib lib(packed);
        auto u = std::make_unique<unpacker>();
        size_t done = 0;
        // Reads of 32 KB, as a read cache asks for its blocks.
        while (done < out.size()) {
            // 8 MB is exactly 256 reads of 32768, so the last one ends at the end of the buffer. A
            // kSize that is no multiple would ask for more than the room left.
            int n = u->decompress(out.data() + done, int(packed.size()), 32768, nullptr, &lib);
            // Stops on no progress; the size check below then reports the short result.
            if (n <= 0) break;
            done += size_t(n);
        }
        benchmark::DoNotOptimize(out.data());
        if (done != data.size()) state.SkipWithError("short decode");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
    state.SetLabel(state.range(0) == 0 ? "text" : "random");
}
BENCHMARK(BM_UnpackerFromArchive)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BufferUnpacker(benchmark::State& state) {
    const std::vector<uint8_t>& data = Data(int(state.range(0)));
    const std::vector<uint8_t> packed = CLzwPacker::Pack(data.data(), data.size());
    std::vector<uint8_t> out(data.size());
    for (auto _ : state) {
        auto u = std::make_unique<buffer_unpacker>();
        u->SetInput(packed.data(), int(packed.size()));
        u->SetOutput(out.data(), int(out.size()));
        if (size_t(u->DecodeAll()) != data.size()) state.SkipWithError("short decode");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
    state.SetLabel(state.range(0) == 0 ? "text" : "random");
}
BENCHMARK(BM_BufferUnpacker)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PlainCopy(benchmark::State& state) {
    const std::vector<uint8_t>& data = Data(0);
    std::vector<uint8_t> out(data.size());
    for (auto _ : state) {
        std::memcpy(out.data(), data.data(), data.size());
        benchmark::DoNotOptimize(out.data());
        // Makes the copied bytes count as used, so the compiler cannot drop the repeated copies.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

// The system's uncompress over the same original data, packed by the system's compress.
void BM_SystemUncompress(benchmark::State& state) {
    const std::vector<uint8_t>& data = Data(int(state.range(0)));
    // A writable array, because mkdtemp replaces the X's in place.
    char dir[] = "/tmp/rr_lzw_bench_XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string plain = std::string(dir) + "/data";
    {
        std::FILE* f = std::fopen(plain.c_str(), "wb");
        if (f) {
            std::fwrite(data.data(), 1, data.size(), f);
            std::fclose(f);
        }
    }
    // The -f makes compress write its file even when the data does not shrink, as with the random
    // set. A missing tool also gives a non-zero status and ends in the skip below.
    const std::string packCmd = "compress -f -b 12 " + plain + " 2>/dev/null";
    if (std::system(packCmd.c_str()) != 0) {
        state.SkipWithError("the system's compress is not available");
    } else {
        // With -c the .Z file stays, so the next iteration can unpack it again.
        const std::string unpackCmd = "uncompress -c " + plain + ".Z > /dev/null";
        for (auto _ : state)
            if (std::system(unpackCmd.c_str()) != 0) state.SkipWithError("uncompress failed");
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
    }
    // Both files go first, as the folder can only be removed when empty.
    std::remove((plain + ".Z").c_str());
    std::remove(plain.c_str());
    std::remove(dir);
    state.SetLabel(state.range(0) == 0 ? "text" : "random");
}
// Wall-clock time, because the work happens in child processes whose CPU time is not counted as
// this one's.
BENCHMARK(BM_SystemUncompress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

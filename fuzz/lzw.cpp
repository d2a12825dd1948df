// The LZW unpackers of packed archive entries on their own.
//
// The first four bytes choose what is done with the rest (the payload):
//   byte 0, bit 0   0: the payload is a packed stream; 1: the payload is packed by the
//                   project's packer and unpacked again
//   byte 0, bits 1-4  the payload is repeated 2^n times before it is packed (at most 32 KB)
//   byte 1          the packed size the archive declares, as a signed difference from the
//                   bytes it really holds (the archive may end before the entry does)
//   byte 2          seed of the sizes asked of the resumable unpacker, call after call
//   byte 3          bytes wanted of a packed stream, in 128-byte steps (0: 32 KB)
// Both unpackers must deliver the same bytes, stop in the same state and never write past
// what they were asked for; a round trip gives back the payload exactly.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "IOLib/CAbsMixerLib.h"
#include "IOLib/CLzwPacker.h"
#include "IOLib/buffer_unpacker.h"
#include "IOLib/unpacker.h"

namespace {

constexpr size_t kMaxOutput = 1 << 15;

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "lzw: %s\n", what);
        std::abort();
    }
}

// An archive that holds `size` bytes: reads are whole until it ends.
class MemoryLib : public CAbsMixerLib {
public:
    MemoryLib(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    int Read(void* destination, int length) override {
        Require(length >= 0, "negative read length");
        const size_t n = std::min(static_cast<size_t>(length), m_size - m_pos);
        if (n) std::memcpy(destination, m_data + m_pos, n);
        m_pos += n;
        return static_cast<int>(n);
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

struct SResult {
    std::vector<uint8_t> bytes;
    bool damaged;
    bool ended;
};

// The whole stream at once. The output is exactly `wanted` bytes long, so that a write
// past it is caught.
SResult UnpackWhole(const uint8_t* packed, int packedSize, size_t wanted) {
    static auto decoder = std::make_unique<buffer_unpacker>();
    *decoder = buffer_unpacker();
    std::unique_ptr<uint8_t[]> out(new uint8_t[wanted ? wanted : 1]);
    decoder->SetInput(packed, packedSize);
    decoder->SetOutput(out.get(), static_cast<int>(wanted));
    const int n = decoder->DecodeAll();
    Require(n >= 0 && static_cast<size_t>(n) <= wanted, "whole: more bytes than wanted");
    Require(n == decoder->GetOutputCount(), "whole: count differs from the output count");
    return {std::vector<uint8_t>(out.get(), out.get() + n), decoder->IsDamaged(), decoder->IsEnded()};
}

// The stream through an archive that holds `held` bytes, in calls of varied sizes; each
// call writes into a buffer of exactly the size it asks for.
SResult UnpackResumable(const uint8_t* packed, size_t held, int packedSize, size_t wanted, uint32_t seed) {
    static auto decoder = std::make_unique<unpacker>();
    decoder->Restart();
    MemoryLib library(packed, held);
    SResult result{{}, false, false};
    uint32_t x = seed * 2654435761u + 1u;
    int idle = 0;
    while (result.bytes.size() < wanted && idle < 2) {
        x = x * 1103515245u + 12345u;
        const size_t sizes[] = {1, 2, 3, 7, 64, 777, 4096, 65536};
        const size_t ask = std::min(sizes[(x >> 16) % 8] + ((x >> 8) & 7), wanted - result.bytes.size());
        std::unique_ptr<uint8_t[]> out(new uint8_t[ask]);
        const int n = decoder->decompress(out.get(), packedSize, static_cast<int>(ask), nullptr, &library);
        Require(n >= 0 && static_cast<size_t>(n) <= ask, "resumable: more bytes than asked");
        result.bytes.insert(result.bytes.end(), out.get(), out.get() + n);
        // A call that delivers less than asked has reached the end; one more must agree.
        idle = static_cast<size_t>(n) < ask ? idle + 1 : 0;
        if (idle) Require(n == 0 || idle == 1, "resumable: bytes after the end");
    }
    result.damaged = decoder->IsDamaged();
    result.ended = decoder->IsEnded();
    return result;
}

void Agree(const SResult& a, const SResult& b) {
    Require(a.bytes.size() == b.bytes.size(), "the unpackers deliver different counts");
    Require(a.bytes == b.bytes, "the unpackers deliver different bytes");
    Require(a.damaged == b.damaged, "the unpackers disagree on damage");
}

void PackedStream(const uint8_t* payload, size_t size, int declared, uint32_t seed, size_t wanted) {
    // The whole unpacker gets what the archive holds of the declared size.
    const int held = static_cast<int>(std::min<size_t>(size, static_cast<size_t>(declared)));
    const SResult whole = UnpackWhole(payload, held, wanted);
    const SResult resumable = UnpackResumable(payload, size, declared, wanted, seed);
    Agree(whole, resumable);
    if (whole.bytes.size() < wanted) Require(whole.ended && resumable.ended, "stopped short without ending");
}

void RoundTrip(const uint8_t* payload, size_t size, unsigned repeats, uint32_t seed) {
    std::vector<uint8_t> data;
    data.reserve(std::min(size * repeats, kMaxOutput));
    for (unsigned i = 0; i < repeats && data.size() + size <= kMaxOutput; ++i) data.insert(data.end(), payload, payload + size);
    const std::vector<uint8_t> packed = CLzwPacker::Pack(data.data(), data.size());
    // One byte more than the data: the end code must stop both.
    const SResult whole = UnpackWhole(packed.data(), static_cast<int>(packed.size()), data.size() + 1);
    const SResult resumable =
        UnpackResumable(packed.data(), packed.size(), static_cast<int>(packed.size()), data.size() + 1, seed);
    Require(whole.bytes == data, "a packed payload does not unpack to itself");
    Require(!whole.damaged && whole.ended, "a packed payload does not end cleanly");
    Agree(whole, resumable);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > kMaxOutput) return 0;
    const uint8_t* payload = data + 4;
    const size_t payloadSize = size - 4;
    const uint32_t seed = data[2];
    if (data[0] & 1) {
        RoundTrip(payload, payloadSize, 1u << ((data[0] >> 1) & 15) % 16, seed);
    } else {
        const int declared = std::max(0, static_cast<int>(payloadSize) + static_cast<int8_t>(data[1]));
        const size_t wanted = data[3] ? static_cast<size_t>(data[3]) * 128 : kMaxOutput;
        PackedStream(payload, payloadSize, declared, seed, wanted);
    }
    return 0;
}

/*
 * Packs several kinds of input with CLzwPacker and checks that both unpackers give the same bytes
 * back. One helper feeds unpacker from a MemoryLib in chunks of changing size, so strings can be
 * cut between calls; the other hands buffer_unpacker the whole input at once. Two further tests
 * bound the packed size of repetitive text and fix the exact bytes for empty input.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "IOLib/CLzwPacker.h"
#include "IOLib/buffer_unpacker.h"
#include "IOLib/unpacker.h"
#include "LzwTestStreams.h"

using LzwTest::MemoryLib;

namespace {

std::vector<uint8_t> Text(size_t n) {
    static const char* words[] = {"road ", "truck ", "mud ", "ridge ", "gear ", "\r\n", "runner ", "<Car id=\"7\"/>"};
    std::string s;
    uint32_t x = 99;
    while (s.size() < n) {
        // The word is picked from bits 16 and up, since the low bits of such a generator repeat
        // after a few steps. The fixed start value gives the same text on each run.
        x = x * 1103515245u + 12345u;
        s += words[(x >> 16) % 8];
    }
    s.resize(n);
    return std::vector<uint8_t>(s.begin(), s.end());
}

std::vector<uint8_t> UnpackInChunks(const std::vector<uint8_t>& packed, size_t size, uint32_t seed) {
    MemoryLib lib(packed);
    auto u = std::make_unique<unpacker>();
    std::vector<uint8_t> out(size + 16);
    size_t done = 0;
    uint32_t x = seed;
    for (;;) {
        x = x * 1103515245u + 12345u;
        int chunk = 1 + int((x >> 16) % 5000);
        int n = u->decompress(out.data() + done, int(packed.size()), chunk, nullptr, &lib);
        // 0 marks the end of the stream; empty data gives it on the first call.
        if (n == 0) break;
        done += size_t(n);
    }
    EXPECT_FALSE(u->IsDamaged());
    out.resize(done);
    return out;
}

std::vector<uint8_t> BufferUnpack(const std::vector<uint8_t>& packed, size_t size) {
    auto u = std::make_unique<buffer_unpacker>();
    std::vector<uint8_t> out(size + 16);
    u->SetInput(packed.data(), int(packed.size()));
    u->SetOutput(out.data(), int(out.size()));
    out.resize(size_t(u->DecodeAll()));
    EXPECT_FALSE(u->IsDamaged());
    return out;
}

TEST(LzwPackerTest, RoundTripsThroughBothUnpackers) {
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
    };
    // Random bytes seldom repeat as strings, so the dictionary fills up and the packer has to
    // restart it.
    std::vector<Case> cases = {
        {"empty", {}},
        {"one byte", {0x42}},
        {"two equal bytes", {7, 7}},
        {"a run of one byte", std::vector<uint8_t>(100000, 0)},
        {"text", Text(300000)},
        {"1 MB of random bytes", LzwTest::RandomBytes(1 << 20, 2024)},
        {"every byte value", [] {
             std::vector<uint8_t> v(4096);
             // 7 is odd, so each run of 256 indices yields all 256 byte values.
             for (size_t i = 0; i < v.size(); ++i) v[i] = uint8_t(i * 7);
             return v;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> packed = CLzwPacker::Pack(c.data.data(), c.data.size());
        EXPECT_EQ(UnpackInChunks(packed, c.data.size(), 5), c.data);
        EXPECT_EQ(BufferUnpack(packed, c.data.size()), c.data);
    }
}

TEST(LzwPackerTest, PacksRepetitiveDataSmall) {
    std::vector<uint8_t> text = Text(200000);
    EXPECT_LT(CLzwPacker::Pack(text.data(), text.size()).size(), text.size() / 3);
}

// 256 + (257 << 9) is 0x20300: 18 bits in three bytes, lowest byte first.
TEST(LzwPackerTest, EmptyInputIsAClearAndAnEnd) {
    // 256 then 257 at 9 bits, least significant bit first.
    EXPECT_EQ(CLzwPacker::Pack(nullptr, 0), (std::vector<uint8_t>{0x00, 0x03, 0x02}));
}

}  // namespace

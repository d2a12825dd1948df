// Seeds of the LZW and asynchronous-archive fuzz targets, written by the project's packer
// and archive writer (see tests/Support/FuzzSeeds.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IOLib/CLzwPacker.h"
#include "IOLib/CMixWriter.h"
#include "fuzz/AsyncMixScript.h"
#include "fuzz/FuzzParts.h"
#include "tests/IOLib/RamDriveFixture.h"
#include "tests/Support/FuzzSeeds.h"

using IOLibTest::Pattern;
using TestSupport::MatchSeed;

namespace {

std::string Packed(const std::string& data) {
    const std::vector<uint8_t> p = CLzwPacker::Pack(data.data(), data.size());
    return std::string(p.begin(), p.end());
}

// The four set-up bytes of the lzw target, then the payload.
std::string LzwSeed(uint8_t mode, int8_t declaredDifference, uint8_t seed, uint8_t wanted, const std::string& payload) {
    return std::string{static_cast<char>(mode), static_cast<char>(declaredDifference), static_cast<char>(seed),
                       static_cast<char>(wanted)} +
           payload;
}

const char kText[] =
    "Ridge Runners: the career starts with a used pick-up truck, a driver of level one and nine skills to raise. "
    "Races, seasons and championships bring experience, gear and new cars.";

}  // namespace

TEST(IOFuzzSeeds, LzwSeedsMatchThePacker) {
    const std::string text = kText;
    // Round trips: plain text once; a pseudo-random kilobyte 32 times over, which fills
    // the dictionary.
    MatchSeed("lzw", "roundtrip-text", LzwSeed(1, 0, 7, 0, text));
    MatchSeed("lzw", "roundtrip-repeated", LzwSeed(1 | (5 << 1), 0, 3, 0, Pattern(1000, 5)));
    // Packed streams: with every byte wanted and with 128 bytes wanted; one whose
    // dictionary fills; one whose archive ends before its declared packed size.
    MatchSeed("lzw", "packed-text", LzwSeed(0, 0, 1, 0, Packed(text + text + text)));
    MatchSeed("lzw", "packed-full-dictionary", LzwSeed(0, 0, 9, 0, Packed(Pattern(8000, 6))));
    MatchSeed("lzw", "packed-wanted-short", LzwSeed(0, 0, 2, 1, Packed(Pattern(3000, 7) + Pattern(3000, 7))));
    MatchSeed("lzw", "packed-archive-ends-early", LzwSeed(0, 40, 4, 0, Packed(text)));
}

TEST(IOFuzzSeeds, AsyncArchiveSeedsMatchTheWriters) {
    using namespace AsyncMixScript;
    CMixWriter writer;
    auto add = [&writer](const std::string& name, const std::string& bytes, CMixWriter::EPacking packing) {
        ASSERT_TRUE(writer.AddFile(name, std::vector<uint8_t>(bytes.begin(), bytes.end()), packing));
    };
    add(EntryName(0), Pattern(100, 1), CMixWriter::kPlain);
    add(EntryName(1), std::string(kText) + kText + kText, CMixWriter::kPacked);
    add(EntryName(2), Pattern(5000, 2), CMixWriter::kPlain);
    add("Data\\FRA\\e1.bin", Pattern(700, 3), CMixWriter::kPlain);
    add(EntryName(3), "", CMixWriter::kPacked);
    const std::vector<uint8_t> built = writer.Build();
    const std::string archive(built.begin(), built.end());

    // Small blocks: reads through the block, straight into the destination, and across
    // the entry's end; seeks of every origin; a packed entry; the archive as a plain file.
    CWriter blocks(0);
    blocks.Open(2).Step(kIdle).Read(1, 100).Step(kIdle).Seek(70, 0).Step(kIdle).Read(4, 300).Step(kFrame)
        .Step(kIdle).Step(kQuery).Seek(-10, 1).Step(kIdle).Read(1, 4900).Step(kIdle).Seek(8, 2).Step(kIdle)
        .Read(1, 40).Step(kIdle).Step(kQuery).Step(kClose);
    blocks.Open(1).Step(kIdle).Read(2, 100).Step(kQuery).Seek(0, 2).Read(1, 10).Step(kClose);
    blocks.Open(0, true).Step(kIdle).Read(1, 64).Step(kIdle).Seek(16, 0).Step(kIdle).Read(4, 8).Step(kIdle)
        .Step(kClose);
    blocks.Open(3).Step(kIdle).Read(1, 1).Step(kIdle);
    MatchSeed("async_mix", "small-blocks", FuzzParts::Join({archive, blocks.bytes}));

    // Opens that complete at once, the language's entry, a request made while another
    // is pending, and a read of the engine that fails.
    CWriter atOnce(1 | kOpenAtOnce | kLanguage, 2);
    atOnce.Open(1).Read(1, 700).Read(1, 10).Step(kIdle).Step(kQuery).Open(2).Step(kFrame).Read(1, 10).Step(kIdle)
        .Read(1, 5000).Step(kIdle).Step(kQuery);
    MatchSeed("async_mix", "at-once-language-failing-read", FuzzParts::Join({archive, atOnce.bytes}));

    // The archive file claims more than it holds; the default block; reads past the end.
    CWriter claims(3 | kArchiveClaimsMore);
    claims.Open(2).Step(kIdle).Seek(4990, 0).Step(kIdle).Read(1, 6000).Step(kIdle).Open(1).Step(kIdle)
        .Read(4, 200).Step(kClose);
    MatchSeed("async_mix", "archive-claims-more", FuzzParts::Join({archive, claims.bytes}));
}

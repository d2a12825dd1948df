// The seeds of the sound-table and movie fuzz targets are small files written by the
// project's writers. They are kept in the source tree; this test fails when the writers'
// output and the seeds part, and rewrites them when RR_WRITE_SEEDS=1 is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "Platform/Host/ByteOrder.h"
#include "Platform/SP/SPBankWriter.h"
#include "tests/Platform/AX/AudioFixture.h"
#include "tests/Platform/THP/MovieFixture.h"

namespace {

// Builds four small files in memory and compares each with its copy under fuzz/corpus, or replaces
// the copies. BankSeed joins a table of four sounds and its samples into one buffer, SingleSeed
// gives one looped ADPCM file, and MovieSeed gives a PCM or an ADPCM movie. The comparison is byte
// for byte, so a change to a sound, a movie or a writer that alters the output fails until the
// seeds are rewritten.
std::vector<u8> BankSeed() {
    SPBankWriter writer;
    SPBankSound oneShot;
    oneShot.pcm = AudioTest::Sine(30, 2000, 32000, 0.7);
    SPBankSound looped;
    looped.pcm = AudioTest::Sine(40, 1000, 22050, 0.5);
    looped.sampleRate = 22050;
    looped.loop = true;
    looped.loopStart = 10;
    SPBankSound pcm16;
    pcm16.pcm = AudioTest::Sine(8, 4000, 32000, 0.5);
    pcm16.format = SPBankSound::Format::Pcm16;
    SPBankSound pcm8 = pcm16;
    pcm8.format = SPBankSound::Format::Pcm8;
    pcm8.loop = true;
    writer.Add(oneShot);
    writer.Add(looped);
    writer.Add(pcm16);
    writer.Add(pcm8);
    std::vector<u8> table, samples;
    EXPECT_TRUE(writer.Write(table, samples));
    // The table's size goes in front, in little-endian order, to mark where the table ends and the
    // samples begin.
    std::vector<u8> seed(4);
    Host::StoreLE32(seed.data(), static_cast<u32>(table.size()));
    seed.insert(seed.end(), table.begin(), table.end());
    seed.insert(seed.end(), samples.begin(), samples.end());
    return seed;
}

std::vector<u8> SingleSeed() {
    SPBankSound s;
    s.pcm = AudioTest::Sine(50, 700, 16000, 0.6);
    s.sampleRate = 16000;
    s.loop = true;
    s.loopStart = 5;
    std::vector<u8> file;
    EXPECT_TRUE(SPWriteAdpcmFile(s, file));
    return file;
}

std::vector<u8> MovieSeed(bool adpcm) {
    THPMovieSource s = adpcm ? MovieTest::ColourMovie(2, 16, 8, 10, 2, THPFile::kAdpcm)
                             : MovieTest::ColourMovie(3, 8, 8, 30, 1);
    // Short sound at 8 kHz keeps the seeds small.
    for (Host::WavSound& t : s.tracks) {
        t.sampleRate = 8000;
        // A quarter of the samples at a quarter of the rate lasts as long: the ADPCM movie's 6400
        // become 1600, still 0.2 seconds. This comes before the stereo copy, while one value is
        // one sample frame.
        t.samples.resize(t.samples.size() / 4);
        if (adpcm) {
            std::vector<s16> stereo;
            for (s16 v : t.samples) {
                stereo.push_back(v);
                // The right channel is the left one negated, so the two differ.
                stereo.push_back(static_cast<s16>(-v));
            }
            t.channels = 2;
            t.samples = stereo;
        }
    }
    return MovieTest::Write(s);
}

}  // namespace

TEST(FuzzSeeds, MatchTheWriters) {
    // The null check comes first, since a std::string cannot be made from a null pointer.
    const bool rewrite = std::getenv("RR_WRITE_SEEDS") && std::string(std::getenv("RR_WRITE_SEEDS")) == "1";
    const struct {
        const char* path;
        std::vector<u8> bytes;
    } seeds[] = {
        {"sound_table/bank.bin", BankSeed()},
        {"sound_table/single.adpcm", SingleSeed()},
        {"movie/pcm.thp", MovieSeed(false)},
        {"movie/adpcm.thp", MovieSeed(true)},
    };
    for (const auto& seed : seeds) {
        const std::string path = std::string(RR_SOURCE_DIR) + "/fuzz/corpus/" + seed.path;
        const std::string bytes(seed.bytes.begin(), seed.bytes.end());
        if (rewrite) {
            std::ofstream(path, std::ios::binary) << bytes;
            // A rewriting run compares nothing.
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        // A missing file reads as an empty string and fails the size check.
        const std::string onDisc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(onDisc.size(), bytes.size()) << path;
        // Compared as one bool, so a failure prints the path and not the binary contents.
        EXPECT_TRUE(onDisc == bytes) << path << " differs from the writer's output; run this test with RR_WRITE_SEEDS=1";
    }
}

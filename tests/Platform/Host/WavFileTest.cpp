// WAV files: the sample formats read, refusals, and a growing file that stays valid.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Platform/Host/ByteOrder.h"
#include "Platform/Host/WavFile.h"
#include "tests/Support/TempDir.h"

namespace {

// A file with one format chunk and one data chunk (and a chunk to skip between them).
std::vector<uint8_t> Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const std::vector<uint8_t>& data,
                         bool extensible = false) {
    // The RIFF header. Its size field, at byte 4, has to wait until all chunks are in place.
    std::vector<uint8_t> f(12, 0);
    std::memcpy(&f[0], "RIFF", 4);
    std::memcpy(&f[8], "WAVE", 4);
    const uint32_t fmtLength = extensible ? 40 : 16;
    std::vector<uint8_t> fmt(8 + fmtLength, 0);
    std::memcpy(&fmt[0], "fmt ", 4);
    Host::StoreLE32(&fmt[4], fmtLength);
    // An extensible format chunk has the tag 0xFFFE here and the real format in the first two
    // bytes of its sub-format, 24 bytes into the chunk's body, which is fmt[32].
    Host::StoreLE16(&fmt[8], extensible ? 0xFFFE : format);
    Host::StoreLE16(&fmt[10], channels);
    Host::StoreLE32(&fmt[12], rate);
    Host::StoreLE32(&fmt[16], rate * channels * bits / 8);
    Host::StoreLE16(&fmt[20], static_cast<uint16_t>(channels * bits / 8));
    Host::StoreLE16(&fmt[22], bits);
    if (extensible) Host::StoreLE16(&fmt[32], format);
    f.insert(f.end(), fmt.begin(), fmt.end());
    // The size says 3 but the chunk takes 4 bytes. A reader that steps by the bare size lands on
    // the padding byte and misses the data chunk.
    const uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};  // odd length, padded
    f.insert(f.end(), list, list + sizeof list);
    std::vector<uint8_t> chunk(8, 0);
    std::memcpy(&chunk[0], "data", 4);
    // No padding is added here, so callers pass an even number of data bytes.
    Host::StoreLE32(&chunk[4], static_cast<uint32_t>(data.size()));
    f.insert(f.end(), chunk.begin(), chunk.end());
    f.insert(f.end(), data.begin(), data.end());
    // The RIFF size leaves out the first 8 bytes, the tag and the size itself.
    Host::StoreLE32(&f[4], static_cast<uint32_t>(f.size() - 8));
    return f;
}

}  // namespace

TEST(WavFile, ReadsEverySampleFormatAsSixteenBits) {
    // 8-bit samples are unsigned around 0x80, so 0xFF becomes 127 * 256 = 0x7F00. Wider integers
    // keep their top 16 bits: 0x123400 gives 0x1234. Floats are scaled by 32767 and rounded, so
    // 0.5 gives 16384 and -1.0 gives -32767.
    const struct {
        const char* what;
        uint16_t format, bits;
        bool extensible;
        std::vector<uint8_t> data;
        int16_t first, second;
    } cases[] = {
        {"8-bit", 1, 8, false, {0x80, 0xFF}, 0, 0x7F00},
        {"16-bit", 1, 16, false, {0x34, 0x12, 0x00, 0x80}, 0x1234, -32768},
        {"24-bit", 1, 24, false, {0x00, 0x34, 0x12, 0xFF, 0xFF, 0xFF}, 0x1234, -1},
        {"32-bit", 1, 32, false, {0, 0, 0x34, 0x12, 0, 0, 0, 0x80}, 0x1234, -32768},
        {"float", 3, 32, false, {0, 0, 0, 0x3F, 0, 0, 0x80, 0xBF}, 16384, -32767},
        {"extensible 16-bit", 1, 16, true, {0x01, 0x00, 0xFF, 0x7F}, 1, 32767},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> f = Wav(c.format, 1, 22050, c.bits, c.data, c.extensible);
        Host::WavSound sound;
        std::string why;
        ASSERT_TRUE(Host::ParseWav(f.data(), f.size(), sound, &why)) << why;
        EXPECT_EQ(sound.sampleRate, 22050u);
        EXPECT_EQ(sound.channels, 1u);
        ASSERT_EQ(sound.samples.size(), 2u);
        EXPECT_EQ(sound.samples[0], c.first);
        EXPECT_EQ(sound.samples[1], c.second);
    }
}

TEST(WavFile, RefusesWhatItCannotRead) {
    const std::vector<uint8_t> two = {0, 0, 0, 0};
    std::vector<uint8_t> good = Wav(1, 2, 32000, 16, two);
    Host::WavSound sound;
    // The unchanged file has to parse first, so that the refusals below come from the damage done
    // to it. Its four data bytes are one stereo frame.
    ASSERT_TRUE(Host::ParseWav(good.data(), good.size(), sound));
    EXPECT_EQ(sound.Frames(), 1u);
    // The format chunk ends at byte 36, so a cut at 30 leaves 10 of its 16 body bytes. The 12
    // bytes after it are the skipped chunk, and a cut there leaves no data.
    const struct {
        const char* what;
        std::vector<uint8_t> file;
    } cases[] = {
        {"empty", {}},
        {"not RIFF", std::vector<uint8_t>(good.begin() + 1, good.end())},
        {"compressed", Wav(2, 1, 32000, 16, two)},
        {"12-bit", Wav(1, 1, 32000, 12, two)},
        {"no channels", Wav(1, 0, 32000, 16, two)},
        {"too slow", Wav(1, 1, 100, 16, two)},
        {"cut in its format chunk", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
        {"no data chunk", std::vector<uint8_t>(good.begin(), good.begin() + 36 + 12)},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(Host::ParseWav(c.file.data(), c.file.size(), sound, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

TEST(WavFile, AGrowingFileIsWholeAfterEveryCommit) {
    TestSupport::TempDir dir;
    const std::string path = dir.Join("out.wav");
    Host::WavWriter writer;
    ASSERT_TRUE(writer.Open(path, 32000, 2));
    const int16_t frames[6] = {1, -1, 2, -2, 3, -3};
    writer.Append(frames, 3);
    writer.Commit();
    Host::WavSound sound;
    // The file is read while the writer still has it open: Commit alone has to leave sizes that
    // match the data.
    ASSERT_TRUE(Host::ReadWav(path, sound));
    EXPECT_EQ(sound.Frames(), 3u);
    writer.Append(frames, 2);
    writer.Close();
    ASSERT_TRUE(Host::ReadWav(path, sound));
    // Three frames and then two make five, or ten samples. The last is the second frame's right
    // channel, -2.
    ASSERT_EQ(sound.samples.size(), 10u);
    EXPECT_EQ(sound.samples[9], -2);
    std::vector<uint8_t> whole = Host::EncodeWav(sound);
    std::string onDisc = dir.ReadFile("out.wav");
    // The file written in pieces has to equal, byte for byte, the same sound encoded at once.
    EXPECT_EQ(std::string(whole.begin(), whole.end()), onDisc);
}

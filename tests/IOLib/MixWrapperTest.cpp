/*
 * Reads archive entries through CMixerWrapper and compares them with the bytes the archive was
 * built from. The parameterised fixture builds three entries in memory, opens the archive and
 * hands out readers; each of its tests runs once with plain and once with packed entries, so both
 * paths must give the same bytes, sizes and positions. Slice gives the expected bytes for a seek
 * and a length. A separate test damages packed bytes and checks that reading still ends.
 */
#include <gtest/gtest.h>

#include <memory>

#include "IOLib/CFileCache.h"
#include "IOLib/CMixerRTLib.h"
#include "IOLib/CMixerWrapper.h"
#include "LzwTestStreams.h"
#include "MixTestArchives.h"

using MixTest::Build;
using MixTest::Bytes;
using MixTest::OpenInMemory;

namespace {

// The parameter is the packing given to the three entries. The large one lies between two small
// ones, so a reader that strays over either border picks up a neighbour's bytes.
class MixWrapperTest : public ::testing::TestWithParam<CMixWriter::EPacking> {
protected:
    void SetUp() override {
        // Text runs start every 97 bytes and are 40 long, which leaves 57 bytes of noise between
        // them. The last run starts at 39964 and is cut to 36 bytes by the size check. The phrase
        // has 13 characters, so k % 13 never reaches its terminating zero.
        m_data = LzwTest::RandomBytes(40000, 3);
        // Runs of text between the noise, so that packing has something to find.
        for (size_t i = 0; i < m_data.size(); i += 97)
            for (size_t k = 0; k < 40 && i + k < m_data.size(); ++k) m_data[i + k] = uint8_t("ridge runner "[k % 13]);
        m_archive = Build({
            {"Data\\Before.dat", Bytes("before"), GetParam()},
            {"Data\\Cars\\Globals.dat", m_data, GetParam()},
            {"Data\\After.dat", Bytes("after"), GetParam()},
        });
        // The library reads from m_archive's own memory, so the vector must not change or go away
        // while m_lib is open. Members are destroyed in reverse order, which closes m_lib first.
        m_lib = OpenInMemory(m_archive);
        ASSERT_TRUE(m_lib);
    }
    void TearDown() override { CMixerRTLib::ResetCache(); }

    // The reader is tied to m_lib and belongs to the caller. An unknown name is not caught here:
    // whatever GetEntry answers is passed on.
    std::unique_ptr<CMixerWrapper> Reader(const char* name = "Data\\Cars\\Globals.dat") {
        return std::make_unique<CMixerWrapper>(name, m_lib.get(), m_lib->GetEntry(name));
    }
    // Cuts the range the way the reader should: Slice(39990, 50) gives 10 bytes, and a start at or
    // past the end gives none.
    std::vector<uint8_t> Slice(size_t at, size_t n) const {
        at = std::min(at, m_data.size());
        n = std::min(n, m_data.size() - at);
        return std::vector<uint8_t>(m_data.begin() + long(at), m_data.begin() + long(at + n));
    }

    std::vector<uint8_t> m_data;
    std::vector<uint8_t> m_archive;
    MixTest::LibPtr m_lib;
};

TEST_P(MixWrapperTest, ReadsTheEntryInPiecesOfAnySize) {
    std::unique_ptr<CMixerWrapper> r = Reader();
    EXPECT_EQ(r->IsPacked(), GetParam() == CMixWriter::kPacked);
    EXPECT_TRUE(r->IsMixed());
    EXPECT_TRUE(r->IsReadOnly());
    EXPECT_EQ(r->StreamGetSize(), int(m_data.size()));
    EXPECT_STREQ(r->FullName(), "Data\\Cars\\Globals.dat");
    std::vector<uint8_t> out;
    uint32_t x = 1;
    for (;;) {
        // Unsigned overflow wraps, so the sizes are the same in each run. The first x is
        // 1103527590, whose upper half is 16838, and 1 + 16838 % 3000 asks for 1839 bytes.
        x = x * 1103515245u + 12345u;
        std::vector<uint8_t> piece(1 + (x >> 16) % 3000);
        int n = r->StreamRead(piece.data(), int(piece.size()));
        if (n == 0) break;
        // A negative count would make the insert below run backwards, so it ends the test here.
        ASSERT_GT(n, 0);
        out.insert(out.end(), piece.begin(), piece.begin() + n);
    }
    EXPECT_EQ(out, m_data);
    EXPECT_EQ(r->StreamGetPos(), int(m_data.size()));
    // The neighbours are untouched.
    std::unique_ptr<CMixerWrapper> after = Reader("Data\\After.dat");
    // The zeroed buffer is longer than the entry, so the five bytes read are already terminated
    // for the string comparison.
    char text[16] = {};
    EXPECT_EQ(after->StreamRead(text, sizeof(text)), 5);
    EXPECT_STREQ(text, "after");
}

TEST_P(MixWrapperTest, ReadingPastTheEndStopsAtTheSize) {
    std::unique_ptr<CMixerWrapper> r = Reader();
    std::vector<uint8_t> buf(100);
    // Leaves 10 of the 40000 bytes, so a request for 100 comes back short and the next one gives
    // 0.
    r->StreamSeek(int(m_data.size()) - 10);
    ASSERT_EQ(r->StreamRead(buf.data(), 100), 10);
    buf.resize(10);
    EXPECT_EQ(buf, Slice(m_data.size() - 10, 10));
    EXPECT_EQ(r->StreamRead(buf.data(), 100), 0);
}

TEST_P(MixWrapperTest, SeeksAnywhereAndReadsTheRightBytes) {
    std::unique_ptr<CMixerWrapper> r = Reader();
    const int size = int(m_data.size());
    struct Step {
        int seek, length;
    } steps[] = {
        {0, 10},       {30000, 100},  {5, 7},     // backwards after a far jump
        {5, 7},        {39990, 50},   {-20, 4},   // clamped below
        {size + 9, 4}, {12345, 4000}, {16345, 1}, // clamped above; contiguous
        {100, 0},      {20000, 20000},
    };
    // One reader takes the steps in order, so each starts from the state the last one left. The
    // step at 12345 ends at 16345, exactly where the next begins.
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "seek " << s.seek << " read " << s.length);
        EXPECT_EQ(r->StreamSeek(s.seek), 1);
        // The position expected after clamping: -20 becomes 0 and size + 9 becomes 40000, where a
        // read gives nothing. The seek itself still answers 1.
        const int at = std::min(std::max(s.seek, 0), size);
        EXPECT_EQ(r->StreamGetPos(), at);
        // The extra byte keeps the buffer non-empty for the step of length 0.
        std::vector<uint8_t> buf(size_t(s.length) + 1);
        int n = r->StreamRead(buf.data(), s.length);
        buf.resize(size_t(std::max(n, 0)));
        EXPECT_EQ(buf, Slice(size_t(at), size_t(s.length)));
        EXPECT_EQ(r->StreamGetPos(), at + n);
    }
}

TEST_P(MixWrapperTest, ReadsCorrectlyBehindAGameFileCache) {
    // The game reads entries through a block cache that seeks back to block starts.
    std::unique_ptr<CMixerWrapper> r = Reader();
    CFileCache cache;
    cache.SetOwner(r.get());
    uint32_t x = 77;
    for (int i = 0; i < 60; ++i) {
        x = x * 1103515245u + 12345u;
        // The first round reads 4225 bytes at 29639. Positions stay below the size, but a read may
        // run over the end, and Slice then shortens the expected bytes as well.
        const int at = int((x >> 8) % m_data.size());
        const int length = 1 + int((x >> 4) % 5000);
        cache.StreamSeek(at);
        std::vector<uint8_t> buf(static_cast<size_t>(length));
        int n = cache.StreamRead(buf.data(), length);
        buf.resize(size_t(std::max(n, 0)));
        ASSERT_EQ(buf, Slice(size_t(at), size_t(length))) << "read " << i;
    }
    // The reader belongs to r, so the cache lets go of it before either is destroyed.
    cache.SetOwner(nullptr);
}

TEST_P(MixWrapperTest, OpenReadersAreCountedAndDetachedWhenTheArchiveCloses) {
    // The archive cache takes over closing the library. Had m_lib kept its pointer, the library
    // would be closed a second time when the fixture is destroyed.
    CMixerRTLib* lib = m_lib.release();
    ASSERT_TRUE(CMixerRTLib::AddToCache(lib));
    auto a = std::make_unique<CMixerWrapper>("Data\\Before.dat", lib, lib->GetEntry("Data\\Before.dat"));
    auto b = std::make_unique<CMixerWrapper>("Data\\After.dat", lib, lib->GetEntry("Data\\After.dat"));
    EXPECT_EQ(lib->GetOpenEntries(), 2);
    a.reset();
    EXPECT_EQ(lib->GetOpenEntries(), 1);

    // Closes the library while b is still open. From here lib must not be used, but b must answer
    // as an empty, closed reader.
    CMixerRTLib::ResetCache();
    EXPECT_FALSE(b->IsOpen());
    char c;
    EXPECT_EQ(b->StreamRead(&c, 1), 0);
    EXPECT_EQ(b->StreamGetSize(), 0);
}

// A reader built for a name the archive lacks must not raise the library's count of open entries.
TEST_P(MixWrapperTest, ReaderWithoutAnEntryReadsNothing) {
    CMixerWrapper r("Data\\Nope.dat", m_lib.get(), m_lib->GetEntry("Data\\Nope.dat"));
    EXPECT_FALSE(r.IsOpen());
    EXPECT_FALSE(r.IsPacked());
    EXPECT_EQ(m_lib->GetOpenEntries(), 0);
    char c;
    EXPECT_EQ(r.StreamRead(&c, 1), 0);
}

// The lambda supplies the last part of the test names, as in
// PlainAndPacked/MixWrapperTest.ReaderWithoutAnEntryReadsNothing/Packed.
INSTANTIATE_TEST_SUITE_P(PlainAndPacked, MixWrapperTest, ::testing::Values(CMixWriter::kPlain, CMixWriter::kPacked),
                         [](const auto& info) { return info.param == CMixWriter::kPlain ? "Plain" : "Packed"; });

TEST(MixWrapperDamageTest, DamagedPackedEntryReadsShortAndStaysStopped) {
    std::vector<uint8_t> data = LzwTest::RandomBytes(3000, 11);
    std::vector<uint8_t> archive = Build({{"Data\\P.dat", data, CMixWriter::kPacked}});
    // Flipping all eight bits guarantees that the byte changes, whatever the packer wrote there.
    archive[16 + 200] ^= 0xFF;  // inside the packed bytes
    archive[16 + 201] ^= 0xFF;
    MixTest::LibPtr lib = OpenInMemory(archive);
    ASSERT_TRUE(lib);
    CMixerWrapper r("Data\\P.dat", lib.get(), lib->GetEntry("Data\\P.dat"));
    // The buffer holds more than the entry's 3000 bytes, and the counts of ten reads are added up.
    // A reader that started over after the damage would push the total past 3000.
    std::vector<uint8_t> out(4000);
    int total = 0;
    for (int i = 0; i < 10; ++i) {
        int n = r.StreamRead(out.data(), 4000);
        ASSERT_GE(n, 0);
        total += n;
    }
    EXPECT_LE(total, 3000);
    r.StreamSeek(2999);
    // Whether the last byte can still be reached is left open: 0 and 1 both pass, a negative count
    // does not.
    EXPECT_GE(r.StreamRead(out.data(), 1), 0);
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "IOLib/CFileCache.h"
#include "IOLib/CMixerCache.h"
#include "tests/IOLib/LoggingSource.h"

using IOLibTest::LoggingSource;
using IOLibTest::Pattern;
using IOLibTest::RawOp;
using Log = std::vector<RawOp>;

namespace {

// Seeks the cache, reads length bytes into a guarded buffer, checks them against the
// source pattern and checks that nothing was written past what was reported.
int ReadAt(CAbsMixerCache& cache, LoggingSource& source, int position, int length) {
    std::vector<unsigned char> buffer(static_cast<size_t>(length) + 64, 0xEE);
    source.SetCaller(buffer.data(), buffer.size());
    cache.StreamSeek(position);
    const int n = cache.StreamRead(buffer.data(), length);
    EXPECT_GE(n, 0);
    const int expectedFrom = std::min(std::max(position, 0), cache.StreamGetSize());
    if (n > 0) {
        std::vector<unsigned char> got(buffer.begin(), buffer.begin() + n);
        EXPECT_EQ(got, Pattern(expectedFrom, n)) << "bytes at " << expectedFrom;
    }
    for (size_t i = static_cast<size_t>(std::max(n, 0)); i < buffer.size(); ++i) {
        if (buffer[i] != 0xEE) {
            ADD_FAILURE() << "wrote past the " << n << " bytes it reported, at " << i;
            break;
        }
    }
    return n;
}

int WindowEnd(const CAbsMixerCache& cache) { return cache.GetWindowStart() + cache.GetFill(); }

}  // namespace

TEST(CAbsMixerCache, LongReadLeavesNewest16KAndOneBlock) {
    LoggingSource source(300000);
    CMixerCache cache;
    cache.SetOwner(&source);

    EXPECT_EQ(ReadAt(cache, source, 0, 70000), 70000);
    // The source already stands at 0: no seek, one 64 KB read, then one block appended
    // after the buffer kept its newest 16 KB.
    EXPECT_EQ(source.log, (Log{{'R', 0, 65536, false}, {'R', 65536, 32768, false}}));
    EXPECT_EQ(cache.GetWindowStart(), 49152);
    EXPECT_EQ(WindowEnd(cache), 98304);
    EXPECT_EQ(cache.StreamGetPos(), 70000);

    // Inside the window: no source access.
    EXPECT_EQ(ReadAt(cache, source, 65000, 100), 100);
    EXPECT_EQ(source.log.size(), 2u);

    // Less than a block before the window: the block in front is prepended.
    EXPECT_EQ(ReadAt(cache, source, 20000, 100), 100);
    EXPECT_EQ(source.log, (Log{{'R', 0, 65536, false},
                               {'R', 65536, 32768, false},
                               {'S', 16384, 0, false},
                               {'R', 16384, 32768, false}}));
    EXPECT_EQ(cache.GetWindowStart(), 16384);
    EXPECT_EQ(WindowEnd(cache), 81920);
    EXPECT_EQ(cache.StreamGetPos(), 20100);
}

TEST(CAbsMixerCache, ReadEndingMoreThanABlockBeforeTheWindowRealigns) {
    LoggingSource source(300000);
    CMixerCache cache;
    cache.SetOwner(&source);
    ReadAt(cache, source, 0, 70000);
    source.log.clear();

    EXPECT_EQ(ReadAt(cache, source, 10000, 100), 100);
    EXPECT_EQ(source.log, (Log{{'S', 0, 0, false}, {'R', 0, 32768, false}}));
    EXPECT_EQ(cache.GetWindowStart(), 0);
    EXPECT_EQ(WindowEnd(cache), 32768);
}

TEST(CAbsMixerCache, VeryLongReadGoesStraightToTheCaller) {
    LoggingSource source(300000);
    CMixerCache cache;
    cache.SetOwner(&source);

    EXPECT_EQ(ReadAt(cache, source, 0, 200000), 200000);
    EXPECT_EQ(source.log, (Log{{'R', 0, 196608, true}, {'R', 196608, 32768, false}}));
    EXPECT_EQ(cache.GetWindowStart(), 180224);
    EXPECT_EQ(WindowEnd(cache), 229376);
    EXPECT_EQ(cache.StreamGetPos(), 200000);
    // The kept copy of the direct read is what the window serves next.
    source.log.clear();
    EXPECT_EQ(ReadAt(cache, source, 180224, 19776), 19776);
    EXPECT_TRUE(source.log.empty());
}

TEST(CAbsMixerCache, LongReadFromTheMiddleOfABlockFinishesThatBlockFirst) {
    LoggingSource source(400000);
    CMixerCache cache;
    cache.SetOwner(&source);

    EXPECT_EQ(ReadAt(cache, source, 40000, 150000), 150000);
    // The block at 32768 is read through the buffer, the next three straight into the
    // caller's memory, the tail through the buffer.
    EXPECT_EQ(source.log, (Log{{'S', 32768, 0, false},
                               {'R', 32768, 32768, false},
                               {'R', 65536, 98304, true},
                               {'R', 163840, 32768, false}}));
    EXPECT_EQ(cache.StreamGetPos(), 190000);
}

// Near the end of the source the direct read is still made, and the window becomes what
// it delivered: with nothing delivered the window is empty at the end of what was read.
TEST(CAbsMixerCache, DirectReadAtTheEndOfTheSourceEmptiesTheWindow) {
    const struct {
        int size, position, delivered;
        Log log;
    } rows[] = {
        // The block under the cursor is short: the source ends inside it.
        {40000, 35000, 5000,
         Log{{'S', 32768, 0, false}, {'R', 32768, 32768, false}, {'R', 40000, 163840, true},
             {'R', 40000, 32768, false}}},
        // The block under the cursor is whole and the source ends with it.
        {65536, 40000, 25536,
         Log{{'S', 32768, 0, false}, {'R', 32768, 32768, false}, {'R', 65536, 163840, true},
             {'R', 65536, 32768, false}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.size);
        LoggingSource source(r.size);
        CMixerCache cache;
        cache.SetOwner(&source);
        EXPECT_EQ(ReadAt(cache, source, r.position, 200000), r.delivered);
        EXPECT_EQ(source.log, r.log);
        EXPECT_EQ(cache.GetWindowStart(), r.size);
        EXPECT_EQ(cache.GetFill(), 0);
        EXPECT_EQ(cache.StreamGetPos(), r.size);
        // The next read starts over from its own block.
        EXPECT_EQ(ReadAt(cache, source, r.position, 10), 10);
    }
}

TEST(CAbsMixerCache, ShortReadFarIntoAFreshCacheReadsItsBlock) {
    LoggingSource source(300000);
    CFileCache cache;
    cache.SetOwner(&source);

    EXPECT_EQ(ReadAt(cache, source, 100000, 10), 10);
    EXPECT_EQ(source.log, (Log{{'S', 98304, 0, false}, {'R', 98304, 32768, false}}));
    EXPECT_EQ(cache.GetWindowStart(), 98304);
    EXPECT_EQ(cache.StreamGetPos(), 100010);
}

TEST(CAbsMixerCache, WithoutKeepLimitRoomIsMadeForExactlyOneBlock) {
    LoggingSource source(300000);
    CFileCache cache;
    cache.SetOwner(&source);

    EXPECT_EQ(ReadAt(cache, source, 0, 70000), 70000);
    EXPECT_EQ(cache.GetWindowStart(), 32768);
    EXPECT_EQ(WindowEnd(cache), 98304);
}

TEST(CAbsMixerCache, ShortForwardJumpAppendsTheGap) {
    LoggingSource source(300000);
    CMixerCache cache;
    cache.SetOwner(&source);
    ReadAt(cache, source, 0, 10);  // window 0..32768
    source.log.clear();

    EXPECT_EQ(ReadAt(cache, source, 40000, 10), 10);
    EXPECT_EQ(source.log, (Log{{'R', 32768, 32768, false}}));
    EXPECT_EQ(cache.GetWindowStart(), 0);
    EXPECT_EQ(WindowEnd(cache), 65536);
}

TEST(CAbsMixerCache, SeeksAreClampedToTheSource) {
    LoggingSource source(1000);
    CFileCache cache;
    cache.SetOwner(&source);

    cache.StreamSeek(-50);
    EXPECT_EQ(cache.StreamGetPos(), 0);
    EXPECT_EQ(ReadAt(cache, source, -50, 4), 4);

    cache.StreamSeek(5000);
    EXPECT_EQ(cache.StreamGetPos(), 1000);
    EXPECT_EQ(ReadAt(cache, source, 5000, 4), 0);
    // A read that runs over the end delivers what is there.
    EXPECT_EQ(ReadAt(cache, source, 990, 100), 10);
    EXPECT_EQ(ReadAt(cache, source, 0, 0), 0);
    EXPECT_EQ(ReadAt(cache, source, 0, -5), 0);
}

TEST(CAbsMixerCache, SourceShorterThanItsSizeNeverOverreads) {
    // The source claims 300000 bytes but delivers 50000.
    const struct {
        int position;
        int length;
    } reads[] = {{0, 200000}, {49990, 100}, {60000, 10}, {40000, 30000}, {100000, 5}, {0, 50000}, {96356, 200000}};
    LoggingSource source(300000, 50000);
    CMixerCache cache;
    cache.SetOwner(&source);
    for (const auto& r : reads) {
        std::vector<unsigned char> buffer(static_cast<size_t>(r.length) + 64, 0xEE);
        cache.StreamSeek(r.position);
        const int n = cache.StreamRead(buffer.data(), r.length);
        EXPECT_GE(n, 0) << r.position;
        EXPECT_LE(n, std::max(0, std::min(r.length, 50000 - r.position))) << r.position;
        std::vector<unsigned char> got(buffer.begin(), buffer.begin() + std::max(n, 0));
        EXPECT_EQ(got, Pattern(r.position, std::max(n, 0))) << r.position;
        EXPECT_EQ(buffer[static_cast<size_t>(r.length)], 0xEE) << r.position;
        EXPECT_EQ(cache.StreamGetPos(), r.position + n) << r.position;
    }
}

TEST(CAbsMixerCache, RandomAccessMatchesTheSourceUnderEverySetting) {
    const struct {
        int buffer, block, keep, size;
    } settings[] = {{65536, 32768, 16384, 300000}, {0, 0, 0, 250001}, {4096, 1024, 0, 20000},
                    {4096, 1024, 512, 20000},      {3000, 1000, 0, 9999}, {1024, 4096, 0, 7000}};
    std::mt19937 random(1234);
    for (const auto& s : settings) {
        LoggingSource source(s.size);
        CMixerCache cache(s.buffer, s.block, s.keep);
        cache.SetOwner(&source);
        for (int step = 0; step < 400; ++step) {
            int position;
            if (step % 3 == 0) {
                position = static_cast<int>(random() % static_cast<unsigned>(s.size + 100)) - 50;
            } else {  // short hops around the current position
                position = cache.StreamGetPos() + static_cast<int>(random() % 80000) - 40000;
            }
            const int length = (step % 7 == 0) ? static_cast<int>(random() % 150000) : static_cast<int>(random() % 3000);
            const int n = ReadAt(cache, source, position, length);
            const int from = std::min(std::max(position, 0), s.size);
            ASSERT_EQ(n, std::min(length, s.size - from)) << "step " << step << " buffer " << s.buffer;
            ASSERT_EQ(cache.StreamGetPos(), from + n);
        }
    }
}

TEST(CAbsMixerCache, ConstructorDefaultsAndLimits) {
    CFileCache defaults;
    EXPECT_EQ(defaults.GetCapacity(), 65536);
    EXPECT_EQ(defaults.GetBlockSize(), 32768);
    EXPECT_EQ(defaults.GetKeepLimit(), 0);
    EXPECT_TRUE(defaults.HasBuffer());

    CMixerCache negative(-1, -5, -7);
    EXPECT_EQ(negative.GetCapacity(), 65536);
    EXPECT_EQ(negative.GetBlockSize(), 32768);
    EXPECT_EQ(negative.GetKeepLimit(), 0);

    // A block never exceeds the buffer.
    CMixerCache small(1024, 4096, 0);
    EXPECT_EQ(small.GetBlockSize(), 1024);
}

TEST(CAbsMixerCache, SizeIsRememberedByArchivesAndAskedByFiles) {
    LoggingSource source(1000);
    CMixerCache archive;
    archive.SetOwner(&source);
    CFileCache file;
    file.SetOwner(&source);
    source.Resize(2000);
    EXPECT_EQ(archive.StreamGetSize(), 1000);
    EXPECT_EQ(file.StreamGetSize(), 2000);
}

TEST(CAbsMixerCache, WithoutOwnerNothingIsRead) {
    CFileCache cache;
    EXPECT_TRUE(cache.IsFree());
    char buffer[8] = {};
    EXPECT_EQ(cache.StreamSeek(5), 1);
    EXPECT_EQ(cache.StreamGetPos(), 0);
    EXPECT_EQ(cache.StreamRead(buffer, 8), 0);
    EXPECT_EQ(cache.StreamGetSize(), 0);
    EXPECT_EQ(cache.StreamWrite(buffer, 8), 0);

    LoggingSource source(100);
    cache.SetOwner(&source);
    EXPECT_FALSE(cache.IsFree());
    ReadAt(cache, source, 50, 10);
    // Rebinding empties the window.
    cache.SetOwner(&source);
    EXPECT_EQ(cache.GetFill(), 0);
    EXPECT_EQ(cache.StreamGetPos(), 0);
}

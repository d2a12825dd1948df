/*
 * Drives the file system through the free NOX file functions against disc, flash and host
 * directories, and compares the results with the bytes those directories hold. Tests that need
 * existing files put them there before Start(), and a test that destroys the file system itself
 * also clears the shared m_started flag. Much of the checking concerns the read window between a
 * file and its device: reads inside it, across its edges, without it and mixed with writes. The
 * rest covers the sixteen file slots, which names open and where they lead, and how failures reach
 * the caller.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/resource.h>

#include <csignal>
#include <random>
#include <string>
#include <vector>

#include "Core/CDefaultAllocator.h"
#include "tests/Core/WIIFileSystemFixture.h"

using CoreTest::FilePattern;
using CoreTest::WIIFileSystemTest;

namespace {

// Loops put one of these prefixes in front of a bare file name, so the same checks run on each
// device.
const char* const kDevices[] = {"dvd:", "hdd:", "host:"};

// Reads in one-byte elements, so the count returned is also the number of bytes. The result is
// shorter than n near the end of the file and empty at the end. The buffer has at least one byte,
// so a read of length 0 still passes a usable pointer.
std::string Read(NOX::GFile* f, u32 n) {
    std::vector<char> buf(n ? n : 1);
    u32 got = NOX::fread(buf.data(), 1, n, f);
    return std::string(buf.data(), got);
}

// Serves every request but the large ones: the read window cannot be had.
class NoLargeBlocks : public NOX::CDefaultAllocator {
public:
    // Installs itself as the global allocator for as long as it lives and remembers the previous
    // one, which the destructor puts back. Nested instances must therefore end in reverse order,
    // as scopes do.
    NoLargeBlocks() : m_saved(NOX::IAllocator::Instance()) { NOX::IAllocator::Instance() = this; }
    ~NoLargeBlocks() override { NOX::IAllocator::Instance() = m_saved; }
    void* Alloc(unsigned long size, const char* f, unsigned int l, const char* fn, NOX::eAllocType kind) override {
        // A request of 511 bytes is served and one of 512 gets null, so small allocations made
        // while opening a file still work. A disc window for a 5000-byte file would be 5024 bytes
        // and is refused.
        return size >= 512 ? nullptr : CDefaultAllocator::Alloc(size, f, l, fn, kind);
    }

private:
    NOX::IAllocator* m_saved;
};

}  // namespace

TEST_F(WIIFileSystemTest, InitializeMakesItCurrentAndDestroyClearsBoth) {
    Start();
    EXPECT_EQ(NOX::g_pFileSystem, &m_fs);
    EXPECT_EQ(NOX::g_pWIIFileSystem, &m_fs);
    EXPECT_EQ(m_fs.GetDefaultDevicePrefix(), "dvd:");
    EXPECT_STREQ(NOX::CWIIFileSystem::GetDevicePrefix(NOX::CWIIFileSystem::FSDEVICE_HOST), "host:");
    EXPECT_STREQ(NOX::CWIIFileSystem::GetDevicePrefix(NOX::CWIIFileSystem::FSDEVICE_HDD0), "hdd:");
    // A device number cast from a plain 7 yields the disc prefix, the same as the default.
    EXPECT_STREQ(NOX::CWIIFileSystem::GetDevicePrefix(NOX::CWIIFileSystem::eFSDevice(7)), "dvd:");
    m_fs.Destroy();
    // Keeps the fixture's flag true to the state, since this test has already shut the file system
    // down.
    m_started = false;
    EXPECT_EQ(NOX::g_pFileSystem, nullptr);
    EXPECT_EQ(NOX::g_pWIIFileSystem, nullptr);
}

// Random windows over a 100 KB file on every device, and a disc file smaller than one
// window (its window is the length rounded up to 32).
TEST_F(WIIFileSystemTest, WindowedReadsGiveExactlyTheFileBytes) {
    const std::string big = FilePattern(100 * 1024, 3);
    const std::string small = FilePattern(1000, 4);
    PutEverywhere("big.bin", big);
    PutEverywhere("small.bin", small);
    Start();
    // The seed is fixed, so each run draws the same offsets and lengths and a failure can be
    // repeated.
    std::mt19937 random(20240611u);
    for (const char* device : kDevices) {
        for (const std::string* content : {&big, &small}) {
            std::string name = std::string(device) + (content == &big ? "big.bin" : "small.bin");
            NOX::GFile* f = NOX::fopen(name.c_str(), "rb");
            ASSERT_NE(f, nullptr) << name;
            ASSERT_EQ(NOX::fsize(f), content->size()) << name;
            u32 size = static_cast<u32>(content->size());
            struct Pair {
                u32 offset, length;
            };
            // The chosen cases come first: three bytes across the 32768 boundary, the whole file,
            // one byte left of five asked, a read at the very end, a full 32 KB starting on a
            // boundary, and a read of nothing.
            std::vector<Pair> pairs = {{32766, 3}, {0, size}, {size - 1, 5}, {size, 4}, {32768, 32768}, {0, 0}};
            for (int i = 0; i < 300; ++i) {
                // The modulus is size + 1 so that the end itself can be drawn as an offset.
                // Lengths go up to 69999, more than two stretches of 32768, and often run past the
                // end.
                pairs.push_back({static_cast<u32>(random() % (size + 1)), static_cast<u32>(random() % 70000)});
            }
            for (const Pair& p : pairs) {
                ASSERT_EQ(NOX::fseek(f, p.offset, NOX::GSEEK_SET), 0) << name;
                std::string got = Read(f, p.length);
                u32 at = std::min(p.offset, size);  // the small file ends before some offsets
                // substr shortens the length by itself but throws if the start lies past the end,
                // hence the limited start. For offset 32766 in the 1000-byte file the start is
                // 1000 and the expected text is empty.
                std::string expected = content->substr(at, p.length);
                ASSERT_EQ(got, expected) << name << " at " << p.offset << " length " << p.length;
                ASSERT_EQ(NOX::ftell(f), static_cast<s64>(at + got.size())) << name;
            }
            // Sequential small reads across every window boundary.
            NOX::fseek(f, 0, NOX::GSEEK_SET);
            std::string whole;
            // 777 does not divide 32768, so pieces straddle the boundary: the 43rd read covers
            // 32634 up to 33411. In the big file 131 full pieces are followed by one of 613 bytes,
            // and then the empty read ends the loop.
            for (std::string piece; !(piece = Read(f, 777)).empty();) whole += piece;
            EXPECT_EQ(whole, *content) << name;
            EXPECT_EQ(NOX::feof(f), 1) << name;
            EXPECT_EQ(NOX::fclose(f), 0) << name;
        }
    }
}

TEST_F(WIIFileSystemTest, ASeekWithinTheWindowDoesNotReachTheDisc) {
    const std::string before = FilePattern(40000, 5);
    m_disc.WriteFile("w.bin", before);
    Start();
    NOX::GFile* f = NOX::fopen("w.bin", "rb");
    ASSERT_NE(f, nullptr);
    // The disc changes under the open file: only a new window can show it.
    const std::string after = FilePattern(40000, 6);
    m_disc.WriteFile("w.bin", after);
    // Nothing was read before the disc file changed, so the old bytes at 100 can only come from a
    // window filled while the file was being opened.
    NOX::fseek(f, 100, NOX::GSEEK_SET);
    EXPECT_EQ(Read(f, 10), before.substr(100, 10));
    // 35000 lies beyond the first 32768 bytes, so the window has to be filled again, this time
    // from the changed file.
    NOX::fseek(f, 35000, NOX::GSEEK_SET);
    EXPECT_EQ(Read(f, 10), after.substr(35000, 10));
    NOX::fclose(f);
}

// GSEEK_END takes a positive distance back from the end, the opposite sign to the C library's
// fseek. The same rules must hold with and without a window, so the cases include modes other than
// plain reading.
TEST_F(WIIFileSystemTest, ElementsAndPositionsFollowTheEngineRules) {
    PutEverywhere("hundred.bin", FilePattern(100, 8));
    Start();
    struct Case {
        std::string name;
        NOX::eGFILEOPENMODE mode;
    } cases[] = {
        {"dvd:hundred.bin", NOX::GFILEOPENMODE_READ},  {"hdd:hundred.bin", NOX::GFILEOPENMODE_READ},
        {"host:hundred.bin", NOX::GFILEOPENMODE_READ}, {"hdd:hundred.bin", NOX::GFILEOPENMODE_APPEND},  // no window
        {"host:hundred.bin", NOX::GFILEOPENMODE_READWRITE},
    };
    for (const Case& c : cases) {
        NOX::GFile* f = NOX::fopen(c.name.c_str(), c.mode);
        ASSERT_NE(f, nullptr) << c.name;
        // Origin 2 counts back from the end.
        ASSERT_EQ(NOX::fseek(f, 10, NOX::GSEEK_END), 0) << c.name;
        EXPECT_EQ(NOX::ftell(f), 90) << c.name;
        // Three 4-byte elements asked with 10 bytes left: 2 whole elements, 10 bytes taken.
        char buf[12];
        EXPECT_EQ(NOX::fread(buf, 4, 3, f), 2u) << c.name;
        EXPECT_EQ(NOX::ftell(f), 100) << c.name;
        EXPECT_EQ(NOX::feof(f), 1) << c.name;
        // Moving back from the end also clears the end-of-file state that the short read had set.
        EXPECT_EQ(NOX::fseek(f, -5, NOX::GSEEK_CUR), 0) << c.name;
        EXPECT_EQ(NOX::ftell(f), 95) << c.name;
        EXPECT_EQ(NOX::feof(f), 0) << c.name;
        // A position before the start is refused and changes nothing.
        EXPECT_EQ(NOX::fseek(f, 101, NOX::GSEEK_END), -1) << c.name;
        EXPECT_EQ(NOX::fseek(f, -1, NOX::GSEEK_SET), -1) << c.name;
        EXPECT_EQ(NOX::ftell(f), 95) << c.name;
        EXPECT_EQ(NOX::fclose(f), 0) << c.name;
    }
}

TEST_F(WIIFileSystemTest, FgetsStopsAtLineEndsAndBufferSize) {
    m_disc.WriteFile("lines.txt", "one\ntwo two\nend");
    Start();
    NOX::GFile* f = NOX::fopen("dvd:lines.txt", "r");
    ASSERT_NE(f, nullptr);
    char buf[8];
    // The filler shows that the call below really writes the terminating zero: without it the
    // buffer would still begin with an x.
    std::fill(buf, buf + 8, 'x');
    ASSERT_EQ(NOX::fgets(buf, 1, f), buf);  // room only for the zero: empty, nothing read
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(NOX::ftell(f), 0);
    EXPECT_STREQ(NOX::fgets(buf, 8, f), "one\n");
    // A size of 5 leaves room for four characters and the zero, so the line is cut after the
    // space. The next call goes on from there and returns the rest of the same line with its line
    // end.
    EXPECT_STREQ(NOX::fgets(buf, 5, f), "two ");
    EXPECT_STREQ(NOX::fgets(buf, 8, f), "two\n");
    // The last line has no line end and comes back without one; only the call after it reports the
    // end with null.
    EXPECT_STREQ(NOX::fgets(buf, 8, f), "end");
    EXPECT_EQ(NOX::fgets(buf, 8, f), nullptr);
    EXPECT_EQ(NOX::fgets(buf, 0, f), nullptr);
    EXPECT_EQ(NOX::fgets(nullptr, 8, f), nullptr);
    NOX::fclose(f);
}

TEST_F(WIIFileSystemTest, SeekingPastTheEndStopsAtTheEnd) {
    const std::string big = FilePattern(100 * 1024, 9);
    const std::string small = FilePattern(1000, 10);
    PutEverywhere("big.bin", big);
    PutEverywhere("small.bin", small);
    Start();
    for (const char* device : kDevices) {
        for (const std::string* content : {&big, &small}) {
            std::string name = std::string(device) + (content == &big ? "big.bin" : "small.bin");
            NOX::GFile* f = NOX::fopen(name.c_str(), NOX::GFILEOPENMODE_READ);
            ASSERT_NE(f, nullptr);
            // 40000 is inside the big file but past the small one, and 200000 is past both. The
            // last value would turn into 5 if the offset were cut to 32 bits, and the file would
            // then stand near its start instead of at its end.
            for (s64 far : {s64(40000), s64(200000), s64(0x7FFFFFFF), s64(0x100000005LL)}) {
                // A seek past the end counts as a success and returns 0, unlike one before the
                // start; the caller learns the real position from ftell.
                ASSERT_EQ(NOX::fseek(f, far, NOX::GSEEK_SET), 0) << name << " " << far;
                EXPECT_EQ(NOX::ftell(f), std::min<s64>(far, static_cast<s64>(content->size()))) << name;
            }
            char buf[64];
            EXPECT_EQ(NOX::fread(buf, 1, sizeof buf, f), 0u) << name;
            EXPECT_EQ(NOX::feof(f), 1) << name;
            // And the file still reads correctly afterwards.
            NOX::fseek(f, 20, NOX::GSEEK_END);
            // Only 20 bytes remain of the 64 asked for, so the expected text is the file's tail.
            EXPECT_EQ(Read(f, 64), content->substr(content->size() - 20)) << name;
            NOX::fclose(f);
        }
    }
}

TEST_F(WIIFileSystemTest, ReadsWithoutAWindowFillExactlyTheCallersBuffer) {
    const std::string content = FilePattern(5000, 11);
    PutEverywhere("plain.bin", content);
    Start();
    struct Case {
        const char* name;
        NOX::eGFILEOPENMODE mode;
    } cases[] = {
        {"dvd:plain.bin", NOX::GFILEOPENMODE_READ},
        {"hdd:plain.bin", NOX::GFILEOPENMODE_READ},
        {"host:plain.bin", NOX::GFILEOPENMODE_READ},
    };
    for (const Case& c : cases) {
        NOX::GFile* f;
        {
            TestSupport::SettingsScope logging;
            logging->log = true;
            // The capture begins before the open and is collected inside this block, so it holds
            // the message logged when the window could not be had.
            testing::internal::CaptureStderr();
            // Only the open runs under this allocator. The reads and the close come after the
            // block, when the previous allocator is back, and the file must go on working without
            // a window.
            NoLargeBlocks noWindow;  // the window allocation fails; the file works without
            f = NOX::fopen(c.name, c.mode);
            EXPECT_NE(testing::internal::GetCapturedStderr().find("Proceeding with uncached file access"),
                      std::string::npos);
        }
        ASSERT_NE(f, nullptr) << c.name;
        // Odd positions and lengths into buffers of exactly the asked size: any byte
        // written past them is caught by the address sanitizer.
        const u32 positions[] = {0, 3, 31, 33, 4095, 4097, 4990};
        // Positions and lengths lie on both sides of multiples of 32, so a read can begin, end or
        // do both in the middle of a 32-byte unit.
        const u32 lengths[] = {1, 5, 31, 33, 4100, 9};
        for (u32 pos : positions) {
            for (u32 len : lengths) {
                ASSERT_EQ(NOX::fseek(f, pos, NOX::GSEEK_SET), 0);
                std::unique_ptr<char[]> exact(new char[len]);
                u32 got = NOX::fread(exact.get(), 1, len, f);
                // The subtraction is unsigned but cannot wrap, as the largest position is 4990.
                // For example, 4100 bytes asked at 4097 give 903, and 31 asked at 4990 give 10.
                u32 expected = std::min<u32>(len, 5000 - pos);
                ASSERT_EQ(got, expected) << c.name << " " << pos << "+" << len;
                ASSERT_EQ(std::string(exact.get(), got), content.substr(pos, got)) << c.name << " " << pos;
                ASSERT_EQ(NOX::ftell(f), static_cast<s64>(pos + got)) << c.name;
            }
        }
        EXPECT_EQ(NOX::fclose(f), 0);
    }
}

TEST_F(WIIFileSystemTest, FlashFileIsCreatedWrittenAndRewrittenShorter) {
    Start();
    NOX::GFile* f = NOX::fopen("hdd:GameSaveData", NOX::GFILEOPENMODE_WRITE_SAVE);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(NOX::fwrite("0123456789", 1, 10, f), 10u);
    EXPECT_EQ(NOX::fwrite("abcd", 2, 2, f), 4u);  // bytes, not elements
    EXPECT_EQ(NOX::fclose(f), 0);
    EXPECT_EQ(m_flash.ReadFile("GameSaveData"), "0123456789abcd");

    f = NOX::fopen("hdd:GameSaveData", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Read(f, 100), "0123456789abcd");
    NOX::fclose(f);

    f = NOX::fopen("hdd:GameSaveData", "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(NOX::fprintf(f, "v%d", 2), 2u);
    // Until the writer closes, readers see the old file.
    NOX::GFile* reader = NOX::fopen("hdd:GameSaveData", "rb");
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(Read(reader, 100), "0123456789abcd");
    NOX::fclose(reader);
    // This close puts the new contents in place. The two bytes replace all fourteen old ones; they
    // do not just overwrite the first two.
    EXPECT_EQ(NOX::fclose(f), 0);
    f = NOX::fopen("hdd:GameSaveData", "rb");
    EXPECT_EQ(Read(f, 100), "v2");
    EXPECT_EQ(NOX::fsize(f), 2u);
    NOX::fclose(f);

    // The save code's own form of the name: the title's data directory, then the file.
    char home[NAND_MAX_PATH];
    ASSERT_EQ(NANDGetHomeDir(home), NAND_RESULT_OK);
    // A full path inside the title's home directory leads to the same place as a bare name, so the
    // file ends up directly in the flash directory.
    f = NOX::fopen((std::string("hdd:") + home + "/banner.bin").c_str(), NOX::GFILEOPENMODE_WRITE);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(NOX::fputs("banner", f), 0);
    EXPECT_EQ(NOX::fclose(f), 0);
    EXPECT_EQ(m_flash.ReadFile("banner.bin"), "banner");
}

TEST_F(WIIFileSystemTest, FlashReadWriteKeepsTheFileAndMissingReadFails) {
    m_flash.WriteFile("opts.bin", "abcdef");
    Start();
    EXPECT_EQ(NOX::fopen("hdd:missing.bin", "rb"), nullptr);
    // A failed open for reading must not leave an empty file behind, which a later open would
    // find.
    EXPECT_FALSE(std::filesystem::exists(m_flash.Join("missing.bin")));
    // Opening to read and write must not empty the file, and closing it without a write must leave
    // the contents as they were.
    NOX::GFile* f = NOX::fopen("hdd:opts.bin", "rw");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(NOX::fsize(f), 6u);
    EXPECT_EQ(Read(f, 3), "abc");
    NOX::fclose(f);
    EXPECT_EQ(m_flash.ReadFile("opts.bin"), "abcdef");
}

TEST_F(WIIFileSystemTest, HostFilesHaveTheirRealLength) {
    const std::string content = FilePattern(70000, 12);
    m_host.WriteFile("log/run.txt", content);
    Start();
    // The backslash works as a directory separator on the host as well: this is the file stored as
    // log/run.txt.
    NOX::GFile* f = NOX::fopen("host:log\\run.txt", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(NOX::fsize(f), 70000u);
    EXPECT_EQ(NOX::feof(f), 0);
    EXPECT_EQ(Read(f, 5), content.substr(0, 5));
    NOX::fseek(f, 69990, NOX::GSEEK_SET);
    // Ten bytes are left of the hundred asked for, and running into the end is what sets the
    // end-of-file state checked next.
    EXPECT_EQ(Read(f, 100), content.substr(69990));
    EXPECT_EQ(NOX::feof(f), 1);
    NOX::fclose(f);
}

// In the C library, \"r+\" fails on a missing file and \"w+\" empties an existing one. The
// engine's read-write mode has to do neither: it keeps an existing file and creates a missing one.
TEST_F(WIIFileSystemTest, HostReadWriteOpensUseRealReadWriteModes) {
    m_host.WriteFile("keep.txt", "kept text");
    Start();
    // An existing file opens for reading and writing without losing its contents.
    NOX::GFile* f = NOX::fopen("host:keep.txt", "rw");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(NOX::fsize(f), 9u);
    EXPECT_EQ(Read(f, 4), "kept");
    NOX::fclose(f);
    EXPECT_EQ(m_host.ReadFile("keep.txt"), "kept text");
    // A missing one is created.
    f = NOX::fopen("host:fresh.txt", NOX::GFILEOPENMODE_READWRITE);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(NOX::fwrite("new", 1, 3, f), 3u);
    // The length follows the write at once, before the file is closed.
    EXPECT_EQ(NOX::fsize(f), 3u);
    NOX::fclose(f);
    EXPECT_EQ(m_host.ReadFile("fresh.txt"), "new");
    // A write rewrites from nothing.
    f = NOX::fopen("host:keep.txt", "wb");
    ASSERT_NE(f, nullptr);
    NOX::fputs("k", f);
    NOX::fclose(f);
    EXPECT_EQ(m_host.ReadFile("keep.txt"), "k");
}

TEST_F(WIIFileSystemTest, DiscNamesOpenedToWriteAreHostFilesWithTheirFullName) {
    // The placeholders make the Data and Logs directories exist on the host before files are
    // created in them.
    m_host.WriteFile("Data/placeholder", "");
    m_host.WriteFile("Logs/placeholder", "");
    Start();
    struct Case {
        const char* name;
        const char* hostFile;
    } cases[] = {
        {"Data\\RaceResults.xml", "Data/RaceResults.xml"},       // no prefix: the disc, so the host
        {"dvd:Data\\LongFileNames.text", "Data/LongFileNames.text"},
        {"host:Logs\\VeryLongFileName.extension", "Logs/VeryLongFileName.extension"},  // not cut to 8.3
    };
    for (const Case& c : cases) {
        NOX::GFile* f = NOX::fopen(c.name, "wb");
        ASSERT_NE(f, nullptr) << c.name;
        // Each file receives the name it was opened with, so a write that landed in another case's
        // file would show in the comparison below.
        NOX::fprintf(f, "%s", c.name);
        EXPECT_EQ(NOX::fclose(f), 0);
        EXPECT_EQ(m_host.ReadFile(c.hostFile), c.name) << c.name;
        EXPECT_FALSE(std::filesystem::exists(m_disc.Join(c.hostFile))) << c.name;
    }
}

// The names try parent steps, absolute paths and a drive letter, with both kinds of slash.
// Data/../../escape.bin goes down one directory and up two, which ends one level above the
// device's root.
TEST_F(WIIFileSystemTest, NamesThatLeaveTheirDeviceAreRefusedEverywhere) {
    m_disc.WriteFile("Data/x.bin", "x");
    Start();
    const std::string outside = std::filesystem::path(m_host.Path()).parent_path().string();
    // This file exists, so refusing to read it by its absolute path cannot be put down to a
    // missing file.
    const std::string absolute = m_disc.Join("Data/x.bin");
    const std::string names[] = {
        "../escape.bin",
        "Data/../../escape.bin",
        "dvd:..\\escape.bin",
        "dvd:" + absolute,
        "hdd:../escape.bin",
        "hdd:/title/00010000/00000000/data/escape.bin",
        "hdd:/shared2/escape.bin",
        "hdd:sub/../../escape.bin",
        "host:../escape.bin",
        "host:..\\escape.bin",
        "host:/tmp/escape.bin",
        "host:" + outside + "/escape.bin",
        "host:C:\\escape.bin",
        "host:a/b/../../../escape.bin",
    };
    // Reading alone would prove little, since a missing file gives null as well. The writing modes
    // could create the file, which the existence checks after the loop would notice.
    const NOX::eGFILEOPENMODE modes[] = {NOX::GFILEOPENMODE_READ, NOX::GFILEOPENMODE_WRITE,
                                         NOX::GFILEOPENMODE_READWRITE, NOX::GFILEOPENMODE_APPEND};
    for (const std::string& name : names) {
        for (NOX::eGFILEOPENMODE mode : modes) {
            EXPECT_EQ(NOX::fopen(name.c_str(), mode), nullptr) << name << " mode " << mode;
            EXPECT_EQ(NOX::fopenA(name.c_str(), mode, nullptr, nullptr), nullptr) << name << " mode " << mode;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(outside + "/escape.bin"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/escape.bin"));
    // The refused opens gave their slots back.
    NOX::GFile* files[16];
    // Fourteen names in four modes through two open calls make 112 refused opens. If even one had
    // kept its slot, one of these sixteen opens would fail.
    for (NOX::GFile*& f : files) {
        f = NOX::fopen("Data/x.bin", "rb");
        ASSERT_NE(f, nullptr);
    }
    for (NOX::GFile* f : files) NOX::fclose(f);
}

TEST_F(WIIFileSystemTest, SeventeenthOpenFailsAndAnyCloseFreesASlot) {
    m_disc.WriteFile("a.bin", "a");
    Start();
    // Logging is turned on because the test looks for the message that reports the full table.
    TestSupport::SettingsScope logging;
    logging->log = true;
    NOX::GFile* files[16];
    for (NOX::GFile*& f : files) {
        f = NOX::fopen("a.bin", "rb");
        ASSERT_NE(f, nullptr);
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(NOX::fopen("a.bin", "rb"), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Max number (MAXFILESYSTEMFILES) of files open reached!!!"),
              std::string::npos);
    // The handle comes from the middle of the sixteen, so the next open must find a free slot
    // wherever it lies, not just after the last one used.
    EXPECT_EQ(NOX::fclose(files[9]), 0);
    files[9] = NOX::fopen("a.bin", "rb");
    EXPECT_NE(files[9], nullptr);
    for (NOX::GFile* f : files) EXPECT_EQ(NOX::fclose(f), 0);
    // A closed handle is closed.
    EXPECT_EQ(NOX::fclose(files[0]), -1);
}

// The names contain printf conversions. Used as a format, %s would read and %n would write through
// arguments that were not passed, so the log must show these characters unchanged.
TEST_F(WIIFileSystemTest, OutsideNamesAreLoggedAsTextNotFormats) {
    Start();
    TestSupport::SettingsScope logging;
    logging->log = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(NOX::fopen("hdd:%s%n%s.bin", "rb"), nullptr);
    EXPECT_EQ(NOX::fopen("dvd:../%n%s", "rb"), nullptr);
    EXPECT_EQ(NOX::fopenA("dvd:%n%n.bin", NOX::GFILEOPENMODE_READ, nullptr, nullptr), nullptr);
    std::string log = testing::internal::GetCapturedStderr();
    // The flash message gives the name without its device prefix, while the fopenA message below
    // keeps it.
    EXPECT_NE(log.find("Error -12 on open NAND file %s%n%s.bin"), std::string::npos) << log;
    EXPECT_NE(log.find("../%n%s"), std::string::npos) << log;
    EXPECT_NE(log.find("Can't open file: dvd:%n%n.bin"), std::string::npos) << log;
}

TEST_F(WIIFileSystemTest, WritesGoOnlyWhereTheDeviceWrites) {
    m_disc.WriteFile("ro.bin", "disc");
    m_flash.WriteFile("ro.bin", "flash");
    Start();
    NOX::GFile* disc = NOX::fopen("dvd:ro.bin", "rb");
    NOX::GFile* flash = NOX::fopen("hdd:ro.bin", "rb");
    ASSERT_NE(disc, nullptr);
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(NOX::fwrite("x", 1, 1, disc), 0u);
    EXPECT_EQ(NOX::fwrite("x", 1, 1, flash), 0u);
    EXPECT_EQ(NOX::fputs("x", disc), -1);
    EXPECT_EQ(m_fs.ftrunc(disc, 0), -1);
    // Flushing a file opened for reading succeeds, since there is nothing to write out.
    EXPECT_EQ(NOX::fflush(disc), 0);
    NOX::fclose(disc);
    NOX::fclose(flash);
    // The contents are compared after the closes, so bytes held back in a buffer until then would
    // be noticed too.
    EXPECT_EQ(m_disc.ReadFile("ro.bin"), "disc");
    EXPECT_EQ(m_flash.ReadFile("ro.bin"), "flash");
}

// Read-write files: a write lands at the file's position (not where the read window left
// the device), moves the position on, and later reads see the new bytes.
TEST_F(WIIFileSystemTest, ReadWriteFilesWriteAtTheirPosition) {
    for (const char* device : {"hdd:", "host:"}) {
        const std::string dev(device);
        (dev == "hdd:" ? m_flash : m_host).WriteFile("rw.bin", "abcdef");
        // Each device gets a file system of its own: the end of the loop body destroys it and
        // clears the flag, so that the next round can start again.
        Start();
        NOX::GFile* f = NOX::fopen((dev + "rw.bin").c_str(), NOX::GFILEOPENMODE_READWRITE);
        ASSERT_NE(f, nullptr) << device;
        EXPECT_EQ(NOX::fwrite("XY", 1, 2, f), 2u) << device;
        EXPECT_EQ(NOX::ftell(f), 2) << device;
        EXPECT_EQ(Read(f, 2), "cd") << device;
        // Two bytes written and two read put the position at 4. Filling a window may have left the
        // device at the end, 6, yet Z must replace the e.
        EXPECT_EQ(NOX::fwrite("Z", 1, 1, f), 1u) << device;
        NOX::fseek(f, 0, NOX::GSEEK_SET);
        EXPECT_EQ(Read(f, 6), "XYcdZf") << device;
        NOX::fclose(f);
        EXPECT_EQ((dev == "hdd:" ? m_flash : m_host).ReadFile("rw.bin"), "XYcdZf") << device;
        m_fs.Destroy();
        m_started = false;
    }
}

// The game names disc files from the disc's root.
TEST_F(WIIFileSystemTest, DiscNamesFromTheRootOpen) {
    m_disc.WriteFile("Data/x.bin", "root");
    Start();
    // A leading slash or backslash means the disc's root, the same as no slash at all, and letter
    // case does not matter when a disc file is looked up.
    for (const char* name : {"dvd:\\Data\\x.bin", "dvd:/Data/x.bin", "DATA/X.BIN", "\\Data\\x.bin"}) {
        NOX::GFile* f = NOX::fopen(name, NOX::GFILEOPENMODE_READ);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(Read(f, 4), "root") << name;
        NOX::fclose(f);
    }
}

// A host file whose buffered bytes cannot be written out when it is closed (here the
// process may not make files longer than 3 bytes) is reported by the close: the caller
// must not take it for saved. The slot is free all the same.
TEST_F(WIIFileSystemTest, AHostCloseThatCannotWriteOutIsReported) {
    Start();
    NOX::GFile* f = NOX::fopen("host:big.bin", "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(NOX::fwrite("unsaved", 1, 7, f), 7u);  // buffered: nothing written yet
    // The result is kept and checked after the limit is lifted, so the output of a failed check
    // does not itself fall under it.
    int closed = 0;
    {
        struct rlimit saved;
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        // By default this signal ends the process when a write exceeds the limit. While it is
        // ignored, the write fails with an error instead, which the close can report.
        void (*signal)(int) = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise
        // the soft one again afterwards without special rights.
        small.rlim_cur = 3;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        closed = NOX::fclose(f);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, signal);
    }
    EXPECT_NE(closed, 0);
    // At most the first three of the seven bytes can have reached the file.
    EXPECT_NE(m_host.ReadFile("big.bin"), "unsaved");
    // The slot came back: another file opens and closes cleanly.
    f = NOX::fopen("host:fine.bin", "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(NOX::fclose(f), 0);
}

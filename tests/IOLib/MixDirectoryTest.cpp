/*
 * Tests how a mix archive's directory is read: how paths become lookup keys, how entries are
 * found, and which damaged archives are refused. Archives are built in memory, opened from their
 * bytes and queried with GetEntry. The damage cases start from one good archive and overwrite
 * single big-endian fields, which Record locates by walking the directory. The fixture then checks
 * that opens, refused or not, left no records behind in the shared pools.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "IOLib/CFilesHolder.h"
#include "IOLib/CMixerRTLib.h"
#include "MixTestArchives.h"
#include "tests/Support/SettingsScope.h"

using MixTest::Build;
using MixTest::Bytes;
using MixTest::OpenInMemory;

namespace {

class MixDirectoryTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Has to come before the checks, since an archive still in the cache would hold records.
        CMixerRTLib::ResetCache();
        // Every refusal and every close hands its records back.
        EXPECT_EQ(CMixerRTLib::s_oFilesInfoMng.GetListsInUse(), 0u);
        EXPECT_EQ(CMixerRTLib::s_oFilesInfoMng.GetFreeCount(), CMixerRTLib::kEntryNodes);
        EXPECT_EQ(CFilesHolder::s_oFilesList.GetListsInUse(), 0u);
        EXPECT_EQ(CFilesHolder::s_oFilesList.GetFreeCount(), CFilesHolder::kFileNodes);
        EXPECT_EQ(CFilesHolder::s_oDirsList.GetListsInUse(), 0u);
        EXPECT_EQ(CFilesHolder::s_oDirsList.GetFreeCount(), CFilesHolder::kDirNodes);
    }
};

// Fixed values for the key function: a change to it shows here even if building and reading
// archives still agree. "AB" and "ab" share a key, so case doesn't count. A part that short
// changes only the first value; the second stays as for the empty part.
TEST(MixNameKeyTest, KeysTheTwoHalvesOfAPart) {
    struct Row {
        const char* part;
        uint32_t first, second;
    } rows[] = {
        {"", 0xCFCFCFD0, 0xCFCFCFD0},
        {"AB", 0xCFD01211, 0xCFCFCFD0},
        {"ab", 0xCFD01211, 0xCFCFCFD0},
        {"Data\\Cars\\", 0x04F0AA28, 0x2C232211},
        {"Globals.dat", 0xB49A6236, 0x320DD0BF},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0x2D73BCC2, 0x9DABB613},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.part);
        CFilesHolder::SKey key = CFilesHolder::MakeKey(r.part);
        EXPECT_EQ(key.first, r.first);
        EXPECT_EQ(key.second, r.second);
    }
}

// The cut is after the last separator, which stays with the directory. Slashes turn into
// backslashes but letters keep their case; a path without a separator gets an empty directory
// part.
TEST(MixNameKeyTest, SplitsIntoDirectoryAndFileParts) {
    struct Row {
        const char* path;
        const char* dir;
        const char* file;
    } rows[] = {
        {"Data\\Cars\\Globals.dat", "Data\\Cars\\", "Globals.dat"},
        {"DATA/CARS/GLOBALS.DAT", "DATA\\CARS\\", "GLOBALS.DAT"},
        {"dvd:\\Data\\x.dat", "dvd:\\Data\\", "x.dat"},
        {"Readme", "", "Readme"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        // SplitForKey writes into buffers supplied by the caller, each of kPartSize characters.
        char dir[CFilesHolder::kPartSize];
        char file[CFilesHolder::kPartSize];
        CFilesHolder::SplitForKey(r.path, dir, file);
        EXPECT_STREQ(dir, r.dir);
        EXPECT_STREQ(file, r.file);
    }
}

TEST_F(MixDirectoryTest, FindsEntriesIgnoringCaseAndSeparators) {
    // Globals.dat exists in two directories, so a lookup by file name alone would not do. The two
    // spellings of Twice.dat name the same path and differ in size, 5 against 7, to show which one
    // is found.
    const std::vector<uint8_t> archive = Build({
        {"Data\\Cars\\Globals.dat", Bytes("cars"), CMixWriter::kPlain},
        {"Data\\Other\\Globals.dat", Bytes("other"), CMixWriter::kPlain},
        {"Data\\Cars\\Twice.dat", Bytes("first"), CMixWriter::kPlain},
        {"Data/Cars/Twice.dat", Bytes("second!"), CMixWriter::kPacked},
        {"Data\\Cars\\Trucks\\Default.dat", Bytes("trucks"), CMixWriter::kPacked},
    });
    MixTest::LibPtr lib = OpenInMemory(archive);
    ASSERT_TRUE(lib);
    // The repeated path counts as an entry of its own.
    EXPECT_EQ(lib->GetEntryCount(), 5);

    CAbsMixerLib::SRTFileInfo* globals = lib->GetEntry("Data\\Cars\\Globals.dat");
    ASSERT_TRUE(globals);
    EXPECT_EQ(globals->size, 4);
    EXPECT_EQ(globals->packed, 0);
    // Comparing pointers shows that all spellings reach the very same record, not just one with
    // equal values.
    for (const char* spelling : {"DATA/CARS/GLOBALS.DAT", "data\\cars\\globals.dat", "Data/Cars\\Globals.DAT"})
        EXPECT_EQ(lib->GetEntry(spelling), globals) << spelling;

    CAbsMixerLib::SRTFileInfo* twice = lib->GetEntry("data\\cars\\twice.dat");
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->size, 5) << "the first record of a path wins";

    CAbsMixerLib::SRTFileInfo* trucks = lib->GetEntry("Data\\Cars\\Trucks\\Default.dat");
    ASSERT_TRUE(trucks);
    EXPECT_EQ(trucks->packed, 1);
    // size is the unpacked length, 6 for "trucks", also when the entry is stored packed.
    EXPECT_EQ(trucks->size, 6);

    // Most of these pair a file name that exists with a directory that doesn't hold it; neither
    // half may match alone.
    for (const char* absent : {"Data\\Missing\\Globals.dat", "Globals.dat", "Data\\Globals.dat", "Data\\Cars\\Nope.dat",
                               "Data\\Cars\\Trucks\\Globals.dat"})
        EXPECT_EQ(lib->GetEntry(absent), nullptr) << absent;
}

// Byte positions of one directory record's fields.
struct RecordAt {
    size_t length, name, offset, packedSize, size, flag;
};
// Walks the records from the start, as each one's length depends on its name. With L = 10, offset
// is at +14, packedSize at +18, size at +22 and flag at +26, and the next record begins at +35.
// The loop has no end check, so index must be that of an existing record.
RecordAt Record(const std::vector<uint8_t>& archive, int index) {
    size_t at = MixTest::DirectoryOffset(archive);
    for (int i = 0;; ++i) {
        size_t L = Host::LoadBE32(archive.data() + at);
        RecordAt r{at, at + 4, at + 4 + L, at + 8 + L, at + 12 + L, at + 16 + L};
        if (i == index) return r;
        // The flag and the bytes after it take up 9 bytes, so a record is L + 25 bytes long.
        at = r.flag + 9;
    }
}

TEST_F(MixDirectoryTest, RefusesDamagedArchives) {
    const std::vector<uint8_t> good = Build({
        {"Data\\a.dat", Bytes("plain bytes"), CMixWriter::kPlain},
        {"Data\\b.dat", Bytes("packed packed packed"), CMixWriter::kPacked},
    });
    // Overwrites one 32-bit field in the archive's byte order. In the header, the entry count is
    // at 4 and the directory offset at 8.
    auto put = [](std::vector<uint8_t>& a, size_t at, uint32_t v) { Host::StoreBE32(a.data() + at, v); };
    // Taken from the good archive, so size is exactly the end of the data and size + 1 the first
    // offset beyond it.
    const uint32_t size = uint32_t(good.size());
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"header cut short", [](auto& a) { a.resize(10); }},
        {"negative entry count", [&](auto& a) { put(a, 4, 0xFFFFFFFF); }},
        {"entry count beyond the directory", [&](auto& a) { put(a, 4, 0x7FFFFFFF); }},
        {"one entry more than written", [&](auto& a) { put(a, 4, 3); }},
        {"directory beyond the end", [&](auto& a) { put(a, 8, size + 100); }},
        {"directory at the end", [&](auto& a) { put(a, 8, size); }},
        {"directory inside the header", [&](auto& a) { put(a, 8, 4); }},
        {"negative directory offset", [&](auto& a) { put(a, 8, 0x80000000); }},
        {"name length 0", [&](auto& a) { put(a, Record(a, 0).length, 0); }},
        {"name length 261", [&](auto& a) { put(a, Record(a, 1).length, 261); }},
        {"negative name length", [&](auto& a) { put(a, Record(a, 0).length, 0xFFFFFFF0); }},
        {"name running past the end", [&](auto& a) { put(a, Record(a, 1).length, 200); }},
        {"negative entry offset", [&](auto& a) { put(a, Record(a, 0).offset, 0xFFFFFFFF); }},
        {"entry offset beyond the end", [&](auto& a) { put(a, Record(a, 0).offset, size + 1); }},
        {"plain entry running past the end", [&](auto& a) { put(a, Record(a, 0).size, size); }},
        {"packed data running past the end", [&](auto& a) { put(a, Record(a, 1).packedSize, size); }},
        {"negative size", [&](auto& a) { put(a, Record(a, 1).size, 0xFFFFFFFF); }},
        {"last record cut short", [](auto& a) { a.resize(a.size() - 5); }},
    };
    {
        // If the good archive did not open, the refusals below would prove nothing.
        MixTest::LibPtr lib = OpenInMemory(good);
        ASSERT_TRUE(lib) << "the undamaged archive opens";
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages a fresh copy, so the damage doesn't add up.
        std::vector<uint8_t> bad = good;
        c.damage(bad);
        MixTest::LibPtr lib = OpenInMemory(bad);
        EXPECT_EQ(lib, nullptr);
    }
}

TEST_F(MixDirectoryTest, ArchiveWithoutEntriesOpens) {
    const std::vector<uint8_t> empty = Build({});
    // 16 bytes is the header alone.
    ASSERT_EQ(empty.size(), 16u);
    MixTest::LibPtr lib = OpenInMemory(empty);
    ASSERT_TRUE(lib);
    EXPECT_EQ(lib->GetEntryCount(), 0);
    EXPECT_EQ(lib->GetEntry("Data\\a.dat"), nullptr);
}

TEST_F(MixDirectoryTest, NamesAreScrambledWithTheConfiguredKey) {
    std::vector<MixTest::Entry> entries = {{"Data\\Key.dat", Bytes("k"), CMixWriter::kPlain}};
    const std::vector<uint8_t> withProjectKey = Build(entries);
    // The stored name is not readable text.
    const std::string stored(withProjectKey.begin() + Record(withProjectKey, 0).name,
                             withProjectKey.begin() + Record(withProjectKey, 0).offset);
    // Finding the plain text here would mean the name was stored as it is.
    EXPECT_EQ(stored.find("Key"), std::string::npos);

    // The first archive must be built before the key changes. The new key then stays in force for
    // both opens below.
    TestSupport::SettingsScope settings;
    settings->mixKey = {0x5A, 0xA5, 0x3C};
    const std::vector<uint8_t> withOtherKey = Build(entries);
    EXPECT_NE(withOtherKey, withProjectKey);
    {
        // The block closes this library before the next archive is opened.
        MixTest::LibPtr lib = OpenInMemory(withOtherKey);
        ASSERT_TRUE(lib);
        EXPECT_TRUE(lib->GetEntry("Data\\Key.dat"));
    }
    {
        // Read with another key, the name is not found.
        MixTest::LibPtr lib = OpenInMemory(withProjectKey);
        // Both outcomes are fine: names unscrambled with the wrong key may get the archive
        // refused, or it opens and the path is not found.
        if (lib) {
            EXPECT_FALSE(lib->GetEntry("Data\\Key.dat"));
        }
    }
}

}  // namespace

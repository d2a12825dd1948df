/*
 * Checks the parts of CEnFile that need no plain file: seeking and reading, the state of a closed
 * file, the limited cache pool, the loading callback, and the search through RAM drive and
 * archives. Data comes from memory blocks, a fake RAM drive or fake archives. The archive fake
 * logs its requests in order: "find" for a look among cached archives, "lib" for fetching an
 * archive by name, and "entry" for trying a name inside one. Opening takes a cache from a shared
 * pool and closing returns it, so the pool has to be allocated first and cannot be freed while a
 * file is open.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "IOLib/CEnFile.h"
#include "tests/IOLib/EnFileFakes.h"

using IOLibTest::FakeArchives;
using Strings = std::vector<std::string>;

using IOLibTest::EnFileTest;
using IOLibTest::g_ramDrive;
using IOLibTest::ReadAll;

namespace {
// Not atomic: where a second thread may raise it, the test joins that thread before reading the
// value.
int g_callbacks = 0;
void CountCallback() { ++g_callbacks; }
}  // namespace

TEST_F(EnFileTest, SeekOriginsAndClamping) {
    // Byte i holds the value i, so a byte read from the file tells the position it came from.
    for (int i = 0; i < 100; ++i) hundred[static_cast<size_t>(i)] = static_cast<char>(i);
    CEnFile file;
    ASSERT_EQ(file.OpenFromBuffer(hundred.data(), 100), 1);
    const struct {
        // Origin 2 subtracts the offset from the size: 5 gives 100 - 5 = 95, and -10 gives 110,
        // which is cut to 100. This is the opposite sign to fseek. Origin 1 adds to the current
        // position, so 3 - 5 = -2 becomes 0.
        int start, offset, origin, expected;
    } rows[] = {
        {0, 5, 2, 95},    // a distance back from the end
        {0, -10, 2, 100}, // clamped to the size
        {3, -5, 1, 0},    // clamped to 0
        {10, 7, 1, 17},  {0, 42, 0, 42}, {0, 500, 0, 100}, {0, -1, 0, 0},
        {20, 5, 9, 20},  // unknown origin: no move
    };
    for (const auto& r : rows) {
        // Sets a known start, which matters for origin 1 and for the unknown origin that must
        // leave the position alone.
        file.Seek(r.start, 0);
        // The result is 1 even when the target was clamped or the origin is unknown, so callers
        // learn the real position only from GetPos.
        EXPECT_EQ(file.Seek(r.offset, r.origin), 1);
        EXPECT_EQ(file.GetPos(), r.expected) << r.start << " " << r.offset << " " << r.origin;
    }
    file.Seek(95, 0);
    char c = 0;
    // Reads one byte to show that the data follows the reported position and not only the number.
    EXPECT_EQ(file.Read(&c, 1, 1), 1);
    EXPECT_EQ(c, 95);
}

TEST_F(EnFileTest, ReadCountsWholeElements) {
    CEnFile file;
    ASSERT_EQ(file.OpenFromBuffer(hundred.data(), 100), 1);
    char buffer[16];
    file.Seek(90, 0);
    // The 10 bytes left hold two whole elements of 4. The 2 spare bytes are consumed as well, so
    // the position ends at 100 and not at 98.
    EXPECT_EQ(file.Read(buffer, 4, 3), 2);  // 10 bytes left
    EXPECT_EQ(file.GetPos(), 100);
    EXPECT_TRUE(file.Eof());
    EXPECT_EQ(file.Read(buffer, 4, 3), 0);
    // A zero element size, a negative count and a null buffer each give 0 instead of failing
    // harder.
    EXPECT_EQ(file.Read(buffer, 0, 3), 0);
    EXPECT_EQ(file.Read(buffer, 4, -1), 0);
    EXPECT_EQ(file.Read(nullptr, 1, 1), 0);
}

TEST_F(EnFileTest, EofRightAfterOpeningAnEmptyFile) {
    CEnFile file;
    ASSERT_EQ(file.OpenFromBuffer("", 0), 1);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetSize(), 0);
    // True without any read before it, unlike feof in the C library, which needs a read to hit the
    // end first.
    EXPECT_TRUE(file.Eof());
}

TEST_F(EnFileTest, ClosedFileAnswersLikeTheFakeStream) {
    CEnFile file;
    char buffer[4];
    EXPECT_FALSE(file.IsOpen());
    EXPECT_STREQ(file.FullName(), "FAKE");
    EXPECT_TRUE(file.IsReadOnly());
    // Close tells whether there was something to close: 0 here, and 1 further down for an open
    // file.
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(file.Read(buffer, 1, 4), 0);
    EXPECT_EQ(file.Write("abcd", 1, 4), 0);
    EXPECT_EQ(file.Seek(1, 0), 0);
    EXPECT_EQ(file.GetPos(), 0);
    EXPECT_EQ(file.GetSize(), 0);
    EXPECT_TRUE(file.Eof());
    EXPECT_EQ(file.GetStream(), nullptr);
    // The text writers report failure as -1, while Write above reports 0 elements.
    EXPECT_EQ(file.PutChar('a'), -1);
    EXPECT_EQ(file.PutString("a"), -1);
    EXPECT_EQ(file.Printf("%d", 1), -1);
    // A marker value: a failed GetFileTime must leave its outputs untouched.
    unsigned int t = 7;
    EXPECT_EQ(file.GetFileTime(&t, &t, &t), 0);
    EXPECT_EQ(t, 7u);

    ASSERT_EQ(file.OpenFromBuffer(hundred.data(), 100), 1);
    EXPECT_STREQ(file.FullName(), "BUFFER");
    EXPECT_EQ(file.Write("abcd", 1, 4), 0);  // memory blocks are read only
    EXPECT_EQ(file.Close(), 1);
    EXPECT_EQ(file.Close(), 0);
    EXPECT_STREQ(file.FullName(), "FAKE");
}

TEST_F(EnFileTest, ModeStringsChooseTextOrBinary) {
    g_ramDrive->files.push_back({"a.txt", "abc"});
    const struct {
        const char* mode;
        // Text is the default, even for an empty mode. A b in either case selects binary, unless a
        // t is there too, so "rbt" is text.
        bool text;
    } rows[] = {{"r", true}, {"rt", true}, {"rb", false}, {"RB", false}, {"rbt", true}, {"", true}, {"rT", true}};
    for (const auto& r : rows) {
        CEnFile file;
        ASSERT_EQ(file.Open("a.txt", r.mode), 1) << r.mode;
        EXPECT_EQ(file.IsTextFile(), r.text) << r.mode;
    }
}

TEST_F(EnFileTest, EleventhOpenFailsCleanly) {
    FakeArchives::Archive& data = archives.AddArchive("Data.mix");
    data.entries["Data\\Cars.dat"] = "cars";
    CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);

    CEnFile files[CEnFile::kNumCaches];
    // The same entry can be open many times at once; each file takes its own cache and its own
    // reader until the pool is used up.
    for (CEnFile& f : files) ASSERT_EQ(f.Open("Data\\Cars.dat", "rb"), 1);
    EXPECT_EQ(data.openEntries, CEnFile::kNumCaches);

    CEnFile eleventh;
    EXPECT_EQ(eleventh.Open("Data\\Cars.dat", "rb"), 0);
    EXPECT_FALSE(eleventh.IsOpen());
    // A memory block needs a cache as well, so it is refused for the same reason.
    EXPECT_EQ(eleventh.OpenFromBuffer(hundred.data(), 100), 0);
    EXPECT_EQ(data.openEntries, CEnFile::kNumCaches);  // no reader left behind
    char c;
    // After the failed open the object behaves like a closed one and can be tried again.
    EXPECT_EQ(eleventh.Read(&c, 1, 1), 0);
    EXPECT_TRUE(eleventh.Eof());

    // Closing any file lends its cache to the next open.
    files[3].Close();
    ASSERT_EQ(eleventh.Open("Data\\Cars.dat", "rb"), 1);
    EXPECT_EQ(ReadAll(eleventh), "cars");
    // A neighbour still reads its whole content, so handing the freed cache to another file did
    // not disturb it.
    EXPECT_EQ(ReadAll(files[4]), "cars");
}

TEST_F(EnFileTest, OpenWithoutCachePoolFails) {
    // The fixture has already allocated the pool; this takes it away again while no file is open.
    CEnFile::FreeStaticResources();
    ASSERT_FALSE(CEnFile::IsStaticResourcesAllocated());
    CEnFile file;
    EXPECT_EQ(file.OpenFromBuffer(hundred.data(), 100), 0);
    CEnFile::AllocStaticResources();
    EXPECT_TRUE(CEnFile::IsStaticResourcesAllocated());
    // The same object opens once the pool is back, so the earlier failure left nothing behind in
    // it.
    EXPECT_EQ(file.OpenFromBuffer(hundred.data(), 100), 1);
}

TEST_F(EnFileTest, FreeingIsRefusedWhileAFileIsOpen) {
    CEnFile file;
    ASSERT_EQ(file.OpenFromBuffer(hundred.data(), 100), 1);
    // The call returns nothing, so a refusal shows only in the state: the pool is still there, the
    // archives were not reset, and the open file still reads correctly.
    CEnFile::FreeStaticResources();
    EXPECT_TRUE(CEnFile::IsStaticResourcesAllocated());
    EXPECT_EQ(archives.resets, 0);
    EXPECT_EQ(ReadAll(file), hundred);
    file.Close();
    CEnFile::FreeStaticResources();
    EXPECT_FALSE(CEnFile::IsStaticResourcesAllocated());
}

TEST_F(EnFileTest, LoadingCallbackCountsBytesOnTheInstallingThreadOnly) {
    g_callbacks = 0;
    std::string big(20000, 'b');
    CEnFile file;
    ASSERT_EQ(file.OpenFromBuffer(big.data(), static_cast<int>(big.size())), 1);
    std::vector<char> buffer(big.size());
    // Installing the callback also ties it to the calling thread, and only reads made on that
    // thread are counted.
    CEnFile::SetLoadingCallback(&CountCallback);
    CEnFile::EnableCallback(true);

    EXPECT_EQ(file.Read(buffer.data(), 1, 4096), 4096);
    // Exactly 4096 bytes do not fire; the count has to go above that.
    EXPECT_EQ(g_callbacks, 0);
    EXPECT_EQ(file.Read(buffer.data(), 1, 1), 1);  // 4097 since the last call
    EXPECT_EQ(g_callbacks, 1);
    // One element of 4097 bytes: bytes are counted, not elements. The count began again after the
    // last call, so this read alone crosses the limit.
    EXPECT_EQ(file.Read(buffer.data(), 4097, 1), 1);
    EXPECT_EQ(g_callbacks, 2);

    // Another thread's reads are not counted.
    std::thread other([&] {
        // A read of 10000 bytes is far above the limit and would raise the counter if this thread
        // were counted.
        file.Seek(0, 0);
        EXPECT_EQ(file.Read(buffer.data(), 1, 10000), 10000);
    });
    // The file is shared without a lock, so the other thread must be finished before this one uses
    // it again.
    other.join();
    EXPECT_EQ(g_callbacks, 2);

    // Disabled: counted but not called; enabling starts the count again.
    CEnFile::EnableCallback(false);
    file.Seek(0, 0);
    file.Read(buffer.data(), 1, 5000);
    EXPECT_EQ(g_callbacks, 2);
    CEnFile::EnableCallback(true);
    file.Seek(0, 0);
    // If the 5000 bytes read while disabled had been kept, the total would be 9096 and the
    // callback would fire. With the count started again, 4096 is just not enough.
    file.Read(buffer.data(), 1, 4096);
    EXPECT_EQ(g_callbacks, 2);
}

TEST_F(EnFileTest, CallbackInstalledOnAnotherThreadFiresThereOnly) {
    g_callbacks = 0;
    std::string big(10000, 'b');
    CEnFile file;
    ASSERT_EQ(file.OpenFromBuffer(big.data(), static_cast<int>(big.size())), 1);
    std::vector<char> buffer(big.size());
    // Called on the main thread, yet it holds for the callback that the loader thread installs:
    // the switch is not tied to a thread.
    CEnFile::EnableCallback(true);
    std::thread loader([&] {
        CEnFile::SetLoadingCallback(&CountCallback);
        // One byte above the limit, so a single read on the installing thread fires once.
        file.Read(buffer.data(), 1, 4097);
    });
    loader.join();
    EXPECT_EQ(g_callbacks, 1);
    file.Seek(0, 0);
    // Enough bytes to fire, but this thread did not install the callback.
    file.Read(buffer.data(), 1, 5000);
    EXPECT_EQ(g_callbacks, 1);
}

TEST(CEnFileNames, RamDriveKeys) {
    const struct {
        const char* name;
        // The key begins after the last colon, and one slash directly behind it is dropped:
        // "a:\b:c.dat" becomes "c.dat". Slashes inside the rest keep their direction.
        const char* key;
    } rows[] = {
        {"Data\\x.dat", "Data\\x.dat"}, {"dvd:\\Data\\x.dat", "Data\\x.dat"}, {"dvd:/Data/x.dat", "Data/x.dat"},
        {"dvd:Data\\x.dat", "Data\\x.dat"}, {"a:\\b:c.dat", "c.dat"},       {"", ""},
    };
    for (const auto& r : rows) EXPECT_STREQ(CEnFile::RamDriveKey(r.name), r.key) << r.name;
    // The comparison ignores the device prefix, letter case and the direction of slashes, but the
    // whole name must match: a shorter name that is only a beginning does not count.
    EXPECT_TRUE(CEnFile::IsSameFileName("Data\\x.dat", "dvd:\\DATA\\X.DAT"));
    EXPECT_TRUE(CEnFile::IsSameFileName("dvd:\\Data\\x.dat", "Data/x.dat"));
    EXPECT_FALSE(CEnFile::IsSameFileName("Data\\x.dat", "Data\\x.da"));
    EXPECT_FALSE(CEnFile::IsSameFileName("Data\\x.dat", "Other\\x.dat"));
}

TEST_F(EnFileTest, RamDriveServesEveryFormOfTheName) {
    g_ramDrive->files.push_back({"Data\\x.dat", "from memory"});
    for (const char* name : {"dvd:\\Data\\x.dat", "DATA\\X.DAT", "Data\\x.dat", "Data/x.dat", "host:Data\\x.dat"}) {
        CEnFile file;
        // Archives only is asked for, yet the RAM drive answers: for reads it comes before the
        // sources that the priority chooses between.
        ASSERT_EQ(file.Open(name, "rb", CEnFile::eAP_MixOnly), 1) << name;
        EXPECT_EQ(ReadAll(file), "from memory") << name;
        EXPECT_TRUE(file.IsReadOnly());
    }
    EXPECT_TRUE(archives.log.empty());  // no archive was asked
}

TEST_F(EnFileTest, RamDriveIsSkippedWhenAskedOrIncomplete) {
    FakeArchives::Archive& data = archives.AddArchive("Data.mix");
    data.entries["Data\\x.dat"] = "from archive";
    g_ramDrive->files.push_back({"Data\\x.dat", "from memory"});
    CEnFile file;
    // The fourth argument leaves the RAM drive out, although it holds the file.
    ASSERT_EQ(file.Open("Data\\x.dat", "rb", CEnFile::eAP_MixOnly, true), 1);
    EXPECT_EQ(ReadAll(file), "from archive");

    // An entry that is not complete counts as missing, so the search goes on to the archive
    // instead of giving out partial data.
    g_ramDrive->files[0].complete = false;
    ASSERT_EQ(file.Open("Data\\x.dat", "rb", CEnFile::eAP_MixOnly), 1);
    EXPECT_EQ(ReadAll(file), "from archive");
}

TEST_F(EnFileTest, ArchiveNameVariantsWithLanguage) {
    // Each row: the entries the archive holds; the entry that must be opened.
    const struct {
        // Each entry holds its own name as content, so reading it back tells which variant was
        // opened. In the row with an empty language, the two entries in the ENG folder are present
        // but must be passed over.
        Strings entries;
        const char* language;
        const char* opened;
    } rows[] = {
        {{"Data\\WII\\ENG\\Cars.dat", "Data\\WII\\Cars.dat", "Data\\ENG\\Cars.dat", "Data\\Cars.dat"}, "ENG", "Data\\WII\\ENG\\Cars.dat"},
        {{"Data\\WII\\Cars.dat", "Data\\ENG\\Cars.dat", "Data\\Cars.dat"}, "ENG", "Data\\WII\\Cars.dat"},
        {{"Data\\ENG\\Cars.dat", "Data\\Cars.dat"}, "ENG", "Data\\ENG\\Cars.dat"},
        {{"Data\\Cars.dat"}, "ENG", "Data\\Cars.dat"},
        {{"Data\\WII\\ENG\\Cars.dat", "Data\\ENG\\Cars.dat", "Data\\Cars.dat"}, "", "Data\\Cars.dat"},
        {{"Data\\WII\\Cars.dat", "Data\\Cars.dat"}, "", "Data\\WII\\Cars.dat"},
    };
    for (const auto& r : rows) {
        FakeArchives layer;
        CEnFile::SetMixerArchives(&layer);
        FakeArchives::Archive& data = layer.AddArchive("Data.mix");
        for (const std::string& e : r.entries) data.entries[e] = e;
        CEnFile::SetLanguageDirectory(r.language);
        CEnFile file;
        ASSERT_EQ(file.Open("Data\\Cars.dat", "rb", CEnFile::eAP_MixOnly), 1) << r.opened;
        EXPECT_EQ(ReadAll(file), r.opened);
        // The open reader belongs to the row's archive layer, so it is closed while that layer
        // still exists.
        file.Close();
    }
    // The last row's layer no longer exists, so the fixture's own is put back.
    CEnFile::SetMixerArchives(&archives);
}

TEST_F(EnFileTest, ArchiveLookupOrder) {
    CEnFile::SetLanguageDirectory("ENG");
    archives.AddArchive("Data.mix").entries["Data\\Cars.dat"] = "cars";
    CEnFile file;
    // The device is stripped first. Cached archives are asked for the language name and the plain
    // name; as neither is found, the covering archive Data.mix is fetched. Inside it all four
    // variants are tried in order, WII with language first, until the last one fits.
    ASSERT_EQ(file.Open("dvd:\\Data\\Cars.dat", "rb", CEnFile::eAP_MixOnly), 1);
    EXPECT_EQ(archives.log, (Strings{"find Data\\ENG\\Cars.dat", "find Data\\Cars.dat", "lib Data.mix",
                                     "entry Data\\WII\\ENG\\Cars.dat", "entry Data\\WII\\Cars.dat",
                                     "entry Data\\ENG\\Cars.dat", "entry Data\\Cars.dat"}));

    // Now cached: the language variant is found in the cache first.
    archives.log.clear();
    archives.AddArchive("Lang.mix").entries["Data\\ENG\\Cars.dat"] = "eng cars";
    // The name Lang.mix does not cover the Data folder, so the search would never fetch it by
    // itself. Fetching it here puts it in the cache, where its content can be found.
    archives.GetLib("Lang.mix");
    archives.log.clear();
    // The first "find" now succeeds, so no archive is fetched. The entries stop at the third
    // variant because that one exists, and the plain name in Data.mix is never reached.
    ASSERT_EQ(file.Open("Data\\Cars.dat", "rb", CEnFile::eAP_MixOnly), 1);
    EXPECT_EQ(ReadAll(file), "eng cars");
    EXPECT_EQ(archives.log, (Strings{"find Data\\ENG\\Cars.dat", "entry Data\\WII\\ENG\\Cars.dat",
                                     "entry Data\\WII\\Cars.dat", "entry Data\\ENG\\Cars.dat"}));
}

TEST_F(EnFileTest, CoveringArchivesFromDeepestToTop) {
    CEnFile file;
    // No archive exists, so every candidate is asked for. Each step drops the last part of the
    // path and adds .mix to the folder that remains.
    EXPECT_EQ(file.Open("Data\\Cars\\Trucks\\Default.dat", "rb", CEnFile::eAP_MixOnly), 0);
    EXPECT_EQ(archives.log, (Strings{"find Data\\Cars\\Trucks\\Default.dat", "lib Data\\Cars\\Trucks.mix",
                                     "lib Data\\Cars.mix", "lib Data.mix"}));
    archives.log.clear();
    // The name is looked up with its slashes as given, but archive names are built with
    // backslashes.
    EXPECT_EQ(file.Open("Data/Cars/Default.dat", "rb", CEnFile::eAP_MixOnly), 0);
    EXPECT_EQ(archives.log, (Strings{"find Data/Cars/Default.dat", "lib Data\\Cars.mix", "lib Data.mix"}));
    archives.log.clear();
    EXPECT_EQ(file.Open("Default.dat", "rb", CEnFile::eAP_MixOnly), 0);
    EXPECT_EQ(archives.log, (Strings{"find Default.dat"}));  // no directory: no candidate
}

TEST_F(EnFileTest, AllowedListRestrictsCoveringArchives) {
    g_ramDrive->files.push_back({"mixfiles.lst", "data\\cars.mix\r\n"});
    // The list comes from the RAM drive here. Its names are stored in upper case, while the
    // archive is later asked for as Data\Cars.mix, so matching must ignore case.
    CEnFile::LoadValidLibs("mixfiles.lst");
    ASSERT_EQ(CEnFile::GetNumValidLibs(), 1);
    EXPECT_STREQ(CEnFile::GetValidLib(0), "DATA\\CARS.MIX");
    archives.AddArchive("Data\\Cars.mix").entries["Data\\Cars\\Trucks\\Default.dat"] = "truck";

    CEnFile file;
    // Without a list, Data\Cars\Trucks.mix would be tried first. It is not listed, so it is passed
    // over without a request and the search goes straight to Data\Cars.mix.
    ASSERT_EQ(file.Open("Data\\Cars\\Trucks\\Default.dat", "rb", CEnFile::eAP_MixOnly), 1);
    EXPECT_EQ(ReadAll(file), "truck");
    EXPECT_EQ(archives.log, (Strings{"find Data\\Cars\\Trucks\\Default.dat", "lib Data\\Cars.mix",
                                     "entry Data\\Cars\\Trucks\\WII\\Default.dat", "entry Data\\Cars\\Trucks\\Default.dat"}));
}

TEST_F(EnFileTest, ValidLibsListIsBounded) {
    std::string list;
    for (int i = 0; i < 40; ++i) list += "lib" + std::to_string(i) + ".mix\r\n";
    // One overlong name and a run of separators in front of 40 names: 41 names in all, more than
    // the list can hold.
    list = std::string(300, 'a') + "\n\t\r\n" + list;
    g_ramDrive->files.push_back({"mixfiles.lst", list});
    CEnFile::LoadValidLibs("mixfiles.lst");
    ASSERT_EQ(CEnFile::GetNumValidLibs(), CEnFile::kMaxLibs);
    // A name is cut to 63 characters rather than refused, and the rest of it does not turn up as a
    // second name. The separators behind it add no empty names, so LIB0.MIX is next.
    EXPECT_EQ(std::string(CEnFile::GetValidLib(0)), std::string(63, 'A'));
    EXPECT_STREQ(CEnFile::GetValidLib(1), "LIB0.MIX");
    // The long name takes index 0, so the last slot, 31, holds lib30; lib31 to lib39 are dropped.
    // Indexes outside the list give null.
    EXPECT_STREQ(CEnFile::GetValidLib(31), "LIB30.MIX");
    EXPECT_EQ(CEnFile::GetValidLib(32), nullptr);
    EXPECT_EQ(CEnFile::GetValidLib(-1), nullptr);

    // Last name without a line end; tabs and zero bytes between names.
    g_ramDrive->files[0].bytes = std::string("one.mix\t\0two.mix\0\0three.mix", 27);
    // The new content is 27 bytes, and its length is passed because a string built from a literal
    // alone would end at the first zero byte. Loading replaces the old list, so the count is 3 and
    // not 35.
    CEnFile::LoadValidLibs("mixfiles.lst");
    ASSERT_EQ(CEnFile::GetNumValidLibs(), 3);
    EXPECT_STREQ(CEnFile::GetValidLib(1), "TWO.MIX");
    EXPECT_STREQ(CEnFile::GetValidLib(2), "THREE.MIX");

    // A missing list empties it.
    CEnFile::LoadValidLibs("missing.lst");
    EXPECT_EQ(CEnFile::GetNumValidLibs(), 0);
}

TEST_F(EnFileTest, LanguageDirectoryMustBeABareName) {
    CEnFile::SetLanguageDirectory("ENG");
    // A range loop over a braced list needs one type for all elements, so the nullptr has to be
    // cast.
    for (const char* bad : {static_cast<const char*>(".."), ".", "a\\b", "a/b", "dvd:", static_cast<const char*>(nullptr)}) {
        CEnFile::SetLanguageDirectory(bad);
        // A refused value keeps the earlier one instead of clearing the language.
        EXPECT_STREQ(CEnFile::GetLanguageDirectory(), "ENG");
    }
    // A name that is too long is refused as a whole, not cut like the names in the archive list.
    CEnFile::SetLanguageDirectory(std::string(300, 'L').c_str());
    EXPECT_STREQ(CEnFile::GetLanguageDirectory(), "ENG");
    CEnFile::SetLanguageDirectory("FRA");
    EXPECT_STREQ(CEnFile::GetLanguageDirectory(), "FRA");
}

// A writable open under archives only runs the archive search (and caches the covering
// archive) but never opens an entry, and never looks in the RAM drive.
TEST_F(EnFileTest, ArchivesAreNeverUsedForWriting) {
    IOLibTest::FakeArchives::Archive& data = archives.AddArchive("Data.mix");
    data.entries["Data\\Cars.dat"] = "cars";
    g_ramDrive->files.push_back({"Data\\Cars.dat", "memory"});
    // An upper case W counts as writing too, and so does a plus sign behind any of these letters.
    for (const char* mode : {"wb", "r+b", "W", "a+"}) {
        CEnFile file;
        EXPECT_EQ(file.Open("nosuchdevice:\\Data\\Cars.dat", mode, CEnFile::eAP_MixOnly), 0) << mode;
    }
    // The first open finds nothing cached and fetches Data.mix. The three later ones find it in
    // the cache, so each adds just one "find" line.
    EXPECT_EQ(archives.log, (std::vector<std::string>{"find Data\\Cars.dat", "lib Data.mix", "find Data\\Cars.dat",
                                                       "find Data\\Cars.dat", "find Data\\Cars.dat"}));
    EXPECT_EQ(data.openEntries, 0);
    EXPECT_EQ(g_ramDrive->lookups, 0);
}

TEST_F(EnFileTest, UnknownPriorityFindsNothing) {
    archives.AddArchive("Data.mix").entries["Data\\Cars.dat"] = "cars";
    CEnFile file;
    // The archive does hold this file, so the failure comes from the priority value, which selects
    // no source.
    EXPECT_EQ(file.Open("Data\\Cars.dat", "rb", static_cast<CEnFile::EAccessPriority>(7)), 0);
    EXPECT_EQ(file.Open(nullptr, "rb"), 0);
    EXPECT_EQ(file.Open("", "rb"), 0);
}

TEST_F(EnFileTest, CreatedInstancesAreReleased) {
    CEnFile* file = CreateEnFileInstance();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->OpenFromBuffer(hundred.data(), 100), 1);
    file->Release();  // closes and frees; the cache is free again
    CEnFile files[CEnFile::kNumCaches];
    // All kNumCaches opens can succeed only if Release gave its cache back; one lost cache would
    // make the last of them fail.
    for (CEnFile& f : files) EXPECT_EQ(f.OpenFromBuffer(hundred.data(), 100), 1);
}

// Before the file layer's caches exist an open fails, and it must not make the default RAM
// drive on its way: that drive would stay in the place of the one a later set-up installs
// through its factory, and every file of that drive would be missing.
TEST(EnFileWithoutCaches, ARefusedOpenLeavesNoDriveInTheWayOfALaterFactory) {
    // Uses no fixture, because a fixture would allocate the caches. It relies on earlier tests
    // having freed them and stops at once if they have not.
    ASSERT_FALSE(CEnFile::IsStaticResourcesAllocated()) << "an earlier test left the file layer set up";
    CEnFile early;
    EXPECT_EQ(early.Open("Data\\Later.txt", "rb"), 0);

    // The factory must be in place before the drive is first made. The pointer comparison below
    // then shows that the drive in use is the factory's and not one left by the refused open.
    CEnFile::SetRamDriveFactory(&IOLibTest::MakeRamDrive);
    CEnFile::AllocStaticResources();
    EXPECT_EQ(CEnFile::GetRamDrive(), g_ramDrive);
    CEnFile::FreeStaticResources();
    // The factory and the pointer are global, so both are cleared to keep later tests from
    // starting with this drive.
    CEnFile::SetRamDriveFactory(nullptr);
    g_ramDrive = nullptr;
}

/*
 * Drives CEnFile against plain files in a temporary host folder and checks both which source an
 * open picks and which bytes end up on disk. The fixture makes a recording host file system the
 * default one; the tests read and write through CEnFile and then look into the folder directly to
 * see what was stored. Archives and the RAM drive are fakes whose logs and counters show which
 * sources were asked. The language, access priority, archive layer and default file system are
 * global settings, so tests that point one at a local object point it back at the fixture's object
 * afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "IOLib/CEnFile.h"
#include "IOLib/CFileWrapper.h"
#include "IOLib/IoErrorCallback.h"
#include "tests/IOLib/EnFileFakes.h"
#include "tests/IOLib/HostFolderFileSystem.h"
#include "tests/Support/TempDir.h"

using IOLibTest::HostFolderFileSystem;
using IOLibTest::g_ramDrive;
using IOLibTest::ReadAll;
using Strings = std::vector<std::string>;

namespace {

// Global because the error callback is a plain function pointer with no room for context. It keeps
// its content between tests, so a test clears it before installing RecordIoError.
Strings g_ioErrors;
void RecordIoError(const char* text) { g_ioErrors.push_back(text); }

// Plain files come from a host folder through the default file system.
class EnFilePlainTest : public IOLibTest::EnFileTest {
protected:
    void SetUp() override {
        EnFileTest::SetUp();
        CFileWrapper::SetDefaultFileSystem(&fs);
    }
    // The default file system pointer refers to the member fs, so it has to be cleared here,
    // before the fixture object and fs with it are destroyed.
    void TearDown() override {
        EnFileTest::TearDown();
        CFileWrapper::SetDefaultFileSystem(nullptr);
    }
    // The names opened for reading, in order.
    Strings ReadOpens() const {
        // Failed attempts are in fs.opens too, which is what lets a test read off the whole search
        // order from an open that found nothing.
        Strings names;
        for (const auto& o : fs.opens) {
            if (o.mode == NOX::GFILEOPENMODE_READ) names.push_back(o.name);
        }
        return names;
    }

    TestSupport::TempDir dir;
    // Built from dir.Path(), so dir must stay declared before fs: members are initialised in
    // declaration order.
    HostFolderFileSystem fs{dir.Path()};
};

// Index order is search order, and the index is also the bit number used in the rows below.
// Variants 0 and 2 contain the language folder, so they take part only while a language is set.
const char* const kVariants[] = {"Data/WII/ENG/Cars.dat", "Data/WII/Cars.dat", "Data/ENG/Cars.dat", "Data/Cars.dat"};

}  // namespace

TEST_F(EnFilePlainTest, NameVariantsPickTheFirstThatExists) {
    // Bit i of present: variant i exists, holding its own name as a marker.
    const struct {
        // For example 0xD is binary 1101, so variants 0, 2 and 3 exist. With no language only 1
        // and 3 are tried; 1 is missing, so 3 is opened. With 0x5 only 0 and 2 exist, and without
        // a language nothing is found.
        int present;
        const char* language;
        const char* opened;
    } rows[] = {
        {0xF, "ENG", "Data/WII/ENG/Cars.dat"}, {0xE, "ENG", "Data/WII/Cars.dat"}, {0xC, "ENG", "Data/ENG/Cars.dat"},
        {0x8, "ENG", "Data/Cars.dat"},         {0xD, "", "Data/Cars.dat"},        {0xA, "", "Data/WII/Cars.dat"},
        {0x5, "", nullptr},
    };
    for (const auto& r : rows) {
        // A fresh folder for each row, so files written for an earlier row cannot satisfy this
        // one. The file object is declared after treeFs and is therefore destroyed, and closed,
        // before the file system it reads from.
        TestSupport::TempDir tree;
        HostFolderFileSystem treeFs(tree.Path());
        CFileWrapper::SetDefaultFileSystem(&treeFs);
        for (int i = 0; i < 4; ++i) {
            if (r.present & (1 << i)) tree.WriteFile(kVariants[i], kVariants[i]);
        }
        CEnFile::SetLanguageDirectory(r.language);
        CEnFile file;
        const int opened = file.Open("Data\\Cars.dat", "rb", CEnFile::eAP_FileOnly);
        if (r.opened) {
            ASSERT_EQ(opened, 1) << r.present;
            EXPECT_EQ(ReadAll(file), r.opened);
        } else {
            EXPECT_EQ(opened, 0) << r.present;
        }
    }
    // The last treeFs is gone by now, and the default pointer would otherwise still refer to it.
    CFileWrapper::SetDefaultFileSystem(&fs);
}

TEST_F(EnFilePlainTest, NameVariantsAreTriedInOrder) {
    CEnFile file;
    CEnFile::SetLanguageDirectory("ENG");
    // The folder is empty, so the open runs through every variant before giving up and the log
    // shows the complete order.
    EXPECT_EQ(file.Open("Data\\Cars.dat", "rb", CEnFile::eAP_FileOnly), 0);
    EXPECT_EQ(ReadOpens(), (Strings{"Data\\WII\\ENG\\Cars.dat", "Data\\WII\\Cars.dat", "Data\\ENG\\Cars.dat", "Data\\Cars.dat"}));

    fs.opens.clear();
    CEnFile::SetLanguageDirectory("");
    // The device prefix stays in front of each variant; WII goes in just before the file name.
    // Without a language four attempts shrink to two.
    EXPECT_EQ(file.Open("dvd:\\Data\\Cars.dat", "rb", CEnFile::eAP_FileOnly), 0);
    EXPECT_EQ(ReadOpens(), (Strings{"dvd:\\Data\\WII\\Cars.dat", "dvd:\\Data\\Cars.dat"}));
    EXPECT_TRUE(archives.log.empty());
}

TEST_F(EnFilePlainTest, AccessPrioritiesChooseBetweenFilesAndArchives) {
    // Which sources hold Data\Cars.dat: a plain file "file", an archive entry "mix".
    const struct {
        // The two sources hold different text, so the content read back tells which one served the
        // open.
        bool file, mix;
        CEnFile::EAccessPriority priority;
        const char* expected;  // null: not found
    } rows[] = {
        {true, true, CEnFile::eAP_MixOnly, "mix"},       {true, false, CEnFile::eAP_MixOnly, nullptr},
        {true, true, CEnFile::eAP_FileOnly, "file"},     {false, true, CEnFile::eAP_FileOnly, nullptr},
        {true, true, CEnFile::eAP_FileThenMix, "file"},  {false, true, CEnFile::eAP_FileThenMix, "mix"},
        {true, true, CEnFile::eAP_MixThenFile, "mix"},   {true, false, CEnFile::eAP_MixThenFile, "file"},
        {false, false, CEnFile::eAP_MixThenFile, nullptr},
    };
    for (const auto& r : rows) {
        TestSupport::TempDir tree;
        HostFolderFileSystem treeFs(tree.Path());
        CFileWrapper::SetDefaultFileSystem(&treeFs);
        IOLibTest::FakeArchives layer;
        // The layer is local to the row, so an archive cached for one row is unknown to the next.
        CEnFile::SetMixerArchives(&layer);
        if (r.file) tree.WriteFile("Data/Cars.dat", "file");
        if (r.mix) layer.AddArchive("Data.mix").entries["Data\\Cars.dat"] = "mix";

        // Given to Open, and as the default.
        for (bool asDefault : {false, true}) {
            // In the first pass the default is FileThenMix, so a row such as MixOnly can pass only
            // if the argument overrides the default. In the second pass eAP_Default hands the
            // choice to the row's priority.
            CEnFile::SetAccessPriority(asDefault ? r.priority : CEnFile::eAP_FileThenMix);
            CEnFile file;
            const int opened = file.Open("Data\\Cars.dat", "rb", asDefault ? CEnFile::eAP_Default : r.priority);
            SCOPED_TRACE(std::to_string(r.priority) + (asDefault ? " default" : " given"));
            if (r.expected) {
                ASSERT_EQ(opened, 1);
                EXPECT_EQ(ReadAll(file), r.expected);
            } else {
                EXPECT_EQ(opened, 0);
                EXPECT_FALSE(file.IsOpen());
            }
        }
    }
    // Both settings still point at objects that died with the last row.
    CEnFile::SetMixerArchives(&archives);
    CFileWrapper::SetDefaultFileSystem(&fs);
}

TEST_F(EnFilePlainTest, RewritingWithLessDataLeavesNoOldTail) {
    dir.WriteFile("save.dat", "a long old content");
    {
        CEnFile file;
        ASSERT_EQ(file.Open("save.dat", "wb", CEnFile::eAP_FileOnly), 1);
        EXPECT_FALSE(file.IsReadOnly());
        // The "w" mode empties the file at the open itself, before anything is written.
        EXPECT_EQ(file.GetSize(), 0);
        EXPECT_EQ(file.Write("new", 1, 3), 3);
        // Readable in the same open, exactly the new bytes.
        EXPECT_EQ(ReadAll(file), "new");
    }
    // The block above has ended, so the file is closed and its data has reached the host folder.
    EXPECT_EQ(dir.ReadFile("save.dat"), "new");
    CEnFile file;
    ASSERT_EQ(file.Open("save.dat", "rb"), 1);
    EXPECT_EQ(ReadAll(file), "new");
}

TEST_F(EnFilePlainTest, ReadWriteModeKeepsTheOldTail) {
    dir.WriteFile("save.dat", "0123456789");
    {
        CEnFile file;
        ASSERT_EQ(file.Open("save.dat", "r+b"), 1);
        EXPECT_EQ(file.GetSize(), 10);
        // Two bytes replace "01" at the start; the other eight of the ten stay, unlike after a
        // "wb" open.
        EXPECT_EQ(file.Write("ab", 1, 2), 2);
    }
    EXPECT_EQ(dir.ReadFile("save.dat"), "ab23456789");
    // A writable open of a missing file creates it.
    CEnFile file;
    ASSERT_EQ(file.Open("new.dat", "r+b"), 1);
    EXPECT_EQ(file.Write("xyz", 1, 3), 3);
    file.Close();
    EXPECT_EQ(dir.ReadFile("new.dat"), "xyz");
}

// A writable open follows the lookup order like a read. Archives never give a writable
// file: with archives only it finds nothing and leaves the plain file alone (a "w" does not
// empty it); with archives first the covering archive is still looked for and cached. The
// RAM drive is never asked.
TEST_F(EnFilePlainTest, WritesFollowTheLookupOrder) {
    const struct {
        CEnFile::EAccessPriority priority;
        // When true the default is FileThenMix, which alone would open the plain file, so the
        // first row's failure shows that the argument decides.
        bool given;            // passed to Open, else set as the default
        bool opened;
        bool archiveSearched;  // the covering archive was looked for
    } rows[] = {
        {CEnFile::eAP_MixOnly, true, false, true},     {CEnFile::eAP_MixOnly, false, false, true},
        {CEnFile::eAP_FileOnly, true, true, false},    {CEnFile::eAP_FileThenMix, true, true, false},
        {CEnFile::eAP_MixThenFile, true, true, true},  {CEnFile::eAP_MixThenFile, false, true, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.priority) + (r.given ? " given" : " default"));
        IOLibTest::FakeArchives layer;
        CEnFile::SetMixerArchives(&layer);
        layer.AddArchive("Data.mix").entries["Data\\Cars.dat"] = "mix";
        // The drive holds the same name as the plain file and the archive, so a lookup by mistake
        // would find something and be counted.
        g_ramDrive->files.assign({{"Data\\Cars.dat", "memory"}});
        g_ramDrive->lookups = 0;
        // Written again for each row, since a row that opens the file leaves "plain" in it.
        dir.WriteFile("Data/Cars.dat", "old content");
        CEnFile::SetAccessPriority(r.given ? CEnFile::eAP_FileThenMix : r.priority);
        {
            CEnFile file;
            EXPECT_EQ(file.Open("Data\\Cars.dat", "wb", r.given ? r.priority : CEnFile::eAP_Default), r.opened ? 1 : 0);
            EXPECT_EQ(file.IsOpen(), r.opened);
            if (file.IsOpen()) {
                EXPECT_EQ(file.Write("plain", 1, 5), 5);
            }
        }
        EXPECT_EQ(dir.ReadFile("Data/Cars.dat"), r.opened ? "plain" : "old content");
        const auto has = [&](const std::string& line) {
            return std::find(layer.log.begin(), layer.log.end(), line) != layer.log.end();
        };
        EXPECT_EQ(has("lib Data.mix"), r.archiveSearched);
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix "entry ": no archive entry was even tried.
        for (const std::string& line : layer.log) EXPECT_NE(line.rfind("entry ", 0), 0u) << line;
        EXPECT_EQ(g_ramDrive->lookups, 0);
        // Once cached, the archive serves the next read without another search.
        if (r.archiveSearched) {
            CEnFile reader;
            // The last argument skips the RAM drive, which would otherwise answer with "memory"
            // before the archive is asked.
            EXPECT_EQ(reader.Open("Data\\Cars.dat", "rb", CEnFile::eAP_MixOnly, true), 1);
            EXPECT_EQ(ReadAll(reader), "mix");
            // The single "lib" line comes from the writable open; the read added none.
            EXPECT_EQ(std::count(layer.log.begin(), layer.log.end(), "lib Data.mix"), 1);
        }
    }
    CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
    CEnFile::SetMixerArchives(&archives);
}

// With plain files first, a writable open that no plain file can take falls back to the
// archive search, which finds nothing writable.
TEST_F(EnFilePlainTest, WriteThatNoPlainFileTakesSearchesTheArchives) {
    archives.AddArchive("Data.mix").entries["Data\\Cars.dat"] = "mix";
    // A file named Data prevents a folder of that name, so Data/Cars.dat cannot be created and the
    // plain open fails.
    dir.WriteFile("Data", "a file where a folder would be");
    CEnFile file;
    EXPECT_EQ(file.Open("Data\\Cars.dat", "wb", CEnFile::eAP_FileThenMix), 0);
    EXPECT_NE(std::find(archives.log.begin(), archives.log.end(), "lib Data.mix"), archives.log.end());
    EXPECT_EQ(dir.ReadFile("Data"), "a file where a folder would be");
}

TEST_F(EnFilePlainTest, WritesLandAtTheReportedPosition) {
    std::string content(70000, '.');
    dir.WriteFile("big.dat", content);
    CEnFile file;
    ASSERT_EQ(file.Open("big.dat", "r+b"), 1);
    char buffer[10];
    ASSERT_EQ(file.Read(buffer, 1, 10), 10);  // the cache read a whole block ahead
    // The reported position is 10, while the block read ahead has moved the underlying file
    // further. The write must go to bytes 10 to 13, which leaves the position at 14.
    EXPECT_EQ(file.Write("WXYZ", 1, 4), 4);
    EXPECT_EQ(file.GetPos(), 14);
    file.Seek(8, 0);
    // Bytes 8 to 15 cover both edges of the write: two old dots, the four new bytes, two old dots.
    // They also show that the cache does not return the content from before the write.
    ASSERT_EQ(file.Read(buffer, 1, 8), 8);
    EXPECT_EQ(std::string(buffer, 8), "..WXYZ..");
    file.Close();
    content.replace(10, 4, "WXYZ");
    EXPECT_EQ(dir.ReadFile("big.dat"), content);
}

TEST_F(EnFilePlainTest, TruncateCutsAtThePosition) {
    dir.WriteFile("t.dat", "0123456789");
    CEnFile file;
    ASSERT_EQ(file.Open("t.dat", "r+b"), 1);
    file.Seek(4, 0);
    // There is no length argument: the position 4 becomes the new size, so bytes 4 to 9 are
    // dropped.
    EXPECT_EQ(file.Truncate(), 1);
    EXPECT_EQ(file.GetSize(), 4);
    file.Close();
    EXPECT_EQ(dir.ReadFile("t.dat"), "0123");

    ASSERT_EQ(file.Open("t.dat", "rb"), 1);
    EXPECT_EQ(file.Truncate(), 0);  // read-only
}

TEST_F(EnFilePlainTest, AllowedListIsReadFromPlainFilesOnly) {
    dir.WriteFile("mixfiles.lst", "Data\\Cars.mix\r\nData.mix\r\n");
    archives.AddArchive("mixfiles.lst");  // never consulted
    CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);
    // The list loads although the default priority is archives only, so loading does not follow
    // that default. Names are stored in upper case, and the two characters of a line end produce
    // no empty name between them.
    CEnFile::LoadValidLibs("mixfiles.lst");
    ASSERT_EQ(CEnFile::GetNumValidLibs(), 2);
    EXPECT_STREQ(CEnFile::GetValidLib(0), "DATA\\CARS.MIX");
    EXPECT_STREQ(CEnFile::GetValidLib(1), "DATA.MIX");
    EXPECT_TRUE(archives.log.empty());
    EXPECT_EQ(fs.openFiles, 0);  // the list file was closed
}

TEST_F(EnFilePlainTest, ClosingReleasesTheEngineFile) {
    dir.WriteFile("a.dat", "abc");
    CEnFile* file = CreateEnFileInstance();
    ASSERT_EQ(file->Open("a.dat", "rb"), 1);
    EXPECT_EQ(fs.openFiles, 1);
    EXPECT_NE(file->GetStream(), nullptr);
    // Both accessors give the same underlying file.
    EXPECT_EQ(file->GetStream(), file->GetRWHandle());
    EXPECT_STREQ(file->FullName(), "a.dat");
    // Takes the place of both Close and delete, so the pointer must not be used afterwards.
    file->Release();
    EXPECT_EQ(fs.openFiles, 0);
}

TEST_F(EnFilePlainTest, ShortPlainReadIsReportedAsAnInputError) {
    dir.WriteFile("a.dat", "0123456789");
    g_ramDrive->files.push_back({"m.dat", "0123456789"});
    g_ioErrors.clear();
    // The callback is global and has to be reset at the end, or errors in later tests would still
    // be recorded here.
    g_pIoErrorCallback = &RecordIoError;
    char buffer[32];
    CEnFile file;
    ASSERT_EQ(file.Open("a.dat", "rb"), 1);
    EXPECT_EQ(file.Read(buffer, 1, 32), 10);  // the end of a file is no error
    // No Close comes between the two opens: an open on an object already in use replaces its file.
    ASSERT_EQ(file.Open("m.dat", "rb"), 1);
    EXPECT_EQ(file.Read(buffer, 1, 32), 10);
    EXPECT_TRUE(g_ioErrors.empty());

    fs.extraSize = 100;  // the device claims more than it delivers
    ASSERT_EQ(file.Open("a.dat", "rb"), 1);
    // The 32 bytes asked for now lie within the claimed size, so getting only 10 is a failed read
    // rather than the end of the file. One read gives exactly one report.
    EXPECT_EQ(file.Read(buffer, 1, 32), 10);
    EXPECT_EQ(g_ioErrors, (Strings{""}));
    g_pIoErrorCallback = nullptr;
}

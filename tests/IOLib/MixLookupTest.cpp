// The archive branch of the game file object's lookup, over archive files in a folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "HostFolderFileSystem.h"
#include "IOLib/CEnFile.h"
#include "IOLib/CFileWrapper.h"
#include "IOLib/CMixerArchives.h"
#include "IOLib/CMixerFileSystem.h"
#include "IOLib/CMixerRTLib.h"
#include "IOLib/IoErrorCallback.h"
#include "MixTestArchives.h"
#include "tests/Support/TempDir.h"

using MixTest::Bytes;

namespace {

// These tests check which archives a game file open tries, in what order, and which of them stay
// cached. Each test writes archives into a temporary folder, opens names through CEnFile, and
// compares the text read and the list of archive files opened on the way. The folder's file system
// records the opens and counts the open files, which shows when the cache answered without the
// disc. The archive cache, allowed list and priority are static, so SetUp and TearDown must put
// them into a known state around every test.
class MixLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lookup alone, over a folder: no archive-aware file system installed.
        CEnFile::SetMixerFileSystemFactory(nullptr);
        // The previous default is kept so TearDown can restore it; the folder file system dies
        // with the fixture and must not remain the default.
        m_savedFs = CFileWrapper::GetDefaultFileSystem();
        CFileWrapper::SetDefaultFileSystem(&fs);
        CEnFile::AllocStaticResources();
        CEnFile::SetMixerArchives(&CMixerArchives::Instance());
        CEnFile::SetLanguageDirectory("");
        CEnFile::LoadValidLibs(nullptr);
        CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);
    }
    void TearDown() override {
        CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
        CEnFile::LoadValidLibs(nullptr);
        CEnFile::FreeStaticResources();
        // Cached archives hold files open on the folder file system, so they are dropped before
        // the default is switched back.
        CMixerRTLib::ResetCache();
        CEnFile::SetMixerArchives(&CMixerArchives::Instance());
        CFileWrapper::SetDefaultFileSystem(m_savedFs);
        CEnFile::SetMixerFileSystemFactory(&CMixerFileSystem::Create);
    }

    // An archive file in the folder holding the given entries, packed or not.
    void WriteArchive(const std::string& path, const std::vector<MixTest::Entry>& entries) {
        std::vector<uint8_t> bytes = MixTest::Build(entries);
        tree.WriteFile(path, std::string(bytes.begin(), bytes.end()));
    }

    // Gives the whole text of a file, or a marker that no test entry contains when the open fails.
    // The string is cut to the count actually read, so a short read shows up as a mismatch.
    std::string ReadWhole(const char* name, CEnFile::EAccessPriority priority = CEnFile::eAP_Default) {
        std::unique_ptr<CEnFile> file(new CEnFile());
        if (!file->Open(name, "rb", priority)) return "<not found>";
        std::string text(size_t(file->GetSize()), '\0');
        text.resize(size_t(file->Read(&text[0], 1, int(text.size()))));
        return text;
    }

    // The names of the archive files asked for, in order, including those that were not there,
    // since failed opens are recorded too.
    std::vector<std::string> ArchiveOpens() const {
        std::vector<std::string> names;
        for (const auto& o : fs.opens)
            if (o.name.size() > 4 && o.name.compare(o.name.size() - 4, 4, ".mix") == 0) names.push_back(o.name);
        return names;
    }

    TestSupport::TempDir tree;
    // Built from the path of tree, so it has to stay declared after it.
    IOLibTest::HostFolderFileSystem fs{tree.Path()};
    NOX::IFileSystem* m_savedFs = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(MixLookupTest, SearchesTheCoveringArchivesFromTheClosestOut) {
    EXPECT_EQ(ReadWhole("Data\\Cars\\Trucks\\Default.dat"), "<not found>");
    EXPECT_EQ(ArchiveOpens(), (Names{"Data\\Cars\\Trucks.mix", "Data\\Cars.mix", "Data.mix"}));

    WriteArchive("Data.mix", {{"Data\\Cars\\Trucks\\Default.dat", Bytes("outer"), CMixWriter::kPacked}});
    EXPECT_EQ(ReadWhole("Data\\Cars\\Trucks\\Default.dat"), "outer");
    // Data.mix is cached by the read above and would answer first, hiding the closer archive
    // written next.
    CMixerRTLib::ResetCache();

    WriteArchive("Data/Cars.mix", {{"Data\\Cars\\Trucks\\Default.dat", Bytes("inner"), CMixWriter::kPlain}});
    fs.opens.clear();
    EXPECT_EQ(ReadWhole("Data\\Cars\\Trucks\\Default.dat"), "inner");
    // The search stops at the first archive that holds the entry, so Data.mix is not tried.
    EXPECT_EQ(ArchiveOpens(), (Names{"Data\\Cars\\Trucks.mix", "Data\\Cars.mix"}));
}

TEST_F(MixLookupTest, AllowedListRestrictsTheArchivesTried) {
    // The list is in capitals and still matches the name "Data\\Cars.mix" that the lookup builds.
    tree.WriteFile("mixfiles.lst", "DATA\\CARS.MIX\r\n");
    CEnFile::LoadValidLibs("mixfiles.lst");
    ASSERT_EQ(CEnFile::GetNumValidLibs(), 1);
    WriteArchive("Data/Cars/Trucks.mix", {{"Data\\Cars\\Trucks\\Default.dat", Bytes("trucks"), CMixWriter::kPlain}});
    WriteArchive("Data.mix", {{"Data\\Cars\\Trucks\\Default.dat", Bytes("data"), CMixWriter::kPlain}});
    fs.opens.clear();

    // Trucks.mix and Data.mix both hold the entry but are not on the list. Only Cars.mix is tried,
    // and it does not exist yet.
    EXPECT_EQ(ReadWhole("Data\\Cars\\Trucks\\Default.dat"), "<not found>");
    EXPECT_EQ(ArchiveOpens(), (Names{"Data\\Cars.mix"}));

    WriteArchive("Data/Cars.mix", {{"Data\\Cars\\Trucks\\Default.dat", Bytes("cars"), CMixWriter::kPacked}});
    EXPECT_EQ(ReadWhole("Data\\Cars\\Trucks\\Default.dat"), "cars");
}

TEST_F(MixLookupTest, EntriesAreFoundWhateverTheSpelling) {
    WriteArchive("Data/Cars.mix", {{"Data\\Cars\\Globals.dat", Bytes("globals"), CMixWriter::kPacked}});
    for (const char* name : {"Data\\Cars\\Globals.dat", "DATA/CARS/GLOBALS.DAT", "data\\cars\\globals.dat",
                             "dvd:\\Data\\Cars\\Globals.dat"})
        EXPECT_EQ(ReadWhole(name), "globals") << name;
}

TEST_F(MixLookupTest, CachedArchivesAreSearchedBeforeTheDisc) {
    WriteArchive("Data.mix", {{"Data\\Cars\\Globals.dat", Bytes("from data"), CMixWriter::kPlain},
                              {"Data\\Top.dat", Bytes("top"), CMixWriter::kPlain}});
    WriteArchive("Data/Cars.mix", {{"Data\\Cars\\Globals.dat", Bytes("from cars"), CMixWriter::kPlain}});
    // This read is here to bring Data.mix into the cache.
    EXPECT_EQ(ReadWhole("Data\\Top.dat"), "top");
    fs.opens.clear();
    // On an empty cache the closer Cars.mix would win. The cache comes before the order of the
    // folders, so the answer depends on what was read earlier.
    EXPECT_EQ(ReadWhole("Data\\Cars\\Globals.dat"), "from data") << "the cached archive holds it";
    EXPECT_EQ(ArchiveOpens(), Names{});

    // Asking for a cached archive again, in any letter case, does not reach the disc.
    CMixerRTLib* lib = CMixerRTLib::GetLib("DATA.MIX");
    ASSERT_TRUE(lib);
    // The cached archive keeps the spelling it was first opened with.
    EXPECT_STREQ(lib->GetName(), "Data.mix");
    EXPECT_EQ(ArchiveOpens(), Names{});
}

TEST_F(MixLookupTest, FifthArchiveClosesTheOldestUnusedOrIsRefused) {
    const char* dirs[] = {"A", "B", "C", "D", "E"};
    for (const char* d : dirs) {
        std::string name = std::string(d) + "\\x.dat";
        WriteArchive(std::string(d) + ".mix", {{name, Bytes(std::string("in ") + d), CMixWriter::kPlain}});
    }
    // Four archives, each with an entry held open.
    std::vector<std::unique_ptr<CEnFile>> open;
    for (int i = 0; i < 4; ++i) {
        open.push_back(std::make_unique<CEnFile>());
        ASSERT_EQ(open.back()->Open((std::string(dirs[i]) + "\\x.dat").c_str(), "rb"), 1);
    }
    EXPECT_EQ(CMixerRTLib::s_iNumChachedLib, 4);
    EXPECT_EQ(ReadWhole("E\\x.dat"), "<not found>") << "all four archives are in use";
    EXPECT_EQ(CMixerRTLib::s_iNumChachedLib, 4);
    // Four files for four archives: entries being read add no open files of their own.
    EXPECT_EQ(fs.openFiles, 4) << "the refused archive's file is closed again";

    // Once B's entry is closed, B goes and E comes in.
    open[1].reset();
    EXPECT_EQ(ReadWhole("E\\x.dat"), "in E");
    ASSERT_EQ(CMixerRTLib::s_iNumChachedLib, 4);
    // The archives behind B move up one place, so A, B, C, D becomes A, C, D, E.
    EXPECT_STREQ(CMixerRTLib::s_apoCache[1]->GetName(), "C.mix");
    EXPECT_STREQ(CMixerRTLib::s_apoCache[3]->GetName(), "E.mix");
}

TEST_F(MixLookupTest, ReportsANameNoArchiveCovers) {
    // Static because the callback is a lambda without captures and could not reach an ordinary
    // local.
    static std::string s_report;
    s_report.clear();
    g_pIoErrorCallback = [](const char* text) { s_report = text; };
    EXPECT_EQ(ReadWhole("Data\\Nowhere.dat"), "<not found>");
    g_pIoErrorCallback = nullptr;
    EXPECT_EQ(s_report, "Data\\Nowhere.dat");
}

TEST_F(MixLookupTest, DamagedArchiveIsNotUsed) {
    std::vector<uint8_t> bytes = MixTest::Build({{"Data\\x.dat", Bytes("x"), CMixWriter::kPlain}});
    // The number stored at byte 8 is made 1000 larger than the archive's real length, so the two
    // no longer agree.
    Host::StoreBE32(bytes.data() + 8, uint32_t(bytes.size() + 1000));
    tree.WriteFile("Data.mix", std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(ReadWhole("Data\\x.dat"), "<not found>");
    // The rejected archive takes no place in the cache, and its file is closed again.
    EXPECT_EQ(CMixerRTLib::s_iNumChachedLib, 0);
    EXPECT_EQ(fs.openFiles, 0);
}

}  // namespace

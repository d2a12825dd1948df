/*
 * Tests which archives the four-slot cache of CMixerRTLib keeps and which it closes when room is
 * needed, either for a fifth archive or in the shared record pools. The fixture builds small
 * archives in memory, adds them to the cache and opens readers on their entries. An open reader
 * protects its archive, and reading stamps it, so a test steers the choice by when it reads and
 * which readers it closes. After each test the pools must be full again.
 */
#include <gtest/gtest.h>

#include <memory>

#include "IOLib/CFilesHolder.h"
#include "IOLib/CMixerRTLib.h"
#include "IOLib/CMixerWrapper.h"
#include "MixTestArchives.h"

using MixTest::Build;
using MixTest::Bytes;
using MixTest::OpenInMemory;

namespace {

class MixCacheTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Readers go first because they hold entries of cached archives open. The counts are
        // checked after the reset, when no archive should hold a record any more.
        m_readers.clear();
        CMixerRTLib::ResetCache();
        EXPECT_EQ(CMixerRTLib::s_iNumChachedLib, 0);
        EXPECT_EQ(CMixerRTLib::s_oFilesInfoMng.GetFreeCount(), CMixerRTLib::kEntryNodes);
        EXPECT_EQ(CFilesHolder::s_oFilesList.GetFreeCount(), CFilesHolder::kFileNodes);
        EXPECT_EQ(CFilesHolder::s_oDirsList.GetFreeCount(), CFilesHolder::kDirNodes);
    }

    // A cached archive named name holding one entry "Data\x.dat".
    CMixerRTLib* AddArchive(const char* name) {
        // Each archive's bytes sit in their own heap vector, so that vector object stays in place
        // when m_archives grows.
        m_archives.push_back(std::make_unique<std::vector<uint8_t>>(
            Build({{"Data\\x.dat", Bytes(std::string("from ") + name), CMixWriter::kPlain}})));
        CMixerRTLib* lib = MixTest::OpenRaw(*m_archives.back(), name);
        // A refused library still belongs to the caller and is closed here. Tests see nullptr for
        // a failed open and for a refusal alike.
        if (lib && !CMixerRTLib::AddToCache(lib)) {
            CMixerRTLib::Close(lib);
            return nullptr;
        }
        return lib;
    }

    // Opens a reader on the archive's entry and keeps it open; reading stamps the archive.
    CMixerWrapper* OpenEntry(CMixerRTLib* lib, bool read, const char* entry = "Data\\x.dat") {
        // The reader belongs to m_readers; the returned pointer is good until the test erases or
        // clears it.
        m_readers.push_back(std::make_unique<CMixerWrapper>(entry, lib, lib->GetEntry(entry)));
        EXPECT_TRUE(m_readers.back()->IsOpen());
        if (read) {
            char c;
            m_readers.back()->StreamRead(&c, 1);
        }
        return m_readers.back().get();
    }

    // Names come in slot order, so comparing them also checks that the slots move up after a
    // removal.
    std::vector<std::string> CachedNames() const {
        std::vector<std::string> names;
        for (int i = 0; i < CMixerRTLib::s_iNumChachedLib; ++i) names.push_back(CMixerRTLib::s_apoCache[i]->GetName());
        return names;
    }

    std::vector<std::unique_ptr<std::vector<uint8_t>>> m_archives;
    std::vector<std::unique_ptr<CMixerWrapper>> m_readers;
};

using Names = std::vector<std::string>;

TEST_F(MixCacheTest, FifthArchiveClosesTheUnusedOneWithTheOldestStamp) {
    CMixerRTLib* a = AddArchive("A.mix");
    CMixerRTLib* b = AddArchive("B.mix");
    CMixerRTLib* c = AddArchive("C.mix");
    CMixerRTLib* d = AddArchive("D.mix");
    ASSERT_TRUE(a && b && c && d);
    // Read C, then B, then A, each through a reader that is closed again; D is never read.
    for (CMixerRTLib* lib : {c, b, a}) {
        OpenEntry(lib, true);
        m_readers.clear();
    }
    EXPECT_EQ(a->GetOpenEntries(), 0);
    EXPECT_EQ(d->GetLastUse(), 0u);

    CMixerRTLib* e = AddArchive("E.mix");
    ASSERT_TRUE(e);
    EXPECT_EQ(CachedNames(), (Names{"A.mix", "B.mix", "C.mix", "E.mix"})) << "never read: stamp 0 goes first";
    // Without this read E would have stamp 0 itself and would be the one to go when F arrives.
    OpenEntry(e, true);
    m_readers.clear();
    ASSERT_TRUE(AddArchive("F.mix"));
    EXPECT_EQ(CachedNames(), (Names{"A.mix", "B.mix", "E.mix", "F.mix"})) << "C was read longest ago";
}

// C and D are both unused with stamp 0; the expected names show that the one in the earlier slot
// goes.
TEST_F(MixCacheTest, ArchivesWithOpenEntriesStay) {
    CMixerRTLib* a = AddArchive("A.mix");
    CMixerRTLib* b = AddArchive("B.mix");
    ASSERT_TRUE(AddArchive("C.mix"));
    ASSERT_TRUE(AddArchive("D.mix"));
    OpenEntry(a, false);  // open, never read: stamp 0 but in use
    OpenEntry(b, true);
    ASSERT_TRUE(AddArchive("E.mix"));
    EXPECT_EQ(CachedNames(), (Names{"A.mix", "B.mix", "D.mix", "E.mix"}));
}

TEST_F(MixCacheTest, FifthArchiveIsRefusedWhenAllFourHaveOpenEntries) {
    for (const char* name : {"A.mix", "B.mix", "C.mix", "D.mix"}) {
        CMixerRTLib* lib = AddArchive(name);
        ASSERT_TRUE(lib);
        OpenEntry(lib, true);
    }
    // With a reader open on each archive there is nothing to free, and the failed attempt must
    // leave the cache as it was.
    EXPECT_EQ(CMixerRTLib::FreeHoldestUnusedLib(), 0);
    EXPECT_EQ(AddArchive("E.mix"), nullptr);
    EXPECT_EQ(CachedNames(), (Names{"A.mix", "B.mix", "C.mix", "D.mix"}));
    EXPECT_EQ(CMixerRTLib::s_apoCache[3]->GetName(), std::string("D.mix"));

    // Once a reader closes, its archive can make room.
    m_readers.erase(m_readers.begin() + 1);
    // The reader erased above was the second one, on B.mix, so B is the archive that makes room.
    ASSERT_TRUE(AddArchive("E.mix"));
    EXPECT_EQ(CachedNames(), (Names{"A.mix", "C.mix", "D.mix", "E.mix"}));
}

TEST_F(MixCacheTest, FreeingWithNothingCachedAnswers0) { EXPECT_EQ(CMixerRTLib::FreeHoldestUnusedLib(), 0); }

// Entry i goes into directory i % directories, so count must be at least directories for all of
// them to appear. The running number in the file name keeps the paths distinct.
std::vector<uint8_t> ManyEntries(int count, int directories) {
    CMixWriter writer;
    for (int i = 0; i < count; ++i) {
        char name[64];
        std::snprintf(name, sizeof(name), "Data\\D%03d\\F%05d.dat", i % directories, i);
        writer.AddFile(name, {uint8_t(i)}, CMixWriter::kPlain);
    }
    return writer.Build();
}

// Each row exceeds just one limit by one. The second needs kDirNodes to be below 300, or its 300
// entries could not spread over that many directories.
TEST_F(MixCacheTest, ArchiveLargerThanThePoolsIsRefused) {
    struct Row {
        const char* what;
        int entries, directories;
    } rows[] = {
        {"more entries than the record pools hold", int(CMixerRTLib::kEntryNodes) + 1, 10},
        {"more directories than the directory pool holds", 300, int(CFilesHolder::kDirNodes) + 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::vector<uint8_t> archive = ManyEntries(r.entries, r.directories);
        EXPECT_EQ(OpenInMemory(archive), nullptr);
    }
    const std::vector<uint8_t> fits = ManyEntries(int(CMixerRTLib::kEntryNodes), 256);
    MixTest::LibPtr lib = OpenInMemory(fits);
    ASSERT_TRUE(lib);
    // 6911 is 26 * 256 + 255, which puts this entry in D255. It exists if kEntryNodes is at least
    // 6912.
    EXPECT_TRUE(lib->GetEntry("Data\\D255\\F06911.dat"));
}

// Each archive fits by itself, but 5000 and 3000 entries together are more than the pools hold.
TEST_F(MixCacheTest, OpeningReleasesUnusedArchivesWhenThePoolsAreFull) {
    m_archives.push_back(std::make_unique<std::vector<uint8_t>>(ManyEntries(5000, 10)));
    CMixerRTLib* big = MixTest::OpenRaw(*m_archives.back(), "Big.mix");
    ASSERT_TRUE(big);
    ASSERT_TRUE(CMixerRTLib::AddToCache(big));
    const std::vector<uint8_t> second = ManyEntries(3000, 10);

    // In use: the second archive does not fit and is refused; the first stays.
    OpenEntry(big, false, "Data\\D000\\F00000.dat");
    EXPECT_EQ(OpenInMemory(second), nullptr);
    EXPECT_EQ(CachedNames(), (Names{"Big.mix"}));

    // Unused: it is released to make room.
    m_readers.clear();
    MixTest::LibPtr lib = OpenInMemory(second);
    EXPECT_TRUE(lib);
    // The big archive is gone, and the second was opened but never added to the cache.
    EXPECT_EQ(CMixerRTLib::s_iNumChachedLib, 0);
}

}  // namespace

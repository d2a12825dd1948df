// Flash files whose rewrite fails: the file system reports the failure and keeps or frees
// the slot as the flash keeps or lets go of the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/NAND/NANDFault.h"
#include "tests/Core/WIIFileSystemFixture.h"

namespace {

class WIIFileSystemFlashFaultTest : public CoreTest::WIIFileSystemTest {
protected:
    void TearDown() override {
        Host::NANDClearFaults();
        CoreTest::WIIFileSystemTest::TearDown();
    }
    // Opens every slot but the given number, reading a disc file; closes them at the end.
    void FillSlotsBut(int free) {
        for (int i = 0; i < NOX::CWIIFileSystem::MAXFILESYSTEMFILES - free; ++i) {
            NOX::GFile* f = NOX::fopen("a.bin", "rb");
            ASSERT_NE(f, nullptr);
            m_open.push_back(f);
        }
    }
    void CloseFilled() {
        for (NOX::GFile* f : m_open) EXPECT_EQ(NOX::fclose(f), 0);
        m_open.clear();
    }
    std::vector<NOX::GFile*> m_open;
};

}  // namespace

TEST_F(WIIFileSystemFlashFaultTest, AShortWriteFailsTheCloseFreesTheSlotAndKeepsTheOldFile) {
    m_disc.WriteFile("a.bin", "a");
    m_flash.WriteFile("GameSaveData", "old save");
    Start();
    FillSlotsBut(1);
    Host::NANDSetShortWrite(4);
    NOX::GFile* f = NOX::fopen("hdd:GameSaveData", NOX::GFILEOPENMODE_WRITE_SAVE);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(NOX::fwrite("new save", 1, 8, f), 4u);
    EXPECT_EQ(NOX::fclose(f), -1);
    EXPECT_EQ(m_flash.ReadFile("GameSaveData"), "old save");
    // The last slot is free again.
    NOX::GFile* again = NOX::fopen("hdd:GameSaveData", NOX::GFILEOPENMODE_READ);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(NOX::fclose(again), 0);
    CloseFilled();
}

TEST_F(WIIFileSystemFlashFaultTest, AFailedReplacementKeepsTheFileOpenForAnotherClose) {
    m_flash.WriteFile("GameSaveData", "old save");
    Start();
    Host::NANDSetFailingCloses(1);
    NOX::GFile* f = NOX::fopen("hdd:GameSaveData", NOX::GFILEOPENMODE_WRITE_SAVE);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(NOX::fwrite("new save", 1, 8, f), 8u);
    EXPECT_EQ(NOX::fclose(f), -1);
    EXPECT_EQ(m_flash.ReadFile("GameSaveData"), "old save");
    EXPECT_EQ(NOX::fclose(f), 0);
    EXPECT_EQ(m_flash.ReadFile("GameSaveData"), "new save");
}

// A commit that failed, then a good save of the same file, then the close of every file at
// shutdown: the failed commit's older contents are dropped, never put over the good save.
TEST_F(WIIFileSystemFlashFaultTest, AFailedCommitNeverReplacesALaterGoodSave) {
    const std::string failed = CoreTest::FilePattern(20000, 1);
    const std::string good = CoreTest::FilePattern(30000, 2);
    m_flash.WriteFile("GameSaveData", "old save");
    Start();

    Host::NANDSetFailingCloses(1);
    NOX::GFile* first = NOX::fopen("hdd:GameSaveData", NOX::GFILEOPENMODE_WRITE_SAVE);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(NOX::fwrite(failed.data(), 1, static_cast<u32>(failed.size()), first), failed.size());
    EXPECT_EQ(NOX::fclose(first), -1);  // left open for a retry
    EXPECT_EQ(m_flash.ReadFile("GameSaveData"), "old save");

    NOX::GFile* second = NOX::fopen("hdd:GameSaveData", NOX::GFILEOPENMODE_WRITE_SAVE);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(NOX::fwrite(good.data(), 1, static_cast<u32>(good.size()), second), good.size());
    EXPECT_EQ(NOX::fclose(second), 0);
    EXPECT_TRUE(m_flash.ReadFile("GameSaveData") == good);

    m_fs.Destroy();  // closes every file still open
    m_started = false;
    EXPECT_TRUE(m_flash.ReadFile("GameSaveData") == good) << "the failed commit replaced the good save";
}

// A retried close after a newer save drops the older contents and lets the file go; with
// no newer save in between, the retry still commits.
TEST_F(WIIFileSystemFlashFaultTest, ARetriedCloseCommitsOnlyWhileNoNewerSaveHappened) {
    m_flash.WriteFile("GameSaveData", "old save");
    m_flash.WriteFile("Other", "other");
    Start();
    Host::NANDSetFailingCloses(2);
    NOX::GFile* stale = NOX::fopen("hdd:GameSaveData", NOX::GFILEOPENMODE_WRITE_SAVE);
    NOX::GFile* kept = NOX::fopen("hdd:Other", NOX::GFILEOPENMODE_WRITE_SAVE);
    ASSERT_NE(stale, nullptr);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(NOX::fwrite("first", 1, 5, stale), 5u);
    EXPECT_EQ(NOX::fwrite("retried", 1, 7, kept), 7u);
    EXPECT_EQ(NOX::fclose(stale), -1);
    EXPECT_EQ(NOX::fclose(kept), -1);

    NOX::GFile* newer = NOX::fopen("hdd:GameSaveData", NOX::GFILEOPENMODE_WRITE_SAVE);
    ASSERT_NE(newer, nullptr);
    EXPECT_EQ(NOX::fwrite("second", 1, 6, newer), 6u);
    EXPECT_EQ(NOX::fclose(newer), 0);

    EXPECT_EQ(NOX::fclose(stale), -1);  // dropped, and the slot is free again
    EXPECT_EQ(m_flash.ReadFile("GameSaveData"), "second");
    EXPECT_EQ(NOX::fclose(stale), -1);  // no longer a file of this file system
    EXPECT_EQ(NOX::fclose(kept), 0);
    EXPECT_EQ(m_flash.ReadFile("Other"), "retried");
    // No pending copy is left beside the files.
    m_fs.Destroy();
    m_started = false;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_flash.Path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"GameSaveData", "Other"}));
}

// Flash files whose rewrite fails: the file system reports the failure and keeps or frees
// the slot as the flash keeps or lets go of the file.
#include <gtest/gtest.h>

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

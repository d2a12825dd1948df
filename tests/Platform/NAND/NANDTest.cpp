/*
 * Covers the everyday life of a flash file: create, open with an access code, read, write, seek
 * and close, plus the rules for names. The fixture gives each test an empty temporary folder as
 * the title's directory and starts the library on it. ReadAll and WriteAll go through a complete
 * open and close, so they show what a new reader would see, and a writer's data become visible
 * only at its close. Several tests also inspect the folder directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Platform/NAND/NAND.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Support/TempDir.h"

namespace {

class NANDTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings->flashDir = m_flash.Path();
        ASSERT_EQ(NANDInit(), NAND_RESULT_OK);
    }
    // Reads at most 256 bytes, enough for the short contents used here. Failures come back as
    // marker strings, so a comparison in the caller fails with a readable value.
    std::string ReadAll(const char* path) {
        NANDFileInfo info{};
        if (NANDOpen(path, &info, NAND_ACCESS_READ) != NAND_RESULT_OK) return "<missing>";
        char buf[256];
        s32 n = NANDRead(&info, buf, sizeof buf);
        NANDClose(&info);
        return n < 0 ? "<error>" : std::string(buf, static_cast<std::size_t>(n));
    }
    // The file must already exist, since opening for writing does not create it. Returns void
    // because the ASSERT macros leave the function with a plain return; a failure ends this helper
    // but not the calling test.
    void WriteAll(const char* path, const std::string& bytes, u8 access = NAND_ACCESS_WRITE) {
        NANDFileInfo info{};
        ASSERT_EQ(NANDOpen(path, &info, access), NAND_RESULT_OK) << path;
        ASSERT_EQ(NANDWrite(&info, bytes.data(), static_cast<u32>(bytes.size())), static_cast<s32>(bytes.size()));
        ASSERT_EQ(NANDClose(&info), NAND_RESULT_OK);
    }
    TestSupport::SettingsScope m_settings;
    TestSupport::TempDir m_flash;
};

}  // namespace

TEST_F(NANDTest, MissingFileIsMinus12UntilCreated) {
    NANDFileInfo info{};
    EXPECT_EQ(NANDOpen("GameSaveData", &info, NAND_ACCESS_READ), NAND_RESULT_NOEXISTS);
    // Write access does not create the file either; that takes NANDCreate, which in turn refuses a
    // name that exists.
    EXPECT_EQ(NANDOpen("GameSaveData", &info, NAND_ACCESS_WRITE), -12);
    EXPECT_EQ(NANDCreate("GameSaveData", NAND_PERM_OWNER_MASK, 0), NAND_RESULT_OK);
    EXPECT_EQ(NANDCreate("GameSaveData", NAND_PERM_OWNER_MASK, 0), NAND_RESULT_EXISTS);
    ASSERT_EQ(NANDOpen("GameSaveData", &info, NAND_ACCESS_READ), NAND_RESULT_OK);
    // Starts at 99 so that the length of 0 has to come from the call.
    u32 length = 99;
    EXPECT_EQ(NANDGetLength(&info, &length), NAND_RESULT_OK);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(NANDClose(&info), NAND_RESULT_OK);
    EXPECT_TRUE(std::filesystem::is_regular_file(m_flash.Join("GameSaveData")));
}

TEST_F(NANDTest, NewContentsAppearWhenTheWriterCloses) {
    ASSERT_EQ(NANDCreate("banner.bin", 0x30, 0), NAND_RESULT_OK);
    WriteAll("banner.bin", "old contents");

    NANDFileInfo writer{};
    ASSERT_EQ(NANDOpen("banner.bin", &writer, NAND_ACCESS_WRITE), NAND_RESULT_OK);
    ASSERT_EQ(NANDWrite(&writer, "new", 3), 3);
    NANDFileInfo reader{};
    ASSERT_EQ(NANDOpen("banner.bin", &reader, NAND_ACCESS_READ), NAND_RESULT_OK);
    char buf[32];
    // The new data go to a pending copy, so a reader opened while the writer is active still gets
    // all 12 bytes of "old contents".
    EXPECT_EQ(NANDRead(&reader, buf, sizeof buf), 12);  // still the old file
    EXPECT_EQ(ReadAll("banner.bin"), "old contents");
    ASSERT_EQ(NANDClose(&writer), NAND_RESULT_OK);
    // Rewritten with less data: the file ends where the new data end.
    EXPECT_EQ(ReadAll("banner.bin"), "new");
    // The reader was opened before the file was replaced, and its handle must still close normally
    // afterwards.
    EXPECT_EQ(NANDClose(&reader), NAND_RESULT_OK);
    // No pending copy is left beside it.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(m_flash.Path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(NANDTest, ReadWriteAccessStartsFromTheOldContents) {
    ASSERT_EQ(NANDCreate("data.bin", 0x30, 0), NAND_RESULT_OK);
    WriteAll("data.bin", "0123456789");
    NANDFileInfo info{};
    ASSERT_EQ(NANDOpen("data.bin", &info, NAND_ACCESS_RW), NAND_RESULT_OK);
    EXPECT_EQ(NANDSeek(&info, 4, NAND_SEEK_SET), 4);
    EXPECT_EQ(NANDWrite(&info, "ab", 2), 2);
    char buf[4] = {};
    // Reading and writing share one position: the write at 4 covers 4 and 5, so the read starts at
    // 6 and gets "67".
    EXPECT_EQ(NANDRead(&info, buf, 2), 2);
    EXPECT_EQ(std::string(buf, 2), "67");
    ASSERT_EQ(NANDClose(&info), NAND_RESULT_OK);
    EXPECT_EQ(ReadAll("data.bin"), "0123ab6789");
}

TEST_F(NANDTest, AccessCodesLimitWhatAFileDoes) {
    ASSERT_EQ(NANDCreate("a.bin", 0x30, 0), NAND_RESULT_OK);
    WriteAll("a.bin", "abc");
    NANDFileInfo info{};
    char c;
    ASSERT_EQ(NANDOpen("a.bin", &info, NAND_ACCESS_READ), NAND_RESULT_OK);
    EXPECT_EQ(NANDWrite(&info, "x", 1), NAND_RESULT_ACCESS);
    NANDClose(&info);
    // Codes without a known access are refused at the open: 0 asks for nothing and 4 lies outside
    // the accepted values.
    EXPECT_EQ(NANDOpen("a.bin", &info, 0), NAND_RESULT_INVALID);
    EXPECT_EQ(NANDOpen("a.bin", &info, 4), NAND_RESULT_INVALID);
    // A closed record does nothing.
    NANDFileInfo closed{};
    EXPECT_EQ(NANDRead(&closed, &c, 1), NAND_RESULT_INVALID);
    EXPECT_EQ(NANDClose(&closed), NAND_RESULT_INVALID);
    EXPECT_EQ(ReadAll("a.bin"), "abc");
    // Write access alone rewrites the file from nothing, even when nothing is written.
    ASSERT_EQ(NANDOpen("a.bin", &info, NAND_ACCESS_WRITE), NAND_RESULT_OK);
    EXPECT_EQ(NANDRead(&info, &c, 1), NAND_RESULT_ACCESS);
    // This close replaces the file with an empty pending copy, as no byte was written since the
    // open.
    NANDClose(&info);
    EXPECT_EQ(ReadAll("a.bin"), "");
}

TEST_F(NANDTest, SeekAnswersThePositionWithinTheFile) {
    ASSERT_EQ(NANDCreate("s.bin", 0x30, 0), NAND_RESULT_OK);
    WriteAll("s.bin", std::string(100, 'z'));
    NANDFileInfo info{};
    ASSERT_EQ(NANDOpen("s.bin", &info, NAND_ACCESS_READ), NAND_RESULT_OK);
    struct Case {
        s32 offset;
        s32 whence;
        s32 expected;
    } cases[] = {
        {10, NAND_SEEK_SET, 10}, {5, NAND_SEEK_CUR, 15},   {-10, NAND_SEEK_END, 90}, {0, NAND_SEEK_END, 100},
        {1, NAND_SEEK_END, -8},  {-1, NAND_SEEK_SET, -8},  {-200, NAND_SEEK_CUR, -8}, {0, 3, -8},
        {0, NAND_SEEK_SET, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(NANDSeek(&info, c.offset, c.whence), c.expected) << c.offset << "/" << c.whence;
    NANDClose(&info);
}

TEST_F(NANDTest, NamesStayInsideTheTitleDirectory) {
    char home[NAND_MAX_PATH];
    ASSERT_EQ(NANDGetCurrentDir(home), NAND_RESULT_OK);
    ASSERT_EQ(home[0], '/');
    std::string inHome = std::string(home) + "/Home.bin";
    // A plain prefix comparison would let this path through; the match has to end at a path
    // separator.
    std::string sibling = std::string(home) + "base/x.bin";  // shares the prefix, is not inside
    struct Case {
        std::string path;
        s32 expected;
    } cases[] = {
        {"plain.bin", NAND_RESULT_OK},
        {inHome, NAND_RESULT_OK},
        {sibling, NAND_RESULT_ACCESS},
        {"/shared2/sys/SYSCONF", NAND_RESULT_ACCESS},
        {"../other.bin", NAND_RESULT_ACCESS},
        {"sub/../../x.bin", NAND_RESULT_ACCESS},
        {"./x.bin", NAND_RESULT_ACCESS},
        {"..\\x.bin", NAND_RESULT_INVALID},
        {"dir/", NAND_RESULT_INVALID},
        {"a//b", NAND_RESULT_INVALID},
        {"", NAND_RESULT_INVALID},
        {".rr-pending-plain.bin", NAND_RESULT_INVALID},
        {"nodir/x.bin", NAND_RESULT_NOEXISTS},
    };
    for (const Case& c : cases) EXPECT_EQ(NANDCreate(c.path.c_str(), 0x30, 0), c.expected) << c.path;
    EXPECT_TRUE(std::filesystem::exists(m_flash.Join("plain.bin")));
    EXPECT_TRUE(std::filesystem::exists(m_flash.Join("Home.bin")));
    // The folder itself is a directory, not a file.
    NANDFileInfo info{};
    // The title's directory passes the name rules, so it has to be turned down for not being a
    // file.
    EXPECT_EQ(NANDOpen(home, &info, NAND_ACCESS_READ), NAND_RESULT_INVALID);
    EXPECT_EQ(NANDOpen(nullptr, &info, NAND_ACCESS_READ), NAND_RESULT_INVALID);
}

TEST_F(NANDTest, InitRemovesOnlyPendingCopiesNobodyOwns) {
    ASSERT_EQ(NANDCreate("keep.bin", 0x30, 0), NAND_RESULT_OK);
    // Written straight to the folder, since NANDCreate refuses this prefix.
    m_flash.WriteFile(".rr-pending-keep.bin-1-1", "left by a crash");
    NANDFileInfo open{};
    ASSERT_EQ(NANDOpen("keep.bin", &open, NAND_ACCESS_WRITE), NAND_RESULT_OK);
    ASSERT_EQ(NANDWrite(&open, "fresh", 5), 5);
    // Runs while the writer is open, so the sweep has to tell its pending copy from the planted
    // one; losing it would make the close below fail to deliver "fresh".
    ASSERT_EQ(NANDInit(), NAND_RESULT_OK);
    EXPECT_FALSE(std::filesystem::exists(m_flash.Join(".rr-pending-keep.bin-1-1")));
    ASSERT_EQ(NANDClose(&open), NAND_RESULT_OK);
    EXPECT_EQ(ReadAll("keep.bin"), "fresh");
}

TEST_F(NANDTest, TheFolderIsMadeWhenMissing) {
    // Changed after the fixture's NANDInit, so NANDCreate itself has to use the new setting and
    // make both missing levels.
    m_settings->flashDir = m_flash.Join("not/yet");
    EXPECT_EQ(NANDCreate("x.bin", 0x30, 0), NAND_RESULT_OK);
    EXPECT_TRUE(std::filesystem::exists(m_flash.Join("not/yet/x.bin")));
}

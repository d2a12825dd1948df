/*
 * Checks how flash space is counted against two limits, the title's own quota and the free space
 * of the whole system, and then covers deletion and the save banner. The fixture sets small limits
 * and an empty temporary folder, so files written straight into it give totals that can be worked
 * out by hand. The limits live in the shared settings, which tests change directly or reload from
 * the environment.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "Platform/NAND/NAND.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Support/TempDir.h"

namespace {

class NANDSpaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings->flashDir = m_flash.Path();
        m_settings->flashQuotaBlocks = 10;
        m_settings->flashQuotaInodes = 5;
        m_settings->flashFreeBlocks = 100;
        m_settings->flashFreeInodes = 50;
        ASSERT_EQ(NANDInit(), NAND_RESULT_OK);
    }
    TestSupport::SettingsScope m_settings;
    TestSupport::TempDir m_flash;
};

}  // namespace

TEST_F(NANDSpaceTest, FilesTakeWholeBlocksAndOneEntryEach) {
    // 1 byte and exactly 16 KB take one block each, 16 KB + 1 two; a folder one entry.
    m_flash.WriteFile("a.bin", "x");
    m_flash.WriteFile("b.bin", std::string(NAND_FSBLOCK_SIZE, 'b'));
    m_flash.WriteFile("sub/c.bin", std::string(NAND_FSBLOCK_SIZE + 1, 'c'));
    m_flash.WriteFile("empty.bin", "");
    u32 blocks = 0, inodes = 0;
    ASSERT_EQ(NANDGetAvailableArea(&blocks, &inodes), NAND_RESULT_OK);
    // 1 + 1 + 2 + 0 blocks are used; the empty file takes no block but does take an entry. Four
    // files and the folder sub make five entries, which uses up the quota.
    EXPECT_EQ(blocks, 10u - 4u);
    EXPECT_EQ(inodes, 5u - 5u);
    u32 bytes = 0;
    ASSERT_EQ(NANDFreeBlocks(&bytes, &inodes), NAND_RESULT_OK);
    // The configured free count is taken as the figure before these files, so their 4 blocks come
    // off it, and the answer is in bytes, not blocks.
    EXPECT_EQ(bytes, (100u - 4u) * NAND_FSBLOCK_SIZE);
    EXPECT_EQ(inodes, 50u - 5u);
    EXPECT_EQ(NANDGetAvailableArea(nullptr, &inodes), NAND_RESULT_INVALID);
    EXPECT_EQ(NANDFreeBlocks(&bytes, nullptr), NAND_RESULT_INVALID);
}

TEST_F(NANDSpaceTest, CheckReportsEveryLimitThatWouldBePassed) {
    m_flash.WriteFile("old.bin", std::string(3 * NAND_FSBLOCK_SIZE, 'o'));  // 3 blocks, 1 entry used
    struct Case {
        unsigned quotaBlocks, quotaInodes, freeBlocks, freeInodes;
        // With 3 blocks and 1 entry in use, a quota of 10 and 5 leaves exactly 7 and 4; asking for
        // 8 or 5 passes it. Nine free blocks leave 6, too few for 7. In the row with limits of 2
        // and 1, use already exceeds the block limits, so what is left must not wrap round to a
        // huge unsigned number.
        u32 blocks, inodes, answer;
    } cases[] = {
        {10, 5, 100, 50, 7, 4, 0},
        {10, 5, 100, 50, 8, 4, NAND_CHECK_HOME_NOSPACE},
        {10, 5, 100, 50, 7, 5, NAND_CHECK_HOME_NOINODE},
        {10, 5, 9, 50, 7, 4, NAND_CHECK_SYS_NOSPACE},
        {10, 5, 100, 4, 1, 4, NAND_CHECK_SYS_NOINODE},
        {2, 1, 2, 1, 1, 1, NAND_CHECK_HOME_NOSPACE | NAND_CHECK_HOME_NOINODE | NAND_CHECK_SYS_NOSPACE |
                               NAND_CHECK_SYS_NOINODE},
        {10, 5, 100, 50, 0, 0, 0},
    };
    for (const Case& c : cases) {
        m_settings->flashQuotaBlocks = c.quotaBlocks;
        m_settings->flashQuotaInodes = c.quotaInodes;
        m_settings->flashFreeBlocks = c.freeBlocks;
        m_settings->flashFreeInodes = c.freeInodes;
        // A value that no row expects, so an answer of 0 has to be written by the call. The limits
        // changed above take effect without another NANDInit.
        u32 answer = 0xDEAD;
        ASSERT_EQ(NANDCheck(c.blocks, c.inodes, &answer), NAND_RESULT_OK);
        EXPECT_EQ(answer, c.answer) << c.blocks << " blocks, " << c.inodes << " entries";
    }
    EXPECT_EQ(NANDCheck(1, 1, nullptr), NAND_RESULT_INVALID);
}

TEST_F(NANDSpaceTest, QuotaComesFromTheEnvironment) {
    setenv("RR_FLASH_BLOCKS", "77", 1);
    setenv("RR_FLASH_INODES", "9", 1);
    setenv("RR_FLASH_FREE_BLOCKS", "not a number", 1);
    Host::ReloadSettings();
    EXPECT_EQ(Host::GetSettings().flashQuotaBlocks, 77u);
    EXPECT_EQ(Host::GetSettings().flashQuotaInodes, 9u);
    // Text that is not a number leaves this setting as it is in a fresh Host::Settings().
    EXPECT_EQ(Host::GetSettings().flashFreeBlocks, Host::Settings().flashFreeBlocks);
    // The environment belongs to the whole process, so the variables are removed before another
    // reload could read them.
    unsetenv("RR_FLASH_BLOCKS");
    unsetenv("RR_FLASH_INODES");
    unsetenv("RR_FLASH_FREE_BLOCKS");
}

TEST_F(NANDSpaceTest, DeleteRemovesFilesAndFoldersButNothingOpenOrOutside) {
    m_flash.WriteFile("GameSaveData", "data");
    m_flash.WriteFile("sub/deep/x.bin", "x");
    char home[NAND_MAX_PATH];
    ASSERT_EQ(NANDGetCurrentDir(home), NAND_RESULT_OK);

    NANDFileInfo open{};
    ASSERT_EQ(NANDOpen("sub/deep/x.bin", &open, NAND_ACCESS_READ), NAND_RESULT_OK);
    // One open file holds back its own deletion and that of a folder two levels above it.
    EXPECT_EQ(NANDDelete("sub"), NAND_RESULT_BUSY);
    EXPECT_EQ(NANDDelete("sub/deep/x.bin"), NAND_RESULT_BUSY);
    ASSERT_EQ(NANDClose(&open), NAND_RESULT_OK);

    struct Case {
        std::string path;
        s32 expected;
    } cases[] = {
        {std::string(home) + "/GameSaveData", NAND_RESULT_OK},
        {"GameSaveData", NAND_RESULT_NOEXISTS},
        {"sub", NAND_RESULT_OK},
        {home, NAND_RESULT_ACCESS},
        {"../x", NAND_RESULT_ACCESS},
        {"/shared2/x", NAND_RESULT_ACCESS},
        {"", NAND_RESULT_INVALID},
    };
    for (const Case& c : cases) EXPECT_EQ(NANDDelete(c.path.c_str()), c.expected) << c.path;
    EXPECT_FALSE(std::filesystem::exists(m_flash.Join("GameSaveData")));
    EXPECT_FALSE(std::filesystem::exists(m_flash.Join("sub")));
    EXPECT_TRUE(std::filesystem::is_directory(m_flash.Path()));
}

TEST(NANDBanner, InitClearsTheBannerAndFillsTheHeaderBigEndian) {
    // Static because the banner takes 61600 bytes, a lot for a stack frame.
    static NANDBanner banner;
    // Without this fill the zeros checked below could be left over from static initialisation.
    std::memset(banner.bytes, 0xAB, sizeof banner.bytes);
    const char16_t title[] = u"Ridge\u00e9";
    std::u16string longComment(40, u'c');
    NANDInitBanner(&banner, 0x01020304, title, longComment.c_str());
    EXPECT_EQ(sizeof banner.bytes, 61600u);
    EXPECT_EQ(NAND_BANNER_SIZE(0), 24736);
    const u8 header[] = {'W', 'I', 'B', 'N', 1, 2, 3, 4, 0, 0};
    EXPECT_EQ(std::memcmp(banner.bytes, header, sizeof header), 0);
    // Characters are two bytes with the high one first: 'R' becomes 0, 'R' and U+00E9 becomes 0,
    // 0xE9.
    const u8 titleBytes[] = {0, 'R', 0, 'i', 0, 'd', 0, 'g', 0, 'e', 0, 0xE9, 0, 0};
    EXPECT_EQ(std::memcmp(banner.bytes + NAND_BANNER_OFFSET_TITLE, titleBytes, sizeof titleBytes), 0);
    // 31 characters and the terminating zero.
    EXPECT_EQ(banner.bytes[NAND_BANNER_OFFSET_COMMENT + 61], 'c');
    EXPECT_EQ(banner.bytes[NAND_BANNER_OFFSET_COMMENT + 62], 0);
    EXPECT_EQ(banner.bytes[NAND_BANNER_OFFSET_COMMENT + 63], 0);
    for (std::size_t i = NAND_BANNER_OFFSET_TEXTURE; i < sizeof banner.bytes; ++i) ASSERT_EQ(banner.bytes[i], 0) << i;

    NANDInitBanner(&banner, 0, nullptr, nullptr);
    // This byte held 'R' after the first call, so a zero shows that a null title leaves the field
    // empty.
    EXPECT_EQ(banner.bytes[NAND_BANNER_OFFSET_TITLE + 1], 0);
}

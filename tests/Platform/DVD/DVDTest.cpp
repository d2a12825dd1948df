/*
 * Checks path lookup, opening, blocking reads and seeks of the DVD calls against a temporary host
 * folder that serves as the disc. The fixture writes three files, points discDir at the folder and
 * calls DVDInit, so each test starts from the same disc. A path becomes an entry number, a path or
 * number opens a DVDFileInfo, and reads and seeks work through that block. Some tests move discDir
 * afterwards and expect the next lookup to follow it without another DVDInit.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "Platform/DVD/DVD.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Support/TempDir.h"

namespace {

// Memory from std::aligned_alloc has to go back through std::free; the default delete of
// unique_ptr would not match it.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using Aligned = std::unique_ptr<unsigned char, FreeDeleter>;
// Rounds the size up to a multiple of 32, as aligned_alloc wants a multiple of the alignment: 100
// becomes 131 & ~31 = 128. Reads refuse a destination that is not 32-byte aligned.
Aligned AlignedBlock(std::size_t size) {
    return Aligned(static_cast<unsigned char*>(std::aligned_alloc(32, (size + 31) & ~std::size_t(31))));
}

// The factor 131 is odd, so the bytes repeat only after 256 positions: 7, 138, 13 and so on. In a
// 100-byte file no two bytes are equal, and data read from a wrong offset shows up.
std::string Pattern(std::size_t n, unsigned seed = 7) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed) & 0xFF);
    return s;
}

class DVDTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings->discDir = m_disc.Path();
        m_disc.WriteFile("Data/GameConfig.xml", "<config/>");
        m_disc.WriteFile("Data/Cars/Truck.dat", Pattern(100));
        m_disc.WriteFile("readme.txt", "hello disc");
        DVDInit();
    }
    TestSupport::SettingsScope m_settings;
    TestSupport::TempDir m_disc;
};

}  // namespace

TEST_F(DVDTest, PathsAreFoundWithoutRegardToCaseOrSeparator) {
    s32 config = DVDConvertPathToEntrynum("Data/GameConfig.xml");
    // Has to stop the test here: with config at -1, failed lookups in the table below would
    // compare equal and pass.
    ASSERT_GE(config, 0);
    // Rows marked false expect -1. A "." and a doubled separator are dropped, but ".." is refused
    // even where it would lead back to an existing file.
    struct Case {
        const char* path;
        bool sameAsConfig;
    } cases[] = {
        {"data/gameconfig.xml", true},  {"DATA\\GAMECONFIG.XML", true}, {"/Data/GameConfig.xml", true},
        {"Data//GameConfig.xml", true}, {"./Data/GameConfig.xml", true}, {"Data/Cars/../GameConfig.xml", false},
        {"../Data/GameConfig.xml", false}, {"Data/GameConfig.xm", false}, {"", false},
    };
    for (const Case& c : cases) {
        s32 n = DVDConvertPathToEntrynum(c.path);
        if (c.sameAsConfig) EXPECT_EQ(n, config) << c.path;
        else EXPECT_EQ(n, -1) << c.path;
    }
}

TEST_F(DVDTest, DirectoriesHaveEntriesButDoNotOpen) {
    s32 dir = DVDConvertPathToEntrynum("Data\\Cars");
    // The directory has a valid number, so the failed open below is due to what the entry is, not
    // to a bad number.
    ASSERT_GE(dir, 0);
    DVDFileInfo info{};
    EXPECT_FALSE(DVDFastOpen(dir, &info));
    EXPECT_FALSE(DVDFastOpen(-1, &info));
    EXPECT_FALSE(DVDFastOpen(100000, &info));
    EXPECT_FALSE(DVDOpen("Data/NoSuchFile.xml", &info));
}

TEST_F(DVDTest, OpenGivesLengthAndKeepsUserData) {
    DVDFileInfo info{};
    int mark = 0;
    // Set before the open on purpose, to show that opening fills in the block without wiping the
    // user data.
    DVDSetUserData(&info.cb, &mark);
    ASSERT_TRUE(DVDOpen("data\\cars\\truck.dat", &info));
    EXPECT_EQ(DVDGetLength(&info), 100u);
    EXPECT_EQ(DVDGetUserData(&info.cb), &mark);
    EXPECT_EQ(DVDGetFileInfoStatus(&info), DVD_STATE_END);
    EXPECT_TRUE(DVDClose(&info));
}

TEST_F(DVDTest, ReadGivesTheFileAndZeroesPastItsEnd) {
    DVDFileInfo info{};
    ASSERT_TRUE(DVDOpen("Data/Cars/Truck.dat", &info));
    Aligned buf = AlignedBlock(128);
    // A filler other than zero, so the zeros expected after byte 100 must have been written by the
    // read.
    std::memset(buf.get(), 0xAA, 128);
    // 100 bytes round up to 128: the last 28 read as zero.
    EXPECT_EQ(DVDReadPrio(&info, buf.get(), 128, 0, 2), 128);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.get()), 100), Pattern(100));
    for (int i = 100; i < 128; ++i) EXPECT_EQ(buf.get()[i], 0) << i;
    // From an offset that is a multiple of 4.
    EXPECT_EQ(DVDRead(&info, buf.get(), 32, 68), 32);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.get()), 32), Pattern(100).substr(68, 32));
    DVDClose(&info);
}

TEST_F(DVDTest, TransfersThatBreakTheDriveRulesAreRefused) {
    DVDFileInfo info{};
    ASSERT_TRUE(DVDOpen("Data/Cars/Truck.dat", &info));  // 100 bytes: area ends at 128
    // Leaves room for the largest length, 128, and for the shift of 8 bytes.
    Aligned buf = AlignedBlock(256);
    struct Case {
        int addrShift;
        s32 length;
        s32 offset;
        s32 prio;
        s32 expected;
    } cases[] = {
        {0, 32, 0, 2, 32},     // fine
        {0, 128, 0, 0, 128},   // up to the rounded end
        {0, 32, 96, 3, 32},    // last block
        {8, 32, 0, 2, -1},     // destination not aligned
        {0, 33, 0, 2, -1},     // length not a multiple of 32
        {0, 32, 2, 2, -1},     // offset not a multiple of 4
        {0, 64, 96, 2, -1},    // runs past the rounded end
        {0, 32, 128, 2, -1},   // starts past it
        {0, -32, 0, 2, -1},    // negative length
        {0, 32, 0, 4, -1},     // no such priority
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DVDReadPrio(&info, buf.get() + c.addrShift, c.length, c.offset, c.prio), c.expected)
            << "shift " << c.addrShift << " length " << c.length << " offset " << c.offset << " prio " << c.prio;
        // The && keeps the asynchronous call to the rows that must be refused. In a valid row it
        // would start a real request on the block that the next row uses.
        EXPECT_FALSE(c.expected < 0 && DVDReadAsyncPrio(&info, buf.get() + c.addrShift, c.length, c.offset, nullptr, c.prio));
    }
    DVDClose(&info);
}

TEST_F(DVDTest, SeeksStayWithinTheFile) {
    DVDFileInfo info{};
    ASSERT_TRUE(DVDOpen("Data/Cars/Truck.dat", &info));
    EXPECT_EQ(DVDSeekPrio(&info, 0, 2), 0);
    EXPECT_EQ(DVDSeekPrio(&info, 96, 2), 0);
    // The rounded end itself is a valid place to seek to, though a read of 32 bytes from there is
    // refused. 160 lies past it, 10 is not a multiple of 4 and -4 is negative.
    EXPECT_EQ(DVDSeek(&info, 128), 0);
    EXPECT_EQ(DVDSeekPrio(&info, 160, 2), DVD_RESULT_FATAL_ERROR);
    EXPECT_EQ(DVDSeekPrio(&info, 10, 2), DVD_RESULT_FATAL_ERROR);
    EXPECT_EQ(DVDSeekPrio(&info, -4, 2), DVD_RESULT_FATAL_ERROR);
    DVDClose(&info);
}

TEST_F(DVDTest, IndexFollowsTheConfiguredFolder) {
    TestSupport::TempDir other;
    other.WriteFile("Only/Here.bin", "x");
    m_settings->discDir = other.Path();
    EXPECT_GE(DVDConvertPathToEntrynum("only/here.bin"), 0);
    // The new folder's index replaces the old one and is not added to it.
    EXPECT_EQ(DVDConvertPathToEntrynum("readme.txt"), -1);
    m_settings->discDir = m_disc.Path();
    EXPECT_GE(DVDConvertPathToEntrynum("README.TXT"), 0);
}

TEST_F(DVDTest, FolderNamedAnyWayIndexesTheSameNames) {
    // The settings may name the folder with a trailing slash, a "." or a way down and back
    // up: the disc's names are those under it all the same.
    const std::string folder = m_disc.Path();
    // For a folder /tmp/abc this gives "abc", and the last spelling becomes /tmp/abc/../abc. It
    // relies on Path() having no trailing slash, or the name would be empty.
    const std::string last = folder.substr(folder.find_last_of('/') + 1);
    const std::string spellings[] = {folder + "/", folder + "/.", folder + "/Data/..", folder + "/../" + last};
    for (const std::string& spelling : spellings) {
        m_settings->discDir = spelling;
        EXPECT_GE(DVDConvertPathToEntrynum("data/cars/truck.dat"), 0) << spelling;
        EXPECT_GE(DVDConvertPathToEntrynum("Data"), 0) << spelling;
        EXPECT_GE(DVDConvertPathToEntrynum("readme.txt"), 0) << spelling;
        // The folder's own name would be found if names were taken relative to its parent.
        EXPECT_EQ(DVDConvertPathToEntrynum(last.c_str()), -1) << spelling;
    }
    m_settings->discDir = folder;
}

TEST_F(DVDTest, LinkLeadingOutOfTheFolderIsNotOnTheDisc) {
    TestSupport::TempDir outside;
    outside.WriteFile("secret.txt", "no");
    std::error_code ec;
    // The error_code form reports failure instead of throwing, so a host without links skips the
    // test.
    std::filesystem::create_symlink(outside.Join("secret.txt"), m_disc.Join("Data/secret.txt"), ec);
    if (ec) GTEST_SKIP() << "no symbolic links here: " << ec.message();
    // The disc's index was built before the link was made: another folder looked at in
    // between makes the next lookup build it again.
    m_settings->discDir = outside.Path();
    EXPECT_GE(DVDConvertPathToEntrynum("secret.txt"), 0);
    m_settings->discDir = m_disc.Path();
    EXPECT_EQ(DVDConvertPathToEntrynum("Data/secret.txt"), -1);
    // Only the link is left out; its neighbour in the same directory is still indexed.
    EXPECT_GE(DVDConvertPathToEntrynum("Data/GameConfig.xml"), 0);
}

TEST_F(DVDTest, NothingOutsideTheFolderIsReachable) {
    // A file beside the disc folder, named the ways a path could try to climb out.
    TestSupport::TempDir outside;
    outside.WriteFile("secret.txt", "no");
    std::string abs = outside.Join("secret.txt");
    // A leading slash means the root of the disc, so an absolute host path is looked up inside the
    // folder and not found there.
    EXPECT_EQ(DVDConvertPathToEntrynum(abs.c_str()), -1);
    EXPECT_EQ(DVDConvertPathToEntrynum("../secret.txt"), -1);
    EXPECT_EQ(DVDConvertPathToEntrynum("..\\..\\etc\\passwd"), -1);
    EXPECT_EQ(DVDConvertPathToEntrynum("/etc/passwd"), -1);
}

TEST_F(DVDTest, IdleDriveAnswersEnd) { EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END); }

/*
 * Checks the free file functions against two recording file systems instead of real devices. An
 * open goes to the global g_pFileSystem, and the handle it returns then carries its owner, to
 * which later calls are sent. The recorders log each call under their own name, so the tests can
 * tell where a call went, in what order, and whether it was made at all.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/FileApi.h"
#include "tests/Core/RecordingFileSystem.h"
#include "tests/Support/SettingsScope.h"

namespace {

using CoreTest::RecordingFileSystem;

// The global pointer is cleared in TearDown because it points at a member that dies with the
// fixture.
class FileApiTest : public ::testing::Test {
protected:
    void SetUp() override { NOX::g_pFileSystem = &m_first; }
    void TearDown() override { NOX::g_pFileSystem = nullptr; }
    RecordingFileSystem m_first{"first"};
    RecordingFileSystem m_second{"second"};
};

}  // namespace

TEST_F(FileApiTest, ModeStringsMapToOpenModesInAnyCase) {
    struct Case {
        const char* mode;
        int expected;  // 0: refused without reaching the file system
    } cases[] = {
        {"r", 1}, {"rb", 1}, {"R", 1}, {"RB", 1}, {"w", 2},  {"wb", 2}, {"Wb", 2}, {"rw", 4}, {"rwb", 4},
        {"RWB", 4}, {"a", 0}, {"r+", 0}, {"w+b", 0}, {"", 0}, {"ab", 0}, {nullptr, 0},
    };
    for (const Case& c : cases) {
        m_first.calls.clear();
        // Clearing the mode lets 0 mean that the file system was not reached; otherwise the mode
        // of the previous case would still be there.
        m_first.lastMode = 0;
        NOX::GFile* f = NOX::fopen("x", c.mode);
        EXPECT_EQ(f != nullptr, c.expected != 0) << (c.mode ? c.mode : "null");
        EXPECT_EQ(m_first.lastMode, c.expected) << (c.mode ? c.mode : "null");
        EXPECT_EQ(m_first.calls.size(), c.expected ? 1u : 0u);
    }
}

TEST_F(FileApiTest, RefusedModeIsLoggedAsTextNotAsAFormat) {
    TestSupport::SettingsScope settings;
    settings->log = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(NOX::fopen("x", "%s%s%n%s"), nullptr);
    // The mode comes back with its percent signs intact. Used as a format it would read arguments
    // that were never passed, and %n would even write through one.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("%s%s%n%s"), std::string::npos);
}

TEST_F(FileApiTest, CallsGoToTheFileSystemThatOpenedTheFile) {
    NOX::GFile* f = NOX::fopen("x", NOX::GFILEOPENMODE_READ);
    NOX::GFileA* a = NOX::fopenA("y", NOX::GFILEOPENMODE_READ, nullptr, nullptr);
    // The switch happens while both files are open. If any call below looked at the global instead
    // of the handle, it would show up in the second recorder.
    NOX::g_pFileSystem = &m_second;
    char buf[4];
    NOX::fread(buf, 1, 4, f);
    NOX::fwrite("ab", 1, 2, f);
    NOX::fseek(f, 0, 0);
    // ftell has no call of its own in the file system: it is answered by fgetpos, as the expected
    // list shows.
    NOX::ftell(f);
    NOX::feof(f);
    NOX::fsize(f);
    NOX::fgets(buf, 4, f);
    NOX::fputs("z", f);
    NOX::fflush(f);
    NOX::freadA(buf, 1, 4, a);
    NOX::fwriteA(buf, 1, 4, a);
    NOX::fseekA(a, 0, 0);
    NOX::fstatusA(a);
    NOX::fsyncA(a, false);
    NOX::fsizeA(a);
    NOX::fcloseA(a);
    NOX::fclose(f);
    EXPECT_TRUE(m_second.calls.empty());
    std::vector<std::string> expected = {
        "first.fopen",  "first.fopenA", "first.fread",   "first.fwrite",  "first.fseek",  "first.fgetpos",
        "first._feof",  "first.fsize",  "first.fgets",   "first.fputs",   "first.fflush", "first.freadA",
        "first.fwriteA", "first.fseekA", "first.fstatusA", "first.fsyncA", "first.fsizeA", "first.fcloseA",
        "first.fclose",
    };
    EXPECT_EQ(m_first.calls, expected);
    // A new open goes to the file system now current.
    NOX::fopen("z", "rb");
    EXPECT_EQ(m_second.calls, std::vector<std::string>{"second.fopen"});
}

TEST_F(FileApiTest, FreadReturnsElementsAndFwriteBytes) {
    NOX::GFile* f = NOX::fopen("x", NOX::GFILEOPENMODE_READ);
    char buf[12];
    // The two functions count differently: reading 3 elements of 4 bytes gives 3, while writing 2
    // elements of 4 bytes gives 8.
    EXPECT_EQ(NOX::fread(buf, 4, 3, f), 3u);
    EXPECT_EQ(NOX::fwrite("abcdefgh", 4, 2, f), 8u);
}

TEST_F(FileApiTest, FprintfWritesTheWholeTextWithoutItsZero) {
    NOX::GFile* f = NOX::fopen("x", NOX::GFILEOPENMODE_WRITE);
    EXPECT_EQ(NOX::fprintf(f, "%s", ""), 0u);
    EXPECT_TRUE(m_first.written.empty());
    EXPECT_EQ(m_first.calls.back(), "first.fopen");  // no write for an empty text
    // The 11 characters include the newline but not the terminating zero, which is not written
    // either.
    EXPECT_EQ(NOX::fprintf(f, "lap %d of %d\n", 2, 3), 11u);
    EXPECT_EQ(m_first.written, "lap 2 of 3\n");
    // Far beyond any fixed formatting buffer.
    std::string longText(5000, 'q');
    m_first.written.clear();
    // 5000 characters and the two brackets make 5002, so the text is neither cut nor split.
    EXPECT_EQ(NOX::fprintf(f, "<%s>", longText.c_str()), 5002u);
    EXPECT_EQ(m_first.written, "<" + longText + ">");
}

TEST_F(FileApiTest, FtellIsMinusOneWhenTheFileSystemCannotTell) {
    NOX::GFile* f = NOX::fopen("x", NOX::GFILEOPENMODE_READ);
    // 1234 is the position the recorder reports while its fgetpos succeeds.
    EXPECT_EQ(NOX::ftell(f), 1234);
    m_first.fgetposResult = -1;
    EXPECT_EQ(NOX::ftell(f), -1);
}

TEST_F(FileApiTest, NoFileSystemOrNoHandleFailsQuietly) {
    // The failure value depends on the function: 0 for those that count, -1 for close, seek and
    // tell, and null for the opens.
    NOX::GFile closed;  // no owner
    char buf[4];
    EXPECT_EQ(NOX::fread(buf, 1, 4, nullptr), 0u);
    EXPECT_EQ(NOX::fread(buf, 1, 4, &closed), 0u);
    EXPECT_EQ(NOX::fclose(nullptr), -1);
    EXPECT_EQ(NOX::fseek(&closed, 0, 0), -1);
    EXPECT_EQ(NOX::ftell(nullptr), -1);
    EXPECT_EQ(NOX::fprintf(nullptr, "x"), 0u);
    // Opens have no handle to take an owner from, so a null global is their own case to check.
    NOX::g_pFileSystem = nullptr;
    EXPECT_EQ(NOX::fopen("x", "r"), nullptr);
    EXPECT_EQ(NOX::fopenA("x", NOX::GFILEOPENMODE_READ, nullptr, nullptr), nullptr);
}

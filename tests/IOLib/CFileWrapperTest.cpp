/*
 * Runs CFileWrapper against a temporary folder on the host, through a file system that logs opens,
 * counts open files and size queries, and can be told to fail seeks. The fixture installs that
 * file system as the default before a test and takes it out afterwards. A test puts a file in the
 * folder, opens it by name, checks what the wrapper reports against those counters or the bytes on
 * disk, and ends by calling Release.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/FileApi.h"
#include "IOLib/CFileWrapper.h"
#include "tests/IOLib/HostFolderFileSystem.h"
#include "tests/Support/TempDir.h"

using IOLibTest::HostFolderFileSystem;
using Opens = std::vector<HostFolderFileSystem::Open>;

namespace {

class FileWrapperTest : public ::testing::Test {
protected:
    void SetUp() override { CFileWrapper::SetDefaultFileSystem(&fs); }
    // The default is a plain pointer to a member of this fixture, so it has to be reset before the
    // fixture is destroyed.
    void TearDown() override { CFileWrapper::SetDefaultFileSystem(nullptr); }

    // Declared before fs because fs is built from dir.Path(), and members are initialised in the
    // order of declaration.
    TestSupport::TempDir dir;
    HostFolderFileSystem fs{dir.Path()};
};

const int R = NOX::GFILEOPENMODE_READ;
const int W = NOX::GFILEOPENMODE_WRITE;
const int RW = NOX::GFILEOPENMODE_READWRITE;

}  // namespace

TEST_F(FileWrapperTest, OpenModes) {
    const struct {
        bool exists, readOnly, truncate;
        // The opens in order: name, mode, and whether the open succeeded. {"f", R, false} is a
        // trial read of a file that is not there.
        Opens expected;
    } rows[] = {
        {true, true, false, {{"f", R, true}}},
        {false, true, false, {{"f", R, false}}},
        {true, false, false, {{"f", R, true}, {"f", RW, true}}},                   // written in place
        {false, false, false, {{"f", R, false}, {"f", W, true}, {"f", RW, true}}},  // created
        {true, false, true, {{"f", W, true}, {"f", RW, true}}},                    // emptied first
    };
    for (const auto& r : rows) {
        // A new folder for each row, so the file one row creates does not exist for the next, and
        // the log of opens starts empty.
        TestSupport::TempDir tree;
        HostFolderFileSystem treeFs(tree.Path());
        CFileWrapper::SetDefaultFileSystem(&treeFs);
        if (r.exists) tree.WriteFile("f", "0123456789");
        CFileWrapper* w = CFileWrapper::Open("f", r.readOnly, r.truncate);
        EXPECT_EQ(treeFs.opens, r.expected) << r.exists << r.readOnly << r.truncate;
        // However many opens it took, one file stays open: the created file opens for W and then
        // RW, so the first must be closed again.
        EXPECT_EQ(treeFs.openFiles, w ? 1 : 0);
        if (w) {
            EXPECT_EQ(w->IsReadOnly(), r.readOnly);
            EXPECT_EQ(w->StreamGetSize(), r.exists && !r.truncate ? 10 : 0);
            w->Release();
        }
        EXPECT_EQ(treeFs.openFiles, 0);
    }
}

TEST_F(FileWrapperTest, ReadOnlyFilesAskTheirSizeOnce) {
    dir.WriteFile("f", "0123456789");
    CFileWrapper* ro = CFileWrapper::Open("f", true);
    ASSERT_NE(ro, nullptr);
    EXPECT_EQ(ro->StreamGetSize(), 10);
    EXPECT_EQ(ro->StreamGetSize(), 10);
    EXPECT_EQ(fs.sizeQueries, 1);
    ro->Release();

    fs.sizeQueries = 0;
    CFileWrapper* rw = CFileWrapper::Open("f", false);
    ASSERT_NE(rw, nullptr);
    EXPECT_EQ(rw->StreamGetSize(), 10);
    // Writing at the end makes the file grow, 10 + 2 = 12. At position 0 the same two bytes would
    // leave the size at 10.
    rw->StreamSeek(10);
    EXPECT_EQ(rw->StreamWrite("ab", 2), 2);
    EXPECT_EQ(rw->StreamGetSize(), 12);
    EXPECT_EQ(fs.sizeQueries, 2);
    rw->Release();
}

TEST_F(FileWrapperTest, PositionFollowsReadsWritesAndSeeks) {
    dir.WriteFile("f", "0123456789");
    CFileWrapper* w = CFileWrapper::Open("f", false);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->StreamGetPos(), 0);
    char buffer[4];
    EXPECT_EQ(w->StreamRead(buffer, 4), 4);
    EXPECT_EQ(w->StreamGetPos(), 4);
    EXPECT_EQ(w->StreamWrite("xy", 2), 2);
    EXPECT_EQ(w->StreamGetPos(), 6);
    EXPECT_EQ(w->StreamSeek(8), 1);
    // Two bytes remain after position 8, so a request for four returns 2 and the position stops at
    // 10, not 12.
    EXPECT_EQ(w->StreamRead(buffer, 4), 2);
    EXPECT_EQ(w->StreamGetPos(), 10);

    // A failed seek forgets the position; the next question goes to the file system.
    fs.failSeeks = true;
    EXPECT_EQ(w->StreamSeek(2), 0);
    fs.failSeeks = false;
    EXPECT_EQ(w->StreamGetPos(), 10);
    w->Release();
    EXPECT_EQ(dir.ReadFile("f"), "0123xy6789");
}

TEST_F(FileWrapperTest, ReadOnlyFilesAreNotWritten) {
    dir.WriteFile("f", "0123");
    CFileWrapper* w = CFileWrapper::Open("f", true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->StreamWrite("zz", 2), 0);
    EXPECT_EQ(w->Truncate(), 0);
    EXPECT_STREQ(w->FullName(), "f");
    EXPECT_TRUE(w->IsOpen());
    EXPECT_FALSE(w->IsMixed());
    EXPECT_EQ(w->GetStream(), w->GetRWHandle());
    EXPECT_EQ(w->PutString("x"), -1);
    w->Release();
    EXPECT_EQ(dir.ReadFile("f"), "0123");
}

TEST_F(FileWrapperTest, RefusedOpensGiveNull) {
    EXPECT_EQ(CFileWrapper::Open("missing", true), nullptr);
    EXPECT_EQ(CFileWrapper::Open(std::string(300, 'n').c_str(), true), nullptr);
    EXPECT_EQ(CFileWrapper::Open(nullptr, true), nullptr);
    EXPECT_EQ(CFileWrapper::Open("no/such/folder/f", false), nullptr);
    EXPECT_EQ(fs.openFiles, 0);

    // Without a default or a current file system nothing opens.
    CFileWrapper::SetDefaultFileSystem(nullptr);
    NOX::IFileSystem* saved = NOX::g_pFileSystem;
    NOX::g_pFileSystem = nullptr;
    // The file exists, so the null result below can only come from having no file system.
    dir.WriteFile("f", "x");
    EXPECT_EQ(CFileWrapper::Open("f", true), nullptr);
    // The current file system stands in for a missing default.
    NOX::g_pFileSystem = &fs;
    CFileWrapper* w = CFileWrapper::Open("f", true);
    // EXPECT rather than ASSERT, which would leave the test before the global pointer is restored.
    EXPECT_NE(w, nullptr);
    if (w) w->Release();
    NOX::g_pFileSystem = saved;
}

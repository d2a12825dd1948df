/*
 * Exercises the engine's ownership of its file system and the global pointers that follow it. The
 * fixture points the disc, flash and host directories at temporary ones and holds one engine,
 * which is already built when SetUp runs. Tests either let the engine create its own file system
 * or install a recording one that belongs to the fixture. Whatever is installed at the end passes
 * through TearDown, which must take the recording one out before Terminate.
 */
#include <gtest/gtest.h>

#include <string>

#include "Core/CFileSystem.h"
#include "Core/FileApi.h"
#include "Engine/Runtime/CEngine.h"
#include "tests/Core/RecordingAllocator.h"
#include "tests/Core/RecordingFileSystem.h"
#include "tests/Engine/Support/EngineTestSupport.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Support/TempDir.h"

namespace {

class CEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings->discDir = m_disc.Path();
        m_settings->flashDir = m_flash.Path();
        m_settings->hostDir = m_flash.Path();
        m_disc.WriteFile("Data/GameConfig.xml", "<config laps=\"3\"/>");
    }
    void TearDown() override {
        // The recording file system is the test's own: hand the engine back its own
        // before it takes its file system down.
        if (m_engine.GetFileSystem() == &m_recording) m_engine.SetFileSystem(m_previous);
        m_engine.Terminate();
    }
    // Engines are destroyed after the fixture's teardown: the holders they release come
    // back last.
    struct HolderReset {
        // Members are destroyed in reverse order of declaration, so this one has to stay ahead of
        // m_engine for its destructor to run after the engine's.
        ~HolderReset() { EngineTest::ForgetReleasedHolders(); }
    } m_holders;
    TestSupport::SettingsScope m_settings;
    TestSupport::TempDir m_disc;
    TestSupport::TempDir m_flash;
    NOX::CEngine m_engine;
    CoreTest::RecordingFileSystem m_recording{"game"};
    // Set only by a test that replaces a file system the engine made itself. TearDown puts it back
    // so that Terminate can destroy it; otherwise it stays null and TearDown merely detaches the
    // recording one.
    NOX::IFileSystem* m_previous = nullptr;
};

}  // namespace

TEST_F(CEngineTest, TheEngineIsTheGlobalEngineWhileItLives) {
    EXPECT_EQ(g_pEngine, &m_engine);
    EXPECT_EQ(m_engine.GetFileSystem(), nullptr);
    {
        NOX::CEngine second;
        // The latest engine takes over the global pointer. Its end clears the pointer and does not
        // give it back to the first engine, which is still alive.
        EXPECT_EQ(g_pEngine, &second);
    }
    EXPECT_EQ(g_pEngine, nullptr);
}

TEST_F(CEngineTest, InitFileSystemCreatesTheConsoleFileSystemThroughTheEngineAllocator) {
    CoreTest::RecordingAllocator recorder;
    ASSERT_EQ(m_engine.InitFileSystem(), 1);
    NOX::IFileSystem* fs = m_engine.GetFileSystem();
    ASSERT_NE(fs, nullptr);
    EXPECT_NE(dynamic_cast<NOX::CFileSystem*>(fs), nullptr);
    EXPECT_EQ(NOX::g_pFileSystem, fs);
    EXPECT_EQ(NOX::g_pWIIFileSystem, fs);
    bool allocated = false;
    for (const CoreTest::AllocatorCall& c : recorder.Calls(CoreTest::AllocatorCall::kAlloc)) {
        // Address, kind and size must all match in one call, so an unrelated allocation cannot
        // satisfy the check.
        allocated = allocated || (c.block == fs && c.kind == NOX::eAllocType_Object && c.size == sizeof(NOX::CFileSystem));
    }
    EXPECT_TRUE(allocated);
    // Terminate destroys it and gives its block back.
    recorder.Forget();
    EXPECT_EQ(m_engine.Terminate(), 1);
    EXPECT_EQ(m_engine.GetFileSystem(), nullptr);
    EXPECT_EQ(NOX::g_pFileSystem, nullptr);
    bool freed = false;
    // The object is gone by now: fs serves only as an address to compare and must not be
    // dereferenced.
    for (const CoreTest::AllocatorCall& c : recorder.Calls(CoreTest::AllocatorCall::kDealloc)) freed = freed || c.block == fs;
    EXPECT_TRUE(freed);
}

TEST_F(CEngineTest, InitFileSystemFailsCleanlyWithoutMemory) {
    CoreTest::RecordingAllocator recorder;
    recorder.SetFailing(true);
    EXPECT_EQ(m_engine.InitFileSystem(), 0);
    EXPECT_EQ(m_engine.GetFileSystem(), nullptr);
    EXPECT_EQ(NOX::g_pFileSystem, nullptr);
}

TEST_F(CEngineTest, SetFileSystemReturnsThePreviousAndMakesTheNewOneCurrent) {
    EXPECT_EQ(m_engine.SetFileSystem(&m_recording), nullptr);
    EXPECT_EQ(NOX::g_pFileSystem, &m_recording);
    // Passing null uninstalls the current file system and hands it back to the caller.
    ASSERT_EQ(m_engine.SetFileSystem(nullptr), &m_recording);
    EXPECT_EQ(NOX::g_pFileSystem, nullptr);
}

TEST_F(CEngineTest, UpdateUpdatesTheEnginesFileSystemOncePerFrame) {
    float t = 0, dt = 0;
    EXPECT_EQ(m_engine.Update(nullptr, t, dt), 1);  // no file system: nothing to update
    m_engine.SetFileSystem(&m_recording);
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(m_engine.Update(nullptr, t, dt), 1);
    EXPECT_EQ(m_recording.calls, (std::vector<std::string>{"game.Update", "game.Update", "game.Update"}));
    // The call without a file system counts too: 1 + 3 = 4.
    EXPECT_EQ(m_engine.GetUpdateCount(), 4u);
    m_engine.SetFileSystem(nullptr);
}

// Files opened before another file system was installed stay with the one that opened
// them; only new opens go to the new one.
TEST_F(CEngineTest, FilesStayWithTheFileSystemThatOpenedThem) {
    ASSERT_EQ(m_engine.InitFileSystem(), 1);
    NOX::GFile* config = NOX::fopen("Data\\GameConfig.xml", "rb");
    // The backslash path and the one with the "dvd:" prefix both lead to the file written in
    // SetUp.
    NOX::GFileA* async = NOX::fopenA("dvd:Data/GameConfig.xml", NOX::GFILEOPENMODE_READ, nullptr, nullptr);
    ASSERT_NE(config, nullptr);
    ASSERT_NE(async, nullptr);
    m_previous = m_engine.SetFileSystem(&m_recording);
    EXPECT_EQ(m_previous, NOX::g_pWIIFileSystem);

    char buf[64] = {};
    // Up to 64 bytes are asked for and the file's 18 come back; the zeroed rest of the buffer ends
    // the string.
    EXPECT_EQ(NOX::fread(buf, 1, sizeof buf, config), 18u);
    EXPECT_STREQ(buf, "<config laps=\"3\"/>");
    EXPECT_EQ(NOX::ftell(config), 18);
    EXPECT_EQ(NOX::fsize(config), 18u);
    char abuf[8] = {};
    EXPECT_EQ(NOX::freadA(abuf, 1, 7, async), 0);
    // The buffer is looked at only once the read is reported ready. Seven bytes into eight zeroed
    // ones leave room for the terminator.
    EXPECT_EQ(NOX::fsyncA(async, true), NOX::GFILEA_STATUS_READY);
    EXPECT_EQ(std::string(abuf), "<config");
    EXPECT_EQ(NOX::fcloseA(async), 0);
    EXPECT_EQ(NOX::fclose(config), 0);
    EXPECT_TRUE(m_recording.calls.empty());

    EXPECT_NE(NOX::fopen("Data\\GameConfig.xml", "rb"), nullptr);
    EXPECT_EQ(m_recording.calls, std::vector<std::string>{"game.fopen"});
}

// The end of the program's file systems: the engine's teardown and the game file
// layer's release of its static resources each take down what they own, in whichever
// order they run, and the archive-aware file system is deleted exactly once.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "Core/FileApi.h"
#include "Core/NoxNew.h"
#include "Engine/Runtime/CEngine.h"
#include "IOLib/CEnFile.h"
#include "tests/Core/RecordingAllocator.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Support/TempDir.h"

namespace {

#define CHILD_CHECK(cond)                                                       \
    do {                                                                        \
        if (!(cond)) {                                                          \
            std::fprintf(stderr, "check failed: %s (line %d)\n", #cond, __LINE__); \
            std::_Exit(1);                                                      \
        }                                                                       \
    } while (0)

// Runs in a child process: destroying an engine releases the class registries for the
// rest of the process.
void EndInOrder(bool engineFirst) {
    CoreTest::RecordingAllocator recorder;
    NOX::CEngine* engine = NOX_NEW NOX::CEngine;
    CHILD_CHECK(engine->InitFileSystem() == 1);
    NOX::IFileSystem* console = engine->GetFileSystem();
    CEnFile::AllocStaticResources();
    NOX::IFileSystem* mixer = CEnFile::GetMixerFileSystem();
    CHILD_CHECK(mixer != nullptr);
    CHILD_CHECK(engine->GetFileSystem() == mixer);
    CHILD_CHECK(NOX::g_pFileSystem == mixer);

    if (engineFirst) {
        engine->Terminate();
        CHILD_CHECK(engine->GetFileSystem() == nullptr);
        CHILD_CHECK(NOX::g_pFileSystem == nullptr);
        CEnFile::FreeStaticResources();
    } else {
        CEnFile::FreeStaticResources();
        // The game layer handed the engine its own file system back.
        CHILD_CHECK(engine->GetFileSystem() == console);
        CHILD_CHECK(NOX::g_pFileSystem == console);
        engine->Terminate();
    }
    CHILD_CHECK(CEnFile::GetMixerFileSystem() == nullptr);
    NOX::NOX_SAFE_DELETE(engine);

    int mixerFrees = 0, consoleFrees = 0;
    for (const CoreTest::AllocatorCall& c : recorder.Calls(CoreTest::AllocatorCall::kDealloc)) {
        mixerFrees += c.block == mixer;
        consoleFrees += c.block == console;
    }
    CHILD_CHECK(mixerFrees == 1);
    CHILD_CHECK(consoleFrees == 1);
    std::fprintf(stderr, "ended cleanly\n");
    std::_Exit(0);
}

class EngineFileSystemEnd : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        m_settings->discDir = m_disc.Path();
        m_settings->flashDir = m_flash.Path();
        m_settings->hostDir = m_flash.Path();
    }
    TestSupport::SettingsScope m_settings;
    TestSupport::TempDir m_disc, m_flash;
};

}  // namespace

TEST_P(EngineFileSystemEnd, EachFileSystemIsDeletedOnceByItsOwner) {
    EXPECT_EXIT(EndInOrder(GetParam()), testing::ExitedWithCode(0), "ended cleanly");
}

INSTANTIATE_TEST_SUITE_P(EitherOrder, EngineFileSystemEnd, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "EngineFirst" : "GameLayerFirst");
                         });

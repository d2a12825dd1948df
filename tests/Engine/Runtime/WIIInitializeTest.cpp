// The platform start: the external-memory heap, the main thread's object, the class
// registrations of the first start only.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Core/CExtMemAllocatorBase.h"
#include "Core/TSingleton.h"
#include "Core/CSerializationRegistry.h"
#include "Engine/Scene/CNullObject.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIDepthStencil.h"
#include "Engine/Render/CWIIDisplayBuffer.h"
#include "Engine/Render/CWIIIndexBuffer.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Render/CWIIVertexBuffer.h"
#include "Engine/Sound/CWIISoundStream.h"
#include "Engine/Sound/CWIIVideoPlayer.h"
#include "Engine/Base/CThread.h"
#include "Engine/Base/CThreadContainer.h"
#include "Engine/System/CWIIHomeMenu.h"
#include "Engine/System/CWIISystemListener.h"
#include "Platform/Host/Exit.h"
#include "Platform/MEM/MEM.h"
#include "Platform/OS/OS.h"
#include "tests/Engine/Support/EngineTestSupport.h"

namespace {

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

void StartOnFreshArena() {
    NOX::CEngine engine;
    NOX::SEngineParams params;
    const int result = NOX::WIIInitialize(&params, &engine);
    const bool reserved = OSGetMEM2ArenaLo() == OSGetMEM2ArenaHi();
    // The start's HOME-menu world has taken its data blocks from the heap already.
    u32 taken = 0;
    for (u32 size : NOX::CWIIHomeMenu::kDataBlockSizes) taken += size;
    const u32 free = MEMGetTotalFreeSizeForExpHeap(NOX::CExtMemAllocatorBase::s_ExtMemHandle);
    std::fprintf(stderr, "result %d, reserved %d, heap covers the arena %d\n", result, reserved ? 1 : 0,
                 free + taken + 4096 >= OS_MEM2_ARENA_SIZE ? 1 : 0);
    std::_Exit(0);
}

void StartWithoutArena() {
    NOX::CExtMemAllocatorBase::s_ExtMemHandle = nullptr;
    OSSetMEM2ArenaLo(OSGetMEM2ArenaHi());
    NOX::CEngine engine;
    NOX::SEngineParams params;
    NOX::WIIInitialize(&params, &engine);
    std::_Exit(0);
}

}  // namespace

// In a process of its own, where nothing has taken memory from the heap yet.
TEST(WIIInitialize, TheExternalMemoryHeapTakesTheWholeArena) {
    EngineTest::Scope scope;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StartOnFreshArena(), testing::ExitedWithCode(0), "result 1, reserved 1, heap covers the arena 1");
    GTEST_FLAG_SET(death_test_style, "fast");
}

TEST(WIIInitialize, NoHeapStopsTheConsoleWithItsMessage) {
    EngineTest::Scope scope;
    EXPECT_EXIT(StartWithoutArena(), testing::ExitedWithCode(Host::kExitPanic),
                "panic at ExtMemAllocator:46: MEM2 heap allocation error.");
}

namespace {
// In a process of its own, where no start has run yet.
void StartTwice() {
    Host::MutableSettings().log = true;
    Host::MutableSettings().clock = Host::ClockMode::Lockstep;
    NOX::CEngine engine;
    NOX::SEngineParams params;
    testing::internal::CaptureStderr();
    const int firstResult = NOX::WIIInitialize(&params, &engine);
    const std::string first = testing::internal::GetCapturedStderr();
    // The table's classes whose libraries are in the program, each in its registry.
    const bool registered =
        NOX::TRegistry<NOX::ITexture>::GetInstance()->GetCreateFunc(NOX::CWIITexture2d::kClassId) ==
            &NOX::CWIITexture2d::Create &&
        NOX::TRegistry<NOX::ITexture>::GetInstance()->GetCreateFunc(NOX::CWIIDisplayBuffer::kClassId) ==
            &NOX::CWIIDisplayBuffer::Create &&
        NOX::TRegistry<NOX::ITexture>::GetInstance()->GetCreateFunc(NOX::CWIIDepthStencil::kClassId) ==
            &NOX::CWIIDepthStencil::Create &&
        NOX::TRegistry<NOX::IIndexBuffer>::GetInstance()->GetCreateFunc(NOX::CWIIIndexBuffer16::kClassId) ==
            &NOX::CWIIIndexBuffer16::Create &&
        NOX::TRegistry<NOX::IVertexBuffer>::GetInstance()->GetCreateFunc(NOX::CWIIVertexBuffer::kClassId) ==
            &NOX::CWIIVertexBuffer::Create &&
        NOX::TRegistry<NOX::CObject3d>::GetInstance()->GetCreateFunc(NOX::CNullObject::kClassId) ==
            &NOX::CNullObject::Create &&
        NOX::TRegistry<NOX::GArchive>::GetInstance()->GetCreateFunc(NOX::CWIIArchive::kClassId) ==
            &NOX::CWIIArchive::Create &&
        NOX::TRegistry<NOX::ISound>::GetInstance()->GetCreateFunc(NOX::CWIISoundStream::kClassId) ==
            &NOX::CWIISoundStream::Create &&
        NOX::TRegistry<NOX::IVideoPlayer>::GetInstance()->GetCreateFunc(NOX::CWIIVideoPlayer::kClassId) ==
            &NOX::CWIIVideoPlayer::Create;
    testing::internal::CaptureStderr();
    const int secondResult = NOX::WIIInitialize(&params, &engine);
    const std::string second = testing::internal::GetCapturedStderr();
    // The start installs the listener's reset and power callbacks.
    const bool callbacks = OSSetResetCallback(nullptr) == &NOX::CWIISystemListener::SystemResetCallback &&
                           OSSetPowerCallback(nullptr) == &NOX::CWIISystemListener::SystemShutdownCallback;
    std::fprintf(stderr, "results %d %d, first %s registrations, in their registries %d, second: \"%s\", "
                 "callbacks %d, locked cache %d\n",
                 firstResult, secondResult, Count(first, "registering class id") > 0 ? "some" : "no", registered ? 1 : 0, second.c_str(),
                 callbacks ? 1 : 0, LCIsEnabled() ? 1 : 0);
    std::_Exit(0);
}
}  // namespace

// The platform classes of the libraries in the program register on the first start;
// a second start registers and logs nothing.
TEST(WIIInitialize, TheSecondStartLogsNothingAndRegistersNothingAgain) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StartTwice(), testing::ExitedWithCode(0),
                "results 1 1, first some registrations, in their registries 1, second: \"\", callbacks 1, locked cache 1");
    GTEST_FLAG_SET(death_test_style, "fast");
}

TEST(WIIInitialize, TheFirstSuccessfulStartBuildsTheMainThreadsObjectOutsideTheContainer) {
    EngineTest::Scope scope;
    NOX::CEngine engine;
    NOX::SEngineParams params;
    ASSERT_EQ(engine.Initialize(&params), 1);
    NOX::CThread* main = NOX::CEngine::GetMainThread();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetOSThread(), OSGetCurrentThread());
    EXPECT_EQ(main->GetStackBlock(), nullptr);
    EXPECT_FALSE(NOX::TSingleton<NOX::CThreadContainer>::GetInstance()->Contains(main));
    ASSERT_EQ(engine.Initialize(&params), 1);
    EXPECT_EQ(NOX::CEngine::GetMainThread(), main);
    engine.Terminate();
}

namespace {
// In a process of its own, where no start has run yet.
void StartAndLookUpTheObjectListRecord() {
    NOX::CEngine engine;
    NOX::SEngineParams params;
    NOX::WIIInitialize(&params, &engine);
    NOX::CSerializationRegistry* stored = NOX::TSingleton<NOX::CSerializationRegistry>::GetInstance();
    std::fprintf(stderr, "object lists known %d\n",
                 stored && stored->IsRegistered(NOX::CObjects3dManager::kClassId) ? 1 : 0);
    std::_Exit(0);
}
}  // namespace

// Every world archive (a track, a car) holds its object list as a record: after the start
// alone (the game's own program registers nothing more) an archive can be read.
TEST(WIIInitialize, TheStartKnowsTheWorldArchivesObjectLists) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StartAndLookUpTheObjectListRecord(), testing::ExitedWithCode(0), "object lists known 1");
    GTEST_FLAG_SET(death_test_style, "fast");
}

// The loading thread against the main thread, on the real clock: the end step waits for
// the thread to leave its loop before the main thread takes the graphics processor back,
// a start while a thread still runs ends that one first (one thread, one stack), the
// thread draws only while no other thread holds the render device, and draws nothing
// while the disc-error thread shows its message, nor when that message begins as the
// thread takes the device.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "Core/TSingleton.h"
#include "Engine/Base/CThreadContainer.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CWIIDepthStencil.h"
#include "Engine/Render/CWIIDisplayBuffer.h"
#include "Engine/System/CCheckErrorsThread.h"
#include "Engine/System/CWIIHomeMenu.h"
#include "Engine/System/CWIISystemListener.h"
#include "Main/Screens/Loading/CDUX_ZVLoadingScreenBase.h"
#include "Main/Screens/Loading/NOX_LoadingHandler.h"
#include "Platform/DVD/DVD.h"
#include "Platform/GX/GX.h"
#include "Platform/GX/GXThreadOwner.h"
#include "Platform/Host/InputFeed.h"
#include "Platform/OS/OS.h"
#include "Platform/VI/VI.h"
#include "Platform/VI/VIDisplay.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "tests/Support/AllocationCount.h"
#include "tests/Support/SettingsScope.h"

namespace {

typedef CDUX_ZVLoadingScreenBase Loading;

NOX::CThreadContainer* Container() { return NOX::TSingleton<NOX::CThreadContainer>::GetInstance(); }

class LoadingThreadThreads : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings->clock = Host::ClockMode::RealTime;
        m_settings->dumpFrames.clear();
        m_settings->window = false;
        m_settings->tvFormat = "ntsc";
        VIImpl::VIDisplay::Reset();
        VIInit();
        NOX::CWIIDisplayBuffer::Register();
        NOX::CWIIDepthStencil::Register();
        m_device.reset(new NOX::CRenderDevice());
        NOX::SEngineParams params;
        params.uiSwapInterval = 2;
        ASSERT_EQ(m_device->Initialize(&params, nullptr), 1);
        GXSetCurrentGXThread();
        std::memcpy(m_savedCfg, Loading::s_sLoadingCfg, sizeof m_savedCfg);
        // An icon in the first slot, so that every start grabs.
        S_LOADINGCB icon = {{100, 100, 164, 164}, {300, 364, 300, 364}};
        Loading::s_sLoadingCfg[0] = icon;
        m_foreign = GXImpl::GXThreadOwner::ForeignCalls();
        m_padNotifications = CQW_ZPlayerCfg::s_bPadNotificationEnabled;
    }
    void TearDown() override {
        Loading::EndLoadingThread(true);
        EXPECT_EQ(GXImpl::GXThreadOwner::ForeignCalls(), m_foreign);
        Loading::GetHandler().ReleaseTextures();
        std::memcpy(Loading::s_sLoadingCfg, m_savedCfg, sizeof m_savedCfg);
        CQW_ZPlayerCfg::s_bPadNotificationEnabled = m_padNotifications;
        m_device.reset();
        VIImpl::VIDisplay::Reset();
    }

    static u32 Rendered() { return Loading::GetHandler().GetRenderedFrames(); }
    static bool WaitForFrames(u32 atLeast) {
        for (int i = 0; i < 3000 && Rendered() < atLeast; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return Rendered() >= atLeast;
    }

    TestSupport::SettingsScope m_settings;
    std::unique_ptr<NOX::CRenderDevice> m_device;
    S_LOADINGCB m_savedCfg[Loading::kIcons];
    u32 m_foreign = 0;
    u8 m_padNotifications = 1;
};

TEST_F(LoadingThreadThreads, AnEndStepBeforeTheFirstFrameEndsTheThreadAfterItsFirstSleep) {
    const unsigned long threads = Container()->GetCount();
    const u32 before = Rendered();
    Loading::StartLoadingThread();
    EXPECT_TRUE(Loading::s_bLoadingCBInstalled.load());
    Loading::EndLoadingThread(true);
    EXPECT_FALSE(Loading::s_oAT3Thread.IsRunning());
    EXPECT_FALSE(Container()->Contains(&Loading::s_oAT3Thread));
    EXPECT_EQ(Container()->GetCount(), threads);
    EXPECT_FALSE(Loading::s_bLoadingCBInstalled.load());
    EXPECT_LE(Rendered(), before + 1);
    EXPECT_EQ(m_device->GetClearFlags(), 0xFFFFFFFFu);
}

TEST_F(LoadingThreadThreads, ASecondStartWhileTheThreadRunsLeavesOneThreadOnOneStack) {
    const unsigned long threads = Container()->GetCount();
    Loading::StartLoadingThread();
    ASSERT_TRUE(WaitForFrames(Rendered() + 2));
    void* stack = Loading::s_oAT3Thread.GetStackBlock();
    ASSERT_NE(stack, nullptr);
    Loading::StartLoadingThread();
    ASSERT_TRUE(WaitForFrames(Rendered() + 2));
    EXPECT_TRUE(Loading::s_oAT3Thread.IsRunning());
    EXPECT_EQ(Container()->GetCount(), threads + 1);
    EXPECT_EQ(Loading::s_oAT3Thread.GetStackBlock(), stack);
    EXPECT_EQ(Loading::s_oAT3Thread.GetStackSize(), Loading::kStackSize);
}

TEST_F(LoadingThreadThreads, TheEndStepReturnsOnlyOnceTheThreadHasLeftItsLoop) {
    for (int round = 0; round < 50; ++round) {
        Loading::StartLoadingThread();
        // End at every point of the thread's tick: before it, inside it, in its sleep.
        std::this_thread::sleep_for(std::chrono::microseconds(round * 250));
        Loading::EndLoadingThread(true);
        ASSERT_FALSE(Loading::s_oAT3Thread.IsRunning()) << round;
        ASSERT_FALSE(Container()->Contains(&Loading::s_oAT3Thread)) << round;
        // The main thread draws at once: the device is free and the processor its own.
        ASSERT_FALSE(m_device->IsBusy()) << round;
        m_device->BeginScene("main");
        m_device->EndScene();
        const NOX::ePresentParam noWait = NOX::ePRESENT_NOWAIT;
        m_device->Present(noWait);
    }
    EXPECT_EQ(GXImpl::GXThreadOwner::ForeignCalls(), m_foreign);
}

TEST_F(LoadingThreadThreads, NothingIsDrawnWhileTheMainThreadHoldsTheDevice) {
    ASSERT_TRUE(m_device->TryClaim());
    const u32 before = Rendered();
    Loading::StartLoadingThread();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Rendered(), before);
    OSLockMutex(m_device->GetDeviceLock());
    m_device->SetBusy(false);
    OSUnlockMutex(m_device->GetDeviceLock());
    EXPECT_TRUE(WaitForFrames(before + 1));
}

// The disc taken out while the loading thread runs: once the error thread shows its
// message the loading thread draws no frame over it, and it draws again once the disc is
// back.
TEST_F(LoadingThreadThreads, NothingIsDrawnWhileTheDiscErrorMessageShows) {
    NOX::CCheckErrorsThread& discErrors = NOX::CWIIHomeMenu::s_oCheckErrorsThread;
    ASSERT_FALSE(discErrors.IsRunning());
    // Whatever happens below, the loading thread, then the error thread end, the drive is
    // well again, and the system listener the error thread made (it keeps one running)
    // goes.
    struct Cleanup {
        bool hadListener = NOX::TSingleton<NOX::CWIISystemListener>::PeekSlot() != nullptr;
        ~Cleanup() {
            Loading::EndLoadingThread(true);
            NOX::CWIIHomeMenu::s_oCheckErrorsThread.Stop();
            Host::InputFeed::Reset();
            if (!hadListener) {
                NOX::TSingleton<NOX::CWIISystemListener>::ReleaseInstance();
                NOX::TSingleton<NOX::CWIISystemListener>::ForgetRelease();
            }
        }
    } cleanup;
    Host::InputFeed::Reset();
    ASSERT_TRUE(discErrors.Start());
    // As the main thread hands it over every frame (a start forgets the last device).
    discErrors.SetRenderDevice(m_device.get());
    Loading::StartLoadingThread();
    ASSERT_TRUE(WaitForFrames(Rendered() + 2));

    // The message count runs since the program started.
    const u32 earlier = discErrors.GetDrawnFrames();
    Host::InputFeed::SetDriveError(DVD_STATE_NO_DISK);
    for (int i = 0; i < 3000 && discErrors.GetDrawnFrames() == earlier; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const u32 messages = discErrors.GetDrawnFrames();
    EXPECT_GT(messages, earlier);
    EXPECT_EQ(discErrors.GetErrorState(), NOX::CCheckErrorsThread::ERROR_NO_DISK);
    // The loading thread may have finished the frame it was in when the error began;
    // none after the first message.
    const u32 frozen = Rendered();
    for (int i = 0; i < 3000 && discErrors.GetDrawnFrames() < messages + 20; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(discErrors.GetDrawnFrames(), messages + 20);
    EXPECT_EQ(Rendered(), frozen);

    Host::InputFeed::SetDriveError(0);
    for (int i = 0; i < 3000 && !discErrors.IsSleeping(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(discErrors.IsSleeping());
    EXPECT_EQ(discErrors.GetErrorState(), NOX::CCheckErrorsThread::ERROR_NONE);
    EXPECT_TRUE(WaitForFrames(frozen + 2));
}

// An error that begins while the thread waits for the device (its first look found none,
// the look it takes with the device in hand finds one): the tick draws nothing and gives
// the device back.
TEST_F(LoadingThreadThreads, AnErrorBeginningAsTheThreadTakesTheDeviceGetsNoFrameOverIt) {
    static std::atomic<int> looks{0};
    looks = 0;
    struct Restore {
        ~Restore() { Loading::s_pfnDiscErrorShown = &Loading::DiscErrorShown; }
    } restore;
    Loading::s_pfnDiscErrorShown = [] { return looks++ % 2 == 1; };
    const u32 before = Rendered();
    Loading::StartLoadingThread();
    for (int i = 0; i < 3000 && looks < 6; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Loading::EndLoadingThread(true);
    EXPECT_GE(looks.load(), 6);
    EXPECT_EQ(Rendered(), before);
    EXPECT_FALSE(m_device->IsBusy());
}

// A tick allocates no more than the Present it ends with (whatever the stand-in's display
// copy may allocate there).
TEST_F(LoadingThreadThreads, ATickAllocatesNothingBeyondItsPresent) {
    if (!TestSupport::AllocationCount::Available()) GTEST_SKIP() << "allocations are counted in the sanitizer build";
    Loading::StartLoadingThread();
    Loading::EndLoadingThread(true);
    NOX::NOX_LoadingHandler& handler = Loading::GetHandler();
    handler.Update();
    handler.Render();
    const u32 rendered = handler.GetRenderedFrames();
    const long before = TestSupport::AllocationCount::Now();
    for (int tick = 0; tick < 100; ++tick) {
        handler.Update();
        handler.Render();
    }
    const long ticks = TestSupport::AllocationCount::Now() - before;
    EXPECT_EQ(handler.GetRenderedFrames(), rendered + 100);
    const NOX::ePresentParam noWait = NOX::ePRESENT_NOWAIT;
    const long presentsBefore = TestSupport::AllocationCount::Now();
    for (int frame = 0; frame < 100; ++frame) {
        ASSERT_TRUE(m_device->TryClaim());
        m_device->Present(noWait);
    }
    const long presents = TestSupport::AllocationCount::Now() - presentsBefore;
    EXPECT_EQ(ticks, presents);
}

}  // namespace

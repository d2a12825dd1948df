// The render device with the real-time retrace: presentation waits on the pacing
// thread's retrace count, and a second drawing thread takes its turns through the
// device lock and the busy flag, as the loading screen does.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Render/CWIIDisplayBuffer.h"
#include "Platform/GX/GX.h"
#include "Platform/VI/VI.h"
#include "Platform/VI/VIDisplay.h"
#include "tests/Support/SettingsScope.h"

namespace {

class RenderDeviceRealTime : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings->clock = Host::ClockMode::RealTime;
        m_settings->dumpFrames.clear();
        m_settings->window = false;
        m_settings->tvFormat = "ntsc";
        VIImpl::VIDisplay::Reset();
        VIInit();
        m_device.reset(new NOX::CRenderDevice());
        m_params.uiSwapInterval = 2;
        ASSERT_EQ(m_device->Initialize(&m_params, nullptr), 1);
    }
    void TearDown() override {
        m_device.reset();
        VIImpl::VIDisplay::Reset();
    }
    TestSupport::SettingsScope m_settings;
    std::unique_ptr<NOX::CRenderDevice> m_device;
    NOX::SEngineParams m_params;
};

TEST_F(RenderDeviceRealTime, PresentWaitsForTheSwapIntervalOfRealRetraces) {
    const NOX::ePresentParam wait = NOX::ePRESENT_WAIT;
    m_device->Present(wait);
    u32 before = VIGetRetraceCount();
    for (int i = 0; i < 3; ++i) {
        m_device->Present(wait);
        EXPECT_GE(m_device->GetRetraceCount(), 2u);
    }
    EXPECT_GE(VIGetRetraceCount() - before, 6u);
}

TEST_F(RenderDeviceRealTime, ASecondThreadDrawsOnlyWhileTheDeviceIsNotBusy) {
    std::atomic<bool> stop{false};
    std::atomic<int> drawn{0};
    std::atomic<int> overlaps{0};
    std::atomic<bool> mainDrawing{false};
    NOX::CRenderDevice* device = m_device.get();
    std::thread loading([&] {
        while (!stop.load()) {
            if (!device->IsBusy()) {
                OSLockMutex(device->GetDeviceLock());
                bool mine = !device->IsBusy();
                if (mine) device->SetBusy(true);
                OSUnlockMutex(device->GetDeviceLock());
                if (mine) {
                    if (mainDrawing.load()) ++overlaps;
                    GXSetCurrentGXThread();
                    const NOX::ePresentParam noWait = NOX::ePRESENT_NOWAIT;
                    device->Present(noWait);  // clears the busy flag
                    ++drawn;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const NOX::ePresentParam wait = NOX::ePRESENT_WAIT;
    for (int frame = 0; frame < 6; ++frame) {
        // The main thread's scene: it waits its turn like any drawing thread.
        for (;;) {
            OSLockMutex(device->GetDeviceLock());
            bool mine = !device->IsBusy();
            if (mine) {
                device->SetBusy(true);
                device->SetInScene(true);
            }
            OSUnlockMutex(device->GetDeviceLock());
            if (mine) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        mainDrawing = true;
        GXSetCurrentGXThread();
        device->EndScene();
        mainDrawing = false;
        device->Present(wait);
    }
    stop = true;
    loading.join();
    GXSetCurrentGXThread();
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_FALSE(device->IsBusy());
}

// A thread that does not hold the device (the main thread loading while the loading screen
// draws) may ask for the display buffers, as the race's after-effects do for the screen's
// size: the buffers it is handed stay pointed at the frames the last Present left, whatever
// a Present on the other thread swaps meanwhile (ThreadSanitizer sees any unguarded write).
TEST_F(RenderDeviceRealTime, TheDisplayBuffersAreHandedOutWhileAnotherThreadPresents) {
    NOX::CRenderDevice* device = m_device.get();
    ASSERT_NE(device->GetBackDisplayBuffer(), nullptr);
    std::atomic<bool> stop{false};
    std::thread loading([&] {
        const NOX::ePresentParam noWait = NOX::ePRESENT_NOWAIT;
        for (int frame = 0; frame < 200 && !stop.load(); ++frame) {
            if (device->TryClaim()) device->Present(noWait);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    u32 seen = 0;
    for (int i = 0; i < 2000; ++i) {
        const NOX::CWIIDisplayBuffer* back = device->GetBackDisplayBuffer();
        const NOX::CWIIDisplayBuffer* front = device->GetFrontDisplayBuffer();
        seen += back->GetWidth(0) + front->GetHeight(0) > 0;
    }
    stop = true;
    loading.join();
    GXSetCurrentGXThread();
    EXPECT_EQ(seen, 2000u);
    // Once the presenting is over, each buffer stands for its frame of the current index.
    const u32 index = device->GetFrameBufferIndex();
    EXPECT_EQ(device->GetBackDisplayBuffer()->GetNativeSurfacePointer(), device->GetDrawFrameBuffer(index));
    EXPECT_EQ(device->GetFrontDisplayBuffer()->GetNativeSurfacePointer(), device->GetShowFrameBuffer(index));
}

// The main thread builds the race's worlds while the loading screen's thread holds the
// device in its scene: the state scopes the worlds open leave the device's state stack
// alone (a push from a thread that does not hold the device changed the levels under the
// other thread's drawing).
TEST_F(RenderDeviceRealTime, AStateScopeOfAThreadThatDoesNotHoldTheDeviceLeavesItsStatesAlone) {
    NOX::CRenderDevice* device = m_device.get();
    const u32 base = device->GetRenderStateStackIndex();
    std::atomic<int> step{0};
    std::thread loading([&] {
        ASSERT_TRUE(device->TryClaim());
        device->SetInScene(true);
        step = 1;
        while (step.load() != 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        device->SetInScene(false);
        device->Present(NOX::ePresentParam(NOX::ePRESENT_NOWAIT));
    });
    while (step.load() != 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    {
        NOX::CRenderDeviceStateContext scope(device);
        EXPECT_EQ(device->GetRenderStateStackIndex(), base);
    }
    EXPECT_EQ(device->GetRenderStateStackIndex(), base);
    step = 2;
    loading.join();
    GXSetCurrentGXThread();
    EXPECT_FALSE(device->IsBusy());
    // The thread that holds the device still opens its scope.
    device->BeginScene("main");
    {
        NOX::CRenderDeviceStateContext scope(device);
        EXPECT_EQ(device->GetRenderStateStackIndex(), base + 1);
    }
    EXPECT_EQ(device->GetRenderStateStackIndex(), base);
    device->EndScene();
    device->Present(NOX::ePresentParam(NOX::ePRESENT_NOWAIT));
}

}  // namespace

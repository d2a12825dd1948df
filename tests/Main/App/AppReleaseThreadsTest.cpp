// The application's teardown against a loading thread that is drawing, on the real clock:
// the thread has left its loop and the main thread holds the graphics processor again
// before anything is taken down.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CWIIDepthStencil.h"
#include "Engine/Render/CWIIDisplayBuffer.h"
#include "Main/App/CQW_App.h"
#include "Main/Screens/Loading/CDUX_ZVLoadingScreenBase.h"
#include "Main/Screens/Loading/NOX_LoadingHandler.h"
#include "Platform/GX/GX.h"
#include "Platform/GX/GXThreadOwner.h"
#include "Platform/VI/VI.h"
#include "Platform/VI/VIDisplay.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "tests/Support/SettingsScope.h"

namespace {

typedef CDUX_ZVLoadingScreenBase Loading;

TEST(AppReleaseThreads, EndsADrawingLoadingThreadBeforeTheTeardown) {
    TestSupport::SettingsScope settings;
    settings->clock = Host::ClockMode::RealTime;
    settings->dumpFrames.clear();
    settings->window = false;
    VIImpl::VIDisplay::Reset();
    VIInit();
    NOX::CWIIDisplayBuffer::Register();
    NOX::CWIIDepthStencil::Register();
    auto device = std::make_unique<NOX::CRenderDevice>();
    NOX::SEngineParams params;
    params.uiSwapInterval = 2;
    ASSERT_EQ(device->Initialize(&params, nullptr), 1);
    GXSetCurrentGXThread();
    S_LOADINGCB saved[Loading::kIcons];
    std::memcpy(saved, Loading::s_sLoadingCfg, sizeof saved);
    const S_LOADINGCB icon = {{100, 100, 164, 164}, {300, 364, 300, 364}};
    Loading::s_sLoadingCfg[0] = icon;
    const u8 notices = CQW_ZPlayerCfg::s_bPadNotificationEnabled;
    const u32 foreign = GXImpl::GXThreadOwner::ForeignCalls();
    IQW_App* savedApp = IQW_App::s_poApp;

    {
        CQW_App app;
        IQW_App::s_poApp = &app;
        Loading::StartLoadingThread();
        // Two of its frames drawn: the wait is over as soon as they are, its limit only ends a
        // thread that draws none (under ThreadSanitizer on a loaded machine a frame takes long).
        const u32 rendered = Loading::GetHandler().GetRenderedFrames();
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (Loading::GetHandler().GetRenderedFrames() < rendered + 2 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_GE(Loading::GetHandler().GetRenderedFrames(), rendered + 2);
        app.Release();
        EXPECT_FALSE(Loading::s_oAT3Thread.IsRunning());
        EXPECT_FALSE(Loading::s_bLoadingCBInstalled.load());
        EXPECT_EQ(device->GetClearFlags(), 0xFFFFFFFFu);
        // The main thread draws at once: the processor is its own again.
        device->BeginScene("main");
        device->EndScene();
        EXPECT_EQ(GXImpl::GXThreadOwner::ForeignCalls(), foreign);
    }

    IQW_App::s_poApp = savedApp;
    Loading::GetHandler().ReleaseTextures();
    std::memcpy(Loading::s_sLoadingCfg, saved, sizeof saved);
    CQW_ZPlayerCfg::s_bPadNotificationEnabled = notices;
    device.reset();
    VIImpl::VIDisplay::Reset();
}

}  // namespace

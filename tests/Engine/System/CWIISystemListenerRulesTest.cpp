// What the system listener does with each combination of requests and enable bits.
// A request that acts leaves the program, so every case runs in a child process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "Core/TSingleton.h"
#include "Engine/System/CWIISystemListener.h"
#include "Platform/Host/Exit.h"
#include "Platform/OS/OS.h"
#include "Platform/VI/VI.h"
#include "tests/Support/SettingsScope.h"

using NOX::CWIISystemListener;

namespace {

CWIISystemListener* Listener() { return NOX::TSingleton<CWIISystemListener>::GetInstance(); }

struct Case {
    const char* name;
    u32 mask;
    bool reset, power, menu, dataManager, diskError;
    int exitCode;          // the process's code; kExitNormal: Update came back
    const char* expected;  // on standard error
};

// Sets the case up on a fresh listener (installed as the OS callbacks), updates, and
// reports what came back.
void RunCase(const Case& c) {
    CWIISystemListener* listener = Listener();
    listener->Init();
    listener->SetEnabled(0xFF);  // the disc-error bit goes in while its enable bit is set
    if (c.diskError) listener->SetDiskError();
    listener->SetEnabled(c.mask);
    if (c.reset) OSHostPressResetButton();
    if (c.power) OSHostPressPowerButton();
    if (c.menu) CWIISystemListener::SystemReturnToMenuCallback();
    if (c.dataManager) CWIISystemListener::EnableReturnToDataManager();
    const int result = listener->Update();
    std::fprintf(stderr, "update %d, pending 0x%02X\n", result, listener->GetRequests());
    std::_Exit(0);
}

}  // namespace

TEST(CWIISystemListenerRules, EachCaseEndsAsTheTableSays) {
    TestSupport::SettingsScope settings;
    settings->clock = Host::ClockMode::Lockstep;
    const Case cases[] = {
        {"power and reset together", 0xFF, true, true, false, false, false, Host::kExitShutdown, "OSShutdownSystem"},
        {"power", 0xFF, false, true, false, false, false, Host::kExitShutdown, "OSShutdownSystem"},
        {"reset", 0xFF, true, false, false, false, false, Host::kExitRestart, "OSRestart\\(0\\)"},
        {"mask 0 holds everything", 0x00, true, true, false, false, false, Host::kExitNormal, "update 0, pending 0x03"},
        {"reset without its enable bit stays pending", 0xFE, true, false, false, false, false, Host::kExitNormal,
         "update 0, pending 0x01"},
        {"power without its enable bit, reset acts", 0xFD, true, true, false, false, false, Host::kExitRestart,
         "OSRestart"},
        {"reset during a disc error", 0xFE, true, false, false, false, true, Host::kExitReturnToMenu,
         "OSReturnToMenu"},
        {"reset during a disc error with mask 0", 0x00, true, false, false, false, true, Host::kExitNormal,
         "update 0, pending 0x11"},
        {"return to menu", 0xFF, false, false, true, false, false, Host::kExitReturnToMenu, "OSReturnToMenu"},
        {"return to menu while 0x04 is clear is dropped", 0xFB, false, false, true, false, false, Host::kExitNormal,
         "update 0, pending 0x00"},
        {"data manager", 0xFF, false, false, false, true, false, Host::kExitDataManager, "OSReturnToDataManager"},
        {"data manager while 0x04 is clear is dropped", 0xFB, false, false, false, true, false, Host::kExitNormal,
         "update 0, pending 0x00"},
        {"only the disc-error bit", 0xFF, false, false, false, false, true, Host::kExitNormal,
         "update 0, pending 0x10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(RunCase(c), testing::ExitedWithCode(c.exitCode), c.expected);
    }
}

namespace {
void HoldThenRelease() {
    CWIISystemListener* listener = Listener();
    listener->Init();
    listener->SetEnabled(0);  // a save is being written
    OSHostPressPowerButton();
    for (int frame = 0; frame < 3; ++frame) {
        if (listener->Update() != 0) std::_Exit(1);
    }
    std::fprintf(stderr, "held\n");
    listener->SetEnabled(0xFF);  // the save is done
    listener->Update();
    std::_Exit(2);
}
void DiskErrorOnlyReinstallsTheCallbacks() {
    CWIISystemListener* listener = Listener();
    listener->SetDiskError();
    OSSetResetCallback(nullptr);
    OSSetPowerCallback(nullptr);
    const int result = listener->Update();
    const bool reinstalled = OSSetResetCallback(nullptr) == &CWIISystemListener::SystemResetCallback &&
                             OSSetPowerCallback(nullptr) == &CWIISystemListener::SystemShutdownCallback;
    std::fprintf(stderr, "result %d, reinstalled %d\n", result, reinstalled ? 1 : 0);
    std::_Exit(0);
}
}  // namespace

TEST(CWIISystemListenerRules, APowerPressDuringASaveActsOnceTheMaskComesBack) {
    TestSupport::SettingsScope settings;
    settings->clock = Host::ClockMode::Lockstep;
    EXPECT_EXIT(HoldThenRelease(), testing::ExitedWithCode(Host::kExitShutdown), "held\n.*OSShutdownSystem");
}

TEST(CWIISystemListenerRules, WithOnlyTheDiskErrorBitTheCallbacksAreInstalledAgain) {
    EXPECT_EXIT(DiskErrorOnlyReinstallsTheCallbacks(), testing::ExitedWithCode(0), "result 0, reinstalled 1");
}

TEST(CWIISystemListenerRules, TheDiskErrorBitFollowsItsEnableBit) {
    CWIISystemListener listener;
    listener.SetEnabled(0xEF);
    listener.SetDiskError();
    EXPECT_EQ(listener.GetRequests(), 0u);
    listener.SetEnabled(0xFF);
    listener.SetDiskError();
    EXPECT_EQ(listener.GetRequests(), 0x10u);
    listener.ResetDiskError();
    EXPECT_EQ(listener.GetRequests(), 0u);
}

namespace {
void* ActOnPower(void*) {
    OSHostPressPowerButton();
    Listener()->Update();  // leaves the program once a retrace has shown the black field
    return nullptr;
}
// The disc-error thread carries out a power request while the frame loop runs, and a
// reset comes in before the program has left; on the lockstep clock the main thread's
// retraces are the only ones, so it must not block on the request lock.
void TwoThreadsUpdate() {
    Host::MutableSettings().clock = Host::ClockMode::Lockstep;
    VIInit();  // this thread drives the retrace
    Listener()->Init();
    OSThread worker;
    OSCreateThread(&worker, &ActOnPower, nullptr, nullptr, 0, 8, OS_THREAD_ATTR_DETACH);
    OSResumeThread(&worker);
    OSSleepMilliseconds(100);  // the worker now holds the request lock and waits for a retrace
    // A reset pressed meanwhile sends this thread to the lock the worker holds.
    OSHostPressResetButton();
    Listener()->Update();
    std::_Exit(1);
}
}  // namespace

TEST(CWIISystemListenerRules, TheFrameLoopKeepsRetracesComingWhileAnotherThreadLeaves) {
    EXPECT_EXIT(TwoThreadsUpdate(), testing::ExitedWithCode(Host::kExitShutdown), "OSShutdownSystem");
}

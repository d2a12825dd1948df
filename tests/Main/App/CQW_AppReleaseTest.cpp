// The application's teardown when the game ends on a screen whose exit never runs: the
// loading thread of a loading or results screen is ended, and a race still loaded is
// freed, while the menu player, the audio library and the file layer still stand; then
// the usual order.
#include <gtest/gtest.h>

#include <cstring>

#include "DataRaceLib/Events/CGDSingleEvent.h"
#include "GameLib/Race/CQW_RunningRace.h"
#include "Main/Screens/Loading/CDUX_ZVLoadingScreenBase.h"
#include "Main/Screens/Loading/NOX_LoadingHandler.h"
#include "tests/Main/Support/AppRig.h"

using namespace AppTest;

namespace {

typedef CDUX_ZVLoadingScreenBase Loading;

// What stood when the race event was freed.
struct FreedWith {
    bool freed = false;
    bool loadingThread = false;
    bool player = false;
    bool audio = false;
    bool files = false;
    bool controller = false;
};

// A started race event that notes what still stands when it is freed.
class NotingEvent : public CGDSingleEvent {
public:
    void FreeResources() override {
        if (!seen.freed) {
            seen.freed = true;
            seen.loadingThread = Loading::s_oAT3Thread.IsRunning();
            CQW_App* app = static_cast<CQW_App*>(IQW_App::s_poApp);
            seen.player = app && app->GetQuibPlayer();
            seen.controller = app && app->GetController();
            seen.audio = CQW_AudioManager::GetManager() != nullptr;
            seen.files = CEnFile::IsStaticResourcesAllocated();
        }
        ++frees;
        CGDSingleEvent::FreeResources();
    }
    bool Fill(CRWStruct*, int) override { return true; }
    FreedWith seen;
    int frees = 0;
};

// The recording controller whose current race is the test's event.
class RacingController : public RecordingController {
public:
    static NotingEvent* s_event;

protected:
    CGDSingleEvent* CurrentRaceEvent() override { return s_event; }
};
NotingEvent* RacingController::s_event = nullptr;

class AppRelease : public AppRig {
protected:
    void SetUp() override {
        AppRig::SetUp();
        std::memcpy(m_savedCfg, Loading::s_sLoadingCfg, sizeof m_savedCfg);
        m_padNotifications = CQW_ZPlayerCfg::s_bPadNotificationEnabled;
        m_runningRace = CQW_RunningRace::s_poRace;
        CQW_App::s_pfnControllerFactory = []() -> CGDController* { return NOX_NEW RacingController; };
    }
    void TearDown() override {
        Loading::EndLoadingThread(false);
        Loading::GetHandler().ReleaseTextures();
        std::memcpy(Loading::s_sLoadingCfg, m_savedCfg, sizeof m_savedCfg);
        CQW_ZPlayerCfg::s_bPadNotificationEnabled = m_padNotifications;
        CQW_RunningRace::s_poRace = m_runningRace;
        RacingController::s_event = nullptr;
        AppRig::TearDown();
    }

    S_LOADINGCB m_savedCfg[Loading::kIcons];
    u8 m_padNotifications = 1;
    CAbsRace* m_runningRace = nullptr;
};

}  // namespace

// The window closed mid-race, and on the results screen while the loading thread draws
// over the race being unloaded (the race screen already let its race go there).
TEST_F(AppRelease, EndsTheLoadingThreadAndFreesTheRaceBeforeTheTeardown) {
    struct Row {
        const char* screen;
        bool loadingThread;
        int runState;
    };
    for (const Row& row : {Row{"race", false, CGDController::eRR_Running},
                           Row{"results", true, CGDController::eRR_Stopped}}) {
        SCOPED_TRACE(row.screen);
        NotingEvent event;
        RacingController::s_event = &event;
        CQW_App app;
        IQW_App::s_poApp = &app;
        app.Init();
        app.Frame(0.0f);
        event.Start();
        app.GetController()->SetRaceRunState(row.runState);
        // Any pointer will do: nothing reads it once the teardown has begun.
        CQW_RunningRace::s_poRace = reinterpret_cast<CAbsRace*>(&event);
        if (row.loadingThread) {
            Loading::StartLoadingThread();
            ASSERT_TRUE(Loading::s_oAT3Thread.IsRunning());
        }

        app.Release();
        EXPECT_TRUE(event.seen.freed);
        EXPECT_EQ(event.frees, 1);
        // Ended before anything the race or the loading picture uses was taken down.
        EXPECT_FALSE(event.seen.loadingThread);
        EXPECT_TRUE(event.seen.controller);
        EXPECT_TRUE(event.seen.player);
        EXPECT_TRUE(event.seen.audio);
        EXPECT_TRUE(event.seen.files);
        // A started event freed is completed.
        EXPECT_TRUE(event.IsCompleted());
        EXPECT_FALSE(Loading::s_oAT3Thread.IsRunning());
        EXPECT_FALSE(Loading::s_bLoadingCBInstalled.load());
        EXPECT_EQ(CQW_RunningRace::s_poRace, nullptr);
        ExpectAllReleased(app);
        RacingController::s_event = nullptr;
    }
}

// The steps a race is moved by, as the game's application runs its frames: the frame that
// enters the race makes, loads and starts it and does not move it; the next frame moves it
// by a step of 0 (the time the load took never reaches the race); the frames after it by
// the clock's step. The game's own graph over the sample disc, the race the Instant Action
// race of the game's own career.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/NoxNew.h"
#include "DataRaceLib/Events/CGDRaceEvent.h"
#include "Engine/Render/CWIIArchive.h"
#include "FSMLib/FSMNames.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_RunningRace.h"
#include "GameLib/Race/RaceClasses.h"
#include "Main/App/CPLX2App.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Platform/VI/VI.h"
#include "tests/Main/Support/AppRig.h"
#include "tests/QuibPlayer/Support/PadTestSupport.h"
#include "tests/Support/TempDir.h"

using namespace AppTest;

namespace {

constexpr float kStep = 1.0f / 60.0f;

// Stands between the controller and the current race event: every move the controller
// gives is noted (with the application frame it came in) and passed on.
class MoveNotingEvent : public CGDSingleEvent {
public:
    void MoveRace(float dt) override {
        moves.emplace_back(frame, dt);
        if (real) real->MoveRace(dt);
    }
    void Pause() override {
        if (real) real->Pause();
    }
    void Continue() override {
        if (real) real->Continue();
    }
    void Restart() override {
        if (real) real->Restart();
    }
    void FreeResources() override {
        if (real) real->FreeResources();
    }
    CGDSingleEvent* FindSelectable(bool&) override { return this; }
    bool Fill(CRWStruct*, int) override { return false; }

    CGDSingleEvent* real = nullptr;
    int frame = 0;
    std::vector<std::pair<int, float>> moves;
};

// The game's controller (its own graph), its race moves noted.
class MoveNotingController : public CGDController {
public:
    static MoveNotingEvent* s_noted;

protected:
    CGDSingleEvent* CurrentRaceEvent() override {
        CGDSingleEvent* real = CGDController::CurrentRaceEvent();
        if (!s_noted || !real) return real;
        s_noted->real = real;
        return s_noted;
    }
};
MoveNotingEvent* MoveNotingController::s_noted = nullptr;

class RaceSteps : public AppRig {
protected:
    void SetUp() override {
        m_settings->flashDir = m_flash.Path();
        AppRig::SetUp();
        // The race's world, its classes and the archives its track and cars come in: an
        // engine that ended in an earlier test took its registrations with it.
        RegisterRaceClasses();
        NOX::CWIIArchive::Registerer archiveClass;
        noted.reset(new MoveNotingEvent);
        MoveNotingController::s_noted = noted.get();
        CQW_App::s_pfnControllerFactory = []() -> CGDController* { return NOX_NEW MoveNotingController; };
        app.reset(new NOX::CPLX2App);
        IQW_App::s_poApp = app.get();
    }
    void TearDown() override {
        // The controller's end finds the race event itself, as the game's does, so that it
        // lets the race's camera managers go before the race is freed.
        MoveNotingController::s_noted = nullptr;
        if (app) app->Release();
        app.reset();
        CQW_RunningRace::s_poRace = nullptr;
        noted.reset();
        AppRig::TearDown();
    }

    // The current state's name ("" for none).
    std::string Current() {
        CGDController* controller = app->GetController();
        CFSMState* state = controller ? controller->GetCurrentState(0) : nullptr;
        const char* name = state ? FSMNames::Find(state->GetId()) : nullptr;
        return name ? name : "";
    }
    // Application frames of the clock's step, as the engine runs them: a retrace, the
    // controllers read, the game's frame. A press of A moves the start on from the strap
    // reminder.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            ++m_frame;
            if (m_frame == 70) QuibTest::LoadNextFrameScript("remote0 hold A");
            if (m_frame == 72) QuibTest::LoadNextFrameScript("remote0 hold none");
            noted->frame = m_frame;
            VIWaitForRetrace();
            if (NOX::CInputManager* input = engine->GetInputManager()) input->Update();
            app->Frame(kStep);
            // The logo films advance with the engine's video update, which this rig does
            // not run: each splash is moved on once it stands, as its film's end would.
            const std::string now = Current();
            if (now != m_splash && (now == "ZSCopperfox" || now == "ZSVarnholte")) Post("PROCEED");
            m_splash = now;
        }
    }
    bool FramesUntil(const std::string& name, int limit) {
        for (int i = 0; i < limit && Current() != name; ++i) Frames(1);
        return Current() == name;
    }
    void Post(const char* event) { app->GetController()->SetEvent(event, CQW_FSMTag::eEVENT_PRIORITY_HIGH, 0); }
    int Frame() const { return m_frame; }

    std::unique_ptr<NOX::CPLX2App> app;
    std::unique_ptr<MoveNotingEvent> noted;

private:
    TestSupport::TempDir m_flash;
    int m_frame = 0;
    std::string m_splash;
};

TEST_F(RaceSteps, TheFrameAfterTheRaceIsMadeMovesItByZeroThenByTheClock) {
    ASSERT_EQ(app->Init(), 0);
    ASSERT_TRUE(FramesUntil("ZStartLoading", 60 * 12)) << Current();
    // The hub entered as after a quick race: the quick-race menu.
    CDUX_GameModel& model = *app->GetGameModel();
    model.SetMenuMode(CDUX_GameModel::eMM_QuickRace);
    model.SetRaceEnded(true);
    Post("MOVIEEND");
    ASSERT_TRUE(FramesUntil("ZQuickRaceMenu", 10)) << Current();
    CQW_RPG_DynastyMode& dynasty = *model.GetRPGSystem()->GetDynastyMode();
    dynasty.GetSelection().iMode = CQW_RPG_Race::eInstantAction;
    dynasty.GetSelection().iEventId = 0;
    CQW_RPG_Race* own = dynasty.GetSelectedRace();
    ASSERT_NE(own, nullptr);
    own->SetNOfLaps(1);
    own->SetNOfTotalOpponents(1);

    Post("PCBTN_confirm");
    ASSERT_TRUE(FramesUntil("LoadingStart", 10)) << Current();
    Post("MOVIEEND");
    ASSERT_TRUE(FramesUntil("Game", 10)) << Current();
    // Made, loaded and started in this frame: not moved in it.
    const int made = Frame();
    CAbsRace* race = CQW_RunningRace::s_poRace;
    ASSERT_NE(race, nullptr);
    EXPECT_TRUE(noted->moves.empty());
    EXPECT_TRUE(app->IsResetStep());
    const int steps = race->GetStepCount();

    Frames(1);
    EXPECT_EQ(race->GetStepCount(), steps) << "the first move is of no time";
    Frames(2);
    EXPECT_GT(race->GetStepCount(), steps);
    const std::vector<std::pair<int, float>> expected = {{made + 1, 0.0f}, {made + 2, kStep}, {made + 3, kStep}};
    EXPECT_EQ(noted->moves, expected);
    ASSERT_EQ(Current(), "Game");
}

}  // namespace

// The game ended as closing the program's window ends it, wherever the player stands: the
// engine's end runs the application's Release, which must take down a race still loaded
// and a loading thread still drawing before the menu player, the render device and the
// file layer go. The game runs as the program runs it (headless, lockstep, sample disc),
// driven by the headless road's presses up to the quick-race set-up's confirm, pressed as
// soon as the set-up takes presses (GameTest::Game::QuickRaceScript), its cars on the
// autopilot; where the race must have started, the grid's camera flight is cut short as a
// press of A cuts it. A fault here is a read of freed memory, a leak or a loading thread left
// drawing, which the sanitizers and the checks of what is left report. `make tsan-game`
// runs these cases under ThreadSanitizer too: a loading thread drawing while the main
// thread loads or tears down must share nothing with it unguarded.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "CameraLib/CCameraMng.h"
#include "DataRaceLib/Events/IGDRaceApp.h"
#include "Engine/Render/CWIIArchive.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_RunningRace.h"
#include "GameLib/Race/RaceClasses.h"
#include "FSMLib/CFSMMachine.h"
#include "FSMLib/CQW_FSMTag.h"
#include "Main/Flow/States/COpenQuib.h"
#include "Main/Screens/Loading/CDUX_ZVLoadingScreenBase.h"
#include "Main/Screens/Loading/NOX_LoadingHandler.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/InputFeed.h"
#include "Platform/Host/Settings.h"
#include "tests/Main/Support/GameProgram.h"

namespace {

using GameTest::GameProgram;

class GameShutdown : public GameProgram {
protected:
    void SetUp() override {
        Host::MutableSettings().autopilot = true;
        Start(GameTest::Game::QuickRaceScript());
        // The race's world, its classes and the archives its track and cars come in: an
        // engine that ended in an earlier test took its registrations with it (the game
        // does not register them itself yet).
        RegisterRaceClasses();
        NOX::CWIIArchive::Registerer archiveClass;
    }
    void TearDown() override {
        if (!m_ended) GameProgram::TearDown();
    }

    // Runs frames frames of the game wherever it stands (no state is named so).
    void RunFrames(int frames) { RunUntil("(no such state)", frames); }

    // Runs until the grid has started the race, its flight over the cars cut short (the
    // lights alone take some seconds); false when it has not within limit frames.
    bool RunUntilTheStart(CAbsRace* race, int limit) {
        TheGame().CutTheGridFlight();
        for (int run = 0; run < limit && !race->IsRaceStarted(); run += 60) RunFrames(60);
        return race->IsRaceStarted();
    }

    // Presses on remote 0, each its frames after now with its button (held four frames);
    // they replace the presses still to come.
    static void Press(std::initializer_list<std::pair<int, const char*>> presses) {
        const uint64_t now = Host::RetraceCount();
        std::string script;
        for (const auto& press : presses) {
            const uint64_t at = now + static_cast<uint64_t>(press.first);
            script += std::to_string(at) + " remote0 press " + press.second + "\n";
            script += std::to_string(at + 4) + " remote0 release " + press.second + "\n";
        }
        std::string error;
        ASSERT_TRUE(Host::InputFeed::LoadScriptText(script, error)) << error;
    }

    // Ends the engine as the program's window closing ends it: its end terminates the
    // game's behaviour, whose application releases everything it holds.
    void EndTheGame() {
        ASSERT_EQ(IGDRaceApp::GetAppInstance(), static_cast<IGDRaceApp*>(&App()));
        m_ended = true;
        GameProgram::TearDown();
    }

    // What an ended game leaves: the application's instance cleared (its Release ran), no
    // race for the views, the views' camera managers given back to their pool, the
    // loading thread gone, and the loading picture's textures given back before the engine
    // that made them (a later game would draw into a texture of a device that is gone).
    static void ExpectAllReleased() {
        EXPECT_EQ(IGDRaceApp::GetAppInstance(), nullptr);
        EXPECT_EQ(CQW_RunningRace::s_poRace, nullptr);
        for (int slot = 0; slot < CCameraMng::kPoolSize; ++slot)
            EXPECT_EQ(CCameraMng::GetPoolEntry(slot).poManager, nullptr) << "slot " << slot;
        EXPECT_FALSE(CDUX_ZVLoadingScreenBase::s_oAT3Thread.IsRunning());
        EXPECT_FALSE(CDUX_ZVLoadingScreenBase::s_bLoadingCBInstalled.load());
        EXPECT_EQ(CDUX_ZVLoadingScreenBase::GetHandler().GetGrabTexture(), nullptr);
    }

private:
    bool m_ended = false;
};

}  // namespace

// Ended a few seconds after the grid's start, the head-up view open over the race: its
// camera manager follows the player's car, which goes with the race.
TEST_F(GameShutdown, MidRace) {
    ASSERT_TRUE(RunUntil("Game", 60 * 60)) << Timeline();
    CAbsRace* race = CQW_RunningRace::s_poRace;
    ASSERT_NE(race, nullptr);
    ASSERT_TRUE(RunUntilTheStart(race, 60 * 60));
    RunFrames(150);
    ASSERT_STREQ(FSMNames::Find(Current()), "Game") << Timeline();
    ASSERT_EQ(CQW_RunningRace::s_poRace, race);
    EndTheGame();
    ExpectAllReleased();
}

// Ended on the race's loading screen, its movie playing: the screen's view closes with the
// menu player, and its leaving starts the loading thread as before every load.
TEST_F(GameShutdown, OnTheRacesLoadingScreen) {
    ASSERT_TRUE(RunUntil("LoadingStart", 60 * 60)) << Timeline();
    RunFrames(20);
    ASSERT_STREQ(FSMNames::Find(Current()), "LoadingStart") << Timeline();
    EndTheGame();
    ExpectAllReleased();
}

// Ended on the quick race's results screen, the race still loaded under it: the end-race
// view's first button asks to leave, the confirmation's "YES" (right of "NO") leaves. Rather
// than race its laps to the finish, the test ends the race a second after the start as
// its event's end does.
TEST_F(GameShutdown, OnTheResultsScreen) {
    ASSERT_TRUE(RunUntil("Game", 60 * 60)) << Timeline();
    CAbsRace* race = CQW_RunningRace::s_poRace;
    ASSERT_NE(race, nullptr);
    ASSERT_TRUE(RunUntilTheStart(race, 60 * 60));
    RunFrames(60);
    race->ForceEndRace();
    RunFrames(2);
    ASSERT_TRUE(race->IsRaceOver());
    ASSERT_NO_FATAL_FAILURE(Press({{120, "A"}}));
    ASSERT_TRUE(RunUntil("EndConfirmExit", 300)) << Timeline();
    ASSERT_NO_FATAL_FAILURE(Press({{120, "RIGHT"}, {180, "A"}}));
    ASSERT_TRUE(RunUntil("LoadingEndRaceOk", 300)) << Timeline();
    const auto* results = dynamic_cast<const CQW_GDController::COpenQuib*>(App().GetController()->GetCurrentState(0));
    ASSERT_NE(results, nullptr);
    EXPECT_STREQ(results->m_pszMovie, "Menu\\quickrace_results.vxf");
    RunFrames(30);
    ASSERT_STREQ(FSMNames::Find(Current()), "LoadingEndRaceOk") << Timeline();
    ASSERT_EQ(CQW_RunningRace::s_poRace, race);
    EndTheGame();
    ExpectAllReleased();
}

// Ended on the loading screen that follows an attract race: the start page left alone
// races the computer, a press ends the demo, and the game ends while the loading movie
// plays over the race still loaded (the race goes only once the movie has ended).
TEST_F(GameShutdown, OnTheLoadingScreenAfterTheAttractRace) {
    // Only the strap reminder's press: the start page then stands untouched.
    std::string error;
    ASSERT_TRUE(Host::InputFeed::LoadScriptText("140 remote0 press A\n144 remote0 release A\n", error)) << error;
    ASSERT_TRUE(RunUntil("ZStartView", 60 * 30)) << Timeline();
    // As the start page raises it when its idle minute runs out.
    CFSMMachine* machine = App().GetStateMachine();
    ASSERT_NE(machine, nullptr);
    machine->SetEvent("ZSCREENSAVER", CQW_FSMTag::eEVENT_PRIORITY_TOP, 0);
    ASSERT_TRUE(RunUntil("Game", 60 * 60)) << Timeline();
    CAbsRace* race = CQW_RunningRace::s_poRace;
    ASSERT_NE(race, nullptr);
    EXPECT_EQ(race->GetNumHumans(), 0);
    RunFrames(60);
    ASSERT_NO_FATAL_FAILURE(Press({{10, "A"}}));
    ASSERT_TRUE(RunUntil("LoadingEndRaceInt", 300)) << Timeline();
    RunFrames(20);
    ASSERT_STREQ(FSMNames::Find(Current()), "LoadingEndRaceInt") << Timeline();
    ASSERT_EQ(CQW_RunningRace::s_poRace, race);
    EndTheGame();
    ExpectAllReleased();
}

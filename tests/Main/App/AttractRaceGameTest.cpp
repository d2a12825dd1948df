// The demo race the start page plays when it is left alone, ended by a press, as a player
// meets it: the loading movie that follows (one second, 31 frames at 30 a second) raises
// "MOVIEEND" by itself at its end, the flow takes the race down and stands on the start
// page again. The game runs as the program runs it (headless, lockstep, sample disc); the
// test posts the start page's "ZSCREENSAVER" at once rather than wait out its idle minute
// (data/flow/attract.txt, for make run, waits it out).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Engine/Render/CWIIArchive.h"
#include "FSMLib/CFSMMachine.h"
#include "FSMLib/CQW_FSMTag.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_RunningRace.h"
#include "GameLib/Race/RaceClasses.h"
#include "Main/Screens/Loading/CDUX_ZVLoadingScreenBase.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/InputFeed.h"
#include "tests/Main/Support/GameProgram.h"

namespace {

using GameTest::GameProgram;

class AttractRaceGame : public GameProgram {
protected:
    void SetUp() override {
        // Only the strap reminder's press: the start page then stands untouched.
        Start("140 remote0 press A\n144 remote0 release A\n");
        // The race's classes and archives: an engine ended in an earlier test of the
        // binary took its registrations with it.
        RegisterRaceClasses();
        NOX::CWIIArchive::Registerer archiveClass;
    }

    // A of remote 0 pressed at frames retraces from now, held four.
    static void PressAIn(int frames) {
        const uint64_t at = Host::RetraceCount() + static_cast<uint64_t>(frames);
        const std::string script = std::to_string(at) + " remote0 press A\n" + std::to_string(at + 4) +
                                   " remote0 release A\n";
        std::string error;
        ASSERT_TRUE(Host::InputFeed::LoadScriptText(script, error)) << error;
    }
};

}  // namespace

TEST_F(AttractRaceGame, APressEndsTheDemoAndTheLoadingMovieLeadsBackToTheStartPage) {
    ASSERT_TRUE(RunUntil("ZStartView", 60 * 30)) << Timeline();
    CFSMMachine* machine = App().GetStateMachine();
    ASSERT_NE(machine, nullptr);
    machine->SetEvent("ZSCREENSAVER", CQW_FSMTag::eEVENT_PRIORITY_TOP, 0);
    ASSERT_TRUE(RunUntil("Game", 60 * 60)) << Timeline();
    CAbsRace* race = CQW_RunningRace::s_poRace;
    ASSERT_NE(race, nullptr);
    EXPECT_EQ(race->GetNumHumans(), 0) << "the demo races the computer's cars only";
    // Any press ends the demo, one while its opening still plays too.
    ASSERT_NO_FATAL_FAILURE(PressAIn(10));
    ASSERT_TRUE(RunUntil("LoadingEndRaceInt", 300)) << Timeline();
    const uint64_t loadingFrom = Host::RetraceCount();
    // The race stays loaded under the movie; only the movie's end takes it down.
    ASSERT_EQ(CQW_RunningRace::s_poRace, race);

    // No event posted by the test from here: the movie's own end must move the flow. Its
    // second is 60 retraces; a flow that waits much longer (or for another trigger, such
    // as the start page's idle minute) is stuck on the loading picture.
    ASSERT_TRUE(RunUntil("ZStartView", 60)) << "the loading movie raised no MOVIEEND\n" << Timeline();
    const uint64_t stood = Host::RetraceCount() - loadingFrom;
    EXPECT_GE(stood, 60u) << "the loading movie was cut short\n" << Timeline();
    EXPECT_LE(stood, 90u) << Timeline();
    EXPECT_EQ(CQW_RunningRace::s_poRace, nullptr) << "the demo's race outlived it";
    // The loading thread that drew while the menus came back has ended.
    EXPECT_FALSE(CDUX_ZVLoadingScreenBase::s_oAT3Thread.IsRunning());
    EXPECT_FALSE(CDUX_ZVLoadingScreenBase::s_bLoadingCBInstalled.load());
}

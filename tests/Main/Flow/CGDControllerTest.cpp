// The flow controller's frame over graphs the tests build: chains of decision points in
// one frame, which event wins when several arrive, siblings under one parent, when a
// started race first moves, the saving message's minimum time, and the arcade list read
// at the start; the unit's set-up that every controller made runs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DataRaceLib/Events/CGDArcadeTrackList.h"
#include "Core/TRegistry.h"
#include "Engine/World/CWorld.h"
#include "IOLib/CRWStruct.h"
#include "Main/Backgrounds/CCarSelGameWorld.h"
#include "Main/Backgrounds/CQW_PLFile.h"
#include "Main/Screens/Loading/NOX_LoadingHandler.h"
#include "Main/Flow/States/CProceed.h"
#include "Main/Flow/States/CRamDriveCleaner.h"
#include "tests/Main/Support/FlowRig.h"
#include "tests/Support/LogCapture.h"

using namespace FlowTest;

namespace {

// Builds small state graphs on the rig's controller, steps it frame by frame and compares what was
// entered, left and posted with tables or counters. The cases of a table share one fixture, so
// each renews the rig before it adds states, then starts the graph before it posts or steps.
// CProceed states post PROCEED on their own when entered, while CPlain states wait for an event
// from the test. The last test instead clears process-wide tables, renews the rig to see them
// filled again, and then restores them.
typedef CQW_GDController::CProceed CProceed;
// A state that does nothing of its own (posts nothing).
typedef CQW_GDController::CRamDriveCleaner CPlain;

class ControllerFrame : public FlowRig {
protected:
    void SetUp() override {
        // Set before the base set-up runs, so the choice is in place when the rig is built.
        withCareer = false;
        FlowRig::SetUp();
    }
};

// One row of the frame table. build pushes its states into the vector so that transitions can name
// them by index, and current is looked up by the name a state was added under.
struct FrameCase {
    const char* what;
    // Builds the graph, starts it, then acts; the log is taken after Start.
    std::function<void(std::vector<CFSMState*>&)> build;
    std::function<void()> act;
    Log expected;
    const char* current;  // the leaf the machine ends in
};

}  // namespace

TEST_F(ControllerFrame, EventsAndTransitionsOfOneFrame) {
    const std::vector<FrameCase> cases = {
        {"three decision points chained complete in one frame",
         [this](std::vector<CFSMState*>& s) {
             s.push_back(Add<CPlain>("idle"));
             s.push_back(Add<CProceed>("p1"));
             s.push_back(Add<CProceed>("p2"));
             s.push_back(Add<CProceed>("p3"));
             s.push_back(Add<CPlain>("end"));
             // Entering each CProceed posts the event that leaves it, so one "go" causes four
             // transitions. At three log lines each (event, exit, enter) that makes the twelve
             // expected below.
             Go(s[0], "go", s[1]);
             Go(s[1], "PROCEED", s[2]);
             Go(s[2], "PROCEED", s[3]);
             Go(s[3], "PROCEED", s[4]);
         },
         [this]() {
             PostView("go");
             Frame();
         },
         {"event go", "exit idle", "enter p1", "event PROCEED", "exit p1", "enter p2", "event PROCEED", "exit p2",
          "enter p3", "event PROCEED", "exit p3", "enter end"},
         "end"},
        {"a state's event beats a button of the same frame, whichever came first",
         [this](std::vector<CFSMState*>& s) {
             s.push_back(Add<CPlain>("idle"));
             s.push_back(Add<CPlain>("byState"));
             s.push_back(Add<CPlain>("byButton"));
             Go(s[0], "PROCEED", s[1]);
             Go(s[0], "BTN_x", s[2]);
         },
         [this]() {
             // The result tells whether the post became the pending event. BTN_x is taken while
             // nothing is pending, PROCEED then displaces it, and the second BTN_x is refused
             // because a state's event outranks it.
             EXPECT_TRUE(PostView("BTN_x"));
             EXPECT_TRUE(PostState("PROCEED"));
             EXPECT_FALSE(PostView("BTN_x"));
             Frame();
         },
         {"event PROCEED", "exit idle", "enter byState"},
         "byState"},
        {"of two events of one priority the first stays",
         [this](std::vector<CFSMState*>& s) {
             s.push_back(Add<CPlain>("idle"));
             s.push_back(Add<CPlain>("first"));
             s.push_back(Add<CPlain>("second"));
             Go(s[0], "BTN_a", s[1]);
             Go(s[0], "BTN_b", s[2]);
         },
         [this]() {
             EXPECT_TRUE(PostView("BTN_a"));
             // An equal priority does not displace the pending event, so BTN_b is refused and its
             // transition never runs.
             EXPECT_FALSE(PostView("BTN_b"));
             Frame();
         },
         {"event BTN_a", "exit idle", "enter first"},
         "first"},
        {"an event no transition takes changes nothing and is forgotten",
         [this](std::vector<CFSMState*>& s) {
             s.push_back(Add<CPlain>("idle"));
             s.push_back(Add<CPlain>("other"));
             Go(s[0], "go", s[1]);
         },
         [this]() {
             // The second frame shows that the event is not tried again: the log holds "event
             // nowhere" once.
             PostView("nowhere");
             Frame();
             Frame();
         },
         {"event nowhere"},
         "idle"},
        {"siblings never exit or re-enter their parent",
         [this](std::vector<CFSMState*>& s) {
             s.push_back(Add<CPlain>("home"));
             s.push_back(Add<CPlain>("parent"));
             // Both leaves hang under s[1]. Coming from home enters the parent before the leaf,
             // but moving between the leaves logs neither an exit nor an entry of the parent.
             s.push_back(Add<CPlain>("a", s[1]));
             s.push_back(Add<CPlain>("b", s[1]));
             Go(s[0], "in", s[2]);
             Go(s[2], "go", s[3]);
             Go(s[3], "back", s[2]);
         },
         [this]() {
             PostView("in");
             Frame();
             PostView("go");
             Frame();
             PostView("back");
             Frame();
         },
         {"event in", "exit home", "enter parent", "enter a", "event go", "exit a", "enter b", "event back", "exit b",
          "enter a"},
         "a"},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.what);
        Renew();
        std::vector<CFSMState*> states;
        c.build(states);
        Start();
        // Drops what was logged so far, the first state's entry included, so that expected holds
        // only what act causes.
        Take();
        c.act();
        EXPECT_EQ(Take(), c.expected);
        EXPECT_EQ(Current(), named[c.current]);
    }
}

TEST_F(ControllerFrame, AStartedRaceFirstMovesInTheNextFrame) {
    RaceDouble race;
    controller->race = &race;
    Add<CPlain>("race");
    Start();
    Frame();
    EXPECT_EQ(race.moves, 0);

    // The frame that finds Starting only turns it into Running. The race gets its first step, with
    // that frame's own dt, in the frame after.
    controller->SetRaceRunState(CGDController::eRR_Starting);  // started in this frame's ticks
    Frame();
    EXPECT_EQ(race.moves, 0);
    EXPECT_EQ(controller->GetRaceRunState(), CGDController::eRR_Running);
    Frame(0.25f);
    EXPECT_EQ(race.moves, 1);
    EXPECT_FLOAT_EQ(race.lastDt, 0.25f);
    Frame();
    EXPECT_EQ(race.moves, 2);

    // The pause stops it; its end starts it again a frame late.
    controller->SetRaceRunState(CGDController::eRR_Stopped);
    // Neither the stopped frame nor the restarting one moves the race, so the count stays at 2
    // until the frame after them makes it 3.
    Frame();
    controller->SetRaceRunState(CGDController::eRR_Starting);
    Frame();
    EXPECT_EQ(race.moves, 2);
    Frame();
    EXPECT_EQ(race.moves, 3);
}

struct SavingCase {
    const char* what;
    bool armed;  // the settings load started the message
    float dt;    // each frame's step
    int frames;
    int postedAfterFrame;  // 0: at once; -1: never
};

// Steps of 0.3 s add up to 0.6 after two frames and 0.9 after three, and the event comes in the
// third. Steps of 0 add no time, so the message stays up and nothing is posted.
TEST_F(ControllerFrame, TheSavingMessageStaysUpItsMinimumTime) {
    const SavingCase cases[] = {
        {"steps of 0.3 s: in the third frame", true, 0.3f, 6, 3},
        {"steps of 0: never", true, 0.0f, 6, -1},
        {"message already gone: at once", false, 0.3f, 3, 0},
    };
    for (const SavingCase& c : cases) {
        SCOPED_TRACE(c.what);
        Renew();
        Add<CPlain>("wait");
        Start();
        if (c.armed) controller->StartSavingMessage();
        controller->ProceedAfterSavingMessage();
        // Looked at before any frame runs, because with no message up the event is posted within
        // the call itself.
        int posted = Pending() == "MCPROCEED" ? 0 : -1;
        int count = posted == 0;
        for (int frame = 1; frame <= c.frames; ++frame) {
            Frame(c.dt);
            if (Pending() == "MCPROCEED") {
                // Counts each frame that ends with the event pending. The frames run on past the
                // first post, so a repeated post would raise the count above 1.
                ++count;
                if (posted < 0) posted = frame;
            }
        }
        EXPECT_EQ(posted, c.postedAfterFrame);
        EXPECT_EQ(count, c.postedAfterFrame < 0 ? 0 : 1);
        EXPECT_EQ(controller->IsSavingMessageUp(), c.armed && c.dt == 0.0f);
    }
}

TEST_F(ControllerFrame, AControllerMadeRegistersTheCarSelectionWorldAndTheLoadersExtensions) {
    const u32 world = NOX::CCarSelGameWorld::kClassId;
    ASSERT_EQ(world, 0x167BABEFu);
    NOX::TRegistry<NOX::CWorld>* worlds = NOX::TRegistry<NOX::CWorld>::GetInstance();
    ASSERT_NE(worlds, nullptr);
    // The registry and the extension table outlive this test, so their state is kept here for the
    // end.
    const bool hadWorld = worlds->IsRegistered(world);
    const char* extensions[4];
    for (int i = 0; i < 4; ++i) {
        extensions[i] = CQW_PLFile::s_vBinExtensions[i];
        CQW_PLFile::s_vBinExtensions[i] = nullptr;
    }
    // With the class gone and the extensions null, whatever is found after Renew was put there by
    // making the controller.
    worlds->Unregister(world);

    std::string logged;
    {
        TestSupport::LogCapture capture;
        Renew();
        logged = capture.Text();
    }
    EXPECT_TRUE(worlds->IsRegistered(world));
    EXPECT_NE(logged.find("registering class id 0x167BABEF"), std::string::npos) << logged;
    const std::vector<std::string> expected = {".bin", ".ptr", ".res", ".lib"};
    for (int i = 0; i < 4; ++i) {
        // Stops on null before the next line, which compares the text with a std::string and needs
        // a valid pointer.
        ASSERT_NE(CQW_PLFile::s_vBinExtensions[i], nullptr) << i;
        EXPECT_EQ(CQW_PLFile::s_vBinExtensions[i], expected[static_cast<size_t>(i)]);
    }
    // The loading picture's fill: opaque white.
    const NOX::NOX_LoadingHandler::SColor white = NOX::NOX_LoadingHandler::c;
    EXPECT_EQ((std::vector<int>{white.r, white.g, white.b, white.a}), (std::vector<int>{255, 255, 255, 255}));

    // Unregistered only if it was absent at the start, so later tests find the registry as this
    // one did.
    if (!hadWorld) worlds->Unregister(world);
    for (int i = 0; i < 4; ++i) CQW_PLFile::s_vBinExtensions[i] = extensions[i];
}

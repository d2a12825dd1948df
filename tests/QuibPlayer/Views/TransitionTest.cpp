// Named transitions over the real state machine: queueing and deciding requests, the
// choice by priority, exit animations played from the view's exit label, the events
// the machine receives, and the state machine's own transitions taken up by the first
// free view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FSMLib/CFSMMachine.h"
#include "FSMLib/CFSMState.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Views/CQW_ZTransitionMng.h"
#include "QuibPlayer/Display/CQW_ZAllocator.h"
#include "tests/QuibPlayer/Support/QuibTestSupport.h"

using namespace QuibTest;

namespace {

// The rows below give priorities as plain numbers such as 40 or 100, and the calls cast them to
// this type.
typedef CQW_ZTransitionMng::EQW_ZPriority Priority;

// States come from the engine allocator, like the machine they are added to. The fixture keeps
// plain pointers to them and releases just the machine.
CFSMState* NewState() { return new (NOX::gmem, "", 0, "") CFSMState; }

// Ticks until the machine reports nothing more to do, so the current state read afterwards is the
// settled one. A machine whose transitions kept firing would never leave this loop.
void RunMachine(CFSMMachine* machine) {
    while (machine->Tick()) {
    }
}

// The flow around a menu: the current state "Menu" has a sub-state and a way into a
// group, and leaves for "Other"; "BTN_none" goes nowhere.
class Transitions : public PlayerTest {
protected:
    // An exit label is written before the f label of the same ShowFrame, so frame 4 carries both
    // FRM_NAV_EXIT and f4. A test that needs another movie puts its own under the same name before
    // Start.
    void SetUp() override {
        PlayerTest::SetUp();
        pools = &player->GetAllocator();
        // f1 .. f8, the exit labels on frames 4 (no index) and 6 (index 2).
        std::string source = "header rate=25\n";
        for (int i = 1; i <= 8; ++i) {
            if (i == 4) source += "FrameLabel FRM_NAV_EXIT\n";
            if (i == 6) source += "FrameLabel FRM_NAV_EXIT2\n";
            source += "FrameLabel f" + std::to_string(i) + "\nShowFrame\n";
        }
        disc.Put("Menu\\t.vxf", Movie(source));
    }
    // The base goes first, so the movies are gone before the machine they ran under is released.
    // The view transition is a static that outlives the fixture; left set, a view of the next test
    // would take the name up.
    void TearDown() override {
        PlayerTest::TearDown();
        ReleaseMachine();
        CQW_ZView::s_szViewTransition = nullptr;
    }

    // Makes a fresh machine standing in "Menu" and hands it to the player. It drops the previous
    // machine first, so a test can call it once per row without events or states carrying over.
    void BuildMachine() {
        ReleaseMachine();
        machine = new (NOX::gmem, "", 0, "") CFSMMachine;
        menu = NewState();
        sub = NewState();
        other = NewState();
        machine->AddState(menu);
        machine->AddState(other);
        menu->AddState(sub);
        // The group's root state is the target of "BTN_group"; it gets a state of its own so that
        // the group is not empty.
        CFSMState* root = machine->GetGroupMng().CreateGroup("GrpSave", machine);
        root->AddState(NewState());
        // These lead to the sub-state, which keeps "Menu" current: such requests are decided as 1.
        // "BTN_leave" goes to a sibling state and is decided as 2, the case with an exit
        // animation.
        for (const char* name : {"BTN_a", "BTN_b", "BTN_sub", "R"}) menu->AddNormalTransition(name, nullptr, sub);
        menu->AddNormalTransition("BTN_group", nullptr, root);
        menu->AddNormalTransition("BTN_leave", nullptr, other);
        menu->AddNormalTransition("PROCEED", nullptr, other);
        machine->SetInitialState(menu);
        machine->Init();
        // Init alone is not relied on to reach the initial state; the machine runs until it
        // settles, and the check after it guards the starting point that all the rows assume.
        RunMachine(machine);
        ASSERT_EQ(machine->GetCurrentState(0), menu);
        player->SetStateMachine(machine);
    }
    // The player must let go of the machine before it is released. Clearing the pointer makes a
    // second call harmless, which TearDown and BuildMachine both count on; the player itself may
    // be gone by then.
    void ReleaseMachine() {
        if (player) player->SetStateMachine(nullptr);
        if (machine) machine->Release();
        machine = nullptr;
    }
    // The movie "Menu\t.vxf" started under the machine, its first frame shown.
    CQW_ZFlashFile* Start() {
        // An index of 0 means that the load failed. The movie runs at 25 frames a second, so one
        // call with 0.04 s is one step of it.
        const u32 index = player->Load("Menu\\t.vxf");
        EXPECT_NE(index, 0u);
        CQW_ZFlashFile* started = player->GetFile(index);
        if (started) player->Frame(0.04f);
        return started;
    }
    // "name priority decision" of each active slot, in slot order.
    static std::vector<std::string> Slots(const CQW_ZTransitionMng* transitions) {
        // Free slots are skipped, so an empty result means that no request was accepted. "BTN_a 40
        // 1" is a request at priority 40 with decision 1.
        std::vector<std::string> out;
        for (unsigned int i = 0; i < CQW_ZTransitionMng::kSlots; ++i) {
            const CQW_ZTransitionMng::SQW_ZTransition& t = transitions->GetSlot(i);
            if (t.bActive) {
                out.push_back(std::string(t.szName) + " " + std::to_string(t.ePriority) + " " +
                              std::to_string(t.iDecision));
            }
        }
        return out;
    }
    // Both helpers read cursor 0, the one that BuildMachine brought to "Menu". With nothing
    // waiting the name is empty and the priority reads 3.
    std::string PendingEvent() const { return machine->GetCursor(0)->GetPendingEvent(); }
    int PendingPriority() const { return machine->GetCursor(0)->GetPriority(); }

    CQW_ZAllocator* pools = nullptr;
    CFSMMachine* machine = nullptr;
    CFSMState *menu = nullptr, *sub = nullptr, *other = nullptr;
};

struct Request {
    const char* name;
    int priority;
    int object;  // index of a placed object ("BTN_a", "BTN_b"), or -1
};

// Each row checks twice: right after the requests, for what was accepted, and after one frame, for
// what was carried out. The machine is not run in between by the test, so the event can still be
// read as pending.
TEST_F(Transitions, RequestsAreQueuedDecidedAndCarriedOut) {
    // The priorities 50 to 70 all differ because a repeat of the same name and priority would be
    // merged. The slots hold twenty, so the last request, at 70, is dropped although it is the
    // highest, and 69 wins.
    std::vector<Request> twentyOne;
    for (int i = 0; i < 21; ++i) twentyOne.push_back({"R", 50 + i, -1});
    std::vector<std::string> twenty;
    for (int i = 0; i < 20; ++i) twenty.push_back("R " + std::to_string(50 + i) + " 1");
    // An object's label counts when requests are compared: after "BTN_a" without object, the same
    // request from the object labelled "BTN_a" is merged, while one from the object labelled
    // "BTN_b" takes a second slot.
    const struct {
        const char* what;
        std::vector<Request> requests;
        std::vector<std::string> slots;  // accepted, after the requests
        const char* event;               // pending after one frame ("": none)
        // The request's priority maps to the event's: 100 gives 0, which displaces a waiting event
        // of priority 1, while the lower ones here give 1 and do not.
        int eventPriority;
        // What the view replies to a request: -1 leaves the decision to the state machine, 0
        // refuses, and a positive number becomes the decision even for a name the state does not
        // know, as with "BTN_none" and 7.
        int answer;
        // When false, the request stays in its slot and the navigation stays locked, to be tried
        // again on a later frame.
        bool canMake;
        // When true, the view does the work itself: no event is sent and the slots are emptied,
        // but the navigation stays locked.
        bool execute;
        bool pendingBefore;  // "PROCEED" waits in the machine at priority 1
        // Carrying out one request empties the whole queue, the losers included: two accepted
        // requests leave 0. A postponed one leaves 1.
        unsigned int acceptedAfter;
    } rows[] = {
        {"the same request twice", {{"BTN_a", 40, 0}, {"BTN_a", 40, 0}}, {"BTN_a 40 1"}, "BTN_a", 1, -1, true, false,
         false, 0},
        {"the same name at two priorities",
         {{"BTN_a", 40, 0}, {"BTN_a", 100, 0}, {"BTN_a", 40, 0}, {"BTN_a", 100, 0}},
         {"BTN_a 40 1", "BTN_a 100 1"}, "BTN_a", 0, -1, true, false, false, 0},
        {"equal priorities: the first", {{"BTN_b", 50, -1}, {"BTN_a", 50, -1}}, {"BTN_b 50 1", "BTN_a 50 1"}, "BTN_b",
         1, -1, true, false, false, 0},
        {"the higher priority wins", {{"BTN_b", 50, -1}, {"BTN_a", 60, -1}}, {"BTN_b 50 1", "BTN_a 60 1"}, "BTN_a", 1,
         -1, true, false, false, 0},
        {"a button named like an earlier request without object", {{"BTN_a", 40, -1}, {"BTN_a", 40, 0}},
         {"BTN_a 40 1"}, "BTN_a", 1, -1, true, false, false, 0},
        {"a button of another name", {{"BTN_a", 40, -1}, {"BTN_a", 40, 1}}, {"BTN_a 40 1", "BTN_a 40 1"}, "BTN_a", 1,
         -1, true, false, false, 0},
        {"a 21st request", twentyOne, twenty, "R", 1, 1, true, false, false, 0},
        {"the view refuses", {{"BTN_a", 40, 0}}, {}, "", 3, 0, true, false, false, 0},
        {"the state has no such transition", {{"BTN_none", 40, -1}}, {}, "", 3, -1, true, false, false, 0},
        {"into a sub-state", {{"BTN_sub", 40, -1}}, {"BTN_sub 40 1"}, "BTN_sub", 1, -1, true, false, false, 0},
        {"into a group", {{"BTN_group", 40, -1}}, {"BTN_group 40 1"}, "BTN_group", 1, -1, true, false, false, 0},
        {"a view's own answer", {{"BTN_none", 50, -1}}, {"BTN_none 50 7"}, "BTN_none", 1, 7, true, false, false, 0},
        {"the view postpones", {{"BTN_a", 40, -1}}, {"BTN_a 40 1"}, "", 3, -1, false, false, false, 1},
        {"the view carries it out", {{"BTN_a", 40, -1}}, {"BTN_a 40 1"}, "", 3, -1, true, true, false, 0},
        {"priority 100 displaces a pending event", {{"BTN_a", 100, -1}}, {"BTN_a 100 1"}, "BTN_a", 0, -1, true, false,
         true, 0},
        {"priority 40 does not", {{"BTN_a", 40, -1}}, {"BTN_a 40 1"}, "PROCEED", 1, -1, true, false, true, 0},
        {"a long name is cut", {{"BTN_abcdefghijklmnopqrstuvwxyz", 50, -1}}, {"BTN_abcdefghijklmnopqrs 50 1"}, "", 3, 1,
         true, false, false, 0},
    };
    for (const auto& r : rows) {
        BuildMachine();
        plan.transitionAnswer = r.answer;
        plan.canMakeTransition = r.canMake;
        plan.executeTransition = r.execute;
        CQW_ZFlashFile* m = Start();
        ASSERT_NE(m, nullptr) << r.what;
        CQW_ZPlacedObj* objects[2] = {pools->NewPlacedObj(1, nullptr, m->GetDisplayList()),
                                      pools->NewPlacedObj(2, nullptr, m->GetDisplayList())};
        objects[0]->SetLabel("BTN_a");
        objects[1]->SetLabel("BTN_b");
        // Set before the requests, so that the frame finds an event already waiting and must
        // choose between it and the winner.
        if (r.pendingBefore) machine->SetEvent("PROCEED", CQW_FSMTag::eEVENT_PRIORITY_HIGH, 0);
        CQW_ZTransitionMng* transitions = m->GetTransitionMng();
        for (const Request& q : r.requests) {
            transitions->AddTransition(q.name, static_cast<Priority>(q.priority),
                                       q.object >= 0 ? objects[q.object] : nullptr);
        }
        EXPECT_EQ(Slots(transitions), r.slots) << r.what;
        EXPECT_EQ(transitions->GetAcceptedCount(), r.slots.size()) << r.what;
        // The lock comes with the acceptance itself, before any frame has run; a refused request
        // leaves the navigation free.
        EXPECT_EQ(m->GetNavigationMng()->IsLocked(), !r.slots.empty()) << r.what;
        player->Frame(0.04f);
        EXPECT_EQ(PendingEvent(), r.event) << r.what;
        EXPECT_EQ(PendingPriority(), r.eventPriority) << r.what;
        EXPECT_EQ(transitions->GetAcceptedCount(), r.acceptedAfter) << r.what;
        // Carried out by an event, the transition gives the navigation back.
        EXPECT_EQ(m->GetNavigationMng()->IsLocked(), r.acceptedAfter != 0 || r.execute) << r.what;
        EXPECT_TRUE(m->GetNavigationMng()->IsActive()) << r.what;
        player->Unload(m->GetLoadIndex());
    }
}

// Leaving the state plays the exit animation: the view hears of it, the navigation goes
// inactive, the movie jumps to its view's exit label, and at its end the transition goes
// to the state machine as its most urgent event.
TEST_F(Transitions, LeavingTheStatePlaysTheExitLabelFirst) {
    const struct {
        int index;
        int exitFrame;
    } rows[] = {{2, 6}, {0, 4}, {-1, 4}};
    for (const auto& r : rows) {
        BuildMachine();
        plan.index = r.index;
        CQW_ZFlashFile* m = Start();
        ASSERT_NE(m, nullptr);
        CQW_ZTransitionMng* transitions = m->GetTransitionMng();
        log.clear();
        // The decision and the view's notice come within this call; the navigation goes inactive
        // and the jump starts only in the frames after it.
        transitions->AddTransition("BTN_leave", CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
        EXPECT_EQ(Slots(transitions), (std::vector<std::string>{"BTN_leave 40 2"}));
        EXPECT_EQ(Ending("NotifyExitingView BTN_leave").size(), 1u);
        // The first frame turns the request into the pending exit, and after the second the main
        // timeline stands on the exit frame.
        player->Frame(0.04f);
        ASSERT_NE(transitions->GetPendingExit(), nullptr) << r.index;
        EXPECT_STREQ(transitions->GetPendingExit()->szName, "BTN_leave");
        EXPECT_FALSE(m->GetNavigationMng()->IsActive());
        EXPECT_EQ(PendingEvent(), "");
        player->Frame(0.04f);
        EXPECT_EQ(m->GetParser()->GetMainFrame(), r.exitFrame) << r.index;
        // Meanwhile a request is accepted but waits; the machine hears nothing yet.
        transitions->AddTransition("BTN_sub", CQW_ZTransitionMng::ePRIORITY_VIEW, nullptr);
        EXPECT_EQ(transitions->GetAcceptedCount(), 2u);
        // Frame 8 is the last, so from exit frame 6 this runs two frames and from 4 it runs four,
        // none of which may send the event.
        for (int frame = r.exitFrame; frame < 8; ++frame) {
            player->Frame(0.04f);
            EXPECT_EQ(PendingEvent(), "") << frame;
        }
        log.clear();
        player->Frame(0.04f);  // the end
        EXPECT_EQ(PendingEvent(), "BTN_leave") << r.index;
        // After an exit animation the event goes out at the top priority, although the request had
        // a button's; sent without the animation, the same request goes at the high one.
        EXPECT_EQ(PendingPriority(), CQW_FSMTag::eEVENT_PRIORITY_TOP);
        EXPECT_EQ(Ending("ExecuteTransition BTN_leave").size(), 1u);
        // The transition takes the place of the usual end of the movie: no end event is sent, and
        // the movie stays loaded with its navigation locked.
        EXPECT_TRUE(Seen("MOVIEEND").empty());
        EXPECT_TRUE(m->GetNavigationMng()->IsLocked());
        EXPECT_EQ(player->GetFile(m->GetLoadIndex()), m);
        player->Unload(m->GetLoadIndex());
    }
}

// A movie without its exit label, stopped on its navigation frame, would never reach
// the end that the transition waits for: it goes at once.
TEST_F(Transitions, WithoutTheExitLabelTheTransitionGoesAtOnce) {
    BuildMachine();
    // Replaces the fixture's movie. With index 0 the label FRM_NAV_EN0 stops the main timeline on
    // its first frame, and there is no exit label to jump to.
    disc.Put("Menu\\t.vxf", Movie("FrameLabel FRM_NAV_EN0\nShowFrame\nShowFrame\nShowFrame\n"));
    plan.index = 0;
    CQW_ZFlashFile* m = Start();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->GetParser()->IsMainStopped());
    m->GetTransitionMng()->AddTransition("BTN_leave", CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
    // The request is still accepted as a leaving one; the missing label matters only in the next
    // frame, which sends the event instead of waiting.
    EXPECT_EQ(m->GetTransitionMng()->GetSlot(0).iDecision, 2);
    player->Frame(0.04f);
    EXPECT_EQ(PendingEvent(), "BTN_leave");
    EXPECT_EQ(PendingPriority(), CQW_FSMTag::eEVENT_PRIORITY_HIGH);
    EXPECT_EQ(m->GetTransitionMng()->GetPendingExit(), nullptr);
    EXPECT_EQ(m->GetTransitionMng()->GetAcceptedCount(), 0u);
    EXPECT_TRUE(m->GetNavigationMng()->IsActive());
    EXPECT_FALSE(m->GetNavigationMng()->IsLocked());
}

TEST_F(Transitions, MoviesWithoutExitAnimationsGoAtOnce) {
    BuildMachine();
    CQW_ZFlashFile* m = Start();
    ASSERT_NE(m, nullptr);
    // Must be set before the request, because the decision is made when it is added: "BTN_leave"
    // then gets 1 instead of 2 and the view is not told of an exit.
    m->GetTransitionMng()->SetExitAnimations(false);
    m->GetTransitionMng()->AddTransition("BTN_leave", CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
    EXPECT_EQ(Slots(m->GetTransitionMng()), (std::vector<std::string>{"BTN_leave 40 1"}));
    EXPECT_TRUE(Seen("NotifyExitingView").empty());
}

// A resident movie stopped during its exit starts again with nothing queued.
TEST_F(Transitions, StoppingAResidentMovieEmptiesItsTransitions) {
    BuildMachine();
    const u32 id = player->LoadInMemory("Menu\\t.vxf", true);
    CQW_ZFlashFile* m = player->GetFile(player->ExecuteFromMemory("Menu\\t.vxf", true));
    ASSERT_NE(m, nullptr);
    player->Frame(0.04f);
    m->GetTransitionMng()->AddTransition("BTN_leave", CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
    // A second request waits behind the exit, so that the stop has both a pending exit and a
    // queued slot to clear.
    m->GetTransitionMng()->AddTransition("BTN_a", CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
    player->Frame(0.04f);
    ASSERT_NE(m->GetTransitionMng()->GetPendingExit(), nullptr);
    // Being resident, the movie is stopped here but not freed, so it can still be examined.
    // UnloadFromMemory ends that and has to come last.
    player->Unload(m->GetLoadIndex());
    EXPECT_EQ(m->GetTransitionMng()->GetPendingExit(), nullptr);
    EXPECT_EQ(m->GetTransitionMng()->GetAcceptedCount(), 0u);
    EXPECT_EQ(m->GetTransitionMng()->GetSlot(0).bActive, 0);
    // The setting belongs to the movie, not to its queue, and survives the stop.
    EXPECT_TRUE(m->GetTransitionMng()->HasExitAnimations());
    player->UnloadFromMemory(id);
}

// Two of the state machine's transitions with the view-transition condition fire before
// any view frames: the first name waits, the second transition is refused. The first
// movie in play order whose navigation is free takes the name up at priority 100.
TEST_F(Transitions, TheStateMachinesTransitionsReachTheFirstFreeView) {
    BuildMachine();
    // The view keeps the pointer it is given, not a copy, as the comparison with kFirst below
    // shows; the names therefore have to outlive the transitions. The cast is needed because the
    // argument is not const.
    static const char kFirst[] = "BTN_first";
    static const char kSecond[] = "BTN_second";
    CFSMState* next = NewState();
    machine->AddState(next);
    menu->AddNormalTransitionEx("GO", &CQW_ZView::SetTransition, next, const_cast<char*>(kFirst));
    next->AddNormalTransitionEx("GO", &CQW_ZView::SetTransition, other, const_cast<char*>(kSecond));
    // The same movie started twice gives two views, "#1" and "#2". Locking the first makes the
    // second the first free one.
    CQW_ZFlashFile* locked = Start();
    CQW_ZFlashFile* free = Start();
    ASSERT_NE(free, nullptr);
    locked->GetNavigationMng()->SetLocked(true);
    log.clear();

    machine->SetEvent("GO", CQW_FSMTag::eEVENT_PRIORITY_TOP, 0);
    RunMachine(machine);
    EXPECT_EQ(machine->GetCurrentState(0), next);
    // The name from the first transition has not been taken up yet, so the condition fails and the
    // machine stays in its state. Letting it pass would overwrite and lose the first name.
    machine->SetEvent("GO", CQW_FSMTag::eEVENT_PRIORITY_TOP, 0);
    RunMachine(machine);
    EXPECT_EQ(machine->GetCurrentState(0), next);
    EXPECT_EQ(CQW_ZView::s_szViewTransition, kFirst);

    player->Frame(0.04f);
    EXPECT_EQ(CQW_ZView::s_szViewTransition, nullptr);
    EXPECT_EQ(Seen("TransitionRequest"), (Log{"t.vxf#2 TransitionRequest BTN_first 100"}));
    // The log is not cleared, so a size of 1 means that the name was delivered once and the
    // refused "BTN_second" never arrived.
    player->Frame(0.04f);
    EXPECT_EQ(Seen("TransitionRequest").size(), 1u);
}

TEST(TransitionRecord, IndexedNamesAndEquality) {
    CQW_ZTransitionMng::SQW_ZTransition t;
    // Set fills the record without queueing it: it is not active and its decision is still -1.
    t.Set("BTN_ghost3", CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
    EXPECT_EQ(t.bActive, 0);
    EXPECT_EQ(t.iDecision, -1);
    // The prefix is compared without regard to case over the given length, and the number after it
    // is returned less one: "BTN_ghost3" gives 2. With no number directly behind the prefix the
    // result is 255, also when the length runs past the name. A length of -1 matches nothing.
    const struct {
        const char* prefix;
        int length;
        bool indexed;
        int out;  // -1: out not given
    } rows[] = {
        {"BTN_ghost", 9, true, 2},   {"btn_GHOST", 9, true, 2}, {"BTN_ghost", 9, true, -1},
        {"BTN_gh", 6, true, 255},    {"BTN_x", 5, false, 0},    {"BTN_ghost3", 30, true, 255},
        {"BTN_ghost", -1, false, 0},
    };
    for (const auto& r : rows) {
        // The value 77 stands for untouched: it must survive a failed match and a call without an
        // out pointer.
        unsigned char out = 77;
        EXPECT_EQ(t.IsIndexed(r.prefix, r.length, r.out >= 0 ? &out : nullptr), r.indexed) << r.prefix;
        EXPECT_EQ(out, r.indexed && r.out >= 0 ? r.out : 77) << r.prefix;
    }
    CQW_ZTransitionMng::SQW_ZTransition same, other;
    // Equality ignores case and priority. The queue is stricter, since it keeps one name at two
    // priorities in two slots.
    same.Set("btn_GHOST3", CQW_ZTransitionMng::ePRIORITY_VIEW, nullptr);
    other.Set("BTN_ghost4", CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
    EXPECT_TRUE(t == &same);
    EXPECT_FALSE(t == &other);
    EXPECT_FALSE(t == nullptr);
}

}  // namespace

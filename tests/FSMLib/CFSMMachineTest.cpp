/*
 * Drives the state machine tick by tick and checks which callbacks run, in which order, and where
 * cursor 0 ends up. Most tests share a small fixture resting in L: they add transitions, post an
 * event, run the machine until Tick answers false, then compare the log with the current state.
 * Others query transitions directly, without ticking, or check priorities, named calls and the
 * rules for building the state tree. The lists of sub-states and transitions come from static
 * pools that outlive each machine, so the fixture and the last test also check that everything is
 * given back.
 */
#include <gtest/gtest.h>

#include "FSMTestStates.h"
#include "GenericLib/CVariantMng.h"

using namespace FSMTest;

namespace {

// P (top level) holds L and R; the machine starts in L.
class FSMSmallGraph : public ::testing::Test {
protected:
    // L lies inside P, so this first run enters P and then L. Both entries are wiped from the log,
    // and every test begins with L current and an empty log.
    void SetUp() override {
        machine = NewMachine();
        P = NewState(&log, "P");
        L = NewState(&log, "L");
        R = NewState(&log, "R");
        ASSERT_TRUE(machine->AddState(P));
        ASSERT_TRUE(P->AddState(L));
        ASSERT_TRUE(P->AddState(R));
        machine->SetInitialState(L);
        machine->Init();
        RunFrame(machine);
        log.clear();
    }
    // The pools are static and shared by all tests in the process, so a list left behind here
    // would also upset later tests that expect idle pools. A test that builds states outside the
    // machine has to release them itself before this point.
    void TearDown() override {
        machine->Release();
        EXPECT_EQ(CFSMStateList::s_oStateMng.GetListsInUse(), 0u);
        EXPECT_EQ(CFSMState::s_oTransitionsMng.GetListsInUse(), 0u);
    }

    Log log;
    CFSMMachine* machine = nullptr;
    CLogState* P = nullptr;
    CLogState* L = nullptr;
    CLogState* R = nullptr;
};

}  // namespace

TEST_F(FSMSmallGraph, InitEntersTheInitialStateFromTheTop) {
    Log fresh;
    CFSMMachine* m = NewMachine();
    CLogState* a = NewState(&fresh, "A");
    CLogState* b = NewState(&fresh, "B");
    CLogState* c = NewState(&fresh, "C");
    m->AddState(a);
    a->AddState(b);
    b->AddState(c);
    b->SetInitialState(c);  // not followed by Reset
    m->SetInitialState(b);
    EXPECT_FALSE(m->Tick());  // before Init nothing runs
    m->Init();
    // Three steps answer true: one enters A, one enters B, and one goes back to waiting. C is not
    // entered although it is B's initial sub-state, because the start stops at the state named to
    // the machine.
    EXPECT_EQ(RunFrame(m), 3);
    EXPECT_EQ(fresh, (Log{"OnEnter(A)", "OnEnter(B)"}));
    EXPECT_EQ(m->GetCurrentState(0), b);
    m->Release();
}

// From L inside P to R inside P: take the event, leave L, turn to entering, enter R,
// back to waiting; FreeRes of L runs at the start of the step after its OnExit.
TEST_F(FSMSmallGraph, SiblingTransitionTakesFiveTicks) {
    L->AddNormalTransition("GO", nullptr, R);
    EXPECT_EQ(machine->GetCurrentState(0), L);
    EXPECT_TRUE(machine->SetEvent("GO", CQW_FSMTag::eEVENT_PRIORITY_TOP, 0));

    // The log is not cleared between ticks, so each row holds all callbacks so far. The first row
    // is empty because taking the event only chooses the transition, and the last equals the one
    // before because going back to waiting calls nothing.
    const Log after[] = {{}, {"OnExit(L)"}, {"OnExit(L)", "FreeRes(L)"}, {"OnExit(L)", "FreeRes(L)", "OnEnter(R)"},
                         {"OnExit(L)", "FreeRes(L)", "OnEnter(R)"}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(machine->Tick()) << "tick " << i + 1;
        EXPECT_EQ(log, after[i]) << "tick " << i + 1;
    }
    EXPECT_FALSE(machine->Tick());
    EXPECT_EQ(machine->GetCurrentState(0), R);
    // Taking a normal transition records the state it left, which a later return transition uses
    // as its target.
    EXPECT_EQ(R->GetReturnState(), L);
}

TEST_F(FSMSmallGraph, CurrentStateDuringCallbacks) {
    L->AddNormalTransition("GO", nullptr, R);
    CFSMState* duringExit = nullptr;
    CFSMState* duringEnter = nullptr;
    L->m_OnExit = [&] { duringExit = machine->GetCurrentState(0); };
    R->m_OnEnter = [&] {
        duringEnter = machine->GetCurrentState(0);
        EXPECT_EQ(machine->GetTickedCursor(), 0);
    };
    machine->SetEvent("GO", CQW_FSMTag::eEVENT_PRIORITY_TOP, 0);
    RunFrame(machine);
    EXPECT_EQ(duringExit, L);
    // The cursor moves to R only after R's OnEnter has returned, so the callback still sees the
    // enclosing state P. Code run from OnEnter cannot use the current state to find the state
    // being entered.
    EXPECT_EQ(duringEnter, P);
    // The ticked cursor is set only while a tick is running; outside one it reads -1.
    EXPECT_EQ(machine->GetTickedCursor(), -1);
}

TEST_F(FSMSmallGraph, EventPostedInDestinationOnEnterIsTakenInTheSameFrame) {
    CLogState* S = NewState(&log, "S");
    P->AddState(S);
    L->AddNormalTransition("GO", nullptr, R);
    R->AddNormalTransition("NEXT", nullptr, S);
    // R is the destination here, so an event posted from its OnEnter stays pending. The same
    // RunFrame then takes it, as the machine does not rest between the two transitions.
    R->m_OnEnter = [&] { machine->SetEvent("NEXT", CQW_FSMTag::eEVENT_PRIORITY_TOP, 0); };
    machine->SetEvent("GO", CQW_FSMTag::eEVENT_PRIORITY_TOP, 0);
    RunFrame(machine);
    EXPECT_EQ(machine->GetCurrentState(0), S);
    EXPECT_EQ(log, (Log{"OnExit(L)", "FreeRes(L)", "OnEnter(R)", "OnExit(R)", "FreeRes(R)", "OnEnter(S)"}));
}

TEST_F(FSMSmallGraph, EventsPostedOnExitOrOnTheWayAreDiscarded) {
    // Q has an initial sub-state Q1: entering Q is not the destination.
    CLogState* Q = NewState(&log, "Q");
    CLogState* Q1 = NewState(&log, "Q1");
    machine->AddState(Q);
    Q->AddState(Q1);
    Q->SetInitialState(Q1);
    L->AddNormalTransition("GO", nullptr, Q);
    // If LOST1 or LOST2 were still pending once Q1 is reached, this transition would carry the
    // machine back to L and the check for Q1 would fail.
    Q1->AddNormalTransition("", nullptr, L);  // would take any event
    L->m_OnExit = [&] { machine->SetEvent("LOST1", CQW_FSMTag::eEVENT_PRIORITY_TOP, 0); };
    Q->m_OnEnter = [&] { machine->SetEvent("LOST2", CQW_FSMTag::eEVENT_PRIORITY_TOP, 0); };
    machine->SetEvent("GO", CQW_FSMTag::eEVENT_PRIORITY_TOP, 0);
    RunFrame(machine);
    EXPECT_EQ(machine->GetCurrentState(0), Q1);
    EXPECT_STREQ(machine->GetCursor(0)->GetPendingEvent(), "");
    EXPECT_EQ(log, (Log{"OnExit(L)", "FreeRes(L)", "OnExit(P)", "FreeRes(P)", "OnEnter(Q)", "OnEnter(Q1)"}));
}

// A pending event is replaced only by a strictly more urgent one.
TEST_F(FSMSmallGraph, EventPriorityRule) {
    struct Row {
        const char* event;
        CQW_FSMTag::EEventPriority priority;
        bool stored;
        const char* pending;
    };
    // The rows build on each other, since nothing ticks between them. SECOND fails because HIGH
    // does not beat an equal HIGH, THIRD replaces it with TOP, and after that neither an equal TOP
    // nor a LOW gets in.
    const Row rows[] = {
        {"FIRST", CQW_FSMTag::eEVENT_PRIORITY_HIGH, true, "FIRST"},
        {"SECOND", CQW_FSMTag::eEVENT_PRIORITY_HIGH, false, "FIRST"},
        {"THIRD", CQW_FSMTag::eEVENT_PRIORITY_TOP, true, "THIRD"},
        {"FOURTH", CQW_FSMTag::eEVENT_PRIORITY_TOP, false, "THIRD"},
        {"FIFTH", CQW_FSMTag::eEVENT_PRIORITY_LOW, false, "THIRD"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(machine->SetEvent(r.event, r.priority, 0), r.stored) << r.event;
        EXPECT_STREQ(machine->GetCursor(0)->GetPendingEvent(), r.pending);
    }
    EXPECT_EQ(machine->GetCursor(0)->GetPriority(), CQW_FSMTag::eEVENT_PRIORITY_TOP);
    // Taking the event (with or without a transition) frees the cursor for the next one.
    EXPECT_FALSE(machine->Tick());
    EXPECT_EQ(machine->GetCursor(0)->GetPriority(), CQW_FSMTag::eEVENT_PRIORITY_NONE);
    // Even LOW is accepted now, because the cursor's priority went back to NONE when the event was
    // taken.
    EXPECT_TRUE(machine->SetEvent("AGAIN", CQW_FSMTag::eEVENT_PRIORITY_LOW, 0));
}

TEST_F(FSMSmallGraph, UnmatchedEventIsDroppedAndBadCursorsRefused) {
    EXPECT_TRUE(machine->SetEvent("NOTHING", CQW_FSMTag::eEVENT_PRIORITY_TOP, 0));
    EXPECT_FALSE(machine->Tick());
    EXPECT_EQ(machine->GetCurrentState(0), L);
    EXPECT_STREQ(machine->GetCursor(0)->GetPendingEvent(), "");
    EXPECT_TRUE(log.empty());

    // Cursor numbers on both sides of the range are refused with false, and asking for the state
    // of a bad cursor gives null. An empty or null event name is refused too, although an empty
    // name is valid on a transition, where it matches every event.
    EXPECT_FALSE(machine->SetEvent("X", CQW_FSMTag::eEVENT_PRIORITY_TOP, 4));
    EXPECT_FALSE(machine->SetEvent("X", CQW_FSMTag::eEVENT_PRIORITY_TOP, -1));
    EXPECT_EQ(machine->GetCurrentState(7), nullptr);
    EXPECT_FALSE(machine->SetEvent("", CQW_FSMTag::eEVENT_PRIORITY_TOP, 0));
    EXPECT_FALSE(machine->SetEvent(nullptr, CQW_FSMTag::eEVENT_PRIORITY_TOP, 0));
}

// Event names longer than the cursor's 15 characters used to overrun its buffer; they
// are refused rather than cut, so they cannot take another event's transition.
TEST_F(FSMSmallGraph, OverlongEventNamesAreRefused) {
    L->AddNormalTransition("RACE_INTERRUPTD", nullptr, R);
    // This name has 16 characters. Cut to 15 it would equal the transition's name and move the
    // machine to R, so the refusal has to leave nothing pending.
    EXPECT_FALSE(machine->SetEvent("RACE_INTERRUPTDX", CQW_FSMTag::eEVENT_PRIORITY_TOP, 0));
    EXPECT_STREQ(machine->GetCursor(0)->GetPendingEvent(), "");
    EXPECT_FALSE(machine->Tick());
    EXPECT_TRUE(machine->SetEvent("RACE_INTERRUPTD", CQW_FSMTag::eEVENT_PRIORITY_TOP, 0));
    RunFrame(machine);
    EXPECT_EQ(machine->GetCurrentState(0), R);
}

TEST_F(FSMSmallGraph, TransitionMatching) {
    int guardCalls = 0;
    // A guard is passed as a plain function, so the lambda cannot capture the counter. It reaches
    // it through this static pointer, which is set anew on each run.
    static int* s_calls;
    s_calls = &guardCalls;
    CLogState* S = NewState(&log, "S");
    P->AddState(S);
    // A guard that answers false lets the next matching transition be tried.
    L->AddNormalTransition("back", [](CFSMState*) { ++*s_calls; return false; }, S);
    L->AddNormalTransition("BACK", nullptr, R);
    // Names match without regard to case, so "back" and "BACK" both fit and are tried in the order
    // they were added. The guard of the first runs once and answers false, which lets the second
    // win.
    EXPECT_EQ(L->GetTransition("Back")->m_poTarget, R);
    EXPECT_EQ(guardCalls, 1);

    // An empty name added before takes every event.
    CLogState* T = NewState(&log, "T");
    P->AddState(T);
    T->AddNormalTransition("", nullptr, S);
    T->AddNormalTransition("BACK", nullptr, R);
    EXPECT_EQ(T->GetTransition("BACK")->m_poTarget, S);
    EXPECT_TRUE(T->ExistTransition("ANYTHING"));
    EXPECT_TRUE(L->ExistTransition("bAcK"));
    EXPECT_FALSE(L->ExistTransition("PROCEED"));
    EXPECT_FALSE(P->ExistTransition("BACK"));  // enclosing states are not searched
    EXPECT_EQ(R->GetTransition("BACK"), nullptr);

    // replace removes the earlier transitions of exactly the same text.
    L->AddNormalTransition("BACK", nullptr, T, true);
    // Replacing compares the text with case, unlike matching: "back" stays, the old "BACK" to R
    // goes, and the new one makes two. The lookup below passes the guarded "back" again and
    // reaches T.
    EXPECT_EQ(L->GetTransitions()->GetCount(), 2u);
    EXPECT_EQ(L->GetTransition("BACK")->m_poTarget, T);
}

TEST_F(FSMSmallGraph, ExtendedGuardSeesEventAndUserDatum) {
    struct Seen {
        std::string event;
        void* user = nullptr;
        CFSMState* state = nullptr;
    };
    // Static for the same reason as the counter above: a guard without captures can write only to
    // something it reaches without them.
    static Seen s_seen;
    int datum = 0;
    L->AddNormalTransitionEx("GO", [](CFSMState* s, const char* e, void* u) {
        s_seen = {e, u, s};
        return true;
    }, R, &datum);
    machine->SetEvent("go", CQW_FSMTag::eEVENT_PRIORITY_TOP, 0);
    RunFrame(machine);
    // The guard receives the event as it was posted, not as the transition spells it.
    EXPECT_EQ(s_seen.event, "go");
    EXPECT_EQ(s_seen.user, &datum);
    EXPECT_EQ(s_seen.state, L);
    EXPECT_EQ(machine->GetCurrentState(0), R);
    // Without a guard function the Ex form has no guard.
    R->AddNormalTransitionEx("BACK", nullptr, L, nullptr);
    EXPECT_NE(R->GetTransition("BACK"), nullptr);
}

TEST_F(FSMSmallGraph, ReturnTransitionsAndNoReturn) {
    CLogState* S = NewState(&log, "S");
    P->AddState(S);
    L->AddNormalTransition("GO", nullptr, S);
    R->AddNormalTransition("GO", nullptr, S, false, true);
    // A null target makes this a return transition: it leads to the state recorded when S was
    // entered.
    S->AddNormalTransition("BACK", nullptr, nullptr);
    machine->SetEvent("GO", CQW_FSMTag::eEVENT_PRIORITY_TOP, 0);
    RunFrame(machine);
    EXPECT_EQ(S->GetReturnState(), L);
    machine->SetEvent("BACK", CQW_FSMTag::eEVENT_PRIORITY_TOP, 0);
    RunFrame(machine);
    EXPECT_EQ(machine->GetCurrentState(0), L);
    EXPECT_EQ(L->GetReturnState(), nullptr);  // a return does not record where it came from

    // Entered with noReturn: S still returns to L.
    S->SetReturnState(L);
    // DoEvent is called directly, so it picks the target without moving the machine's cursor.
    // Without the noReturn flag on R's transition, S would now record R instead of L.
    EXPECT_EQ(R->DoEvent("GO"), S);
    EXPECT_EQ(S->GetReturnState(), L);

    // A return with nowhere to return to takes nothing.
    S->SetReturnState(nullptr);
    EXPECT_EQ(S->DoEvent("BACK"), nullptr);
}

TEST_F(FSMSmallGraph, InitialSubStatesAreFollowedToTheInnermost) {
    CLogState* A = NewState(&log, "A");
    CLogState* B = NewState(&log, "B");
    CLogState* C = NewState(&log, "C");
    machine->AddState(A);
    A->AddState(B);
    B->AddState(C);
    A->SetInitialState(B);
    B->SetInitialState(C);
    L->AddNormalTransition("GO", nullptr, A);
    machine->SetEvent("GO", CQW_FSMTag::eEVENT_PRIORITY_TOP, 0);
    RunFrame(machine);
    EXPECT_EQ(machine->GetCurrentState(0), C);
    // The return state is recorded on the innermost state reached, not on A, which the transition
    // names. A return transition therefore has to start from C to find it.
    EXPECT_EQ(C->GetReturnState(), L);
    EXPECT_EQ(log, (Log{"OnExit(L)", "FreeRes(L)", "OnExit(P)", "FreeRes(P)", "OnEnter(A)", "OnEnter(B)",
                        "OnEnter(C)"}));

    // A transition into the current state's own sub-state only enters.
    log.clear();
    CLogState* D = NewState(&log, "D");
    C->AddState(D);
    C->AddNormalTransition("IN", nullptr, D);
    machine->SetEvent("IN", CQW_FSMTag::eEVENT_PRIORITY_TOP, 0);
    RunFrame(machine);
    // C encloses the target, so it stays entered and gets no OnExit. Only states below the common
    // enclosing state are left or entered.
    EXPECT_EQ(log, (Log{"OnEnter(D)"}));
    // And one to itself leaves and enters nothing.
    log.clear();
    D->AddNormalTransition("SELF", nullptr, D);
    machine->SetEvent("SELF", CQW_FSMTag::eEVENT_PRIORITY_TOP, 0);
    // The three steps are taking the event, turning to entering and going back to waiting. With
    // nothing to leave or enter, the two callback steps of a sibling transition drop out.
    EXPECT_EQ(RunFrame(machine), 3);
    EXPECT_TRUE(log.empty());
}

TEST_F(FSMSmallGraph, SuperStateQuery) {
    CLogState* Far = NewState(&log, "Far");
    machine->AddState(Far);
    CLogState* Floating = NewState(&log, "Floating");
    machine->AddState(Floating);
    Floating->SetEnteredFromAnywhere(true);
    CLogState* Inside = NewState(&log, "Inside");
    L->AddState(Inside);
    L->AddNormalTransition("UP", nullptr, P);
    L->AddNormalTransition("DOWN", nullptr, Inside);
    L->AddNormalTransition("SELF", nullptr, L);
    L->AddNormalTransition("AWAY", nullptr, Far);
    L->AddNormalTransition("FLOAT", nullptr, Floating);
    L->AddNormalTransition("RET", nullptr, nullptr);
    L->AddGroupTransition("GRP", nullptr, "X");
    const struct {
        const char* event;
        bool answer;
    } rows[] = {{"UP", false}, {"DOWN", true}, {"SELF", true}, {"AWAY", false}, {"FLOAT", true}, {"RET", false},
                {"GRP", false}, {"NONE", false}};
    // The answer is true when the target is L itself, lies inside L, or may be entered from
    // anywhere, as Floating may although it sits outside L. An enclosing or unrelated target gives
    // false, and so does a return, a group transition or an event without a transition.
    for (const auto& r : rows) EXPECT_EQ(L->IsSuperStateOfTransition(r.event), r.answer) << r.event;
}

TEST_F(FSMSmallGraph, NamedCallSetEvent) {
    ASSERT_TRUE(CVariantMng::CreateManager(2, 8));
    L->AddNormalTransition("GO", nullptr, R);
    CVariant* text = CVariantMng::NewVar();
    CVariant* priority = CVariantMng::NewVar();
    ASSERT_TRUE(text->SetTextCopy("GO"));
    priority->SetReal(1.9);  // truncated toward zero: 1
    // Arguments travel as a linked chain, and the call is given its head and the count. The order
    // is event, priority, then the optional cursor.
    text->SetNext(priority);
    EXPECT_TRUE(machine->Call("setevent", 2, text, nullptr));
    EXPECT_STREQ(machine->GetCursor(0)->GetPendingEvent(), "GO");
    EXPECT_EQ(machine->GetCursor(0)->GetPriority(), CQW_FSMTag::eEVENT_PRIORITY_HIGH);

    // A third argument selects the cursor.
    CVariant* cursor = CVariantMng::NewVar();
    cursor->SetInt(2);
    priority->SetInt(0);
    priority->SetNext(cursor);
    EXPECT_TRUE(machine->Call("SetEvent", 3, text, nullptr));
    EXPECT_STREQ(machine->GetCursor(2)->GetPendingEvent(), "GO");

    // Wrong shapes go to the base, which knows only "Release".
    priority->SetReal(1e300);
    // The value 1e300 fits no integer, so the priority is refused instead of converted. The next
    // calls fail on a missing priority, on a number where the event text belongs, and on an
    // unknown name.
    EXPECT_FALSE(machine->Call("SetEvent", 2, text, nullptr));
    EXPECT_FALSE(machine->Call("SetEvent", 1, text, nullptr));
    EXPECT_FALSE(machine->Call("SetEvent", 2, priority, nullptr));
    EXPECT_FALSE(machine->Call("Other", 2, text, nullptr));
    text->DestroyVar();
    CVariantMng::ReleaseManager();

    // The argument and its manager are gone by now, yet the GO posted by the first call still
    // leads to R. The cursor therefore keeps its own copy of the name, and the failed calls did
    // not disturb it.
    RunFrame(machine);
    EXPECT_EQ(machine->GetCurrentState(0), R);
}

TEST_F(FSMSmallGraph, BuildingRefusesLoopsAndDoubleOwnership) {
    CLogState* X = NewState(&log, "X");
    EXPECT_FALSE(L->AddState(L));
    EXPECT_FALSE(L->AddState(P));      // P is above L
    EXPECT_FALSE(machine->AddState(L));  // already owned by P
    EXPECT_FALSE(R->AddState(L));
    EXPECT_FALSE(L->AddState(nullptr));
    EXPECT_TRUE(L->AddState(X));
    EXPECT_EQ(X->GetMachine(), machine);
    EXPECT_EQ(X->GetParent(), L);

    // Not yet owned by anyone, but above the state it would be added to.
    CLogState* U = NewState(&log, "U");
    CLogState* V = NewState(&log, "V");
    EXPECT_TRUE(U->AddState(V));
    EXPECT_FALSE(V->AddState(U));
    // U was never added to the machine, so the fixture's release would not reach it.
    U->Release();  // releases V with it
}

TEST(CFSMMachine, DestroyingTheMachineReleasesEveryState) {
    Log log;
    int destroyed = 0;
    // Counts destructor runs, so a state released twice or not at all would change the total.
    struct CCounted : CLogState {
        CCounted(Log* l, int* d) : CLogState(l, "c"), m_pD(d) {}
        ~CCounted() override { ++*m_pD; }
        int* m_pD;
    };
    CFSMMachine* machine = NewMachine();
    CFSMState* top = new (NOX::gmem, "", 0, "") CCounted(&log, &destroyed);
    machine->AddState(top);
    for (int i = 0; i < 3; ++i) {
        CFSMState* child = new (NOX::gmem, "", 0, "") CCounted(&log, &destroyed);
        top->AddState(child);
        // Each child points back at its own parent as target. Targets are plain references and not
        // owned, so these links must neither keep the top state alive nor release it again.
        child->AddNormalTransition("E", nullptr, top);
    }
    CFSMState* root = machine->GetGroupMng().CreateGroup("Grp", machine);
    root->AddState(new (NOX::gmem, "", 0, "") CCounted(&log, &destroyed));
    machine->Release();
    // One top state, three children and one state inside the group make 5. The group's root is not
    // of the counting type and adds nothing.
    EXPECT_EQ(destroyed, 5);
    EXPECT_EQ(CFSMStateList::s_oStateMng.GetListsInUse(), 0u);
    EXPECT_EQ(CFSMStateList::s_oStateMng.GetFreeCount(), CFSMStateList::kStateNodes);
    EXPECT_EQ(CFSMState::s_oTransitionsMng.GetFreeCount(), CFSMState::kTransitionNodes);
}

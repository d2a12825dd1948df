/*
 * Checks groups of states that several places in one machine share. The fixture gives two places
 * the same group root as initial state, so one set of inner states serves both. Entering a place
 * hangs the root under it, and an event inside the group becomes a group event that the place
 * entered last answers with its own transition. The tests post events, run the machine until it
 * rests, then compare the current state and the callback log. The last test probes the limits of
 * the group directory on a machine of its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "FSMLib/FSMID.h"
#include "FSMTestStates.h"

using namespace FSMTest;

namespace {

// Start --TO1--> Use1 (a place of group "GrpDemo"), Start --TO2--> Use2 (another place).
// Inside the group: root -> G1 (initial) --DONE--> group event "G_DONE".
// Use1 answers "G_DONE" with After1, Use2 with After2.
class FSMGroupGraph : public ::testing::Test {
protected:
    // The order matters: UsePlace looks up the group's root and takes an exit state as target, so
    // both must exist before it is called. Clearing the log last leaves each test only the
    // callbacks it causes itself.
    void SetUp() override {
        machine = NewMachine();
        Start = NewState(&log, "Start");
        After1 = NewState(&log, "After1");
        After2 = NewState(&log, "After2");
        for (CFSMState* s : {Start, After1, After2}) ASSERT_TRUE(machine->AddState(s));

        CFSMGroupMng& groups = machine->GetGroupMng();
        ASSERT_FALSE(groups.Exist("GrpDemo"));
        root = groups.CreateGroup("GrpDemo", machine);
        ASSERT_NE(root, nullptr);
        G1 = NewState(&log, "G1");
        root->AddState(G1);
        root->SetInitialState(G1);
        G1->AddGroupTransition("DONE", nullptr, "G_DONE");

        Use1 = UsePlace("Use1", After1);
        Use2 = UsePlace("Use2", After2);
        Start->AddNormalTransition("TO1", nullptr, Use1);
        Start->AddNormalTransition("TO2", nullptr, Use2);
        After1->AddNormalTransition("AGAIN", nullptr, Start);

        machine->SetInitialState(Start);
        machine->Init();
        RunFrame(machine);
        log.clear();
    }
    void TearDown() override { machine->Release(); }

    // The group name is spelled here in other cases than at its creation, so each use also checks
    // that the directory ignores case. Both places receive the same root pointer, not a copy of
    // the group.
    CLogGroup* UsePlace(const char* name, CFSMState* exit) {
        EXPECT_TRUE(machine->GetGroupMng().Exist("grpdemo"));
        CLogGroup* place = NewGroup(&log, name);
        place->SetInitialState(machine->GetGroupMng().GetRootState("GRPDEMO"));
        place->AddNormalTransition("G_DONE", nullptr, exit);
        machine->AddState(place);
        return place;
    }
    void Post(const char* event) {
        EXPECT_TRUE(machine->SetEvent(event, CQW_FSMTag::eEVENT_PRIORITY_TOP, 0));
        RunFrame(machine);
    }

    Log log;
    CFSMMachine* machine = nullptr;
    CLogState *Start = nullptr, *After1 = nullptr, *After2 = nullptr, *G1 = nullptr;
    CFSMState* root = nullptr;
    CLogGroup *Use1 = nullptr, *Use2 = nullptr;
};

}  // namespace

TEST_F(FSMGroupGraph, EachPlaceAnswersTheGroupEventItself) {
    Post("TO1");
    EXPECT_EQ(machine->GetCurrentState(0), G1);
    EXPECT_EQ(root->GetParent(), Use1);
    // The root comes from CreateGroup and is not a logging state, so it leaves no line between
    // Use1 and G1.
    EXPECT_EQ(log, (Log{"OnExit(Start)", "FreeRes(Start)", "OnEnter(Use1)", "OnEnter(G1)"}));

    log.clear();
    Post("DONE");
    EXPECT_EQ(machine->GetCurrentState(0), After1);
    EXPECT_EQ(log, (Log{"OnExit(G1)", "FreeRes(G1)", "OnExit(Use1)", "FreeRes(Use1)", "OnEnter(After1)"}));

    // The same group entered through the second place leaves through that place.
    Post("AGAIN");
    Post("TO2");
    EXPECT_EQ(root->GetParent(), Use2);
    log.clear();
    Post("DONE");
    EXPECT_EQ(machine->GetCurrentState(0), After2);
    EXPECT_EQ(log, (Log{"OnExit(G1)", "FreeRes(G1)", "OnExit(Use2)", "FreeRes(Use2)", "OnEnter(After2)"}));
}

TEST_F(FSMGroupGraph, GroupEventWithoutAnAnswerTakesNothing) {
    G1->AddGroupTransition("QUIT", nullptr, "G_QUIT");
    Post("TO1");
    // G1 turns QUIT into G_QUIT, but Use1 has a transition for G_DONE only, so the lookup gives
    // null. The event is still accepted when posted, then dropped with G1 current.
    EXPECT_EQ(G1->GetTransition("QUIT"), nullptr);
    Post("QUIT");
    EXPECT_EQ(machine->GetCurrentState(0), G1);
    EXPECT_TRUE(Use1->IsGroup());
    EXPECT_FALSE(G1->IsGroup());
}

TEST_F(FSMGroupGraph, GroupEnteredFromInsideItselfDoesNotLoopForever) {
    // A place of the group inside the group: entering it makes the root its own
    // ancestor. Lookups must end instead of walking the loop.
    CLogGroup* inner = NewGroup(&log, "Inner");
    inner->SetInitialState(root);
    inner->AddGroupTransition("G_DONE", nullptr, "G_DONE");  // passes the event further up
    G1->AddState(inner);
    G1->AddNormalTransition("DEEPER", nullptr, inner);
    Post("TO1");
    Post("DEEPER");
    EXPECT_EQ(root->GetParent(), inner);
    EXPECT_EQ(G1->GetTransition("NOPE"), nullptr);
    // The parents now run from G1 to root to inner and back to G1. DONE becomes G_DONE, inner
    // passes it on under the same name, and the search comes round again without reaching Use1.
    EXPECT_EQ(G1->GetTransition("DONE"), nullptr);  // the loop is cut, nothing answers
}

TEST(CFSMGroupMng, DirectoryLimits) {
    CFSMMachine* machine = NewMachine();
    CFSMGroupMng& groups = machine->GetGroupMng();
    EXPECT_EQ(groups.GetRootState("none"), nullptr);

    // Names beyond 23 characters used to overrun the entry; they are refused.
    const std::string fits(CFSMGroupMng::kMaxNameLength, 'g');
    const std::string tooLong = fits + "x";
    EXPECT_EQ(groups.CreateGroup(tooLong.c_str(), machine), nullptr);
    EXPECT_FALSE(groups.Exist(tooLong.c_str()));
    // A refused name must not be stored cut to the limit either, or this shorter name would now
    // exist.
    EXPECT_FALSE(groups.Exist(fits.c_str()));
    EXPECT_EQ(groups.CreateGroup("", machine), nullptr);
    CFSMState* first = groups.CreateGroup(fits.c_str(), machine);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsEnteredFromAnywhere());
    EXPECT_EQ(first->GetMachine(), machine);
    EXPECT_EQ(groups.GetRootState(fits.c_str()), first);

    // Starts at 1 because the group created above already takes one entry.
    for (int i = 1; i < CFSMGroupMng::kMaxGroups; ++i) {
        ASSERT_NE(groups.CreateGroup(("Grp" + std::to_string(i)).c_str(), machine), nullptr) << i;
    }
    EXPECT_EQ(groups.CreateGroup("OneTooMany", machine), nullptr);
    EXPECT_NE(groups.GetRootState("grp44"), nullptr);
    EXPECT_EQ(groups.GetRootState("grp44")->GetId(), FSMID("GRP44"));
    machine->Release();
}

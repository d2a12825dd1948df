// The end of a movie's main timeline over the real state machine: the movie closes (a
// fresh one is destroyed, a resident one rewound), or it stays and sends "MOVIEEND" at
// every later frame time with its navigation locked.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FSMLib/CFSMMachine.h"
#include "FSMLib/CFSMState.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "tests/QuibPlayer/Support/QuibTestSupport.h"

using namespace QuibTest;

namespace {

// Guard that never lets a transition through. If it did, the first MOVIEEND of a kWithEnd row
// would move the machine to a state with no transitions, and later frames would be tested against
// a different state.
bool Refuse(CFSMState*) { return false; }

// Which event the machine's only transition listens for. kWithoutEnd still has one, named PROCEED,
// so a machine is present but has no use for MOVIEEND.
enum Machine { kNone, kWithoutEnd, kWithEnd, kWithEmpty };

// Each row plays a two-frame movie past its end with a new machine, then undoes its setup so that
// the next row starts with an empty play list.
TEST_F(PlayerTest, TheEndOfTheMainTimeline) {
    const struct {
        const char* what;
        Machine machine;
        bool notify;
        bool view;
        // The view's answer to the transition request. 0 closes the movie even if the machine
        // knows MOVIEEND, 1 or 2 keeps it even if not, and -1 leaves it to the machine:
        // kWithoutEnd closes, kWithEnd stays.
        int answer;
        bool resident;
        // Expected outcome. A row that stays needs a machine, since its cursor is read without a
        // null check.
        bool stays;
    } rows[] = {
        {"no state machine", kNone, true, true, 1, false, false},
        {"no state machine, resident", kNone, true, true, 1, true, false},
        {"notification off", kWithEnd, false, true, 1, false, false},
        {"notification off, resident", kWithEnd, false, true, 1, true, false},
        {"view answers 0", kWithEnd, true, true, 0, false, false},
        {"-1 without MOVIEEND", kWithoutEnd, true, true, -1, false, false},
        {"-1 without MOVIEEND, resident", kWithoutEnd, true, true, -1, true, false},
        {"no view", kWithoutEnd, true, false, 0, false, true},
        {"view answers 1", kWithoutEnd, true, true, 1, false, true},
        {"view answers 2", kWithoutEnd, true, true, 2, true, true},
        {"-1 with MOVIEEND", kWithEnd, true, true, -1, false, true},
        {"-1 with an empty-named transition", kWithEmpty, true, true, -1, false, true},
    };
    disc.Put("Menu\\end.vxf", Movie(LabelledFrames(2)));
    for (const auto& r : rows) {
        CFSMMachine* machine = nullptr;
        if (r.machine != kNone) {
            machine = new (NOX::gmem, "", 0, "") CFSMMachine;
            CFSMState* state = new (NOX::gmem, "", 0, "") CFSMState;
            CFSMState* elsewhere = new (NOX::gmem, "", 0, "") CFSMState;
            machine->AddState(state);
            machine->AddState(elsewhere);
            // Transitions whose guard refuses: the event is used up and the state stays.
            const char* event = r.machine == kWithEnd ? "MOVIEEND" : r.machine == kWithEmpty ? "" : "PROCEED";
            state->AddNormalTransition(event, &Refuse, elsewhere);
            machine->SetInitialState(state);
            machine->Init();
            // Settles the machine in its initial state before the movie can send anything.
            while (machine->Tick()) {
            }
        }
        player->SetStateMachine(machine);
        plan.viewless.clear();
        if (!r.view) plan.viewless.push_back("end.vxf");
        plan.transitionAnswer = r.answer;
        u32 id = 0, index = 0;
        if (r.resident) {
            id = player->LoadInMemory("Menu\\end.vxf", true);
            index = player->ExecuteFromMemory("Menu\\end.vxf", r.notify);
        } else {
            index = player->Load("Menu\\end.vxf");
            player->GetFile(index)->SetNotifyEnd(r.notify);
        }
        ASSERT_NE(index, 0u) << r.what;
        CQW_ZFlashFile* movie = player->GetFile(index);
        log.clear();
        // These two steps show frames 1 and 2. The end is only acted on at the third step, so no
        // request may be logged yet.
        player->Frame(0.1f);
        player->Frame(0.1f);
        EXPECT_TRUE(Seen("TransitionRequest").empty()) << r.what;
        for (int frame = 0; frame < 3; ++frame) {
            player->Frame(0.1f);
            if (!r.stays) {
                EXPECT_EQ(player->GetFile(index), nullptr) << r.what;
                if (r.resident) {
                    EXPECT_EQ(player->GetResidentFile(id), movie) << r.what;
                    EXPECT_EQ(movie->GetParser()->GetMainFrame(), 0) << r.what;
                }
                // A fresh movie is destroyed by now, so its pointer must not be used again.
                break;
            }
            ASSERT_EQ(player->GetFile(index), movie) << r.what;
            EXPECT_TRUE(movie->GetNavigationMng()->IsLocked()) << r.what;
            EXPECT_STREQ(machine->GetCursor(0)->GetPendingEvent(), "MOVIEEND") << r.what << " " << frame;
            EXPECT_EQ(machine->GetCursor(0)->GetPriority(), CQW_FSMTag::eEVENT_PRIORITY_TOP) << r.what;
            // Uses up the event, so that the next pass can only find MOVIEEND pending if the movie
            // sent it again.
            while (machine->Tick()) {
            }
            EXPECT_STREQ(machine->GetCursor(0)->GetPendingEvent(), "") << r.what;
        }
        if (r.view && machine && r.notify) {
            const Log requests = Seen("TransitionRequest");
            ASSERT_FALSE(requests.empty()) << r.what;
            EXPECT_EQ(requests.front(), "end.vxf#" + std::to_string(index) + " TransitionRequest MOVIEEND 100")
                << r.what;
        }
        if (r.stays) player->Unload(index);
        // Unload merely stops a resident movie; this removes it from memory.
        if (r.resident) player->UnloadFromMemory(id);
        EXPECT_EQ(player->GetFirstFile(), nullptr) << r.what;
        // The player lets go of the machine before it is released.
        player->SetStateMachine(nullptr);
        if (machine) machine->Release();
    }
}

}  // namespace

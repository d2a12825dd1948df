// The ghost screens' action states and the ghost slot guard over the controller's slot
// manager with a save image held in memory: what each posts and what it leaves in the
// image and the ghost keeper, whichever slot the screen picked (none after a reset).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "IOLib/CEnFile.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Flow/Career/CGhostBrazer.h"
#include "Main/Flow/Career/CGhostMngReset.h"
#include "Main/Flow/Career/CGhostSaver.h"
#include "Main/Flow/States/CRamDriveCleaner.h"
#include "Main/Saves/CDUX_WIISavingSupport.h"
#include "tests/Core/RecordingAllocator.h"
#include "tests/Main/Saves/GhostRig.h"
#include "tests/Main/Support/FlowRig.h"

using namespace FlowTest;

namespace {

typedef CGDController G;
typedef CQW_GDController::CRamDriveCleaner CPlain;
typedef CDUX_WIISaveSlotManager Slots;

class GhostStates : public FlowRig {
protected:
    void SetUp() override {
        FlowRig::SetUp();
        CDUX_GameModel* own = controller->GetGameModel();
        CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);
        own->GetRPGSystem()->InitRPG_Step1();
        own->GetRPGSystem()->InitRPG_Step2(&player->GetTextMng());
        own->GetRPGSystem()->Reset();
        CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);

        // home --ask--> "in use" when the guard passes, else "free"; --erase-->, --store-->
        // and --reset--> the three states, whose events lead to states named after them.
        CFSMState* home = Add<CPlain>("home");
        CFSMState* inUse = Add<CPlain>("in use");
        CFSMState* free = Add<CPlain>("free");
        EXPECT_TRUE(home->AddNormalTransition("ask", &G::IsGhostSlotInUse, inUse));
        Go(home, "ask", free);
        const std::pair<const char*, CFSMState*> steps[] = {{"erase", Add<G::CGhostBrazer>("erase")},
                                                            {"store", Add<G::CGhostSaver>("store")},
                                                            {"reset", Add<G::CGhostMngReset>("reset")}};
        CFSMState* proceed = Add<CPlain>("PROCEED");
        CFSMState* back = Add<CPlain>("BACK");
        for (const auto& step : steps) {
            Go(home, step.first, step.second);
            Go(step.second, "PROCEED", proceed);
            Go(step.second, "BACK", back);
        }
        for (CFSMState* end : {inUse, free, proceed, back}) Go(end, "home", home);
        Start();
    }

    Slots& S() { return controller->GetSavingSupport().GetSlotManager(); }
    CDUX_GhostManager& Ghosts() { return controller->GetGhostManager(); }
    void Pick(int32_t kind, int32_t index) {
        S().SetListKind(kind);
        S().SetCurrentIndex(index);
    }
    // A fresh image held in memory whose ghost slot 2 holds a ghost; no ghost kept.
    void HoldGhostInSlotTwo() {
        S().Uninit();
        ASSERT_EQ(S().FillWithEmptyData(), 1);
        SavesTest::GhostCar car;
        Ghosts().SetBestGhost(CDUX_ReplayInfo::kReplaySize, nullptr, &car.cfg);
        Pick(Slots::eLK_Ghosts, 2);
        ASSERT_EQ(S().SaveCurrentGhost(NOX::SCalendarTime()), 1);
        Ghosts().Reset();
    }
    // The state reached by event from home, and back home.
    std::string From(const char* event) {
        PostState(event);
        Frame();
        const std::string reached = Current() ? log.back().substr(std::string("enter ").size()) : "";
        PostState("home");
        Frame();
        return reached;
    }
};

// The blocks the recording allocator handed out and still holds, and those freed, since
// it was installed or last told to forget.
std::set<void*> StillHeld(CoreTest::RecordingAllocator& heap) {
    std::set<void*> held;
    for (const CoreTest::AllocatorCall& call : heap.Calls()) {
        switch (call.op) {
            case CoreTest::AllocatorCall::kAlloc:
            case CoreTest::AllocatorCall::kCalloc:
            case CoreTest::AllocatorCall::kMemAlign:
                if (call.block) held.insert(call.block);
                break;
            case CoreTest::AllocatorCall::kDealloc:
            case CoreTest::AllocatorCall::kMemAlignFree:
                held.erase(call.block);
                break;
            default:
                break;
        }
    }
    return held;
}
std::set<void*> Freed(CoreTest::RecordingAllocator& heap) {
    std::set<void*> freed;
    for (const CoreTest::AllocatorCall& call : heap.Calls())
        if (call.op == CoreTest::AllocatorCall::kDealloc || call.op == CoreTest::AllocatorCall::kMemAlignFree)
            freed.insert(call.block);
    return freed;
}

struct PickCase {
    const char* name;
    int32_t kind;
    int32_t index;
    bool inUse;  // the guard's answer, and whether the brazer erases slot 2
};

// With no slot picked (index -1 after every reset) or one past the eight ghost slots,
// the guard answers false and the brazer leaves every slot as it is.
TEST_F(GhostStates, TheGuardAndTheBrazerActOnlyOnThePickedGhostSlot) {
    const PickCase cases[] = {
        {"the used slot", Slots::eLK_Ghosts, 2, true},
        {"a free slot", Slots::eLK_Ghosts, 3, false},
        {"no slot after a reset", Slots::eLK_None, -1, false},
        {"a ghost slot after a reset", Slots::eLK_Ghosts, -1, false},
        {"past the eight slots", Slots::eLK_Ghosts, 8, false},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.name);
        HoldGhostInSlotTwo();
        Pick(c.kind, c.index);
        EXPECT_EQ(From("ask"), c.inUse ? "in use" : "free");
        EXPECT_EQ(From("erase"), "PROCEED");
        EXPECT_EQ(S().IsSlotUsed(Slots::eLK_Ghosts, 2), !c.inUse);
        for (int32_t slot = 0; slot < 8; ++slot) {
            if (slot != 2) {
                EXPECT_FALSE(S().IsSlotUsed(Slots::eLK_Ghosts, slot)) << slot;
            }
        }
    }
    // Nothing loaded: nothing in use, nothing to erase.
    S().Uninit();
    Pick(Slots::eLK_Ghosts, 2);
    EXPECT_EQ(From("ask"), "free");
    EXPECT_EQ(From("erase"), "PROCEED");
}

struct StoreCase {
    const char* name;
    bool best;      // the race recorded a best ghost
    int32_t index;  // the picked ghost slot
    const char* reached;
};

TEST_F(GhostStates, TheSaverStoresTheRecordedGhostOrSaysBack) {
    const StoreCase cases[] = {
        {"a best ghost into slot 5", true, 5, "PROCEED"},
        {"no best ghost", false, 5, "BACK"},
        {"no slot picked", true, -1, "BACK"},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        HoldGhostInSlotTwo();
        SavesTest::GhostCar car;
        if (c.best) Ghosts().SetBestGhost(CDUX_ReplayInfo::kReplaySize, nullptr, &car.cfg);
        Pick(Slots::eLK_Ghosts, c.index);
        EXPECT_EQ(From("store"), c.reached);
        EXPECT_EQ(S().IsSlotUsed(Slots::eLK_Ghosts, 5), std::string(c.reached) == "PROCEED");
        // The slot that held a ghost keeps it.
        EXPECT_TRUE(S().IsSlotUsed(Slots::eLK_Ghosts, 2));
        Ghosts().Reset();
    }
}

// Both ghosts go, each with its replay data, whichever of them there is.
TEST_F(GhostStates, TheResetFreesBothGhosts) {
    for (int present = 0; present < 4; ++present) {
        SCOPED_TRACE(present);
        CoreTest::RecordingAllocator heap;
        SavesTest::GhostCar car;
        if (present & 1) Ghosts().SetBestGhost(CDUX_ReplayInfo::kReplaySize, nullptr, &car.cfg);
        if (present & 2) {
            CDUX_GhostManager source(nullptr);
            source.SetBestGhost(CDUX_ReplayInfo::kReplaySize, nullptr, &car.cfg);
            const std::vector<unsigned char> block = SavesTest::GhostBlock(*source.GetBestReplayInfo());
            ASSERT_EQ(Ghosts().LoadGhost(block.data(), static_cast<unsigned int>(block.size())), 1);
        }
        const std::set<void*> ghosts = StillHeld(heap);
        EXPECT_EQ(ghosts.empty(), present == 0);
        heap.Forget();
        EXPECT_EQ(From("reset"), "PROCEED");
        EXPECT_EQ(Ghosts().GetBestGhost(), nullptr);
        EXPECT_EQ(Ghosts().GetLoadedGhost(), nullptr);
        // The frame may hold blocks of its own: the ghosts' blocks are the ones that count.
        const std::set<void*> freed = Freed(heap);
        for (void* block : ghosts) EXPECT_EQ(freed.count(block), 1u);
    }
}

}  // namespace

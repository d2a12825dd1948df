// The profile slot steps and the slot and start-up guards, over the controller's saving
// support on the flash stand-in and the sample career in the controller's model: what
// each step posts and what it leaves in the slot manager, the career and the save access.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Main/Career/CQW_RPG_System.h"
#include "Main/Flow/Saves/CGameBrazer.h"
#include "Main/Flow/Saves/CGameLoader.h"
#include "Main/Flow/Saves/CGameSaver.h"
#include "Main/Flow/Saves/CSlotManagerStates.h"
#include "Main/Flow/Saves/CSlotReset.h"
#include "Main/Flow/States/CRamDriveCleaner.h"
#include "Main/Saves/CDUX_SlotHeader.h"
#include "IOLib/CEnFile.h"
#include "Main/Saves/CDUX_WIISavingSupport.h"
#include "Main/Saves/SaveChecksum.h"
#include "Platform/Host/ByteOrder.h"
#include "tests/Main/Support/FlowRig.h"
#include "tests/Main/Support/MenuMovies.h"

using namespace FlowTest;

namespace {

typedef CDUX_WIISaveSlotManager Slots;

// The base rig brings its own model; this fixture points the application at the controller's model
// and saving support instead, so the steps under test and the checks work on the same objects.
// Those pointers are borrowed, which is why TearDown and Fresh take care over when they are
// dropped.
class SlotFlow : public FlowRig {
public:
    void SetUp() override {
        FlowRig::SetUp();
        // g_bAutosaveDisabled is a global that outlives a test and some rows set it, so its
        // earlier value is kept here for TearDown and each test starts with it off.
        m_hadDisabled = g_bAutosaveDisabled;
        g_bAutosaveDisabled = false;
        UseController();
    }
    void TearDown() override {
        // The application stops pointing into the controller before the base teardown runs.
        app.saving = nullptr;
        app.model = model;
        g_bAutosaveDisabled = m_hadDisabled;
        FlowRig::TearDown();
    }
    // The screens reach the controller's saving support and model, whose career is the
    // sample disc's, as the application's are.
    void UseController() {
        CDUX_GameModel* own = controller->GetGameModel();
        // The priority is set by a static call and so outlasts this method. It covers only the
        // three career calls and is then set to eAP_FileThenMix, a fixed value and not the one
        // found on entry.
        CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);
        own->GetRPGSystem()->InitRPG_Step1();
        own->GetRPGSystem()->InitRPG_Step2(&player->GetTextMng());
        own->GetRPGSystem()->Reset();
        CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
        app.model = own;
        app.saving = &controller->GetSavingSupport();
        support = &controller->GetSavingSupport();
    }
    // Goes through support at each call, so after Fresh it gives the slots of the support that
    // UseController set last.
    Slots& S() { return support->GetSlotManager(); }
    CQW_RPG_Driver* Driver() { return controller->GetGameModel()->GetRPGSystem()->GetPlayerDriver(); }
    void Name(const char16_t* name) { Driver()->SetName(name); }

    // A save in memory whose driver slots in used hold the career under name.
    void Hold(const std::vector<int>& used, const char16_t* name = u"Ana") {
        // Saving takes the live driver, so the name must be in place before the loop. The row that
        // loads "Bea" back from slot 3 relies on this.
        Name(name);
        for (int slot : used) {
            // The pick stays on the last slot saved: after Hold({0, 4}) it is driver slot 4. Rows
            // that depend on a pick therefore call Pick after Hold.
            S().SetListKind(Slots::eLK_Drivers);
            S().SetCurrentIndex(slot);
            ASSERT_EQ(S().SaveCurrentGame(NOX::SCalendarTime()), 1);
        }
        // With no slot to save, the loop builds nothing and the manager would stay unloaded.
        // Filling it with empty data gives a save that is loaded but has no driver, a state the
        // guards tell apart from nothing loaded.
        if (used.empty()) {
            ASSERT_EQ(S().FillWithEmptyData(), 1);
        }
        // The live career ends up unnamed, so a name seen after a load can only have come from the
        // slot. The uninit step also behaves differently when a driver is named, so rows that want
        // one name it again after Hold.
        Name(u"");
    }
    // Nothing is checked here: rows pass -1, and indices past the end such as 5 for drivers and 8
    // for ghosts, to see how the steps and guards take them.
    void Pick(int32_t kind, int32_t index) {
        S().SetListKind(kind);
        S().SetCurrentIndex(index);
    }
    // Slots come out in ascending order, so the result compares directly with a written list. With
    // nothing loaded the slot count is 0 and the list is empty.
    std::vector<int> UsedSlots() {
        std::vector<int> used;
        for (uint32_t i = 0; i < S().GetNOfSlots(); ++i)
            if (SlotHeader::IsUsed(S().GetSlotHeader(i))) used.push_back(static_cast<int>(i));
        return used;
    }

    // Enters a step of kind TKind from a quiet home state: the event it posted ("" for
    // none).
    template <class TKind>
    std::string Run() {
        CFSMState* home = Add<CQW_GDController::CRamDriveCleaner>("home");
        Go(home, "go", Add<TKind>("step"));
        Start();
        // Throws away what the start logged, so that the lines taken after the frame belong to the
        // move into the step.
        Take();
        PostState("go");
        Frame();
        const Log lines = Take();
        // Events logged before "enter step" belong to the way in and are passed over. The first
        // one after it is the step's answer: "event PROCEED" gives "PROCEED", the six characters
        // of the prefix being cut.
        bool entered = false;
        for (const std::string& line : lines) {
            if (line == "enter step") entered = true;
            if (entered && line.rfind("event ", 0) == 0) return line.substr(6);
        }
        // A step that was entered but stayed silent is told apart from one never reached, so a
        // broken transition cannot pass for a step without an event.
        return entered ? "" : "(not entered)";
    }

    // Not owned: it points into the controller, and UseController must set it again whenever the
    // controller is renewed.
    CDUX_WIISavingSupport* support = nullptr;

private:
    bool m_hadDisabled = false;
};

// One table row: before prepares the slots, run enters the step and returns its event, after
// checks what is left. before and after may be null and are then skipped. The functions take the
// base class, and rows cast down to SlotSteps, which holds because the only caller passes a
// SlotSteps.
struct StepCase {
    const char* what;
    std::function<void(SlotFlow&)> before;
    std::function<std::string(SlotFlow&)> run;
    const char* event;
    std::function<void(SlotFlow&)> after;
};

// Turns a step type into a value, so that rows with different steps fit one table. The flow is
// handed over at the call, not captured.
template <class TKind>
std::function<std::string(SlotFlow&)> StepOf() {
    return [](SlotFlow& f) { return f.template Run<TKind>(); };
}

// Each row runs in a fresh flow, support and career.
class SlotSteps : public SlotFlow {
public:
    using SlotFlow::Hold;
    using SlotFlow::Name;
    using SlotFlow::Pick;
    using SlotFlow::Run;
    using SlotFlow::S;
    using SlotFlow::UsedSlots;
    using SlotFlow::support;
    CQW_RPG_Driver* D() { return Driver(); }
    // The order matters: app.saving is dropped before Renew because it points into the controller,
    // and UseController follows because it reads the new one. The flag is cleared too, since a row
    // may have left it set.
    void Fresh() {
        app.saving = nullptr;
        Renew();
        UseController();
        g_bAutosaveDisabled = false;
    }
};

TEST_F(SlotSteps, EachStepPostsItsOutcomeAndLeavesTheSlots) {
    typedef CGDController G;
    const StepCase cases[] = {
        {"init with the save held: the device found, the save kept",
         [](SlotFlow& f) { static_cast<SlotSteps&>(f).Hold({1}); }, StepOf<G::CInitSlotManager>(), "SKIP_LOAD",
         [](SlotFlow& f) {
             auto& t = static_cast<SlotSteps&>(f);
             EXPECT_TRUE(t.S().IsLoaded());
             EXPECT_NE(t.support->GetManager(), nullptr);
             EXPECT_NE(t.support->GetCurrentDevice(), nullptr);
         }},
        {"init without a save: nothing picked",
         [](SlotFlow& f) { static_cast<SlotSteps&>(f).Pick(Slots::eLK_Drivers, 3); }, StepOf<G::CInitSlotManager>(),
         "PROCEED",
         [](SlotFlow& f) {
             // The pick made beforehand, driver slot 3, must be gone: no list and index -1.
             auto& t = static_cast<SlotSteps&>(f);
             EXPECT_FALSE(t.S().IsLoaded());
             EXPECT_EQ(t.S().GetListKind(), Slots::eLK_None);
             EXPECT_EQ(t.S().GetCurrentIndex(), -1);
             EXPECT_TRUE(t.S().WasReset());
             EXPECT_NE(t.support->GetManager(), nullptr);
         }},
        {"init with autosave given up: no library, the save and the pick untouched",
         [](SlotFlow& f) {
             auto& t = static_cast<SlotSteps&>(f);
             t.Hold({1});
             t.Pick(Slots::eLK_Drivers, 1);
             g_bAutosaveDisabled = true;
         },
         StepOf<G::CInitSlotManager>(), "PROCEED",
         [](SlotFlow& f) {
             auto& t = static_cast<SlotSteps&>(f);
             EXPECT_EQ(t.support->GetManager(), nullptr);
             EXPECT_TRUE(t.S().IsLoaded());
             EXPECT_EQ(t.S().GetCurrentIndex(), 1);
         }},
        {"uninit with no driver named keeps a loaded save, gives the library back",
         [](SlotFlow& f) {
             auto& t = static_cast<SlotSteps&>(f);
             t.Hold({0, 4});
             // Takes the library and device first. Without this, the null checks afterwards would
             // also hold for a support that never had them.
             t.support->FindMemDevice();
         },
         StepOf<G::CUninitSlotManager>(), "PROCEED",
         [](SlotFlow& f) {
             auto& t = static_cast<SlotSteps&>(f);
             EXPECT_TRUE(t.S().IsLoaded());
             EXPECT_EQ(t.UsedSlots(), (std::vector<int>{0, 4}));
             EXPECT_EQ(t.support->GetManager(), nullptr);
             EXPECT_EQ(t.support->GetCurrentDevice(), nullptr);
         }},
        {"uninit with a driver named frees the save",
         [](SlotFlow& f) {
             auto& t = static_cast<SlotSteps&>(f);
             t.Hold({0, 4});
             t.Name(u"Ana");
             t.support->FindMemDevice();
         },
         StepOf<G::CUninitSlotManager>(), "PROCEED",
         [](SlotFlow& f) {
             auto& t = static_cast<SlotSteps&>(f);
             EXPECT_FALSE(t.S().IsLoaded());
             EXPECT_EQ(t.S().GetNOfSlots(), 0u);
             EXPECT_EQ(t.support->GetManager(), nullptr);
         }},
        {"reset empties a loaded save and the pick",
         [](SlotFlow& f) {
             auto& t = static_cast<SlotSteps&>(f);
             t.Hold({2});
             t.Pick(Slots::eLK_Ghosts, 2);
         },
         StepOf<G::CSlotReset>(), "PROCEED",
         [](SlotFlow& f) {
             auto& t = static_cast<SlotSteps&>(f);
             EXPECT_FALSE(t.S().IsLoaded());
             EXPECT_EQ(t.S().GetNOfSlots(), 0u);
             EXPECT_EQ(t.S().GetListKind(), Slots::eLK_None);
             EXPECT_EQ(t.S().GetCurrentIndex(), -1);
             EXPECT_TRUE(t.S().WasReset());
         }},
        {"load of a used slot brings its driver into the career",
         [](SlotFlow& f) {
             auto& t = static_cast<SlotSteps&>(f);
             t.Hold({3}, u"Bea");
             t.Pick(Slots::eLK_Drivers, 3);
         },
         StepOf<G::CGameLoader>(), "PROCEED",
         [](SlotFlow& f) { EXPECT_EQ(MenuTest::Narrow(static_cast<SlotSteps&>(f).D()->GetName()), "Bea"); }},
        {"load of an unused slot goes back, the career as it was",
         [](SlotFlow& f) {
             auto& t = static_cast<SlotSteps&>(f);
             t.Hold({3}, u"Bea");
             t.Pick(Slots::eLK_Drivers, 2);
         },
         StepOf<G::CGameLoader>(), "BACK",
         [](SlotFlow& f) { EXPECT_EQ(MenuTest::Narrow(static_cast<SlotSteps&>(f).D()->GetName()), ""); }},
        {"load with nothing picked goes back",
         [](SlotFlow& f) {
             auto& t = static_cast<SlotSteps&>(f);
             t.Hold({0});
             // Hold left slot 0 picked, and it is in use, so the pick has to be taken away
             // explicitly or the load would have a slot to work with.
             t.Pick(Slots::eLK_Drivers, -1);
         },
         StepOf<G::CGameLoader>(), "BACK", nullptr},
        {"save into the picked slot stamps it with the driver and the clock",
         [](SlotFlow& f) {
             auto& t = static_cast<SlotSteps&>(f);
             t.Name(u"Cy");
             t.Pick(Slots::eLK_Drivers, 2);
         },
         StepOf<G::CGameSaver>(), "PROCEED",
         [](SlotFlow& f) {
             auto& t = static_cast<SlotSteps&>(f);
             // No save was held before, so the step itself had to build one, with slot 2 as its
             // only used slot.
             ASSERT_TRUE(t.S().IsLoaded());
             EXPECT_EQ(t.UsedSlots(), (std::vector<int>{2}));
             const NOX::SCalendarTime when = SlotHeader::GetTime(t.S().GetSlotHeader(2));
             // The lockstep clock's calendar starts on its fixed date, 2009-06-01 12:00.
             EXPECT_EQ(when.uiYear, 2009);
             EXPECT_EQ(when.iMonth, 6);
             EXPECT_EQ(when.uiDay, 1);
         }},
        {"save with nothing picked goes back and builds nothing",
         [](SlotFlow& f) {
             auto& t = static_cast<SlotSteps&>(f);
             // The driver is named, so the missing pick is what is left to turn the save away.
             t.Name(u"Cy");
             t.Pick(Slots::eLK_Drivers, -1);
         },
         StepOf<G::CGameSaver>(), "BACK", [](SlotFlow& f) { EXPECT_FALSE(static_cast<SlotSteps&>(f).S().IsLoaded()); }},
        {"erase clears the picked slot only",
         [](SlotFlow& f) {
             auto& t = static_cast<SlotSteps&>(f);
             t.Hold({1, 3});
             t.Pick(Slots::eLK_Drivers, 1);
         },
         StepOf<G::CGameBrazer>(), "PROCEED",
         [](SlotFlow& f) { EXPECT_EQ(static_cast<SlotSteps&>(f).UsedSlots(), (std::vector<int>{3})); }},
        {"erase with nothing picked (index -1 after a reset) erases nothing",
         [](SlotFlow& f) {
             auto& t = static_cast<SlotSteps&>(f);
             t.Hold({0, 1, 3});
             // Unlike load and save, which post BACK without a pick, erase still posts PROCEED.
             // Slot 0 is in use so that an index of -1 wrongly taken as the first slot would show.
             t.Pick(Slots::eLK_Drivers, -1);
         },
         StepOf<G::CGameBrazer>(), "PROCEED",
         [](SlotFlow& f) { EXPECT_EQ(static_cast<SlotSteps&>(f).UsedSlots(), (std::vector<int>{0, 1, 3})); }},
        {"erase past the last slot erases nothing",
         [](SlotFlow& f) {
             auto& t = static_cast<SlotSteps&>(f);
             t.Hold({4});
             // Driver slots run from 0 to 4, so 5 is the first index past them. Slot 4 is in use,
             // which would reveal an index pulled back to the last slot.
             t.Pick(Slots::eLK_Drivers, 5);
         },
         StepOf<G::CGameBrazer>(), "PROCEED",
         [](SlotFlow& f) { EXPECT_EQ(static_cast<SlotSteps&>(f).UsedSlots(), (std::vector<int>{4})); }},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        if (c.before) c.before(*this);
        EXPECT_EQ(c.run(*this), c.event);
        if (c.after) c.after(*this);
    }
}

// The image a loaded manager writes, with ghost slot ghost marked used, read back.
void MarkGhostUsed(Slots& slots, uint32_t ghost) {
    // The manager must already be loaded, and ghost must be below GetNOfGhosts(). The index is not
    // checked: one equal to the count would land in the ghost data behind the headers.
    std::vector<unsigned char> bytes(slots.GetFileVersion());
    ASSERT_EQ(slots.CopyToBuffer(bytes.data()), 1);
    const size_t checksum = bytes.size() - 4;
    // Found by counting back from the end, where the image holds all ghost headers, then all ghost
    // data, then the 4-byte checksum. With 8 ghosts the headers start 8 data blocks and 8 headers
    // before the checksum, and ghost 5's header lies 5 headers further on.
    const size_t headers = checksum - size_t{slots.GetNOfGhosts()} * Slots::kGhostDataSize -
                           size_t{slots.GetNOfGhosts()} * SlotHeader::kGhostSize;
    bytes[headers + SlotHeader::kGhostSize * ghost + SlotHeader::kUsed] = 1;
    // The checksum covers everything before it, so it is computed after the flag is set and stored
    // big-endian. With the old sum the image would count as damaged and the read below would fail.
    Host::StoreBE32(&bytes[checksum], SaveChecksum(bytes.data(), checksum));
    ASSERT_EQ(slots.ReadFromBuffer(bytes.data(), static_cast<uint32_t>(bytes.size())), 1);
}

TEST_F(SlotSteps, SlotGuardsAnswerFromTheSlotManager) {
    typedef CGDController G;
    struct GuardCase {
        const char* what;
        std::function<void(SlotSteps&)> set;
        // The expected answers, in the order they are asked below: AreSlotFull, AreSlotEmpty,
        // AreGhostSlotEmpty, IsSlotInUse, IsMCSettingsChanged.
        bool full, empty, ghostsEmpty, inUse, changed;
    };
    const GuardCase cases[] = {
        {"nothing loaded (the settings changed, a slot picked)",
         [](SlotSteps& t) {
             // The change is flagged, yet the expected answer is false: without a loaded save,
             // neither the changed settings nor the picked slot counts.
             t.support->SetSettingsChanged(true);
             t.Pick(Slots::eLK_Drivers, 0);
         },
         false, true, true, false, false},
        {"five drivers, the last picked",
         [](SlotSteps& t) {
             t.Hold({0, 1, 2, 3, 4});
             t.Pick(Slots::eLK_Drivers, 4);
         },
         true, false, true, true, false},
        {"drivers 0 and 2, 1 picked, the settings changed",
         [](SlotSteps& t) {
             // Two of five slots used is neither full nor empty, and the picked slot 1 lies free
             // between them. With a save loaded, the settings change now counts.
             t.Hold({0, 2});
             t.Pick(Slots::eLK_Drivers, 1);
             t.support->SetSettingsChanged(true);
         },
         false, false, true, false, true},
        {"a loaded save, nothing picked after a reset",
         [](SlotSteps& t) {
             t.Hold({0, 1, 2, 3, 4});
             t.Pick(Slots::eLK_Drivers, -1);
         },
         true, false, true, false, false},
        {"a loaded save, no list picked",
         [](SlotSteps& t) {
             t.Hold({0});
             // Slot 0 is in use, but an index without a list kind names no slot, so it must not
             // count as in use.
             t.Pick(Slots::eLK_None, 0);
         },
         false, false, true, false, false},
        {"an empty loaded save, its ghost 5 used and picked",
         [](SlotSteps& t) {
             t.Hold({});
             // Driver and ghost slots are judged apart: the used ghost makes the ghost answer
             // false while the driver slots still count as empty.
             MarkGhostUsed(t.S(), 5);
             t.Pick(Slots::eLK_Ghosts, 5);
         },
         false, true, false, true, false},
        {"a ghost picked past the last ghost",
         [](SlotSteps& t) {
             t.Hold({});
             MarkGhostUsed(t.S(), 7);
             // Ghost 7, the last one, is in use, so an index of 8 pulled back into range would
             // answer true instead of false.
             t.Pick(Slots::eLK_Ghosts, 8);
         },
         false, true, false, false, false},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        // Added after Fresh so that it belongs to this row's controller, through which the guards
        // find the slot manager.
        CFSMState* state = Add<CQW_GDController::CRamDriveCleaner>("asking");
        c.set(*this);
        EXPECT_EQ(G::AreSlotFull(state), c.full);
        EXPECT_EQ(G::AreSlotEmpty(state), c.empty);
        EXPECT_EQ(G::AreGhostSlotEmpty(state), c.ghostsEmpty);
        EXPECT_EQ(G::IsSlotInUse(state), c.inUse);
        EXPECT_EQ(G::IsMCSettingsChanged(state), c.changed);
    }
    // A state outside any controller: every slot guard answers as with nothing loaded.
    CQW_GDController::CRamDriveCleaner loose;
    EXPECT_FALSE(G::AreSlotFull(&loose));
    EXPECT_TRUE(G::AreSlotEmpty(&loose));
    EXPECT_FALSE(G::IsSlotInUse(&loose));
}

TEST_F(SlotSteps, StartGuardsFollowTheDriverAndTheStartPhase) {
    typedef CGDController G;
    CFSMState* state = Add<CQW_GDController::CRamDriveCleaner>("asking");
    Name(u"");
    EXPECT_TRUE(G::IsntProfileInit(state));
    Name(u"Ana");
    EXPECT_FALSE(G::IsntProfileInit(state));
    // Phases 0 and 1 count as unfinished, and 2 is the first that counts as finished.
    for (int phase : {0, 1, 2}) {
        controller->GetGameModel()->SetStartupState(phase);
        EXPECT_EQ(G::IsntStartupFinished(state), phase < 2) << phase;
    }
    // Asked with the phase at 2, where the loop left it.
    EXPECT_FALSE(G::NoPadConnectedAtStartup(state));
}

}  // namespace

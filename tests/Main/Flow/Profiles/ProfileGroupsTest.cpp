// The profile groups over the sample disc's screens and dialogs, each entered through a
// place of the test's graph (under the dialog movies held in memory) whose exits lead to
// logged states, with the controller's saving support on the flash stand-in and the
// sample career in the controller's model.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "FSMLib/CFSMGroup.h"
#include "FSMLib/FSMID.h"
#include "IOLib/CEnFile.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Flow/States/COpenQuib.h"
#include "Main/Flow/States/COpenQuibMFiles.h"
#include "Main/Flow/States/CRamDriveCleaner.h"
#include "Main/FrontEnd/CDUX_ZVDialog.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "Main/Saves/CDUX_WIISavingSupport.h"
#include "Main/Screens/Menus/CQW_ZVDriverSelection.h"
#include "Main/Screens/Menus/CQW_ZVInsertName.h"
#include "Main/Screens/Menus/CQW_ZVWIIViewDriver.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Views/CQW_ZView.h"
#include "SaveGameLib/CQW_WIISaveGame.h"
#include "tests/Main/Support/FlowRig.h"
#include "tests/Main/Support/MenuMovies.h"

using namespace FlowTest;

namespace {

typedef CGDController G;
typedef CQW_GDController::CRamDriveCleaner CPlain;
typedef CDUX_WIISaveSlotManager Slots;

const char* const kDialogMovies[] = {"Menu\\dialog1.vxf", "Menu\\dialog2.vxf", "Menu\\dialog3.vxf"};

class ProfileGroups : public FlowRig {
protected:
    void SetUp() override {
        // The dialogs' fonts and the name box's letters need the render device.
        withDevice = true;
        factory = &ZMainCallback;
        FlowRig::SetUp();
        m_hadDisabled = g_bAutosaveDisabled;
        g_bAutosaveDisabled = false;
        UseController();
    }
    void TearDown() override {
        CQW_ZView::s_szViewTransition = nullptr;
        CDUX_ZVDialog::s_szPendingTransition = nullptr;
        app.saving = nullptr;
        app.model = model;
        g_bAutosaveDisabled = m_hadDisabled;
        FlowRig::TearDown();
    }
    // The screens reach the controller's saving support and model, whose career is the
    // sample disc's, as they reach the application's.
    void UseController() {
        CDUX_GameModel* own = controller->GetGameModel();
        CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);
        own->GetRPGSystem()->InitRPG_Step1();
        own->GetRPGSystem()->InitRPG_Step2(&player->GetTextMng());
        own->GetRPGSystem()->Reset();
        CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
        app.model = own;
        app.saving = &controller->GetSavingSupport();
    }
    Slots& S() { return controller->GetSavingSupport().GetSlotManager(); }
    CQW_RPG_Driver* Driver() { return controller->GetGameModel()->GetRPGSystem()->GetPlayerDriver(); }
    // A save held in memory whose driver slots in used hold the career under name; no
    // driver in play afterwards.
    void Hold(const std::vector<int>& used, const char16_t* name = u"Ana") {
        Driver()->SetName(name);
        for (int slot : used) {
            Pick(Slots::eLK_Drivers, slot);
            ASSERT_EQ(S().SaveCurrentGame(NOX::SCalendarTime()), 1);
        }
        if (used.empty()) {
            ASSERT_EQ(S().FillWithEmptyData(), 1);
        }
        Driver()->SetName(u"");
    }
    void Pick(int32_t kind, int32_t index) {
        S().SetListKind(kind);
        S().SetCurrentIndex(index);
    }

    // home --go--> the place, under the dialog movies; its exits lead to logged states
    // named "exit <event>". Answers the name handed to a view on the way in.
    std::string Enter(CFSMGroup* place, const char* name, std::initializer_list<const char*> exits) {
        CFSMState* home = Add<CPlain>("home");
        auto* movies = Add<CQW_GDController::COpenQuibMFiles>("movies");
        for (const char* movie : kDialogMovies) movies->AddFile(movie, true);
        place->SetName(name);
        EXPECT_TRUE(movies->AddState(place));
        Go(home, "go", place);
        for (const char* exit : exits) Go(place, exit, Add<CPlain>(std::string("exit ") + exit));
        Start();
        PostState("go");
        return Ticks();
    }
    // The ticks of one frame, the leaves they reach recorded: the name a state handed to
    // a view ("" for none), before the player's frame takes it up.
    std::string Ticks() {
        ReadControllers();
        while (controller->Tick())
            if (Current()) leaves.push_back(Current()->GetId());
        return CQW_ZView::s_szViewTransition ? CQW_ZView::s_szViewTransition : "";
    }
    // Whole frames, for seconds of play.
    void Play(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) {
            Ticks();
            player->Frame(kDt);
            controller->Frame(kDt);
        }
    }
    bool IsIn(const char* state) { return Current() && Current()->GetId() == FSMID(state); }
    bool Passed(const char* state) {
        for (uint32_t id : leaves)
            if (id == FSMID(state)) return true;
        return false;
    }
    bool Entered(const std::string& state) {
        for (const std::string& line : log)
            if (line == "enter " + state) return true;
        return false;
    }
    // The view of the movie the current state opened.
    template <class TView>
    TView* ViewOfCurrent() {
        auto* state = dynamic_cast<CQW_GDController::COpenQuib*>(Current());
        CQW_ZFlashFile* movie = state && state->m_uiHandle ? player->GetFile(state->m_uiHandle) : nullptr;
        return movie ? dynamic_cast<TView*>(movie->GetView()) : nullptr;
    }

    std::vector<uint32_t> leaves;

private:
    bool m_hadDisabled = false;
};

// A flow that opened movies cannot be renewed under them: each case is a test of its own
// over one of these scenarios.
class ProfileScenes : public ProfileGroups {
protected:
    // Entering the manager with the save held or not: the name handed to its screen, and
    // whether the save is read before the screen is back.
    void EnterManager(bool held, const char* handed) {
        if (held) Hold({1});
        EXPECT_EQ(Enter(controller->BuildProfileMng(), "Profiles", {"PROCEED", "BACK"}), handed);
        EXPECT_TRUE(IsIn("ProfileMng"));
        // The menus' film, named as every menu background names it.
        ASSERT_NE(film.szMovie, nullptr);
        EXPECT_STREQ(film.szMovie, "SfMenu");
        Play(0.5f);
        EXPECT_EQ(Passed("EntryPointCheckAutosave"), !held);
        EXPECT_TRUE(IsIn("ProfileMng"));
    }
    // "BTN_new" on the manager's screen.
    void NewProfile(bool full, const char* reached) {
        if (full) Hold({0, 1, 2, 3, 4});
        Enter(controller->BuildProfileMng(), "Profiles", {"PROCEED", "BACK"});
        Play(0.5f);
        ASSERT_TRUE(IsIn("ProfileMng"));
        PostView("BTN_new");
        Play(0.5f);
        EXPECT_TRUE(IsIn(reached));
    }
    // "OK" on a slot of the delete view, then the dialog's first button.
    void DeleteChosen(int picked, const char* reached) {
        Hold({0, 1});
        Enter(controller->BuildProfileDelete(), "Delete", {"PROCEED", "BACK"});
        Play(0.5f);
        ASSERT_TRUE(IsIn("SelectGame"));
        Pick(Slots::eLK_Drivers, picked);
        PostView("OK");
        Play(0.5f);
        EXPECT_TRUE(IsIn(reached));
        // NO, or OK, returns to the screen with both drivers kept.
        PostView("BTN_CHOICE1");
        Play(0.5f);
        EXPECT_TRUE(IsIn("SelectGame"));
        EXPECT_TRUE(S().IsSlotUsed(Slots::eLK_Drivers, 1));
    }
    // A button of the name entry.
    void NameEntry(const char* press, const char* exit) {
        Enter(controller->BuildProfileNew(), "InsertName", {"PROCEED", "BACK"});
        Play(0.1f);
        ASSERT_TRUE(IsIn("ZInsertDriverName"));
        EXPECT_NE(ViewOfCurrent<CQW_ZVInsertName>(), nullptr);
        PostView(press);
        Play(0.1f);
        EXPECT_TRUE(Entered(exit));
    }
};

TEST_F(ProfileScenes, ManagerWithTheSaveHeldFocusesItsScreen) { EnterManager(true, "SAVE_FOCUSED"); }
TEST_F(ProfileScenes, ManagerWithoutTheSaveRefreshesAndReadsIt) { EnterManager(false, "REFRESH"); }

TEST_F(ProfileScenes, NewProfileWithEverySlotOfALoadedSaveUsedAsksFirst) { NewProfile(true, "SlotFull"); }
TEST_F(ProfileScenes, NewProfileWithoutALoadedSaveOpensTheNameEntry) { NewProfile(false, "ZInsertDriverName"); }

TEST_F(ProfileScenes, DeleteAsksAboutAUsedSlot) { DeleteChosen(1, "WarningDelete"); }
TEST_F(ProfileScenes, DeleteSaysAnEmptySlotIsEmpty) { DeleteChosen(2, "NoGame"); }

TEST_F(ProfileScenes, NameEntryConfirmedLeavesWithProceed) { NameEntry("BTN_ok", "exit PROCEED"); }
TEST_F(ProfileScenes, NameEntryBackedOutOfLeavesWithBack) { NameEntry("PCBTN_back", "exit BACK"); }

TEST_F(ProfileGroups, LoadingWithAutosaveOffTurnsItOnWithANoticeThenLeaves) {
    Hold({2}, u"Bea");
    ASSERT_EQ(S().SaveSettings(), 1);
    controller->SetAutosaveEnabled(false);
    Enter(controller->BuildProfileMng(), "Profiles", {"PROCEED", "BACK"});
    Play(0.5f);
    ASSERT_TRUE(IsIn("ProfileMng"));
    Driver()->SetName(u"Cy");
    Pick(Slots::eLK_Drivers, 2);
    PostView("LOAD_PROFILE_RQ");
    Play(0.5f);
    ASSERT_TRUE(IsIn("ReplaceCurrent2"));
    PostView("BTN_CHOICE2");
    Play(0.5f);
    ASSERT_TRUE(IsIn("AutoSEnabDlg"));
    EXPECT_EQ(MenuTest::Narrow(Driver()->GetName()), "Bea");
    EXPECT_TRUE(controller->IsAutosaveEnabled());
    Play(0.8f);
    EXPECT_TRUE(IsIn("AutoSEnabDlg"));
    EXPECT_FALSE(Entered("exit PROCEED"));
    Play(1.5f);
    EXPECT_TRUE(Entered("exit PROCEED"));
    EXPECT_EQ(controller->GetSavingSupport().GetManager(), nullptr);
    // A driver is in play: the slot data went with the save library.
    EXPECT_FALSE(S().IsLoaded());
}

TEST_F(ProfileGroups, AGroupIsBuiltOnceForEveryPlace) {
    CFSMGroup* first = controller->BuildProfileNew();
    CFSMGroup* second = controller->BuildProfileNew();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    ASSERT_NE(first->GetInitialState(), nullptr);
    EXPECT_EQ(first->GetInitialState(), second->GetInitialState());
    CFSMState* home = Add<CPlain>("home");
    for (CFSMGroup* place : {first, second}) ASSERT_TRUE(controller->AddState(place));
    Go(home, "one", first);
    Go(home, "two", second);
    Go(first, "BACK", Add<CPlain>("back from one"));
    Go(second, "BACK", Add<CPlain>("back from two"));
    Start();
    PostState("two");
    Play(0.1f);
    ASSERT_TRUE(IsIn("ZInsertDriverName"));
    PostView("PCBTN_back");
    Play(0.1f);
    EXPECT_TRUE(Entered("back from two"));
    EXPECT_FALSE(Entered("back from one"));
}

}  // namespace

namespace {

// The save written to the flash through the groups and read back.
class ProfileFlashTrip : public ProfileGroups {
protected:
    void SetUp() override {
        // A commit reads the banner's description from the disc, served from memory.
        std::ifstream in(std::string(RR_SAMPLE_DISC) + "/Saves/WII/seticon.dat", std::ios::binary);
        Serve("Saves\\WII\\seticon.dat", std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        CQW_WIISaveGame::s_oBanner.Reset();
        CDUX_WIISavingSupport::m_bSettingsLoaded = false;
        ProfileGroups::SetUp();
    }
    void TearDown() override {
        ProfileGroups::TearDown();
        CQW_WIISaveGame::s_oBanner.Reset();
        CDUX_WIISavingSupport::m_bSettingsLoaded = false;
    }
};

TEST_F(ProfileFlashTrip, ADriverSavedInSlotTwoIsListedLoadedAndDeleted) {
    CFSMState* home = Add<CPlain>("home");
    auto* movies = Add<CQW_GDController::COpenQuibMFiles>("movies");
    for (const char* movie : kDialogMovies) movies->AddFile(movie, true);
    CFSMGroup* save = controller->BuildProfileSave();
    CFSMGroup* manager = controller->BuildProfileMng();
    save->SetName("ProfileSave");
    manager->SetName("Profiles");
    ASSERT_TRUE(movies->AddState(save));
    ASSERT_TRUE(movies->AddState(manager));
    CFSMState* saved = Add<CPlain>("saved");
    Go(home, "save", save);
    Go(save, "PROCEED", saved);
    Go(saved, "manage", manager);
    CFSMState* loaded = Add<CPlain>("loaded");
    Go(manager, "PROCEED", loaded);
    Go(loaded, "manage", manager);
    Start();

    // The save view: slot 2 chosen for the driver in play.
    Driver()->SetName(u"Ana");
    PostState("save");
    Play(0.5f);
    ASSERT_TRUE(IsIn("SelectGame"));
    Pick(Slots::eLK_Drivers, 1);
    PostView("OK");
    Play(3.0f);
    ASSERT_TRUE(Entered("saved"));

    // A new start: no driver in play, nothing held; the manager reads the flash.
    controller->GetSavingSupport().ReleaseSaveAccess();
    S().Uninit();
    Driver()->SetName(u"");
    PostState("manage");
    Play(2.0f);
    ASSERT_TRUE(IsIn("ProfileMng"));
    ASSERT_TRUE(S().IsLoaded());
    EXPECT_EQ(std::vector<bool>({S().IsSlotUsed(Slots::eLK_Drivers, 0), S().IsSlotUsed(Slots::eLK_Drivers, 1)}),
              std::vector<bool>({false, true}));
    Pick(Slots::eLK_Drivers, 1);
    PostView("LOAD_PROFILE");
    Play(1.0f);
    EXPECT_TRUE(Entered("loaded"));
    EXPECT_EQ(MenuTest::Narrow(Driver()->GetName()), "Ana");
    EXPECT_EQ(controller->GetSavingSupport().GetManager(), nullptr);

    // Deleted through the manager's delete view, which the manager opens once it has read
    // the save: the notice stays 1.5 s, and the save read again lists slot 2 empty.
    PostState("manage");
    Play(2.0f);
    ASSERT_TRUE(IsIn("ProfileMng"));
    PostView("BTN_delete");
    Play(2.0f);
    ASSERT_TRUE(IsIn("SelectGame"));
    Pick(Slots::eLK_Drivers, 1);
    PostView("OK");
    Play(0.5f);
    ASSERT_TRUE(IsIn("WarningDelete"));
    PostView("BTN_CHOICE2");
    int frames = 0;
    while (!IsIn("SaveSuccessful") && frames++ < 600) Play(kDt);
    ASSERT_TRUE(IsIn("SaveSuccessful"));
    int shown = 0;
    while (IsIn("SaveSuccessful") && shown < 600) {
        Play(kDt);
        ++shown;
    }
    // 1.5 s of the notice's own frames, counted once it has opened.
    EXPECT_GE(shown, 90);
    EXPECT_LT(shown, 150);
    Play(0.5f);
    S().Uninit();
    ASSERT_TRUE(controller->GetSavingSupport().TryToLoadSettings());
    ASSERT_STREQ(controller->GetSavingSupport().LoadSettingsFile(), CDUX_WIISavingSupport::kEventProceed);
    EXPECT_FALSE(S().IsSlotUsed(Slots::eLK_Drivers, 1));
}

}  // namespace

namespace {

// The manager over a save on the flash.
class ProfileManagerOnFlash : public ProfileFlashTrip {
protected:
    // A save on the flash whose driver slots hold the named drivers; nothing held after it.
    void WriteSave(const std::vector<std::pair<int, const char16_t*>>& drivers) {
        for (const auto& driver : drivers) {
            Driver()->SetName(driver.second);
            Pick(Slots::eLK_Drivers, driver.first);
            ASSERT_EQ(S().SaveCurrentGame(NOX::SCalendarTime()), 1);
        }
        CDUX_WIISavingSupport& support = controller->GetSavingSupport();
        support.StartLibrary();
        ASSERT_TRUE(support.CandidateForSaveSettings());
        ASSERT_TRUE(support.SaveSettingsFile());
        support.ReleaseSaveAccess();
        S().Uninit();
        Driver()->SetName(u"");
    }
    // Waits for the deletion's notice to open and to close.
    void UntilDeleted() {
        int frames = 0;
        while (!IsIn("SaveSuccessful") && frames++ < 600) Play(kDt);
        ASSERT_TRUE(IsIn("SaveSuccessful"));
        while (IsIn("SaveSuccessful") && frames++ < 1200) Play(kDt);
        Play(0.5f);
    }
    // A button of the screen the current state opened, pressed as the player presses it.
    void Press(const char* button) {
        auto* state = dynamic_cast<CQW_GDController::COpenQuib*>(Current());
        CQW_ZFlashFile* movie = state && state->m_uiHandle ? player->GetFile(state->m_uiHandle) : nullptr;
        ASSERT_NE(movie, nullptr);
        movie->GetTransitionMng()->AddTransition(button, CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
    }
};

struct RereadCase {
    const char* button;
    const char* reset;  // the states the manager passes on the way
    const char* read;
    bool deleting;  // the view it then opens: the delete view, else the save view
};

TEST_F(ProfileManagerOnFlash, SaveAndDeleteListTheDriversOfTheSaveReadAgain) {
    const RereadCase cases[] = {
        {"BTN_save", "ResetSlot3", "LoadSettings3", false},
        {"BTN_delete", "ResetSlot4", "LoadSettings4", true},
    };
    WriteSave({{0, u"Ana"}, {2, u"Bea"}});
    // A driver in play: the manager reads the save on its way in.
    Driver()->SetName(u"Cy");
    Enter(controller->BuildProfileMng(), "Profiles", {"PROCEED", "BACK"});
    Play(1.0f);
    ASSERT_TRUE(IsIn("ProfileMng"));
    for (const RereadCase& c : cases) {
        SCOPED_TRACE(c.button);
        // The slots emptied behind the screen, as a skipped or given-up read leaves them.
        S().Uninit();
        leaves.clear();
        Press(c.button);
        Play(2.0f);
        EXPECT_TRUE(Passed(c.reset));
        EXPECT_TRUE(Passed(c.read));
        ASSERT_TRUE(IsIn("SelectGame"));
        auto* view = ViewOfCurrent<CQW_ZVWIIViewDriver>();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(dynamic_cast<CQW_ZVWIIDeleteDriver*>(view) != nullptr, c.deleting);
        const char* names[] = {"Ana", "", "Bea", "", ""};
        for (int slot = 0; slot < CQW_ZVDriverSlots::kSlots; ++slot) {
            const bool used = names[slot][0] != 0;
            EXPECT_EQ(S().IsSlotUsed(Slots::eLK_Drivers, slot), used) << slot;
            if (used) {
                EXPECT_EQ(MenuTest::Narrow(view->GetRecord(slot).wszName), names[slot]) << slot;
            }
        }
        // Backing out returns to the manager's screen for the next button.
        PostView("PCBTN_BACK");
        Play(1.0f);
        ASSERT_TRUE(IsIn("ProfileMng"));
    }
}

// A deletion that leaves a driver keeps the delete view open for the next; the last
// driver deleted, the view has nothing left to offer and closes itself ("SAVE_OK"), and
// the manager's screen comes back over the save written without drivers.
TEST_F(ProfileManagerOnFlash, DeletingDriversUntilNoneIsLeft) {
    WriteSave({{0, u"Ana"}, {2, u"Bea"}});
    Enter(controller->BuildProfileMng(), "Profiles", {"PROCEED", "BACK"});
    Play(1.0f);
    ASSERT_TRUE(IsIn("ProfileMng"));
    Press("BTN_delete");
    Play(2.0f);
    ASSERT_NE(ViewOfCurrent<CQW_ZVWIIDeleteDriver>(), nullptr);

    Press("BTN_pro1");
    Play(0.5f);
    ASSERT_TRUE(IsIn("WarningDelete"));
    PostView("BTN_CHOICE2");
    UntilDeleted();
    EXPECT_TRUE(IsIn("SelectGame"));
    auto* view = ViewOfCurrent<CQW_ZVWIIDeleteDriver>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetSlotButton(0)->GetStatus(), CDUX_ZOAbsMultiStatBtn::eSTATE_1);
    EXPECT_EQ(view->GetSlotButton(2)->GetStatus(), CDUX_ZOAbsMultiStatBtn::eSTATE_0);

    Press("BTN_pro3");
    Play(0.5f);
    ASSERT_TRUE(IsIn("WarningDelete"));
    PostView("BTN_CHOICE2");
    UntilDeleted();
    EXPECT_TRUE(IsIn("ProfileMng"));
    EXPECT_NE(ViewOfCurrent<CQW_ZVDriverSelection>(), nullptr);
    EXPECT_FALSE(Entered("exit PROCEED"));
    // The flash holds the save without drivers.
    S().Uninit();
    CDUX_WIISavingSupport& support = controller->GetSavingSupport();
    support.StartLibrary();
    ASSERT_TRUE(support.TryToLoadSettings());
    ASSERT_STREQ(support.LoadSettingsFile(), CDUX_WIISavingSupport::kEventProceed);
    for (int slot = 0; slot < CQW_ZVDriverSlots::kSlots; ++slot) EXPECT_FALSE(S().IsSlotUsed(Slots::eLK_Drivers, slot));
}

}  // namespace

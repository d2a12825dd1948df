// The time-attack hub and the ghost groups run over the sample disc's screens and
// dialogs, with the controller's saving support on the flash stand-in, the sample career
// in the controller's model and the controller's ghost keeper as the application's. Each
// run starts from a save on the flash (the driver "Ana" in slot 1 and the run's ghosts),
// enters one group through a place of the test's graph and follows a script of what the
// player does and what must show.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "FSMLib/CFSMGroup.h"
#include "FSMLib/FSMID.h"
#include "GenericLib/QWHash.h"
#include "IOLib/CEnFile.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Flow/States/COpenQuib.h"
#include "Main/Flow/States/COpenQuibMFiles.h"
#include "Main/Flow/States/CRamDriveCleaner.h"
#include "Main/Flow/States/CZDialog.h"
#include "Main/FrontEnd/CDUX_ZVDialog.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "Main/Saves/CDUX_WIISavingSupport.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Views/CQW_ZView.h"
#include "SaveGameLib/CQW_WIISaveGame.h"
#include "tests/Support/AllocationCount.h"
#include "tests/Main/Saves/GhostRig.h"
#include "tests/Main/Support/FlowRig.h"
#include "tests/Main/Support/MenuMovies.h"

using namespace FlowTest;

namespace {

typedef CGDController G;
typedef CQW_GDController::CRamDriveCleaner CPlain;
typedef CDUX_WIISaveSlotManager Slots;

const char* const kDialogMovies[] = {"Menu\\dialog1.vxf", "Menu\\dialog2.vxf", "Menu\\dialog3.vxf"};
const char* const kExits[] = {"PROCEED", "BACK"};

#ifdef RR_ALLOCATION_HOOKS
extern "C" int __sanitizer_get_ownership(const volatile void* p);
#endif

// Whether block is a live block of the heap; where the sanitizer cannot tell (builds
// without it), whether the keeper still holds it is all the runs check.
bool IsHeld(const void* block) {
#ifdef RR_ALLOCATION_HOOKS
    return __sanitizer_get_ownership(block) != 0;
#else
    (void)block;
    return false;
#endif
}

// What a step of a run does or checks.
enum Op {
    kView,      // the event name posted as a screen posts it
    kButton,    // the screen's button name pressed (through its movie)
    kPick,      // ghost slot n picked in the slot manager, as a screen records it
    kPlay,      // n tenths of a second played
    kIn,        // the current state is name
    kOver,      // the current state lies below name
    kMovie,     // the current state's movie is name
    kText,      // the current dialog's text is key name, row n
    kFirst,     // the current dialog's first button is key name
    kNotice,    // the current state, name, stays 1.5 s and then goes
    kPassed,    // name was reached since the run began (n 0: never)
    kExit,      // the group ended with name
    kFlags,     // the race-return flags are set (n 1) or cleared (n 0)
    kGhosts,    // the ghosts held: bit 1 the recorded one, bit 2 the loaded one
    kFreed,     // every block the run's starting ghosts held is freed
    kUsed,      // ghost slot n of the save held in memory is used (name "free": not)
    kDirty,     // the settings marked changed since the last write
    kWritten,   // the save was written since kDirty
    kNewApp,    // a new application: everything of this one gone, group name entered
};

struct Move {
    Op op;
    const char* name;
    int n;
};
Move View(const char* event) { return {kView, event, 0}; }
Move Button(const char* button) { return {kButton, button, 0}; }
Move Pick(int slot) { return {kPick, nullptr, slot}; }
Move Play(int tenths) { return {kPlay, nullptr, tenths}; }
Move In(const char* state) { return {kIn, state, 0}; }
Move Over(const char* state) { return {kOver, state, 0}; }
Move Movie(const char* movie) { return {kMovie, movie, 0}; }
Move Text(const char* key, int row = 0) { return {kText, key, row}; }
Move First(const char* key) { return {kFirst, key, 0}; }
Move Notice(const char* state) { return {kNotice, state, 0}; }
Move Passed(const char* state, bool passed = true) { return {kPassed, state, passed ? 1 : 0}; }
Move Exit(const char* exit) { return {kExit, exit, 0}; }
Move Flags(bool set) { return {kFlags, nullptr, set ? 1 : 0}; }
Move Ghosts(int held) { return {kGhosts, nullptr, held}; }
Move Freed() { return {kFreed, nullptr, 0}; }
Move Used(int slot, bool used = true) { return {kUsed, used ? "used" : "free", slot}; }
Move Dirty() { return {kDirty, nullptr, 0}; }
Move Written() { return {kWritten, nullptr, 0}; }
Move NewApp(const char* group) { return {kNewApp, group, 0}; }

struct GhostRun {
    const char* name;
    const char* group;      // the group entered
    bool autosaveOff;       // autosave given up before the run
    bool afterRace;         // a time-attack race has just ended (menu mode 0x400)
    int ghosts;             // the ghosts held at the start (as kGhosts)
    std::vector<int> stored;  // the ghost slots of the save on the flash
    int storedTrack;        // their track: 1 is unlocked in the sample career, 0 locked
    bool held;              // the save already read into memory when the group starts
    std::vector<Move> steps;
};
void PrintTo(const GhostRun& run, std::ostream* out) { *out << run.name; }

const GhostRun kRuns[] = {
    {"RecordedGhostSavedInSlotThreeThenLoadedByANewApplication", "GrpTimeAssault", false, true, 3, {}, 1, false,
     {Play(30), Flags(false), Passed("SettingsStart"), In("TA_Record"), Over("VS_Clock_Menu"),
      Text("TA_SAVE_GHOST", 0), First("YES"), View("BTN_CHOICE1"), Play(20), In("GhostList"),
      Movie("Menu\\view_save_ghost.vxf"), Button("BTN_ghost4"), Play(30), Passed("SaveGhost"), Passed("LoadEnd"),
      Passed("UninitSlotMng"), Passed("TA_RecordReset"), In("VS_Clock_Menu"), Ghosts(0), Freed(),
      View("PCBTN_BACK"), Play(2), Exit("BACK"),
      NewApp("GrpLoadGhost"), Play(20), In("GhostList"), Movie("Menu\\attemp_vsghost.vxf"), Button("BTN_ghost4"),
      Notice("LoadSuccessful"), Play(2), Ghosts(2), Exit("PROCEED")}},
    {"NoThenYesDiscardsTheGhosts", "GrpTimeAssault", false, true, 3, {}, 1, false,
     {Play(30), In("TA_Record"), View("BTN_CHOICE2"), Play(2), In("TA_Record_Sure"), Text("TA_SAVE_GHOST", 1),
      First("NO"), View("BTN_CHOICE2"), Play(2), In("VS_Clock_Menu"), Passed("TA_RecordReset"), Ghosts(0),
      Passed("SaveGhost", false)}},
    {"NoThenNoAsksAgain", "GrpTimeAssault", false, true, 3, {}, 1, false,
     {Play(30), In("TA_Record"), View("BTN_CHOICE2"), Play(2), In("TA_Record_Sure"), View("BTN_CHOICE1"), Play(2),
      In("TA_Record"), Ghosts(3), Passed("TA_RecordReset", false)}},
    {"NoBestGhostResetsWithoutAQuestion", "GrpTimeAssault", false, true, 2, {}, 1, false,
     {Play(30), Flags(false), In("VS_Clock_Menu"), Passed("TA_RecordReset"), Passed("TA_Record", false),
      Ghosts(0)}},
    {"AutosaveOffOpensTheHubAtOnce", "GrpTimeAssault", true, true, 3, {}, 1, false,
     {Play(10), In("VS_Clock_Menu"), Flags(true), Ghosts(3), Passed("SettingsStart", false),
      Passed("TA_Record", false), Passed("TA_RecordReset", false)}},
    {"EmptyListAfterReadingTheSave", "GrpLoadGhost", false, false, 0, {}, 1, false,
     {Play(20), Passed("SlotReset"), In("NoSavedGhost"), Text("SAVE_GHOSTSLOTSEMPTY"), View("BTN_CHOICE1"),
      Play(5), Exit("BACK")}},
    {"EmptyListOfTheSaveHeld", "GrpLoadGhost", false, false, 0, {}, 1, true,
     {Play(5), Passed("SlotReset", false), In("NoSavedGhost"), Text("SAVE_GHOSTSLOTSEMPTY")}},
    {"LockedTrackIsRefusedThenTheListShows", "GrpLoadGhost", false, false, 0, {3}, 0, false,
     {Play(20), In("GhostList"), Button("BTN_ghost4"), Play(5), In("TrackLocked"), Text("OL_UNPLAYABLE_GHOST", 1),
      View("BTN_CHOICE1"), Play(5), In("GhostList"), Movie("Menu\\attemp_vsghost.vxf"), Ghosts(0)}},
    {"AStoreThatFailsStillWrites", "GrpSaveGhost", false, false, 0, {}, 1, false,
     {Play(20), In("GhostList"), Dirty(), Button("BTN_ghost4"), Play(30), Passed("SaveGhost"), Written(),
      Used(3, false), Exit("BACK")}},
    {"DeletingAFreeSlotSaysItIsEmptyAUsedOneAsksFirst", "GrpLoadGhost", false, false, 0, {3}, 1, false,
     {Play(20), In("GhostList"), Button("BTN_delete"), Play(20), Passed("ResetSlot4"), In("GhostList"),
      Movie("Menu\\delete_ghost.vxf"), Pick(2), View("OK"), Play(5), In("NoSavedGhost"),
      Text("SAVE_GHOSTSLOTSEMPTY"), View("BTN_CHOICE1"), Play(5), In("GhostList"), Used(3), Pick(3), View("OK"),
      Play(5), In("WarningDelete"), Text("SAVE_GHOSTDELETE"), First("NO"), View("BTN_CHOICE2"), Play(30),
      Used(3, false), In("GhostList")}},
    // Back is one screen at a time: from the deletion's list (a ghost still stored, so it
    // stays) to the ghost list, and only a second back leaves the group.
    {"BackFromTheDeletionListShowsTheGhostList", "GrpLoadGhost", false, false, 0, {2, 3}, 1, false,
     {Play(20), In("GhostList"), Button("BTN_delete"), Play(20), Movie("Menu\\delete_ghost.vxf"), Pick(3), View("OK"),
      Play(5), In("WarningDelete"), View("BTN_CHOICE2"), Play(30), Used(3, false), Used(2), In("GhostList"),
      Movie("Menu\\delete_ghost.vxf"), Button("PCBTN_back"), Play(20), In("GhostList"),
      Movie("Menu\\attemp_vsghost.vxf"), Passed("FailedUninitSlotMng", false), Button("PCBTN_back"), Play(20),
      Exit("BACK")}},
    // The last ghost deleted, the deletion's list has nothing left to offer and closes by
    // itself: the ghost list shows, and one back leaves it.
    {"DeletingTheLastGhostReturnsToTheGhostList", "GrpLoadGhost", false, false, 0, {3}, 1, false,
     {Play(20), Button("BTN_delete"), Play(20), Movie("Menu\\delete_ghost.vxf"), Pick(3), View("OK"), Play(5),
      In("WarningDelete"), View("BTN_CHOICE2"), Play(30), Used(3, false), In("GhostList"),
      Movie("Menu\\attemp_vsghost.vxf"), Passed("FailedUninitSlotMng", false), Button("PCBTN_back"), Play(20),
      Exit("BACK")}},
};

class TimeAttackRuns : public FlowRig, public ::testing::WithParamInterface<GhostRun> {
protected:
    void SetUp() override {
        // A commit reads the banner's description from the disc, served from memory.
        std::ifstream in(std::string(RR_SAMPLE_DISC) + "/Saves/WII/seticon.dat", std::ios::binary);
        Serve("Saves\\WII\\seticon.dat", std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        CQW_WIISaveGame::s_oBanner.Reset();
        m_hadLoaded = CDUX_WIISavingSupport::m_bSettingsLoaded;
        CDUX_WIISavingSupport::m_bSettingsLoaded = false;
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
        app.ghosts = ghosts;
        g_bAutosaveDisabled = m_hadDisabled;
        FlowRig::TearDown();
        CQW_WIISaveGame::s_oBanner.Reset();
        CDUX_WIISavingSupport::m_bSettingsLoaded = m_hadLoaded;
    }

    // The screens reach the controller's saving support, model and ghosts as they reach
    // the application's; the model's career is the sample disc's.
    void UseController() {
        CDUX_GameModel* own = controller->GetGameModel();
        CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);
        own->GetRPGSystem()->InitRPG_Step1();
        own->GetRPGSystem()->InitRPG_Step2(&player->GetTextMng());
        own->GetRPGSystem()->Reset();
        CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
        app.model = own;
        app.saving = &controller->GetSavingSupport();
        app.ghosts = &controller->GetGhostManager();
    }
    Slots& S() { return controller->GetSavingSupport().GetSlotManager(); }
    CDUX_GhostManager& Keeper() { return controller->GetGhostManager(); }
    CQW_RPG_System* Career() { return controller->GetGameModel()->GetRPGSystem(); }
    CQW_RPG_Race* Race() { return Career()->GetDynastyMode()->GetSelectedRace(); }

    // The ghost of a race on track in the test car, as the race records it.
    void RecordGhost(CDUX_GhostManager& keeper, int track) {
        CQW_RPG_Race* race = Race();
        ASSERT_NE(race, nullptr);
        race->SetTrackId(track);
        race->SetCarModelId(0);
        race->SetWet(false);
        SavesTest::GhostCar car;
        keeper.SetBestGhost(CDUX_ReplayInfo::kReplaySize, nullptr, &car.cfg);
    }
    // The save on the flash: "Ana" in driver slot 1, the ghosts in their slots; nothing
    // held afterwards, "Ana" in play.
    void WriteSave(const std::vector<int>& stored, int track) {
        Career()->GetPlayerDriver()->SetName(u"Ana");
        S().SetListKind(Slots::eLK_Drivers);
        S().SetCurrentIndex(0);
        ASSERT_EQ(S().SaveCurrentGame(NOX::SCalendarTime()), 1);
        for (int slot : stored) {
            RecordGhost(Keeper(), track);
            S().SetListKind(Slots::eLK_Ghosts);
            S().SetCurrentIndex(slot);
            ASSERT_EQ(S().SaveCurrentGhost(NOX::SCalendarTime()), 1);
        }
        Keeper().Reset();
        CDUX_WIISavingSupport& support = controller->GetSavingSupport();
        support.StartLibrary();
        ASSERT_TRUE(support.CandidateForSaveSettings());
        ASSERT_TRUE(support.SaveSettingsFile());
        support.ReleaseSaveAccess();
        S().Uninit();
    }
    // The current ghosts of a race just run: the recorded one (bit 1), the one raced
    // against (bit 2); their blocks (record and replay data) kept to be looked for later.
    void HoldGhosts(int held) {
        if (held & 1) RecordGhost(Keeper(), 1);
        if (held & 2) {
            CDUX_GhostManager source(nullptr);
            SavesTest::GhostCar car;
            source.SetBestGhost(CDUX_ReplayInfo::kReplaySize, nullptr, &car.cfg);
            const std::vector<unsigned char> block = SavesTest::GhostBlock(*source.GetBestReplayInfo());
            ASSERT_EQ(Keeper().LoadGhost(block.data(), static_cast<unsigned int>(block.size())), 1);
        }
        m_ghostBlocks.clear();
        for (CDUX_ReplayInfo* ghost : {Keeper().GetBestReplayInfo(), Keeper().GetLoadedReplayInfo()}) {
            if (!ghost) continue;
            m_ghostBlocks.insert(ghost);
            if (void* data = ghost->GetReplayData(nullptr)) m_ghostBlocks.insert(data);
        }
    }

    // The group named, entered from home under the dialog movies; its exits lead to
    // states named "exit <event>".
    void EnterGroup(const std::string& group) {
        CFSMState* home = Add<CPlain>("home");
        auto* movies = Add<CQW_GDController::COpenQuibMFiles>("movies");
        for (const char* movie : kDialogMovies) movies->AddFile(movie, true);
        CFSMGroup* place = group == "GrpTimeAssault" ? controller->GrpTimeAssault()
                           : group == "GrpLoadGhost" ? controller->GrpLoadGhost()
                           : group == "GrpSaveGhost" ? controller->GrpSaveGhost()
                                                     : nullptr;
        ASSERT_NE(place, nullptr);
        place->SetName("place");
        ASSERT_TRUE(movies->AddState(place));
        Go(home, "go", place);
        for (const char* exit : kExits) Go(place, exit, Add<CPlain>(std::string("exit ") + exit));
        Start();
        PostState("go");
        Ticks();
    }
    // The ticks of one frame, the leaves they reach recorded.
    void Ticks() {
        ReadControllers();
        while (controller->Tick())
            if (Current()) m_leaves.insert(Current()->GetId());
    }
    void PlayFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            Ticks();
            player->Frame(kDt);
            controller->Frame(kDt);
        }
    }
    bool IsIn(const char* state) { return Current() && Current()->GetId() == FSMID(state); }
    bool Entered(const std::string& state) {
        for (const std::string& line : log)
            if (line == "enter " + state) return true;
        return false;
    }
    CQW_GDController::CZDialog* Dialog() { return dynamic_cast<CQW_GDController::CZDialog*>(Current()); }
    CQW_ZFlashFile* MovieOfCurrent() {
        auto* state = dynamic_cast<CQW_GDController::COpenQuib*>(Current());
        return state && state->m_uiHandle ? player->GetFile(state->m_uiHandle) : nullptr;
    }

    void Do(const Move& step);
    // The current state, named when it is one the runs name.
    std::string Where() {
        static const char* const kNames[] = {"GhostList", "NoSavedGhost", "TrackLocked", "CarLocked", "LoadSuccessful",
                                             "TA_Record", "TA_Record_Sure", "VS_Clock_Menu", "WarningDelete",
                                             "NoDeleteGhost", "AutoSEnabDlg", "LoseData", "WarningOverwrite"};
        if (!Current()) return "nowhere";
        for (const char* name : kNames)
            if (Current()->GetId() == FSMID(name)) return std::string("in ") + name;
        return "in another state";
    }

    std::set<uint32_t> m_leaves;
    std::set<const void*> m_ghostBlocks;

private:
    bool m_hadDisabled = false;
    bool m_hadLoaded = false;
};

void TimeAttackRuns::Do(const Move& step) {
    const std::string name = step.name ? step.name : "";
    switch (step.op) {
        case kView:
            controller->SetEvent(step.name, CQW_FSMTag::eEVENT_PRIORITY_HIGH, 0);
            PlayFrames(1);
            break;
        case kButton: {
            CQW_ZFlashFile* movie = MovieOfCurrent();
            ASSERT_NE(movie, nullptr);
            movie->GetTransitionMng()->AddTransition(step.name, CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
            PlayFrames(1);
            break;
        }
        case kPick:
            S().SetListKind(Slots::eLK_Ghosts);
            S().SetCurrentIndex(step.n);
            break;
        case kPlay:
            PlayFrames(step.n * 6);
            break;
        case kIn:
            EXPECT_TRUE(IsIn(step.name)) << Where();
            break;
        case kOver: {
            bool below = false;
            for (CFSMState* s = Current() ? Current()->GetParent() : nullptr; s && !below; s = s->GetParent())
                below = s->GetId() == FSMID(step.name);
            EXPECT_TRUE(below);
            break;
        }
        case kMovie: {
            auto* state = dynamic_cast<CQW_GDController::COpenQuib*>(Current());
            ASSERT_NE(state, nullptr);
            EXPECT_STREQ(state->m_pszMovie, step.name);
            EXPECT_NE(MovieOfCurrent(), nullptr);
            break;
        }
        case kText:
            ASSERT_NE(Dialog(), nullptr);
            EXPECT_EQ(Dialog()->m_oText.m_iTextId, static_cast<s32>(QBID(step.name)));
            EXPECT_EQ(Dialog()->m_oText.m_usRow, step.n);
            break;
        case kFirst:
            ASSERT_NE(Dialog(), nullptr);
            EXPECT_EQ(Dialog()->m_aoButtons[0].m_iTextId, static_cast<s32>(QBID(step.name)));
            break;
        case kNotice: {
            for (int wait = 0; wait < 60 && !IsIn(step.name); ++wait) PlayFrames(1);
            ASSERT_TRUE(IsIn(step.name)) << Where();
            int frames = 0;
            while (IsIn(step.name) && frames < 600) {
                PlayFrames(1);
                ++frames;
            }
            // 1.5 s once open; the opening and closing take a few frames more.
            EXPECT_GE(frames * kDt, 1.5f - 1e-4f);
            EXPECT_LT(frames * kDt, 1.5f + 0.3f);
            break;
        }
        case kPassed:
            EXPECT_EQ(m_leaves.count(FSMID(step.name)), static_cast<size_t>(step.n));
            break;
        case kExit:
            EXPECT_TRUE(Entered("exit " + name));
            break;
        case kFlags:
            EXPECT_EQ(controller->GetGameModel()->IsRaceEnded(), step.n != 0);
            break;
        case kGhosts:
            EXPECT_EQ(Keeper().GetBestGhost() != nullptr, (step.n & 1) != 0);
            EXPECT_EQ(Keeper().GetLoadedGhost() != nullptr, (step.n & 2) != 0);
            break;
        case kFreed:
            EXPECT_FALSE(m_ghostBlocks.empty());
            // The flow's own screens hold blocks of their own: the heap is as before for
            // the ghosts when none of their blocks is still held.
            for (const void* block : m_ghostBlocks) EXPECT_FALSE(IsHeld(block)) << block;
            break;
        case kUsed:
            EXPECT_EQ(S().IsSlotUsed(Slots::eLK_Ghosts, step.n), name == "used") << step.n;
            break;
        case kDirty:
            controller->SetSettingsChanged(true);
            break;
        case kWritten:
            EXPECT_FALSE(controller->IsSettingsChanged());
            break;
        case kNewApp:
            // Nothing of this application's goes over but the flash.
            Renew();
            UseController();
            m_leaves.clear();
            EnterGroup(name);
            break;
    }
}

TEST_P(TimeAttackRuns, Plays) {
    const GhostRun& run = GetParam();
    WriteSave(run.stored, run.storedTrack);
    if (run.held) {
        CDUX_WIISavingSupport& support = controller->GetSavingSupport();
        support.StartLibrary();
        ASSERT_TRUE(support.TryToLoadSettings());
        ASSERT_STREQ(support.LoadSettingsFile(), CDUX_WIISavingSupport::kEventProceed);
    }
    g_bAutosaveDisabled = run.autosaveOff;
    if (run.afterRace) {
        controller->GetGameModel()->SetMenuMode(CDUX_GameModel::eMM_TimeAttack);
        controller->GetGameModel()->SetRaceEnded(true);
    }
    if (run.storedTrack == 0) {
        // Track 0 locked: the career's races on it move to track 1.
        CQW_RPG_DynastyMode* dynasty = Career()->GetDynastyMode();
        for (int i = 0; i < dynasty->GetNOfCareerRaces(); ++i)
            if (dynasty->GetCareerRace(i)->GetTrackId() == 0) dynasty->GetCareerRace(i)->SetTrackId(1);
        ASSERT_FALSE(Career()->IsTrackUnlocked(0));
    }
    HoldGhosts(run.ghosts);
    EnterGroup(run.group);
    for (size_t i = 0; i < run.steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        Do(run.steps[i]);
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TimeAttackRuns, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<GhostRun>& info) { return std::string(info.param.name); });

}  // namespace

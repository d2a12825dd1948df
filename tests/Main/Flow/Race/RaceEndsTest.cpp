// The ends of a race: the game's race group with the race chain's own states around it
// (set-up, music, group, end loading, destruction) under the dialog movies, entered from
// a home state and left for a menu state, over the sample disc's career and screens; the
// race made on the oval through its race event, which reads its race from the career in
// memory. One table of ways a race ends, then a restart, a season race's exit and replay
// pause, and a race that cannot be made.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DataRaceLib/Events/CGDArcadeTrackList.h"
#include "DataRaceLib/Events/CGDRaceEvent.h"
#include "FSMLib/CFSMGroup.h"
#include "FSMLib/FSMID.h"
#include "GenericLib/QWHash.h"
#include "Main/Flow/Race/PauseDialogs.h"
#include "Engine/Render/CWIIArchive.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/RaceClasses.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CQW_RunningRace.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Flow/Menus/CStartupStates.h"
#include "Main/Flow/Race/CGame.h"
#include "Main/Flow/Race/COpenQuibLoadingFromRace.h"
#include "Main/Flow/Race/CRaceChainStates.h"
#include "Main/Flow/States/COpenQuib.h"
#include "Main/Flow/States/COpenQuibMFiles.h"
#include "Main/Flow/States/CRamDriveCleaner.h"
#include "Main/Flow/States/CZDialog.h"
#include "Main/FrontEnd/CDUX_ZVDialog.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "Main/Screens/Loading/CDUX_ZVLoadingScreenBase.h"
#include "Main/Model/CDUX_GameModel.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Mixer.h"
#include "QuibPlayer/Views/CQW_ZView.h"
#include "tests/DataRaceLib/Events/CareerDouble.h"
#include "tests/Main/Support/FlowRig.h"

using namespace FlowTest;

namespace {

typedef CGDController G;
typedef CQW_GDController::CRamDriveCleaner CPlain;
typedef CDUX_GameModel M;
typedef CQW_RPG_Race R;

const char* const kNames[] = {
    "home",           "movies",          "menu",              "CreateQuickRace",  "SafeStopMusic",
    "QuickRace",      "BuildQuickRace",  "EnableAntialias",   "LoadingStart",     "QibOverprintCaching",
    "Race",           "Game",            "RacePause",         "EndConfirmBgnd",   "EndConfirmExit",
    "EndConfirmRestart", "PauseInRace",  "RestartRace",       "InterruptingRace", "LoadingEndRaceOk",
    "LoadingEndRaceInt", "EndLoading",   "DestroyQuickRace",  "Replay",           "ZPauseReplayBgnd",
    "ReplaySetPause", "ReplayOptions",   "ReplayRemovePause", "ConfirmRestart",   "ConfirmExit"};

std::string NameOf(const CFSMState* state) {
    if (!state) return "(none)";
    for (const char* name : kNames)
        if (state->GetId() == FSMID(name)) return name;
    return "?";
}

// The game's selected race records its results as the race events' career would (the
// career double stands in for it) once the race's results are written.
class RecordingCareer : public CareerDouble {
public:
    explicit RecordingCareer(CQW_RPG_DynastyMode& dynasty) : m_dynasty(dynasty) {}
    void UpdateTrackRecords(IGDCareerRace* race) override {
        CareerDouble::UpdateTrackRecords(race);
        if (CQW_RPG_Race* own = m_dynasty.GetSelectedRace()) own->SetResultsRecorded(true);
    }

private:
    CQW_RPG_DynastyMode& m_dynasty;
};

class RaceEnds : public FlowRig {
protected:
    void SetUp() override {
        withDevice = true;
        factory = &ZMainCallback;
        FlowRig::SetUp();
        m_enabledPad = CDUX_ZVDialog::s_iEnabledPad;
        Prepare();
        // The race's world, its classes and the archives its track and cars come in: an
        // engine that ended in an earlier test took its registrations with it.
        RegisterRaceClasses();
        NOX::CWIIArchive::Registerer archiveClass;
    }
    // The controller's career the sample disc's, the race events' career in memory (a
    // one-lap race with one opponent), the chain as the controller's graph.
    void Prepare() {
        CDUX_GameModel* own = controller->GetGameModel();
        CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);
        own->GetRPGSystem()->InitRPG_Step1();
        own->GetRPGSystem()->InitRPG_Step2(&player->GetTextMng());
        own->GetRPGSystem()->Reset();
        CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
        app.model = own;
        app.saving = &controller->GetSavingSupport();
        career.reset();
        career.reset(new RecordingCareer(Dynasty()));
        career->race.laps = 1;
        career->race.opponents = 1;
        controller->build = [this](TestController& c) { BuildChain(c); };
        road.clear();
    }
    // The next case on a fresh controller.
    void Again() {
        for (CFSMState* s = Current(); s; s = s->GetParent()) s->OnExit();
        CDUX_ZVLoadingScreenBase::EndLoadingThread(false);
        // A loading or results screen closed on the way out started the loading picture's
        // thread, which the flow would have ended further on.
        CDUX_ZVLoadingScreenBase::EndLoadingThread(false);
        career.reset();
        app.saving = nullptr;
        app.model = model;
        Renew();
        Prepare();
    }
    void TearDown() override {
        for (CFSMState* s = Current(); s; s = s->GetParent()) s->OnExit();
        // A loading or results screen closed on the way out started the loading picture's
        // thread, which the flow would have ended further on.
        CDUX_ZVLoadingScreenBase::EndLoadingThread(false);
        career.reset();
        CQW_RunningRace::s_poRace = nullptr;
        CQW_ZView::s_szViewTransition = nullptr;
        CDUX_ZVDialog::s_szPendingTransition = nullptr;
        CDUX_ZVDialog::s_iEnabledPad = m_enabledPad;
        app.saving = nullptr;
        app.model = model;
        FlowRig::TearDown();
    }

    // home --go--> the chain under the dialog movies; its end leads to "menu".
    void BuildChain(TestController& c) {
        CFSMState* home = Add<CPlain>("home");
        auto* movies = Add<CQW_GDController::COpenQuibMFiles>("movies");
        for (const char* movie : {"Menu\\dialog1.vxf", "Menu\\dialog2.vxf", "Menu\\dialog3.vxf"})
            movies->AddFile(movie, true);
        auto* create = Add<G::CCreateQuickRace>("CreateQuickRace", movies);
        auto* stop = Add<G::CSafeStopMusic>("SafeStopMusic", movies);
        CFSMGroup* race = c.BuildQuickRace();
        ASSERT_NE(race, nullptr);
        race->SetName("QuickRace");
        ASSERT_TRUE(movies->AddState(race));
        auto* endLoading = Add<G::CEndLoading>("EndLoading", movies);
        auto* destroy = Add<G::CDestroyQuickRace>("DestroyQuickRace", movies);
        CFSMState* menu = Add<CPlain>("menu", movies);
        Go(home, "go", create);
        Go(create, "PROCEED", stop);
        Go(stop, "PROCEED", race);
        EXPECT_TRUE(race->AddNormalTransition("PROCEED", &G::IsEndLoadingRequired, endLoading));
        Go(race, "RACE_INTERRUPTD", destroy);
        Go(race, "PROCEED", destroy);
        Go(endLoading, "PROCEED", destroy);
        Go(destroy, "PROCEED", menu);
    }

    M& Model() { return *controller->GetGameModel(); }
    CQW_RPG_DynastyMode& Dynasty() { return *Model().GetRPGSystem()->GetDynastyMode(); }
    CGDRaceEvent* Event() { return dynamic_cast<CGDRaceEvent*>(Model().GetCurrentRace()); }

    void Play(int frames) {
        for (int i = 0; i < frames; ++i) {
            ReadControllers();
            CFSMState* before = Current();
            while (controller->Tick()) {
                CFSMState* now = Current();
                if (now && now != before && now->GetParent() == before) road.push_back(NameOf(now));
                before = now;
            }
            player->Frame(kDt);
            controller->Frame(kDt);
        }
    }
    bool PlayUntil(const std::string& name, int frames) {
        for (int i = 0; i < frames && NameOf(Current()) != name; ++i) Play(1);
        return NameOf(Current()) == name;
    }
    // The controller started; its start hands the game's career to the race events, which
    // read the one in memory all the same.
    void Start() {
        controller->Init();
        if (career) IGDCareer::SetAppInstance(career.get());
    }
    // The chain started in a menu mode with the career's race mode selected, up to the
    // running race.
    void ToGame(int menuMode, int raceMode) {
        Start();
        Play(1);
        Model().SetMenuMode(static_cast<M::EMenuMode>(menuMode));
        Dynasty().GetSelection().iMode = raceMode;
        PostState("go");
        ASSERT_TRUE(PlayUntil("LoadingStart", 10)) << NameOf(Current());
        PostView("MOVIEEND");
        ASSERT_TRUE(PlayUntil("Game", 10)) << NameOf(Current());
        ASSERT_NE(CQW_RunningRace::s_poRace, nullptr);
        road.clear();
    }
    // Player 0's car broken down.
    static void BreakDown() {
        CQW_BaseVehicle* car = CQW_RunningRace::s_poRace->GetHumanVehicle(0);
        ASSERT_NE(car, nullptr);
        CQW_PhysicsComponent* body = car->GetPhysicsComponent();
        ASSERT_NE(body, nullptr);
        body->SetFlags(body->GetFlags() | CQW_PlayComponent::kVehBrokenDown);
    }
    // The screen shown while the race is torn down.
    std::string TearDownMovie() {
        const auto* screen = dynamic_cast<const CQW_GDController::COpenQuib*>(Current());
        return screen && screen->m_pszMovie ? screen->m_pszMovie : "";
    }

    std::vector<std::string> road;
    std::unique_ptr<RecordingCareer> career;

private:
    int m_enabledPad = -1;
};

// "ENDRACE" from the race: where the race goes while it is torn down, the screen shown
// then (a loading screen is "loading"), and how the group ends.
TEST_F(RaceEnds, EndRaceTakesTheWayTheModeAndThePlayersCarChoose) {
    const struct {
        const char* what;
        int menuMode;
        int raceMode;
        bool brokenDown;
        std::vector<std::string> road;
        std::string movie;
        std::vector<std::string> after;
    } rows[] = {
        {"attract", M::eMM_Attract, R::eInstantAction, false, {"InterruptingRace", "LoadingEndRaceInt"}, "loading",
         {"DestroyQuickRace", "menu"}},
        {"quick race, broken down", M::eMM_QuickRace, R::eInstantAction, true, {"LoadingEndRaceOk"},
         "Menu\\quickrace_results.vxf", {"EndLoading", "DestroyQuickRace", "menu"}},
        {"versus, home", M::eMM_VersusOpponents, R::ePractice, false, {"LoadingEndRaceOk"}, "",
         {"EndLoading", "DestroyQuickRace", "menu"}},
        {"versus, broken down", M::eMM_VersusOpponents, R::ePractice, true, {"InterruptingRace", "LoadingEndRaceInt"},
         "loading", {"DestroyQuickRace", "menu"}},
        {"time attack, broken down", M::eMM_TimeAttack, R::eTimeAttack, true, {"InterruptingRace", "LoadingEndRaceOk"},
         "Menu\\race_result_vsclock.vxf", {"EndLoading", "DestroyQuickRace", "menu"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NO_FATAL_FAILURE(ToGame(row.menuMode, row.raceMode));
        if (row.brokenDown) BreakDown();
        PostView("ENDRACE");
        Play(2);
        EXPECT_EQ(road, row.road);
        const std::string movie = TearDownMovie();
        if (row.movie == "loading") {
            EXPECT_EQ(movie.rfind("Menu\\loading_screen", 0), 0u) << movie;
        } else if (!row.movie.empty()) {
            EXPECT_EQ(movie, row.movie);
        }
        road.clear();
        PostView("MOVIEEND");
        Play(2);
        EXPECT_EQ(road, row.after);
        // The race is gone and no view can reach it; the race is marked ended.
        EXPECT_EQ(CQW_RunningRace::s_poRace, nullptr);
        EXPECT_TRUE(!Event() || !Event()->GetRace());
        EXPECT_TRUE(Model().IsRaceEnded());
        EXPECT_EQ(CDUX_ZVDialog::s_iEnabledPad, -1);
        Again();
    }
}

// A restart enters the race anew (the grid opens again, the results no longer count), so
// leaving the restarted race interrupts it, through a loading screen whose sound update
// reaches the race's sounds. Those read the cars' cameras: the head-up layout that closed
// with the first grid had freed its cameras under them.
TEST_F(RaceEnds, ARestartedRaceIsInterruptedWhenLeft) {
    // The race's sounds are made and updated only with the audio manager up.
    struct Audio {
        Audio() { CQW_AudioManager::InitManagerWithDevice(nullptr, true, false); }
        ~Audio() { CQW_AudioManager::CloseManager(true); }
    } audio;
    ASSERT_NO_FATAL_FAILURE(ToGame(M::eMM_QuickRace, R::eInstantAction));
    CQW_RunningRace::s_poRace->ForceEndRace();
    Play(1);
    ASSERT_NE(Dynasty().GetSelectedRace(), nullptr);
    ASSERT_TRUE(Dynasty().GetSelectedRace()->IsResultsRecorded());
    ASSERT_EQ(NameOf(Current()), "Game");
    road.clear();
    PostView("RESTART");
    Play(2);
    EXPECT_EQ(road, (std::vector<std::string>{"RestartRace", "Game"}));
    EXPECT_FALSE(Dynasty().GetSelectedRace()->IsResultsRecorded());
    const auto* game = dynamic_cast<const G::CGame*>(Current());
    ASSERT_NE(game, nullptr);
    EXPECT_NE(game->GetOverlayHandle(), 0u);
    // Leaving it now interrupts it.
    EXPECT_TRUE(G::IsRaceActive(Current()));
    road.clear();
    PostView("EXIT");
    Play(2);
    EXPECT_EQ(road, (std::vector<std::string>{"InterruptingRace", "LoadingEndRaceInt"}));
    // The race lives on under the loading screen, its views closed: no car is filmed.
    ASSERT_NE(CQW_RunningRace::s_poRace, nullptr);
    const CQW_BaseVehicleManager* cars = CQW_RunningRace::s_poRace->GetBaseVehicleMng();
    ASSERT_NE(cars, nullptr);
    for (int i = 0; i < cars->GetNumTotalVehicles(); ++i) {
        const CQW_CameraComponent* camera = cars->GetVehicle(i)->GetCameraComponent();
        EXPECT_TRUE(!camera || !const_cast<CQW_CameraComponent*>(camera)->GetCameraItem()) << "car " << i;
    }
    const std::string movie = TearDownMovie();
    EXPECT_EQ(movie.rfind("Menu\\loading_screen", 0), 0u) << movie;
    road.clear();
    PostView("MOVIEEND");
    Play(2);
    EXPECT_EQ(road, (std::vector<std::string>{"DestroyQuickRace", "menu"}));
    EXPECT_EQ(CQW_RunningRace::s_poRace, nullptr);
}

// The race's sounds are switched on again by the resume of a dialog closing on the way
// to the results (the two-player end screen's leave question goes straight there), and
// the results screen's own sound update would bring the engines back under it: the
// screen opens with the game categories off, the music and the menus left as they were.
TEST_F(RaceEnds, TheResultsScreenOpensOverASilentRace) {
    struct Audio {
        Audio() { CQW_AudioManager::InitManagerWithDevice(nullptr, true, false); }
        ~Audio() { CQW_AudioManager::CloseManager(true); }
    } audio;
    controller->build = [this](TestController&) {
        CFSMState* home = Add<CPlain>("home");
        Go(home, "go", Add<G::COpenQuibLoadingFromRace>("LoadingEndRaceOk"));
    };
    Start();
    Play(1);
    CQW_Mixer* mixer = CQW_AudioManager::GetManager()->GetMixer();
    ASSERT_NE(mixer, nullptr);
    for (int c = 0; c < CQW_Mixer::kNumCategories; ++c) mixer->GetCategory(c).bEnabled = true;
    PostState("go");
    Play(1);
    ASSERT_EQ(NameOf(Current()), "LoadingEndRaceOk");
    std::string on;
    for (int c = 0; c < 6; ++c) on += mixer->GetCategory(c).bEnabled ? '1' : '0';
    EXPECT_EQ(on, "101000");  // music and menus on; sfx, environment, engines, effects off
}

// A season race asks nothing before it is left, and its replay pause cannot restart it:
// its second button leaves, its third is empty.
TEST_F(RaceEnds, ASeasonRaceLeavesWithoutAskingAndItsReplayCannotRestart) {
    Dynasty().GetSelection().iSeason = 0;
    ASSERT_NO_FATAL_FAILURE(ToGame(M::eMM_Career, R::eSeason));
    EXPECT_FALSE(G::IsConfirmExitNeeded(Current()));
    EXPECT_TRUE(G::IsRestartNotAllowed(Current()));
    PostView("REPLAY");
    ASSERT_TRUE(PlayUntil("Replay", 5));
    PostView("QUIT_REPLAY");
    ASSERT_TRUE(PlayUntil("ReplayOptions", 5));
    const auto* options = dynamic_cast<const G::CZReplayPause*>(Current());
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->m_aoButtons[1].m_iTextId, static_cast<s32>(QBID("LEAVE_RACE")));
    EXPECT_TRUE(G::CZDialog::IsEmpty(options->m_aoButtons[2]));
    EXPECT_TRUE(CQW_RunningRace::s_poRace->IsInPause());
    road.clear();
    PostView("BTN_CHOICE2");
    Play(1);
    EXPECT_EQ(road, (std::vector<std::string>{"ConfirmExit"}));
    PostView("BTN_CHOICE1");
    ASSERT_TRUE(PlayUntil("ReplayOptions", 5));
    road.clear();
    PostView("BTN_CHOICE1");
    Play(1);
    EXPECT_EQ(road, (std::vector<std::string>{"ReplayRemovePause"}));
    EXPECT_EQ(NameOf(Current()), "Replay");
}

// Nothing to race: no arcade list, or a race its event cannot make (the race events have no
// career to read it from). Nothing is created, no view gets a race, and the group ends as an
// interrupted race without a results screen.
TEST_F(RaceEnds, NothingToRaceEndsAsAnInterruptedRace) {
    for (const bool noList : {true, false}) {
        SCOPED_TRACE(noList ? "no arcade list" : "no race made");
        Start();
        Play(1);
        CGDArcadeTrackList* list = Model().GetArcadeTrackList();
        if (noList)
            Model().SetArcadeTrackList(nullptr);
        else
            career.reset();
        Model().SetMenuMode(M::eMM_QuickRace);
        PostState("go");
        ASSERT_TRUE(PlayUntil("LoadingStart", 10));
        road.clear();
        PostView("MOVIEEND");
        Play(2);
        EXPECT_EQ(road, (std::vector<std::string>{"QibOverprintCaching", "Race", "DestroyQuickRace", "menu"}));
        EXPECT_EQ(CQW_RunningRace::s_poRace, nullptr);
        EXPECT_FALSE(controller->IsEndLoadingRequired());
        EXPECT_EQ(controller->GetRaceRunState(), G::eRR_Stopped);
        EXPECT_TRUE(Model().IsRaceEnded());
        if (noList) Model().SetArcadeTrackList(list);
        Again();
    }
}

// Whether leaving asks first and whether the replay may restart, by the selected race.
TEST_F(RaceEnds, LeavingAndRestartingDependOnTheSelectedRace) {
    Start();
    Play(1);
    CQW_RPG_DynastyMode::SSelection& sel = Dynasty().GetSelection();
    sel.iSeason = 0;
    sel.iChampionship = 0;
    sel.iChallengeType = 0;
    sel.iEventId = 0;
    sel.iMode = R::eChallenge;
    CQW_RPG_Race* challenge = Dynasty().GetSelectedRace();
    ASSERT_NE(challenge, nullptr);
    CQW_RPG_Driver* player = Model().GetRPGSystem()->GetPlayerDriver();
    ASSERT_EQ(challenge->GetPlayerDriver(), player);
    CFSMState* state = Current();
    const struct {
        const char* what;
        int mode;
        bool won;          // the player has won the challenge
        bool result;       // the challenge's result is set
        bool confirmExit;
        bool noRestart;
    } rows[] = {
        {"season", R::eSeason, false, false, false, true},
        {"tutorial", R::eTutorial, false, false, false, false},
        {"instant action", R::eInstantAction, false, false, true, false},
        {"time attack", R::eTimeAttack, false, false, true, false},
        {"challenge", R::eChallenge, false, false, true, false},
        {"challenge with its result", R::eChallenge, false, true, true, true},
        {"challenge won", R::eChallenge, true, true, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        sel.iMode = R::eChallenge;
        challenge->SetChallengeGlobalResult(row.result);
        if (row.won) player->AddWonRace(challenge->GetId());
        sel.iMode = row.mode;
        EXPECT_EQ(G::IsConfirmExitNeeded(state), row.confirmExit);
        EXPECT_EQ(G::IsRestartNotAllowed(state), row.noRestart);
    }
}

// Whether the human players came home: in a clean-drive two-player race both must, in any
// other two-player race and in a quick race they always count as home, otherwise player 0
// must; a player without a recorded time whose car broke down did not come home.
TEST_F(RaceEnds, PlayersEndProperlyUnlessTheirCarBrokeDownWithoutATime) {
    career->race.humans = 2;
    ASSERT_NO_FATAL_FAILURE(ToGame(M::eMM_MultiCleanDrive, R::eInstantAction));
    CAbsRace* race = CQW_RunningRace::s_poRace;
    ASSERT_EQ(race->GetNumHumans(), 2);
    const struct {
        int menuMode;
        int broken;   // the human whose car broke down (-1: none)
        bool timed;   // that human has a recorded time
        bool proper;
    } rows[] = {
        {M::eMM_MultiCleanDrive, -1, false, true}, {M::eMM_MultiCleanDrive, 0, false, false},
        {M::eMM_MultiCleanDrive, 1, false, false},
        {M::eMM_MultiHTHChase, 1, false, true},    {M::eMM_Multiplayer, 0, false, true},
        {M::eMM_QuickRace, 0, false, true},        {M::eMM_VersusOpponents, 0, false, false},
        {M::eMM_VersusOpponents, 0, true, true},   {M::eMM_Career, 1, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.menuMode) + " broken " + std::to_string(row.broken) +
                     (row.timed ? " timed" : ""));
        // The menu mode chooses the career's race list, and with it the selected race.
        Model().SetMenuMode(static_cast<M::EMenuMode>(row.menuMode));
        CQW_RPG_Race* selected = Dynasty().GetSelectedRace();
        if (row.timed) {
            ASSERT_NE(selected, nullptr);
        }
        for (int h = 0; h < 2; ++h) {
            CQW_PhysicsComponent* body = race->GetHumanVehicle(h)->GetPhysicsComponent();
            ASSERT_NE(body, nullptr);
            if (h == row.broken)
                body->SetFlags(body->GetFlags() | CQW_PlayComponent::kVehBrokenDown);
            else
                body->ClearFlags(CQW_PlayComponent::kVehBrokenDown);
            if (selected) selected->GetRaceResults(h)->fTotalTime = (h == row.broken && row.timed) ? 95.5f : 0.0f;
        }
        EXPECT_EQ(G::DoesPlayerEndedProperly(Current()), row.proper);
    }
}

}  // namespace

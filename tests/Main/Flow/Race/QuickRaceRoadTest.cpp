// A quick race through the game's own graph in the flow rig, over the sample disc: the
// start run to its loading movie, the hub entered after a quick race (so it returns to the
// quick-race menu), the set-up confirmed, the loading screen, the race's movies held in
// memory, the race made on the oval through its race event, then left through the exit
// confirmation and the results screen back to the quick-race menu. The race events read
// their race from the career in memory (the tests' career double); the game's career only
// selects and records. Then what the race leaves behind, and the ends of a race.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DataRaceLib/Cars/CGDCarTemplateMng.h"
#include "DataRaceLib/Events/CGDRaceEvent.h"
#include "FSMLib/FSMID.h"
#include "Engine/Render/CWIIArchive.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/RaceClasses.h"
#include "GameLib/Race/CQW_RunningRace.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "IOLib/CEnFile.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Flow/Race/COpenQuibMOverprint.h"
#include "Main/Flow/States/COpenQuib.h"
#include "Main/FrontEnd/CDUX_ZVDialog.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "Main/Screens/Loading/CDUX_ZVLoadingScreenBase.h"
#include "Platform/VI/VI.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Textures/CQW_ZPlayerTxtMng.h"
#include "QuibPlayer/Textures/CQW_ZTextureLib.h"
#include "QuibPlayer/Views/CQW_ZView.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_JukeBox.h"
#include "tests/DataRaceLib/Events/CareerDouble.h"
#include "tests/Main/Support/FlowRig.h"
#include "tests/Support/AllocationCount.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/SettingsScope.h"

using namespace FlowTest;

namespace {

typedef CDUX_GameModel M;

// The states the road names (the machine keeps ids).
const char* const kNames[] = {
    "ZStartLoading",  "QibMenuPreload",   "ZMenuBefRace",     "TestRaceEnd",       "ZQuickRaceMenu",
    "StopMusic",      "CreateQuickRace",  "SafeStopMusic",    "QuickRace",         "BuildQuickRace",
    "EnableAntialias", "LoadingStart",    "QibOverprintCaching", "Race",           "Game",
    "RacePause",      "EndConfirmBgnd",   "EndConfirmExit",   "EndConfirmRestart", "PauseInRace",
    "RestartRace",    "InterruptingRace", "LoadingEndRaceOk", "LoadingEndRaceInt", "EndLoading",
    "DestroyQuickRace", "RamDriveCache",  "GrpZInstantAction", "Background",       "ZStartView",
    "SplashBackground", "GrpZMenuBefRace", "SetInstantActionMode", "MPTournamentEvaluation", "EndraceMPScreen",
    "ZMultiPlayerMode", "ZMainPage",   "ZQuickRaceMode"};

std::string NameOf(const CFSMState* state) {
    if (!state) return "(none)";
    for (const char* name : kNames)
        if (state->GetId() == FSMID(name)) return name;
    return "?";
}

// The game's race of the selection records its results as the race events' career would
// (the career double stands in for it): once the race's results are written.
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

class QuickRaceRoad : public FlowRig {
protected:
    void SetUp() override {
        withDevice = true;
        withCareer = false;
        m_language = CEnFile::GetLanguageDirectory();
        m_hadTemplates = CGDCarTemplateMng::s_oMe.GetNumTemplates() > 0;
        ownRamDrive = true;
        factory = &ZMainCallback;
        FlowRig::SetUp();
        CQW_AudioManager::InitManagerWithDevice(nullptr, true, false);
        // The race's world, its classes and the archives its track and cars come in: an
        // engine that ended in an earlier test took its registrations with it.
        RegisterRaceClasses();
        NOX::CWIIArchive::Registerer archiveClass;
        app.fmv = &film;
        m_hadDisabled = g_bAutosaveDisabled;
        g_bAutosaveDisabled = false;
        m_enabledPad = CDUX_ZVDialog::s_iEnabledPad;
        m_attractSound = CQW_SoundComponent::s_bForceOneHumanInAttract;
        app.model = controller->GetGameModel();
        app.saving = &controller->GetSavingSupport();
        controller->build = [](TestController& c) { c.BuildGame(); };
    }
    void TearDown() override {
        // What is still held is given back as leaving it would.
        for (CFSMState* s = Current(); s; s = s->GetParent()) s->OnExit();
        // A loading or results screen closed on the way out started the loading picture's
        // thread, which the flow would have ended further on.
        CDUX_ZVLoadingScreenBase::EndLoadingThread(false);
        career.reset();
        CQW_RunningRace::s_poRace = nullptr;
        CQW_ZView::s_szViewTransition = nullptr;
        CDUX_ZVDialog::s_szPendingTransition = nullptr;
        CDUX_ZVDialog::s_iEnabledPad = m_enabledPad;
        CQW_SoundComponent::s_bForceOneHumanInAttract = m_attractSound;
        app.saving = nullptr;
        app.model = model;
        app.fmv = nullptr;
        g_bAutosaveDisabled = m_hadDisabled;
        FlowRig::TearDown();
        CQW_AudioManager::CloseManager(true);
        if (!m_hadTemplates) CGDCarTemplateMng::s_oMe.Release();
        CEnFile::SetLanguageDirectory(m_language.c_str());
    }

    M& Model() { return *controller->GetGameModel(); }
    CQW_RPG_DynastyMode& Dynasty() { return *Model().GetRPGSystem()->GetDynastyMode(); }

    // Frames of play, every state entered recorded by name (a press of A at the strap
    // reminder's second second moves the start on).
    void Play(int frames) {
        for (int i = 0; i < frames; ++i, ++m_frame) {
            if (m_frame == 70) Next("remote0 hold A");
            if (m_frame == 72) Next("remote0 hold none");
            VIWaitForRetrace();
            if (input) input->Update();
            CFSMState* before = Current();
            while (controller->Tick()) {
                CFSMState* now = Current();
                if (now && now != before && now->GetParent() == before) {
                    road.push_back(NameOf(now));
                    if (onEnter) onEnter(road.back());
                }
                before = now;
            }
            player->Frame(kDt);
            if (film.poPlayer) film.poPlayer->Update();
            controller->Frame(kDt);
        }
    }
    // Frames until the current state is name (at most frames of them).
    bool PlayUntil(const std::string& name, int frames) {
        for (int i = 0; i < frames && NameOf(Current()) != name; ++i) Play(1);
        return NameOf(Current()) == name;
    }
    // The game's quick-race menu, then the race events' career in memory from now on: a
    // one-lap race with one opponent.
    void ToQuickRaceMenu() {
        ASSERT_NO_FATAL_FAILURE(ToTheGamesQuickRaceMenu());
        // The quick-race menu's screens choose an instant-action race.
        Dynasty().GetSelection().iMode = CQW_RPG_Race::eInstantAction;
        career.reset(new RecordingCareer(Dynasty()));
        career->race.laps = 1;
        career->race.opponents = 1;
        road.clear();
    }
    // From the quick-race menu through a race finished and left (the exit confirmed, the
    // results shown) back to the quick-race menu, its background entered again.
    void RaceAndReturn() {
        PostView("PCBTN_confirm");
        ASSERT_TRUE(PlayUntil("LoadingStart", 10)) << NameOf(Current());
        PostView("MOVIEEND");
        ASSERT_TRUE(PlayUntil("Game", 10)) << NameOf(Current());
        ASSERT_NE(CQW_RunningRace::s_poRace, nullptr);
        CQW_RunningRace::s_poRace->ForceEndRace();
        Play(1);
        PostView("EXITRQ");
        ASSERT_TRUE(PlayUntil("EndConfirmExit", 10)) << NameOf(Current());
        PostView("BTN_CHOICE2");
        ASSERT_TRUE(PlayUntil("LoadingEndRaceOk", 120)) << NameOf(Current());
        PostView("MOVIEEND");
        ASSERT_TRUE(PlayUntil("ZQuickRaceMenu", 10)) << NameOf(Current());
        Play(5);
        ASSERT_EQ(NameOf(Current()), "ZQuickRaceMenu");
    }

    // The start up to its loading movie, then the hub entered as after a quick race: the
    // quick-race menu, the race events reading the game's own career.
    void ToTheGamesQuickRaceMenu() {
        controller->Init();
        ASSERT_TRUE(PlayUntil("ZStartLoading", 60 * 12));
        Model().SetMenuMode(M::eMM_QuickRace);
        Model().SetRaceEnded(true);
        PostView("MOVIEEND");
        ASSERT_TRUE(PlayUntil("ZQuickRaceMenu", 10));
    }
    CGDRaceEvent* Event() { return dynamic_cast<CGDRaceEvent*>(Model().GetCurrentRace()); }
    const CGDController::COpenQuibMOverprint* Overprint() {
        CFSMState* s = Current();
        while (s && s->GetId() != FSMID("QibOverprintCaching")) s = s->GetParent();
        return dynamic_cast<const CGDController::COpenQuibMOverprint*>(s);
    }
    std::vector<std::string> road;
    std::function<void(const std::string&)> onEnter;
    std::unique_ptr<RecordingCareer> career;

private:
    int m_frame = 0;
    bool m_hadDisabled = false;
    int m_enabledPad = -1;
    bool m_attractSound = false;
    std::string m_language;
    bool m_hadTemplates = true;
};

TEST_F(QuickRaceRoad, AQuickRaceRunsFromTheMenuToItsResultsAndBack) {
    ASSERT_NO_FATAL_FAILURE(ToQuickRaceMenu());
    CQW_JukeBox* jukebox = CQW_AudioManager::GetManager()->GetJukeBox();
    std::vector<std::string> held;
    std::vector<u32> ids;
    CAbsRace* race = nullptr;
    int runAtEntry = -1;
    onEnter = [&](const std::string& name) {
        if (name != "Game") return;
        race = CQW_RunningRace::s_poRace;
        runAtEntry = controller->GetRaceRunState();
        if (const auto* caching = Overprint()) {
            for (int i = 0; i < caching->GetNumFiles(); ++i) {
                held.push_back(caching->GetFile(i));
                ids.push_back(caching->GetMemoryId(i));
            }
        }
    };
    PostView("PCBTN_confirm");
    ASSERT_TRUE(PlayUntil("LoadingStart", 10)) << NameOf(Current());
    EXPECT_EQ(road, (std::vector<std::string>{"StopMusic", "CreateQuickRace", "SafeStopMusic", "QuickRace",
                                              "BuildQuickRace", "EnableAntialias", "LoadingStart"}));
    // One human; the menu music off; one of the three loading screens.
    EXPECT_EQ(Model().GetArcadePlayerCount(), 1);
    EXPECT_EQ(jukebox->GetCurrentUsage(), -1);
    const auto* loading = dynamic_cast<const CQW_GDController::COpenQuib*>(Current());
    ASSERT_NE(loading, nullptr);
    const std::string screen = loading->m_pszMovie ? loading->m_pszMovie : "";
    EXPECT_TRUE(screen == "Menu\\loading_screen1.vxf" || screen == "Menu\\loading_screen2.vxf" ||
                screen == "Menu\\loading_screen3.vxf")
        << screen;

    road.clear();
    PostView("MOVIEEND");
    ASSERT_TRUE(PlayUntil("Game", 10)) << NameOf(Current());
    EXPECT_EQ(road, (std::vector<std::string>{"QibOverprintCaching", "Race", "Game"}));
    ASSERT_NE(race, nullptr);
    ASSERT_NE(Event(), nullptr);
    EXPECT_EQ(race, Event()->GetRace());
    EXPECT_EQ(held, (std::vector<std::string>{"Menu\\replay_screen.vxf", "Menu\\Starting_Grid.vxf",
                                              "Menu\\X2_OverPrint.vxf", "Menu\\endrace_season.vxf",
                                              "Menu\\endrace_season.vxf", "Menu\\pause_game_season.vxf"}));
    EXPECT_TRUE(controller->IsEndLoadingRequired());
    // Started on entry; the controller's frame after it sets the race moving.
    EXPECT_EQ(runAtEntry, CGDController::eRR_Starting);
    EXPECT_EQ(controller->GetRaceRunState(), CGDController::eRR_Running);

    // The finish: the race's results go into the career; the end-race overlay asks to
    // leave, which is asked over the paused race.
    race->ForceEndRace();
    Play(1);
    EXPECT_FALSE(CGDController::IsRaceActive(Current()));
    ASSERT_EQ(NameOf(Current()), "Game");
    road.clear();
    PostView("EXITRQ");
    ASSERT_TRUE(PlayUntil("EndConfirmExit", 10)) << NameOf(Current());
    EXPECT_EQ(road, (std::vector<std::string>{"RacePause", "EndConfirmBgnd", "EndConfirmExit"}));
    EXPECT_TRUE(race->IsInPause());
    EXPECT_EQ(controller->GetRaceRunState(), CGDController::eRR_Stopped);
    road.clear();
    PostView("BTN_CHOICE2");
    // The race view carries the hand-back out once its transition has played.
    ASSERT_TRUE(PlayUntil("LoadingEndRaceOk", 120)) << NameOf(Current());
    EXPECT_EQ(road, (std::vector<std::string>{"LoadingEndRaceOk"}));
    const auto* results = dynamic_cast<const CQW_GDController::COpenQuib*>(Current());
    ASSERT_NE(results, nullptr);
    EXPECT_STREQ(results->m_pszMovie, "Menu\\quickrace_results.vxf");

    // The results' end: the race freed, its movies out of memory, the menus back.
    road.clear();
    PostView("MOVIEEND");
    ASSERT_TRUE(PlayUntil("ZQuickRaceMenu", 10)) << NameOf(Current());
    ASSERT_GE(road.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(road.begin(), road.begin() + 5),
              (std::vector<std::string>{"RamDriveCache", "QibMenuPreload", "EndLoading", "DestroyQuickRace",
                                        "ZMenuBefRace"}));
    EXPECT_EQ(CQW_RunningRace::s_poRace, nullptr);
    EXPECT_TRUE(!Event() || !Event()->GetRace());
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_NE(ids[i], 0u) << held[i];
        EXPECT_EQ(player->GetResidentFile(ids[i]), nullptr) << held[i];
    }
}

// What a race takes it gives back: a second race leaves the menu player's graphics
// libraries as the first did. Each race left two empty libraries behind before (the menu
// background's pictures are missing from the disc; a library that failed to load was
// never found again, and the background never gave its library back): 144 bytes a race.
TEST_F(QuickRaceRoad, ASecondRaceLeavesTheLibrariesAsTheFirstDid) {
    ASSERT_NO_FATAL_FAILURE(ToQuickRaceMenu());
    const CQW_ZPlayerTxtMng& cache = player->GetTxtMng();
    auto held = [&cache] {
        std::vector<std::string> names;
        for (u8 slot = 0; slot < CQW_ZPlayerTxtMng::kMaxLibraries; ++slot)
            if (const CQW_ZTextureLib* library = cache.GetLibrary(slot)) names.push_back(library->GetName());
        return names;
    };
    ASSERT_NO_FATAL_FAILURE(RaceAndReturn());
    const std::vector<std::string> afterFirst = held();
    ASSERT_NO_FATAL_FAILURE(RaceAndReturn());
    EXPECT_EQ(held(), afterFirst);
    EXPECT_EQ(cache.GetLoadedCount(), afterFirst.size());
    for (const std::string& name : afterFirst) EXPECT_FALSE(name.empty()) << "a nameless library is never found again";
}

// Race after race the game holds no more memory: the first two races may leave what the
// game keeps once made (caches, pools grown to their size), but from the third on every
// race gives back all it took, counted by the sanitizer's allocator over the whole process
// (the engine allocator's blocks included).
TEST_F(QuickRaceRoad, FromTheThirdRaceOnTheHeapDoesNotGrow) {
    if (!TestSupport::AllocationCount::Available()) GTEST_SKIP() << "allocations are not counted in this build";
    ASSERT_NO_FATAL_FAILURE(ToQuickRaceMenu());
    constexpr int kRaces = 5;
    std::vector<std::size_t> held;
    held.reserve(kRaces);  // the count's own list holds its size from the start
    for (int race = 0; race < kRaces; ++race) {
        ASSERT_NO_FATAL_FAILURE(RaceAndReturn()) << "race " << race;
        // The rig's own records (the states entered, the career double's calls) are not
        // the game's.
        std::vector<std::string>().swap(road);
        std::vector<std::string>().swap(career->log);
        held.push_back(TestSupport::AllocationCount::LiveBytes());
    }
    for (size_t race = 3; race < held.size(); ++race)
        EXPECT_EQ(static_cast<long long>(held[race]) - static_cast<long long>(held[2]), 0)
            << "bytes grown by race " << race + 1 << " since the third";
}

// The race's events as they are fired: each kind, and the cars that finish.
class RaceEvents : public IObject {
public:
    void Execute(IObject*, int kind, intptr_t argument) override {
        kinds.push_back(kind);
        if (kind == CAbsRace::eEvent_Finished && argument)
            finished.push_back(reinterpret_cast<const CAbsVehicleData*>(argument)->m_iIndex);
    }
    bool Has(int kind) const { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); }
    std::vector<int> kinds;
    std::vector<int> finished;
};

// The game's own career behind the race events: the quick-race menu reached from the main
// page selects the Instant Action race, the confirmed race is made from it with the
// career's cars (both found, both on the road), the grid starts it, the autopilot drives
// the player's car round the one lap to the finish, the exit is confirmed over the paused
// race, the results are recorded in the Instant Action race, and the menu comes back with
// it still selected.
TEST_F(QuickRaceRoad, TheGamesCareerRacesItsInstantActionRace) {
    TestSupport::SettingsScope settings;
    settings->autopilot = true;
    ASSERT_NO_FATAL_FAILURE(ToTheGamesQuickRaceMenu());
    EXPECT_EQ(IGDCareer::GetAppInstance(), Model().GetRaceCareer());
    // Back on the main page with another race selected, then the quick race chosen there.
    Dynasty().GetSelection().iMode = CQW_RPG_Race::eSeason;
    PostView("PCBTN_back");
    ASSERT_TRUE(PlayUntil("ZMainPage", 30)) << NameOf(Current());
    road.clear();
    PostView("BTN_quickrace");
    ASSERT_TRUE(PlayUntil("ZQuickRaceMenu", 30)) << NameOf(Current());
    EXPECT_NE(std::find(road.begin(), road.end(), "SetInstantActionMode"), road.end());
    CQW_RPG_Race* own = Dynasty().GetSelectedRace();
    ASSERT_NE(own, nullptr);
    EXPECT_STREQ(own->GetTag(), "InstantRacing");
    EXPECT_EQ(Dynasty().GetSelection().iMode, CQW_RPG_Race::eInstantAction);
    // One lap against one opponent keeps the run short (as the set-up screen would write it).
    own->SetNOfLaps(1);
    own->SetNOfTotalOpponents(1);

    std::string loadLog;
    {
        TestSupport::LogCapture log;
        PostView("PCBTN_confirm");
        const bool loading = PlayUntil("LoadingStart", 10);
        if (loading) PostView("MOVIEEND");
        const bool racing = loading && PlayUntil("Game", 10);
        loadLog = log.Text();
        ASSERT_TRUE(racing) << NameOf(Current());
    }
    CAbsRace* race = CQW_RunningRace::s_poRace;
    ASSERT_NE(race, nullptr);
    ASSERT_NE(Event(), nullptr);
    EXPECT_EQ(race, Event()->GetRace());
    // The race of the career's selection: its cars, its laps, its human; the cars' models
    // are the career's, found where the race looks for them.
    EXPECT_EQ(race->GetNumVehicles(), 2);
    EXPECT_EQ(race->GetNumHumans(), 1);
    ASSERT_NE(race->GetSettings(), nullptr);
    EXPECT_EQ(race->GetSettings()->m_iNumLaps, 1);
    for (int i = 0; i < race->GetNumVehicles(); ++i) {
        SCOPED_TRACE("car " + std::to_string(i));
        const CVehicleCfg* cfg = race->GetSettings()->m_apVehicleCfg[i];
        ASSERT_NE(cfg, nullptr);
        EXPECT_EQ(std::string(cfg->m_szModelFile).rfind("Cars\\", 0), 0u) << cfg->m_szModelFile;
        CQW_BaseVehicle* car = race->GetBaseVehicleMng()->GetVehicle(i);
        EXPECT_NE(car->GetGraphicsComponent()->GetModel(), nullptr);
        EXPECT_TRUE(car->GetPhysicsComponent()->IsEnabled());
    }
    EXPECT_EQ(loadLog.find("has no model"), std::string::npos) << loadLog;
    EXPECT_EQ(loadLog.find("cannot be loaded"), std::string::npos) << loadLog;

    // The grid's lights start the race; the autopilot takes the player's car round.
    RaceEvents events;
    race->AddListener(&events);
    // The grid's flight over the cars and its lights take about 28 s, the lap about 34 s.
    for (int i = 0; i < 60 * 90 && !race->IsRaceOver(); ++i) Play(1);
    ASSERT_TRUE(race->IsRaceStarted());
    ASSERT_TRUE(race->IsRaceOver()) << "laps " << race->GetVData(0)->m_poRaceData->m_iLapsDone << " in "
                                    << race->GetVData(0)->m_poRaceData->m_fRaceTime << " s";
    Play(1);
    race->RemoveListener(&events);
    EXPECT_TRUE(events.Has(CAbsRace::eEvent_RaceEnd));
    EXPECT_TRUE(events.Has(CAbsRace::eEvent_Results));
    EXPECT_NE(std::find(events.finished.begin(), events.finished.end(), 0), events.finished.end());
    EXPECT_TRUE(race->GetVData(0)->m_poRaceData->m_bFinished);
    EXPECT_EQ(race->GetVData(0)->m_poRaceData->m_iLapsDone, 1);
    EXPECT_FALSE(CGDController::IsRaceActive(Current()));
    ASSERT_EQ(NameOf(Current()), "Game");
    // The finish: the results go into the Instant Action race.
    EXPECT_TRUE(own->IsResultsRecorded());
    const RPG::sRPGSystem_RaceResults* result = own->GetRaceResults(0);
    ASSERT_NE(result, nullptr);
    EXPECT_GE(result->iPosition, 0);
    EXPECT_LE(result->iPosition, 1);
    EXPECT_GT(result->fTotalTime, 0.0f);

    // Left through the exit confirmation over the paused race and the results, back to
    // the menu.
    road.clear();
    PostView("EXITRQ");
    ASSERT_TRUE(PlayUntil("EndConfirmExit", 10)) << NameOf(Current());
    EXPECT_TRUE(race->IsInPause());
    PostView("BTN_CHOICE2");
    ASSERT_TRUE(PlayUntil("LoadingEndRaceOk", 120)) << NameOf(Current());
    const auto* results = dynamic_cast<const CQW_GDController::COpenQuib*>(Current());
    ASSERT_NE(results, nullptr);
    EXPECT_STREQ(results->m_pszMovie, "Menu\\quickrace_results.vxf");
    PostView("MOVIEEND");
    ASSERT_TRUE(PlayUntil("ZQuickRaceMenu", 10)) << NameOf(Current());
    for (const char* state : {"EndLoading", "DestroyQuickRace"})
        EXPECT_NE(std::find(road.begin(), road.end(), state), road.end()) << state;
    EXPECT_EQ(CQW_RunningRace::s_poRace, nullptr);
    EXPECT_EQ(Dynasty().GetSelectedRace(), own);
    EXPECT_TRUE(own->IsResultsRecorded());
}

// A two-player tournament of three races runs them one after the other without the menus,
// each race's end moving the selection to the next race, then ends in the two-player menu.
TEST_F(QuickRaceRoad, ATournamentRunsItsRacesWithoutTheMenus) {
    ASSERT_NO_FATAL_FAILURE(ToQuickRaceMenu());
    CQW_RPG_DynastyMode& d = Dynasty();
    d.SetMultiplayerMode(true);
    CQW_RPG_Race* first = nullptr;
    for (int i = 0; i < d.GetNOfMultiplayerRaces() && !first; ++i)
        if (std::string(d.GetMultiplayerRace(i)->GetTag()) == "ShortCup_1") first = d.GetMultiplayerRace(i);
    ASSERT_NE(first, nullptr);
    CQW_RPG_DynastyMode::SSelection& sel = d.GetSelection();
    sel.iMode = first->GetDynastyMode();
    sel.iTournamentType = first->GetTournamentType();
    sel.iTournamentRaceIndex = 0;
    sel.iEventId = 0;
    Model().SetMenuMode(static_cast<M::EMenuMode>(M::eMM_Multiplayer | 7));
    career->race.humans = 2;
    career->race.multiplayer = true;

    PostView("PCBTN_confirm");
    for (int race = 0; race < 3; ++race) {
        SCOPED_TRACE("race " + std::to_string(race));
        ASSERT_TRUE(PlayUntil("LoadingStart", 10)) << NameOf(Current());
        EXPECT_EQ(sel.iTournamentRaceIndex, race);
        EXPECT_EQ(Model().GetArcadePlayerCount(), 2);
        PostView("MOVIEEND");
        ASSERT_TRUE(PlayUntil("Game", 10)) << NameOf(Current());
        CQW_RunningRace::s_poRace->ForceEndRace();
        Play(1);
        if (NameOf(Current()) == "Game") PostView("ENDRACE");
        ASSERT_TRUE(PlayUntil("EndraceMPScreen", 10)) << NameOf(Current());
        PostView("EXIT");
        ASSERT_TRUE(PlayUntil("LoadingEndRaceOk", 10)) << NameOf(Current());
        road.clear();
        PostView("MOVIEEND");
        Play(2);
        ASSERT_GE(road.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(road.begin(), road.begin() + 4),
                  (std::vector<std::string>{"RamDriveCache", "QibMenuPreload", "EndLoading", "MPTournamentEvaluation"}));
    }
    // After the last race the tournament is over: the race is destroyed and the hub
    // sends the players back to the two-player menu.
    EXPECT_EQ(road[4], "DestroyQuickRace");
    EXPECT_NE(std::find(road.begin(), road.end(), "ZMultiPlayerMode"), road.end());
    EXPECT_EQ(std::find(road.begin(), road.end(), "ZQuickRaceMenu"), road.end());
}

// The start page left alone: its screen saver's "ZSCREENSAVER" sets the attract mode and
// leaves the hub for a race of the game's own career that the computer drives alone, with
// the attract sound rule on; a press ends it through a loading screen, straight to the
// race's destruction (no results), and the start page comes back with the Instant Action
// race as it was.
TEST_F(QuickRaceRoad, TheStartPagesScreenSaverRacesTheComputerAndComesBack) {
    controller->Init();
    ASSERT_TRUE(PlayUntil("ZStartLoading", 60 * 12));
    // The hub entered as after an attract race (its race set up and destroyed): the start
    // page.
    Model().SetMenuMode(M::eMM_Attract);
    Model().UninitArcadeMode();
    Model().SetRaceEnded(true);
    PostView("MOVIEEND");
    ASSERT_TRUE(PlayUntil("ZStartView", 10)) << NameOf(Current());
    EXPECT_FALSE(Model().IsRaceEnded());
    // The attract race is the Instant Action race with a computer driver for the human.
    CQW_RPG_DynastyMode::SSelection& sel = Dynasty().GetSelection();
    sel.iMode = CQW_RPG_Race::eInstantAction;
    sel.iEventId = 0;
    CQW_RPG_Race* own = Dynasty().GetSelectedRace();
    ASSERT_NE(own, nullptr);
    own->SetNOfTotalOpponents(1);
    const int laps = own->GetNOfLaps();
    ASSERT_EQ(own->GetNOfHumanDrivers(), 1);
    Model().SetMenuMode(M::eMM_None);
    CQW_SoundComponent::s_bForceOneHumanInAttract = false;

    int humansAtCreate = -1;
    bool soundRuleAtCreate = false;
    std::vector<std::string> held;
    onEnter = [&](const std::string& name) {
        if (name == "CreateQuickRace") {
            humansAtCreate = Model().GetArcadePlayerCount();
            soundRuleAtCreate = CQW_SoundComponent::s_bForceOneHumanInAttract;
        }
        if (name == "Game")
            if (const auto* caching = Overprint())
                for (int i = 0; i < caching->GetNumFiles(); ++i) held.push_back(caching->GetFile(i));
    };
    road.clear();
    // As the start page's view raises it when its idle time runs out.
    PostState("ZSCREENSAVER");
    ASSERT_TRUE(PlayUntil("LoadingStart", 10)) << NameOf(Current());
    EXPECT_EQ(road, (std::vector<std::string>{"StopMusic", "CreateQuickRace", "SafeStopMusic", "QuickRace",
                                              "BuildQuickRace", "EnableAntialias", "LoadingStart"}));
    EXPECT_EQ(Model().GetMenuMode(), M::eMM_Attract);
    EXPECT_EQ(humansAtCreate, 0);
    EXPECT_TRUE(soundRuleAtCreate);

    PostView("MOVIEEND");
    ASSERT_TRUE(PlayUntil("Game", 10)) << NameOf(Current());
    CAbsRace* race = CQW_RunningRace::s_poRace;
    ASSERT_NE(race, nullptr);
    ASSERT_NE(Event(), nullptr);
    EXPECT_EQ(race, Event()->GetRace());
    ASSERT_GE(held.size(), 2u);
    EXPECT_EQ(held[1], "Menu\\Attract.vxf");
    // Every car the computer's: the human's place taken by one more opponent.
    EXPECT_EQ(race->GetNumHumans(), 0);
    EXPECT_EQ(race->GetNumVehicles(), 2);
    EXPECT_EQ(own->GetNOfHumanDrivers(), 0);
    const int stepsBefore = race->GetStepCount();
    Play(30);
    ASSERT_EQ(NameOf(Current()), "Game");
    EXPECT_GT(race->GetStepCount(), stepsBefore);

    // A press ends the demo: no results, a loading screen, the race destroyed.
    road.clear();
    Next("remote0 hold A");
    Play(2);
    Next("remote0 hold none");
    ASSERT_TRUE(PlayUntil("LoadingEndRaceInt", 30)) << NameOf(Current());
    EXPECT_EQ(road, (std::vector<std::string>{"InterruptingRace", "LoadingEndRaceInt"}));
    EXPECT_FALSE(controller->IsEndLoadingRequired());
    const auto* loading = dynamic_cast<const CQW_GDController::COpenQuib*>(Current());
    ASSERT_NE(loading, nullptr);
    const std::string screen = loading->m_pszMovie ? loading->m_pszMovie : "";
    EXPECT_EQ(screen.rfind("Menu\\loading_screen", 0), 0u) << screen;
    road.clear();
    PostView("MOVIEEND");
    ASSERT_TRUE(PlayUntil("ZStartView", 10)) << NameOf(Current());
    EXPECT_EQ(road, (std::vector<std::string>{"RamDriveCache", "QibMenuPreload", "DestroyQuickRace", "ZMenuBefRace",
                                              "GrpZMenuBefRace", "TestRaceEnd", "SplashBackground", "ZStartView"}));
    EXPECT_EQ(CQW_RunningRace::s_poRace, nullptr);
    EXPECT_TRUE(!Event() || !Event()->GetRace());
    // The Instant Action race as it was before the demo.
    EXPECT_EQ(own->GetNOfHumanDrivers(), 1);
    EXPECT_EQ(own->GetNOfTotalOpponents(), 1);
    EXPECT_EQ(own->GetNOfLaps(), laps);
}

}  // namespace

// The race against opponents and the two-player set-ups from the sample disc, driven by
// pads on the lockstep clock over the sample career with every car offered: the tests'
// flow takes "PCBTN_confirm" to "race", "PCBTN_back" to "back" and "GOTO_SAVE" to "save",
// as the flow's groups do. The tests' views are the factory's, recording each transition
// request they get with its priority.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Main/Backgrounds/CQW_BackgroundMng.h"
#include "Main/Career/CQW_RPG_DUX_Cars.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_ZOSMText.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Setup/CDUX_ZVVsOpponentsMenu.h"
#include "Main/Screens/Setup/CQW_ZVMultiplayerSingleRace.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "tests/Main/Support/MenuApp.h"
#include "tests/Main/Support/MenuMovies.h"

using namespace MenuTest;

namespace {

// Each entry pairs a transition's name with its priority, in the order of arrival, so the tests
// can look at the first or the last request.
typedef std::vector<std::pair<std::string, int>> Requests;
// Global because the views are created inside a plain factory function, which has no access to the
// fixture. SetUp and TearDown both empty it.
Requests g_requests;

// Wraps a real view class and changes nothing in its behaviour. Deriving from View keeps the
// fixture's cast to CDUX_ZVRaceSetupMenu working.
template <class View>
class Recording : public View {
public:
    explicit Recording(CQW_ZFlashFile* file) : View(file, nullptr) {}
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override {
        // Recorded before the view decides, so refused requests are listed too. A null request is
        // passed on without being recorded.
        if (t) g_requests.emplace_back(t->szName, static_cast<int>(t->ePriority));
        return View::TransitionRequest(t);
    }
};

// Picks the view by the movie's file name and hands the other movies to the real factory, so just
// the screens under test are wrapped.
CQW_ZView* RecordingFactory(CQW_ZFlashFile* file, const char* name) {
    // A null name becomes an empty string for the comparisons, matches none of them, and reaches
    // ZMainCallback as the original null.
    const std::string movie = name ? name : "";
    if (movie == "Menu\\vsopponents_menu.vxf") return NOX_NEW Recording<CDUX_ZVVsOpponentsMenu>(file);
    // One class serves the three two-player movies, so a single recording type covers them.
    if (movie == "Menu\\single_race_mode.vxf" || movie == "Menu\\survivor_selection.vxf" ||
        movie == "Menu\\tournament_mode.vxf")
        return NOX_NEW Recording<CQW_ZVMultiplayerSingleRace>(file);
    return ZMainCallback(file, name);
}

// Fixture for screens that run from their real movies. SetUp supplies the recording factory, the
// four flow states and the transitions; Open loads a movie and finds its view; Press, OpenList and
// Down drive it with pad input, frame by frame. The results are read from the log, the recorded
// requests, the race and the statics. TearDown gives back the career's selection and the statics.
class SetupDisc : public MenuAppTest {
protected:
    void SetUp() override {
        // The order in both lists has to match the indices in SetStatics, which TearDown uses to
        // put the values back.
        m_savedVs = {CDUX_ZVVsOpponentsMenu::s_iCarId, CDUX_ZVVsOpponentsMenu::s_iCarColor,
                     CDUX_ZVVsOpponentsMenu::s_iTrackId, CDUX_ZVVsOpponentsMenu::s_iLapNumber,
                     CDUX_ZVVsOpponentsMenu::s_iWeatherCondition, CDUX_ZVVsOpponentsMenu::s_iOpponentsLevel};
        m_savedMp = {CQW_ZVMultiplayerSingleRace::s_iCarId, CQW_ZVMultiplayerSingleRace::s_iCarTeamCategory,
                     CQW_ZVMultiplayerSingleRace::s_iCarTeamCategory2, CQW_ZVMultiplayerSingleRace::s_iTrackId,
                     CQW_ZVMultiplayerSingleRace::s_iLapNumber, CQW_ZVMultiplayerSingleRace::s_iWeatherCondition};
        // Must follow the two snapshots above. With -1 everywhere the screens open on their
        // defaults and not on what an earlier test confirmed.
        SetStatics({-1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1});
        g_requests.clear();
        // The factory and the state names are members of the base fixture and are filled in before
        // its SetUp runs. The transitions are added afterwards.
        factory = &RecordingFactory;
        states = {"screen", "race", "back", "save"};
        MenuAppTest::SetUp();
        AddFlowTransitions();
        app.backgrounds = &backgrounds;
        career = model->GetRPGSystem();
        dynasty = career->GetDynastyMode();
        // This is a copy. GetSelection gives access to the live object, which the tests then
        // change.
        m_savedSelection = dynasty->GetSelection();
        // All cars are offered and the new marks of cars 0 to 2 are cleared, so the lists do not
        // depend on the career's progress.
        career->SetAllCarsAvailable(true);
        for (int c = 0; c < 3; ++c) career->GetDUXCars()->GetCarOfType(c)->bNew = false;
    }
    void TearDown() override {
        // Put back while the career can still be reached, ahead of the base teardown. The
        // two-player screens switch multiplayer mode on, so it is switched off here.
        dynasty->GetSelection() = m_savedSelection;
        dynasty->SetMultiplayerMode(false);
        app.backgrounds = nullptr;
        MenuAppTest::TearDown();
        SetStatics(m_savedVs, m_savedMp);
        g_requests.clear();
        // A static pointer that one test aims at its own text. Clearing it keeps the next movie
        // from requesting that transition.
        CQW_ZView::s_szViewTransition = nullptr;
    }
    void AddFlowTransitions() {
        flow.AddTransition("screen", "PCBTN_confirm", "race");
        flow.AddTransition("screen", "PCBTN_back", "back");
        flow.AddTransition("screen", "GOTO_SAVE", "save");
    }
    // The flow anew, on the screen's state, for the next movie.
    void RestartFlow() {
        // After the build, both the player and the app must be pointed at the machine again, and
        // the transitions have to be added anew. A confirmed movie has left the old flow in
        // "race", where a new screen could not start.
        flow.Build(states);
        player->SetStateMachine(flow.Machine());
        app.machine = flow.Machine();
        AddFlowTransitions();
    }
    static void SetStatics(const std::vector<int>& vs, const std::vector<int>& mp) {
        // Index order: car, colour, track, laps, weather, level. The two-player list has the
        // second player's category at index 2 and no level.
        CDUX_ZVVsOpponentsMenu::s_iCarId = vs[0];
        CDUX_ZVVsOpponentsMenu::s_iCarColor = vs[1];
        CDUX_ZVVsOpponentsMenu::s_iTrackId = vs[2];
        CDUX_ZVVsOpponentsMenu::s_iLapNumber = vs[3];
        CDUX_ZVVsOpponentsMenu::s_iWeatherCondition = vs[4];
        CDUX_ZVVsOpponentsMenu::s_iOpponentsLevel = vs[5];
        CQW_ZVMultiplayerSingleRace::s_iCarId = mp[0];
        CQW_ZVMultiplayerSingleRace::s_iCarTeamCategory = mp[1];
        CQW_ZVMultiplayerSingleRace::s_iCarTeamCategory2 = mp[2];
        CQW_ZVMultiplayerSingleRace::s_iTrackId = mp[3];
        CQW_ZVMultiplayerSingleRace::s_iLapNumber = mp[4];
        CQW_ZVMultiplayerSingleRace::s_iWeatherCondition = mp[5];
    }
    void Open(const char* name) {
        // An index of 0 means the load failed. It is kept because Unload needs it later.
        loadIndex = player->Load(name);
        ASSERT_NE(loadIndex, 0u);
        // The movie and its view are looked up only after one frame has run. The two frames at the
        // end let the screen settle before the first button press.
        Step();
        movie = player->GetFirstFile();
        ASSERT_NE(movie, nullptr);
        // Gives null if the factory built some other kind of view. The assert then leaves Open,
        // but not the calling test, since it only returns from this function.
        view = dynamic_cast<CDUX_ZVRaceSetupMenu*>(movie->GetView());
        ASSERT_NE(view, nullptr);
        Step(2);
    }
    void Press(const char* button) {
        // Held for one frame and released for one, so that pressing the same button twice in a row
        // counts as two presses. Each call takes two frames.
        Next(std::string("remote0 hold ") + button);
        Step();
        Next("remote0 hold none");
        Step();
    }
    template <class F>
    bool StepUntil(F done, int frames = 60) {
        // The condition is tested before each frame, so one that already holds costs none, and
        // once more after the last frame. With the default it gives up after 60 frames and returns
        // false.
        for (int i = 0; i < frames && !done(); ++i) Step();
        return done();
    }
    // Down to the button, its list opened.
    bool OpenList(int button) {
        // Presses DOWN as many times as the button's index, so the first button must be current
        // when this is called. Index 0 needs no press at all.
        for (int i = 0; i < button; ++i) Press("DOWN");
        // Ending on a different button returns false before any list is opened.
        if (view->GetCurButton() != button) return false;
        Press("RIGHT");
        CDUX_ZOSMText* list = view->GetList(button);
        // A button without a list gives false here. Otherwise the list must be both open and
        // ready, since it still needs frames after RIGHT.
        return list && StepUntil([list] { return list->IsOpen() && list->IsReady(); });
    }
    bool Down(int button) {
        // Moves one row within a list that is already open. The argument only says which list to
        // wait for, and that list must exist; the wait keeps the next press from coming too early.
        Press("DOWN");
        CDUX_ZOSMText* list = view->GetList(button);
        return StepUntil([list] { return list->IsReady(); });
    }
    int Count(const std::string& line) const { return static_cast<int>(std::count(log.begin(), log.end(), line)); }
    int CountBefore(const std::string& line, const std::string& entered) const {
        // Counts only up to the first entry of the state. For "event X", "enter race", "event X"
        // the answer is 1. If the state was never entered, the whole log is counted, so the tests
        // first wait for the entry.
        const auto end = std::find(log.begin(), log.end(), entered);
        return static_cast<int>(std::count(log.begin(), end, line));
    }
    std::string Text(const char* name) {
        // A missing object or one without a text gives "(no text)", which keeps it apart from a
        // text that is present but empty.
        CQW_ZPlacedObj* obj = Find(movie, name);
        return obj && obj->GetTextEntry() ? Narrow(obj->GetTextEntry()->GetText(movie->GetTextDictionary()))
                                          : std::string("(no text)");
    }

    CQW_BackgroundMng backgrounds;
    CQW_RPG_System* career = nullptr;
    CQW_RPG_DynastyMode* dynasty = nullptr;
    CQW_ZFlashFile* movie = nullptr;
    CDUX_ZVRaceSetupMenu* view = nullptr;
    u32 loadIndex = 0;

private:
    std::vector<int> m_savedVs;
    std::vector<int> m_savedMp;
    CQW_RPG_DynastyMode::SSelection m_savedSelection;
};

// Adds the mode and a practice selection with event 0, so that GetSelectedRace has a race for
// confirm to write into.
class VsOpponentsDisc : public SetupDisc {
protected:
    void SetUp() override {
        SetupDisc::SetUp();
        model->SetMenuMode(CDUX_GameModel::eMM_VersusOpponents);
        dynasty->GetSelection().iMode = CQW_RPG_Race::ePractice;
        dynasty->GetSelection().iEventId = 0;
    }
};

TEST_F(VsOpponentsDisc, ASaveRecordedBeforeTheMovieOpensReachesTheFlowOnTheFirstFrame) {
    // Static, because the view class keeps a pointer to it beyond this statement and TearDown
    // clears that pointer only after the test body has ended.
    static const char kSave[] = "GOTO_SAVE";
    // Set before Open, so the request is already waiting when the view is created.
    CQW_ZView::s_szViewTransition = kSave;
    Open("Menu\\vsopponents_menu.vxf");
    ASSERT_TRUE(StepUntil([this] { return Count("enter save") > 0; }, 30));
    ASSERT_FALSE(g_requests.empty());
    // The save must be the very first request the view gets, at priority 100, ahead of anything
    // the screen might ask for.
    EXPECT_EQ(g_requests.front(), std::make_pair(std::string("GOTO_SAVE"), 100));
    EXPECT_EQ(CountBefore("event GOTO_SAVE", "enter save"), 1);
}

TEST_F(VsOpponentsDisc, LevelRowsAndTheLapDescriptionReadTheMoviesOwnTexts) {
    Open("Menu\\vsopponents_menu.vxf");
    EXPECT_EQ(Text("TXT_desc"), "Choose the car you race with");
    Press("DOWN");
    EXPECT_EQ(view->GetCurButton(), CDUX_ZVRaceSetupMenu::eCOLOR);
    EXPECT_EQ(Text("TXT_desc"), "") << "the colour button has no description";
    // RIGHT would open a list on the other buttons; here no list may be open afterwards.
    Press("RIGHT");
    EXPECT_EQ(view->GetOpenList(), nullptr) << "and opens nothing";
    // Goes back to the first button, because OpenList counts its presses from there.
    Press("UP");
    ASSERT_TRUE(OpenList(CDUX_ZVRaceSetupMenu::eLAP));
    // The number comes from the default lap row, since the statics hold -1.
    EXPECT_EQ(Text("TXT_desc"), "Number of laps: 3");
}

TEST_F(VsOpponentsDisc, ConfirmingLevelRowFourReachesTheFlowOnceAndTheRaceHoldsIt) {
    Open("Menu\\vsopponents_menu.vxf");
    ASSERT_TRUE(OpenList(CDUX_ZVRaceSetupMenu::eEXTRA));
    EXPECT_EQ(Text("TXT_desc"), "Opponents of level 1 and up");
    // The list opens on row 0, level 1. Four steps down reach row 4, whose value is 40.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(Down(CDUX_ZVRaceSetupMenu::eEXTRA));
    EXPECT_EQ(Text("TXT_desc"), "Opponents of level 40 and up");
    EXPECT_EQ(Narrow(view->GetList(CDUX_ZVRaceSetupMenu::eEXTRA)->GetText(0, 4)), "Level 40");
    // Emptied so that the counts below cover only what happens from the confirm on.
    log.clear();
    Press("A");
    // Confirm is not immediate, so up to 120 frames are allowed for the state change.
    ASSERT_TRUE(StepUntil([this] { return Count("enter race") > 0; }, 120));
    EXPECT_EQ(CountBefore("event PCBTN_confirm", "enter race"), 1);
    CQW_RPG_Race* race = dynasty->GetSelectedRace();
    ASSERT_NE(race, nullptr);
    // The race and the static both hold the level itself, 40, and not row number 4.
    EXPECT_EQ(race->GetOpponentsLevel(), 40);
    EXPECT_EQ(race->GetNOfLaps(), 3);
    EXPECT_EQ(CDUX_ZVVsOpponentsMenu::s_iOpponentsLevel, 40);
}

TEST_F(VsOpponentsDisc, BackWhileThePreviewLoadsLeavesOnTheNextFrames) {
    Open("Menu\\vsopponents_menu.vxf");
    // The loading state is forced by hand and stays until the last line, so the flow has to reach
    // "back" with the preview busy the whole time.
    backgrounds.GetCarModelMng().eLoadState = PREVIEW_LOAD_CAR_WAIT;
    log.clear();
    Press("B");
    ASSERT_TRUE(StepUntil([this] { return Count("enter back") > 0; }, 30));
    EXPECT_EQ(CountBefore("event PCBTN_back", "enter back"), 1);
    EXPECT_TRUE(backgrounds.GetCarModelMng().IsBusy()) << "the preview never had to be idle";
    backgrounds.GetCarModelMng().eLoadState = PREVIEW_LOAD_IDLE;
}

// One table over the three two-player movies: the second player's colour row 2 confirmed
// reaches the flow once; the race (or the tournament's first race) holds both looks. A
// survivor event past the mode's last race selects none: the confirm still reaches the flow.
TEST_F(SetupDisc, EachTwoPlayerMovieConfirmsOnceAndTheCareerHoldsBothPlayersPaint) {
    // The menu mode and the race mode have to fit each other, so each row gives both. hasRace
    // false reuses the survivor movie with an event that does not exist.
    struct Case {
        const char* movie;
        int menuMode;
        int raceMode;
        bool hasRace;
    };
    const Case cases[] = {
        {"Menu\\single_race_mode.vxf", 0x900, CQW_RPG_Race::eInstantAction, true},
        {"Menu\\tournament_mode.vxf", 0x807, CQW_RPG_Race::eTournament, true},
        {"Menu\\survivor_selection.vxf", 0x806, CQW_RPG_Race::eSurvivor, true},
        {"Menu\\survivor_selection.vxf", 0x806, CQW_RPG_Race::eSurvivor, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movie);
        // The movie before has confirmed category 2 for the second player. Without the reset the
        // list could open on that row, and two steps down would miss the expected one.
        SetStatics({-1, -1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1, -1});
        model->SetMenuMode(static_cast<CDUX_GameModel::EMenuMode>(c.menuMode));
        dynasty->GetSelection().iMode = c.raceMode;
        dynasty->GetSelection().iTournamentType = 0;
        dynasty->GetSelection().iEventId = 0;
        if (!c.hasRace) {
            // Multiplayer mode is switched on before the events are counted, as the screen will
            // have it. The ids run from 0, so one equal to the count lies just past the last.
            dynasty->SetMultiplayerMode(true);
            dynasty->GetSelection().iEventId = dynasty->GetCurNOfEvents();
        }
        Open(c.movie);
        // The test sets this mode itself only in the last case; for the first movie it must come
        // from the screen.
        EXPECT_TRUE(dynasty->IsMultiplayerMode());
        // Here the extra button holds the second player's colours. Two steps down from row 0 give
        // row 2.
        ASSERT_TRUE(OpenList(CDUX_ZVRaceSetupMenu::eEXTRA));
        ASSERT_TRUE(Down(CDUX_ZVRaceSetupMenu::eEXTRA));
        ASSERT_TRUE(Down(CDUX_ZVRaceSetupMenu::eEXTRA));
        log.clear();
        Press("A");
        ASSERT_TRUE(StepUntil([this] { return Count("enter race") > 0; }, 120));
        EXPECT_EQ(CountBefore("event PCBTN_confirm", "enter race"), 1);
        EXPECT_EQ(CQW_ZVMultiplayerSingleRace::s_iCarTeamCategory2, 2);
        // Car 0 is a road car: the paint is its colour.
        CQW_RPG_Race* race = dynasty->GetSelectedRace();
        if (!c.hasRace) {
            EXPECT_EQ(race, nullptr);
        } else {
            ASSERT_NE(race, nullptr);
            // Index 1 is the second player and gets the colour of category 2. The first player
            // never moved and keeps that of category 0, so swapped players would show.
            EXPECT_EQ(race->GetHumanCarChoice(1).iColor, CQW_ZVMultiplayerSingleRace::GetColorByTeamCategory(2));
            EXPECT_EQ(race->GetHumanCarChoice(0).iColor, CQW_ZVMultiplayerSingleRace::GetColorByTeamCategory(0));
        }
        // The movie is unloaded and a frame is run before the flow is rebuilt, so the old view is
        // not left sending requests to the new machine.
        player->Unload(loadIndex);
        Step();
        RestartFlow();
    }
}

TEST_F(SetupDisc, StartRaceQueuesTheStoredConfirmAgainWhichWaitsForTheIdlePreview) {
    model->SetMenuMode(static_cast<CDUX_GameModel::EMenuMode>(0x900));
    Open("Menu\\single_race_mode.vxf");
    CQW_ZTransitionMng::SQW_ZTransition start;
    start.Set("START_RACE", CQW_ZTransitionMng::ePRIORITY_VIEW_HIGH, nullptr);
    // Nothing stored yet: nothing is queued.
    g_requests.clear();
    // Called directly on the view, and therefore recorded like any other request. After two frames
    // the list still has one entry, START_RACE itself, so nothing was queued in answer.
    EXPECT_EQ(view->TransitionRequest(&start), 0);
    Step(2);
    EXPECT_EQ(g_requests.size(), 1u);

    CQW_BackgroundCarModel& preview = backgrounds.GetCarModelMng();
    // Keeps the confirm below from passing, which leaves it stored in the view.
    preview.eLoadState = PREVIEW_LOAD_CAR_WAIT;
    ASSERT_TRUE(OpenList(CDUX_ZVRaceSetupMenu::eCAR));
    log.clear();
    Press("A");
    // The view has accepted the confirm and is leaving, yet three more frames must not bring the
    // flow to "race".
    ASSERT_TRUE(StepUntil([this] { return view->IsExiting(); }, 30));
    Step(3);
    ASSERT_EQ(Count("enter race"), 0);
    const auto confirm = std::find_if(g_requests.begin(), g_requests.end(),
                                      [](const std::pair<std::string, int>& r) { return r.first == "PCBTN_confirm"; });
    ASSERT_NE(confirm, g_requests.end());
    // The priority is copied before the list is cleared, because clearing makes the iterator
    // invalid.
    const int stored = confirm->second;
    g_requests.clear();
    // START_RACE itself is answered with 0. Its effect is the stored confirm, which comes back on
    // the next frame with the same name and priority.
    EXPECT_EQ(view->TransitionRequest(&start), 0);
    Step();
    ASSERT_FALSE(g_requests.empty());
    EXPECT_EQ(g_requests.back(), std::make_pair(std::string("PCBTN_confirm"), stored));
    EXPECT_EQ(Count("enter race"), 0) << "refused while the preview is busy";
    preview.eLoadState = PREVIEW_LOAD_IDLE;
    // Once the preview is idle the confirm passes without another press. Although it was requested
    // several times, the flow gets the event once.
    ASSERT_TRUE(StepUntil([this] { return Count("enter race") > 0; }, 60));
    EXPECT_EQ(CountBefore("event PCBTN_confirm", "enter race"), 1);
}

// The movies' own dictionaries with texts longer than the buffers they are composed in:
// the level rows (64 characters), the descriptions (256, the two-player lap
// description 128) are cut and terminated.
class SetupLongTexts : public SetupDisc {
protected:
    void SetUp() override {
        // 300 characters exceed all of the buffers in question. A different letter for each text
        // shows which one ended up where.
        const std::string x(300, 'x');
        // Served before the base SetUp, so that the long texts are in place by the time a movie is
        // opened.
        Serve("Menu\\Text\\vsopponents_menu.zti",
              Dictionary("LAP_DESC\n  " + x + "\n  laps\nOPPONENTS_LEVEL\n  " + std::string(300, 'y') +
                         "\n  \"\"\nOPPONENTS_LEVEL_DESC\n  " + std::string(300, 'z') + "\n  \"\"\n"));
        Serve("Menu\\Text\\single_race_mode.zti", Dictionary("LAP_DESC\n  " + x + "\n  laps\n"));
        SetupDisc::SetUp();
    }
    void CloseList() {
        // LEFT closes the open list. Waiting for it matters, because DOWN in an open list would
        // change the row and not the button.
        Press("LEFT");
        ASSERT_TRUE(StepUntil([this] { return view->GetOpenList() == nullptr; }));
    }
};

TEST_F(SetupLongTexts, LevelRowsAndDescriptionsAreCutToTheirBuffers) {
    model->SetMenuMode(CDUX_GameModel::eMM_VersusOpponents);
    Open("Menu\\vsopponents_menu.vxf");
    // 64 characters less the terminator leave 63. The long prefix fills them all, so the level
    // number of row 4 no longer fits.
    EXPECT_EQ(Narrow(view->GetList(CDUX_ZVRaceSetupMenu::eEXTRA)->GetText(0, 4)), std::string(63, 'y'));
    ASSERT_TRUE(OpenList(CDUX_ZVRaceSetupMenu::eLAP));
    EXPECT_EQ(Text("TXT_desc"), std::string(255, 'x'));
    CloseList();
    // Two steps lead from the lap button to the level button. OpenList would not do here, since it
    // counts from the first button.
    Press("DOWN");
    Press("DOWN");
    ASSERT_EQ(view->GetCurButton(), CDUX_ZVRaceSetupMenu::eEXTRA);
    Press("RIGHT");
    CDUX_ZOSMText* levels = view->GetList(CDUX_ZVRaceSetupMenu::eEXTRA);
    ASSERT_TRUE(StepUntil([levels] { return levels->IsOpen() && levels->IsReady(); }));
    // 256 less the terminator. The letter z shows that the description follows the level list and
    // is no longer the lap text.
    EXPECT_EQ(Text("TXT_desc"), std::string(255, 'z'));
}

TEST_F(SetupLongTexts, TheTwoPlayerLapDescriptionIsCutTo127Characters) {
    model->SetMenuMode(static_cast<CDUX_GameModel::EMenuMode>(0x900));
    Open("Menu\\single_race_mode.vxf");
    ASSERT_TRUE(OpenList(CDUX_ZVRaceSetupMenu::eLAP));
    // The same 300 characters give 255 on the opponents' screen but 127 here, because this
    // description is composed in a buffer of 128 including the terminator.
    EXPECT_EQ(Text("TXT_desc"), std::string(127, 'x'));
}

}  // namespace

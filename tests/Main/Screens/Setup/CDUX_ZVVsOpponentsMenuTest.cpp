// The race-against-opponents set-up built without its movie, over the sample career: the
// level rows and where the level list starts, the car and colour taken from the career
// on the first opening and raced afterwards, what a confirmation writes into the selected
// race, back that leaves without waiting for the preview, and the view transition the
// flow recorded before the screen opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Main/Backgrounds/CQW_BackgroundMng.h"
#include "Main/Career/CQW_RPG_DUX_Teams.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Career/CQW_RPG_Team.h"
#include "Main/FrontEnd/CDUX_ZOSMText.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Setup/CDUX_ZVQuickRaceMenu.h"
#include "Main/Screens/Setup/CDUX_ZVVsOpponentsMenu.h"
#include "tests/Main/Support/MenuApp.h"
#include "tests/Main/Support/MenuMovies.h"

using namespace MenuTest;

namespace {

// Opens the set-up view on a practice race chosen through the career's selection, then changes
// lists and sends transitions to see what reaches the race, the remembered statics and the
// preview. On a first opening the view copies the career's car and colour into its statics, and
// later views start from those instead of the career. The fixture therefore saves and restores the
// statics, the selection and the driver's team around each test. The preview's load state is set
// by hand, since back and confirm treat a busy preview differently.
typedef CDUX_ZVVsOpponentsMenu Vs;

class VsOpponentsMenu : public MenuAppTest {
protected:
    void SetUp() override {
        // TearDown restores these by position, with the weather seed last at index 6, so the order
        // here and there must agree.
        m_saved = {Vs::s_iCarId, Vs::s_iCarColor, Vs::s_iTrackId, Vs::s_iLapNumber, Vs::s_iWeatherCondition,
                   Vs::s_iOpponentsLevel, Vs::s_iWeatherSeed};
        // With -1 everywhere, the next view built counts as a first opening and takes its car and
        // colour from the career.
        Remember(-1, -1, -1, -1, -1, -1);
        MenuAppTest::SetUp();
        app.backgrounds = &backgrounds;
        model->SetMenuMode(CDUX_GameModel::eMM_VersusOpponents);
        career = model->GetRPGSystem();
        dynasty = career->GetDynastyMode();
        // GetSelection gives access to the live selection, which the next lines change, so the old
        // one is kept as a copy.
        m_savedSelection = dynasty->GetSelection();
        // The mode and event decide which race GetSelectedRace returns, and so where a
        // confirmation writes.
        dynasty->GetSelection().iMode = CQW_RPG_Race::ePractice;
        dynasty->GetSelection().iEventId = 0;
        m_savedTeam = career->GetPlayerDriver()->GetTeam();
    }
    void TearDown() override {
        // The team and the selection go back through the career, so this has to come before the
        // base class tears down.
        career->GetPlayerDriver()->SetTeam(m_savedTeam);
        dynasty->GetSelection() = m_savedSelection;
        app.backgrounds = nullptr;
        MenuAppTest::TearDown();
        Remember(m_saved[0], m_saved[1], m_saved[2], m_saved[3], m_saved[4], m_saved[5]);
        Vs::s_iWeatherSeed = m_saved[6];
        // A static pointer a test may have set; clearing it keeps a recorded transition from
        // reaching the next test's view.
        CQW_ZView::s_szViewTransition = nullptr;
    }
    // Takes the six remembered choices only; the weather seed is restored separately.
    static void Remember(int car, int color, int track, int laps, int weather, int level) {
        Vs::s_iCarId = car;
        Vs::s_iCarColor = color;
        Vs::s_iTrackId = track;
        Vs::s_iLapNumber = laps;
        Vs::s_iWeatherCondition = weather;
        Vs::s_iOpponentsLevel = level;
    }
    static CQW_ZTransitionMng::SQW_ZTransition Transition(const char* name) {
        CQW_ZTransitionMng::SQW_ZTransition t;
        t.Set(name, CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
        return t;
    }
    CQW_RPG_Race* Race() { return dynasty->GetSelectedRace(); }

    CQW_BackgroundMng backgrounds;
    CQW_RPG_System* career = nullptr;
    CQW_RPG_DynastyMode* dynasty = nullptr;

private:
    std::vector<int> m_saved;
    CQW_RPG_DynastyMode::SSelection m_savedSelection;
    CQW_RPG_Team* m_savedTeam = nullptr;
};

TEST_F(VsOpponentsMenu, LevelRowsAndTheRowTheListStartsOn) {
    struct Case {
        int remembered, row;
    };
    // A remembered level is matched against the rows' values, not used as an index: 10 is row 1
    // and 40 is row 4. A value that is no row's level, such as 25 or 50, starts the list on row 0,
    // as does -1.
    for (const Case& c : {Case{-1, 0}, Case{1, 0}, Case{10, 1}, Case{40, 4}, Case{25, 0}, Case{50, 0}}) {
        Vs::s_iOpponentsLevel = c.remembered;
        Vs view(nullptr, nullptr);
        CDUX_ZOSMText* levels = view.GetList(Vs::eEXTRA);
        ASSERT_NE(levels, nullptr);
        EXPECT_EQ(levels->GetCurrent(), c.row) << c.remembered;
        // Without the movie's texts around them the rows read the levels alone.
        const char* expected[Vs::kLevels] = {"1", "10", "20", "30", "40"};
        for (int n = 0; n < Vs::kLevels; ++n) {
            EXPECT_EQ(Narrow(levels->GetText(0, static_cast<unsigned int>(n))), expected[n]);
            EXPECT_TRUE(levels->IsEnabled(n));
        }
    }
}

TEST_F(VsOpponentsMenu, TheColourButtonOpensNothingAndTheCarIsShownInTheTeamsPaintwork) {
    CQW_RPG_Team* team = career->GetTeams()->GetTeam(2);
    ASSERT_NE(team, nullptr);
    career->GetPlayerDriver()->SetTeam(team);
    Vs view(nullptr, nullptr);
    EXPECT_EQ(view.GetNOfButtons(), 6);
    EXPECT_EQ(view.GetList(Vs::eCOLOR), nullptr);
    // The button is still there although it has no list, so code that walks the buttons must
    // expect a null list for this one.
    EXPECT_NE(view.GetButton(Vs::eCOLOR), nullptr);
    EXPECT_EQ(view.GetPaintwork(), team->iPaintwork);
    // The team's paintwork number ends up as the preview's colour, because the car shown is not a
    // racing one.
    EXPECT_EQ(backgrounds.GetCarModelMng().iColour, team->iPaintwork) << "car 0 is a road car";

    // A driver without a team shows the first paintwork.
    career->GetPlayerDriver()->SetTeam(nullptr);
    Vs teamless(nullptr, nullptr);
    EXPECT_EQ(teamless.GetPaintwork(), 0);
}

TEST_F(VsOpponentsMenu, TheFirstOpeningTakesTheCareersCarAndColourWhichConfirmsKeepWriting) {
    // Car 2 has to be unlocked before it can be the starting car.
    career->SetAllCarsAvailable(true);
    dynasty->SetCurEquipedCarId(2);
    dynasty->SetCurEquipedCarColor(5);
    CQW_RPG_Race* race = Race();
    ASSERT_NE(race, nullptr);
    {
        Vs view(nullptr, nullptr);
        // Opening alone fills the statics from the career, before anything is confirmed.
        EXPECT_EQ(Vs::s_iCarId, 2);
        EXPECT_EQ(Vs::s_iCarColor, 5);
        EXPECT_EQ(view.GetCarData(view.GetList(Vs::eCAR)->GetCurrent())->iModel, 2);
        EXPECT_EQ(view.GetList(Vs::eEXTRA)->GetCurrent(), 0) << "level 1";
        // Row 4 stands for level 40, and row 5 of the laps list for 6 laps, as the race shows
        // after the confirmation.
        view.GetList(Vs::eEXTRA)->SetStartItem(4);
        view.GetList(Vs::eLAP)->SetStartItem(5);
        const CQW_ZTransitionMng::SQW_ZTransition confirm = Transition("PCBTN_confirm");
        EXPECT_EQ(view.TransitionRequest(&confirm), 0);
    }
    EXPECT_EQ(race->GetOpponentsLevel(), 40);
    EXPECT_EQ(Vs::s_iOpponentsLevel, 40);
    EXPECT_EQ(race->GetNOfLaps(), 6);
    EXPECT_EQ(race->GetCarModelId(), 2);
    // Car 2 races: the colour taken at the first opening is its paintwork.
    EXPECT_EQ(race->GetGridDriverPaintwork(race->GetPlayerStartingPos()), 5);
    EXPECT_EQ(race->GetGridDriverColor(race->GetPlayerStartingPos()), 0);

    // Later the career's car and the driver's team change: the colour raced does not.
    dynasty->SetCurEquipedCarId(1);
    // The career now says colour 7 and the driver has another team, so a 5 in the race below can
    // only come from the remembered colour.
    dynasty->SetCurEquipedCarColor(7);
    career->GetPlayerDriver()->SetTeam(career->GetTeams()->GetTeam(3));
    Vs again(nullptr, nullptr);
    EXPECT_EQ(again.GetList(Vs::eEXTRA)->GetCurrent(), 4) << "the level confirmed last";
    EXPECT_EQ(again.GetCarData(again.GetList(Vs::eCAR)->GetCurrent())->iModel, 2) << "the car confirmed last";
    // Moving from a racing car to a road car makes the same number 5 go to the grid driver's
    // colour, while the paintwork written earlier must return to 0.
    again.GetList(Vs::eCAR)->SetStartItem(1);
    const CQW_ZTransitionMng::SQW_ZTransition confirm = Transition("PCBTN_confirm");
    EXPECT_EQ(again.TransitionRequest(&confirm), 0);
    EXPECT_EQ(Vs::s_iCarColor, 5);
    EXPECT_EQ(race->GetCarModelId(), 1);
    EXPECT_EQ(race->GetGridDriverColor(race->GetPlayerStartingPos()), 5) << "car 1 is a road car";
    EXPECT_EQ(race->GetGridDriverPaintwork(race->GetPlayerStartingPos()), 0);
}

TEST_F(VsOpponentsMenu, BackLeavesWithoutWaitingForThePreviewConfirmWaits) {
    career->SetAllCarsAvailable(true);
    // With no car remembered, the view opens on this one, the career's car.
    dynasty->SetCurEquipedCarId(1);
    CQW_BackgroundCarModel& preview = backgrounds.GetCarModelMng();
    const CQW_ZTransitionMng::SQW_ZTransition back = Transition("PCBTN_back");
    const CQW_ZTransitionMng::SQW_ZTransition confirm = Transition("PCBTN_confirm");
    const CQW_ZTransitionMng::SQW_ZTransition save = Transition("GOTO_SAVE");
    {
        Vs view(nullptr, nullptr);
        // The list is moved off the career's car so that the check on the preview can tell whether
        // back turns it to car 1 again.
        view.GetList(Vs::eCAR)->SetStartItem(2);
        preview.eLoadState = PREVIEW_LOAD_CAR_WAIT;
        EXPECT_EQ(view.TransitionRequest(&back), 0);
        EXPECT_TRUE(view.IsExiting());
        EXPECT_FALSE(preview.bStopRequest) << "no exit fade";
        EXPECT_EQ(preview.iSelectedCar, 1) << "the preview turns to the career's car";
        // Once back is pending, other names are answered 0 and do not replace it; the last request
        // of this block shows that back is still the one that goes.
        EXPECT_EQ(view.TransitionRequest(&confirm), 0) << "another name while exiting";
        EXPECT_EQ(view.TransitionRequest(&save), 0);
        // The load state has not changed since the first request, so the second back succeeds
        // without the preview becoming idle. A confirm in the next block does not.
        EXPECT_EQ(view.TransitionRequest(&back), 2) << "the pending back leaves while the preview loads";
    }
    {
        // The block above left the preview busy. It is made idle while the new view is built and
        // busy again only for the confirmation.
        preview.eLoadState = PREVIEW_LOAD_IDLE;
        Vs view(nullptr, nullptr);
        preview.eLoadState = PREVIEW_LOAD_CAR_WAIT;
        EXPECT_EQ(view.TransitionRequest(&confirm), 0);
        EXPECT_TRUE(preview.bStopRequest);
        EXPECT_EQ(view.TransitionRequest(&confirm), 0) << "the preview is busy";
        EXPECT_EQ(view.TransitionRequest(&back), 0);
        preview.eLoadState = PREVIEW_LOAD_IDLE;
        EXPECT_EQ(view.TransitionRequest(&confirm), 2);
    }
    // The confirm above left this request set, and the preview is shared by the views of this
    // test.
    preview.bStopRequest = false;
    // Any other name before exiting is the flow's.
    Vs view(nullptr, nullptr);
    EXPECT_EQ(view.TransitionRequest(&save), -1);
}

TEST_F(VsOpponentsMenu, AViewTransitionRecordedBeforeTheScreenOpensOutlivesItsOpening) {
    // EXPECT_EQ on character pointers compares addresses, not text, so one named array is used for
    // both the setting and the check.
    static const char kSave[] = "GOTO_SAVE";
    CQW_ZView::s_szViewTransition = kSave;
    {
        Vs view(nullptr, nullptr);
        view.InitWindow();
        EXPECT_EQ(CQW_ZView::s_szViewTransition, kSave);
    }
    // The family's other screens open with none.
    CDUX_ZVQuickRaceMenu quick(nullptr, nullptr);
    // The pointer is still set after the first view, so this shows the quick race's opening
    // clearing it, not merely finding it empty.
    quick.InitWindow();
    EXPECT_EQ(CQW_ZView::s_szViewTransition, nullptr);
}

TEST_F(VsOpponentsMenu, AConfirmWithoutASelectedRaceWritesNothingAndStillLeaves) {
    // This mode has no selected race with the event set by the fixture, which gives the
    // confirmation a null race to deal with.
    dynasty->GetSelection().iMode = CQW_RPG_Race::eSurvivor;
    ASSERT_EQ(Race(), nullptr);
    Vs view(nullptr, nullptr);
    view.GetList(Vs::eEXTRA)->SetStartItem(2);
    const CQW_ZTransitionMng::SQW_ZTransition confirm = Transition("PCBTN_confirm");
    EXPECT_EQ(view.TransitionRequest(&confirm), 0);
    EXPECT_TRUE(view.IsExiting());
    // Row 2 is level 20. The remembered level is updated even though there was no race to write it
    // into.
    EXPECT_EQ(Vs::s_iOpponentsLevel, 20);
}

TEST_F(VsOpponentsMenu, TheRandomWeatherDrawsFromTheScreensOwnGenerator) {
    // The quick race's generator has moved on (and is put back afterwards); this
    // screen's starts from 65537.
    struct KeepQuickSeed {
        // Taken when keep is built and put back by its destructor, so the seed is restored however
        // the test ends. The fixture does not save this one.
        int32_t seed = CDUX_ZVQuickRaceMenu::s_iWeatherSeed;
        ~KeepQuickSeed() { CDUX_ZVQuickRaceMenu::s_iWeatherSeed = seed; }
    } keep;
    // Two draws put the quick race's generator at another place in its sequence. If the two
    // screens shared it, the results below would change.
    CDUX_ZVQuickRaceMenu::DrawWet();
    CDUX_ZVQuickRaceMenu::DrawWet();
    Vs::s_iWeatherSeed = Vs::kWeatherSeed;
    std::vector<bool> wet;
    for (int i = 0; i < 4; ++i) {
        // The random row is chosen again before each view, so each of the four confirmations makes
        // a draw.
        Vs::s_iWeatherCondition = 2;
        Vs view(nullptr, nullptr);
        const CQW_ZTransitionMng::SQW_ZTransition confirm = Transition("PCBTN_confirm");
        view.TransitionRequest(&confirm);
        wet.push_back(Race()->IsWet());
    }
    // The first three are dry and the fourth is wet, the same start as the quick race's sequence
    // from its own starting seed.
    EXPECT_EQ(wet, (std::vector<bool>{false, false, false, true}));
}

}  // namespace

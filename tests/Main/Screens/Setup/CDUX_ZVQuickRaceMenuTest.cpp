// The quick race set-up view over the sample disc's career (car 0 unlocked, car 1
// locked; tracks 0 and 1 unlocked), built without its movie: where each list starts on a
// first opening and after a confirmation, what a confirmation writes into the Instant
// Action race, the random weather's draws, the deferred back and confirm behind the
// preview, and the length of the menu fades.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Main/Backgrounds/CQW_BackgroundMng.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_ZOSMText.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Setup/CDUX_ZVQuickRaceMenu.h"
#include "tests/Main/Support/MenuApp.h"

using namespace MenuTest;

namespace {

// Drives the set-up view through its static remembered values, its lists and TransitionRequest,
// then reads the results back from the career's selected race and the preview's car model. The
// remembered values are statics, so they outlive any one view: the fixture saves them, clears them
// to -1 and puts them back. They must be set before a view is constructed, because the lists take
// their starting rows during construction. Later choices are made by moving a list and then
// sending a transition. The tests set the preview's load state by hand, which decides whether a
// transition is held or goes through.
typedef CDUX_ZVRaceSetupMenu Setup;

class QuickRaceMenu : public MenuAppTest {
protected:
    void SetUp() override {
        // TearDown reads these back by position: car, category, track, laps, weather, then the
        // seed at index 5. A new static has to be added in both places.
        m_saved = {CDUX_ZVQuickRaceMenu::s_iCarId, CDUX_ZVQuickRaceMenu::s_iCarTeamCategory,
                   CDUX_ZVQuickRaceMenu::s_iTrackId, CDUX_ZVQuickRaceMenu::s_iLapNumber,
                   CDUX_ZVQuickRaceMenu::s_iWeatherCondition, CDUX_ZVQuickRaceMenu::s_iWeatherSeed};
        // The value -1 means nothing is remembered, so a test that sets nothing else sees a first
        // opening.
        Remember(-1, -1, -1, -1, -1);
        MenuAppTest::SetUp();
        app.backgrounds = &backgrounds;
        model->SetMenuMode(CDUX_GameModel::eMM_QuickRace);
        career = model->GetRPGSystem();
    }
    void TearDown() override {
        // The pointer is to a member of this fixture, so it is dropped before the base class tears
        // down and the member is destroyed.
        app.backgrounds = nullptr;
        MenuAppTest::TearDown();
        Remember(m_saved[0], m_saved[1], m_saved[2], m_saved[3], m_saved[4]);
        CDUX_ZVQuickRaceMenu::s_iWeatherSeed = m_saved[5];
    }
    // Sets the five remembered choices but leaves the weather seed alone, so a test that depends
    // on the draws must set the seed itself.
    static void Remember(int car, int category, int track, int laps, int weather) {
        CDUX_ZVQuickRaceMenu::s_iCarId = car;
        CDUX_ZVQuickRaceMenu::s_iCarTeamCategory = category;
        CDUX_ZVQuickRaceMenu::s_iTrackId = track;
        CDUX_ZVQuickRaceMenu::s_iLapNumber = laps;
        CDUX_ZVQuickRaceMenu::s_iWeatherCondition = weather;
    }
    static int Current(const CDUX_ZVQuickRaceMenu& view, int button) { return view.GetList(button)->GetCurrent(); }
    static CQW_ZTransitionMng::SQW_ZTransition Transition(const char* name) {
        CQW_ZTransitionMng::SQW_ZTransition t;
        t.Set(name, CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
        return t;
    }
    // Looks the race up through the career at each call. It can be null, so tests that keep the
    // pointer assert it first.
    CQW_RPG_Race* Race() { return career->GetDynastyMode()->GetSelectedRace(); }

    CQW_BackgroundMng backgrounds;
    CQW_RPG_System* career = nullptr;

private:
    std::vector<int> m_saved;
};

TEST_F(QuickRaceMenu, ListsStartOnTheRememberedUsableRows) {
    ASSERT_TRUE(career->IsCarUnlocked(0));
    ASSERT_FALSE(career->IsCarUnlocked(1));
    // The first five numbers are what is remembered and the last five are the zero-based rows
    // expected. Laps count from one, so 7 remembered laps are row 6, and the fresh row 2 is three
    // laps.
    struct Case {
        const char* what;
        int car, category, track, laps, weather;
        int carRow, colourRow, trackRow, lapRow, weatherRow;
    };
    const Case cases[] = {
        {"fresh", -1, -1, -1, -1, -1, 0, 0, 0, 2, 0},
        {"after car 0, colour 2, track 1, 7 laps, wet", 0, 2, 1, 7, 1, 0, 2, 1, 6, 1},
        {"the random weather row stays the random row", 0, 0, 0, 3, 2, 0, 0, 0, 2, 2},
        {"a locked car is not restored, nor its colour", 1, 2, 0, 3, 0, 0, 0, 0, 2, 0},
        {"rows outside the lists are not restored", 0, 1, 7, 12, 5, 0, 1, 0, 2, 0},
    };
    // Each case builds a new view after its values are set; a view already open would not show
    // whether they are restored.
    for (const Case& c : cases) {
        Remember(c.car, c.category, c.track, c.laps, c.weather);
        CDUX_ZVQuickRaceMenu view(nullptr, nullptr);
        EXPECT_EQ(Current(view, Setup::eCAR), c.carRow) << c.what;
        EXPECT_EQ(view.GetPreviewCar(), c.carRow) << c.what;
        EXPECT_EQ(Current(view, Setup::eCOLOR), c.colourRow) << c.what;
        EXPECT_EQ(view.GetPaintwork(), c.colourRow) << c.what << " (category c's first team wears paintwork c)";
        EXPECT_EQ(Current(view, Setup::eTRACK), c.trackRow) << c.what;
        EXPECT_EQ(Current(view, Setup::eLAP), c.lapRow) << c.what;
        EXPECT_EQ(Current(view, Setup::eWEATHER), c.weatherRow) << c.what;
        // The preview shows the first car with the colour list's paintwork.
        EXPECT_EQ(backgrounds.GetCarModelMng().iSelectedCar, view.GetCarData(c.carRow)->iModel) << c.what;
        // Opening the view is enough to equip the player's driver with the car on the starting
        // row; no confirmation has been sent here.
        EXPECT_EQ(career->GetPlayerDriver()->GetEquipedCar(),
                  career->GetDUXCars()->GetCarOfType(view.GetCarData(c.carRow)->iModel))
            << c.what;
    }
}

TEST_F(QuickRaceMenu, CarEntriesCountPaintworksForRacingCarsAndColoursOtherwise) {
    CDUX_ZVQuickRaceMenu view(nullptr, nullptr);
    ASSERT_GT(view.GetNOfCars(), 0);
    // Walks the view's entries and the career's visible cars with one index, so the two must be in
    // the same order.
    for (int i = 0; i < view.GetNOfCars(); ++i) {
        const Setup::SQW_CarData* car = view.GetCarData(i);
        const CQW_RPG_Car* record = career->GetVisibleCarAtIndex(i);
        EXPECT_EQ(car->bRacing, record->GetRacing());
        EXPECT_EQ(car->nColors, static_cast<unsigned int>(car->bRacing ? record->GetNOfPaintworks()
                                                                        : record->GetNOfColors()));
        EXPECT_EQ(car->bUnlocked, career->IsCarUnlocked(record->iId));
        // The locked rows are greyed in both columns.
        EXPECT_EQ(view.GetList(Setup::eCAR)->IsEnabled(i), car->bUnlocked);
    }
}

TEST_F(QuickRaceMenu, ACategoryWithoutTeamGivesPaintworkZero) {
    // The non-zero answer for category 1 is the contrast to the lines below, where 0 is the
    // fallback for categories 19 and 25 and for a null career.
    EXPECT_EQ(Setup::CategoryPaintwork(career, 1), 1);
    EXPECT_EQ(Setup::CategoryPaintwork(career, 19), 0);
    EXPECT_EQ(Setup::CategoryPaintwork(career, 25), 0);
    EXPECT_EQ(Setup::CategoryPaintwork(nullptr, 0), 0);
}

TEST_F(QuickRaceMenu, TheRandomWeatherFollowsItsGeneratorFromProgramStart) {
    // Earlier draws in the same process move this static on, so the sequence is only repeatable
    // after putting the starting value back.
    CDUX_ZVQuickRaceMenu::s_iWeatherSeed = CDUX_ZVQuickRaceMenu::kWeatherSeed;
    std::vector<bool> wet;
    for (int i = 0; i < 8; ++i) wet.push_back(CDUX_ZVQuickRaceMenu::DrawWet());
    // Of eight draws the fourth and the seventh are wet. The order matters as much as the count,
    // since the confirmations below are compared with this list.
    EXPECT_EQ(wet, (std::vector<bool>{false, false, false, true, false, false, true, false}));

    // Eight confirmations of the random row from program start give the same races, and
    // the row stays remembered as the random one.
    CDUX_ZVQuickRaceMenu::s_iWeatherSeed = CDUX_ZVQuickRaceMenu::kWeatherSeed;
    std::vector<bool> races;
    for (int i = 0; i < 8; ++i) {
        // Weather row 2 is the random one. Setting it for each view makes the confirmation draw
        // again.
        Remember(-1, -1, -1, -1, 2);
        CDUX_ZVQuickRaceMenu view(nullptr, nullptr);
        const CQW_ZTransitionMng::SQW_ZTransition confirm = Transition("PCBTN_confirm");
        view.TransitionRequest(&confirm);
        // One opening and one confirmation must use exactly one draw. A second draw anywhere in
        // the view would shift the later results and the comparison with the first list would
        // fail.
        races.push_back(Race()->IsWet());
        EXPECT_EQ(CDUX_ZVQuickRaceMenu::s_iWeatherCondition, 2);
    }
    EXPECT_EQ(races, wet);
}

TEST_F(QuickRaceMenu, ConfirmWritesTheChoiceIntoTheInstantActionRaceOnceThePreviewIsIdle) {
    CQW_RPG_Race* race = Race();
    ASSERT_NE(race, nullptr);
    ASSERT_EQ(race->GetDynastyMode(), 3);
    Remember(0, 2, 1, 7, 1);
    CDUX_ZVQuickRaceMenu view(nullptr, nullptr);
    CQW_BackgroundCarModel& preview = backgrounds.GetCarModelMng();
    // The preview is still loading: the confirmation waits.
    preview.eLoadState = PREVIEW_LOAD_CAR_WAIT;
    const CQW_ZTransitionMng::SQW_ZTransition confirm = Transition("PCBTN_confirm");
    // An answer of 0 means the request was taken but the screen stays for now; 2, at the end of
    // the test, means it goes through.
    EXPECT_EQ(view.TransitionRequest(&confirm), 0);
    EXPECT_TRUE(view.IsExiting());
    EXPECT_TRUE(preview.bStopRequest);
    // The race is already written while the preview is still loading. Only the leaving is
    // deferred, not the choice.
    EXPECT_EQ(race->GetTrackId(), 1);
    EXPECT_EQ(race->GetCarModelId(), 0);
    EXPECT_EQ(race->GetNOfLaps(), 7);
    EXPECT_TRUE(race->IsWet());
    // Car 0 does not race: the category's paintwork is its colour.
    EXPECT_EQ(race->GetGridDriverColor(race->GetPlayerStartingPos()), 2);
    EXPECT_EQ(race->GetGridDriverPaintwork(race->GetPlayerStartingPos()), 0);
    EXPECT_EQ(CDUX_ZVQuickRaceMenu::s_iLapNumber, 7);
    EXPECT_EQ(CDUX_ZVQuickRaceMenu::s_iCarTeamCategory, 2);

    EXPECT_EQ(view.TransitionRequest(&confirm), 0) << "the preview is busy";
    const CQW_ZTransitionMng::SQW_ZTransition back = Transition("PCBTN_back");
    // With the preview idle, the only thing left to hold back the next request is its name, which
    // differs from the pending confirm.
    preview.eLoadState = PREVIEW_LOAD_IDLE;
    EXPECT_EQ(view.TransitionRequest(&back), 0) << "only the pending transition goes through";
    EXPECT_EQ(view.TransitionRequest(&confirm), 2);
}

TEST_F(QuickRaceMenu, ARacingCarTakesTheTeamPaintworkAnyOtherCarTheColour) {
    // Car 1 starts locked in the sample career, and the cases below need cars 1 and 2 to be
    // selectable.
    career->SetAllCarsAvailable(true);
    ASSERT_TRUE(career->GetDUXCars()->GetCarOfType(2)->GetRacing());
    ASSERT_FALSE(career->GetDUXCars()->GetCarOfType(1)->GetRacing());
    struct Case {
        int car, category, laps, paintwork, colour;
    };
    // The cases write to the same race in turn, so each must also clear the field it does not use.
    // Car 2 leaves paintwork 3, car 1 must bring that back to 0 and set colour 3, and the last
    // case must bring the colour back to 0.
    for (const Case& c : {Case{2, 3, 9, 3, 0}, Case{1, 3, 1, 0, 3}, Case{2, 0, 4, 0, 0}}) {
        SCOPED_TRACE(c.car);
        CDUX_ZVQuickRaceMenu view(nullptr, nullptr);
        // The car id serves as the row here, which works because the first rows of the list follow
        // the ids; the model id checked below would show a mismatch.
        view.GetList(Setup::eCAR)->SetStartItem(c.car);
        view.GetList(Setup::eCOLOR)->SetStartItem(c.category);
        // Rows are zero-based, so 9 laps are row 8.
        view.GetList(Setup::eLAP)->SetStartItem(c.laps - 1);
        const CQW_ZTransitionMng::SQW_ZTransition confirm = Transition("PCBTN_confirm");
        EXPECT_EQ(view.TransitionRequest(&confirm), 0);
        CQW_RPG_Race* race = Race();
        EXPECT_EQ(race->GetCarModelId(), c.car);
        EXPECT_EQ(race->GetNOfLaps(), c.laps) << "the lap count comes from the row's text";
        EXPECT_EQ(race->GetGridDriverPaintwork(race->GetPlayerStartingPos()), c.paintwork);
        EXPECT_EQ(race->GetGridDriverColor(race->GetPlayerStartingPos()), c.colour);
        EXPECT_EQ(career->GetPlayerDriver()->GetEquipedCar(), career->GetDUXCars()->GetCarOfType(c.car));
    }
}

TEST_F(QuickRaceMenu, BackWritesNothingAndASecondBackIsRefused) {
    Remember(0, 1, 0, 5, 0);
    CQW_RPG_Race* race = Race();
    ASSERT_NE(race, nullptr);
    const int laps = race->GetNOfLaps();
    CDUX_ZVQuickRaceMenu view(nullptr, nullptr);
    const CQW_ZTransitionMng::SQW_ZTransition back = Transition("PCBTN_back");
    // A busy preview keeps the back pending, which leaves time to look at the view before it goes.
    backgrounds.GetCarModelMng().eLoadState = PREVIEW_LOAD_CAR_WAIT;
    EXPECT_EQ(view.TransitionRequest(&back), 0);
    EXPECT_EQ(std::string(view.GetPendingTransition()), "PCBTN_back");
    EXPECT_EQ(view.TransitionRequest(&back), 0);
    EXPECT_EQ(race->GetNOfLaps(), laps);
    // The remembered values must also be untouched, or the next opening would start on rows that
    // were never confirmed.
    EXPECT_EQ(CDUX_ZVQuickRaceMenu::s_iLapNumber, 5);
    EXPECT_EQ(CDUX_ZVQuickRaceMenu::s_iCarTeamCategory, 1);
    backgrounds.GetCarModelMng().eLoadState = PREVIEW_LOAD_IDLE;
    EXPECT_EQ(view.TransitionRequest(&back), 2);
}

TEST_F(QuickRaceMenu, MenuFadesTake113StepsOutAnd121In) {
    CDUX_ZVQuickRaceMenu view(nullptr, nullptr);
    // The call that finishes the fade ends the loop without being counted, hence the 1 added
    // below. The limit of 500 keeps a fade that never ends from hanging the test.
    int calls = 0;
    while (!view.FadeOutAll() && calls < 500) ++calls;
    EXPECT_EQ(calls + 1, 113);
    EXPECT_EQ(view.GetMenuAlpha(), 0.0f);
    std::vector<int> alphas;
    bool ended = false;
    // Here the finishing call is counted, because the increment runs before the condition is
    // tested again, so nothing is added to the 121.
    for (calls = 0; !ended && calls < 500; ++calls) {
        ended = view.FadeInAll();
        // The cast drops the fraction, so an alpha below one counts as 0 in the checks that
        // follow.
        alphas.push_back(static_cast<int>(view.GetMenuAlpha()));
    }
    EXPECT_EQ(calls, 121);
    // The checks below index up to entry 7, so a fade that ended too early must stop the test
    // here.
    ASSERT_GE(alphas.size(), 8u);
    for (int i = 0; i < 7; ++i) EXPECT_LE(alphas[i], 0) << "fade-in call " << i + 1;
    EXPECT_GT(alphas[7], 0);
    EXPECT_EQ(view.GetMenuAlpha(), 255.0f);
}

}  // namespace

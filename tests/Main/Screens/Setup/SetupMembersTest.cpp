// The garage, the car award and the time-attack set-up built without their movies over
// the sample disc's career (car 0 unlocked and car 1 locked in a new career; car 2 the
// racing car): where each screen starts, what back and confirm write and when they let
// the flow's transition through, and the time attack's own random weather.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Main/Backgrounds/CQW_BackgroundMng.h"
#include "Main/Career/CQW_RPG_Car.h"
#include "Main/Career/CQW_RPG_DUX_Cars.h"
#include "Main/Career/CQW_RPG_DUX_Teams.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_ZOSMText.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Setup/CDUX_ZVCarAward.h"
#include "Main/Screens/Setup/CDUX_ZVGarage.h"
#include "Main/Screens/Setup/CDUX_ZVQuickRaceMenu.h"
#include "Main/Screens/Setup/CDUX_ZVVsClockAttempMenu.h"
#include "tests/Main/Support/MenuApp.h"

using namespace MenuTest;

namespace {

// Gives the tests one name for the base of the garage, the award and the time attack, so the
// helpers below take any of the three by reference and use the same button indices.
typedef CDUX_ZVRaceSetupMenu SetupView;

// Builds a request by name at button priority with no further data. TransitionRequest takes a
// pointer, so the tests keep the returned value in a local for as long as they use it.
CQW_ZTransitionMng::SQW_ZTransition Transition(const char* name) {
    CQW_ZTransitionMng::SQW_ZTransition t;
    t.Set(name, CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
    return t;
}

// Every member's statics, kept and given back by each test.
struct SavedStatics {
    // The member initialisers read the live statics, so constructing a SavedStatics is what takes
    // the snapshot. The order inside each brace list has to match the indices used in Restore.
    int garage[4] = {CDUX_ZVGarage::s_iCarId, CDUX_ZVGarage::s_iTrackId, CDUX_ZVGarage::s_iLapNumber,
                     CDUX_ZVGarage::s_iWeatherCondition};
    int award[4] = {CDUX_ZVCarAward::s_iCarId, CDUX_ZVCarAward::s_iTrackId, CDUX_ZVCarAward::s_iLapNumber,
                    CDUX_ZVCarAward::s_iWeatherCondition};
    // The last slot holds the car colour here, where the other two arrays end with the weather;
    // the weather moves to index 2.
    int clock[4] = {CDUX_ZVVsClockAttempMenu::s_iCarId, CDUX_ZVVsClockAttempMenu::s_iTrackId,
                    CDUX_ZVVsClockAttempMenu::s_iWeatherCondition, CDUX_ZVVsClockAttempMenu::s_iCarColor};
    // The weather seeds are kept too, because the tests reset them and draw from them, which would
    // otherwise shift the random weather of a later test.
    int32_t clockSeed = CDUX_ZVVsClockAttempMenu::s_iWeatherSeed;
    int32_t quickSeed = CDUX_ZVQuickRaceMenu::s_iWeatherSeed;
    // Writes each value back from the index it was read into. It changes nothing in the snapshot
    // itself.
    void Restore() const {
        CDUX_ZVGarage::s_iCarId = garage[0];
        CDUX_ZVGarage::s_iTrackId = garage[1];
        CDUX_ZVGarage::s_iLapNumber = garage[2];
        CDUX_ZVGarage::s_iWeatherCondition = garage[3];
        CDUX_ZVCarAward::s_iCarId = award[0];
        CDUX_ZVCarAward::s_iTrackId = award[1];
        CDUX_ZVCarAward::s_iLapNumber = award[2];
        CDUX_ZVCarAward::s_iWeatherCondition = award[3];
        CDUX_ZVVsClockAttempMenu::s_iCarId = clock[0];
        CDUX_ZVVsClockAttempMenu::s_iTrackId = clock[1];
        CDUX_ZVVsClockAttempMenu::s_iWeatherCondition = clock[2];
        CDUX_ZVVsClockAttempMenu::s_iCarColor = clock[3];
        CDUX_ZVVsClockAttempMenu::s_iWeatherSeed = clockSeed;
        CDUX_ZVQuickRaceMenu::s_iWeatherSeed = quickSeed;
    }
};

// Fixture for the three screens over the sample career. SetUp snapshots the statics, clears the
// ones that decide where lists open, and hooks its own background manager into the app, so a test
// can both read the preview and force its loading state. Views are built directly from null
// pointers and spoken to through TransitionRequest and the list objects. TearDown undoes this in
// reverse order.
class SetupMembers : public MenuAppTest {
protected:
    void SetUp() override {
        // Must come before the writes below: a snapshot taken after them would hand -1 back to the
        // next test instead of the real values.
        m_saved = SavedStatics();
        // With -1 in these statics the lists open on their defaults. The garage's car id is left
        // alone, since building the view overwrites it with the career's equipped id.
        CDUX_ZVGarage::s_iTrackId = CDUX_ZVGarage::s_iLapNumber = CDUX_ZVGarage::s_iWeatherCondition = -1;
        CDUX_ZVCarAward::s_iTrackId = CDUX_ZVCarAward::s_iLapNumber = CDUX_ZVCarAward::s_iWeatherCondition = -1;
        CDUX_ZVVsClockAttempMenu::s_iCarId = CDUX_ZVVsClockAttempMenu::s_iTrackId = -1;
        CDUX_ZVVsClockAttempMenu::s_iWeatherCondition = CDUX_ZVVsClockAttempMenu::s_iCarColor = -1;
        MenuAppTest::SetUp();
        // The views reach the preview through the app, so Preview() and the screens look at the
        // same car model object.
        app.backgrounds = &backgrounds;
        career = model->GetRPGSystem();
        dynasty = career->GetDynastyMode();
    }
    void TearDown() override {
        // The manager is a member of this fixture, so the app's pointer to it is dropped before
        // the base fixture is torn down.
        app.backgrounds = nullptr;
        MenuAppTest::TearDown();
        // Restored last, so that nothing the teardown does can change the statics afterwards.
        m_saved.Restore();
    }
    // The driver joins the first team of the category (category c wears paintwork c).
    void JoinTeam(int category) {
        // The paintwork tests rely on the equal numbering: after JoinTeam(3) a view's
        // GetPaintwork() is expected to be 3.
        career->GetPlayerDriver()->SetTeam(career->GetTeams()->GetTeamByCategory(category));
    }
    // Returns the career's own car object, so setting bNew through it changes what the views read,
    // and comparing pointers tells which car is equipped.
    CQW_RPG_Car* Car(int c) { return career->GetDUXCars()->GetCarOfType(c); }
    // The car the driver has now, which is separate from the id the dynasty stores. Browsing
    // changes this one alone; the tests check both to tell browsing from confirming.
    CQW_RPG_Car* Equipped() { return career->GetPlayerDriver()->GetEquipedCar(); }
    CQW_BackgroundCarModel& Preview() { return backgrounds.GetCarModelMng(); }
    // The paintwork of a racing car, the colour of any other, as the preview holds it.
    int Shown() { return Preview().bRacing ? Preview().iPaintwork : Preview().iColour; }
    // The list has to exist. The garage, for example, returns null for the colour button, so this
    // is called just for buttons that have a list.
    static int Current(const SetupView& view, int button) { return view.GetList(button)->GetCurrent(); }
    // Browsing: the car row stays current long enough to be previewed and worn.
    static void Browse(SetupView& view, int row) {
        // Making the row current is not enough: the preview and the driver follow the
        // stable-selection notice, which is given by hand on the next line because there is no
        // movie.
        view.GetList(SetupView::eCAR)->SetStartItem(row);
        view.NotifySMSelStable(SetupView::kCarListId, row, true);
    }

    CQW_BackgroundMng backgrounds;
    CQW_RPG_System* career = nullptr;
    CQW_RPG_DynastyMode* dynasty = nullptr;

private:
    SavedStatics m_saved;
};

// ---- the garage -------------------------------------------------------------------------

TEST_F(SetupMembers, GarageOpensOnTheEquippedCarOrTheNextUnlockedOne) {
    // The table below depends on these two states: car 0 must be open to start on and car 1 must
    // be locked to be skipped.
    ASSERT_TRUE(career->IsCarUnlocked(0));
    ASSERT_FALSE(career->IsCarUnlocked(1));
    struct Case {
        const char* what;
        int equipped, browsedBefore, row, driverCar;
    };
    // Read from the career instead of assumed. Searching on from locked car 1 gives car 2 if it is
    // unlocked, and otherwise wraps round to car 0.
    const bool twoUnlocked = career->IsCarUnlocked(2);
    const Case cases[] = {
        {"an unlocked equipped car", 0, 2, 0, 0},
        {"a locked equipped car: the next unlocked one", 1, 0, twoUnlocked ? 2 : 0, twoUnlocked ? 2 : 0},
    };
    for (const Case& c : cases) {
        dynasty->SetCurEquipedCarId(c.equipped);
        // Differs from the equipped id in both cases, so a garage that opened on the last browsed
        // car would fail. In the first case the static says 2 while row 0 is expected.
        CDUX_ZVGarage::s_iCarId = c.browsedBefore;
        CDUX_ZVGarage view(nullptr, nullptr);
        EXPECT_EQ(Current(view, SetupView::eCAR), c.row) << c.what;
        EXPECT_EQ(Preview().iSelectedCar, c.driverCar) << c.what;
        EXPECT_EQ(Equipped(), Car(c.driverCar)) << c.what;
        // In the second case the driver already sits in another car while the dynasty's id is
        // still 1: opening the screen replaces the car in use but not the career's stored choice.
        EXPECT_EQ(dynasty->GetCurEquipedCarId(), c.equipped) << c.what << ": only confirm writes it";
        EXPECT_EQ(CDUX_ZVGarage::s_iCarId, c.equipped) << c.what;
    }
}

TEST_F(SetupMembers, GarageHasNoColourListAndWearsTheTeamPaintwork) {
    struct Case {
        int category, paintwork;
    };
    // Category -1 means no team is joined and paintwork 0 is expected. It has to run first,
    // because JoinTeam is not undone between the cases.
    for (const Case& c : {Case{-1, 0}, Case{2, 2}, Case{3, 3}}) {
        if (c.category >= 0) JoinTeam(c.category);
        CDUX_ZVGarage view(nullptr, nullptr);
        EXPECT_EQ(view.GetList(SetupView::eCOLOR), nullptr);
        EXPECT_EQ(view.GetPaintwork(), c.paintwork) << "category " << c.category;
        // The view's own value and the one handed to the preview are checked separately, since the
        // preview keeps it in a different field for racing cars.
        EXPECT_EQ(Shown(), c.paintwork) << "category " << c.category;
    }
}

TEST_F(SetupMembers, GarageBackShowsAndEquipsTheCareersCarAgainWithoutWaiting) {
    // Without this the garage would step over locked cars, and car 2 might not be there to browse.
    career->SetAllCarsAvailable(true);
    JoinTeam(2);
    dynasty->SetCurEquipedCarId(0);
    CDUX_ZVGarage view(nullptr, nullptr);
    Browse(view, 2);
    // Browsing must already have moved both the driver and the preview to car 2; otherwise finding
    // car 0 after back would prove nothing.
    ASSERT_EQ(Equipped(), Car(2));
    ASSERT_EQ(Preview().iSelectedCar, 2);
    // The preview is loading the browsed car when back comes.
    Preview().eLoadState = PREVIEW_LOAD_CAR_WAIT;
    const CQW_ZTransitionMng::SQW_ZTransition back = Transition("PCBTN_back");
    // The first request answers 0 and is not let through yet, but its work is done within the
    // call: the checks below find car 0 shown and equipped straight away.
    EXPECT_EQ(view.TransitionRequest(&back), 0);
    EXPECT_EQ(Preview().iSelectedCar, 0);
    // Car 0 is not a racing car, so the team's 2 is now read from the preview's colour, whereas
    // for car 2 it was the paintwork.
    EXPECT_EQ(Shown(), 2);
    EXPECT_EQ(Equipped(), Car(0));
    EXPECT_EQ(dynasty->GetCurEquipedCarId(), 0);
    EXPECT_FALSE(Preview().bStopRequest) << "no exit fade";
    const CQW_ZTransitionMng::SQW_ZTransition confirm = Transition("PCBTN_confirm");
    // Once back is pending a different name gets 0 and does not replace it. Only the repeated back
    // on the next line gets 2.
    EXPECT_EQ(view.TransitionRequest(&confirm), 0) << "another name is refused";
    EXPECT_EQ(view.TransitionRequest(&back), 2) << "taken while the preview is still loading";
}

TEST_F(SetupMembers, GarageConfirmEquipsTheCarAndClearsItsNewMark) {
    career->SetAllCarsAvailable(true);
    dynasty->SetCurEquipedCarId(0);
    // Set before the view is built, so that the mark is there for confirm to clear.
    Car(2)->bNew = true;
    CDUX_ZVGarage view(nullptr, nullptr);
    Browse(view, 2);
    // Forces a busy preview, to show that the garage's confirm does not depend on it.
    Preview().eLoadState = PREVIEW_LOAD_CAR_WAIT;
    const CQW_ZTransitionMng::SQW_ZTransition confirm = Transition("PCBTN_confirm");
    EXPECT_EQ(view.TransitionRequest(&confirm), 0);
    // The career's id goes from 0 to 2 within the first call, although that call still answers 0.
    // The screen's static follows it, and the driver keeps the browsed car.
    EXPECT_EQ(dynasty->GetCurEquipedCarId(), 2);
    EXPECT_EQ(CDUX_ZVGarage::s_iCarId, 2);
    EXPECT_FALSE(Car(2)->IsNew());
    EXPECT_EQ(Equipped(), Car(2));
    EXPECT_EQ(view.TransitionRequest(&confirm), 2) << "no wait for the preview";
    // The next visit starts on the confirmed car; track, laps and weather on their defaults.
    CDUX_ZVGarage next(nullptr, nullptr);
    // The first view is still alive here. The new one finds row 2 through the career and the
    // statics, not through anything the first view holds.
    EXPECT_EQ(Current(next, SetupView::eCAR), 2);
    EXPECT_EQ(Current(next, SetupView::eTRACK), 0);
    // The default lap row is 2, unlike track and weather, which start on row 0.
    EXPECT_EQ(Current(next, SetupView::eLAP), 2);
    EXPECT_EQ(Current(next, SetupView::eWEATHER), 0);
}

TEST_F(SetupMembers, GarageCountsOnlyUnlockedNewCars) {
    // The count of 1 below depends on car 1 being locked.
    ASSERT_FALSE(career->IsCarUnlocked(1));
    // Marks cars 0 and 1 as new and clears car 2. Two cars carry the mark, but car 0 alone is also
    // unlocked, so the garage counts 1.
    for (int c = 0; c < 3; ++c) Car(c)->bNew = c < 2;
    CDUX_ZVGarage garage(nullptr, nullptr);
    EXPECT_TRUE(garage.GetCarData(0)->bNew);
    EXPECT_FALSE(garage.GetCarData(1)->bNew) << "a locked car shows no mark";
    EXPECT_EQ(garage.GetNewCount(SetupView::eCAR), 1);
    EXPECT_FALSE(garage.GetList(SetupView::eCAR)->IsNew(1));
    // The family marks every new car.
    CDUX_ZVQuickRaceMenu quick(nullptr, nullptr);
    // Same career, same marks: cars 0 and 1 both count here although car 1 is locked.
    EXPECT_EQ(quick.GetNewCount(SetupView::eCAR), 2);
}

// ---- the car award ----------------------------------------------------------------------

TEST_F(SetupMembers, AwardCarIsEventZeroOfTheNewestChampionshipAndTheSelectionStays) {
    struct Case {
        const char* what;
        bool unlock;         // Amateur Pick Up unlocked (else nothing at all)
        bool eventZero;      // its event 0 exists (races car 2)
        int expected;
    };
    const Case cases[] = {
        {"newest championship races car 2", true, true, 2},
        {"nothing unlocked", false, true, -1},
    };
    for (const Case& c : cases) {
        // Clears the unlocked events of all the season and championship pairs, so the second case
        // does not inherit what the first one unlocked.
        for (int s = 0; s < 4; ++s)
            for (int ch = 0; ch < 6; ++ch) dynasty->SetUnlockedEvents(s, ch, 0);
        if (c.unlock) {
            // Two championships are open. Pair (0, 0) has more events unlocked than (1, 1), yet
            // the award must come from (1, 1), so the number of events does not decide.
            dynasty->SetUnlockedEvents(0, 0, 2);
            dynasty->SetUnlockedEvents(1, 1, 1);
            // GetRaceByEventId looks in the current selection, so (1, 1) is selected before car 2
            // is written into its event 0.
            dynasty->SetCurSeasonType(1);
            dynasty->SetCurChampionshipType(1);
            CQW_RPG_Race* first = dynasty->GetRaceByEventId(0);
            ASSERT_NE(first, nullptr);
            first->SetCarModelId(2);
        }
        // The selection is moved off (1, 1) before the call. If AwardCarId left the selection on
        // the championship it searched, the two checks after it would see 1 instead of 0.
        dynasty->SetCurSeasonType(0);
        dynasty->SetCurChampionshipType(0);
        // With nothing unlocked the answer is -1, meaning no award car, not car 0.
        EXPECT_EQ(CDUX_ZVCarAward::AwardCarId(career), c.expected) << c.what;
        EXPECT_EQ(dynasty->GetCurSeasonType(), 0) << c.what;
        EXPECT_EQ(dynasty->GetCurChampionshipType(), 0) << c.what;
    }
}

TEST_F(SetupMembers, AwardOpensOnTheAwardCarWithPresetThreeAndConfirmEquipsOnlyTheDriver) {
    career->SetAllCarsAvailable(true);
    dynasty->SetUnlockedEvents(1, 1, 1);
    // Remembered so that writing the award race leaves the selection as it was, and so that the
    // view can be checked for leaving it alone too.
    const int season = dynasty->GetCurSeasonType(), championship = dynasty->GetCurChampionshipType();
    dynasty->SetCurSeasonType(1);
    dynasty->SetCurChampionshipType(1);
    ASSERT_NE(dynasty->GetRaceByEventId(0), nullptr);
    dynasty->GetRaceByEventId(0)->SetCarModelId(2);
    dynasty->SetCurSeasonType(season);
    dynasty->SetCurChampionshipType(championship);
    // Three different cars are in play: 0 equipped, 1 confirmed earlier, 2 the award. Opening on
    // row 2 can therefore come from the award alone.
    dynasty->SetCurEquipedCarId(0);
    CDUX_ZVCarAward::s_iCarId = 1;  // confirmed on an earlier visit
    CDUX_ZVCarAward view(nullptr, nullptr);
    EXPECT_EQ(Current(view, SetupView::eCAR), 2);
    EXPECT_EQ(Preview().iSelectedCar, 2);
    EXPECT_EQ(Preview().uiCamera, 3u);
    EXPECT_EQ(dynasty->GetCurSeasonType(), season);
    EXPECT_EQ(dynasty->GetCurChampionshipType(), championship);
    EXPECT_EQ(view.GetList(SetupView::eCOLOR), nullptr);

    // Moves off the award car, so that the confirm below has a different car to equip and the next
    // visit can show which one it opens on.
    Browse(view, 1);
    // The rows are set directly without a stable notice; confirm reads the current rows and stores
    // them for the next visit.
    view.GetList(SetupView::eTRACK)->SetStartItem(1);
    view.GetList(SetupView::eLAP)->SetStartItem(5);
    view.GetList(SetupView::eWEATHER)->SetStartItem(1);
    Preview().eLoadState = PREVIEW_LOAD_CAR_WAIT;
    const CQW_ZTransitionMng::SQW_ZTransition confirm = Transition("PCBTN_confirm");
    // The first confirm answers 0 but already asks the preview to stop and equips car 1.
    EXPECT_EQ(view.TransitionRequest(&confirm), 0);
    EXPECT_TRUE(Preview().bStopRequest) << "the family's exit fade";
    EXPECT_EQ(Equipped(), Car(1));
    // Unlike the garage's confirm, this one leaves the career's stored id at 0; only the driver
    // changes car.
    EXPECT_EQ(dynasty->GetCurEquipedCarId(), 0);
    EXPECT_EQ(view.TransitionRequest(&confirm), 0) << "held while the preview is busy";
    Preview().eLoadState = PREVIEW_LOAD_IDLE;
    // Asked again with an idle preview, the same request gets 2 and may pass. The caller has to
    // repeat it, since the earlier 0 did not let it through.
    EXPECT_EQ(view.TransitionRequest(&confirm), 2);

    // A second visit: the car comes from the award again and not from confirmed car 1, while
    // track, laps and weather come from the confirmation.
    CDUX_ZVCarAward next(nullptr, nullptr);
    EXPECT_EQ(Current(next, SetupView::eCAR), 2) << "the award car again";
    EXPECT_EQ(Current(next, SetupView::eTRACK), 1);
    EXPECT_EQ(Current(next, SetupView::eLAP), 5);
    EXPECT_EQ(Current(next, SetupView::eWEATHER), 1);
}

TEST_F(SetupMembers, AwardWithNothingUnlockedStartsAsTheFamilyDoes) {
    for (int s = 0; s < 4; ++s)
        for (int ch = 0; ch < 6; ++ch) dynasty->SetUnlockedEvents(s, ch, 0);
    // Championship 1 is selected so that a reset to 0 during the search would show up in the last
    // check.
    dynasty->SetCurSeasonType(0);
    dynasty->SetCurChampionshipType(1);
    CDUX_ZVCarAward view(nullptr, nullptr);
    // No award car leaves the static at -1, and the car list then opens on row 0.
    EXPECT_EQ(CDUX_ZVCarAward::s_iCarId, -1);
    EXPECT_EQ(Current(view, SetupView::eCAR), 0);
    EXPECT_EQ(dynasty->GetCurSeasonType(), 0);
    EXPECT_EQ(dynasty->GetCurChampionshipType(), 1);
}

// ---- the time attack ----------------------------------------------------------------------

TEST_F(SetupMembers, TimeAttackHasFourButtonsAndTheTeamPaintwork) {
    JoinTeam(3);
    CDUX_ZVVsClockAttempMenu view(nullptr, nullptr);
    EXPECT_NE(view.GetButton(SetupView::eCAR), nullptr);
    // The colour button exists without a list behind it, whereas the lap button is missing
    // together with its list.
    EXPECT_NE(view.GetButton(SetupView::eCOLOR), nullptr);
    EXPECT_EQ(view.GetList(SetupView::eCOLOR), nullptr);
    EXPECT_EQ(view.GetButton(SetupView::eLAP), nullptr);
    EXPECT_EQ(view.GetList(SetupView::eLAP), nullptr);
    EXPECT_NE(view.GetList(SetupView::eWEATHER), nullptr);
    EXPECT_EQ(view.GetPaintwork(), 3);
}

TEST_F(SetupMembers, TimeAttackBackTurnsThePreviewToTheEquippedCarAndLeavesAtOnce) {
    career->SetAllCarsAvailable(true);
    JoinTeam(1);
    // Car 1 is neither the first row nor the browsed car, so the preview can reach it only through
    // the equipped id.
    dynasty->SetCurEquipedCarId(1);
    CDUX_ZVVsClockAttempMenu view(nullptr, nullptr);
    Browse(view, 2);
    Preview().eLoadState = PREVIEW_LOAD_CAR_WAIT;
    const CQW_ZTransitionMng::SQW_ZTransition back = Transition("PCBTN_back");
    // The answer is -1 on the first request, where the garage gives 0 and then 2. No second
    // request is needed, and the loading preview does not hold it.
    EXPECT_EQ(view.TransitionRequest(&back), -1);
    EXPECT_EQ(Preview().iSelectedCar, 1);
    EXPECT_EQ(Shown(), 1);
    EXPECT_FALSE(Preview().bStopRequest) << "no fade";
    EXPECT_TRUE(view.CanMakeATransition());
    // The first back has been taken, so a repeat answers 0 and cannot start a second transition.
    EXPECT_EQ(view.TransitionRequest(&back), 0) << "a second back is refused";
}

TEST_F(SetupMembers, TimeAttackConfirmWritesTheRaceAndWaitsForTheIdlePreview) {
    career->SetAllCarsAvailable(true);
    model->SetMenuMode(CDUX_GameModel::eMM_TimeAttack);
    // The selected race is fetched once, and each case overwrites the same object.
    CQW_RPG_Race* race = dynasty->GetSelectedRace();
    ASSERT_NE(race, nullptr);
    ASSERT_TRUE(Car(2)->GetRacing());
    // The team's category lands in one of two fields. Racing car 2 with category 3 gives paintwork
    // 3 and colour 0; car 0 with category 2 gives paintwork 0 and colour 2. Weather row 0 is dry,
    // row 1 wet and row 2 random.
    struct Case {
        int car, category, weather;
        int paintwork, colour;
        bool wet;
    };
    // The random row's first draw from program start is 72: dry.
    for (const Case& c : {Case{2, 3, 1, 3, 0, true}, Case{0, 2, 0, 0, 2, false}, Case{2, 1, 2, 1, 0, false}}) {
        SCOPED_TRACE(c.car);
        // Put back for each case, so that the random row's draw in the third one does not depend
        // on earlier draws.
        CDUX_ZVVsClockAttempMenu::s_iWeatherSeed = CDUX_ZVVsClockAttempMenu::kWeatherSeed;
        JoinTeam(c.category);
        // Written first so that a confirm that touched the laps would be noticed: this screen has
        // no lap list to take a number from.
        race->SetNOfLaps(4);
        CDUX_ZVVsClockAttempMenu view(nullptr, nullptr);
        view.GetList(SetupView::eCAR)->SetStartItem(c.car);
        view.GetList(SetupView::eTRACK)->SetStartItem(1);
        view.GetList(SetupView::eWEATHER)->SetStartItem(c.weather);
        Preview().eLoadState = PREVIEW_LOAD_CAR_WAIT;
        // The preview is shared by all the cases, and the one before has left its stop request
        // set.
        Preview().bStopRequest = false;
        const CQW_ZTransitionMng::SQW_ZTransition confirm = Transition("PCBTN_confirm");
        // Before a confirm the loading preview does not matter. After it, the same question
        // answers false until the preview is idle.
        EXPECT_TRUE(view.CanMakeATransition());
        EXPECT_EQ(view.TransitionRequest(&confirm), -1);
        EXPECT_TRUE(Preview().bStopRequest);
        EXPECT_FALSE(view.CanMakeATransition()) << "the preview is still loading";
        EXPECT_EQ(view.TransitionRequest(&confirm), 0);
        Preview().eLoadState = PREVIEW_LOAD_IDLE;
        EXPECT_TRUE(view.CanMakeATransition());
        // The list row is turned into a track id through the view's data, so the race does not
        // simply get row number 1.
        EXPECT_EQ(race->GetTrackId(), view.GetTrackData(1)->iTrackId);
        EXPECT_EQ(race->GetCarModelId(), c.car);
        // The look is written to the grid slot of the player's starting position, so it has to be
        // read back from there.
        EXPECT_EQ(race->GetGridDriverPaintwork(race->GetPlayerStartingPos()), c.paintwork);
        EXPECT_EQ(race->GetGridDriverColor(race->GetPlayerStartingPos()), c.colour);
        EXPECT_EQ(race->IsWet(), c.wet);
        EXPECT_EQ(race->GetNOfLaps(), 4) << "no lap count";
        // The static keeps the category itself (3, 2, then 1), whether the car took it as
        // paintwork or as colour.
        EXPECT_EQ(CDUX_ZVVsClockAttempMenu::s_iCarColor, c.category);
    }
}

TEST_F(SetupMembers, TimeAttackDrawsItsOwnRandomWeather) {
    CDUX_ZVVsClockAttempMenu::s_iWeatherSeed = CDUX_ZVVsClockAttempMenu::kWeatherSeed;
    CDUX_ZVQuickRaceMenu::s_iWeatherSeed = CDUX_ZVQuickRaceMenu::kWeatherSeed;
    // Two draws are taken from the quick race's seed first. With a shared seed the time attack
    // would make the third draw, not the first one, 72.
    CDUX_ZVQuickRaceMenu::DrawWet();
    CDUX_ZVQuickRaceMenu::DrawWet();
    EXPECT_EQ(CDUX_ZVVsClockAttempMenu::DrawWeather(), 72);
}

TEST_F(SetupMembers, TimeAttackListsOpenOnTheLastConfirmation) {
    career->SetAllCarsAvailable(true);
    // The statics are written by hand, as a confirmed visit would leave them, and before the view
    // is built, because the lists take their start rows then.
    CDUX_ZVVsClockAttempMenu::s_iCarId = 2;
    CDUX_ZVVsClockAttempMenu::s_iTrackId = 1;
    CDUX_ZVVsClockAttempMenu::s_iWeatherCondition = 2;
    CDUX_ZVVsClockAttempMenu view(nullptr, nullptr);
    EXPECT_EQ(Current(view, SetupView::eCAR), 2);
    EXPECT_EQ(Current(view, SetupView::eTRACK), 1);
    EXPECT_EQ(Current(view, SetupView::eWEATHER), 2);
}

}  // namespace

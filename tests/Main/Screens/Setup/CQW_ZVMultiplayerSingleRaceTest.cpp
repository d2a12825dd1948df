// The two-player set-up built without its movie, over the sample career's multiplayer
// races (a two-player instant action race, a three-race "Short" tournament, a survivor
// race): where the two colour lists start (and, for a tournament, the track, lap and
// weather lists), which player's paint the preview shows as the lists open and the car
// changes, and what a confirmation writes for a single race, a survivor run and a
// tournament.
#include <gtest/gtest.h>

#include <vector>

#include "GenericLib/QWString.h"
#include "Main/Backgrounds/CQW_BackgroundMng.h"
#include "Main/Career/CQW_RPG_DUX_Cars.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_ZOSMText.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Setup/CQW_ZVMultiplayerSingleRace.h"
#include "tests/Main/Support/MenuApp.h"

using namespace MenuTest;

namespace {

// Exercises the two-player set-up view on its own, built with null arguments in place of a movie.
// A test first fixes the view's static memory and the career's selection, then constructs the
// view, since the lists take their starting rows from both at that moment. It moves rows directly
// or sends list notifications, and confirms by handing the view a transition request. Results are
// read back from the selected race, the dynasty mode's multiplayer cars, the background manager's
// preview and the same statics. That state outlives a single view, so the fixture saves and
// restores it.
typedef CQW_ZVMultiplayerSingleRace Mp;

// Isolates each test from the state that outlives a view: the remembered choices and weather seed,
// which are static, and the dynasty mode's selection and multiplayer flag.
class MultiplayerSetup : public MenuAppTest {
protected:
    void SetUp() override {
        // The first six values stand in the order of Remember's parameters, because TearDown
        // passes them back by index. The seed comes last and is restored separately.
        m_saved = {Mp::s_iCarId,      Mp::s_iCarTeamCategory,   Mp::s_iCarTeamCategory2, Mp::s_iTrackId,
                   Mp::s_iLapNumber, Mp::s_iWeatherCondition, Mp::s_iWeatherSeed};
        // With -1 everywhere nothing is remembered, so a list starts on its default unless the
        // test asks for something else.
        Remember(-1, -1, -1, -1, -1, -1);
        MenuAppTest::SetUp();
        // The view's preview changes land in the fixture's own manager, where the tests can read
        // them. TearDown clears the pointer again, since the manager goes away with the fixture.
        app.backgrounds = &backgrounds;
        career = model->GetRPGSystem();
        dynasty = career->GetDynastyMode();
        m_savedSelection = dynasty->GetSelection();
        career->SetAllCarsAvailable(true);
    }
    void TearDown() override {
        // The selection and the mode flag are put back before the base class tears down, while the
        // career pointers obtained after its SetUp are still in use.
        dynasty->GetSelection() = m_savedSelection;
        dynasty->SetMultiplayerMode(false);
        app.backgrounds = nullptr;
        MenuAppTest::TearDown();
        Remember(m_saved[0], m_saved[1], m_saved[2], m_saved[3], m_saved[4], m_saved[5]);
        Mp::s_iWeatherSeed = m_saved[6];
    }
    static void Remember(int car, int category, int category2, int track, int laps, int weather) {
        Mp::s_iCarId = car;
        Mp::s_iCarTeamCategory = category;
        Mp::s_iCarTeamCategory2 = category2;
        Mp::s_iTrackId = track;
        Mp::s_iLapNumber = laps;
        Mp::s_iWeatherCondition = weather;
    }
    // The multiplayer menu's choice of what the screen sets up.
    void Select(CDUX_GameModel::EMenuMode menuMode, int raceMode) {
        // The tournament type and event go back to 0 on each call, so a test that needs another
        // value must set it after Select and before it builds the view.
        model->SetMenuMode(menuMode);
        dynasty->GetSelection().iMode = raceMode;
        dynasty->GetSelection().iTournamentType = 0;
        dynasty->GetSelection().iEventId = 0;
    }
    // Sends the confirm button's request straight to the view, with no flow or player involved. A
    // result of 0 together with the exiting state is what an accepted confirmation looks like
    // here, and callers check the written values right after it.
    static void Confirm(Mp& view) {
        CQW_ZTransitionMng::SQW_ZTransition t;
        t.Set("PCBTN_confirm", CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
        EXPECT_EQ(view.TransitionRequest(&t), 0);
        EXPECT_TRUE(view.IsExiting());
    }

    CQW_BackgroundMng backgrounds;
    CQW_RPG_System* career = nullptr;
    CQW_RPG_DynastyMode* dynasty = nullptr;

private:
    std::vector<int> m_saved;
    CQW_RPG_DynastyMode::SSelection m_savedSelection;
};

TEST_F(MultiplayerSetup, ColourListsStartOnTheirPlayersRememberedPaintOnlyWithTheRememberedCar) {
    struct Case {
        const char* what;
        int car, category, category2;
        int row1, row2;
    };
    // A case gives the remembered car and categories, then the rows expected for the two colour
    // lists. In the last one car 7 is not on offer, so categories 2 and 3 are dropped and both
    // lists fall back to row 0.
    const Case cases[] = {
        {"fresh: category 0's paintwork for both", -1, -1, -1, 0, 0},
        {"car 0 confirmed with categories 2 and 3", 0, 2, 3, 2, 3},
        {"confirmed with a car no longer offered: both on category 0", 7, 2, 3, 0, 0},
    };
    for (const Case& c : cases) {
        Select(CDUX_GameModel::EMenuMode(0x900), CQW_RPG_Race::eInstantAction);
        // Cleared on each pass so that the flag found set afterwards can only come from building
        // the view.
        dynasty->SetMultiplayerMode(false);
        Remember(c.car, c.category, c.category2, -1, -1, -1);
        Mp view(nullptr, nullptr);
        EXPECT_TRUE(dynasty->IsMultiplayerMode()) << c.what;
        ASSERT_EQ(view.GetNOfButtons(), 6);
        EXPECT_EQ(view.GetList(Mp::eCOLOR)->GetCurrent(), c.row1) << c.what;
        // The second player's colours sit in the eEXTRA list; eCOLOR belongs to the first player.
        EXPECT_EQ(view.GetList(Mp::eEXTRA)->GetCurrent(), c.row2) << c.what;
        EXPECT_EQ(view.GetPlayerPaintwork(0), Mp::GetColorByTeamCategory(c.row1)) << c.what;
        EXPECT_EQ(view.GetPlayerPaintwork(1), Mp::GetColorByTeamCategory(c.row2)) << c.what;
        // Car 0 (a road car) is previewed in the first player's paint.
        EXPECT_EQ(backgrounds.GetCarModelMng().iColour, view.GetPlayerPaintwork(0)) << c.what;
        EXPECT_EQ(backgrounds.GetCarModelMng().iPaintworkVariant, 0) << c.what;
    }
}

TEST_F(MultiplayerSetup, ThePreviewShowsThePaintOfThePlayerWhoseListOpensAndTheFirstPlayersOnACarChange) {
    Select(CDUX_GameModel::EMenuMode(0x900), CQW_RPG_Race::eInstantAction);
    // The players get different categories, 1 and 3, so the preview's colour alone tells whose
    // paint is shown.
    Remember(0, 1, 3, -1, -1, -1);
    Mp view(nullptr, nullptr);
    CQW_BackgroundCarModel& preview = backgrounds.GetCarModelMng();
    // The checks on iColour below rely on car 0 being a road car, as the paint of a racing car is
    // carried by the paintwork instead.
    ASSERT_FALSE(career->GetDUXCars()->GetCarOfType(0)->GetRacing());

    view.NotifySMOpen(Mp::kColor2ListId, 3, true);
    EXPECT_EQ(preview.iColour, 3);
    EXPECT_EQ(preview.iPaintworkVariant, 1);
    // A second player's row current long enough becomes that player's paint.
    view.NotifySMSelStable(Mp::kColor2ListId, 2, true);
    EXPECT_EQ(view.GetPlayerPaintwork(1), 2);
    // Settling on a row in the second list must leave the first player's paint at 1.
    EXPECT_EQ(view.GetPlayerPaintwork(0), 1);
    EXPECT_EQ(preview.iColour, 2);
    EXPECT_EQ(preview.iPaintworkVariant, 1);
    view.NotifySMClose(Mp::kColor2ListId, 2, true);

    view.NotifySMOpen(Mp::kColorListId, 1, true);
    EXPECT_EQ(preview.iColour, 1);
    EXPECT_EQ(preview.iPaintworkVariant, 0);
    view.NotifySMClose(Mp::kColorListId, 1, true);

    // Opening and closing the second list once more leaves the preview on variant 1. Without this
    // step it would already show the first player's paint, and the car change below would prove
    // nothing.
    view.NotifySMOpen(Mp::kColor2ListId, 2, true);
    view.NotifySMClose(Mp::kColor2ListId, 2, true);
    ASSERT_EQ(preview.iPaintworkVariant, 1);
    view.NotifySMSelStable(Mp::kCarListId, 1, true);
    EXPECT_EQ(preview.iSelectedCar, 1);
    EXPECT_EQ(preview.iColour, 1) << "the first player's paint";
    EXPECT_EQ(preview.iPaintworkVariant, 0);
}

TEST_F(MultiplayerSetup, ASingleRaceConfirmWritesBothPlayersLooksByTheRacingFlag) {
    ASSERT_TRUE(career->GetDUXCars()->GetCarOfType(2)->GetRacing());
    struct Case {
        int car;
        bool racing;
    };
    // The same rows are confirmed with a racing and a road car. For the first player's row 3, car
    // 2 gives iPaintwork 3 and iColor 0, while car 1 gives iPaintwork 0 and iColor 3.
    for (const Case& c : {Case{2, true}, Case{1, false}}) {
        SCOPED_TRACE(c.car);
        Select(CDUX_GameModel::EMenuMode(0x900), CQW_RPG_Race::eInstantAction);
        CQW_RPG_Race* race = dynasty->GetSelectedRace();
        ASSERT_NE(race, nullptr);
        // Both players' choices are read by index below, so the race needs at least two human
        // drivers.
        ASSERT_GE(race->GetNOfHumanDrivers(), 2);
        Mp view(nullptr, nullptr);
        // Rows are set without any notification to the view, so the confirmation has to take the
        // choices from the lists themselves.
        view.GetList(Mp::eCAR)->SetStartItem(c.car);
        view.GetList(Mp::eCOLOR)->SetStartItem(3);
        view.GetList(Mp::eEXTRA)->SetStartItem(2);
        view.GetList(Mp::eTRACK)->SetStartItem(1);
        view.GetList(Mp::eLAP)->SetStartItem(6);
        view.GetList(Mp::eWEATHER)->SetStartItem(1);
        Confirm(view);
        EXPECT_EQ(race->GetCarModelId(), c.car);
        EXPECT_EQ(race->GetTrackId(), view.GetTrackData(1)->iTrackId);
        // Lap rows count from 0, so row 6 means 7 laps.
        EXPECT_EQ(race->GetNOfLaps(), 7);
        EXPECT_TRUE(race->IsWet());
        EXPECT_EQ(race->GetHumanCarChoice(0).iPaintwork, c.racing ? 3 : 0);
        EXPECT_EQ(race->GetHumanCarChoice(0).iColor, c.racing ? 0 : 3);
        EXPECT_EQ(race->GetHumanCarChoice(1).iPaintwork, c.racing ? 2 : 0);
        EXPECT_EQ(race->GetHumanCarChoice(1).iColor, c.racing ? 0 : 2);
        EXPECT_EQ(Mp::s_iCarTeamCategory, 3);
        EXPECT_EQ(Mp::s_iCarTeamCategory2, 2);
    }
}

TEST_F(MultiplayerSetup, ASurvivorConfirmWithoutItsRaceWritesNothingAndStillLeaves) {
    Select(CDUX_GameModel::EMenuMode(0x806), CQW_RPG_Race::eSurvivor);
    // An event past the last survivor race selects none.
    dynasty->GetSelection().iEventId = dynasty->GetCurNOfEvents();
    ASSERT_EQ(dynasty->GetSelectedRace(), nullptr);
    Mp view(nullptr, nullptr);
    view.GetList(Mp::eLAP)->SetStartItem(4);
    Confirm(view);
    // The screen's own memory is still updated when there is no race to write to: row 4 is kept as
    // 5 laps, where SetUp had left -1.
    EXPECT_EQ(Mp::s_iLapNumber, 5);
}

TEST_F(MultiplayerSetup, ATournamentConfirmStartsTheTournamentWithTheCarAndBothPaintsAndKeepsItsRaces) {
    Select(CDUX_GameModel::EMenuMode(0x807), CQW_RPG_Race::eTournament);
    CQW_RPG_Race* first = dynasty->GetRaceByEventId(0);
    CQW_RPG_Race* second = dynasty->GetRaceByEventId(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The races' own settings are noted before the view exists, to be compared after the
    // confirmation.
    const int track = first->GetTrackId();
    const int laps = first->GetNOfLaps();
    const bool wet = first->IsWet();
    const int track2 = second->GetTrackId();
    // Starting from event 2 makes the return to event 0 visible; Select had already left it at 0.
    dynasty->GetSelection().iEventId = 2;

    Mp view(nullptr, nullptr);
    view.GetList(Mp::eCAR)->SetStartItem(2);
    view.GetList(Mp::eCOLOR)->SetStartItem(1);
    view.GetList(Mp::eEXTRA)->SetStartItem(3);
    view.GetList(Mp::eTRACK)->SetStartItem(1);
    view.GetList(Mp::eLAP)->SetStartItem(8);
    view.GetList(Mp::eWEATHER)->SetStartItem(1);
    Confirm(view);

    EXPECT_EQ(dynasty->GetSelection().iEventId, 0) << "the tournament starts on its first race";
    EXPECT_EQ(dynasty->GetMultiplayerCars().iCarId, 2);
    EXPECT_EQ(dynasty->GetMultiplayerCars().aoPlayers[0].iPaintwork, 1);
    EXPECT_EQ(dynasty->GetMultiplayerCars().aoPlayers[1].iPaintwork, 3);
    EXPECT_EQ(dynasty->GetMultiplayerCars().aoPlayers[0].iColor, 0);
    // Car 2 and both paints reach the first race as part of the confirmation, not only the shared
    // multiplayer cars.
    EXPECT_EQ(first->GetCarModelId(), 2);
    EXPECT_EQ(first->GetHumanCarChoice(0).iPaintwork, 1);
    EXPECT_EQ(first->GetHumanCarChoice(1).iPaintwork, 3);
    // The tournament's races keep their tracks, laps and weather; the screen remembers its own.
    EXPECT_EQ(first->GetTrackId(), track);
    EXPECT_EQ(first->GetNOfLaps(), laps);
    EXPECT_EQ(first->IsWet(), wet);
    EXPECT_EQ(second->GetTrackId(), track2);
    EXPECT_EQ(Mp::s_iLapNumber, 9);
    EXPECT_EQ(Mp::s_iWeatherCondition, 1);
    EXPECT_EQ(Mp::s_iTrackId, view.GetTrackData(1)->iTrackId);
}

TEST_F(MultiplayerSetup, ATournamentOpensOnItsFirstRacesTrackLapsAndWeatherNotTheLastSingleRaces) {
    // Every track is opened up so that the list can offer both the first race's track and a
    // different one to remember.
    career->SetAllTracksAvailable(true);
    struct Case {
        const char* what;
        int tournamentType;
    } const kCases[] = {{"Short", 0}, {"Medium", 1}, {"Long", 2}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Select(CDUX_GameModel::EMenuMode(0x807), CQW_RPG_Race::eTournament);
        dynasty->GetSelection().iTournamentType = c.tournamentType;
        const CQW_RPG_Race* first = dynasty->GetRaceByEventId(0);
        ASSERT_NE(first, nullptr);
        // The last single race set up on another track, with other laps and weather.
        Mp view0(nullptr, nullptr);
        int otherTrack = -1;
        // Keeps the last listed track that differs from the first race's; -1 survives if there is
        // none, and the assertion below then stops the test.
        for (int i = 0; i < view0.GetNOfTracks(); ++i)
            if (view0.GetTrackData(i)->iTrackId != first->GetTrackId()) otherTrack = view0.GetTrackData(i)->iTrackId;
        ASSERT_GE(otherTrack, 0);
        // Each remembered value is made to differ from the race's: 9 laps, or 8 if the race itself
        // has 9, and the opposite weather. A list that matches the race therefore cannot have got
        // its row from the memory.
        Remember(-1, -1, -1, otherTrack, first->GetNOfLaps() == 9 ? 8 : 9, first->IsWet() ? 0 : 1);

        Mp view(nullptr, nullptr);
        EXPECT_EQ(view.GetTrackData(view.GetList(Mp::eTRACK)->GetCurrent())->iTrackId, first->GetTrackId());
        const CDUX_ZOSMText* laps = view.GetList(Mp::eLAP);
        // The lap count is parsed from the row's text, so the check covers what the player reads
        // and not just the row number.
        EXPECT_EQ(QWatoi(laps->GetText(0, static_cast<unsigned int>(laps->GetCurrent()))), first->GetNOfLaps());
        EXPECT_EQ(view.GetList(Mp::eWEATHER)->GetCurrent(), first->IsWet() ? 1 : 0);
    }
    // A single race still opens on what was last confirmed.
    Select(CDUX_GameModel::EMenuMode(0x900), CQW_RPG_Race::eInstantAction);
    Mp single(nullptr, nullptr);
    EXPECT_EQ(single.GetTrackData(single.GetList(Mp::eTRACK)->GetCurrent())->iTrackId, Mp::s_iTrackId);
    // Laps are remembered as a count and rows start at 0, so 9 remembered laps open on row 8.
    EXPECT_EQ(single.GetList(Mp::eLAP)->GetCurrent(), Mp::s_iLapNumber - 1);
    EXPECT_EQ(single.GetList(Mp::eWEATHER)->GetCurrent(), Mp::s_iWeatherCondition);
}

TEST_F(MultiplayerSetup, ATournamentTypeWithoutRacesIsNotStarted) {
    Select(CDUX_GameModel::EMenuMode(0x807), CQW_RPG_Race::eTournament);
    // Type 5 has no races, which the assertion below confirms before the test depends on it.
    dynasty->GetSelection().iTournamentType = 5;
    dynasty->GetSelection().iEventId = 1;
    ASSERT_EQ(dynasty->GetRaceByEventId(0), nullptr);
    const int car = dynasty->GetMultiplayerCars().iCarId;
    Mp view(nullptr, nullptr);
    // Picks a car other than the stored one, 1 if that is 2 and otherwise 2, so an unwanted write
    // would show.
    view.GetList(Mp::eCAR)->SetStartItem(car == 2 ? 1 : 2);
    Confirm(view);
    EXPECT_EQ(dynasty->GetMultiplayerCars().iCarId, car);
    // The event stays at 1, whereas a started tournament would have moved it to 0.
    EXPECT_EQ(dynasty->GetSelection().iEventId, 1);
}

TEST_F(MultiplayerSetup, TheRandomWeatherDrawsFromTheScreensOwnGenerator) {
    // A fixed seed makes the draws repeatable. It is set once, outside the loop, so the sequence
    // runs on from one view to the next.
    Mp::s_iWeatherSeed = Mp::kWeatherSeed;
    std::vector<bool> wet;
    for (int i = 0; i < 4; ++i) {
        Select(CDUX_GameModel::EMenuMode(0x900), CQW_RPG_Race::eInstantAction);
        // Must be set before the view is built, as the weather list takes its starting row from
        // it; row 2 is the random choice.
        Mp::s_iWeatherCondition = 2;
        Mp view(nullptr, nullptr);
        Confirm(view);
        wet.push_back(dynasty->GetSelectedRace()->IsWet());
    }
    // These four results belong to kWeatherSeed and to this exact run of confirmations. A change
    // to the generator, the seed or the number of draws can alter them.
    EXPECT_EQ(wet, (std::vector<bool>{false, false, false, true}));
}

}  // namespace

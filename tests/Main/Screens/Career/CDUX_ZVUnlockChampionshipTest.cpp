// The championship-unlocked screen from the sample disc: the events of the
// newest unlocked season's highest championship (extra Rookie Suv races read
// into the sample career for the longer championships), the rows past the
// events hidden with their glue groups off, the new marks beside the cars and
// tracks the last unlock made new, the heading from the current season, and A
// reaching the flow as "PCBTN_confirm".
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Main/Career/CQW_RPG_DUX_Cars.h"
#include "Main/Career/CQW_RPG_DUX_Tracks.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Career/CDUX_ZVUnlockChampionship.h"
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"
#include "tests/Main/Screens/Career/CareerScreenRig.h"

using namespace MenuTest;

namespace {

// Rookie Suv races after the sample's two, on the reversed oval with the
// pick-up, wet.
std::string ExtraRookieSuvRaces(int n) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Races>\n";
    for (int i = 0; i < n; ++i)
        xml += "  <Extra_" + std::to_string(i) +
               " Name=\"Extra\" DynastyMode=\"Season\">\n"
               "    "
               "<Season>Rookie</Season><Championship>Suv</"
               "Championship><AccessLevel>0</AccessLevel>\n"
               "    <NOfOpponents>7</NOfOpponents><OpponentsLevel>1</OpponentsLevel>\n"
               "    "
               "<CarModel>TestPickUp</CarModel><Track>OvalReverse</Track><NOfLaps>" +
               std::to_string(5 + i) +
               "</NOfLaps>\n"
               "    <RaceNameKey>RACES</RaceNameKey><RaceNameRow>" +
               std::to_string(20 + i) +
               "</RaceNameRow>\n"
               "    <Multiplayer>no</Multiplayer><WetCondition>yes</WetCondition>\n"
               "  </Extra_" +
               std::to_string(i) + ">\n";
    return xml + "</Races>\n";
}

class UnlockChampionship : public CareerScreenRig {
protected:
    // The rig over the sample disc with nothing unlocked.
    void Start() {
        StartRig();
        career = model->GetRPGSystem();
        dynasty = career->GetDynastyMode();
        for (int s = 0; s < CQW_RPG_DynastyMode::kNSeasons; ++s)
            for (int c = 0; c < CQW_RPG_DynastyMode::kNChampionships; ++c) dynasty->SetUnlockedEvents(s, c, 0);
    }
    // Rookie Suv with the sample's two races and extra ones after them.
    void AddRookieSuvRaces(int extra) {
        Serve("Data\\ExtraRaces.xml", ExtraRookieSuvRaces(extra));
        ASSERT_TRUE(dynasty->LoadFromXML("Data\\ExtraRaces.xml", career->GetPlayerDriver(), career->GetOpponents(),
                                         career->GetDUXCars(), career->GetDUXItems(), career->GetTrophies(),
                                         career->GetTracks(), career->GetAccomplishments()));
    }
    void Open() { ASSERT_NE(view = OpenScreen<CDUX_ZVUnlockChampionship>("Menu\\unlock_award.vxf"), nullptr); }
    // The object of that name inside event row n (1 to 5).
    CQW_ZPlacedObj* InRow(int n, const char* name) {
        CQW_ZPlacedObj* row = Find(movie, ("MOV_event" + std::to_string(n)).c_str());
        return row ? Find(row->GetFirstChild(), name) : nullptr;
    }
    // The first extra race: Rookie Suv's third event.
    CQW_RPG_Race* ExtraRace() { return dynasty->GetRaceByModeAndEventId(CQW_RPG_Race::eSeason, 0, 0, 0, 0, 2); }
    CQW_ZPlacedObj* MarkInRow(int n, const char* clip, const char* name) {
        CQW_ZPlacedObj* mark = InRow(n, clip);
        return mark ? Find(mark->GetFirstChild(), name) : nullptr;
    }
    std::string Text(CQW_ZPlacedObj* obj) { return TextOf(obj); }
    CQW_RPG_System* career = nullptr;
    CQW_RPG_DynastyMode* dynasty = nullptr;
    CDUX_ZVUnlockChampionship* view = nullptr;
};

struct RowsCase {
    int extraRaces;
    int shown;
};

TEST_F(UnlockChampionship, RowsFollowTheChampionshipUpToFive) {
    const RowsCase cases[] = {{1, 3}, {5, 5}};
    for (const RowsCase& c : cases) {
        SCOPED_TRACE(c.extraRaces);
        Start();
        AddRookieSuvRaces(c.extraRaces);
        dynasty->SetUnlockedEvents(0, 0, 1);
        Open();
        ASSERT_EQ(view->GetNOfEvents(), c.shown);
        for (int n = 1; n <= CDUX_ZVUnlockChampionship::kEvents; ++n) {
            SCOPED_TRACE(n);
            const bool shown = n <= c.shown;
            CQW_ZCallbackInterface* rowInterface = view->GetEventButton(n - 1)->GetCBInterface(-1);
            ASSERT_NE(rowInterface, nullptr);
            ASSERT_NE(rowInterface->GetCallbackObj(), nullptr);
            EXPECT_EQ(rowInterface->GetCallbackObj()->IsEnabled(), shown);
            // A hidden row's glue groups stay off: the marks keep their places.
            EXPECT_EQ(view->GetCarGroup(n - 1).IsEnabled(), shown);
            EXPECT_FALSE(view->GetTrackGroup(n - 1).IsEnabled());
        }
        EXPECT_EQ(Text(InRow(1, "TXT_event")), "Rookie Suv 1");
        EXPECT_EQ(Text(InRow(3, "TXT_event")),
                  "First Steps");  // the first extra race's row 20
        EXPECT_EQ(Text(InRow(3, "TXT_lap")), "5");
        EXPECT_EQ(Text(InRow(3, "TXT_weather")), "Wet");
        EXPECT_EQ(Text(InRow(1, "TXT_weather")), "Dry");
        EXPECT_EQ(Text(InRow(3, "TXT_track_1")), "Oval Reverse");
        EXPECT_EQ(Text(InRow(3, "TXT_track_2")),
                  "Sample disc");  // the track's key at row 2, as the ghost screens show it
        TearDown();
    }
}

TEST_F(UnlockChampionship, CarNameIsTheRowAfterItsNameRow) {
    Start();
    AddRookieSuvRaces(1);
    dynasty->SetUnlockedEvents(0, 0, 1);
    Open();
    const CQW_RPG_Car* pickUp = career->GetDUXCars()->GetCarOfType(ExtraRace()->GetCarModelId());
    ASSERT_EQ(pickUp->GetCarNameRow(), 0);
    EXPECT_EQ(Text(InRow(3, "TXT_car_1")), "Test Suv Sport");  // the car's own key, row 1: its list line
    EXPECT_EQ(Text(InRow(3, "TXT_car_2")), "Ridge Motors");  // the brand every screen names
    EXPECT_EQ(view->GetRecord(2).aoTexts[CDUX_ZVUnlockChampionship::eCAR_NAME].m_usRow, 1);
}

TEST_F(UnlockChampionship, NewMarksOnlyBesideCarsAndTracksJustUnlocked) {
    Start();
    AddRookieSuvRaces(1);
    dynasty->SetUnlockedEvents(0, 0, 1);
    // The extra race's pick-up and reversed oval were just unlocked; the sample
    // races' car and track only carry the older new flag.
    CQW_RPG_Race* extra = ExtraRace();
    ASSERT_NE(extra, nullptr);
    career->GetDUXCars()->GetCarOfType(extra->GetCarModelId())->bJustNew = true;
    career->GetTracks()->GetTrack(extra->GetTrackId())->bJustNew = true;
    CQW_RPG_Race* first = dynasty->GetCareerRace(0);
    career->GetDUXCars()->GetCarOfType(first->GetCarModelId())->bNew = true;
    career->GetTracks()->GetTrack(first->GetTrackId())->bNew = true;
    Open();
    // Rookie Suv 2 runs on the reversed oval too; its car is the first race's.
    const bool carNew[] = {false, false, true};
    const bool trackNew[] = {false, true, true};
    for (const char* name : {"IMG_new_obj", "IMG_new_ob_2"}) {
        SCOPED_TRACE(name);
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(n);
            CQW_ZPlacedObj* car = MarkInRow(n, "MOV_new_car", name);
            CQW_ZPlacedObj* track = MarkInRow(n, "MOV_new_track", name);
            ASSERT_NE(car, nullptr);
            ASSERT_NE(track, nullptr);
            EXPECT_EQ(car->IsEnabled(), carNew[n - 1]);
            EXPECT_EQ(track->IsEnabled(), trackNew[n - 1]);
        }
    }
}

TEST_F(UnlockChampionship, CarMarkFollowsTheCarNameAndTheTrackMarkStays) {
    Start();
    AddRookieSuvRaces(1);
    dynasty->SetUnlockedEvents(0, 0, 1);
    Open();
    CQW_ZPlacedObj* name = InRow(1, "TXT_car_1");
    CQW_ZPlacedObj* carTag = MarkInRow(1, "MOV_new_car", "IMG_new_ob_2");
    CQW_ZPlacedObj* trackTag = MarkInRow(1, "MOV_new_track", "IMG_new_ob_2");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(carTag, nullptr);
    ASSERT_NE(trackTag, nullptr);
    // The tag sits the group's gap (5) after the end of the car's name; the
    // track's tag keeps the movie's place, 14 into its clip.
    const float nameEnd = CQW_ZOGluedShape2Text::CalculateStartingX(name);
    EXPECT_GT(nameEnd, 0.0f);
    EXPECT_FLOAT_EQ(carTag->GetTransformRec().m[3][0], nameEnd + 5.0f);
    EXPECT_FLOAT_EQ(trackTag->GetTransformRec().m[3][0], InRow(1, "MOV_new_track")->GetTransformRec().m[3][0] + 14.0f);
}

TEST_F(UnlockChampionship, HeadingFromTheCurrentSeasonEventsFromTheNewest) {
    Start();
    dynasty->SetUnlockedEvents(0, 0, 2);
    dynasty->SetUnlockedEvents(0, 1, 1);
    dynasty->SetUnlockedEvents(1, 0, 1);
    dynasty->SetCurSeasonType(0);
    dynasty->SetCurChampionshipType(0);
    Open();
    EXPECT_EQ(Text(Find(movie, "TXT_ch_name")), "PICK UP");
    EXPECT_EQ(Text(Find(movie, "TXT_msg2")), "NEW CHAMPIONSHIP UNLOCKED");
    ASSERT_EQ(view->GetNOfEvents(), 2);
    EXPECT_EQ(Text(InRow(1, "TXT_event")), "Amateur Suv 1");
    EXPECT_EQ(Text(InRow(2, "TXT_event")), "Amateur Suv 2");
    // The lookups' selection is given back.
    EXPECT_EQ(dynasty->GetCurSeasonType(), 0);
    EXPECT_EQ(dynasty->GetCurChampionshipType(), 0);
}

TEST_F(UnlockChampionship, NothingUnlockedShowsNoRowsAndAnEmptyName) {
    Start();
    dynasty->SetCurSeasonType(2);
    Open();
    EXPECT_EQ(view->GetNOfEvents(), 0);
    EXPECT_EQ(Text(Find(movie, "TXT_ch_name")), "");
    for (int n = 1; n <= CDUX_ZVUnlockChampionship::kEvents; ++n)
        EXPECT_FALSE(view->GetEventButton(n - 1)->GetCBInterface(-1)->GetCallbackObj()->IsEnabled()) << n;
}

TEST_F(UnlockChampionship, AReachesTheFlowAsConfirm) {
    Start();
    dynasty->SetUnlockedEvents(0, 0, 1);
    Open();
    EXPECT_TRUE(PressAConfirms());
}

}  // namespace

// The season overview from the sample disc over seasons the test lays out: the
// championship buttons' looks (open, unavailable, locked, hidden) and the exit label, the
// events' medals and locks, the row medals around the selection, the info texts and
// descriptions, confirming an event (held while the car preview loads) or a head
// (refused), a row pressed under an unavailable championship, and the new season's mark
// used up only once the season's team is chosen.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/FrontEnd/CDUX_ZOSMText.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Career/CDUX_ZVSeasonOverview.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Views/CQW_ZTransitionMng.h"
#include "tests/Main/Screens/Career/CareerRaces.h"
#include "tests/Main/Screens/Career/CareerScreenRig.h"

using namespace MenuTest;

namespace {

typedef CDUX_ZVSeasonOverview Season;
typedef CDUX_ZOAbsMultiStatBtn Btn;

// Rookie: "Suv" four events (two open), "Pick Up" two (locked), "Racing Suv" three (open,
// but the equipped car is an SUV), "Hidden" one (open).
const std::vector<SFixtureRace> kSeason = {
    {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, "TestPickUp"}, {0, 0, 1, "TestPickUp"},
    {0, 0, 2, "TestRacingSuv"}, {0, 0, 2, "TestRacingSuv"}, {0, 0, 2, "TestRacingSuv"}, {0, 0, 5},
};

class SeasonOverview : public CareerScreenRig {
protected:
    void Start(const std::vector<SFixtureRace>& races, const std::vector<int>& unlocked) {
        Serve("DATA\\Races.xml", CareerRacesXml(races));
        StartRig();
        flow.AddTransition("screen", "PCBTN_back", "after");
        flow.AddTransition("screen", "NO_CHAMP", "after");
        career = model->GetRPGSystem();
        driver = career->GetPlayerDriver();
        dynasty = career->GetDynastyMode();
        dynasty->GetSelection().iMode = 0;
        dynasty->SetCurSeasonType(0);
        for (int c = 0; c < static_cast<int>(unlocked.size()); ++c) dynasty->SetUnlockedEvents(0, c, unlocked[c]);
        // An SUV equipped.
        for (int id = 0; id < career->GetDUXCars()->GetNOfCars(); ++id)
            if (career->GetDUXCars()->GetCarOfType(id)->iCategory == CQW_RPG_Car::eCategorySuv) {
                dynasty->SetCurEquipedCarId(id);
                break;
            }
    }
    void StartSeason() { Start(kSeason, {2, 0, 3, 0, 0, 1}); }
    void Open() {
        ASSERT_NE(view = OpenScreen<Season>("Menu\\season_overview_2.vxf"), nullptr);
        Step(2);
    }
    std::string Shown(const char* name) { return TextOf(Find(movie, name)); }
    std::string Movie(const char* key, int row) { return Narrow(CDUX_ZView::GetMovieString(movie, key, row)); }
    void Focus(const char* name) {
        movie->GetNavigationMng()->SetObjWithFocus(dynamic_cast<CQW_ZNavigationObj*>(Find(movie, name)));
        Step();
    }
    // The selection of championship slot's sub-menu rests on the event.
    void Select(int slot, int event) {
        view->NotifySMSelChange(Season::kFirstSubMenuId + slot, event, true);
        Step();
    }
    bool Logged(const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); }
    void Press(const char* button) {
        Next(std::string("remote0 hold ") + button);
        Step();
        Next("remote0 hold none");
        Step();
    }
    template <class F>
    bool StepUntil(F done) {
        for (int i = 0; i < 40 && !done(); ++i) Step();
        return done();
    }
    int QueuedNoChamp() {
        const CQW_ZTransitionMng* transitions = movie->GetTransitionMng();
        int n = 0;
        for (unsigned int i = 0; i < CQW_ZTransitionMng::kSlots; ++i) {
            const CQW_ZTransitionMng::SQW_ZTransition& slot = transitions->GetSlot(i);
            if (slot.bActive && std::string(slot.szName) == "NO_CHAMP" &&
                slot.ePriority == CQW_ZTransitionMng::ePRIORITY_VIEW_HIGH)
                ++n;
        }
        return n;
    }
    int Request(const char* name) {
        CQW_ZTransitionMng::SQW_ZTransition t;
        t.Set(name, CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
        return view->TransitionRequest(&t);
    }

    CQW_RPG_System* career = nullptr;
    CQW_RPG_Driver* driver = nullptr;
    CQW_RPG_DynastyMode* dynasty = nullptr;
    Season* view = nullptr;
};

TEST(SeasonOverviewRows, RowMedalsWrapAroundTheSelection) {
    const struct {
        int row, selected, events, event;
    } cases[] = {
        {0, 0, 4, 3}, {1, 0, 4, 0}, {5, 0, 4, 0}, {0, 2, 4, 1}, {0, 0, 1, 0}, {3, 0, 3, 2}, {0, 0, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Season::RowEvent(c.row, c.selected, c.events), c.event) << c.row << " " << c.selected << " " << c.events;
}

TEST(SeasonOverviewRows, InfoTextsAreCutToTheirRoom) {
    std::vector<QWchar> longText(300, u'x');
    longText.back() = 0;
    QWchar info[Season::kInfoSize + 1];
    info[Season::kInfoSize] = u'!';
    Season::CopyInfo(info, longText.data());
    EXPECT_EQ(info[Season::kInfoSize - 1], 0);
    EXPECT_EQ(info[Season::kInfoSize - 2], u'x');
    EXPECT_EQ(info[Season::kInfoSize], u'!');
}

TEST_F(SeasonOverview, ButtonsShowOpenUnavailableLockedOrNothing) {
    StartSeason();
    Open();
    EXPECT_EQ(view->GetNOfChampionships(), 4);
    const Btn::EState states[] = {Btn::eSTATE_0, Btn::eSTATE_2, Btn::eSTATE_1, Btn::eSTATE_1};
    for (int s = 0; s < 4; ++s) EXPECT_EQ(view->GetChampButton(s)->GetStatus(), states[s]) << s;
    EXPECT_EQ(view->GetChampionship(3).iType, 5);
    EXPECT_TRUE(Find(movie, "BTN_champ2_lock")->IsEnabled());
    EXPECT_FALSE(Find(movie, "BTN_champ2")->IsEnabled());
    for (const char* look : {"BTN_champ5", "BTN_champ5_dis", "BTN_champ5_lock"}) EXPECT_FALSE(Find(movie, look)->IsEnabled()) << look;
    EXPECT_EQ(view->GetIndex(), 1);
}

TEST_F(SeasonOverview, FiveChampionshipsAtMostAndTheSecondExit) {
    Start({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}, {0, 0, 5}}, {1, 1, 1, 1, 1, 1});
    Open();
    EXPECT_EQ(view->GetNOfChampionships(), 5);
    EXPECT_TRUE(Find(movie, "BTN_champ5")->IsEnabled() || Find(movie, "BTN_champ5_dis")->IsEnabled());
    EXPECT_EQ(view->GetChampionship(4).iType, 4);
    EXPECT_EQ(view->GetIndex(), 2);
}

TEST_F(SeasonOverview, EventsOpenUpToTheUnlockValueWithTheirMedals) {
    StartSeason();
    driver->SetBestPos(0, 0);  // event 0 won; event 1 never run (99)
    Open();
    const Season::SChampionship& suv = view->GetChampionship(0);
    ASSERT_EQ(suv.iEvents, 4);
    const int medals[] = {0, Season::eMEDAL_NONE, Season::eMEDAL_LOCKED, Season::eMEDAL_LOCKED};
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(suv.aoEvents[j].iMedal, medals[j]) << j;
        EXPECT_EQ(suv.aoItems[j].GetState(), j < 2) << j;
        EXPECT_EQ(view->GetMedalIcon(0, j).GetItemNr(), static_cast<unsigned int>(medals[j])) << j;
    }
    // A locked championship's events are locked too; an unavailable one's cannot be chosen.
    EXPECT_EQ(view->GetChampionship(1).aoEvents[0].iMedal, Season::eMEDAL_LOCKED);
    EXPECT_FALSE(view->GetChampionship(2).aoItems[0].GetState());
    // Row 0 at item 0 shows the last event's medal, row 1 the selected one's.
    Select(0, 0);
    EXPECT_EQ(view->GetRowIcon(0).GetItemNr(), static_cast<unsigned int>(Season::eMEDAL_LOCKED));
    EXPECT_EQ(view->GetRowIcon(1).GetItemNr(), 0u);
    EXPECT_EQ(view->GetRowIcon(2).GetItemNr(), static_cast<unsigned int>(Season::eMEDAL_NONE));
}

TEST_F(SeasonOverview, InfoTextsAndDescriptions) {
    StartSeason();
    CQW_RPG_Race* first = dynasty->GetRaceByModeAndEventId(0, 0, 0, 0, 0, 0);
    CQW_RPG_Race::SBestLap lap;
    lap.bSet = true;
    lap.fTime = 83.456f;
    first->RestoreBestTimes(lap, CQW_RPG_Race::SBestRaceTime());
    Open();
    // No record yet.
    EXPECT_EQ(Shown("TXT_info7"), Movie("EMPTY_STRING", 3));
    Select(0, 0);
    const CQW_RPG_Car* car = career->GetDUXCars()->GetCarOfType(first->GetCarModelId());
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(Shown("TXT_info1"), Movie(car->GetBrandNameKey(), car->GetBrandNameRow()));
    EXPECT_EQ(Shown("TXT_info2"), Movie(car->GetCarNameKey(), car->GetCarNameRow()));
    EXPECT_EQ(Shown("TXT_info6"), "2");
    EXPECT_EQ(Shown("TXT_info5"), Movie("WET_CONDITION", 0));
    EXPECT_EQ(Shown("TXT_info7"), "01:23:45");
    EXPECT_EQ(Shown("TXT_desc"), Movie("RACES_DESC", 0));
    Select(0, 1);
    EXPECT_EQ(Shown("TXT_info7"), Movie("EMPTY_STRING", 1));
    EXPECT_EQ(Shown("TXT_desc"), Movie("RACES_DESC", 1));
    // The unavailable championship's events describe the championship.
    Select(2, 0);
    EXPECT_EQ(Shown("TXT_desc"), Movie("CHAMP_DESC_UNAVAILABLE", 2));
    Focus("BTN_champ2_lock");
    EXPECT_EQ(Shown("TXT_desc"), Movie("CHAMP_DESC_LOCKED", 1));
    EXPECT_EQ(Shown("TXT_info1"), Movie("EMPTY_STRING", 3));
}

// A save read back marks every race's best lap as set, at the empty 3599.99 s for the
// races never run: the event showed "59:59:99" as its best lap.
TEST_F(SeasonOverview, AnEventNeverRunShowsNoBestLapAfterALoad) {
    StartSeason();
    CQW_RPG_Race* first = dynasty->GetRaceByModeAndEventId(0, 0, 0, 0, 0, 0);
    ASSERT_NE(first, nullptr);
    first->RestoreBestTimes(CQW_RPG_Race::SBestLap(), CQW_RPG_Race::SBestRaceTime());
    ASSERT_TRUE(first->IsBestLapTimeValid());
    Open();
    Select(0, 0);
    EXPECT_EQ(Shown("TXT_info7"), Movie("EMPTY_STRING", 1));
}

TEST_F(SeasonOverview, ConfirmingAnEventWritesItAndWaitsForThePreview) {
    StartSeason();
    PreviewApp withPreview(app);
    CQW_BackgroundCarModel& preview = withPreview.backgrounds.GetCarModelMng();
    preview.eLoadState = PREVIEW_LOAD_CAR_WAIT;
    Open();
    // On a head: refused.
    Focus("BTN_champ1");
    EXPECT_EQ(Request("PCBTN_confirm"), 0);
    EXPECT_FALSE(view->IsLeaving());
    dynasty->SetCurChampionshipType(3);
    Select(0, 1);
    log.clear();
    movie->GetTransitionMng()->AddTransition("PCBTN_confirm", CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
    Step(4);
    EXPECT_EQ(dynasty->GetCurChampionshipType(), 0);
    EXPECT_EQ(dynasty->GetSelection().iEventId, 1);
    EXPECT_TRUE(preview.bStopRequest);
    EXPECT_FALSE(Logged("enter after"));
    preview.eLoadState = PREVIEW_LOAD_IDLE;
    // The movie's exit frames, at 30 frames a second.
    for (int i = 0; i < 30 && !Logged("enter after"); ++i) Step(1);
    EXPECT_TRUE(Logged("event PCBTN_confirm"));
    EXPECT_TRUE(Logged("enter after"));
}

TEST_F(SeasonOverview, ARowUnderAnUnavailableChampionshipWarns) {
    StartSeason();
    Open();
    Focus("BTN_champ3_dis");
    EXPECT_EQ(Request("BTN_sub_menu1"), 0);
    EXPECT_EQ(QueuedNoChamp(), 1);
    Step(12);
    EXPECT_TRUE(Logged("event NO_CHAMP"));
    TearDown();
    // Not while another transition waits, nor under an open championship.
    StartSeason();
    Open();
    Focus("BTN_champ1");
    EXPECT_EQ(Request("BTN_sub_menu1"), 0);
    EXPECT_EQ(QueuedNoChamp(), 0);
    Focus("BTN_champ3_dis");
    movie->GetTransitionMng()->AddTransition("PCBTN_back", CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
    EXPECT_EQ(Request("BTN_sub_menu1"), 0);
    EXPECT_EQ(QueuedNoChamp(), 0);
}

TEST_F(SeasonOverview, NewSeasonMarkUsedOnlyOnceItsTeamIsChosen) {
    for (bool teamChosen : {false, true}) {
        SCOPED_TRACE(teamChosen);
        StartSeason();
        // Rookie medalled whole: Amateur opens.
        for (int c = 0; c < CQW_RPG_DynastyMode::kNChampionships; ++c) {
            const int events = dynasty->GetNOfEventsForModality(0, 0, c, 0, 0);
            dynasty->SetUnlockedEvents(0, c, events);
            for (int e = 0; e < events; ++e) {
                const int id = dynasty->GetRaceByModeAndEventId(0, 0, c, 0, 0, e)->GetId();
                driver->SetBestPos(id, 0);
                driver->AddMedaledRace(id);
            }
        }
        dynasty->UpdateUnlockedEvents();
        ASSERT_TRUE(dynasty->IsNewSeasonUnlocked(false));
        const int latest = dynasty->GetLatestUnlockedSeason();
        driver->SetTeam(teamChosen ? career->GetTeams()->GetTeamInSeason(latest, 0) : nullptr);
        model->SetTipDialogAlreadyShown(4, true);
        Open();
        EXPECT_EQ(dynasty->IsNewSeasonUnlocked(false), !teamChosen);
        EXPECT_EQ(model->IsTipDialogAlreadyShown(4), !teamChosen);
        TearDown();
    }
}

// From the disc by pad: right opens the first championship's events, down selects the
// second, A confirms it once the car preview is idle.
TEST_F(SeasonOverview, AnEventChosenByPad) {
    StartSeason();
    PreviewApp withPreview(app);
    CQW_BackgroundCarModel& preview = withPreview.backgrounds.GetCarModelMng();
    preview.eLoadState = PREVIEW_LOAD_CAR_WAIT;
    Open();
    Focus("BTN_champ1");
    CDUX_ZOSMText* events = view->GetSubMenu(0);
    Press("RIGHT");
    ASSERT_TRUE(StepUntil([events] { return events->IsOpen() && events->IsReady(); }));
    Press("DOWN");
    ASSERT_TRUE(StepUntil([events] { return events->IsReady() && events->GetCurrent() == 1; }));
    Step(20);
    log.clear();
    Press("A");
    Step(6);
    EXPECT_TRUE(view->IsLeaving());
    EXPECT_EQ(dynasty->GetCurChampionshipType(), 0);
    EXPECT_EQ(dynasty->GetSelection().iEventId, 1);
    EXPECT_FALSE(Logged("enter after"));
    preview.eLoadState = PREVIEW_LOAD_IDLE;
    Step(12);
    EXPECT_TRUE(Logged("event PCBTN_confirm"));
    EXPECT_TRUE(Logged("enter after"));
}

// The list opens on its first event, and A starts it before any move in the list; a
// championship of one event (the cursor cannot move) is the same.
TEST_F(SeasonOverview, TheEventTheListOpensOnIsChosenWithoutAMove) {
    const struct {
        const char* what;
        std::vector<SFixtureRace> races;
        std::vector<int> unlocked;
    } cases[] = {
        {"four events", kSeason, {2, 0, 3, 0, 0, 1}},
        {"one event", {{0, 0, 0}}, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.races, c.unlocked);
        Open();
        Focus("BTN_champ1");
        CDUX_ZOSMText* events = view->GetSubMenu(0);
        Press("RIGHT");
        ASSERT_TRUE(StepUntil([events] { return events->IsOpen() && events->IsReady(); }));
        Step(20);
        log.clear();
        Press("A");
        EXPECT_TRUE(StepUntil([this] { return Logged("enter after"); }));
        EXPECT_TRUE(Logged("event PCBTN_confirm"));
        EXPECT_EQ(dynasty->GetCurChampionshipType(), 0);
        EXPECT_EQ(dynasty->GetSelection().iEventId, 0);
        TearDown();
    }
}

// An event row pressed whose list closes at once (its end label reached in the frame after
// the press, as in the game): the confirm prompt's press is still owed its release when
// the list's close turns the focus back to the championship, and that release is what
// raises "PCBTN_confirm".
TEST_F(SeasonOverview, AnEventConfirmedWhileItsListClosesAtOnce) {
    StartSeason();
    Open();
    Focus("BTN_champ1");
    CDUX_ZOSMText* events = view->GetSubMenu(0);
    Press("RIGHT");
    ASSERT_TRUE(StepUntil([events] { return events->IsOpen() && events->IsReady(); }));
    Select(0, 0);
    log.clear();
    EXPECT_EQ(Request("BTN_sub_menu1"), 0);
    Step(20);
    EXPECT_TRUE(view->IsLeaving());
    EXPECT_TRUE(Logged("event PCBTN_confirm"));
    EXPECT_TRUE(Logged("enter after"));
}

// Drawn: the first championship's medals (16 x 16 at 8 + 20 j across and 24 down inside
// its button, at stage 20 across) take the colours of "iconsMedalsBig.lib"; the locked
// second championship shows its "_lock" look (50 below the first).
TEST_F(SeasonOverview, MedalsAndTheLockedLookDrawn) {
    withDevice = true;
    StartSeason();
    driver->SetBestPos(0, 1);  // silver; event 1 never run; 2 and 3 locked
    // The icons are bitmap fills of the common library, as the application loads it.
    player->GetTxtMng().LoadCommonLibrary("Common.lib");
    player->GetTxtMng().LoadFileList("GfxPak\\Common.xml");
    Open();
    const std::vector<u8> frame = DrawnFrame();
    // The first button's top edge, found by its colour down its left side.
    const std::vector<u8> open = ShownColour(40, 60, 110);
    int top = 0;
    while (top < 200 && PixelAt(frame, 24, top) != open) ++top;
    ASSERT_LT(top, 200);
    const std::vector<u8> medals[] = {ShownColour(0xC0, 0xC0, 0xC8), ShownColour(0x40, 0x60, 0x80),
                                      ShownColour(0x60, 0x20, 0x20), ShownColour(0x60, 0x20, 0x20)};
    for (int j = 0; j < 4; ++j) EXPECT_EQ(PixelAt(frame, 36 + 20 * j, top + 32), medals[j]) << j;
    EXPECT_EQ(PixelAt(frame, 214, top + 50 + 20), ShownColour(110, 30, 30));
}

// The confirm prompt's caption: "Open" while a championship has the focus, the screen's
// own caption ("SEASON_OV_CONF") on an event row. The caption's text is placed as the
// screen opens, before it has an entry of its own: read from there, the row's caption
// was empty and the prompt a bare box.
TEST_F(SeasonOverview, ThePromptReadsOpenOnAChampionshipAndItsCaptionOnAnEvent) {
    StartSeason();
    Open();
    Focus("BTN_champ1");
    EXPECT_EQ(Shown("TXT_btnconf"), Movie("SEASON_OV", 0));
    CDUX_ZOSMText* events = view->GetSubMenu(0);
    Press("RIGHT");
    ASSERT_TRUE(StepUntil([events] { return events->IsOpen() && events->IsReady(); }));
    ASSERT_EQ(std::string(movie->GetNavigationMng()->GetFocus()->GetName()).rfind("BTN_sub_menu", 0), 0u);
    EXPECT_EQ(Shown("TXT_btnconf"), "Race");
    EXPECT_EQ(Movie("SEASON_OV_CONF", 0), "Race");
}

}  // namespace


// The quick-race, career and two-player head-up views over the sample disc's layouts on
// the oval: which member takes each object, the layout's panels, the group shown on the
// first frame and hidden for exactly the frames of a rewind, the career's finished gap
// clips, the opponent flag's aim, each player's own car, modes, gauge and half of the
// screen, and a car without a gauge movie.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Main/Career/CQW_RPG_Car.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Overlay/CQW_ZOGO_Needle.h"
#include "Main/Overlay/CQW_ZVGOGauge.h"
#include "Main/Overlay/Hud/CQW_ZVGOCareer.h"
#include "Main/Overlay/Hud/CQW_ZVGOMultiplayer.h"
#include "Main/Overlay/Hud/CQW_ZVGOQuickRace.h"
#include "Main/Overlay/Widgets/CQW_ZOGO_RPGFlag.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "tests/Main/Overlay/Hud/HudRig.h"

namespace {

using OverlayTest::HudRig;

constexpr int kSeason = 0;
constexpr int kInstantAction = 3;

class RaceHud : public HudRig {
protected:
    void SetUp() override {
        HudRig::SetUp();
        UseDisc("X2_Career.vxf");
        UseDisc("X2_OverPrint.vxf");
        UseDisc("X2_multiplayer.vxf");
    }
    void TearDown() override {
        if (m_car) *m_car = m_savedCar;
        m_car = nullptr;
        HudRig::TearDown();
    }
    // A season race of six cars, car 0 human, rewinding with that state from the start;
    // the career view of slot 0 (no frame run yet).
    CQW_ZVGOCareer* OpenCareer(int rewind = 0) {
        Race(kSeason, false, 6, 0x1);
        Rewind(rewind);
        if (!OpenMain()) return nullptr;
        return SlotView<CQW_ZVGOCareer>(0);
    }
    CQW_ZPlacedObj* Obj(CQW_ZVGOQuickRace* view, const char* name) { return Find(view->GetFile(), name); }
    // The group's objects in the career layout.
    std::vector<CQW_ZPlacedObj*> Group(CQW_ZVGOQuickRace* view) {
        std::vector<CQW_ZPlacedObj*> objs;
        for (const char* name : {"MOV_map", "MOV_POSITION", "MOV_LAPTIME", "MOV_BESTLAP", "MOV_Split_time", "MOV_LAP",
                                 "MOV_wheel"})
            objs.push_back(Obj(view, name));
        return objs;
    }

    CQW_RPG_Car* m_car = nullptr;
    CQW_RPG_Car m_savedCar;
};

TEST_F(RaceHud, EachObjectOfTheCareerLayoutGoesToTheMemberOfferedItFirst) {
    CQW_ZVGOCareer* view = OpenCareer();
    ASSERT_NE(view, nullptr);
    Step(1);
    CQW_ZFlashFile* movie = view->GetFile();
    CQW_ZPlacedObj* rpg = Find(movie, "MOV_RPG");
    CQW_ZPlacedObj* flag = Find(movie, "MOV_OPPONENT");
    ASSERT_NE(rpg, nullptr);
    ASSERT_NE(flag, nullptr);
    struct Case {
        const char* name;
        CQW_ZCallbackInterface* taker;
    } cases[] = {
        {"MOV_LAPTIME", &view->GetLapTime()},
        {"MOV_BESTLAP", &view->GetBestLap()},
        {"MOV_Split_time", &view->GetSplit()},
        {"MOV_LAP", &view->GetLapCount()},
        {"MOV_POSITION", &view->GetPosition()},
        {"IMG_wrongway", &view->GetWrongWay()},
        {"MOV_RPG", &view->GetRPG()},
        {"MOV_OPPONENT", &view->GetFlag()},
        {"TXT_queue1", &view->GetQueue().GetText(0)},
        {"TXT_queue2", &view->GetQueue().GetText(1)},
        {"TXT_queue3", &view->GetQueue().GetText(2)},
        {"TXT_nome_team", &view->GetQueue().GetText(3)},
        {"TXT_bonus", &view->GetQueue().GetText(4)},
        {"MOV_map", &view->GetTrackMap()},
        {"MOV_wheel", &view->GetWheel()},
        {"IMG_gfx1", const_cast<CQW_ZOGOImage*>(&view->GetImage(0))},
        {"IMG_gfx2", const_cast<CQW_ZOGOImage*>(&view->GetImage(1))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Find(movie, c.name), nullptr);
        EXPECT_EQ(c.taker->GetCallbackObj(), Find(movie, c.name));
    }
    // "MOV_driver_cond" is in both the bars and the flag: each takes its own.
    EXPECT_EQ(view->GetRPG().GetBar(1).GetCallbackObj(), Find(rpg->GetFirstChild(), "MOV_driver_cond"));
    EXPECT_EQ(view->GetFlag().GetBar().GetCallbackObj(), Find(flag->GetFirstChild(), "MOV_driver_cond"));
    EXPECT_EQ(view->GetFlag().GetNameText().GetCallbackObj(), Find(movie, "TXT_name"));
}

// The disc's quick-race layout holds four panels "IMG_gfx1" to "4" (the times', the
// positions', the condition bars' and the map's): they bind to the layout's first four
// pictures in placement order, and the other six stay without an object. (An eleventh
// picture staying free is the layout's own test, tests/Main/Overlay/CQW_LayoutTest.cpp.)
TEST_F(RaceHud, TheQuickRaceLayoutsPanelsBindToItsFirstPictures) {
    Race(kInstantAction, false, 2, 0x1);
    ASSERT_NE(OpenMain(), nullptr);
    Step(1);
    CQW_ZVGOQuickRace* view = SlotView<CQW_ZVGOQuickRace>(0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(dynamic_cast<CQW_ZVGOCareer*>(view), nullptr);
    constexpr int kPanels = 4;
    for (int i = 0; i < CQW_Layout::kImages; ++i) {
        const std::string name = "IMG_gfx" + std::to_string(i + 1);
        if (i < kPanels) {
            ASSERT_NE(Obj(view, name.c_str()), nullptr) << name;
            EXPECT_EQ(view->GetImage(i).GetCallbackObj(), Obj(view, name.c_str())) << name;
        } else {
            EXPECT_EQ(Obj(view, name.c_str()), nullptr) << name;
            EXPECT_EQ(view->GetImage(i).GetCallbackObj(), nullptr) << name;
        }
    }
}

TEST_F(RaceHud, TheFirstFrameShowsAndEnablesTheGroupAndSetsTheSwitches) {
    CQW_ZVGOCareer* view = OpenCareer();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetGauge(), nullptr);
    ASSERT_FALSE(view->GetGroup().IsVisible()) << "a frame ran before the test";
    view->GetGauge()->SetVisible(false);
    view->GetWrongWay().SetEnabled(false);
    view->GetQueue().SetDisplay(false);
    Step(1);
    for (CQW_ZPlacedObj* obj : Group(view)) {
        ASSERT_NE(obj, nullptr);
        EXPECT_TRUE(Shown(obj)) << obj->GetName();
    }
    // Enabled, but with no car ahead of the leading car 0 it marks nothing.
    EXPECT_TRUE(Obj(view, "MOV_OPPONENT")->IsEnabled());
    EXPECT_FALSE(Obj(view, "MOV_OPPONENT")->IsVisible());
    EXPECT_TRUE(view->GetGauge()->IsVisible());
    EXPECT_TRUE(view->GetWrongWay().IsEnabledFlag());
    EXPECT_TRUE(view->GetQueue().IsDisplayed());
}

TEST_F(RaceHud, ARewindHidesTheGroupOnItsFirstFrameAndShowsItOnTheFrameItEnds) {
    // A race that opens rewinding leaves the objects as the movie placed them.
    CQW_ZVGOCareer* view = OpenCareer(3);
    ASSERT_NE(view, nullptr);
    Step(1);
    CQW_ZPlacedObj* lap = Obj(view, "MOV_LAPTIME");
    ASSERT_NE(lap, nullptr);
    EXPECT_TRUE(Shown(lap));
    EXPECT_FALSE(Obj(view, "MOV_OPPONENT")->IsVisible());  // authored hidden
    EXPECT_TRUE(view->GetGauge()->IsVisible());
    Rewind(0);
    Step(1);
    for (CQW_ZPlacedObj* obj : Group(view)) EXPECT_TRUE(Shown(obj)) << obj->GetName();
    // A frame without a change re-applies nothing.
    lap->SetVisible(false);
    Step(1);
    EXPECT_FALSE(lap->IsVisible());
    Rewind(2);
    Step(1);
    for (CQW_ZPlacedObj* obj : Group(view)) EXPECT_TRUE(Hidden(obj)) << obj->GetName();
    EXPECT_TRUE(Hidden(Obj(view, "MOV_OPPONENT")));
    EXPECT_FALSE(view->GetGauge()->IsVisible());
    EXPECT_FALSE(view->GetWrongWay().IsEnabledFlag());
    EXPECT_FALSE(view->GetQueue().IsDisplayed());
    // Two seconds of rewind: nothing touches the group meanwhile.
    lap->SetVisible(true);
    for (int state : {2, 3, 5}) {
        Rewind(state);
        Step(40);
    }
    EXPECT_TRUE(lap->IsVisible());
    EXPECT_FALSE(lap->IsEnabled());
    Rewind(0);
    Step(1);
    for (CQW_ZPlacedObj* obj : Group(view)) EXPECT_TRUE(Shown(obj)) << obj->GetName();
    EXPECT_TRUE(view->GetGauge()->IsVisible());
    EXPECT_TRUE(view->GetWrongWay().IsEnabledFlag());
    EXPECT_TRUE(view->GetQueue().IsDisplayed());
}

TEST_F(RaceHud, TheCareerGroupShownAgainKeepsTheGapClipsWhoseTimersRanOutHidden) {
    CQW_ZVGOCareer* view = OpenCareer();
    ASSERT_NE(view, nullptr);
    Step(1);
    Rewind(1);
    Step(1);
    const char* clips[] = {"MOV_Time_0", "MOV_Time_1", "MOV_Time_2"};
    for (const char* name : clips) Obj(view, name)->SetVisible(true);
    ASSERT_LE(view->GetPosition().GetAhead().fTimer, 0.0f);
    ASSERT_LE(view->GetPosition().GetBehind().fTimer, 0.0f);
    Rewind(0);
    Step(1);
    EXPECT_TRUE(Shown(Obj(view, "MOV_POSITION")));
    for (const char* name : clips) EXPECT_FALSE(Obj(view, name)->IsVisible()) << name;
}

TEST_F(RaceHud, TheFlagTakesTheCarAheadAtOnceAndAChangeAfterItHeldFor20Ms) {
    CQW_ZVGOCareer* view = OpenCareer();
    ASSERT_NE(view, nullptr);
    // Each row: the running order for that many frames of 1/60 s, then the target and
    // the switch timer in frames.
    struct Row {
        std::vector<int> order;
        int frames;
        int target;
        int timerFrames;
    } rows[] = {
        {{0, 1, 2, 3, 4, 5}, 1, -1, 0},  // leading: no opponent
        {{2, 0, 1, 3, 4, 5}, 1, 2, 0},   // overtaken: the new car ahead on the same frame
        {{3, 0, 2, 1, 4, 5}, 1, 2, 1},   // a new car ahead for one frame: kept
        {{2, 0, 3, 1, 4, 5}, 1, 2, 0},   // back again: kept, the timer restarts
        {{3, 0, 2, 1, 4, 5}, 2, 3, 0},   // held for 2/60 s: the flag moves
        {{0, 3, 2, 1, 4, 5}, 1, -1, 0},  // leading again: dropped at once
    };
    Step(1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.order[0]);
        Order(row.order);
        Step(row.frames);
        EXPECT_EQ(view->GetFlagAim().GetTarget(), row.target);
        EXPECT_NEAR(view->GetFlagAim().GetTimer(), row.timerFrames * kDt, 1e-6f);
        if (row.target >= 0) {
            EXPECT_TRUE(view->GetFlag().HasData());
        } else {
            EXPECT_FALSE(view->GetFlag().GetCallbackObj()->IsVisible());
        }
    }
}

TEST_F(RaceHud, EachPlayerOfASplitScreenFollowsItsOwnCarWithItsOwnGaugeAndModes) {
    Race(kInstantAction, true, 2, 0x3);
    ASSERT_NE(OpenMain(), nullptr);
    Step(1);
    CQW_ZVGOMultiplayer* views[] = {SlotView<CQW_ZVGOMultiplayer>(0), SlotView<CQW_ZVGOMultiplayer>(1)};
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        CQW_ZVGOMultiplayer* view = views[p];
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetVehicle(), race.race->GetHumanVehicle(p, true));
        EXPECT_EQ(view->GetRPG().GetMode(), CQW_ZVGOMultiplayer::kMultiplayerMode);
        EXPECT_EQ(view->GetFlag().GetMode(), CQW_ZVGOMultiplayer::kMultiplayerFlagMode);
        ASSERT_NE(view->GetGauge(), nullptr);
        EXPECT_EQ(view->GetGauge()->GetVehicle(), view->GetVehicle());
        EXPECT_NE(Obj(view, "MOV_map"), nullptr);
        EXPECT_EQ(Obj(view, "TXT_queue1"), nullptr);
    }
    // Player 1's half lies below player 0's, its gauge with it.
    CQW_ZDisplayList* own = views[1]->GetFile()->GetDisplayList();
    CQW_ZDisplayList* gauge = views[1]->GetGauge()->GetFile()->GetDisplayList();
    EXPECT_FLOAT_EQ(own->GetOffsetY(), CQW_Layout::MovieOffset(224.0f));
    EXPECT_FLOAT_EQ(gauge->GetOffsetY(), CQW_Layout::MovieOffset(224.0f));
    EXPECT_FLOAT_EQ(gauge->GetOffsetX(), 0.0f);
    EXPECT_FLOAT_EQ(views[0]->GetGauge()->GetFile()->GetDisplayList()->GetOffsetY(), 0.0f);
    // A rewind hides each group but leaves the gauges' visible flags alone.
    views[0]->GetGauge()->SetVisible(false);
    Rewind(2);
    Step(1);
    EXPECT_TRUE(Hidden(Obj(views[1], "MOV_LAPTIME")));
    EXPECT_FALSE(views[0]->GetGauge()->IsVisible());
    EXPECT_TRUE(views[1]->GetGauge()->IsVisible());
    Rewind(0);
    Step(1);
    EXPECT_TRUE(Shown(Obj(views[1], "MOV_LAPTIME")));
    EXPECT_FALSE(views[0]->GetGauge()->IsVisible());
}

// The disc's two-player races: the survivor race puts each player's condition bars in the
// survivor's mode and leaves the flag as it was made; another two-player race takes the
// two-player modes for both.
TEST_F(RaceHud, ASurvivorRaceShowsTheSurvivorsBarsAndKeepsTheFlagsMode) {
    const int flagAsMade = CQW_ZOGO_RPGFlag::eMode_BarAndName;
    ASSERT_NE(flagAsMade, CQW_ZVGOMultiplayer::kMultiplayerFlagMode);
    const struct {
        const char* what;
        int mode;
        int bars;
        int flag;
    } rows[] = {
        {"survivor", CQW_RPG_Race::eSurvivor, CQW_ZVGOMultiplayer::kSurvivorMode, flagAsMade},
        {"instant action", CQW_RPG_Race::eInstantAction, CQW_ZVGOMultiplayer::kMultiplayerMode,
         CQW_ZVGOMultiplayer::kMultiplayerFlagMode},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Race(row.mode, true, 2, 0x3);
        ASSERT_NE(OpenMain(), nullptr);
        Step(1);
        for (int p = 0; p < 2; ++p) {
            CQW_ZVGOMultiplayer* view = SlotView<CQW_ZVGOMultiplayer>(p);
            ASSERT_NE(view, nullptr) << p;
            EXPECT_EQ(view->GetRPG().GetMode(), row.bars) << p;
            EXPECT_EQ(view->GetFlag().GetMode(), row.flag) << p;
        }
        CloseMain();
        race.End();
    }
}

TEST_F(RaceHud, ACarWhoseGaugeMovieIsMissingRacesWithoutAGauge) {
    ASSERT_TRUE(OverlayTest::OverlayRace::Select(*model, kSeason, false));
    m_car = const_cast<CQW_RPG_Car*>(CQW_ZOGO_Needle::SelectedCar());
    ASSERT_NE(m_car, nullptr);
    m_savedCar = *m_car;
    std::strcpy(m_car->szRPMGauge, "zz");
    CQW_ZVGOCareer* view = OpenCareer();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetGauge(), nullptr);
    Step(1);
    Rewind(1);
    Step(1);
    EXPECT_TRUE(Hidden(Obj(view, "MOV_LAPTIME")));
    Rewind(0);
    Step(1);
    EXPECT_TRUE(Shown(Obj(view, "MOV_LAPTIME")));
    CloseMain();
}

// A player that closes every movie (its own end) may close the gauge before the view.
TEST_F(RaceHud, AGaugeClosedBeforeItsViewIsNotTouchedAgain) {
    CQW_ZVGOCareer* view = OpenCareer();
    ASSERT_NE(view, nullptr);
    Step(1);
    ASSERT_NE(view->GetGauge(), nullptr);
    player->Unload(view->GetGauge()->GetHandle());
    EXPECT_EQ(view->GetGauge(), nullptr);
    Rewind(1);
    Step(1);
    EXPECT_TRUE(Hidden(Obj(view, "MOV_LAPTIME")));
    Rewind(0);
    Step(1);
    CloseMain();
}

// Every object the race views bind is on the disc's layouts: the full-screen ones hold
// them all, the two-player one all but the queue's texts, the time attack's its own two.
TEST_F(RaceHud, TheDiscsRaceLayoutsHoldTheObjectsTheirViewsBind) {
    Race(kSeason, false, 2, 0x1);
    const std::vector<std::string> common = {"MOV_map",    "SHP_window",   "MOV_POSITION", "TXT_POS_1",  "MOV_LAPTIME",
                                             "MOV_BESTLAP", "MOV_Split_time", "piu_split1", "MOV_LAP",    "IMG_wrongway",
                                             "TXT_msg",    "MOV_RPG",      "SHP_less_car", "MOV_OPPONENT", "TXT_name",
                                             "MOV_wheel",  "IMG_wheel"};
    const std::vector<std::string> queue = {"TXT_queue1", "TXT_queue2", "TXT_queue3", "TXT_nome_team", "TXT_bonus"};
    struct Row {
        const char* movie;
        bool queue;
        std::vector<std::string> own;
    } rows[] = {
        {"Menu\\X2_OverPrint.vxf", true, {}},
        {"Menu\\X2_Career.vxf", true, {}},
        {"Menu\\X2_vsOpp.vxf", true, {}},
        {"Menu\\X2_multiplayer.vxf", false, {}},
        {"Menu\\X2_vsClock.vxf", true, {"MOV_TIMEGHOST", "TXT_queue", "MOV_autodrive"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.movie);
        const u32 handle = player->Load(row.movie);
        CQW_ZFlashFile* movie = player->GetFile(handle);
        ASSERT_NE(movie, nullptr);
        Step(2);  // the movie places its objects in its first frames
        for (const std::string& name : common) EXPECT_NE(Find(movie, name.c_str()), nullptr) << name;
        for (const std::string& name : queue) EXPECT_EQ(Find(movie, name.c_str()) != nullptr, row.queue) << name;
        for (const std::string& name : row.own) EXPECT_NE(Find(movie, name.c_str()), nullptr) << name;
        player->Unload(handle);
    }
}

}  // namespace

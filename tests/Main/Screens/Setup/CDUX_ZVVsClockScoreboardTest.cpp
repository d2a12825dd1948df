// The time attack's scoreboard from the sample disc over eight records of the first
// track (six dry, of two cars, two of them equal; two wet, one of a car the lists do not
// have): the all-cars box at opening, one car's best in the other box, the wet row, the
// times' format, the comparison the sort is given, and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Main/Career/CQW_RPG_DUX_TrackRecords.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/FrontEnd/CDUX_ZOBoxDx.h"
#include "Main/FrontEnd/CDUX_ZOSMText.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Multiplayer/CQW_ZVMultiPlrSurvivorMenu.h"
#include "Main/Screens/Multiplayer/CQW_ZVMultiplayerTournamentSelection.h"
#include "Main/Screens/Setup/CDUX_ZVVsClockScoreboard.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Display/CQW_ZCharacter.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Text/CQW_ZEditText.h"
#include "tests/Main/Screens/Multiplayer/DiscScreenRig.h"

using namespace MenuTest;

namespace {

typedef CDUX_ZVVsClockScoreboard Board;

struct SRow {
    std::string num, time, car;
    bool operator==(const SRow& o) const { return num == o.num && time == o.time && car == o.car; }
};
std::ostream& operator<<(std::ostream& out, const SRow& r) { return out << r.num << " | " << r.time << " | " << r.car; }

class Scoreboard : public DiscScreenRig {
protected:
    void SetUp() override {
        Start();
        CQW_RPG_System* career = model->GetRPGSystem();
        career->SetAllCarsAvailable(true);
        track = career->GetVisibleTrackAtIndex(0)->GetId();
        carA = career->GetVisibleCarAtIndex(0)->iId;
        carB = career->GetVisibleCarAtIndex(1)->iId;
        CQW_RPG_DUX_TrackRecords& records = *career->GetTrackRecords();
        records.Clear();
        const struct {
            int car;
            float time;
            bool wet;
        } laps[8] = {{carA, 75.5f, false}, {carB, 9.25f, false}, {carA, 9.07f, false}, {carB, 80.0f, false},
                     {carA, 80.0f, false}, {carB, 90.0f, false}, {carA, 50.0f, true},  {99, 60.0f, true}};
        for (const auto& lap : laps) {
            CQW_RPG_TrackRecord r;
            r.iTrackId = track;
            r.iCarId = lap.car;
            r.fLapTime = lap.time;
            r.bWet = lap.wet;
            ASSERT_TRUE(records.Add(r));
        }
        records.OrderPerTime();
        view = Open<Board>("Menu\\vs_clock_scoreboard.vxf");
        ASSERT_NE(view, nullptr);
    }
    SRow Row(int box, int row) {
        CDUX_MSTextBtn* line = view->GetBestTimeBox(box)->GetRow(row);
        return {Text(line->GetText(0)), Text(line->GetText(1)), Text(line->GetText(2))};
    }
    std::string CarName(int model) {
        for (int i = 1; i < view->GetNOfCars(); ++i)
            if (view->GetCarData(i)->iModel == model) return Narrow(view->GetCarData(i)->pwszCarName);
        return "(no car)";
    }
    int CarItem(int model) {
        for (int i = 1; i < view->GetNOfCars(); ++i)
            if (view->GetCarData(i)->iModel == model) return i;
        return -1;
    }
    // The list of button b opened, moved to item and closed, as the pad would.
    void Choose(int button, unsigned int id, int item) {
        view->NotifySMOpen(id, view->GetList(button)->GetCurrent(), true);
        view->GetList(button)->SetStartItem(item);
        view->UpdateDescription();
        view->UpdateBoxDx();
        view->NotifySMClose(id, item, true);
    }

    Board* view = nullptr;
    int track = 0, carA = 0, carB = 0;
};

// The arrows beside each button's choice are the button's own: neither takes the focus (a
// left arrow that did was a button of its own in the focus's way, with nothing on its face).
TEST_F(Scoreboard, NeitherArrowOfAButtonTakesTheFocus) {
    for (const char* name : {"BTN_track", "BTN_weather", "BTN_car"}) {
        CQW_ZPlacedObj* button = Find(movie, name);
        ASSERT_NE(button, nullptr) << name;
        for (const char* arrow : {"BTN_sx", "BTN_dx"}) {
            auto* nav = dynamic_cast<CQW_ZNavigationObj*>(Find(button->GetFirstChild(), arrow));
            ASSERT_NE(nav, nullptr) << name << " " << arrow;
            EXPECT_FALSE(nav->CanHaveFocus()) << name << " " << arrow;
        }
    }
}

TEST_F(Scoreboard, OpensOnTheFirstTrackDryWithTheFiveFastestOfAllCars) {
    EXPECT_TRUE(Visible("MOV_box_dx1"));
    EXPECT_FALSE(Visible("MOV_box_dx2"));
    EXPECT_EQ(view->GetList(Board::eTRACK)->GetCurrent(), 0);
    EXPECT_EQ(view->GetList(Board::eWEATHER)->GetCurrent(), 0);
    EXPECT_EQ(view->GetList(Board::eCAR)->GetCurrent(), 0);
    EXPECT_EQ(Narrow(view->GetCarData(0)->pwszCarName), "All cars");
    EXPECT_EQ(view->GetCarData(0)->iModel, -1);
    // 90 s is the sixth: left out. The two 80 s laps both show.
    EXPECT_EQ(Row(0, 0), (SRow{"1", "0:09:06", CarName(carA)}));
    EXPECT_EQ(Row(0, 1), (SRow{"2", "0:09:25", CarName(carB)}));
    EXPECT_EQ(Row(0, 2), (SRow{"3", "1:15:50", CarName(carA)}));
    EXPECT_EQ(Row(0, 3).time, "1:20:00");
    EXPECT_EQ(Row(0, 4).time, "1:20:00");
    EXPECT_NE(Row(0, 3).car, Row(0, 4).car);
    // The box's texts reach the movie's rows.
    EXPECT_EQ(Text("TXT_best_time"), "0:09:06");
    // Every button shows its choice on its face, the ones not focused too (the weather's
    // and the car's were blank until the focus reached them).
    EXPECT_EQ(Text(view->GetButton(Board::eTRACK)->GetText(1)), Narrow(view->GetTrackData(0)->pwszName));
    EXPECT_EQ(Text(view->GetButton(Board::eWEATHER)->GetText(1)), "Dry");
    EXPECT_EQ(Text(view->GetButton(Board::eCAR)->GetText(1)), "All cars");
}

// Every button shows its list's choice from the opening, before the focus has been on
// it: the first track, dry, all cars (the weather's and the car's faces were empty).
TEST_F(Scoreboard, EachButtonShowsItsChoiceFromTheOpening) {
    const struct {
        const char* button;
        int list;
    } cases[] = {{"BTN_track", Board::eTRACK}, {"BTN_weather", Board::eWEATHER}, {"BTN_car", Board::eCAR}};
    for (const auto& c : cases) {
        CQW_ZPlacedObj* button = Find(movie, c.button);
        ASSERT_NE(button, nullptr) << c.button;
        CQW_ZPlacedObj* value = Find(button->GetFirstChild(), "TXT_menu");
        ASSERT_NE(value, nullptr) << c.button;
        ASSERT_NE(value->GetTextEntry(), nullptr) << c.button;
        const std::string shown = Narrow(value->GetTextEntry()->GetText(movie->GetTextDictionary()));
        EXPECT_FALSE(shown.empty()) << c.button;
        EXPECT_EQ(shown, Narrow(view->GetList(c.list)->GetText(0, 0))) << c.button;
    }
}

// Each row's number, time and car are laid out in fields of their own, side by side, every
// text's letters inside its own field (a time given the number's edit text was laid out
// in the number's 30-unit field, where it does not fit).
TEST_F(Scoreboard, EachRowsNumberTimeAndCarShowInTheirOwnFields) {
    CQW_ZPlacedObj* box = Find(movie, "MOV_box_dx1");
    ASSERT_NE(box, nullptr);
    for (int r = 0; r < CDUX_ZOBoxDx::kRows; ++r) {
        SCOPED_TRACE(r);
        CQW_ZPlacedObj* row = Find(box->GetFirstChild(), ("BTN_Time" + std::to_string(r + 1)).c_str());
        ASSERT_NE(row, nullptr);
        float before = -1e9f;
        const CQW_ZCharacter* seen[3] = {};
        int n = 0;
        for (const char* name : {"TXT_num", "TXT_best_time", "TXT_car_model"}) {
            CQW_ZPlacedObj* obj = Find(row->GetFirstChild(), name);
            ASSERT_NE(obj, nullptr) << name;
            ASSERT_NE(obj->GetCharacter(), nullptr) << name;
            ASSERT_EQ(obj->GetCharacter()->GetType(), CQW_ZCharacter::eTYPE_EDIT_TEXT) << name;
            CQW_ZEditText* field = static_cast<CQW_ZEditText*>(obj->GetCharacter());
            for (int i = 0; i < n; ++i) EXPECT_NE(seen[i], field) << name << " shares a field";
            seen[n++] = field;
            const TQW_Rect<float>& own = field->GetRect();
            const TQW_Rect<float> ink = field->GetTextRect(obj);
            EXPECT_GT(ink.right, ink.left) << name << ": its letters laid out";
            EXPECT_LE(ink.right, own.right * CQW_ZPlayerCfg::s_vLogicalSize.x / CQW_ZPlayerCfg::s_vScreenSize.x)
                << name;
            const float x = obj->GetTransform().m[3][0];
            EXPECT_GE(x + own.left, before) << name << " beside the field before it";
            before = x + own.right;
        }
    }
}

// The right-hand column (the open list's title, the description, the car and track boxes)
// stands where the set-up family's does: every field of it ends on the screen (placed 24
// units further right, the description and the boxes' values ran past the screen's edge).
TEST_F(Scoreboard, TheRightColumnsFieldsEndOnTheScreen) {
    const float width = CQW_ZPlayerCfg::s_vLogicalSize.x;
    ASSERT_GT(width, 0.0f);
    std::vector<CQW_ZPlacedObj*> fields = {Find(movie, "TXT_sm_title"), Find(movie, "TXT_desc")};
    for (const char* box : {"MOV_txtcar", "MOV_txttrack"}) {
        CQW_ZPlacedObj* placed = Find(movie, box);
        ASSERT_NE(placed, nullptr) << box;
        for (int r = 0; r < 6; ++r)
            for (const char* prefix : {"TXT_info", "TXT_value"})
                if (CQW_ZPlacedObj* obj = Find(placed->GetFirstChild(), (prefix + std::to_string(r)).c_str()))
                    fields.push_back(obj);
    }
    ASSERT_EQ(fields.size(), 2u + 2u * (6u + 4u));
    for (CQW_ZPlacedObj* obj : fields) {
        ASSERT_NE(obj, nullptr);
        ASSERT_EQ(obj->GetCharacter()->GetType(), CQW_ZCharacter::eTYPE_EDIT_TEXT);
        // The movie's layout only translates: the field's place is its own and its
        // ancestors' translations.
        float x = 0.0f;
        for (const CQW_ZPlacedObj* o = obj; o; o = o->GetParent()) x += o->GetTransform().m[3][0];
        const float right = x + static_cast<CQW_ZEditText*>(obj->GetCharacter())->GetRect().right;
        const auto name = [](const CQW_ZPlacedObj* o) { return o && o->GetName() ? o->GetName() : "-"; };
        EXPECT_LE(right, width) << name(obj) << " in " << name(obj->GetParent());
    }
}

TEST_F(Scoreboard, OneCarShowsOnlyItsBestInTheOneCarBox) {
    Choose(Board::eCAR, Board::kCarListId, CarItem(carB));
    EXPECT_FALSE(view->IsAllCars());
    EXPECT_FALSE(view->IsListOpen());
    CQW_ZPlacedObj* all = view->GetBestTimeBox(0)->GetCallbackObj();
    CQW_ZPlacedObj* one = view->GetBestTimeBox(1)->GetCallbackObj();
    ASSERT_TRUE(all && one);
    EXPECT_FALSE(all->IsVisible());
    EXPECT_TRUE(one->IsVisible());
    EXPECT_EQ(Row(1, 0), (SRow{"1", "0:09:25", CarName(carB)}));
    for (int r = 1; r < 5; ++r) EXPECT_EQ(Row(1, r), (SRow{"", "", ""})) << r;
    // Back to all cars.
    Choose(Board::eCAR, Board::kCarListId, 0);
    EXPECT_TRUE(all->IsVisible());
    EXPECT_FALSE(one->IsVisible());
}

TEST_F(Scoreboard, TheWetRowShowsOnlyWetRecordsAndAnUnknownCarHasNoName) {
    Choose(Board::eWEATHER, Board::kWeatherListId, 1);
    EXPECT_EQ(Row(0, 0), (SRow{"1", "0:50:00", CarName(carA)}));
    EXPECT_EQ(Row(0, 1), (SRow{"2", "1:00:00", ""}));
    for (int r = 2; r < 5; ++r) EXPECT_EQ(Row(0, r), (SRow{"", "", ""})) << r;
    // One car without a wet record: its row is empty.
    Choose(Board::eCAR, Board::kCarListId, CarItem(carB));
    EXPECT_EQ(Row(1, 0), (SRow{"", "", ""}));
}

TEST_F(Scoreboard, TheDescriptionFollowsTheButtonsAndTheOpenList) {
    FocusOn("BTN_weather");
    EXPECT_EQ(view->GetCurButton(), Board::eWEATHER);
    EXPECT_EQ(Text("TXT_desc"), Movie("QUICK_RACE_MENU_DESC", 4));
    view->NotifySMOpen(Board::kWeatherListId, 0, true);
    EXPECT_EQ(Text("TXT_desc"), Movie("WET_CONDITION_DESC", 0));
    view->NotifySMClose(Board::kWeatherListId, 0, true);
    FocusOn("BTN_car");
    EXPECT_EQ(Text("TXT_desc"), Movie("QUICK_RACE_MENU_DESC", 0));
    // The car list open: the car box with the all-cars item's texts.
    view->NotifySMOpen(Board::kCarListId, 0, true);
    EXPECT_FALSE(Visible("TXT_desc"));
    EXPECT_TRUE(Visible("MOV_txtcar"));
    EXPECT_EQ(Text("TXT_value0"), "All cars");
}

TEST(ScoreboardTimes, MinutesSecondsAndTruncatedHundredths) {
    const struct {
        float seconds;
        const char* shown;
    } cases[] = {{75.5f, "1:15:50"}, {9.25f, "0:09:25"}, {9.07f, "0:09:06"}, {0.0f, "0:00:00"}, {600.99f, "10:00:98"}};
    for (const auto& c : cases) {
        QWchar out[Board::kTimeSize];
        Board::FormatTime(c.seconds, out, Board::kTimeSize);
        EXPECT_EQ(Narrow(out), c.shown) << c.seconds;
    }
}

TEST(ScoreboardTimes, TheSortsComparisonAnswersEqualForEqualTimes) {
    CQW_RPG_TrackRecord fast, slow, same;
    fast.fLapTime = 9.0f;
    slow.fLapTime = 10.0f;
    same.fLapTime = 10.0f;
    const CQW_RPG_TrackRecord* a[3] = {&fast, &slow, &same};
    EXPECT_EQ(CompareBoxDxTimes(&a[1], &a[2]), 0);
    EXPECT_EQ(CompareBoxDxTimes(&a[0], &a[1]), -1);
    EXPECT_EQ(CompareBoxDxTimes(&a[1], &a[0]), 1);
}

TEST_F(Scoreboard, BackIsAnsweredAtOnceAndClosesAnOpenList) {
    Step(3);
    CDUX_ZOSMText* list = view->GetList(Board::eTRACK);
    FocusOn("BTN_track");
    // Right on the track button opens its list.
    Next("remote0 hold RIGHT");
    Step();
    Next("remote0 hold none");
    Step(10);
    ASSERT_TRUE(view->IsListOpen());
    ASSERT_TRUE(list->IsOpen());
    EXPECT_EQ(view->TransitionRequest(Transition("PCBTN_back")), -1);
    Step(20);
    EXPECT_FALSE(list->IsOpen());
    EXPECT_FALSE(view->IsListOpen());
}

TEST(ScreenFactory, TheScoreboardSurvivorAndTournamentRowsBuildTheirViews) {
    const struct {
        const char* name;
        bool (*is)(CQW_ZView*);
    } rows[] = {
        {"Menu\\vs_clock_scoreboard.vxf", [](CQW_ZView* v) { return dynamic_cast<Board*>(v) != nullptr; }},
        {"Menu\\survivor_Menu.vxf",
         [](CQW_ZView* v) { return dynamic_cast<CQW_ZVMultiPlrSurvivorMenu*>(v) != nullptr; }},
        {"menu\\TOURNAMENT_selection.vxf",
         [](CQW_ZView* v) { return dynamic_cast<CQW_ZVMultiplayerTournamentSelection*>(v) != nullptr; }},
    };
    for (const auto& row : rows) {
        CQW_ZView* view = ZMainCallback(nullptr, row.name);
        EXPECT_TRUE(row.is(view)) << row.name;
        NOX::NoxDelete(view, NOX::gmem, __FILE__, __LINE__, __func__);
    }
}

}  // namespace

// The race experience result from the sample disc over the sample career's first season
// race: the accomplishment lines by finishing place, record and clean race; counts;
// scrolling with its arrows and the swallowed presses between a step's start and rest;
// the runners by total experience with the player's row focused, the level-up look read
// once, at most eight runners with the player always among them; the experience texts;
// the experience bars drawn inside their rows; the two experience figures each beside its
// label in the player's language; every object of the movie bound and A on
// the player's row leaving on "PCBTN_confirm".
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "IOLib/CEnFile.h"
#include "InputLib/SInputMessage.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/FrontEnd/CDUX_ZOProgressBar.h"
#include "Main/FrontEnd/CDUX_ZOXpBar.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Results/CDUX_ZVRaceResult2.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"
#include "tests/Main/Screens/Career/CareerScreenRig.h"
#include "tests/Main/Support/MovieLabels.h"
#include "tests/Main/Support/OverlayRace.h"

using namespace MenuTest;

namespace {

typedef CDUX_ZVRaceResult2 View;
constexpr const char* kMovie = "Menu\\race_result2.vxf";

// A stage point of the movie as the pixel the player's camera draws it on (the camera
// stands 14 x ratio - 45 units along y and draws the ratio's lines per unit).
void StagePixel(float x, float y, int* px, int* py) {
    const float ratio = CQW_ZPlayerCfg::s_vSizeRatio.y;
    *px = static_cast<int>(x * CQW_ZPlayerCfg::s_vSizeRatio.x);
    *py = static_cast<int>((y - (14.0f * ratio - 45.0f)) * ratio);
}

class RaceResult2 : public CareerScreenRig {
protected:
    // The first race of the mode (season, or challenge, whose grid draws from the eight
    // drivers outside the seasons) selected with that many opponents drawn, its results
    // cleared.
    void Start(int opponents, int mode = 0) {
        StartRig();
        career = model->GetRPGSystem();
        playerDriver = career->GetPlayerDriver();
        ASSERT_TRUE(OverlayTest::OverlayRace::Select(*model, mode, false));
        race = career->GetDynastyMode()->GetSelectedRace();
        ASSERT_NE(race, nullptr);
        race->SetNOfTotalOpponents(opponents);
        race->FillEmptyPlacesWithOpponents();
        race->ClearResults();
        result = race->GetRaceResults(0);
    }
    // The k-th drawn opponent's total experience set to the player's plus deltas[k] (the
    // player first raised well above an opponent's start), every level-up flag cleared.
    void Rank(const std::vector<int>& deltas) {
        const int start = career->GetLevelTresholds()[0];
        playerDriver->IncXP(std::max(0, start - playerDriver->GetXP()) + 1000);
        size_t k = 0;
        std::vector<CQW_RPG_Driver*> seen;
        for (int i = 0; i < race->GetNOfTotalOpponents() && k < deltas.size(); ++i) {
            CQW_RPG_Driver* d = race->GetOpponent(i);
            if (!d || std::find(seen.begin(), seen.end(), d) != seen.end()) continue;
            seen.push_back(d);
            d->ResetToLevel(1);
            d->IncXP(playerDriver->GetXP() + deltas[k++] - d->GetXP());
            d->HasLeveled(true);
        }
        ASSERT_EQ(k, deltas.size());
        playerDriver->HasLeveled(true);
    }
    void Open() {
        ASSERT_NE(view = OpenScreen<View>(kMovie), nullptr);
        Step(2);
    }
    std::string Entry(int list, int entry) {
        const QWchar* text = view->GetEntry(list, entry);
        return text ? Narrow(text) : "(none)";
    }
    // Row r of the accomplishments as shown: label|count|experience.
    std::string Shown(int r) {
        CDUX_MSTextBtn* row = view->GetAccomplRow(r);
        std::string s;
        for (int f = 0; f < View::kLists; ++f)
            s += (f ? "|" : "") + Narrow(row->GetText(f)->GetText(&player->GetTextMng()));
        return s;
    }
    CQW_ZPlacedObj* Bound(CQW_ZCallbackInterface* look) { return look ? look->GetCallbackObj() : nullptr; }
    CQW_ZPlacedObj* Named(const char* name) { return Find(movie, name); }
    bool ArrowShown(const char* name) {
        CQW_ZPlacedObj* obj = Named(name);
        return obj && obj->IsVisible();
    }
    void Command(int command) {
        SInputMessage msg = {0, static_cast<uint8_t>(command), 0, 0};
        view->CommandFilter(&msg);
    }
    // One scroll step: the arrow pressed, then frames until the step rests.
    void Scroll(int command) {
        Command(command);
        for (int i = 0; i < 10 && !view->AreArrowsReady(); ++i) Step();
        Step();
    }

    CQW_RPG_System* career = nullptr;
    CQW_RPG_Driver* playerDriver = nullptr;
    CQW_RPG_Race* race = nullptr;
    RPG::sRPGSystem_RaceResults* result = nullptr;
    View* view = nullptr;
};

TEST_F(RaceResult2, AccomplishmentLinesFollowThePlaceRecordAndCleanRace) {
    struct Case {
        int position;
        bool record, clean;
        int entries;
        const char* firstLine;
    };
    const Case cases[] = {
        {0, true, true, 16, "1st place"},      // every line
        {4, false, false, 14, "5th place"},    // the last place with a line
        {5, true, false, 14, "Race record"},   // sixth: no position line
        {5, false, true, 14, "Lap records"},
        {5, false, false, 13, "Lap records"},
        {-1, false, false, 13, "Lap records"},  // an unset place is no place
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        Start(3);
        result->iPosition = c.position;
        result->bRaceRecord = c.record;
        result->bCleanRace = c.clean;
        Open();
        ASSERT_EQ(view->GetNOfEntries(), c.entries);
        EXPECT_EQ(Entry(0, 1), c.firstLine);
        // A leading blank and two closing ones, shared by the three lists.
        for (int e : {0, c.entries - 2, c.entries - 1})
            for (int f = 0; f < View::kLists; ++f) EXPECT_EQ(Entry(f, e), "") << e;
        // The lines that are always there end with "No tiger".
        EXPECT_EQ(Entry(0, c.entries - 3), "No tiger");
        EXPECT_EQ(view->GetCurrentEntry(), 5);
        TearDown();
    }
}

TEST_F(RaceResult2, CountsAndExperienceColumns) {
    Start(3);
    result->iPosition = 5;
    result->iNOfOvertakes = 3;
    result->iNOfPsycheOut = 150;
    result->iNOfCleanLaps = 0;
    Open();
    auto find = [this](const std::string& label) {
        for (int e = 0; e < view->GetNOfEntries(); ++e)
            if (Entry(0, e) == label) return e;
        return -1;
    };
    const int overtakes = find("Overtakes"), psyche = find("Psyche-outs"), clean = find("Clean laps");
    ASSERT_GE(overtakes, 0);
    ASSERT_GE(psyche, 0);
    ASSERT_GE(clean, 0);
    EXPECT_EQ(Entry(1, overtakes), "3x");
    EXPECT_EQ(Entry(1, psyche), "99x");
    EXPECT_EQ(Entry(1, clean), "");
    // The experience column is the event's experience, 0 included.
    EXPECT_EQ(Entry(2, overtakes), std::to_string(race->GetEventXPGained(playerDriver, result, 13)));
    EXPECT_EQ(Entry(2, psyche), std::to_string(race->GetEventXPGained(playerDriver, result, 16)));
    EXPECT_EQ(Entry(2, clean), std::to_string(race->GetEventXPGained(playerDriver, result, 9)));
}

TEST_F(RaceResult2, ScrollsBetweenTheBlanksWithItsArrows) {
    Start(3);
    result->iPosition = 0;
    result->bRaceRecord = true;
    result->bCleanRace = true;
    Open();
    ASSERT_EQ(view->GetNOfEntries(), 16);
    // On arrival: entries 1 to 8, both arrows.
    EXPECT_EQ(Shown(0), Entry(0, 1) + "||" + Entry(2, 1));
    EXPECT_EQ(Shown(7), Entry(0, 8) + "|" + Entry(1, 8) + "|" + Entry(2, 8));
    EXPECT_TRUE(ArrowShown("BTN_up"));
    EXPECT_TRUE(ArrowShown("BTN_down"));

    // One step up: the leading blank on top, no up arrow; up again does nothing.
    Scroll(0);
    EXPECT_EQ(view->GetCurrentEntry(), 4);
    EXPECT_EQ(Shown(0), "||");
    EXPECT_EQ(Shown(1), Entry(0, 1) + "||" + Entry(2, 1));
    EXPECT_FALSE(ArrowShown("BTN_up"));
    EXPECT_TRUE(ArrowShown("BTN_down"));
    Scroll(6);
    EXPECT_EQ(view->GetCurrentEntry(), 4);

    // Down to the end: the current entry stops at count - 5, the bottom row blank.
    for (int i = 0; i < 12; ++i) Scroll(i % 2 ? 1 : 7);
    EXPECT_EQ(view->GetCurrentEntry(), 11);
    EXPECT_EQ(Shown(7), "||");
    EXPECT_TRUE(ArrowShown("BTN_up"));
    EXPECT_FALSE(ArrowShown("BTN_down"));

    // Between a press and the step's rest, up and down are swallowed: one step each.
    Scroll(0);
    EXPECT_EQ(view->GetCurrentEntry(), 10);
    Command(0);
    EXPECT_FALSE(view->AreArrowsReady());
    Command(0);
    Command(1);
    for (int i = 0; i < 10 && !view->AreArrowsReady(); ++i) Step();
    Step(2);
    EXPECT_EQ(view->GetCurrentEntry(), 9);
    // Sideways moves nothing and never reaches the flow.
    Command(2);
    Command(3);
    Step(2);
    EXPECT_EQ(view->GetCurrentEntry(), 9);
    EXPECT_TRUE(view->AreArrowsReady());
}

TEST_F(RaceResult2, RunnersByTotalExperienceWithThePlayerFocused) {
    Start(5);
    // Order: opponents 0, 2, 4, the player, 1, 3.
    Rank({300, -200, 100, -400, 50});
    // Opponent 0 goes up two levels (staying first).
    CQW_RPG_Driver* leveled = race->GetOpponent(0);
    const int level = leveled->GetLevel();
    const int32_t* table = career->GetLevelTresholds();
    ASSERT_LT(level + 2, CQW_RPG_System::kNLevelTresholds);
    leveled->IncXP(table[level + 1] - leveled->GetXP());
    ASSERT_EQ(leveled->GetLevel(), level + 2);
    Open();
    ASSERT_EQ(view->GetNOfRunners(), 6);
    const CQW_RPG_Driver* expected[] = {race->GetOpponent(0), race->GetOpponent(2), race->GetOpponent(4),
                                        playerDriver,         race->GetOpponent(1), race->GetOpponent(3)};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(view->GetRunner(i), expected[i]) << i;
        CDUX_MSTextBtn* row = view->GetDriverRow(i);
        EXPECT_EQ(Narrow(row->GetText(0)->GetText(&player->GetTextMng())), Narrow(expected[i]->GetName())) << i;
        EXPECT_EQ(Narrow(row->GetText(1)->GetText(&player->GetTextMng())), std::to_string(expected[i]->GetLevel()));
        EXPECT_EQ(row->GetStatus(), i == 0 ? CDUX_ZOAbsMultiStatBtn::eSTATE_1 : CDUX_ZOAbsMultiStatBtn::eSTATE_0);
    }
    EXPECT_EQ(view->GetPlayerRow(), 3);
    EXPECT_EQ(movie->GetNavigationMng()->GetFocus(), Named("BTN_pos4"));
    // Rows without a runner are hidden and show no level.
    for (int i = 6; i < View::kRows; ++i) {
        EXPECT_EQ(view->GetRunner(i), nullptr);
        for (const std::string look : {"BTN_pos", "BTN_pos_lvlup"}) {
            const std::string name = look.substr(0, 7) + std::to_string(i + 1) + look.substr(7);
            EXPECT_FALSE(Named(name.c_str())->IsEnabled()) << name;
        }
        EXPECT_EQ(Narrow(view->GetDriverRow(i)->GetText(1)->GetText(&player->GetTextMng())), "") << i;
    }
    // Reading the flag cleared it: a second screen shows the normal look.
    EXPECT_FALSE(leveled->HasLeveled(false));
    View* again = NOX_NEW View(movie, nullptr);
    EXPECT_EQ(again->GetDriverRow(0)->GetStatus(), CDUX_ZOAbsMultiStatBtn::eSTATE_0);
    NOX::NOX_SAFE_DELETE(again);
}

// More runners than rows: eight are taken, the player among them wherever it ranks.
TEST_F(RaceResult2, AtMostEightRunnersThePlayerAlwaysAmongThem) {
    struct Case {
        int delta;  // the opponents' experience against the player's
        int playerRow;
    };
    for (const Case& c : {Case{+100, 7}, Case{-100, 0}}) {
        SCOPED_TRACE(c.delta);
        Start(11, 1);
        // The distinct drivers drawn (a grid larger than the pool may repeat one).
        std::vector<CQW_RPG_Driver*> distinct;
        for (int i = 0; i < race->GetNOfTotalOpponents(); ++i) {
            CQW_RPG_Driver* d = race->GetOpponent(i);
            if (d && std::find(distinct.begin(), distinct.end(), d) == distinct.end()) distinct.push_back(d);
        }
        const int drawn = static_cast<int>(distinct.size());
        ASSERT_GE(drawn, View::kRows);
        std::vector<int> deltas;
        for (int i = 0; i < drawn; ++i) deltas.push_back(c.delta + i);
        Rank(deltas);
        Open();
        EXPECT_EQ(view->GetNOfRunners(), View::kRows);
        EXPECT_EQ(view->GetPlayerRow(), c.playerRow);
        EXPECT_EQ(view->GetRunner(c.playerRow), playerDriver);
        for (int i = 0; i < View::kRows; ++i) {
            EXPECT_NE(view->GetRunner(i), nullptr) << i;
            EXPECT_TRUE(Named(("BTN_pos" + std::to_string(i + 1)).c_str())->IsEnabled()) << i;
        }
        // The rows above the player are the best opponents, in order.
        for (int i = 0; i + 1 < View::kRows; ++i)
            if (i != c.playerRow && i + 1 != c.playerRow) {
                EXPECT_GT(view->GetRunner(i)->GetXP(), view->GetRunner(i + 1)->GetXP()) << i;
            }
        TearDown();
    }
}

TEST_F(RaceResult2, ExperienceTexts) {
    for (bool levelZero : {true, false}) {
        SCOPED_TRACE(levelZero);
        Start(3);
        result->iPosition = 0;
        result->bRaceRecord = true;
        const int level = levelZero ? 0 : playerDriver->GetLevel() + 1;
        if (levelZero)
            playerDriver->SetLevel(0);
        else
            playerDriver->IncXP(career->GetLevelTresholds()[level - 1] + 37 - playerDriver->GetXP());
        ASSERT_EQ(playerDriver->GetLevel(), level);
        Open();
        const int total = levelZero ? playerDriver->GetXP() : 37;
        EXPECT_EQ(TextOf(Named("TXT_num_totXP")), std::to_string(total));
        const int xp = race->GetTotalXPGained(playerDriver, result);
        EXPECT_GT(xp, 0);
        EXPECT_EQ(TextOf(Named("TXT_num_raceXP")), std::to_string(xp));
        EXPECT_EQ(TextOf(Named("TXT_lvl_max")), "");
        EXPECT_EQ(TextOf(Named("TXT_lvl_min")), "");
        TearDown();
    }
}

// The player's two experience figures each stand right of their own label, in the
// player's language: the screen showed two bare numbers ("103", "119") a player could
// not tell apart.
TEST_F(RaceResult2, EachExperienceFigureStandsBesideItsLabel) {
    const std::string saved = CEnFile::GetLanguageDirectory();
    const struct {
        const char *directory, *race, *level;
    } cases[] = {
        {"USEnglish", "Race XP", "Level XP"},
        {"USFrench", "XP de la course", "XP du niveau"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directory);
        CEnFile::SetLanguageDirectory(c.directory);
        Start(3);
        result->iPosition = 0;
        Open();
        const std::vector<ShownLabel> shown = ShownLabels(movie);
        for (const auto& pair : {std::make_pair("TXT_num_raceXP", c.race), std::make_pair("TXT_num_totXP", c.level)}) {
            SCOPED_TRACE(pair.first);
            CQW_ZPlacedObj* figure = Named(pair.first);
            ASSERT_NE(figure, nullptr);
            EXPECT_FALSE(TextOf(figure).empty());
            const ShownLabel* nearest = LabelLeftOf(shown, *figure);
            ASSERT_NE(nearest, nullptr) << "no label on the row of " << pair.first;
            EXPECT_EQ(nearest->text, pair.second);
        }
        TearDown();
        CEnFile::SetLanguageDirectory(saved.c_str());
    }
}

// Each shown row's experience bar lies inside its frame, from 6 units in and 24 down,
// 6 high: the race's share in blue from the bar's left end over its part of 85 units,
// the row's frame to its left and past its end. Nothing of the bars shows below the
// last shown row.
TEST_F(RaceResult2, ExperienceBarsLieInsideTheirRows) {
    withDevice = true;
    Start(3);
    result->iPosition = 0;
    result->bRaceRecord = true;
    result->bCleanRace = true;
    Open();
    const std::vector<u8> frame = DrawnFrame(), blue = ShownColour(90, 210, 250),
                          grey = ShownColour(70, 70, 90), box = ShownColour(30, 45, 80);
    const int runners = view->GetNOfRunners(), playerRow = view->GetPlayerRow();
    ASSERT_GE(playerRow, 0);
    int x = 0, y = 0;
    for (int i = 0; i < runners; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(view->GetDriverRow(i)->GetStatus(), CDUX_ZOAbsMultiStatBtn::eSTATE_0);
        const CDUX_ZOXpBar* bar = view->GetXpBar(i, false);
        const float share = bar->GetBar(CDUX_ZOAbsCompositeBar::eSLAVE)->GetValue() / bar->GetMaximum();
        const float left = 20.0f + 6.0f, middle = 60.0f + 44.0f * static_cast<float>(i) + 24.0f + 3.0f;
        StagePixel(left - 3.0f, middle, &x, &y);
        EXPECT_EQ(PixelAt(frame, x, y), box) << "left of the bar";
        if (i == playerRow) {
            // The player's share is long enough to look at its middle (about three pixels
            // for this race's experience).
            ASSERT_GT(share * 85.0f, 2.0f);
            StagePixel(left + 85.0f * share / 2.0f, middle, &x, &y);
            EXPECT_EQ(PixelAt(frame, x, y), blue) << "the bar's middle";
        }
        if (share * 85.0f < 80.0f) {
            StagePixel(left + 85.0f * share + 3.0f, middle, &x, &y);
            EXPECT_EQ(PixelAt(frame, x, y), box) << "past the bar's end";
        }
    }
    StagePixel(0.0f, 60.0f + 44.0f * static_cast<float>(runners - 1) + 35.0f, &x, &y);
    for (int py = y; py < FrameTest::kHeight; ++py)
        for (int px = 0; px < FrameTest::kWidth; ++px) {
            const std::vector<u8> p = PixelAt(frame, px, py);
            ASSERT_TRUE(p != blue && p != grey) << px << " " << py;
        }
}

// The sound button, pressed as the screen opens, is never seen: no look of it in its
// corner (it stood there as a grey square).
TEST_F(RaceResult2, TheSoundButtonShowsNothing) {
    withDevice = true;
    Start(3);
    Open();
    ASSERT_NE(Named("BTN_sound"), nullptr);
    const std::vector<u8> frame = DrawnFrame(), look = ShownColour(60, 60, 80);
    int left = 0, top = 0, right = 0, bottom = 0;
    StagePixel(20.0f, 444.0f, &left, &top);
    StagePixel(32.0f, 456.0f, &right, &bottom);
    for (int py = std::max(top, 0); py <= std::min(bottom, FrameTest::kHeight - 1); ++py)
        for (int px = std::max(left, 0); px <= std::min(right, FrameTest::kWidth - 1); ++px)
            ASSERT_NE(PixelAt(frame, px, py), look) << px << " " << py;
}

TEST_F(RaceResult2, OpensFromTheDiscWithEveryObjectBound) {
    Start(3);
    Open();
    for (int i = 0; i < View::kRows; ++i) {
        SCOPED_TRACE(i);
        CDUX_MSTextBtn* row = view->GetDriverRow(i);
        const std::string look = "BTN_pos" + std::to_string(i + 1);
        EXPECT_EQ(row->GetCBInterface() ? Bound(row->GetCBInterface()) : nullptr,
                  Named((row->GetStatus() ? look + "_lvlup" : look).c_str()));
        EXPECT_NE(row->GetText(0)->GetText(&player->GetTextMng()), nullptr);
        // A look's content is placed while it is shown: the bar of each shown row's look.
        const bool shown = i < view->GetNOfRunners();
        EXPECT_EQ(Named(look.c_str())->IsEnabled(), shown);
        for (int b = 0; b < 2 && shown; ++b)
            EXPECT_NE(view->GetXpBar(i, row->GetStatus() != 0)->GetBar(b)->GetCallbackObj(), nullptr) << b;
        CDUX_MSTextBtn* accompl = view->GetAccomplRow(i);
        EXPECT_EQ(Bound(accompl->GetCBInterface()), Named(("BTN_sub_menu" + std::to_string(i)).c_str()));
    }
    for (const char* name : {"BTN_up", "BTN_down", "BTN_sound", "PCBTN_confirm", "TXT_lvl_max", "TXT_lvl_min",
                             "TXT_num_raceXP", "TXT_num_totXP"})
        EXPECT_NE(Named(name), nullptr) << name;
    // The player's bar shows its race experience over the shared scale.
    const int row = view->GetPlayerRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(view->GetXpBar(row, false)->GetDriver(), playerDriver);
    // A on the player's row presses the confirm prompt: the flow leaves.
    EXPECT_TRUE(PressAConfirms());
}

}  // namespace

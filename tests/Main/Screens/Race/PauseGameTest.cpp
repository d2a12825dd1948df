// The in-race pause menus from the sample disc, opened over a paused race of the race
// fixture as the flow's pause state will open them: the season standings (the drivers in
// race order, the player's row in its own look, rows past the race's cars hidden), the
// choices' captions and their names sent to the flow, the two-player standings and
// pads, and the season panel drawn over the race's head-up layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CQW_PlayManager.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_ZVDialog.h"
#include "Main/Screens/Race/CDUX_ZVPauseGameMp.h"
#include "Main/Screens/Race/CDUX_ZVPauseGameSeason.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "tests/Main/Overlay/OverlayRig.h"

namespace {

using MenuTest::Narrow;
using OverlayTest::OverlayRig;

constexpr int kSeason = 0;
constexpr int kInstantAction = 3;
constexpr const char* kSeasonPause = "Menu\\pause_game_season.vxf";
constexpr const char* kMultiplayerPause = "Menu\\pause_game_multiplayer.vxf";

class PauseGame : public OverlayRig {
protected:
    void SetUp() override {
        OverlayRig::SetUp();
        flow.AddTransition("race", "BTN_CHOICE3", "end");
    }
    void TearDown() override {
        ClosePause();
        OverlayRig::TearDown();
    }

    // The selected season race made a race of opponents opponents and one player, and
    // the fixture's race of cars cars (the player's car after the opponents' when it has
    // them all), each car k in race position positions[k]; paused.
    CQW_RPG_Race* SeasonRace(int opponents, int cars, const std::vector<int>& positions) {
        EXPECT_TRUE(OverlayTest::OverlayRace::Select(*model, kSeason, false));
        CQW_RPG_Race* definition = model->GetRPGSystem()->GetDynastyMode()->GetSelectedRace();
        if (!definition) return nullptr;
        definition->SetNOfTotalOpponents(opponents);
        // The grid's opponents drawn, as the race's loading draws them, with names of
        // their own.
        definition->FillEmptyPlacesWithOpponents();
        for (int i = 0; i < opponents; ++i)
            if (CQW_RPG_Driver* d = definition->GetOpponent(i)) {
                const std::u16string name = u"Driver " + std::u16string(1, static_cast<char16_t>(u'A' + i));
                d->SetName(name.c_str());
            }
        race.Create(cars, 1u << opponents, OverlayTest::OverlayRace::kOvalTrack, input);
        for (int k = 0; k < cars; ++k) race.race->GetVData(k)->m_poRaceData->m_iPosition = positions[k];
        race.race->SetPause(true);
        return definition;
    }
    template <class View>
    View* OpenPause(const char* name) {
        m_pause = player->Load(name);
        EXPECT_NE(m_pause, 0u);
        Step(2);
        movie = player->GetFile(m_pause);
        return movie ? dynamic_cast<View*>(movie->GetView()) : nullptr;
    }
    void ClosePause() {
        if (m_pause && player) player->Unload(m_pause);
        m_pause = 0;
        movie = nullptr;
    }
    void Press(const char* button) {
        Next(std::string("remote0 hold ") + button);
        Step();
        Next("remote0 hold none");
        Step();
    }
    bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
    std::string Field(CDUX_MSTextBtn* button, int i) const {
        CDUX_ZOTextEntry* entry = button ? button->GetText(i) : nullptr;
        return entry ? Narrow(entry->GetText(&player->GetTextMng())) : std::string("(none)");
    }
    bool Shown(const char* name) {
        CQW_ZPlacedObj* obj = Find(movie, name);
        // A button's look that is not current is disabled, and so not drawn.
        return obj && obj->IsVisible() && obj->IsEnabled();
    }

    u32 m_pause = 0;
    CQW_ZFlashFile* movie = nullptr;
};

TEST_F(PauseGame, SeasonRowsFollowTheRaceOrderAndHideThePlacesNobodyHolds) {
    // Car k holds position positions[k]; the player (car 5) is third.
    const std::vector<int> positions = {3, 0, 5, 1, 4, 2};
    CQW_RPG_Race* definition = SeasonRace(5, 6, positions);
    ASSERT_NE(definition, nullptr);
    CDUX_ZVPauseGameSeason* view = OpenPause<CDUX_ZVPauseGameSeason>(kSeasonPause);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(movie->GetLayer(), CQW_ZFlashFile::eLAYER_2);
    const CQW_RPG_Driver* me = model->GetRPGSystem()->GetPlayerDriver();
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const std::string pos = "MOV_pos" + std::to_string(i + 1), mine = "MOV_pos_pl_" + std::to_string(i + 1);
        if (i >= 6) {
            EXPECT_FALSE(Shown(pos.c_str()));
            EXPECT_FALSE(Shown(mine.c_str()));
            continue;
        }
        const int car = static_cast<int>(std::find(positions.begin(), positions.end(), i) - positions.begin());
        const CQW_RPG_Driver* driver = definition->GetGridDriver(car);
        ASSERT_NE(driver, nullptr);
        EXPECT_EQ(driver == me, car == 5);
        EXPECT_EQ(Field(view->GetRow(i), 0), std::to_string(i + 1));
        EXPECT_EQ(Field(view->GetRow(i), 1), Narrow(driver->GetName()));
        // The player's row in its own look, every other in the common one.
        EXPECT_EQ(Shown(mine.c_str()), car == 5);
        EXPECT_EQ(Shown(pos.c_str()), car != 5);
    }
    EXPECT_EQ(CDUX_ZVPauseGameSeason::GetDriverInPos(6), nullptr);
    EXPECT_EQ(CDUX_ZVPauseGameSeason::GetDriverInPos(-1), nullptr);
}

TEST_F(PauseGame, ARowWhoseDriverDoesNotResolveShowsItsPositionAlone) {
    // The race definition has six runners, the running race four cars: positions 4 and
    // 5 have nobody (the scan stops at the race's last car).
    ASSERT_NE(SeasonRace(5, 4, {0, 1, 2, 3}), nullptr);
    CDUX_ZVPauseGameSeason* view = OpenPause<CDUX_ZVPauseGameSeason>(kSeasonPause);
    ASSERT_NE(view, nullptr);
    for (int i : {4, 5}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(CDUX_ZVPauseGameSeason::GetDriverInPos(i), nullptr);
        EXPECT_TRUE(Shown(("MOV_pos" + std::to_string(i + 1)).c_str()));
        EXPECT_EQ(Field(view->GetRow(i), 0), std::to_string(i + 1));
        // No name: not the undefined text of a field nothing was written to.
        EXPECT_EQ(Field(view->GetRow(i), 1), "");
    }
    EXPECT_NE(Field(view->GetRow(3), 1), "");
}

TEST_F(PauseGame, ChoicesAreCaptionedAndSendTheirNames) {
    ASSERT_NE(SeasonRace(5, 6, {0, 1, 2, 3, 4, 5}), nullptr);
    CDUX_ZVPauseGameSeason* view = OpenPause<CDUX_ZVPauseGameSeason>(kSeasonPause);
    ASSERT_NE(view, nullptr);
    const char* captions[] = {"Resume race", "Restart race", "Controller options", "Leave race"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Field(view->GetChoice(i), 0), captions[i]) << i;
    }
    ASSERT_NE(movie->GetNavigationMng()->GetFocus(), nullptr);
    EXPECT_EQ(std::string(movie->GetNavigationMng()->GetFocus()->GetName()), "BTN_CHOICE1");
    Press("DOWN");
    Press("DOWN");
    Press("A");
    Step(3);
    EXPECT_TRUE(Logged("event BTN_CHOICE3"));
    EXPECT_FALSE(Logged("event BTN_CHOICE1"));
}

TEST_F(PauseGame, TwoPlayerRowsPutTheLeaderFirst) {
    // The ranking, first to last, by car; the players follow the opponents on the grid
    // (cars opponents and opponents + 1).
    const struct {
        int opponents;
        std::vector<int> ranks;
        bool firstLeads;
    } kCases[] = {
        {0, {0, 1}, true},
        {0, {1, 0}, false},
        // With computer opponents ahead of both players and between them.
        {6, {0, 1, 2, 3, 4, 5, 6, 7}, true},
        {6, {7, 0, 1, 2, 3, 4, 5, 6}, false},
        {6, {0, 6, 1, 2, 3, 4, 7, 5}, true},
        {6, {0, 1, 7, 2, 3, 4, 5, 6}, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.opponents << " opponents, first leads " << c.firstLeads);
        ASSERT_TRUE(OverlayTest::OverlayRace::Select(*model, kInstantAction, true));
        CQW_RPG_Race* definition = model->GetRPGSystem()->GetDynastyMode()->GetSelectedRace();
        definition->SetNOfTotalOpponents(c.opponents);
        ASSERT_EQ(definition->GetNOfHumanDrivers(), 2);
        definition->FillEmptyPlacesWithOpponents();
        for (int i = 0; i < c.opponents; ++i)
            if (CQW_RPG_Driver* d = definition->GetOpponent(i)) {
                const std::u16string name = u"Driver " + std::u16string(1, static_cast<char16_t>(u'A' + i));
                d->SetName(name.c_str());
            }
        model->GetRPGSystem()->GetDynastyMode()->SetMultiplayerName(0, u"Ann");
        model->GetRPGSystem()->GetDynastyMode()->SetMultiplayerName(1, u"Bob");
        const int cars = c.opponents + 2;
        race.Create(cars, 0x3u << c.opponents, OverlayTest::OverlayRace::kOvalTrack, input);
        CQW_BaseVehicleManager* vehicles = race.race->GetBaseVehicleMng();
        SQW_RankEntry* ranks = vehicles->GetPlayManager()->GetVehicleRanks();
        for (int r = 0; r < cars; ++r) ranks[r].iVehicle = c.ranks[r];
        CDUX_ZVPauseGameMp* view = OpenPause<CDUX_ZVPauseGameMp>(kMultiplayerPause);
        ASSERT_NE(view, nullptr);
        const std::string one = Narrow(definition->GetGridDriverName(c.opponents));
        const std::string two = Narrow(definition->GetGridDriverName(c.opponents + 1));
        ASSERT_EQ(one, "Ann");
        ASSERT_EQ(two, "Bob");
        EXPECT_EQ(Field(view->GetRow(0), 0), "1");
        EXPECT_EQ(Field(view->GetRow(1), 0), "2");
        EXPECT_EQ(Field(view->GetRow(0), 1), c.firstLeads ? one : two);
        EXPECT_EQ(Field(view->GetRow(1), 1), c.firstLeads ? two : one);
        // No row is the player's.
        EXPECT_TRUE(Shown("MOV_pos1"));
        EXPECT_FALSE(Shown("MOV_pos_pl_1"));
        // The unused fifth choice, whatever its suffix, is out of the way.
        CQW_ZPlacedObj* fifth = Find(movie, "BTN_Choice5x");
        ASSERT_NE(fifth, nullptr);
        EXPECT_FALSE(fifth->IsVisible());
        EXPECT_FALSE(fifth->IsEnabled());
        ClosePause();
        race.End();
    }
}

TEST_F(PauseGame, TwoPlayerPauseAnswersThePadsTheDialogsAllow) {
    const struct {
        int enabledPad;
        bool enabled[4];
        bool needed[4];
    } cases[] = {
        {1, {false, true, false, false}, {false, true, false, false}},
        {-2, {true, true, false, false}, {true, true, false, false}},
        // The input manager's default pads (pad 0 in the tests' application).
        {-1, {true, false, false, false}, {false, false, false, false}},
    };
    ASSERT_TRUE(OverlayTest::OverlayRace::Select(*model, kInstantAction, true));
    race.Create(2, 0x3, OverlayTest::OverlayRace::kOvalTrack, input);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.enabledPad);
        CDUX_ZVDialog::s_iEnabledPad = c.enabledPad;
        ASSERT_NE(OpenPause<CDUX_ZVPauseGameMp>(kMultiplayerPause), nullptr);
        const CQW_ZNavigationMng* navigation = movie->GetNavigationMng();
        for (int pad = 0; pad < 4; ++pad) {
            EXPECT_EQ(navigation->IsPadEnabled(pad), c.enabled[pad]) << pad;
            EXPECT_EQ(navigation->IsPadNeeded(pad), c.needed[pad]) << pad;
        }
        ClosePause();
    }
}

// The season pause drawn over the race's head-up layout on the lockstep clock.
class PauseGameImage : public PauseGame {
protected:
    void SetUp() override {
        withDevice = true;
        PauseGame::SetUp();
        // The career layout with a yellow block under the panel's right margin and a
        // green one left of the panel.
        Replace("Menu\\X2_Career.vxf",
                MenuTest::Movie(OverlayTest::Layout(
                    448, {}, MenuTest::Rect(1, 60, 60, "240,220,40,255") + MenuTest::Rect(2, 60, 60, "40,200,60,255") +
                                 MenuTest::Place(1, 1, "IMG_gfx1", 480, 170) + MenuTest::Place(2, 2, "IMG_gfx2", 20, 170))));
    }
    static int ScreenY(float y) {
        const float ratio = CQW_ZPlayerCfg::s_vSizeRatio.y;
        return static_cast<int>((y - (14.0f * ratio - 45.0f)) * ratio);
    }
    std::vector<u8> Scenario() {
        if (!SeasonRace(5, 6, {3, 0, 5, 1, 4, 2})) return {};
        race.KeepMovies(*player, *model);
        if (!OpenMain()) return {};
        Step(2);
        if (!OpenPause<CDUX_ZVPauseGameSeason>(kSeasonPause)) return {};
        std::vector<u8> picture = DrawnFrame();
        ClosePause();
        CloseMain();
        race.End();
        return picture;
    }
};

TEST_F(PauseGameImage, ThePanelCoversTheLayout) {
    const std::vector<u8> picture = Scenario();
    ASSERT_FALSE(picture.empty());
    // Rows are 360 x 22 from (140, 110), 24 apart; the player's car holds third place.
    auto rowPixel = [&](int row) { return PixelAt(picture, 400, ScreenY(110.0f + 24.0f * row + 18.0f)); };
    EXPECT_EQ(rowPixel(0), ShownColour(70, 80, 120));
    EXPECT_EQ(rowPixel(2), ShownColour(220, 130, 30));
    EXPECT_EQ(rowPixel(5), ShownColour(70, 80, 120));
    // Rows 7 and 8 hidden: the panel.
    EXPECT_EQ(rowPixel(6), ShownColour(20, 30, 60));
    EXPECT_EQ(rowPixel(7), ShownColour(20, 30, 60));
    // The layout's block under the panel's margin is covered; the one beside it shows.
    EXPECT_EQ(PixelAt(picture, 510, ScreenY(200.0f)), ShownColour(20, 30, 60));
    EXPECT_EQ(PixelAt(picture, 50, ScreenY(200.0f)), ShownColour(40, 200, 60));
    EXPECT_TRUE(Scenario() == picture);
}

}  // namespace

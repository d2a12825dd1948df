// The standings of the season and multiplayer overlays over a race on the oval: names and
// numbers by finishing position, the player's row in its own look, the rows past the
// runners empty, at most the overlay's rows however many run; the after-race camera and
// detail limit while the overlay shows, and what closing it undoes. Misnumbered buttons
// and rows bind nothing and raise nothing.
#include <gtest/gtest.h>

#include <string>

#include "CameraLib/CCameraItem.h"
#include "CameraLib/CCameraMng.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "Core/NoxNew.h"
#include "GameLib/CarGraphics/CQW_GCPrioritySlotManager.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "Main/Overlay/CQW_GameMain.h"
#include "Main/Screens/Race/CQW_ZVEndRaceChallenge.h"
#include "Main/Screens/Race/CQW_ZVEndRaceMultiplayer.h"
#include "Main/Screens/Race/CQW_ZVEndraceSeason.h"
#include "TonalLib/CQW_AudioManager.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "TonalLib/CQW_Mixer.h"
#include "tests/Main/Screens/Race/EndRaceRig.h"

namespace {

using EndRaceTest::EndRaceRig;

std::u16string Number(int n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

class EndRaceStandings : public EndRaceRig {
protected:
    void TearDown() override {
        EndAll();
        CQW_GraphicsManager::s_oLOD0SlotManager.SetNumSlots(m_savedSlots);
        CQW_GraphicsManager::s_oLOD0SlotManager.SetHoldTime(m_savedHold);
        EndRaceRig::TearDown();
    }
    // The standings row N as shown: its visible look (ordinary or player's), or null
    // when both or neither show.
    CQW_ZPlacedObj* ShownRow(CQW_ZFlashFile* movie, int n, bool* playerLook) {
        CQW_ZPlacedObj* plain = Find(movie, ("MOV_pos" + std::to_string(n)).c_str());
        CQW_ZPlacedObj* own = Find(movie, ("MOV_pos_pl_" + std::to_string(n)).c_str());
        if (!plain || !own || plain->IsVisible() == own->IsVisible()) return nullptr;
        *playerLook = own->IsVisible();
        return own->IsVisible() ? own : plain;
    }

    int m_savedSlots = CQW_GraphicsManager::s_oLOD0SlotManager.GetNumSlots();
    float m_savedHold = CQW_GraphicsManager::s_oLOD0SlotManager.GetHoldTime();
};

TEST_F(EndRaceStandings, SixCarSeasonRaceWithThePlayerThird) {
    CQW_RPG_Race* selected = Select("Rookie_Suv_1", 0);
    ASSERT_NE(selected, nullptr);
    selected->SetNOfTotalOpponents(5);
    ASSERT_TRUE(selected->FillEmptyPlacesWithOpponents());
    selected->GetRaceResults(0)->iPosition = 2;
    const int opponentPositions[5] = {0, 1, 3, 4, 5};
    for (int i = 0; i < 5; ++i) selected->GetOpponentResult(i)->iPosition = opponentPositions[i];
    // The race's sounds on, so that closing can be seen to silence them.
    CQW_SoundManager* savedSounds = CQW_SoundManager::s_poSoundManager;
    CQW_SoundManager* sounds = savedSounds ? nullptr : NOX_NEW CQW_SoundManager;
    if (sounds) CQW_SoundManager::s_poSoundManager = sounds;
    CQW_Mixer& mixer = *CQW_AudioManager::GetManager()->GetMixer();
    mixer.GetCategory(CQW_Mixer::eCat_Sfx).bEnabled = true;
    mixer.GetCategory(CQW_Mixer::eCat_Engine).bEnabled = true;

    race.Create(6, 0x1, OverlayTest::OverlayRace::kOvalTrack, input);
    race.KeepMovies(*player, *model);
    // The race's own detail, before the starting grid asks for more while it shows the cars.
    CQW_GCPrioritySlotManager& lod0 = CQW_GraphicsManager::s_oLOD0SlotManager;
    const int racingSlots = lod0.GetNumSlots();
    ASSERT_NE(OpenMain(), nullptr);
    race.Fire(CAbsRace::eEvent_RaceEnd);
    Step();
    CQW_ZFlashFile* movie = SlotMovie(0);
    ASSERT_NE(movie, nullptr);
    auto* view = dynamic_cast<CQW_ZVEndraceSeason*>(movie->GetView());
    ASSERT_NE(view, nullptr);

    // The after-race camera on the player's car; six cars at full detail; told of the race.
    CCameraMng* cameras = view->GetCameraMng();
    ASSERT_NE(cameras, nullptr);
    EXPECT_EQ(cameras->GetReplaySlot(), CCameraItem::kReplaySlot);
    EXPECT_EQ(cameras->GetTarget(), race.race->GetHumanVehicle(0)->GetCameraComponent());
    EXPECT_EQ(lod0.GetNumSlots(), 6);
    EXPECT_TRUE(race.race->RemoveListener(view));
    race.race->AddListener(view);

    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE("row " + std::to_string(n));
        bool playerLook = false;
        CQW_ZPlacedObj* row = ShownRow(movie, n, &playerLook);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(playerLook, n == 3);
        const std::u16string name = Shown(movie, Find(row->GetFirstChild(), "TXT_driver"));
        const std::u16string number = Shown(movie, Find(row->GetFirstChild(), "TXT_pos"));
        if (n <= 6) {
            const QWchar* expected = selected->GetDriverNameInPos(n - 1);
            ASSERT_NE(expected, nullptr);
            EXPECT_EQ(name, expected);
            EXPECT_EQ(number, Number(n));
        } else {
            EXPECT_EQ(name, u"");
            EXPECT_EQ(number, u"");
        }
    }

    player->Unload(CQW_GameMain::GetInstance()->GetSlotHandle(0));
    EXPECT_EQ(race.race->GetNumCameraMngs(), 0);
    EXPECT_EQ(lod0.GetNumSlots(), racingSlots);
    EXPECT_FALSE(mixer.GetCategory(CQW_Mixer::eCat_Sfx).bEnabled);
    EXPECT_FALSE(mixer.GetCategory(CQW_Mixer::eCat_Engine).bEnabled);
    // No longer told of the race's events (the race would fire at a deleted view).
    race.Fire(CAbsRace::eEvent_Results);
    mixer.GetCategory(CQW_Mixer::eCat_Sfx).bEnabled = true;
    mixer.GetCategory(CQW_Mixer::eCat_Engine).bEnabled = true;
    if (sounds) {
        CQW_SoundManager::s_poSoundManager = savedSounds;
        NOX::NOX_SAFE_DELETE(sounds);
    }
}

// After two players and two computer cars the first two places show, neither in the
// player's look; in the two-player career the camera moves to the winner's car.
TEST_F(EndRaceStandings, TwoPlayersAndTwoComputerCars) {
    CQW_RPG_Race* selected = Select("TwoPlayerOval", 3);
    ASSERT_NE(selected, nullptr);
    ASSERT_TRUE(selected->IsMultiplayer());
    selected->SetNOfHumanDrivers(2);
    selected->SetNOfTotalOpponents(2);
    ASSERT_TRUE(selected->FillEmptyPlacesWithOpponents());
    selected->GetRaceResults(0)->iPosition = 1;
    selected->GetRaceResults(1)->iPosition = 0;
    selected->GetOpponentResult(0)->iPosition = 3;
    selected->GetOpponentResult(1)->iPosition = 2;
    race.Create(4, 0x3, OverlayTest::OverlayRace::kOvalTrack, input);
    race.Keep(*player, EndRaceTest::kMultiplayerMovie);
    CQW_Layout::s_iPlayer = 0;
    const u32 handle = player->ExecuteFromMemory(EndRaceTest::kMultiplayerMovie, true);
    CQW_ZFlashFile* movie = player->GetFile(handle);
    ASSERT_NE(movie, nullptr);
    auto* view = dynamic_cast<CQW_ZVEndRaceMultiplayer*>(movie->GetView());
    ASSERT_NE(view, nullptr);
    // Until the first frame, the first human car.
    ASSERT_NE(view->GetCameraMng(), nullptr);
    EXPECT_EQ(view->GetCameraMng()->GetTarget(), race.race->GetHumanVehicle(0)->GetCameraComponent());

    Step();
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE("row " + std::to_string(n));
        bool playerLook = true;
        CQW_ZPlacedObj* row = ShownRow(movie, n, &playerLook);
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(playerLook);
        const QWchar* expected = selected->GetDriverNameInPos(n - 1);
        EXPECT_EQ(Shown(movie, Find(row->GetFirstChild(), "TXT_driver")), expected ? expected : u"");
        EXPECT_EQ(Shown(movie, Find(row->GetFirstChild(), "TXT_pos")), Number(n));
    }
    EXPECT_TRUE(view->IsCameraOnWinner());
    // Record 1, the first player's position: the second human car, the winner.
    EXPECT_EQ(view->GetCameraMng()->GetTarget(), race.race->GetVData(1)->m_poVehicle->GetCameraComponent());
    player->Unload(handle);
}

// Computer cars ahead of a player: the two rows are the players' own, the better placed
// first, each with its place in the whole field (the first two finishers alone left the
// players without their places), and the camera goes to the better placed player's car.
TEST_F(EndRaceStandings, TwoPlayersFindTheirPlacesBehindComputerCars) {
    const struct {
        int players[2];
        int opponents[4];
        int rows[2];  // the positions the rows show, from 0
    } cases[] = {
        {{2, 3}, {0, 1, 4, 5}, {2, 3}},
        {{5, 1}, {0, 2, 3, 4}, {1, 5}},
        {{0, 4}, {1, 2, 3, 5}, {0, 4}},
        // Both players ahead: the first two places, as before.
        {{1, 0}, {2, 3, 4, 5}, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "players " << c.players[0] << ", " << c.players[1]);
        CQW_RPG_Race* selected = Select("TwoPlayerOval", 3);
        ASSERT_NE(selected, nullptr);
        selected->SetNOfHumanDrivers(2);
        selected->SetNOfTotalOpponents(4);
        ASSERT_TRUE(selected->FillEmptyPlacesWithOpponents());
        for (int h = 0; h < 2; ++h) selected->GetRaceResults(h)->iPosition = c.players[h];
        for (int i = 0; i < 4; ++i) selected->GetOpponentResult(i)->iPosition = c.opponents[i];
        CQW_ZFlashFile* movie = OpenOverlay(EndRaceTest::kMultiplayerMovie, 6, 0x3);
        ASSERT_NE(movie, nullptr);
        for (int n = 1; n <= 2; ++n) {
            SCOPED_TRACE("row " + std::to_string(n));
            bool playerLook = true;
            CQW_ZPlacedObj* row = ShownRow(movie, n, &playerLook);
            ASSERT_NE(row, nullptr);
            EXPECT_FALSE(playerLook);
            const QWchar* expected = selected->GetDriverNameInPos(c.rows[n - 1]);
            ASSERT_NE(expected, nullptr);
            EXPECT_EQ(Shown(movie, Find(row->GetFirstChild(), "TXT_driver")), expected);
            EXPECT_EQ(Shown(movie, Find(row->GetFirstChild(), "TXT_pos")), Number(c.rows[n - 1] + 1));
        }
        // The camera on the better placed player's car, not on the car whose record
        // number is the first player's place.
        auto* view = dynamic_cast<CQW_ZVEndRaceMultiplayer*>(movie->GetView());
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->IsCameraOnWinner());
        ASSERT_NE(view->GetCameraMng(), nullptr);
        const int better = c.players[0] < c.players[1] ? 0 : 1;
        EXPECT_EQ(view->GetCameraMng()->GetTarget(), race.race->GetHumanVehicle(better)->GetCameraComponent());
        EndAll();
    }
}

// A movie with buttons and rows numbered outside the overlays' arrays, a text outside any
// row, and one good button and row of each kind.
std::string MisnumberedMovie() {
    std::string src = "header rate=30 characters=10 stage=0,0,640,448\n"
                      "DefineEditText id=1 bounds=0,0,100,20 font=\"Menu Font\" height=32 "
                      "color=255,255,255,255 text=EMPTY_STRING2\n" +
                      MenuTest::Rect(2, 100, 30, "90,90,90,255") +
                      "DefineSprite id=3\nPlaceObject2 depth=1 id=1 name=TXT_button\nShowFrame\nEndSprite\n"
                      "DefineButton2 id=4\nRecord states=normal,focused,pressed,hit id=2 depth=1\n"
                      "Record states=normal,focused,pressed id=3 depth=2\nEndButton\n"
                      "DefineSprite id=5\nPlaceObject2 depth=1 id=1 name=TXT_driver\n"
                      "PlaceObject2 depth=2 id=1 name=TXT_pos\nShowFrame\nEndSprite\n";
    int depth = 1;
    for (const char* name : {"BTN_choice0", "BTN_choice7", "BTN_choice1"}) {
        src += MenuTest::Place(depth, 4, name, 20 + 110 * depth, 400);
        ++depth;
    }
    for (const char* name : {"MOV_pos0", "MOV_pos9", "MOV_pos_pl_9", "MOV_pos8", "MOV_pos2"}) {
        src += MenuTest::Place(depth, 5, name, 20, 30 * depth);
        ++depth;
    }
    src += MenuTest::Place(depth, 1, "TXT_driver", 400, 20);
    return src + "DoAction Stop\nShowFrame\n";
}

TEST_F(EndRaceStandings, MisnumberedButtonsAndRowsBindNothing) {
    const std::string movieBytes = MenuTest::Movie(MisnumberedMovie());
    for (const char* name : {EndRaceTest::kSeasonMovie, EndRaceTest::kChallengeMovie, EndRaceTest::kMultiplayerMovie})
        Serve(name, movieBytes);
    const struct {
        const char* movie;
        const char* tag;
        int mode;
        int rows;  // 0: the overlay has none
    } cases[] = {
        {EndRaceTest::kSeasonMovie, "Rookie_Suv_1", 0, 8},
        {EndRaceTest::kChallengeMovie, "NitroChallenge", 1, 0},
        {EndRaceTest::kMultiplayerMovie, "ShortCup_1", 6, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.movie);
        CQW_RPG_Race* selected = Select(c.tag, c.mode);
        ASSERT_NE(selected, nullptr);
        // More runners than any overlay has rows.
        selected->SetNOfTotalOpponents(11);
        CQW_ZFlashFile* movie = c.rows == 2 ? OpenOverlay(c.movie, 4, 0x3) : EndRace(3, 0x1);
        ASSERT_NE(movie, nullptr);
        ASSERT_STREQ(movie->GetName(), c.movie);
        CQW_ZView* view = movie->GetView();
        auto* season = dynamic_cast<CQW_ZVEndraceSeason*>(view);
        auto* challenge = dynamic_cast<CQW_ZVEndRaceChallenge*>(view);
        auto* multiplayer = dynamic_cast<CQW_ZVEndRaceMultiplayer*>(view);
        ASSERT_TRUE(season || challenge || multiplayer);
        // The overlay's entry an object shows, as "button i", "driver i" or "pos i".
        auto entryOf = [&](const CQW_ZPlacedObj* obj) -> std::string {
            const CQW_ZTextEntry* e = obj ? obj->GetTextEntry() : nullptr;
            for (int i = 0; i < 5; ++i) {
                const CQW_ZTextEntry* b = season ? &season->GetButtonText(i)
                                          : challenge ? &challenge->GetButtonText(i)
                                                      : &multiplayer->GetButtonText(i);
                if (e == b) return "button " + std::to_string(i);
            }
            for (int i = 0; i < c.rows; ++i) {
                const CQW_ZTextEntry* d = season ? &season->GetStandings().aoDriverText[i]
                                                 : &multiplayer->GetStandings().aoDriverText[i];
                const CQW_ZTextEntry* p =
                    season ? &season->GetStandings().aoPosText[i] : &multiplayer->GetStandings().aoPosText[i];
                if (e == d) return "driver " + std::to_string(i);
                if (e == p) return "pos " + std::to_string(i);
            }
            return "";
        };
        EXPECT_EQ(entryOf(Child(movie, "BTN_choice0", "TXT_button")), "");
        EXPECT_EQ(entryOf(Child(movie, "BTN_choice7", "TXT_button")), "");
        EXPECT_EQ(entryOf(Child(movie, "BTN_choice1", "TXT_button")), "button 0");
        // "BTN_choice7" lies past every overlay's enabled buttons.
        EXPECT_FALSE(Find(movie, "BTN_choice7")->IsEnabled());
        for (const char* button : {"BTN_choice0", "BTN_choice7"}) {
            CQW_ZTransitionMng::SQW_ZTransition t;
            t.Set(button, CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
            EXPECT_EQ(view->TransitionRequest(&t), -1) << button;
            EXPECT_EQ(CQW_ZView::s_szViewTransition, nullptr) << button;
        }
        EXPECT_EQ(movie->GetTransitionMng()->GetAcceptedCount(), 0u);
        for (const char* row : {"MOV_pos0", "MOV_pos9", "MOV_pos_pl_9"}) {
            EXPECT_EQ(entryOf(Child(movie, row, "TXT_driver")), "") << row;
            EXPECT_EQ(entryOf(Child(movie, row, "TXT_pos")), "") << row;
        }
        const CQW_ZPlacedObj* stray = movie->GetDisplayList()->GetFirstObj();
        while (stray && std::string(stray->GetName() ? stray->GetName() : "") != "TXT_driver") stray = stray->GetNext();
        ASSERT_NE(stray, nullptr);
        EXPECT_EQ(entryOf(stray), "");
        const bool eighth = c.rows == 8;
        EXPECT_EQ(entryOf(Child(movie, "MOV_pos8", "TXT_driver")), eighth ? "driver 7" : "");
        EXPECT_EQ(entryOf(Child(movie, "MOV_pos8", "TXT_pos")), eighth ? "pos 7" : "");
        EXPECT_EQ(entryOf(Child(movie, "MOV_pos2", "TXT_pos")), c.rows ? "pos 1" : "");
        if (eighth) {
            EXPECT_EQ(Shown(movie, Child(movie, "MOV_pos8", "TXT_pos")), u"8");
        }
        EndAll();
    }
}

}  // namespace

// The race main view over movies the test writes: each player's head-up movie in its
// slot, the switch to the end-race movie by the race's events, pause and resume, the
// flow's transitions (the four pads read afresh for each one let through) and the
// race-ending names queued ahead of a waiting transition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "TonalLib/CQW_Mixer.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Overlay/CQW_Layout.h"
#include "QuibPlayer/Navigation/CQW_ZInputMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "tests/Main/Overlay/OverlayRig.h"

namespace {

using OverlayTest::OverlayRig;

constexpr int kSeason = 0;
constexpr int kInstantAction = 3;
constexpr int kTutorial = 5;

class RaceMainView : public OverlayRig {};

TEST_F(RaceMainView, SlotsFollowTheRaceEvents) {
    // What each slot shows after each scripted event.
    struct Stage {
        const char* what;
        int event;
        int car;  // the finished car's index for event 1
        std::vector<std::string> shown;
        std::vector<bool> finished;
        int endRaces;  // "ENDRACE" events the flow has received so far
    };
    const struct {
        const char* what;
        bool multiplayer;
        int cars;
        unsigned int humans;
        std::vector<Stage> steps;
    } cases[] = {
        {"one player",
         false,
         2,
         0x1,
         {{"open", -1, 0, {"Menu\\X2_Career.vxf"}, {false}, 0},
          {"a finish changes nothing", CAbsRace::eEvent_Finished, 0, {"Menu\\X2_Career.vxf"}, {false}, 0},
          {"race end", CAbsRace::eEvent_RaceEnd, 0, {"Menu\\endrace_season.vxf"}, {true}, 0},
          {"results reopen nothing", CAbsRace::eEvent_Results, 0, {"Menu\\endrace_season.vxf"}, {true}, 0}}},
        {"two players",
         true,
         3,
         0x3,
         {{"open", -1, 0, {"Menu\\X2_multiplayer.vxf", "Menu\\X2_multiplayer.vxf"}, {false, false}, 0},
          {"player 1 finishes",
           CAbsRace::eEvent_Finished,
           1,
           {"Menu\\X2_multiplayer.vxf", "Menu\\GO_SRaceResult.vxf"},
           {false, true},
           0},
          {"an opponent finishes",
           CAbsRace::eEvent_Finished,
           2,
           {"Menu\\X2_multiplayer.vxf", "Menu\\GO_SRaceResult.vxf"},
           {false, true},
           0},
          {"race end",
           CAbsRace::eEvent_RaceEnd,
           0,
           {"Menu\\GO_SRaceResult.vxf", "Menu\\GO_SRaceResult.vxf"},
           {true, true},
           1},
          {"results queue it again",
           CAbsRace::eEvent_Results,
           0,
           {"Menu\\GO_SRaceResult.vxf", "Menu\\GO_SRaceResult.vxf"},
           {true, true},
           2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Race(c.multiplayer ? kInstantAction : kSeason, c.multiplayer, c.cars, c.humans);
        ASSERT_NE(OpenMain(), nullptr);
        for (const Stage& s : c.steps) {
            SCOPED_TRACE(s.what);
            if (s.event >= 0) race.Fire(s.event, race.Car(s.car));
            Step(2);
            CQW_GameMain* main = CQW_GameMain::GetInstance();
            ASSERT_NE(main, nullptr);
            ASSERT_EQ(main->GetSlotCount(), static_cast<int>(s.shown.size()));
            for (int slot = 0; slot < main->GetSlotCount(); ++slot) {
                EXPECT_EQ(SlotName(slot), s.shown[slot]) << slot;
                EXPECT_EQ(main->IsSlotFinished(slot), s.finished[slot]) << slot;
                // The second player's movie sits at the top of the lower half.
                CQW_ZFlashFile* movie = SlotMovie(slot);
                ASSERT_NE(movie, nullptr);
                EXPECT_FLOAT_EQ(movie->GetDisplayList()->GetOffsetY(), slot == 1 ? CQW_Layout::MovieOffset(224.0f) : 0.0f);
                EXPECT_TRUE(movie->GetNavigationMng()->IsPadEnabled(slot));
                EXPECT_FALSE(movie->GetNavigationMng()->IsPadEnabled(1 - slot));
            }
            int endRaces = 0;
            for (const std::string& line : log) endRaces += line == "event ENDRACE";
            EXPECT_EQ(endRaces, s.endRaces);
        }
        CloseMain();
        EXPECT_EQ(CQW_GameMain::GetInstance(), nullptr);
        race.End();
        log.clear();
    }
}

TEST_F(RaceMainView, AMissingEndRaceMovieStillFinishesTheSlot) {
    Race(kSeason, false, 2, 0x1);
    CQW_GameMain* main = OpenMain();
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->GetSlotCount(), 1);
    // A selection the career has no race for: the model names no end-race movie.
    model->GetRPGSystem()->GetDynastyMode()->GetSelection().iEventId = 99;
    race.Fire(CAbsRace::eEvent_RaceEnd);
    EXPECT_EQ(main->GetSlotHandle(0), 0u);
    EXPECT_TRUE(main->IsSlotFinished(0));
    race.Fire(CAbsRace::eEvent_Results);
    EXPECT_EQ(main->GetSlotHandle(0), 0u);
}

TEST_F(RaceMainView, ALayoutThatCannotOpenLeavesTheSlotsBefore) {
    // One copy of the split screen's movie in memory: the second player's cannot open.
    Race(kInstantAction, true, 2, 0x3, true);
    CQW_GameMain* main = OpenMain();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetSlotCount(), 1);
    EXPECT_EQ(SlotName(0), "Menu\\X2_multiplayer.vxf");
    EXPECT_EQ(main->GetSlotHandle(1), 0u);
    // A finish needs two slots.
    race.Fire(CAbsRace::eEvent_Finished, race.Car(0));
    EXPECT_FALSE(main->IsSlotFinished(0));
}

// The race sound manager counting its frames.
class CountingSounds : public CQW_SoundManager {
public:
    void Update(float frameTime) override { steps.push_back(frameTime); }
    std::vector<float> steps;
};

TEST_F(RaceMainView, PauseFreezesTheMovieUnlessATutorialAndSilencesTheGame) {
    for (const int mode : {kSeason, kTutorial}) {
        SCOPED_TRACE(mode);
        CQW_SoundManager* saved = CQW_SoundManager::s_poSoundManager;
        CountingSounds* sounds = NOX_NEW CountingSounds;
        CQW_SoundManager::s_poSoundManager = sounds;
        Race(mode, false, 2, 0x1);
        ASSERT_NE(OpenMain(), nullptr);
        CQW_ZFlashFile* movie = Main();
        CQW_Mixer& mixer = *CQW_AudioManager::GetManager()->GetMixer();
        race.Fire(CAbsRace::eEvent_Pause);
        EXPECT_FALSE(mixer.GetCategory(CQW_Mixer::eCat_Sfx).bEnabled);
        EXPECT_FALSE(mixer.GetCategory(CQW_Mixer::eCat_Engine).bEnabled);
        EXPECT_EQ(movie->IsFrozen(), mode != kTutorial);
        EXPECT_EQ(movie->GetNavigationMng()->IsActive(), mode == kTutorial);
        EXPECT_EQ(sounds->steps, std::vector<float>({0.0f, 0.0f, 0.0f}));
        movie->SetFrameCountdown(0.5f);
        race.Fire(CAbsRace::eEvent_Resume);
        EXPECT_TRUE(mixer.GetCategory(CQW_Mixer::eCat_Sfx).bEnabled);
        EXPECT_FALSE(movie->IsFrozen());
        EXPECT_TRUE(movie->GetNavigationMng()->IsActive());
        EXPECT_FLOAT_EQ(movie->GetFrameCountdown(), 0.0f);
        EXPECT_EQ(sounds->steps.size(), 6u);
        // Another sender's pause changes nothing.
        CQW_GameMain::GetInstance()->Execute(nullptr, CAbsRace::eEvent_Pause, 0);
        EXPECT_FALSE(movie->IsFrozen());
        CloseMain();
        race.End();
        CQW_SoundManager::s_poSoundManager = saved;
        NOX::NOX_SAFE_DELETE(sounds);
    }
}

TEST_F(RaceMainView, TransitionsAreRefusedWhileOneIsCarriedOut) {
    // A race main movie with an exit to play before the flow leaves the race.
    Replace("Menu\\Starting_Grid.vxf", MenuTest::Movie(OverlayTest::Layout(
                                            448, {"IMG_gfx1"}, "DoAction Stop\nShowFrame\nFrameLabel FRM_NAV_EXIT\n")));
    Race(kSeason, false, 2, 0x1);
    CQW_GameMain* main = OpenMain();
    ASSERT_NE(main, nullptr);
    CQW_ZFlashFile* movie = Main();
    CQW_ZTransitionMng::SQW_ZTransition t;
    t.Set("OPTIONS", CQW_ZTransitionMng::ePRIORITY_VIEW_HIGH, nullptr);
    EXPECT_EQ(main->TransitionRequest(&t), CQW_ZTransitionMng::eDECISION_ASK);
    // A frozen movie is released by a race-ending name, not by another.
    movie->SetFrozen(true);
    EXPECT_EQ(main->TransitionRequest(&t), CQW_ZTransitionMng::eDECISION_ASK);
    EXPECT_TRUE(movie->IsFrozen());
    t.Set("restart", CQW_ZTransitionMng::ePRIORITY_VIEW_HIGH, nullptr);
    EXPECT_EQ(main->TransitionRequest(&t), CQW_ZTransitionMng::eDECISION_ASK);
    EXPECT_FALSE(movie->IsFrozen());
    // "RESTART" leaves the state: it waits for the movie's exit, and meanwhile every
    // request is refused, the movie untouched.
    movie->GetTransitionMng()->AddTransition("RESTART", CQW_ZTransitionMng::ePRIORITY_VIEW, nullptr);
    movie->GetTransitionMng()->Frame(0.0f);
    ASSERT_NE(movie->GetTransitionMng()->GetPendingExit(), nullptr);
    movie->SetFrozen(true);
    EXPECT_EQ(main->TransitionRequest(&t), CQW_ZTransitionMng::eDECISION_REFUSED);
    EXPECT_TRUE(movie->IsFrozen());
}

// A transition the main view lets through makes the player read all four pads afresh
// (here: their connection, unplugged behind its back); a refused one leaves them as they
// were.
TEST_F(RaceMainView, ATransitionLetThroughResetsTheFourPads) {
    Replace("Menu\\Starting_Grid.vxf", MenuTest::Movie(OverlayTest::Layout(
                                            448, {"IMG_gfx1"}, "DoAction Stop\nShowFrame\nFrameLabel FRM_NAV_EXIT\n")));
    Race(kSeason, false, 2, 0x1);
    CQW_GameMain* main = OpenMain();
    ASSERT_NE(main, nullptr);
    CQW_ZFlashFile* movie = Main();
    CQW_ZInputMng& pads = player->GetInputMng();
    const struct {
        const char* name;
        bool carryingOut;  // a transition of the movie is under way
        int decision;
        bool reset;
    } cases[] = {
        {"RESTART", true, CQW_ZTransitionMng::eDECISION_REFUSED, false},
        {"OPTIONS", false, CQW_ZTransitionMng::eDECISION_ASK, true},
        {"RESTART", false, CQW_ZTransitionMng::eDECISION_ASK, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // (The movie's own transition asks the view too: before the pads go.)
        if (c.carryingOut) {
            movie->GetTransitionMng()->AddTransition("RESTART", CQW_ZTransitionMng::ePRIORITY_VIEW, nullptr);
            movie->GetTransitionMng()->Frame(0.0f);
            ASSERT_NE(movie->GetTransitionMng()->GetPendingExit(), nullptr);
        }
        std::string plugged, unplugged;
        for (int pad = 0; pad < 4; ++pad) {
            plugged += "remote" + std::to_string(pad) + " probe ok\n";
            unplugged += "remote" + std::to_string(pad) + " probe none\n";
        }
        Next(plugged);
        ReadControllers();
        for (int pad = 0; pad < 4; ++pad) {
            pads.ResetInput(pad);
            ASSERT_TRUE(pads.GetConnectedFlag(pad)) << pad;
        }
        Next(unplugged);
        ReadControllers();
        CQW_ZTransitionMng::SQW_ZTransition t;
        t.Set(c.name, CQW_ZTransitionMng::ePRIORITY_VIEW_HIGH, nullptr);
        EXPECT_EQ(main->TransitionRequest(&t), c.decision);
        for (int pad = 0; pad < 4; ++pad) EXPECT_EQ(pads.GetConnectedFlag(pad), !c.reset) << pad;
        movie->GetTransitionMng()->Reset();
    }
}

TEST_F(RaceMainView, RaceEndingNamesGoAheadOfAWaitingTransition) {
    const struct {
        const char* pending;
        bool released;
    } cases[] = {{"ENDRACE", true}, {"exit", true}, {"REPLAY", true}, {"OPTIONS", false}};
    Race(kSeason, false, 2, 0x1);
    CQW_GameMain* main = OpenMain();
    ASSERT_NE(main, nullptr);
    CQW_ZNavigationMng* navigation = Main()->GetNavigationMng();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pending);
        // A transition accepted and waiting locks the navigation.
        navigation->SetLocked(true);
        CQW_ZView::s_szViewTransition = c.pending;
        main->Frame(0.0f);
        // Taken up (queued at priority 100), or left pending behind the waiting one.
        EXPECT_EQ(CQW_ZView::s_szViewTransition == nullptr, c.released);
        CQW_ZView::s_szViewTransition = nullptr;
        navigation->SetLocked(false);
        Main()->GetTransitionMng()->Reset();
    }
}

}  // namespace

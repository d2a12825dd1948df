// The in-race pause over a race of its own: the race group's Game state, a logged state,
// with the pause group placed under it as the race group places it ("OPTIONS" in;
// "CONTINUE", "RESTART" and "EXIT" back to Game, the last two handed to the view), under
// a holder of the disc's dialog movies; the career of the sample disc selects the race.
// The race is a race event holding a bare race object, which logs what the flow asks of
// the event.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "DataRaceLib/Events/CGDRaceEvent.h"
#include "GameLib/Race/CAbsRace.h"
#include "GenericLib/QWHash.h"
#include "IOLib/CEnFile.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "Main/Model/CDUXSettings.h"
#include "Main/Flow/Race/PauseDialogs.h"
#include "Main/Flow/Race/PauseStates.h"
#include "QuibPlayer/Text/QUIB.h"
#include "tests/Main/Flow/Career/CareerFlowRig.h"
#include "tests/Main/Support/MenuMovies.h"

namespace {

using namespace CareerFlowTest;
typedef CGDController G;
typedef CDUX_GameModel M;

class PausedRace : public CGDRaceEvent {
public:
    explicit PausedRace(Log* log) : m_log(log) { m_poRace = &race; }
    ~PausedRace() override { m_poRace = nullptr; }
    CAbsRaceSettings* NewRaceSettings() override { return nullptr; }
    void ReleaseRaceSettings(CAbsRaceSettings*) override {}
    CAbsRace* NewRace() override { return nullptr; }
    void* GetAudioMng() override { return nullptr; }
    NOX::CInputManager* GetInputMng() override { return nullptr; }
    NOX::CRenderDevice* GetEngine3D() override { return nullptr; }
    CGDSingleEvent* FindSelectable(bool&) override { return this; }
    bool Fill(CRWStruct*, int) override { return false; }
    void Pause() override {
        m_log->push_back("event pause");
        CGDRaceEvent::Pause();
    }
    void Continue() override {
        m_log->push_back("event continue");
        CGDRaceEvent::Continue();
    }
    // The bare race is never initialised: only the event starts again.
    void Restart() override {
        m_log->push_back("event restart");
        CGDSingleEvent::Restart();
    }

    CAbsRace race;

private:
    Log* m_log;
};

struct SText {
    const char* key;
    int row;
};

class InRacePause : public CareerFlowRig {
protected:
    void SetUp() override {
        // Applying the options (the rumble choice does) may switch the file layer's language.
        m_language = CEnFile::GetLanguageDirectory();
        CareerFlowRig::SetUp();
        // The application's second shared dictionary, which the game loads at its start.
        player->GetTextMng().LoadDictionary("Menu\\Text\\CommonExtra.xml");
        event.reset(new PausedRace(&log));
        controller->race = event.get();
    }
    void TearDown() override {
        if (controller) controller->race = nullptr;
        event.reset();
        CareerFlowRig::TearDown();
        CEnFile::SetLanguageDirectory(m_language.c_str());
    }

    // home --go--> Game (under the dialog movies) with the pause group under it; then
    // the race is running in Game.
    void EnterRace() {
        CFSMState* home = Add<CPlain>("home");
        auto* movies = Add<CQW_GDController::COpenQuibMFiles>("movies");
        for (const char* movie : {"Menu\\dialog1.vxf", "Menu\\dialog2.vxf", "Menu\\dialog3.vxf"})
            movies->AddFile(movie, true);
        CFSMState* game = Add<CPlain>("Game", movies);
        CFSMGroup* pause = controller->InRaceOptions();
        ASSERT_NE(pause, nullptr);
        pause->SetName("PauseInRace");
        ASSERT_TRUE(game->AddState(pause));
        Go(home, "go", game);
        Go(game, "OPTIONS", pause);
        Go(pause, "CONTINUE", game);
        pause->AddNormalTransitionEx("RESTART", &CQW_ZView::SetTransition, game, const_cast<char*>("RESTART"));
        pause->AddNormalTransitionEx("EXIT", &CQW_ZView::SetTransition, game, const_cast<char*>("EXIT"));
        Start();
        PostState("go");
        Play();
        ASSERT_TRUE(IsIn("Game"));
    }
    // The menu mode and the career's selection: mode, and the challenge type with it.
    void Select(int menuMode, int raceMode, int challengeType = 0) {
        Model().SetMenuMode(static_cast<M::EMenuMode>(menuMode));
        CQW_RPG_DynastyMode::SSelection& selection = Career().GetDynastyMode()->GetSelection();
        selection.iMode = raceMode;
        selection.iChallengeType = challengeType;
        selection.iEventId = 0;
    }
    CQW_RPG_Race* Selected() { return Career().GetDynastyMode()->GetSelectedRace(); }
    CQW_GDController::CZDialog* Dialog() { return dynamic_cast<CQW_GDController::CZDialog*>(Current()); }
    static bool Shows(const CDUX_ZOTextEntry& entry, SText text) {
        return entry.m_iTextId == static_cast<s32>(QBID(text.key)) && entry.m_usRow == text.row;
    }
    std::string Shown(const CDUX_ZOTextEntry& entry) { return MenuTest::Narrow(entry.GetText(&player->GetTextMng())); }
    int Count(const std::string& line) { return static_cast<int>(std::count(log.begin(), log.end(), line)); }
    CDUXSettings::SGameOptionsCfg& Options() { return *Model().GetSettings()->GetGameOptionsCfg(); }

    std::unique_ptr<PausedRace> event;

private:
    std::string m_language;
};

// "OPTIONS" pauses the event and its race and resets the four pads at once: a pad's
// connection is read again in the same tick, before the menu player's frame reads it.
TEST_F(InRacePause, OptionsPausesTheEventAndResetsThePads) {
    EnterRace();
    Select(M::eMM_QuickRace, CQW_RPG_Race::eInstantAction);
    std::string plugged, unplugged;
    for (int pad = 0; pad < 4; ++pad) plugged += "remote" + std::to_string(pad) + " probe ok\n";
    for (int pad = 1; pad < 4; ++pad) unplugged += "remote" + std::to_string(pad) + " probe none\n";
    Next(plugged);
    Play(1.0f / 60.0f);
    for (int pad = 0; pad < 4; ++pad) ASSERT_TRUE(player->GetInputMng().GetConnectedFlag(pad)) << pad;
    Next(unplugged);
    ReadControllers();
    PostView("OPTIONS");
    while (controller->Tick()) {
    }
    for (int pad = 0; pad < 4; ++pad) EXPECT_EQ(player->GetInputMng().GetConnectedFlag(pad), pad == 0) << pad;
    EXPECT_TRUE(event->IsPaused());
    EXPECT_TRUE(event->race.IsInPause());
    EXPECT_EQ(Count("event pause"), 1);
    Play();
    EXPECT_TRUE(IsIn("ZSeasonPause"));
    EXPECT_TRUE(event->IsPaused());
}

// The pause screen of each mode; its first button resumes: the event goes on and the
// flow is back in Game, which is neither left nor entered again.
TEST_F(InRacePause, ScreenFollowsTheModeAndResumeReturnsToGame) {
    const struct {
        int menuMode;
        int raceMode;
        const char* state;
        const char* movie;
    } cases[] = {
        {0x900, CQW_RPG_Race::eInstantAction, "ZMultiplayerPause", "Menu\\pause_game_multiplayer.vxf"},
        {0x800, CQW_RPG_Race::eTournament, "ZMultiplayerPause", "Menu\\pause_game_multiplayer.vxf"},
        {0x807, CQW_RPG_Race::eSurvivor, "ZMultiplayerPause", "Menu\\pause_game_multiplayer.vxf"},
        // A two-player challenge race has no pause movie of its own.
        {0x801, CQW_RPG_Race::eChallenge, "ZDefaultPauseDialog", ""},
        {0x900, CQW_RPG_Race::eSeason, "ZSeasonPause", "Menu\\pause_game_season.vxf"},
        {0x100, CQW_RPG_Race::eInstantAction, "ZSeasonPause", "Menu\\pause_game_season.vxf"},
        {0x200, CQW_RPG_Race::eSeason, "ZSeasonPause", "Menu\\pause_game_season.vxf"},
        {0x8000, CQW_RPG_Race::ePractice, "ZSeasonPause", "Menu\\pause_game_season.vxf"},
        {0x400, CQW_RPG_Race::eTimeAttack, "ZDefaultPauseDialog", ""},
        {0x1000, CQW_RPG_Race::eChallenge, "ZDefaultPauseDialog", ""},
        {0x4000, CQW_RPG_Race::eTutorial, "ZDefaultPauseDialog", ""},
    };
    EnterRace();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.menuMode) + " " + std::to_string(c.raceMode));
        Select(c.menuMode, c.raceMode);
        log.clear();
        Press("OPTIONS");
        ASSERT_TRUE(IsIn(c.state)) << Where({"ZMultiplayerPause", "ZSeasonPause", "ZDefaultPauseDialog"});
        EXPECT_EQ(OpenMovie(), c.movie);
        EXPECT_TRUE(event->IsPaused());
        Press("BTN_CHOICE1");
        EXPECT_TRUE(IsIn("Game"));
        EXPECT_FALSE(event->IsPaused());
        EXPECT_FALSE(event->race.IsInPause());
        EXPECT_EQ(Count("event continue"), 1);
        EXPECT_EQ(Count("enter Game") + Count("exit Game"), 0);
    }
}

// The default dialog: titled with the game mode's text, the race's name as subtitle, and
// under the challenge bit the race's description ("<name key>_DESC" at the name's row).
TEST_F(InRacePause, DefaultDialogNamesTheModeAndTheRace) {
    const struct {
        int menuMode;
        int raceMode;
        bool described;
    } cases[] = {
        {0x1000, CQW_RPG_Race::eChallenge, true},
        {0x1400, CQW_RPG_Race::eChallenge, true},
        {0x400, CQW_RPG_Race::eTimeAttack, false},
        {0x4000, CQW_RPG_Race::eTutorial, false},
    };
    EnterRace();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menuMode);
        Select(c.menuMode, c.raceMode);
        const CQW_RPG_Race* race = Selected();
        ASSERT_NE(race, nullptr);
        Press("OPTIONS");
        ASSERT_TRUE(IsIn("ZDefaultPauseDialog"));
        auto* dialog = dynamic_cast<G::CZDialogPause*>(Current());
        ASSERT_NE(dialog, nullptr);
        const CDUX_ZOTextEntry& mode = CDUX_ZView::GetGameModeDescText(nullptr, 0.0f);
        EXPECT_EQ(dialog->GetTitle()->m_iTextId, mode.m_iTextId);
        EXPECT_EQ(dialog->GetTitle()->m_usRow, mode.m_usRow);
        EXPECT_TRUE(Shows(*dialog->GetSubTitle(), {race->GetRaceNameKey(), race->GetRaceNameRow()}));
        const std::string desc = std::string(race->GetRaceNameKey()) + "_DESC";
        if (c.described)
            EXPECT_TRUE(Shows(*dialog->GetText(), {desc.c_str(), race->GetRaceNameRow()}));
        else
            EXPECT_TRUE(Shows(*dialog->GetText(), {"PAUSE", 0}));
        const SText buttons[] = {{"RESUME_RACE", 0}, {"RESTART_RACE", 0}, {"CONTROLLER_OP", 2}, {"LEAVE_RACE", 0}};
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(Shows(dialog->m_aoButtons[i], buttons[i])) << i;
        // Every text reads from the shared dictionaries, which are all the dialog has.
        for (const CDUX_ZOTextEntry* entry : {dialog->GetSubTitle(), dialog->GetText(), &dialog->m_aoButtons[0],
                                              &dialog->m_aoButtons[1], &dialog->m_aoButtons[2], &dialog->m_aoButtons[3]})
            EXPECT_NE(Shown(*entry), MenuTest::Narrow(QUIB::UNDEFINED_TEXT));
        Press("BTN_CHOICE1");
        ASSERT_TRUE(IsIn("Game"));
    }
}

// The challenge's description key is built in a bounded buffer: a name key too long for
// "_DESC" after it gives no key.
TEST(PauseDialogKey, DescriptionThatDoesNotFitIsRefused) {
    char key[G::CZDialogPause::kDescKeySize];
    const std::string fits(G::CZDialogPause::kDescKeySize - 6, 'K');
    ASSERT_TRUE(G::CZDialogPause::DescKey(fits.c_str(), key));
    EXPECT_EQ(std::string(key), fits + "_DESC");
    EXPECT_FALSE(G::CZDialogPause::DescKey((fits + "K").c_str(), key));
    EXPECT_STREQ(key, "");
    EXPECT_FALSE(G::CZDialogPause::DescKey(std::string(200, 'K').c_str(), key));
    EXPECT_STREQ(key, "");
}

// The sample career with the Nitro challenge's name key made too long for "_DESC" after
// it (the race list served before the disc's).
class InRacePauseLongKey : public InRacePause {
protected:
    void SetUp() override {
        std::string races = QuibTest::SampleDiscFile("Races.xml");
        const std::string nitro = "<RaceNameKey>RACES</RaceNameKey><RaceNameRow>16</RaceNameRow>";
        const size_t at = races.find(nitro);
        ASSERT_NE(at, std::string::npos);
        races.replace(at, nitro.size(), "<RaceNameKey>" + longKey + "</RaceNameKey><RaceNameRow>16</RaceNameRow>");
        Serve("DATA\\Races.xml", races);
        InRacePause::SetUp();
    }

    const std::string longKey = std::string(G::CZDialogPause::kDescKeySize - 4, 'N');
};

// Such a challenge shows "PAUSE" row 0 under its name.
TEST_F(InRacePauseLongKey, ChallengeShowsPause) {
    EnterRace();
    Select(M::eMM_Challenges, CQW_RPG_Race::eChallenge);
    ASSERT_NE(Selected(), nullptr);
    ASSERT_EQ(std::string(Selected()->GetRaceNameKey()), longKey);
    Press("OPTIONS");
    ASSERT_TRUE(IsIn("ZDefaultPauseDialog"));
    auto* dialog = dynamic_cast<G::CZDialogPause*>(Current());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(Shows(*dialog->GetText(), {"PAUSE", 0}));
    EXPECT_TRUE(Shows(*dialog->GetSubTitle(), {longKey.c_str(), 16}));
}

// The confirmations: the tutorial's warning whatever other bits the mode has; the time
// attack's exit row 1 while autosave works, row 0 once it was given up. "NO" goes back
// to the pause screen.
TEST_F(InRacePause, ConfirmationsChooseTheirWarning) {
    const struct {
        const char* name;
        int menuMode;
        int raceMode;
        bool autosaveDisabled;
        const char* button;
        const char* dialog;
        SText text;
    } cases[] = {
        {"restart tutorial", 0x4000, CQW_RPG_Race::eTutorial, false, "BTN_CHOICE2", "ConfirmARestart",
         {"WARNING_EXITTUTORIAL", 0}},
        {"restart tutorial with bits", 0x4000 | 0x400 | 0x1000, CQW_RPG_Race::eTutorial, false, "BTN_CHOICE2",
         "ConfirmARestart", {"WARNING_EXITTUTORIAL", 0}},
        {"restart time attack", 0x400, CQW_RPG_Race::eTimeAttack, false, "BTN_CHOICE2", "ConfirmARestart",
         {"WARNING_EXITRACE", 2}},
        {"restart quick race", 0x100, CQW_RPG_Race::eInstantAction, false, "BTN_CHOICE2", "ConfirmARestart",
         {"WARNING_EXITRACE", 0}},
        {"exit tutorial with bits", 0x4000 | 0x400, CQW_RPG_Race::eTutorial, true, "BTN_CHOICE4", "ConfirmAExit",
         {"WARNING_EXITTUTORIAL", 0}},
        {"exit time attack, autosave on", 0x400, CQW_RPG_Race::eTimeAttack, false, "BTN_CHOICE4", "ConfirmAExit",
         {"WARNING_EXITRACE", 1}},
        {"exit time attack, autosave given up", 0x400, CQW_RPG_Race::eTimeAttack, true, "BTN_CHOICE4",
         "ConfirmAExit", {"WARNING_EXITRACE", 0}},
        {"exit career", 0x200, CQW_RPG_Race::eSeason, false, "BTN_CHOICE4", "ConfirmAExit", {"WARNING_EXITRACE", 0}},
    };
    EnterRace();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.menuMode, c.raceMode);
        g_bAutosaveDisabled = c.autosaveDisabled;
        Press("OPTIONS");
        ASSERT_FALSE(IsIn("Game"));
        const uint32_t screen = Current()->GetId();
        Press(c.button);
        ASSERT_TRUE(IsIn(c.dialog));
        EXPECT_TRUE(Shows(Dialog()->m_oText, c.text));
        EXPECT_NE(Shown(Dialog()->m_oText), MenuTest::Narrow(QUIB::UNDEFINED_TEXT));
        Press("BTN_CHOICE1");
        EXPECT_EQ(Current()->GetId(), screen);
        EXPECT_TRUE(event->IsPaused());
        Press("BTN_CHOICE1");
        ASSERT_TRUE(IsIn("Game"));
    }
}

// "YES" ends the pause with the group's "RESTART" or "EXIT": back in Game without
// entering it, the race still paused, and the view handed the same name; leaving marks
// the player as exiting the race.
TEST_F(InRacePause, ConfirmedRestartAndExitHandTheirNameToTheView) {
    const struct {
        const char* button;
        const char* name;
        bool exiting;
    } cases[] = {{"BTN_CHOICE2", "RESTART", false}, {"BTN_CHOICE4", "EXIT", true}};
    EnterRace();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Select(M::eMM_QuickRace, CQW_RPG_Race::eInstantAction);
        Model().SetExitingFromRace(false);
        CQW_ZView::s_szViewTransition = nullptr;
        log.clear();
        Press("OPTIONS");
        Press(c.button);
        Press("BTN_CHOICE2");
        EXPECT_TRUE(IsIn("Game"));
        EXPECT_EQ(Count("enter Game"), 0);
        EXPECT_TRUE(event->IsPaused());
        EXPECT_EQ(Count("event continue"), 0);
        ASSERT_NE(CQW_ZView::s_szViewTransition, nullptr);
        EXPECT_STREQ(CQW_ZView::s_szViewTransition, c.name);
        EXPECT_EQ(Model().IsExitingFromRace(), c.exiting);
        // The race's own restart or exit follows from the view; here the event goes on.
        CQW_ZView::s_szViewTransition = nullptr;
        event->Continue();
    }
}

// The rumble choice: one player changes player 0; two players choose whose. The first
// button keeps the setting and leaves the options unmarked; the second changes it and
// marks them. Back goes to the player choice with two players, else to the pause screen.
TEST_F(InRacePause, RumbleChoiceChangesThePlayersSetting) {
    const struct {
        const char* name;
        int menuMode;
        int raceMode;
        int playerButton;  // 0: no player choice
        int8_t before[2];  // iNotVibration of players 0 and 1
        const char* dialog;
        int answer;
        int8_t after[2];
        bool changed;
    } cases[] = {
        {"one player switches off", 0x100, CQW_RPG_Race::eInstantAction, 0, {0, 0}, "RumbleOnOff", 2, {1, 0}, true},
        {"one player keeps on", 0x100, CQW_RPG_Race::eInstantAction, 0, {0, 0}, "RumbleOnOff", 1, {0, 0}, false},
        {"one player switches on", 0x400, CQW_RPG_Race::eTimeAttack, 0, {1, 0}, "RumbleOffOn", 2, {0, 0}, true},
        {"player 2 switches off", 0x900, CQW_RPG_Race::eInstantAction, 2, {0, 0}, "RumbleOnOff", 2, {0, 1}, true},
        {"player 2 keeps off", 0x900, CQW_RPG_Race::eInstantAction, 2, {0, 1}, "RumbleOffOn", 1, {0, 1}, false},
        {"player 1 switches on", 0x807, CQW_RPG_Race::eSurvivor, 1, {1, 1}, "RumbleOffOn", 2, {0, 1}, true},
    };
    EnterRace();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.menuMode, c.raceMode);
        Options().iNotVibration[0] = c.before[0];
        Options().iNotVibration[1] = c.before[1];
        Options().bGameOptionsChanged = 0;
        Press("OPTIONS");
        const uint32_t screen = Current()->GetId();
        Press("BTN_CHOICE3");
        if (c.playerButton) {
            ASSERT_TRUE(IsIn("PlSelForRumble"));
            Press(("BTN_CHOICE" + std::to_string(c.playerButton)).c_str());
        }
        ASSERT_TRUE(IsIn(c.dialog)) << Where({"RumbleOnOff", "RumbleOffOn", "PlSelForRumble"});
        Press(("BTN_CHOICE" + std::to_string(c.answer)).c_str());
        EXPECT_EQ(Current()->GetId(), screen);
        const CDUXSettings::SGameOptionsCfg& options = Model().GetSettings()->GetGameOptions();
        EXPECT_EQ(options.iNotVibration[0], c.after[0]);
        EXPECT_EQ(options.iNotVibration[1], c.after[1]);
        EXPECT_EQ(options.bGameOptionsChanged != 0, c.changed);
        EXPECT_EQ(controller->GetPlayerSelected(), c.playerButton ? c.playerButton - 1 : 0);

        // Back from the rumble dialog: to the player choice with two players.
        Press("BTN_CHOICE3");
        if (c.playerButton) Press(("BTN_CHOICE" + std::to_string(c.playerButton)).c_str());
        ASSERT_TRUE(IsIn("RumbleOnOff") || IsIn("RumbleOffOn"));
        Press("BTN_CHOICE3");
        if (c.playerButton) {
            ASSERT_TRUE(IsIn("PlSelForRumble"));
            Press("BTN_CHOICE3");
        }
        EXPECT_EQ(Current()->GetId(), screen);
        EXPECT_TRUE(event->IsPaused());
        Press("BTN_CHOICE1");
        ASSERT_TRUE(IsIn("Game"));
    }
}

// The pause and restart steps the race group runs around its end-race dialogs and its
// replay, each in a graph of its own under Game.
class RacePauseStates : public InRacePause {
protected:
    // home --go--> Game under the dialog movies.
    CFSMState* EnterGame() {
        CFSMState* home = Add<CPlain>("home");
        movies = Add<CQW_GDController::COpenQuibMFiles>("movies");
        for (const char* movie : {"Menu\\dialog1.vxf", "Menu\\dialog2.vxf", "Menu\\dialog3.vxf"}) movies->AddFile(movie, true);
        CFSMState* game = Add<CPlain>("Game", movies);
        Go(home, "go", game);
        return game;
    }
    void Run() {
        Start();
        PostState("go");
        Play();
    }

    CQW_GDController::COpenQuibMFiles* movies = nullptr;
};

// A dialog over the ended race holds the race: paused and not moved while it is open,
// moving again from the controller's next frame once it is closed.
TEST_F(RacePauseStates, RacePauseHoldsTheRaceWhileItsDialogIsOpen) {
    CFSMState* game = EnterGame();
    auto* pause = Add<G::CRacePause>("RacePause", game);
    CFSMState* dialog = Add<CPlain>("EndConfirm", pause);
    Go(game, "RESTARTRQ", dialog);
    Go(dialog, "BTN_CHOICE1", game);
    Run();
    controller->SetRaceRunState(G::eRR_Running);
    Press("RESTARTRQ");
    ASSERT_TRUE(IsIn("EndConfirm"));
    EXPECT_TRUE(event->race.IsInPause());
    EXPECT_EQ(controller->GetRaceRunState(), G::eRR_Stopped);
    // The event itself is not paused: only its race is.
    EXPECT_FALSE(event->IsPaused());
    PostView("BTN_CHOICE1");
    while (controller->Tick()) {
    }
    EXPECT_TRUE(IsIn("Game"));
    EXPECT_FALSE(event->race.IsInPause());
    EXPECT_EQ(controller->GetRaceRunState(), G::eRR_Starting);
}

// A restart: the race's results no longer recorded, the race-return flags cleared, the
// pads reset and the event started again; then Game is entered anew.
TEST_F(RacePauseStates, RestartRaceStartsTheEventAgain) {
    CFSMState* game = EnterGame();
    auto* restart = Add<G::CRestartRace>("RestartRace", movies);
    Go(game, "RESTART", restart);
    Go(restart, "PROCEED", game);
    Run();
    Select(M::eMM_QuickRace, CQW_RPG_Race::eInstantAction);
    ASSERT_NE(Selected(), nullptr);
    Selected()->SetResultsRecorded(true);
    Model().SetRaceEnded(true);
    Model().SetExitingFromRace(true);
    Next("remote1 probe ok\n");
    Play(1.0f / 60.0f);
    ASSERT_TRUE(player->GetInputMng().GetConnectedFlag(1));
    Next("remote1 probe none\n");
    ReadControllers();
    log.clear();
    PostView("RESTART");
    while (controller->Tick()) {
    }
    EXPECT_FALSE(player->GetInputMng().GetConnectedFlag(1));
    EXPECT_TRUE(IsIn("Game"));
    EXPECT_EQ(log, (Log{"exit Game", "enter RestartRace", "event restart", "exit RestartRace", "enter Game"}));
    EXPECT_FALSE(Selected()->IsResultsRecorded());
    EXPECT_FALSE(Model().IsRaceEnded());
    EXPECT_FALSE(Model().IsExitingFromRace());
}

// The replay's options: the replay paused under them, resumed after; restart offered as
// button 2 unless the race is a season race or a challenge already met, where button 2
// leaves and button 3 is empty.
TEST_F(RacePauseStates, ReplayOptionsOfferRestartWhereAllowed) {
    const struct {
        const char* name;
        int raceMode;
        bool challengeMet;
        SText buttons[3];
    } cases[] = {
        {"season", CQW_RPG_Race::eSeason, false, {{"RESUME_RACE", 1}, {"LEAVE_RACE", 0}, {nullptr, 0}}},
        {"challenge met", CQW_RPG_Race::eChallenge, true, {{"RESUME_RACE", 1}, {"LEAVE_RACE", 0}, {nullptr, 0}}},
        {"challenge not met", CQW_RPG_Race::eChallenge, false,
         {{"RESUME_RACE", 1}, {"RESTART_RACE", 1}, {"LEAVE_RACE", 0}}},
        {"quick race", CQW_RPG_Race::eInstantAction, false,
         {{"RESUME_RACE", 1}, {"RESTART_RACE", 1}, {"LEAVE_RACE", 0}}},
    };
    CFSMState* game = EnterGame();
    auto* setPause = Add<G::CSetReplayPause>("ReplaySetPause", game);
    auto* options = Add<G::CZReplayPause>("ReplayOptions", game);
    auto* removePause = Add<G::CRemoveReplayPause>("ReplayRemovePause", game);
    Go(game, "QUIT_REPLAY", setPause);
    Go(setPause, "PROCEED", options);
    Go(options, "BTN_CHOICE1", removePause);
    Go(removePause, "PROCEED", game);
    Run();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Select(M::eMM_Career, c.raceMode);
        ASSERT_NE(Selected(), nullptr);
        Selected()->SetChallengeGlobalResult(c.challengeMet);
        Press("QUIT_REPLAY");
        ASSERT_TRUE(IsIn("ReplayOptions"));
        EXPECT_TRUE(event->race.IsInPause());
        EXPECT_TRUE(Shows(options->m_oText, {"PAUSE", 1}));
        for (int i = 0; i < 3; ++i) {
            if (c.buttons[i].key)
                EXPECT_TRUE(Shows(options->m_aoButtons[i], c.buttons[i])) << i;
            else
                EXPECT_TRUE(G::CZDialog::IsEmpty(options->m_aoButtons[i])) << i;
        }
        Press("BTN_CHOICE1");
        EXPECT_TRUE(IsIn("Game"));
        EXPECT_FALSE(event->race.IsInPause());
        Selected()->SetChallengeGlobalResult(false);
    }
}

}  // namespace

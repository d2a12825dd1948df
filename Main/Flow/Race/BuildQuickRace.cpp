// The race group: the loading screen, the race's movies held in memory, the race with its
// start, pause, end, restart, replay and exit dialogs, and the screen shown while it is
// torn down. Every mode runs the same group; the menu mode and the career's selected race
// choose the movies and the guards' answers. It ends with "PROCEED" (the race left
// normally) or "RACE_INTERRUPTD".
#include "FSMLib/CFSMGroup.h"
#include "Core/CLog.h"
#include "Main/Flow/CGDController.h"
#include "Main/Flow/Profiles/ProfileGraph.h"
#include "Main/Flow/Race/CEnableAntialias.h"
#include "Main/Flow/Race/CGame.h"
#include "Main/Flow/Race/CInArcadeRace.h"
#include "Main/Flow/Race/COpenQuibLoadingFromRace.h"
#include "Main/Flow/Race/COpenQuibLoadingToRace.h"
#include "Main/Flow/Race/COpenQuibMOverprint.h"
#include "Main/Flow/Race/CRaceGroup.h"
#include "Main/Flow/Race/PauseDialogs.h"
#include "Main/Flow/Race/PauseStates.h"
#include "Main/Flow/Saves/SaveFlowBuilder.h"
#include "Main/Flow/States/CBackground.h"
#include "Main/Flow/States/COpenQuibM.h"
#include "Main/Flow/States/CProceed.h"

using ProfileGraph::Hand;
using ProfileGraph::Place;
using SaveFlow::Builder;
using SaveFlow::Text;

namespace {

typedef CGDController G;

// A "NO"/"YES" dialog under parent, with its title (none when null) and text.
G::CZDialog* Confirm(Builder& b, const char* name, CFSMState* parent, const char* title, const char* text) {
    auto* dialog = parent ? b.Make<G::CZDialog>(name, parent) : nullptr;
    if (dialog)
        Builder::Setup(*dialog, title ? Text(title) : Text(), Text(), Text(text), {Text("NO"), Text("YES")},
                       SaveFlow::eNone);
    return dialog;
}

// A movie started from memory over the race, without its own background.
G::COpenQuibM* Overlay(Builder& b, const char* name, CFSMState* parent, const char* movie) {
    auto* state = b.Make<G::COpenQuibM>(name, parent);
    if (state) {
        state->m_pszMovie = movie;
        state->SetBackgroundVisible(false);
    }
    return state;
}

void BuildRace(CGDController& c, CFSMState* root) {
    Builder b(root);
    auto* antialias = b.Make<G::CEnableAntialias>("EnableAntialias");
    b.Entry(antialias);
    auto* loadingStart = b.Make<G::COpenQuibLoadingToRace>("LoadingStart");
    auto* caching = b.Make<G::COpenQuibMOverprint>("QibOverprintCaching");
    auto* race = caching ? b.Make<G::CInArcadeRace>("Race", caching) : nullptr;
    auto* game = race ? b.Make<G::CGame>("Game", race) : nullptr;
    if (!antialias || !loadingStart || !game) return;
    caching->AddFile("Menu\\replay_screen.vxf");

    // The end-race dialogs over the paused race.
    auto* racePause = b.Make<G::CRacePause>("RacePause", game);
    auto* confirmBgnd = racePause ? b.Make<G::CBackground>("EndConfirmBgnd", racePause) : nullptr;
    auto* endRestart = Confirm(b, "EndConfirmRestart", confirmBgnd, nullptr, "RESTART_RACE");
    auto* endExit = Confirm(b, "EndConfirmExit", confirmBgnd, "LEAVE_RACE", "LEAVE_RACE_DIALOG_TEXT");
    CFSMGroup* pause = Place(game, c.InRaceOptions(), "PauseInRace");
    auto* restart = b.Make<G::CRestartRace>("RestartRace", race);

    // The two-player end screen and its dialogs.
    auto* endMP = Overlay(b, "EndraceMPScreen", race, "Menu\\endrace_multiplayer.vxf");
    auto* racePauseMP = endMP ? b.Make<G::CRacePause>("RacePauseMP", endMP) : nullptr;
    auto* confirmBgndMP = racePauseMP ? b.Make<G::CBackground>("EndConfirmBgndMP", racePauseMP) : nullptr;
    auto* endExitMP = Confirm(b, "EndConfirmExitMP", confirmBgndMP, "LEAVE_RACE", "LEAVE_RACE_DIALOG_TEXT");
    auto* restartMP = Confirm(b, "RestartRaceMP", confirmBgndMP, nullptr, "RESTART_RACE");

    // The replay with its pause and options.
    auto* replay = Overlay(b, "Replay", race, "Menu\\replay_screen.vxf");
    auto* replayBgnd = replay ? b.Make<G::CBackground>("ZPauseReplayBgnd", replay) : nullptr;
    auto* replaySetPause = replayBgnd ? b.Make<G::CSetReplayPause>("ReplaySetPause", replayBgnd) : nullptr;
    auto* replayOptions = replayBgnd ? b.Make<G::CZReplayPause>("ReplayOptions", replayBgnd) : nullptr;
    if (replayOptions)
        Builder::Setup(*replayOptions, Text(), Text(), Text("PAUSE"), {}, SaveFlow::eNone);
    auto* replayRemovePause = replayBgnd ? b.Make<G::CRemoveReplayPause>("ReplayRemovePause", replayBgnd) : nullptr;
    auto* confirmRestart = Confirm(b, "ConfirmRestart", replayBgnd, nullptr, "RESTART_RACE");
    auto* confirmExit = Confirm(b, "ConfirmExit", replayBgnd, "LEAVE_RACE", "LEAVE_RACE_DIALOG_TEXT");

    // The way out.
    auto* interrupting = b.Make<G::CProceed>("InterruptingRace", race);
    auto* endOk = b.Make<G::COpenQuibLoadingFromRace>("LoadingEndRaceOk", race);
    auto* endInt = b.Make<G::COpenQuibLoadingFromRace>("LoadingEndRaceInt", race);

    Builder::Go(antialias, "PROCEED", loadingStart);
    Builder::Go(loadingStart, "MOVIEEND", race);
    Builder::Go(race, "PROCEED", game);
    // Nothing could be raced: out as an interrupted race.
    Builder::Exit(race, "RACE_INTERRUPTD", "RACE_INTERRUPTD");

    Builder::Go(game, "OPTIONS", pause);
    Builder::Go(game, "ENDRACE", interrupting, &G::IsOnAttractMode);
    Builder::Go(game, "ENDRACE", endMP, &G::DoesPlayerEndedProperlyMP);
    Builder::Go(game, "ENDRACE", endOk, &G::DoesPlayerEndedProperly);
    Builder::Go(game, "ENDRACE", interrupting);
    Builder::Go(game, "RESTARTRQ", endRestart);
    Builder::Go(game, "EXITRQ", endExit, &G::IsConfirmExitNeeded);
    Hand(game, "EXITRQ", game, "EXIT");
    Builder::Go(game, "RESTART", restart);
    Builder::Go(game, "REPLAY", replay);
    Builder::Go(game, "EXIT", interrupting, &G::IsRaceActive);
    Builder::Go(game, "EXIT", endOk);

    Builder::Go(endRestart, "BTN_CHOICE1", game);
    Hand(endRestart, "BTN_CHOICE2", game, "RESTART");
    Builder::Go(endExit, "BTN_CHOICE1", game);
    Hand(endExit, "BTN_CHOICE2", game, "EXIT");
    Builder::Go(endExitMP, "BTN_CHOICE1", endMP);
    // A tournament's leave, confirmed, ends the tournament: its end screen's next-race
    // button goes the same way out without asking.
    Builder::Go(endExitMP, "BTN_CHOICE2", endOk, &G::LeaveMPTournament);
    Hand(endExitMP, "BTN_CHOICE2", endOk, "EXIT");
    Builder::Go(restartMP, "BTN_CHOICE1", endMP);
    Hand(restartMP, "BTN_CHOICE2", restart, "PROCEED");

    Builder::Go(pause, "CONTINUE", game);
    Hand(pause, "RESTART", game, "RESTART");
    Hand(pause, "EXIT", game, "EXIT");
    Builder::Go(restart, "PROCEED", game);

    Builder::Go(endMP, "EXITRQ", endExitMP, &G::IsConfirmExitNeeded);
    Hand(endMP, "EXITRQ", endMP, "EXIT");
    Builder::Go(endMP, "RESTARTRQ", restartMP);
    Builder::Go(endMP, "REPLAY", replay);
    Builder::Go(endMP, "EXIT", interrupting, &G::IsRaceActive);
    Builder::Go(endMP, "EXIT", endOk);

    Builder::Go(replay, "QUIT_REPLAY", replaySetPause);
    Builder::Go(replay, "ZEXIT_REPLAY", endOk);
    Builder::Go(replay, "ZRESTART_RACE", restart);
    Builder::Go(replaySetPause, "PROCEED", replayOptions);
    Builder::Go(replayOptions, "BTN_CHOICE1", replayRemovePause);
    Builder::Go(replayOptions, "BTN_CHOICE2", confirmExit, &G::IsRestartNotAllowed);
    Builder::Go(replayOptions, "BTN_CHOICE2", confirmRestart);
    Builder::Go(replayOptions, "BTN_CHOICE3", confirmExit);
    Builder::Go(replayRemovePause, "PROCEED", replay);
    Builder::Go(confirmRestart, "BTN_CHOICE1", replayOptions);
    Hand(confirmRestart, "BTN_CHOICE2", replay, "ZRESTART_RACE");
    Builder::Go(confirmExit, "BTN_CHOICE1", replayOptions);
    Hand(confirmExit, "BTN_CHOICE2", replay, "ZEXIT_REPLAY");

    Builder::Go(interrupting, "PROCEED", endOk, &G::IsVsClock);
    Builder::Go(interrupting, "PROCEED", endInt, &G::SetNoEndLoadingRequired);
    Builder::Exit(endOk, "MOVIEEND", "PROCEED");
    Builder::Exit(endInt, "MOVIEEND", "RACE_INTERRUPTD");
}

}  // namespace

CFSMGroup* CGDController::BuildQuickRace() {
    // As GroupInstance, with the race group's own kind of place.
    CFSMGroupMng& groups = GetGroupMng();
    CFSMState* root = groups.GetRootState("BuildQuickRace");
    if (!root) {
        root = groups.CreateGroup("BuildQuickRace", this);
        if (!root) {
            NOX::CLog::OnConsole("CGDController: no room for the group BuildQuickRace\n");
            return nullptr;
        }
        BuildRace(*this, root);
    }
    CRaceGroup* place = NOX_NEW CRaceGroup;
    if (place) place->SetInitialState(root);
    return place;
}

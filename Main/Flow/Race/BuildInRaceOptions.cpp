// The pause over a running race. "OPTIONS" enters it under the race's Game state: the
// event pauses, the pause screen of the mode shows (a two-player movie, the season movie
// or a dialog), and its four buttons resume, restart (confirmed), set the rumble of a
// player, or leave (confirmed). Restart and leave end the group with "RESTART" and "EXIT",
// which the race group hands to the race view; resume continues the event and ends it
// with "CONTINUE".
#include <cstdint>

#include "Main/Flow/CGDController.h"
#include "Main/Flow/Menus/MenuGraph.h"
#include "Main/Flow/Race/PauseDialogs.h"
#include "Main/Flow/Race/PauseStates.h"
#include "Main/Flow/States/CProceed.h"

using namespace MenuGraph;
using SaveFlow::Text;

namespace {

typedef CGDController G;
typedef CQW_GDController Q;

// The number itself travels in the pointer-sized argument of a transition callback, so nothing is
// allocated or owned: Param(1) carries the value 1, not an address to read.
void* Param(intptr_t value) { return reinterpret_cast<void*>(value); }

// Unlike the profile dialogs, these take a title and leave the subtitle empty; null comes back
// when the state could not be made.
template <class T = Q::CZDialog>
T* Dialog(Builder& b, CFSMState* parent, const char* name, Text title, Text text,
          std::initializer_list<Text> buttons) {
    T* dialog = b.Make<T>(name, parent);
    if (dialog) Builder::Setup(*dialog, title, Text(), text, buttons, SaveFlow::eNone);
    return dialog;
}

void BuildPause(CGDController&, CFSMState* root) {
    Builder b(root);
    auto* choose = b.Make<Q::CProceed>("AChoosePauseType");
    auto* multiplayer = Screen(b, "ZMultiplayerPause", nullptr, "Menu\\pause_game_multiplayer.vxf");
    auto* season = Screen(b, "ZSeasonPause", nullptr, "Menu\\pause_game_season.vxf");
    auto* dialog = b.Make<G::CZDialogPause>("ZDefaultPauseDialog");
    b.Entry(choose);

    // The two guarded ways come first and the plain one last, as the fallback: the default dialog
    // shows when neither guard holds.
    Builder::Go(choose, "PROCEED", multiplayer, &G::IsMultiplayerPauseDialogNeeded);
    Builder::Go(choose, "PROCEED", season, &G::IsSeasonPauseDialogNeeded);
    Builder::Go(choose, "PROCEED", dialog);
    // All three screens end the group with the same four events, so BuildOptions need not know
    // which one was shown. The casts give the list one element type, as the pointers differ in
    // type.
    for (CFSMState* screen : {static_cast<CFSMState*>(multiplayer), static_cast<CFSMState*>(season),
                              static_cast<CFSMState*>(dialog)}) {
        Builder::Exit(screen, "BTN_CHOICE1", "RESUME_RACE");
        Builder::Exit(screen, "BTN_CHOICE2", "RESTART_RACE");
        Builder::Exit(screen, "BTN_CHOICE3", "VIBRATION_CFG");
        Builder::Exit(screen, "BTN_CHOICE4", "EXIT_RACE");
    }
}

void BuildOptions(CGDController& c, CFSMState* root) {
    Builder b(root);
    auto* background = b.Make<Q::CBackground>("RacePositionBgnd");
    if (!background) return;
    auto* setPause = b.Make<G::CSetPause>("ASetPause", background);
    b.Entry(setPause);
    CFSMGroup* pause = Place(background, c.GrpInRacePause(), "APause");
    // Made without the background as parent, unlike the steps around it, so resuming leaves
    // RacePositionBgnd before the pause is removed.
    auto* removePause = b.Make<G::CRemovePause>("ARemovePause");
    auto* confirmRestart = Dialog<G::CZDialogConfirmRestartGame>(b, background, "ConfirmARestart", Text("RESTART_RACE"),
                                                                 Text(), {Text("NO"), Text("YES")});
    auto* confirmExit = Dialog<G::CZDialogConfirmExitGame>(b, background, "ConfirmAExit", Text("LEAVE_RACE"), Text(),
                                                           {Text("NO"), Text("YES")});
    auto* split = b.Make<Q::CProceed>("SP_MP_split", background);
    auto* playerChoice =
        Dialog(b, background, "PlSelForRumble", Text(), Text("CONTROLLER_OP", 0),
               {Text("MULTIPLAYER", 0), Text("MULTIPLAYER", 1), SaveFlow::Answer(5)});
    auto* chooseSingle = b.Make<Q::CProceed>("ChooseOnOffSP", background);
    auto* chooseMulti = b.Make<Q::CProceed>("ChooseOnOffMP", background);
    // The first button keeps the setting as it is, the second changes it.
    auto* onOff = Dialog(b, background, "RumbleOnOff", Text("CONTROLLER_OP", 2), Text("EMPTY_STRING2", 0),
                         {Text("OFF_ON", 1), Text("OFF_ON", 0), SaveFlow::Answer(5)});
    auto* offOn = Dialog(b, background, "RumbleOffOn", Text("CONTROLLER_OP", 2), Text("EMPTY_STRING2", 0),
                         {Text("OFF_ON", 0), Text("OFF_ON", 1), SaveFlow::Answer(5)});
    auto* apply = b.Make<Q::CProceed>("ApplyRumble", background);

    // ASetPause is passed once, on entry: every return below goes to the pause group instead, so
    // the pause is not set again.
    Builder::Go(setPause, "PROCEED", pause);
    Builder::Go(pause, "RESUME_RACE", removePause);
    Builder::Go(pause, "RESTART_RACE", confirmRestart);
    Builder::Go(pause, "VIBRATION_CFG", split);
    Builder::Go(pause, "EXIT_RACE", confirmExit);
    Builder::Exit(removePause, "PROCEED", "CONTINUE");
    Builder::Go(confirmRestart, "BTN_CHOICE1", pause);
    Builder::Exit(confirmRestart, "BTN_CHOICE2", "RESTART");
    Builder::Go(confirmExit, "BTN_CHOICE1", pause);
    // Only the confirmed leave names SetExitingFromRace, in the place where other lines pass a
    // guard; the confirmed restart ends the group without it.
    Builder::Exit(confirmExit, "BTN_CHOICE2", "EXIT", &G::SetExitingFromRace);

    Builder::Go(split, "PROCEED", playerChoice, &G::IsOnMultiPlayerMode);
    // With one player there is nobody to choose, so player 0 is selected on the way. The
    // transition is added on the state itself, not through the Builder, hence the null test of
    // both ends.
    if (split && chooseSingle) split->AddNormalTransitionEx("PROCEED", &G::SetPlayerSelected, chooseSingle, Param(0));
    if (playerChoice && chooseMulti) {
        // The argument is the player's index, one less than the button's number: button 2 selects
        // player 1, matching its MULTIPLAYER 1 caption.
        playerChoice->AddNormalTransitionEx("BTN_CHOICE1", &G::SetPlayerSelected, chooseMulti, Param(0));
        playerChoice->AddNormalTransitionEx("BTN_CHOICE2", &G::SetPlayerSelected, chooseMulti, Param(1));
    }
    Builder::Go(playerChoice, "BTN_CHOICE3", pause);
    for (CFSMState* choose : {static_cast<CFSMState*>(chooseSingle), static_cast<CFSMState*>(chooseMulti)}) {
        // The player was selected on the transition into this state, so the guard is asked with
        // that choice already made: true opens RumbleOnOff, false RumbleOffOn.
        Builder::Go(choose, "PROCEED", onOff, &G::ChooseYesNoDialogForRumble);
        Builder::Go(choose, "PROCEED", offOn);
    }
    // RumbleOnOff shows the rumble on: its first button keeps it on.
    const struct {
        CFSMState* dialog;
        // The value button 1 hands to SetRumble, equal to the OFF_ON index of its caption: in
        // RumbleOnOff button 1 shows OFF_ON 1 and passes 1, button 2 shows OFF_ON 0 and passes 0.
        intptr_t first;
        intptr_t second;
    } rumbleDialogs[] = {{onOff, 1, 0}, {offOn, 0, 1}};
    for (const auto& d : rumbleDialogs) {
        if (!d.dialog || !apply) continue;
        d.dialog->AddNormalTransitionEx("BTN_CHOICE1", &G::SetRumble, apply, Param(d.first));
        d.dialog->AddNormalTransitionEx("BTN_CHOICE2", &G::SetRumble, apply, Param(d.second));
        // The third button steps back without calling SetRumble: to the player choice with two
        // players, otherwise straight to the pause.
        Builder::Go(d.dialog, "BTN_CHOICE3", playerChoice, &G::IsOnMultiPlayerMode);
        Builder::Go(d.dialog, "BTN_CHOICE3", pause);
    }
    // SetRumble has already run on the way into ApplyRumble, so ApplyRumbleChoice comes after it.
    // The state has no other way out.
    Builder::Go(apply, "PROCEED", pause, &G::ApplyRumbleChoice);
}

}  // namespace

// The builder runs only while no group of this name exists; later calls make another place on the
// same root, so the name must stay unique to its builder.
CFSMGroup* CGDController::GrpInRacePause() { return GroupInstance("GrpInRacePause", &BuildPause); }
CFSMGroup* CGDController::InRaceOptions() { return GroupInstance("InRaceOptions", &BuildOptions); }

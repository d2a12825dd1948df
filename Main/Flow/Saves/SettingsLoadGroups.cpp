// The three groups that read the save: the first load at start-up, the load that may
// be skipped and the loader core. Each state's transitions are added in the order they
// are tried.
//
// "MCNOTINODES" (too few file entries for a new save) opens the space dialog in the two
// later groups, which have no dialog of their own for it: unanswered, the flow would
// wait on its check for ever. The space dialogs name what is missing in every group.
#include "FSMLib/CFSMGroup.h"
#include "Main/Flow/Saves/CMCDeviceChecks.h"
#include "Main/Flow/Saves/CMCLibraryStates.h"
#include "Main/Flow/Saves/CMCNotEnoughtSpace.h"
#include "Main/Flow/Saves/CMCSaveActions.h"
#include "Main/Flow/Saves/CSettingsStates.h"
#include "Main/Flow/Saves/SaveFlowBuilder.h"
#include "Main/Flow/States/CProceed.h"
#include "Main/Model/CDUX_GameModel.h"

using namespace SaveFlow;

namespace {

typedef CGDController G;
typedef CQW_GDController::CZDialog Dlg;
// No key, so Setup leaves that entry untouched.
const Text kNone;

// The busy load: LoadSettingsDialog with its children LoadSettings and WaitEndMessage.
// The caller adds the dialog's outcomes and, for its own ending, the wait's.
struct BusyLoad {
    Dlg* dialog;
    G::CMCLoadSettings* load;
    G::CMCWaitEndMessage* wait;
};
// The result comes back to the dialog, where the caller decides what follows. Errors and corrupt
// data return directly, while success first passes through the wait.
BusyLoad MakeBusyLoad(Builder& b, Text title, Text subTitle, const char* text) {
    BusyLoad busy;
    busy.dialog = b.Dialog("LoadSettingsDialog", title, subTitle, text, {}, eOpenedNotice);
    busy.load = b.Make<G::CMCLoadSettings>("LoadSettings", busy.dialog);
    busy.wait = b.Make<G::CMCWaitEndMessage>("WaitEndMessage", busy.dialog);
    // The read runs inside CMCLoadSettings::OnEnter, so it must not begin before the notice is
    // open.
    Builder::Go(busy.dialog, "MC_DIALOGOPENED", busy.load);
    Builder::Hand(busy.load, "MCERROR", busy.dialog);
    // The load starts the saving message, and the wait lets it have its full time before the flow
    // goes on.
    Builder::Go(busy.load, "MCPROCEED", busy.wait);
    Builder::Hand(busy.load, "MCDATACORRUPT", busy.dialog);
    return busy;
}

// The start-up graph: the check leads to the busy load, to the end, or to a dialog for the problem
// found. From a dialog the player retries, which enters the check again, or gives up through one
// or more further dialogs. Every exit from the group passes through a CMCUninit state, so the
// library is released before the group's event is raised.
void BuildFirstLoad(CGDController&, CFSMState* root) {
    Builder b(root);
    const Text game("GAME_NAME");
    const Text loadSet("SAVE_LOADSET");

    G::CMCSettingsLoader* start = b.Make<G::CMCSettingsLoader>("SettingsStart");
    b.Entry(start);
    // CMCUninit posts only "PROCEED", so each ending needs a state of its own to turn that into a
    // different group event.
    G::CMCUninit* end = b.Make<G::CMCUninit>("SettingsEnd");
    G::CMCUninit* failedEnd = b.Make<G::CMCUninit>("SettingsFailedEnd");
    G::CMCUninit* noIntEnd = b.Make<G::CMCUninit>("SettingsNoIntEnd");
    Builder::Exit(end, "PROCEED", "PROCEED_MC");
    Builder::Exit(failedEnd, "PROCEED", "SKIP_MC");
    Builder::Exit(noIntEnd, "PROCEED", "NO_INTERACTION");

    // Button 1 retries and button 2 goes on without the save. The transitions below depend on this
    // order.
    const std::initializer_list<Text> retryOrGoOn = {Answer(1), Answer(6)};
    Dlg* noDevice = b.Dialog("NoDevice", game, loadSet, "SAVE_CONNECTED", retryOrGoOn, eNoInteraction);
    Dlg* noCard = b.Dialog("NoMemoryCard", game, loadSet, "SAVE_NOMC", retryOrGoOn, eNoInteraction);
    Dlg* damaged = b.Dialog("MemoryCardDamaged", game, loadSet, "SAVE_HWOK", retryOrGoOn, eNoInteraction);
    // The main text is left unset because the dialog composes it on entry.
    G::CMCNotEnoughtSpace* space = b.Dialog<G::CMCNotEnoughtSpace>(
        "NotEnoughtSpace", game, kNone, kNone, {Text("SAVE_OPEN_DATAMANAGER"), Text("SAVE_DISABLE")});
    SetSpaceTexts(space);
    Dlg* inodes = b.Dialog("NotEnoughtINodes", game, kNone, "SAVE_NOINODES",
                           {Text("SAVE_OPEN_DATAMANAGER"), Text("SAVE_DISABLE")});
    Dlg* tooMuch = b.Dialog("TooMuchFile", kNone, loadSet, "SAVE_SETTOOFILES", retryOrGoOn, eNoInteraction);
    const BusyLoad busy = MakeBusyLoad(b, game, kNone, "SAVE_SETLOADING");
    Dlg* loadFailed = b.Dialog("LoadSettingsFailed", game, kNone, "SAVE_SETNOTLOADED", retryOrGoOn, eNoInteraction);
    // Deleting is the third button here, so it arrives as "BTN_CHOICE3".
    Dlg* corrupted = b.Dialog("SettingsCorrupted", game, kNone, "SAVE_SETCORRUPTED", {Answer(1), Answer(6), Answer(4)},
                              eNoInteraction);
    Dlg* deleteQ = b.Dialog("DeleteQ", game, kNone, "SAVE_SETDELETE", {Text("NO"), Text("YES")});
    CFSMState* deleteFailed =
        b.Dialog("FailedToDeleteSettings", game, kNone, "SAVE_SETNOTDELETED", retryOrGoOn);
    // Needs start and deleteFailed to exist already, as both are targets of its transitions.
    Dlg* deleteBusy = MakeBusyDelete(b, game, kNone, start, deleteFailed);
    Dlg* noPrevious = b.Dialog("NoPreviousSavedGame", game, loadSet, "SAVE_LOADNOSET", retryOrGoOn, eNoInteraction);
    G::COpenWiiDataManager* dataManager = b.Make<G::COpenWiiDataManager>("OpenWiiDataManager");
    G::CMCSaveHintsDialog* hints = b.Dialog<G::CMCSaveHintsDialog>("SaveNOMCHints", game, kNone, kNone, {Text("OK")});
    SetHintTexts(hints);
    Dlg* warning = b.Dialog("AutosaveWarning", game, kNone, "SAVE_ASBOOTNOMC", {Text("OK")});
    Dlg* okRequest = b.Dialog("OkAutosaveDisRq", game, kNone, "SAVE_ASBOOTNODATA", {Text("NO"), Text("YES")});
    G::CDisableAutosave* okDisable = b.Make<G::CDisableAutosave>("OkAutosaveDis");
    Dlg* okHint = b.Dialog("OkAutosaveHint", game, kNone, "SAVE_ASBOOTDISABLE", {Text("OK")});
    Dlg* warn = b.Dialog("WarnAutosaveDis", game, kNone, "SAVE_ASDISABLERQ", {Text("NO"), Text("YES")});
    G::CDisableAutosave* disable = b.Make<G::CDisableAutosave>("AutosaveDis");
    Dlg* errorHints = b.Dialog("SaveErrorHints", game, kNone, "SAVE_ASBOOTDISABLE", {Text("OK")});

    // The check raises one event and doesn't repeat it, so an event it can raise needs a
    // transition here, or the flow would stay in this state.
    Builder::Go(start, "MCNODEVICE", noDevice);
    Builder::Go(start, "MCNOMEMORYCARD", noCard);
    Builder::Go(start, "MCDAMAGED", damaged);
    Builder::Go(start, "MCNOTSPACE", space);
    Builder::Go(start, "MCNOTINODES", inodes);
    Builder::Go(start, "MCTOOMUCHFILE", tooMuch);
    Builder::Go(start, "MCLOADFAILED", loadFailed);
    Builder::Go(start, "MCDATACORRUPT", corrupted);
    Builder::Go(start, "MCLOADSETTINGS", busy.dialog);
    Builder::Go(start, "MCNOPREVIUSSAVE", noPrevious);
    // There is no save yet but room for one, so nothing has to be read and the group ends as after
    // a good load.
    Builder::Go(start, "MCPROCEED", end);

    // With no usable device, going on shows the hints and the warning and exits with "SKIP_MC".
    // Autosave is not switched off on this path.
    for (Dlg* device : {noDevice, noCard, damaged}) {
        Builder::Go(device, "BTN_CHOICE1", start, &G::ResetMCImage);
        Builder::Go(device, "BTN_CHOICE2", hints);
        Builder::Go(device, "MC_CHANGED", start, &G::ResetMCImage);
        Builder::Go(device, "NO_INTERACTION", noIntEnd);
    }
    // A full device can't be helped by a plain retry, so button 1 leads to data management
    // instead. These two dialogs were made without eNoInteraction and thus have no transition for
    // it. The cast gives the list a single element type.
    for (Dlg* room : {static_cast<Dlg*>(space), inodes}) {
        Builder::Go(room, "BTN_CHOICE1", dataManager, &G::ResetMCImage);
        Builder::Go(room, "BTN_CHOICE2", warn);
        Builder::Go(room, "MC_CHANGED", start, &G::ResetMCImage);
    }
    // Going on from here first asks whether to switch autosave off, unlike the device dialogs
    // above.
    for (Dlg* problem : {tooMuch, loadFailed}) {
        Builder::Go(problem, "BTN_CHOICE1", start, &G::ResetMCImage);
        Builder::Go(problem, "BTN_CHOICE2", warn);
        Builder::Go(problem, "MC_CHANGED", start, &G::ResetMCImage);
        Builder::Go(problem, "NO_INTERACTION", noIntEnd);
    }
    // A failed read shares the dialog of a check that found no readable save.
    Builder::Go(busy.dialog, "MCERROR", loadFailed);
    Builder::Go(busy.dialog, "MCPROCEED", end);
    Builder::Go(busy.dialog, "MCDATACORRUPT", corrupted);
    // Success reaches the dialog from the wait and not from the load, and only then takes the
    // dialog's "MCPROCEED" to the end.
    Builder::Hand(busy.wait, "MCPROCEED", busy.dialog);

    Builder::Go(corrupted, "BTN_CHOICE1", start, &G::ResetMCImage);
    // Follows the button order of this dialog: retry, go on, delete.
    Builder::Go(corrupted, "BTN_CHOICE2", warn);
    Builder::Go(corrupted, "BTN_CHOICE3", deleteQ);
    Builder::Go(corrupted, "MC_CHANGED", start, &G::ResetMCImage);
    Builder::Go(corrupted, "NO_INTERACTION", noIntEnd);
    // Button 1 is NO and returns to the corrupt-data dialog; button 2 is YES and starts the
    // delete.
    Builder::Go(deleteQ, "BTN_CHOICE2", deleteBusy);
    Builder::Go(deleteQ, "BTN_CHOICE1", corrupted);
    Builder::Go(deleteQ, "MC_CHANGED", start, &G::ResetMCImage);
    Builder::Go(deleteFailed, "BTN_CHOICE1", start, &G::ResetMCImage);
    // Goes to the plain warning, so giving up after a failed delete leaves autosave as it was.
    Builder::Go(deleteFailed, "BTN_CHOICE2", warning);
    Builder::Go(deleteFailed, "MC_CHANGED", start, &G::ResetMCImage);
    Builder::Go(noPrevious, "BTN_CHOICE1", start, &G::ResetMCImage);
    Builder::Go(noPrevious, "BTN_CHOICE2", okRequest);
    // Has the same effect as the guarded transitions for this event, since ResetMCImage does
    // nothing but return true.
    Builder::Go(noPrevious, "MC_CHANGED", start);
    Builder::Go(noPrevious, "NO_INTERACTION", noIntEnd);
    Builder::Go(dataManager, "PROCEED", end);
    Builder::Go(hints, "BTN_CHOICE1", warning);
    Builder::Go(warning, "BTN_CHOICE1", failedEnd);
    // NO goes back to the check; YES switches autosave off, shows the hint and ends with
    // "SKIP_MC".
    Builder::Go(okRequest, "BTN_CHOICE1", start, &G::ResetMCImage);
    Builder::Go(okRequest, "BTN_CHOICE2", okDisable);
    Builder::Go(okDisable, "PROCEED", okHint);
    Builder::Go(okHint, "BTN_CHOICE1", failedEnd);
    // The same choice for the error dialogs: NO checks again, YES disables autosave and exits by
    // way of SaveErrorHints.
    Builder::Go(warn, "BTN_CHOICE1", start, &G::ResetMCImage);
    Builder::Go(warn, "BTN_CHOICE2", disable);
    Builder::Go(disable, "PROCEED", errorHints);
    Builder::Go(errorHints, "BTN_CHOICE1", failedEnd);
}

// The question before giving the save up while autosave is on: NO retries, YES
// switches autosave off, shows "SAVE_ASDISABLED" 1.5 s and exits with exitEvent.
Dlg* MakeGiveUp(Builder& b, const char* question, const char* off, const char* notice, const char* exitEvent,
                CFSMState* start) {
    // The state names come from the caller because the skip variant builds this chain twice under
    // one root, once for each exit event.
    Dlg* ask = b.Dialog(question, kNone, kNone, "SAVE_ASDISABLERQ", {Text("NO"), Text("YES")});
    G::CDisableAutosave* disable = b.Make<G::CDisableAutosave>(off);
    Dlg* shown = b.Dialog(notice, kNone, kNone, "SAVE_ASDISABLED", {}, eTimed);
    Builder::Go(ask, "BTN_CHOICE1", start, &G::ResetMCImage);
    Builder::Go(ask, "BTN_CHOICE2", disable);
    Builder::Go(ask, "MC_CHANGED", start, &G::ResetMCImage);
    // The disabling state posts "PROCEED" by itself, so the notice follows without an answer from
    // the player.
    Builder::Go(disable, "PROCEED", shown);
    Builder::Exit(shown, "DLG_TIMEELAPSED", exitEvent);
    return ask;
}

// The load that may be skipped (skip) and the loader core: the same graph, the first
// with a "go on without the save" answer on its problem dialogs.
void BuildLoaderCore(CFSMState* root, bool skip) {
    // Neither variant has a CMCUninit state, so leaving this group doesn't release the library;
    // that is up to the flow around it.
    Builder b(root);
    const Text loadSet("SAVE_LOADSET");

    G::CProceed* entry = b.Make<G::CProceed>("EntryPointCheckAutosave");
    b.Entry(entry);
    G::CMCSettingsLoader* start = b.Make<G::CMCSettingsLoader>("SettingsStart");
    // The guarded exit must be added before the plain transition for the same event, which would
    // otherwise take every "PROCEED" and start the check even with autosave disabled.
    Builder::Exit(entry, "PROCEED", "SKIP_MC", &FSMIsAutosaveDisabled);
    Builder::Go(entry, "PROCEED", start);

    const std::initializer_list<Text> skipButtons = {Answer(1), Answer(6), Answer(5)};
    const std::initializer_list<Text> coreButtons = {Answer(1), Answer(5)};
    // An initializer_list only refers to its array, so the two lists above must remain named
    // locals for as long as buttons is used.
    const std::initializer_list<Text> buttons = skip ? skipButtons : coreButtons;
    Dlg* noDevice = b.Dialog("NoDevice", kNone, loadSet, "SAVE_CONNECTED", buttons);
    Dlg* noCard = b.Dialog("NoMemoryCard", kNone, loadSet, "SAVE_NOMC", buttons);
    Dlg* damaged = b.Dialog("MemoryCardDamaged", kNone, loadSet, "SAVE_HWOK", buttons);
    G::CMCNotEnoughtSpace* space = b.Dialog<G::CMCNotEnoughtSpace>("NotEnoughtSpace", kNone, loadSet, kNone, buttons);
    SetSpaceTexts(space);
    Dlg* tooMuch = b.Dialog("TooMuchFile", kNone, loadSet, "SAVE_SETTOOFILES", buttons);
    const BusyLoad busy = MakeBusyLoad(b, kNone, kNone, skip ? "SAVE_SETLOADING" : "SAVE_SETACCESSING");
    Dlg* loadFailed = b.Dialog("LoadSettingsFailed", kNone, kNone, "SAVE_SETNOTACCESSED", buttons);
    // The variants order these buttons differently: delete is button 2 with skip and button 3
    // without. The transitions further down must match.
    Dlg* corrupted =
        skip ? b.Dialog("SettingsCorrupted", kNone, kNone, "SAVE_SETCORRUPTED", {Answer(1), Answer(4), Answer(6), Answer(5)})
             : b.Dialog("SettingsCorrupted", kNone, kNone, "SAVE_SETCORRUPTED", {Answer(1), Answer(5), Answer(4)});
    Dlg* deleteQ = b.Dialog("DeleteQ", kNone, kNone, "SAVE_SETDELETE", {Text("NO"), Text("YES")});
    CFSMState* deleteFailed = b.Dialog("FailedToDeleteSettings", kNone, kNone, "SAVE_SETNOTDELETED", buttons);
    Dlg* deleteBusy = MakeBusyDelete(b, kNone, kNone, start, deleteFailed);
    // Has the same three buttons in both variants, so its answers are wired separately and not
    // through the shared helper.
    Dlg* noPrevious =
        b.Dialog("NoPreviousSavedGame", kNone, loadSet, "SAVE_LOADNOSET", {Answer(1), Text("OK"), Answer(5)});
    // Null in the loader core, which has no button for going on from its problem dialogs.
    Dlg* skipAsk = skip ? MakeGiveUp(b, "SWarnAutoSDis", "SAutoSDis", "SAutoSDisDlg", "SKIP_MC", start) : nullptr;
    Dlg* backAsk = MakeGiveUp(b, "BWarnAutoSDis", "BAutoSDis", "BAutoSDisDlg", "BACK_MC", start);

    Builder::Go(start, "MCNODEVICE", noDevice);
    Builder::Go(start, "MCNOMEMORYCARD", noCard);
    Builder::Go(start, "MCDAMAGED", damaged);
    Builder::Go(start, "MCNOTSPACE", space);
    // Shares the space dialog, whose number comes from the saving support's space report.
    Builder::Go(start, "MCNOTINODES", space);
    Builder::Go(start, "MCTOOMUCHFILE", tooMuch);
    Builder::Go(start, "MCLOADFAILED", loadFailed);
    Builder::Go(start, "MCDATACORRUPT", corrupted);
    Builder::Go(start, "MCLOADSETTINGS", busy.dialog);
    Builder::Go(start, "MCNOPREVIUSSAVE", noPrevious);
    Builder::Exit(start, "MCPROCEED", "PROCEED_MC");

    // Retry, then (skip only) go on without the save, then back; the last two ask
    // first while autosave is on.
    auto answers = [&](CFSMState* dialog, const char* goOn, const char* back, bool changed) {
        Builder::Go(dialog, "BTN_CHOICE1", start, &G::ResetMCImage);
        // For each answer the guarded question is added before the plain exit. With autosave on,
        // "BTN_CHOICE3" in the skip variant opens backAsk; with it off the guard fails and the
        // exit with "BACK_MC" is taken at once.
        if (goOn) Builder::Go(dialog, goOn, skipAsk, &G::IsAutosaveEnabled);
        Builder::Go(dialog, back, backAsk, &G::IsAutosaveEnabled);
        if (goOn) Builder::Exit(dialog, goOn, "SKIP_MC");
        Builder::Exit(dialog, back, "BACK_MC");
        if (changed) Builder::Go(dialog, "MC_CHANGED", start, &G::ResetMCImage);
    };
    // Matches the button lists: with skip, 2 goes on and 3 goes back; without it, 2 goes back and
    // there is no third button.
    const char* goOn = skip ? "BTN_CHOICE2" : nullptr;
    const char* back = skip ? "BTN_CHOICE3" : "BTN_CHOICE2";
    for (Dlg* problem : {noDevice, noCard, damaged, static_cast<Dlg*>(space), tooMuch, loadFailed})
        answers(problem, goOn, back, true);
    // The failed delete gets the same answers but does not react to a changed device.
    answers(deleteFailed, goOn, back, false);

    Builder::Go(busy.dialog, "MCERROR", loadFailed);
    Builder::Go(busy.dialog, "MCDATACORRUPT", corrupted);
    Builder::Exit(busy.dialog, "MCPROCEED", "PROCEED_MC");
    // Both ways end in "PROCEED_MC". The skip variant leaves the group straight from the wait,
    // while the core returns to the dialog and exits through its transition.
    if (skip)
        Builder::Exit(busy.wait, "MCPROCEED", "PROCEED_MC");
    else
        Builder::Hand(busy.wait, "MCPROCEED", busy.dialog);

    Builder::Go(corrupted, "BTN_CHOICE1", start, &G::ResetMCImage);
    if (skip) {
        // Buttons 2, 3 and 4 are delete, go on and back; for the last two the question again comes
        // before the exit.
        Builder::Go(corrupted, "BTN_CHOICE2", deleteQ);
        Builder::Go(corrupted, "BTN_CHOICE3", skipAsk, &G::IsAutosaveEnabled);
        Builder::Exit(corrupted, "BTN_CHOICE3", "SKIP_MC");
        Builder::Go(corrupted, "BTN_CHOICE4", backAsk, &G::IsAutosaveEnabled);
        Builder::Exit(corrupted, "BTN_CHOICE4", "BACK_MC");
    } else {
        // Here button 2 is back and button 3 is delete.
        Builder::Go(corrupted, "BTN_CHOICE2", backAsk, &G::IsAutosaveEnabled);
        Builder::Exit(corrupted, "BTN_CHOICE2", "BACK_MC");
        Builder::Go(corrupted, "BTN_CHOICE3", deleteQ);
    }
    Builder::Go(corrupted, "MC_CHANGED", start, &G::ResetMCImage);
    Builder::Go(deleteQ, "BTN_CHOICE1", corrupted);
    Builder::Go(deleteQ, "BTN_CHOICE2", deleteBusy);
    Builder::Go(deleteQ, "MC_CHANGED", start, &G::ResetMCImage);

    Builder::Go(noPrevious, "BTN_CHOICE1", start, &G::ResetMCImage);
    // Button 2 exits with "SKIP_MC" in both variants and without a question about autosave. The
    // different place in the order has no effect, as no other transition of this dialog uses that
    // event.
    if (!skip) Builder::Exit(noPrevious, "BTN_CHOICE2", "SKIP_MC");
    Builder::Go(noPrevious, "BTN_CHOICE3", backAsk, &G::IsAutosaveEnabled);
    if (skip) Builder::Exit(noPrevious, "BTN_CHOICE2", "SKIP_MC");
    Builder::Exit(noPrevious, "BTN_CHOICE3", "BACK_MC");
    // Unguarded, but like the retry it leads to a new check.
    Builder::Go(noPrevious, "MC_CHANGED", start);
}

void BuildLoadSkipCore(CGDController&, CFSMState* root) { BuildLoaderCore(root, true); }
// The overload with the builder signature that GroupInstance takes; it forwards to the one with
// the skip flag.
void BuildLoaderCore(CGDController&, CFSMState* root) { BuildLoaderCore(root, false); }

}  // namespace

CFSMGroup* CGDController::SettingsFirstLoad() { return GroupInstance("SettingsFirstLoad", &BuildFirstLoad); }
CFSMGroup* CGDController::SettingsLoadSkipCore() { return GroupInstance("SettingsLoadSkipCore", &BuildLoadSkipCore); }
CFSMGroup* CGDController::SettingsLoaderCore() { return GroupInstance("SettingsLoaderCore", &BuildLoaderCore); }

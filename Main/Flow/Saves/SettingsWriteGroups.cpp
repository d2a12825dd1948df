// The groups that write the save: the saver core after the player chose a slot, the
// delete-saver after a slot was erased, and the autosave after an event of the menus. Each state's transitions are added in the order
// they are tried.
//
// "MCNOTINODES" (too few file entries for the save) opens the space dialog: the tables
// have no transition for it, and the flow would wait on its check for ever.
#include "FSMLib/CFSMGroup.h"
#include "Main/Flow/Saves/CMCDeviceChecks.h"
#include "Main/Flow/Saves/CMCLibraryStates.h"
#include "Main/Flow/Saves/CMCNotEnoughtSpace.h"
#include "Main/Flow/Saves/CMCSaveActions.h"
#include "Main/Flow/Saves/CSettingsStates.h"
#include "Main/Flow/Saves/CSlotManagerStates.h"
#include "Main/Flow/Saves/SaveFlowBuilder.h"
#include "Main/Flow/States/CProceed.h"
#include "Main/Flow/States/CZDialogNoQuit.h"

using namespace SaveFlow;

namespace {

// The short names G and Dlg reach every state class nested in the controller and its dialog type,
// and keep the long tables below to one transition a line.
typedef CGDController G;
typedef CQW_GDController::CZDialog Dlg;
const Text kNone;

// The saver core (deleter false) and the delete-saver (deleter true).
void BuildWriter(CFSMState* root, bool deleter) {
    Builder b(root);
    // Only the saver core's problem dialogs carry a subtitle.
    const Text sub = deleter ? kNone : Text("SAVE_SAVESET");
    // The position in the list sets the event: the first answer arrives as BTN_CHOICE1, the second
    // as BTN_CHOICE2. Here Answer(5) backs out and Answer(1) goes back to start. Reordering a list
    // without its transitions would swap what the buttons do.
    const std::initializer_list<Text> backOrRetry = {Answer(5), Answer(1)};
    const std::initializer_list<Text> noYes = {Text("NO"), Text("YES")};

    G::CMCInit* entry = b.Make<G::CMCInit>(deleter ? "InitMC" : "AutosaveEnabled");
    b.Entry(entry);
    G::CMCSettingsSaver* start = b.Make<G::CMCSettingsSaver>("SettingsStart");
    // No transition leads back to entry. Every retry goes to start instead, so the first step runs
    // once for each pass through the group.
    Builder::Go(entry, "PROCEED", start);

    Dlg* noDevice = b.Dialog("NoDevice", kNone, sub, "SAVE_CONNECTED", backOrRetry);
    Dlg* noCard = b.Dialog("NoMemoryCard", kNone, sub, "SAVE_NOMC", backOrRetry);
    Dlg* damaged = b.Dialog("MemoryCardDamaged", kNone, sub, "SAVE_HWOK", backOrRetry);
    Dlg* noFormat = b.Dialog("NoFormat", kNone, sub, "SAVE_UNFORMATTED", {Answer(5), Answer(1), Answer(3)});
    Dlg* formatQ = b.Dialog("FormatQ", kNone, kNone, "SAVE_FORMAT", noYes);
    Dlg* formatting = b.Dialog("FormattingDialog", kNone, kNone, "SAVE_FORMATTING", {}, eOpenedNotice);
    G::CMCFormatting* format = b.Make<G::CMCFormatting>("Formatting", formatting);
    Dlg* formatted = b.Dialog("FormatSuccessful", kNone, kNone, "SAVE_FORMATCOMPLETED", {}, eTimed);
    Dlg* formatFailed = b.Dialog("FailedToFormat", kNone, kNone, "SAVE_NOFORMAT", backOrRetry);
    // This dialog has its own class and gets no message here; SetSpaceTexts is run on it straight
    // after, so keep the two lines together.
    G::CMCNotEnoughtSpace* space = b.Dialog<G::CMCNotEnoughtSpace>("NotEnoughtSpace", kNone, sub, kNone, backOrRetry);
    SetSpaceTexts(space);
    Dlg* tooMuch = b.Dialog("TooMuchFile", kNone, sub, "SAVE_SETTOOFILES", backOrRetry);
    Dlg* different = b.Dialog("DifferentMc", kNone, sub, "SAVE_SETMCCNG", noYes);
    Dlg* overwrite = b.Dialog("OverwriteMC", kNone, sub, "SAVE_SETMCCNGOWR", noYes);
    G::CMCUpdateMCImage* update = b.Make<G::CMCUpdateMCImage>("UpdateMCImage");
    Dlg* corrupted =
        b.Dialog("SettingsCorrupted", kNone, kNone, "SAVE_CHECKCORRUPTED", {Answer(5), Answer(1), Answer(4)});
    Dlg* deleteQ = b.Dialog("DeleteQ", kNone, kNone, "SAVE_SETDELETE", noYes);
    Dlg* deleteFailed = b.Dialog("FailedToDeleteSettings", kNone, kNone, "SAVE_SETNOTDELETED", backOrRetry);
    // start and deleteFailed are handed in as targets, so both must have been made before this
    // line.
    Dlg* deleteBusy = MakeBusyDelete(b, kNone, kNone, start, deleteFailed);
    Dlg* saving = b.Dialog("SaveSettingsDialog", kNone, kNone, deleter ? "SAVE_SETDELETING" : "SAVE_SETSAVING", {},
                           eOpenedNotice);
    G::CMCSaveSettings* save = b.Make<G::CMCSaveSettings>("SaveSettings", saving);
    G::CMCWaitEndMessage* wait = b.Make<G::CMCWaitEndMessage>("WaitEndMessage", saving);
    // Stays null in the saver core, so every use of it has to sit under the deleter branch, as the
    // transitions further down do.
    Dlg* saved = deleter ? b.Dialog("SaveSuccessful", kNone, kNone, "SAVE_DELETECOMPLETED", {}, eTimed) : nullptr;
    Dlg* saveFailed =
        b.Dialog("SaveSettingsFailed", kNone, kNone, deleter ? "SAVE_SETNOTDELETED" : "SAVE_SETNOTSAVED", backOrRetry);
    G::CEnableAutosave* enable = b.Make<G::CEnableAutosave>("AutoSEnab");
    Dlg* enabled = b.Dialog("AutoSEnabDlg", kNone, kNone, "SAVE_ASENABLED", {}, eTimed);
    G::CDisableAutosave* disable = b.Make<G::CDisableAutosave>("BAutoSDis");
    Dlg* disabled = b.Dialog("BAutoSDisDlg", kNone, kNone, "SAVE_ASBOOTDISABLE", {}, eTimed);

    // start checks the card and reports what it finds as an event; each problem has its dialog,
    // and MCSAVESETTINGS is the one result that leads on to writing.
    Builder::Go(start, "MCNODEVICE", noDevice);
    Builder::Go(start, "MCNOMEMORYCARD", noCard);
    Builder::Go(start, "MCDAMAGED", damaged);
    Builder::Go(start, "MCNOFORMAT", noFormat);
    Builder::Go(start, "MCNOTSPACE", space);
    Builder::Go(start, "MCNOTINODES", space);
    Builder::Go(start, "MCTOOMUCHFILE", tooMuch);
    Builder::Go(start, "MCISDIFFERENT", different);
    Builder::Go(start, "MCOVERWRITE", overwrite);
    Builder::Go(start, "MCDATACORRUPT", corrupted);
    Builder::Go(start, "MCSAVESETTINGS", saving);
    Builder::Exit(start, "MCPROCEED", "BACK_MC");

    // Backing out switches autosave off (with its notice) while it is on.
    auto backOut = [&](CFSMState* dialog, const char* event, const char* exitEvent) {
        // The guarded transition must come first, or the plain exit would win. With autosave on,
        // the event goes to disable, then to the notice, and the group ends with "BACK_MC"
        // whatever exitEvent says. For example, NO on DifferentMc ends with "PROCEED_MC" when
        // autosave is off, but with "BACK_MC" when it is on.
        Builder::Go(dialog, event, disable, &G::IsAutosaveEnabled);
        Builder::Exit(dialog, event, exitEvent);
    };
    // A changed card counts as backing out in this group; the autosave below answers the same
    // event by running its start again.
    auto changed = [&](CFSMState* dialog) { backOut(dialog, "MC_CHANGED", "BACK_MC"); };

    // A braced list in a range for needs one element type, hence the cast of the space dialog to
    // its base.
    for (Dlg* problem : {noDevice, noCard, damaged, noFormat, formatFailed, static_cast<Dlg*>(space), tooMuch,
                         corrupted, deleteFailed, saveFailed}) {
        backOut(problem, "BTN_CHOICE1", "BACK_MC");
        Builder::Go(problem, "BTN_CHOICE2", start);
        // Just these two dialogs were made with a third answer, so BTN_CHOICE3 needs a target in
        // them alone.
        if (problem == noFormat) Builder::Go(problem, "BTN_CHOICE3", formatQ);
        if (problem == corrupted) Builder::Go(problem, "BTN_CHOICE3", deleteQ);
        // saveFailed gets no MC_CHANGED transition in either group, while formatFailed lacks it in
        // the delete-saver only.
        const bool noChange = problem == saveFailed || (deleter && problem == formatFailed);
        if (!noChange) changed(problem);
    }
    // NO leads back to the dialog that offered formatting, so the player can still retry or back
    // out there.
    Builder::Go(formatQ, "BTN_CHOICE1", noFormat);
    Builder::Go(formatQ, "BTN_CHOICE2", formatting);
    changed(formatQ);
    // The notice opens first and its opened event starts the work. The format state then hands its
    // result back to the dialog, whose own MCERROR and MCPROCEED transitions choose what follows.
    Builder::Go(formatting, "MC_DIALOGOPENED", format);
    Builder::Go(formatting, "MCERROR", formatFailed);
    Builder::Go(formatting, "MCPROCEED", formatted);
    Builder::Hand(format, "MCERROR", formatting);
    Builder::Hand(format, "MCPROCEED", formatting);
    // A fresh format does not lead straight to the write: start checks the card again and decides.
    Builder::Go(formatted, "DLG_TIMEELAPSED", start);

    backOut(different, "BTN_CHOICE1", "PROCEED_MC");
    // YES here and YES on the overwrite question share one update state, which returns to start,
    // so the check is made again after the update.
    Builder::Go(different, "BTN_CHOICE2", update);
    changed(different);
    backOut(overwrite, "BTN_CHOICE1", "BACK_MC");
    Builder::Go(overwrite, "BTN_CHOICE2", update);
    changed(overwrite);
    Builder::Go(update, "PROCEED", start);

    // Order matters here too: with autosave on, NO goes to disable; with it off, the guard fails
    // and the next line returns to the corrupted dialog.
    Builder::Go(deleteQ, "BTN_CHOICE1", disable, &G::IsAutosaveEnabled);
    Builder::Go(deleteQ, "BTN_CHOICE1", corrupted);
    Builder::Go(deleteQ, "BTN_CHOICE2", deleteBusy);
    changed(deleteQ);

    Builder::Go(saving, "MC_DIALOGOPENED", save);
    Builder::Go(saving, "MCERROR", saveFailed);
    if (deleter) {
        Builder::Go(saving, "MCPROCEED", saved);
        // With autosave already on, the group ends once the notice has timed out. Otherwise the
        // next transition goes through enable and its notice, and both ways end with "PROCEED_MC".
        Builder::Exit(saved, "DLG_TIMEELAPSED", "PROCEED_MC", &G::IsAutosaveEnabled);
        Builder::Go(saved, "DLG_TIMEELAPSED", enable);
    } else {
        // The same choice as in the delete-saver, but made as soon as the write is done, since the
        // saver core has no success notice.
        Builder::Exit(saving, "MCPROCEED", "PROCEED_MC", &G::IsAutosaveEnabled);
        Builder::Go(saving, "MCPROCEED", enable);
    }
    // An error goes back to the dialog at once, while a success first passes through the wait
    // state, which then hands MCPROCEED to the dialog. Both events end up at the saving dialog,
    // where the next state is chosen.
    Builder::Hand(save, "MCERROR", saving);
    Builder::Go(save, "MCPROCEED", wait);
    Builder::Hand(wait, "MCPROCEED", saving);

    Builder::Go(enable, "PROCEED", enabled);
    Builder::Exit(enabled, "DLG_TIMEELAPSED", "PROCEED_MC");
    Builder::Go(disable, "PROCEED", disabled);
    Builder::Exit(disabled, "DLG_TIMEELAPSED", "BACK_MC");
}

// The autosave: reads the save unless it is held, copies the current profile into it
// and writes it, asking nothing unless a problem shows; giving autosave up ends it.
// Every ending but "GOTO_SAVE" gives the save library back.
void BuildAutoSave(CGDController&, CFSMState* root) {
    Builder b(root);
    const Text sub("SAVE_AUTOSAVE");
    // The order is the reverse of the writer's list: here BTN_CHOICE1 retries and BTN_CHOICE2
    // leads to the warning about giving autosave up.
    const std::initializer_list<Text> retryOrGiveUp = {Answer(1), Answer(0)};
    const std::initializer_list<Text> noYes = {Text("NO"), Text("YES")};

    G::CInitSlotManager* init = b.Make<G::CInitSlotManager>("InitSlots");
    b.Entry(init);
    // Carries no decision itself; the guards on its two PROCEED transitions choose between reading
    // the save and ending.
    G::CProceed* check = b.Make<G::CProceed>("AutosaveCheck");
    G::CUninitSlotManager* uninit = b.Make<G::CUninitSlotManager>("UninitSlots");
    G::CMCUpdateMCImage* unUpdate = b.Make<G::CMCUpdateMCImage>("UnUpdateMCImage");
    G::CMCUpdateMCImage* gsUpdate = b.Make<G::CMCUpdateMCImage>("GSUpdateMCImage");
    G::CMCAutoSettingsLoader* start = b.Make<G::CMCAutoSettingsLoader>("SettingsStart");
    G::CMCUninit* end = b.Make<G::CMCUninit>("SettingsEnd");
    Dlg* noDevice = b.Dialog("NoDevice", kNone, sub, "SAVE_CONNECTED", retryOrGiveUp);
    Dlg* noCard = b.Dialog("NoMemoryCard", kNone, sub, "SAVE_NOMC", retryOrGiveUp);
    Dlg* damaged = b.Dialog("MemoryCardDamaged", kNone, sub, "SAVE_HWOK", retryOrGiveUp);
    G::CMCNotEnoughtSpace* space = b.Dialog<G::CMCNotEnoughtSpace>("NotEnoughtSpace", kNone, sub, kNone, retryOrGiveUp);
    SetSpaceTexts(space);
    Dlg* tooMuch = b.Dialog("TooMuchFile", kNone, sub, "SAVE_SETTOOFILES", retryOrGiveUp);
    Dlg* loading = b.Dialog("LoadSettingsDialog", kNone, sub, "SAVE_SETACCESSING", {}, eOpenedNotice);
    G::CMCLoadSettings* load = b.Make<G::CMCLoadSettings>("LoadSettings", loading);
    G::CMCWaitEndMessage* loadWait = b.Make<G::CMCWaitEndMessage>("WaitEndMessage", loading);
    Dlg* loadFailed = b.Dialog("LoadSettingsFailed", kNone, sub, "SAVE_SETNOTLOADED", retryOrGiveUp);
    Dlg* corrupted = b.Dialog("SettingsCorrupted", kNone, sub, "SAVE_SETCORRUPTED", {Answer(1), Answer(0), Answer(4)});
    Dlg* deleteQ = b.Dialog("DeleteQ", kNone, sub, "SAVE_SETDELETE", noYes);
    Dlg* deleteFailed = b.Dialog("FailedToDeleteSettings", kNone, sub, "SAVE_SETNOTDELETED", retryOrGiveUp);
    Dlg* deleteBusy = MakeBusyDelete(b, kNone, sub, start, deleteFailed);
    Dlg* overwrite = b.Dialog("OverwriteMC", kNone, sub, "SAVE_SETMCCNGOWR", noYes);
    G::CMCUpdateMCImage* update = b.Make<G::CMCUpdateMCImage>("UpdateMCImage");
    Dlg* noPrevious = b.Dialog("NoPreviousSavedGame", kNone, sub, "SAVE_LOADNOSET", {Answer(1), Answer(7), Answer(0)});
    Dlg* warn = b.Dialog("WarnAutosaveDis", kNone, kNone, "SAVE_ASDISABLERQ", noYes);
    G::CDisableAutosave* disable = b.Make<G::CDisableAutosave>("AutosaveDis");
    Dlg* disabled = b.Dialog("AutoSDisDlg", kNone, kNone, "SAVE_ASDISABLED", {}, eTimed);
    G::CMCAutoSettingsSaver* copy = b.Make<G::CMCAutoSettingsSaver>("SaveProfileData");
    Dlg* saving = b.Dialog<G::CZDialogNoQuit>("SaveSettingsDialog", kNone, sub, "SAVE_SETSAVING", {}, eOpenedNotice);
    G::CMCSaveSettings* save = b.Make<G::CMCSaveSettings>("SaveSettings", saving);
    G::CMCWaitEndMessage* saveWait = b.Make<G::CMCWaitEndMessage>("SaveWaitEndMes", saving);
    Dlg* saveFailed = b.Dialog("SaveSettingsFailed", kNone, sub, "SAVE_SETNOTSAVED", retryOrGiveUp);

    // With autosave off the plain transition below leads to uninit, so the group ends without
    // touching start.
    Builder::Go(check, "PROCEED", start, &G::IsAutosaveEnabled);
    Builder::Go(check, "PROCEED", uninit);
    // Skipping the load goes directly to copying the profile, past start and the loading dialog,
    // but only while autosave is on.
    Builder::Go(init, "SKIP_LOAD", copy, &G::IsAutosaveEnabled);
    Builder::Go(init, "SKIP_LOAD", uninit);
    // The guarded line is tried first: the same card goes through check, any other answer goes to
    // start.
    Builder::Go(init, "PROCEED", check, &G::IsTheSameMC);
    Builder::Go(init, "PROCEED", start);
    Builder::Go(uninit, "PROCEED", end);
    // Reached both after a finished write and after autosave was switched off, so the two endings
    // share the path unUpdate, uninit, end.
    Builder::Go(unUpdate, "PROCEED", uninit);
    // Leaves at once, without passing uninit and end, so whoever handles "GOTO_SAVE" takes over
    // with the library still in use.
    Builder::Exit(gsUpdate, "PROCEED", "GOTO_SAVE");
    Builder::Exit(end, "PROCEED", "PROCEED_MC");

    Builder::Go(start, "MCNODEVICE", noDevice);
    Builder::Go(start, "MCNOMEMORYCARD", noCard);
    Builder::Go(start, "MCDAMAGED", damaged);
    Builder::Go(start, "MCNOTSPACE", space);
    Builder::Go(start, "MCTOOMUCHFILE", tooMuch);
    Builder::Go(start, "MCLOADFAILED", loadFailed);
    Builder::Go(start, "MCDATACORRUPT", corrupted);
    Builder::Go(start, "MCLOADSETTINGS", loading);
    Builder::Go(start, "MCISDIFFERENT", overwrite);
    Builder::Go(start, "MCNOPREVIUSSAVE", noPrevious);
    Builder::Go(start, "MCPROCEED", copy);

    for (Dlg* problem : {noDevice, noCard, damaged, static_cast<Dlg*>(space), tooMuch, loadFailed, corrupted,
                         deleteFailed, saveFailed}) {
        // Retry goes to start even after a failed write, so the card is checked again before
        // anything is copied or saved.
        Builder::Go(problem, "BTN_CHOICE1", start);
        Builder::Go(problem, "BTN_CHOICE2", warn);
        if (problem == corrupted) Builder::Go(problem, "BTN_CHOICE3", deleteQ);
        // The three failure dialogs react to their buttons only; in the others a changed card
        // starts the check again without an answer.
        if (problem != loadFailed && problem != deleteFailed && problem != saveFailed)
            Builder::Go(problem, "MC_CHANGED", start);
    }
    Builder::Go(loading, "MC_DIALOGOPENED", load);
    Builder::Go(loading, "MCERROR", loadFailed);
    Builder::Go(loading, "MCPROCEED", copy);
    Builder::Go(loading, "MCDATACORRUPT", corrupted);
    Builder::Hand(load, "MCERROR", loading);
    // Only a finished load waits before it reports; an error or corrupt data is handed to the
    // loading dialog at once, which then picks loadFailed or corrupted.
    Builder::Go(load, "MCPROCEED", loadWait);
    Builder::Hand(load, "MCDATACORRUPT", loading);
    Builder::Hand(loadWait, "MCPROCEED", loading);

    Builder::Go(deleteQ, "BTN_CHOICE2", deleteBusy);
    Builder::Go(deleteQ, "BTN_CHOICE1", corrupted);
    Builder::Go(deleteQ, "MC_CHANGED", start);
    Builder::Go(overwrite, "BTN_CHOICE1", warn);
    Builder::Go(overwrite, "BTN_CHOICE2", update);
    Builder::Go(overwrite, "MC_CHANGED", start);
    Builder::Go(update, "PROCEED", start);
    // ResetMCImage stands where other lines pass a guard, so it is called when this transition is
    // tried, before start looks at the card again.
    Builder::Go(noPrevious, "BTN_CHOICE1", start, &G::ResetMCImage);
    // Carries on without an earlier save: the profile is copied and written with no load before
    // it.
    Builder::Go(noPrevious, "BTN_CHOICE2", copy);
    Builder::Go(noPrevious, "BTN_CHOICE3", warn);
    Builder::Go(noPrevious, "MC_CHANGED", start);
    // Many dialogs lead to this warning and it does not remember which. NO therefore goes to
    // start, whose check brings the problem up again if it is still there.
    Builder::Go(warn, "BTN_CHOICE1", start);
    Builder::Go(warn, "BTN_CHOICE2", disable);
    Builder::Go(disable, "PROCEED", disabled);
    Builder::Go(disabled, "DLG_TIMEELAPSED", unUpdate);

    // A failed copy shows the same dialog as a failed write, and no saving notice has been opened
    // by then.
    Builder::Go(copy, "MCERROR", saveFailed);
    Builder::Go(copy, "MCPROCEED", saving);
    Builder::Go(copy, "MCGOTO_SAVE", gsUpdate);
    Builder::Go(saving, "MC_DIALOGOPENED", save);
    Builder::Go(saving, "MCERROR", saveFailed);
    Builder::Go(saving, "MCPROCEED", unUpdate);
    Builder::Hand(save, "MCERROR", saving);
    Builder::Go(save, "MCPROCEED", saveWait);
    Builder::Hand(saveWait, "MCPROCEED", saving);
}

// GroupInstance takes a builder with a controller and a root, so these two wrappers supply the
// flag that BuildWriter needs.
void BuildSaverCore(CGDController&, CFSMState* root) { BuildWriter(root, false); }
void BuildDeleteSaver(CGDController&, CFSMState* root) { BuildWriter(root, true); }

}  // namespace

CFSMGroup* CGDController::SettingsSaverCore() { return GroupInstance("SettingsSaverCore", &BuildSaverCore); }
CFSMGroup* CGDController::SettingsDeleteSaver() { return GroupInstance("SettingsDeleteSaver", &BuildDeleteSaver); }
CFSMGroup* CGDController::SetAutoSave() { return GroupInstance("SetAutoSave", &BuildAutoSave); }

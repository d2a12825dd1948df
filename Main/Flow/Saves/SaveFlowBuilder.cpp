/*
 * Holds the shared steps with which the groups fill dialogs and join states. The transition
 * helpers skip null states, so a state that could not be made costs its transitions and not a
 * crash here. The table builders rely on this and wire the results of Make and Dialog without
 * testing them.
 */
#include "Main/Flow/Saves/SaveFlowBuilder.h"

#include "Main/Flow/Saves/CMCNotEnoughtSpace.h"
#include "Main/Flow/Saves/CMCSaveActions.h"

namespace SaveFlow {

namespace {

// A text without a key leaves the entry as it is, which the space dialogs use for the text they
// compose later.
void Set(CDUX_ZOTextEntry& entry, const Text& text) {
    if (text.key) entry.SetText(text.key, text.row);
}

}  // namespace

void Builder::Setup(CQW_GDController::CZDialog& dialog, Text title, Text subTitle, Text text,
                    std::initializer_list<Text> buttons, unsigned behaviour) {
    Set(dialog.m_oTitle, title);
    Set(dialog.m_oSubTitle, subTitle);
    Set(dialog.m_oText, text);
    int i = 0;
    for (const Text& button : buttons) {
        // Texts beyond the dialog's button count are dropped. A button's place in the list decides
        // which "BTN_CHOICE" event the tables must wire for it, counted from 1.
        if (i >= CQW_GDController::CZDialog::kButtons) break;
        Set(dialog.m_aoButtons[i++], button);
    }
    // The two flags are written in every call, but the closing time only for eTimed; without it
    // the dialog keeps the time it had.
    dialog.m_bNoInteraction = (behaviour & eNoInteraction) != 0;
    dialog.m_bOpenedNotice = (behaviour & eOpenedNotice) != 0;
    if (behaviour & eTimed) dialog.m_fAutoCloseTime = kNoticeTime;
}

void Builder::Go(CFSMState* from, const char* event, CFSMState* to, CFSMState::Guard guard) {
    if (from && to) from->AddNormalTransition(event, guard, to);
}

void Builder::Exit(CFSMState* from, const char* event, const char* groupEvent, CFSMState::Guard guard) {
    if (from) from->AddGroupTransition(event, guard, groupEvent);
}

// The event name doubles as the argument of the transition callback. The callers here pass string
// literals, which live as long as the program.
void Builder::Hand(CFSMState* child, const char* event, CFSMState* dialog) {
    if (child && dialog)
        child->AddNormalTransitionEx(event, &CQW_GDController::SetDlgTransition, dialog, const_cast<char*>(event));
}

void SetSpaceTexts(CGDController::CMCNotEnoughtSpace* dialog) {
    if (!dialog) return;
    dialog->m_oSpaceA.SetText("SAVE_NOSPACE", 0);
    dialog->m_oSpaceB.SetText("SAVE_NOSPACE_END", 0);
}

void SetHintTexts(CGDController::CMCSaveHintsDialog* dialog) {
    if (!dialog) return;
    dialog->m_oSpaceA.SetText("SAVE_HINTS", 0);
    dialog->m_oSpaceB.SetText("SAVE_HINTS_END", 0);
}

CQW_GDController::CZDialog* MakeBusyDelete(Builder& b, Text title, Text subTitle, CFSMState* start,
                                          CFSMState* failed) {
    CQW_GDController::CZDialog* dialog =
        b.Dialog("DeleteSettingsDialog", title, Text(), "SAVE_SETDELETING", {}, eOpenedNotice);
    CGDController::CMCDeleteSettings* del = b.Make<CGDController::CMCDeleteSettings>("DeleteSettings", dialog);
    CQW_GDController::CZDialog* done =
        b.Dialog("DeleteSuccessful", Text(), subTitle, "SAVE_DELETECOMPLETED", {}, eTimed);
    // The delete runs inside its state's OnEnter, so it starts only after the dialog reports that
    // it is open. Its result returns to the dialog under the same name, and the two transitions
    // below then choose the next dialog.
    Builder::Go(dialog, "MC_DIALOGOPENED", del);
    Builder::Go(dialog, "MCERROR", failed);
    Builder::Go(dialog, "MCPROCEED", done);
    Builder::Hand(del, "MCERROR", dialog);
    Builder::Hand(del, "MCPROCEED", dialog);
    Builder::Go(done, "DLG_TIMEELAPSED", start);
    return dialog;
}

}  // namespace SaveFlow

/*
 * Picks a dialog model from the texts and the number of filled buttons, starts its movie and hands
 * everything to the movie's view, which then runs the dialog. If any step up to finding the view
 * fails, the state takes the dialog's part itself, by posting an event or by leaving an answer in
 * m_szHandedOver. The exit clears that fallback state and closes the movie.
 */
#include "Main/Flow/States/CZDialog.h"

#include <string>

#include "Core/CLog.h"
#include "Main/FrontEnd/CDUX_ZVDialog.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"

// A literal counts only when its flag is set and its pointer is not null; a nonzero text id is
// enough alone.
bool CQW_GDController::CZDialog::IsEmpty(const CDUX_ZOTextEntry& entry) {
    return entry.m_iTextId == 0 && (!entry.m_bLiteral || !entry.m_pwszLiteral);
}

const char* CQW_GDController::CZDialog::UnseenAnswer() const {
    static const char* const kChoices[kButtons] = {"BTN_CHOICE1", "BTN_CHOICE2", "BTN_CHOICE3",
                                                   "BTN_CHOICE4", "BTN_CHOICE5", "BTN_CHOICE6"};
    // A question nobody was shown is one nobody answers: what its idle timer would say,
    // else the button the dialog opens focused on, its first.
    if (m_bNoInteraction) return "NO_INTERACTION";
    // Slots may have gaps: with the first two empty and the third filled, the answer is
    // "BTN_CHOICE3".
    for (int i = 0; i < kButtons; ++i)
        if (!IsEmpty(m_aoButtons[i])) return kChoices[i];
    return nullptr;
}

void CQW_GDController::CZDialog::OnEnter() {
    unsigned char buttons = 0;
    // Counts filled slots, not the highest one: slots 0 and 2 filled give 2.
    for (const CDUX_ZOTextEntry& button : m_aoButtons) buttons += IsEmpty(button) ? 0 : 1;
    const CDUX_ZVDialog::SChoice choice =
        CDUX_ZVDialog::ChooseDialogModel(*GetTitle(), *GetSubTitle(), *GetText(), buttons, 0);

    CQW_ZPlayer* player = Player();
    // A negative model index means none fits; the null model then keeps the movie from being
    // started.
    const CQW_ZPlayerCfg::SCfgDialogData* model =
        choice.iModel >= 0 ? CQW_ZPlayerCfg::GetDialogModelInfo(choice.iModel) : nullptr;
    // A state can be entered again, so what an earlier visit left is cleared before anything can
    // fail.
    m_uiHandle = 0;
    m_szHandedOver = nullptr;
    m_bWithoutView = false;
    if (model && player) m_uiHandle = player->ExecuteFromMemory((std::string(model->szName) + ".vxf").c_str(), true);
    CQW_ZFlashFile* movie = m_uiHandle ? player->GetFile(m_uiHandle) : nullptr;
    CDUX_ZVDialog* view = movie ? dynamic_cast<CDUX_ZVDialog*>(movie->GetView()) : nullptr;
    // A null view covers each failure: no model, no player, no movie, or a view of another type.
    // Past this block, model and movie are not null.
    if (!view) {
        // At most one fallback is used, in this order: opened notice, timed close, unseen answer.
        // With both the notice and a close time set, only the notice is posted.
        m_bWithoutView = true;
        NOX::CLog::OnConsole("Flow: no dialog movie for %d buttons (model %d), the dialog is skipped\n", buttons,
                             choice.iModel);
        // Nothing will open or time out: the flow must not wait for it.
        if (m_bOpenedNotice)
            Post(this, "MC_DIALOGOPENED");
        else if (m_fAutoCloseTime != 0.0f)
            Post(this, "DLG_TIMEELAPSED");
        else if (buttons > 0)
            m_szHandedOver = UnseenAnswer();
        return;
    }

    // Pairs each widget with its text and its name in the chosen model, so one loop treats the
    // three alike.
    struct {
        CDUX_ZOText* widget;
        const CDUX_ZOTextEntry* entry;
        const char* name;
    } texts[] = {{&view->GetTitle(), GetTitle(), model->szTitleName},
                 {&view->GetSubTitle(), GetSubTitle(), model->szSubTitleName},
                 {&view->GetMainText(), GetText(), model->szMainTextName}};
    for (auto& t : texts) {
        // An empty text hides its widget, but the name is set either way.
        const bool shown = !IsEmpty(*t.entry);
        t.widget->SetVisible(shown);
        if (shown) t.widget->CopyText(*t.entry);
        t.widget->SetName(t.name);
    }
    view->SetModel(choice.iModel);
    view->SetSizes(static_cast<int>(choice.fTitleHeight), static_cast<int>(choice.fSubTitleHeight),
                   static_cast<int>(choice.fSpacing));
    // The view numbers buttons from 1: slot 0 becomes button 1, matching "BTN_CHOICE1".
    for (int i = 0; i < kButtons; ++i)
        if (!IsEmpty(m_aoButtons[i])) view->SetButtonText(i + 1, GetButtonText(i));

    if (movie->GetDisplayList()) movie->GetDisplayList()->SetBackgroundPainting(m_bShowBackground);
    view->SetIdleTimer(m_bNoInteraction);
    // Zero means the dialog has no timed close.
    if (m_fAutoCloseTime != 0.0f) view->SetTimeout(m_fAutoCloseTime);
    if (m_bOpenedNotice) view->SetAnnounce(true);
}

// Separate from the exit so that a derived state with its own exit can close the movie.
void CQW_GDController::CZDialog::CloseMovie() {
    CQW_ZPlayer* player = Player();
    CQW_ZFlashFile* movie = player && m_uiHandle ? player->GetFile(m_uiHandle) : nullptr;
    if (movie) movie->Close();
}

void CQW_GDController::CZDialog::OnExit() {
    m_szHandedOver = nullptr;
    m_bWithoutView = false;
    CloseMovie();
}

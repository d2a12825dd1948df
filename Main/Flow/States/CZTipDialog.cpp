/*
 * Decides on entry whether a tip is due, and opens the ordinary dialog only then. The game model
 * holds the record of shown tips, which the entry reads and the exit writes. Without a model the
 * tip is shown but not recorded.
 */
#include "Main/Flow/States/CZTipDialog.h"

#include "Main/App/IQW_App.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUX_GameModel.h"

namespace {
CDUX_GameModel* Model() { return IQW_App::s_poApp ? IQW_App::s_poApp->GetGameModel() : nullptr; }
}  // namespace

bool CGDController::CZTipDialog::IsHeldBack() const {
    CDUX_GameModel* model = Model();
    // Tip 5 at level 1 is held back; at level 2 it is not.
    return m_iTipIndex == 5 && model && model->GetRPGSystem()->GetPlayerDriver()->GetLevel() == 1;
}

void CGDController::CZTipDialog::OnEnter() {
    m_oText.SetText("TIP_DIALOG", static_cast<u16>(m_iTipIndex));
    CDUX_GameModel* model = Model();
    // Leaves before the base entry, so no movie is started for a skipped tip.
    if (IsHeldBack() || (model && model->IsTipDialogAlreadyShown(m_iTipIndex))) {
        Post(this, "PROCEED");
        return;
    }
    m_aoButtons[0].SetText("OK", 0);
    CZDialog::OnEnter();
}

void CGDController::CZTipDialog::OnExit() {
    if (IsHeldBack()) return;
    CDUX_GameModel* model = Model();
    if (model && !model->IsTipDialogAlreadyShown(m_iTipIndex)) {
        model->SetTipDialogAlreadyShown(m_iTipIndex, true);
        CloseMovie();
    }
}

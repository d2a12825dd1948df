/*
 * Fills the button and any missing text before the base entry.
 */
#include "Main/Flow/States/CZDialogOk.h"

void CGDController::CZDialogOk::OnEnter() {
    m_aoButtons[0].SetText("OK", 0);
    if (IsEmpty(m_oText)) m_oText.SetText("PRESS_OK_TO", 0);
    CZDialog::OnEnter();
}

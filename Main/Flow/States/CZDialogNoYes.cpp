/*
 * Sets both buttons first, because the base entry counts them.
 */
#include "Main/Flow/States/CZDialogNoYes.h"

void CGDController::CZDialogNoYes::OnEnter() {
    m_aoButtons[0].SetText("NO", 0);
    m_aoButtons[1].SetText("YES", 0);
    CZDialog::OnEnter();
}

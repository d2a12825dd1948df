#include "Main/Flow/CQW_GDController.h"

#include "FSMLib/CFSMState.h"
#include "Main/App/IQW_App.h"
#include "Main/Flow/States/CZDialog.h"
#include "Main/FrontEnd/CDUX_ZVDialog.h"

bool CQW_GDController::SetDlgTransition(CFSMState* state, const char*, void* user) {
    const char* name = static_cast<const char*>(user);
    // The dialog the child goes back to: without a view to carry the name out, a busy
    // flow would wait on it for ever, and the name would be left for the next dialog
    // view that opens.
    CZDialog* dialog = nullptr;
    for (CFSMState* s = state ? state->GetParent() : nullptr; s && !dialog; s = s->GetParent())
        dialog = dynamic_cast<CZDialog*>(s);
    if (dialog && dialog->m_bWithoutView) {
        dialog->m_szHandedOver = name;
        return true;
    }
    CDUX_ZVDialog::s_szPendingTransition = name;
    return true;
}

void CQW_GDController::Frame(float) {
    // The transition back to the dialog has been taken by now (the machine runs until
    // nothing is left before the frames); posted now, the name is the dialog's next event.
    CZDialog* dialog = dynamic_cast<CZDialog*>(GetCurrentState(0));
    if (!dialog || !dialog->m_szHandedOver) return;
    const char* name = dialog->m_szHandedOver;
    dialog->m_szHandedOver = nullptr;
    SetEvent(name, CQW_FSMTag::eEVENT_PRIORITY_TOP, 0);
}

void CQW_GDController::Post(CFSMState* state, const char* event) {
    CFSMMachine* machine = state ? state->GetMachine() : nullptr;
    if (machine) machine->SetEvent(event, CQW_FSMTag::eEVENT_PRIORITY_TOP, 0);
}

CQW_ZPlayer* CQW_GDController::Player() {
    return IQW_App::s_poApp ? IQW_App::s_poApp->GetQuibPlayer() : nullptr;
}

CQW_BackgroundMng* CQW_GDController::BackgroundMng() {
    return IQW_App::s_poApp ? IQW_App::s_poApp->GetBackgroundMng() : nullptr;
}

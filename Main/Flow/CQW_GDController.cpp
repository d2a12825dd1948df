#include "Main/Flow/CQW_GDController.h"

#include "FSMLib/CFSMState.h"
#include "Main/App/IQW_App.h"
#include "Main/FrontEnd/CDUX_ZVDialog.h"

bool CQW_GDController::SetDlgTransition(CFSMState*, const char*, void* user) {
    CDUX_ZVDialog::s_szPendingTransition = static_cast<const char*>(user);
    return true;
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

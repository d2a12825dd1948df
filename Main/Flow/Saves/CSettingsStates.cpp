/*
 * Moves settings between the save's image and the live game model, and switches autosave. Loading
 * picks a reader by the version of the stored block, then applies the options. Saving goes only as
 * far as the slot manager's image; writing that to the device is the work of CMCSaveSettings.
 */
#include "Main/Flow/Saves/CSettingsStates.h"

#include "Engine/System/CWIISystemListener.h"
#include "Main/Model/CDUXSettings.h"
#include "Main/Saves/CDUX_SaveSetting.h"

void CGDController::CLoadSettings::OnEnter() {
    CGDController* controller = Of(this);
    if (!controller) return;
    CDUX_WIISaveSlotManager& slots = controller->GetSavingSupport().GetSlotManager();
    const uint32_t version = slots.GetSettingsVersion();
    unsigned char* block = const_cast<unsigned char*>(slots.GetSettingsBuffer());
    CDUXSettings* settings = controller->GetGameModel()->GetSettings();
    // The version is checked before anything is read, because it decides the layout; an unknown
    // one leaves the live options alone.
    if (!block || (version != 1 && version != 2)) {
        Post(this, "BACK");
        return;
    }
    CDUX_GameModel& model = *controller->GetGameModel();
    if (version == 1)
        CDUX_SaveSetting001(model).ReadFromBytes(block, slots.GetSettingsSize());
    else
        CDUX_SaveSetting002(model).ReadFromBytes(block, slots.GetSettingsSize());
    controller->SetSettingsChanged(false);
    if (settings) {
        // The system's language replaces the one just read, and must do so before ApplyCfgChanges,
        // or the saved language would be applied.
        settings->GetGameOptionsCfg()->iLanguage = settings->GetSystemLanguage();
        settings->ApplyCfgChanges();
        // The options just applied are the ones later changes are compared with.
        CDUXSettings::SGameOptionsCfg* options = settings->GetGameOptionsCfg();
        // Cleared after applying, so that the load itself doesn't count as a change made by the
        // player.
        options->bGameOptionsChanged = 0;
        settings->GetAudioOptionsCfg()->bAudioOptionsChanged = 0;
        settings->GetGameOptionsCfg();
    }
    Post(this, "PROCEED");
}

void CGDController::CSaveSettings::OnEnter() {
    CGDController* controller = Of(this);
    Post(this, controller && controller->GetSavingSupport().GetSlotManager().SaveSettings() ? "PROCEED" : "BACK");
}

void CGDController::CEnableAutosave::OnEnter() {
    Post(this, "PROCEED");
    if (CGDController* controller = Of(this)) controller->SetAutosaveEnabled(true);
}

void CGDController::CDisableAutosave::OnEnter() {
    Post(this, "PROCEED");
    if (CGDController* controller = Of(this)) controller->SetAutosaveEnabled(false);
    // Set even when there is no controller. CInitSlotManager tests this flag and then leaves the
    // library and the slots alone.
    g_bAutosaveDisabled = true;
}

void CGDController::COpenWiiDataManager::OnEnter() { NOX::CWIISystemListener::EnableReturnToDataManager(); }

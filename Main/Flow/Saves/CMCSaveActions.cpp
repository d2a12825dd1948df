/*
 * Runs one save operation per state, inside OnEnter, and turns its result into one event for the
 * transition tables. The states keep nothing themselves: device, open save and slot image all
 * belong to the controller's saving support, so a state relies on what earlier states left there.
 */
#include "Main/Flow/Saves/CMCSaveActions.h"

#include <cstring>

#include "Main/Flow/Saves/SaveClock.h"
#include "Main/Saves/CDUX_SlotHeader.h"
#include "SaveGameLib/CAbsMemDevice.h"
#include "SaveGameLib/CAbsSaveGame.h"

void CGDController::CMCLoadSettings::OnEnter() {
    CGDController* controller = Of(this);
    if (!controller) return;
    controller->StartSavingMessage();
    CDUX_WIISavingSupport& support = controller->GetSavingSupport();
    const char* event = support.LoadSettingsFile();
    // Only a successful read closes the save here; after the other events it is left as
    // LoadSettingsFile left it.
    if (std::strcmp(event, CDUX_WIISavingSupport::kEventProceed) == 0) {
        Post(this, event);
        support.CloseOpenSave();
        return;
    }
    Post(this, event);
}

void CGDController::CMCSaveSettings::OnEnter() {
    CGDController* controller = Of(this);
    Post(this, controller && controller->GetSavingSupport().SaveSettingsFile() ? "MCPROCEED" : "MCERROR");
}

void CGDController::CMCDeleteSettings::OnEnter() {
    CGDController* controller = Of(this);
    bool deleted = false;
    if (controller) {
        CDUX_WIISavingSupport& support = controller->GetSavingSupport();
        CAbsMemDevice* device = support.GetCurrentDevice();
        CAbsSaveGame* save = support.GetOpenSave();
        // Tested left to right, so Delete is reached only with a present device and an open save;
        // whatever is lacking ends as "MCERROR".
        deleted = device && !device->WasRemoved() && save && save->Delete() == SAVEGAME_OK;
    }
    Post(this, deleted ? "MCPROCEED" : "MCERROR");
}

void CGDController::CMCFormatting::OnEnter() {
    CGDController* controller = Of(this);
    CAbsMemDevice* device = controller ? controller->GetSavingSupport().GetCurrentDevice() : nullptr;
    // Nothing is formatted here. No device at all also gives "MCPROCEED", and it is left to the
    // next device check to report it.
    Post(this, device && !device->IsFormatted() ? "MCERROR" : "MCPROCEED");
}

void CGDController::CMCWaitEndMessage::OnEnter() {
    if (CGDController* controller = Of(this)) controller->ProceedAfterSavingMessage();
}

// A profile already in a slot keeps that slot. Otherwise the first slot whose header exists and is
// unused is taken: with slots 0 and 1 used and 2 free the result is 2. A slot without a header is
// passed over.
int32_t CGDController::CMCAutoSettingsSaver::ChooseSlot(CDUX_WIISaveSlotManager& slots) {
    int32_t slot = slots.GetLastGameSlot();
    if (slot >= 0) return slot;
    if (!slots.IsLoaded()) return 0;
    for (uint32_t i = 0; i < slots.GetNOfSlots(); ++i) {
        const unsigned char* header = slots.GetSlotHeader(i);
        if (header && !SlotHeader::IsUsed(header)) return static_cast<int32_t>(i);
    }
    return -1;
}

void CGDController::CMCAutoSettingsSaver::OnEnter() {
    CGDController* controller = Of(this);
    if (!controller) return;
    CDUX_WIISaveSlotManager& slots = controller->GetSavingSupport().GetSlotManager();
    const int32_t slot = ChooseSlot(slots);
    if (slot < 0) {
        Post(this, "MCGOTO_SAVE");
        return;
    }
    // The slot and list kind must be set first, since SaveCurrentGame is given only the time. If
    // it fails, SaveSettings is not tried.
    slots.SetCurrentIndex(slot);
    slots.SetListKind(CDUX_WIISaveSlotManager::eLK_Drivers);
    const bool saved = slots.SaveCurrentGame(SaveClock::Now()) && slots.SaveSettings();
    Post(this, saved ? "MCPROCEED" : "MCERROR");
}

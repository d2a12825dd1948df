// The guards the flow asks about the profile and ghost slots and about the start.
#include "Main/Flow/CGDController.h"
#include "Main/Saves/CDUX_WIISavingSupport.h"

namespace {

CDUX_WIISaveSlotManager* SlotsOf(CFSMState* state) {
    // The manager returned belongs to the controller's saving support; null means that the state
    // has no controller, and each caller tests for it.
    CGDController* controller = CGDController::Of(state);
    return controller ? &controller->GetSavingSupport().GetSlotManager() : nullptr;
}

// How many slots of the list the loaded image holds and how many of them are used.
uint32_t CountUsed(const CDUX_WIISaveSlotManager& slots, int32_t kind, uint32_t* total) {
    *total = kind == CDUX_WIISaveSlotManager::eLK_Drivers ? slots.GetNOfSlots() : slots.GetNOfGhosts();
    uint32_t used = 0;
    // With four slots of which three are used, this gives 3 and sets total to 4.
    for (uint32_t i = 0; i < *total; ++i) used += slots.IsSlotUsed(kind, static_cast<int32_t>(i)) ? 1 : 0;
    return used;
}

bool NoneUsed(CFSMState* state, int32_t kind) {
    const CDUX_WIISaveSlotManager* slots = SlotsOf(state);
    // Without a loaded image the lists count as empty, while AreSlotFull answers false, so the two
    // guards agree that nothing is there.
    if (!slots || !slots->IsLoaded()) return true;
    uint32_t total = 0;
    return CountUsed(*slots, kind, &total) == 0;
}

}  // namespace

bool CGDController::IsntProfileInit(CFSMState* state) {
    CGDController* controller = Of(state);
    // A missing controller counts as no profile, so the guard answers true.
    return !controller || !controller->IsProfileActive();
}

bool CGDController::AreSlotFull(CFSMState* state) {
    const CDUX_WIISaveSlotManager* slots = SlotsOf(state);
    if (!slots || !slots->IsLoaded()) return false;
    uint32_t total = 0;
    // Three used of four gives false and four of four gives true.
    return CountUsed(*slots, CDUX_WIISaveSlotManager::eLK_Drivers, &total) == total;
}

bool CGDController::AreSlotEmpty(CFSMState* state) { return NoneUsed(state, CDUX_WIISaveSlotManager::eLK_Drivers); }

bool CGDController::AreGhostSlotEmpty(CFSMState* state) {
    return NoneUsed(state, CDUX_WIISaveSlotManager::eLK_Ghosts);
}

bool CGDController::IsSlotInUse(CFSMState* state) {
    const CDUX_WIISaveSlotManager* slots = SlotsOf(state);
    // Looks in whichever list the manager currently has chosen, drivers or ghosts, at its current
    // index.
    return slots && slots->IsSlotUsed(slots->GetListKind(), slots->GetCurrentIndex());
}

bool CGDController::IsMCSettingsChanged(CFSMState* state) {
    // Settings are compared only once an image is loaded; before that the answer is false.
    CGDController* controller = Of(state);
    return controller && controller->GetSavingSupport().GetSlotManager().IsLoaded() &&
           controller->GetSavingSupport().IsSettingsChanged();
}

bool CGDController::NoPadConnectedAtStartup(CFSMState*) { return false; }

bool CGDController::IsntStartupFinished(CFSMState* state) {
    CGDController* controller = Of(state);
    // True for start states 0 and 1, and false from 2 on or without a controller.
    return controller && controller->GetGameModel()->GetStartupState() < 2;
}

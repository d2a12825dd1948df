/*
 * Prepares the slot manager before the save is visited and tidies up afterwards. Whether a profile
 * is active decides if the slot data outlives the visit, while the library access is given back in
 * either case.
 */
#include "Main/Flow/Saves/CSlotManagerStates.h"

#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_System.h"

// A driver without a name, or with an empty one, doesn't count as a profile.
bool CGDController::IsProfileActive() {
    CQW_RPG_System* career = m_oGameModel.GetRPGSystem();
    const CQW_RPG_Driver* player = career ? career->GetPlayerDriver() : nullptr;
    return player && player->GetName() && player->GetName()[0] != 0;
}

void CGDController::CInitSlotManager::OnEnter() {
    CGDController* controller = Of(this);
    if (g_bAutosaveDisabled || !controller) {
        Post(this, "PROCEED");
        return;
    }
    CDUX_WIISavingSupport& support = controller->GetSavingSupport();
    // The library must be started before its first device can be followed; both happen even when
    // the held save makes a load needless.
    support.StartLibrary();
    support.FollowFirstDevice();
    CDUX_WIISaveSlotManager& slots = support.GetSlotManager();
    if (slots.IsLoaded()) {
        Post(this, "SKIP_LOAD");
        return;
    }
    slots.SetListKind(CDUX_WIISaveSlotManager::eLK_None);
    slots.SetCurrentIndex(-1);
    // Nothing is loaded: the next visit of a slot screen reads the save afresh.
    slots.SetReset(true);
    Post(this, "PROCEED");
}

void CGDController::CUninitSlotManager::OnEnter() {
    Post(this, "PROCEED");
    CGDController* controller = Of(this);
    if (!controller) return;
    CDUX_WIISavingSupport& support = controller->GetSavingSupport();
    // Only a loaded save with no active profile is kept.
    if (controller->IsProfileActive() || !support.GetSlotManager().IsLoaded()) support.GetSlotManager().Uninit();
    support.ReleaseSaveAccess();
}

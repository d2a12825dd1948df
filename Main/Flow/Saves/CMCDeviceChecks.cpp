/*
 * Reduces the condition of the memory device and its save to one event name, which the state
 * posts. Each Check asks the support first and, if that fails, tests the device from missing to
 * unformatted, so the first failed test names the event. The support is shared by them all and
 * holds the open save, the current device and the space report. StartLibrary runs before each
 * Check, and without a controller nothing is posted.
 */
#include "Main/Flow/Saves/CMCDeviceChecks.h"

#include "SaveGameLib/CAbsMemDevice.h"
#include "SaveGameLib/CAbsSaveGame.h"

namespace {

// The room asked for: the whole image and two file entries.
constexpr u32 kSpaceCheckMode = 2;

bool IsOpenSave(CDUX_WIISavingSupport& support) {
    CAbsSaveGame* save = support.GetOpenSave();
    const QWchar* name = save ? save->GetName() : nullptr;
    if (!name) return false;
    const char16_t* want = CDUX_WIISavingSupport::kSaveName;
    while (*name && *name == *want) ++name, ++want;
    // The loop stops at the first difference or at the end of the name, so equality here means
    // both strings ended together. A name that is only the beginning of the wanted one fails.
    return *name == *want;
}

// Whether the save fits on the device; when it does not, the missing blocks go to
// the support's space report (0: only file entries are missing).
bool Fits(CDUX_WIISavingSupport& support, CAbsMemDevice* device) {
    // Starts from the last report, so that figure stays if the call writes nothing.
    u32 needed = support.GetSpaceReport();
    const bool fits =
        device->IsGameSaveable(support.GetSlotManager().GetFileVersion(), true, &needed, kSpaceCheckMode);
    support.SetSpaceReport(needed);
    return fits;
}

// Opens "Saved Data" on the current device afresh: the library's result.
int Reopen(CDUX_WIISavingSupport& support, CAbsMemDevice* device, CAbsSaveGame** save) {
    // The held save is closed before the new opening, and the pointer is nulled so callers can
    // test it even if nothing is opened.
    support.CloseOpenSave();
    *save = nullptr;
    return device->GetSaveGame(save, CDUX_WIISavingSupport::kSaveName, nullptr);
}

}  // namespace

const char* CGDController::CMCSettingsLoader::Check(CGDController& controller, bool autosave) {
    CDUX_WIISavingSupport& support = controller.GetSavingSupport();
    if (support.TryToLoadSettings()) return IsOpenSave(support) ? "MCLOADSETTINGS" : "MCPROCEED";
    // The load failed although the save is open, so the data is blamed and the device tests are
    // skipped.
    if (IsOpenSave(support)) return "MCDATACORRUPT";

    CAbsMemDevice* device = support.FollowFirstDevice();
    if (!device) return "MCNODEVICE";
    // A missing card is reported only to the autosave check; the plain one goes on.
    if (!device->IsConnected()) return autosave ? "MCNODEVICE" : "MCPROCEED";
    if (!device->IsMemoryCard()) return "MCNOMEMORYCARD";
    if (!device->IsHWok()) return "MCDAMAGED";
    // An unformatted card does not hold up loading, while the saver below answers "MCNOFORMAT" for
    // it.
    if (!device->IsFormatted()) return "MCPROCEED";

    CAbsSaveGame* save = nullptr;
    const int result = Reopen(support, device, &save);
    // Only the support keeps saves open: what was opened here is let go.
    if (save) save->Release();
    if (result == SAVEGAME_CORRUPTED_FILE) return "MCDATACORRUPT";
    // With enough room, space cannot be the reason, so the load itself is reported as failed.
    if (Fits(support, device)) return "MCLOADFAILED";
    // Outside autosave, a report of 3 gives "MCNOTSPACE" and 0 gives "MCNOTINODES"; autosave gives
    // "MCNOTSPACE" for both.
    return autosave || support.GetSpaceReport() != 0 ? "MCNOTSPACE" : "MCNOTINODES";
}

void CGDController::CMCSettingsLoader::OnEnter() {
    CGDController* controller = Of(this);
    if (!controller) return;
    controller->GetSavingSupport().StartLibrary();
    Post(this, Check(*controller, false));
}

void CGDController::CMCAutoSettingsLoader::OnEnter() {
    CGDController* controller = Of(this);
    if (!controller) return;
    CDUX_WIISavingSupport& support = controller->GetSavingSupport();
    support.StartLibrary();
    support.FollowFirstDevice();
    CDUX_WIISaveSlotManager& slots = support.GetSlotManager();
    // The list kind and index are reset only while no slots are loaded, so a slot already picked
    // is kept.
    if (!slots.IsLoaded()) {
        slots.SetListKind(CDUX_WIISaveSlotManager::eLK_None);
        slots.SetCurrentIndex(-1);
    }
    Post(this, Check(*controller, true));
}

const char* CGDController::CMCSettingsSaver::Check(CGDController& controller) {
    CDUX_WIISavingSupport& support = controller.GetSavingSupport();
    if (support.CandidateForSaveSettings()) {
        CAbsSaveGame* save = nullptr;
        const int result = support.GetCurrentDevice() ? Reopen(support, support.GetCurrentDevice(), &save)
                                                      : SAVEGAME_ERROR_GENERIC;
        if (save) save->Release();
        // Only a corrupted file stops the save. Other results, including the generic error used
        // when there is no current device, still go on to saving.
        return result == SAVEGAME_CORRUPTED_FILE ? "MCDATACORRUPT" : "MCSAVESETTINGS";
    }
    CAbsMemDevice* device = support.FollowFirstDevice();
    if (!device || !device->IsConnected()) return "MCNODEVICE";
    if (!device->IsMemoryCard()) return "MCNOMEMORYCARD";
    if (!device->IsHWok()) return "MCDAMAGED";
    if (!device->IsFormatted()) return "MCNOFORMAT";
    // Fits is not called here, so this reads the report as the support already holds it.
    return support.GetSpaceReport() != 0 ? "MCNOTSPACE" : "MCNOTINODES";
}

void CGDController::CMCSettingsSaver::OnEnter() {
    CGDController* controller = Of(this);
    if (!controller) return;
    controller->GetSavingSupport().StartLibrary();
    Post(this, Check(*controller));
}

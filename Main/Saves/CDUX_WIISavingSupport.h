// Where the game's save lives: finds "Saved Data" on the memory devices of the save-game
// library, reads it into the slot manager it embeds, and writes the manager's image back
// as the save's whole content (the library commits it so that a cut leaves the old save
// or the new one whole, docs/formats/save.md).
#pragma once
#include <cstdint>

#include "Main/Saves/CDUX_WIISaveSlotManager.h"

class CAbsMemDevice;
class CAbsSaveGame;
class CAbsSaveGameMng;
class CFSMState;

class CDUX_WIISavingSupport {
public:
    // The save's name on every device.
    static const char16_t kSaveName[];
    // The events the load of the save ends with.
    static const char* const kEventProceed;      // "MCPROCEED": read and accepted
    static const char* const kEventDataCorrupt;  // "MCDATACORRUPT": damaged content
    static const char* const kEventError;        // "MCERROR": the device (or memory) failed

    // Set once the save has been read and accepted.
    static bool m_bSettingsLoaded;

    // manager: the save-game manager the flow got from CAbsSaveGameMng::GetManager (may be
    // null: no device). The slot manager works on model and ghosts.
    CDUX_WIISavingSupport(CAbsSaveGameMng* manager, CDUX_GameModel& model, CDUX_GhostManager* ghosts);
    // Releases the open save.
    ~CDUX_WIISavingSupport();
    CDUX_WIISavingSupport(const CDUX_WIISavingSupport&) = delete;
    CDUX_WIISavingSupport& operator=(const CDUX_WIISavingSupport&) = delete;

    // Walks the usable devices: true when the save is open on one, or when a new one of
    // the image's size fits on one (that device becomes the current one); false when a
    // device reports an error or none is left.
    bool TryToLoadSettings();
    // True when the save may be written: it is there, or the image fits on some device.
    bool CandidateForSaveSettings();
    // Writes the whole image to the current device as "Saved Data", its version text the
    // image's size in decimal: true once committed. False, with nothing written, when
    // there is no image or device, the device was removed, or memory is short.
    bool SaveSettingsFile();
    // The load of the open save: the version text gives the size, the content is read
    // into a 32-byte-aligned buffer of that size and handed to the slot manager. Answers
    // the event that ends it: kEventProceed (m_bSettingsLoaded set), kEventDataCorrupt
    // (a version text that is no size, content shorter than it, an image
    // refused), kEventError (no open save, a device error, no memory).
    const char* LoadSettingsFile();
    // The flow's guard: true while the save has not been read.
    static bool IsntSettingsLoaded(CFSMState* state);

    // What a slot screen does when it opens: gets the save-game manager (Init) or polls
    // the one there is, resets the space report and device index, and makes the first
    // memory device the current one, closing an open save that was on another device.
    // Answers that device (null without manager or device).
    CAbsMemDevice* FindMemDevice();
    // The two steps of FindMemDevice on their own. Starts the save-game manager (Init)
    // or polls the one there is; the space report and device index back to 0.
    void StartLibrary();
    // The manager's first device becomes the current one (null without manager or
    // device); an open save on another device is closed and released first.
    CAbsMemDevice* FollowFirstDevice();
    // Closes and releases the open save, if any.
    void CloseOpenSave();
    // Gives the save access back when the profile screens are left: the open save is
    // closed and released, the device forgotten, the save-game manager released.
    void ReleaseSaveAccess();
    CAbsSaveGameMng* GetManager() const { return m_poManager; }

    CDUX_WIISaveSlotManager& GetSlotManager() { return m_oSlots; }
    CAbsSaveGame* GetOpenSave() const { return m_poSave; }
    CAbsMemDevice* GetCurrentDevice() const { return m_poDevice; }
    uint32_t GetSpaceReport() const { return m_uiSpace; }
    // The 16 KB flash blocks the save would take, device or none (the save hints tell it).
    uint32_t GetBlocksToSave();
    void SetSpaceReport(uint32_t space) { m_uiSpace = space; }
    int32_t GetDeviceIndex() const { return m_iDeviceIndex; }
    bool IsSettingsChanged() const { return m_bSettingsChanged; }
    void SetSettingsChanged(bool changed) { m_bSettingsChanged = changed; }
    bool IsAutosaveEnabled() const { return m_bAutosave; }
    void SetAutosaveEnabled(bool enabled) { m_bAutosave = enabled; }

private:
    // Releases the open save without writing it.
    void CloseSave();
    // Whether a device can hold saves at all.
    static bool IsUsable(CAbsMemDevice* device);
    // Walks the devices for the first usable one where the image fits; it becomes the
    // current device.
    bool FindRoom();

    CAbsSaveGameMng* m_poManager;
    CAbsMemDevice* m_poDevice;
    CAbsSaveGame* m_poSave;
    uint32_t m_uiSpace;
    int32_t m_iDeviceIndex;
    bool m_bSettingsChanged;
    bool m_bAutosave;
    CDUX_WIISaveSlotManager m_oSlots;
};

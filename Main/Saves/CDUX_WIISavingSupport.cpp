// Finding, reading and writing "Saved Data" on the save-game library's devices.
#include "Main/Saves/CDUX_WIISavingSupport.h"

#include <cstdio>
#include <cstring>

#include "Core/CLog.h"
#include "Main/Saves/SaveMemory.h"
#include "SaveGameLib/CAbsMemDevice.h"
#include "SaveGameLib/CAbsSaveGame.h"
#include "SaveGameLib/CAbsSaveGameMng.h"
#include "SaveGameLib/CQW_WIIMemDevice.h"

const char16_t CDUX_WIISavingSupport::kSaveName[] = u"Saved Data";
const char* const CDUX_WIISavingSupport::kEventProceed = "MCPROCEED";
const char* const CDUX_WIISavingSupport::kEventDataCorrupt = "MCDATACORRUPT";
const char* const CDUX_WIISavingSupport::kEventError = "MCERROR";
// LoadSettingsFile sets this and nothing in the class clears it, so a later load that fails leaves
// it true.
bool CDUX_WIISavingSupport::m_bSettingsLoaded = false;

namespace {

// The space-check mode the game asks the device for.
constexpr uint32_t kSpaceCheckMode = 2;
// The kind of save the game creates.
constexpr int kSaveKind = 2;

// The walk stops at the first difference or at the end of name, so the last comparison holds only
// when both strings end together: "Saved" stops against the space in "Saved Data" and is refused.
bool IsSaveName(const char16_t* name) {
    if (!name) return false;
    const char16_t* want = CDUX_WIISavingSupport::kSaveName;
    while (*name && *name == *want) ++name, ++want;
    return *name == *want;
}

// A version text that is a size: decimal digits only, at most the largest image.
bool ParseSize(const char* text, uint32_t* size) {
    if (!text || !*text) return false;
    uint64_t value = 0;
    // The limit is tested after each digit, so value stays far below what 64 bits hold however
    // long the text is. "120" goes 1, 12, 120; an empty text, a sign or a space is refused.
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(*c - '0');
        if (value > CDUX_WIISaveSlotManager::kMaxImageSize) return false;
    }
    *size = static_cast<uint32_t>(value);
    return true;
}

}  // namespace

// Nothing is asked of the manager here. StartLibrary calls Init only on a manager it fetched
// itself; one passed in is just polled.
CDUX_WIISavingSupport::CDUX_WIISavingSupport(CAbsSaveGameMng* manager, CDUX_GameModel& model,
                                             CDUX_GhostManager* ghosts)
    : m_poManager(manager),
      m_poDevice(nullptr),
      m_poSave(nullptr),
      m_uiSpace(0),
      m_iDeviceIndex(0),
      m_bSettingsChanged(false),
      m_bAutosave(true),
      m_oSlots(model, ghosts) {}

CDUX_WIISavingSupport::~CDUX_WIISavingSupport() { CloseSave(); }

// Clearing the pointer makes repeated calls harmless, which the device walks and the destructor
// rely on.
void CDUX_WIISavingSupport::CloseSave() {
    if (!m_poSave) return;
    m_poSave->Release();
    m_poSave = nullptr;
}

CAbsMemDevice* CDUX_WIISavingSupport::FindMemDevice() {
    StartLibrary();
    return FollowFirstDevice();
}

void CDUX_WIISavingSupport::StartLibrary() {
    if (!m_poManager) {
        m_poManager = CAbsSaveGameMng::GetManager();
        if (m_poManager) m_poManager->Init();
    } else {
        m_poManager->Poll();
    }
    m_uiSpace = 0;
    m_iDeviceIndex = 0;
}

// Without a manager the device is null, which also counts as a change: a save still open on the
// former device is closed.
CAbsMemDevice* CDUX_WIISavingSupport::FollowFirstDevice() {
    CAbsMemDevice* device = m_poManager ? m_poManager->GetFirstMemDevice() : nullptr;
    if (device != m_poDevice && m_poSave) CloseOpenSave();
    m_poDevice = device;
    return device;
}

// The sub-file is closed first because CloseSave gives up the pointer.
void CDUX_WIISavingSupport::CloseOpenSave() {
    if (m_poSave) m_poSave->CloseSubFile();
    CloseSave();
}

// The save goes before the manager whose device supplied it. With the pointer back to null, the
// next StartLibrary fetches and initialises a manager again.
void CDUX_WIISavingSupport::ReleaseSaveAccess() {
    CloseOpenSave();
    m_poDevice = nullptr;
    if (m_poManager) {
        CAbsSaveGameMng::Release();
        m_poManager = nullptr;
    }
}

bool CDUX_WIISavingSupport::IsUsable(CAbsMemDevice* device) {
    return device->IsConnected() && device->IsMemoryCard() && device->IsHWok() && device->IsFormatted();
}

// True has two meanings that callers tell apart by m_poSave: set when the save was found, null
// when there is only room for a new one. The first usable device that gives either answer, or a
// corrupted save, ends the walk.
bool CDUX_WIISavingSupport::TryToLoadSettings() {
    CloseSave();
    m_iDeviceIndex = 0;
    if (!m_poManager) return false;
    for (CAbsMemDevice* device = m_poManager->GetFirstMemDevice(); device;
         device = m_poManager->GetNextMemDevice(nullptr)) {
        // Counted before the usability test, so the index is 1-based and includes skipped devices:
        // a save on the second device gives 2 even when the first is unusable.
        ++m_iDeviceIndex;
        if (!IsUsable(device)) continue;
        CloseSave();
        const int result = device->GetSaveGame(&m_poSave, kSaveName, nullptr);
        if (result == SAVEGAME_OK) {
            m_poDevice = device;
            return true;
        }
        // The device is kept, and so is any save object the call handed out:
        // CandidateForSaveSettings looks at its name to allow overwriting a damaged save.
        if (result == SAVEGAME_CORRUPTED_FILE) {
            m_poDevice = device;
            return false;
        }
        // Any other result falls through to the space test; releasing here keeps m_poSave null
        // when only room is found.
        CloseSave();
        if (device->IsGameSaveable(m_oSlots.GetFileVersion(), true, &m_uiSpace, kSpaceCheckMode)) {
            m_poDevice = device;
            return true;
        }
    }
    return false;
}

bool CDUX_WIISavingSupport::FindRoom() {
    if (!m_poManager) return false;
    m_iDeviceIndex = 0;
    for (CAbsMemDevice* device = m_poManager->GetFirstMemDevice(); device;
         device = m_poManager->GetNextMemDevice(nullptr)) {
        ++m_iDeviceIndex;
        if (!IsUsable(device)) continue;
        if (device->IsGameSaveable(m_oSlots.GetFileVersion(), true, &m_uiSpace, kSpaceCheckMode)) {
            m_poDevice = device;
            return true;
        }
    }
    return false;
}

bool CDUX_WIISavingSupport::CandidateForSaveSettings() {
    CloseSave();
    // TryToLoadSettings also returns false for a corrupted save; one still held under the right
    // name counts as writable. The name must be read before the CloseSave below.
    if (TryToLoadSettings() || (m_poSave && IsSaveName(m_poSave->GetName()))) return true;
    CloseSave();
    return FindRoom();
}

bool CDUX_WIISavingSupport::SaveSettingsFile() {
    if (!m_poDevice || m_poDevice->WasRemoved() || !m_oSlots.IsLoaded()) return false;
    // GetFileVersion serves as the image's size in bytes: it sizes the buffer, the write and the
    // version text that LoadSettingsFile later parses.
    const uint32_t size = m_oSlots.GetFileVersion();
    // The image is built before the save is created: without memory nothing is written.
    unsigned char* image = SaveMemory::AllocBlock(size);
    if (!image) return false;
    if (m_oSlots.CopyToBuffer(image) != 1) {
        SaveMemory::FreeBlock(image);
        return false;
    }
    // A 32-bit size takes at most ten digits and a terminator, so 16 characters are enough.
    char version[16];
    std::snprintf(version, sizeof version, "%u", size);
    // A save left open by the device walk is not the one written.
    CloseSave();
    int result = m_poDevice->CreateSaveGame(&m_poSave, kSaveName, nullptr, kSaveKind, version, true);
    if (result == SAVEGAME_OK) result = m_poSave->Write(image, size);
    // Freed before the result is examined, so success and failure share one release.
    SaveMemory::FreeBlock(image);
    if (result != SAVEGAME_OK) {
        CloseSave();
        return false;
    }
    // The changed flag is cleared only after this close succeeds, so a failed save still counts as
    // unsaved. The save object stays held either way.
    if (m_poSave->CloseSubFile() != SAVEGAME_OK) return false;
    m_bSettingsChanged = false;
    return true;
}

const char* CDUX_WIISavingSupport::LoadSettingsFile() {
    if (!m_poSave) return kEventError;
    uint32_t size = 0;
    if (!ParseSize(m_poSave->GetVersion(), &size)) {
        NOX::CLog::OnConsole("Saved Data: version text \"%s\" is not a size\n", m_poSave->GetVersion());
        return kEventDataCorrupt;
    }
    unsigned char* image = SaveMemory::AllocBlock(size);
    if (!image) return kEventError;
    int result = m_poSave->SeekSubFile(0);
    // Read runs only after a good seek, and result keeps whichever call failed, so corruption
    // reported by either one ends as kEventDataCorrupt.
    if (result == SAVEGAME_OK) result = m_poSave->Read(image, size);
    // The version text says how much is read: content beyond it is left where it lies,
    // and the image read is judged on its own bytes.
    const char* event = kEventError;
    if (result == SAVEGAME_CORRUPTED_FILE) {
        event = kEventDataCorrupt;
    } else if (result == SAVEGAME_OK) {
        event = m_oSlots.ReadFromBuffer(image, size) ? kEventProceed : kEventDataCorrupt;
    }
    // The slot manager has copied what it keeps into its own blocks, so the image can go whatever
    // the outcome.
    SaveMemory::FreeBlock(image);
    // Comparing pointers is enough here, since event was assigned from these same constants.
    if (event == kEventProceed) m_bSettingsLoaded = true;
    return event;
}

bool CDUX_WIISavingSupport::IsntSettingsLoaded(CFSMState*) { return !m_bSettingsLoaded; }

uint32_t CDUX_WIISavingSupport::GetBlocksToSave() { return CQW_WIIMemDevice::BlocksToSave(m_oSlots.GetFileVersion()); }

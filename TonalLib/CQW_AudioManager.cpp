/*
 * Runs the lifetime of the audio library around one shared manager: InitManager creates it with
 * its mixer and jukebox, and CloseManager stops the jukebox's players and deletes it. Sound
 * libraries sit in fixed slots and are counted by reference, so asking twice for one file yields
 * the same object. Stream players have slots of their own without counting, and one of them can be
 * marked current. The players progress through Update, which CloseManager also calls while it
 * waits for them to stop.
 */
#include "TonalLib/CQW_AudioManager.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "Core/NoxNew.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/Sound/CWavePack.h"
#include "Engine/Sound/IAudioDevice.h"
#include "GenericLib/PathUtils.h"
#include "GenericLib/RuTiming.h"
#include "IOLib/CEnFile.h"
#include "TonalLib/CQW_JukeBox.h"
#include "TonalLib/CQW_Mixer.h"
#include "TonalLib/CQW_SoundLib.h"
#include "TonalLib/CQW_SoundStream.h"
#include "TonalLib/CQW_SoundTemplate.h"
#include "TonalLib/CQW_StreamPlayer.h"

CQW_AudioManager* CQW_AudioManager::s_poAudioManager = nullptr;
NOX::IAudioDevice* CQW_AudioManager::s_pAudioDevice = nullptr;
bool CQW_AudioManager::s_bAudioStartupFailure = false;
const char* const CQW_AudioManager::JUKEBOX_FILE = "Music\\JukeBox.xml";

CQW_AudioManager::CQW_AudioManager()
    : m_bInstalledFiles(false),
      m_poMixer(nullptr),
      m_apSoundLibs(),
      m_aiSoundLibRefs(),
      m_apStreamPlayers(),
      m_iSoundLibCount(0),
      m_iStreamPlayerCount(0),
      m_poJukeBox(nullptr) {
    // The instance pool is shared by the sound templates, so it is made here, before any library
    // can build them.
    CQW_SoundTemplate::s_poSoundPool =
        NOX_NEW neMultiListMng<CQW_Sound*>(CQW_SoundTemplate::kPoolLists, CQW_SoundTemplate::kPoolNodes);
    if (!CEnFile::IsStaticResourcesAllocated()) {
        CEnFile::AllocStaticResources();
        // Remembers that this manager allocated the file resources; the destructor leaves them
        // alone when they existed beforehand.
        m_bInstalledFiles = true;
    }
}

CQW_AudioManager::~CQW_AudioManager() {
    // Players and libraries go first and the instance pool after them, because the libraries'
    // templates still depend on the pool while they are being destroyed.
    for (int i = 0; i < kMaxStreamPlayers; ++i) NOX::NOX_SAFE_DELETE(m_apStreamPlayers[i]);
    m_iStreamPlayerCount = 0;
    for (int i = 0; i < kMaxSoundLibs; ++i) {
        if (m_apSoundLibs[i]) FreeSoundLibSlot(i);
    }
    NOX::NOX_SAFE_DELETE(m_poJukeBox);
    NOX::NOX_SAFE_DELETE(m_poMixer);
    if (CQW_SoundTemplate::s_poSoundPool) {
        CQW_SoundTemplate::s_poSoundPool->Reset();
        NOX::NOX_SAFE_DELETE(CQW_SoundTemplate::s_poSoundPool);
    }
    if (m_bInstalledFiles && CEnFile::IsStaticResourcesAllocated()) CEnFile::FreeStaticResources();
}

bool CQW_AudioManager::InitManager(NOX::CEngine* engine, bool noAudio, bool reinit) {
    return InitManagerWithDevice(engine ? engine->GetAudioDevice() : nullptr, noAudio, reinit);
}

// Replaces or creates the manager and returns whether audio is usable. False does not always mean
// that there is no manager: with noAudio or a null device, the manager, mixer and jukebox are
// still created, and only the failure flag is set.
bool CQW_AudioManager::InitManagerWithDevice(NOX::IAudioDevice* device, bool noAudio, bool reinit) {
    // A second manager would replace the shared instance pool under the first one's
    // templates: without reinit the first stays, with it the first is closed.
    if (s_poAudioManager) {
        if (!reinit) return false;
        CloseManager(true);
    }
    s_bAudioStartupFailure = false;
    s_pAudioDevice = nullptr;
    if (noAudio) {
        s_bAudioStartupFailure = true;
    } else {
        s_pAudioDevice = device;
        if (!device) s_bAudioStartupFailure = true;
    }
    RuInitTiming();
    s_poAudioManager = NOX_NEW CQW_AudioManager;
    if (!s_poAudioManager) return false;
    if (!s_poAudioManager->m_poMixer) s_poAudioManager->m_poMixer = NOX_NEW CQW_Mixer;
    if (!s_poAudioManager->m_poJukeBox) {
        s_poAudioManager->m_poJukeBox = NOX_NEW CQW_JukeBox;
        if (s_poAudioManager->m_poJukeBox) s_poAudioManager->m_poJukeBox->Load(JUKEBOX_FILE, false);
    }
    return !s_bAudioStartupFailure;
}

// Shuts down in two passes over the jukebox's presets, first stopping the players and then
// deleting them, before the jukebox and the manager go. Returns true when a manager existed or
// force is set, so a forced close succeeds even with nothing to close.
bool CQW_AudioManager::CloseManager(bool force) {
    CQW_AudioManager* manager = s_poAudioManager;
    if (manager && manager->m_poJukeBox) {
        CQW_JukeBox* jukebox = manager->m_poJukeBox;
        for (int i = 0; i < CQW_JukeBox::kMaxPresets; ++i) {
            CQW_StreamPlayer* player = jukebox->GetPlayer(i);
            if (!player) continue;
            player->Stop();
            // Stopping may take several updates, so the players are driven with zero elapsed time
            // until this stream reports status 0. The limit on polls keeps a stream that never
            // gets there from blocking the shutdown.
            for (int poll = 0; poll < kMaxStopPolls; ++poll) {
                manager->Update(0);
                if (player->GetStream()->GetStatus() == 0) break;
            }
        }
        for (int i = 0; i < CQW_JukeBox::kMaxPresets; ++i) {
            CQW_StreamPlayer* player = jukebox->GetPlayer(i);
            if (!player) continue;
            manager->DeleteStreamPlayer(player);
            // The jukebox drops its entry straight after the player is deleted, so it is not left
            // holding a dead pointer when it is deleted itself.
            jukebox->ForgetPlayer(i);
        }
        jukebox->ClearUsage();
        NOX::NOX_SAFE_DELETE(manager->m_poJukeBox);
    }
    const bool result = force || manager != nullptr;
    if (!manager) return result;
    // Cleared before the delete, so that code reached from the destructor finds no manager instead
    // of a half-destroyed one.
    s_poAudioManager = nullptr;
    NOX::NOX_SAFE_DELETE(manager);
    // The library is gone: the next start decides afresh whether audio works.
    s_bAudioStartupFailure = false;
    s_pAudioDevice = nullptr;
    return result;
}

NOX::ISoundListener* CQW_AudioManager::GetListener() const {
    return s_pAudioDevice ? s_pAudioDevice->GetListener() : nullptr;
}

// Finds or creates the library for a file and adds one reference, which DestroySoundLib gives
// back. The name is brought to the ".xml" form first, so "Sfx\Door.wav" and "sfx\door.xml" share
// one library. Returns null when audio failed to start, the name is too long, the slots are full
// or the load fails.
CQW_SoundLib* CQW_AudioManager::CreateSoundLib(const char* fileName, bool optional, bool noLoad) {
    if (IsAudioStartupFailed() || !fileName) return nullptr;
    char name[kNameSize];
    const size_t length = std::strlen(fileName);
    if (length >= sizeof name) return nullptr;
    // A name under four characters is used as it is, without an added extension.
    if (length < 4) {
        std::memcpy(name, fileName, length + 1);
    } else {
        char drive[kPathDriveSize], dir[kPathPartSize], fname[kPathPartSize];
        if (!SplitPath(fileName, drive, sizeof drive, dir, sizeof dir, fname, sizeof fname, nullptr, 0)) return nullptr;
        const int written = std::snprintf(name, sizeof name, "%s%s%s%s", drive, dir, fname, ".xml");
        if (written < 0 || written >= static_cast<int>(sizeof name)) return nullptr;
    }

    for (int i = 0; i < kMaxSoundLibs; ++i) {
        CQW_SoundLib* library = m_apSoundLibs[i];
        const char* own = library ? library->GetName() : nullptr;
        if (own && strcasecmp(own, name) == 0) {
            ++m_aiSoundLibRefs[i];
            return library;
        }
    }
    if (m_iSoundLibCount >= kMaxSoundLibs) return nullptr;
    int slot = 0;
    while (slot < kMaxSoundLibs && m_apSoundLibs[slot]) ++slot;
    if (slot == kMaxSoundLibs) return nullptr;
    CQW_SoundLib* library = NOX_NEW CQW_SoundLib(slot);
    if (!library) return nullptr;
    m_apSoundLibs[slot] = library;
    ++m_aiSoundLibRefs[slot];
    ++m_iSoundLibCount;
    // With noLoad the library keeps its slot and reference, but no wave pack is loaded and no
    // templates are built.
    if (noLoad) return library;

    CWavePack* pack = library->GetWavePack();
    // Templates are built only once the pack is loaded, whether it already was or is loaded here.
    if (pack && (pack->IsLoaded() || pack->Load(name, optional) == 1)) {
        library->BuildTemplates();
        return library;
    }
    // A failed load gives back the reference taken above: the count falls from 1 to 0 and the slot
    // is free again.
    if (--m_aiSoundLibRefs[slot] <= 0) FreeSoundLibSlot(slot);
    return nullptr;
}

// Empties the slot whatever its count; callers check the references first. The slot is cleared
// before the delete, so a search during destruction does not find the dying library.
void CQW_AudioManager::FreeSoundLibSlot(int slot) {
    CQW_SoundLib* library = m_apSoundLibs[slot];
    m_apSoundLibs[slot] = nullptr;
    m_aiSoundLibRefs[slot] = 0;
    if (library) {
        NOX::NOX_SAFE_DELETE(library);
        --m_iSoundLibCount;
    }
}

void CQW_AudioManager::DestroySoundLib(CQW_SoundLib* library) {
    if (IsAudioStartupFailed() || !library) return;
    const int slot = library->GetIndex();
    // Ignores a library that is not the one registered in its slot, so the count of another
    // library cannot drop by mistake.
    if (slot < 0 || slot >= kMaxSoundLibs || m_apSoundLibs[slot] != library) return;
    // With two references the first call only lowers the count to 1; the second deletes the
    // library.
    if (--m_aiSoundLibRefs[slot] <= 0) FreeSoundLibSlot(slot);
}

// Takes the lowest free slot, so slot numbers are reused after a deletion. The player is returned
// whether or not its album loads; without an album it starts empty.
CQW_StreamPlayer* CQW_AudioManager::CreateStreamPlayer(const char*, const char* album) {
    if (m_iStreamPlayerCount >= kMaxStreamPlayers) return nullptr;
    int slot = 0;
    while (slot < kMaxStreamPlayers && m_apStreamPlayers[slot]) ++slot;
    if (slot == kMaxStreamPlayers) return nullptr;
    CQW_StreamPlayer* player = NOX_NEW CQW_StreamPlayer(slot);
    if (!player) return nullptr;
    m_apStreamPlayers[slot] = player;
    ++m_iStreamPlayerCount;
    if (album) player->Load(album, true);
    return player;
}

void CQW_AudioManager::DeleteStreamPlayer(CQW_StreamPlayer* player) {
    if (!player) return;
    const int slot = player->GetSlot();
    if (slot < 0 || slot >= kMaxStreamPlayers || !m_apStreamPlayers[slot]) return;
    NOX::NOX_SAFE_DELETE(m_apStreamPlayers[slot]);
    --m_iStreamPlayerCount;
}

// More than a lookup: the player in the slot becomes the current one and the others lose that
// mark. An empty slot leaves no player current, while a slot out of range returns before any mark
// changes.
CQW_StreamPlayer* CQW_AudioManager::GetStreamPlayer(int slot) {
    if (slot < 0 || slot >= kMaxStreamPlayers) return nullptr;
    for (int i = 0; i < kMaxStreamPlayers; ++i) {
        if (m_apStreamPlayers[i]) m_apStreamPlayers[i]->SetCurrent(false);
    }
    if (m_apStreamPlayers[slot]) m_apStreamPlayers[slot]->SetCurrent(true);
    return m_apStreamPlayers[slot];
}

CQW_StreamPlayer* CQW_AudioManager::GetCurrentStreamPlayer() const {
    for (int i = 0; i < kMaxStreamPlayers; ++i) {
        if (m_apStreamPlayers[i] && m_apStreamPlayers[i]->IsCurrent()) return m_apStreamPlayers[i];
    }
    // With no player marked current, slot 0 stands in, which may be null.
    return m_apStreamPlayers[0];
}

// Goes through every template of every registered library and leaves the decision to
// HoldForCategory; empty library slots and missing templates are skipped.
void CQW_AudioManager::HoldDisabledCategories() {
    for (CQW_SoundLib* library : m_apSoundLibs) {
        if (!library) continue;
        for (int i = 0; i < library->GetSoundsNumber(); ++i) {
            if (CQW_SoundTemplate* sound = library->GetSoundTemplate(static_cast<unsigned int>(i))) sound->HoldForCategory();
        }
    }
}

// Advances the stream players only; sound libraries, mixer and jukebox are not updated from here.
void CQW_AudioManager::Update(unsigned int elapsedMs) {
    for (int i = 0; i < kMaxStreamPlayers; ++i) {
        if (m_apStreamPlayers[i]) m_apStreamPlayers[i]->Update(elapsedMs);
    }
}

// The audio library's single entry point: the start-up failure switch every audio-library
// operation consults, the mixer, the sound libraries shared by wave-pack name with
// reference counts, the music stream players and the jukebox. Its Update, called once a
// frame with the frame time in milliseconds, is the only thing that advances the music.
#pragma once
#include <cstdint>

namespace NOX {
class CEngine;
class IAudioDevice;
class ISoundListener;
}  // namespace NOX

class CQW_Mixer;
class CQW_JukeBox;
class CQW_SoundLib;
class CQW_StreamPlayer;

class CQW_AudioManager {
public:
    static constexpr int kMaxSoundLibs = 20;
    static constexpr int kMaxStreamPlayers = 30;
    // Library names are kept in buffers of this size; a longer name is refused.
    static constexpr int kNameSize = 256;
    // Polls of a stopping stream before the wait gives up.
    static constexpr int kMaxStopPolls = 10001;
    static const char* const JUKEBOX_FILE;

    // Starts the library over the engine's audio device. False when audio is off (noAudio,
    // or no device) or when a manager exists and reinit is false, in which case that
    // manager stays as it is; with reinit an existing manager is closed first. The mixer,
    // jukebox and players are made in every case, so a manager always exists afterwards.
    static bool InitManager(NOX::CEngine* engine, bool noAudio, bool reinit);
    // The same over a given device (the engine's, or a test's); null is no audio.
    static bool InitManagerWithDevice(NOX::IAudioDevice* device, bool noAudio, bool reinit);
    // Stops the music, waits for its streams to fall silent and frees everything: true when
    // force is set or a manager existed.
    static bool CloseManager(bool force);
    static CQW_AudioManager* GetManager() { return s_poAudioManager; }
    static bool IsAudioStartupFailed() { return s_bAudioStartupFailure; }
    static NOX::IAudioDevice* GetAudioDevice() { return s_pAudioDevice; }

    CQW_Mixer* GetMixer() const { return m_poMixer; }
    CQW_JukeBox* GetJukeBox() const { return m_poJukeBox; }
    NOX::ISoundListener* GetListener() const;

    // The library of a wave pack, loaded or shared (one more reference). The name's
    // extension is always replaced by ".xml" (names under 4 characters are used as they
    // stand). Null when audio failed, the table is full, the name does not fit or the pack
    // cannot be loaded.
    CQW_SoundLib* CreateSoundLib(const char* fileName, bool optional, bool noLoad);
    // Drops one reference; the last frees the library with its templates and instances.
    void DestroySoundLib(CQW_SoundLib* library);
    int GetSoundLibCount() const { return m_iSoundLibCount; }
    int GetSoundLibRefCount(int slot) const { return slot >= 0 && slot < kMaxSoundLibs ? m_aiSoundLibRefs[slot] : 0; }
    CQW_SoundLib* GetSoundLib(int slot) const { return slot >= 0 && slot < kMaxSoundLibs ? m_apSoundLibs[slot] : nullptr; }

    // A player in the first free slot, loaded with the album when one is named; null when
    // 30 exist.
    CQW_StreamPlayer* CreateStreamPlayer(const char* name, const char* album);
    void DeleteStreamPlayer(CQW_StreamPlayer* player);
    // Makes the slot's player the current one; its content (null for an empty slot).
    CQW_StreamPlayer* GetStreamPlayer(int slot);
    // The first player marked current, else slot 0's content.
    CQW_StreamPlayer* GetCurrentStreamPlayer() const;
    int GetStreamPlayerCount() const { return m_iStreamPlayerCount; }

    // Advances every player in slot order.
    void Update(unsigned int elapsedMs);
    // Every instance of every open library that plays in a disabled category stops now
    // (CQW_Sound::HoldForCategory). A category switched off reaches its instances only
    // as their owners update them; those whose owner no longer does (a race's sound set
    // that no car holds, a car updated one frame in three) would play on through a pause
    // or a results screen.
    void HoldDisabledCategories();

    // Made and destroyed only by InitManager and CloseManager.
    CQW_AudioManager();
    ~CQW_AudioManager();

private:
    CQW_AudioManager(const CQW_AudioManager&) = delete;
    CQW_AudioManager& operator=(const CQW_AudioManager&) = delete;

    void FreeSoundLibSlot(int slot);

    static CQW_AudioManager* s_poAudioManager;
    static NOX::IAudioDevice* s_pAudioDevice;
    static bool s_bAudioStartupFailure;
    // Whether this manager installed the game file system (and so frees it).
    bool m_bInstalledFiles;

    CQW_Mixer* m_poMixer;
    CQW_SoundLib* m_apSoundLibs[kMaxSoundLibs];
    int32_t m_aiSoundLibRefs[kMaxSoundLibs];
    CQW_StreamPlayer* m_apStreamPlayers[kMaxStreamPlayers];
    int32_t m_iSoundLibCount;
    int32_t m_iStreamPlayerCount;
    CQW_JukeBox* m_poJukeBox;
};

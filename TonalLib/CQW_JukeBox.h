// Music by usage: each usage (menus, replays, races, two special uses) maps to a preset of
// "Music\JukeBox.xml" (docs/formats/jukebox.md): an album, a gain, a play style and a
// preload flag, with one album stream player per preset. Screens change the music with
// SetUsage; Preload reads the next song of a usage into the RAM drive ahead of time.
#pragma once
#include <cstdint>

class CQW_StreamPlayer;

class CQW_JukeBox {
public:
    enum EUsageMode : int32_t {
        eUsage_None = -1,
        eUsage_Menu = 0,
        eUsage_Replay = 1,
        eUsage_Game = 2,
        eUsage_Special1 = 3,
        eUsage_Special2 = 4,
    };
    static constexpr int kMaxPresets = 10;
    static constexpr int kAlbumNameSize = 256;

    struct SPreset {
        int32_t usage = eUsage_None;
        int32_t playerSlot = -1;
        int32_t playStyle = 6;
        float gain = 1.0f;
        bool preload = false;
        bool preloaded = false;
    };

    CQW_JukeBox();
    ~CQW_JukeBox();
    CQW_JukeBox(const CQW_JukeBox&) = delete;
    CQW_JukeBox& operator=(const CQW_JukeBox&) = delete;

    // Reads the presets and makes their players (through the audio manager). False, with
    // no presets, when the file cannot be opened or parsed.
    bool Load(const char* fileName, bool flag);
    // Switches the music to the usage's preset (-1: off). True when the music was switched
    // or turned off; false when the usage is already current or has no preset (the music
    // is then stopped and no usage is current).
    bool SetUsage(int32_t usage);
    // Chooses the next song of each preloading preset of the usage (once in the program's
    // life per preset) and loads it into the RAM drive.
    void Preload(int32_t usage);

    int GetPresetCount() const { return m_iPresetCount; }
    const SPreset& GetPreset(int i) const { return m_aPresets[i]; }
    CQW_StreamPlayer* GetPlayer(int i) const { return i >= 0 && i < kMaxPresets ? m_apPlayers[i] : nullptr; }
    void ForgetPlayer(int i) {
        if (i >= 0 && i < kMaxPresets) m_apPlayers[i] = nullptr;
    }
    int32_t GetCurrentUsage() const { return m_iCurrentUsage; }
    int GetCurrentPreset() const { return m_iCurrentPreset; }
    void ClearUsage() {
        m_iCurrentUsage = eUsage_None;
        m_iCurrentPreset = -1;
    }
    // "Menu", "Game", "Replay", "Special1", "Special2" in any letter case, else -1.
    static int32_t UsageByName(const char* name);

private:
    void StopAll();

    SPreset m_aPresets[kMaxPresets];
    CQW_StreamPlayer* m_apPlayers[kMaxPresets];
    int m_iPresetCount;
    int m_iCurrentPreset;
    int32_t m_iCurrentUsage;
};

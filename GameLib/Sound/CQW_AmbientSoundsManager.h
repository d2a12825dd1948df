// The race's ambient song: one song of an album stream player, looped by the stream and
// started from a random entry point a given number of frames after the manager is
// enabled; disabling it stops the song at once. The race sound manager holds one when one
// is given to it and processes it every race frame; the game flow enables it when a race
// starts and disables it when the race ends.
#pragma once
#include <cstdint>

class CQW_StreamPlayer;

class CQW_AmbientSoundsManager {
public:
    // Plays the current song looped by the stream.
    static constexpr int kPlayStyleLoopSong = 4;
    // Update(0) calls a stop waits at most for the stream to fall silent.
    static constexpr int kStopPolls = 100;

    // player: owned from now on (handed back to the audio manager on destruction), or
    // null; songIndex: the album's song, -1 for none; threshold: calls before the start.
    CQW_AmbientSoundsManager(CQW_StreamPlayer* player, int32_t songIndex, int32_t threshold);
    // Stops the song and hands the player back.
    ~CQW_AmbientSoundsManager();
    CQW_AmbientSoundsManager(const CQW_AmbientSoundsManager&) = delete;
    CQW_AmbientSoundsManager& operator=(const CQW_AmbientSoundsManager&) = delete;

    // Starts, keeps or stops the song; the elapsed time plays no part.
    void Process(int32_t elapsedMs);
    // The entry point (0 to 4) a start takes at the OS tick of now.
    static int EntryPointNow();

    bool IsEnabled() const { return m_bEnabled; }
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    bool IsStarted() const { return m_bStarted; }
    int32_t GetFrameCount() const { return m_iFrameCount; }
    int32_t GetThreshold() const { return m_iThreshold; }
    int32_t GetSongIndex() const { return m_iSongIndex; }
    CQW_StreamPlayer* GetStreamPlayer() const { return m_poPlayer; }

private:
    int32_t m_iFrameCount;
    int32_t m_iThreshold;
    CQW_StreamPlayer* m_poPlayer;
    bool m_bStarted;
    int32_t m_iSongIndex;
    bool m_bEnabled;
};

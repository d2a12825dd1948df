// The race's ambient song as the game's flow will give it to the race: when the race
// starts, an ambient sounds manager over a stream player of the ambient album, playing
// the track's song (its description's iAmbienceSong) from 30 frames on, is handed to the
// race sound manager and enabled, and the jukebox's music is switched off meanwhile
// (usage -1). Stop disables it when the race ends and gives the jukebox its usage back.
// The race sound manager owns the manager from then on: its UnInit, when the race's cars
// go, stops the song and deletes it.
#pragma once
#include <cstdint>

class CRaceAmbience {
public:
    static const char* const ALBUM;
    // Race frames (the sound manager's updates) before the song starts.
    static constexpr int32_t kThreshold = 30;

    CRaceAmbience() = default;
    CRaceAmbience(const CRaceAmbience&) = delete;
    CRaceAmbience& operator=(const CRaceAmbience&) = delete;

    // song: the album's song (-1: none). False (nothing made) without the audio library
    // or the race sound manager.
    bool Start(int32_t song);
    // Safe to repeat, and after the race sound manager has deleted the manager.
    void Stop();
    bool IsStarted() const { return m_bStarted; }

private:
    bool m_bStarted = false;
    int32_t m_iSavedUsage = -1;
};

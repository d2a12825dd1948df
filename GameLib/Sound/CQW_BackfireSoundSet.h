// One candidate set of exhaust backfire sounds of a car: the car's physics plays one of
// its sounds, picked at random with the set's own seed, when the engine backfires.
#pragma once
#include <cstdint>

class CQW_Sound;

struct CQW_BackfireSoundSet {
    static constexpr int kMaxSounds = 10;
    // m_iPlayMode: these modes may always play; the others only when the owner allows.
    static constexpr int32_t kModeAlways = 1;
    static constexpr int32_t kModeAlwaysToo = 2;

    bool m_bEnabled;
    bool m_bActive;
    int32_t m_iPlayMode;
    int32_t m_iSeed;  // the random seed of its picks
    int32_t m_iNbEntries;
    int32_t m_aiSoundIndex[kMaxSounds];  // negative: none
    CQW_Sound* m_apSounds[kMaxSounds];   // not owned: the instances belong to their library
    float m_fGain;

    // The set exists when it holds entries.
    bool Exists() const { return m_iNbEntries > 0; }
    bool MayPlay(bool ownerAllows) const {
        return m_iPlayMode == kModeAlways || m_iPlayMode == kModeAlwaysToo || ownerAllows;
    }
};

// A track's fixed sounds (up to 100) as one car's listener hears them, read from the
// track's environment script (docs/formats/environment-scripts.md). The race sound
// manager makes one per human car and binds it to a car with the player sound sets; that
// car's sound component makes it active and processes it every frame (and, for the car
// of a split screen that the listener does not follow, first moves the sounds by the
// offset to that car: Displace).
#pragma once
#include <cstdint>

#include "Core/GVector3.h"
#include "IOLib/CRWStruct.h"

class CQW_EnvironmentSound;
class CQW_SoundLib;

class CQW_EnvironmentSoundComponent {
public:
    static constexpr int kMaxSounds = 100;
    static constexpr int kNameSize = 128;
    static constexpr int32_t kWarmUpLength = 5;

    struct SScriptHeader {
        int32_t iEnvSoundsNumber;
        int32_t iDefaultMaxDist;
        int32_t iDefaultMinDist;
        float fDefaultGain;
        char szLibFileName[kNameSize];
    };
    struct SScriptSound {
        char szEnvSoundName[kNameSize];
        int32_t iSoundIndex;
        NOX::GVector3 vPosition;
        float fMaxDist;
        float fMinDist;
        float fFreq;
        float fGain;
        bool bIsDopplerActive;
        int32_t iLoopsNumber;
        int32_t iDelay;
    };
    static const CRWStruct::SStruct& HeaderDescriptor();
    static const CRWStruct::SStruct& SoundDescriptor();

    // Environment components alive: the gains of sounds without position are shared
    // among them.
    static int32_t s_iComponentCounter;

    CQW_EnvironmentSoundComponent();
    // Deletes the sounds (their instances handed back) and gives the library back.
    ~CQW_EnvironmentSoundComponent();
    CQW_EnvironmentSoundComponent(const CQW_EnvironmentSoundComponent&) = delete;
    CQW_EnvironmentSoundComponent& operator=(const CQW_EnvironmentSoundComponent&) = delete;

    // Reads the script and sets the sounds up: false for an empty name or a script that
    // cannot be opened or ends early. Sounds beyond 100 are not read. force changes
    // nothing here.
    bool ReadScript(const char* path, bool force);
    // The frame: nothing in the first six calls, nor while inactive.
    void Process(int32_t elapsedMs);
    // Every sound at its script position plus the offset.
    void Displace(const NOX::GVector3& offset);
    // A copy with its own library reference and instances; null without memory.
    CQW_EnvironmentSoundComponent* Clone();

    bool IsActive() const { return m_bActive; }
    void SetActive(bool active) { m_bActive = active; }
    bool IsInUse() const { return m_bInUse; }
    void SetInUse(bool inUse) { m_bInUse = inUse; }
    CQW_EnvironmentSound* GetSound(int i) const { return i >= 0 && i < kMaxSounds ? m_apoSounds[i] : nullptr; }
    const NOX::GVector3& GetScriptPosition(int i) const { return m_avScriptPositions[i]; }
    CQW_SoundLib* GetSoundLib() const { return m_poLibrary; }
    bool IsLibraryLoaded() const { return m_bLibraryLoaded; }
    bool IsScriptLoaded() const { return m_bScriptLoaded; }
    int32_t GetSoundCount() const { return m_iSoundCount; }
    int32_t GetWarmUpCount() const { return m_iWarmUpCount; }
    bool IsStopArmed() const { return m_bStopArmed; }

private:
    CQW_SoundLib* m_poLibrary;  // one reference, given back on destruction
    CQW_EnvironmentSound* m_apoSounds[kMaxSounds];  // owned
    NOX::GVector3 m_avScriptPositions[kMaxSounds];
    bool m_bLibraryLoaded;
    bool m_bScriptLoaded;
    int32_t m_iSoundCount;
    int32_t m_iWarmUpCount;
    int32_t m_iWarmUpLength;
    bool m_bActive;
    bool m_bStopArmed;
    bool m_bInUse;
};

// One fixed sound of a track's environment: a sound of the environment library placed on
// the track, heard within its maximum distance, played a given number of times per visit
// of the listener with a pause before each play, or looped. CQW_EnvironmentSoundComponent
// holds and drives them.
#pragma once
#include <cstdint>

#include "Core/GVector3.h"

class CQW_EnvironmentSoundComponent;
class CQW_Sound;

class CQW_EnvironmentSound {
public:
    static constexpr int kNameSize = 128;
    // Loops that never run out.
    static constexpr int32_t kEndless = 11;
    // Plays count no further.
    static constexpr int32_t kMaxPlays = 10;

    CQW_EnvironmentSound(CQW_EnvironmentSoundComponent* owner, const char* name, int32_t soundIndex);
    // Forgets the instance and the owner.
    ~CQW_EnvironmentSound();
    CQW_EnvironmentSound(const CQW_EnvironmentSound&) = delete;
    CQW_EnvironmentSound& operator=(const CQW_EnvironmentSound&) = delete;

    // The frame, with the listener's position and velocity and the number of environment
    // components alive (the gains of sounds without position are shared among them).
    void Process(int32_t elapsedMs, const NOX::GVector3& listener, const NOX::GVector3& listenerVelocity,
                 int32_t components);
    // The gain of a sound without position at distance d: full within the minimum
    // distance, falling straight to 0 at the maximum, shared by the components alive.
    float DistanceGain(float d, int32_t components) const;
    // Plays back to 0 and the instance stopped.
    void Silence();

    CQW_Sound* GetInstance() const { return m_poInstance; }
    // Stops the instance and hands it back to its template (while the library that holds
    // it is alive); the sound is no longer valid.
    void HandBackInstance();
    // Takes the instance (priority 0.8); valid while there is one.
    void SetInstance(CQW_Sound* instance);
    CQW_EnvironmentSoundComponent* GetOwner() const { return m_poOwner; }
    const char* GetName() const { return m_szName; }
    bool IsValid() const { return m_bValid; }
    int32_t GetSoundIndex() const { return m_iSoundIndex; }
    float GetMaxDist() const { return m_fMaxDist; }
    float GetMinDist() const { return m_fMinDist; }
    // The maximum distance; the minimum one only when above 0 (it keeps its value otherwise).
    // A positional instance takes them.
    void SetDistances(float maxDist, float minDist);
    int32_t GetDelay() const { return m_iDelay; }
    int32_t GetTimer() const { return m_iTimer; }
    const NOX::GVector3& GetPosition() const { return m_vPosition; }
    // A positional instance is placed there too.
    void SetPosition(const NOX::GVector3& position);
    float GetGain() const { return m_fGain; }
    void SetGain(float gain) { m_fGain = gain; }
    int32_t GetLoops() const { return m_iLoops; }
    int32_t GetPlays() const { return m_iPlays; }
    // Looping without delay; loops and plays start equal, so that a sound of 1 to 10 loops
    // waits for the listener's first departure.
    void SetLoops(int32_t loops, int32_t plays, int32_t delay);

private:
    CQW_Sound* m_poInstance;  // of the component's library
    CQW_EnvironmentSoundComponent* m_poOwner;
    float m_fMaxDist;
    float m_fMinDist;
    char m_szName[kNameSize];
    bool m_bValid;
    int32_t m_iSoundIndex;
    int32_t m_iDelay;
    int32_t m_iTimer;
    NOX::GVector3 m_vPosition;
    float m_fGain;
    int32_t m_iLoops;
    int32_t m_iPlays;
};

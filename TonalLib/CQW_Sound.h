// One playable sound of the audio library: the caller's gain, looping and priority over
// a voice. Until the audio library's voices and sound banks are built, an instance keeps
// what it is told and counts how often it was started, so that the race sounds above it
// can already drive it and be checked; the library later puts an engine sound behind the
// same operations.
#pragma once
#include <cstdint>

class CQW_Sound {
public:
    // The kinds every audio-library object starts with.
    enum EKind : int32_t {
        eKind_Sound2D = 2,
        eKind_Sound3D = 3,
    };

    virtual ~CQW_Sound();
    virtual int32_t GetKind() const { return m_iKind; }
    // Started and not stopped since (there is no voice to end on its own yet).
    virtual bool IsPlaying() const;
    // The instance's per-frame update: elapsed milliseconds and whether to apply even
    // when not playing.
    virtual void UpdateProperties(unsigned int elapsedMs, bool force) = 0;

    // Starts the sound (again from its start when it plays already) and counts the start.
    void Play();
    void Stop();
    // The caller's gain; with cancelFade a fade under way ends (none runs yet).
    void SetGain(float gain, bool cancelFade);
    float GetGain() const { return m_fGain; }
    void SetLooping(bool looping) { m_bLooping = looping; }
    bool IsLooping() const { return m_bLooping; }
    void SetPriority(float priority);
    float GetPriority() const { return m_fPriority; }

    // How many times Play was called.
    unsigned int GetPlayCount() const { return m_uiPlayCount; }
    // The milliseconds given to the last update that applied.
    unsigned int GetLastElapsed() const { return m_uiLastElapsed; }

protected:
    explicit CQW_Sound(int32_t kind);

    int32_t m_iKind;
    float m_fGain;
    float m_fPriority;
    float m_fPriorityCopy;
    unsigned int m_uiLastElapsed;
    bool m_bFading;
    bool m_bStarted;
    bool m_bLooping;
    unsigned int m_uiPlayCount;
};

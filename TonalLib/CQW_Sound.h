// One playable sound of the audio library: an engine sound (created with the instance,
// one reference held) with the library's gain, fades, frequency in hertz and category
// muting on top. Instances come from a sound template (CQW_SoundTemplate::GetSoundInstance)
// and are listed in the template's list until Release. CQW_Sound2D and CQW_Sound3D are the
// two kinds.
//
// Everything that reaches the engine sound first asks whether audio start-up failed; it
// then does nothing and the getters answer false or 0.
#pragma once
#include <cstdint>

struct SWaveInfo;
class CQW_SoundTemplate;

namespace NOX {
class ISound;
}

class CQW_Sound {
public:
    // The kinds every audio-library object starts with.
    enum EKind : int32_t {
        eKind_Sound2D = 2,
        eKind_Sound3D = 3,
    };
    static constexpr unsigned int kDefaultBaseFrequency = 22000;

    virtual ~CQW_Sound();
    virtual int32_t GetKind() const { return m_iKind; }
    // The engine sound plays (status 2).
    virtual bool IsPlaying() const;
    // The per-frame update: elapsed milliseconds and whether to apply even when stopped.
    virtual void UpdateProperties(unsigned int elapsedMs, bool force) = 0;

    // Starts the engine sound when the instance's category is enabled.
    void Play();
    // Stops a playing instance; it is no longer started nor stopped by its category.
    void Stop();
    // A linear move of the gain from its value now to target over durationMs, advanced by
    // the updates; a fade to 0 stops the instance when it ends.
    void Fade(unsigned int durationMs, float target);
    // The caller's gain; with cancelFade a running fade ends where it is.
    void SetGain(float gain, bool cancelFade);
    float GetGain() const { return m_fGain; }
    // Plays at hz: the engine sound's pitch becomes hz / the wave's own rate.
    void SetFreq(float hz);
    float GetFreq() const;
    void SetLooping(bool looping);
    bool IsLooping() const;
    void SetPriority(float priority);
    float GetPriority() const { return m_fPriority; }
    int32_t GetCategory() const { return m_iCategory; }
    void SetCategory(int32_t category) { m_iCategory = category; }
    // The template's wave name, or null.
    const char* GetName() const;
    unsigned int GetWaveLength() const { return 0; }
    void SetCursorPosition(unsigned int) {}
    // The fade's step and the engine volume: gain x attenuator x the category's gain.
    void UpdateVolume(unsigned int elapsedMs);
    // Leaves the template's list and deletes the instance.
    void Release();

    NOX::ISound* GetEngineSound() const { return m_pSound; }
    CQW_SoundTemplate* GetTemplate() const { return m_pTemplate; }
    void SetTemplate(CQW_SoundTemplate* owner) { m_pTemplate = owner; }
    unsigned int GetBaseFrequency() const { return m_uiBaseFrequency; }
    bool IsStarted() const { return m_bStarted; }
    bool IsFading() const { return m_bFading; }
    bool IsCategoryStopped() const { return m_bCategoryStopped; }
    // While its category is disabled a playing instance stops now, marked as stopped by
    // its category: it comes back only when its owner updates it with the category on
    // again, so a sound nobody updates any more stays silent.
    void HoldForCategory();
    unsigned int GetLastElapsed() const { return m_uiLastElapsed; }
    float GetAttenuator() const { return m_fAttenuator; }

    // What a template gives its new instance: the wave, whose engine sound is initialised
    // from the bank or, failing that, from the wave's own file; the attenuator.
    void Bind(SWaveInfo* wave, float attenuator);

protected:
    // The instance's engine sound is a new one of classId.
    CQW_Sound(int32_t kind, unsigned int classId);
    // The category stop and restart shared by both kinds.
    void ApplyCategory();

    int32_t m_iKind;
    float m_fGain;
    float m_fFrequency;
    float m_fPriority;
    float m_fPriorityCopy;
    unsigned int m_uiLastElapsed;
    bool m_bFading;
    unsigned int m_uiFadeDuration;
    unsigned int m_uiFadeElapsed;
    float m_fFadeStart;
    float m_fFadeTarget;
    int32_t m_iCategory;
    SWaveInfo* m_pWaveInfo;
    NOX::ISound* m_pSound;
    CQW_SoundTemplate* m_pTemplate;
    bool m_bCategoryStopped;
    bool m_bStarted;
    float m_fAttenuator;
    unsigned int m_uiBaseFrequency;

private:
    CQW_Sound(const CQW_Sound&) = delete;
    CQW_Sound& operator=(const CQW_Sound&) = delete;
};

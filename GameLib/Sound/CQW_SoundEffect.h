// A sound effect described by an XML script: up to ten sounds of one sound library that
// fade in and out together and, while the effect is on, a ducking of the ENGINE, SFX,
// ENVIRONMENT and MUSIC categories towards the script's attenuators, with a reverb preset
// and a send gain. An intensity from outside drives it (DoEffect) and the frame advances
// its fades (Process). The talents' effects derive from it.
//
// The sounds are instances of the library's templates and go back with the library, which
// the effect holds one reference of from its loading to its destruction.
#pragma once
#include <cstdint>
#include <string>

class CQW_AbsXmlDoc;
class CQW_AbsXmlElement;
class CQW_Mixer;
class CQW_Sound;
class CQW_SoundLib;

class CQW_SoundEffect {
public:
    static constexpr int kNumSlots = 10;
    static constexpr int kScriptNameSize = 128;
    // A library name in a script has at most this many characters.
    static constexpr int kMaxLibraryName = 139;
    // Ducking and sound states.
    enum EState : int32_t {
        eIdle = 0,
        eFadingIn = 1,
        eOn = 2,
        eFadingOut = 3,
        eEnded = 4,
        eSuspended = 5,
    };

    // A step in seconds as the effect's time: 1000 |seconds| truncated to whole
    // milliseconds; a step that is not a number counts as 0, one beyond 32 bits as the most.
    static int32_t WholeMilliseconds(float seconds);

    CQW_SoundEffect();
    // Forgets the sounds and gives the library back (the sounds go with it).
    virtual ~CQW_SoundEffect();

    // Opens and parses the script; false when it cannot be read (nothing kept then) or
    // when its name does not fit. The flag changes nothing.
    virtual bool Open(const char* scriptName, bool flag);
    // Reads the open script's settings; at its File element the library is made and the
    // enabled slots take their sounds. False without a document or when the library
    // cannot be made (the reading stops there).
    virtual bool Load(bool flag);
    // Closes the document: false when none was open.
    virtual bool Close();
    virtual void DoEffect(float intensity);
    // Ends the effect at once: the sounds silent and stopped, and the mix restored when
    // this effect's ducking had started and not yet ended.
    virtual void StopEffect();
    // Advances the fades by elapsed milliseconds and updates the sounds.
    virtual void Process(int32_t elapsedMs);
    // Fades the sounds out at once, restores the mix as StopEffect does, both states idle.
    virtual void Reset();
    // Parks the effect (its sounds silent but running) or brings back the states it had
    // before it was first parked; bringing back an effect that is not parked does nothing.
    virtual void Suspend(bool on);
    virtual bool IsSuspended() const { return m_iDuckState == eSuspended; }
    virtual const char* GetScriptName() const { return m_szScriptName; }
    // The script's settings and sounds of source into destination (its own instances of
    // the same samples, one more reference of the same library).
    virtual void Copy(CQW_SoundEffect* destination, const CQW_SoundEffect* source);
    // A new plain effect with this one's settings; null without memory.
    virtual CQW_SoundEffect* Clone();

    int32_t GetDuckState() const { return m_iDuckState; }
    int32_t GetSoundState() const { return m_iSoundState; }
    int32_t GetDuckTimer() const { return m_iDuckTimer; }
    int32_t GetSoundTimer() const { return m_iSoundTimer; }
    CQW_SoundLib* GetSoundLib() const { return m_poSoundLib; }
    CQW_Sound* GetSound(int slot) const { return slot >= 0 && slot < kNumSlots ? m_apSounds[slot] : nullptr; }
    bool IsEnabled(int slot) const { return slot >= 0 && slot < kNumSlots && m_abEnabled[slot]; }
    bool IsAttached() const { return m_bAttached; }
    void SetAttached(bool attached) { m_bAttached = attached; }
    // The category volume saved at construction for ENGINE, SFX, ENVIRONMENT or MUSIC
    // (by mixer index); 0.0 for any other category.
    float GetSavedVolume(int32_t category) const;

    float fActivationSoil;
    float fDeActivationSoil;
    int32_t iFadeInTime;
    int32_t iFadeOutTime;
    int32_t iFadeInTimeEffect;
    int32_t iFadeOutTimeEffect;
    float fEngineAttenuator;
    float fSfxAttenuator;
    float fEnvironmentAttenuator;
    float fMusicAttenuator;
    int32_t iReverbPreset;
    float fReverbSendGain;

protected:
    static constexpr int kNumDucked = 4;

    // The ducked categories at fraction r of the way from full ducking (0) to their saved
    // volumes (1).
    void DuckAt(float r);
    // Every ducked category back at its saved volume; the saved reverb preset and send gain.
    void RestoreMix();
    // The sound of every enabled slot silent and stopped.
    void SilenceEnabled();
    // The sounds a talent's effect keeps: each enabled slot's non-positional sound is set
    // looping in the EFFECTS category; the first positional one is handed back, which
    // ends the pass. Returns the slot of the second sound kept, or -1.
    int KeepLoopingEffects();
    // A setting every effect script has: false for a tag that is none of them.
    bool ReadSetting(CQW_AbsXmlElement* element, const std::string& tag);
    // The ducking started and has not ended (also while parked by Suspend).
    bool IsDucking() const;
    void ForgetSounds();
    void ReleaseLibrary();

    int32_t m_iDuckState;
    int32_t m_iSavedDuckState;
    int32_t m_iSoundState;
    int32_t m_iSavedSoundState;
    float m_afSavedVolumes[kNumDucked];  // ENGINE, SFX, ENVIRONMENT, MUSIC
    int32_t m_iDuckTimer;
    int32_t m_iSoundTimer;
    CQW_SoundLib* m_poSoundLib;
    CQW_Sound* m_apSounds[kNumSlots];  // not owned: the library's templates hold them
    bool m_abEnabled[kNumSlots];
    char m_szScriptName[kScriptNameSize];
    bool m_bAttached;
    int32_t m_iSavedReverbPreset;
    float m_fSavedSendGain;
    float m_fLastIntensity;
    CQW_AbsXmlDoc* m_poDoc;
    CQW_AbsXmlElement* m_poRoot;

private:
    CQW_SoundEffect(const CQW_SoundEffect&) = delete;
    CQW_SoundEffect& operator=(const CQW_SoundEffect&) = delete;
};

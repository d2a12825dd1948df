// A car's nitro-boost sound ("sfx\NitroSound.xml"): a positional loop whose gain and
// frequency follow the nitro amount asked for in the frame (the computer driver asks 1.0
// in the frames its behaviour fires a backfire, else 0.0) and the car's speed, with
// one-shots when it comes on and goes off. While it sounds (the amount applied last is
// above 0) the car's engine sounds step back by fEngineAttenuator.
//
// The three sounds are instances of the script's library, which the nitro sound holds one
// reference of from its loading to its destruction.
#pragma once
#include <cstdint>

#include "Core/GVector3.h"

class CQW_AbsXmlDoc;
class CQW_Sound;
class CQW_SoundLib;

class CQW_NitroSound {
public:
    static const char* const kScript;  // "sfx\NitroSound.xml"
    static constexpr int kScriptNameSize = 128;
    static constexpr int kMaxLibraryName = 139;
    // Distances of the three sounds.
    static constexpr float kMaxDist = 50.0f;
    static constexpr float kMinDist = 1.0f;
    // Hertz added to the main sound's frequency.
    static constexpr float kFrequencyOffset = 200.0f;

    CQW_NitroSound();
    // Forgets the three sounds and gives the library back (the sounds go with it).
    ~CQW_NitroSound();
    CQW_NitroSound(const CQW_NitroSound&) = delete;
    CQW_NitroSound& operator=(const CQW_NitroSound&) = delete;

    // Opens and parses the script; false when it cannot be read (nothing kept then) or when
    // its name does not fit. The flag changes nothing.
    bool Open(const char* scriptName, bool flag);
    // Open, then the script's settings; at its File element the library is made and the
    // main, on and off sounds take their samples (positional ones only). False when the
    // script cannot be read or the library cannot be made. The document is closed.
    bool Load(const char* scriptName, bool flag);
    // One frame: the requested amount applied to the main sound's gain and frequency (and
    // the car's speed with bUseSpeed), the on or off one-shot when the nitro comes on or
    // goes off, the sounds placed at the car. The engine speed is not used. Nothing
    // happens without a main sound.
    void Process(float speed, float engineSpeed, const NOX::GVector3& position, const NOX::GVector3& velocity);
    // The script's settings, amounts and sounds of source into destination (its own
    // instances of the same samples, one more reference of the same library).
    static void Copy(CQW_NitroSound* destination, const CQW_NitroSound* source);

    // The amount wanted for this frame; the frame applies it and clears it.
    void SetAmount(float amount) { m_fRequestedAmount = amount; }
    float GetRequestedAmount() const { return m_fRequestedAmount; }
    // The amount the last frame applied.
    float GetCurrentAmount() const { return m_fCurrentAmount; }
    // The looping sound, and the one-shots (null when the script gave none).
    CQW_Sound* GetMainSound() const { return m_poMain; }
    CQW_Sound* GetOnSound() const { return m_poOn; }
    CQW_Sound* GetOffSound() const { return m_poOff; }
    CQW_SoundLib* GetSoundLib() const { return m_poSoundLib; }
    const char* GetScriptName() const { return m_szScriptName; }

    // Car speeds (m/s) over which the frequency and the gain rise, the frequency factors
    // (of the sample's own rate) and gains at the bottom and the top of their ranges.
    float fMinSpeedFreq;
    float fMaxSpeedFreq;
    float fMinSpeedGain;
    float fMaxSpeedGain;
    float fMinFreq;
    float fMaxFreq;
    float fMinGain;
    float fMaxGain;
    bool bUseSpeed;
    // Factor on the engine sounds while the nitro sounds.
    float fEngineAttenuator;

private:
    // Reads the open script; false when the library cannot be made.
    bool ReadSettings();
    void ForgetSounds();
    void ReleaseLibrary();

    CQW_SoundLib* m_poSoundLib;
    CQW_Sound* m_poMain;  // not owned: the library's templates hold them
    CQW_Sound* m_poOn;
    CQW_Sound* m_poOff;
    char m_szScriptName[kScriptNameSize];
    CQW_AbsXmlDoc* m_poDoc;
    float m_fRequestedAmount;
    float m_fCurrentAmount;
};

// A car's nitro-boost sound: a positional loop whose level follows the nitro amount
// asked for in the frame (the computer driver asks 1.0 in the frames its behaviour fires
// a backfire, else 0.0) and the car's speed, with one-shots when it comes on and goes
// off. The engine sounds read the amount applied last to step back while it sounds. Its
// script, its sounds and its frame come with the race sounds.
#pragma once

class CQW_Sound;

class CQW_NitroSound {
public:
    CQW_NitroSound();

    // The amount wanted for this frame; the sound's frame applies it.
    void SetAmount(float amount) { m_fRequestedAmount = amount; }
    float GetRequestedAmount() const { return m_fRequestedAmount; }
    // The amount the last frame applied.
    float GetCurrentAmount() const { return m_fCurrentAmount; }
    // The looping sound (null until the script gave one).
    CQW_Sound* GetMainSound() const { return m_poMain; }
    void SetMainSound(CQW_Sound* sound) { m_poMain = sound; }

private:
    CQW_Sound* m_poMain;  // not owned: its library's
    float m_fRequestedAmount;
    float m_fCurrentAmount;
};

// The audio library's table of sound categories. Every sound instance and music stream
// carries a category index; the category decides whether it may play at all and scales
// its volume by current volume x volume x base volume. The records are read and written
// in place by their users (options, presets, the race's sound configuration); a writer of
// a volume honours the hold flag through SetVolume.
#pragma once
#include <cstdint>

#include "Engine/Sound/SAudioParams.h"

class CQW_Mixer {
public:
    static constexpr int32_t kKind = 0;
    static constexpr int kNumCategories = 10;
    // The named categories; 6 to 9 have no name.
    enum ECategory : int32_t {
        eCat_Music = 0,
        eCat_Sfx = 1,
        eCat_Menu = 2,
        eCat_Environment = 3,
        eCat_Engine = 4,
        eCat_Effects = 5,
    };

    struct SCategory {
        float fCurrentVolume = 1.0f;  // the level in force: fades and effects move it
        bool bEnabled = true;
        float fVolume = 1.0f;         // the level options and presets set
        float fBaseVolume = 1.0f;
        bool bHold = false;           // while set, SetVolume leaves the three volumes alone

        // current x volume x base.
        float Gain() const { return fCurrentVolume * fVolume * fBaseVolume; }
        // A writer's new level: unless held, the volume becomes v and the current volume
        // comes down to v when it is above it.
        void SetVolume(float v);
    };

    CQW_Mixer();
    virtual ~CQW_Mixer();
    virtual int32_t GetKind() const { return m_iKind; }

    // The record of a category; an index outside 0 to 9 gives category 0, so that a
    // number from data can never reach past the table.
    SCategory& GetCategory(int32_t index);
    const SCategory& GetCategory(int32_t index) const;
    static bool IsValidCategory(int32_t index) { return index >= 0 && index < kNumCategories; }
    // The category of a name ("MUSIC", "SFX", "MENU", "ENVIRONMENT", "ENGINE", "EFFECTS",
    // any letter case); 0 for any other name.
    static int32_t CategoryByName(const char* name);

    // The gate over every category: while closed no sound instance starts (those playing
    // play on). The replay viewer closes it while the race goes back to its start, so that
    // nothing the restart does is heard.
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    bool IsEnabled() const { return m_bEnabled; }
    // A sound of the category may start: the gate open and the category enabled.
    bool MayStart(int32_t category) const { return m_bEnabled && GetCategory(category).bEnabled; }

    void SetSendGain(float gain);
    float GetSendGain() const { return m_fSendGain; }
    // No reverb on this console: the environment is kept (the race restores the one in
    // force after a silence) but drives nothing.
    void SetEnvironment(int environment);
    int GetEnvironment() const { return m_iEnvironment; }
    // Passes the player's speaker setting to the audio device (nothing when audio failed).
    void SetSpeakerConfig(NOX::eAudioSpeakerConfig config);

    SCategory m_aCategories[kNumCategories];

private:
    int32_t m_iKind;
    float m_fSendGain;
    bool m_bEnabled;
    int m_iEnvironment = 0;
};

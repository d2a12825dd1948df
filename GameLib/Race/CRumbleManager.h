// Controller rumble of the human cars: named effects, each a set of curves of motor
// intensity over a phase of 0 to 1, loaded from "Data\rumbleEffect.tml". A player plays
// up to three effects at once; every fixed step their curves are summed, capped at 0.8
// and handed to the input manager as the motor pattern of that player's controller.
//
// A timed effect fades linearly to 0 over its duration and then frees its slot; an
// endless one (negative duration) loops until it is stopped with a duration of 0.
#pragma once
#include <cstdint>
#include <cstring>
#include <map>

#include "Core/CGrowableArray.h"
#include "Core/GSTLAllocator.h"
#include "Core/GString.h"

namespace NOX {
class CInputManager;
}

// One curve of an effect: its 1-based place in the effect and its samples, evenly
// spaced over the phase 0 to 1.
struct sMotorParameters {
    int32_t m_iIndex = 0;
    NOX::CGrowableArray<float> m_afValues;
};

class CRumbleManager {
public:
    static constexpr int kMaxPlayers = 8;
    static constexpr int kSlotsPerPlayer = 3;
    static constexpr int kMaxEffects = 20;
    static constexpr int kBuiltInEffects = 7;
    static constexpr int kMaxNameLength = 31;
    // No pattern entry goes above this.
    static constexpr float kMaxIntensity = 0.8f;
    static const char* const kFileName;  // "Data\rumbleEffect.tml"
    // The effect names the game knows, by index (0: none).
    static const char* const s_apszEffectNames[kBuiltInEffects];

    struct SEffectInfo {
        int32_t m_iEffect = 0;
        int32_t m_bRandom = 0;  // the amplitude is scaled by a random factor (never set)
        int32_t m_aiReserved[3] = {0, 0, 0};
    };

    // One playing effect; free while m_iEffect is -1.
    struct SEffectPlaybackInfo {
        float m_fPhase = 0.0f;  // 1 to 2 timed, -1 to -2 endless, 0 free
        float m_fDuration = 0.0f;  // seconds left; negative for an endless effect
        float m_fInvDuration = 0.0f;
        float m_fIntensity = 0.0f;
        int32_t m_iEffect = -1;
        // The effect's name (selects its curves); names longer than the game's are cut.
        char m_sName[kMaxNameLength + 1] = {};
    };

    // Every slot free, every player enabled, nothing loaded.
    CRumbleManager();

    // Reads the effect file (XML: the root's children are effects with a "name", their
    // children curves, the curves' children samples with a "val"). False when the file
    // cannot be read or parsed: the manager then stays as it was.
    bool LoadXMLParameters(const NOX::GString& path);
    // Starts (duration > 0 timed, < 0 endless), refreshes or, with duration 0, stops the
    // player's effect of that name. Nothing for a null name, a disabled player or an
    // unloaded manager; a fourth effect is ignored.
    void RumbleEffect(const char* name, int player, float intensity, float duration, const void* = nullptr);
    // Advances the player's effects by dt seconds and sends the summed pattern with a
    // step of dt x 1000 ms (zeros when muted or when nothing plays).
    void UpdateFeedBack(NOX::CInputManager* input, int player, float dt, void* = nullptr);
    // The curve's value at phase x (clamped to 0..1), linear between samples; the last
    // sample at 1 and for a one-sample curve, 0 for an empty one. n is the sample count
    // (never read beyond the curve's own).
    static float lineval(float x, int n, const NOX::CGrowableArray<float>& values);

    // The effect index of a name (0 for a name the game does not know).
    int EffectIndex(const char* name) const;
    bool IsLoaded() const { return m_bLoaded; }
    unsigned int GetPatternSize() const { return m_uiPatternSize; }
    // The pattern of the last update.
    const NOX::CGrowableArray<float>& GetPattern() const { return m_afPattern; }
    const SEffectPlaybackInfo& GetSlot(int player, int slot) const { return m_aoPlayback[player][slot]; }
    // The curves of a loaded effect, or null.
    const NOX::CGrowableArray<sMotorParameters>* FindEffect(const char* name) const;

private:
    // The order of the maps (GString's: the shorter name first, then by signed bytes),
    // also against plain names, so that a look-up needs no string of its own.
    struct NameLess {
        using is_transparent = void;
        static int Compare(const char* a, int la, const char* b, int lb);
        bool operator()(const NOX::GString& a, const NOX::GString& b) const { return a < b; }
        bool operator()(const NOX::GString& a, const char* b) const {
            return Compare(a.c_str(), a.Length(), b, int(std::strlen(b))) < 0;
        }
        bool operator()(const char* a, const NOX::GString& b) const {
            return Compare(a, int(std::strlen(a)), b.c_str(), b.Length()) < 0;
        }
    };
    using CurveList = NOX::CGrowableArray<sMotorParameters>;
    using EffectMap = std::map<NOX::GString, CurveList, NameLess,
                               NOX::GSTLAllocator<std::pair<const NOX::GString, CurveList>>>;

    static void FreeSlot(SEffectPlaybackInfo& slot);
    bool IsValidPlayer(int player) const { return player >= 0 && player < kMaxPlayers; }

    EffectMap m_oEffects;
    SEffectInfo m_aoEffectInfo[kMaxEffects];
    SEffectPlaybackInfo m_aoPlayback[kMaxPlayers][kSlotsPerPlayer];
    bool m_abPlayerEnabled[kMaxPlayers];
    bool m_bEnabled;
    bool m_bMuted;
    bool m_bLoaded;
    uint32_t m_uiPatternSize;
    NOX::CGrowableArray<float> m_afPattern;
};

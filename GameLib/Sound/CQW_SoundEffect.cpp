/*
 * Plays a scripted set of samples while lowering four mixer categories and switching the reverb,
 * all driven by an intensity value. Ducking and sound are two state machines with their own timers
 * and fade times: DoEffect starts them or turns them towards their end, and Process moves the
 * fades on by elapsed time. Open must succeed before Load, which reads the settings and creates
 * the sounds. The saved volumes, reverb preset and send gain are the shared baseline that every
 * duck is computed from and that RestoreMix writes back.
 */
#include "GameLib/Sound/CQW_SoundEffect.h"

#include <strings.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Core/NoxNew.h"
#include "GameLib/Sound/RaceSounds.h"
#include "GameLib/Sound/SoundScriptXml.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Mixer.h"
#include "TonalLib/CQW_Sound.h"
#include "TonalLib/CQW_SoundLib.h"
#include "TonalLib/CQW_SoundTemplate.h"
#include "XMLLib/CQW_AbsXmlDoc.h"
#include "XMLLib/CQW_AbsXmlElement.h"

namespace {

// The mixer categories the effect ducks, in the order of its saved volumes.
constexpr int32_t kDucked[4] = {CQW_Mixer::eCat_Engine, CQW_Mixer::eCat_Sfx, CQW_Mixer::eCat_Environment,
                                CQW_Mixer::eCat_Music};

// Null when there is no audio manager, so each user of the result tests it first.
CQW_Mixer* Mixer() {
    CQW_AudioManager* manager = CQW_AudioManager::GetManager();
    return manager ? manager->GetMixer() : nullptr;
}

using SoundScriptXml::Attribute;
using SoundScriptXml::ToFloat;
using SoundScriptXml::ToInt;

// A timer advanced by elapsed milliseconds, held at the top of its range.
int32_t Advance(int32_t timer, int32_t elapsed) {
    // The sum is made in 64 bits because two large int32_t values would overflow before the
    // comparison could catch them.
    const int64_t sum = static_cast<int64_t>(timer) + elapsed;
    return sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
}

}  // namespace

// The sign is dropped and the fraction cut off: -0.25 seconds gives 250, and 0.0015 gives 1.
int32_t CQW_SoundEffect::WholeMilliseconds(float seconds) {
    const float ms = 1000.0f * std::fabs(seconds);
    // Only NaN differs from itself, and converting it to an integer would be undefined.
    if (!(ms == ms)) return 0;
    // INT32_MAX has no exact float value, so the test uses 2^31, the first value out of range;
    // infinity is caught here too.
    if (ms >= 2147483648.0f) return INT32_MAX;
    return static_cast<int32_t>(ms);
}

CQW_SoundEffect::CQW_SoundEffect()
    : fActivationSoil(0.0f),
      fDeActivationSoil(0.0f),
      iFadeInTime(0),
      iFadeOutTime(0),
      iFadeInTimeEffect(0),
      iFadeOutTimeEffect(0),
      fEngineAttenuator(0.5f),
      fSfxAttenuator(0.5f),
      fEnvironmentAttenuator(0.5f),
      fMusicAttenuator(0.5f),
      iReverbPreset(0),
      fReverbSendGain(1.0f),
      m_iDuckState(eIdle),
      m_iSavedDuckState(eIdle),
      m_iSoundState(eIdle),
      m_iSavedSoundState(eIdle),
      m_afSavedVolumes(),
      m_iDuckTimer(0),
      m_iSoundTimer(0),
      m_poSoundLib(nullptr),
      m_apSounds(),
      m_abEnabled(),
      m_szScriptName("InvalidName!"),
      m_bAttached(false),
      m_iSavedReverbPreset(0),
      m_fSavedSendGain(0.0f),
      m_fLastIntensity(0.0f),
      m_poDoc(nullptr),
      m_poRoot(nullptr) {
    // Without an audio manager there is no mix to duck: full volume stands in.
    const CQW_Mixer* mixer = Mixer();
    // The baseline is fVolume, while ducking writes fCurrentVolume, so an effect built during
    // another one's duck does not save the lowered level.
    for (int i = 0; i < kNumDucked; ++i) m_afSavedVolumes[i] = mixer ? mixer->GetCategory(kDucked[i]).fVolume : 1.0f;
}

CQW_SoundEffect::~CQW_SoundEffect() {
    Close();
    ForgetSounds();
    ReleaseLibrary();
}

// Clears the pointers without deleting the sounds, which come from the library's templates. It
// runs before ReleaseLibrary so that no slot still points into a library that has been given back.
void CQW_SoundEffect::ForgetSounds() {
    for (CQW_Sound*& sound : m_apSounds) sound = nullptr;
}

void CQW_SoundEffect::ReleaseLibrary() { RaceSounds::ReleaseLibrary(m_poSoundLib); }

// A category that is not ducked gives 0, the same as a saved volume of zero.
float CQW_SoundEffect::GetSavedVolume(int32_t category) const {
    for (int i = 0; i < kNumDucked; ++i) {
        if (kDucked[i] == category) return m_afSavedVolumes[i];
    }
    return 0.0f;
}

// ---- the script ---------------------------------------------------------------------

bool CQW_SoundEffect::Open(const char* scriptName, bool) {
    Close();
    m_poRoot = nullptr;
    // A name that would not fit with its terminator is refused rather than cut short. By now the
    // former document has already been closed.
    if (!scriptName || std::strlen(scriptName) >= sizeof m_szScriptName) return false;
    m_poDoc = SoundScriptXml::Open(scriptName);
    if (!m_poDoc) return false;
    // The name is stored only once the document is open, so a failed Open keeps the earlier one.
    std::memcpy(m_szScriptName, scriptName, std::strlen(scriptName) + 1);
    return true;
}

bool CQW_SoundEffect::Close() {
    m_poRoot = nullptr;
    return SoundScriptXml::Close(m_poDoc);
}

namespace {

// Member pointers let one loop in ReadSetting serve every setting of a type; a new setting needs
// only a new row.
struct SFloatKey {
    const char* key;
    float CQW_SoundEffect::*field;
};
struct SIntKey {
    const char* key;
    int32_t CQW_SoundEffect::*field;
};
const SFloatKey kFloatKeys[] = {
    {"fActivationSoil", &CQW_SoundEffect::fActivationSoil},
    {"fDeActivationSoil", &CQW_SoundEffect::fDeActivationSoil},
    {"fEngineAttenuator", &CQW_SoundEffect::fEngineAttenuator},
    {"fSfxAttenuator", &CQW_SoundEffect::fSfxAttenuator},
    {"fEnvironmentAttenuator", &CQW_SoundEffect::fEnvironmentAttenuator},
    {"fMusicAttenuator", &CQW_SoundEffect::fMusicAttenuator},
    {"fReverbSendGain", &CQW_SoundEffect::fReverbSendGain},
};
const SIntKey kIntKeys[] = {
    {"iFadeInTime", &CQW_SoundEffect::iFadeInTime},
    {"iFadeOutTime", &CQW_SoundEffect::iFadeOutTime},
    {"iFadeInTimeEffect", &CQW_SoundEffect::iFadeInTimeEffect},
    {"iFadeOutTimeEffect", &CQW_SoundEffect::iFadeOutTimeEffect},
    {"iReverbPreset", &CQW_SoundEffect::iReverbPreset},
};

}  // namespace

// True means the tag was recognised, not that a value was stored: a missing value keeps the field
// as it was, and a sample index out of range is ignored.
bool CQW_SoundEffect::ReadSetting(CQW_AbsXmlElement* element, const std::string& tag) {
    for (const SFloatKey& k : kFloatKeys) {
        if (strcasecmp(tag.c_str(), k.key) != 0) continue;
        const std::string value = Attribute(element, "value");
        if (!value.empty()) this->*k.field = ToFloat(value);
        return true;
    }
    for (const SIntKey& k : kIntKeys) {
        if (strcasecmp(tag.c_str(), k.key) != 0) continue;
        const std::string value = Attribute(element, "value");
        if (!value.empty()) this->*k.field = ToInt(value);
        return true;
    }
    if (strcasecmp(tag.c_str(), "iSample") == 0) {
        const std::string value = Attribute(element, "index");
        // A missing index becomes -1, which the range test below rejects; otherwise it could be
        // taken for slot 0.
        const int32_t slot = value.empty() ? -1 : ToInt(value);
        if (slot >= 0 && slot < kNumSlots) m_abEnabled[slot] = true;
        return true;
    }
    return false;
}

bool CQW_SoundEffect::Load(bool) {
    if (!m_poDoc) return false;
    m_poRoot = m_poDoc->m_poRoot;
    // Elements take effect in document order, and File creates sounds only for slots enabled so
    // far. An iSample for slot 2 placed after File therefore leaves that slot enabled but without
    // a sound.
    for (CQW_AbsXmlElement* e = m_poRoot ? m_poRoot->GetFirstChild() : nullptr; e; e = e->m_poNextSibling) {
        const std::string tag = SoundScriptXml::Tag(e);
        // ReadSetting stores the value as part of this condition, so only tags it does not know
        // are compared with "File".
        if (tag.empty() || ReadSetting(e, tag) || strcasecmp(tag.c_str(), "File") != 0) continue;
        // A second File replaces the first library rather than keeping two references.
        ForgetSounds();
        ReleaseLibrary();
        const std::string name = Attribute(e, "name");
        CQW_AudioManager* manager = CQW_AudioManager::GetManager();
        // On failure the settings read before this element stay in place.
        if (name.size() > static_cast<size_t>(kMaxLibraryName) || !manager) return false;
        m_poSoundLib = manager->CreateSoundLib(name.c_str(), true, false);
        if (!m_poSoundLib) return false;
        const int count = m_poSoundLib->GetSoundsNumber();
        // A slot number is also the template's index in the library; templates from kNumSlots
        // upwards are not used.
        for (int j = 0; j < count && j < kNumSlots; ++j) {
            if (!m_abEnabled[j]) continue;
            CQW_SoundTemplate* owner = m_poSoundLib->GetSoundTemplate(static_cast<unsigned int>(j));
            m_apSounds[j] = owner ? owner->GetSoundInstance() : nullptr;
            if (m_apSounds[j]) m_apSounds[j]->SetPriority(1.0f);
        }
    }
    return true;
}

// Makes the enabled 2D sounds loop in the effects category and returns the slot of the second one
// kept. With 2D sounds in slots 0, 2 and 3 the result is 2; with fewer than two kept, or no
// library, it is -1.
int CQW_SoundEffect::KeepLoopingEffects() {
    if (!m_poSoundLib) return -1;
    const int count = m_poSoundLib->GetSoundsNumber();
    int kept = 0;
    int second = -1;
    for (int j = 0; j < count && j < kNumSlots; ++j) {
        CQW_Sound* sound = m_abEnabled[j] ? m_apSounds[j] : nullptr;
        if (!sound) continue;
        // The first sound of another kind is deleted through its template and ends the pass, so
        // the slots after it are left untouched.
        if (sound->GetKind() != CQW_Sound::eKind_Sound2D) {
            if (CQW_SoundTemplate* owner = sound->GetTemplate()) owner->DeleteSound(sound);
            m_apSounds[j] = nullptr;
            break;
        }
        sound->SetLooping(true);
        sound->SetCategory(CQW_Mixer::eCat_Effects);
        if (++kept == 2) second = j;
    }
    return second;
}

// ---- driving the effect ---------------------------------------------------------------

void CQW_SoundEffect::DuckAt(float r) {
    CQW_Mixer* mixer = Mixer();
    if (!mixer) return;
    // The order must match kDucked and m_afSavedVolumes, since one index reads all three.
    const float attenuators[kNumDucked] = {fEngineAttenuator, fSfxAttenuator, fEnvironmentAttenuator,
                                           fMusicAttenuator};
    for (int i = 0; i < kNumDucked; ++i) {
        CQW_Mixer::SCategory& category = mixer->GetCategory(kDucked[i]);
        // At r = 1 the category has its saved volume, at r = 0 the saved volume times the
        // attenuator. With 0.8 saved, an attenuator of 0.5 and r = 0.25, the factor is 0.625 and
        // the volume 0.5. A held category is left alone.
        if (!category.bHold)
            category.fCurrentVolume = m_afSavedVolumes[i] * (attenuators[i] + (1.0f - attenuators[i]) * r);
    }
}

// The preset and send gain are written back too, and these are captured only when DoEffect starts
// a duck. StopEffect and Reset therefore ask IsDucking before calling this.
void CQW_SoundEffect::RestoreMix() {
    CQW_Mixer* mixer = Mixer();
    if (!mixer) return;
    for (int i = 0; i < kNumDucked; ++i) {
        CQW_Mixer::SCategory& category = mixer->GetCategory(kDucked[i]);
        if (!category.bHold) category.fCurrentVolume = m_afSavedVolumes[i];
    }
    mixer->SetEnvironment(m_iSavedReverbPreset);
    mixer->SetSendGain(m_fSavedSendGain);
}

// The sounds are stopped but stay in their slots, so DoEffect can play them again.
void CQW_SoundEffect::SilenceEnabled() {
    for (int j = 0; j < kNumSlots; ++j) {
        CQW_Sound* sound = m_abEnabled[j] ? m_apSounds[j] : nullptr;
        if (!sound) continue;
        sound->SetGain(0.0f, false);
        if (sound->IsPlaying()) sound->Stop();
    }
}

void CQW_SoundEffect::DoEffect(float x) {
    if (m_iDuckState == eSuspended) return;
    // The activation level matters only for starting: once the effect runs, a lower intensity
    // passes through to the turning test below.
    if ((m_iDuckState == eIdle || m_iDuckState == eEnded) && x < fActivationSoil) return;
    CQW_Mixer* mixer = Mixer();
    // Ducking starts only from idle in both halves, the state to which StopEffect and Reset return
    // them.
    if (m_iDuckState == eIdle && m_iSoundState == eIdle) {
        if (iFadeInTimeEffect > 0) {
            m_iDuckState = eFadingIn;
            m_iDuckTimer = 0;
        } else {
            m_iDuckState = eOn;
        }
        if (mixer) {
            // Both values must be read before SetEnvironment replaces the preset, or RestoreMix
            // would bring back the effect's own reverb.
            m_iSavedReverbPreset = mixer->GetEnvironment();
            m_fSavedSendGain = mixer->GetSendGain();
            mixer->SetEnvironment(iReverbPreset);
        }
    }
    if (m_iSoundState == eIdle || m_iSoundState == eEnded) {
        if (iFadeInTime > 0) {
            m_iSoundState = eFadingIn;
            m_iSoundTimer = 0;
        } else {
            m_iSoundState = eOn;
        }
    } else if ((m_iDuckState == eFadingIn || m_iDuckState == eOn) && x < fDeActivationSoil && x < m_fLastIntensity) {
        // The effect turns only when the intensity is below fDeActivationSoil and also falling.
        // With a level of 0.3 and a last value of 0.25, another 0.25 changes nothing, while 0.2
        // starts the end.
        if (iFadeOutTimeEffect > 0) {
            m_iDuckState = eFadingOut;
            m_iDuckTimer = 0;
        } else {
            m_iDuckState = eEnded;
            RestoreMix();
        }
        // Sound and ducking choose between a fade and an immediate end separately, so one can
        // finish while the other is still fading.
        if (iFadeOutTime > 0) {
            m_iSoundState = eFadingOut;
            m_iSoundTimer = 0;
        } else {
            m_iSoundState = eEnded;
            SilenceEnabled();
        }
    }
    // Ducking without a fade follows the intensity.
    if (m_iDuckState == eOn && iFadeInTimeEffect == 0 && mixer) {
        const float attenuators[kNumDucked] = {fEngineAttenuator, fSfxAttenuator, fEnvironmentAttenuator,
                                               fMusicAttenuator};
        for (int i = 0; i < kNumDucked; ++i) {
            CQW_Mixer::SCategory& category = mixer->GetCategory(kDucked[i]);
            // Here the depth grows with x: 0.8 saved, an attenuator of 0.5 and x = 0.4 give 0.8 *
            // 0.8 = 0.64. At x = 1 this equals DuckAt(0).
            if (!category.bHold) category.fCurrentVolume = m_afSavedVolumes[i] * (1.0f - (1.0f - attenuators[i]) * x);
        }
        mixer->SetSendGain(x * fReverbSendGain);
    }
    for (int j = 0; j < kNumSlots; ++j) {
        CQW_Sound* sound = m_abEnabled[j] ? m_apSounds[j] : nullptr;
        if (!sound) continue;
        // With a fade-in time set, the gain is left to Process, which would otherwise compete with
        // the intensity.
        if (m_iSoundState == eOn && iFadeInTime == 0) sound->SetGain(x, false);
        // A sample that has run out is started again by the next call that gets this far.
        if (!sound->IsPlaying()) sound->Play();
    }
    // Stored last, because the falling test above needs the value from the previous call.
    m_fLastIntensity = x;
}

// Without a library nothing advances, not even a fade of the ducking.
void CQW_SoundEffect::Process(int32_t elapsedMs) {
    if (!m_poSoundLib) return;
    // A negative step counts as zero, which keeps the timers from running backwards and makes the
    // unsigned cast at the end harmless.
    const int32_t elapsed = elapsedMs < 0 ? 0 : elapsedMs;
    CQW_Mixer* mixer = Mixer();
    auto playingEnabled = [this](auto apply) {
        for (int j = 0; j < kNumSlots; ++j) {
            CQW_Sound* sound = m_abEnabled[j] ? m_apSounds[j] : nullptr;
            if (sound && sound->IsPlaying()) apply(sound);
        }
    };
    if (m_iDuckState == eFadingIn) {
        m_iDuckTimer = Advance(m_iDuckTimer, elapsed);
        if (m_iDuckTimer >= iFadeInTimeEffect) {
            DuckAt(0.0f);
            m_iDuckTimer = 0;
            m_iDuckState = eOn;
        } else {
            // r falls from 1 to 0: 100 ms into a 400 ms fade it is 0.75, so the send gain is a
            // quarter of fReverbSendGain. A fade time of zero has already met the test above and
            // never becomes a divisor.
            const float r = static_cast<float>(iFadeInTimeEffect - m_iDuckTimer) / static_cast<float>(iFadeInTimeEffect);
            if (mixer) mixer->SetSendGain((1.0f - r) * fReverbSendGain);
            DuckAt(r);
        }
    }
    if (m_iSoundState == eFadingIn) {
        m_iSoundTimer = Advance(m_iSoundTimer, elapsed);
        if (m_iSoundTimer >= iFadeInTime) {
            m_iSoundState = eOn;
            m_iSoundTimer = 0;
            playingEnabled([](CQW_Sound* s) { s->SetGain(1.0f, false); });
        } else {
            // The gain rises in step with time: 50 ms into a 200 ms fade gives 0.25.
            const float gain = static_cast<float>(m_iSoundTimer) / static_cast<float>(iFadeInTime);
            playingEnabled([gain](CQW_Sound* s) { s->SetGain(gain, false); });
        }
    }
    if (m_iDuckState == eFadingOut) {
        m_iDuckTimer = Advance(m_iDuckTimer, elapsed);
        if (m_iDuckTimer >= iFadeOutTimeEffect) {
            m_iDuckState = eEnded;
            m_iDuckTimer = 0;
            // RestoreMix ends the fade instead of DuckAt(1), because the reverb preset and send
            // gain must return as well as the volumes.
            RestoreMix();
        } else {
            // r now rises from 0 to 1, so the same DuckAt leads the volumes from full ducking back
            // to the saved level.
            const float r = static_cast<float>(m_iDuckTimer) / static_cast<float>(iFadeOutTimeEffect);
            DuckAt(r);
            if (mixer) mixer->SetSendGain((1.0f - r) * fReverbSendGain);
        }
    }
    if (m_iSoundState == eFadingOut) {
        m_iSoundTimer = Advance(m_iSoundTimer, elapsed);
        if (m_iSoundTimer >= iFadeOutTime) {
            // The timer keeps its value here; DoEffect sets it to zero before the next fade.
            m_iSoundState = eEnded;
            SilenceEnabled();
        } else {
            const float gain = 1.0f - static_cast<float>(m_iSoundTimer) / static_cast<float>(iFadeOutTime);
            playingEnabled([gain](CQW_Sound* s) { s->SetGain(gain, false); });
        }
    }
    // A fade-in that finished earlier in this pass already reaches this branch, since the state
    // was changed above.
    if (m_iDuckState == eOn) {
        if (mixer) mixer->SetSendGain(m_fSavedSendGain);
        DuckAt(0.0f);
    }
    // Without a fade-in time the gain is the intensity set by DoEffect, and writing 1 here would
    // override it.
    if (m_iSoundState == eOn && iFadeInTime != 0) playingEnabled([](CQW_Sound* s) { s->SetGain(1.0f, false); });
    // Runs after the state steps so that the update sees the gains set in this pass. It covers
    // every sound present, playing or not.
    for (CQW_Sound* sound : m_apSounds) {
        if (sound) sound->UpdateProperties(static_cast<unsigned int>(elapsed), false);
    }
}

// A suspended effect is judged by the state it was parked in, because its duck is still in the
// mix. eEnded does not count: the mix was restored on entering it.
bool CQW_SoundEffect::IsDucking() const {
    const int32_t state = m_iDuckState == eSuspended ? m_iSavedDuckState : m_iDuckState;
    return state == eFadingIn || state == eOn || state == eFadingOut;
}

void CQW_SoundEffect::StopEffect() {
    // Only a ducking of this effect's own is undone: an effect that never ducked (the
    // rewind talent resets its effect at every car's start) holds no mix worth writing.
    if (IsDucking()) RestoreMix();
    // The states are cleared only after IsDucking has read them; in the other order the mix would
    // never be restored.
    m_iDuckState = eIdle;
    m_iSoundState = eIdle;
    SilenceEnabled();
}

// Unlike StopEffect, this fades every sound present rather than stopping the enabled ones, and it
// also clears the parked states.
void CQW_SoundEffect::Reset() {
    if (m_poSoundLib) {
        for (CQW_Sound* sound : m_apSounds) {
            if (sound) sound->Fade(0, 0.0f);
        }
    }
    if (IsDucking()) RestoreMix();
    m_iDuckState = m_iSoundState = eIdle;
    m_iSavedDuckState = m_iSavedSoundState = eIdle;
}

void CQW_SoundEffect::Suspend(bool on) {
    // The paused race asks for the effect back on every pass, and a higher talent may
    // park it twice: only a parked effect takes its states back, and parking keeps the
    // states it had before the first time.
    if (!on) {
        if (m_iDuckState != eSuspended) return;
        m_iDuckState = m_iSavedDuckState;
        m_iSoundState = m_iSavedSoundState;
        return;
    }
    if (m_iDuckState != eSuspended) {
        m_iSavedDuckState = m_iDuckState;
        m_iSavedSoundState = m_iSoundState;
    }
    // Timers and mix are not touched, so a fade goes on from the same point after resuming. In
    // this state DoEffect returns at once and Process runs no fade.
    m_iDuckState = m_iSoundState = eSuspended;
    for (CQW_Sound* sound : m_apSounds) {
        // The sounds keep playing at zero gain; after resuming, Process or DoEffect sets the gain
        // again.
        if (sound && sound->IsPlaying()) sound->SetGain(0.0f, false);
    }
}

// ---- copies ---------------------------------------------------------------------------

void CQW_SoundEffect::Copy(CQW_SoundEffect* destination, const CQW_SoundEffect* source) {
    // Copying onto itself would release the library whose name is needed further down.
    if (!destination || !source || destination == source) return;
    destination->fActivationSoil = source->fActivationSoil;
    destination->fDeActivationSoil = source->fDeActivationSoil;
    destination->iFadeInTime = source->iFadeInTime;
    destination->iFadeOutTime = source->iFadeOutTime;
    destination->iFadeInTimeEffect = source->iFadeInTimeEffect;
    destination->iFadeOutTimeEffect = source->iFadeOutTimeEffect;
    destination->fEngineAttenuator = source->fEngineAttenuator;
    destination->fSfxAttenuator = source->fSfxAttenuator;
    destination->fEnvironmentAttenuator = source->fEnvironmentAttenuator;
    destination->fMusicAttenuator = source->fMusicAttenuator;
    for (int i = 0; i < kNumDucked; ++i) destination->m_afSavedVolumes[i] = source->m_afSavedVolumes[i];
    // The timers are copied but the states are not, so a new clone stays idle until its own
    // DoEffect.
    destination->m_iDuckTimer = source->m_iDuckTimer;
    destination->m_iSoundTimer = source->m_iSoundTimer;
    std::memcpy(destination->m_szScriptName, source->m_szScriptName, sizeof m_szScriptName);
    // The destination's own sounds and library go back before it shares the source's.
    destination->ForgetSounds();
    destination->ReleaseLibrary();
    CQW_AudioManager* manager = CQW_AudioManager::GetManager();
    const char* name = source->m_poSoundLib ? source->m_poSoundLib->GetName() : nullptr;
    // The library is requested again by name instead of copying the pointer, because each effect
    // gives its own back through ReleaseLibrary.
    if (manager && name) destination->m_poSoundLib = manager->CreateSoundLib(name, true, false);
    for (int j = 0; j < kNumSlots; ++j) {
        destination->m_abEnabled[j] = source->m_abEnabled[j];
        const CQW_Sound* from = source->m_apSounds[j];
        CQW_SoundTemplate* owner = from && destination->m_poSoundLib ? from->GetTemplate() : nullptr;
        // Each slot gets a new instance from the same template, so gain and playback of the two
        // effects stay independent. Without a source sound or a library the slot becomes null.
        CQW_Sound* copy = owner ? owner->GetSoundInstance() : nullptr;
        if (copy) copy->SetLooping(from->IsLooping());
        destination->m_apSounds[j] = copy;
    }
}

// Returns null if the allocation fails; otherwise the copy has its own sounds.
CQW_SoundEffect* CQW_SoundEffect::Clone() {
    CQW_SoundEffect* copy = NOX_NEW CQW_SoundEffect();
    if (copy) Copy(copy, this);
    return copy;
}

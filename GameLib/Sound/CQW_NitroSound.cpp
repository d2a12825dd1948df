/*
 * Turns a nitro amount requested per frame into a looping sound with one-shots at its start and
 * end. Load opens the script, reads settings and samples, and closes the document again; SetAmount
 * then has to come before each Process, which applies the request and clears it. The three sound
 * pointers borrow from the library, so they are dropped whenever its reference is released: in the
 * destructor, in Copy and at a File element. The amount of the last applied frame is what tells a
 * start or an end from a steady state.
 */
#include "GameLib/Sound/CQW_NitroSound.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "GameLib/Sound/RaceSounds.h"
#include "GameLib/Sound/SoundScriptXml.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Sound3D.h"
#include "TonalLib/CQW_SoundLib.h"
#include "XMLLib/CQW_AbsXmlDoc.h"
#include "XMLLib/CQW_AbsXmlElement.h"

const char* const CQW_NitroSound::kScript = "sfx\\NitroSound.xml";

namespace {

// 0 at or below lo, 1 at or above hi, a straight line between.
float Ramp(float v, float lo, float hi) {
    // The two tests also keep the division sound: when lo equals hi, a speed is at or below one or
    // at or above the other, so the zero divisor is not reached. From 10 to 200, a speed of 105
    // gives 95 / 190 = 0.5.
    if (v <= lo) return 0.0f;
    if (v >= hi) return 1.0f;
    return (v - lo) / (hi - lo);
}

// A one-shot played once at full gain.
void PlayOnce(CQW_Sound* sound) {
    if (!sound) return;
    sound->Play();
    sound->SetGain(1.0f, false);
    sound->SetLooping(false);
    sound->UpdateProperties(0, false);
}

}  // namespace

// These values stand for whatever the script leaves out, since ReadSettings writes only the keys
// it finds.
CQW_NitroSound::CQW_NitroSound()
    : fMinSpeedFreq(10.0f),
      fMaxSpeedFreq(200.0f),
      fMinSpeedGain(10.0f),
      fMaxSpeedGain(200.0f),
      fMinFreq(22050.0f),
      fMaxFreq(44100.0f),
      fMinGain(0.0f),
      fMaxGain(1.0f),
      bUseSpeed(true),
      fEngineAttenuator(1.0f),
      m_poSoundLib(nullptr),
      m_poMain(nullptr),
      m_poOn(nullptr),
      m_poOff(nullptr),
      m_szScriptName("InvalidName!"),
      m_poDoc(nullptr),
      m_fRequestedAmount(0.0f),
      m_fCurrentAmount(0.0f) {}

CQW_NitroSound::~CQW_NitroSound() {
    SoundScriptXml::Close(m_poDoc);
    ForgetSounds();
    ReleaseLibrary();
}

// Only clears the pointers and stops nothing. It goes before ReleaseLibrary, so that no pointer is
// left to a sound that went with the library.
void CQW_NitroSound::ForgetSounds() { m_poMain = m_poOn = m_poOff = nullptr; }

void CQW_NitroSound::ReleaseLibrary() { RaceSounds::ReleaseLibrary(m_poSoundLib); }

bool CQW_NitroSound::Open(const char* scriptName, bool) {
    SoundScriptXml::Close(m_poDoc);
    // The name must leave room for its terminator: 127 characters fit, 128 do not. The document
    // open before is closed by then, even when the new name is refused.
    if (!scriptName || std::strlen(scriptName) >= sizeof m_szScriptName) return false;
    m_poDoc = SoundScriptXml::Open(scriptName);
    if (!m_poDoc) return false;
    // Copied only once the script has opened, so a failure leaves the former name in place.
    std::memcpy(m_szScriptName, scriptName, std::strlen(scriptName) + 1);
    return true;
}

bool CQW_NitroSound::Load(const char* scriptName, bool flag) {
    if (!Open(scriptName, flag)) return false;
    const bool ok = ReadSettings();
    // Closed whether the settings were read or not; what ReadSettings stored before a failure
    // stays.
    SoundScriptXml::Close(m_poDoc);
    return ok;
}

bool CQW_NitroSound::ReadSettings() {
    struct SFloatKey {
        const char* key;
        float CQW_NitroSound::*field;
    };
    // Pointers to members let one loop serve all the float settings; a new one needs only a row
    // here and its default in the constructor.
    static const SFloatKey kFloatKeys[] = {
        {"fMinSpeedFreq", &CQW_NitroSound::fMinSpeedFreq}, {"fMaxSpeedFreq", &CQW_NitroSound::fMaxSpeedFreq},
        {"fMinSpeedGain", &CQW_NitroSound::fMinSpeedGain}, {"fMaxSpeedGain", &CQW_NitroSound::fMaxSpeedGain},
        {"fMinFreq", &CQW_NitroSound::fMinFreq},           {"fMaxFreq", &CQW_NitroSound::fMaxFreq},
        {"fMinGain", &CQW_NitroSound::fMinGain},           {"fMaxGain", &CQW_NitroSound::fMaxGain},
        {"fEngineAttenuator", &CQW_NitroSound::fEngineAttenuator},
    };
    // The main, on and off samples: none until the script names them, before File.
    int32_t indices[3] = {-1, -1, -1};
    static const char* const kIndexKeys[3] = {"iSoundIndex", "iSoundIndexOn", "iSoundIndexOff"};

    CQW_AbsXmlElement* root = m_poDoc->m_poRoot;
    // Elements are taken in document order, and a File element uses the indices read up to then;
    // an index that follows it counts only for a later File. Tags match in any case, and unknown
    // ones are passed over.
    for (CQW_AbsXmlElement* e = root ? root->GetFirstChild() : nullptr; e; e = e->m_poNextSibling) {
        const std::string tag = SoundScriptXml::Tag(e);
        if (tag.empty()) continue;
        bool known = false;
        for (const SFloatKey& k : kFloatKeys) {
            if (strcasecmp(tag.c_str(), k.key) != 0) continue;
            const std::string value = SoundScriptXml::Attribute(e, "value");
            // An absent or empty value keeps the present setting instead of turning it into 0.
            if (!value.empty()) this->*k.field = SoundScriptXml::ToFloat(value);
            known = true;
            break;
        }
        for (int i = 0; !known && i < 3; ++i) {
            if (strcasecmp(tag.c_str(), kIndexKeys[i]) != 0) continue;
            const std::string value = SoundScriptXml::Attribute(e, "value");
            if (!value.empty()) indices[i] = SoundScriptXml::ToInt(value);
            known = true;
        }
        if (known) continue;
        if (strcasecmp(tag.c_str(), "bUseSpeed") == 0) {
            const std::string value = SoundScriptXml::Attribute(e, "value");
            // Text other than true or false leaves the setting as it is.
            if (strcasecmp(value.c_str(), "true") == 0) bUseSpeed = true;
            if (strcasecmp(value.c_str(), "false") == 0) bUseSpeed = false;
            continue;
        }
        if (strcasecmp(tag.c_str(), "File") != 0) continue;
        // A second File replaces the first library rather than keeping two references.
        ForgetSounds();
        ReleaseLibrary();
        const std::string name = SoundScriptXml::Attribute(e, "name");
        CQW_AudioManager* manager = CQW_AudioManager::GetManager();
        // By now the former library is gone, so a failure here leaves the object without sounds,
        // and Process then does nothing.
        if (name.size() > static_cast<size_t>(kMaxLibraryName) || !manager) return false;
        m_poSoundLib = manager->CreateSoundLib(name.c_str(), true, false);
        if (!m_poSoundLib) return false;
        m_poMain = RaceSounds::PlacedInstance(m_poSoundLib, indices[0], kMaxDist, kMinDist);
        m_poOn = RaceSounds::PlacedInstance(m_poSoundLib, indices[1], kMaxDist, kMinDist);
        m_poOff = RaceSounds::PlacedInstance(m_poSoundLib, indices[2], kMaxDist, kMinDist);
    }
    return true;
}

void CQW_NitroSound::Process(float speed, float, const NOX::GVector3& position, const NOX::GVector3& velocity) {
    if (!m_poMain) return;
    const float amount = m_fRequestedAmount;
    float gain;
    float factor;
    if (bUseSpeed) {
        const float g = Ramp(speed, fMinSpeedGain, fMaxSpeedGain) * amount;
        // At zero the gain is exactly 0 and not fMinGain, which lets the stop below take place.
        // With gains from 0.2 to 1.0, a ramp of 0.5 and an amount of 1.0 it is 0.2 + 0.5 * 0.8 =
        // 0.6.
        gain = g > 0.0f ? fMinGain + g * (fMaxGain - fMinGain) : 0.0f;
        factor = fMinFreq + Ramp(speed, fMinSpeedFreq, fMaxSpeedFreq) * (fMaxFreq - fMinFreq);
    } else {
        // Here an amount of 0 gives fMinGain, so the loop is stopped only if that is 0 as well.
        gain = fMinGain + amount * (fMaxGain - fMinGain);
        factor = fMinFreq + amount * (fMaxFreq - fMinFreq);
    }

    if (!m_poMain->IsPlaying()) {
        m_poMain->Play();
        m_poMain->SetLooping(true);
    } else if (gain == 0.0f) {
        // Silent: stopped, and this frame applies nothing.
        m_poMain->Stop();
        // Leaves m_fCurrentAmount untouched, so when the amount has just dropped from 1.0 to 0 the
        // next frame still sees the change and plays the off sound.
        return;
    }

    // Only a change across 0 starts a one-shot: from 0 to 1.0 plays the on sound, from 1.0 to 0
    // the off sound, and from 0.5 to 1.0 neither.
    if (m_fCurrentAmount <= 0.0f && amount > 0.0f) PlayOnce(m_poOn);
    if (m_fCurrentAmount > 0.0f && amount <= 0.0f) PlayOnce(m_poOff);

    m_poMain->SetGain(gain, false);
    // The factor scales the sample's own rate: 1.0 on a 22050 Hz sample gives 22050 + 200 = 22250
    // Hz.
    m_poMain->SetFreq(factor * static_cast<float>(m_poMain->GetBaseFrequency()) + kFrequencyOffset);
    m_poMain->UpdateProperties(0, false);

    // Comes after the one-shots so that one started in this frame is placed at the car at once.
    // Sounds that are missing or not positional are skipped.
    for (CQW_Sound* sound : {m_poMain, m_poOn, m_poOff}) {
        CQW_Sound3D* placed = RaceSounds::Positional(sound);
        if (!placed || !placed->IsPlaying()) continue;
        placed->SetPos(position);
        placed->SetVel(velocity);
    }

    m_fCurrentAmount = amount;
    // A request lasts one frame: a caller that stops asking lets the nitro go off.
    m_fRequestedAmount = 0.0f;
}

void CQW_NitroSound::Copy(CQW_NitroSound* destination, const CQW_NitroSound* source) {
    // Copying onto itself has to be refused, because the destination's library is released before
    // the source's is read.
    if (!destination || !source || destination == source) return;
    std::memcpy(destination->m_szScriptName, source->m_szScriptName, sizeof destination->m_szScriptName);
    destination->ForgetSounds();
    destination->ReleaseLibrary();
    CQW_AudioManager* manager = CQW_AudioManager::GetManager();
    const char* name = source->m_poSoundLib ? source->m_poSoundLib->GetName() : nullptr;
    if (manager && name) destination->m_poSoundLib = manager->CreateSoundLib(name, true, false);
    // The same samples as the source's, from the library the destination now holds too.
    auto same = [destination](const CQW_Sound* from) {
        // Without a library reference of its own the destination gets no sounds, so it cannot hold
        // one that depends on the source's reference alone.
        return destination->m_poSoundLib ? RaceSounds::SameSample(from) : nullptr;
    };
    destination->m_poMain = same(source->m_poMain);
    destination->m_poOn = same(source->m_poOn);
    destination->m_poOff = same(source->m_poOff);
    destination->bUseSpeed = source->bUseSpeed;
    destination->m_fRequestedAmount = source->m_fRequestedAmount;
    destination->m_fCurrentAmount = source->m_fCurrentAmount;
    destination->fEngineAttenuator = source->fEngineAttenuator;
    destination->fMinSpeedFreq = source->fMinSpeedFreq;
    destination->fMaxSpeedFreq = source->fMaxSpeedFreq;
    destination->fMinSpeedGain = source->fMinSpeedGain;
    destination->fMaxSpeedGain = source->fMaxSpeedGain;
    destination->fMinFreq = source->fMinFreq;
    destination->fMaxFreq = source->fMaxFreq;
    destination->fMinGain = source->fMinGain;
    destination->fMaxGain = source->fMaxGain;
}

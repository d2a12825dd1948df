/*
 * Fills three fixed tables of positional sounds from the script and then treats them as one set
 * when they are stopped, moved or given a velocity. Load sends each script entry through Take,
 * which makes the instance and stores it. Process runs once a frame and refreshes the two flags
 * shared by the whole class, so their value comes from the instance processed last. Clone needs
 * the base Copy to run before it fills the remaining tables.
 */
#include "GameLib/Sound/DUX_DamageEffectSound.h"

#include <strings.h>

#include <string>

#include "Core/NoxNew.h"
#include "GameLib/Sound/RaceSounds.h"
#include "GameLib/Sound/SoundScriptXml.h"
#include "TonalLib/CQW_Sound3D.h"
#include "XMLLib/CQW_AbsXmlElement.h"

const char* const DUX_DamageEffectSound::kScript = "sfx\\DamageSound.xml";
bool DUX_DamageEffectSound::s_bIsGlassActive = false;
bool DUX_DamageEffectSound::s_bIsLightActive = false;

using RaceSounds::Positional;

DUX_DamageEffectSound::DUX_DamageEffectSound() : m_apGlass(), m_apLight(), m_fPartThreshold(0.0f) {}

DUX_DamageEffectSound::~DUX_DamageEffectSound() {
    for (int i = 0; i < kNumSlots; ++i) m_apGlass[i] = m_apLight[i] = nullptr;
}

template <class F>
void DUX_DamageEffectSound::ForEachHeld(F f) {
    // Pointers to whole arrays keep the length in the type, so the inner loop covers exactly
    // kNumSlots entries. Empty entries are skipped here, which spares f a null check.
    for (CQW_Sound* (*table)[kNumSlots] : {&m_apSounds, &m_apGlass, &m_apLight}) {
        for (CQW_Sound* sound : *table) {
            if (sound) f(sound);
        }
    }
}

void DUX_DamageEffectSound::Take(CQW_Sound* (&table)[kNumSlots], int32_t k, float maxDist, float minDist) {
    int entry = 0;
    while (entry < kNumSlots && table[entry]) ++entry;
    // Checked before the instance is made, so a full table creates nothing that would have to be
    // handed back.
    if (entry == kNumSlots) return;
    // The damage sounds are placed at the car: a sample without position cannot be.
    CQW_Sound3D* placed = RaceSounds::PlacedInstance(m_poSoundLib, k, maxDist, minDist);
    if (!placed) return;
    placed->SetLooping(false);
    table[entry] = placed;
}

bool DUX_DamageEffectSound::Load(const char* scriptName, bool flag) {
    if (!Open(scriptName, flag)) return false;
    // When Load(flag) fails the entries are skipped, but the document is still closed and the
    // result of Close is returned.
    if (Load(flag)) {
        for (CQW_AbsXmlElement* e = m_poRoot ? m_poRoot->GetFirstChild() : nullptr; e; e = e->m_poNextSibling) {
            const std::string tag = SoundScriptXml::Tag(e);
            if (strcasecmp(tag.c_str(), "fActivationSoil") == 0) {
                const std::string value = SoundScriptXml::Attribute(e, "value");
                // Without a value the threshold stays as it was, 0.0 from the constructor.
                if (!value.empty()) m_fPartThreshold = SoundScriptXml::ToFloat(value);
                continue;
            }
            struct SEntry {
                const char* key;
                CQW_Sound* (*table)[kNumSlots];
                float maxDist, minDist;
            };
            // Each row ties a tag to its table and distances. For example, an iSampleGlass element
            // with index 12 makes sample 12 a sound at 30.0 and 10.0 in the first empty glass
            // entry.
            const SEntry entries[] = {
                {"iSampleDamage", &m_apSounds, kDamageMaxDist, kDamageMinDist},
                {"iSampleGlass", &m_apGlass, kBreakMaxDist, kBreakMinDist},
                {"iSampleLight", &m_apLight, kBreakMaxDist, kBreakMinDist},
            };
            for (const SEntry& entry : entries) {
                if (strcasecmp(tag.c_str(), entry.key) != 0) continue;
                const std::string value = SoundScriptXml::Attribute(e, "index");
                if (!value.empty()) Take(*entry.table, SoundScriptXml::ToInt(value), entry.maxDist, entry.minDist);
                break;
            }
        }
    }
    return Close();
}

void DUX_DamageEffectSound::Process(int32_t elapsedMs) {
    CQW_SoundEffect::Process(elapsedMs);
    // A negative time would wrap to a huge unsigned number, so it counts as 0: -5 gives 0 and 16
    // gives 16.
    const unsigned int elapsed = elapsedMs < 0 ? 0u : static_cast<unsigned int>(elapsedMs);
    // Cleared first, then raised by any entry found playing, so a flag falls again in the first
    // frame where none plays. IsPlaying is asked before UpdateProperties and tells the state ahead
    // of this frame's update.
    s_bIsGlassActive = false;
    s_bIsLightActive = false;
    for (int i = 0; i < kNumSlots; ++i) {
        if (CQW_Sound* glass = m_apGlass[i]) {
            if (glass->IsPlaying()) s_bIsGlassActive = true;
            glass->UpdateProperties(elapsed, false);
        }
        if (CQW_Sound* light = m_apLight[i]) {
            if (light->IsPlaying()) s_bIsLightActive = true;
            light->UpdateProperties(elapsed, false);
        }
    }
}

void DUX_DamageEffectSound::Reset() {
    ForEachHeld([](CQW_Sound* sound) { sound->Stop(); });
}

void DUX_DamageEffectSound::SetPos(const NOX::GVector3& position) {
    ForEachHeld([&position](CQW_Sound* sound) {
        if (CQW_Sound3D* placed = Positional(sound)) placed->SetPos(position);
    });
}

void DUX_DamageEffectSound::SetSpeed(const NOX::GVector3& velocity) {
    ForEachHeld([&velocity](CQW_Sound* sound) {
        if (CQW_Sound3D* placed = Positional(sound)) placed->SetVel(velocity);
    });
}

CQW_SoundEffect* DUX_DamageEffectSound::Clone() {
    DUX_DamageEffectSound* copy = NOX_NEW DUX_DamageEffectSound();
    if (!copy) return nullptr;
    // Has to come before the loop, which reads the damage entries and the library pointer of the
    // copy. The threshold belongs to this class and is carried over by hand.
    Copy(copy, this);
    copy->m_fPartThreshold = m_fPartThreshold;
    // The damage entries the copy made take the settings of theirs; the glass and light
    // entries are fresh instances of the same samples at the same distances.
    for (int i = 0; i < kNumSlots; ++i) {
        RaceSounds::CopySettings(m_apSounds[i], copy->m_apSounds[i]);
        // Without a library the copy's glass and light entries stay null, as its constructor left
        // them.
        if (copy->m_poSoundLib) {
            copy->m_apGlass[i] = RaceSounds::SameSample(m_apGlass[i]);
            copy->m_apLight[i] = RaceSounds::SameSample(m_apLight[i]);
        }
    }
    return copy;
}

/*
 * Loads named vibration curves from an XML file and mixes the ones playing into one motor pattern
 * per player. RumbleEffect starts, refreshes or stops an effect in one of the player's fixed
 * slots, and does nothing until LoadXMLParameters has succeeded. UpdateFeedBack then advances the
 * slots by the step's time, looks up their curves by name, adds them up and hands the result to
 * the input manager. The sign of a slot's phase tells a timed effect from an endless one.
 */
#include "GameLib/Race/CRumbleManager.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Engine/Base/TinyXmlFile.h"
#include "Engine/Input/CInputManager.h"

namespace {

// The effect file is a few curves of a few samples each; a larger one is not ours.
constexpr u32 kMaxFileBytes = 256 * 1024;
constexpr u32 kMaxFileElements = 16384;

}  // namespace

const char* const CRumbleManager::kFileName = "Data\\rumbleEffect.tml";

// An entry's position is its effect number, which also indexes m_aoEffectInfo, so the order
// matters. Entry 0 stands for every name not listed here.
const char* const CRumbleManager::s_apszEffectNames[kBuiltInEffects] = {
    "", "WallColli", "VehicleColli", "Grass", "RumbleStrip", "Tarmac2", "Idle",
};

// Shorter names come first and bytes are compared only at equal length, so "Idle" sorts before
// "Grass". Bytes compare as signed: those from 0x80 up precede ASCII.
int CRumbleManager::NameLess::Compare(const char* a, int la, const char* b, int lb) {
    if (la != lb) return la < lb ? -1 : 1;
    for (int i = 0; i < la; ++i) {
        const signed char ca = static_cast<signed char>(a[i]);
        const signed char cb = static_cast<signed char>(b[i]);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return 0;
}

CRumbleManager::CRumbleManager() : m_bEnabled(true), m_bMuted(false), m_bLoaded(false), m_uiPatternSize(0) {
    for (bool& enabled : m_abPlayerEnabled) enabled = true;
    for (int i = 0; i < kMaxEffects; ++i) m_aoEffectInfo[i].m_iEffect = i;
}

int CRumbleManager::EffectIndex(const char* name) const {
    if (!name) return 0;
    for (int i = 1; i < kBuiltInEffects; ++i) {
        if (std::strcmp(name, s_apszEffectNames[i]) == 0) return i;
    }
    return 0;
}

// The pointer leads into the loaded table, where loading the same name again replaces the curves.
// The slots therefore keep names, not pointers.
const NOX::CGrowableArray<sMotorParameters>* CRumbleManager::FindEffect(const char* name) const {
    if (!name) return nullptr;
    const auto it = m_oEffects.find(name);
    return it == m_oEffects.end() ? nullptr : &it->second;
}

// Nesting alone decides the meaning: the root's children are effects, theirs are curves, and
// theirs are samples. A later effect of the same name replaces the earlier one. An unreadable file
// leaves everything as it was.
bool CRumbleManager::LoadXMLParameters(const NOX::GString& path) {
    TiXmlDocument document;
    if (!NOX::ReadTinyXmlFile(path.c_str(), document, kMaxFileBytes, kMaxFileElements)) return false;
    const TiXmlElement* root = document.RootElement();
    for (const TiXmlElement* effect = root ? root->FirstChildElement() : nullptr; effect;
         effect = effect->NextSiblingElement()) {
        CurveList curves;
        int32_t index = 0;
        for (const TiXmlElement* curve = effect->FirstChildElement(); curve; curve = curve->NextSiblingElement()) {
            sMotorParameters parameters;
            parameters.m_iIndex = ++index;
            for (const TiXmlElement* sample = curve->FirstChildElement(); sample;
                 sample = sample->NextSiblingElement()) {
                const char* value = sample->Attribute("val");
                // A sample without a value still takes its place as 0, so the others keep their
                // positions along the curve.
                parameters.m_afValues.push_back(value ? std::strtof(value, nullptr) : 0.0f);
            }
            curves.push_back(parameters);
        }
        m_uiPatternSize = std::max<uint32_t>(m_uiPatternSize, static_cast<uint32_t>(curves.size()));
        const char* name = effect->Attribute("name");
        m_oEffects[NOX::GString(name ? name : "")] = curves;
    }
    // The motors' pattern is sized with the effects, so that a step's feedback allocates nothing.
    m_afPattern.resize(m_uiPatternSize);
    m_bLoaded = true;
    return true;
}

void CRumbleManager::FreeSlot(SEffectPlaybackInfo& slot) {
    slot.m_iEffect = -1;
    slot.m_sName[0] = '\0';
    slot.m_fPhase = slot.m_fDuration = slot.m_fInvDuration = slot.m_fIntensity = 0.0f;
}

// A duration of 0 stops the effect, a negative one plays it until stopped, and a positive one is
// in seconds. An effect already in a slot is changed there, never started twice.
void CRumbleManager::RumbleEffect(const char* name, int player, float intensity, float duration, const void*) {
    if (!name || !IsValidPlayer(player) || !m_abPlayerEnabled[player] || !m_bEnabled || !m_bLoaded) return;
    const int effect = EffectIndex(name);
    SEffectPlaybackInfo* slots = m_aoPlayback[player];
    for (int s = 0; s < kSlotsPerPlayer; ++s) {
        SEffectPlaybackInfo& slot = slots[s];
        if (slot.m_iEffect != effect) continue;
        if (duration == 0.0f) {
            FreeSlot(slot);
        } else if (duration < 0.0f) {
            slot.m_fIntensity = intensity;
            slot.m_fDuration = duration;
            slot.m_fInvDuration = 1.0f / duration;
            // A timed effect turned endless moves to the negative phases and starts its curve
            // again.
            if (slot.m_fPhase > 0.0f) slot.m_fPhase = -1.0f;
        } else if (intensity >= slot.m_fIntensity * slot.m_fDuration * slot.m_fInvDuration) {
            // A refresh as strong as what is left of the effect: the phase runs on.
            slot.m_fIntensity = intensity;
            slot.m_fDuration = std::max(slot.m_fDuration, duration);
            slot.m_fInvDuration = 1.0f / slot.m_fDuration;
        }
        return;
    }
    if (duration == 0.0f) return;
    // With no slot free the request is dropped; nothing playing is displaced.
    for (int s = 0; s < kSlotsPerPlayer; ++s) {
        SEffectPlaybackInfo& slot = slots[s];
        if (slot.m_iEffect != -1) continue;
        slot.m_iEffect = effect;
        const size_t length = std::min(std::strlen(name), static_cast<size_t>(kMaxNameLength));
        std::memcpy(slot.m_sName, name, length);
        slot.m_sName[length] = '\0';
        slot.m_fIntensity = intensity;
        slot.m_fDuration = duration;
        slot.m_fInvDuration = 1.0f / duration;
        // Timed phases run from 1 to 2 and endless ones from -1 to -2; the distance past 1 is the
        // position on the curve.
        slot.m_fPhase = duration > 0.0f ? 1.0f : -1.0f;
        return;
    }
}

float CRumbleManager::lineval(float x, int n, const NOX::CGrowableArray<float>& values) {
    n = std::min(n, static_cast<int>(values.size()));
    if (n <= 0) return 0.0f;
    const float t = std::min(std::max(x, 0.0f), 1.0f);
    const float p = static_cast<float>(n - 1) * t;
    const int i = static_cast<int>(p);
    // At the end of the curve (t = 1, or a single sample) there is no next value.
    if (i >= n - 1) return values[static_cast<unsigned long>(n - 1)];
    const float f = p - static_cast<float>(i);
    return (1.0f - f) * values[static_cast<unsigned long>(i)] + f * values[static_cast<unsigned long>(i + 1)];
}

void CRumbleManager::UpdateFeedBack(NOX::CInputManager* input, int player, float dt, void*) {
    m_afPattern.resize(m_uiPatternSize);
    for (float& entry : m_afPattern) entry = 0.0f;
    if (!IsValidPlayer(player)) return;
    // While muted the slots stand still and resume where they were; the zeroed pattern is still
    // sent below, which silences the motors.
    if (!m_bMuted && dt > 0.0f) {
        for (SEffectPlaybackInfo& slot : m_aoPlayback[player]) {
            if (slot.m_iEffect == -1) continue;
            float x = 0.0f;
            const bool timed = slot.m_fPhase >= 1.0f;
            if (slot.m_fPhase <= -1.0f) {
                if (slot.m_fPhase >= -2.0f) {
                    slot.m_fPhase -= dt;
                } else {
                    slot.m_fPhase = -1.0f;
                }
                x = -slot.m_fPhase - 1.0f;
            } else if (timed) {
                if (slot.m_fPhase > 2.0f && slot.m_fDuration > 0.0f) {
                    slot.m_fPhase = 1.0f;
                } else {
                    slot.m_fPhase += dt;
                }
                slot.m_fDuration -= dt;
                if (slot.m_fDuration < 0.0f) {
                    FreeSlot(slot);
                    continue;
                }
                x = slot.m_fPhase - 1.0f;
            }
            if (x <= 0.0f) continue;
            float amplitude = slot.m_fIntensity;
            if (slot.m_iEffect >= 0 && slot.m_iEffect < kMaxEffects && m_aoEffectInfo[slot.m_iEffect].m_bRandom)
                // A factor in [0, 1] whatever the host's generator range.
                amplitude *= static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX);
            // A timed effect fades linearly to nothing; an endless one keeps its intensity.
            if (timed) amplitude *= slot.m_fDuration * slot.m_fInvDuration;
            const CurveList* curves = FindEffect(slot.m_sName);
            if (!curves) continue;
            for (unsigned long j = 0; j < curves->size() && j < m_afPattern.size(); ++j) {
                const NOX::CGrowableArray<float>& samples = (*curves)[j].m_afValues;
                float& entry = m_afPattern[j];
                entry += amplitude * lineval(x, static_cast<int>(samples.size()), samples);
                // Written as a negation so that a NaN sum is also replaced by the maximum.
                if (!(entry <= kMaxIntensity)) entry = kMaxIntensity;
            }
        }
    }
    // A step that is not positive (or absurdly long) has no time for the motor's pulse.
    const float ms = dt > 0.0f ? std::min(dt * 1000.0f, 60000.0f) : 0.0f;
    if (input) input->SetMotors(player, m_uiPatternSize, m_afPattern, static_cast<unsigned int>(ms));
}

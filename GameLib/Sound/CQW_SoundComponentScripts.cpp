// The car's sound record (docs/formats/car-sound-record.md) and the loads it asks of the
// race sound manager by the car's role.
#include <cstddef>
#include <cstring>

#include "Core/NoxNew.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GameLib/Sound/DUX_CarCollisionSoundsManager.h"
#include "GameLib/Sound/DUX_CarEngineSound.h"
#include "GameLib/Sound/DUX_CarWheelsSoundManager.h"
#include "GameLib/Sound/DUX_CrashEffectSound.h"
#include "GameLib/Sound/DUX_DamageEffectSound.h"
#include "GameLib/Sound/DUX_StaminaEffectSound.h"
#include "IOLib/CRWStruct.h"

namespace {

typedef CQW_SoundComponent::SRecord Record;

// One spelling of the key gives both the name text and the member's offset, so renaming a member
// of SRecord also changes the name in the table.
#define RR_TEXT(key) {#key, CRWStruct::eKind_String, offsetof(Record, key), nullptr, CQW_SoundComponent::kNameSize}
#define RR_FLOAT(key) {#key, CRWStruct::eKind_Float, offsetof(Record, key), nullptr, 1}
const CRWStruct::SField kFields[] = {
    RR_TEXT(szEngineScript),
    RR_TEXT(szCockpitEngineScript),
    RR_TEXT(szAIEngineScript),
    RR_TEXT(szWheelsScript),
    RR_TEXT(szAIWheelsScript),
    RR_TEXT(szCollisionsScript),
    RR_FLOAT(fBackFarAIAttenuator),
    RR_FLOAT(fBackFarCollisionAttenuator),
    RR_FLOAT(fBackFarEngineAttenuator),
    RR_FLOAT(fBackFarWheelsAttenuator),
    RR_FLOAT(fBackNearAIAttenuator),
    RR_FLOAT(fBackNearCollisionAttenuator),
    RR_FLOAT(fBackNearEngineAttenuator),
    RR_FLOAT(fBackNearWheelsAttenuator),
    RR_FLOAT(fCockpitAIAttenuator),
    RR_FLOAT(fCockpitCollisionAttenuator),
    RR_FLOAT(fCockpitEngineAttenuator),
    RR_FLOAT(fCockpitWheelsAttenuator),
    RR_FLOAT(fBonnetAIAttenuator),
    RR_FLOAT(fBonnetCollisionAttenuator),
    RR_FLOAT(fBonnetEngineAttenuator),
    RR_FLOAT(fBonnetWheelsAttenuator),
    RR_FLOAT(fTVEngineAttenuator),
    RR_FLOAT(fTVWheelsAttenuator),
    RR_FLOAT(fTVCollisionAttenuator),
    RR_FLOAT(fInternalBrakeAttenuator),
    RR_FLOAT(fExternalBrakeAttenuator),
    RR_FLOAT(fInternalTransmissionAttenuator),
    RR_FLOAT(fExternalTransmissionAttenuator),
    RR_FLOAT(fHiLodRange),
    RR_FLOAT(fMicrophonePositionBackFar),
    RR_FLOAT(fMicrophonePositionBackNear),
    RR_FLOAT(fMicrophonePositionBonnnet),
    RR_FLOAT(fMicrophonePositionCockpit),
};
#undef RR_TEXT
#undef RR_FLOAT

const char* const kDamageScript = "sfx\\DamageSound.xml";

// A shared effect of the manager (stamina, crash): the first human car makes, loads and
// hands it over; later cars get it when the manager binds.
template <class Effect>
Effect* ShareEffect(Effect* existing, const char* script, bool flag, void (CQW_SoundManager::*set)(Effect*),
                    CQW_SoundManager& manager) {
    // Null comes back both when the manager already has the effect and when making or loading it
    // fails. ReadScripts treats the two alike and leaves its own pointer unchanged.
    if (existing) return nullptr;
    Effect* effect = NOX_NEW Effect();
    if (!effect) return nullptr;
    // The handover waits for a successful load, so an effect whose script failed is deleted here
    // and never reaches the manager.
    if (!effect->Load(script, flag)) {
        NOX::NOX_SAFE_DELETE(effect);
        return nullptr;
    }
    (manager.*set)(effect);
    return effect;
}

}  // namespace

const CRWStruct::SStruct& CQW_SoundComponent::RecordDescriptor() {
    // Static storage keeps the returned reference valid after the call, and the row count follows
    // kFields when a row is added.
    static const CRWStruct::SStruct descriptor = {static_cast<int>(sizeof(SRecord)),
                                                  static_cast<int>(sizeof kFields / sizeof kFields[0]), kFields};
    return descriptor;
}

// Swaps the last four characters for "Wet.whl": "Slick.whl" (9 characters) is overwritten from
// position 5 and becomes "SlickWet.whl" (12). The old extension is not checked, only assumed to be
// four characters long.
void CQW_SoundComponent::WetWheelsName(char (&name)[kNameSize]) {
    const size_t length = strnlen(name, kNameSize);
    // A name too short to have an extension, or one the suffix would push past the field,
    // is loaded as it is.
    if (length < 4 || length >= kNameSize) return;
    // A name that already carries the suffix is left alone, so a second pass over the same record
    // does not give "SlickWetWet.whl".
    if (length >= 7 && std::strncmp(name + length - 7, "Wet", 3) == 0) return;
    // The new length is three more than the old, and it must stay below kNameSize because the copy
    // below also writes the terminator as its eighth byte.
    if (length - 4 + 7 >= static_cast<size_t>(kNameSize)) return;
    std::memcpy(name + length - 4, "Wet.whl", 8);
}

// Reads the record first, then loads what the car's role needs from the names in it. A failed load
// does not stop the later ones. The result turns false for a missing cockpit or AI engine, or for
// named wheels that fail; the exterior engine, collisions, damage, shared effects and nitro do not
// affect it.
bool CQW_SoundComponent::ReadScripts(const char* path, bool readerFlag, bool skipSets) {
    if (!path) path = "";
    std::strncpy(m_szScript, path, kNameSize - 1);
    m_szScript[kNameSize - 1] = '\0';
    SRecord& r = m_oRecord;
    // The names are emptied before reading so that a failed or short read cannot leave those of an
    // earlier record. The float fields are not reset and keep their previous values.
    r.szEngineScript[0] = r.szCockpitEngineScript[0] = r.szAIEngineScript[0] = '\0';
    r.szWheelsScript[0] = r.szAIWheelsScript[0] = r.szCollisionsScript[0] = '\0';
    CRWStruct reader;
    const int handle = reader.OpenRead(path, false);
    // With readerFlag set, a failed open is not the end: the names stay empty and load nothing,
    // while the sounds with fixed script paths can still be requested.
    if (handle < 0 && !readerFlag) return false;
    if (handle >= 0) {
        // A record cut short keeps what it read; the missing fields keep their values.
        reader.Read(handle, &r, &RecordDescriptor());
        reader.Close(handle);
    }
    CQW_SoundManager* manager = CQW_SoundManager::GetManager();
    if (!manager) return false;

    bool result = true;
    const bool hd = m_bHuman;
    // An empty name gives null without asking the manager; a loaded set is tied to this component
    // before it is returned.
    auto engine = [&](const char* script, int32_t kind) -> DUX_CarEngineSound* {
        DUX_CarEngineSound* set = script[0] ? manager->LoadEngine(script, readerFlag, hd) : nullptr;
        if (!set) return nullptr;
        set->SetKind(kind);
        set->SetOwner(this);
        set->SetAttached(true);
        return set;
    };
    auto wheels = [&](const char* script, int32_t kind) -> DUX_CarWheelsSoundManager* {
        DUX_CarWheelsSoundManager* set = script[0] ? manager->LoadWheels(script, readerFlag, hd) : nullptr;
        if (!set) return nullptr;
        set->SetSetKind(kind);
        set->SetOwner(this);
        set->SetAttached(true);
        return set;
    };

    // With skipSets a human car loads only its wheels again, and an AI car its AI engine and
    // wheels; the other members are left as they are.
    if (m_bHuman && !skipSets) {
        m_iTicket = -1;
        m_bHighDetail = true;
        if (r.szEngineScript[0]) m_poEngine = engine(r.szEngineScript, eKind_Exterior);
        m_poCockpitEngine = engine(r.szCockpitEngineScript, eKind_Cockpit);
        if (!m_poCockpitEngine) result = false;
    }
    if (!m_bHuman) {
        m_poAIEngine = engine(r.szAIEngineScript, eKind_AI);
        if (!m_poAIEngine) result = false;
    }
    if (m_bHuman) {
        // The name is changed inside m_oRecord itself, so the record holds the wet name from here
        // on. An empty name is too short to change and still skips the load.
        if (m_bWet) WetWheelsName(r.szWheelsScript);
        if (r.szWheelsScript[0]) {
            m_poWheels = wheels(r.szWheelsScript, eKind_Exterior);
            if (!m_poWheels) result = false;
        }
    } else {
        if (m_bWet) WetWheelsName(r.szAIWheelsScript);
        if (r.szAIWheelsScript[0]) {
            m_poAIWheels = wheels(r.szAIWheelsScript, eKind_AI);
            if (!m_poAIWheels) result = false;
        }
    }
    if (r.szCollisionsScript[0] && !skipSets) {
        DUX_CarCollisionSoundsManager* set = manager->LoadCollisions(r.szCollisionsScript, readerFlag, hd);
        if (set) {
            set->SetOwner(this);
            set->SetAttached(true);
            set->ClearPreviousPosition();
        }
        // Also reached with null when the load failed, so SetCollisions must accept a null set.
        SetCollisions(set);
    }
    if (m_bHuman && !skipSets) m_poIntDamage = manager->LoadIntDamage(kDamageScript, readerFlag);
    if (!skipSets) m_poExtDamage = manager->LoadExtDamage(kDamageScript, readerFlag, hd);
    if (m_bHuman && !skipSets) {
        // The member is assigned only when this call created the effect; otherwise the pointer it
        // already holds is kept.
        if (DUX_StaminaEffectSound* stamina =
                ShareEffect(manager->GetStaminaEffect(), "sfx\\StaminaSound.xml", readerFlag,
                            &CQW_SoundManager::SetStaminaEffect, *manager))
            m_poStaminaEffect = stamina;
        if (DUX_CrashEffectSound* crash = ShareEffect(manager->GetCrashEffect(), "sfx\\CrashSound.xml", readerFlag,
                                                      &CQW_SoundManager::SetCrashEffect, *manager))
            m_poCrashEffect = crash;
    }
    if (!skipSets) m_poNitro = manager->LoadNitroSound("sfx\\NitroSound.xml", readerFlag);
    return result;
}

// The race sound manager's loaders: every load makes a set of its own in the first empty
// slot of the pool's searched range and reads its script; a high-detail load counts
// against the loader's limit first. Also Load (every car's sounds) and the pools' end.
#include <algorithm>

#include "Core/NoxNew.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Sound/CQW_EnvironmentSoundComponent.h"
#include "GameLib/Sound/CQW_NitroSound.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GameLib/Sound/DUX_CarCollisionSoundsManager.h"
#include "GameLib/Sound/DUX_CarEngineSound.h"
#include "GameLib/Sound/DUX_CarWheelsSoundManager.h"
#include "GameLib/Sound/DUX_CrashEffectSound.h"
#include "GameLib/Sound/DUX_DamageEffectSound.h"
#include "GameLib/Sound/DUX_StaminaEffectSound.h"

namespace {

// The first empty slot among the first n of the pool, or -1.
template <class T, size_t N>
int FreeSlot(T* (&pool)[N], int n) {
    // The clamp lets a caller ask for a range larger than the array. A range of zero or less runs
    // no pass of the loop and gives -1.
    n = std::min(n, static_cast<int>(N));
    for (int i = 0; i < n; ++i) {
        if (!pool[i]) return i;
    }
    return -1;
}

// Makes the object in the slot with make and reads it with read; on failure the object
// goes and the slot is empty again.
template <class T, size_t N, class Make, class Read>
T* MakeInSlot(T* (&pool)[N], int slot, Make make, Read read) {
    // A full range arrives here as -1, so the loaders need no check of their own between the
    // search and the making.
    if (slot < 0) return nullptr;
    pool[slot] = make();
    // NOX_NEW can give null; the slot then holds that null and counts as empty without further
    // work.
    if (!pool[slot]) return nullptr;
    if (!read(*pool[slot])) {
        // The slot itself is passed, not a copy of the pointer, so that FreeSlot finds it empty
        // again at the next load.
        NOX::NOX_SAFE_DELETE(pool[slot]);
        return nullptr;
    }
    return pool[slot];
}

}  // namespace

// Low-detail loads pass without touching the counter. A high-detail load is counted first and
// compared afterwards: with a limit of 2, the loads that raise the counter to 1 and 2 pass and the
// one that raises it to 3 is refused.
bool CQW_SoundManager::CountHighDetail(int counter, bool highDetail) {
    if (!highDetail) return true;
    return ++m_aiHighDetailCounters[counter] <= kHighDetailLimits[counter];
}

// Gives back the count of a load that passed CountHighDetail but ended without an object. Callers
// hand on the same highDetail, so a failed low-detail load takes nothing away, and the test
// against 0 keeps the counter from going negative.
void CQW_SoundManager::UncountHighDetail(int counter, bool highDetail) {
    if (highDetail && m_aiHighDetailCounters[counter] > 0) --m_aiHighDetailCounters[counter];
}

DUX_CarEngineSound* CQW_SoundManager::LoadEngine(const char* script, bool flag, bool highDetail) {
    if (!CountHighDetail(eHD_Engine, highDetail)) return nullptr;
    // Read after the count, so a high-detail load already widens its own range by two slots. The
    // range is 2 * h plus the smaller of 10 and the number of sound cars: 8 cars and h = 1 give
    // min(12, 10) = 10 slots, 14 cars give min(12, 16) = 12. FreeSlot still cuts this to the
    // pool's size.
    const int h = m_aiHighDetailCounters[eHD_Engine];
    const int c = SoundCars();
    DUX_CarEngineSound* set = MakeInSlot(
        m_apoEngine, FreeSlot(m_apoEngine, std::min(2 * h + 10, c + 2 * h)),
        [] { return NOX_NEW DUX_CarEngineSound("Engine", true); },
        [&](DUX_CarEngineSound& s) { return s.ReadScript(script, flag); });
    // Activated only once the script has been read. A failed load leaves its slot empty, so its
    // count goes back too; otherwise bad scripts would use up the limit.
    if (set)
        set->SetActive(true);
    else
        UncountHighDetail(eHD_Engine, highDetail);
    return set;
}

DUX_CarWheelsSoundManager* CQW_SoundManager::LoadWheels(const char* script, bool flag, bool highDetail) {
    if (!CountHighDetail(eHD_Wheels, highDetail)) return nullptr;
    // One extra slot for each counted load here, against two for engines: 6 cars and h = 2 give
    // min(12, 8) = 8 slots.
    const int h = m_aiHighDetailCounters[eHD_Wheels];
    DUX_CarWheelsSoundManager* set = MakeInSlot(
        m_apoWheels, FreeSlot(m_apoWheels, std::min(h + 10, SoundCars() + h)),
        [] { return NOX_NEW DUX_CarWheelsSoundManager("Wheels", true); },
        [&](DUX_CarWheelsSoundManager& s) { return s.ReadScript(script, flag); });
    if (set)
        set->SetActive(true);
    else
        UncountHighDetail(eHD_Wheels, highDetail);
    return set;
}

// Unlike the engine and wheel sets, this one is not activated here. A script that ReadScript
// refuses, for instance for too many surfaces, empties the slot and gives the count back.
DUX_CarCollisionSoundsManager* CQW_SoundManager::LoadCollisions(const char* script, bool flag, bool highDetail) {
    if (!CountHighDetail(eHD_Collisions, highDetail)) return nullptr;
    const int h = m_aiHighDetailCounters[eHD_Collisions];
    DUX_CarCollisionSoundsManager* set = MakeInSlot(
        m_apoCollisions, FreeSlot(m_apoCollisions, std::min(h + 10, SoundCars() + h)),
        [] { return NOX_NEW DUX_CarCollisionSoundsManager("Engine"); },
        [&](DUX_CarCollisionSoundsManager& s) { return s.ReadScript(script, flag); });
    if (!set) UncountHighDetail(eHD_Collisions, highDetail);
    return set;
}

DUX_DamageEffectSound* CQW_SoundManager::LoadExtDamage(const char* script, bool flag, bool highDetail) {
    if (!CountHighDetail(eHD_ExtDamage, highDetail)) return nullptr;
    const int h = m_aiHighDetailCounters[eHD_ExtDamage];
    DUX_DamageEffectSound* effect =
        MakeInSlot(m_apoExtDamage, FreeSlot(m_apoExtDamage, std::min(h + 10, SoundCars() + h)),
                   [] { return NOX_NEW DUX_DamageEffectSound(); },
                   [&](DUX_DamageEffectSound& e) { return e.Load(script, flag); });
    if (!effect) UncountHighDetail(eHD_ExtDamage, highDetail);
    return effect;
}

// No high-detail counting here: the search covers one slot per sound car, up to kSmallPoolSize.
DUX_DamageEffectSound* CQW_SoundManager::LoadIntDamage(const char* script, bool flag) {
    return MakeInSlot(m_apoIntDamage, FreeSlot(m_apoIntDamage, std::min(kSmallPoolSize, SoundCars())),
                      [] { return NOX_NEW DUX_DamageEffectSound(); },
                      [&](DUX_DamageEffectSound& e) { return e.Load(script, flag); });
}

// Searches the whole pool, whatever the number of cars.
CQW_NitroSound* CQW_SoundManager::LoadNitroSound(const char* script, bool flag) {
    return MakeInSlot(m_apoNitro, FreeSlot(m_apoNitro, kPoolSize), [] { return NOX_NEW CQW_NitroSound(); },
                      [&](CQW_NitroSound& n) { return n.Load(script, flag); });
}

// The unnamed bool is ignored: ReadScript gets false whatever the caller passes.
CQW_EnvironmentSoundComponent* CQW_SoundManager::LoadEnvironment(const char* script, bool) {
    return MakeInSlot(m_apoEnvironment, FreeSlot(m_apoEnvironment, std::min(kSmallPoolSize, SoundCars())),
                      [] { return NOX_NEW CQW_EnvironmentSoundComponent(); },
                      [&](CQW_EnvironmentSoundComponent& e) { return e.ReadScript(script, false); });
}

// cars is indexed by vehicle number, so it must hold at least SoundCars() pointers; a null among
// them just skips that car.
void CQW_SoundManager::Load(CVehicleCfg** cars, const char* environmentScript) {
    if (!cars) return;
    const int c = SoundCars();
    for (int i = 0; i < c; ++i) {
        CQW_SoundComponent* sound = CQW_BaseVehicle::At(m_pVehicles, i).GetSoundComponent();
        if (!sound || !cars[i]) continue;
        sound->Init();
        sound->ReadScripts(cars[i]->m_szSoundCfg, false, false);
        // LoadEnvironment gives null when no slot is free or the script fails, and that null goes
        // on to SetEnvironment. With a null or empty script name SetEnvironment is not called.
        if (sound->IsHuman() && environmentScript && environmentScript[0])
            sound->SetEnvironment(LoadEnvironment(environmentScript, false));
    }
}

void CQW_SoundManager::DestroyPools() {
    // The components keep pointers into the pools: they forget them first.
    TakeBackAll();
    // The nitro pointers are cleared here, before the deletes below; a component would otherwise
    // go on pointing at a deleted object.
    for (int i = 0; i < SoundCars(); ++i) {
        if (CQW_SoundComponent* sound = CQW_BaseVehicle::At(m_pVehicles, i).GetSoundComponent())
            sound->SetNitroComponent(nullptr);
    }
    // Runs over the pool's size and not the car count, because high-detail loads widen the
    // searched range: with 8 cars and h = 1 an engine can sit in slot 9.
    for (int i = 0; i < kPoolSize; ++i) {
        NOX::NOX_SAFE_DELETE(m_apoEngine[i]);
        NOX::NOX_SAFE_DELETE(m_apoWheels[i]);
        NOX::NOX_SAFE_DELETE(m_apoCollisions[i]);
        NOX::NOX_SAFE_DELETE(m_apoExtDamage[i]);
        NOX::NOX_SAFE_DELETE(m_apoNitro[i]);
    }
    for (int i = 0; i < kSmallPoolSize; ++i) {
        NOX::NOX_SAFE_DELETE(m_apoIntDamage[i]);
        NOX::NOX_SAFE_DELETE(m_apoEnvironment[i]);
    }
    NOX::NOX_SAFE_DELETE(m_poStamina);
    NOX::NOX_SAFE_DELETE(m_poCrash);
}

// A car's sound record of any bytes read by the car sound component (ReadScripts) as a
// player's car and as a computer car, wet and dry, with the race sound manager loading
// what it names from the packs and scripts of fuzz/SoundScriptHarness.h (the record names
// itself too): the script names stay inside their fields, a car gets only the sets of its
// role, and every set and library goes back when the race's sounds end.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "fuzz/FuzzRamDrive.h"
#include "fuzz/SoundScriptHarness.h"

namespace {

const char kRecord[] = "Sfx\\Fuzz.dat";

void Check(const CQW_SoundComponent& car, bool human) {
    const CQW_SoundComponent::SRecord& r = car.GetRecord();
    for (const char* name : {r.szEngineScript, r.szCockpitEngineScript, r.szAIEngineScript, r.szWheelsScript,
                             r.szAIWheelsScript, r.szCollisionsScript}) {
        if (strnlen(name, CQW_SoundComponent::kNameSize) >= size_t(CQW_SoundComponent::kNameSize)) __builtin_trap();
    }
    if (human && (car.GetAIEngine() || car.GetAIWheels())) __builtin_trap();
    if (!human && (car.GetEngine() || car.GetCockpitEngine() || car.GetWheels())) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    FuzzRamDrive::Install(kRecord, data, size);
    SoundScriptHarness::ServeXml("", nullptr, 0);
    CQW_SoundManager* manager = CQW_SoundManager::GetManager();
    if (!manager) return 0;
    for (int role = 0; role < 4; ++role) {
        const bool human = role & 1, wet = role & 2;
        CQW_SoundComponent car;
        car.SetHuman(human);
        car.SetWet(wet);
        car.ReadScripts(kRecord, false, false);
        Check(car, human);
        car.BalanceGains(0.3f);
        car.NotifyCarPartEvent(0.0f);
        car.TurnOff();
        car.Reset();
        manager->UnInit();
        // The pools are gone: the car forgets what it held.
        car.SetEngine(nullptr);
        car.SetCockpitEngine(nullptr);
        car.SetAIEngine(nullptr);
        car.SetWheels(nullptr);
        car.SetAIWheels(nullptr);
        car.SetCollisions(nullptr);
        car.SetExtDamage(nullptr);
        car.SetIntDamage(nullptr);
        car.SetStaminaEffect(nullptr);
        car.SetCrashEffect(nullptr);
        car.SetNitroComponent(nullptr);
    }
    CQW_SoundManager::ReleaseManager();
    if (!SoundScriptHarness::AllLibrariesReleased()) __builtin_trap();
    return 0;
}

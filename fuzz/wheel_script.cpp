// A wheel script of any bytes: refused, or a set whose grid stays inside its six rows of
// four, whose bound sounds are positional and whose frequencies are at most 100000 Hz.
// The set is then driven as a high-detail car and as any other car, on every terrain,
// through the bump, the gravel tail, the distances, a copy and a reset.
#include <cstddef>
#include <cstdint>

#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/DUX_CarWheelsSoundManager.h"
#include "TonalLib/CQW_Sound.h"
#include "TonalLib/CQW_WaveForm.h"
#include "fuzz/FuzzRamDrive.h"
#include "fuzz/SoundScriptHarness.h"

namespace {

const char kScript[] = "Sfx\\Fuzz.whl";

void Check(const DUX_CarWheelsSoundManager& set) {
    if (set.GetTerrains() < 0 || set.GetTerrains() > DUX_CarWheelsSoundManager::kMaxBlocks) __builtin_trap();
    if (set.GetWaveForms() < 0 || set.GetWaveForms() > DUX_CarWheelsSoundManager::kMaxWaveForms) __builtin_trap();
    for (int w = 0; w < DUX_CarWheelsSoundManager::kWheels; ++w) {
        const DUX_CarSingleWheelSound* wheel = set.GetWheel(w);
        for (int row = 0; row < set.GetTerrains(); ++row) {
            for (int column = 0; column < set.GetWaveForms(); ++column) {
                const CQW_WaveForm* waveForm = wheel->GetWaveForm(row, column);
                if (!waveForm) continue;
                if (waveForm->GetSound() && waveForm->GetSound()->GetKind() != CQW_Sound::eKind_Sound3D)
                    __builtin_trap();
                for (unsigned int n = 0; waveForm->GetSound() && n < CQW_WaveForm::kPoints; ++n) {
                    if (waveForm->GetFreqPoint(n).y > 100000.0f) __builtin_trap();
                }
            }
        }
    }
}

void Drive(DUX_CarWheelsSoundManager& set, CQW_SoundComponent& owner) {
    set.SetOwner(&owner);
    set.SetBrakeReference(300.0f);
    for (bool highDetail : {true, false}) {
        owner.SetHighDetail(highDetail);
        for (int terrain = -1; terrain <= 19; terrain += 2) {
            for (int w = 0; w < DUX_CarWheelsSoundManager::kWheels; ++w) {
                DUX_CarSingleWheelSound* wheel = set.GetWheel(w);
                wheel->SetTerrain(terrain + w);
                wheel->SetSkid(0.3f * w);
                wheel->SetBrake(100.0f * w);
                wheel->SetBump(0.1f * w);
            }
            set.SetCarSpeed(40.0f * terrain);
            set.Process(NOX::GVector3(0, 0, 0), NOX::GVector3(1, 0, 0), 2000, false);
        }
        set.ActivateTVDistances(highDetail);
        set.Process(NOX::GVector3(500, 0, 0), NOX::GVector3(0, 0, 0), 16, false);
    }
    set.SetPrioritiesAndBias(0.5f, 1.0f);
    set.Cull(true);
    set.Cull(false);
    set.Reset();
    set.SetActive(false);
    set.SetOwner(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    // The RAM drive first: the audio library's start makes the file layer's.
    FuzzRamDrive::Install(kScript, data, size);
    SoundScriptHarness::ServeXml("", nullptr, 0);
    {
        CQW_SoundComponent owner;
        DUX_CarWheelsSoundManager set("Wheels", true);
        SoundScriptHarness::ReadDriveCopy(set, kScript, Check, [&](DUX_CarWheelsSoundManager& s) { Drive(s, owner); });
    }
    if (!SoundScriptHarness::AllLibrariesReleased()) __builtin_trap();
    return 0;
}

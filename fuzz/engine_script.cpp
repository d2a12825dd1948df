// An engine script (a record file) of any bytes, served by the file layer's RAM drive, with
// the packs of
// fuzz/SoundScriptHarness.h ("Sfx\Engine.rws" and the car kit "Sfx\Kit.rws"): a script is
// refused or gives an engine sound whose counts, waveforms, slots and frequencies stay
// inside their tables; the engine is then driven through gears, speeds, loads, a
// turn-off and a clone.
#include <cstddef>
#include <cstdint>
#include <limits>

#include "Core/NoxNew.h"
#include "GameLib/Sound/DUX_CarEngineSound.h"
#include "GameLib/Sound/DUX_TransmissionSound.h"
#include "TonalLib/CQW_WaveForm.h"
#include "fuzz/FuzzRamDrive.h"
#include "fuzz/SoundScriptHarness.h"

namespace {

const char* const kScript = "Data\\Cars\\Fuzz\\Engine.dat";

void Check(const DUX_CarEngineSound& engine) {
    if (engine.uiWaveForms < 0 || engine.uiWaveForms > DUX_CarEngineSound::kMaxWaveForms) __builtin_trap();
    if (engine.iTransmissionWaveforms < 0 || engine.iTransmissionWaveforms > DUX_TransmissionSound::kMaxWaveForms)
        __builtin_trap();
    if (engine.GetExhaustCount() < 0 || engine.GetExhaustCount() > DUX_CarEngineSound::kMaxExhausts) __builtin_trap();
    for (int32_t slot : {engine.GetGearUpSlot(), engine.GetGearDownSlot(), engine.GetTurnOffSlot()}) {
        if (slot < -1 || slot >= DUX_CarEngineSound::kNumSlots) __builtin_trap();
    }
    for (int set = 0; set < DUX_CarEngineSound::kNumSets; ++set) {
        for (int i = 0; i < DUX_CarEngineSound::kMaxWaveForms; ++i) {
            const CQW_WaveForm* w = engine.GetWaveForm(set, i);
            if (!w) continue;
            if (w->m_iSampleIndex < -1 || w->m_iSampleIndex >= DUX_CarEngineSound::kNumSlots) __builtin_trap();
            if (w->m_iSampleIndex >= 0 && w->GetSound() != engine.GetSound(w->m_iSampleIndex)) __builtin_trap();
            for (unsigned p = 0; p < CQW_WaveForm::kPoints; ++p) {
                const float y = w->GetFreqPoint(p).y;
                if (!(y <= DUX_CarEngineSound::kMaxFrequency && y >= -DUX_CarEngineSound::kMaxFrequency)) __builtin_trap();
            }
        }
    }
}

void Drive(DUX_CarEngineSound& engine) {
    engine.SetCarEngine(800, 7000, 350.0f, -90.0f);
    const int32_t gears[] = {0, 1, 3, -1, 0, 2, -5};
    const float rpms[] = {0.0f, 800.0f, 4000.0f, 9000.0f, -10.0f, 1.0e12f, std::numeric_limits<float>::quiet_NaN()};
    const float torques[] = {0.0f, 200.0f, 400.0f, -60.0f, -200.0f, 1.0e9f, 10.0f};
    for (int i = 0; i < 7; ++i) {
        engine.SetViewKind(i % 5);
        engine.SetGear(gears[i], true);
        engine.SetEngineSpeedFromCar(rpms[i]);
        engine.UpdateLoad(torques[i]);
        engine.SetCarSpeed(30.0f * i);
        engine.Process(NOX::GVector3(1.0f * i, 0.0f, 0.0f), NOX::GVector3(0.0f, 0.0f, 20.0f), 16, i == 3);
        if (i == 4) engine.SetAttenuationMode(0.5f, 0.7f);
    }
    engine.ActivateTVDistances(true);
    engine.TurnOff();
    engine.Process(NOX::GVector3(), NOX::GVector3(), 16, false);
    engine.Cull(true);
    engine.Cull(false);
    engine.ResetTurnOff();
    engine.Process(NOX::GVector3(), NOX::GVector3(), INT32_MAX, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    // The RAM drive first: the audio library's start makes the file layer's.
    FuzzRamDrive::Install(kScript, data, size);
    SoundScriptHarness::ServeXml("", nullptr, 0);
    {
        DUX_CarEngineSound engine("Engine", true);
        if (engine.ReadScript(kScript, false)) {
            Check(engine);
            Drive(engine);
            DUX_CarEngineSound* copy = engine.Clone();
            if (copy) {
                Check(*copy);
                Drive(*copy);
            }
            NOX::NOX_SAFE_DELETE(copy);
        }
    }
    if (!SoundScriptHarness::AllLibrariesReleased()) __builtin_trap();
    return 0;
}

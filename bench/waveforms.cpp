// 96 waveform controllers driving 96 playing looped instances for one game frame (inputs
// moving every frame, so that every curve is searched and every sound gets a new gain and
// frequency), beside the same instances given their gain and frequency directly. BM_Ratio
// runs both in one process and prints how they compare and the controllers' share of a
// 16.7 ms game frame, in the main thread's processor time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Core/NoxNew.h"
#include "Platform/SP/SPBankWriter.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Sound.h"
#include "TonalLib/CQW_SoundLib.h"
#include "TonalLib/CQW_SoundTemplate.h"
#include "TonalLib/CQW_WaveForm.h"
#include "bench/BenchAudio.h"
#include "bench/BenchTiming.h"

namespace {

constexpr double kGameFrameSeconds = 1.0 / 60.0;
constexpr int kSounds = 96;

struct Scene {
    BenchAudio audio;
    std::vector<CQW_Sound*> sounds;
    std::vector<CQW_WaveForm*> forms;
    int frame = 0;

    Scene() {
        SPBankSound tone;
        tone.pcm.resize(16000);
        for (u32 i = 0; i < tone.pcm.size(); ++i) tone.pcm[i] = static_cast<s16>(9000 * std::sin(i * 0.05));
        tone.loop = true;
        SPBankWriter writer;
        writer.Add(tone);
        std::vector<u8> t, d;
        writer.Write(t, d);
        audio.files.Put("Sfx\\Bench.spt", t.data(), t.size());
        audio.files.Put("Sfx\\Bench.spd", d.data(), d.size());
        audio.files.Put("Sfx\\Bench.xml", "<WavePack><Wave><szResourceName>Tone</szResourceName><bIs3D>false</bIs3D>"
                                          "</Wave></WavePack>");
        audio.Start();
        CQW_SoundLib* library = CQW_AudioManager::GetManager()->CreateSoundLib("Sfx\\Bench.rws", false, false);
        CQW_SoundTemplate* source = library ? library->GetSoundTemplate(0) : nullptr;
        for (int i = 0; source && i < kSounds; ++i) {
            CQW_Sound* s = source->GetSoundInstance();
            s->SetLooping(true);
            s->Play();
            sounds.push_back(s);
            CQW_WaveForm* w = new CQW_WaveForm("bench");
            for (unsigned int p = 0; p < 7; ++p) {
                w->SetGainPoint(p, 1000.0f * p, 0.2f + 0.1f * p, true, false);
                w->SetFreqPoint(p, 1000.0f * p, 16000.0f + 4000.0f * p, true, false);
            }
            w->SetSound(s, false);
            w->SetGainWeight(0.5f);
            w->SetGainWeightInput(0.8f);
            w->SetActive(true);
            forms.push_back(w);
        }
    }
    ~Scene() {
        for (CQW_WaveForm* w : forms) delete w;
    }
    // One game frame of the library's work: by the controllers, or directly.
    void Frame(bool controlled) {
        ++frame;
        for (int i = 0; i < static_cast<int>(sounds.size()); ++i) {
            const float input = 3000.0f + 2900.0f * std::sin(0.01f * frame + 0.1f * i);
            if (controlled) {
                forms[i]->SetGainInput(input);
                forms[i]->SetFreqInput(input);
                forms[i]->Update(16);
            } else {
                sounds[i]->SetGain(0.2f + input * 1e-4f, false);
                sounds[i]->SetFreq(16000.0f + 4.0f * input);
                sounds[i]->UpdateProperties(16, false);
            }
        }
    }
};

void Run(benchmark::State& state, bool controlled) {
    Scene scene;
    for (auto _ : state) scene.Frame(controlled);
    state.counters["sounds"] = static_cast<double>(scene.sounds.size());
}

void BM_WaveForms(benchmark::State& state) { Run(state, true); }
void BM_DirectParameters(benchmark::State& state) { Run(state, false); }

// Both in one run: the controllers against the direct calls, and their frame as a share
// of a game frame.
void BM_Ratio(benchmark::State& state) {
    auto perFrame = [](bool controlled) {
        Scene scene;
        return BenchTiming::ThreadSeconds([&] { scene.Frame(controlled); }, 5000);
    };
    double controlled = 0, direct = 0;
    for (auto _ : state) {
        controlled = perFrame(true);
        direct = perFrame(false);
    }
    state.counters["waveforms_us"] = controlled * 1e6;
    state.counters["direct_us"] = direct * 1e6;
    state.counters["waveforms_vs_direct"] = controlled / direct;
    state.counters["waveforms_frame_%"] = 100.0 * controlled / kGameFrameSeconds;
}

}  // namespace

BENCHMARK(BM_WaveForms)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectParameters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

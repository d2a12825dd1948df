// The voice mixer's cost per audio frame (3 ms of output) as a share of that frame's real
// time: 96 ADPCM voices with articulation and mixing (the engine's load at its fullest),
// beside 96 PCM voices and a single ADPCM voice. Each voice plays a looped sound at its
// own rate, so every frame decodes and resamples. BM_Ratio gives the shares of the 3 ms
// budget, measured in the mixing thread's processor time.
#include <benchmark/benchmark.h>

#include <ctime>
#include <cmath>
#include <cstring>
#include <vector>

#include "Platform/AI/AI.h"
#include "Platform/AI/AIHost.h"
#include "Platform/AX/AX.h"
#include "Platform/AXART/AXART.h"
#include "Platform/Host/Settings.h"
#include "Platform/MIX/MIX.h"
#include "Platform/SP/SPBankWriter.h"

namespace {

constexpr double kFrameSeconds = double(AX_SAMPLES_PER_FRAME) / AX_SAMPLE_RATE;

void Service() {
    AXARTServiceSounds();
    MIXUpdateSettings();
}

struct Voices {
    std::vector<u64> table, samples;
    AXART_SOUND sounds[AX_MAX_VOICES] = {};
    AXART_3D places[AX_MAX_VOICES] = {};
    AXART_VOLUME volumes[AX_MAX_VOICES] = {};
    AXART_PITCH pitches[AX_MAX_VOICES] = {};

    void Start(u32 count, SPBankSound::Format format) {
        Host::MutableSettings().clock = Host::ClockMode::Lockstep;
        Host::MutableSettings().audioOut.clear();
        AIReset();
        AIInit(nullptr);
        AXInit();
        MIXInit();
        AXARTInit();
        AXRegisterCallback(&Service);
        SPBankSound s;
        s.pcm.resize(32000);
        for (u32 i = 0; i < s.pcm.size(); ++i) {
            s.pcm[i] = static_cast<s16>(9000 * std::sin(i * 0.031) + 3000 * std::sin(i * 0.27));
        }
        s.loop = true;
        s.format = format;
        SPBankWriter writer;
        writer.Add(s);
        std::vector<u8> t, d;
        writer.Write(t, d);
        table.assign(t.size() / 8 + 1, 0);
        samples.assign(d.size() / 8 + 1, 0);
        std::memcpy(table.data(), t.data(), t.size());
        std::memcpy(samples.data(), d.data(), d.size());
        auto* st = reinterpret_cast<SPSoundTable*>(table.data());
        SPInitSoundTableEx(st, static_cast<u32>(t.size()), reinterpret_cast<u8*>(samples.data()), static_cast<u32>(d.size()));
        for (u32 i = 0; i < count; ++i) {
            AXVPB* v = AXAcquireVoice(1 + i % 30, nullptr, 0);
            SPSoundEntry* e = SPGetSoundEntry(st, 0);
            // Rates from 22 to 44 kHz: the conversion reads 0.7 to 1.4 samples per output sample.
            const u32 rate = 22050 + i * 230;
            SPPrepareSound(e, v, rate);
            AXSetVoiceCurrentAddr(v, e->currentAddr + (i * 1237) % 20000);
            AXARTInitSound(&sounds[i], v, rate);
            AXARTInitArt3D(&places[i]);
            AXARTInitArtVolume(&volumes[i]);
            AXARTInitArtPitch(&pitches[i]);
            AXARTAddArticulator(&sounds[i], &places[i].art);
            AXARTAddArticulator(&sounds[i], &pitches[i].art);
            AXARTAddArticulator(&sounds[i], &volumes[i].art);
            places[i].hAngle = 0.1f * i;
            places[i].dist = 2.0f + i;
            places[i].update = 1;
            AXARTAddSound(&sounds[i]);
            AXSetVoiceState(v, AX_PB_STATE_RUN);
        }
    }
    void Stop() {
        AXARTQuit();
        MIXQuit();
        AXQuit();
        AIReset();
    }
};

void MixFrames(benchmark::State& state, u32 count, SPBankSound::Format format) {
    Voices voices;
    voices.Start(count, format);
    for (auto _ : state) {
        voices.places[state.iterations() % count].update = 1;
        AIHost::StepFrames(1);
    }
    voices.Stop();
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["voices"] = count;
}

void BM_Adpcm96(benchmark::State& state) { MixFrames(state, 96, SPBankSound::Format::Adpcm); }
void BM_Pcm16_96(benchmark::State& state) { MixFrames(state, 96, SPBankSound::Format::Pcm16); }
void BM_Adpcm1(benchmark::State& state) { MixFrames(state, 1, SPBankSound::Format::Adpcm); }

// The three side by side in one run, and how 96 ADPCM voices compare with one.
void BM_Ratio(benchmark::State& state) {
    // Processor time of the mixing thread: the share holds on a busy machine too.
    auto perFrame = [](u32 count, SPBankSound::Format format) {
        Voices voices;
        voices.Start(count, format);
        const int frames = 2000;
        timespec a{}, b{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
        AIHost::StepFrames(frames);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
        voices.Stop();
        return ((b.tv_sec - a.tv_sec) + (b.tv_nsec - a.tv_nsec) * 1e-9) / frames;
    };
    double adpcm96 = 0, pcm96 = 0, adpcm1 = 0;
    for (auto _ : state) {
        adpcm96 = perFrame(96, SPBankSound::Format::Adpcm);
        pcm96 = perFrame(96, SPBankSound::Format::Pcm16);
        adpcm1 = perFrame(1, SPBankSound::Format::Adpcm);
    }
    state.counters["adpcm96_budget_%"] = 100.0 * adpcm96 / kFrameSeconds;
    state.counters["pcm96_budget_%"] = 100.0 * pcm96 / kFrameSeconds;
    state.counters["adpcm96_vs_pcm96"] = adpcm96 / pcm96;
    state.counters["adpcm96_vs_adpcm1"] = adpcm96 / adpcm1;
}

}  // namespace

BENCHMARK(BM_Adpcm96)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pcm16_96)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Adpcm1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

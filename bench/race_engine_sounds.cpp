// One race frame of the cars' engine and nitro sounds: 8 engine sets of 12 waveforms a set
// over positional loops, each with a transmission whose oscillator pulses while its
// engine brakes, and 8 nitro sounds, the engine speed, load and gear changing every frame,
// beside the same for 1 car. BM_Ratio runs both in one process and prints how they compare
// and the 8 cars' share of a 16.7 ms game frame, in the main thread's processor time (the
// sound objects' work; the device mixes on its own thread).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "Engine/Sound/CWIIAudioDevice.h"
#include "GameLib/Sound/CQW_NitroSound.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/DUX_CarEngineSound.h"
#include "GameLib/Sound/SQW_EngineScriptHeader.h"
#include "GameLib/Sound/SQW_WaveFormRecord.h"
#include "IOLib/CEnFile.h"
#include "IOLib/CMixerFileSystem.h"
#include "IOLib/CRecordWriter.h"
#include "Platform/AI/AI.h"
#include "Platform/Host/Settings.h"
#include "Platform/SP/SPBankWriter.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Sound.h"
#include "XMLLib/CQW_XmlMng.h"
#include "tests/Support/MemoryFileSystem.h"

namespace {

constexpr double kGameFrameSeconds = 1.0 / 60.0;
constexpr int kWaveForms = 12;
const char* const kScript = "Data\\Cars\\Bench\\Engine.dat";

// 12 looped engine tones and the whine (positional), then the nitro's loop and one-shots.
void PutPacks(TestSupport::MemoryFileSystem& files) {
    auto pack = [&files](const std::string& base, int count, int loops) {
        SPBankWriter bank;
        std::string xml = "<WavePack>";
        for (int i = 0; i < count; ++i) {
            SPBankSound tone;
            tone.pcm.resize(3200);
            for (size_t s = 0; s < tone.pcm.size(); ++s)
                tone.pcm[s] = static_cast<s16>(8000 * std::sin(2.0 * M_PI * (100.0 + 20.0 * i) * s / 32000.0));
            tone.loop = i < loops;
            bank.Add(tone);
            xml += "<Wave><szResourceName>" + std::string(i == count - 1 && base == "Sfx\\Bench" ? "TRANSMISSION" : "W") +
                   std::to_string(i) + "</szResourceName><fAttenuator>1.0</fAttenuator><iCategory>4</iCategory>"
                   "<bIs3D>true</bIs3D></Wave>";
        }
        std::vector<u8> t, d;
        bank.Write(t, d);
        files.Put(base + ".spt", t.data(), t.size());
        files.Put(base + ".spd", d.data(), d.size());
        files.Put(base + ".xml", xml + "</WavePack>");
    };
    pack("Sfx\\Bench", kWaveForms + 1, kWaveForms + 1);
    pack("Sfx\\BenchNitro", 3, 1);
    files.Put("sfx\\NitroSound.xml",
              "<NitroSound><fMinFreq value=\"0.8\"/><fMaxFreq value=\"1.5\"/><iSoundIndex value=\"0\"/>"
              "<iSoundIndexOn value=\"1\"/><iSoundIndexOff value=\"2\"/><fEngineAttenuator value=\"0.6\"/>"
              "<File name=\"Sfx\\BenchNitro.rws\"/></NitroSound>");
}

// The engine script: 12 waveforms a set, all of them sounding over the whole scale (1000
// to 7000 rpm, the heaviest case), and one transmission waveform whose oscillator pulses
// while the engine brakes.
std::string EngineScript() {
    SQW_EngineScriptHeader h;
    h.SetDefaults();
    std::strcpy(h.szFileName, "Sfx\\Bench.rws");
    h.uiMinRpm = 1000;
    h.uiMaxRpm = 7000;
    h.uiWaveForms = kWaveForms;
    h.iTransmissionWaveforms = 1;
    h.bTransmissionActive = true;
    h.bOscillatorActive = true;
    h.iOscillatorPeriod = 400;
    h.iEngineRPMDivisor = 40;
    CRecordWriter::CMemorySink sink;
    CRecordWriter writer(sink, CRWStruct::eFormat_TXT1);
    writer.WriteTag();
    writer.WriteText(&h, &SQW_EngineScriptHeader::s_oDescriptor);
    for (int k = 0; k < 3 * kWaveForms + 1; ++k) {
        const bool whine = k == 3 * kWaveForms;
        const int i = k % kWaveForms;
        SQW_WaveFormRecord r;
        r.SetDefaults();
        r.iWaveFormSampleIndex = whine ? kWaveForms : i;
        r.fGainWeight = 0.5f;
        r.fFreqWeight = whine ? 0.5f : 0.0f;
        r.iWaveFormLowGainHold = r.iWaveFormHighGainHold = r.iWaveFormLowFreqHold = r.iWaveFormHighFreqHold = 1;
        const float x0 = whine ? 0.0f : 1000.0f;
        const float span = whine ? 300.0f : 6000.0f;
        for (int p = 0; p < SQW_WaveFormRecord::kPoints; ++p) {
            const float x = x0 + span * p / 6.0f;
            r.aFreq[p] = {x, 0.8f + 0.1f * p};
            r.aGain[p] = {x, 0.2f + 0.1f * (i % 6)};
        }
        writer.WriteText(&r, &SQW_WaveFormRecord::s_oDescriptor);
    }
    return std::string(reinterpret_cast<const char*>(sink.Data()), static_cast<size_t>(sink.Size()));
}

struct Scene {
    TestSupport::MemoryFileSystem files;
    NOX::CWIIAudioDevice* device = nullptr;
    std::vector<std::unique_ptr<CQW_SoundComponent>> owners;
    std::vector<std::unique_ptr<CQW_NitroSound>> nitros;
    std::vector<std::unique_ptr<DUX_CarEngineSound>> engines;
    int frame = 0;

    explicit Scene(int cars) {
        Host::MutableSettings().clock = Host::ClockMode::Lockstep;
        Host::MutableSettings().audioOut.clear();
        CEnFile::SetMixerFileSystemFactory(nullptr);  // the game file layer reads the memory files
        CQW_XmlMng::s_oMe.SetOptions(CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
        NOX::RegisterPlatformClasses();
        AIReset();
        device = NOX_NEW NOX::CWIIAudioDevice;
        NOX::g_pWIIAudioDevice = device;
        NOX::SAudioParams params;
        device->Initialize(&params, nullptr);
        PutPacks(files);
        files.Put(kScript, EngineScript());
        CQW_AudioManager::InitManagerWithDevice(device, false, false);
        for (int c = 0; c < cars; ++c) {
            owners.emplace_back(new CQW_SoundComponent);
            owners.back()->SetHighDetail(true);
            nitros.emplace_back(new CQW_NitroSound);
            nitros.back()->Load(CQW_NitroSound::kScript, false);
            owners.back()->SetNitroComponent(nitros.back().get());
            engines.emplace_back(new DUX_CarEngineSound("Engine", true));
            if (!engines.back()->ReadScript(kScript, false)) std::abort();
            engines.back()->SetOwner(owners.back().get());
            engines.back()->SetCarEngine(900, 7500, 400.0f, -120.0f);
        }
    }
    ~Scene() {
        engines.clear();
        nitros.clear();
        CQW_AudioManager::CloseManager(true);
        device->Terminate();
        NOX::NOX_SAFE_DELETE(device);
        AIReset();
        CEnFile::SetMixerFileSystemFactory(&CMixerFileSystem::Create);
    }
    // One frame: each car's engine values as the car sound component writes them, its
    // engine processed, its nitro asked for now and then and processed.
    void Frame() {
        ++frame;
        for (size_t c = 0; c < engines.size(); ++c) {
            DUX_CarEngineSound& e = *engines[c];
            const float phase = 0.02f * frame + 0.7f * c;
            const float rpm = 4200.0f + 3300.0f * std::sin(phase);
            e.SetEngineSpeedFromCar(rpm);
            e.UpdateLoad(std::cos(phase) > 0.0f ? 300.0f : -80.0f);  // braking half the time
            e.SetGear(1 + (frame / 90 + static_cast<int>(c)) % 5, true);
            e.SetCarSpeed(100.0f + 90.0f * std::sin(phase));
            const NOX::GVector3 at(10.0f * c, 0.0f, 0.1f * frame);
            const NOX::GVector3 moving(0.0f, 0.0f, 30.0f);
            e.Process(at, moving, 16, false);
            nitros[c]->SetAmount((frame / 30 + c) % 3 == 0 ? 1.0f : 0.0f);
            nitros[c]->Process(30.0f, rpm, at, moving);
        }
    }
};

double SecondsPerFrame(int cars) {
    Scene scene(cars);
    for (int i = 0; i < 60; ++i) scene.Frame();  // every sound started
    const int frames = 2000;
    timespec a{}, b{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
    for (int i = 0; i < frames; ++i) scene.Frame();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
    return ((b.tv_sec - a.tv_sec) + (b.tv_nsec - a.tv_nsec) * 1e-9) / frames;
}

void Run(benchmark::State& state, int cars) {
    Scene scene(cars);
    for (auto _ : state) scene.Frame();
    int playing = 0;
    for (const auto& e : scene.engines) {
        for (int slot = 0; slot < DUX_CarEngineSound::kNumSlots; ++slot) playing += e->GetSound(slot) && e->GetSound(slot)->IsPlaying();
    }
    state.counters["cars"] = cars;
    state.counters["engine_sounds_playing"] = playing;
}

void BM_EightCars(benchmark::State& state) { Run(state, 8); }
void BM_OneCar(benchmark::State& state) { Run(state, 1); }

// Both in one run: 8 cars against 1, and the 8 cars' frame as a share of a game frame.
void BM_Ratio(benchmark::State& state) {
    double eight = 0, one = 0;
    for (auto _ : state) {
        eight = SecondsPerFrame(8);
        one = SecondsPerFrame(1);
    }
    state.counters["engines8_us"] = eight * 1e6;
    state.counters["engines1_us"] = one * 1e6;
    state.counters["engines8_vs_1"] = eight / one;
    state.counters["engines8_frame_%"] = 100.0 * eight / kGameFrameSeconds;
}

}  // namespace

BENCHMARK(BM_EightCars)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneCar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

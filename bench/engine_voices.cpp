// The audio device's frame (UpdateAudio) on the main thread with 64 playing positional
// sounds and a listener that moves every frame, so that every sound places itself again,
// beside 64 playing 2D sounds whose parameters change every frame. BM_Ratio runs both in
// one process and prints how they compare and the 3D frame's share of a 16.7 ms game
// frame, in the main thread's processor time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <vector>

#include "Core/NoxNew.h"
#include "Engine/Sound/CWIIAudioDevice.h"
#include "Engine/Sound/CWIISound2D.h"
#include "Engine/Sound/CWIISound3D.h"
#include "Engine/Sound/CWIISoundListener.h"
#include "Engine/Sound/CWIIWaveBank.h"
#include "Platform/AI/AI.h"
#include "Platform/Host/Settings.h"
#include "Platform/SP/SPBankWriter.h"
#include "tests/Support/MemoryFileSystem.h"

namespace {

constexpr double kGameFrameSeconds = 1.0 / 60.0;
constexpr int kSounds = 64;

struct Scene {
    TestSupport::MemoryFileSystem files;
    NOX::CWIIAudioDevice* device = nullptr;
    NOX::CWIIWaveBank* bank = nullptr;
    std::vector<NOX::ISound*> sounds;
    int frame = 0;

    explicit Scene(bool positional) {
        Host::MutableSettings().clock = Host::ClockMode::Lockstep;
        Host::MutableSettings().audioOut.clear();
        AIReset();
        device = NOX_NEW NOX::CWIIAudioDevice;
        NOX::g_pWIIAudioDevice = device;
        NOX::SAudioParams params;
        device->Initialize(&params, nullptr);
        SPBankSound tone;
        tone.pcm.resize(16000);
        for (u32 i = 0; i < tone.pcm.size(); ++i) tone.pcm[i] = static_cast<s16>(9000 * std::sin(i * 0.05));
        tone.loop = true;
        SPBankWriter writer;
        writer.Add(tone);
        std::vector<u8> t, d;
        writer.Write(t, d);
        files.Put("bench.spt", t.data(), t.size());
        files.Put("bench.spd", d.data(), d.size());
        bank = NOX_NEW NOX::CWIIWaveBank;
        bank->Open("bench.spt", false);
        for (int i = 0; i < kSounds; ++i) {
            NOX::ISound* s = positional ? NOX::CWIISound3D::Create() : NOX::CWIISound2D::Create();
            s->Initialize(bank->GetWave(0));
            s->SetLoop(true);
            if (positional) {
                static_cast<NOX::CWIISound3D*>(s)->SetPosition(
                    NOX::GVector3(10.0f * std::cos(0.1f * i), 1.0f, 10.0f * std::sin(0.1f * i) + i));
            }
            s->Play();
            sounds.push_back(s);
        }
    }
    ~Scene() {
        for (NOX::ISound*& s : sounds) NOX::Release(s);
        NOX::Release(bank);
        device->Terminate();
        NOX::NOX_SAFE_DELETE(device);
        AIReset();
    }
    // One game frame of the device: the listener drives on (3D) or every sound's volume
    // and pitch change (2D), then UpdateAudio and the render's flag reset.
    void Frame(bool positional) {
        ++frame;
        if (positional) {
            NOX::ISoundListener* l = device->GetListener();
            l->SetPosition(NOX::GVector3(0.0f, 0.0f, 0.5f * frame));
            l->SetAt(NOX::GVector3(std::sin(0.01f * frame), 0.0f, 1.0f));
        } else {
            for (NOX::ISound* s : sounds) {
                s->SetVolume(0.5f + 0.25f * std::sin(0.01f * frame));
                s->SetPitch(1.0f + 0.1f * std::sin(0.02f * frame));
            }
        }
        device->Update();
        device->Render(nullptr);
    }
};

void Run(benchmark::State& state, bool positional) {
    Scene scene(positional);
    for (auto _ : state) scene.Frame(positional);
    state.counters["sounds"] = kSounds;
}

void BM_UpdateAudio3D(benchmark::State& state) { Run(state, true); }
void BM_UpdateAudio2D(benchmark::State& state) { Run(state, false); }

// Both in one run: 3D against 2D, and the 3D frame as a share of a game frame.
void BM_Ratio(benchmark::State& state) {
    auto perFrame = [](bool positional) {
        Scene scene(positional);
        const int frames = 5000;
        timespec a{}, b{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
        for (int i = 0; i < frames; ++i) scene.Frame(positional);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
        return ((b.tv_sec - a.tv_sec) + (b.tv_nsec - a.tv_nsec) * 1e-9) / frames;
    };
    double positional = 0, flat = 0;
    for (auto _ : state) {
        positional = perFrame(true);
        flat = perFrame(false);
    }
    state.counters["3d_us"] = positional * 1e6;
    state.counters["2d_us"] = flat * 1e6;
    state.counters["3d_vs_2d"] = positional / flat;
    state.counters["3d_frame_%"] = 100.0 * positional / kGameFrameSeconds;
}

}  // namespace

BENCHMARK(BM_UpdateAudio3D)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateAudio2D)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

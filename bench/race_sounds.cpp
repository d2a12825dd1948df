// The race's sounds on the sample disc's oval: the race sound manager's Update (every
// car's sound component: engines, tyres, collisions, the environment sounds, the ambient
// song, the balance) and the audio device's UpdateAudio (the voices' mix of one audio
// frame), for 8 computer cars of which car 0, the chase camera's, is high-detail, beside
// the same for 1 car: "sound8_frame_share_%" is the 8 cars' pair of calls as a share of a
// 16.7 ms frame, "sound8_vs_1" the ratio, in the main thread's processor time. The races
// run between the timed calls (the race frame updates its sounds too: the timed Update is
// a second one in the same state); the engine sounds playing at the end are counted.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Core/CWIIFileSystem.h"
#include "Core/NoxNew.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "Engine/Sound/CWIIAudioDevice.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GameLib/Sound/DUX_CarEngineSound.h"
#include "TonalLib/CQW_Sound.h"
#include "IOLib/CEnFile.h"
#include "tools/samplerace/CSampleRace.h"
#include "Platform/AI/AI.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/Settings.h"
#include "TonalLib/CQW_AudioManager.h"
#include "bench/BenchTiming.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The disc's files through the console file system, on the lockstep clock, and the audio
// library over a device without output.
struct Audio {
    NOX::CWIIAudioDevice* device = nullptr;

    Audio() {
        Host::MutableSettings().clock = Host::ClockMode::Lockstep;
        Host::MutableSettings().discDir = RR_DISC_DIR;
        Host::MutableSettings().audioOut.clear();
        static NOX::CWIIFileSystem files;
        static const bool open = [] {
            files.Initialize();
            CEnFile::AllocStaticResources();
            CEnFile::SetAccessPriority(CEnFile::eAP_FileOnly);
            return true;
        }();
        (void)open;
        NOX::RegisterPlatformClasses();
        AIReset();
        device = NOX_NEW NOX::CWIIAudioDevice;
        NOX::g_pWIIAudioDevice = device;
        NOX::SAudioParams params;
        device->Initialize(&params, nullptr);
        CQW_AudioManager::InitManagerWithDevice(device, false, false);
    }
    ~Audio() {
        CQW_SoundManager::ReleaseManager();
        CQW_AudioManager::CloseManager(true);
        device->Terminate();
        NOX::NOX_SAFE_DELETE(device);
        NOX::g_pWIIAudioDevice = nullptr;
        AIReset();
    }
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;
};

// A race of n computer cars without a lap limit, run for its first 10 s so that the field
// is spread, at speed and heard.
std::unique_ptr<CSampleRace> MakeRace(int n) {
    Host::SetRetraceCount(0);
    std::unique_ptr<CSampleRace> race(new CSampleRace());
    CSampleRace::SSettings settings;
    settings.iNumCars = n;
    settings.iNumLaps = 0;
    if (!race->Start(CSampleRace::kOvalTrack, settings, nullptr)) {
        std::fprintf(stderr, "race_sounds: the oval in %s cannot be raced\n", RR_DISC_DIR);
        std::exit(1);
    }
    for (int s = 0; s < 600; ++s) race->Frame();
    return race;
}

// Seconds of the main thread's processor time per frame of the sounds' pair of calls, over
// frames frames of the race (the machine's other load does not count).
double SoundSeconds(Audio& audio, CSampleRace& race, int frames) {
    CQW_SoundManager* sounds = CQW_SoundManager::s_poSoundManager;
    if (!sounds) std::exit(1);
    double total = 0.0;
    for (int f = 0; f < frames; ++f) {
        race.Frame();
        total += BenchTiming::ThreadSeconds(
            [&] {
                sounds->Update(static_cast<float>(kFrame));
                audio.device->UpdateAudio();
            },
            1);
    }
    return total / frames;
}

// The engine sounds playing in the race: what the timed calls work on.
int EngineSoundsPlaying(CSampleRace& race) {
    CQW_BaseVehicleManager& vm = *race.GetRace()->GetBaseVehicleMng();
    int playing = 0;
    for (int i = 0; i < vm.GetNumVehicles(); ++i) {
        const CQW_SoundComponent* sound = vm.GetVehicle(i)->GetSoundComponent();
        for (const DUX_CarEngineSound* engine : {sound->GetEngine(), sound->GetAIEngine()}) {
            for (int slot = 0; engine && slot < DUX_CarEngineSound::kNumSlots; ++slot)
                playing += engine->GetSound(slot) && engine->GetSound(slot)->IsPlaying();
        }
    }
    return playing;
}

// One race at a time: the sound manager is a singleton bound to the race's cars.
double Share(int cars, int frames, int& playing) {
    Audio audio;
    std::unique_ptr<CSampleRace> race = MakeRace(cars);
    const double seconds = SoundSeconds(audio, *race, frames);
    playing = EngineSoundsPlaying(*race);
    race.reset();
    return seconds / kFrame;
}

void BM_RaceSoundFrameShare(benchmark::State& state) {
    double eight = 0.0, one = 0.0;
    int playing8 = 0, playing1 = 0;
    for (auto _ : state) {
        eight = Share(8, 1200, playing8);
        one = Share(1, 1200, playing1);
    }
    state.counters["engine_sounds_playing8"] = playing8;
    state.counters["engine_sounds_playing1"] = playing1;
    state.counters["sound8_frame_share_%"] = 100.0 * eight;
    state.counters["sound1_frame_share_%"] = 100.0 * one;
    state.counters["sound8_vs_1"] = eight / one;
    std::printf("race sounds: 8 cars %.3f %% of a frame, 1 car %.3f %% (ratio 8 to 1 %.2f)\n", 100.0 * eight,
                100.0 * one, eight / one);
}
BENCHMARK(BM_RaceSoundFrameShare)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

// The race's sounds in the game's quick race on the sample disc's oval (bench/BenchGame.h):
// the race sound manager's Update (every car's sound component: engines, tyres,
// collisions, the environment sounds, the ambient song, the balance) and the engine's
// audio device's UpdateAudio (the voices' mix of one audio frame), for 8 cars (the
// player's, the chase camera's, high-detail, under the autopilot; the others computer
// cars) beside the same for a race of 1 car: "sound8_frame_share_%" is the 8 cars' pair of
// calls as a share of a 16.7 ms frame, "sound8_vs_1" the ratio, in the main thread's
// processor time. The races run between the timed calls (the race frame updates its
// sounds too: the timed Update is a second one in the same state); the engine sounds
// playing at the end are counted. One game runs at a time, the device without output.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "Engine/Sound/CWIIAudioDevice.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GameLib/Sound/DUX_CarEngineSound.h"
#include "TonalLib/CQW_Sound.h"
#include "bench/BenchGame.h"
#include "bench/BenchTiming.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Seconds of the main thread's processor time per frame of the sounds' pair of calls, over
// frames frames of the race (the machine's other load does not count).
double SoundSeconds(CRace& race, int frames) {
    CQW_SoundManager* sounds = CQW_SoundManager::s_poSoundManager;
    NOX::CWIIAudioDevice* device = NOX::g_pWIIAudioDevice;
    if (!sounds || !device) BenchGame::Fail("race_sounds: the game has no race sounds or audio device");
    double total = 0.0;
    for (int f = 0; f < frames; ++f) {
        race.Frame(CAbsRace::s_fFrameTime);
        total += BenchTiming::ThreadSeconds(
            [&] {
                sounds->Update(static_cast<float>(kFrame));
                device->UpdateAudio();
            },
            1);
    }
    return total / frames;
}

// The engine sounds playing in the race: what the timed calls work on.
int EngineSoundsPlaying(CRace& race) {
    CQW_BaseVehicleManager& vm = *race.GetBaseVehicleMng();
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

// The game's race of that many cars, its first 10 s past the release run so that the
// field is spread, at speed and heard; the game ended afterwards.
double Share(int cars, int frames, int& playing) {
    BenchGame::SOptions options;
    options.cars = cars;
    double seconds = 0.0;
    {
        BenchGame game(options);
        CRace& race = game.Race();
        for (int s = 0; s < 600; ++s) race.Frame(CAbsRace::s_fFrameTime);
        seconds = SoundSeconds(race, frames);
        playing = EngineSoundsPlaying(race);
    }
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
BENCHMARK(BM_RaceSoundFrameShare)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

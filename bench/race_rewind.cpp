// The rewind talent's cost in the game's quick race on the sample disc's oval, headless
// (bench/BenchGame.h): the race's step of 8 cars (the player's standing where the grid put
// it, nobody driving it; the others computer cars) while the rewind records (a sample of
// every car each step, a full snapshot every 30) beside the same step with the rewind's
// rings freed, and the step that ends a rewind (the restore from the snapshot and up to 30
// steps simulated forward again), each as a share of a 16.7 ms frame, with the ratios, in
// the thread's processor time (the machine may be shared). The replay recorder runs in
// both, started by the race's overlay as the game starts it. One game runs at a time: the
// recording race first, then the same race (same retraces, same cars) with the rings freed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Replay/CQW_Tiger.h"
#include "bench/BenchGame.h"
#include "bench/BenchTiming.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The game's race of 8 cars, the player's car standing, run for 10 s so that the rewind's
// rings are full and the field spread.
struct SRace {
    CRace& race;
    int frames = 0;   // the race's frames run here
    int player = -1;  // the player's car's place on the grid (the grid's last)

    explicit SRace(BenchGame& game) : race(game.Race()) {
        for (int i = 0; i < race.GetNumVehicles(); ++i)
            if (race.GetHumanVehicle(0) && race.GetVData(i)->m_poVehicle == race.GetHumanVehicle(0)) player = i;
        if (player < 0) Fail("the player's car");
        for (int s = 0; s < 600; ++s) Frame();
    }
    static BenchGame& Game() {
        BenchGame::SOptions options;
        options.autopilot = false;
        return BenchGame::Running(options);
    }
    [[noreturn]] static void Fail(const char* what) { BenchGame::Fail(std::string("race_rewind: ") + what); }
    void Frame() {
        race.Frame(CAbsRace::s_fFrameTime);
        ++frames;
    }
    CQW_BaseVehicleManager& Vehicles() { return *race.GetBaseVehicleMng(); }
    void Nitro(bool held) {
        const NOX::CInputManager::Action* a = race.GetInputAction(player, CAbsRace::eAction_Nitro);
        if (!a) Fail("the nitro action");
        const_cast<NOX::CInputManager::Action*>(a)->m_iValue = held ? 127 : 0;
    }
};

// Seconds of the frame that ends a rewind of 1 s held then released: the one that leaves
// the running back, in which the race is restored from the snapshot and driven forward
// again to the chosen moment. Averaged over kRewinds rewinds, each after 2 s of driving
// that fill the samples again.
constexpr int kRewinds = 5;

double RewindEnd(SRace& r) {
    CQW_BaseVehicleManager& vm = r.Vehicles();
    double total = 0.0;
    for (int n = 0; n < kRewinds; ++n) {
        for (int s = 0; s < 120; ++s) r.Frame();
        r.race.GetHumanVehicle(0)->GetPlayComponent()->m_fTigerPoints = 5.0f;
        r.Nitro(true);
        for (int s = 0; s < 60; ++s) r.Frame();
        r.Nitro(false);
        bool ended = false;
        for (int s = 0; s < 600 && !ended; ++s) {
            const int before = vm.GetRewindState();
            const double t = BenchTiming::ThreadSeconds([&] { r.Frame(); }, 1);
            const int after = vm.GetRewindState();
            const bool back = before == CQW_Tiger::eRewinding || before == CQW_Tiger::eRewindingBetween;
            if (back && after != CQW_Tiger::eRewinding && after != CQW_Tiger::eRewindingBetween) {
                total += t;
                ended = true;
            }
        }
        if (!ended) SRace::Fail("a rewind that ends");
        while (vm.GetRewindState() != CQW_Tiger::eDriving) r.Frame();
    }
    return total / kRewinds;
}

// Seconds of the thread's processor time per step over 1800 steps.
double Steps(SRace& r) { return BenchTiming::ThreadSeconds([&] { r.Frame(); }, 1800); }

void BM_RewindStepFrameShare(benchmark::State& state) {
    double shareRecording = 0.0;
    double sharePlain = 0.0;
    double shareEnd = 0.0;
    for (auto _ : state) {
        int frames = 0;
        {
            SRace recording(SRace::Game());
            if (recording.Vehicles().GetTiger().GetRingSize() <= 0) SRace::Fail("the rewind's rings");
            shareEnd = RewindEnd(recording) / kFrame;
            shareRecording = Steps(recording) / kFrame;
            frames = recording.frames;
        }
        BenchGame::EndRunning();
        // The same race again (the same retraces on the lockstep clock), its rings freed once
        // at speed as the recording one's were filled, timed from the same frame on.
        SRace plain(SRace::Game());
        plain.Vehicles().GetTiger().Reset();  // no rings: nothing is recorded
        while (plain.frames < frames - 1800) plain.Frame();
        sharePlain = Steps(plain) / kFrame;
        BenchGame::EndRunning();
    }
    state.counters["recording_step_share_%"] = 100.0 * shareRecording;
    state.counters["plain_step_share_%"] = 100.0 * sharePlain;
    state.counters["rewind_end_share_%"] = 100.0 * shareEnd;
    state.counters["ratio_recording_to_plain"] = shareRecording / sharePlain;
    state.counters["ratio_end_to_plain"] = shareEnd / sharePlain;
    std::printf("8 cars: step recording the rewind %.3f %% of a frame, without %.3f %% (ratio %.3f); "
                "the rewind's end %.3f %% (ratio to the plain step %.2f)\n",
                100.0 * shareRecording, 100.0 * sharePlain, shareRecording / sharePlain, 100.0 * shareEnd,
                shareEnd / sharePlain);
}
BENCHMARK(BM_RewindStepFrameShare)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

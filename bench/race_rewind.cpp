// The rewind talent's cost on the sample disc's oval, headless: the race's step of 8 cars
// (car 0 the player's, standing, the others computer cars) while the rewind records (a
// sample of every car each step, a full snapshot every 30) beside the same step with the
// rewind's rings freed, and the step that ends a rewind (the restore from the snapshot
// and up to 30 steps simulated forward again), each as a share of a 16.7 ms frame, with
// the ratios, in the thread's processor time (the machine may be shared). Both races run the replay recorder, as a race behind its overlay does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "bench/BenchTiming.h"
#include "Core/CWIIFileSystem.h"
#include "Engine/Input/CInputManager.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/Replay/CQW_Tiger.h"
#include "GameLib/Replay/CQW_VehicleReplay.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "IOLib/CEnFile.h"
#include "tools/samplerace/CSampleRace.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/Settings.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kCars = 8;

void OpenDisc() {
    static bool open = [] {
        Host::MutableSettings().clock = Host::ClockMode::Lockstep;
        Host::MutableSettings().discDir = RR_DISC_DIR;
        static NOX::CWIIFileSystem files;
        files.Initialize();
        CEnFile::AllocStaticResources();
        CEnFile::SetAccessPriority(CEnFile::eAP_FileOnly);
        return true;
    }();
    (void)open;
}

// A race of 8 cars, car 0 the player's through input's player 0 map, run for 10 s so that
// the rewind's rings are full and the field spread.
struct SRace {
    NOX::CInputManager input;
    CSampleRace race;

    SRace() {
        OpenDisc();
        Host::SetRetraceCount(0);
        if (!input.LoadActionMap("Data\\JoyGameScript1.tml", CAbsRace::kGameActionMap, 0, 0)) Fail("the driving map");
        CSampleRace::SSettings settings;
        settings.iNumCars = kCars;
        settings.iHumanCar = 0;
        settings.iNumLaps = 50;  // never reached: the player stays in the race
        if (!race.Start(CSampleRace::kOvalTrack, settings, &input)) Fail("the oval");
        // As the race overlay does: the replay records from the start (a rewind steps
        // the recorder back through it).
        Vehicles().GetReplay().StartReplayRecord(false, 0);
        for (int s = 0; s < 600; ++s) race.Frame();
    }
    static void Fail(const char* what) {
        std::fprintf(stderr, "race_rewind: %s in %s cannot be had\n", what, RR_DISC_DIR);
        std::exit(1);
    }
    CQW_BaseVehicleManager& Vehicles() { return *race.GetRace()->GetBaseVehicleMng(); }
    void Nitro(bool held) {
        const NOX::CInputManager::Action* a = race.GetRace()->GetInputAction(0, CAbsRace::eAction_Nitro);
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
        for (int s = 0; s < 120; ++s) r.race.Frame();
        vm.GetVehicle(0)->GetPlayComponent()->m_fTigerPoints = 5.0f;
        r.Nitro(true);
        for (int s = 0; s < 60; ++s) r.race.Frame();
        r.Nitro(false);
        bool ended = false;
        for (int s = 0; s < 600 && !ended; ++s) {
            const int before = vm.GetRewindState();
            const double t = BenchTiming::ThreadSeconds([&] { r.race.Frame(); }, 1);
            const int after = vm.GetRewindState();
            const bool back = before == CQW_Tiger::eRewinding || before == CQW_Tiger::eRewindingBetween;
            if (back && after != CQW_Tiger::eRewinding && after != CQW_Tiger::eRewindingBetween) {
                total += t;
                ended = true;
            }
        }
        if (!ended) SRace::Fail("a rewind that ends");
        while (vm.GetRewindState() != CQW_Tiger::eDriving) r.race.Frame();
    }
    return total / kRewinds;
}

void BM_RewindStepFrameShare(benchmark::State& state) {
    SRace recording;
    SRace plain;
    plain.Vehicles().GetTiger().Reset();  // no rings: nothing is recorded
    if (recording.Vehicles().GetTiger().GetRingSize() <= 0) SRace::Fail("the rewind's rings");
    double shareRecording = 0.0;
    double sharePlain = 0.0;
    double shareEnd = 0.0;
    for (auto _ : state) {
        shareEnd = RewindEnd(recording) / kFrame;
        // In alternating blocks of 60 steps, so that the machine's load falls on both alike.
        double recordingSeconds = 0.0;
        double plainSeconds = 0.0;
        for (int block = 0; block < 10; ++block) {
            recordingSeconds += BenchTiming::ThreadSeconds([&] { recording.race.Frame(); }, 60);
            plainSeconds += BenchTiming::ThreadSeconds([&] { plain.race.Frame(); }, 60);
        }
        shareRecording = recordingSeconds / 10.0 / kFrame;
        sharePlain = plainSeconds / 10.0 / kFrame;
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
BENCHMARK(BM_RewindStepFrameShare)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

// The track records after a time-attack lap: UpdateWithNewRecord on a full table of 2500
// records (ten tracks, forty cars, both weathers) beside std::stable_sort of the same
// records with the lap copied in, which is what putting the table back in order costs
// by a whole sort. Before each run the table gets its records back ("restore", timed on
// its own and taken off both). "Ratio" prints stable sort / update.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Main/Career/CQW_RPG_DUX_TrackRecords.h"
#include "bench/BenchTiming.h"

namespace {

struct SRig {
    SRig() {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> lap(60.0f, 120.0f);
        for (int i = 0; i < CQW_RPG_DUX_TrackRecords::kCapacity; ++i) {
            CQW_RPG_TrackRecord r;
            r.iTrackId = i % 10;
            r.iCarId = (i / 10) % 40;
            r.bWet = (i / 400) % 2 != 0;
            r.fLapTime = lap(rng);
            table.Add(r);
        }
        table.OrderPerTime();
        for (int i = 0; i < table.GetNOfRecords(); ++i) snapshot.push_back(*table.GetRecord(i));
        // The fastest lap of track 3 yet, dry, by car 5: it replaces a slower record of
        // the track and goes to the front.
        newLap.iTrackId = 3;
        newLap.iCarId = 5;
        newLap.fLapTime = 59.0f;
    }
    void Restore() {
        for (int i = 0; i < table.GetNOfRecords(); ++i) *table.GetRecord(i) = snapshot[static_cast<size_t>(i)];
    }
    // The lap copied over a record halfway down (any one costs a sort the same), then
    // the whole table sorted.
    void SortInstead() {
        *table.GetRecord(table.GetNOfRecords() / 2) = newLap;
        pointers.clear();
        for (int i = 0; i < table.GetNOfRecords(); ++i) pointers.push_back(table.GetRecord(i));
        std::stable_sort(
            pointers.begin(), pointers.end(),
            [](const CQW_RPG_TrackRecord* a, const CQW_RPG_TrackRecord* b) { return a->fLapTime < b->fLapTime; });
    }

    CQW_RPG_DUX_TrackRecords table;
    std::vector<CQW_RPG_TrackRecord> snapshot;
    std::vector<CQW_RPG_TrackRecord*> pointers;
    CQW_RPG_TrackRecord newLap;
};

SRig& Rig() {
    static SRig rig;
    return rig;
}

void BM_UpdateWithNewRecord(benchmark::State& state) {
    SRig& rig = Rig();
    for (auto _ : state) {
        state.PauseTiming();
        rig.Restore();
        state.ResumeTiming();
        rig.table.UpdateWithNewRecord(rig.newLap);
    }
}
BENCHMARK(BM_UpdateWithNewRecord)->Unit(benchmark::kMicrosecond);

void BM_StableSort(benchmark::State& state) {
    SRig& rig = Rig();
    for (auto _ : state) {
        state.PauseTiming();
        rig.Restore();
        state.ResumeTiming();
        rig.SortInstead();
        benchmark::DoNotOptimize(rig.pointers.data());
    }
}
BENCHMARK(BM_StableSort)->Unit(benchmark::kMicrosecond);

void BM_Ratio(benchmark::State& state) {
    SRig& rig = Rig();
    rig.Restore();
    rig.table.UpdateWithNewRecord(rig.newLap);
    if (rig.table.GetRecord(0)->fLapTime != rig.newLap.fLapTime) state.SkipWithError("the lap replaced no record");
    double ratio = 0.0;
    for (auto _ : state) {
        const int runs = 2000;
        const double restore = BenchTiming::Seconds([&] { rig.Restore(); }, runs);
        const double update = BenchTiming::Seconds(
            [&] {
                rig.Restore();
                rig.table.UpdateWithNewRecord(rig.newLap);
            },
            runs);
        const double sort = BenchTiming::Seconds(
            [&] {
                rig.Restore();
                rig.SortInstead();
            },
            runs);
        ratio = (sort - restore) / std::max(update - restore, 1e-9);
        state.counters["update_us"] = (update - restore) * 1e6;
        state.counters["stable_sort_us"] = (sort - restore) * 1e6;
    }
    state.counters["stable_sort_vs_update"] = ratio;
}
BENCHMARK(BM_Ratio)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

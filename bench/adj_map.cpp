// Track queries on a 10 000-triangle adjacency map (a 500 x 1000 m grid of 10 m cells,
// gently sloped): a wheel's query that walks from its remembered triangle over one car
// step (50 m/s at 60 steps a second, round a loop), beside the same segment tested
// against the whole map, and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "bench/BenchTiming.h"
#include "CollisionLib/CAdjMapGenerator.h"
#include "CollisionLib/CQW_AdjColliInfo.h"
#include "CollisionLib/CQW_AdjMap.h"
#include "CollisionLib/CQW_ColliInfo.h"
#include "tests/Support/MemoryFileSystem.h"

namespace {

constexpr int kSteps = 2400;  // one lap of the loop

struct Track {
    TestSupport::MemoryFileSystem fs;
    CQW_AdjMap map;
    std::vector<NOX::GVector3> path;  // the car's position at each step, on the surface
    Track() {
        CAdjMapWriter writer;
        CAdjMapGenerator::SGrid grid;
        grid.x0 = -250.0f;
        grid.x1 = 250.0f;
        grid.z0 = -500.0f;
        grid.z1 = 500.0f;
        grid.cellsX = 50;
        grid.cellsZ = 100;
        grid.slopeX = 0.02f;
        grid.slopeZ = 0.05f;
        grid.borderMinX = grid.borderMaxX = "WALL";
        if (!CAdjMapGenerator::AddGrid(writer, grid)) std::abort();
        const std::vector<uint8_t> bytes = writer.Build();
        fs.Put("host:track.adj", bytes.data(), bytes.size());
        if (map.Load("host:track.adj") != 0 || map.GetNumTriangles() != 10000) std::abort();
        // An ellipse of about 2 km: 0.83 m a step.
        for (int k = 0; k < kSteps; ++k) {
            const float a = 6.2831853f * float(k) / float(kSteps);
            const float x = 200.0f * std::cos(a), z = 420.0f * std::sin(a);
            path.push_back(NOX::GVector3(x, 0.02f * x + 0.05f * z, z));
        }
    }
};

Track& TheTrack() {
    static Track track;
    return track;
}

// A wheel's query: from where it stood last (just above the surface) to its mount point
// lowered by 15 m. The walk goes to the end's triangle (no callback stops it on the first
// plane), crossing an edge every few steps.
struct Wheel {
    CQW_AdjColliInfo info;
    int step = 0;
    int Query(const Track& track, bool walk) {
        const NOX::GVector3& from = track.path[step];
        step = (step + 1) % kSteps;
        const NOX::GVector3& to = track.path[step];
        CQW_ColliInfo ci;
        ci.m_vStart = from + NOX::GVector3(0.0f, 0.02f, 0.0f);
        ci.m_vEnd = to + NOX::GVector3(0.0f, 0.5f - 15.0f, 0.0f);
        ci.m_pAdjInfo = walk ? &info : nullptr;
        const int hit = track.map.SegmentCollision(&ci, 0.0f, 0.0f, nullptr);
        if (!hit) std::abort();
        return hit;
    }
};

void BM_WalkingQuery(benchmark::State& state) {
    Track& track = TheTrack();
    Wheel wheel;
    for (auto _ : state) benchmark::DoNotOptimize(wheel.Query(track, true));
}
BENCHMARK(BM_WalkingQuery);

void BM_WholeMapQuery(benchmark::State& state) {
    Track& track = TheTrack();
    Wheel wheel;
    for (auto _ : state) benchmark::DoNotOptimize(wheel.Query(track, false));
}
BENCHMARK(BM_WholeMapQuery)->Unit(benchmark::kMicrosecond);

using BenchTiming::Seconds;

// How many walking queries one whole-map query costs.
void BM_WholeMapOverWalking(benchmark::State& state) {
    Track& track = TheTrack();
    Wheel walking, whole;
    double ratio = 0;
    for (auto _ : state) {
        const double walk = Seconds([&] { walking.Query(track, true); }, 20000);
        const double all = Seconds([&] { whole.Query(track, false); }, 200);
        ratio = all / walk;
    }
    state.counters["ratio"] = ratio;
    state.counters["triangles"] = track.map.GetNumTriangles();
}
BENCHMARK(BM_WholeMapOverWalking)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

// Main-loop length queries of a curve graph: a 3 km loop of 64 Hermite segments measured
// by 0.01-unit chords. "Recomputed" marks the distances stale before every query, which
// is what every query cost while nothing cleared the dirty flags; "Kept" asks again after
// one recomputation, which the graph now keeps until something marks it stale. "Ratio"
// times both in turn and reports recomputed / kept, after checking they answer the same.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "bench/BenchTiming.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"

namespace {

const int kNodes = 64;
const double kLoopLength = 3000.0;

std::unique_ptr<CQW_HermiteCurveGraph> MakeLoop() {
    auto graph = std::make_unique<CQW_HermiteCurveGraph>();
    graph->SetName("AIGuidanceSpline");
    const double pi = 3.14159265358979323846;
    const double radius = kLoopLength / (2.0 * pi);
    const double step = 2.0 * pi / kNodes;
    for (int i = 0; i < kNodes; ++i) {
        CQW_HermiteCurveGraphNode* node = graph->AddNode();
        const double a = i * step;
        node->m_vPosition.Set(float(radius * std::cos(a)), 0.0f, float(radius * std::sin(a)));
        // The derivative of the arc over one segment's parameter range.
        node->m_vTangent.Set(float(-radius * step * std::sin(a)), 0.0f, float(radius * step * std::cos(a)));
    }
    for (int i = 0; i < kNodes; ++i) graph->AddAdjacency(graph->GetNode(i), graph->GetNode((i + 1) % kNodes));
    return graph;
}

CQW_HermiteCurveGraph& Loop() {
    static std::unique_ptr<CQW_HermiteCurveGraph> loop = MakeLoop();
    return *loop;
}

void BM_SplineLenRecomputed(benchmark::State& state) {
    CQW_HermiteCurveGraph& graph = Loop();
    for (auto _ : state) {
        graph.SetDirtySpline(0);
        benchmark::DoNotOptimize(graph.GetSplineLen(0));
    }
    state.counters["length_m"] = graph.GetSplineLen(0);
}
BENCHMARK(BM_SplineLenRecomputed)->Unit(benchmark::kMillisecond);

void BM_SplineLenKept(benchmark::State& state) {
    CQW_HermiteCurveGraph& graph = Loop();
    graph.GetSplineLen(0);
    for (auto _ : state) benchmark::DoNotOptimize(graph.GetSplineLen(0));
}
BENCHMARK(BM_SplineLenKept);

using BenchTiming::Seconds;

void BM_Ratio(benchmark::State& state) {
    CQW_HermiteCurveGraph& graph = Loop();
    double ratio = 0.0;
    for (auto _ : state) {
        float recomputed = 0.0f, kept = 0.0f;
        const double slow = Seconds(
            [&] {
                graph.SetDirtySpline(0);
                recomputed = graph.GetSplineLen(0);
            },
            10);
        const double fast = Seconds([&] { kept = graph.GetSplineLen(0); }, 100000);
        if (recomputed != kept) state.SkipWithError("kept length differs from the recomputed one");
        ratio = slow / fast;
    }
    state.counters["recomputed_vs_kept"] = ratio;
}
BENCHMARK(BM_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

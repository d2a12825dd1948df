// The race world's depth sort of one particle system (CGameWorld::SortParticles: a key per
// particle along the camera's viewing axis, then the six particle arrays permuted with
// the keys) for 1000 and 4000 live particles in a shuffled order, beside
//   Keys   sorting the same keys alone (std::sort, greatest first): the sort without
//          moving any particle.
// Every run starts again from the same shuffled order, restored outside the timing.
// "Ratio" times them in turn and reports world sort / keys alone for both sizes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Particles/CParticleArray.h"
#include "GameLib/World/CGameWorld.h"
#include "bench/BenchTiming.h"

namespace {

// Measures a world's particle sort against a plain sort of the same depth keys. Each Scene keeps
// an untouched original beside the working particles and keys; the sorts change only the working
// copies, and Restore brings the shuffled order back. Restore has to come before every sort, or
// the next one would be handed data already in order. TheScene builds one Scene per particle count
// and the benchmarks reuse it.
struct Scene {
    NOX::CGameWorld* world;
    NOX::CCamera* camera;
    NOX::CParticleArray original, particles;
    std::vector<float> originalKeys, keys;

    explicit Scene(unsigned int count) : world(NOX_NEW NOX::CGameWorld), camera(NOX_NEW NOX::CCamera) {
        // The camera must be placed before the loop below, which reads its axis and position to
        // work out the keys.
        camera->LookAtWorld(NOX::GVector3(0, 5, -50), NOX::GVector3(0, 0, 0), NOX::GVector3(0, 1, 0));
        world->SetCurrentCamera(camera);
        original.resize(count);
        particles.resize(count);
        // A fixed seed repeats the same shuffled positions on each run, so timings can be compared
        // between runs.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> spread(-40.0f, 40.0f);
        const NOX::GVector3 axis = camera->GetWorldMatrix().GetZAxis();
        const NOX::GVector3 eye = camera->GetWorldMatrix().GetTranslation();
        for (unsigned int s = 0; s < count; ++s) {
            const NOX::GVector3 p(spread(random), spread(random), spread(random));
            *original.GetPositionArrayAt(s) = NOX::GVector4(p.x, p.y, p.z, 0.0f);
            *original.GetScaleXYRotZWArrayAt(s) = NOX::GVector4(1.0f, 1.0f, 0.0f, 0.5f);
            *original.GetColorArrayAt(s) = NOX::GVector4(1.0f, 0.5f, 0.25f, 1.0f);
            *original.GetVelocityArrayAt(s) = NOX::GVector4(0.0f, 1.0f, 0.0f, 0.0f);
            *original.GetAgeArrayAt(s) = static_cast<float>(s);
            // The depth key is the particle's offset from the eye projected on the camera's Z
            // axis. Computing it here keeps the cost of making keys out of KeySort, while
            // WorldSort includes it.
            originalKeys.push_back((p - eye).Dot(axis));
        }
        Restore();
    }
    // The world is released first, while the scene still holds the camera it was given.
    ~Scene() {
        NOX::Release(world);
        NOX::Release(camera);
    }

    // Copies all six arrays, since the world's sort permutes every one; one left out would drift
    // away from its particles. Both particle arrays were resized to the same count, which the raw
    // copies rely on.
    void Restore() {
        const size_t n = original.size();
        std::memcpy(particles.GetPositionArrayAt(0), original.GetPositionArrayAt(0), n * sizeof(NOX::GVector4));
        std::memcpy(particles.GetScaleXYRotZWArrayAt(0), original.GetScaleXYRotZWArrayAt(0), n * sizeof(NOX::GVector4));
        std::memcpy(particles.GetColorArrayAt(0), original.GetColorArrayAt(0), n * sizeof(NOX::GVector4));
        std::memcpy(particles.GetVelocityArrayAt(0), original.GetVelocityArrayAt(0), n * sizeof(NOX::GVector4));
        std::memcpy(particles.GetAgeArrayAt(0), original.GetAgeArrayAt(0), n * sizeof(float));
        std::memcpy(particles.GetEmitterArrayAt(0), original.GetEmitterArrayAt(0), n * sizeof(NOX::CPointEmitter*));
        keys = originalKeys;
    }
    // The sort works in place, and DoNotOptimize keeps the compiler from dropping the result as
    // unread.
    void WorldSort() {
        world->SortParticles(particles);
        benchmark::DoNotOptimize(particles.GetAgeArrayAt(0));
    }
    void KeySort() {
        std::sort(keys.begin(), keys.end(), std::greater<float>());
        benchmark::DoNotOptimize(keys.data());
    }
};

Scene& TheScene(unsigned int count) {
    static std::map<unsigned int, std::unique_ptr<Scene>> scenes;
    // Looking up a new count inserts an empty pointer, which the next line fills. Later calls with
    // that count find the same scene.
    std::unique_ptr<Scene>& scene = scenes[count];
    if (!scene) scene.reset(new Scene(count));
    return *scene;
}

// The sort is a template argument, so both benchmarks share this loop and differ only in the
// member function called.
template <void (Scene::*Sort)()>
void BM_Sort(benchmark::State& state) {
    Scene& scene = TheScene(static_cast<unsigned int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        scene.Restore();
        state.ResumeTiming();
        (scene.*Sort)();
    }
    // Counts particles rather than sorts, so the rates for 1000 and 4000 can be compared directly.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK_TEMPLATE(BM_Sort, &Scene::WorldSort)->Name("SortParticles")->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Sort, &Scene::KeySort)->Name("Keys")->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

using BenchTiming::Seconds;

void BM_Ratio(benchmark::State& state) {
    double ratio1000 = 0, ratio4000 = 0;
    for (auto _ : state) {
        for (unsigned int count : {1000u, 4000u}) {
            Scene& scene = TheScene(count);
            // Restore can't be left out of the timed calls below, so it is timed alone and
            // subtracted. With 10 us for restoring, 110 for restore and world sort and 60 for
            // restore and key sort, the ratio is 100 / 50 = 2.
            const double restore = Seconds([&] { scene.Restore(); }, 200);
            const double world = Seconds([&] { scene.Restore(); scene.WorldSort(); }, 200) - restore;
            const double keys = Seconds([&] { scene.Restore(); scene.KeySort(); }, 200) - restore;
            (count == 1000 ? ratio1000 : ratio4000) = world / keys;
        }
    }
    // Each iteration overwrites the ratios, so the last one is reported.
    state.counters["sort_vs_keys_1000"] = ratio1000;
    state.counters["sort_vs_keys_4000"] = ratio4000;
}
BENCHMARK(BM_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

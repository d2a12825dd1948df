// A particle system's work per frame, engine side: Update (the smoke affector over every
// slot, the copy of the live particles into the drawing buffer) plus
// UpdateParticleVBStream (the camera-facing quads written into the vertex buffer), for
// 1000 and 4000 live particles of as many slots;
//   PlainCopy   the same arrays (positions, scales, colours, velocities, ages) copied
//               once with memcpy: the memory traffic without any particle work.
// "Ratio" times them in turn and reports system / plain copy for both sizes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "Core/GString.h"
#include "Engine/Materials/CWIIParticleMaterial.h"
#include "Engine/Particles/CParticleSystem.h"
#include "Engine/Particles/CSmokeAffector.h"
#include "Engine/Render/CWIIIndexBuffer.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Render/CWIIVertexBuffer.h"
#include "bench/BenchTiming.h"

namespace {

// Sets the per-frame work of a particle system beside a bare copy of the same arrays. A Scene owns
// one system with every slot filled and a smoke affector attached; Frame advances it and writes
// its quads, while PlainCopy only reads the simulation arrays into a scratch buffer. Scenes are
// built once per particle count and shared, so the clock and the particles carry on from one
// benchmark to the next.
struct Scene {
    NOX::ITexture* texture = nullptr;
    NOX::CParticleSystem* system = nullptr;
    std::unique_ptr<NOX::CSmokeAffector> smoke;
    std::vector<unsigned char> copy;
    NOX::GMatrix view;
    float time = 0.0f;

    explicit Scene(unsigned int count) {
        // Being static, the two registerers are constructed once however many scenes are made, and
        // before the first system is created.
        static NOX::CWIIVertexBuffer::Registerer vertices;
        static NOX::CWIIIndexBuffer16::Registerer indices;
        NOX::CWIIParticleMaterial::Register();
        texture = NOX::CWIITexture2d::Create();
        system = static_cast<NOX::CParticleSystem*>(NOX::CParticleSystem::Create());
        system->Initialize(1, count, 1, NOX::GString("bench"), *texture, nullptr, true);
        // Particles that never die: every slot stays live and moves each frame.
        smoke.reset(new NOX::CSmokeAffector(0, count, NOX::GColor(255, 255, 255, 255), NOX::GColor(0, 0, 0, 0),
                                            NOX::GVector2(0.01f, 0.01f), NOX::GVector4(0, -1, 0, 0), 1e9f));
        // The system gets a plain pointer while the scene keeps ownership, so the affector has to
        // outlive its use by the system.
        system->AddAffector(smoke.get());
        NOX::CParticleArray& particles = system->GetSimulationArray();
        // Writes the simulation arrays directly instead of emitting particles, so the count is
        // exact from the first frame. Position and rotation vary with the slot; the other values
        // are the same for all.
        for (unsigned int s = 0; s < count; ++s) {
            const float f = static_cast<float>(s);
            *particles.GetPositionArrayAt(s) = NOX::GVector4(f * 0.01f, 1.0f, f * 0.02f, 0.0f);
            *particles.GetScaleXYRotZWArrayAt(s) = NOX::GVector4(1.0f, 1.0f, f * 0.001f, 0.5f);
            *particles.GetColorArrayAt(s) = NOX::GVector4(1.0f, 0.5f, 0.25f, 1.0f);
            *particles.GetVelocityArrayAt(s) = NOX::GVector4(0.0f, 1.0f, 0.0f, 0.0f);
            *particles.GetAgeArrayAt(s) = 0.0f;
        }
        // Room for four vectors and one float per particle, exactly what PlainCopy writes. With
        // 16-byte vectors that is 68 bytes each, or 68000 for 1000 particles.
        copy.resize(static_cast<size_t>(count) * (4 * sizeof(NOX::GVector4) + sizeof(float)));
        view.SetIdentity();
        view.SetTranslation(NOX::GVector3(0.0f, 0.0f, 20.0f));
    }
    // The system goes before the texture it was initialized with. The affector is freed later
    // still, because members are destroyed after this body ends.
    ~Scene() {
        NOX::Release(system);
        NOX::Release(texture);
    }

    // Update must come first, since it fills the drawing buffer that the quads are then written
    // from. Both calls use a fixed step of 1/60 s, so the work doesn't depend on real time. The
    // result is what UpdateParticleVBStream returns, reported as the quad count.
    unsigned int Frame() {
        time += 1.0f / 60.0f;
        system->Update(time, 1.0f / 60.0f);
        return system->UpdateParticleVBStream(view);
    }

    void PlainCopy() {
        const NOX::CParticleArray& particles = system->GetSimulationArray();
        // The size comes from the system while the buffer was sized from the scene's count; the
        // two must agree or the copies would run past the end.
        const size_t n = particles.size();
        unsigned char* out = copy.data();
        // Appends a block and moves the write position on, so the arrays end up packed one after
        // another.
        auto take = [&](const void* from, size_t bytes) {
            std::memcpy(out, from, bytes);
            out += bytes;
        };
        take(particles.GetPositionArrayAt(0), n * sizeof(NOX::GVector4));
        take(particles.GetScaleXYRotZWArrayAt(0), n * sizeof(NOX::GVector4));
        take(particles.GetColorArrayAt(0), n * sizeof(NOX::GVector4));
        take(particles.GetVelocityArrayAt(0), n * sizeof(NOX::GVector4));
        take(particles.GetAgeArrayAt(0), n * sizeof(float));
        benchmark::DoNotOptimize(copy.data());
    }
};

Scene& TheScene(unsigned int count) {
    // Keyed by particle count, so 1000 and 4000 each get a scene of their own.
    static std::map<unsigned int, std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene>& scene = scenes[count];
    if (!scene) scene.reset(new Scene(count));
    return *scene;
}

void BM_UpdateAndStream(benchmark::State& state) {
    Scene& scene = TheScene(static_cast<unsigned int>(state.range(0)));
    unsigned int quads = 0;
    for (auto _ : state) quads = scene.Frame();
    // Shows the last frame's quads, a check that the particles were still being drawn.
    state.counters["quads"] = quads;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_UpdateAndStream)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

void BM_PlainCopy(benchmark::State& state) {
    Scene& scene = TheScene(static_cast<unsigned int>(state.range(0)));
    for (auto _ : state) scene.PlainCopy();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_PlainCopy)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

using BenchTiming::Seconds;

void BM_Ratio(benchmark::State& state) {
    double ratio1000 = 0, ratio4000 = 0;
    for (auto _ : state) {
        for (unsigned int count : {1000u, 4000u}) {
            Scene& scene = TheScene(count);
            // Nothing is restored or subtracted here: neither call needs its starting state back,
            // so the two times divide directly. A system time of 300 us over a copy of 20 us would
            // give 15.
            const double system = Seconds([&] { scene.Frame(); }, 50);
            const double plain = Seconds([&] { scene.PlainCopy(); }, 50);
            (count == 1000 ? ratio1000 : ratio4000) = system / plain;
        }
    }
    // Only the last iteration's ratios are kept.
    state.counters["system_vs_copy_1000"] = ratio1000;
    state.counters["system_vs_copy_4000"] = ratio4000;
}
BENCHMARK(BM_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

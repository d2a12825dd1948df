// The car effects' frame for eight cars: each car places and fires its wheel and exhaust
// emitters (UpdateParticleEmitters), then each system runs its rule (NOX_SmokeAffector and
// the emitter-bound exhaust rule, blur trails included) and its emitters, is depth-sorted
// by the race world and writes its vertex stream;
//   EngineRule  the same systems' particles with the engine's CSmokeAffector instead,
//               their emitters set as the cars set theirs.
// "Ratio" times both in turn and reports car effects / engine rule.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Camera/CCamera.h"
#include "Engine/Particles/CParticleSystem.h"
#include "Engine/Particles/CPointEmitter.h"
#include "Engine/Particles/CSmokeAffector.h"
#include "Engine/Render/CTextureManager.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/CarGraphics/NOX_ParticleWrapper.h"
#include "GameLib/CarGraphics/NOX_SmokeAffector.h"
#include "GameLib/Race/CQW_Vehicle.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Vehicle/STerrain.h"
#include "GameLib/World/CGameWorld.h"
#include "IOLib/CQW_IniFile.h"
#include "bench/BenchTiming.h"
#include "tests/Support/MemoryFileSystem.h"
#include "tests/Support/RamDriveFiles.h"

namespace {

constexpr int kCars = 8;
constexpr float kDt = 1.0f / 60.0f;

// Each row holds a name, the system settings and the particle settings. The row order must match
// kTypes and kPerCar, because the scene's constructor reads all three with one index.
const char* const kPairs[][3] = {
    {"Smoke",
     "[pSystem000]\nmaxEmitterParticle = 24\nrate = 40\ndirection = 0 1 -0.6\ndirectionBias = 0.4 0.2 0.3\n"
     "velocity = 3\nvelocityBias = 1\ngravity = 0.8\n",
     "[pType000]\ntexture = puff\nsizeStart = 0.6 0.6\nsizeEnd = 3 3\nageLimit = 1.6\n"
     "colorStart = 0.9 0.9 0.9 0.6\ncolorEnd = 0.8 0.8 0.8 0\nBlur = true\nBlurSize = 0.5\nBlurDensity = 2\n"},
    {"Sand",
     "[pSystem000]\nmaxEmitterParticle = 20\nrate = 40\ndirection = 0 1 -1\ndirectionBias = 0.5 0.3 0.3\n"
     "velocity = 4\ngravity = -9.81\n",
     "[pType000]\ntexture = grain\nsizeStart = 0.2 0.2\nsizeEnd = 0.35 0.35\nageLimit = 0.8\n"
     "colorStart = 0.7 0.6 0.4 1\ncolorEnd = 0.7 0.5 0.4 0\n"},
    {"Exhaust", "[pSystem000]\nmaxEmitterParticle = 4\nrate = 15\nworldSpaceSystem = false\ngravity = 0\n",
     "[pType000]\ntexture = flame\nsizeStart = 0.4 0.4\nsizeEnd = 0.1 0.1\nageLimit = 0.2\n"
     "colorStart = 1 0.8 0.4 1\ncolorEnd = 1 0.3 0 0\n"},
};
const eEmittersType kTypes[] = {EMITTERS_SMOKE, EMITTERS_SAND, EMITTERS_EXHAUST};
// Four wheels for smoke and for sand, two exhausts for the last. With eight cars the constructor
// asks for 32, 32 and 16, and the 2 must agree with SetNumExhausts below.
const int kPerCar[] = {4, 4, 2};

// Passes each channel through the wrapper's own ColourByte, so the engine's rule, which takes byte
// colours, starts from the same rounding as the cars' systems.
NOX::GColor Bytes(const NOX::GVector4& c) {
    return NOX::GColor(NOX_ParticleWrapper::ColourByte(c.x), NOX_ParticleWrapper::ColourByte(c.y),
                       NOX_ParticleWrapper::ColourByte(c.z), NOX_ParticleWrapper::ColourByte(c.w));
}

// Two sets of particle systems share one world, camera and view. CarEffects advances the cars' set
// and leaves its emitters placed; EngineRule copies those emitters onto the mirrors and advances
// them. Entry i of engineSystems belongs to kTypes[i].
struct Scene {
    TestSupport::RamDriveFiles::Scope drive;
    TestSupport::MemoryFileSystem pictures;
    NOX::CGameWorld* world = nullptr;
    NOX::CCamera* camera = nullptr;
    std::unique_ptr<CQW_Vehicle[]> vehicles{new CQW_Vehicle[kCars]};
    NOX_ParticleWrapper wrapper;
    STerrain terrains[3];
    // The same systems with the engine's rule, their emitters mirroring the cars'.
    std::vector<NOX::CParticleSystem*> engineSystems;
    // Owns the rules; the mirrors get plain pointers to them. As members go after the destructor's
    // body, the rules outlive the scene's references to the mirrors, which are released in that
    // body.
    std::vector<std::unique_ptr<NOX::CSmokeAffector>> engineRules;
    NOX::GMatrix view;
    // Each set has its own clock, since the benchmarks run the two sets for different numbers of
    // frames and neither may skip time when its turn comes.
    float time = 0.0f;        // the cars' systems' clock
    float engineTime = 0.0f;  // the engine rule's systems' clock
    int frame = 0;

    // The classes are registered before the camera, textures and systems are created by class, and
    // the camera is aimed before its matrix is read into view, which is not refreshed later.
    Scene() {
        NOX::RegisterPlatformClasses();
        world = NOX_NEW NOX::CGameWorld;
        camera = NOX::CCamera::Create();
        camera->LookAtWorld(NOX::GVector3(0, 6, -30), NOX::GVector3(0, 0, 0), NOX::GVector3(0, 1, 0));
        world->SetCurrentCamera(camera);
        view = camera->GetWorldMatrix();
        for (int t = 0; t < 3; ++t) terrains[t].SetDefaults(t);
        // One slot for each of the eight cars. The number is written out, so it has to follow a
        // change of kCars.
        CQW_GraphicsManager::s_oParticleSlotManager.SetNumSlots(8);
        CQW_GraphicsManager::s_oParticleSlotManager.SetHoldTime(CQW_GCPrioritySlotManager::kHoldForever);
        for (int i = 0; i < 3; ++i) {
            // The settings go onto the RAM drive first, so that CQW_IniFile can read them by file
            // name, such as "Smoke.pst" and "Smoke.pt".
            drive.Put(std::string(kPairs[i][0]) + ".pst", kPairs[i][1]);
            drive.Put(std::string(kPairs[i][0]) + ".pt", kPairs[i][2]);
            CQW_IniFile pst, pt;
            pst.Read((std::string(kPairs[i][0]) + ".pst").c_str());
            pt.Read((std::string(kPairs[i][0]) + ".pt").c_str());
            NOX::CParticleSystem* built =
                wrapper.InitParticleSystem(kTypes[i], world, kCars * kPerCar[i], &pst, &pt, nullptr);
            // Mirrored at once, in loop order, which is what keeps engineSystems in step with
            // kTypes.
            MirrorOf(*built);
        }
        for (int c = 0; c < kCars; ++c) {
            vehicles[c].InitComponents();
            vehicles[c].ConnectComponents(c, false);
            CQW_PhysicsComponent& car = *vehicles[c].GetPhysicsComponent();
            car.SetCarActive(true);
            car.m_oState.fSpeed = 4.0f * c;
            // No physics step runs in this scene, so the wheel state that the emitters work from
            // is written by hand.
            for (int w = 0; w < 4; ++w) {
                CWheel& wheel = car.GetWheel(w);
                // Spreads the three terrains over the wheels: car 0 gets 0, 1, 2, 0 and car 1 gets
                // 1, 2, 0, 1.
                wheel.SetTerrain(&terrains[(c + w) % 3]);
                wheel.m_oStatus.fSlip = 0.3f * w;
                wheel.m_oStatus.fAngularSpeed = 10.0f;
                wheel.m_oColliInfo.m_ucHit = 1;
                // Cars stand 4 m apart along x, from -14 for car 0 to 14 for car 7. Bit 0 of w
                // picks the side and bit 1 the axle, so wheel 3 of car 0 touches at (-13, 0, 2).
                wheel.m_oColliInfo.m_vHitPoint = NOX::GVector3(4.0f * c - 14.0f + (w & 1), 0.0f, 2.0f * (w >> 1));
                wheel.m_vSide = NOX::GVector3(1, 0, 0);
                wheel.m_vUp = NOX::GVector3(0, 1, 0);
                wheel.m_vForward = NOX::GVector3(0, 0, 1);
            }
            CQW_GraphicsComponent& graphics = *vehicles[c].GetGraphicsComponent();
            graphics.SetParticleEmitters(&wrapper);
            graphics.SetNumExhausts(2);
        }
        // 120 frames are 2 s, longer than the longest age limit (1.6 s for smoke), so the first
        // particles have had time to die before timing starts. CarEffects goes first because
        // EngineRule copies the emitters it has set.
        for (int i = 0; i < 120; ++i) {  // running
            CarEffects();
            EngineRule();
        }
    }
    ~Scene() {
        world->SetCurrentCamera(nullptr);
        for (NOX::CParticleSystem*& system : engineSystems) NOX::Release(system);
        NOX::Release(camera);
        NOX::Release(world);
    }

    // An engine system of the same size and emitters, under a CSmokeAffector of the
    // same colours, growth, gravity and life.
    void MirrorOf(const NOX::CParticleSystem& system) {
        // The cast is unchecked: the system's first affector must be a NOX_SmokeAffector or a
        // class derived from it.
        const NOX::NOX_SmokeAffector& rule = *static_cast<NOX::NOX_SmokeAffector*>(system.GetAffectors()[0]);
        NOX::CParticleSystem* mirror = NOX::CObjects3dManager::Create<NOX::CParticleSystem>(NOX::CParticleSystem::kClassId);
        const unsigned int count = static_cast<unsigned int>(system.GetSimulationArray().size());
        const unsigned int emitters = static_cast<unsigned int>(system.GetPointEmitters().size());
        NOX::ITexture* texture = NOX::CTextureManager::Create(NOX::CWIITexture2d::kClassId);
        mirror->Initialize(emitters, count, 1, NOX::GString("mirror"), *texture, nullptr, true);
        NOX::Release(texture);
        // Emitters are added in the source's order, since EngineRule pairs them by index. The
        // local reference is dropped once the mirror has the emitter.
        for (unsigned int i = 0; i < emitters; ++i) {
            NOX::CPointEmitter* e = NOX::CObjects3dManager::Create<NOX::CPointEmitter>(NOX::CPointEmitter::kClassId);
            const NOX::CPointEmitter& from = *system.GetPointEmitters()[i];
            e->Initialize(from.GetSlotBudget(), from.GetEmissionPeriod());
            e->SetEmissionParams(from.GetEmissionParams());
            mirror->AddEmitter(e);
            NOX::Release(e);
        }
        engineRules.emplace_back(new NOX::CSmokeAffector(
            0, count, Bytes(rule.GetColorStart()), Bytes(rule.GetColorEnd()),
            NOX::GVector2(rule.GetSizeRate().x, rule.GetSizeRate().y), rule.GetGravity(), rule.GetAgeLimit()));
        mirror->AddAffector(engineRules.back().get());
        engineSystems.push_back(mirror);
    }

    // Shared by both sets, so that they differ in their rules and emitter work, not in how they
    // are run. Sorting must come between the update and the stream, which is written in the sorted
    // order. The result is the stream's count, reported as quads.
    int RunSystem(NOX::CParticleSystem& system, float t) {
        system.Update(t, kDt);
        world->SortParticles(*system.GetUpdatingParticleArray());
        return static_cast<int>(system.UpdateParticleVBStream(view));
    }

    int CarEffects() {
        time += kDt;
        ++frame;
        for (int c = 0; c < kCars; ++c) {
            CQW_GraphicsComponent& graphics = *vehicles[c].GetGraphicsComponent();
            // Each car backfires every 20 frames, three times a second, at an offset of its own:
            // car 0 on frame 20, car 7 on frame 13. With eight cars no two fire in the same frame.
            if ((frame + c) % 20 == 0) graphics.DoBackFire();
            graphics.UpdateParticleEmitters(false, kDt);
        }
        int quads = 0;
        // Runs after the loop over the cars, because all cars feed the same three systems and each
        // system may advance only once a frame.
        for (eEmittersType type : kTypes) quads += RunSystem(*wrapper.GetSystem(type), time);
        return quads;
    }

    // Uses the emitters as the last CarEffects left them; run by itself it repeats that same
    // placement every frame. The copying is part of the time measured.
    int EngineRule() {
        engineTime += kDt;
        int quads = 0;
        for (size_t i = 0; i < engineSystems.size(); ++i) {
            const NOX::CParticleSystem& cars = *wrapper.GetSystem(kTypes[i]);
            NOX::CParticleSystem& mirror = *engineSystems[i];
            for (unsigned long e = 0; e < cars.GetPointEmitters().size(); ++e) {
                const NOX::CPointEmitter& from = *cars.GetPointEmitters()[e];
                NOX::CPointEmitter& to = *mirror.GetPointEmitters()[e];
                to.SetLocalMatrix(from.GetLocalMatrix());
                to.SetEnabled(from.IsEnabled());
                to.SetEmissionRate(from.GetEmissionPeriod(), 0.0f);
                to.SetEmissionParams(from.GetEmissionParams());
            }
            quads += RunSystem(mirror, engineTime);
        }
        return quads;
    }
};

// Built on first use, warm-up included, and then shared by the three benchmarks, so particles and
// clocks carry over from one to the next.
Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_CarEffects(benchmark::State& state) {
    Scene& scene = TheScene();
    int quads = 0;
    // Keeps the last frame's count only, which shows how much was drawn, not a total.
    for (auto _ : state) quads = scene.CarEffects();
    state.counters["quads"] = quads;
}
BENCHMARK(BM_CarEffects)->Unit(benchmark::kMicrosecond);

void BM_EngineRule(benchmark::State& state) {
    Scene& scene = TheScene();
    int quads = 0;
    for (auto _ : state) quads = scene.EngineRule();
    state.counters["quads"] = quads;
}
BENCHMARK(BM_EngineRule)->Unit(benchmark::kMicrosecond);

void BM_Ratio(benchmark::State& state) {
    Scene& scene = TheScene();
    // Compare the ratio only while both sides carry a similar load: the two lambdas return their
    // quad counts.
    BenchTiming::SideBySide(
        state, "car_effects", [&] { return scene.CarEffects(); }, "engine_rule", [&] { return scene.EngineRule(); },
        "car_effects_vs_engine_rule", 300);
}
BENCHMARK(BM_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

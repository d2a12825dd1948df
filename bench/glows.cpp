// The glow manager's work for one drawn viewport (CQW_GlowManager::UpdateAndDraw: every
// glow's angle fall-offs, the lamps' animation, the cars' distance and parent fades, and
// each camera-facing quad written into its mesh) for 200 static glows (lamps along a
// straight, pulsing) and 16 parented ones (four cars' lights), beside
//   PlainWrite  the same 216 quads' vertices (four positions and colours each) written
//               into the same buffers by a plain loop of values computed beforehand.
// "Ratio" times them in turn and reports update / plain write.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Core/GString.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/IVertexBuffer.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "Engine/Scene/CLight.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/World/WorldClasses.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_RunningRace.h"
#include "GameLib/World/CGameWorld.h"
#include "GameLib/World/CQW_GlowGroup.h"
#include "GameLib/World/CQW_GlowManager.h"
#include "bench/BenchDevice.h"
#include "bench/BenchTiming.h"

namespace {

using namespace NOX;

constexpr int kLamps = 200, kCars = 4, kLightsPerCar = 4;

struct SQuad {
    float x[4], y[4], z;
    float r, g, b, a;
};

struct Scene {
    std::unique_ptr<CRenderDevice> device;
    CGameWorld* world = nullptr;
    CCamera* camera = nullptr;
    std::vector<CModel3d*> cars;
    CAbsRace race;
    GMatrix view{GMatrix::IdentityFlag};
    std::vector<IVertexBuffer*> buffers;
    std::vector<SQuad> quads;
    float time = 0.0f;

    Scene() {
        device = BenchDevice::Start();
        RegisterPlatformClasses();
        RegisterLightClasses();
        RegisterSceneNodeClasses();
        RegisterMeshClasses();
        RegisterWorldClasses();
        CMaterialManager::RegisterClasses();
        CGameWorld::Register();
        world = static_cast<CGameWorld*>(CGameWorld::Create());
        world->Initialize();
        camera = CCamera::Create();
        GMatrix look;
        look.LookAt(GVector3(6.0f, 2.0f, -5.0f), GVector3(0.0f, 0.0f, 100.0f), GVector3(0.0f, 1.0f, 0.0f));
        camera->SetLocalMatrix(look);
        camera->BeginCameraUpdate(device.get());
        camera->EndCameraUpdate();
        camera->SetProjPerspective(60.0f, 4.0f / 3.0f, 0.5f, 1000.0f);
        CQW_RunningRace::s_poRace = &race;
        CQW_GlowManager& manager = *world->GetGlowManager();
        GString suffix;
        // The race reads its track's glow file first, which ties the manager to the race
        // world even when the track has none (as here): the groups below are made in code.
        manager.Read("Absent", nullptr, world, suffix);
        // The lamps: both sides of a straight, every 2 m, facing the road, pulsing.
        CQW_GlowGroup* lamps = manager.CreateNewGlow("Lamps@Bench", suffix);
        lamps->SetGlowType(eGlowType_Static);
        lamps->SetAlpha(1.0f, 0.2f, 100.0f);
        lamps->GetAnimation().SetRandomStep(1.0f, 0.5f, 0.1f, 0.1f, 0.0f, 0);
        lamps->ReserveGlows(kLamps);
        for (int i = 0; i < kLamps; ++i) {
            SQW_Glow& glow = *lamps->GetGlow(lamps->AddNewGlow());
            const float side = i % 2 ? 1.0f : -1.0f;
            glow.m_vPosition = GVector3(9.0f * side, 6.0f, 2.0f * static_cast<float>(i / 2));
            glow.m_vNormal = GVector3(-side, 0.0f, 0.0f);
            glow.m_fWidth = glow.m_fHeight = 2.0f;
            glow.m_fTimeOffset = 0.01f * static_cast<float>(i);
        }
        // Four cars ahead, each with its front lights following it.
        for (int c = 0; c < kCars; ++c) {
            CModel3d* car = static_cast<CModel3d*>(CModel3d::Create());
            GMatrix placed(GMatrix::IdentityFlag);
            placed.SetTranslation(GVector3(3.0f * static_cast<float>(c - 2), 0.0f, 10.0f + 6.0f * c));
            car->SetLocalMatrix(placed);
            cars.push_back(car);
            CQW_GlowGroup* lights = manager.CreateNewGlow("Front_Lights@Car", suffix);
            lights->SetGlowType(static_cast<EQW_Glow_Type>(1));
            lights->SetParentObj(car);
            lights->SetDistanceValues(255, 4.0f, 1.0f, 1.0f, 10.0f, 255);
            lights->ReserveGlows(kLightsPerCar);
            for (int k = 0; k < kLightsPerCar; ++k) {
                SQW_Glow& glow = *lights->GetGlow(lights->AddNewGlow());
                glow.m_vPosition = GVector3(0.3f * static_cast<float>(k) - 0.45f, 0.75f, -2.2f);
                glow.m_vNormal = GVector3(0.0f, 0.0f, -1.0f);
                glow.m_fWidth = glow.m_fHeight = 0.8f;
            }
        }
        // What the plain loop writes: the quads of one update.
        Update();
        for (unsigned int g = 0; g < manager.GetNumGroups(); ++g) {
            const CQW_GlowGroup& group = *manager.GetGroup(g);
            for (unsigned long m = 0; m < group.GetMeshArray()->size(); ++m) {
                IVertexBuffer* vertices = (*group.GetMeshArray())[m]->GetVertexBuffer(0);
                SQuad q{};
                vertices->LockData(LOCKMODE_READONLY);
                for (unsigned int v = 0; v < 4; ++v) vertices->GetXYZ(v, q.x[v], q.y[v], q.z);
                vertices->GetC(0, q.r, q.g, q.b, q.a);
                vertices->UnlockData();
                buffers.push_back(vertices);
                quads.push_back(q);
            }
        }
    }
    ~Scene() {
        CQW_RunningRace::s_poRace = nullptr;
        Release(world);
        for (CModel3d*& car : cars) Release(car);
        Release(camera);
    }

    void Update() {
        time += 1.0f / 60.0f;
        race.SetRaceTime(time);
        world->GetGlowManager()->UpdateAndDraw(camera, view);
    }
    void PlainWrite() {
        for (size_t i = 0; i < buffers.size(); ++i) {
            IVertexBuffer& vertices = *buffers[i];
            const SQuad& q = quads[i];
            vertices.LockData(LOCKMODE_READWRITE);
            for (unsigned int v = 0; v < 4; ++v) {
                vertices.SetXYZ(v, q.x[v], q.y[v], q.z);
                vertices.SetC(v, q.r, q.g, q.b, q.a);
            }
            vertices.UnlockData();
        }
        benchmark::DoNotOptimize(buffers.data());
    }
};

Scene& S() {
    static Scene* scene = new Scene;
    return *scene;
}

void BM_UpdateAndDraw(benchmark::State& state) {
    Scene& scene = S();
    for (auto _ : state) scene.Update();
    state.counters["quads"] = static_cast<double>(scene.quads.size());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(scene.quads.size()));
}
BENCHMARK(BM_UpdateAndDraw)->Unit(benchmark::kMicrosecond);

void BM_PlainWrite(benchmark::State& state) {
    Scene& scene = S();
    for (auto _ : state) scene.PlainWrite();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(scene.quads.size()));
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMicrosecond);

void BM_Ratio(benchmark::State& state) {
    Scene& scene = S();
    BenchTiming::SideBySide(
        state, "update", [&] { return scene.Update(), 0; }, "plain_write", [&] { return scene.PlainWrite(), 0; },
        "update_vs_plain_write", 200);
}
BENCHMARK(BM_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

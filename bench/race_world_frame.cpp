// The whole race frame of the game's quick race on the sample disc's oval (bench/BenchGame.h)
// with 8 cars, one viewport from the player's chase camera, at 640 x 480 on one core, on
// the game's render device: the race's Frame (which runs the graphics manager's update),
// the race world's Update and Render and the present, beside the bare world draw: the same
// track and car models, as the race placed them, drawn as one plain generic world from the
// same camera. "Ratio" times both in turn: "race_frame_fps" and "bare_world_fps", and
// the ratio of the two frame times printed. The goal is 60 race frames a second.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "CameraLib/CCameraMng.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/World/CGenericWorld.h"
#include "Engine/World/CWorldManager.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "GameLib/World/CGameWorld.h"
#include "bench/BenchGame.h"
#include "bench/BenchTiming.h"

namespace {

using namespace NOX;

constexpr int kCars = 8;
constexpr float kStep = 1.0f / 60.0f;

void Transfer(CWorld& to, CWorld& from) {
    to.TransferResources(from.GetObjects3dManager(), from.GetAlphaObjects3dManager(), from.GetMeshManager(),
                         from.GetMaterialManager(), from.GetTextureManager(), from.GetAnimationManager(),
                         from.GetAnimatorManager(), nullptr);
}

struct Scene {
    CRenderDevice* device = nullptr;
    CRace* race = nullptr;
    CGameWorld* world = nullptr;
    CWorld* bare = nullptr;
    CCamera* bareCamera = nullptr;
    const CCamera* Chase() const { return race->GetCameraMng(0)->GetEngineCamera(); }
};

Scene& S() {
    static Scene* scene = [] {
        Scene* s = new Scene;
        BenchGame::SOptions options;
        options.cars = kCars;
        BenchGame& game = BenchGame::Running(options);
        s->device = game.Engine().GetRenderDevice();
        s->race = &game.Race();
        if (!s->device || !s->race->GetWorld() || !s->race->GetCameraMng(0) || !s->Chase())
            BenchGame::Fail("race_world_frame: the race has no world, camera or device");
        for (int f = 0; f < 600; ++f) s->race->Frame(kStep);
        s->world = s->race->GetWorld();
        // The plain world shares the track's and the cars' nodes with the race world.
        s->bare = CWorldManager::Create(CGenericWorld::kClassId);
        s->bareCamera = CCamera::Create();
        if (!s->bare || !s->bareCamera || s->bare->Initialize() != 1) BenchGame::Fail("race_world_frame: no plain world");
        Transfer(*s->bare, *s->world->GetStaticWorld());
        Transfer(*s->bare, *s->world->GetDynamicWorld());
        s->Chase()->Copy(*s->bareCamera, nullptr);
        s->bare->SetCurrentCamera(s->bareCamera);
        std::printf("race world: %u viewport(s), %u shadow(s), %u static opaque object(s)\n",
                    s->world->GetNumCameras(), s->world->GetShadowObjects().GetSize(),
                    s->world->GetOpaqueStaticObjects().GetSize());
        return s;
    }();
    return *scene;
}

const ePresentParam kNoWait = ePRESENT_NOWAIT;

// The race's frame as the engine runs it: the race's step, the race world's update, its
// render in a frame the device presents.
void RaceFrame() {
    Scene& s = S();
    const float t = 0.0f, dt = kStep;
    s.race->Frame(kStep);
    s.world->Update(t, dt);
    s.device->ResetRenderStates();
    s.device->SetLastMaterial(0);
    CRenderDevice::ResetImmediateTextureCache();
    s.world->Render(s.device, t, dt);
    s.device->Present(kNoWait);
}

// The same nodes drawn as one plain world from the chase camera.
void BareWorldFrame() {
    Scene& s = S();
    const float t = 0.0f, dt = kStep;
    s.Chase()->Copy(*s.bareCamera, nullptr);
    s.device->ResetRenderStates();
    s.device->SetLastMaterial(0);
    CRenderDevice::ResetImmediateTextureCache();
    s.bare->Render(s.device, t, dt);
    s.device->Present(kNoWait);
}

void BM_RaceFrame(benchmark::State& state) {
    S();
    BenchTiming::Frames(state, RaceFrame);
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMillisecond);

void BM_BareWorldFrame(benchmark::State& state) {
    S();
    BenchTiming::Frames(state, BareWorldFrame);
}
BENCHMARK(BM_BareWorldFrame)->Unit(benchmark::kMillisecond);

using BenchTiming::Seconds;

void BM_Ratio(benchmark::State& state) {
    S();
    double race = 0, bare = 0;
    for (auto _ : state) {
        race = Seconds(RaceFrame, 20);
        bare = Seconds(BareWorldFrame, 20);
    }
    state.counters["race_frame_fps"] = 1.0 / race;
    state.counters["bare_world_fps"] = 1.0 / bare;
    state.counters["race_vs_bare"] = race / bare;
    std::printf("race frame %.2f ms (%.1f fps), bare world %.2f ms (%.1f fps): %.2f x\n", race * 1000.0,
                1.0 / race, bare * 1000.0, 1.0 / bare, race / bare);
}
BENCHMARK(BM_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

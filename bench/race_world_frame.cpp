// The whole race frame on the sample disc's oval with 8 computer cars, one viewport from
// the chase camera on car 0, at 640 x 480 on one core: the race's Frame (which runs the
// graphics manager's update), the race world's Update and Render and the present, beside
// the bare world draw: the same track and car models, as the race placed them, drawn as
// one plain generic world from the same camera (as the launcher drew the race before the
// race world did). "Ratio" times both in turn: "race_frame_fps" and "bare_world_fps", and
// the ratio of the two frame times printed. The goal is 60 race frames a second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "CameraLib/CCameraMng.h"
#include "Core/CWIIFileSystem.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CWIIDepthStencil.h"
#include "Engine/Render/CWIIDisplayBuffer.h"
#include "Engine/World/CGenericWorld.h"
#include "Engine/World/CWorldManager.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "GameLib/World/CGameWorld.h"
#include "IOLib/CEnFile.h"
#include "tools/samplerace/CSampleRace.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/Settings.h"
#include "bench/BenchDevice.h"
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
    std::unique_ptr<CRenderDevice> device;
    CSampleRace* race = nullptr;
    CGameWorld* world = nullptr;
    CWorld* bare = nullptr;
    CCamera* bareCamera = nullptr;
};

Scene& S() {
    static Scene* scene = [] {
        CWIIDisplayBuffer::Register();
        CWIIDepthStencil::Register();
        Scene* s = new Scene;
        s->device = BenchDevice::Start(24);
        Host::MutableSettings().discDir = RR_DISC_DIR;
        static CWIIFileSystem files;
        files.Initialize();
        CEnFile::AllocStaticResources();
        CEnFile::SetAccessPriority(CEnFile::eAP_FileOnly);
        Host::SetRetraceCount(0);
        s->race = new CSampleRace();
        CSampleRace::SSettings settings;
        settings.iNumCars = kCars;
        settings.iNumLaps = 0;
        if (!s->race->Start(CSampleRace::kOvalTrack, settings, nullptr) || !s->race->GetRace()->GetWorld()) {
            std::fprintf(stderr, "race_world_frame: the oval in %s cannot be raced\n", RR_DISC_DIR);
            std::exit(1);
        }
        for (int f = 0; f < 600; ++f) s->race->Frame();
        s->world = s->race->GetRace()->GetWorld();
        // The plain world shares the track's and the cars' nodes with the race world.
        s->bare = CWorldManager::Create(CGenericWorld::kClassId);
        s->bareCamera = CCamera::Create();
        if (!s->bare || !s->bareCamera || s->bare->Initialize() != 1) std::exit(1);
        Transfer(*s->bare, *s->world->GetStaticWorld());
        Transfer(*s->bare, *s->world->GetDynamicWorld());
        const CCamera* chase = s->race->GetCameraMng()->GetEngineCamera();
        if (!chase) std::exit(1);
        chase->Copy(*s->bareCamera, nullptr);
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
    s.race->Frame();
    s.world->Update(t, dt);
    s.device->ResetRenderStates();
    s.device->SetLastMaterial(0);
    CRenderDevice::ResetImmediateTextureCache();
    s.world->Render(s.device.get(), t, dt);
    s.device->Present(kNoWait);
}

// The same nodes drawn as one plain world from the chase camera.
void BareWorldFrame() {
    Scene& s = S();
    const float t = 0.0f, dt = kStep;
    s.race->GetCameraMng()->GetEngineCamera()->Copy(*s.bareCamera, nullptr);
    s.device->ResetRenderStates();
    s.device->SetLastMaterial(0);
    CRenderDevice::ResetImmediateTextureCache();
    s.bare->Render(s.device.get(), t, dt);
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

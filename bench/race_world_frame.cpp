// The race world's frame on the sample disc's oval: the world's Update and Render of the
// race the launcher starts with 8 computer cars, one viewport from the chase camera on
// car 0, at 640 x 480 on one core, beside the bare frame (the clear and the present
// alone). Until the car graphics load the cars' models into the race world, the
// benchmark imports the test car's model and shadow once per car, as they will, and
// places each where its car stands after ten seconds of racing (spread over the road).
// "Ratio" times both in turn: the race world's frames per second as "raceworld_fps", and
// the ratio of the two frame times printed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Core/CWIIFileSystem.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CWIIDepthStencil.h"
#include "Engine/Render/CWIIDisplayBuffer.h"
#include "Core/GString.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/World/CGameWorld.h"
#include "IOLib/CEnFile.h"
#include "Launcher/CCarPose.h"
#include "Launcher/CSampleRace.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/Settings.h"
#include "bench/BenchDevice.h"
#include "bench/BenchTiming.h"

namespace {

using namespace NOX;

constexpr int kCars = 8;
constexpr float kStep = 1.0f / 60.0f;
const char kCarArchive[] = "Data\\Cars\\TestCar\\TestCar.bin";
const char kShadowArchive[] = "Data\\Cars\\TestCar\\Shadow.bin";
const char kShadowName[] = "shadow@TestCar";

// The cars' models and shadows in the race world, each root where its car stands.
void PutCars(CGameWorld& world, const CQW_BaseVehicleManager& vehicles) {
    for (int i = 0; i < kCars; ++i) {
        CObjects3dManager objects;
        if (world.ImportCar(kCarArchive, &objects, true) != 1 || world.ImportCar(kShadowArchive, &objects, true) != 1) {
            std::fprintf(stderr, "race_world_frame: %s cannot be loaded\n", kCarArchive);
            std::exit(1);
        }
        objects.RemoveAll();
    }
    world.ImportShadow(GString(kShadowName));
    CWorld* cars = world.GetDynamicWorld();
    world.InitFastRenderDynModels(&world.GetFastRenderDynModels(), cars->GetObjects3dManager(),
                                  cars->GetAlphaObjects3dManager());
    const CObjects3dManager& shadows = world.GetShadowObjects();
    sFastRenderDynModels& lists = world.GetFastRenderDynModels();
    for (int i = 0; i < kCars; ++i) {
        const CQW_BaseVehicle* vehicle = vehicles.GetVehicle(i);
        const CQW_PhysicsComponent* physics = vehicle ? vehicle->GetPhysicsComponent() : nullptr;
        if (!physics) continue;
        const GMatrix body = CCarPose::Body(*physics);
        if (static_cast<size_t>(i) < lists.m_aModels.size()) lists.m_aModels[i]->SetLocalMatrix(body);
        if (static_cast<unsigned int>(i) < shadows.GetSize()) shadows.GetAt(i)->SetLocalMatrix(body);
    }
}

struct Scene {
    std::unique_ptr<CRenderDevice> device;
    CSampleRace* race = nullptr;
    CGameWorld* world = nullptr;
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
        PutCars(*s->world, *s->race->GetRace()->GetBaseVehicleMng());
        std::printf("race world: %u viewport(s), %u car model(s), %u shadow(s), %u static opaque object(s)\n",
                    s->world->GetNumCameras(),
                    static_cast<unsigned>(s->world->GetFastRenderDynModels().m_aModels.size()),
                    s->world->GetShadowObjects().GetSize(), s->world->GetOpaqueStaticObjects().GetSize());
        return s;
    }();
    return *scene;
}

const ePresentParam kNoWait = ePRESENT_NOWAIT;

// The engine's frame for the race world alone: its update, then its render in a frame
// the device presents.
void WorldFrame() {
    Scene& s = S();
    const float t = 0.0f, dt = kStep;
    s.world->Update(t, dt);
    s.device->ResetRenderStates();
    s.device->SetLastMaterial(0);
    CRenderDevice::ResetImmediateTextureCache();
    s.world->Render(s.device.get(), t, dt);
    s.device->Present(kNoWait);
}

void BareFrame() {
    Scene& s = S();
    s.device->ResetRenderStates();
    s.device->Present(kNoWait);
}

void BM_RaceWorldFrame(benchmark::State& state) {
    S();
    BenchTiming::Frames(state, WorldFrame);
}
BENCHMARK(BM_RaceWorldFrame)->Unit(benchmark::kMillisecond);

void BM_BareFrame(benchmark::State& state) {
    S();
    BenchTiming::Frames(state, BareFrame);
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond);

using BenchTiming::Seconds;

void BM_Ratio(benchmark::State& state) {
    S();
    double world = 0, bare = 0;
    for (auto _ : state) {
        world = Seconds(WorldFrame, 20);
        bare = Seconds(BareFrame, 20);
    }
    state.counters["raceworld_fps"] = 1.0 / world;
    state.counters["bare_fps"] = 1.0 / bare;
    state.counters["raceworld_vs_bare"] = world / bare;
    std::printf("race world frame %.2f ms (%.1f fps), bare frame %.2f ms (%.1f fps): %.2f x\n", world * 1000.0,
                1.0 / world, bare * 1000.0, 1.0 / bare, world / bare);
}
BENCHMARK(BM_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

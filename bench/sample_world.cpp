// Frames per second of the sample disc's world (Worlds/sample.bin, loaded in place) on one
// core: the world drawn through the render device by the graphics stand-in's rasterizer
// and presented, seen by the launcher's circling camera framed as the launcher frames it,
// against an empty frame (the clear and the present alone). "Ratio" times both in turn and reports the world's frame
// rate, the empty frame's and the world frame's cost as a multiple of the empty one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench/BenchDevice.h"
#include "bench/BenchTiming.h"
#include "Core/GMatrix.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/World/CGenericWorld.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "Engine/Render/CWIIDepthStencil.h"
#include "Engine/Render/CWIIDisplayBuffer.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "Engine/World/WorldClasses.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "tools/samplerace/CSampleWorldView.h"
#include "tests/Support/MemoryFileSystem.h"
#include "tools/worldbuild/WorldAssembly.h"

namespace {

using namespace NOX;

// Binary mode keeps the archive bytes as they are on disk. A file that cannot be opened yields an
// empty string and no error.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The archive memory is kept beside the world because an archive loaded in place leaves its
// objects in that memory: it must last as long as the world is drawn.
struct Scene {
    std::unique_ptr<CRenderDevice> device;
    TestSupport::MemoryFileSystem files;
    CWIIArchiveMemory memory;
    CWorld* world = nullptr;
    CCamera* camera = nullptr;
    CWorldFraming framing;
    // Counts the frames drawn so far and is never set back, so the camera goes on along its circle
    // from one benchmark to the next.
    u32 frame = 0;
};

Scene& S() {
    // Runs on the first call only. The scene is never deleted, so no order of teardown has to be
    // kept at exit.
    static Scene* scene = [] {
        CWIIDisplayBuffer::Register();
        CWIIDepthStencil::Register();
        Scene* s = new Scene;
        s->device = BenchDevice::Start(24);
        s->device->SetClearColor(GColor(96, 144, 200, 255));

        WorldBuild::RegisterWorldBuildClasses();
        const std::string disc = std::string(RR_DISC_DIR) + "/Worlds/sample";
        // The archive's three parts go into the memory file system under the names the load asks
        // for, so they must be in place before StartLoad.
        for (const char* ext : {".bin", ".ptr", ".res"}) s->files.Put(std::string("host:sample") + ext, ReadBytes(disc + ext));
        CWIIArchive archive("host:sample.bin");
        if (archive.StartLoad("host:sample.bin", s->memory) != ARCHIVE_OK) {
            std::fprintf(stderr, "sample_world: %s/Worlds/sample.bin cannot be loaded\n", RR_DISC_DIR);
            std::exit(1);
        }
        archive.GetDeserializedData(s->world);
        archive.EndLoad();
        // A load can succeed and still give no world; this ends the run before the null pointer is
        // used below.
        if (!s->world) std::exit(1);
        s->camera = CCamera::Create();
        // The framing and the projection take the same field of view and aspect, so the near and
        // far distances worked out from the world's bounds fit the view drawn.
        s->framing = CWorldFraming(CWorldFraming::BoundsOf(*s->world), CSampleWorldView::kFieldOfView,
                                   CSampleWorldView::kAspect);
        s->camera->SetProjPerspective(CSampleWorldView::kFieldOfView, CSampleWorldView::kAspect, s->framing.GetNear(),
                                      s->framing.GetFar());
        // Set once: WorldFrame moves this same camera and does not set it again.
        s->world->SetCurrentCamera(s->camera);
        return s;
    }();
    return *scene;
}

// Waiting for the display would add idle time to both frames and pull their ratio towards one.
const ePresentParam kNoWait = ePRESENT_NOWAIT;

void WorldFrame() {
    Scene& s = S();
    GMatrix look;
    // The counter rises before use, so the first frame is seen from EyeAt(1), and successive
    // frames look at the target from successive places.
    look.LookAt(s.framing.EyeAt(++s.frame), s.framing.GetTarget(), GVector3(0.0f, 1.0f, 0.0f));
    s.camera->SetLocalMatrix(look);
    s.device->ResetRenderStates();
    s.device->SetLastMaterial(0);
    s.world->Render(s.device.get(), 0.0f, 1.0f / 60.0f);
    s.device->Present(kNoWait);
}

// Keeps WorldFrame's state reset and present but leaves out the camera and the world, so the gap
// between the two times is the cost of drawing.
void EmptyFrame() {
    Scene& s = S();
    s.device->ResetRenderStates();
    s.device->Present(kNoWait);
}

void BM_SampleWorldFrame(benchmark::State& state) {
    // Builds the scene ahead of the loop, which keeps the loading out of the timings.
    S();
    for (auto _ : state) WorldFrame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SampleWorldFrame)->Unit(benchmark::kMillisecond);

void BM_EmptyFrame(benchmark::State& state) {
    S();
    for (auto _ : state) EmptyFrame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

using BenchTiming::Seconds;

// Each pass overwrites both times, so the counters report the last pass. With 0.004 s for the
// world and 0.001 s for the empty frame they read 250, 1000 and 4.
void BM_Ratio(benchmark::State& state) {
    S();
    double world = 0, empty = 0;
    for (auto _ : state) {
        world = Seconds(WorldFrame, 20);
        empty = Seconds(EmptyFrame, 20);
    }
    state.counters["world_fps"] = 1.0 / world;
    state.counters["empty_fps"] = 1.0 / empty;
    state.counters["world_vs_empty"] = world / empty;
}
BENCHMARK(BM_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

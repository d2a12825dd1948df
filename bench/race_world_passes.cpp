// The race world's static passes over the sample disc's oval (its archive loaded in place,
// its scene set up as the race sets it up) at 640 x 480 on one core, seen from the grid
// down the main straight: the opaque, specular and vertex-alpha track objects, the
// specular sphere and the sky, drawn and presented, beside the bare frame (the clear and
// the present alone); and the track's opaque and vertex-alpha lists drawn with root-only
// tests beside the same lists culled node by node. "Ratio" times each pair in turn and
// prints the frame rates and the ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Core/GMatrix.h"
#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CWIIDepthStencil.h"
#include "Engine/Render/CWIIDisplayBuffer.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "GameLib/World/CGameWorld.h"
#include "bench/BenchDevice.h"
#include "bench/BenchTiming.h"
#include "tests/Support/MemoryFileSystem.h"
#include "tools/worldbuild/WorldAssembly.h"

namespace {

using namespace NOX;

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The race world with the far camera its first update makes.
class BenchWorld : public CGameWorld {
public:
    void MakeFarCamera(const CCamera& current) {
        Release(m_poFarCamera);
        m_poFarCamera = CCamera::Create();
        current.Copy(*m_poFarCamera, nullptr);
        m_poFarCamera->SetProjPerspective(m_poFarCamera->GetFOVDeg(), m_poFarCamera->GetFrustumAspectRatio(),
                                          m_poFarCamera->GetNear(), kSkyDistance);
    }
};

struct Scene {
    std::unique_ptr<CRenderDevice> device;
    TestSupport::MemoryFileSystem files;
    BenchWorld* world = nullptr;
    CCamera* camera = nullptr;
    GVector3 eye;
};

Scene& S() {
    static Scene* scene = [] {
        CWIIDisplayBuffer::Register();
        CWIIDepthStencil::Register();
        Scene* s = new Scene;
        s->device = BenchDevice::Start(24);
        s->device->SetClearColor(GColor(96, 144, 200, 255));

        WorldBuild::RegisterWorldBuildClasses();
        CGameWorld::Register();
        const std::string folder = std::string(RR_DISC_DIR) + "/Data/Tracks/Oval/Oval";
        for (const char* ext : {".xge", ".bin", ".ptr", ".res"}) s->files.Put(std::string("Oval") + ext, ReadBytes(folder + ext));
        s->world = NOX_NEW BenchWorld;
        if (s->world->Initialize() != 1 || s->world->ImportTrack("Oval.bin", true) != 1 || s->world->SetUpWorld() != 1) {
            std::fprintf(stderr, "race_world_passes: %s.bin cannot be loaded and set up\n", folder.c_str());
            std::exit(1);
        }
        s->world->SetEnvMaterialsTexture(nullptr, false);
        // On the grid, 30 m behind the start line, looking down the main straight.
        s->eye = GVector3(60.0f, 2.5f, 120.0f);
        s->camera = CCamera::Create();
        GMatrix place(GMatrix::IdentityFlag);
        place.SetTranslation(s->eye);
        s->camera->SetLocalMatrix(place);
        const SceneEnvParams& p = s->world->GetStaticWorld()->GetSceneEnvParams();
        s->camera->SetProjPerspective(60.0f, 4.0f / 3.0f, p.m_fNearPlane, p.m_fFarPlane);
        s->world->MakeFarCamera(*s->camera);
        return s;
    }();
    return *scene;
}

const ePresentParam kNoWait = ePRESENT_NOWAIT;

void BeginView(Scene& s) {
    s.device->ResetRenderStates();
    s.device->SetLastMaterial(0);
    s.device->BeginScene("bench");
    s.camera->BeginCameraUpdate(s.device.get());
    s.device->SetViewport(s.camera->GetViewport());
}

void EndView(Scene& s) {
    s.camera->EndCameraUpdate();
    s.device->EndScene();
    s.device->Present(kNoWait);
}

// The static passes in the frame's order, with the scene's fog.
void StaticFrame() {
    Scene& s = S();
    BeginView(s);
    const SceneEnvParams& p = s.world->GetStaticWorld()->GetSceneEnvParams();
    s.device->SetRenderState(eRSF_FOGENABLE, RenderStateValue(p.m_bFogEnable ? 1 : 0));
    s.device->SetRenderState(eRSF_FOGMODE, RenderStateValue(eFOG_EXP));
    s.device->SetRenderState(eRSF_FOGCOLOR, RenderStateValue(p.m_oFogColor.AsWord()));
    s.device->SetRenderState(eRSF_FOGSTART, RenderStateFloat(p.m_fFogStart));
    s.device->SetRenderState(eRSF_FOGEND, RenderStateFloat(p.m_fFogEnd));
    s.world->RenderSection_StaticOpaqueModel(s.device.get(), 0.0f, 1.0f / 60.0f, s.camera);
    s.world->RenderSection_StaticSpecularModel(s.device.get(), 0.0f, 1.0f / 60.0f, s.camera);
    s.camera->EndCameraUpdate();
    s.world->RenderSection_StaticSpecularSphere(s.device.get(), s.eye);
    s.world->RenderSection_SkyModel(s.device.get(), s.camera, s.eye, nullptr);
    s.camera->BeginCameraUpdate(s.device.get());
    s.device->SetViewport(s.camera->GetViewport());
    s.world->RenderSection_StaticVertexAlphaModel(s.device.get(), 0.0f, 1.0f / 60.0f, s.camera);
    EndView(s);
}

void BareFrame() {
    Scene& s = S();
    s.device->ResetRenderStates();
    s.device->Present(kNoWait);
}

// The opaque and vertex-alpha lists through the first renderer, either way.
void ListsFrame(bool rootTestOnly) {
    Scene& s = S();
    BeginView(s);
    for (CObjects3dManager* list : {&s.world->GetOpaqueStaticObjects(), &s.world->GetVertexAlphaStaticObjects()})
        s.world->RenderObject3dManager(s.world->GetStateContext(), list, s.camera, false, rootTestOnly);
    EndView(s);
}
void RootOnlyFrame() { ListsFrame(true); }
void PerNodeFrame() { ListsFrame(false); }

void BM_StaticPasses(benchmark::State& state) {
    S();
    BenchTiming::Frames(state, StaticFrame);
}
BENCHMARK(BM_StaticPasses)->Unit(benchmark::kMillisecond);

void BM_BareFrame(benchmark::State& state) {
    S();
    BenchTiming::Frames(state, BareFrame);
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond);

using BenchTiming::Seconds;

void BM_Ratio(benchmark::State& state) {
    S();
    double passes = 0, bare = 0, rootOnly = 0, perNode = 0;
    for (auto _ : state) {
        passes = Seconds(StaticFrame, 20);
        bare = Seconds(BareFrame, 20);
        rootOnly = Seconds(RootOnlyFrame, 20);
        perNode = Seconds(PerNodeFrame, 20);
    }
    state.counters["passes_fps"] = 1.0 / passes;
    state.counters["bare_fps"] = 1.0 / bare;
    state.counters["passes_vs_bare"] = passes / bare;
    state.counters["root_only_ms"] = rootOnly * 1000.0;
    state.counters["per_node_ms"] = perNode * 1000.0;
    state.counters["per_node_vs_root_only"] = perNode / rootOnly;
    std::printf("static passes %.2f ms, bare frame %.2f ms: %.2f x; root-only %.3f ms, per-node %.3f ms: %.3f x\n",
                passes * 1000.0, bare * 1000.0, passes / bare, rootOnly * 1000.0, perNode * 1000.0, perNode / rootOnly);
}
BENCHMARK(BM_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

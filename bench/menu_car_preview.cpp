// What the menus' rotating car costs a frame: the preview's Frame and Draw with the sample
// disc's menu car shown in the showroom (Tracks\CarSel\CarSel), beside one Render of the
// showroom world alone. Draw renders the world twice (the car's reflection, then the
// car), each an anti-aliased pair of passes, so the ratio says what the reflection and
// the preview's own step add. Drawn by the graphics stand-in's rasterizer on one core, on
// the lockstep clock. "Ratio" times both in turn and prints preview / world.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "Core/CExtMemAllocatorBase.h"
#include "Core/FileApi.h"
#include "Core/TRegistry.h"
#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Runtime/AfterFXBase.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/Runtime/EngineRegistries.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "Engine/Scene/CLight.h"
#include "Engine/World/WorldClasses.h"
#include "GameLib/World/CGameWorld.h"
#include "IOLib/CEnFile.h"
#include "Main/App/IQW_App.h"
#include "Main/Backgrounds/CCarSelGameWorld.h"
#include "Main/Backgrounds/CQW_BackgroundMng.h"
#include "Main/Career/CQW_RPG_DUX_Cars.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/RetraceHooks.h"
#include "Platform/Host/Settings.h"
#include "bench/BenchTiming.h"

namespace {

// Starts the engine with a minimal application, loads the showroom and steps the preview until its
// car is shown, then times drawing it. S does all this on its first call and ends the process if
// the car does not appear, so the drawing functions can use the device and the world without
// checks. PreviewFrame and WorldRender work on the same world, but only PreviewFrame advances the
// preview; WorldRender draws whatever state the last step left.
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr float kDt = 1.0f / 60.0f;

// The application as the preview sees it: the game model with the disc's cars.
class PreviewApp : public IQW_App {
public:
    // Makes this object the current application, so that code reaching the game through s_poApp
    // finds the model below. S creates it before the background manager for that reason.
    PreviewApp() { s_poApp = this; }
    int Init() override { return 0; }
    int Run() override { return 0; }
    void Release() override {}
    void Redraw() override {}
    void Pause() override {}
    void Resume() override {}
    void ReleaseMouse() override {}
    bool QuitRequest(int) override { return true; }
    void SetEnableLoadingCB() override {}
    void SetDisableLoadingCB() override {}
    void LoadingCallback() override {}
    bool ErrorCallback(const char*) override { return false; }
    CFSMMachine* GetStateMachine() override { return nullptr; }
    // The one getter with something behind it. The state machine, the player and the ghost manager
    // are null here, so code under test must not depend on them.
    CDUX_GameModel* GetGameModel() override { return &model; }
    CQW_ZPlayer* GetQuibPlayer() override { return nullptr; }
    CDUX_GhostManager* GetGhostManager() override { return nullptr; }
    CDUX_GameModel model;
};

struct Scene {
    NOX::CEngine engine;
    PreviewApp* app = nullptr;
    CQW_BackgroundMng* mng = nullptr;
    // True only once the car data is loaded, the car is shown and a world exists.
    bool ok = false;
};

// The scene is allocated once and not deleted, so the engine is not torn down by static
// destructors at exit.
Scene& S() {
    static Scene* scene = [] {
        Host::MutableSettings().clock = Host::ClockMode::Lockstep;
        Host::MutableSettings().dumpFrames.clear();
        Host::MutableSettings().discDir = RR_DISC_DIR;
        Scene* s = new Scene;
        NOX::CExtMemAllocatorBase::Init();
        s->engine.InitFileSystem();
        NOX::SEngineParams params;
        params.uiColorBits = 32;
        params.uiDepthBits = 24;
        params.uiSwapInterval = 2;
        s->engine.Initialize(&params);
        // This and the registrations that follow are finished before LoadScene, the first step
        // that reads a scene.
        NOX::RegisterPlatformClasses();
        s->engine.InitRenderDevice(&params);
        NOX::RegisterLightClasses();
        NOX::RegisterSceneNodeClasses();
        NOX::RegisterMeshClasses();
        NOX::RegisterWorldClasses();
        NOX::CMaterialManager::RegisterClasses();
        static NOX::CWIIArchive::Registerer archiveClass;
        NOX::CGameWorld::Register();
        NOX::TRegistry<NOX::AfterFXBase>::GetInstance();
        RegisterBackgrounds();
        CEnFile::SetRamDriveFactory(nullptr);
        CEnFile::AllocStaticResources();
        CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
        s->app = new PreviewApp;
        s->mng = new CQW_BackgroundMng;
        CQW_BackgroundCarModel& preview = s->mng->GetCarModelMng();
        // The showroom is only set up when the car list loads. Otherwise ok stays false and the
        // error exit below is taken.
        if (s->app->model.GetRPGSystem()->GetDUXCars()->LoadFromXML("Data\\Cars.xml")) {
            preview.Init(s->mng);
            preview.LoadScene("Tracks\\CarSel\\CarSel.rws", -1, -1);
            preview.SetCamera(1);
            preview.Enable3DCarFade(true, true, 0.25f);
            preview.EnableBrandFade(true, true, 0.25f);
            preview.Enable3DCarRotation(2, -20.0f);
            preview.ChangeSelection(0, true, 0);
            // At most 600 steps of 1/60 s, or 10 seconds of preview time, so a load that does not
            // finish ends in the error below instead of hanging. The loop leaves as soon as the
            // car is shown.
            for (int i = 0; i < 600 && preview.eFadeState != PREVIEW_CAR_SHOWN; ++i) {
                if (NOX::g_pFileSystem) NOX::g_pFileSystem->Update();
                // The frame's retrace: on the lockstep clock the disc's reads complete there.
                Host::RunRetraceHooks(static_cast<uint32_t>(Host::StepRetrace()));
                // Comes after the file system update and the retrace, so the preview sees reads
                // completed in the same step.
                preview.Frame(kDt);
            }
            // The loop may also have ended by running out of steps, so the state is tested again.
            // The world is tested because WorldRender uses its pointer directly.
            s->ok = preview.eFadeState == PREVIEW_CAR_SHOWN && preview.GetWorld();
        }
        if (!s->ok) {
            std::fprintf(stderr, "menu_car_preview: the menu car of %s is not shown\n", RR_DISC_DIR);
            std::exit(1);
        }
        return s;
    }();
    return *scene;
}

// The preview's own step is part of the measured cost and runs before the scene is opened. Nothing
// is presented here or in WorldRender, so the two times compare drawing alone.
void PreviewFrame() {
    Scene& s = S();
    NOX::CRenderDevice* device = s.engine.GetRenderDevice();
    CQW_BackgroundCarModel& preview = s.mng->GetCarModelMng();
    preview.Frame(kDt);
    device->ResetRenderStates();
    device->BeginScene(nullptr);
    preview.Draw();
    device->EndScene();
}

void WorldRender() {
    Scene& s = S();
    NOX::CRenderDevice* device = s.engine.GetRenderDevice();
    // The same reset and scene calls as in PreviewFrame, so that their cost is on both sides of
    // the ratio.
    device->ResetRenderStates();
    device->BeginScene(nullptr);
    s.mng->GetCarModelMng().GetWorld()->Render(device, 0.0f, 0.0f);
    device->EndScene();
}

void BM_PreviewFrameAndDraw(benchmark::State& state) {
    // Called before the loop so that loading is not timed.
    S();
    for (auto _ : state) PreviewFrame();
}
BENCHMARK(BM_PreviewFrameAndDraw)->Unit(benchmark::kMillisecond);

void BM_ShowroomRender(benchmark::State& state) {
    S();
    for (auto _ : state) WorldRender();
}
BENCHMARK(BM_ShowroomRender)->Unit(benchmark::kMillisecond);

using BenchTiming::Seconds;

void BM_Ratio(benchmark::State& state) {
    S();
    double preview = 0, world = 0;
    for (auto _ : state) {
        preview = Seconds(PreviewFrame, 30);
        world = Seconds(WorldRender, 30);
    }
    // Shares are fractions of a 60 Hz frame: 10 ms over 16.7 ms is 0.6. With 5 ms for the world,
    // its share is 0.3 and preview over world is 2.
    state.counters["preview_share"] = preview / kFrameSeconds;
    state.counters["world_share"] = world / kFrameSeconds;
    state.counters["preview_vs_world"] = preview / world;
    // Printed once, after the loop, from the last of the three iterations, like the counters.
    std::printf("car preview Frame + Draw: %.2f ms (%.1f%% of a 16.7 ms frame); showroom Render: %.2f ms (%.1f%%); "
                "preview / world %.3f\n",
                preview * 1000.0, 100.0 * preview / kFrameSeconds, world * 1000.0, 100.0 * world / kFrameSeconds,
                preview / world);
}
BENCHMARK(BM_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

// The game's boot as the program runs it, headless on the lockstep clock over the sample
// disc: the engine made as the launcher makes it, the game's own entry (CreateInterface)
// linked in, driven by the headless road's input script (data/flow/quick_race.txt) over an
// empty flash, so that the road passes the name entry; timed from CreateInterface to the
// first frame with the main page ("ZMainPage") entered. Beside it, as many frames of the
// same engine's loop with a behaviour that does nothing. Prints both times, the frame count
// and the ratio; the boot's goal is under a second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "Core/NoxNew.h"
#include "Core/Object.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/Runtime/CreateInterface.h"
#include "Engine/Runtime/EngineCallbacks.h"
#include "FSMLib/CFSMState.h"
#include "FSMLib/FSMID.h"
#include "Main/App/CAppBehaviour.h"
#include "Main/Flow/CGDController.h"
#include "Platform/GX/GXHost.h"
#include "Platform/Host/InputFeed.h"
#include "Platform/Host/RetraceHooks.h"
#include "Platform/Host/RunLimit.h"
#include "Platform/Host/Settings.h"
#include "QuibPlayer/Player/CQW_Z2dManager.h"
#include "tests/Support/TempDir.h"

namespace {

// A behaviour that does nothing: the engine's loop alone.
class EmptyBehaviour : public NOX::IBehaviourBase {
public:
    int Init(NOX::CEngine*) override { return 1; }
    int Update(float, float) override { return 1; }
    int Terminate() override { return 1; }
    int SetEngine(NOX::CEngine*) override { return 1; }
};

// An engine ended in this process leaves its frame callbacks behind; the next engine sets
// its own only where none is set.
void ForgetCallbacks() {
    void** slots[] = {&NOX::g_DeviceCreatedFunc,        &NOX::g_DeviceCreatedFuncUserContext,
                      &NOX::g_DeviceResetFunc,          &NOX::g_DeviceResetFuncUserContext,
                      &NOX::g_FrameMoveFunc,            &NOX::g_FrameMoveFuncUserContext,
                      &NOX::g_FrameRenderFunc,          &NOX::g_FrameRenderFuncUserContext,
                      &NOX::g_KeyboardFunc,             &NOX::g_KeyboardFuncUserContext,
                      &NOX::g_MouseFunc,                &NOX::g_MouseFuncUserContext,
                      &NOX::g_DeviceLostFunc,           &NOX::g_DeviceLostFuncUserContext,
                      &NOX::g_DeviceDestroyedFunc,      &NOX::g_DeviceDestroyedFuncUserContext,
                      &NOX::g_IsDeviceAcceptableFunc,   &NOX::g_IsDeviceAcceptableFuncUserContext,
                      &NOX::g_ModifyDeviceSettingsFunc, &NOX::g_ModifyDeviceSettingsFuncUserContext,
                      &NOX::g_MainLoopFunc,             &NOX::g_MainLoopFuncUserContext};
    for (void** slot : slots) *slot = nullptr;
}

NOX::CEngine* MakeEngine() {
    ForgetCallbacks();
    NOX::CEngine* engine = NOX_NEW NOX::CEngine;
    engine->InitFileSystem();
    NOX::SEngineParams params;
    params.uiRegion = 2;
    params.uiColorBits = 32;
    params.uiDepthBits = 24;
    params.uiSwapInterval = 2;
    engine->Initialize(&params);
    engine->SetCoordSystemType(NOX::eCoordSystemLH);
    engine->InitRenderDevice(&params);
    NOX::SAudioParams audio;
    audio.eSpeakerConfig = NOX::AUDIO_SPEAKER_STEREO;
    audio.uiReserved = 0;
    engine->InitAudioDevice(&audio);
    engine->SetMultiThreadStatus(0);
    CQW_Z2dManager::Register();
    NOX::CCamera::Register();
    return engine;
}

// Links a behaviour into the engine as the launcher links the game's.
void Link(NOX::CEngine* engine, NOX::IBehaviourBase* behaviour) {
    NOX::CEntityManager* entities = engine->GetEntityManager();
    NOX::CBehaviour* wrapper = NOX_NEW NOX::CBehaviour(behaviour);
    entities->GetBehavioursManager().Add(wrapper);
    NOX::CEntity* entity = NOX::CEntityManager::Create();
    NOX::CAIBase* ai = NOX::CAIManager::Create();
    entities->Add(entity);
    entities->GetAIManager().Add(ai);
    behaviour->SetEngine(engine);
    ai->SetBehaviour(behaviour);
    entity->SetAI(ai);
    NOX::Release(wrapper);
    NOX::Release(entity);
    NOX::Release(ai);
}

void End(NOX::CEngine*& engine) {
    engine->Terminate();
    NOX::NOX_SAFE_DELETE(engine);
}

CQW_App* s_app = nullptr;
uint32_t s_target = 0;

// The loop leaves at the start of the frame after the one in which the main page is the
// flow's state.
void LeaveAtMainPage(uint32_t) {
    CGDController* controller = s_app ? s_app->GetController() : nullptr;
    CFSMState* state = controller ? controller->GetCurrentState(0) : nullptr;
    if (state && state->GetId() == s_target) Host::RequestLeave();
}

struct Figures {
    double seconds = 0.0;
    uint64_t frames = 0;
    uint64_t kept = 0;  // display copies written from a kept frame
    bool reached = false;
};

// From CreateInterface to the main page; at most limit frames.
Figures Boot(int limit) {
    Figures f;
    TestSupport::TempDir flash;
    Host::Settings& settings = Host::MutableSettings();
    settings.discDir = RR_DISC_DIR;
    settings.flashDir = flash.Path();
    settings.clock = Host::ClockMode::Lockstep;
    settings.log = false;
    settings.window = false;
    settings.dumpFrames.clear();
    settings.frames = limit;
    Host::InputFeed::Reset();
    std::ifstream in(std::string(RR_SOURCE_DIR) + "/data/flow/quick_race.txt");
    std::stringstream script;
    script << in.rdbuf();
    std::string error;
    if (!Host::InputFeed::LoadScriptText(script.str(), error)) {
        std::fprintf(stderr, "boot_to_menu: the road's script: %s\n", error.c_str());
        std::exit(1);
    }
    Host::ResetRunLimit();

    NOX::CEngine* engine = MakeEngine();
    engine->GetEntityManager()->GetBehavioursManager().SetAllocator(engine->GetAllocator());
    const u64 keptBefore = GXHost::CopiesKept();
    const auto start = std::chrono::steady_clock::now();
    NOX::IBehaviourBase* game = nullptr;
    if (CreateInterface(&game, engine->GetAllocator()) != 1 || !game) std::exit(1);
    Link(engine, game);
    s_app = &static_cast<NOX::CAppBehaviour*>(game)->GetApp();
    s_target = FSMID("ZMainPage");
    Host::AddRetraceHook(&LeaveAtMainPage);
    engine->Run();
    Host::RemoveRetraceHook(&LeaveAtMainPage);
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.frames = Host::FramesCounted();
    f.kept = GXHost::CopiesKept() - keptBefore;
    CGDController* controller = s_app->GetController();
    CFSMState* state = controller ? controller->GetCurrentState(0) : nullptr;
    f.reached = state && state->GetId() == s_target;
    s_app = nullptr;
    End(engine);
    Host::InputFeed::Reset();
    return f;
}

// frames frames of the engine's loop with the empty behaviour.
double EmptyLoop(uint64_t frames) {
    Host::Settings& settings = Host::MutableSettings();
    settings.frames = static_cast<int>(frames);
    Host::ResetRunLimit();
    NOX::CEngine* engine = MakeEngine();
    engine->GetEntityManager()->GetBehavioursManager().SetAllocator(engine->GetAllocator());
    const auto start = std::chrono::steady_clock::now();
    EmptyBehaviour* empty = NOX_NEW EmptyBehaviour;
    // The wrapper takes over the one reference, as with the game's.
    Link(engine, empty);
    engine->Run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    End(engine);
    return seconds;
}

void BM_BootToMainPage(benchmark::State& state) {
    Figures boot;
    double empty = 0.0;
    for (auto _ : state) {
        // The boot runs on the process's first engine, as the program's does.
        boot = Boot(60 * 120);
        if (!boot.reached) {
            state.SkipWithError("the road did not reach the main page");
            break;
        }
        empty = EmptyLoop(boot.frames);
    }
    state.counters["boot_s"] = boot.seconds;
    // The boot's frames on average, as shares of a 16.7 ms frame.
    state.counters["frame_share"] = boot.frames ? boot.seconds / static_cast<double>(boot.frames) * 60.0 : 0.0;
    state.counters["frames"] = static_cast<double>(boot.frames);
    state.counters["empty_loop_s"] = empty;
    state.counters["ratio"] = empty > 0.0 ? boot.seconds / empty : 0.0;
    std::printf("boot to the main page: %.3f s in %llu frames (%llu display copies from a kept frame); "
                "the empty loop's %llu frames: %.3f s; ratio %.2f\n",
                boot.seconds, static_cast<unsigned long long>(boot.frames), static_cast<unsigned long long>(boot.kept),
                static_cast<unsigned long long>(boot.frames), empty, empty > 0.0 ? boot.seconds / empty : 0.0);
}
BENCHMARK(BM_BootToMainPage)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

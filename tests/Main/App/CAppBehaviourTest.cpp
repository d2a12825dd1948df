// The game as the engine drives it: the plug-in entry, the start-up handshake (start,
// skip one update, then a frame each update), the step of 0 after a long load, and the
// teardown that leaves nothing behind.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Core/IAllocator.h"
#include "Engine/Runtime/CreateInterface.h"
#include "Main/App/CAppBehaviour.h"
#include "Main/App/CPLX2App.h"
#include "tests/Main/Support/AppRig.h"

using namespace AppTest;

namespace {

// An allocator over the process's own that counts what goes through it, and fails every
// allocation while failing is set.
class CountingAllocator : public NOX::IAllocator {
public:
    void* Alloc(unsigned long size, const char* file, unsigned int line, const char* function,
                NOX::eAllocType kind) override {
        if (failing) return nullptr;
        ++allocs;
        return NOX::IAllocator::Instance()->Alloc(size, file, line, function, kind);
    }
    void* Calloc(unsigned long, unsigned long, const char*, unsigned int, const char*) override { return nullptr; }
    void* Realloc(void*, unsigned long, const char*, unsigned int, const char*) override { return nullptr; }
    void Dealloc(void* p, const char* file, unsigned int line, const char* function, NOX::eAllocType kind) override {
        ++frees;
        NOX::IAllocator::Instance()->Dealloc(p, file, line, function, kind);
    }
    void* MemAlign(unsigned long, unsigned long, const char*, unsigned int, const char*, NOX::eAllocType) override {
        return nullptr;
    }
    void* MemAlignRealloc(void*, unsigned long, unsigned long, const char*, unsigned int, const char*) override {
        return nullptr;
    }
    void MemAlignFree(void*, const char*, unsigned int, const char*, NOX::eAllocType) override {}

    bool failing = false;
    int allocs = 0;
    int frees = 0;
};

// The application with its frame's work recorded instead of done: the step each game
// frame ran with, and the milliseconds the audio library was given.
class ObservedApp : public NOX::CPLX2App {
public:
    void ManageGame(float dt) override { steps.push_back(dt); }
    std::vector<float> steps;
    std::vector<unsigned int> audioMs;

protected:
    void UpdateAudio(unsigned int ms) override { audioMs.push_back(ms); }
};

class AppBehaviour : public AppRig {};

}  // namespace

TEST(CreateInterface, MakesTheBehaviourThroughTheAllocatorGivenAndGivesItBack) {
    CountingAllocator allocator;
    NOX::IAllocator* saved = g_pIAllocator;
    NOX::IBehaviourBase* game = nullptr;
    EXPECT_EQ(CreateInterface(&game, &allocator), 1);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(g_pIAllocator, &allocator);
    EXPECT_EQ(allocator.allocs, 1);
    EXPECT_EQ(game->GetRefCount(), 1);
    EXPECT_TRUE(game->IsUpdateEnabled());
    EXPECT_EQ(game->ExecuteCommand("anything", nullptr), 0);
    auto* behaviour = static_cast<NOX::CAppBehaviour*>(game);
    EXPECT_EQ(behaviour->GetPhase(), NOX::CAppBehaviour::ePhase_NotInitialised);
    EXPECT_EQ(behaviour->GetAllocator(), &allocator);
    // The application is made but not started.
    EXPECT_EQ(behaviour->GetApp().GetController(), nullptr);
    NOX::Release(game);
    EXPECT_EQ(allocator.frees, 1);

    // An allocator that fails: null in the slot, the answer still 1.
    allocator.failing = true;
    game = reinterpret_cast<NOX::IBehaviourBase*>(&allocator);
    EXPECT_EQ(CreateInterface(&game, &allocator), 1);
    EXPECT_EQ(game, nullptr);
    g_pIAllocator = saved;
}

TEST(PLX2AppFrame, RunsStepZeroOnceAfterTheResetFlagAndAdvancesAudioAfterTheFrame) {
    struct Row {
        bool raiseReset;  // the flag raised during the frame before
        float dt;
        float step;
        unsigned int ms;
    };
    // Init ends with the flag raised: the first frame is step 0, however long dt is.
    const Row rows[] = {
        {true, 5.0f, 0.0f, 0},          {false, 1.0f / 60.0f, 1.0f / 60.0f, 16}, {false, 0.25f, 0.25f, 250},
        {true, 1.0f / 60.0f, 0.0f, 0},  {false, 0.25f, 0.25f, 250},
    };
    ObservedApp app;
    for (const Row& row : rows) {
        if (row.raiseReset) app.SetResetStep();
        app.Frame(row.dt);
        ASSERT_FALSE(app.steps.empty());
        EXPECT_FLOAT_EQ(app.steps.back(), row.step) << row.dt;
        EXPECT_EQ(app.audioMs.back(), row.ms) << row.dt;
        EXPECT_FALSE(app.IsResetStep());
    }
    EXPECT_EQ(app.steps.size(), std::size(rows));
}

TEST(PLX2AppFrame, QuitRequestAlwaysAgreesAndRunStopsAtOnce) {
    ObservedApp app;
    app.SetExitCode(7);
    EXPECT_TRUE(app.QuitRequest(3));
    EXPECT_EQ(app.GetExitCode(), 7);
    EXPECT_EQ(app.Run(), 7);
    EXPECT_TRUE(app.steps.empty());
}

TEST_F(AppBehaviour, StartsOnTheFirstUpdateSkipsTheSecondThenRunsAFrameEachUpdate) {
    CountingAllocator allocator;
    NOX::IAllocator* saved = g_pIAllocator;
    NOX::IBehaviourBase* game = nullptr;
    ASSERT_EQ(CreateInterface(&game, &allocator), 1);
    ASSERT_NE(game, nullptr);
    auto* behaviour = static_cast<NOX::CAppBehaviour*>(game);
    game->SetEngine(engine.get());
    EXPECT_EQ(g_pEngine, engine.get());
    CQW_App& app = behaviour->GetApp();

    struct Row {
        int phase;          // set before the update (0: as it is)
        float dt;
        bool started;       // the application has started after it
        int frames;         // controller frames run so far
        float step;         // the last frame's step
        int phaseAfter;
    };
    const Row rows[] = {
        {0, 0.5f, true, 0, 0.0f, NOX::CAppBehaviour::ePhase_SkipNext},
        {0, 0.5f, true, 0, 0.0f, NOX::CAppBehaviour::ePhase_Running},
        // The first frame: step 0 after the long start, whatever dt says.
        {0, 5.0f, true, 1, 0.0f, NOX::CAppBehaviour::ePhase_Running},
        {0, 1.0f / 60.0f, true, 2, 1.0f / 60.0f, NOX::CAppBehaviour::ePhase_Running},
        {0, 0.25f, true, 3, 0.25f, NOX::CAppBehaviour::ePhase_Running},
        {7, 0.25f, true, 3, 0.25f, 7},
    };
    int i = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(i++);
        if (row.phase) behaviour->SetPhase(row.phase);
        EXPECT_EQ(game->Update(0.0f, row.dt), 0);
        EXPECT_EQ(IQW_App::s_poApp, &app);
        ASSERT_NE(app.GetController(), nullptr);
        EXPECT_EQ(static_cast<int>(RecordingController::s_steps.size()), row.frames);
        if (row.frames) {
            EXPECT_FLOAT_EQ(RecordingController::s_steps.back(), row.step);
        }
        EXPECT_EQ(behaviour->GetPhase(), row.phaseAfter);
    }
    // Started once: the controller made at the first update is still the one.
    EXPECT_EQ(app.GetFixedStep(), 1.0f / 60.0f);

    behaviour->SetPhase(NOX::CAppBehaviour::ePhase_Running);
    EXPECT_EQ(game->Terminate(), 0);
    EXPECT_TRUE(app.IsQuitRequested());
    // No frame ran for the quit: the application agrees at once.
    EXPECT_EQ(RecordingController::s_steps.size(), 3u);
    ExpectAllReleased(app);
    NOX::Release(game);
    EXPECT_EQ(allocator.frees, 1);
    g_pIAllocator = saved;
    g_pEngine = engine.get();
}

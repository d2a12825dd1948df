// The player: its drawing world and camera, opening movies with their timing, the play
// list in layer order, closing during frames, and memory-resident movies.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Core/GVector3.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/World/CWorldManager.h"
#include "Engine/World/WorldClasses.h"
#include "Platform/Host/ByteOrder.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "QuibPlayer/Views/CQW_ZAction.h"
#include "tests/QuibPlayer/Support/QuibTestSupport.h"

using namespace QuibTest;

namespace {

TEST(PlayerConstruction, DrawingWorldCameraAndClearColour) {
    EngineTest::Scope scope;
    {
        NOX::CEngine engine;
        NOX::SEngineParams params;
        params.uiSwapInterval = 2;
        params.uiColorBits = 32;
        params.uiDepthBits = 24;
        ASSERT_EQ(engine.Initialize(&params), 1);
        ASSERT_EQ(engine.InitRenderDevice(&params), 1);
        RegisterPlayerClasses();
        engine.GetRenderDevice()->SetClearColor(NOX::GColor(1, 2, 3, 4));

        // The class registered at the program's start: the world manager makes it by id.
        NOX::CWorld* made = NOX::CWorldManager::Create(CQW_Z2dManager::kClassId);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetClassId(), 0x76A2EEE7u);
        EXPECT_EQ(CQW_Z2dManager::m_poThis, made);
        NOX::Release(made);
        EXPECT_EQ(CQW_Z2dManager::m_poThis, nullptr);

        {
            CQW_ZPlayer player(&engine);
            CQW_Z2dManager* world = player.GetDrawingWorld();
            ASSERT_NE(world, nullptr);
            ASSERT_EQ(engine.GetWorldManager()->GetSize(), 1u);
            EXPECT_EQ(engine.GetWorldManager()->GetAt(0), world);
            EXPECT_EQ(world->GetRefCount(), 2);  // the engine's list and the player
            EXPECT_EQ(world->GetPlayer(), &player);
            EXPECT_EQ(world->GetEngine(), &engine);
            EXPECT_NE(world->GetPrivateCamera(), nullptr);  // initialised

            NOX::CCamera* camera = world->GetCurrentCamera();
            ASSERT_NE(camera, nullptr);
            EXPECT_EQ(camera->GetProjectionType(), NOX::CCamera::ePROJECTION_ORTHOGONAL);
            // The box (0, 640) of a right-handed camera, taken over by the engine's
            // handedness: the horizontal pair negated, so that x runs from 0 to 640.
            EXPECT_EQ(camera->GetCoordSystemType(), NOX::eCoordSystemLH);
            const NOX::SFrustumParams& f = camera->GetFrustumParams();
            EXPECT_EQ(f.right, 0.0f);
            EXPECT_EQ(f.left, -640.0f);
            EXPECT_EQ(f.top, 0.0f);
            EXPECT_EQ(f.bottom, 480.0f);
            EXPECT_EQ(f.fNear, 0.0f);
            EXPECT_EQ(f.fFar, 1.0f);
            const NOX::GMatrix& local = camera->GetLocalMatrix();
            // Turned half round Y, translated by (0, 14 - 45, 1).
            const float expected[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 14.0f * 1 - 45.0f, 1, 1};
            for (int i = 0; i < 16; ++i) EXPECT_EQ(local.m[i], expected[i]) << i;
            EXPECT_EQ(camera->GetWorldMatrix().m[13], -31.0f);
            // Movie points through the view and the device projection: x 0 to 640 spans
            // the screen left to right, y -31 is its top and 449 its bottom, and z 0.99 (a
            // mask's quad) lies nearer (-1 near, 0 far) than z 0 (the shapes).
            const NOX::GMatrix& view = camera->GetViewMatrix();
            const NOX::GMatrix& proj = camera->GetDeviceProjMatrix();
            auto clip = [&](float x, float y, float z) {
                const float in[4] = {x, y, z, 1.0f};
                float v[4], out[3];
                for (int c = 0; c < 4; ++c) v[c] = in[0] * view(0, c) + in[1] * view(1, c) + in[2] * view(2, c) + view(3, c);
                for (int r = 0; r < 3; ++r)
                    out[r] = proj(r, 0) * v[0] + proj(r, 1) * v[1] + proj(r, 2) * v[2] + proj(r, 3) * v[3];
                return NOX::GVector3(out[0], out[1], out[2]);
            };
            EXPECT_FLOAT_EQ(clip(0, -31, 0).x, -1.0f);
            EXPECT_FLOAT_EQ(clip(0, -31, 0).y, 1.0f);
            EXPECT_FLOAT_EQ(clip(640, 449, 0).x, 1.0f);
            EXPECT_FLOAT_EQ(clip(640, 449, 0).y, -1.0f);
            EXPECT_FLOAT_EQ(clip(100, 0, 0).z, 0.0f);
            EXPECT_FLOAT_EQ(clip(100, 0, 0.99f).z, -0.99f);
            EXPECT_EQ(engine.GetRenderDevice()->GetClearColor(), NOX::GColor(0, 0, 0, 0));
        }
        // The player's end lets the world go; the engine's list keeps it, unplayed.
        ASSERT_EQ(engine.GetWorldManager()->GetSize(), 1u);
        CQW_Z2dManager* world = static_cast<CQW_Z2dManager*>(engine.GetWorldManager()->GetAt(0));
        EXPECT_EQ(world->GetRefCount(), 1);
        EXPECT_EQ(world->GetPlayer(), nullptr);
        engine.Terminate();
    }
}

// Under a right-handed engine the box stays as written; the logical size and the size
// ratio come from the settings.
TEST(PlayerConstruction, TheCameraTakesTheEnginesHandedness) {
    EngineTest::Scope scope;
    const NOX::GVector2 ratio = CQW_ZPlayerCfg::s_vSizeRatio;
    const NOX::GVector2 logical = CQW_ZPlayerCfg::s_vLogicalSize;
    CQW_ZPlayerCfg::s_vSizeRatio = NOX::GVector2(1.0f, 388.0f / 420.0f);
    CQW_ZPlayerCfg::s_vLogicalSize = NOX::GVector2(640.0f, 420.0f * 480.0f / 388.0f);
    {
        NOX::CEngine engine;
        engine.SetCoordSystemType(NOX::eCoordSystemRH);
        RegisterPlayerClasses();
        CQW_ZPlayer player(&engine);
        NOX::CCamera* camera = player.GetDrawingWorld()->GetCurrentCamera();
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->GetCoordSystemType(), NOX::eCoordSystemRH);
        EXPECT_EQ(camera->GetFrustumParams().right, 0.0f);
        EXPECT_EQ(camera->GetFrustumParams().left, 640.0f);
        EXPECT_EQ(camera->GetFrustumParams().bottom, 420.0f * 480.0f / 388.0f);
        EXPECT_EQ(camera->GetLocalMatrix().m[13], 14.0f * (388.0f / 420.0f) - 45.0f);
    }
    CQW_ZPlayerCfg::s_vSizeRatio = ratio;
    CQW_ZPlayerCfg::s_vLogicalSize = logical;
}

TEST_F(PlayerTest, OpeningAndTiming) {
    // Three frames at 25 a second, with a tag of an unknown code in the second.
    disc.Put("Menu\\m.vxf", Movie("header rate=25\nFrameLabel f1\nShowFrame\ntag 250 01020304\nFrameLabel f2\n"
                                  "ShowFrame\nFrameLabel f3\nShowFrame\n"));
    const u32 first = player->Load("Menu\\m.vxf");
    const u32 second = player->Load("menu/M.VXF");
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    CQW_ZFlashFile* a = player->GetFile(first);
    CQW_ZFlashFile* b = player->GetFile(second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(player->GetFile(3), nullptr);
    EXPECT_EQ(a->GetFrameRate(), 25.0f);
    EXPECT_EQ(a->GetFrameCount(), 3u);
    EXPECT_STREQ(a->GetName(), "Menu\\m.vxf");
    EXPECT_EQ(Seen("InitWindow"), (Log{"m.vxf#1 InitWindow", "M.VXF#2 InitWindow"}));

    // The first frame parses frame 1, whatever its time step.
    player->Frame(0.0f);
    EXPECT_EQ(a->GetParser()->GetMainFrame(), 1);
    EXPECT_EQ(b->GetParser()->GetMainFrame(), 1);
    // A step of 0.1 s is two and a half movie frames: one frame a step, the rest dropped.
    player->Frame(0.1f);
    EXPECT_EQ(a->GetParser()->GetMainFrame(), 2);
    EXPECT_NEAR(a->GetFrameCountdown(), 0.02f, 1e-6f);
    player->Frame(0.1f);
    EXPECT_EQ(a->GetParser()->GetMainFrame(), 3);
    EXPECT_EQ(a->GetFramesPlayed(), 3u);
    EXPECT_EQ(Seen("m.vxf#1 FrameLabel"), (Log{"m.vxf#1 FrameLabel f1", "m.vxf#1 FrameLabel f2",
                                               "m.vxf#1 FrameLabel f3"}));
    EXPECT_EQ(player->GetLastFrameTime(), 0.1f);
}

TEST_F(PlayerTest, ShortStepsWaitForTheNextFrameAndLongOnesDropTheRest) {
    disc.Put("Menu\\m.vxf", Movie(LabelledFrames(20)));
    CQW_ZFlashFile* movie = player->GetFile(player->Load("Menu\\m.vxf"));
    ASSERT_NE(movie, nullptr);
    const struct {
        float dt;
        int frame;
    } steps[] = {{0.0f, 1},   {0.03f, 1},  {0.004f, 1}, {0.01f, 2},
                 {0.03f, 2},  {1e30f, 3},  {1e30f, 4},  {std::numeric_limits<float>::infinity(), 5},
                 {0.001f, 5}, {0.001f, 5}};
    for (const auto& s : steps) {
        player->Frame(s.dt);
        EXPECT_EQ(movie->GetParser()->GetMainFrame(), s.frame) << s.dt;
        // The next frame is always ahead: a countdown left at 0 would show it at once.
        EXPECT_GT(movie->GetFrameCountdown(), 0.0f);
        EXPECT_LE(movie->GetFrameCountdown(), 0.04f);
    }
}

// The game's step is a whole number of movie frames at 30 frames a second: the countdown
// lands on 0 exactly, and the movie still shows a new frame every second game frame.
TEST_F(PlayerTest, AMovieOf30FramesASecondShowsAFrameEverySecondGameFrame) {
    disc.Put("Menu\\m.vxf", Movie(LabelledFrames(20, "30")));
    CQW_ZFlashFile* movie = player->GetFile(player->Load("Menu\\m.vxf"));
    ASSERT_NE(movie, nullptr);
    std::vector<int> frames;
    for (int i = 0; i < 8; ++i) {
        player->Frame(1.0f / 60.0f);
        frames.push_back(movie->GetParser()->GetMainFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 2, 3, 3, 4, 4, 5}));
}

TEST_F(PlayerTest, RefusedFilesLeaveNothing) {
    const std::string good = Movie(LabelledFrames(2));
    std::string magic = good, version = good, rate0 = good, rateNeg = good, rateNaN = good, rateInf = good;
    magic[1] = 'C';
    Host::StoreLE16(&version[2], 3);
    Host::StoreLEFloat(&rate0[25], 0.0f);
    Host::StoreLEFloat(&rateNeg[25], -25.0f);
    Host::StoreLEFloat(&rateNaN[25], std::nanf(""));
    Host::StoreLEFloat(&rateInf[25], std::numeric_limits<float>::infinity());
    const std::pair<const char*, std::string> rows[] = {
        {"magic", magic},     {"version", version}, {"short", good.substr(0, 40)}, {"empty", std::string()},
        {"rate0", rate0},     {"rateNeg", rateNeg}, {"rateNaN", rateNaN},           {"rateInf", rateInf},
    };
    for (const auto& r : rows) {
        const std::string name = std::string("Menu\\") + r.first + ".vxf";
        disc.Put(name, r.second);
        EXPECT_EQ(player->Load(name.c_str()), 0u) << r.first;
        EXPECT_EQ(player->LoadInMemory(name.c_str(), true), 0u) << r.first;
        EXPECT_EQ(player->GetFirstFile(), nullptr) << r.first;
    }
    EXPECT_EQ(player->Load("Menu\\missing.vxf"), 0u);
    EXPECT_TRUE(log.empty());  // no view was asked for
    // Refusals hand out no index.
    disc.Put("Menu\\good.vxf", good);
    EXPECT_EQ(player->Load("Menu\\good.vxf"), 1u);
    EXPECT_EQ(player->LoadInMemory("Menu\\good.vxf", true), 1u);
}

TEST_F(PlayerTest, ThePlayListKeepsLayerOrder) {
    disc.Put("Menu\\m.vxf", Movie(LabelledFrames(3)));
    plan.layers = {1, 3, 0, 2, 3, 1};
    for (int i = 0; i < 6; ++i) ASSERT_EQ(player->Load("Menu\\m.vxf"), static_cast<u32>(i + 1));
    // Layers 0, 1, 1, 2, 3, 3: equal layers in start order.
    EXPECT_EQ(PlayOrder(), (std::vector<u32>{3, 1, 6, 4, 2, 5}));
    // A second layer-0 movie goes first.
    plan.layers = {0};
    player->Load("Menu\\m.vxf");
    EXPECT_EQ(PlayOrder(), (std::vector<u32>{7, 3, 1, 6, 4, 2, 5}));
    // Movies are framed in that order.
    log.clear();
    player->Frame(0.1f);
    EXPECT_EQ(Ending(" Frame"), (Log{"m.vxf#7 Frame", "m.vxf#3 Frame", "m.vxf#1 Frame", "m.vxf#6 Frame",
                                   "m.vxf#4 Frame", "m.vxf#2 Frame", "m.vxf#5 Frame"}));
    // Unloading relinks the list; an unknown index does nothing.
    player->Unload(6);
    player->Unload(7);
    player->Unload(99);
    EXPECT_EQ(PlayOrder(), (std::vector<u32>{3, 1, 4, 2, 5}));
    EXPECT_EQ(Seen("UninitWindow"), (Log{"m.vxf#6 UninitWindow", "m.vxf#7 UninitWindow"}));
}

// A movie may close itself or another during its frame: itself goes at the end of its
// frame (counted first), the others it closes at once, and the pass goes on.
TEST_F(PlayerTest, ClosingMoviesDuringTheFrame) {
    disc.Put("Menu\\m.vxf", Movie(LabelledFrames(5)));
    for (int i = 0; i < 4; ++i) player->Load("Menu\\m.vxf");
    plan.onFrame = [this](CQW_ZView* view) {
        const u32 own = view->GetFile()->GetLoadIndex();
        if (own == 1) player->Unload(1);  // itself
        if (own == 3) player->Unload(4);  // the next one
    };
    log.clear();
    player->Frame(0.1f);
    EXPECT_EQ(Ending(" Frame"), (Log{"m.vxf#1 Frame", "m.vxf#2 Frame", "m.vxf#3 Frame"}));
    EXPECT_EQ(Seen("UninitWindow"), (Log{"m.vxf#1 UninitWindow", "m.vxf#4 UninitWindow"}));
    EXPECT_EQ(PlayOrder(), (std::vector<u32>{2, 3}));
}

// Frame actions that close their movie (here: the view's request during its frame, and
// an action queued while the queue runs) leave no freed movie in use.
TEST_F(PlayerTest, ActionsQueuedWhileTheQueueRunsRunInTheSameFrame) {
    struct Counting : CQW_ZAction {
        Counting(int* runs, int more) : m_runs(runs), m_more(more) {}
        int DoAction(CQW_ZFlashFile* movie) override {
            ++*m_runs;
            if (m_more > 0) movie->AddAction(NOX_NEW Counting(m_runs, m_more - 1));
            if (m_more == 0) movie->Close();
            return 1;
        }
        int* m_runs;
        int m_more;
    };
    disc.Put("Menu\\m.vxf", Movie(LabelledFrames(5)));
    const u32 index = player->Load("Menu\\m.vxf");
    CQW_ZFlashFile* movie = player->GetFile(index);
    int runs = 0;
    movie->AddAction(NOX_NEW Counting(&runs, 3));
    player->Frame(0.1f);
    EXPECT_EQ(runs, 4);
    EXPECT_EQ(player->GetFile(index), nullptr);
    EXPECT_EQ(Seen("UninitWindow").size(), 1u);
}

TEST_F(PlayerTest, ResidentMovies) {
    const std::string bytes = Movie(LabelledFrames(4));
    disc.Put("Menu\\res.vxf", bytes);
    const u32 id = player->LoadInMemory("Menu\\res.vxf", true);
    EXPECT_EQ(id, 1u);
    EXPECT_EQ(player->GetFirstFile(), nullptr);  // read, not started
    CQW_ZFlashFile* resident = player->GetResidentFile(id);
    ASSERT_NE(resident, nullptr);
    EXPECT_TRUE(resident->IsMemoryResident());
    disc.Remove("Menu\\res.vxf");

    // Started from memory by Load: the disc is not read.
    const u32 started = player->Load("Menu\\res.vxf");
    EXPECT_EQ(started, 1u);
    EXPECT_EQ(player->GetFile(started), resident);
    player->Frame(0.1f);
    player->Frame(0.1f);
    EXPECT_EQ(resident->GetParser()->GetMainFrame(), 2);

    // Load while it plays opens a fresh copy from the disc.
    EXPECT_EQ(player->Load("Menu\\res.vxf"), 0u);
    disc.Put("Menu\\res.vxf", bytes);
    const u32 copy = player->Load("Menu\\res.vxf");
    EXPECT_EQ(copy, 2u);
    ASSERT_NE(player->GetFile(copy), nullptr);
    EXPECT_NE(player->GetFile(copy), resident);
    EXPECT_FALSE(player->GetFile(copy)->IsMemoryResident());

    // Unload only stops the resident one: rewound, its view ended, kept in memory.
    player->Unload(started);
    EXPECT_FALSE(player->IsPlaying(resident));
    EXPECT_EQ(player->GetResidentFile(id), resident);
    EXPECT_EQ(resident->GetParser()->GetMainFrame(), 0);
    EXPECT_EQ(resident->GetFramesPlayed(), 0u);
    EXPECT_EQ(Seen("UninitWindow"), (Log{"res.vxf#1 UninitWindow"}));

    // Started again: a new index and a new view, from frame 1.
    log.clear();
    const u32 again = player->ExecuteFromMemory("menu/RES.vxf", true);
    EXPECT_EQ(again, 3u);
    EXPECT_EQ(Seen("InitWindow"), (Log{"res.vxf#3 InitWindow"}));
    player->Frame(0.1f);
    EXPECT_EQ(resident->GetParser()->GetMainFrame(), 1);
    EXPECT_EQ(Seen("res.vxf#3 FrameLabel"), (Log{"res.vxf#3 FrameLabel f1"}));
    // Playing: it cannot be started a second time from memory.
    EXPECT_EQ(player->ExecuteFromMemory("Menu\\res.vxf", true), 0u);

    // UnloadFromMemory of a playing resident movie ends its view and destroys it.
    log.clear();
    player->UnloadFromMemory(id);
    EXPECT_EQ(Seen("UninitWindow"), (Log{"res.vxf#3 UninitWindow"}));
    EXPECT_EQ(player->GetFile(again), nullptr);
    EXPECT_EQ(player->GetResidentFile(id), nullptr);
    EXPECT_EQ(PlayOrder(), (std::vector<u32>{copy}));
    player->UnloadFromMemory(id);  // unknown now: nothing
}

// Resident movies are found by their whole name, without regard to case, the separator
// written or the extension of the file name.
TEST_F(PlayerTest, ResidentNamesMatchWhole) {
    disc.Put("Menu\\a.vxf", Movie(LabelledFrames(2)));
    disc.Put("Menu\\ab.vxf", Movie(LabelledFrames(2)));
    disc.Put("Menu\\data.d\\a", Movie(LabelledFrames(2)));
    ASSERT_NE(player->LoadInMemory("Menu\\a.vxf", true), 0u);
    ASSERT_NE(player->LoadInMemory("Menu\\data.d\\a", true), 0u);
    const struct {
        const char* name;
        bool found;
    } rows[] = {
        {"Menu\\a.vxf", true}, {"MENU/A.VXF", true},   {"Menu\\a.xyz", true},  {"Menu\\a", true},
        {"Menu\\ab.vxf", false}, {"Menu\\ab", false}, {"Menu\\", false},     {"a", false},
        {"ab", false},          {"", false},           {"Menu\\data.d\\a.vxf", true}, {"Menu\\data", false},
    };
    for (const auto& r : rows) {
        const u32 index = player->ExecuteFromMemory(r.name, true);
        EXPECT_EQ(index != 0, r.found) << r.name;
        if (index) player->Unload(index);
    }
}

// A resident movie destroyed from inside its own frame goes once that frame is over.
TEST_F(PlayerTest, UnloadFromMemoryDuringTheMoviesFrame) {
    disc.Put("Menu\\res.vxf", Movie(LabelledFrames(4)));
    disc.Put("Menu\\other.vxf", Movie(LabelledFrames(4)));
    const u32 id = player->LoadInMemory("Menu\\res.vxf", true);
    const u32 index = player->ExecuteFromMemory("Menu\\res.vxf", true);
    player->Load("Menu\\other.vxf");
    plan.onFrame = [this, id](CQW_ZView* view) {
        if (view->GetFile() == player->GetResidentFile(id)) player->UnloadFromMemory(id);
    };
    log.clear();
    player->Frame(0.1f);
    EXPECT_EQ(player->GetFile(index), nullptr);
    EXPECT_EQ(player->GetResidentFile(id), nullptr);
    EXPECT_EQ(Ending(" Frame"), (Log{"res.vxf#1 Frame", "other.vxf#2 Frame"}));
    EXPECT_EQ(Seen("UninitWindow"), (Log{"res.vxf#1 UninitWindow"}));
}

}  // namespace

// Worlds driven by the engine's frame according to their flag words. (An engine's end
// releases the class registries; this file sorts among the other engine tests, before
// the tests that register classes once per run.)
#include <gtest/gtest.h>

#include <string>

#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/World/CGenericWorld.h"
#include "Engine/World/CWorldManager.h"
#include "Engine/World/WorldClasses.h"
#include "tests/Engine/Support/EngineTestSupport.h"
#include "tests/Engine/Support/WorldTestSupport.h"

using namespace NOX;

namespace {

// Two worlds in the engine's list, one with flag word 1 and one with 2, each holding a
// particle system and a drawn node in front of its camera: a frame updates the first
// one's particles only and draws the second one's node only.
TEST(WorldsInTheEngine, TheFlagWordChoosesUpdateOrRender) {
    EngineTest::Scope scope;
    WorldTest::Log log;
    {
        CEngine engine;
        SEngineParams params;
        params.uiSwapInterval = 2;
        params.uiColorBits = 32;
        params.uiDepthBits = 24;
        ASSERT_EQ(engine.Initialize(&params), 1);
        ASSERT_EQ(engine.InitRenderDevice(&params), 1);
        RegisterSceneNodeClasses();
        RegisterWorldClasses();
        const char* names[] = {"updated", "drawn"};
        for (u32 flags = 1; flags <= 2; ++flags) {
            const std::string name = names[flags - 1];
            CWorld* world = CWorldManager::Create(CGenericWorld::kClassId);
            ASSERT_NE(world, nullptr);
            ASSERT_EQ(world->Initialize(), 1);
            world->SetFlags(flags);
            CCamera* camera = CCamera::Create();
            GMatrix look;
            look.LookAt(GVector3(0, 0, 0), GVector3(0, 0, 1), GVector3(0, 1, 0));
            camera->SetLocalMatrix(look);
            world->SetCurrentCamera(camera);
            Release(camera);
            WorldTest::ProbeNode* particles = NOX_NEW WorldTest::ProbeNode(log, (name + " particles").c_str(), 0xD49FD7C1u);
            WorldTest::ProbeNode* drawn = NOX_NEW WorldTest::ProbeNode(log, (name + " node").c_str());
            particles->Place(0, 0, -30);  // behind the camera: never drawn
            drawn->Place(0, 0, 30);
            world->GetObjects3dManager()->Add(particles);
            world->GetObjects3dManager()->Add(drawn);
            Release(particles);
            Release(drawn);
            engine.GetWorldManager()->Add(world);
            Release(world);
        }
        Host::MutableSettings().frames = 1;
        EXPECT_EQ(engine.Run(), 1);
        ASSERT_EQ(log.events.size(), 2u);
        EXPECT_EQ(log.events[0].compare(0, 25, "update updated particles "), 0) << log.events[0];
        EXPECT_EQ(log.events[1], "draw drawn node");
        engine.Terminate();
        EXPECT_EQ(engine.GetWorldManager()->GetSize(), 0u);
    }
}

}  // namespace

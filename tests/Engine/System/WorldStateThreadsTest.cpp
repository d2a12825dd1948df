// The world-state helper called from two threads at once (the HOME menu on the main
// thread, a disc error on its own): the worlds end as they began.
#include <gtest/gtest.h>

#include <thread>

#include "Engine/System/WorldStateHelper.h"
#include "tests/Engine/Support/EngineTestSupport.h"

TEST(WorldStateThreads, TwoThreadsSwitchingTheWorldsLeaveThemAsTheyWere) {
    EngineTest::Scope scope;
    EngineTest::Log log;
    NOX::CEngine engine;
    NOX::WorldStateHelper helper;
    helper.SetEngine(&engine);
    NOX::CWorld* world = NOX_NEW EngineTest::LoggingWorld(&log, "w");
    NOX::CWorld* kept = world;
    world->SetFlags(3);
    engine.GetWorldManager()->Add(world);
    NOX::Release(world);
    auto toggle = [&helper] {
        for (int i = 0; i < 2000; ++i) {
            helper.DisableWorlds();
            helper.RestoreWorldsEnable();
        }
    };
    std::thread other(toggle);
    toggle();
    other.join();
    EXPECT_EQ(helper.GetNestingCount(), 0);
    EXPECT_EQ(helper.GetSavedCount(), 0u);
    EXPECT_EQ(kept->GetFlags(), 3u);
    engine.Terminate();
}

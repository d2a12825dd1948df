// The race world from its creation by class id to its destruction: both sub-worlds made
// by Initialize (also when the static world's own initialisation fails, and none when
// one cannot be made), and destruction giving back everything it made or loaded, the
// archive memories last, through the engine's release at the next frame when an engine
// runs, also after a failed Initialize or track import.
#include <gtest/gtest.h>

#include <memory>

#include "Core/NoxNew.h"
#include "Core/TRegistry.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/World/CWorldManager.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "GameLib/World/CGameWorld.h"
#include "tests/Engine/Support/EngineTestSupport.h"
#include "tests/Engine/Support/HeapWatch.h"
#include "tests/GameLib/World/WorldRig.h"

using namespace GameWorldTest;
using NOX::CGameWorld;
using NOX::CWorld;
using NOX::GString;

namespace {

// A static world whose own initialisation fails.
class FailingStaticWorld : public NOX::CGameStaticWorld {
public:
    static CWorld* Create() { return NOX_NEW FailingStaticWorld; }
    int Initialize() override { return 0; }
};

// The files of a track with a shadowed car model, and of a second car.
void PutRaceFiles(RecordingFileSystem& fs) {
    fs.Put("Oval.xge", SunnySettings());
    WriteArchive(WorldOf(NOX::CPVSWorld::kClassId, {"Road", "Wall"}, {"Glass"}), "Oval.bin");
    WriteArchive(WorldOf(NOX::CGenericWorld::kClassId, {"chassis@Car", "chassis@Shadow"}, {"glass@Car"}), "Car.bin");
    WriteArchive(WorldOf(NOX::CGenericWorld::kClassId, {"chassis@Van"}), "Van.bin");
}

// A race world with the track, both cars and the shadow imported.
CGameWorld* RaceWorld() {
    CGameWorld* world = static_cast<CGameWorld*>(NOX::CWorldManager::Create(CGameWorld::kClassId));
    EXPECT_NE(world, nullptr);
    if (!world) return nullptr;
    EXPECT_EQ(world->Initialize(), 1);
    EXPECT_EQ(world->ImportTrack("Oval.bin", true), 1);
    EXPECT_EQ(world->ImportCar("Car.bin", nullptr, true), 1);
    EXPECT_EQ(world->ImportCar("Van.bin", nullptr, true), 1);
    world->ImportShadow(GString("chassis@Shadow"));
    return world;
}

}  // namespace

TEST(GameWorldLifetime, TheWorldManagerMakesBothWorlds) {
    RegisterWorldClasses();
    CWorld* race = NOX::CWorldManager::Create(0xBABE812Bu);
    ASSERT_NE(dynamic_cast<CGameWorld*>(race), nullptr);
    EXPECT_EQ(race->GetClassId(), 0xBABE812Bu);
    CWorld* statics = NOX::CWorldManager::Create(0xBABE379Eu);
    ASSERT_NE(dynamic_cast<NOX::CGameStaticWorld*>(statics), nullptr);
    EXPECT_EQ(statics->GetClassId(), 0xBABE379Eu);
    EXPECT_EQ(statics->Initialize(), 1);
    EXPECT_EQ(statics->GetPrivateCamera(), nullptr);  // the PVS world's initialisation is not run

    CGameWorld& world = *static_cast<CGameWorld*>(race);
    EXPECT_EQ(world.Initialize(), 1);
    ASSERT_NE(world.GetDynamicWorld(), nullptr);
    EXPECT_EQ(world.GetDynamicWorld()->GetClassId(), NOX::CGenericWorld::kClassId);
    ASSERT_NE(world.GetStaticWorld(), nullptr);
    EXPECT_NE(world.GetPrivateCamera(), nullptr);
    // The four after-effects of the world's initialisation, through its manager.
    EXPECT_NE(world.GetAfxWaterMirror(), nullptr);
    EXPECT_NE(world.GetAfxMotionBlur(), nullptr);
    EXPECT_NE(world.GetAfxHeat(), nullptr);
    EXPECT_NE(world.GetAfxAAQuincunx(), nullptr);
    EXPECT_EQ(world.GetAfterFXManager().GetSize(), 4u);
    NOX::Release(race);
    NOX::Release(statics);
}

TEST(GameWorldLifetime, AStaticWorldThatFailsItsOwnInitialisationStillCounts) {
    RegisterWorldClasses();
    WorldClassScope failing(NOX::CGameStaticWorld::kClassId, &FailingStaticWorld::Create);
    CGameWorld* world = static_cast<CGameWorld*>(CGameWorld::Create());
    EXPECT_EQ(world->Initialize(), 1);
    EXPECT_NE(dynamic_cast<FailingStaticWorld*>(world->GetStaticWorld()), nullptr);
    NOX::Release(world);
}

// A sub-world that cannot be made fails Initialize; the world is still destroyed whole,
// its missing worlds skipped.
TEST(GameWorldLifetime, AFailedInitialiseIsDestroyedWhole) {
    RegisterWorldClasses();
    for (u32 missing : {NOX::CGameStaticWorld::kClassId, NOX::CGenericWorld::kClassId}) {
        SCOPED_TRACE(missing);
        WorldClassScope absent(missing, nullptr);
        EngineTest::HeapWatch heaps;
        CGameWorld* world = static_cast<CGameWorld*>(CGameWorld::Create());
        EXPECT_EQ(world->Initialize(), -1);
        EXPECT_EQ(world->GetStaticWorld(), nullptr);
        EXPECT_NE(world->GetGlowManager(), nullptr);  // made whatever the result
        if (missing == NOX::CGenericWorld::kClassId) {
            EXPECT_EQ(world->GetDynamicWorld(), nullptr);
        }
        NOX::Release(world);
        EXPECT_TRUE(heaps.Balanced());
    }
}

TEST(GameWorldLifetime, AWorldWithATrackAndTwoCarsLeavesNothing) {
    RegisterWorldClasses();
    RecordingFileSystem fs;
    PutRaceFiles(fs);
    EngineTest::HeapWatch heaps;
    CGameWorld* world = RaceWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->GetCarArchives().size(), 2u);
    EXPECT_EQ(world->GetShadowObjects().GetSize(), 1u);
    NOX::Release(world);
    EXPECT_TRUE(heaps.Balanced());
}

TEST(GameWorldLifetime, AFailedTrackImportLeavesNothing) {
    RegisterWorldClasses();
    RecordingFileSystem fs;
    fs.Put("Oval.xge", SunnySettings());
    WriteArchive(WorldOf(NOX::CGenericWorld::kClassId, {"chassis@Car"}), "Car.bin");
    EngineTest::HeapWatch heaps;
    CGameWorld* world = static_cast<CGameWorld*>(CGameWorld::Create());
    ASSERT_EQ(world->Initialize(), 1);
    EXPECT_EQ(world->ImportTrack("Oval.bin", true), -1);
    EXPECT_EQ(world->ImportCar("Car.bin", nullptr, true), 1);
    NOX::Release(world);
    EXPECT_TRUE(heaps.Balanced());
}

// With an engine running, the track's and the cars' memories wait for the next frame's
// release (the render device may still draw from them this frame).
TEST(GameWorldLifetime, TheMemoriesGoAtTheEnginesNextRelease) {
    EngineTest::Scope scope;
    std::unique_ptr<NOX::CEngine> engine(new NOX::CEngine);
    RegisterWorldClasses();
    RecordingFileSystem fs;
    PutRaceFiles(fs);
    NOX::CArchiveManager* pending = engine->GetArchiveManager();
    pending->ReleaseArchives();
    CGameWorld* world = RaceWorld();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(pending->GetPendingCount(), 0u);
    NOX::Release(world);
    EXPECT_EQ(pending->GetPendingCount(), 3u);
    EXPECT_FALSE(pending->IsReleased());
    pending->ReleaseArchives();
    EXPECT_EQ(pending->GetPendingCount(), 0u);
    engine.reset();
}

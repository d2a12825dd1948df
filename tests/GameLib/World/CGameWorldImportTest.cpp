// The race world's imports, through a file system that records every name asked for:
// the track's name gives the settings and archive files and the layout variant; the
// track's objects go into the static world, each car's into the cars' world with its
// memory kept; the shadow models move out of the cars' world into the shadow list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "Engine/World/CPVSWorld.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "GameLib/World/CGameWorld.h"
#include "tests/Engine/Support/HeapWatch.h"
#include "tests/GameLib/World/WorldRig.h"

using namespace GameWorldTest;
using NOX::CGameWorld;
using NOX::CObjects3dManager;
using NOX::GString;
using Names = std::vector<std::string>;

namespace {

class GameWorldImport : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterWorldClasses();
        world = static_cast<CGameWorld*>(CGameWorld::Create());
        ASSERT_EQ(world->Initialize(), 1);
    }
    void TearDown() override { NOX::Release(world); }

    // A track of two opaque models and one alpha model as the archive base + ".bin",
    // with its settings as base + ".xge".
    void PutTrack(const std::string& base, u32 classId) {
        fs.Put(base + ".xge", SunnySettings());
        WriteArchive(WorldOf(classId, {"Road", "Wall"}, {"Glass"}), base + ".bin");
    }
    // Objects loaded from an archive keep the hash of their name only.
    static bool Is(const NOX::CObjects3dManager& list, unsigned int i, const char* name) {
        return list.GetAt(i) && list.GetAt(i)->GetId().IsEqual(name);
    }

    RecordingFileSystem fs;
    CGameWorld* world = nullptr;
};

}  // namespace

TEST_F(GameWorldImport, TheTracksNameGivesItsFilesAndVariant) {
    PutTrack("T_Rain", NOX::CGenericWorld::kClassId);
    fs.opened.clear();
    EXPECT_EQ(world->ImportTrack("T#2Rain.x", true), 1);
    EXPECT_EQ(fs.opened, (Names{"T_Rain.xge", "T_Rain.bin", "T_Rain.ptr", "T_Rain.res"}));
    EXPECT_EQ(world->GetTrackVariant(), 2);
    EXPECT_EQ(world->GetNumTrackVariants(), 7);
}

// Only "#" after the stem's first character followed by a digit 1 to 9 selects a
// layout; any other stem is the base name whole. "Rain" counts in this case only.
TEST_F(GameWorldImport, StemsThatSelectNoVariant) {
    const struct {
        const char* path;
        const char* settings;
        int variant;
    } cases[] = {
        {"#2T.x", "#2T.xge", 0},     {"T#0.x", "T#0.xge", 0}, {"Train.x", "Train.xge", 0},
        {"T#.x", "T#.xge", 0},       {"T#A.x", "T#A.xge", 0}, {"Dir\\T#9.x", "Dir\\T.xge", 9},
        {"T#3rain.bin", "T.xge", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // A variant left by the case before is overwritten, whatever this one reads.
        world->GetStaticWorld()->GetSceneEnvParams().m_uiTrackVariant = 5;
        fs.opened.clear();
        EXPECT_EQ(world->ImportTrack(c.path, true), -1);  // no settings file: nothing else read
        EXPECT_EQ(fs.opened, Names{c.settings});
        EXPECT_EQ(world->GetTrackVariant(), c.variant);
    }
}

TEST_F(GameWorldImport, AMissingSettingsFileLoadsNothing) {
    WriteArchive(WorldOf(NOX::CGenericWorld::kClassId, {"Road"}), "T.bin");
    fs.opened.clear();
    EXPECT_EQ(world->ImportTrack("T.bin", true), -1);
    EXPECT_EQ(fs.opened, Names{"T.xge"});
    EXPECT_EQ(world->GetStaticWorld()->GetObjects3dManager()->GetSize(), 0u);
    EXPECT_EQ(world->GetTrackArchiveMemory(), nullptr);
}

TEST_F(GameWorldImport, AMissingArchiveLeavesTheSettingsReadAndTheTrackEmpty) {
    fs.Put("T.xge", SunnySettings());
    {
        EngineTest::HeapWatch heaps;
        EXPECT_EQ(world->ImportTrack("T.x", true), -1);
        EXPECT_EQ(fs.opened, (Names{"T.xge", "T.bin"}));
        EXPECT_TRUE(heaps.Balanced());  // the memory made for the archive went again
    }
    const NOX::SceneEnvParams& scene = world->GetStaticWorld()->GetSceneEnvParams();
    EXPECT_EQ(scene.m_eClimate, NOX::WORLD_CLIMATE_SUN);
    EXPECT_TRUE(scene.m_bFogEnable);
    EXPECT_EQ(world->GetStaticWorld()->GetObjects3dManager()->GetSize(), 0u);
    EXPECT_EQ(world->GetTrackArchiveMemory(), nullptr);
    EXPECT_EQ(world->GetTrackArchiveWorld(), nullptr);
    EXPECT_FALSE(world->IsStaticWorldPVS());

    // Asked not to load the archive, the import fails the same way after the settings.
    fs.opened.clear();
    EXPECT_EQ(world->ImportTrack("T.x", false), -1);
    EXPECT_EQ(fs.opened, Names{"T.xge"});
}

TEST_F(GameWorldImport, ATracksModelsFillTheStaticWorld) {
    for (u32 classId : {NOX::CGenericWorld::kClassId, NOX::CPVSWorld::kClassId}) {
        SCOPED_TRACE(classId);
        CGameWorld* track = static_cast<CGameWorld*>(CGameWorld::Create());
        ASSERT_EQ(track->Initialize(), 1);
        PutTrack("Track", classId);
        ASSERT_EQ(track->ImportTrack("Track.bin", true), 1);
        const NOX::CGameStaticWorld& statics = *track->GetStaticWorld();
        ASSERT_EQ(statics.GetObjects3dManager()->GetSize(), 2u);
        EXPECT_TRUE(Is(*statics.GetObjects3dManager(), 0, "Road"));
        EXPECT_TRUE(Is(*statics.GetObjects3dManager(), 1, "Wall"));
        ASSERT_EQ(statics.GetAlphaObjects3dManager()->GetSize(), 1u);
        EXPECT_TRUE(Is(*statics.GetAlphaObjects3dManager(), 0, "Glass"));
        // The static world's visibility covers what it took.
        EXPECT_EQ(statics.GetOpaqueWorldSpheres().size(), 2u);
        EXPECT_EQ(track->IsStaticWorldPVS(), classId == NOX::CPVSWorld::kClassId);
        ASSERT_NE(track->GetTrackArchiveWorld(), nullptr);
        EXPECT_EQ(track->GetTrackArchiveWorld()->GetClassId(), classId);
        EXPECT_NE(track->GetTrackArchiveMemory(), nullptr);
        // Nothing of the track reaches the cars' world or the race world's own lists.
        EXPECT_EQ(track->GetDynamicWorld()->GetObjects3dManager()->GetSize(), 0u);
        EXPECT_EQ(track->GetObjects3dManager()->GetSize(), 0u);
        NOX::Release(track);
    }
}

TEST_F(GameWorldImport, ACarGoesIntoTheCarsWorldWithItsMemory) {
    WriteArchive(WorldOf(NOX::CGenericWorld::kClassId, {"chassis@Car", "wheel@Car"}, {"glass@Car"}), "dvd:Cars\\Car.bin");
    CObjects3dManager parts;
    fs.opened.clear();
    EXPECT_EQ(world->ImportCar("dvd:Cars\\Car.dat", &parts, true), 1);
    EXPECT_EQ(fs.opened, (Names{"dvd:Cars\\Car.bin", "dvd:Cars\\Car.ptr", "dvd:Cars\\Car.res"}));
    NOX::CWorld& cars = *world->GetDynamicWorld();
    EXPECT_EQ(cars.GetObjects3dManager()->GetSize(), 2u);
    EXPECT_EQ(cars.GetAlphaObjects3dManager()->GetSize(), 1u);
    ASSERT_EQ(parts.GetSize(), 2u);  // the car's opaque list
    EXPECT_TRUE(Is(parts, 0, "chassis@Car"));
    EXPECT_EQ(world->GetCarArchives().size(), 1u);

    // A car whose archive does not load changes nothing and keeps no memory.
    {
        EngineTest::HeapWatch heaps;
        EXPECT_EQ(world->ImportCar("dvd:Cars\\None.dat", &parts, true), -1);
        EXPECT_TRUE(heaps.Balanced());
    }
    EXPECT_EQ(cars.GetObjects3dManager()->GetSize(), 2u);
    EXPECT_EQ(parts.GetSize(), 2u);
    EXPECT_EQ(world->GetCarArchives().size(), 1u);
    // Nor does one asked for in a form other than an archive.
    EXPECT_EQ(world->ImportCar("dvd:Cars\\Car.dat", nullptr, false), -1);
    EXPECT_EQ(cars.GetObjects3dManager()->GetSize(), 2u);
    EXPECT_EQ(world->ImportColladaData(&cars, "Car.dae", "chassis", nullptr), 0);
    parts.RemoveAll();
}

TEST_F(GameWorldImport, ShadowsLeaveTheCarsWorldOnce) {
    // The shadow model is listed in both lists of the car's world.
    NOX::CWorld* car = WorldOf(NOX::CGenericWorld::kClassId, {"chassis@Car", "chassis@Shadow", "wheel@Car"},
                               {"glass@Car"});
    NOX::CObject3d* shadow = car->GetObjects3dManager()->GetAt(1);
    car->GetAlphaObjects3dManager()->Add(shadow);
    WriteArchive(car, "Car.bin");
    ASSERT_EQ(world->ImportCar("Car.bin", nullptr, true), 1);
    NOX::CWorld& cars = *world->GetDynamicWorld();
    shadow = cars.GetObjects3dManager()->GetAt(1);

    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        EXPECT_EQ(world->ImportShadow(GString("chassis@Shadow")), 1);
        ASSERT_EQ(world->GetShadowObjects().GetSize(), 1u);
        EXPECT_EQ(world->GetShadowObjects().GetAt(0), shadow);
        ASSERT_EQ(world->GetShadowFlags().size(), 1u);
        EXPECT_EQ(world->GetShadowFlags()[0], 1);
        EXPECT_TRUE(shadow->GetFlags() & NOX::eObject3dHidden);
        ASSERT_EQ(cars.GetObjects3dManager()->GetSize(), 2u);  // the gap closed
        EXPECT_TRUE(Is(*cars.GetObjects3dManager(), 1, "wheel@Car"));
        EXPECT_EQ(cars.GetAlphaObjects3dManager()->GetSize(), 1u);
    }
    EXPECT_EQ(world->ImportShadow(GString("nothing@Car")), 1);
    EXPECT_EQ(world->GetShadowObjects().GetSize(), world->GetShadowFlags().size());

    // Clearing takes a name out of both lists of the cars' world, not out of the shadows.
    cars.GetAlphaObjects3dManager()->Add(cars.GetObjects3dManager()->GetAt(0));
    EXPECT_EQ(world->ClearShadows(GString("chassis@Car")), 1);
    ASSERT_EQ(cars.GetObjects3dManager()->GetSize(), 1u);
    EXPECT_TRUE(Is(*cars.GetObjects3dManager(), 0, "wheel@Car"));
    ASSERT_EQ(cars.GetAlphaObjects3dManager()->GetSize(), 1u);
    EXPECT_TRUE(Is(*cars.GetAlphaObjects3dManager(), 0, "glass@Car"));
    EXPECT_EQ(world->ClearShadows(GString("chassis@Shadow")), 1);
    EXPECT_EQ(world->GetShadowObjects().GetSize(), 1u);
}

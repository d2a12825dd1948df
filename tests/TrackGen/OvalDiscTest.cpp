// The sample disc's oval read back by the game's own readers: the track description
// record and the scene INI name the files, the map holds the road between its walls, the
// AI manager loads the guidance spline and samples (lap length, check points, TV
// cameras), the grid spline holds the start line and eight slots, and the scene's cones
// and boxes come to rest on the road.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>

#include "CollisionLib/AdjStringTable.h"
#include "CollisionLib/CQW_AdjMap.h"
#include "CurveLib/CQW_CurveNodeData.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "CurveLib/CQW_HermiteCurveGraphNode.h"
#include "CurveLib/CQW_SplineInfo.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "Engine/Scene/CDirectionalLight.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/World/CWorld.h"
#include "GameLib/AI/CQW_AIManager.h"
#include "GameLib/Collision/CQW_ObstacleManager.h"
#include "GameLib/Race/CQW_PlayManager.h"
#include "GameLib/Vehicle/STerrain.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "GameLib/World/CGameWorld.h"
#include "IOLib/CEnFile.h"
#include "IOLib/CQW_IniFile.h"
#include "IOLib/CRWStruct.h"
#include "tests/GameLib/Rigs/DiscScope.h"
#include "tests/GameLib/Rigs/MobObjRig.h"
#include "tests/TrackGen/OvalSource.h"
#include "tools/trackgen/TrackFiles.h"
#include "tools/worldbuild/WorldAssembly.h"

using NOX::GVector3;
using TrackGenTest::kLap;

namespace {

const char* const kRecord = "Data\\Tracks\\Oval\\Oval.dat";
const char* const kSpline = "Data\\Tracks\\Oval\\Oval.spl";
const char* const kGrid = "Data\\Tracks\\Oval\\OvalGrid.spl";
const std::string kFolder = std::string(RR_DISC_DIR) + "/Data/Tracks/Oval/";

class OvalDisc : public ::testing::Test {
protected:
    OvalDisc() : disc(RR_DISC_DIR) {}

    // A curve graph file read as the race reads the grid spline: one graph from the file.
    bool LoadGraph(const char* path, CQW_HermiteCurveGraph& graph) {
        CEnFile* file = CreateEnFileInstance();
        if (!file) return false;
        const bool open = file->Open(path, "r");
        if (open) {
            graph.LoadFromFile(file);
            file->Close();
        }
        file->Release();
        return open;
    }

    // A race world that imported the oval as the race will, from the path of its
    // description record (null, with the failure recorded, when it cannot).
    static NOX::CGameWorld* ImportedOval() {
        WorldBuild::RegisterWorldBuildClasses();
        NOX::CGameWorld::Register();
        NOX::CGameWorld* world = static_cast<NOX::CGameWorld*>(NOX::CGameWorld::Create());
        EXPECT_EQ(world->Initialize(), 1);
        if (world->ImportTrack("Data\\Tracks\\Oval\\Oval.bin", true) == 1) return world;
        ADD_FAILURE() << "the oval cannot be imported";
        NOX::Release(world);
        return nullptr;
    }

    GameLibTest::DiscScope disc;
};

// The midpoint of the grid spline's first two nodes, where the race starts.
GVector3 StartPoint(const CQW_HermiteCurveGraph& grid) {
    return (grid.GetNode(0)->m_vPosition + grid.GetNode(1)->m_vPosition) * 0.5f;
}

}  // namespace

TEST_F(OvalDisc, TheDescriptionAndTheSceneNameTheTracksFiles) {
    CRWStruct reader;
    const int handle = reader.OpenRead(kRecord, false);
    ASSERT_GE(handle, 0);
    TrackGen::STrackDescription d;
    std::memset(&d, 0, sizeof d);
    d.iAmbienceSong = 7;
    ASSERT_TRUE(reader.Read(handle, &d, TrackGen::TrackDescriptionFields()));
    reader.Close(handle);
    EXPECT_STREQ(d.szMap, "Data\\Tracks\\Oval\\Oval.bin");
    EXPECT_STREQ(d.szGridSpline, kGrid);
    EXPECT_STREQ(d.szEnvSoundScript, "Sfx\\Oval\\Environment.dat");
    EXPECT_EQ(d.iAmbienceSong, 1);

    // The scene file lies at "szMap" with the extension "scn".
    CQW_IniFile scene;
    ASSERT_TRUE(scene.Read("Data\\Tracks\\Oval\\Oval.scn"));
    char adj[64] = {}, spl[64] = {};
    ASSERT_TRUE(scene.GetString("SceneDatabase", "AdjFile", adj, sizeof adj));
    ASSERT_TRUE(scene.GetString("SceneDatabase", "SplFile", spl, sizeof spl));
    EXPECT_STREQ(adj, "Oval.adj");
    EXPECT_STREQ(spl, "Oval.spl");
}

TEST_F(OvalDisc, TheMapIsTheRoadBetweenItsWalls) {
    CQW_AdjMap map;
    ASSERT_EQ(map.Load("Data\\Tracks\\Oval\\Oval.adj"), 0);
    // Two triangles per 2 m stretch of the lap.
    const int stretches = static_cast<int>(std::lround(kLap / 2.0));
    ASSERT_EQ(map.GetNumTriangles(), 2 * stretches);
    int borders = 0;
    for (int t = 0; t < map.GetNumTriangles(); ++t) {
        const CQW_StcTriangle& tri = map.GetTriangle(t);
        int own = 0;
        for (int e = 0; e < 3; ++e) {
            if (!tri.IsBorder(e)) continue;
            ++own;
            char name[32] = {};
            int length = 0;
            GetStringFromBuf(map.GetStringTable(), tri.GetBorderName(e), name, sizeof name, length);
            EXPECT_STREQ(name, "WALL") << t;
        }
        EXPECT_EQ(own, 1) << "each triangle has one edge on a wall: " << t;
        borders += own;
        EXPECT_STREQ(map.GetMaterialName(tri.GetMaterial()), "TARMAC");
    }
    EXPECT_EQ(borders, 2 * stretches);
    // Across the road on the main straight, each bend's apex and the back straight: road
    // within the walls, nothing beyond them.
    const struct {
        float x, z, dx, dz;
    } cuts[] = {{60, 100, 1, 0}, {0, 360, 0, 1}, {-60, 150, -1, 0}, {0, -60, 0, -1}};
    for (const auto& c : cuts) {
        for (float off : {-6.9f, 0.0f, 6.9f}) {
            EXPECT_GE(map.FindTriangle(c.x + c.dx * off, c.z + c.dz * off), 0) << c.x << " " << c.z << " " << off;
        }
        for (float off : {-7.2f, 7.2f}) {
            EXPECT_EQ(map.FindTriangle(c.x + c.dx * off, c.z + c.dz * off), -1) << c.x << " " << c.z << " " << off;
        }
    }
}

TEST_F(OvalDisc, TheAIManagerLoadsALapOfSamplesWithThreeCheckPoints) {
    CQW_HermiteCurveGraph grid;
    ASSERT_TRUE(LoadGraph(kGrid, grid));
    CQW_AIManager manager;
    ASSERT_EQ(manager.LoadSpline(kSpline), 1);
    ASSERT_EQ(manager.LoadSplineSamples(kSpline), 1);
    CQW_HermiteCurveGraph* graph = manager.GetGraph();
    ASSERT_NE(graph, nullptr) << "the samples fit the guidance graph";
    EXPECT_STREQ(graph->GetName(), "AIGuidanceSpline");
    EXPECT_GE(graph->GetDictionary().GetIndexOfName("Environment"), 0);
    EXPECT_NEAR(graph->GetSplineLen(0), kLap, 0.005 * kLap);
    EXPECT_NEAR(manager.GetTrackLength(), kLap, 0.005 * kLap);
    EXPECT_EQ(manager.GetNumSplineInfo(), static_cast<int>(std::lround(kLap / 2.0)));

    manager.SetStartPoint(StartPoint(grid));
    ASSERT_EQ(manager.GetStartSample(), manager.GetSplineInfo()) << "the lap starts at the start line";
    manager.InitCheckPoint();
    EXPECT_EQ(manager.GetCheckPointMode(), CQW_AIManager::eCP_Default);
    ASSERT_EQ(manager.GetNumCheckPoints(), 3);
    // About a third of the lap apart, the first on the start line.
    const float* d = manager.GetCheckPointDistances();
    const float start = manager.GetStartSample()->m_fDistance;
    EXPECT_NEAR(start - d[0], 0.0f, 0.01f);
    EXPECT_NEAR(start - d[1], kLap / 3.0, 40.0);
    EXPECT_NEAR(start - d[2], 2.0 * kLap / 3.0, 40.0);

    // One TV camera per quarter of the lap, in order; the link sample about 10 m ahead.
    const CQW_SplineInfo* samples = manager.GetSplineInfo();
    const int n = manager.GetNumSplineInfo();
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(samples[i].m_ucFileByte, 4 * i / n) << i;
        EXPECT_EQ(samples[i].m_poLink, samples + (i + 5) % n) << i;
        EXPECT_EQ(samples[i].m_fHalfWidthSide, 7.0f);
        EXPECT_EQ(samples[i].m_fHalfWidthOpposite, 7.0f);
        EXPECT_NEAR(samples[i].m_vSide.Dot(samples[i].m_vTangent), 0.0f, 1e-6f);
        EXPECT_EQ(samples[i].m_vUp.y, 1.0f);
    }
}

TEST_F(OvalDisc, TheGridHasTheStartLineAndEightSlotsBehindIt) {
    CQW_HermiteCurveGraph grid;
    ASSERT_TRUE(LoadGraph(kGrid, grid));
    ASSERT_EQ(grid.GetNumberOfNodes(), 10);
    // The start line crosses the main straight (x = 60, along +z) halfway.
    const GVector3 start = StartPoint(grid);
    EXPECT_NEAR(start.x, 60.0f, 1e-4f);
    EXPECT_NEAR(start.z, 150.0f, 1e-4f);
    for (int k = 2; k < 10; ++k) {
        const GVector3 p = grid.GetNode(k)->m_vPosition;
        const GVector3 t = grid.GetNode(k)->m_vTangent;
        EXPECT_NEAR(std::fabs(p.x - 60.0f), 3.0f, 1e-4f) << k;
        EXPECT_LT(p.z, 150.0f - 5.0f) << k;
        EXPECT_GT(p.z, 150.0f - 40.0f) << k;
        EXPECT_GT(t.z, 0.99f) << "facing the way of the race: " << k;
        if (k > 2) {
            EXPECT_LT(p.z, grid.GetNode(k - 1)->m_vPosition.z) << k;
        }
    }
}

// What else the race reads beside the track: every surface of the map is a terrain of
// "Data\Terrains.xml", and the play manager finds its bonus record "Data\Bonus.dat".
TEST_F(OvalDisc, TheMapsSurfacesAreTerrainsAndTheBonusRecordReads) {
    CQW_ObstacleManager obstacles;
    obstacles.InitTerrains(true);
    CQW_AdjMap map;
    ASSERT_EQ(map.Load("Data\\Tracks\\Oval\\Oval.adj"), 0);
    ASSERT_GT(map.GetNumNamePairs(), 0);
    for (int pair = 0; pair < map.GetNumNamePairs(); ++pair) {
        bool known = false;
        for (int t = 0; t < obstacles.GetNumTerrains(); ++t) {
            known = known || std::strcmp(obstacles.GetTerrains()[t].szTerrainName, map.GetMaterialName(pair)) == 0;
        }
        EXPECT_TRUE(known) << map.GetMaterialName(pair);
    }
    CQW_PlayManager play;
    play.LoadBonusInfo();
    const SQW_BonusData& bonus = *play.GetStuntsData();
    EXPECT_EQ(bonus.iTigerStopFrames, 20);
    EXPECT_FLOAT_EQ(bonus.fCollisionImpulse, 1.3f);
    EXPECT_FLOAT_EQ(bonus.fTigerDuration, 5.0f);
}

// The race world imports the oval as the race will, from the path of its description
// record: its scene settings from Oval.xge, its models into the static world.
TEST_F(OvalDisc, TheRaceWorldImportsTheOvalWithItsSceneSettings) {
    NOX::CGameWorld* world = ImportedOval();
    ASSERT_NE(world, nullptr);
    const NOX::SceneEnvParams& s = world->GetStaticWorld()->GetSceneEnvParams();
    EXPECT_STREQ(s.m_sSceneName.c_str(), "Oval");
    EXPECT_EQ(s.m_eClimate, NOX::WORLD_CLIMATE_SUN);
    EXPECT_TRUE(s.m_bFogEnable);
    EXPECT_EQ(s.m_fFogStart, 150.0f);
    EXPECT_EQ(s.m_fFogEnd, 900.0f);
    EXPECT_EQ(s.m_oFogColor.b, 210);
    for (const NOX::GColor* sun : {&s.m_oStaticSunColor, &s.m_oDynamicSunColor}) {
        EXPECT_EQ(sun->r, 255);
        EXPECT_EQ(sun->g, 244);
        EXPECT_EQ(sun->b, 214);
    }
    for (const GVector3* d : {&s.m_vStaticSunDirection, &s.m_vDynamicSunDirection}) {
        EXPECT_EQ(d->x, -0.4f);
        EXPECT_EQ(d->y, 0.8f);
        EXPECT_EQ(d->z, 0.45f);
    }
    EXPECT_EQ(s.m_oStaticAmbientColor.r, 90);
    EXPECT_EQ(s.m_oDynamicAmbientColor.b, 100);
    EXPECT_EQ(s.m_fFarPlane, 1000.0f);  // not set by the source: the game's default
    EXPECT_EQ(world->GetTrackVariant(), 0);
    EXPECT_FALSE(world->IsStaticWorldPVS());  // the world builder writes plain worlds
    const NOX::CObjects3dManager& models = *world->GetStaticWorld()->GetObjects3dManager();
    // Names loaded from an archive keep only their hash.
    auto listed = [&models](const char* name) {
        for (unsigned int i = 0; i < models.GetSize(); ++i) {
            if (models.GetAt(i) && models.GetAt(i)->GetId().IsEqual(name)) return true;
        }
        return false;
    };
    for (const char* name : {"Track", "MO_Cone00", "MO_Cone03", "MO_Box00", "MO_Box01"}) EXPECT_TRUE(listed(name)) << name;
    EXPECT_FALSE(listed("MO_Cone04"));
    // A path from a track record stays on the disc: one that climbs out is refused.
    NOX::CGameWorld* other = static_cast<NOX::CGameWorld*>(NOX::CGameWorld::Create());
    ASSERT_EQ(other->Initialize(), 1);
    EXPECT_EQ(other->ImportTrack("..\\disc\\Data\\Tracks\\Oval\\Oval.bin", true), -1);
    NOX::Release(other);
    NOX::Release(world);
}

// The race world sets the oval's scene up as the race will: the verges drawn with vertex
// alpha, the gantry the one specular object, the road, walls and movable objects opaque;
// the sky and specular models the settings name; the track's own sun lights.
TEST_F(OvalDisc, TheRaceWorldSetsTheOvalsSceneUp) {
    NOX::CGameWorld* world = ImportedOval();
    ASSERT_NE(world, nullptr);
    const NOX::SceneEnvParams& s = world->GetStaticWorld()->GetSceneEnvParams();
    EXPECT_STREQ(s.m_sSkyFilename.c_str(), "Sky");
    EXPECT_STREQ(s.m_sSkyEnvFilename.c_str(), "SkyEnv");
    EXPECT_STREQ(s.m_sDynSpecFilename.c_str(), "DynSpec");
    ASSERT_EQ(world->SetUpWorld(), 1);

    auto is = [](const NOX::CObject3d* o, const char* name) { return o && o->GetId().IsEqual(name); };
    ASSERT_EQ(world->GetVertexAlphaStaticObjects().GetSize(), 1u);
    EXPECT_TRUE(is(world->GetVertexAlphaStaticObjects().GetAt(0), "Verge"));
    ASSERT_EQ(world->GetSpecularStaticObjects().GetSize(), 1u);
    EXPECT_TRUE(is(world->GetSpecularStaticObjects().GetAt(0), "Gantry"));
    const NOX::CObjects3dManager& opaque = world->GetOpaqueStaticObjects();
    ASSERT_EQ(opaque.GetSize(), 7u);  // the road and walls, four cones, two boxes
    EXPECT_TRUE(is(opaque.GetAt(0), "Track"));
    EXPECT_TRUE(is(opaque.GetAt(6), "MO_Box01"));
    EXPECT_EQ(world->GetVertexAlphaFirst(), 0);
    EXPECT_EQ(world->GetVertexAlphaLast(), 0);
    EXPECT_EQ(world->GetSpecularFirst(), 1);
    EXPECT_EQ(world->GetSpecularLast(), 1);
    EXPECT_EQ(world->GetOpaqueFirst(), 2);
    EXPECT_EQ(world->GetOpaqueLast(), 8);
    EXPECT_TRUE(is(world->GetSkyModel(), "Sky"));
    EXPECT_TRUE(is(world->GetStaticSpecularSphere(), "SkyEnv"));
    EXPECT_TRUE(is(world->GetDynSpecularObject(), "DynSpec"));
    // The unit sky reaches 10000 less the far plane.
    EXPECT_NEAR(world->GetSkyMatrix().GetXAxis().Length(), 9000.0f, 1.0f);
    // The track's lights, shining away from the sun.
    EXPECT_TRUE(is(world->GetStaticSunLight(), "SunLight@Oval"));
    EXPECT_TRUE(is(world->GetDynamicSunLight(), "SunLightD@Oval"));
    const GVector3 shine = world->GetDynamicSunLight()->GetWorldMatrix().GetZAxis();
    const GVector3 sun = s.m_vDynamicSunDirection * (1.0f / s.m_vDynamicSunDirection.Length());
    EXPECT_NEAR(shine.Dot(sun), -1.0f, 1e-5);
    EXPECT_EQ(world->GetDynamicSunLight()->GetDiffuseColor().g, 244);
    NOX::Release(world);
}

// The world archive is read from memory (the engine's archive loader over the bytes the
// build wrote), the map likewise, so that the objects' rig runs as in its own tests.
TEST(OvalScene, ConesAndBoxesComeToRestOnTheRoad) {
    WorldBuild::RegisterWorldBuildClasses();
    std::optional<NOX::CWIIArchiveMemory> memory;
    memory.emplace();
    MobObjTest::Rig rig;
    TestSupport::MemoryFileSystem fs;
    for (const char* ext : {".bin", ".ptr", ".res"}) {
        const std::string bytes = TrackGenTest::ReadFile(kFolder + "Oval" + ext);
        ASSERT_FALSE(bytes.empty()) << ext;
        fs.Put(std::string("host:oval") + ext, bytes);
    }
    fs.Put("host:oval.adj", TrackGenTest::ReadFile(kFolder + "Oval.adj"));
    ASSERT_NE(rig.collision.AddADJObstacle("host:oval.adj", &rig.track), nullptr);
    const CQW_AdjMap* map = rig.collision.GetADJObstacle(rig.track);
    ASSERT_NE(map, nullptr);
    NOX::CWorld* world = nullptr;
    {
        NOX::CWIIArchive archive("host:oval.bin");
        ASSERT_EQ(archive.StartLoad("host:oval.bin", *memory), NOX::ARCHIVE_OK);
        archive.GetDeserializedData(world);
        ASSERT_FALSE(archive.IsCorrupt()) << archive.GetCorruptionReason();
        archive.EndLoad();
    }
    ASSERT_NE(world, nullptr);
    auto find = [world](const std::string& name) -> NOX::CModel3d* {
        const NOX::CObjects3dManager& nodes = *world->GetObjects3dManager();
        for (unsigned int i = 0; i < nodes.GetSize(); ++i) {
            if (nodes.GetAt(i) && nodes.GetAt(i)->GetId().IsEqual(name.c_str())) {
                return dynamic_cast<NOX::CModel3d*>(nodes.GetAt(i));
            }
        }
        return nullptr;
    };
    // Made as the graphics manager's LoadRigidBody makes them: numbered from 00 up to the
    // first missing number, each from its model's place and box.
    int made[2] = {0, 0};
    const char* prefixes[2] = {"MO_Cone", "MO_Box"};
    for (int kind = 0; kind < 2; ++kind) {
        for (int k = 0;; ++k) {
            char name[16];
            std::snprintf(name, sizeof name, "%s%02d", prefixes[kind], k);
            NOX::CModel3d* model = find(name);
            if (!model) break;
            ASSERT_NE(model->GetLocalBoundingBox(), nullptr) << name;
            GVector3 scale, position;
            NOX::GQuaternion rotation;
            model->GetWorldMatrix().GetSRT(&scale, &rotation, &position);
            const GVector3 min = model->GetLocalBoundingBox()->GetInfVertex();
            const GVector3 max = model->GetLocalBoundingBox()->GetSupVertex();
            if (kind == 0) rig.Add<CQW_MobObjCone>(position, min, max, scale, rotation);
            else rig.Add<CQW_MobObjDist>(position, min, max, scale, rotation);
            ++made[kind];
        }
    }
    EXPECT_EQ(made[0], 4);
    EXPECT_EQ(made[1], 2);
    rig.Start();
    // Woken for a second, as a car passing by would.
    for (CQW_BiListElement* e = rig.manager.GetFirstElement(); e; e = e->GetNext()) {
        static_cast<CQW_MobObj*>(e)->SetPhysicCounterForAllObj(60);
    }
    int steps = 0;
    for (; steps < 600; ++steps) {
        rig.Step();
        if (static_cast<CQW_MobObj*>(rig.manager.GetFirstElement())->GetPhysicCounter() <= 0) break;
    }
    EXPECT_LT(steps, 600) << "every object asleep";
    for (CQW_BiListElement* e = rig.manager.GetFirstElement(); e; e = e->GetNext()) {
        const CQW_MobObj* o = static_cast<CQW_MobObj*>(e);
        EXPECT_EQ(o->GetPhysicCounter(), 0);
        EXPECT_GT(o->GetRef().m_aAxis[1].y, 0.999f) << "upright";
        for (int v = 0; v < o->GetNumVertices(); ++v) {
            const GVector3& p = o->GetGlobalVertexBuf()[v];
            EXPECT_GE(map->FindTriangle(p.x, p.z), 0) << "every corner above the road";
            EXPECT_GT(p.y, -0.02f);
        }
        // On the main straight (x = +-60 either edge, z 150 to 300), beside the road's edge.
        const GVector3& base = o->GetGlobalVertexBuf()[0];
        EXPECT_GT(base.z, 150.0f);
        EXPECT_LT(base.z, 300.0f);
        EXPECT_GT(std::fabs(base.x - 60.0f), 5.0f);
    }
    memory->ReleaseMemory();
}

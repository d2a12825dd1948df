// The sample disc's wet oval read back as a wet race reads it: its description record
// names the map "Oval#1Rain.bin", which the race world reads as variant 1 of the
// "Oval_Rain" files (climate Rain, the wet scene's haze, sun and ambient, the oval's
// models); the scene file beside that map names the dry layout's road and spline, the
// grid and sounds are the dry layout's, and the glows are the oval's own.
#include <gtest/gtest.h>

#include <cstring>

#include "Core/GString.h"
#include "Core/Hash64.h"
#include "Engine/Materials/CMaterial.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/Scene/CModel3d.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "GameLib/World/CGameWorld.h"
#include "GameLib/World/CQW_GlowManager.h"
#include "IOLib/CRWStruct.h"
#include "tests/GameLib/Rigs/DiscScope.h"
#include "tests/GameLib/World/WorldRig.h"
#include "tests/TrackGen/OvalSource.h"
#include "tools/trackgen/TrackFiles.h"
#include "tools/trackgen/TrackRain.h"

namespace {

const char* const kRecord = "Data\\Tracks\\Oval\\Oval_Rain.dat";
const char* const kMap = "Data\\Tracks\\Oval\\Oval#1Rain.bin";

}  // namespace

TEST(OvalRainDisc, TheRecordNamesTheWetMapAndTheDryLayoutsGridAndSounds) {
    GameLibTest::DiscScope disc(RR_DISC_DIR);
    const TrackGen::STrackSource source = TrackGenTest::OvalSource();
    EXPECT_EQ(TrackGen::RainRecordName(source), "Oval_Rain.dat");
    CRace::STrackDescription d;
    ASSERT_TRUE(CRace::ReadTrackDescription(kRecord, d));
    EXPECT_STREQ(d.szMap, kMap);
    EXPECT_STREQ(d.szGridSpline, "Data\\Tracks\\Oval\\OvalGrid.spl");
    EXPECT_STREQ(d.szEnvSoundScript, "Sfx\\Oval\\Environment.dat");
    EXPECT_EQ(d.iAmbienceSong, 1);
    // The race reads the scene file at the map's path with the extension "scn".
    CRace::STrackFiles files;
    ASSERT_TRUE(CRace::ReadTrackScene(d.szMap, files));
    EXPECT_STREQ(files.szScene, "Data\\Tracks\\Oval\\Oval#1Rain.scn");
    EXPECT_STREQ(files.szAdjacency, "Data\\Tracks\\Oval\\Oval.adj");
    EXPECT_STREQ(files.szSpline, "Data\\Tracks\\Oval\\Oval.spl");
}

TEST(OvalRainDisc, TheRaceWorldReadsVariantOneUnderRainWithTheOvalsModelsAndGlows) {
    GameLibTest::DiscScope disc(RR_DISC_DIR);
    GameWorldTest::RegisterWorldClasses();
    NOX::CGameWorld* world = static_cast<NOX::CGameWorld*>(NOX::CGameWorld::Create());
    ASSERT_EQ(world->Initialize(), 1);
    ASSERT_EQ(world->ImportTrack(kMap, true), 1);
    EXPECT_EQ(world->GetTrackVariant(), 1);
    const NOX::SceneEnvParams& s = world->GetStaticWorld()->GetSceneEnvParams();
    // The scene keeps the track's name: its lights and glows are named after it.
    EXPECT_STREQ(s.m_sSceneName.c_str(), "Oval");
    EXPECT_EQ(s.m_eClimate, NOX::WORLD_CLIMATE_RAIN);
    EXPECT_TRUE(s.m_bWaterMirror);
    EXPECT_TRUE(s.m_bFogEnable);
    EXPECT_EQ(s.m_fFogStart, 60.0f);
    EXPECT_EQ(s.m_fFogEnd, 500.0f);
    EXPECT_EQ(s.m_oFogColor.b, 132);
    EXPECT_EQ(s.m_oDynamicSunColor.r, 170);
    EXPECT_EQ(s.m_vStaticSunDirection.y, 0.8f);
    EXPECT_EQ(s.m_oStaticAmbientColor.g, 82);
    EXPECT_STREQ(s.m_sSkyFilename.c_str(), "Sky");
    const NOX::CObjects3dManager& models = *world->GetStaticWorld()->GetObjects3dManager();
    bool track = false;
    for (unsigned int i = 0; i < models.GetSize(); ++i)
        track = track || (models.GetAt(i) && models.GetAt(i)->GetId().IsEqual("Track"));
    EXPECT_TRUE(track);
    // The layout variant does not change the lamps: the oval's glows.
    NOX::GString suffix;
    ASSERT_EQ(world->GetGlowManager()->Read(kMap, nullptr, world, suffix), 1);
    EXPECT_NE(world->FindGlowObject(nullptr, NOX::HasName(NOX::Hash64("Lamps@Oval"))), nullptr);
    NOX::Release(world);
}

// The sky each layout's race world draws: the dry oval's clear blue; under rain the rain's
// grey haze (120, 124, 132), into which the far track fades (a blue sky over the grey rain
// showed a clear day above a wet road). Under rain the road is a specular object after the
// gantry, whose alpha lets the water mirror show on it; the dry road is opaque. The
// gantry's alpha, the mirror's share under rain, is 0 there.
TEST(OvalRainDisc, TheWetLayoutsSkyIsTheRainsGreyAndItsRoadSpecularTheDryOnesBlueAndOpaque) {
    GameLibTest::DiscScope disc(RR_DISC_DIR);
    GameWorldTest::RegisterWorldClasses();
    struct Case {
        const char* map;
        int r, g, b;
        unsigned int specular;  // the gantry, and the road under rain
        int gantryAlpha;
    };
    for (const Case& c : {Case{kMap, 120, 124, 132, 2, 0}, Case{"Data\\Tracks\\Oval\\Oval.bin", 140, 179, 242, 1, 255}}) {
        SCOPED_TRACE(c.map);
        NOX::CGameWorld* world = static_cast<NOX::CGameWorld*>(NOX::CGameWorld::Create());
        ASSERT_EQ(world->Initialize(), 1);
        ASSERT_EQ(world->ImportTrack(c.map, true), 1);
        ASSERT_EQ(world->SetUpWorld(), 1);
        const NOX::CModel3d* sky = world->GetSkyModel();
        ASSERT_NE(sky, nullptr);
        ASSERT_NE(sky->GetMeshArray(), nullptr);
        ASSERT_FALSE(sky->GetMeshArray()->empty());
        const NOX::CMaterial* material = (*sky->GetMeshArray())[0]->GetMaterial();
        ASSERT_NE(material, nullptr);
        const NOX::GColor colour = material->GetDiffuse(0);
        EXPECT_NEAR(colour.r, c.r, 1);
        EXPECT_NEAR(colour.g, c.g, 1);
        EXPECT_NEAR(colour.b, c.b, 1);
        const NOX::CObjects3dManager& specular = world->GetSpecularStaticObjects();
        ASSERT_EQ(specular.GetSize(), c.specular);
        EXPECT_TRUE(specular.GetAt(0)->GetId().IsEqual("Gantry"));
        if (c.specular == 2) {
            EXPECT_TRUE(specular.GetAt(1)->GetId().IsEqual("Road"));
        }
        // The gantry's alpha: its specular mask in the sun; none under rain, where the
        // alpha is the water mirror's share and the mirror covered the gantry in black.
        const NOX::CObject3d* gantry = specular.GetAt(0);
        ASSERT_NE(gantry->GetMeshArray(), nullptr);
        ASSERT_FALSE(gantry->GetMeshArray()->empty());
        const NOX::CMaterial* paint = (*gantry->GetMeshArray())[0]->GetMaterial();
        ASSERT_NE(paint, nullptr);
        EXPECT_EQ(static_cast<int>(paint->GetDiffuse(0).a), c.gantryAlpha);
        NOX::Release(world);
    }
}

// A source without the key has no wet layout: nothing to build, nothing written.
TEST(OvalRainDisc, ASourceWithoutTheKeyHasNoWetLayout) {
    TrackGen::STrackSource source = TrackGenTest::OvalSource();
    source.rainVariant = 0;
    TrackGen::SRainFiles files;
    std::string error;
    EXPECT_FALSE(TrackGen::BuildRainFiles(source, files, error));
    EXPECT_TRUE(files.record.empty());
    EXPECT_TRUE(TrackGen::WriteRainFiles(source, "/nonexistent-disc", "/nonexistent-scenes", error));
}

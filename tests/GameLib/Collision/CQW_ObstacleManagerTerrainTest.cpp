// The terrain table of "Data\Terrains.xml": the defaults and clamps of a record, the
// dry-weather rule for puddles, the terrain of each map material with its road list,
// and the tables the cars and wheels are given; a missing file, a long name and a
// material index outside the map.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "GameLib/Collision/CQW_ObstacleManager.h"
#include "GameLib/Vehicle/STerrain.h"
#include "XMLLib/CQW_XmlMng.h"
#include "tests/GameLib/Rigs/CarTestSupport.h"
#include "tests/GameLib/Rigs/DiscScope.h"
#include "tests/GameLib/Rigs/ObstacleRig.h"
#include "tests/Support/FuzzSeeds.h"
#include "tests/Support/SettingsScope.h"

namespace {

// Five materials: GRASS without "f2WheelsFriction", GRAVEL with a bump length of 0, and
// a puddle "WET" between them.
const char kFiveMaterials[] =
    "<?xml version=\"1.0\"?>\n<Terrains>\n"
    "  <Material><szTerrainName>TARMAC</szTerrainName><fGripMultiplierDry>1.0</fGripMultiplierDry>"
    "<fGripMultiplierWet>0.8</fGripMultiplierWet><fFriction>0.05</fFriction></Material>\n"
    "  <Material><szTerrainName>GRASS</szTerrainName><fGripMultiplierDry>0.6</fGripMultiplierDry>"
    "<fFriction>0.4</fFriction><fFriction>9</fFriction><fBumpIntensity>0.0005</fBumpIntensity></Material>\n"
    "  <Material><szTerrainName>WET</szTerrainName><fGripMultiplierDry>0.7</fGripMultiplierDry>"
    "<fGripMultiplierWet>0.5</fGripMultiplierWet><fFriction>0.2</fFriction>"
    "<f2WheelsFriction>0.3</f2WheelsFriction></Material>\n"
    "  <Material><szTerrainName>GRAVEL</szTerrainName><fBumpIntensity>0.02</fBumpIntensity>"
    "<fBumpLength>0</fBumpLength><fGripMultiplierDry>0.0005</fGripMultiplierDry></Material>\n"
    "  <Material><szTerrainName>WATER</szTerrainName><fFriction>0.6</fFriction></Material>\n"
    "  <Other><szTerrainName>NOTONE</szTerrainName></Other>\n"
    "</Terrains>\n";

// The XML layer in the mode given, reading text before caches; put back afterwards.
class XmlScope {
public:
    explicit XmlScope(bool unicode)
        : m_bUnicode(CQW_AbsXmlMng::s_bUnicode), m_uOptions(CQW_XmlMng::s_oMe.GetOptions()) {
        CQW_AbsXmlMng::s_bUnicode = unicode;
        CQW_XmlMng::s_oMe.SetOptions(m_uOptions | CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
    }
    ~XmlScope() {
        CQW_AbsXmlMng::s_bUnicode = m_bUnicode;
        CQW_XmlMng::s_oMe.SetOptions(m_uOptions);
    }

private:
    bool m_bUnicode;
    uint32_t m_uOptions;
};

// A map whose terrain names are, in order of first use: TARMAC, wet, GRASS, MUD (no
// record), WATER, and the walls' "WALL".
CAdjMapWriter MaterialsMap() {
    CAdjMapWriter writer;
    const char* const names[] = {"TARMAC", "wet", "GRASS", "MUD", "WATER"};
    for (int i = 0; i < 5; ++i) {
        CAdjMapGenerator::SGrid grid;
        grid.x0 = 10.0f * static_cast<float>(i);
        grid.x1 = grid.x0 + 10.0f;
        grid.z0 = 0.0f;
        grid.z1 = 10.0f;
        grid.terrain = names[i];
        grid.material = names[i];
        grid.borderMinZ = "WALL";
        EXPECT_TRUE(CAdjMapGenerator::AddGrid(writer, grid));
    }
    return writer;
}

class Terrains : public CarTest::CarFixture {
protected:
    void SetUp() override {
        CarTest::CarFixture::SetUp();
        WriteCar(CarTest::TestCarRecords());
    }
    void WriteTerrains(const std::string& xml) {
        IOLibTest::g_ramDrive->files.push_back({CQW_ObstacleManager::kTerrainsFile, xml});
    }
    // The index of the map's terrain name, -1 when it has none.
    int MapMaterial(const char* name) {
        for (int i = 0; i < track.collision.GetNumOfTerrainType(track.trackId); ++i) {
            char text[64] = {};
            track.collision.GetTerrainTypeName(track.trackId, i, text, sizeof text);
            if (std::strcmp(text, name) == 0) return i;
        }
        return -1;
    }

    ObstacleTest::Track track;
};

}  // namespace

TEST_F(Terrains, RecordsTheirDefaultsAndClamps) {
    WriteTerrains(kFiveMaterials);
    for (bool unicode : {true, false}) {
        XmlScope xml(unicode);
        CQW_ObstacleManager manager;
        manager.SetWet(true);
        manager.InitTerrains(false);
        ASSERT_EQ(manager.GetNumTerrains(), 5) << unicode;
        const STerrain* t = manager.GetTerrains();
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(t[i].iTerrainType, i);
            EXPECT_EQ(t[i].fDragSpeedLow, 5.0f);
            EXPECT_EQ(t[i].fDragSpeedHigh, 10.0f);
        }
        EXPECT_STREQ(t[0].szTerrainName, "TARMAC");
        // The wet key in a wet race, multiplied by 1.5 after the clamps.
        EXPECT_FLOAT_EQ(t[0].fGripMultiplier, 0.8f * 1.5f);
        EXPECT_FLOAT_EQ(t[0].f2WheelsFriction, 0.05f);
        // No "f2WheelsFriction": the friction's; a later duplicate key is ignored; no
        // wet key: the default grip; an intensity below 0.001 switches bumps off.
        EXPECT_FLOAT_EQ(t[1].fFriction, 0.4f);
        EXPECT_FLOAT_EQ(t[1].f2WheelsFriction, 0.4f);
        EXPECT_FLOAT_EQ(t[1].fGripMultiplier, 1.5f);
        EXPECT_EQ(t[1].fBumpIntensity, 0.0f);
        EXPECT_FLOAT_EQ(t[2].f2WheelsFriction, 0.3f);
        // A bump length of 0 becomes 0.001.
        EXPECT_FLOAT_EQ(t[3].fBumpLength, 0.001f);
        EXPECT_FLOAT_EQ(t[3].fBumpIntensity, 0.02f);
        EXPECT_EQ(t[4].fBumpLength, 1.0f);
    }
    // In a dry race the dry key counts, and a grip below 0.001 becomes 0.
    XmlScope xml(true);
    CQW_ObstacleManager manager;
    manager.InitTerrains(false);
    EXPECT_FLOAT_EQ(manager.GetTerrains()[1].fGripMultiplier, 0.6f * 1.5f);
    EXPECT_EQ(manager.GetTerrains()[3].fGripMultiplier, 0.0f);
}

TEST_F(Terrains, PuddlesAreTarmacUnlessTheRaceIsWet) {
    WriteTerrains(kFiveMaterials);
    XmlScope xml(true);
    ASSERT_TRUE(track.LoadMap(MaterialsMap()));
    const int wet = MapMaterial("wet");
    ASSERT_GE(wet, 0);
    struct Case {
        bool wet, forceDry, puddleKept;
    };
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{true, true, false},
                         Case{false, true, false}}) {
        track.MakeCars(1, &m_cfg);
        CQW_ObstacleManager& manager = track.MakeManager(c.wet, c.forceDry);
        const STerrain& puddle = manager.GetTerrains()[2];
        if (c.puddleKept) {
            EXPECT_STREQ(puddle.szTerrainName, "WET");
            EXPECT_EQ(puddle.iTerrainType, 2);
            EXPECT_FLOAT_EQ(puddle.fFriction, 0.2f);
            // The map's "wet" finds its record, letter case aside.
            EXPECT_EQ(manager.TerrainOfMaterial(wet), &puddle);
        } else {
            // A whole copy of TARMAC, name and type included; the map's puddles fall
            // back to the first record.
            EXPECT_EQ(std::memcmp(&puddle, &manager.GetTerrains()[0], sizeof puddle), 0) << c.wet << c.forceDry;
            EXPECT_EQ(manager.TerrainOfMaterial(wet), &manager.GetTerrains()[0]);
        }
    }
}

TEST_F(Terrains, MapMaterialsRoadsAndTheCarsTables) {
    WriteTerrains(kFiveMaterials);
    XmlScope xml(false);
    ASSERT_TRUE(track.LoadMap(MaterialsMap()));
    track.MakeCars(2, &m_cfg);
    CQW_ObstacleManager& manager = track.MakeManager(true);
    const STerrain* table = manager.GetTerrains();
    ASSERT_EQ(manager.GetNumMapMaterials(), track.collision.GetNumOfTerrainType(track.trackId));
    EXPECT_EQ(manager.TerrainOfMaterial(MapMaterial("TARMAC")), &table[0]);
    EXPECT_EQ(manager.TerrainOfMaterial(MapMaterial("GRASS")), &table[1]);
    EXPECT_EQ(manager.TerrainOfMaterial(MapMaterial("WATER")), &table[4]);
    EXPECT_EQ(manager.TerrainOfMaterial(MapMaterial("MUD")), &table[0]);
    EXPECT_EQ(manager.TerrainOfMaterial(MapMaterial("WALL")), &table[0]);
    // An index outside the map's materials, from a map or a restored record, takes the
    // first record.
    for (int outside : {-1, manager.GetNumMapMaterials(), 70000}) {
        EXPECT_EQ(manager.TerrainOfMaterial(outside), &table[0]) << outside;
    }
    // The road materials found: TARMAC and the puddle.
    ASSERT_EQ(manager.GetNumRoadTerrains(), 2);
    EXPECT_EQ(manager.GetRoadTerrains()[0], 0);
    EXPECT_EQ(manager.GetRoadTerrains()[1], 2);
    for (int i = 0; i < 2; ++i) {
        CQW_PhysicsComponent& car = track.Car(i);
        EXPECT_EQ(car.m_ppTerrains, manager.GetMapTerrains());
        EXPECT_EQ(car.m_iNumTerrains, manager.GetNumMapMaterials());
        EXPECT_EQ(car.m_piRoadTerrains, manager.GetRoadTerrains());
        EXPECT_EQ(car.m_iNumRoadTerrains, 2);
        for (int w = 0; w < 4; ++w) {
            EXPECT_EQ(car.GetWheel(w).m_pTerrain, &table[0]);
            EXPECT_EQ(car.GetWheel(w).m_pDefaultTerrain, &table[0]);
        }
        // Each car's box is registered with the collision manager.
        EXPECT_NE(track.collision.GetBBoxObstacle(car.GetBBoxObstacleId()), nullptr);
    }
}

TEST_F(Terrains, TheRoadListHoldsAtMost32) {
    WriteTerrains("<Terrains><Material><szTerrainName>TARMAC</szTerrainName></Material></Terrains>");
    XmlScope scope(true);
    // Forty spellings of TARMAC (letter case by the bits of i): forty map materials that
    // all find the record and are all road.
    CAdjMapWriter writer;
    for (int i = 0; i < 40; ++i) {
        std::string name = "tarmac";
        for (int b = 0; b < 6; ++b) {
            if (i & (1 << b)) name[static_cast<size_t>(b)] = static_cast<char>(name[static_cast<size_t>(b)] - 32);
        }
        CAdjMapGenerator::SGrid grid;
        grid.x0 = static_cast<float>(i);
        grid.x1 = grid.x0 + 1.0f;
        grid.terrain = name;
        EXPECT_TRUE(CAdjMapGenerator::AddGrid(writer, grid));
    }
    ASSERT_TRUE(track.LoadMap(writer));
    track.MakeCars(1, &m_cfg);
    CQW_ObstacleManager& manager = track.MakeManager();
    EXPECT_GE(manager.GetNumMapMaterials(), 40);
    ASSERT_EQ(manager.GetNumRoadTerrains(), CQW_ObstacleManager::kMaxRoadTerrains);
    for (int i = 0; i < manager.GetNumRoadTerrains(); ++i) EXPECT_EQ(manager.GetRoadTerrains()[i], 0);
}

TEST_F(Terrains, WithoutMaterialsOneDefaultRecord) {
    XmlScope scope(true);
    ASSERT_TRUE(track.LoadMap(MaterialsMap()));
    // No file, a file without a "Material", and one whose puddle has no TARMAC to copy.
    for (const char* xml : {static_cast<const char*>(nullptr), "<Terrains><Other/></Terrains>",
                            "<Terrains><Material><szTerrainName>WET</szTerrainName><fFriction>0.2</fFriction>"
                            "</Material></Terrains>"}) {
        IOLibTest::g_ramDrive->files.clear();
        WriteCar(CarTest::TestCarRecords());
        if (xml) WriteTerrains(xml);
        track.MakeCars(1, &m_cfg);
        // Nor on the disc the run may have: the file system finds nothing.
        TestSupport::SettingsScope settings;
        settings->discDir = "/nonexistent-disc";
        TestSupport::MemoryFileSystem nothing;
        CQW_ObstacleManager& manager = track.MakeManager();
        ASSERT_EQ(manager.GetNumTerrains(), 1);
        const STerrain& first = manager.GetTerrains()[0];
        if (xml && std::strstr(xml, "WET")) {
            EXPECT_STREQ(first.szTerrainName, "WET");
            EXPECT_FLOAT_EQ(first.fFriction, 0.2f);
        } else {
            EXPECT_EQ(std::memcmp(&first, &STerrain::GetDefault(), sizeof first), 0);
        }
        for (int i = 0; i < manager.GetNumMapMaterials(); ++i) EXPECT_EQ(manager.GetMapTerrains()[i], &first);
        EXPECT_EQ(track.Car(0).GetWheel(0).GetTerrain(), &first);
    }
}

TEST_F(Terrains, LongNamesAreCut) {
    WriteTerrains("<Terrains><Material><szTerrainName>ABCDEFGHIJKLMNOPQRSTUVWXYZ</szTerrainName>"
                  "<fFriction>0.5</fFriction></Material></Terrains>");
    for (bool unicode : {true, false}) {
        XmlScope scope(unicode);
        CQW_ObstacleManager manager;
        manager.InitTerrains(false);
        ASSERT_EQ(manager.GetNumTerrains(), 1);
        EXPECT_STREQ(manager.GetTerrains()[0].szTerrainName, "ABCDEFGHIJKLMNO");
        EXPECT_FLOAT_EQ(manager.GetTerrains()[0].fFriction, 0.5f);
    }
}

TEST(TerrainsDisc, TheSampleDiscStartsWithTarmac) {
    GameLibTest::DiscScope disc(RR_SAMPLE_DISC);
    // Read from its cache, as the game reads it; wet, so that the puddle keeps its own.
    CQW_ObstacleManager manager;
    manager.SetWet(true);
    manager.InitTerrains(false);
    ASSERT_GE(manager.GetNumTerrains(), 5);
    EXPECT_STREQ(manager.GetTerrains()[0].szTerrainName, "TARMAC");
    for (int i = 0; i < manager.GetNumTerrains(); ++i) {
        EXPECT_NE(manager.GetTerrains()[i].szTerrainName[0], '\0') << i;
        EXPECT_EQ(manager.GetTerrains()[i].iTerrainType, i);
    }
    std::ifstream in(std::string(RR_SOURCE_DIR) + "/data/disc/Data/Terrains.xml", std::ios::binary);
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(xml.empty());
    TestSupport::MatchSeed("terrains", "Terrains.xml", xml);
    TestSupport::MatchSeed("terrains", "FiveMaterials.xml", kFiveMaterials);
}

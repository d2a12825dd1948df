// Loading adjacency maps: what the writer writes loads as it was meant; headers, counts,
// indices and offsets that the file cannot back are refused, and the map keeps what it held.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "CollisionLib/AdjStringTable.h"
#include "tests/CollisionLib/AdjMapTestMaps.h"

using namespace AdjMapTest;
using namespace AdjMapFile;

namespace {

// Reads one string through a 64-byte buffer and checks the reported length against the text.
// Starting the length at -1 exposes a call that never sets it.
std::string String(const CQW_AdjMap& map, int index) {
    char out[64];
    int length = -1;
    GetStringFromBuf(map.GetStringTable(), index, out, sizeof out, length);
    EXPECT_EQ(static_cast<int>(std::strlen(out)), length);
    return out;
}

}  // namespace

TEST_F(MapTest, WrittenQuadLoadsWithItsNeighboursNamesAndPlanes) {
    // An empty map already reports kind 20, so the same check after the load cannot tell a kind
    // that was read from the default; the kind 21 test does that.
    EXPECT_EQ(20, map.GetKind());
    EXPECT_EQ(0, map.GetNumTriangles());
    Load(QuadMap());

    ASSERT_EQ(2, map.GetNumTriangles());
    EXPECT_EQ(20, map.GetKind());
    const CQW_StcTriangle& first = map.GetTriangle(0);
    const CQW_StcTriangle& second = map.GetTriangle(1);
    // The first triangle was given counter-clockwise from above: the writer turned it,
    // and its named edge (0,0)-(1,0) with it.
    EXPECT_EQ(0.0f, first.m_aCorners[0].x);
    // Corners keep only the ground position, with the world's z in their y. Given as (0,0), (1,0),
    // (1,1), the triangle has its last two corners swapped and reads (0,0), (1,1), (1,0).
    EXPECT_EQ(1.0f, first.m_aCorners[1].x);
    EXPECT_EQ(1.0f, first.m_aCorners[1].y);
    EXPECT_EQ(1.0f, first.m_aCorners[2].x);
    EXPECT_EQ(0.0f, first.m_aCorners[2].y);
    EXPECT_EQ(0.0f, first.m_vNormal.x);
    EXPECT_EQ(1.0f, first.m_vNormal.y);
    EXPECT_EQ(0.0f, first.m_fD);

    // Edge 0 of the turned first triangle is the shared diagonal, which is edge 2 of the
    // second; each names the edge by the other's index.
    EXPECT_EQ(1, first.m_aNeighbours[0]);
    EXPECT_EQ(2, first.GetNeighbourEdge(0));
    // The second triangle is turned as well, to (0,0), (0,1), (1,1). Edge k runs from corner k to
    // the next one, so the diagonal from (1,1) back to (0,0) is its edge 2.
    EXPECT_EQ(0, second.m_aNeighbours[2]);
    EXPECT_EQ(0, second.GetNeighbourEdge(2));
    // Its edge 2, (1,0)-(0,0), is the border named "FENCE", string 0; the unnamed borders
    // also give 0.
    EXPECT_TRUE(first.IsBorder(2));
    EXPECT_EQ(0, first.GetBorderName(2));
    EXPECT_EQ(kBorder, first.m_aNeighbours[1]);
    EXPECT_EQ(kBorder, second.m_aNeighbours[0]);
    EXPECT_EQ(kBorder, second.m_aNeighbours[1]);

    // The border name comes first, then the terrains in the order of their triangles. The
    // materials have the same names here but are reached through the name pairs.
    ASSERT_EQ(3, map.GetNumStrings());
    EXPECT_EQ("FENCE", String(map, 0));
    EXPECT_EQ("TARMAC", String(map, 1));
    EXPECT_EQ("GRASS", String(map, 2));
    EXPECT_EQ(1, first.GetTerrain());
    EXPECT_EQ(2, second.GetTerrain());
    ASSERT_EQ(2, map.GetNumNamePairs());
    EXPECT_STREQ("TARMAC", map.GetMaterialName(first.GetMaterial()));
    EXPECT_STREQ("GRASS", map.GetMaterialName(second.GetMaterial()));
    EXPECT_EQ(31, first.GetShadeLevel(0));
    // Kind 20 carries no surface flag, which the map reports as -1 rather than 0.
    EXPECT_EQ(-1, map.GetSurfaceFlag(0));
}

TEST_F(MapTest, GeneratedGridsJoinEveryInnerEdgeBothWays) {
    CAdjMapWriter writer;
    CAdjMapGenerator::SGrid grid;
    grid.x0 = -3.0f;
    grid.x1 = 4.0f;
    grid.z0 = 1.0f;
    grid.z1 = 6.5f;
    grid.cellsX = 3;
    grid.cellsZ = 4;
    grid.slopeX = 0.25f;
    grid.slopeZ = -0.75f;
    ASSERT_TRUE(CAdjMapGenerator::AddGrid(writer, grid));
    Load(Bytes(writer));

    // 3 by 4 cells with two triangles each.
    ASSERT_EQ(24, map.GetNumTriangles());
    int borders = 0;
    for (int i = 0; i < map.GetNumTriangles(); ++i) {
        const CQW_StcTriangle& t = map.GetTriangle(i);
        for (int c = 0; c < 3; ++c) {
            // The corner itself has no height, so this one comes from the triangle's plane and is
            // compared with a tolerance. At x = 4, z = 1 the slopes give 1 - 0.75 = 0.25.
            const NOX::GVector3 v = t.GetVertexFrom2f(c);
            EXPECT_NEAR(0.25f * v.x - 0.75f * v.z, v.y, 1e-5f);
        }
        EXPECT_GT(t.m_vNormal.y, 0.0f);
        for (int e = 0; e < 3; ++e) {
            if (t.IsBorder(e)) {
                ++borders;
                continue;
            }
            // Follows the link to the neighbour and back: the neighbour's edge k must name this
            // triangle and this edge.
            const CQW_StcTriangle& n = map.GetTriangle(t.m_aNeighbours[e]);
            const int k = t.GetNeighbourEdge(e);
            EXPECT_EQ(i, n.m_aNeighbours[k]);
            EXPECT_EQ(e, n.GetNeighbourEdge(k));
            // The neighbour runs the shared edge the other way.
            EXPECT_EQ(t.m_aCorners[e], n.m_aCorners[(k + 1) % 3]);
            EXPECT_EQ(t.m_aCorners[(e + 1) % 3], n.m_aCorners[k]);
        }
    }
    // The outline has 3 + 4 edges on each pair of sides, 14 in all. The count matters because the
    // loop skips borders, so an inner edge left unjoined would otherwise go unnoticed. The other
    // 72 - 14 = 58 edge sides are 29 inner edges seen from both triangles.
    EXPECT_EQ(2 * (3 + 4), borders);
}

TEST_F(MapTest, KindTwentyOneCarriesTheSurfaceFlag) {
    CAdjMapWriter writer(kKindSurfaceFlag);
    CAdjMapWriter::STriangle wet = Triangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, "WET", "WET");
    // Only this triangle sets the flag; its neighbour must read 0, not the -1 of a map without
    // flags.
    wet.surfaceFlag = true;
    ASSERT_TRUE(writer.AddTriangle(wet));
    ASSERT_TRUE(writer.AddTriangle(Triangle({0, 0, 1}, {1, 0, 1}, {1, 0, 0})));
    Load(Bytes(writer));
    EXPECT_EQ(21, map.GetKind());
    EXPECT_EQ(1, map.GetSurfaceFlag(0));
    EXPECT_EQ(0, map.GetSurfaceFlag(1));
}

// Every fault leaves the map loaded before exactly as it was.
TEST_F(MapTest, FaultyFilesAreRefusedAndKeepTheMapLoadedBefore) {
    Load(RoadMap());
    const int triangles = map.GetNumTriangles();
    const int strings = map.GetNumStrings();
    // A copy, not a reference, so that it still holds the old bytes if a load replaces the map's
    // storage.
    const CQW_StcTriangle before = map.GetTriangle(3);

    const std::string quad = QuadMap();
    // The table starts with a 16-bit count followed by 16-bit offsets, so offset i is at table + 2
    // + 2 * i. The name pairs begin right after the table.
    const size_t table = StringTableAt(quad);
    const uint32_t tableSize = Get32(quad, kOffStringTableSize);
    const size_t pairs = table + tableSize;
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    // The indices are damaged to the first value out of range. The quad has triangles 0 and 1, so
    // neighbour 2 is too far. Adding 1 << 6 moves the second triangle's material from 1 to 2 with
    // two pairs, and 1 << 19 moves its terrain from 2 to 3 with three strings. Offset 3 is the end
    // of the last string, and a zero in offset 1 puts it before offset 0.
    const Case cases[] = {
        {"bad magic", [](std::string& b) { b[3] = 'X'; }},
        {"version 2", [](std::string& b) { b[kOffVersion] = 2; }},
        {"count A below 3", [](std::string& b) { Put32(b, kOffCountA, 2); }},
        {"no triangle", [](std::string& b) { Put32(b, kOffTriangleCount, 0); }},
        {"more triangles than the file holds", [](std::string& b) { Put32(b, kOffTriangleCount, 0xFFFFFFFFu); }},
        {"more name pairs than the file holds", [](std::string& b) { Put32(b, kOffNamePairCount, 3); }},
        {"one byte short", [](std::string& b) { b.pop_back(); }},
        {"header only", [](std::string& b) { b.resize(kHeaderSize); }},
        {"shorter than a header", [](std::string& b) { b.resize(kHeaderSize - 1); }},
        {"neighbour past the triangles", [](std::string& b) { Put16(b, TriangleAt(0, kOffNeighbours), 2); }},
        {"neighbour edge index 3",
         [](std::string& b) { Put32(b, TriangleAt(0, kOffFlags), Get32(b, TriangleAt(0, kOffFlags)) | 3u); }},
        {"material past the name pairs",
         [](std::string& b) { Put32(b, TriangleAt(1, kOffFlags), Get32(b, TriangleAt(1, kOffFlags)) + (1u << 6)); }},
        {"terrain past the strings",
         [](std::string& b) { Put32(b, TriangleAt(1, kOffFlags), Get32(b, TriangleAt(1, kOffFlags)) + (1u << 19)); }},
        {"string table too small for its count", [table](std::string& b) { Put16(b, table, 40); }},
        {"string offset past the table", [table, tableSize](std::string& b) { Put16(b, table + 2 + 2 * 3, uint16_t(tableSize + 1)); }},
        {"string offsets going back", [table](std::string& b) { Put16(b, table + 2 + 2 * 1, 0); }},
        {"material name without its zero", [pairs](std::string& b) { std::memset(&b[pairs + kNameSize], 'A', kNameSize); }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that faults do not add up and hide one another.
        std::string bytes = quad;
        c.damage(bytes);
        EXPECT_EQ(-1, LoadBytes(bytes)) << c.what;
        // Must stop the test on failure: had the two-triangle quad replaced the road,
        // GetTriangle(3) below would be out of range.
        ASSERT_EQ(triangles, map.GetNumTriangles()) << c.what;
        EXPECT_EQ(strings, map.GetNumStrings()) << c.what;
        EXPECT_EQ(0, std::memcmp(&before, &map.GetTriangle(3), sizeof before)) << c.what;
    }
    // A file that cannot be opened counts as a fault like the others: -1, and the road stays.
    EXPECT_EQ(-1, map.Load("host:missing.adj"));
    EXPECT_EQ(triangles, map.GetNumTriangles());
    // The undamaged quad still loads over the road.
    EXPECT_EQ(0, LoadBytes(quad));
    EXPECT_EQ(2, map.GetNumTriangles());
}

TEST_F(MapTest, ABorderNameOutsideTheTableIsAcceptedAndReportsString0) {
    std::string bytes = QuadMap();
    // Neighbours are 16-bit values, so 2 bytes on is edge 1, an unnamed border of the second
    // triangle.
    Put16(bytes, TriangleAt(1, kOffNeighbours + 2), 0xFFFF);
    Load(bytes);
    // The index is the stored value less kBorder and comes back as it is, although the quad has
    // only three strings. The loader does not check it against the table, so a caller must expect
    // an index that has no string.
    EXPECT_EQ(0xFFFF - kBorder, map.GetTriangle(1).GetBorderName(1));
}

TEST(AdjStringTable, StringsAreBoundedAndTerminated) {
    TestSupport::MemoryFileSystem fs;
    fs.Put("host:quad.adj", QuadMap());
    CQW_AdjMap map;
    ASSERT_EQ(0, map.Load("host:quad.adj"));
    // The table belongs to the map, which must stay alive and keep this load while the pointer is
    // used.
    const unsigned char* table = map.GetStringTable();

    char out[16];
    int length = 0;
    // Index -1 is not looked up in the table: it gives the fixed word "BORDER".
    GetStringFromBuf(table, -1, out, sizeof out, length);
    EXPECT_STREQ("BORDER", out);
    EXPECT_EQ(6, length);
    GetStringFromBuf(table, 1, out, sizeof out, length);
    EXPECT_STREQ("TARMAC", out);
    EXPECT_EQ(6, length);
    // Cut to the output's size, terminated.
    GetStringFromBuf(table, 1, out, 4, length);
    EXPECT_STREQ("TAR", out);
    EXPECT_EQ(3, length);
    // A size of 1 has room for the closing zero only.
    GetStringFromBuf(table, -1, out, 1, length);
    EXPECT_STREQ("", out);
    EXPECT_EQ(0, length);
    // Indices the table does not hold give nothing.
    for (int index : {3, 1000, -2}) {
        // Filled with a letter first, so an empty result proves that the call wrote the zero
        // itself. Index 3 is the first past the quad's three strings, and -2 shows that only -1 is
        // special among the negatives tried.
        std::memset(out, 'x', sizeof out);
        GetStringFromBuf(table, index, out, sizeof out, length);
        EXPECT_STREQ("", out) << index;
        EXPECT_EQ(0, length) << index;
    }
    // A missing table gives an empty string too, as for a map that holds none.
    GetStringFromBuf(nullptr, 0, out, sizeof out, length);
    EXPECT_STREQ("", out);
}

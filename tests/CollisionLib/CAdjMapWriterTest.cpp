// The adjacency-map writer: what it refuses, and the name order the format needs.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "tests/CollisionLib/AdjMapTestMaps.h"
#include "tests/Support/TempDir.h"

using namespace AdjMapTest;
using namespace AdjMapFile;

TEST(AdjMapWriter, RefusesTrianglesTheMapCannotHold) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        CAdjMapWriter::STriangle triangle;
    };
    // Each case has one fault. The wall's corners fall on a single line when seen from above,
    // though its area in space is not zero. The name with a zero inside needs its explicit length
    // of 5, or the string would end at "GR" and be valid.
    Case cases[] = {
        {"no area from above (a wall)", Triangle({0, 0, 0}, {0, 1, 0}, {1, 0, 0})},
        {"a corner twice", Triangle({0, 0, 0}, {0, 0, 0}, {1, 0, 1})},
        {"not finite", Triangle({0, 0, 0}, {0, nan, 1}, {1, 0, 0})},
        {"material of 64 characters", Triangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, std::string(64, 'M'))},
        {"a zero in a name", Triangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, "TAR", std::string("GR\0SS", 5))},
        {"shade level 32", Triangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0})},
    };
    // The Triangle helper takes no shade, so the last case gets its fault here; the index must
    // follow if cases are added or moved.
    cases[5].triangle.shade[1] = 32;
    CAdjMapWriter writer;
    for (const Case& c : cases) EXPECT_FALSE(writer.AddTriangle(c.triangle)) << c.what;
    // A refused triangle leaves nothing behind, so Build has no triangles to write and must set an
    // error.
    EXPECT_EQ(0u, writer.GetCount());
    EXPECT_TRUE(writer.Build().empty());
    EXPECT_FALSE(writer.GetError().empty());
    // One character under the refused 64. It also shows that the same writer can still be used
    // after refusals and a failed Build.
    EXPECT_TRUE(writer.AddTriangle(Triangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, std::string(63, 'M'))));
    EXPECT_FALSE(writer.Build().empty());
}

TEST(AdjMapWriter, RefusesOverlappingTriangles) {
    CAdjMapWriter writer;
    // Both adds succeed, because the clash shows only when Build matches the edges of all
    // triangles.
    ASSERT_TRUE(writer.AddTriangle(Triangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0})));
    // The same triangle given the other way round is turned, and then repeats every edge.
    ASSERT_TRUE(writer.AddTriangle(Triangle({0, 0, 0}, {1, 0, 0}, {0, 0, 1})));
    EXPECT_TRUE(writer.Build().empty());
    EXPECT_NE(std::string::npos, writer.GetError().find("same way"));
}

TEST(AdjMapWriter, BorderNamesComeFirstSoTheirIndicesFit) {
    CAdjMapWriter writer;
    // 257 separate triangles, each with its own terrain and one border name: the border
    // names take strings 0 to 256, the terrains follow.
    for (int i = 0; i < 257; ++i) {
        // Triangles one unit wide at a spacing of two never touch, so every edge stays a border.
        const float x = 2.0f * i;
        CAdjMapWriter::STriangle t = Triangle({x, 0, 0}, {x, 0, 1}, {x + 1, 0, 0}, "TARMAC", "T" + std::to_string(i));
        // The corners already run clockwise from above, so the writer does not turn the triangle
        // and the name is still on edge 2 when read back below.
        t.borders[2] = "B" + std::to_string(i);
        ASSERT_TRUE(writer.AddTriangle(t));
    }
    TestSupport::MemoryFileSystem fs;
    fs.Put("host:names.adj", Bytes(writer));
    CQW_AdjMap map;
    ASSERT_EQ(0, map.Load("host:names.adj"));
    // 257 border names and 257 terrains. The shared material "TARMAC" is not among them, as
    // materials are kept in the name pairs. The last terrain is therefore string 257 + 256 = 513.
    EXPECT_EQ(2 * 257, map.GetNumStrings());
    const CQW_StcTriangle& last = map.GetTriangle(256);
    EXPECT_EQ(256, last.GetBorderName(2));
    EXPECT_EQ(513, last.GetTerrain());

    // The 258th border name would be string 257, one more than a border's neighbour value can
    // express. Adding the triangle succeeds; it is Build that refuses.
    CAdjMapWriter::STriangle more = Triangle({-2, 0, 0}, {-2, 0, 1}, {-1, 0, 0});
    more.borders[0] = "B257";
    ASSERT_TRUE(writer.AddTriangle(more));
    EXPECT_TRUE(writer.Build().empty());
}

TEST(AdjMapWriter, WritesHostFiles) {
    TestSupport::TempDir dir;
    CAdjMapWriter writer;
    ASSERT_TRUE(CAdjMapGenerator::SlopedQuad(writer));
    const std::string path = dir.Path() + "/quad.adj";
    ASSERT_TRUE(writer.WriteTo(path));
    // Binary mode, so that no line-end translation alters the bytes being compared.
    std::ifstream in(path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Bytes(writer), written);
    EXPECT_FALSE(writer.WriteTo(dir.Path() + "/missing/quad.adj"));
    EXPECT_FALSE(CAdjMapWriter().WriteTo(dir.Path() + "/empty.adj"));
}

TEST(AdjMapGenerator, RefusesEmptyGrids) {
    CAdjMapWriter writer;
    CAdjMapGenerator::SGrid grid;
    grid.cellsX = 0;
    EXPECT_FALSE(CAdjMapGenerator::AddGrid(writer, grid));
    // Valid again, so that the next refusal can come only from the grid's zero width.
    grid.cellsX = 1;
    grid.x1 = grid.x0;
    EXPECT_FALSE(CAdjMapGenerator::AddGrid(writer, grid));
    EXPECT_EQ(0u, writer.GetCount());
}

// Seeds of the adjacency-map fuzz target, written by the map writer and its generator
// (see tests/Support/FuzzSeeds.h).
#include <gtest/gtest.h>

#include <string>

#include "tests/CollisionLib/AdjMapTestMaps.h"
#include "tests/Support/FuzzSeeds.h"

using namespace AdjMapTest;

TEST(CollisionFuzzSeeds, AdjacencyMapSeedsMatchTheWriter) {
    TestSupport::MatchSeed("adj_map", "quad-named-border", QuadMap());
    TestSupport::MatchSeed("adj_map", "road-between-walls", RoadMap(12.0f, 30.0f, 3));

    // Kind 21 with surface flags and shade levels, on a slope, beside a grass shoulder.
    CAdjMapWriter writer(AdjMapFile::kKindSurfaceFlag);
    CAdjMapGenerator::SGrid grid;
    grid.cellsX = 2;
    grid.slopeZ = 0.5f;
    grid.borderMinZ = "FENCE";
    ASSERT_TRUE(CAdjMapGenerator::AddGrid(writer, grid));
    grid.x0 = 1.0f;
    grid.x1 = 3.0f;
    grid.material = grid.terrain = "GRASS";
    ASSERT_TRUE(CAdjMapGenerator::AddGrid(writer, grid));
    CAdjMapWriter::STriangle wet = Triangle({3, 1, -1}, {3, 1, 1}, {4, 0.5f, -1}, "WET", "WET");
    wet.surfaceFlag = true;
    wet.shade[0] = 31;
    wet.shade[1] = 0;
    wet.shade[2] = 15;
    ASSERT_TRUE(writer.AddTriangle(wet));
    TestSupport::MatchSeed("adj_map", "sloped-wet-kind21", Bytes(writer));
}

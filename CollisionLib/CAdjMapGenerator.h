// Small track maps built in code, for tests, fuzz seeds, benchmarks and tools/adjwrite:
// rectangular grids of planar quads (two triangles each) with named borders on their four
// sides, and three shapes made of them: a flat plain, a straight road between walls and a
// sloped quad. Grids that share a side with the same cells join into one surface.
#pragma once
#include <string>

#include "CollisionLib/CAdjMapWriter.h"

class CAdjMapGenerator {
public:
    // The rectangle [x0, x1] x [z0, z1] in cellsX x cellsZ cells, at the heights of the
    // plane y = height + slopeX * x + slopeZ * z.
    struct SGrid {
        float x0 = -1.0f, z0 = -1.0f, x1 = 1.0f, z1 = 1.0f;
        int cellsX = 1, cellsZ = 1;
        float height = 0.0f, slopeX = 0.0f, slopeZ = 0.0f;
        std::string material = "TARMAC";
        std::string terrain = "TARMAC";
        // The border names of the sides x = x0, x = x1, z = z0 and z = z1 (empty: index 0).
        std::string borderMinX, borderMaxX, borderMinZ, borderMaxZ;
    };

    // False (with what was added so far kept) for an empty or inverted rectangle, no cells,
    // or a triangle the writer refuses.
    static bool AddGrid(CAdjMapWriter& writer, const SGrid& grid);

    // A flat square of tarmac (or the material given) at height 0, centred on the origin.
    static bool FlatPlain(CAdjMapWriter& writer, float halfSize = 2000.0f, int cells = 2,
                          const std::string& material = "TARMAC");
    // A flat tarmac road along +z from z = 0 to z = length, x from -width/2 to width/2,
    // whose sides are borders named wall; its two ends are unnamed borders.
    static bool StraightRoad(CAdjMapWriter& writer, float width = 12.0f, float length = 100.0f, int segments = 10,
                             const std::string& wall = "WALL");
    // One square of two tarmac triangles centred on the origin, rising by slopeX per unit
    // of x and slopeZ per unit of z.
    static bool SlopedQuad(CAdjMapWriter& writer, float halfSize = 10.0f, float slopeX = 0.0f, float slopeZ = 0.5f);
};

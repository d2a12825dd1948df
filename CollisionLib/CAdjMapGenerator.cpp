/*
 * Builds rectangular test surfaces and feeds them to a CAdjMapWriter triangle by triangle. The
 * shape functions just fill in an SGrid and hand it to AddGrid, which does the work. Neighbours
 * are not set here: the writer finds them in Build from equal corners.
 */
#include "CollisionLib/CAdjMapGenerator.h"

bool CAdjMapGenerator::AddGrid(CAdjMapWriter& writer, const SGrid& grid) {
    // Written as a negated "greater than" so that NaN bounds are refused too.
    if (!(grid.x1 > grid.x0 && grid.z1 > grid.z0) || grid.cellsX < 1 || grid.cellsZ < 1) return false;
    // Every corner is computed from its indices alone, so cells that share it agree on it
    // to the bit and the writer joins them.
    auto corner = [&grid](int i, int j) {
        // The last column takes x1 itself, since the interpolation could round to a value beside
        // it and a grid starting at x1 would then not join.
        const float x = i == grid.cellsX ? grid.x1 : grid.x0 + (grid.x1 - grid.x0) * float(i) / float(grid.cellsX);
        const float z = j == grid.cellsZ ? grid.z1 : grid.z0 + (grid.z1 - grid.z0) * float(j) / float(grid.cellsZ);
        return NOX::GVector3(x, grid.height + grid.slopeX * x + grid.slopeZ * z, z);
    };
    for (int j = 0; j < grid.cellsZ; ++j) {
        for (int i = 0; i < grid.cellsX; ++i) {
            // Seen in x and z, a is the low corner, b lies along x from it, c is opposite a, and d
            // lies along z from a.
            const NOX::GVector3 a = corner(i, j), b = corner(i + 1, j), c = corner(i + 1, j + 1), d = corner(i, j + 1);
            CAdjMapWriter::STriangle first;
            first.corners[0] = a;
            first.corners[1] = b;
            first.corners[2] = c;
            first.material = grid.material;
            first.terrain = grid.terrain;
            // In a, b, c edge 0 is the z0 side, edge 1 the x1 side and edge 2 the diagonal, which
            // is shared and needs no name.
            if (j == 0) first.borders[0] = grid.borderMinZ;
            if (i == grid.cellsX - 1) first.borders[1] = grid.borderMaxX;
            CAdjMapWriter::STriangle second = first;
            // The copy brought the first triangle's border names; here edge 0 is the diagonal,
            // edge 1 the z1 side and edge 2 the x0 side.
            second.borders[0] = second.borders[1] = "";
            second.corners[0] = a;
            second.corners[1] = c;
            second.corners[2] = d;
            if (j == grid.cellsZ - 1) second.borders[1] = grid.borderMaxZ;
            if (i == 0) second.borders[2] = grid.borderMinX;
            if (!writer.AddTriangle(first) || !writer.AddTriangle(second)) return false;
        }
    }
    return true;
}

bool CAdjMapGenerator::FlatPlain(CAdjMapWriter& writer, float halfSize, int cells, const std::string& material) {
    SGrid grid;
    grid.x0 = grid.z0 = -halfSize;
    grid.x1 = grid.z1 = halfSize;
    grid.cellsX = grid.cellsZ = cells;
    grid.material = grid.terrain = material;
    return AddGrid(writer, grid);
}

bool CAdjMapGenerator::StraightRoad(CAdjMapWriter& writer, float width, float length, int segments,
                                    const std::string& wall) {
    SGrid grid;
    grid.x0 = -0.5f * width;
    grid.x1 = 0.5f * width;
    grid.z0 = 0.0f;
    grid.z1 = length;
    grid.cellsX = 1;
    grid.cellsZ = segments;
    grid.borderMinX = grid.borderMaxX = wall;
    return AddGrid(writer, grid);
}

bool CAdjMapGenerator::SlopedQuad(CAdjMapWriter& writer, float halfSize, float slopeX, float slopeZ) {
    SGrid grid;
    grid.x0 = grid.z0 = -halfSize;
    grid.x1 = grid.z1 = halfSize;
    // With the default arguments the height runs from -5 at z = -10 to 5 at z = 10.
    grid.slopeX = slopeX;
    grid.slopeZ = slopeZ;
    return AddGrid(writer, grid);
}

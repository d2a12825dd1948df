// Writes track adjacency maps ("ADJ_DATA", docs/formats/adjmap.md) from triangles in world
// space: it orients each triangle so that its normal points up, computes the planes,
// finds the neighbours across shared edges (corners that are equal), packs the edge,
// material and terrain fields, and gathers the names into the string table and the name
// pairs. Behind tools/adjwrite, the shape generator, the tests and the fuzz seeds.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "CollisionLib/AdjMapFile.h"
#include "Core/GVector3.h"

class CAdjMapWriter {
public:
    struct STriangle {
        NOX::GVector3 corners[3];
        std::string material = "TARMAC";  // at most 63 characters
        std::string terrain = "TARMAC";
        // The names of the edges corner e -> corner (e + 1) mod 3 where they turn out to be
        // borders (no other triangle shares them); an empty name gives the border name
        // index 0. Ignored on shared edges.
        std::string borders[3];
        unsigned char shade[3] = {31, 31, 31};  // 0 to 31
        bool surfaceFlag = false;                // read only in maps of kind 21
    };

    explicit CAdjMapWriter(uint8_t kind = AdjMapFile::kKindPlain) : m_kind(kind) {}

    // False, adding nothing, for a triangle without area in the ground plane, a corner
    // that is not finite, a material name longer than 63 characters, a name holding a
    // zero, or a shade level above 31.
    bool AddTriangle(const STriangle& triangle);

    // The file. Empty, with GetError() saying why, when there is no triangle, more than
    // 0xFEFF triangles (neighbours are 16-bit), more than 8192 materials, 1024 strings or
    // 257 border names, a string table past 64 KB, or an edge that runs the same way in
    // two triangles (overlapping or folded triangles).
    std::vector<uint8_t> Build() const;
    // Build() written to a host file; false when it is empty or cannot be written.
    bool WriteTo(const std::string& path) const;

    size_t GetCount() const { return m_triangles.size(); }
    const std::string& GetError() const { return m_error; }

private:
    uint8_t m_kind;
    std::vector<STriangle> m_triangles;  // oriented: normal up
    mutable std::string m_error;
};

/*
 * Collects triangles and turns them into the bytes of an adjacency map. AddTriangle checks and
 * orients each one, and Build relies on that: with all triangles turning the same way, two
 * neighbours run along their shared edge in opposite directions, which is how they are matched.
 * Build then gathers names into indices, packs the flags and lays out header, triangle records,
 * string table and name pairs in that order. WriteTo saves the result of Build.
 */
#include "CollisionLib/CAdjMapWriter.h"

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>

#include "Platform/Host/ByteOrder.h"

using namespace AdjMapFile;

namespace {

// A directed edge, start corner then end corner, so the same edge run backwards has a different
// key.
typedef std::array<uint32_t, 6> EdgeKey;

// Bit patterns make the match exact and give the map a strict order; corners that differ in the
// last bit do not join.
uint32_t Bits(float f) {
    if (f == 0.0f) f = 0.0f;  // -0 and +0 are one corner
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

EdgeKey Key(const NOX::GVector3& a, const NOX::GVector3& b) {
    return EdgeKey{Bits(a.x), Bits(a.y), Bits(a.z), Bits(b.x), Bits(b.y), Bits(b.z)};
}

// Twice the signed area in the ground plane: negative when the corners turn the way the
// map wants them (inside on the right of each edge, normal up).
double GroundCross(const CAdjMapWriter::STriangle& t) {
    const double ax = double(t.corners[1].x) - t.corners[0].x, az = double(t.corners[1].z) - t.corners[0].z;
    const double bx = double(t.corners[2].x) - t.corners[0].x, bz = double(t.corners[2].z) - t.corners[0].z;
    // For (x, z) corners (0, 0), (1, 0), (1, 1) this is 1 * 1 - 0 * 1 = 1, so AddTriangle reverses
    // that triangle.
    return ax * bz - az * bx;
}

// Index of a name in a list, appended when new.
size_t Intern(std::vector<std::string>& names, const std::string& name) {
    // Indices follow first appearance, so the order of the calls in Build decides what each name's
    // index is.
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return i;
    }
    names.push_back(name);
    return names.size() - 1;
}

bool HasZero(const std::string& s) { return s.find('\0') != std::string::npos; }

}  // namespace

bool CAdjMapWriter::AddTriangle(const STriangle& triangle) {
    STriangle t = triangle;
    for (const NOX::GVector3& c : t.corners) {
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) return false;
    }
    // A material must leave room for a zero in its 64-byte field. Terrain and border names have no
    // such field; Build limits them through the size of the table.
    if (t.material.size() >= kNameSize || HasZero(t.material) || HasZero(t.terrain)) return false;
    for (const std::string& name : t.borders) {
        if (HasZero(name)) return false;
    }
    for (unsigned char level : t.shade) {
        // A larger level would spill into the bits of the next one when the shade word is packed.
        if (level > kShadeLevelMax) return false;
    }
    const double cross = GroundCross(t);
    // This refuses vertical triangles as well as degenerate ones. It also keeps the normal's
    // length in Build above zero, as the normal's y before scaling is this value negated.
    if (cross == 0.0) return false;
    if (cross > 0.0) {
        // Reversed: corners 1 and 2 swap, and with them the edges' names (edge 0 was
        // 2 -> 0 reversed, edge 2 was 0 -> 1 reversed).
        std::swap(t.corners[1], t.corners[2]);
        std::swap(t.borders[0], t.borders[2]);
    }
    m_triangles.push_back(t);
    return true;
}

std::vector<uint8_t> CAdjMapWriter::Build() const {
    m_error.clear();
    const size_t count = m_triangles.size();
    // Values from kBorder up mean borders, so the highest triangle index allowed is 65278, one
    // below it.
    if (count == 0 || count > kBorder) {
        m_error = "a map holds 1 to 65279 triangles";
        return {};
    }

    // Neighbours: each directed edge once; the triangle holding its reverse is across it.
    std::map<EdgeKey, std::pair<int, int>> edges;
    for (size_t i = 0; i < count; ++i) {
        for (int e = 0; e < 3; ++e) {
            const STriangle& t = m_triangles[i];
            // The emplace fails when the key is already there, that is, when a second triangle
            // runs along the edge in the same direction.
            if (!edges.emplace(Key(t.corners[e], t.corners[(e + 1) % 3]), std::make_pair(int(i), e)).second) {
                m_error = "an edge runs the same way in two triangles (triangle " + std::to_string(i) + ")";
                return {};
            }
        }
    }
    std::vector<std::array<int, 3>> neighbour(count), neighbourEdge(count), borderName(count);
    std::vector<std::string> strings;
    for (size_t i = 0; i < count; ++i) {
        const STriangle& t = m_triangles[i];
        for (int e = 0; e < 3; ++e) {
            // The corners are looked up in reverse order; finding nothing makes the edge a border,
            // marked by -1.
            const auto it = edges.find(Key(t.corners[(e + 1) % 3], t.corners[e]));
            neighbour[i][e] = it == edges.end() ? -1 : it->second.first;
            neighbourEdge[i][e] = it == edges.end() ? 0 : it->second.second;
            // Border names come first in the table: a border's 8-bit name index must reach them.
            borderName[i][e] = it == edges.end() && !t.borders[e].empty() ? int(Intern(strings, t.borders[e])) : 0;
        }
    }
    // A border is stored as kBorder plus its name index, and 0xFEFF + 256 = 0xFFFF is the last
    // 16-bit value, so indices 0 to 256 fit. This must be checked before terrain names join the
    // same list.
    if (strings.size() > kMaxBorderName + 1) {
        m_error = "more than 257 border names";
        return {};
    }
    std::vector<std::string> materials;
    std::vector<uint32_t> flags(count);
    for (size_t i = 0; i < count; ++i) {
        const size_t material = Intern(materials, m_triangles[i].material);
        const size_t terrain = Intern(strings, m_triangles[i].terrain);
        if (material > kMaterialMask || terrain > kTerrainMask) {
            m_error = "more than 8192 materials or 1024 strings";
            return {};
        }
        // Material 1 and terrain 2 give 64 + 1048576. If the neighbour across edge 2 knows that
        // edge as its edge 1, the loop below adds 1 << 4 = 16.
        flags[i] = uint32_t(material) << kMaterialShift | uint32_t(terrain) << kTerrainShift;
        for (int e = 0; e < 3; ++e) flags[i] |= uint32_t(neighbourEdge[i][e]) << (kEdgeBits * e);
    }

    std::vector<uint8_t> table(2 + 2 * (strings.size() + 1));
    Host::StoreLE16(table.data(), uint16_t(strings.size()));
    // The loop runs once past the last string to store the end offset. For "WALL" and "TARMAC" the
    // count and offsets take 8 bytes, and the offsets are 8, 12 and 18.
    for (size_t s = 0; s <= strings.size(); ++s) {
        if (table.size() > 0xFFFF) {
            m_error = "the string table passes 64 KB";
            return {};
        }
        // The data pointer is fetched anew on each pass because the insert below may move the
        // buffer.
        Host::StoreLE16(table.data() + 2 + 2 * s, uint16_t(table.size()));
        if (s < strings.size()) table.insert(table.end(), strings[s].begin(), strings[s].end());
    }

    // The vector starts zeroed, so header bytes that no store touches stay 0.
    std::vector<uint8_t> out(kHeaderSize + count * kTriangleSize);
    std::memcpy(out.data(), kMagic, sizeof kMagic);
    out[kOffVersion] = kVersion;
    out[kOffKind] = m_kind;
    Host::StoreLE32(out.data() + kOffCountA, kMinCountA);
    Host::StoreLE32(out.data() + kOffTriangleCount, uint32_t(count));
    Host::StoreLE32(out.data() + kOffStringTableSize, uint32_t(table.size()));
    Host::StoreLE32(out.data() + kOffNamePairCount, uint32_t(materials.size()));
    for (size_t i = 0; i < count; ++i) {
        const STriangle& t = m_triangles[i];
        uint8_t* p = out.data() + kHeaderSize + i * kTriangleSize;
        for (int e = 0; e < 3; ++e) {
            const int value = neighbour[i][e] >= 0 ? neighbour[i][e] : kBorder + borderName[i][e];
            Host::StoreLE16(p + kOffNeighbours + 2 * e, uint16_t(value));
        }
        // The plane from the corners, in double so that neighbours agree on shared corners.
        const double ax = double(t.corners[1].x) - t.corners[0].x, ay = double(t.corners[1].y) - t.corners[0].y,
                     az = double(t.corners[1].z) - t.corners[0].z;
        const double bx = double(t.corners[2].x) - t.corners[0].x, by = double(t.corners[2].y) - t.corners[0].y,
                     bz = double(t.corners[2].z) - t.corners[0].z;
        // The cross product of the two edges from corner 0; the orientation set by AddTriangle
        // makes ny positive.
        double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
        const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
        nx /= length;
        ny /= length;
        nz /= length;
        // Chosen so that normal * point + d = 0 on the plane: a flat triangle at height 3 has
        // normal (0, 1, 0) and d = -3.
        const double d = -(nx * t.corners[0].x + ny * t.corners[0].y + nz * t.corners[0].z);
        Host::StoreLEFloat(p + kOffNormal, float(nx));
        Host::StoreLEFloat(p + kOffNormal + 4, float(ny));
        Host::StoreLEFloat(p + kOffNormal + 8, float(nz));
        Host::StoreLEFloat(p + kOffPlaneD, float(d));
        Host::StoreLE32(p + kOffFlags, flags[i]);
        // Only x and z are stored; a corner's height follows from the plane, as ny is not zero.
        for (int c = 0; c < 3; ++c) {
            Host::StoreLEFloat(p + kOffCorners + 8 * c, t.corners[c].x);
            Host::StoreLEFloat(p + kOffCorners + 8 * c + 4, t.corners[c].z);
        }
        // Three full levels give 31 + 992 + 31744 = 0x7FFF, leaving bit 15 for the surface flag.
        uint16_t shade = uint16_t(t.shade[0] | t.shade[1] << kShadeLevelBits | t.shade[2] << (2 * kShadeLevelBits));
        if (t.surfaceFlag) shade |= kSurfaceFlagBit;
        Host::StoreLE16(p + kOffShade, shade);
    }
    out.insert(out.end(), table.begin(), table.end());
    // Name pairs: the writer repeats the material name in the first field, which the game
    // does not read.
    for (const std::string& material : materials) {
        // Zeroed first, so each name is padded and terminated within its field.
        uint8_t pair[kNamePairSize] = {};
        std::memcpy(pair, material.data(), material.size());
        std::memcpy(pair + kNameSize, material.data(), material.size());
        out.insert(out.end(), pair, pair + kNamePairSize);
    }
    return out;
}

bool CAdjMapWriter::WriteTo(const std::string& path) const {
    const std::vector<uint8_t> bytes = Build();
    // Leaving before the file is opened keeps an existing file intact when Build fails.
    if (bytes.empty()) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open or write leaves the stream in a failed state, so this one test covers them and
    // the flush.
    return bool(file.flush());
}

// Layout constants of the track adjacency-map file ("ADJ_DATA", little-endian), shared by
// the loader (CQW_AdjMap) and the writer (CAdjMapWriter). See docs/formats/adjmap.md.
#pragma once
#include <cstdint>

namespace AdjMapFile {

constexpr char kMagic[8] = {'A', 'D', 'J', '_', 'D', 'A', 'T', 'A'};
constexpr uint8_t kVersion = 1;
// Map kinds: only kind 21 carries a surface flag in its shade words.
constexpr uint8_t kKindPlain = 20;
constexpr uint8_t kKindSurfaceFlag = 21;
// The header's first count must be at least this (the writer writes it).
constexpr uint32_t kMinCountA = 3;

constexpr uint32_t kHeaderSize = 28;
constexpr uint32_t kTriangleSize = 52;
constexpr uint32_t kNameSize = 64;
constexpr uint32_t kNamePairSize = 2 * kNameSize;

// Header field offsets.
constexpr uint32_t kOffVersion = 8;
constexpr uint32_t kOffKind = 9;
constexpr uint32_t kOffCountA = 12;
constexpr uint32_t kOffTriangleCount = 16;
constexpr uint32_t kOffStringTableSize = 20;
constexpr uint32_t kOffNamePairCount = 24;

// Triangle record field offsets.
constexpr uint32_t kOffNeighbours = 0;  // 3 x u16
constexpr uint32_t kOffNormal = 6;      // 3 x float
constexpr uint32_t kOffPlaneD = 18;     // float
constexpr uint32_t kOffFlags = 22;      // u32
constexpr uint32_t kOffCorners = 26;    // 3 x (x, z) floats
constexpr uint32_t kOffShade = 50;      // u16

// A neighbour value at or above kBorder marks a border; the value minus kBorder is the
// border's name index in the string table.
constexpr uint16_t kBorder = 0xFEFF;
constexpr uint32_t kMaxBorderName = 0xFFFFu - kBorder;

// Packed flag word of a triangle.
constexpr uint32_t kEdgeBits = 2;            // per edge: the same edge's index in the neighbour
constexpr uint32_t kMaterialShift = 6;       // 13 bits: name pair index
constexpr uint32_t kMaterialMask = 0x1FFF;
constexpr uint32_t kTerrainShift = 19;       // 10 bits: terrain name index (string table)
constexpr uint32_t kTerrainMask = 0x3FF;

// Shade word: three 5-bit levels (bits 0-4, 5-9, 10-14) and the surface flag (bit 15).
constexpr uint32_t kShadeLevelBits = 5;
constexpr uint32_t kShadeLevelMax = 31;
constexpr uint16_t kSurfaceFlagBit = 0x8000;

}  // namespace AdjMapFile

// Maps for the collision tests: written by the project's writer and shape generator,
// served from memory through the engine's file API, and damaged field by field where a
// test needs a fault.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CollisionLib/AdjMapFile.h"
#include "CollisionLib/CAdjMapGenerator.h"
#include "CollisionLib/CAdjMapWriter.h"
#include "CollisionLib/CQW_AdjMap.h"
#include "Platform/Host/ByteOrder.h"
#include "tests/Support/MemoryFileSystem.h"

namespace AdjMapTest {

inline std::string Bytes(const CAdjMapWriter& writer) {
    const std::vector<uint8_t> bytes = writer.Build();
    EXPECT_FALSE(bytes.empty()) << writer.GetError();
    return std::string(bytes.begin(), bytes.end());
}

inline CAdjMapWriter::STriangle Triangle(NOX::GVector3 a, NOX::GVector3 b, NOX::GVector3 c,
                                         const std::string& material = "TARMAC",
                                         const std::string& terrain = "TARMAC") {
    CAdjMapWriter::STriangle t;
    t.corners[0] = a;
    t.corners[1] = b;
    t.corners[2] = c;
    t.material = material;
    t.terrain = terrain;
    return t;
}

// A unit quad at height 0 from (0, 0) to (1, 1) in two triangles sharing the diagonal,
// with one named border edge; the other outer edges are unnamed borders.
inline std::string QuadMap() {
    CAdjMapWriter writer;
    CAdjMapWriter::STriangle first = Triangle({0, 0, 0}, {1, 0, 0}, {1, 0, 1});
    first.borders[0] = "FENCE";
    EXPECT_TRUE(writer.AddTriangle(first));
    EXPECT_TRUE(writer.AddTriangle(Triangle({0, 0, 0}, {1, 0, 1}, {0, 0, 1}, "GRASS", "GRASS")));
    return Bytes(writer);
}

inline std::string RoadMap(float width = 12.0f, float length = 100.0f, int segments = 10) {
    CAdjMapWriter writer;
    EXPECT_TRUE(CAdjMapGenerator::StraightRoad(writer, width, length, segments));
    return Bytes(writer);
}

inline std::string PlainMap(const std::string& material = "TARMAC") {
    CAdjMapWriter writer;
    EXPECT_TRUE(CAdjMapGenerator::FlatPlain(writer, 2000.0f, 2, material));
    return Bytes(writer);
}

// Byte offset of a triangle record, or of one of its fields.
inline size_t TriangleAt(int index, uint32_t field = 0) {
    return AdjMapFile::kHeaderSize + size_t(index) * AdjMapFile::kTriangleSize + field;
}
inline size_t StringTableAt(const std::string& bytes) {
    return TriangleAt(int(Host::LoadLE32(bytes.data() + AdjMapFile::kOffTriangleCount)));
}

inline void Put16(std::string& bytes, size_t at, uint16_t value) { Host::StoreLE16(&bytes[at], value); }
inline void Put32(std::string& bytes, size_t at, uint32_t value) { Host::StoreLE32(&bytes[at], value); }
inline uint16_t Get16(const std::string& bytes, size_t at) { return Host::LoadLE16(bytes.data() + at); }
inline uint32_t Get32(const std::string& bytes, size_t at) { return Host::LoadLE32(bytes.data() + at); }

// A map loaded from bytes through an in-memory file system.
class MapTest : public ::testing::Test {
protected:
    TestSupport::MemoryFileSystem fs;
    CQW_AdjMap map;

    int LoadBytes(const std::string& bytes, const char* name = "host:track.adj") {
        fs.Put(name, bytes);
        return map.Load(name);
    }
    void Load(const std::string& bytes) { ASSERT_EQ(0, LoadBytes(bytes)); }
};

}  // namespace AdjMapTest

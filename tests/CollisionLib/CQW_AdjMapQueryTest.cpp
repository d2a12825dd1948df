// Queries on adjacency maps: segments against the surface and the borders (walking from a
// remembered triangle, over the whole map, or cut), the walker's moves, and track widths.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CollisionLib/AdjStringTable.h"
#include "CollisionLib/CQW_AdjColliInfo.h"
#include "CollisionLib/CQW_ColliInfo.h"
#include "tests/CollisionLib/AdjMapTestMaps.h"

using namespace AdjMapTest;
using NOX::GVector3;

namespace {

// A 20 x 20 quad rising by 0.5 per unit of z (y = 0.5 z): triangle 0 ("DIRT") below the
// diagonal z = x, triangle 1 ("GRASS", shade levels 31, 0, 15) above it, the side x = -10
// a border named "FENCE". Strings: FENCE 0, DIRT 1, GRASS 2.
std::string SlopedMap() {
    CAdjMapWriter writer;
    CAdjMapWriter::STriangle low = Triangle({-10, -5, -10}, {10, -5, -10}, {10, 5, 10}, "DIRT", "DIRT");
    CAdjMapWriter::STriangle high = Triangle({-10, -5, -10}, {10, 5, 10}, {-10, 5, 10}, "GRASS", "GRASS");
    high.borders[2] = "FENCE";
    high.shade[0] = 31;
    high.shade[1] = 0;
    high.shade[2] = 15;
    EXPECT_TRUE(writer.AddTriangle(low));
    EXPECT_TRUE(writer.AddTriangle(high));
    return Bytes(writer);
}

// A tarmac road x from -6 to 6, z from 0 to 100 in ten segments, sides "WALL", the start
// (z = 0) "START", the far end unnamed; with shoulders, grass 14 wide on both sides
// instead of the walls.
std::string Road(bool shoulders) {
    CAdjMapWriter writer;
    CAdjMapGenerator::SGrid road;
    road.x0 = -6.0f;
    road.x1 = 6.0f;
    road.z0 = 0.0f;
    road.z1 = 100.0f;
    road.cellsZ = 10;
    road.borderMinZ = "START";
    if (!shoulders) road.borderMinX = road.borderMaxX = "WALL";
    EXPECT_TRUE(CAdjMapGenerator::AddGrid(writer, road));
    if (shoulders) {
        CAdjMapGenerator::SGrid grass = road;
        grass.material = grass.terrain = "GRASS";
        grass.x0 = -20.0f;
        grass.x1 = -6.0f;
        EXPECT_TRUE(CAdjMapGenerator::AddGrid(writer, grass));
        grass.x0 = 6.0f;
        grass.x1 = 20.0f;
        EXPECT_TRUE(CAdjMapGenerator::AddGrid(writer, grass));
    }
    return Bytes(writer);
}

CQW_ColliInfo Segment(GVector3 start, GVector3 end, CQW_AdjColliInfo* info = nullptr) {
    CQW_ColliInfo ci;
    ci.m_vStart = start;
    ci.m_vEnd = end;
    ci.m_pAdjInfo = info;
    return ci;
}

int StringIndex(const CQW_AdjMap& map, const char* name) {
    for (int i = 0; i < map.GetNumStrings(); ++i) {
        char out[64];
        int length = 0;
        GetStringFromBuf(map.GetStringTable(), i, out, sizeof out, length);
        if (std::string(out) == name) return i;
    }
    ADD_FAILURE() << name << " is not in the table";
    return -1;
}

void ExpectNear(const GVector3& expected, const GVector3& actual, float tolerance = 1e-5f) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

}  // namespace

TEST_F(MapTest, SegmentThroughASlopedTriangleHitsItsPlane) {
    Load(SlopedMap());
    const GVector3 normal = GVector3(0.0f, 1.0f, -0.5f) * (1.0f / std::sqrt(1.25f));
    ExpectNear(normal, map.GetTriangle(1).m_vNormal);

    // Over the whole map.
    CQW_ColliInfo ci = Segment({-5, 10, 5}, {-5, -10, 5});
    int triangle = -1;
    ASSERT_EQ(1, map.SegmentCollision(&ci, 0.0f, 0.0f, &triangle));
    EXPECT_EQ(1, triangle);
    EXPECT_EQ(1, ci.m_ucHit);
    ExpectNear({-5.0f, 2.5f, 5.0f}, ci.m_vHitPoint);
    EXPECT_EQ(map.GetTriangle(1).m_vNormal, ci.m_vHitNormal);
    EXPECT_NEAR(0.375f, ci.m_fHitParam, 1e-6f);
    EXPECT_EQ(2, ci.m_iTerrain);

    // Walking from the other triangle: the walk crosses the diagonal and the end lies
    // 12.5 below the surface.
    CQW_AdjColliInfo info;
    info.m_iTriangle = 0;
    ci = Segment({5, 10, -5}, {-5, -10, 5}, &info);
    ASSERT_EQ(1, map.SegmentCollision(&ci, 0.0f, 0.0f, nullptr));
    ExpectNear({-5.0f, 2.5f, 5.0f}, ci.m_vHitPoint);
    EXPECT_EQ(map.GetTriangle(1).m_vNormal, ci.m_vHitNormal);
    EXPECT_EQ(2, ci.m_iTerrain);
    EXPECT_EQ(1, info.m_iTriangle);
    EXPECT_EQ(CQW_AdjColliInfo::kFlagSurface, info.m_iFlags);
    EXPECT_NEAR(12.5f, info.m_fDepth, 1e-5f);
    EXPECT_EQ(-1, info.m_iBorderEdge);
    ExpectNear(map.GetTriangle(1).GetCentre3(), info.GetTriangleCentre());
    EXPECT_EQ(-1, info.m_iSurfaceFlag);

    // With the wheels' callback the walk stops where the segment pierces the plane.
    info.m_pMoveCallback = &CQW_AdjMapFollower::MoveCallback;
    ci = Segment({-6, 8.5f, 4}, {-4, -3.5f, 6}, &info);
    ASSERT_EQ(1, map.SegmentCollision(&ci, 0.0f, 0.0f, nullptr));
    ExpectNear({-5.0f, 2.5f, 5.0f}, ci.m_vHitPoint);
    EXPECT_NEAR(0.000001f, info.m_fDepth, 1e-9f);
    EXPECT_EQ(2, ci.m_iTerrain);

    // Above the surface all the way: no hit, but the walk is remembered.
    info.m_pMoveCallback = nullptr;
    ci = Segment({-5, 10, 5}, {5, 8, -6}, &info);
    EXPECT_EQ(0, map.SegmentCollision(&ci, 0.0f, 0.0f, nullptr));
    EXPECT_EQ(0, ci.m_ucHit);
    EXPECT_EQ(0, info.m_iTriangle);
    EXPECT_EQ(0, info.m_iFlags);
    EXPECT_NEAR(-3.0f - 8.0f, info.m_fDepth, 1e-5f);
}

TEST_F(MapTest, ShadeLevelsBecomeGreyColours) {
    Load(SlopedMap());
    CQW_AdjColliInfo info;
    info.m_iTriangle = 1;
    CQW_ColliInfo ci = Segment({-5, 10, 5}, {-5, -10, 5}, &info);
    ASSERT_EQ(1, map.SegmentCollision(&ci, 0.0f, 0.0f, nullptr));
    EXPECT_EQ(NOX::GColor(255, 255, 255, 255), ci.m_aShade[0]);
    EXPECT_EQ(NOX::GColor(0, 0, 0, 255), ci.m_aShade[1]);
    EXPECT_EQ(NOX::GColor(123, 123, 123, 255), ci.m_aShade[2]);
}

TEST_F(MapTest, APointOnASharedEdgeIsInBothTrianglesAndTheSearchKeepsTheHigher) {
    Load(QuadMap());
    EXPECT_TRUE(map.GetTriangle(0).IsInside(0.5f, 0.5f));
    EXPECT_TRUE(map.GetTriangle(1).IsInside(0.5f, 0.5f));
    EXPECT_EQ(1, map.FindTriangle(0.5f, 0.5f));
    // Corners and outer edges count too; a point just outside does not.
    EXPECT_EQ(1, map.FindTriangle(0.0f, 0.0f));
    EXPECT_EQ(0, map.FindTriangle(1.0f, 0.25f));
    EXPECT_EQ(-1, map.FindTriangle(1.0001f, 0.25f));
}

TEST_F(MapTest, AMoveAcrossABorderStopsInsideWithTheBordersName) {
    Load(Road(false));
    const int wall = StringIndex(map, "WALL");
    const int start = StringIndex(map, "START");
    EXPECT_NE(0, start);
    struct Case {
        const char* what;
        GVector3 from, to;
        GVector3 crossing;  // where the move meets the border
        int name;
        GVector3 normal;
    };
    const Case cases[] = {
        {"side wall", {0, 0, 45}, {10, 0, 47}, {6, 0, 46.2f}, wall, {-1, 0, 0}},
        {"named start", {1, 0, 5}, {3, 0, -5}, {2, 0, 0}, start, {0, 0, 1}},
        // Neighbour value 0xFEFF: name index 0.
        {"unnamed far end, across several triangles", {-2, 0, 15}, {-2, 0, 120}, {-2, 0, 100}, 0, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        CQW_AdjMapFollower follower;
        follower.Init(&map, map.FindTriangle(c.from.x, c.from.z), c.from);
        int edge = -1;
        ASSERT_EQ(1, follower.Move(c.to, edge, nullptr)) << c.what;
        const CQW_StcTriangle& last = map.GetTriangle(follower.GetTriangle());
        ASSERT_TRUE(last.IsBorder(edge)) << c.what;
        EXPECT_EQ(c.name, follower.GetBorderName()) << c.what;
        EXPECT_EQ(c.name, last.GetBorderName(edge)) << c.what;
        // 0.004 from the crossing towards the centroid of the last triangle.
        const NOX::GVector2 centre = last.GetCentre();
        GVector3 toCentre(centre.x - c.crossing.x, 0.0f, centre.y - c.crossing.z);
        toCentre *= 0.004f / toCentre.Length();
        ExpectNear(c.crossing + toCentre, follower.GetPosition(), 2e-5f);
        EXPECT_TRUE(last.IsInside(follower.GetPosition().x, follower.GetPosition().z)) << c.what;
        EXPECT_EQ(CQW_AdjMapFollower::kFlagBorder, follower.GetFlags() & CQW_AdjMapFollower::kFlagBorder);
        ExpectNear(c.normal, follower.GetBorderNormal());
        EXPECT_FLOAT_EQ(0.0f, follower.GetHeightDiff()) << c.what;
    }
    // The unnamed end's neighbour value is 0xFEFF itself.
    const CQW_StcTriangle& end = map.GetTriangle(map.FindTriangle(-2.0f, 99.0f));
    bool found = false;
    for (int e = 0; e < 3; ++e) found = found || end.m_aNeighbours[e] == AdjMapFile::kBorder;
    EXPECT_TRUE(found);
}

TEST_F(MapTest, AMoveThatStaysInsideEndsOnTheTargetAtTheSurface) {
    Load(Road(false));
    CQW_AdjMapFollower follower;
    follower.Init(&map, map.FindTriangle(0.0f, 5.0f), GVector3(0, 0, 5));
    int edge = -1;
    EXPECT_EQ(0, follower.Move(GVector3(-5.0f, 2.0f, 95.0f), edge, nullptr));
    EXPECT_EQ(-1, edge);
    EXPECT_EQ(map.FindTriangle(-5.0f, 95.0f), follower.GetTriangle());
    ExpectNear({-5.0f, 0.0f, 95.0f}, follower.GetPosition());
    EXPECT_FLOAT_EQ(-2.0f, follower.GetHeightDiff());
    EXPECT_EQ(-1, follower.GetBorderName());
    EXPECT_EQ(0, follower.GetFlags());
}

TEST_F(MapTest, MoveOnMaterialsStopsBeforeARefusedMaterial) {
    Load(Road(true));
    CQW_AdjMapFollower follower;
    follower.Init(&map, map.FindTriangle(0.0f, 45.0f), GVector3(0, 0, 45));
    int edge = -1;
    ASSERT_EQ(1, follower.MoveOnMaterials(GVector3(10, 0, 47), edge, nullptr));
    const CQW_StcTriangle& last = map.GetTriangle(follower.GetTriangle());
    EXPECT_STREQ("TARMAC", map.GetMaterialName(last.GetMaterial()));
    EXPECT_FALSE(last.IsBorder(edge));
    const NOX::GVector2 centre = last.GetCentre();
    GVector3 toCentre(centre.x - 6.0f, 0.0f, centre.y - 46.2f);
    toCentre *= 0.001f / toCentre.Length();
    ExpectNear(GVector3(6.0f, 0.0f, 46.2f) + toCentre, follower.GetPosition(), 2e-5f);
    EXPECT_EQ(-1, follower.GetBorderName());
    EXPECT_EQ(CQW_AdjMapFollower::kFlagBorder, follower.GetFlags());

    // A test that lets every triangle in walks on across the grass to the outer edge,
    // which is a border (kept 0.001 inside as well).
    follower.Init(&map, map.FindTriangle(0.0f, 45.0f), GVector3(0, 0, 45));
    ASSERT_EQ(1, follower.MoveOnMaterials(GVector3(30, 0, 45), edge, [](int, const CQW_AdjMap*) { return true; }));
    EXPECT_NEAR(20.0f, follower.GetPosition().x, 0.0011f);
    EXPECT_STREQ("GRASS", map.GetMaterialName(map.GetTriangle(follower.GetTriangle()).GetMaterial()));
}

TEST_F(MapTest, TrackMaterialNamesTheRoadSurfacesExactly) {
    CAdjMapWriter writer;
    const char* names[] = {"TARMAC", "CORDOLO", "TARMAC1", "TARMAC2", "WET", "TUNNEL", "tarmac", "GRASS", "TARMAC3"};
    float x = 0.0f;
    for (const char* name : names) {
        ASSERT_TRUE(writer.AddTriangle(Triangle({x, 0, 0}, {x, 0, 1}, {x + 1, 0, 0}, name, name)));
        x += 2.0f;
    }
    Load(Bytes(writer));
    for (int i = 0; i < 9; ++i) EXPECT_EQ(i < 6, CQW_AdjMapFollower::TrackMaterial(i, &map)) << names[i];
}

TEST_F(MapTest, AWalkingQueryWithoutATriangleAsksTheWholeMap) {
    Load(SlopedMap());
    CQW_AdjColliInfo info;  // names no triangle, as after construction
    CQW_ColliInfo ci = Segment({-5, 10, 5}, {-5, -10, 5}, &info);
    ASSERT_EQ(1, map.SegmentCollision(&ci, 0.0f, 0.0f, nullptr));
    ExpectNear({-5.0f, 2.5f, 5.0f}, ci.m_vHitPoint);
    EXPECT_EQ(2, ci.m_iTerrain);
    EXPECT_EQ(NOX::GColor(123, 123, 123, 255), ci.m_aShade[2]);
    EXPECT_EQ(1, info.m_iTriangle);
    EXPECT_EQ(CQW_AdjColliInfo::kFlagSurface, info.m_iFlags);
    EXPECT_NEAR(12.5f, info.m_fDepth, 1e-5f);
    ExpectNear(map.GetTriangle(1).GetCentre3(), info.GetTriangleCentre());

    // Nothing below: nothing hit and nothing remembered.
    CQW_AdjColliInfo lost;
    ci = Segment({50, 10, 5}, {50, -10, 5}, &lost);
    EXPECT_EQ(0, map.SegmentCollision(&ci, 0.0f, 0.0f, nullptr));
    EXPECT_EQ(-1, lost.m_iTriangle);
    // A triangle index from a larger map is treated the same way.
    lost.m_iTriangle = 7;
    ci = Segment({-5, 10, 5}, {-5, -10, 5}, &lost);
    EXPECT_EQ(1, map.SegmentCollision(&ci, 0.0f, 0.0f, nullptr));
    EXPECT_EQ(1, lost.m_iTriangle);
}

TEST_F(MapTest, AWalkingQueryAcrossABorderReportsTheWall) {
    Load(Road(false));
    CQW_AdjColliInfo info;
    info.m_iTriangle = map.FindTriangle(0.0f, 45.0f);
    CQW_ColliInfo ci = Segment({0, 1, 45}, {10, -1, 47}, &info);
    ASSERT_EQ(1, map.SegmentCollision(&ci, 0.0f, 0.0f, nullptr));
    EXPECT_TRUE(info.IsBorderCollision());
    EXPECT_FALSE(info.IsSurfaceCollision());
    EXPECT_GE(info.m_iBorderEdge, 0);
    ExpectNear({-1, 0, 0}, ci.m_vHitNormal);
    EXPECT_NEAR(6.0f, ci.m_vHitPoint.x, 0.005f);
    EXPECT_FLOAT_EQ(1.0f, info.m_fDepth);
    EXPECT_EQ(StringIndex(map, "WALL"), ci.m_iTerrain);

    // Across the start, named by a string after the first.
    const int start = StringIndex(map, "START");
    info.m_iTriangle = map.FindTriangle(1.0f, 5.0f);
    ci = Segment({1, 1, 5}, {3, -1, -5}, &info);
    ASSERT_EQ(1, map.SegmentCollision(&ci, 0.0f, 0.0f, nullptr));
    EXPECT_TRUE(info.IsBorderCollision());
    EXPECT_EQ(start, ci.m_iTerrain);
    const int triangle = info.m_iTriangle;
    const int edge = info.m_iBorderEdge;
    ASSERT_EQ(AdjMapFile::kBorder + start, map.GetTriangle(triangle).m_aNeighbours[edge]);

    // A border name that the table does not hold reports string 0.
    std::string bytes = Road(false);
    Put16(bytes, TriangleAt(triangle, AdjMapFile::kOffNeighbours + 2 * edge), 0xFFF0);
    Load(bytes);
    info.m_iTriangle = triangle;
    ci = Segment({1, 1, 5}, {3, -1, -5}, &info);
    ASSERT_EQ(1, map.SegmentCollision(&ci, 0.0f, 0.0f, nullptr));
    EXPECT_TRUE(info.IsBorderCollision());
    EXPECT_EQ(0, ci.m_iTerrain);
}

TEST_F(MapTest, CutQueriesSearchTheWholeMapAndSetTheRememberedPosition) {
    Load(SlopedMap());
    CQW_AdjColliInfo info;
    info.m_pMoveCallback = &CQW_AdjMapFollower::MoveCallback;
    CQW_ColliInfo ci = Segment({-5, 1000, 5}, {-5, -1000, 5}, &info);
    int triangle = -1;
    ASSERT_EQ(1, map.SegmentCollision(&ci, 0.1f, 0.1f, &triangle));
    EXPECT_EQ(1, triangle);
    ExpectNear({-5.0f, 2.5f, 5.0f}, ci.m_vHitPoint, 1e-3f);
    EXPECT_EQ(GVector3(-5, 1000, 5), ci.m_vStart);
    EXPECT_EQ(GVector3(-5, -1000, 5), ci.m_vEnd);
    EXPECT_EQ(1, info.m_iTriangle);
    EXPECT_EQ(nullptr, info.m_pMoveCallback);
    EXPECT_EQ(CQW_AdjColliInfo::kFlagSurface, info.m_iFlags);
    EXPECT_EQ(-1, info.m_iBorderEdge);
    EXPECT_NEAR(1002.5f, info.m_fDepth, 1e-3f);
    ExpectNear(map.GetTriangle(1).GetCentre3(), info.GetTriangleCentre());

    // A miss forgets the triangle.
    ci = Segment({-50, 1000, 5}, {-50, -1000, 5}, &info);
    triangle = 5;
    EXPECT_EQ(0, map.SegmentCollision(&ci, 0.1f, 0.1f, &triangle));
    EXPECT_EQ(5, triangle);
    EXPECT_EQ(0, ci.m_ucHit);
    EXPECT_EQ(-1, info.m_iTriangle);
    EXPECT_EQ(0, info.m_iFlags);
    EXPECT_EQ(GVector3(0, 0, 0), info.GetTriangleCentre());
    EXPECT_EQ(-1, info.m_iSurfaceFlag);

    // A cut that takes the crossing away misses; so does a segment too short to cut.
    ci = Segment({-5, 3, 5}, {-5, 2, 5});
    EXPECT_EQ(0, map.SegmentCollision(&ci, 0.6f, 0.0f, nullptr));
    ci = Segment({-5, 2.5005f, 5}, {-5, 2.4999f, 5});
    EXPECT_EQ(0, map.SegmentCollision(&ci, 0.0001f, 0.0f, nullptr));
    EXPECT_EQ(1, map.SegmentCollision(&ci, 0.0f, 0.0f, nullptr));
}

TEST_F(MapTest, AWalkThatGoesRoundInCirclesEndsOnACentroid) {
    // Two triangles with the same corners, each naming the other across its long edge
    // with an edge index that lets the walk in: a walk towards a point outside both would
    // hop between them for ever.
    CAdjMapWriter writer;
    ASSERT_TRUE(writer.AddTriangle(Triangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0})));
    ASSERT_TRUE(writer.AddTriangle(Triangle({10, 0, 0}, {10, 0, 1}, {11, 0, 0})));
    std::string bytes = Bytes(writer);
    bytes.replace(TriangleAt(1), AdjMapFile::kTriangleSize, bytes.substr(TriangleAt(0), AdjMapFile::kTriangleSize));
    for (int i = 0; i < 2; ++i) {
        Put16(bytes, TriangleAt(i, AdjMapFile::kOffNeighbours + 2), uint16_t(1 - i));
        Put32(bytes, TriangleAt(i, AdjMapFile::kOffFlags), Get32(bytes, TriangleAt(i, AdjMapFile::kOffFlags)) & ~0xCu);
    }
    Load(bytes);

    CQW_AdjMapFollower follower;
    follower.Init(&map, 0, GVector3(0.25f, 0.0f, 0.25f));
    int edge = -1;
    EXPECT_EQ(0, follower.Move(GVector3(2, 0, 2), edge, nullptr));
    ExpectNear(map.GetTriangle(follower.GetTriangle()).GetCentre3(), follower.GetPosition());
    EXPECT_EQ(-1, edge);
    EXPECT_EQ(0, follower.GetFlags());
}

TEST_F(MapTest, TrackWidthOnAPlainIsAThousandBothWays) {
    Load(PlainMap());
    float along = 0.0f, against = 0.0f;
    int triangle = -1;
    map.GetTrackWidth(GVector3(3, 0, 4), GVector3(0.6f, 0.0f, 0.8f), along, against, triangle, nullptr, nullptr,
                      nullptr);
    EXPECT_EQ(1000.0f, along);
    EXPECT_EQ(1000.0f, against);
    EXPECT_EQ(map.FindTriangle(3.0f, 4.0f), triangle);
}

TEST_F(MapTest, TrackWidthOnARoadReachesTheWallsOrTheGrass) {
    for (bool shoulders : {false, true}) {
        Load(Road(shoulders));
        float along = 0.0f, against = 0.0f;
        // Starting from a triangle far down the road: the walk finds the point's triangle.
        int triangle = map.FindTriangle(0.0f, 95.0f);
        GVector3 left(0, 0, 0), right(0, 0, 0);
        map.GetTrackWidth(GVector3(2, 0, 45), GVector3(1, 0, 0), along, against, triangle, nullptr, &right, &left);
        EXPECT_EQ(map.FindTriangle(2.0f, 45.0f), triangle);
        EXPECT_NEAR(4.0f, along, 0.0011f) << shoulders;
        EXPECT_NEAR(8.0f, against, 0.0011f) << shoulders;
        EXPECT_NEAR(6.0f, right.x, 0.0011f);
        EXPECT_NEAR(-6.0f, left.x, 0.0011f);
    }
}

TEST_F(MapTest, TrackWidthOutsideEveryTriangleIsOneAndNoTriangle) {
    Load(Road(false));
    float along = 0.0f, against = 0.0f;
    int triangle = 3;
    map.GetTrackWidth(GVector3(50, 0, 45), GVector3(1, 0, 0), along, against, triangle, nullptr, nullptr, nullptr);
    EXPECT_EQ(1.0f, along);
    EXPECT_EQ(1.0f, against);
    EXPECT_EQ(-1, triangle);

    // A map that never loaded has no triangle anywhere.
    CQW_AdjMap empty;
    triangle = 0;
    empty.GetTrackWidth(GVector3(0, 0, 0), GVector3(1, 0, 0), along, against, triangle, nullptr, nullptr, nullptr);
    EXPECT_EQ(-1, triangle);
    CQW_AdjColliInfo info;
    info.m_iTriangle = 0;
    CQW_ColliInfo ci = Segment({0, 1, 0}, {0, -1, 0}, &info);
    EXPECT_EQ(0, empty.SegmentCollision(&ci, 0.0f, 0.0f, nullptr));
}

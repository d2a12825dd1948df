// The collision manager's ids, slots and dispatch, and the sphere and box obstacles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CollisionLib/CQW_CollisionManager.h"
#include "CollisionLib/CQW_ColliInfo.h"
#include "tests/CollisionLib/AdjMapTestMaps.h"

using namespace AdjMapTest;
using NOX::GVector3;

namespace {

// Leaves the constructor's defaults in the remaining fields, so the query carries no remembered
// map position and a test that depends on m_ucHit has to set it itself.
CQW_ColliInfo Segment(GVector3 start, GVector3 end) {
    CQW_ColliInfo ci;
    ci.m_vStart = start;
    ci.m_vEnd = end;
    return ci;
}

// The tolerance applies per component, not to the distance between the points. Exact expectations
// in these tests use EXPECT_EQ on the vectors instead.
void ExpectNear(const GVector3& expected, const GVector3& actual, float tolerance = 1e-5f) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Arguments for AddBBoxObstacle: an axis-aligned box with half extents of 1, so it spans -1 to 1
// on the three axes until a test supplies another centre.
struct Boxes {
    NOX::GMatrix orientation{NOX::GMatrix::IdentityFlag};
    GVector3 centre{0, 0, 0};
    float half[3] = {1, 1, 1};
};

// A manager holding one unit box and the quad map.
class BoxAndQuad : public ::testing::Test {
protected:
    TestSupport::MemoryFileSystem fs;
    // Declared before the manager and therefore destroyed after it, so the orientation address
    // handed over in SetUp stays valid for the manager's whole life.
    Boxes b;
    CQW_CollisionManager manager;
    unsigned int box = 0, map = 0;

    void SetUp() override {
        // The file has to be in place before AddADJObstacle, which loads it during the call. A
        // fatal failure in SetUp keeps the test body from running with ids that name nothing.
        fs.Put("host:quad.adj", QuadMap());
        ASSERT_NE(nullptr, manager.AddBBoxObstacle(b.centre, &b.orientation, b.half, &box));
        ASSERT_NE(nullptr, manager.AddADJObstacle("host:quad.adj", &map));
    }
};

}  // namespace

// An id carries the obstacle kind in its upper 16 bits and the slot in the lower 16. Boxes are
// kind 1 and maps kind 3, so the third box is 65536 + 2 = 65538 and the first map is 3 * 65536 =
// 196608.
TEST(CollisionManager, IdsNameKindAndSlot) {
    TestSupport::MemoryFileSystem fs;
    fs.Put("host:road.adj", RoadMap());
    fs.Put("host:broken.adj", "ADJ_DATA");
    Boxes b;
    CQW_CollisionManager manager;
    unsigned int ids[3] = {};
    for (unsigned int& id : ids) ASSERT_NE(nullptr, manager.AddBBoxObstacle(b.centre, &b.orientation, b.half, &id));
    EXPECT_EQ(65536u, ids[0]);
    EXPECT_EQ(65537u, ids[1]);
    EXPECT_EQ(65538u, ids[2]);

    unsigned int id = 0;
    CQW_AdjMap* failed = manager.AddADJObstacle("host:broken.adj", &id);
    EXPECT_EQ(nullptr, failed);
    EXPECT_EQ(196608u, id);  // written all the same
    EXPECT_EQ(0, manager.GetNumADJObstacles());
    EXPECT_EQ(nullptr, manager.AddADJObstacle("host:missing.adj", &id));
    EXPECT_EQ(196608u, id);

    CQW_AdjMap* road = manager.AddADJObstacle("host:road.adj", &id);
    ASSERT_NE(nullptr, road);
    EXPECT_EQ(196608u, id);  // the failed loads left the slot free
    EXPECT_EQ(road, manager.GetADJObstacle(id));
    // The right kind but an empty slot: 196609 would be a second map. The next check is the
    // reverse, a box id whose slot 0 does hold a map, so the lookup must compare the kind as well
    // as the slot.
    EXPECT_EQ(nullptr, manager.GetADJObstacle(id + 1));
    EXPECT_EQ(nullptr, manager.GetADJObstacle(ids[0]));
    EXPECT_EQ(manager.GetBBoxObstacle(ids[2]), manager.GetBBoxObstacle(65538u));
    EXPECT_EQ(nullptr, manager.GetBBoxObstacle(65539u));
}

TEST(CollisionManager, ThirtyThreeBoxesOrMapsDoNotFit) {
    TestSupport::MemoryFileSystem fs;
    fs.Put("host:quad.adj", QuadMap());
    Boxes b;
    CQW_CollisionManager manager;
    unsigned int id = 0;
    // Boxes and maps are added in turn to show that the kinds have separate slots: 32 of one do
    // not use up room for the other.
    for (int i = 0; i < CQW_CollisionManager::kSlots; ++i) {
        ASSERT_NE(nullptr, manager.AddBBoxObstacle(b.centre, &b.orientation, b.half, &id));
        ASSERT_NE(nullptr, manager.AddADJObstacle("host:quad.adj", &id));
    }
    EXPECT_EQ(nullptr, manager.AddBBoxObstacle(b.centre, &b.orientation, b.half, &id));
    // A refused add still writes an id, with the slot one past the last: 65536 + 32 = 65568 for a
    // box, 196608 + 32 = 196640 for a map.
    EXPECT_EQ((1u << 16) + 32u, id);
    EXPECT_EQ(nullptr, manager.AddADJObstacle("host:quad.adj", &id));
    EXPECT_EQ((3u << 16) + 32u, id);
    EXPECT_EQ(32, manager.GetNumBBoxObstacles());
    EXPECT_EQ(32, manager.GetNumADJObstacles());
    // The ids of the refused ones name nothing.
    CQW_ColliInfo ci = Segment({0, 1, 0}, {0, -1, 0});
    // By now id holds the refused map's 196640, so slot 32 has to be rejected before it is used as
    // an index.
    EXPECT_EQ(0, manager.SegmentDetectAllCollisions(id, &ci, 0.0f, 0.0f, GVector3(0, 0, 0), nullptr, false));
    EXPECT_EQ(0, manager.GetNumOfTerrainType(id));
}

TEST_F(BoxAndQuad, QueriesGoToTheObstacleOfTheirKind) {
    // The map is tested without a remembered position: the whole map.
    CQW_ColliInfo ci = Segment({0.25f, 1.0f, 0.75f}, {0.25f, -1.0f, 0.75f});
    EXPECT_EQ(1, manager.SegmentDetectAllCollisions(map, &ci, 0.0f, 0.0f, GVector3(0, 0, 0), nullptr, false));
    ExpectNear({0.25f, 0.0f, 0.75f}, ci.m_vHitPoint);
    // The terrain is an index into the map's string table, where 2 is "GRASS", as the terrain name
    // test below shows.
    EXPECT_EQ(2, ci.m_iTerrain);
    // The box is moved to the centre it is given first.
    ci = Segment({10, 5, 0}, {10, -5, 0});
    // With its centre at the origin the box ends at x = 1 and the segment at x = 10 passes it.
    // Centred on x = 10 it spans 9 to 11, and the segment comes down onto its top at y = 1.
    EXPECT_EQ(0, manager.SegmentDetectAllCollisions(box, &ci, 0.0f, 0.0f, GVector3(0, 0, 0), nullptr, false));
    EXPECT_EQ(1, manager.SegmentDetectAllCollisions(box, &ci, 0.0f, 0.0f, GVector3(10, 0, 0), nullptr, false));
    ExpectNear({10, 1, 0}, ci.m_vHitPoint);
    ExpectNear({0, 1, 0}, ci.m_vHitNormal);
    // This value is not the kind from the id: a box has 1 in its id but reports 2 here.
    EXPECT_EQ(2, ci.m_iCollisionKind);
    // Kinds without obstacles answer nothing.
    for (unsigned int other : {0u, 2u << 16, 4u << 16}) {
        // The same segment and centre have just hit the box, so a 0 here comes from the kind in
        // the id and not from a geometric miss.
        EXPECT_EQ(0, manager.SegmentDetectAllCollisions(other, &ci, 0.0f, 0.0f, GVector3(10, 0, 0), nullptr, false));
    }
}

TEST_F(BoxAndQuad, TerrainNamesComeFromTheMapsTable) {
    EXPECT_EQ(3, manager.GetNumOfTerrainType(map));
    EXPECT_EQ(0, manager.GetNumOfTerrainType(box));
    // Kind 2 answers with one terrain, named "TARMAC" below, although no obstacle of that kind was
    // added.
    EXPECT_EQ(1, manager.GetNumOfTerrainType(2u << 16));
    EXPECT_EQ(0, manager.GetNumOfTerrainType(0));

    struct Case {
        unsigned int id;
        int index;
        const char* expected;
    };
    // Index -1 gives the fixed name "BORDER", and an index past the table's three strings gives an
    // empty name. A box id or an empty map slot leaves the caller's buffer untouched.
    const Case cases[] = {
        {map, 0, "FENCE"}, {map, 2, "GRASS"}, {map, -1, "BORDER"}, {map, 3, ""},
        {2u << 16, 0, "TARMAC"}, {box, 0, "unchanged"}, {(3u << 16) + 1, 0, "unchanged"},
    };
    for (const Case& c : cases) {
        // Filled afresh for every case, so that a buffer left alone can be told from one that
        // received an empty name.
        char out[32] = "unchanged";
        manager.GetTerrainTypeName(c.id, c.index, out, sizeof out);
        EXPECT_STREQ(c.expected, out) << c.id << " " << c.index;
    }
    // Room for three characters and the terminator: longer names must be cut and still terminated,
    // for a map's own strings and for the fixed name alike.
    char small[4];
    manager.GetTerrainTypeName(map, 2, small, sizeof small);
    EXPECT_STREQ("GRA", small);
    manager.GetTerrainTypeName(2u << 16, 0, small, sizeof small);
    EXPECT_STREQ("TAR", small);
}

TEST(SphereObstacle, SegmentsHitWhereTheyEnterOrLeave) {
    CQW_BSphereObstacle sphere;
    sphere.SetRadius(2.0f);
    const GVector3 centre(1, 1, 1);
    struct Case {
        const char* what;
        GVector3 start, end;
        bool hit;
        GVector3 point, normal;
    };
    // The sphere spans -1 to 3 on each axis. A start outside reports the entry and a start inside
    // the exit, with the normal pointing away from the centre in both: entering at x = -1 gives
    // (-1 - 1) / 2 = -1. An end exactly on the surface counts as a hit, while a segment that stays
    // inside does not.
    const Case cases[] = {
        {"tangent: the closest approach", {-5, 3, 1}, {5, 3, 1}, true, {1, 3, 1}, {0, 1, 0}},
        {"entering", {-5, 1, 1}, {5, 1, 1}, true, {-1, 1, 1}, {-1, 0, 0}},
        {"starting inside: where it leaves, outward", {1, 1, 1}, {1, 1, 9}, true, {1, 1, 3}, {0, 0, 1}},
        {"wholly inside", {1, 1, 1}, {1, 1.5f, 1}, false, {}, {}},
        {"ending on the surface from inside", {1, 1, 1}, {1, 3, 1}, true, {1, 3, 1}, {0, 1, 0}},
        {"missing", {-5, 3.5f, 1}, {5, 3.5f, 1}, false, {}, {}},
        {"stopping short", {-5, 1, 1}, {-2, 1, 1}, false, {}, {}},
        {"starting past it", {4, 1, 1}, {9, 1, 1}, false, {}, {}},
        {"no length", {1, 1, 1}, {1, 1, 1}, false, {}, {}},
    };
    for (const Case& c : cases) {
        CQW_ColliInfo ci = Segment(c.start, c.end);
        // Set beforehand so that a miss has to clear the flag; otherwise an old hit in a reused
        // query would pass for a new one.
        ci.m_ucHit = 1;
        EXPECT_EQ(c.hit ? 1 : 0, sphere.DetectSegmentCollision(&ci, centre)) << c.what;
        EXPECT_EQ(c.hit ? 1 : 0, ci.m_ucHit) << c.what;
        if (c.hit) {
            ExpectNear(c.point, ci.m_vHitPoint);
            ExpectNear(c.normal, ci.m_vHitNormal);
        }
    }
    // SetCentre was not called, so this shows that a segment query stores the centre it is given.
    EXPECT_EQ(centre, sphere.GetCentre());
}

TEST(SphereObstacle, PointsAndSpheres) {
    CQW_BSphereObstacle sphere;
    float depth = 0.0f;
    GVector3 normal(0, 0, 0);
    EXPECT_EQ(1, sphere.IsPointInside(depth, normal, GVector3(5.5f, 0, 0), GVector3(5, 0, 0)));
    EXPECT_EQ(1.0f, depth);
    EXPECT_EQ(GVector3(0.5f, 0, 0), normal);  // not normalised
    // The surface belongs to the sphere: a new one has radius 1, and x = 6 is exactly 1 from the
    // centre. A box treats a point on its face as outside.
    EXPECT_EQ(1, sphere.IsPointInside(depth, normal, GVector3(6, 0, 0), GVector3(5, 0, 0)));
    EXPECT_EQ(0, sphere.IsPointInside(depth, normal, GVector3(6.01f, 0, 0), GVector3(5, 0, 0)));

    CQW_BSphereObstacle other;
    other.SetRadius(0.5f);
    other.SetCentre(GVector3(0, 0, 0));
    // The centres are 1.5 apart, equal to the radii 1 + 0.5, and that still collides; 1.51 does
    // not.
    EXPECT_TRUE(sphere.SphereCheckCollision(&other, GVector3(1.5f, 0, 0)));  // touching
    EXPECT_FALSE(sphere.SphereCheckCollision(&other, GVector3(0, 1.51f, 0)));
}

TEST(BoxObstacle, SegmentsClipAgainstTheFaces) {
    // A box turned a quarter about y: its axis 0 is world -z, axis 2 world +x.
    NOX::GMatrix turned(NOX::GMatrix::IdentityFlag);
    // The first index picks the box axis and the second the world component, so axis 0 becomes (0,
    // 0, -1) and axis 2 becomes (1, 0, 0).
    turned(0, 0) = 0.0f;
    turned(0, 2) = -1.0f;
    turned(2, 0) = 1.0f;
    turned(2, 2) = 0.0f;
    NOX::GMatrix identity(NOX::GMatrix::IdentityFlag);
    // Three different half extents make a mixed-up axis show: turned, the box reaches 3 along
    // world x and 1 along world z.
    const float half[3] = {1.0f, 2.0f, 3.0f};
    CQW_BBoxObstacle box(GVector3(0, 0, 0), &identity, half);
    CQW_BBoxObstacle turnedBox(GVector3(0, 0, 0), &turned, half);
    // The radius reaches the corners: sqrt(1 + 4 + 9), about 3.74.
    EXPECT_FLOAT_EQ(std::sqrt(14.0f), box.GetRadius());

    struct Case {
        const char* what;
        CQW_BBoxObstacle* box;
        GVector3 start, end;
        bool hit;
        GVector3 point, normal;
    };
    // A start inside reports the face it leaves by, a start outside the face it enters by, and a
    // segment that crosses no face is a miss. For +y, going from 6 to -6 meets y = 2 after 4 / 12
    // of the way. The parallel case never changes x, so it must be rejected because 1.5 lies
    // beyond the half extent of 1.
    const Case cases[] = {
        {"wholly inside", &box, {-0.5f, 0, 0}, {0.5f, 1, 2}, false, {}, {}},
        {"leaving through +x", &box, {0, 0, 0}, {4, 0, 0}, true, {1, 0, 0}, {1, 0, 0}},
        {"entering through -x", &box, {-4, 1, 1}, {0, 1, 1}, true, {-1, 1, 1}, {-1, 0, 0}},
        {"entering through +y", &box, {0.5f, 6, 0}, {0.5f, -6, 0}, true, {0.5f, 2, 0}, {0, 1, 0}},
        {"passing beside", &box, {-4, 2.5f, 0}, {4, 2.5f, 0}, false, {}, {}},
        {"stopping short", &box, {-4, 0, 0}, {-1.5f, 0, 0}, false, {}, {}},
        {"parallel outside", &box, {1.5f, -5, 0}, {1.5f, 5, 0}, false, {}, {}},
        {"through both sides: the entry", &box, {0, 0, -9}, {0, 0, 9}, true, {0, 0, -3}, {0, 0, -1}},
        {"turned: leaving through its +axis 0 (world -z)", &turnedBox, {0, 0, 0}, {0, 0, -4}, true, {0, 0, -1},
         {0, 0, -1}},
        {"turned: entering through its -axis 2 (world -x)", &turnedBox, {-9, 0, 0}, {0, 0, 0}, true, {-3, 0, 0},
         {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        CQW_ColliInfo ci = Segment(c.start, c.end);
        ci.m_ucHit = 1;
        EXPECT_EQ(c.hit ? 1 : 0, c.box->DetectSegmentCollision(&ci, GVector3(0, 0, 0))) << c.what;
        EXPECT_EQ(c.hit ? 1 : 0, ci.m_ucHit) << c.what;
        if (c.hit) {
            ExpectNear(c.point, ci.m_vHitPoint);
            ExpectNear(c.normal, ci.m_vHitNormal);
            EXPECT_EQ(2, ci.m_iCollisionKind);
        }
    }
}

TEST(BoxObstacle, PointsInsideGetTheNearestFace) {
    NOX::GMatrix identity(NOX::GMatrix::IdentityFlag);
    const float cube[3] = {1.0f, 1.0f, 1.0f};
    CQW_BBoxObstacle box(GVector3(0, 0, 0), &identity, cube);
    float depth = 0.0f;
    GVector3 normal(0, 0, 0);
    // At the centre the six faces are equally near, at depth 1, and the tie goes to +x.
    ASSERT_EQ(1, box.IsPointInside(depth, normal, GVector3(3, 3, 3), GVector3(3, 3, 3)));
    EXPECT_EQ(1.0f, depth);
    EXPECT_EQ(GVector3(1, 0, 0), normal);

    const float half[3] = {1.0f, 2.0f, 3.0f};
    CQW_BBoxObstacle flat(GVector3(0, 0, 0), &identity, half);
    struct Case {
        GVector3 point;
        int inside;
        float depth;
        GVector3 normal;
    };
    // The depth is the smallest half extent minus |coordinate|, and the sign of that coordinate
    // gives the normal. For (0.2, 0, -2.9) the distances are 0.8, 2 and 0.1, so -z wins. A point
    // exactly on a face, such as x = 1, is outside.
    const Case cases[] = {
        {{0.5f, 0, 0}, 1, 0.5f, {1, 0, 0}},   {{-0.75f, 0, 0}, 1, 0.25f, {-1, 0, 0}},
        {{0, 1.9f, 0}, 1, 0.1f, {0, 1, 0}},   {{0.2f, 0, -2.9f}, 1, 0.1f, {0, 0, -1}},
        {{1.0f, 0, 0}, 0, 0.0f, {0, 0, 0}},   {{0, 0, 3.5f}, 0, 0.0f, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.inside, flat.IsPointInside(depth, normal, c.point, GVector3(0, 0, 0)));
        // For points outside just the return value is checked; the depth and normal in those rows
        // are fillers.
        if (c.inside) {
            EXPECT_NEAR(c.depth, depth, 1e-6f);
            EXPECT_EQ(c.normal, normal);
        }
    }
}

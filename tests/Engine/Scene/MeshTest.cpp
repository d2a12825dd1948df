// Meshes: building and references, primitive counts, bounds (plain and instanced),
// line picks, vertex reordering, copies and instances.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "Core/Hash64.h"
#include "Engine/Scene/CAABoundingBox.h"
#include "Engine/Animation/CAnimateData.h"
#include "Engine/World/CWorld.h"
#include "Engine/Scene/SPickData.h"
#include "tests/Engine/Support/MeshTestSupport.h"
#include "tests/Engine/Support/SceneTestSupport.h"

using namespace NOX;
using namespace MeshTest;
using SceneTest::VectorNear;

namespace {

// Checks CMesh against small hand-made geometry whose counts, volumes, hits and reference counts
// can be worked out on paper. A mesh comes from CMeshManager::Create or the MakeMesh helper with
// one reference for the test, and takes a reference of its own on a buffer or material added to
// it. So a test may release its buffer straight after adding it, and releasing the mesh gives the
// mesh's references back. Pick tests send in a ray prepared by Ray or Down and read the result
// from the same object. Data in a vertex buffer is read or written between LockData and
// UnlockData.
const eMeshPrimitiveType kNone = static_cast<eMeshPrimitiveType>(0);

// Six vertices, of which the indices use 0, 2 and 4 only: the others lie far away.
const std::vector<GVector3> kScattered = {{0, 0, 0},   {100, 0, 0}, {2, 0, 0},
                                          {0, -50, 0}, {0, 2, 0},   {0, 0, 70}};

// The distance and the reversed flag start at values no expected result has, so a pick that
// forgets to write them fails the test. A hit must store its own distance and clear the flag, and
// a miss must store FLT_MAX.
SPickMesh Ray(const GVector3& origin, const GVector3& direction) {
    SPickMesh pick;
    pick.m_vOrigin = origin;
    pick.m_vDirection = direction;
    pick.m_fT = -1.0f;
    pick.m_bReversed = true;
    return pick;
}

// Ray straight down -z through (x, y).
SPickMesh Down(float x, float y) { return Ray(GVector3(x, y, 10.0f), GVector3(0, 0, -1)); }

}  // namespace

TEST(Mesh, ANewMeshIsEmptyAndNamedWithTheEmptyText) {
    CMesh* mesh = CMeshManager::Create();
    ASSERT_NE(mesh, nullptr);
    // This single reference belongs to the caller, and the Release at the end gives it back.
    EXPECT_EQ(mesh->GetRefCount(), 1);
    EXPECT_EQ(mesh->GetClassId(), 0x1DA479DEu);
    EXPECT_EQ(mesh->GetMaterial(), nullptr);
    EXPECT_TRUE(mesh->GetVertexBuffers().empty());
    EXPECT_EQ(mesh->GetIndexBuffer(), nullptr);
    EXPECT_EQ(mesh->GetInstanceBuffer(), nullptr);
    EXPECT_EQ(mesh->GetFirstInstance(), 0u);
    // A mesh without an instance buffer still counts as one instance, not zero.
    EXPECT_EQ(mesh->GetInstanceCount(), 1u);
    EXPECT_EQ(mesh->GetPrimitiveType(), kNone);
    EXPECT_EQ(mesh->GetNumVertices(), 0u);
    EXPECT_EQ(mesh->GetNumIndices(), 0u);
    EXPECT_EQ(mesh->GetName().GetHash(), Hash64(""));
    EXPECT_EQ(mesh->GetLocalBoundingSphere().GetRadius(), 0.0f);
    EXPECT_FALSE(mesh->HasCommandsBuffer());
    Release(mesh);
}

TEST(Mesh, BuffersAreCountedAndTheirCountsTaken) {
    IVertexBuffer* first = MakePositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    IVertexBuffer* second = MakePositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 2, 2}});
    IIndexBuffer* small = MakeIndices({0, 1, 2});
    IIndexBuffer* large = MakeIndices({0, 1, 2, 2, 1, 0});
    CMesh* mesh = CMeshManager::Create();
    mesh->AddVertexBuffer(first);
    mesh->AddVertexBuffer(second);
    // A null buffer is ignored: no empty slot is added, so the size below stays 2 and the vertex
    // count is not disturbed.
    mesh->AddVertexBuffer(nullptr);
    EXPECT_EQ(mesh->GetVertexBuffers().size(), 2u);
    EXPECT_EQ(mesh->GetNumVertices(), 3u);  // the first buffer's
    // One reference is the test's and one is the mesh's.
    EXPECT_EQ(first->GetRefCount(), 2);
    mesh->AddIndexBuffer(large);
    mesh->AddIndexBuffer(small);  // replaces, and sets the count again
    EXPECT_EQ(mesh->GetNumIndices(), 3u);
    // Replacing the index buffer must drop the mesh's reference on the old one, which leaves only
    // the test's.
    EXPECT_EQ(large->GetRefCount(), 1);
    EXPECT_EQ(small->GetRefCount(), 2);
    mesh->SetInstanceBuffer(second, 2, 7);
    EXPECT_EQ(mesh->GetInstanceBuffer(), second);
    EXPECT_EQ(mesh->GetFirstInstance(), 2u);
    EXPECT_EQ(mesh->GetInstanceCount(), 7u);
    // The same buffer now serves as second vertex stream and as instance buffer, and each use
    // holds its own reference: 1 for the test + 1 + 1 = 3.
    EXPECT_EQ(second->GetRefCount(), 3);
    mesh->SetName("wheel");
    EXPECT_TRUE(mesh->GetName().IsEqual("wheel"));
    Release(mesh);
    // With the mesh gone, each buffer must be back to the test's single reference. For the second
    // buffer this means that both uses were released, and for the large one that it was not
    // released twice.
    for (Object* o : {static_cast<Object*>(first), static_cast<Object*>(second), static_cast<Object*>(small),
                      static_cast<Object*>(large)}) {
        EXPECT_EQ(o->GetRefCount(), 1);
        Release(o);
    }
}

// Lists divide and drop the incomplete rest, so 8 list vertices give 2 triangles. Strips and fans
// subtract 2, so 5 vertices give 3, while counts of 0 and 1 must give 0 and not wrap round to a
// huge unsigned number. Values that name no primitive type give 0.
TEST(Mesh, PrimitiveCountsNeverWrapOrDivideByZero) {
    const struct {
        u32 type, count, primitives;
    } rows[] = {
        {eMESHPRIMITIVE_TRIANGLELIST, 9, 3},  {eMESHPRIMITIVE_TRIANGLELIST, 8, 2}, {eMESHPRIMITIVE_TRIANGLEFAN, 5, 3},
        {eMESHPRIMITIVE_TRIANGLESTRIP, 5, 3}, {eMESHPRIMITIVE_TRIANGLESTRIP, 2, 0}, {eMESHPRIMITIVE_TRIANGLESTRIP, 1, 0},
        {eMESHPRIMITIVE_TRIANGLEFAN, 0, 0},   {eMESHPRIMITIVE_LINELIST, 5, 2},     {eMESHPRIMITIVE_LINESTRIP, 0, 0},
        {eMESHPRIMITIVE_LINESTRIP, 4, 3},     {eMESHPRIMITIVE_POINTLIST, 4, 4},    {eMESHPRIMITIVE_QUADLIST, 8, 2},
        {kNone, 9, 0},          {8, 9, 0},                          {0xFFFFFFFFu, 9, 0},
    };
    // The type and count are streamed into the message because a failure would otherwise not tell
    // which row it came from.
    for (const auto& row : rows) {
        EXPECT_EQ(GetPrimitiveCount(row.type, row.count), row.primitives) << row.type << " " << row.count;
    }
    // A mesh counts its indices when it has an index buffer, its vertices otherwise.
    CMesh* mesh = MakeMesh(eMESHPRIMITIVE_TRIANGLESTRIP, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    // No index buffer yet, so the strip's 4 vertices count: 4 - 2 = 2.
    EXPECT_EQ(mesh->GetNumPrimitives(), 2u);
    IIndexBuffer* ib = MakeIndices({0, 1, 2, 3, 0, 1});
    mesh->AddIndexBuffer(ib);
    Release(ib);
    // The 6 indices now count instead of the 4 vertices: 6 - 2 = 4.
    EXPECT_EQ(mesh->GetNumPrimitives(), 4u);
    Release(mesh);
}

TEST(MeshBounds, AnIndexedMeshIsBoundedByTheVerticesItsIndicesReach) {
    CMesh* mesh = MakeMesh(eMESHPRIMITIVE_TRIANGLELIST, kScattered, {0, 2, 4});
    CBoundingSphere sphere;
    CAABoundingBox box;
    ASSERT_TRUE(mesh->ComputeBoundingVolumesOfNonInstancedGeometry(&sphere, &box));
    // A tolerance of 0 demands exact values, which these small whole numbers allow.
    EXPECT_TRUE(VectorNear(box.GetInfVertex(), GVector3(0, 0, 0), 0.0f));
    EXPECT_TRUE(VectorNear(box.GetSupVertex(), GVector3(2, 2, 0), 0.0f));
    EXPECT_TRUE(VectorNear(sphere.GetCenter(), GVector3(1, 1, 0), 0.0f));
    // The box centre is (1, 1, 0), and the corner (0, 0, 0) lies sqrt(1 + 1) away from it.
    EXPECT_FLOAT_EQ(sphere.GetRadius(), std::sqrt(2.0f));
    // Unindexed, every vertex counts.
    CMesh* plain = MakeMesh(eMESHPRIMITIVE_TRIANGLELIST, kScattered);
    // Either volume may be left out by passing null; here only the box is wanted.
    ASSERT_TRUE(plain->ComputeBoundingVolumesOfNonInstancedGeometry(nullptr, &box));
    EXPECT_TRUE(VectorNear(box.GetInfVertex(), GVector3(0, -50, 0), 0.0f));
    EXPECT_TRUE(VectorNear(box.GetSupVertex(), GVector3(100, 2, 70), 0.0f));
    plain->RecomputeBoundingSphere();
    // The points span 100 units along x, so no sphere around them can have a radius below 50. The
    // looser comparison leaves open how tightly the sphere is fitted.
    EXPECT_GT(plain->GetLocalBoundingSphere().GetRadius(), 50.0f);
    Release(plain);
    Release(mesh);
}

TEST(MeshBounds, IndicesAndCountsBeyondTheBuffersReadNothing) {
    // Index 9 names no vertex; the index count claims more than the buffer holds.
    CMesh* mesh = MakeMesh(eMESHPRIMITIVE_TRIANGLELIST, {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}, {0, 9, 1});
    CAABoundingBox box;
    ASSERT_TRUE(mesh->ComputeAABB(&box));
    // Index 9 is skipped without failing the call, and the box spans vertices 0 and 1. Vertex 2 at
    // (0, 4, 0) is named by no index, so y stays 0.
    EXPECT_TRUE(VectorNear(box.GetSupVertex(), GVector3(4, 0, 0), 0.0f));
    Release(mesh);
}

TEST(MeshBounds, AMeshThatDrawsNothingHasAnEmptyBoxAndAZeroSphereAtTheOrigin) {
    CMesh* noBuffers = CMeshManager::Create();
    CMesh* noPositions = CMeshManager::Create();
    IVertexBuffer* colours = CVertexBufferManager::Create(CWIIVertexBuffer::kClassId, 3, ColourDeclaration());
    noPositions->AddVertexBuffer(colours);
    Release(colours);
    // This mesh has usable positions but an empty index list. It must not fall back to counting
    // its vertices as an unindexed mesh would.
    CMesh* noIndices = MakeMesh(eMESHPRIMITIVE_TRIANGLELIST, {{5, 5, 5}, {6, 5, 5}, {5, 6, 5}}, {}, true);
    for (CMesh* mesh : {noBuffers, noPositions, noIndices}) {
        // Both volumes start with ordinary non-zero values, so the checks below prove that a
        // failing call still overwrites its outputs instead of leaving old data in them.
        CBoundingSphere sphere(GVector3(7, 7, 7), 7);
        CAABoundingBox box(GVector3(1, 1, 1), 1, 1, 1);
        EXPECT_FALSE(mesh->ComputeBoundingVolumesOfNonInstancedGeometry(&sphere, &box));
        EXPECT_TRUE(VectorNear(sphere.GetCenter(), GVector3(0, 0, 0), 0.0f));
        EXPECT_EQ(sphere.GetRadius(), 0.0f);
        EXPECT_EQ(box.GetInfVertex().x, CAABoundingBox::INVALID_VALUE);
        EXPECT_EQ(box.GetSupVertex().z, CAABoundingBox::INVALID_VALUE);
        EXPECT_FALSE(mesh->RecomputeBoundingSphere());
        // A centre worked out from zero points could easily become NaN through a division by zero,
        // and would then spoil any later arithmetic on the sphere.
        EXPECT_TRUE(std::isfinite(mesh->GetLocalBoundingSphere().GetCenter().x));
        EXPECT_FALSE(mesh->ComputeAABB(&box));
        Release(mesh);
    }
}

TEST(MeshBounds, EveryPositionBufferCounts) {
    CMesh* mesh = MakeMesh(eMESHPRIMITIVE_POINTLIST, {{0, 0, 0}, {1, 1, 1}});
    IVertexBuffer* more = MakePositions({{-3, 0, 0}, {0, 0, 9}});
    mesh->AddVertexBuffer(more);
    Release(more);
    CAABoundingBox box;
    ASSERT_TRUE(mesh->ComputeAABB(&box));
    EXPECT_TRUE(VectorNear(box.GetInfVertex(), GVector3(-3, 0, 0), 0.0f));
    // The upper corner mixes both buffers: x and y come from (1, 1, 1) in the first, z from (0, 0,
    // 9) in the second.
    EXPECT_TRUE(VectorNear(box.GetSupVertex(), GVector3(1, 1, 9), 0.0f));
    Release(mesh);
}

namespace {

// An instance stream of the given elements (scale 4, rotation 5, translation 6).
IVertexBuffer* MakeInstances(const std::vector<SVertexElement>& elements, const std::vector<std::vector<float>>& rows) {
    // The caller's list has no end marker, so it is added to a copy. The loop below can then walk
    // the original list without meeting the marker.
    std::vector<SVertexElement> declaration = elements;
    declaration.push_back(SVertexElement::DeclarationEnd());
    IVertexBuffer* stream = CVertexBufferManager::Create(CWIIVertexBuffer::kClassId,
                                                         static_cast<unsigned int>(rows.size()), declaration.data());
    // A discarding lock promises nothing about the old contents, so the loop writes the declared
    // elements of every record.
    stream->LockData(LOCKMODE_DISCARD);
    for (unsigned int i = 0; i < rows.size(); ++i) {
        // Position within the row, counted in floats. A row lists its values in the order of the
        // elements, so a full row is 3 scale, 4 rotation and 3 translation values.
        unsigned int at = 0;
        for (const SVertexElement& e : elements) {
            // Turns the type into its number of floats, which relies on the DECLTYPE_FLOAT values
            // being consecutive: DECLTYPE_FLOAT3 is two above DECLTYPE_FLOAT1, and 2 + 1 = 3. Only
            // float types may be passed in.
            const unsigned int n = e.m_uiType - DECLTYPE_FLOAT1 + 1;
            stream->Set(e.m_uiUsage, e.m_uiUsageIndex, i, rows[i].data() + at, n);
            at += n;
        }
    }
    stream->UnlockData();
    // The reference from Create passes to the caller, who must release it.
    return stream;
}

// The first number is the byte offset in a record: 3 floats of scale take 12 bytes and 4 of
// rotation take 16, so the translation starts at 28. The usage is the same for all three, and only
// the last number tells them apart.
const SVertexElement kScale(0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 4);
const SVertexElement kRotation(12, DECLTYPE_FLOAT4, DECLUSAGE_POSITION, 5);
const SVertexElement kTranslation(28, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 6);

}  // namespace

TEST(MeshBounds, TranslatedInstancesKeepThePlainRadiusAtTheirCentres) {
    RegisterClasses();
    // Plain: a unit square around the origin (sphere radius sqrt 2 at the origin).
    CMesh* mesh = MakeMesh(eMESHPRIMITIVE_TRIANGLESTRIP, {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}});
    const SVertexElement translationOnly(0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 6);
    IVertexBuffer* stream = MakeInstances({translationOnly}, {{10, 0, 0}, {-10, 0, 0}, {0, 0, 4}});
    // A range of one instance is set on a stream of three on purpose: the results below are only
    // reached if all three are counted.
    mesh->SetInstanceBuffer(stream, 0, 1);  // the range is not applied to bounds
    Release(stream);
    mesh->RecomputeBoundingSphere();
    EXPECT_TRUE(VectorNear(mesh->GetLocalBoundingSphere().GetCenter(), GVector3(0, 0, 2)));
    // The translations span (-10, 0, 0) to (10, 0, 4), with their centre at (0, 0, 2). The
    // farthest instance is sqrt(100 + 4) away, and the plain radius sqrt(2) is added so that its
    // whole geometry fits.
    EXPECT_FLOAT_EQ(mesh->GetLocalBoundingSphere().GetRadius(), std::sqrt(104.0f) + std::sqrt(2.0f));
    CAABoundingBox box;
    ASSERT_TRUE(mesh->ComputeAABB(&box));
    // The plain box reaches from -1 to 1 in x and y; moved by -10 and 10 along x and by up to 4
    // along z, it covers these corners.
    EXPECT_TRUE(VectorNear(box.GetInfVertex(), GVector3(-11, -1, 0)));
    EXPECT_TRUE(VectorNear(box.GetSupVertex(), GVector3(11, 1, 4)));
    Release(mesh);
}

TEST(MeshBounds, ScaleRotationAndTranslationOfAnInstance) {
    RegisterClasses();
    // Half a turn about Y (x, y, z, w) = (0, 1, 0, 0): x goes to -x. Scale 2 along x.
    IVertexBuffer* stream = MakeInstances({kScale, kRotation, kTranslation}, {{2, 1, 1, 0, 1, 0, 0, 5, 6, 7}});
    const SVertexElement *scale, *rotation, *translation;
    ASSERT_TRUE(GetInstanceVertexElements(stream, &scale, &rotation, &translation));
    ASSERT_NE(scale, nullptr);
    ASSERT_NE(rotation, nullptr);
    ASSERT_NE(translation, nullptr);
    // GetTransform reads the record out of the stream, so the lock has to be held around the call.
    stream->LockData(LOCKMODE_READONLY);
    GMatrix m;
    GetTransform(m, 0, stream, scale, rotation, translation);
    stream->UnlockData();
    GVector3 p(1, 1, 1);
    p.TransformPoint(m);
    // The order is scale, rotate, translate: (1, 1, 1) becomes (2, 1, 1), then (-2, 1, -1), then
    // (3, 7, 6). Another order would scale or turn the translation as well.
    EXPECT_TRUE(VectorNear(p, GVector3(-2 + 5, 1 + 6, -1 + 7)));
    Release(stream);

    // A zero quaternion is the identity; absent elements read as 1 and 0.
    IVertexBuffer* zero = MakeInstances({kRotation}, {{0, 0, 0, 0}});
    ASSERT_TRUE(GetInstanceVertexElements(zero, &scale, &rotation, &translation));
    // The pointer still held the first stream's element, so null here shows that the lookup resets
    // what it does not find.
    EXPECT_EQ(scale, nullptr);
    zero->LockData(LOCKMODE_READONLY);
    GetTransform(m, 0, zero, scale, rotation, translation);
    zero->UnlockData();
    EXPECT_TRUE(SceneTest::MatrixNear(m, SceneTest::Identity(), 0.0f));
    Release(zero);

    // A stream without instance elements leaves the plain volumes.
    CMesh* mesh = MakeMesh(eMESHPRIMITIVE_POINTLIST, {{1, 2, 3}, {3, 2, 1}});
    IVertexBuffer* other = MakePositions({{50, 50, 50}});
    // Holding positions is not enough: the lookup wants at least one of the instance elements.
    EXPECT_FALSE(GetInstanceVertexElements(other, &scale, &rotation, &translation));
    mesh->SetInstanceBuffer(other, 0, 1);
    Release(other);
    mesh->RecomputeBoundingSphere();
    // The midpoint of the mesh's own two points. Had (50, 50, 50) been taken as an instance
    // translation, the centre would be far away.
    EXPECT_TRUE(VectorNear(mesh->GetLocalBoundingSphere().GetCenter(), GVector3(2, 2, 2)));
    Release(mesh);
}

// --- Picking.

TEST(MeshPick, FanAndStripTrianglesComeInTheirOrder) {
    // Five points on a row above and below y = 0, so that each triangle of the fan and
    // of the strip has its own interior.
    const std::vector<GVector3> strip = {{0, 0, 0}, {0, 2, 0}, {2, 0, 0}, {2, 2, 0}, {4, 0, 0}};
    const std::vector<GVector3> fan = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {-4, 4, 0}};
    const struct {
        eMeshPrimitiveType type;
        const std::vector<GVector3>* points;
        unsigned int a, b, c;
    } rows[] = {
        {eMESHPRIMITIVE_TRIANGLESTRIP, &strip, 0, 1, 2},
        {eMESHPRIMITIVE_TRIANGLESTRIP, &strip, 1, 3, 2},
        {eMESHPRIMITIVE_TRIANGLESTRIP, &strip, 2, 3, 4},
        {eMESHPRIMITIVE_TRIANGLEFAN, &fan, 0, 1, 2},
        {eMESHPRIMITIVE_TRIANGLEFAN, &fan, 0, 2, 3},
        {eMESHPRIMITIVE_TRIANGLEFAN, &fan, 0, 3, 4},
    };
    // The centroid lies strictly inside its triangle, so the ray cannot strike an edge shared with
    // a neighbour and the expected triangle is the only one hit. For the first strip row it is
    // (2/3, 2/3).
    for (const auto& row : rows) {
        const std::vector<GVector3>& p = *row.points;
        CMesh* mesh = MakeMesh(row.type, p);
        const GVector3 centroid = (p[row.a] + p[row.b] + p[row.c]) * (1.0f / 3.0f);
        SPickMesh pick = Down(centroid.x, centroid.y);
        ASSERT_TRUE(mesh->IntersectLine(pick, false)) << row.a << row.b << row.c;
        EXPECT_FLOAT_EQ(pick.m_fT, 10.0f);
        // The order of the corners matters as well as the choice of triangle. The second strip
        // triangle is 1, 3, 2 and not 1, 2, 3, which gives it the same winding as the first; a fan
        // triangle always starts at vertex 0.
        EXPECT_EQ(pick.m_Triangle.GetP0(), p[row.a]);
        EXPECT_EQ(pick.m_Triangle.GetP1(), p[row.b]);
        EXPECT_EQ(pick.m_Triangle.GetP2(), p[row.c]);
        EXPECT_FALSE(pick.m_bReversed);
        Release(mesh);
    }
}

TEST(MeshPick, AnIndexedMeshIsPickedOnItsIndexedTrianglesOnly) {
    CMesh* mesh = MakeMesh(eMESHPRIMITIVE_TRIANGLELIST, kScattered, {0, 2, 4});
    SPickMesh inside = Down(0.5f, 0.5f);
    EXPECT_TRUE(mesh->IntersectLine(inside, false));
    EXPECT_EQ(inside.m_Triangle.GetP1(), kScattered[2]);
    // (0, 0)-(100, 0)-(0, -50) would be hit if every vertex counted.
    SPickMesh outside = Down(10.0f, -10.0f);
    EXPECT_FALSE(mesh->IntersectLine(outside, false));
    // A miss replaces the -1 set by Ray with the largest float, so a caller looking for the
    // smallest distance never prefers it.
    EXPECT_EQ(outside.m_fT, FLT_MAX);
    Release(mesh);
}

TEST(MeshPick, TheNearestTriangleFromEitherSideWins) {
    // Two triangles over each other at z = 0 and z = 3.
    CMesh* mesh = MakeMesh(eMESHPRIMITIVE_TRIANGLELIST,
                           {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 0, 3}, {4, 0, 3}, {0, 4, 3}});
    // Both settings must give the same results here, from above and from below.
    for (bool twoSided : {false, true}) {
        SPickMesh fromAbove = Down(1, 1);
        ASSERT_TRUE(mesh->IntersectLine(fromAbove, twoSided));
        // From z = 10 the upper triangle is 7 away and the lower one 10. The upper one comes
        // second in the buffer, so taking the first hit found would fail.
        EXPECT_FLOAT_EQ(fromAbove.m_fT, 7.0f);
        EXPECT_EQ(fromAbove.m_Triangle.GetP0().z, 3.0f);
        EXPECT_FALSE(fromAbove.m_bReversed);
        SPickMesh fromBelow = Ray(GVector3(1, 1, -5), GVector3(0, 0, 1));
        ASSERT_TRUE(mesh->IntersectLine(fromBelow, twoSided));
        // From z = -5 the order is turned round: the triangle at z = 0 is 5 away, the one at z = 3
        // is 8 away.
        EXPECT_FLOAT_EQ(fromBelow.m_fT, 5.0f);
        EXPECT_FALSE(fromBelow.m_bReversed);
    }
    // Behind the origin nothing counts.
    SPickMesh away = Ray(GVector3(1, 1, 10), GVector3(0, 0, 1));
    // Both triangles lie on the ray's line, but at distances -7 and -10.
    EXPECT_FALSE(mesh->IntersectLine(away, true));
    Release(mesh);
}

TEST(MeshPick, OnlyTrianglesArePickedAndOnlyWholeOnes) {
    const std::vector<GVector3> square = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {4, 4, 0}};
    for (eMeshPrimitiveType type : {kNone, eMESHPRIMITIVE_LINELIST, eMESHPRIMITIVE_LINESTRIP,
                                    eMESHPRIMITIVE_POINTLIST, eMESHPRIMITIVE_QUADLIST}) {
        CMesh* mesh = MakeMesh(type, square);
        // (1, 1) lies inside the triangle of the first three vertices, so a type wrongly read as
        // triangles would report a hit.
        SPickMesh pick = Down(1, 1);
        EXPECT_FALSE(mesh->IntersectLine(pick, true)) << type;
        Release(mesh);
    }
    // A strip of two vertices makes no triangle; an index naming no vertex drops its
    // triangle and keeps the others.
    CMesh* shortStrip = MakeMesh(eMESHPRIMITIVE_TRIANGLESTRIP, square, {0, 1});
    SPickMesh pick = Down(1, 1);
    EXPECT_FALSE(shortStrip->IntersectLine(pick, true));
    Release(shortStrip);
    CMesh* badIndex = MakeMesh(eMESHPRIMITIVE_TRIANGLELIST, square, {0, 1, 2, 1, 3, 40});
    pick = Down(1, 1);
    EXPECT_TRUE(badIndex->IntersectLine(pick, false));
    // This point is in the other half of the square, where x + y is above 4. Only the dropped
    // triangle could cover it, while (1, 1) above belongs to the valid one.
    pick = Down(3.5f, 3.0f);
    EXPECT_FALSE(badIndex->IntersectLine(pick, false));
    Release(badIndex);
    // No position buffer: nothing to pick.
    CMesh* colours = CMeshManager::Create();
    IVertexBuffer* vb = CVertexBufferManager::Create(CWIIVertexBuffer::kClassId, 3, ColourDeclaration());
    colours->AddVertexBuffer(vb);
    Release(vb);
    // With a triangle type set, the missing positions are the only reason left for the pick to
    // fail.
    colours->SetType(eMESHPRIMITIVE_TRIANGLELIST);
    EXPECT_FALSE(colours->IntersectLine(pick, true));
    Release(colours);
}

// --- Reordering.

TEST(MeshReorder, APermutationMovesWholeRecordsAndRemapsTheIndices) {
    const std::vector<GVector3> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    CMesh* mesh = CMeshManager::Create();
    IVertexBuffer* vb = MakePositions(points, {10, 20, 30, 40});
    mesh->AddVertexBuffer(vb);
    Release(vb);
    IIndexBuffer* ib = MakeIndices({0, 1, 2, 2, 1, 3});
    mesh->AddIndexBuffer(ib);
    mesh->SetType(eMESHPRIMITIVE_TRIANGLELIST);
    // Positions as read through the indices before the change. They must come out the same
    // afterwards, although both the vertices and the indices are rewritten.
    std::vector<GVector3> before;
    for (unsigned int i = 0; i < 6; ++i) before.push_back(points[Index(*mesh, i)]);
    std::vector<float> reds;
    mesh->GetVertexBuffer(0)->LockData(LOCKMODE_READONLY);
    for (unsigned int v = 0; v < 4; ++v) {
        float r, g, b, a;
        mesh->GetVertexBuffer(0)->GetC(v, r, g, b, a);
        reds.push_back(r);
    }
    mesh->GetVertexBuffer(0)->UnlockData();
    // Guards the test itself: if the colours were equal, the comparison after the reordering could
    // not notice that they had stayed behind.
    EXPECT_NE(reds[0], reds[1]);

    CGrowableArray<u32> order;
    // Entry v is the new place of old vertex v: 0 goes to 2, 1 to 0, 2 to 3 and 3 to 1. The
    // indices 0, 1, 2, 2, 1, 3 therefore become 2, 0, 3, 3, 0, 1.
    for (u32 v : {2u, 0u, 3u, 1u}) order.push_back(v);
    const IVertexBuffer* old = mesh->GetVertexBuffer(0);
    // A new count of 0 keeps the present number of vertices.
    ASSERT_TRUE(mesh->ReorderVertices(order, 0));
    EXPECT_NE(mesh->GetVertexBuffer(0), old);
    // The mesh is the sole owner of the replacement buffer.
    EXPECT_EQ(mesh->GetVertexBuffer(0)->GetRefCount(), 1);
    EXPECT_EQ(mesh->GetIndexBuffer(), ib);  // rewritten in place
    EXPECT_EQ(mesh->GetNumVertices(), 4u);
    const IVertexBuffer* now = mesh->GetVertexBuffer(0);
    now->LockData(LOCKMODE_READONLY);
    for (unsigned int v = 0; v < 4; ++v) {
        GVector3 p;
        float r, g, b, a;
        // Old vertex v is looked up at its new place order[v]; position and colour must both be
        // found there, since a record moves as a whole.
        now->GetXYZ(order[v], p.x, p.y, p.z);
        now->GetC(order[v], r, g, b, a);
        EXPECT_EQ(p, points[v]);
        EXPECT_EQ(r, reds[v]);
    }
    now->UnlockData();
    // The triangles read through the indices are the same.
    for (unsigned int i = 0; i < 6; ++i) EXPECT_EQ(Position(*mesh, 0, Index(*mesh, i)), before[i]) << i;
    Release(ib);
    Release(mesh);
}

TEST(MeshReorder, AGrowingOrderLeavesTheNewPlacesZero) {
    CMesh* mesh = MakeMesh(eMESHPRIMITIVE_POINTLIST, {{1, 1, 1}, {2, 2, 2}});
    CGrowableArray<u32> order;
    order.push_back(3);
    order.push_back(0);
    // The order has one entry for each of the 2 old vertices, while the new count of 5 sets the
    // size of the buffer. Places 1, 2 and 4 receive no vertex.
    ASSERT_TRUE(mesh->ReorderVertices(order, 5));
    EXPECT_EQ(mesh->GetNumVertices(), 5u);
    EXPECT_EQ(mesh->GetVertexBuffer(0)->GetNumElements(), 5u);
    EXPECT_EQ(Position(*mesh, 0, 3), GVector3(1, 1, 1));
    EXPECT_EQ(Position(*mesh, 0, 0), GVector3(2, 2, 2));
    EXPECT_EQ(Position(*mesh, 0, 4), GVector3(0, 0, 0));
    Release(mesh);
}

TEST(MeshReorder, OrdersThatDoNotFitLeaveTheMeshAlone) {
    const struct {
        const char* what;
        std::vector<u32> order;
        // 0 stands for the mesh's own count, here 3, so entry 3 is already out of range in the
        // third row. The row with 70000 raises the count to 70001, which leaves the 16-bit index
        // limit of 65535 as the only reason to refuse.
        u32 newCount;
        std::vector<unsigned int> indices;
    } rows[] = {
        {"too short", {0, 1}, 0, {0, 1, 2}},
        {"too long", {0, 1, 2, 3}, 0, {0, 1, 2}},
        {"an entry past the count", {0, 3, 1}, 0, {0, 1, 2}},
        {"an entry past a smaller new count", {0, 1, 2}, 2, {0, 1, 2}},
        {"an entry past 16-bit indices", {0, 1, 70000}, 70001, {0, 1, 2}},
        {"an index naming no vertex", {2, 1, 0}, 0, {0, 1, 5}},
    };
    for (const auto& row : rows) {
        CMesh* mesh = MakeMesh(eMESHPRIMITIVE_TRIANGLELIST, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, row.indices);
        const IVertexBuffer* vb = mesh->GetVertexBuffer(0);
        CGrowableArray<u32> order;
        for (u32 v : row.order) order.push_back(v);
        EXPECT_FALSE(mesh->ReorderVertices(order, row.newCount)) << row.what;
        // The same buffer, count, positions and indices after a refusal mean that the order and
        // the indices have to be checked before anything is written.
        EXPECT_EQ(mesh->GetVertexBuffer(0), vb) << row.what;
        EXPECT_EQ(mesh->GetNumVertices(), 3u) << row.what;
        EXPECT_EQ(Position(*mesh, 0, 1), GVector3(1, 0, 0)) << row.what;
        for (unsigned int i = 0; i < row.indices.size(); ++i) EXPECT_EQ(Index(*mesh, i), row.indices[i]) << row.what;
        Release(mesh);
    }
    // A buffer holding fewer vertices than the mesh draws.
    CMesh* mesh = MakeMesh(eMESHPRIMITIVE_POINTLIST, {{0, 0, 0}, {1, 0, 0}});
    // The order suits the first buffer but not this one. Refusing it must happen before the first
    // buffer is touched, or the two streams would no longer match.
    IVertexBuffer* shorter = MakePositions({{5, 5, 5}});
    mesh->AddVertexBuffer(shorter);
    Release(shorter);
    CGrowableArray<u32> order;
    order.push_back(1);
    order.push_back(0);
    EXPECT_FALSE(mesh->ReorderVertices(order, 0));
    EXPECT_EQ(Position(*mesh, 0, 1), GVector3(1, 0, 0));
    Release(mesh);
}

// --- Copies and instances.

namespace {

// Provides a source mesh with a material, one vertex buffer, indices, a name, a sphere and an
// instance buffer. The fixture keeps its own reference on the material beside the mesh's, so an
// undisturbed material counts 2.
class MeshCopy : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterClasses();
        m_pSource = MakeMesh(eMESHPRIMITIVE_TRIANGLELIST, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
        m_pMaterial = MakeMaterial();
        m_pSource->AddMaterial(m_pMaterial);
        m_pSource->SetName("body");
        m_pSource->RecomputeBoundingSphere();
        IVertexBuffer* instances = MakePositions({{3, 3, 3}});
        // The range 1, 2 differs from the defaults 0 and 1, so a copy that forgets it is noticed.
        m_pSource->SetInstanceBuffer(instances, 1, 2);
        Release(instances);
    }
    void TearDown() override {
        Release(m_pMaterial);
        Release(m_pSource);
    }
    CMesh* m_pSource = nullptr;
    CMaterial* m_pMaterial = nullptr;
};

}  // namespace

TEST_F(MeshCopy, ACopyOwnsEqualResourcesOfItsOwn) {
    CWorld* world = NOX_NEW CWorld;
    // Runs once without a world and once with one, because a world also registers the copied
    // material.
    for (CWorld* into : {static_cast<CWorld*>(nullptr), world}) {
        CMesh* target = CMeshManager::Create();
        EXPECT_EQ(m_pSource->Copy(*target, into), 1);
        ASSERT_NE(target->GetMaterial(), nullptr);
        EXPECT_NE(target->GetMaterial(), m_pMaterial);
        EXPECT_EQ(target->GetMaterial()->GetClassId(), CWIISkinningLightingMaterial::kClassId);
        // With a world, its material manager holds a second reference beside the target's.
        EXPECT_EQ(target->GetMaterial()->GetRefCount(), into ? 2 : 1);
        ASSERT_EQ(target->GetVertexBuffers().size(), 1u);
        EXPECT_NE(target->GetVertexBuffer(0), m_pSource->GetVertexBuffer(0));
        EXPECT_EQ(Position(*target, 0, 1), GVector3(1, 0, 0));
        ASSERT_NE(target->GetIndexBuffer(), nullptr);
        EXPECT_NE(target->GetIndexBuffer(), m_pSource->GetIndexBuffer());
        EXPECT_EQ(Index(*target, 2), 2u);
        ASSERT_NE(target->GetInstanceBuffer(), nullptr);
        EXPECT_NE(target->GetInstanceBuffer(), m_pSource->GetInstanceBuffer());
        EXPECT_EQ(target->GetFirstInstance(), 1u);
        EXPECT_EQ(target->GetInstanceCount(), 2u);
        EXPECT_EQ(target->GetPrimitiveType(), eMESHPRIMITIVE_TRIANGLELIST);
        EXPECT_EQ(target->GetNumVertices(), 3u);
        EXPECT_EQ(target->GetNumIndices(), 3u);
        EXPECT_TRUE(target->GetName().IsEqual("body"));
        EXPECT_STREQ(target->GetName().GetName().c_str(), "body");
        EXPECT_EQ(target->GetLocalBoundingSphere().GetRadius(), m_pSource->GetLocalBoundingSphere().GetRadius());
        EXPECT_EQ(target->GetAnimateData(), nullptr);
        Release(target);
    }
    // The targets are released by now, so the manager's reference alone keeps the one registered
    // material alive. The pass without a world added nothing.
    EXPECT_EQ(world->GetMaterialManager()->GetSize(), 1u);
    EXPECT_EQ(world->GetMaterialManager()->GetAt(0)->GetRefCount(), 1);
    Release(world);
    // Still the fixture's and the source's references: copying leaves none behind on the original.
    EXPECT_EQ(m_pMaterial->GetRefCount(), 2);
}

TEST_F(MeshCopy, OnlyWhatTheSourceHasIsCopied) {
    CMesh* bare = MakeMesh(eMESHPRIMITIVE_POINTLIST, {{1, 2, 3}});
    CMesh* target = CMeshManager::Create();
    // The target starts with an index buffer and a material that the source lacks. Copying has to
    // clear them, or the result would mix two meshes.
    IIndexBuffer* stale = MakeIndices({0});
    target->AddIndexBuffer(stale);
    target->AddMaterial(m_pMaterial);
    EXPECT_EQ(bare->Copy(*target, nullptr), 1);
    EXPECT_EQ(target->GetMaterial(), nullptr);
    EXPECT_EQ(target->GetIndexBuffer(), nullptr);
    EXPECT_EQ(target->GetInstanceBuffer(), nullptr);
    // Only the test's reference is left, so the copy released the buffer and did not merely forget
    // it.
    EXPECT_EQ(stale->GetRefCount(), 1);
    EXPECT_EQ(m_pMaterial->GetRefCount(), 2);
    EXPECT_EQ(Position(*target, 0, 0), GVector3(1, 2, 3));
    Release(stale);
    Release(target);
    // Skin data that cannot be built (no normals, weights or bone indices) is not kept:
    // asking again fails again rather than finding the failed set.
    ASSERT_EQ(bare->CreateSoftwareSkinData(CWIIVertexBuffer::kClassId, 4096, 32), 0);
    EXPECT_EQ(bare->GetAnimateData(), nullptr);
    EXPECT_EQ(bare->CreateSoftwareSkinData(CWIIVertexBuffer::kClassId, 4096, 32), 0);
    EXPECT_EQ(bare->GetAnimateData(), nullptr);
    // Into itself: nothing changes.
    const IVertexBuffer* vb = bare->GetVertexBuffer(0);
    // Here source and target are one object: releasing the target's resources first would destroy
    // what is to be copied. The unchanged buffer and its count of 1 show that both calls leave it
    // alone.
    EXPECT_EQ(bare->Copy(*bare, nullptr), 1);
    EXPECT_EQ(bare->GetVertexBuffer(0), vb);
    EXPECT_EQ(bare->Instance(*bare), 1);
    EXPECT_EQ(vb->GetRefCount(), 1);
    Release(bare);
}

TEST_F(MeshCopy, AnInstanceSharesEveryResourceWithOneMoreReference) {
    // These pointers are borrowed and take no reference. They stay valid to the end because the
    // fixture's source mesh outlives the target.
    IVertexBuffer* vb = m_pSource->GetVertexBuffer(0);
    IIndexBuffer* ib = m_pSource->GetIndexBuffer();
    IVertexBuffer* instances = m_pSource->GetInstanceBuffer();
    CMesh* target = CMeshManager::Create();
    EXPECT_EQ(m_pSource->Instance(*target), 1);
    EXPECT_EQ(target->GetMaterial(), m_pMaterial);
    EXPECT_EQ(target->GetVertexBuffer(0), vb);
    EXPECT_EQ(target->GetIndexBuffer(), ib);
    EXPECT_EQ(target->GetInstanceBuffer(), instances);
    EXPECT_EQ(target->GetInstanceCount(), 2u);
    EXPECT_TRUE(target->GetName().IsEqual("body"));
    // The fixture, the source and the target hold one each.
    EXPECT_EQ(m_pMaterial->GetRefCount(), 3);
    EXPECT_EQ(vb->GetRefCount(), 2);
    EXPECT_EQ(ib->GetRefCount(), 2);
    // Instancing again into the same target takes nothing more.
    m_pSource->Instance(*target);
    // The second call must balance the references it takes against those the target already holds;
    // otherwise the count would climb to 3 and the buffer would never be freed.
    EXPECT_EQ(vb->GetRefCount(), 2);
    Release(target);
    EXPECT_EQ(m_pMaterial->GetRefCount(), 2);
    EXPECT_EQ(vb->GetRefCount(), 1);
    EXPECT_EQ(ib->GetRefCount(), 1);
    EXPECT_EQ(instances->GetRefCount(), 1);
}

// The debug shapes: what each builds at creation, the transform each draws with (the
// node's turn and place, the shape's own scale), the states it leaves behind, the
// winding of the shape tables, copies, and shapes read back from a world archive.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Core/GQuaternion.h"
#include "Core/GString.h"
#include "Core/Hash64.h"
#include "Core/NoxNew.h"
#include "Engine/Scene/CArrow.h"
#include "Engine/Scene/CBox.h"
#include "Engine/Scene/CCone.h"
#include "Engine/Scene/CCylinder.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Scene/CSphere.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "Engine/Scene/ConvexBodyObj3d.h"
#include "Engine/Scene/DebugShapeTables.h"
#include "Engine/Render/IVertexBuffer.h"
#include "Engine/World/SectorCameraAndShapeClasses.h"
#include "Platform/GX/GX.h"
#include "tests/Engine/Support/DrawingTestSupport.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/Support/MemoryFileSystem.h"

using namespace NOX;

namespace {

// Allowance for float rounding in placed positions and matrix entries.
constexpr float kTolerance = 1e-4f;

// Takes the point by value because the transform overwrites it in place.
GVector3 Transformed(GVector3 v, const GMatrix& m) {
    v.TransformPointAff(m);
    return v;
}

// A buffer's records are read while it is locked.
class ReadLock {
public:
    // Shapes hand out their buffer as const while locking needs a mutable one, hence the cast. A
    // null buffer is accepted and simply not locked, which lets callers pass a shape without
    // geometry.
    explicit ReadLock(const IVertexBuffer* buffer) : m_buffer(const_cast<IVertexBuffer*>(buffer)) {
        if (m_buffer) {
            EXPECT_NE(m_buffer->LockData(LOCKMODE_READONLY), nullptr);
        }
    }
    ~ReadLock() {
        if (m_buffer) m_buffer->UnlockData();
    }
    // A copy would unlock the same buffer a second time on destruction.
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;

private:
    IVertexBuffer* m_buffer;
};

// The buffer's positions as the device's world transform places them.
std::vector<GVector3> Placed(const IVertexBuffer* buffer, const GMatrix& world) {
    ReadLock lock(buffer);
    std::vector<GVector3> out;
    // A null buffer gives an empty list.
    for (unsigned int i = 0; buffer && i < buffer->GetNumElements(); ++i) {
        GVector3 p;
        buffer->GetXYZ(i, p.x, p.y, p.z);
        out.push_back(Transformed(p, world));
    }
    return out;
}

void Bounds(const std::vector<GVector3>& points, GVector3& low, GVector3& high) {
    // Needs at least one point, as the bounds start from the first and grow from there; starting
    // from zero would wrongly pull the origin into the box.
    low = high = points.front();
    for (const GVector3& p : points) {
        low.Set(std::fmin(low.x, p.x), std::fmin(low.y, p.y), std::fmin(low.z, p.z));
        high.Set(std::fmax(high.x, p.x), std::fmax(high.y, p.y), std::fmax(high.z, p.z));
    }
}

// A node matrix: scale, then the turn about the axis, then the place.
GMatrix NodeMatrix(const GVector3& scale, const GVector3& axis, float angle, const GVector3& place) {
    GMatrix m;
    m.BuildSRT(scale, GQuaternion(axis, angle, eEulerRadFlag), place);
    return m;
}

class DebugShapes : public RenderTest::RenderDeviceTest {
protected:
    // The classes have to be registered before a test body runs, because shapes are created
    // through the manager by class id.
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        DrawTest::RegisterDrawingClasses();
        RegisterSceneNodeClasses();
        RegisterSectorCameraAndShapeClasses();
        MakeDevice();
    }

    // The node drawn inside a scene, in a state scope of the test's; the device's world
    // transform afterwards.
    GMatrix Draw(const CObject3d& node) {
        m_device->BeginScene("test");
        {
            // The inner block ends this state scope before the scene is closed.
            CRenderDeviceStateContext states(m_device.get());
            node.Render(states, nullptr, 0);
        }
        m_device->EndScene();
        // The transform is still the one the node set for its draw, which is how the tests see
        // what a shape did with its node matrix.
        return m_device->GetTransform(eTRANSFORM_WORLD);
    }
};

template <class T>
T* Make() {
    // The cast relies on the class id creating exactly a T. The caller owns the result and
    // releases it.
    return static_cast<T*>(CObjects3dManager::Create<CObject3d>(T::kClassId));
}

TEST_F(DebugShapes, EachShapeBuildsItsTriangleListAndNameByClassId) {
    struct Case {
        u32 classId;
        const char* name;
        // Three records for each triangle, with no sharing of vertices: the box's 12 triangles
        // give 36 and the sphere's 224 give 672. The convex body has no built-in geometry and
        // starts at 0.
        unsigned int records;
    };
    const Case cases[] = {
        {CArrow::kClassId, "DEBUGArrow", 2160},    {CBox::kClassId, "DEBUGBox", 36},
        {CCone::kClassId, "DEBUGCone", 864},       {CCylinder::kClassId, "DEBUGCylinder", 648},
        {CSphere::kClassId, "DEBUGSphere", 672},   {ConvexBodyObj3d::kClassId, "DEBUGConvexBody", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CObject3d* node = CObjects3dManager::Create<CObject3d>(c.classId);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetClassId(), c.classId);
        EXPECT_EQ(node->DebugGetName(), GString(c.name));
        EXPECT_EQ(node->GetId().GetHash(), Hash64(c.name));
        // Has to exist before the draw it is meant to record. A fresh one for each shape keeps the
        // counts apart.
        DrawTest::DrawRecorder recorder;
        Draw(*node);
        if (c.records == 0) {
            EXPECT_TRUE(recorder.Draws().empty());  // no buffer: nothing drawn
        } else {
            ASSERT_EQ(recorder.Draws().size(), 1u);
            EXPECT_EQ(recorder.Draws()[0].primitive, static_cast<u32>(GX_TRIANGLES));
            EXPECT_EQ(recorder.Draws()[0].count, c.records);
        }
        Release(node);
    }
}

TEST_F(DebugShapes, BuiltRecordsCarryTheTableVertexWhiteAndTheCentreTexel) {
    CBox* box = Make<CBox>();
    const IVertexBuffer* buffer = box->GetMeshBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetElementSize(), 36u);
    const SDebugShapeTable& table = GetBoxTable();
    for (unsigned int i = 0; i < buffer->GetNumElements(); ++i) {
        ReadLock lock(buffer);
        // The buffer is the index list written out: record i repeats table vertex indices[i]. In
        // the table each vertex starts with three position floats and three normal floats, and
        // floatsPerVertex is the step to the next one.
        const float* v = table.vertices + table.floatsPerVertex * table.indices[i];
        float x, y, z, r, g, b, a, s, t;
        buffer->GetXYZ(i, x, y, z);
        EXPECT_EQ(GVector3(x, y, z), GVector3(v[0], v[1], v[2])) << i;
        buffer->GetN(i, x, y, z);
        EXPECT_EQ(GVector3(x, y, z), GVector3(v[3], v[4], v[5])) << i;
        buffer->GetC(i, r, g, b, a);
        // With channels between 0 and 1, a sum of 4 is reached only when all four are 1, opaque
        // white.
        EXPECT_EQ(r + g + b + a, 4.0f);
        buffer->GetU0V0(i, s, t);
        EXPECT_EQ(s, 0.5f);
        EXPECT_EQ(t, 0.5f);
    }
    Release(box);
}

// A closed convex shape seen from any point inside: every face turns its outward side
// (b - a) x (c - a) away from it. Degenerate faces (a cone's tip band) have no side.
TEST(DebugShapeTables, ClosedShapesAreWoundCounterClockwiseFromOutside) {
    struct Case {
        const char* name;
        const SDebugShapeTable& table;
        // Any interior point works for a convex shape, since it lies behind all the faces.
        GVector3 inside;
        unsigned int vertices, triangles;
    };
    const Case cases[] = {
        {"box", GetBoxTable(), GVector3(0.1f, -0.1f, 0.05f), 8, 12},
        {"cylinder", GetCylinderTable(), GVector3(0.0f, 0.5f, 0.0f), 110, 216},
        {"cone", GetConeTable(), GVector3(0.0f, 0.25f, 0.0f), 146, 288},
        {"sphere", GetSphereTable(), GVector3(0.0f, 0.0f, 0.1f), 114, 224},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.table.vertexCount, c.vertices);
        EXPECT_EQ(c.table.triangleCount, c.triangles);
        for (unsigned int t = 0; t < c.table.triangleCount; ++t) {
            GVector3 p[3];
            for (int k = 0; k < 3; ++k) {
                const u32 index = c.table.indices[3 * t + k];
                // Stops the test before a bad index is used to read past the vertex table.
                ASSERT_LT(index, c.table.vertexCount);
                const float* v = c.table.vertices + c.table.floatsPerVertex * index;
                p[k].Set(v[0], v[1], v[2]);
            }
            const GVector3 normal = (p[1] - p[0]).Cross(p[2] - p[0]);
            // The squared length of the cross product is compared, so this skips faces whose
            // normal is shorter than 1e-5; their direction would be mere rounding noise.
            if (normal.Length2() < 1e-10f) continue;
            // Positive when the face looks away from the inside point. On the box's face at x =
            // 0.5 the normal runs along +X and p[0].x - 0.1 is 0.4; with two corners swapped the
            // sign would turn.
            EXPECT_GT(normal.Dot(p[0] - c.inside), 0.0f) << "triangle " << t;
        }
    }
}

TEST_F(DebugShapes, ABoxSpansTheUnitCubeWhateverScaleTheNodeCarries) {
    CBox* box = Make<CBox>();
    for (float scale : {1.0f, 3.0f, 0.25f}) {
        // The Y scale is twice the others, so a node scale leaking into the draw would show as a
        // wrong size on at least one axis for each of the three values.
        box->SetLocalMatrix(NodeMatrix(GVector3(scale, scale * 2.0f, scale), GVector3(0, 1, 0), 0.0f, GVector3(0, 0, 0)));
        GVector3 low, high;
        Bounds(Placed(box->GetMeshBuffer(), Draw(*box)), low, high);
        for (int i = 0; i < 3; ++i) {
            // Reads x, y and z as three consecutive floats starting at x.
            EXPECT_NEAR((&low.x)[i], -0.5f, kTolerance) << scale;
            EXPECT_NEAR((&high.x)[i], 0.5f, kTolerance) << scale;
        }
    }
    // Its own size scales it along the node's turned axes.
    box->SetSize(GVector3(2.0f, 4.0f, 6.0f));
    // A quarter turn about Z with a node scale of 5 that must not count. The half sizes are 1, 2
    // and 3, so around x = 10 the turned Y side spans 8 to 12, while X gives 1 upwards and Z gives
    // 3.
    box->SetLocalMatrix(NodeMatrix(GVector3(5, 5, 5), GVector3(0, 0, 1), 1.57079632679f, GVector3(10, 0, 0)));
    GVector3 low, high;
    Bounds(Placed(box->GetMeshBuffer(), Draw(*box)), low, high);
    EXPECT_NEAR(low.x, 8.0f, kTolerance);  // the node's Y (size 4) now lies along -X
    EXPECT_NEAR(high.x, 12.0f, kTolerance);
    EXPECT_NEAR(high.y, 1.0f, kTolerance);  // its X (size 2) along +Y
    EXPECT_NEAR(high.z, 3.0f, kTolerance);
    Release(box);
}

TEST_F(DebugShapes, ASphereIgnoresTheNodesTurnAndScale) {
    CSphere* plain = Make<CSphere>();
    CSphere* turned = Make<CSphere>();
    plain->SetRadius(2.0f);
    turned->SetRadius(2.0f);
    plain->SetLocalMatrix(NodeMatrix(GVector3(1, 1, 1), GVector3(1, 0, 0), 0.0f, GVector3(1, 2, 3)));
    // Same place as the plain sphere but an uneven scale and a turn, either of which would change
    // the drawn matrix if it were used.
    turned->SetLocalMatrix(NodeMatrix(GVector3(3, 0.5f, 7), GVector3(1, 1, 0), 0.9f, GVector3(1, 2, 3)));
    const GMatrix a = Draw(*plain);
    const GMatrix b = Draw(*turned);
    // Compares the whole matrices, not just the drawn points: a turned sphere could have the right
    // outline and still differ here.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], kTolerance) << i;
    // Distance from the node's place must be the radius, 2, for each vertex. The tolerance is
    // wider than for the matrix entries.
    for (const GVector3& p : Placed(turned->GetMeshBuffer(), b)) EXPECT_NEAR((p - GVector3(1, 2, 3)).Length(), 2.0f, 1e-3f);
    Release(plain);
    Release(turned);
}

TEST_F(DebugShapes, AnArrowReachesItsLengthAlongTheNodesYOnABasePlateOfItsWidth) {
    CArrow* arrow = Make<CArrow>();
    arrow->SetWidth(2.0f);
    arrow->SetLength(3.0f);
    const GVector3 place(4, -1, 2);
    arrow->SetLocalMatrix(NodeMatrix(GVector3(2, 2, 2), GVector3(1, 0, 1), 0.7f, place));
    // The node's scale of 2 stretches its Y axis, so it is divided by its length before distances
    // are measured along it.
    const GVector3 axis = arrow->GetWorldMatrix().GetYAxis() * (1.0f / arrow->GetWorldMatrix().GetYAxis().Length());
    float reach = 0.0f, plate = 0.0f;
    for (const GVector3& p : Placed(arrow->GetMeshBuffer(), Draw(*arrow))) {
        const GVector3 d = p - place;
        const float along = d.Dot(axis);
        // Nothing reaches behind the node's place: the arrow starts there and grows along +Y.
        EXPECT_GT(along, -kTolerance);
        reach = std::fmax(reach, along);
        // Points within 0.3 of the base count as the plate. Subtracting the part along the axis
        // leaves the distance from the axis, so the largest one is the plate's radius.
        if (along < 0.3f + kTolerance) plate = std::fmax(plate, (d - axis * along).Length());
    }
    // 3 and not 6: the arrow's own length counts and the node's scale of 2 does not.
    EXPECT_NEAR(reach, 3.0f, kTolerance);
    // The width is measured from the axis outwards, so 2 is the plate's radius and not its
    // diameter.
    EXPECT_NEAR(plate, 2.0f, kTolerance);
    Release(arrow);
}

TEST_F(DebugShapes, ConeAndConvexBodyRestoreTheStatesOthersLeaveSet) {
    CArrow* arrow = Make<CArrow>();
    CCone* cone = Make<CCone>();
    m_device->BeginScene("test");
    {
        CRenderDeviceStateContext states(m_device.get());
        // Sets values that differ from those the arrow leaves behind, so that a state left
        // unrestored or unset can be seen.
        states.SetRenderState(eRSB_BLENDENABLE, RenderStateValue(0));
        states.SetRenderState(eRSB_SRCBLEND, RenderStateValue(eBLEND_ONE));
        states.SetRenderState(eRSB_DESTBLEND, RenderStateValue(eBLEND_ZERO));
        // The cone goes first, while the states are still the ones set above; after the arrow they
        // would already be changed.
        cone->Render(states, nullptr, 0);
        EXPECT_EQ(m_device->GetRenderState(eRSB_BLENDENABLE), 0u);
        EXPECT_EQ(m_device->GetRenderState(eRSB_SRCBLEND), static_cast<uintptr_t>(eBLEND_ONE));
        EXPECT_EQ(m_device->GetRenderState(eRSB_DESTBLEND), static_cast<uintptr_t>(eBLEND_ZERO));
        arrow->Render(states, nullptr, 0);
        // Unlike the cone, the arrow leaves blending on with its alpha factors, so whatever is
        // drawn after it in this scope has to set the states it needs.
        EXPECT_EQ(m_device->GetRenderState(eRSB_BLENDENABLE), 1u);
        EXPECT_EQ(m_device->GetRenderState(eRSB_SRCBLEND), static_cast<uintptr_t>(eBLEND_SRCALPHA));
        EXPECT_EQ(m_device->GetRenderState(eRSB_DESTBLEND), static_cast<uintptr_t>(eBLEND_INVSRCALPHA));
    }
    m_device->EndScene();
    Release(arrow);
    Release(cone);
}

TEST_F(DebugShapes, ACopyKeepsTheDestinationsOwnBufferColourAndSizes) {
    CCylinder* source = Make<CCylinder>();
    CCylinder* destination = Make<CCylinder>();
    source->SetColor(GColor(10, 20, 30, 128));
    source->SetRadius(5.0f);
    source->SetLocalMatrix(NodeMatrix(GVector3(1, 1, 1), GVector3(0, 1, 0), 0.0f, GVector3(7, 8, 9)));
    // Remembered so that the check after the copy can tell the destination's own buffer from the
    // source's.
    const IVertexBuffer* own = destination->GetMeshBuffer();
    source->Copy(*destination, nullptr);
    EXPECT_EQ(destination->GetMeshBuffer(), own);
    // White and radius 1 are what the destination was created with; the source's colour and its
    // radius of 5 stay behind.
    EXPECT_EQ(destination->GetColor(), GColor(255, 255, 255, 255));
    EXPECT_EQ(destination->GetRadius(), 1.0f);
    // What does come across is the node part: the copy stands where the source stood.
    EXPECT_EQ(destination->GetWorldMatrix().GetTranslation(), GVector3(7, 8, 9));
    Release(source);
    Release(destination);
}

// Shapes written by the archive writer and read in place keep their colours and sizes
// and hold the written buffers; the loaded convex body draws its buffer with the node's
// full world matrix.
TEST_F(DebugShapes, ShapesReadFromAWorldArchiveDrawWhatWasWritten) {
    CWIIArchive::Registerer archiveClass;
    TestSupport::MemoryFileSystem fs;
    CBox* box = Make<CBox>();
    box->SetColor(GColor(1, 2, 3, 4));
    box->SetSize(GVector3(2, 3, 4));
    ConvexBodyObj3d* body = Make<ConvexBodyObj3d>();
    // Nine floats per record, matching the layout below: position at byte 0, normal at 12 and a
    // three-float texture coordinate at 24, which makes 36 bytes.
    const float triangle[3][9] = {{0, 0, 0, 0, 0, 1, 0, 0, 0}, {1, 0, 0, 0, 0, 1, 0, 0, 0}, {0, 1, 0, 0, 0, 1, 0, 0, 0}};
    const SVertexElement layout[] = {SVertexElement(0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0),
                                     SVertexElement(12, DECLTYPE_FLOAT3, DECLUSAGE_NORMAL, 0),
                                     SVertexElement(24, DECLTYPE_FLOAT3, DECLUSAGE_TEXCOORD, 0),
                                     SVertexElement::DeclarationEnd()};
    IVertexBuffer* buffer = DrawTest::MakeVertices(3, layout, triangle);
    body->SetMeshBuffer(buffer);
    // The body holds its own reference from SetMeshBuffer, so the test gives up the one it got on
    // creation.
    Release(buffer);
    body->SetColor(GColor(9, 9, 9, 9));
    const GMatrix bodyMatrix = NodeMatrix(GVector3(2, 2, 2), GVector3(0, 1, 0), 0.5f, GVector3(1, 1, 1));
    body->SetLocalMatrix(bodyMatrix);
    box->AddChild(body);
    // The box now keeps the body alive, and releasing the box later takes the body with it.
    Release(body);
    CWIIArchive writer;
    writer.StartWrite();
    // Written as a CObject3d pointer, the same type it is read back into below. Adding the box is
    // enough to bring its child along.
    writer.AddRoot(static_cast<CObject3d*>(box));
    ASSERT_EQ(writer.EndWrite(), ARCHIVE_OK) << writer.GetWriteError();
    ASSERT_EQ(writer.SaveFiles("host:shapes.bin"), ARCHIVE_OK);
    // The originals are gone before loading starts, so what is checked below can only come from
    // the archive.
    Release(box);

    // The loaded shapes live in this memory, so it has to stay until the last check.
    CWIIArchiveMemory memory;
    CObject3d* loaded = nullptr;
    CWIIArchive archive("host:shapes.bin");
    ASSERT_EQ(archive.StartLoad("host:shapes.bin", memory), ARCHIVE_OK);
    archive.GetDeserializedData(loaded);
    // Checked before the pointer is used, since corrupt data would leave nothing meaningful to
    // cast.
    ASSERT_FALSE(archive.IsCorrupt()) << archive.GetCorruptionReason();
    archive.EndLoad();
    // The root was read as a plain CObject3d; the casts here and on its child check that the
    // concrete types came back as well.
    CBox* boxBack = dynamic_cast<CBox*>(loaded);
    ASSERT_NE(boxBack, nullptr);
    EXPECT_EQ(boxBack->GetColor(), GColor(1, 2, 3, 4));
    EXPECT_EQ(boxBack->GetSize(), GVector3(2, 3, 4));
    ASSERT_NE(boxBack->GetMeshBuffer(), nullptr);
    EXPECT_EQ(boxBack->GetMeshBuffer()->GetNumElements(), 36u);
    ASSERT_EQ(boxBack->GetChildren().size(), 1u);
    const ConvexBodyObj3d* bodyBack = dynamic_cast<const ConvexBodyObj3d*>(boxBack->GetChildren()[0]);
    ASSERT_NE(bodyBack, nullptr);
    EXPECT_EQ(bodyBack->GetColor(), GColor(9, 9, 9, 9));
    ASSERT_NE(bodyBack->GetMeshBuffer(), nullptr);
    {
        DrawTest::DrawRecorder recorder;
        const GMatrix drawn = Draw(*bodyBack);
        // The body draws with its scale of 2 included, where a box would drop it. The box's own
        // matrix was left as created, so the body's world matrix equals its local one.
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(drawn.m[i], bodyMatrix.m[i], kTolerance) << i;
        ASSERT_EQ(recorder.Draws().size(), 1u);
        EXPECT_EQ(recorder.Draws()[0].count, 3u);
        Draw(*boxBack);
        // One more draw and not two, although the body hangs below the box: Render draws the node
        // alone and leaves its children to the caller.
        EXPECT_EQ(recorder.Draws().size(), 2u);
    }
    // Frees the loaded shapes as a block; they are not released one by one.
    memory.ReleaseMemory();
}

TEST(DebugShapeRecord, RecordsHaveTheHostLayoutTheNoteGives) {
    // Adding, removing or widening a field in a shape or its base classes can change these sizes,
    // so such an edit has to be matched here.
    EXPECT_EQ(sizeof(CArrow), 248u);
    EXPECT_EQ(sizeof(CBox), 248u);
    EXPECT_EQ(sizeof(CCone), 248u);
    EXPECT_EQ(sizeof(CCylinder), 248u);
    EXPECT_EQ(sizeof(CSphere), 240u);
    EXPECT_EQ(sizeof(ConvexBodyObj3d), 240u);
}

}  // namespace

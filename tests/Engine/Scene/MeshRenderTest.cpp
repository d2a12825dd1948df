// Drawing meshes through the render device: the first plain draw recorded as a display
// list and replayed after, what is drawn unrecorded (another material, other streams,
// a full pool, a recording that does not fit), what drops a recording, and the model
// node's draw.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Engine/Scene/CModel3d.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Render/CWIICommandsBuffer.h"
#include "Platform/GX/GX.h"
#include "tests/Engine/Support/DrawingTestSupport.h"
#include "tests/Engine/Support/MeshTestSupport.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/Engine/Support/SceneTestSupport.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/SettingsScope.h"

using namespace NOX;
using namespace MeshTest;

namespace {

using TestSupport::LogCapture;

// Finds may overlap, because the search resumes one character past the start of the last hit: "aa"
// is counted twice in "aaa". A text without the words gives 0.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The corners are numbered so that the indices 0 1 2 and 2 1 3 make two triangles sharing the edge
// from 1 to 2. kGreys has one entry for each corner, so the two lists must stay the same length.
const std::vector<GVector3> kSquare = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
const std::vector<unsigned char> kGreys = {10, 20, 30, 40};

// What one draw sent: the drawings the device issued (recorded or not) and the lists
// called.
struct Sent {
    // The two counts together tell the path a draw took: 1 and 1 is recorded and then called, 0
    // and 1 is a replay, 1 and 0 is drawn unrecorded, and 2 and 0 is a recording that did not fit
    // followed by the plain draw.
    size_t draws;
    size_t calls;
};

// Runs each test inside an open scene with two materials. The pool of recordings is checked to be
// full before and after, so a test has to release its meshes and hand back the nodes it holds
// before it ends.
class MeshRender : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        MakeDevice();
        m_pPool = CWIICommandsBuffer::GetInstance();
        ASSERT_NE(m_pPool, nullptr);
        // The tests count free nodes from a full pool, so a node still held from earlier stops the
        // test here rather than upsetting its numbers later.
        ASSERT_EQ(m_pPool->GetFreeCount(), CWIICommandsBuffer::MAX_NUM_COMMAND_BUFFER);
        m_pMaterial = MakeMaterial();
        m_pOther = MakeMaterial();
        m_device->BeginScene("meshes");
    }
    void TearDown() override {
        m_device->EndScene();
        Release(m_pMaterial);
        Release(m_pOther);
        // A mesh that a test forgot to release still holds its recording and shows up here as a
        // missing node.
        EXPECT_EQ(m_pPool->GetFreeCount(), CWIICommandsBuffer::MAX_NUM_COMMAND_BUFFER);
        RenderTest::RenderDeviceTest::TearDown();
    }

    // An indexed, coloured triangle list of the square, with the material.
    CMesh* Square(const std::vector<unsigned int>& indices = {0, 1, 2, 2, 1, 3}) {
        // The caller owns the mesh and must release it. The default indices give a draw count of
        // 6, and shorter lists let a test tell two meshes apart.
        CMesh* mesh = MakeMesh(eMESHPRIMITIVE_TRIANGLELIST, kSquare, indices, true, kGreys);
        mesh->AddMaterial(m_pMaterial);
        return mesh;
    }

    // Draws once and checks that the draw reports success. A null material or null streams stand
    // for the mesh's own. The recorders are made anew for each call, so the counts returned belong
    // to this draw alone.
    Sent Draw(const CMesh& mesh, CMaterial* material = nullptr, const CMesh::VertexBufferArray* streams = nullptr) {
        DrawTest::DrawRecorder draws;
        RenderTest::GXCalls calls;
        CRenderDeviceStateContext context(m_device.get());
        EXPECT_EQ(mesh.Render(context, material, nullptr, streams), 1);
        // Whatever path the draw took, even a recording that overflowed, it must not leave the
        // pool recording, or later commands would land in a list.
        EXPECT_FALSE(m_pPool->IsRecording());
        // The recorders end with this call, so their contents are copied for tests that look at
        // more than the two counts.
        m_lastDraws = draws.Draws();
        m_lastCalls = calls.Calls();
        return Sent{draws.Draws().size(), calls.Named("CallDisplayList").size()};
    }

    CWIICommandsBuffer* m_pPool = nullptr;
    CMaterial* m_pMaterial = nullptr;
    CMaterial* m_pOther = nullptr;
    std::vector<DrawTest::Draw> m_lastDraws;
    std::vector<std::string> m_lastCalls;
};

}  // namespace

TEST_F(MeshRender, TheFirstPlainDrawIsRecordedOnceAndReplayedAfter) {
    CMesh* mesh = Square();
    Sent first = Draw(*mesh);
    EXPECT_EQ(first.draws, 1u);  // into the list
    EXPECT_EQ(first.calls, 1u);  // and the list called
    ASSERT_EQ(m_lastDraws.size(), 1u);
    EXPECT_EQ(m_lastDraws[0].count, 6u);
    EXPECT_TRUE(mesh->HasCommandsBuffer());
    // The whole draw fitted one node, so nothing is chained after it and the pool goes down by
    // exactly one, from 3000 to 2999. The tests write these numbers out, so they must follow
    // MAX_NUM_COMMAND_BUFFER if it changes.
    EXPECT_EQ(mesh->GetCommandsBuffer()->m_pNext, nullptr);
    EXPECT_EQ(m_pPool->GetFreeCount(), 2999u);
    // The device keeps no pointer to the mesh's buffers.
    EXPECT_TRUE(m_device->GetVertexStreams().empty());
    EXPECT_EQ(m_device->GetIndexBuffer(), nullptr);

    for (int i = 0; i < 2; ++i) {
        Sent again = Draw(*mesh);
        // No drawing is issued on a replay, only the list is called, and the free count shows that
        // no further node is taken.
        EXPECT_EQ(again.draws, 0u);
        EXPECT_EQ(again.calls, 1u);
        EXPECT_EQ(m_pPool->GetFreeCount(), 2999u);
    }

    mesh->ReleaseCommandsBuffer();
    EXPECT_FALSE(mesh->HasCommandsBuffer());
    EXPECT_EQ(m_pPool->GetFreeCount(), 3000u);
    mesh->ReleaseCommandsBuffer();  // nothing to give back
    // Giving the recording back does not bar the mesh from recording: the next plain draw behaves
    // like the first.
    Sent recorded = Draw(*mesh);
    EXPECT_EQ(recorded.draws, 1u);
    EXPECT_EQ(recorded.calls, 1u);
    Release(mesh);  // its recording goes back with it
}

TEST_F(MeshRender, AnotherMaterialDrawsUnrecordedUntilAPlainDrawHasRecorded) {
    CMesh* mesh = Square();
    // The mesh has no list yet, and a draw with an imposed material does not make one, so it is
    // issued directly.
    Sent imposed = Draw(*mesh, m_pOther);
    EXPECT_EQ(imposed.draws, 1u);
    EXPECT_EQ(imposed.calls, 0u);
    EXPECT_FALSE(mesh->HasCommandsBuffer());
    Draw(*mesh);
    ASSERT_TRUE(mesh->HasCommandsBuffer());
    // Material set-ups lie outside the list: the recording serves any material.
    imposed = Draw(*mesh, m_pOther);
    EXPECT_EQ(imposed.draws, 0u);
    EXPECT_EQ(imposed.calls, 1u);
    Release(mesh);
}

TEST_F(MeshRender, OtherStreamsAreDrawnAsGivenAndNeverRecorded) {
    CMesh* mesh = Square();
    // Four vertices like the mesh's own, moved by 5 in x and y, so the mesh's indices still fit
    // them.
    IVertexBuffer* skinned = MakePositions({{5, 5, 0}, {6, 5, 0}, {5, 6, 0}, {6, 6, 0}}, kGreys);
    CMesh::VertexBufferArray streams;
    streams.push_back(skinned);
    // The address of each buffer's data, as the call log prints it, tells later which vertices the
    // hardware was pointed at.
    const std::string skinnedData =
        RenderTest::PointerText(static_cast<const CWIIVertexBuffer*>(skinned)->GetData().begin());
    const std::string ownData =
        RenderTest::PointerText(static_cast<const CWIIVertexBuffer*>(mesh->GetVertexBuffer(0))->GetData().begin());

    // The order matters: the first pass runs before the mesh has a recording, and the second makes
    // one first. The second shows that an existing list is neither replayed for foreign streams
    // nor dropped because of them.
    for (bool recordedBefore : {false, true}) {
        if (recordedBefore) Draw(*mesh);
        Sent sent = Draw(*mesh, nullptr, &streams);
        EXPECT_EQ(sent.draws, 1u) << recordedBefore;
        EXPECT_EQ(sent.calls, 0u) << recordedBefore;
        EXPECT_EQ(mesh->HasCommandsBuffer(), recordedBefore);
        bool fromSkinned = false, fromOwn = false;
        for (const std::string& c : m_lastCalls) {
            // Searching backwards from position 0 matches only at the start of the line, so this
            // keeps the SetArray calls alone.
            if (c.rfind("SetArray(", 0) != 0) continue;
            fromSkinned |= c.find(skinnedData) != std::string::npos;
            fromOwn |= c.find(ownData) != std::string::npos;
        }
        EXPECT_TRUE(fromSkinned) << recordedBefore;
        EXPECT_FALSE(fromOwn) << recordedBefore;
    }
    // The mesh's own list passed as streams is the plain draw.
    Sent own = Draw(*mesh, nullptr, &mesh->GetVertexBuffers());
    // The second pass left a recording, and it is called here because the streams are the mesh's
    // own.
    EXPECT_EQ(own.calls, 1u);
    Release(skinned);
    Release(mesh);
}

TEST_F(MeshRender, AFullPoolLeavesNewMeshesUnrecordedAndSaysSoOnce) {
    std::vector<SCommandsBufferNode*> held;
    for (u32 i = 0; i < CWIICommandsBuffer::MAX_NUM_COMMAND_BUFFER; ++i) {
        // Uses up the pool one node at a time, each holding a single state command, until none of
        // the 3000 is left.
        ASSERT_TRUE(m_pPool->BeginRecording());
        GXSetCullMode(GX_CULL_BACK);
        held.push_back(m_pPool->EndRecording());
        ASSERT_NE(held.back(), nullptr);
    }
    CMesh* mesh = Square();
    {
        LogCapture log;
        for (int i = 0; i < 3; ++i) {
            Sent sent = Draw(*mesh);
            // With no node to record into, the mesh is still drawn on each of the three tries,
            // while the message is logged once for all of them.
            EXPECT_EQ(sent.draws, 1u);
            EXPECT_EQ(sent.calls, 0u);
            EXPECT_FALSE(mesh->HasCommandsBuffer());
        }
        EXPECT_EQ(Count(log.Text(), "Max Command Buffer overflow: increase MAX_NUM_COMMAND_BUFFER in WIICommandBuffer"),
                  1u);
    }
    // A mesh that gives its lists back makes room for the next.
    m_pPool->ReleaseChain(held.back());
    // This node is back in the pool, so it leaves the list; otherwise the loop at the end would
    // hand it over again.
    held.pop_back();
    Sent sent = Draw(*mesh);
    EXPECT_EQ(sent.calls, 1u);
    EXPECT_TRUE(mesh->HasCommandsBuffer());
    // The one node freed went to the mesh, and comes back when the mesh is released.
    EXPECT_EQ(m_pPool->GetFreeCount(), 0u);
    Release(mesh);
    EXPECT_EQ(m_pPool->GetFreeCount(), 1u);
    // Returns the other 2999 nodes, which makes the pool full again for the check in TearDown.
    for (SCommandsBufferNode*& node : held) m_pPool->ReleaseChain(node);
}

// A draw that does not fit one recording is said once and drawn unrecorded from then on,
// without trying again, until the mesh's material or geometry changes.
TEST_F(MeshRender, ADrawTooLargeForTheScratchBufferIsDrawnUnrecorded) {
    // The overflow lines logged while body runs.
    auto said = [](const std::function<void()>& body) {
        LogCapture log;
        body();
        // The text must match the logged line letter for letter, spaces included, or the count
        // would be 0.
        return Count(log.Text(), "Temp Command Buffer oveflow: increase  LOCAL_COMMANDBUFFER_SIZE in WIICommandBuffer");
    };
    // 10 000 triangles of no area: many commands, little to rasterize.
    std::vector<unsigned int> indices(30000, 0);
    CMesh* mesh = Square(indices);
    Sent sent{};
    EXPECT_EQ(said([&] { sent = Draw(*mesh); }), 1u);
    EXPECT_EQ(sent.draws, 2u);  // the recording that did not fit, then the draw itself
    EXPECT_EQ(sent.calls, 0u);
    EXPECT_FALSE(mesh->HasCommandsBuffer());
    EXPECT_TRUE(mesh->IsTooLargeToRecord());
    // A recording that failed keeps no node: the pool is as full as before the draw.
    EXPECT_EQ(m_pPool->GetFreeCount(), 3000u);
    // Later frames draw it once each, without trying again.
    EXPECT_EQ(said([&] {
                  for (int frame = 0; frame < 3; ++frame) {
                      sent = Draw(*mesh);
                      EXPECT_EQ(sent.draws, 1u);
                      EXPECT_EQ(sent.calls, 0u);
                  }
              }),
              0u);
    // Another material, or the recordings given back, and it tries once more.
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"another material", [&] { mesh->AddMaterial(m_pOther); }},
        {"recordings given back", [&] { mesh->ReleaseCommandsBuffer(); }},
    };
    // The rows share one mesh and build on each other. Each starts with the mesh marked too large,
    // clears the mark by its change, and sets it again with the first draw that follows.
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        change.change();
        EXPECT_FALSE(mesh->IsTooLargeToRecord());
        EXPECT_EQ(said([&] {
                      // The first draw tries to record, fails and draws again, which makes 2. The
                      // second finds the mark and draws once, so the pair logs one line.
                      EXPECT_EQ(Draw(*mesh).draws, 2u);
                      EXPECT_EQ(Draw(*mesh).draws, 1u);
                  }),
                  1u);
    }
    // The same material again changes nothing.
    mesh->AddMaterial(m_pOther);
    // m_pOther has been the mesh's material since the first row above, so adding it is no change
    // and the mark stays.
    EXPECT_TRUE(mesh->IsTooLargeToRecord());
    Release(mesh);
}

TEST_F(MeshRender, MeshesWithoutPrimitivesDrawAndRecordNothing) {
    // Four ways to have nothing to draw: no known kind of primitive, a strip of two indices where
    // a triangle needs three, an empty index list, and good indices without a material. Draw still
    // expects success from each, so this is not an error.
    CMesh* none = Square();
    none->SetType(static_cast<eMeshPrimitiveType>(0));
    CMesh* shortStrip = Square({0, 1});
    shortStrip->SetType(eMESHPRIMITIVE_TRIANGLESTRIP);
    CMesh* noIndices = Square({});
    CMesh* noMaterial = MakeMesh(eMESHPRIMITIVE_TRIANGLELIST, kSquare, {0, 1, 2}, true, kGreys);
    for (CMesh* mesh : {none, shortStrip, noIndices, noMaterial}) {
        Sent sent = Draw(*mesh);
        EXPECT_EQ(sent.draws, 0u);
        EXPECT_EQ(sent.calls, 0u);
        EXPECT_FALSE(mesh->HasCommandsBuffer());
        Release(mesh);
    }
    // Without an index buffer the vertices count.
    CMesh* fan = MakeMesh(eMESHPRIMITIVE_TRIANGLEFAN, kSquare, {}, false, kGreys);
    fan->AddMaterial(m_pMaterial);
    Draw(*fan);
    ASSERT_EQ(m_lastDraws.size(), 1u);
    // The four corners go out as one fan of count 4, taken from the vertex buffer.
    EXPECT_EQ(m_lastDraws[0].count, 4u);
    Release(fan);
}

TEST_F(MeshRender, ChangingTheGeometryDropsTheRecording) {
    RegisterClasses();
    CMesh* source = Square();
    const struct {
        const char* what;
        // These are plain function pointers, so the changes can capture nothing and get the source
        // mesh as an argument. Only the last two rows use it.
        void (*change)(CMesh& mesh, CMesh& source);
    } rows[] = {
        {"a vertex buffer added",
         [](CMesh& m, CMesh&) {
             IVertexBuffer* vb = MakePositions(kSquare);
             m.AddVertexBuffer(vb);
             Release(vb);
         }},
        {"an index buffer set",
         [](CMesh& m, CMesh&) {
             IIndexBuffer* ib = MakeIndices({0, 1, 2});
             m.AddIndexBuffer(ib);
             Release(ib);
         }},
        {"another kind", [](CMesh& m, CMesh&) { m.SetType(eMESHPRIMITIVE_TRIANGLESTRIP); }},
        {"vertices reordered",
         [](CMesh& m, CMesh&) {
             CGrowableArray<u32> order;
             for (u32 v : {3u, 2u, 1u, 0u}) order.push_back(v);
             EXPECT_TRUE(m.ReorderVertices(order, 0));
         }},
        {"copied into", [](CMesh& m, CMesh& s) { s.Copy(m, nullptr); }},
        {"instanced into", [](CMesh& m, CMesh& s) { s.Instance(m); }},
    };
    for (const auto& row : rows) {
        // A new mesh with its own recording for each row, so that a lost recording can only come
        // from that row's change.
        CMesh* mesh = Square();
        Draw(*mesh);
        ASSERT_TRUE(mesh->HasCommandsBuffer()) << row.what;
        row.change(*mesh, *source);
        EXPECT_FALSE(mesh->HasCommandsBuffer()) << row.what;
        // The node is back in the pool as soon as the geometry changes, while the mesh is still
        // alive.
        EXPECT_EQ(m_pPool->GetFreeCount(), 3000u) << row.what;
        Release(mesh);
    }
    // What leaves the drawn geometry alone keeps it.
    CMesh* mesh = Square();
    Draw(*mesh);
    // The type is the one the mesh already has, so this is no change of geometry. A new material
    // keeps the list too, since material set-ups lie outside it.
    mesh->SetType(eMESHPRIMITIVE_TRIANGLELIST);
    mesh->AddMaterial(m_pOther);
    mesh->SetName("kept");
    EXPECT_TRUE(mesh->HasCommandsBuffer());
    Release(mesh);
    Release(source);
}

TEST_F(MeshRender, AModelSetsItsWorldTransformAndDrawsEachMesh) {
    CModel3d* model = static_cast<CModel3d*>(CModel3d::Create());
    CMesh* a = Square();
    // Three indices against the six of the first mesh, so the counts below also show that the
    // meshes are drawn in the order they were added.
    CMesh* b = Square({0, 1, 2});
    model->AddMesh(a);
    model->AddMesh(b);
    model->SetLocalMatrix(SceneTest::Translation(3, 4, 5));
    CRenderDeviceStateContext context(m_device.get());
    {
        DrawTest::DrawRecorder draws;
        model->Render(context, nullptr, 0);
        ASSERT_EQ(draws.Draws().size(), 2u);
        EXPECT_EQ(draws.Draws()[0].count, 6u);
        EXPECT_EQ(draws.Draws()[1].count, 3u);
    }
    // The model has no parent, so its local matrix is its world matrix, and it must reach the
    // device exactly, with a tolerance of 0.
    EXPECT_TRUE(SceneTest::MatrixNear(m_device->GetTransform(eTRANSFORM_WORLD), SceneTest::Translation(3, 4, 5), 0.0f));
    EXPECT_TRUE(a->HasCommandsBuffer());
    EXPECT_TRUE(b->HasCommandsBuffer());

    // Render flag 4: the override material for every mesh (the recordings still serve).
    m_device->SetOverrideMaterial(m_pOther);
    {
        RenderTest::GXCalls calls;
        // Clearing the last material first means that the id read after the render was set by this
        // render and not left from the one before.
        m_device->SetLastMaterial(0);
        model->Render(context, nullptr, CModel3d::kRenderOverrideMaterial);
        EXPECT_EQ(calls.Named("CallDisplayList").size(), 2u);
        EXPECT_EQ(m_device->GetLastMaterial(), static_cast<CWIISkinningLightingMaterial*>(m_pOther)->GetCfgID());
        m_device->SetLastMaterial(0);
        model->Render(context, nullptr, 0);
        // The override is still set on the device here, but without the flag the meshes go back to
        // their own material.
        EXPECT_EQ(m_device->GetLastMaterial(), static_cast<CWIISkinningLightingMaterial*>(m_pMaterial)->GetCfgID());
    }
    m_device->SetOverrideMaterial(nullptr);

    // A hidden model draws nothing.
    model->SetFlags(eObject3dHidden, 0xFFFFFFFFu);
    {
        RenderTest::GXCalls calls;
        DrawTest::DrawRecorder draws;
        model->Render(context, nullptr, 0);
        // Nothing at all reaches the hardware, not even a call of the lists that both meshes
        // already have.
        EXPECT_TRUE(calls.Calls().empty());
        EXPECT_TRUE(draws.Draws().empty());
    }
    Release(a);
    Release(b);
    Release(model);
}

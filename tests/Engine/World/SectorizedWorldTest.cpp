// The sectorized world: sectors tested as flat boxes against the frustum, their node sets
// merged so that a node is drawn once, the outlines of the debug switch in a scene of
// their own, the post-render callback, and a world read back from a world archive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/GString.h"
#include "Core/NoxNew.h"
#include "Engine/Scene/CBox.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/World/CSectorizedWorld.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "Engine/World/CWorldManager.h"
#include "Engine/World/SectorCameraAndShapeClasses.h"
#include "Engine/World/WorldClasses.h"
#include "Platform/GX/GX.h"
#include "Platform/GX/GXHost.h"
#include "tests/Engine/Support/DrawingTestSupport.h"
#include "tests/Engine/Support/MeshTestSupport.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/Engine/Support/WorldTestSupport.h"
#include "tests/Support/MemoryFileSystem.h"

using namespace NOX;
using WorldTest::Log;
using WorldTest::ProbeNode;

namespace {

// A camera 5 above the origin looking along +Z (the camera's defaults: 50 degrees, near
// 0.1, far 10000).
CCamera* ForwardCamera() {
    CCamera* camera = CCamera::Create();
    GMatrix m;
    m.LookAt(GVector3(0.0f, 5.0f, 0.0f), GVector3(0.0f, 5.0f, 1.0f), GVector3(0.0f, 1.0f, 0.0f));
    camera->SetLocalMatrix(m);
    return camera;
}

// Every draw the device sends, with whether a scene was open.
struct SeenDraw {
    u32 primitive;
    u32 count;
    bool inScene;
};

class DrawsSeen {
public:
    explicit DrawsSeen(const CRenderDevice& device) : m_device(device) { GXHost::SetDrawObserver(&Record, this); }
    ~DrawsSeen() { GXHost::SetDrawObserver(nullptr, nullptr); }
    DrawsSeen(const DrawsSeen&) = delete;
    DrawsSeen& operator=(const DrawsSeen&) = delete;

    std::vector<SeenDraw> Lines() const {
        std::vector<SeenDraw> out;
        for (const SeenDraw& d : m_draws)
            if (d.primitive == static_cast<u32>(GX_LINES)) out.push_back(d);
        return out;
    }
    const std::vector<SeenDraw>& All() const { return m_draws; }

private:
    static void Record(void* user, u32 primitive, u32, u32 count, const u8*, u32) {
        DrawsSeen* self = static_cast<DrawsSeen*>(user);
        self->m_draws.push_back(SeenDraw{primitive, count, self->m_device.IsInScene()});
    }
    const CRenderDevice& m_device;
    std::vector<SeenDraw> m_draws;
};

eWorldResult CountCallback(CRenderDevice*, const float&, const float&, void* user) {
    ++*static_cast<int*>(user);
    return WORLD_RESULT_OK;
}

class SectorizedWorld : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        DrawTest::RegisterDrawingClasses();
        MeshTest::RegisterClasses();
        RegisterSceneNodeClasses();
        RegisterWorldClasses();
        RegisterSectorCameraAndShapeClasses();
        MakeDevice();
        m_world = static_cast<CSectorizedWorld*>(CWorldManager::Create(CSectorizedWorld::kClassId));
        ASSERT_NE(m_world, nullptr);
        EXPECT_EQ(m_world->Initialize(), 1);
        CCamera* camera = ForwardCamera();
        m_world->SetCurrentCamera(camera);
        Release(camera);
    }
    void TearDown() override {
        Release(m_world);
        RenderTest::RenderDeviceTest::TearDown();
    }

    ProbeNode* Node(const char* label, float x, float y, float z) {
        ProbeNode* node = NOX_NEW ProbeNode(m_log, label);
        node->Place(x, y, z);
        CObjects3dManager* list = m_world->GetObjects3dManager();
        list->Add(node);
        Release(node);  // the list holds it
        return static_cast<ProbeNode*>(list->GetAt(list->GetSize() - 1));
    }
    int Render() { return m_world->Render(m_device.get(), m_time, m_step); }

    CSectorizedWorld* m_world = nullptr;
    Log m_log;
    const float m_time = 2.0f;
    const float m_step = 0.5f;
};

TEST_F(SectorizedWorld, MadeByClassIdWithNoSectorsAndTheSwitchOff) {
    EXPECT_EQ(m_world->GetClassId(), 0x83AA2F66u);
    EXPECT_EQ(m_world->GetGrid().GetSectorCount(), 0u);
    EXPECT_FALSE(m_world->GetDrawSectors());
    Node("alone", 0, 0, 15);
    EXPECT_EQ(Render(), 1);  // no sector: nothing is drawn
    EXPECT_TRUE(m_log.draws.empty());
}

// Ahead: sector "a" (x -5..5) and "b" (x 5..15) at z 10..20; behind: sector "c". A node
// in both a and b is drawn once; a node in view that only "c" lists is not; a node of a
// seen sector is drawn only when its own sphere is in view; alpha nodes never are.
TEST_F(SectorizedWorld, NodesOfTheSectorsInViewAreDrawnOnceWithTheCurrentCamera) {
    const int a = m_world->AddSector(-5.0f, 20.0f, 10.0f, 10.0f);
    const int b = m_world->AddSector(5.0f, 20.0f, 10.0f, 10.0f);
    const int c = m_world->AddSector(-5.0f, -10.0f, 10.0f, 10.0f);
    ASSERT_EQ(c, 2);
    ProbeNode* both = Node("both", 0, 0, 15);
    ProbeNode* behindSector = Node("listed behind", 1, 0, 14);
    ProbeNode* unlisted = Node("unlisted", -1, 0, 14);
    ProbeNode* outOfView = Node("out of view", 0, 0, -30);
    ProbeNode* second = Node("second", 8, 0, 16);
    ProbeNode* glass = NOX_NEW ProbeNode(m_log, "glass");
    glass->Place(0, 0, 15);
    glass->MarkAlpha();
    m_world->GetAlphaObjects3dManager()->Add(glass);
    Release(glass);
    const CObject3d* alpha = m_world->GetAlphaObjects3dManager()->GetAt(0);
    (void)unlisted;
    EXPECT_TRUE(m_world->AddNodeToSector(a, both));
    EXPECT_TRUE(m_world->AddNodeToSector(b, both));
    EXPECT_TRUE(m_world->AddNodeToSector(c, behindSector));
    EXPECT_TRUE(m_world->AddNodeToSector(a, outOfView));
    EXPECT_TRUE(m_world->AddNodeToSector(b, second));
    EXPECT_FALSE(m_world->AddNodeToSector(3, second));  // no such sector
    EXPECT_FALSE(m_world->AddNodeToSector(a, alpha));   // not an opaque node
    EXPECT_FALSE(m_world->AddNodeIndexToSector(a, 5));

    int callbacks = 0;
    m_world->RegisterPostRenderCallback(&CountCallback, &callbacks);
    DrawsSeen seen(*m_device);
    EXPECT_EQ(Render(), 1);
    EXPECT_EQ(m_log.Labels(), (std::vector<std::string>{"both", "second"}));
    for (const WorldTest::Drawn& d : m_log.draws) {
        EXPECT_EQ(d.camera, m_world->GetCurrentCamera());
        EXPECT_EQ(d.flags, 0u);
        EXPECT_EQ(d.zEnable, 1u);
        EXPECT_EQ(d.zWrite, 1u);
        EXPECT_EQ(d.zFunc, static_cast<uintptr_t>(eCMP_LESSEQUAL));
        EXPECT_EQ(d.cull, static_cast<uintptr_t>(eCULL_FRONT));
        EXPECT_EQ(d.source, static_cast<uintptr_t>(eBLEND_SRCALPHA));
        EXPECT_EQ(d.destination, static_cast<uintptr_t>(eBLEND_INVSRCALPHA));
    }
    // The frame set: a bit per opaque node (5 nodes, one byte), the union of a and b.
    ASSERT_EQ(m_world->GetFrameBits().size(), 1u);
    EXPECT_EQ(m_world->GetFrameBits().GetByte(0), 0x19u);
    // With the switch off: the callback once, no outline.
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(seen.Lines().empty());
}

// A sector half in view (its box intersects the frustum) counts; one far to the side
// does not.
TEST_F(SectorizedWorld, ASectorPartlyInViewCounts) {
    const int half = m_world->AddSector(-400.0f, 20.0f, 400.5f, 10.0f);
    const int aside = m_world->AddSector(-400.0f, 20.0f, 100.0f, 10.0f);
    Node("half", 0, 0, 15);
    Node("aside", 0.5f, 0, 15);
    m_world->AddNodeIndexToSector(half, 0);
    m_world->AddNodeIndexToSector(aside, 1);
    EXPECT_EQ(Render(), 1);
    EXPECT_EQ(m_log.Labels(), (std::vector<std::string>{"half"}));
}

TEST_F(SectorizedWorld, TheSwitchDrawsFourLinesPerSectorInASceneOfTheirOwn) {
    m_world->AddSector(-5.0f, 20.0f, 10.0f, 10.0f);
    m_world->AddSector(5.0f, 20.0f, 10.0f, 10.0f);
    m_world->AddSector(-5.0f, -10.0f, 10.0f, 10.0f);  // outlines are drawn whatever the view
    m_world->SetDrawSectors(true);
    int callbacks = 0;
    m_world->RegisterPostRenderCallback(&CountCallback, &callbacks);
    {
        DrawsSeen seen(*m_device);
        EXPECT_EQ(Render(), 1);
        const std::vector<SeenDraw> lines = seen.Lines();
        ASSERT_EQ(lines.size(), 3u);
        for (const SeenDraw& d : lines) {
            EXPECT_EQ(d.count, 8u);  // four lines, two ends each
            EXPECT_TRUE(d.inScene);
        }
    }
    EXPECT_FALSE(m_device->IsInScene());
    EXPECT_EQ(callbacks, 1);
    // Made on the first outline draw, kept after.
    const CSector& first = m_world->GetGrid().GetSector(0);
    ASSERT_NE(first.GetOutlineVertices(), nullptr);
    ASSERT_NE(first.GetOutlineIndices(), nullptr);
    const IVertexBuffer* vertices = first.GetOutlineVertices();
    EXPECT_EQ(vertices->GetNumElements(), 4u);
    EXPECT_EQ(first.GetOutlineIndices()->GetNumElements(), 8u);
    EXPECT_EQ(Render(), 1);
    EXPECT_EQ(first.GetOutlineVertices(), vertices);
}

TEST_F(SectorizedWorld, TheFrameSetKeepsItsSizeWhenTheNodeListShrinks) {
    const int a = m_world->AddSector(-5.0f, 20.0f, 10.0f, 10.0f);
    for (int i = 0; i < 20; ++i) Node("n", 0, 0, 15);
    m_world->AddNodeIndexToSector(a, 19);
    EXPECT_EQ(Render(), 1);
    EXPECT_EQ(m_world->GetFrameBits().size(), 3u);  // 20 / 8 + 1
    EXPECT_EQ(m_log.draws.size(), 1u);
    // The list loses all but one node: the sector's bit 19 now names nothing.
    while (m_world->GetObjects3dManager()->GetSize() > 1)
        m_world->GetObjects3dManager()->Remove(m_world->GetObjects3dManager()->GetAt(1));
    m_log.draws.clear();
    EXPECT_EQ(Render(), 1);
    EXPECT_EQ(m_world->GetFrameBits().size(), 3u);
    EXPECT_TRUE(m_log.draws.empty());
}

// A sectorized world written with sectors and boxes: the loaded one has its nodes but no
// sectors and no frame set (whatever the image holds in their place); it renders, takes
// sectors built in code, and goes without fault.
TEST_F(SectorizedWorld, ALoadedWorldStartsWithoutSectorsAndRendersAndGoes) {
    CWIIArchive::Registerer archiveClass;
    TestSupport::MemoryFileSystem fs;
    {
        CSectorizedWorld* world = static_cast<CSectorizedWorld*>(CSectorizedWorld::Create());
        ASSERT_EQ(world->Initialize(), 1);
        for (float z : {12.0f, 15.0f}) {
            CObject3d* box = CObjects3dManager::Create<CObject3d>(CBox::kClassId);
            GMatrix m(GMatrix::IdentityFlag);
            m.SetTranslation(GVector3(0.0f, 0.0f, z));
            box->SetLocalMatrix(m);
            world->GetObjects3dManager()->Add(box);
            Release(box);
        }
        const int a = world->AddSector(-5.0f, 20.0f, 10.0f, 10.0f);
        world->AddNodeIndexToSector(a, 0);
        world->AddNodeIndexToSector(a, 1);
        world->SetDrawSectors(true);
        world->GetGrid().SetRect(1234.5f, -678.25f, 91.125f, 4096.75f);
        CCamera* camera = ForwardCamera();
        world->SetCurrentCamera(camera);
        Release(camera);
        EXPECT_EQ(world->Render(m_device.get(), m_time, m_step), 1);  // outlines and frame set made
        CWIIArchive writer;
        writer.StartWrite();
        writer.AddRoot(static_cast<CWorld*>(world));
        ASSERT_EQ(writer.EndWrite(), ARCHIVE_OK) << writer.GetWriteError();
        ASSERT_EQ(writer.SaveFiles("host:sectors.bin"), ARCHIVE_OK);
        Release(world);
    }
    // Whatever the image holds where the sector array and the frame set lie (here words
    // no program wrote) must never be followed nor freed.
    ASSERT_TRUE(fs.Has("host:sectors.bin"));
    std::string& image = fs.Get("host:sectors.bin");
    const float rect[4] = {1234.5f, -678.25f, 91.125f, 4096.75f};
    const size_t at = image.find(std::string(reinterpret_cast<const char*>(rect), sizeof rect));
    ASSERT_NE(at, std::string::npos);
    const size_t array = at + sizeof rect;
    const size_t arrayBytes = sizeof(CGrowableArray<CSector>);
    const size_t bits = (array + arrayBytes + 1 + 7) / 8 * 8;
    ASSERT_LE(bits + sizeof(CBitArray), image.size());
    EXPECT_EQ(image[array + arrayBytes], 1);  // the switch
    image.replace(array, arrayBytes, arrayBytes, '\xBE');
    image.replace(bits, sizeof(CBitArray), sizeof(CBitArray), '\x7F');
    CWIIArchiveMemory memory;
    CWorld* loaded = nullptr;
    {
        CWIIArchive archive("host:sectors.bin");
        ASSERT_EQ(archive.StartLoad("host:sectors.bin", memory), ARCHIVE_OK);
        archive.GetDeserializedData(loaded);
        ASSERT_FALSE(archive.IsCorrupt()) << archive.GetCorruptionReason();
        archive.EndLoad();
    }
    CSectorizedWorld* back = dynamic_cast<CSectorizedWorld*>(loaded);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetObjects3dManager()->GetSize(), 2u);
    EXPECT_EQ(back->GetGrid().GetSectorCount(), 0u);
    EXPECT_EQ(back->GetFrameBits().size(), 0u);
    EXPECT_TRUE(back->GetDrawSectors());
    EXPECT_EQ(back->GetGrid().GetLeft(), 1234.5f);
    EXPECT_EQ(back->GetGrid().GetDepth(), 4096.75f);
    CCamera* camera = ForwardCamera();
    back->SetCurrentCamera(camera);
    Release(camera);
    {
        DrawsSeen seen(*m_device);
        EXPECT_EQ(back->Render(m_device.get(), m_time, m_step), 1);
        EXPECT_TRUE(seen.All().empty());
        const int a = back->AddSector(-5.0f, 20.0f, 10.0f, 10.0f);
        EXPECT_TRUE(back->AddNodeIndexToSector(a, 1));
        EXPECT_EQ(back->Render(m_device.get(), m_time, m_step), 1);
        ASSERT_EQ(seen.All().size(), 2u);  // the box, then the outline
        EXPECT_EQ(seen.All()[0].primitive, static_cast<u32>(GX_TRIANGLES));
        EXPECT_EQ(seen.All()[0].count, 36u);
        EXPECT_EQ(seen.All()[1].primitive, static_cast<u32>(GX_LINES));
    }
    // A live world takes the loaded nodes.
    CWorld* live = CWorldManager::Create(CSectorizedWorld::kClassId);
    ASSERT_NE(live, nullptr);
    live->Initialize();
    EXPECT_EQ(live->TransferResources(back->GetObjects3dManager(), back->GetAlphaObjects3dManager(),
                                      back->GetMeshManager(), back->GetMaterialManager(), back->GetTextureManager(),
                                      back->GetAnimationManager(), back->GetAnimatorManager(), nullptr),
              1);
    EXPECT_EQ(live->GetObjects3dManager()->GetSize(), 2u);
    Release(live);
    memory.ReleaseMemory();  // destroys the loaded world in place
}

TEST(SectorizedWorldRecord, TheRecordHasTheHostLayoutTheNoteGives) {
    EXPECT_EQ(sizeof(CSectorizedWorld), 304u);
    EXPECT_EQ(sizeof(CSectorGrid), 32u);
    EXPECT_EQ(sizeof(CBitArray), 16u);
}

}  // namespace

// A PVS world in a world archive: sixteen nodes, two sectors of four slices, written by
// the archive writer and loaded in place, drawn from the sectors it carries; and images
// whose sectors, bit sets or sphere counts break what the drawing relies on, which load
// as corrupt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "Engine/Scene/CMeshManager.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "Engine/World/LightAndPVSClasses.h"
#include "Engine/World/WorldClasses.h"
#include "tests/Engine/Support/PVSTestSupport.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/Support/MemoryFileSystem.h"

using namespace NOX;
using PVSTest::DrawnNode;

namespace {

std::vector<u8> Bytes(const CBitArray& bits) { return std::vector<u8>(bits.GetData(), bits.GetData() + bits.size()); }

class PVSWorldArchive : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        RegisterMeshClasses();
        RegisterSceneNodeClasses();
        RegisterWorldClasses();
        RegisterLightAndPVSClasses();
        DrawnNode::Register();
        CWIIArchive::Registerer archives;
        DrawnNode::s_pLog = &m_drawn;
    }
    void TearDown() override {
        DrawnNode::s_pLog = nullptr;
        m_memory.ReleaseMemory();
        RenderTest::RenderDeviceTest::TearDown();
    }

    // A world of the scene of the tests, with one alpha node; edit changes it before it
    // is written.
    void Write(const char* name, void (*edit)(CPVSWorld&) = nullptr) {
        CPVSWorld* world = static_cast<CPVSWorld*>(CPVSWorld::Create());
        ASSERT_EQ(world->Initialize(), 1);
        PVSTest::Fill(*world);
        DrawnNode* glass = PVSTest::MakeNode(100, 0.0f, 0.0f, 40.0f);
        glass->SetFlags(eObject3dAlpha, 0xFFFFFFFFu);
        world->GetAlphaObjects3dManager()->Add(glass);
        Release(glass);
        world->SyncBitArrayAndWorldBSpheres();
        if (edit) edit(*world);
        CWIIArchive writer;
        writer.StartWrite();
        writer.AddRoot(static_cast<CWorld*>(world));
        ASSERT_EQ(writer.EndWrite(), ARCHIVE_OK) << writer.GetWriteError();
        ASSERT_EQ(writer.SaveFiles(name), ARCHIVE_OK);
        Release(world);
    }
    // The world root of the image, or null (the reason kept) when the image is corrupt.
    CPVSWorld* Load(const char* name) {
        CWIIArchive archive(name);
        EXPECT_EQ(archive.StartLoad(name, m_memory), ARCHIVE_OK);
        CWorld* root = nullptr;
        archive.GetDeserializedData(root);
        m_reason = archive.IsCorrupt() ? archive.GetCorruptionReason() : "";
        archive.EndLoad();
        return dynamic_cast<CPVSWorld*>(root);
    }
    std::vector<u32> Frame(CPVSWorld& world, const GVector3& at, const GVector3& direction) {
        CCamera* camera = PVSTest::Camera(at, direction);
        world.SetCurrentCamera(camera);
        Release(camera);
        m_drawn.clear();
        EXPECT_EQ(world.Render(m_device.get(), 0.0f, 0.0f), 1);
        return m_drawn;
    }

    TestSupport::MemoryFileSystem m_fs;
    CWIIArchiveMemory m_memory;
    std::vector<u32> m_drawn;
    std::string m_reason;
};

}  // namespace

TEST_F(PVSWorldArchive, ALoadedWorldCarriesItsSectorsBitSetsAndSpheres) {
    Write("host:pvs.bin");
    CPVSWorld* world = Load("host:pvs.bin");
    ASSERT_NE(world, nullptr) << m_reason;
    EXPECT_EQ(world->GetClassId(), CPVSWorld::kClassId);
    EXPECT_EQ(world->GetCurrentSector(), -1);
    EXPECT_EQ(world->GetCurrentSlice(), -1);
    EXPECT_NE(world->GetPrivateCamera(), nullptr);
    ASSERT_EQ(world->GetObjects3dManager()->GetSize(), 16u);
    const CPVSSectorGrid& grid = world->GetSectorGrid();
    ASSERT_EQ(grid.GetSectorCount(), 2u);
    EXPECT_EQ(grid.GetSector(1).GetLeft(), 50.0f);
    EXPECT_EQ(grid.GetSector(1).GetDepth(), 100.0f);
    for (u32 s = 0; s < 2; ++s) {
        ASSERT_EQ(grid.GetSector(s).GetSliceCount(), 4u);
        for (u32 k = 0; k < 4; ++k) {
            SCOPED_TRACE(testing::Message() << "sector " << s << " slice " << k);
            const CBitArray& bits = grid.GetSector(s).GetOpaqueVisibility(k);
            std::vector<u32> set;
            for (u32 i = 0; i < 8 * bits.size(); ++i) {
                if (bits.GetBit(i)) set.push_back(i);
            }
            EXPECT_EQ(set, PVSTest::SliceBits(s, k));
        }
    }
    EXPECT_EQ(Bytes(world->GetWorldBitArray()), (std::vector<u8>{0xFF, 0xFF, 0x00}));
    ASSERT_EQ(world->GetOpaqueWorldSpheres().size(), 16u);
    EXPECT_EQ(world->GetOpaqueWorldSpheres()[13].GetCenter(), PVSTest::NodePlace(13));
    ASSERT_EQ(world->GetAlphaWorldSpheres().size(), 1u);
}

TEST_F(PVSWorldArchive, TheLoadedWorldDrawsFromTheSectorOfItsCamera) {
    MakeDevice();
    Write("host:pvs.bin");
    CPVSWorld* world = Load("host:pvs.bin");
    ASSERT_NE(world, nullptr) << m_reason;
    const GVector3 forward(0, 0, 1), backward(0, 0, -1);

    // In sector 0 looking +Z: the nodes of slice 2 (1, 3, 4, 7, 8, 10) that the frustum
    // sees, in ascending order; then the alpha node.
    EXPECT_EQ(Frame(*world, GVector3(0, 0, 0), forward), (std::vector<u32>{1, 3, 4, 100}));
    EXPECT_EQ(world->GetCurrentSector(), 0);
    EXPECT_EQ(world->GetCurrentSlice(), 2);
    // Looking along -Z: the last slice (2, 9, 12, 14).
    EXPECT_EQ(Frame(*world, GVector3(0, 0, 0), backward), (std::vector<u32>{9, 12}));
    EXPECT_EQ(world->GetCurrentSlice(), 3);
    // Outside every sector: every node the frustum sees.
    EXPECT_EQ(Frame(*world, GVector3(0, 0, -200), forward),
              (std::vector<u32>{0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 100}));
    EXPECT_EQ(world->GetCurrentSector(), -1);
    // On the shared edge the camera keeps the sector it was in.
    Frame(*world, GVector3(100, 0, 0), forward);
    EXPECT_EQ(world->GetCurrentSector(), 1);
    Frame(*world, GVector3(50, 0, 0), forward);
    EXPECT_EQ(world->GetCurrentSector(), 1);
    Frame(*world, GVector3(0, 0, 0), forward);
    Frame(*world, GVector3(50, 0, 0), forward);
    EXPECT_EQ(world->GetCurrentSector(), 0);

    // A live world taking the loaded world's nodes caches its own bit set and spheres.
    CPVSWorld* live = static_cast<CPVSWorld*>(CPVSWorld::Create());
    live->Initialize();
    EXPECT_EQ(live->TransferResources(world->GetObjects3dManager(), world->GetAlphaObjects3dManager(), nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr),
              1);
    EXPECT_EQ(Bytes(live->GetWorldBitArray()), (std::vector<u8>{0xFF, 0xFF, 0x00}));
    EXPECT_EQ(live->GetOpaqueWorldSpheres().size(), 16u);
    EXPECT_EQ(Frame(*live, GVector3(0, 0, 0), forward), (std::vector<u32>{0, 1, 2, 3, 4, 5, 100}));
    Release(live);
}

// What the drawing relies on is checked when a world is read: an image that breaks it
// is corrupt (no world), not a world that reads past its arrays.
TEST_F(PVSWorldArchive, ImagesThatBreakTheDrawingsInvariantsAreCorrupt) {
    struct Row {
        const char* what;
        void (*edit)(CPVSWorld&);
        const char* reason;
    };
    const Row rows[] = {
        {"a sector without slices",
         [](CPVSWorld& w) { w.GetSectorGrid().AddSector(CPVSSector(200, 50, 10, 10, 0)); }, "without slices"},
        {"a slice naming node 16 of 16",
         [](CPVSWorld& w) { w.GetSectorGrid().GetSector(1).GetOpaqueVisibility(3).SetBit(16); }, "slice"},
        {"a slice naming node 900",
         [](CPVSWorld& w) { w.GetSectorGrid().GetSector(0).GetOpaqueVisibility(0).SetBit(900); }, "slice"},
        {"an opaque node without its sphere",
         [](CPVSWorld& w) {
             DrawnNode* late = PVSTest::MakeNode(16, 0, 0, 0);
             w.GetObjects3dManager()->Add(late);
             Release(late);
         },
         "opaque spheres"},
        {"an alpha node without its sphere",
         [](CPVSWorld& w) { w.GetAlphaObjects3dManager()->RemoveAll(); }, "alpha spheres"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Write("host:bad.bin", row.edit);
        EXPECT_EQ(Load("host:bad.bin"), nullptr);
        EXPECT_NE(m_reason.find(row.reason), std::string::npos) << m_reason;
        m_memory.ReleaseMemory();
    }
    // Slices shorter or longer than the node count, with no bit beyond it, are fine.
    Write("host:fine.bin", [](CPVSWorld& w) {
        w.GetSectorGrid().GetSector(0).GetOpaqueVisibility(1).resize(1);
        CBitArray& wide = w.GetSectorGrid().GetSector(1).GetOpaqueVisibility(1);
        wide.resize(40);
        wide.Zero();
    });
    EXPECT_NE(Load("host:fine.bin"), nullptr) << m_reason;
}

TEST(PVSWorldRecord, RecordsHaveTheHostLayoutTheNoteGives) {
    EXPECT_EQ(sizeof(CBitArray), 16u);
    EXPECT_EQ(sizeof(CPVSSector), 40u);
    EXPECT_EQ(sizeof(CPVSSectorGrid), 32u);
    EXPECT_EQ(sizeof(CPVSWorld), 352u);
    const CPVSSectorGrid grid;
    EXPECT_EQ(grid.GetLeft(), -100000.0f);
    EXPECT_EQ(grid.GetFar(), 100000.0f);
    EXPECT_EQ(grid.GetWidth(), 200000.0f);
    EXPECT_EQ(grid.GetDepth(), 200000.0f);
    EXPECT_EQ(grid.GetSectorCount(), 0u);
}

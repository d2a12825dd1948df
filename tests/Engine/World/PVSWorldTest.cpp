// The potentially-visible-set world: its bit sets, the cached spheres, the choice of
// sector and slice, the frame's drawing from the current slice (culled by the cached
// spheres, alpha nodes keeping their own spheres through the sort), index ranges, and
// copies.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Core/NoxNew.h"
#include "Engine/Scene/CNullObject.h"
#include "Engine/World/CPVSWorld.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/World/WorldClasses.h"
#include "tests/Engine/Support/PVSTestSupport.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/Engine/Support/WorldTestSupport.h"

using namespace NOX;
using PVSTest::DrawnNode;

namespace {

std::vector<u8> Bytes(const CBitArray& bits) { return std::vector<u8>(bits.GetData(), bits.GetData() + bits.size()); }

std::vector<u32> Range(u32 from, u32 to) {
    std::vector<u32> out;
    for (u32 i = from; i <= to; ++i) out.push_back(i);
    return out;
}

std::vector<u32> Concat(std::vector<u32> a, const std::vector<u32>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The front and back rows' nodes that a camera at the origin (looking along +Z or -Z)
// or far behind the rows sees.
const std::vector<u32> kFrontRow = Range(0, 5);
const std::vector<u32> kBackRow = Range(8, 13);

class PVSWorldTest : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        RegisterSceneNodeClasses();
        RegisterWorldClasses();
        m_world = static_cast<CPVSWorld*>(CPVSWorld::Create());
        ASSERT_EQ(m_world->Initialize(), 1);
        DrawnNode::s_pLog = &m_drawn;
        DrawnNode::s_Flags.clear();
    }
    void TearDown() override {
        DrawnNode::s_pLog = nullptr;
        Release(m_world);
        RenderTest::RenderDeviceTest::TearDown();
    }

    // The world's current camera becomes a camera at the place looking along the direction.
    CCamera* Look(const GVector3& at, const GVector3& direction) {
        CCamera* camera = PVSTest::Camera(at, direction);
        m_world->SetCurrentCamera(camera);
        Release(camera);
        return m_world->GetCurrentCamera();
    }
    // The numbers drawn by one frame.
    std::vector<u32> Frame() {
        m_drawn.clear();
        EXPECT_EQ(m_world->Render(m_device.get(), 0.0f, 1.0f / 60.0f), 1);
        return m_drawn;
    }
    // A node listed in the alpha list, marked alpha unless told otherwise.
    DrawnNode* AlphaNode(u32 number, float x, float y, float z, bool marked = true) {
        DrawnNode* node = PVSTest::MakeNode(number, x, y, z);
        if (marked) node->SetFlags(eObject3dAlpha, 0xFFFFFFFFu);
        m_world->GetAlphaObjects3dManager()->Add(node);
        Release(node);
        return node;
    }

    CPVSWorld* m_world = nullptr;
    std::vector<u32> m_drawn;
};

}  // namespace

TEST(BitArray, BitsLiveInBytesFromTheLowestBitAndGrowWithZeroBytes) {
    CBitArray bits;
    EXPECT_EQ(bits.size(), 0u);
    EXPECT_EQ(bits.HighestSetBit(), -1);
    bits.ClearBit(17);  // three zero bytes appear
    EXPECT_EQ(Bytes(bits), (std::vector<u8>{0, 0, 0}));
    bits.SetBit(9);
    bits.SetBit(0);
    EXPECT_EQ(Bytes(bits), (std::vector<u8>{0x01, 0x02, 0}));
    EXPECT_TRUE(bits.GetBit(9));
    EXPECT_FALSE(bits.GetBit(8));
    EXPECT_EQ(bits.HighestSetBit(), 9);
    EXPECT_FALSE(bits.TestBit(40));
    bits.One();
    bits.ClearBit(3);
    EXPECT_EQ(Bytes(bits), (std::vector<u8>{0xF7, 0xFF, 0xFF}));
    EXPECT_EQ(bits.HighestSetBit(), 23);

    CBitArray copy;
    copy = bits;
    bits.Zero();
    EXPECT_EQ(Bytes(bits), (std::vector<u8>{0, 0, 0}));
    EXPECT_EQ(Bytes(copy), (std::vector<u8>{0xF7, 0xFF, 0xFF}));  // a copy of its own
    copy.resize(1);
    EXPECT_EQ(Bytes(copy), (std::vector<u8>{0xF7}));
    copy.resize(4);
    EXPECT_EQ(copy.size(), 4u);
    EXPECT_EQ(copy.GetByte(0), 0xF7);
}

TEST_F(PVSWorldTest, SyncSetsOneBitPerOpaqueNodeAndCachesTheWorldSpheres) {
    struct Row {
        u32 nodes;
        std::vector<u8> bytes;
    };
    // A count that is a multiple of 8 gets a byte more.
    const Row rows[] = {{0, {0x00}}, {3, {0x07}}, {13, {0xFF, 0x1F}}, {16, {0xFF, 0xFF, 0x00}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.nodes);
        m_world->GetObjects3dManager()->RemoveAll();
        for (u32 i = 0; i < row.nodes; ++i) {
            DrawnNode* node = PVSTest::MakeNode(i, float(i), 0.0f, 0.0f);
            m_world->GetObjects3dManager()->Add(node);
            Release(node);
        }
        m_world->SyncBitArrayAndWorldBSpheres();
        EXPECT_EQ(Bytes(m_world->GetWorldBitArray()), row.bytes);
        EXPECT_EQ(m_world->GetOpaqueWorldSpheres().size(), row.nodes);
    }

    // Spheres: the local sphere's centre placed by the world matrix, the radius kept; an
    // empty slot gets a point at the origin.
    m_world->GetObjects3dManager()->RemoveAll();
    CNullObject* parent = NOX_NEW CNullObject;
    parent->SetTranslation(GVector3(100.0f, 0.0f, 0.0f));
    DrawnNode* child = PVSTest::MakeNode(1, 1.0f, 2.0f, 3.0f);
    child->SetLocalBoundingSphere(CBoundingSphere(GVector3(0.0f, 0.0f, 1.0f), 7.0f));
    parent->AddChild(child);
    m_world->GetObjects3dManager()->Add(child);
    m_world->GetObjects3dManager()->Add(nullptr);
    Release(child);
    AlphaNode(2, 0.0f, -4.0f, 0.0f);
    m_world->SyncBitArrayAndWorldBSpheres();
    const CPVSWorld::SphereArray& opaque = m_world->GetOpaqueWorldSpheres();
    ASSERT_EQ(opaque.size(), 2u);
    EXPECT_EQ(opaque[0].GetCenter(), GVector3(101.0f, 2.0f, 4.0f));
    EXPECT_EQ(opaque[0].GetRadius(), 7.0f);
    EXPECT_EQ(opaque[1].GetRadius(), 0.0f);
    ASSERT_EQ(m_world->GetAlphaWorldSpheres().size(), 1u);
    EXPECT_EQ(m_world->GetAlphaWorldSpheres()[0].GetCenter(), GVector3(0.0f, -4.0f, 0.0f));
    Release(parent);
}

TEST(PVSSector, ADirectionFallsInTheSliceOfItsAngleFromMinusZ) {
    struct Row {
        u32 slices;
        GVector3 direction;
        int slice;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Row rows[] = {
        {4, GVector3(0, 0, 1), 2},        // +Z
        {4, GVector3(-1, 0, 0), 1},       // -X
        {4, GVector3(1, 0, 0), 3},        // +X
        {4, GVector3(0, 0, -1), 3},       // exactly -Z: the angle pi, clamped to the last
        {4, GVector3(-1e-3f, 0, -1), 0},  // just to the -X side of -Z
        {4, GVector3(0, 0, 0), 2},        // no direction: the angle 0
        {4, GVector3(0, 5, 0), 2},        // straight up: the same
        {3, GVector3(0, 0, 0), 1},        // N / 2 truncated
        {1, GVector3(1, 0, -1), 0},
        {4, GVector3(nan, 0, 1), 0},  // no angle at all: the first slice
        {0, GVector3(0, 0, 1), -1},   // no slices
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.slices << " slices, " << row.direction.x << " " << row.direction.z);
        const CPVSSector sector(0.0f, 0.0f, 1.0f, 1.0f, row.slices);
        EXPECT_EQ(sector.ComputeSlice(row.direction), row.slice);
    }
}

TEST_F(PVSWorldTest, TheCameraKeepsItsSectorWhileInsideAndTheFirstSectorHoldingItWinsOtherwise) {
    PVSTest::Fill(*m_world);
    EXPECT_EQ(m_world->GetCurrentSector(), -1);
    EXPECT_EQ(m_world->GetCurrentSlice(), -1);
    const GVector3 forward(0, 0, 1);
    m_world->SetRenderSector(GVector3(0, 0, 0), forward);
    EXPECT_EQ(m_world->GetCurrentSector(), 0);
    EXPECT_EQ(m_world->GetCurrentSlice(), 2);
    m_world->SetRenderSector(GVector3(100, 0, 0), GVector3(1, 0, 0));
    EXPECT_EQ(m_world->GetCurrentSector(), 1);
    EXPECT_EQ(m_world->GetCurrentSlice(), 3);
    // On the shared edge: the sector it was in.
    m_world->SetRenderSector(GVector3(50, 7, 0), forward);
    EXPECT_EQ(m_world->GetCurrentSector(), 1);
    EXPECT_EQ(m_world->GetCurrentSlice(), 2);
    // Out of every sector: none, and the slice keeps its value.
    m_world->SetRenderSector(GVector3(500, 0, 0), GVector3(-1, 0, 0));
    EXPECT_EQ(m_world->GetCurrentSector(), -1);
    EXPECT_EQ(m_world->GetCurrentSlice(), 1);
    // Coming from outside onto the edge: the first sector in array order.
    m_world->SetRenderSector(GVector3(50, 0, 50), GVector3(0, 0, -1));
    EXPECT_EQ(m_world->GetCurrentSector(), 0);
    EXPECT_EQ(m_world->GetCurrentSlice(), 3);
}

// A sector without slices has nothing to draw from: it never holds the camera, which
// takes the next sector holding it, or the world bit set.
TEST_F(PVSWorldTest, ASectorWithoutSlicesNeverHoldsTheCamera) {
    PVSTest::Fill(*m_world);
    CPVSSectorGrid grid;
    EXPECT_TRUE(grid.AddSector(CPVSSector(-50, 50, 100, 100, 0)));
    grid.AddSector(m_world->GetSectorGrid().GetSector(1));
    m_world->GetSectorGrid() = grid;
    m_world->SetRenderSector(GVector3(0, 0, 0), GVector3(0, 0, 1));
    EXPECT_EQ(m_world->GetCurrentSector(), -1);
    m_world->SetRenderSector(GVector3(60, 0, 0), GVector3(0, 0, 1));
    EXPECT_EQ(m_world->GetCurrentSector(), 1);

    MakeDevice();
    Look(GVector3(0, 0, 0), GVector3(0, 0, 1));
    EXPECT_EQ(Frame(), kFrontRow);  // the world bit set: every node the frustum sees
}

TEST_F(PVSWorldTest, RenderDrawsTheSlicesNodesThatTheFrustumSeesInAscendingOrder) {
    MakeDevice();
    PVSTest::Fill(*m_world);
    Look(GVector3(0, 0, 0), GVector3(0, 0, 1));
    // Slice 2 of sector 0 holds 1, 3, 4, 7, 8 and 10; 7 stands aside, 8 and 10 behind.
    EXPECT_EQ(Frame(), (std::vector<u32>{1, 3, 4}));
    EXPECT_EQ(m_world->GetCurrentSector(), 0);
    EXPECT_EQ(m_world->GetCurrentSlice(), 2);
    EXPECT_EQ(DrawnNode::s_Flags, (std::vector<u32>{0, 0, 0}));

    Look(GVector3(0, 0, 0), GVector3(0, 0, -1));  // slice 3: 2, 9, 12, 14
    EXPECT_EQ(Frame(), (std::vector<u32>{9, 12}));
    EXPECT_EQ(m_world->GetCurrentSlice(), 3);

    // Outside every sector: every node the frustum sees.
    Look(GVector3(0, 0, -200), GVector3(0, 0, 1));
    EXPECT_EQ(Frame(), Concat(kFrontRow, kBackRow));
    EXPECT_EQ(m_world->GetCurrentSector(), -1);
}

// The sector is the one of the camera's place in the world: a camera at the origin of
// a parent standing behind the rows is outside every sector.
TEST_F(PVSWorldTest, TheSectorFollowsTheCamerasWorldPlacement) {
    MakeDevice();
    PVSTest::Fill(*m_world);
    CCamera* camera = Look(GVector3(0, 0, 0), GVector3(0, 0, 1));
    CNullObject* rig = NOX_NEW CNullObject;
    rig->SetTranslation(GVector3(0, 0, -200));
    ASSERT_TRUE(rig->AddChild(camera));
    EXPECT_EQ(Frame(), Concat(kFrontRow, kBackRow));
    EXPECT_EQ(m_world->GetCurrentSector(), -1);
    // Moving the rig into sector 0 moves the camera there.
    rig->SetTranslation(GVector3(0, 0, 0));
    EXPECT_EQ(Frame(), (std::vector<u32>{1, 3, 4}));
    EXPECT_EQ(m_world->GetCurrentSector(), 0);
    Release(rig);
}

// Sorting the alpha list moves each node's cached sphere with it: the far node, seen,
// is drawn; the near one, behind the camera, is not.
TEST_F(PVSWorldTest, AlphaNodesAreCulledWithTheirOwnSpheresAfterTheSort) {
    MakeDevice();
    Look(GVector3(0, 0, 0), GVector3(0, 0, 1));
    AlphaNode(100, 0.0f, 0.0f, -5.0f);  // near, behind the camera
    AlphaNode(101, 0.0f, 0.0f, 40.0f);  // far, in view
    AlphaNode(102, 1.0f, 0.0f, 20.0f);  // between, in view
    AlphaNode(103, 0.0f, 0.0f, 30.0f, false);  // listed without the alpha mark
    m_world->SyncBitArrayAndWorldBSpheres();
    EXPECT_EQ(Frame(), (std::vector<u32>{101, 102}));
    const CObjects3dManager& alpha = *m_world->GetAlphaObjects3dManager();
    ASSERT_EQ(alpha.GetSize(), 4u);
    for (unsigned int i = 0; i < alpha.GetSize(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_world->GetAlphaWorldSpheres()[i].GetCenter(), alpha.GetAt(i)->GetWorldMatrix().GetTranslation());
    }
    EXPECT_EQ(static_cast<const DrawnNode*>(alpha.GetAt(0))->GetNumber(), 101u);  // the farthest first
    EXPECT_EQ(Frame(), (std::vector<u32>{101, 102}));  // and again, from the sorted list

    // The cached spheres stand for the nodes: a node moved since sorts from its new place
    // (now the farthest, behind the camera) and is culled where it was.
    for (unsigned int i = 0; i < alpha.GetSize(); ++i) {
        if (static_cast<const DrawnNode*>(alpha.GetAt(i))->GetNumber() == 102) alpha.GetAt(i)->SetTranslation(GVector3(1, 0, -100));
    }
    EXPECT_EQ(Frame(), (std::vector<u32>{102, 101}));
}

TEST_F(PVSWorldTest, RenderSetsItsStatesAndDrawsInOneSceneThroughThePrivateCamera) {
    CRenderDevice& device = MakeDevice();
    WorldTest::Log log;
    WorldTest::ProbeNode* opaque = NOX_NEW WorldTest::ProbeNode(log, "opaque");
    opaque->Place(0, 0, 20);
    m_world->GetObjects3dManager()->Add(opaque);
    Release(opaque);
    WorldTest::ProbeNode* glass = NOX_NEW WorldTest::ProbeNode(log, "glass");
    glass->Place(0, 0, 30);
    glass->MarkAlpha();
    m_world->GetAlphaObjects3dManager()->Add(glass);
    Release(glass);
    ASSERT_EQ(m_world->TransferResources(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    Look(GVector3(0, 0, 0), GVector3(0, 0, 1));
    struct Seen {
        int calls = 0;
        CRenderDevice* device = nullptr;
    } seen;
    m_world->RegisterPostRenderCallback(
        [](CRenderDevice* d, const float&, const float&, void* user) {
            ++static_cast<Seen*>(user)->calls;
            static_cast<Seen*>(user)->device = d;
            return WORLD_RESULT_OK;
        },
        &seen);
    // The device argument is not used: the drawing goes to the first hardware device.
    EXPECT_EQ(m_world->Render(nullptr, 0.0f, 0.0f), 1);

    ASSERT_EQ(log.Labels(), (std::vector<std::string>{"opaque", "glass"}));
    const WorldTest::Drawn& first = log.draws[0];
    EXPECT_TRUE(first.inScene);
    EXPECT_EQ(first.camera, m_world->GetPrivateCamera());
    EXPECT_EQ(first.zEnable, 1u);
    EXPECT_EQ(first.zWrite, 1u);
    EXPECT_EQ(first.zFunc, static_cast<uintptr_t>(eCMP_LESSEQUAL));
    EXPECT_EQ(first.cull, static_cast<uintptr_t>(eCULL_FRONT));
    EXPECT_EQ(first.blend, 1u);
    EXPECT_EQ(first.source, static_cast<uintptr_t>(eBLEND_ONE));
    EXPECT_EQ(first.destination, static_cast<uintptr_t>(eBLEND_ZERO));
    EXPECT_EQ(first.mask, 15u);
    EXPECT_EQ(first.alphaTest, 1u);
    EXPECT_EQ(first.alphaRef, 128u);
    EXPECT_EQ(first.alphaFunc, static_cast<uintptr_t>(eCMP_GREATEREQUAL));
    const WorldTest::Drawn& second = log.draws[1];
    EXPECT_TRUE(second.inScene);
    EXPECT_EQ(second.source, static_cast<uintptr_t>(eBLEND_SRCALPHA));
    EXPECT_EQ(second.destination, static_cast<uintptr_t>(eBLEND_INVSRCALPHA));
    EXPECT_EQ(second.alphaTest, 1u);  // the alpha test stays on
    EXPECT_EQ(device.GetRenderState(eRSPT_ALPHA_23), 255u);
    EXPECT_FALSE(device.IsInScene());
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.device, &device);

    // Without a current camera nothing is drawn.
    m_world->SetCurrentCamera(nullptr);
    EXPECT_EQ(m_world->Render(&device, 0.0f, 0.0f), 0);
    EXPECT_EQ(log.draws.size(), 2u);
}

TEST_F(PVSWorldTest, RenderRangeDrawsTheSameNodesAsAWalkBitByBit) {
    CRenderDevice& device = MakeDevice();
    PVSTest::Fill(*m_world);
    CRenderDeviceStateContext states(&device);
    auto range = [&](const CCamera* camera, u32 first, u32 last, u32 flags, int result = 1) {
        m_drawn.clear();
        EXPECT_EQ(m_world->RenderRange(states, 0.0f, 0.0f, camera, first, last, flags), result);
        return m_drawn;
    };
    struct Place {
        GVector3 at, direction;
        std::vector<u32> seen;  // what the whole list gives
    };
    const Place places[] = {
        {GVector3(0, 0, -200), GVector3(0, 0, 1), Concat(kFrontRow, kBackRow)},  // the world bit set
        {GVector3(0, 0, 0), GVector3(0, 0, 1), {1, 3, 4}},                       // sector 0, slice 2
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.at.z);
        CCamera* camera = PVSTest::Camera(place.at, place.direction);
        camera->BeginCameraUpdate(&device);  // the device's frustum
        m_world->SetRenderSector(place.at, place.direction);
        EXPECT_EQ(range(camera, 0, 15, 0), place.seen);
        EXPECT_EQ(Concat(range(camera, 0, 7, 0), range(camera, 8, 15, 0)), place.seen);
        // Any split, and ranges inside one byte, bit by bit.
        for (u32 first = 0; first < 16; ++first) {
            for (u32 last = first; last < 16; ++last) {
                std::vector<u32> expected;
                for (u32 n : place.seen) {
                    if (n >= first && n <= last) expected.push_back(n);
                }
                ASSERT_EQ(range(camera, first, last, 0), expected) << first << ".." << last;
            }
        }
        camera->EndCameraUpdate();
        Release(camera);
    }
    // No range, or one past the list: nothing. The flags travel to the nodes.
    EXPECT_TRUE(range(nullptr, 5, 4, 0, 0).empty());
    EXPECT_TRUE(range(nullptr, 3, 16, 0, 0).empty());
    DrawnNode::s_Flags.clear();
    EXPECT_EQ(range(nullptr, 0, 15, 4), (std::vector<u32>{1, 3, 4}));
    EXPECT_EQ(DrawnNode::s_Flags, (std::vector<u32>{4, 4, 4}));
}

// The alpha range: sorted far to near from the camera, culled by each node's own sphere,
// the alpha mark not looked at.
TEST_F(PVSWorldTest, TheAlphaRangeSortsAndDrawsUnmarkedNodesToo) {
    CRenderDevice& device = MakeDevice();
    AlphaNode(100, 0.0f, 0.0f, -5.0f);
    AlphaNode(101, 0.0f, 0.0f, 40.0f, false);
    AlphaNode(102, 1.0f, 0.0f, 20.0f);
    m_world->SyncBitArrayAndWorldBSpheres();
    CCamera* camera = PVSTest::Camera(GVector3(0, 0, 0), GVector3(0, 0, 1));
    camera->BeginCameraUpdate(&device);
    CRenderDeviceStateContext states(&device);
    EXPECT_EQ(m_world->RenderRange(states, 0.0f, 0.0f, camera, 0, 2, CPVSWorld::kRangeAlphaList | 4), 1);
    EXPECT_EQ(m_drawn, (std::vector<u32>{101, 102}));
    EXPECT_EQ(DrawnNode::s_Flags, (std::vector<u32>{5, 5}));
    m_drawn.clear();
    EXPECT_EQ(m_world->RenderRange(states, 0.0f, 0.0f, camera, 1, 1, CPVSWorld::kRangeAlphaList), 1);
    EXPECT_EQ(m_drawn, (std::vector<u32>{102}));
    EXPECT_EQ(m_world->RenderRange(states, 0.0f, 0.0f, nullptr, 0, 2, CPVSWorld::kRangeAlphaList), 0);
    EXPECT_EQ(m_world->RenderRange(states, 0.0f, 0.0f, camera, 0, 3, CPVSWorld::kRangeAlphaList), 0);
    camera->EndCameraUpdate();
    Release(camera);
}

// ComputeVisibilityRange sees through the camera given (not the device's) and appends.
TEST_F(PVSWorldTest, ComputeVisibilityRangeAppendsWhatTheCameraSees) {
    PVSTest::Fill(*m_world);
    CCamera* camera = PVSTest::Camera(GVector3(0, 0, -200), GVector3(0, 0, 1));
    m_world->SetRenderSector(GVector3(0, 0, -200), GVector3(0, 0, 1));
    CGrowableArray<const CObject3d*> visible;
    visible.push_back(nullptr);
    EXPECT_EQ(m_world->ComputeVisibilityRange(camera, 4, 9, 0, visible), 1);
    std::vector<u32> numbers;
    for (unsigned long i = 1; i < visible.size(); ++i) numbers.push_back(static_cast<const DrawnNode*>(visible[i])->GetNumber());
    EXPECT_EQ(visible[0], nullptr);
    EXPECT_EQ(numbers, (std::vector<u32>{4, 5, 8, 9}));
    EXPECT_EQ(m_world->ComputeVisibilityRange(nullptr, 0, 3, 0, visible), 0);
    EXPECT_EQ(m_world->ComputeVisibilityRange(camera, 0, 16, 0, visible), 0);
    EXPECT_EQ(visible.size(), 5u);
    Release(camera);
}

TEST_F(PVSWorldTest, CopiesTakeTheirOwnGridBitsAndSpheresAndNoSector) {
    PVSTest::Fill(*m_world);
    m_world->SetRenderSector(GVector3(0, 0, 0), GVector3(0, 0, 1));
    for (bool instance : {false, true}) {
        SCOPED_TRACE(instance);
        CPVSWorld* target = static_cast<CPVSWorld*>(CPVSWorld::Create());
        target->SetRenderSector(GVector3(0, 0, 0), GVector3(0, 0, 1));
        if (instance) {
            m_world->Instance(*target);
            EXPECT_EQ(target->GetObjects3dManager()->GetSize(), 16u);
        } else {
            m_world->Copy(*target);
            EXPECT_EQ(target->GetObjects3dManager()->GetSize(), 0u);
        }
        EXPECT_NE(target->GetPrivateCamera(), nullptr);
        EXPECT_EQ(target->GetCurrentSector(), -1);
        EXPECT_EQ(target->GetCurrentSlice(), -1);
        ASSERT_EQ(target->GetSectorGrid().GetSectorCount(), 2u);
        EXPECT_EQ(Bytes(target->GetSectorGrid().GetSector(0).GetOpaqueVisibility(2)),
                  Bytes(m_world->GetSectorGrid().GetSector(0).GetOpaqueVisibility(2)));
        EXPECT_NE(target->GetSectorGrid().GetSector(0).GetOpaqueVisibility(2).GetData(),
                  m_world->GetSectorGrid().GetSector(0).GetOpaqueVisibility(2).GetData());
        EXPECT_EQ(Bytes(target->GetWorldBitArray()), (std::vector<u8>{0xFF, 0xFF, 0x00}));
        EXPECT_EQ(target->GetOpaqueWorldSpheres().size(), 16u);
        EXPECT_EQ(target->GetOpaqueWorldSpheres()[7].GetCenter(), PVSTest::NodePlace(7));
        // The first choice after the copy searches the whole grid.
        target->SetRenderSector(GVector3(100, 0, 0), GVector3(0, 0, 1));
        EXPECT_EQ(target->GetCurrentSector(), 1);
        Release(target);
    }
    // The source keeps its own choice.
    EXPECT_EQ(m_world->GetCurrentSector(), 0);
}

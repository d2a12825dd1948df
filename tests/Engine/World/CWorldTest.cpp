// The world container: defaults, cameras, the frame's drawing (scene, states, culling,
// far-to-near alpha order, callback), updates of particle systems, index ranges, copies
// and instances, and what it gives back when it goes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Core/GString.h"
#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/World/CGenericWorld.h"
#include "Engine/Scene/CNullObject.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/World/ReversedCameraDistancePred.h"
#include "Engine/World/WorldClasses.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/Engine/Support/WorldTestSupport.h"

using namespace NOX;
using WorldTest::Log;
using WorldTest::ProbeNode;

namespace {

// World::Update picks nodes by this class id. A probe given it logs its updates, while one left
// with ListNode's default 0xFFFFFFFF is passed over.
constexpr u32 kParticleSystem = 0xD49FD7C1u;

// A node made here, listed in a manager, and our own reference given back.
ProbeNode* ListNode(CObjects3dManager& list, Log& log, const char* label, float x, float y, float z,
                    bool alpha = false, u32 classId = 0xFFFFFFFFu) {
    // The probe starts with one reference, ours. Add takes a second and Release gives the first
    // back, so the list is left as the only owner.
    ProbeNode* node = NOX_NEW ProbeNode(log, label, classId);
    node->Place(x, y, z);
    if (alpha) node->MarkAlpha();
    list.Add(node);
    Release(node);
    // The new node is read back from the last slot, so this relies on Add appending. The pointer
    // is borrowed: callers don't release it, and it is good only while something else holds the
    // node.
    return static_cast<ProbeNode*>(list.GetAt(list.GetSize() - 1));
}

// A camera at the origin looking along +Z (50 degrees, near 0.1, far 10000).
CCamera* ForwardCamera() {
    // The caller owns the one reference that Create gives and has to release it, also after
    // handing the camera to a world, which takes its own.
    CCamera* camera = CCamera::Create();
    GMatrix m;
    m.LookAt(GVector3(0.0f, 0.0f, 0.0f), GVector3(0.0f, 0.0f, 1.0f), GVector3(0.0f, 1.0f, 0.0f));
    camera->SetLocalMatrix(m);
    return camera;
}

// What the post-render callback was given, kept for the test to check afterwards. The log has no
// default and must be set before a render that reaches RecordCallback, which writes through it.
struct CallbackSeen {
    Log* log;
    int calls = 0;
    CRenderDevice* device = nullptr;
    float time = 0.0f, step = 0.0f;
    // Starts as true, so a test expecting false also fails when the callback was not called at
    // all.
    bool inScene = true;
};

// The user pointer must be a CallbackSeen. The event goes into the same log as the probes' draws,
// which lets a test check that the callback comes after them.
eWorldResult RecordCallback(CRenderDevice* device, const float& time, const float& step, void* user) {
    CallbackSeen* seen = static_cast<CallbackSeen*>(user);
    ++seen->calls;
    seen->device = device;
    seen->time = time;
    seen->step = step;
    seen->inScene = device->IsInScene();
    seen->log->events.push_back("callback");
    return WORLD_RESULT_OK;
}

// Gives each test a fresh generic world with one reference, not yet initialised and without
// cameras. A device exists only where the test calls MakeDevice, so the tests of updates and
// visibility lists run without one.
class WorldTestBase : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        RegisterSceneNodeClasses();
        RegisterWorldClasses();
        m_world = NOX_NEW CGenericWorld;
    }
    // The order is the reverse of SetUp: the world gives up its nodes and cameras before the base
    // fixture is torn down. m_log, being a member, is still alive at that point.
    void TearDown() override {
        Release(m_world);
        RenderTest::RenderDeviceTest::TearDown();
    }

    // The world initialised, with a current camera at the origin looking along +Z.
    CCamera* Ready() {
        // Initialize makes the private camera, and Render refuses to work until both that one and
        // a current camera are there.
        EXPECT_EQ(m_world->Initialize(), 1);
        CCamera* camera = ForwardCamera();
        m_world->SetCurrentCamera(camera);
        // From here the world holds the only reference, so the pointer returned below is borrowed
        // and ends when the world drops the camera.
        Release(camera);
        return m_world->GetCurrentCamera();
    }

    CGenericWorld* m_world = nullptr;
    Log m_log;
};

TEST_F(WorldTestBase, ANewWorldIsEmptyAndInitializeGivesItItsOwnNamedCamera) {
    EXPECT_EQ(m_world->GetRefCount(), 1);
    EXPECT_EQ(m_world->GetFlags(), 0xFFu);
    EXPECT_TRUE(m_world->IsUpdateEnabled());
    EXPECT_TRUE(m_world->IsRenderEnabled());
    // Sizes are unsigned and can't cancel each other out, so a sum of zero means that each of the
    // seven lists is empty.
    EXPECT_EQ(m_world->GetTextureManager()->GetSize() + m_world->GetMaterialManager()->GetSize() +
                  m_world->GetMeshManager()->GetSize() + m_world->GetObjects3dManager()->GetSize() +
                  m_world->GetAlphaObjects3dManager()->GetSize() + m_world->GetAnimationManager()->GetSize() +
                  m_world->GetAnimatorManager()->GetSize(),
              0u);
    EXPECT_EQ(m_world->GetCurrentCamera(), nullptr);
    EXPECT_EQ(m_world->GetPrivateCamera(), nullptr);
    EXPECT_EQ(m_world->GetPostRenderCallback(), nullptr);
    EXPECT_EQ(m_world->GetName().GetHash(), 0u);

    EXPECT_EQ(m_world->Initialize(), 1);
    CCamera* own = m_world->GetPrivateCamera();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetClassId(), CCamera::kClassId);
    EXPECT_EQ(own->GetRefCount(), 1);
    EXPECT_TRUE(own->GetId().IsEqual("CWorldTempCamera"));
    EXPECT_STREQ(own->DebugGetName().c_str(), "CWorldTempCamera");
    // Initialize makes only the private camera. The current one stays null until SetCurrentCamera,
    // so a world that is merely initialised can't render yet.
    EXPECT_EQ(m_world->GetCurrentCamera(), nullptr);
}

TEST_F(WorldTestBase, TheCurrentCameraHoldsOneReference) {
    CCamera* camera = CCamera::Create();
    m_world->SetCurrentCamera(camera);
    // One reference is the test's and one the world's.
    EXPECT_EQ(camera->GetRefCount(), 2);
    m_world->SetCurrentCamera(camera);  // the current one again: safe
    // Setting the same camera must neither add a third reference nor lose the world's own one.
    EXPECT_EQ(camera->GetRefCount(), 2);
    m_world->SetCurrentCamera(nullptr);
    EXPECT_EQ(camera->GetRefCount(), 1);
    m_world->SetCurrentCamera(camera);
    Release(camera);
    // The count is read through the world because the test has given up its reference. TearDown
    // releases the world and the camera with it.
    EXPECT_EQ(m_world->GetCurrentCamera()->GetRefCount(), 1);  // the world's reference goes with it
}

// Three opaque nodes (one outside the frustum, one marked alpha) and alpha nodes at known
// distances: the scene is entered once, the opaque states are in force for the visible
// opaque node, the alpha nodes are drawn farthest first with the alpha states, the scene
// has ended by the time the callback gets its user pointer.
TEST_F(WorldTestBase, RenderDrawsTheVisibleOpaqueNodesThenTheAlphaNodesFarthestFirst) {
    CRenderDevice& device = MakeDevice();
    Ready();
    CObjects3dManager& opaque = *m_world->GetObjects3dManager();
    CObjects3dManager& alpha = *m_world->GetAlphaObjects3dManager();
    ListNode(opaque, m_log, "seen", 0.0f, 0.0f, 20.0f);
    ListNode(opaque, m_log, "behind", 0.0f, 0.0f, -50.0f);
    // This node lies inside the frustum at z 30, so its alpha mark alone keeps it from being drawn
    // with the opaque list.
    ListNode(opaque, m_log, "marked", 2.0f, 0.0f, 30.0f, true);
    // The opposite case: it is visible, but a node in the alpha list without the mark is not drawn
    // either.
    ListNode(alpha, m_log, "unmarked", 0.0f, 0.0f, 50.0f);
    ListNode(alpha, m_log, "near", 0.0f, 0.0f, 10.0f, true);
    ListNode(alpha, m_log, "far", 0.0f, 0.0f, 40.0f, true);
    ListNode(alpha, m_log, "middle", 1.0f, 0.0f, 25.0f, true);
    // Its origin lies far, its sphere's centre near: it sorts as near.
    ProbeNode* offset = ListNode(alpha, m_log, "offset", 0.0f, 0.0f, 100.0f, true);
    // The centre lands at z 100 - 95 = 5, giving a squared distance of 25. That is below the 100
    // of "near", so this node is drawn last, whereas sorting by origin would put it before "far".
    offset->SetLocalBoundingSphere(CBoundingSphere(GVector3(0.0f, 0.0f, -95.0f), 1.0f));
    // At y 500 it is far outside the 50 degree view. Its squared distance of 500 * 500 + 30 * 30 =
    // 250900 is the largest, so it shows below that culled nodes take part in the sort too.
    ListNode(alpha, m_log, "outside", 0.0f, 500.0f, 30.0f, true);

    CallbackSeen seen;
    seen.log = &m_log;
    EXPECT_EQ(m_world->RegisterPostRenderCallback(&RecordCallback, &seen), 1);
    const float time = 2.5f, step = 0.25f;
    EXPECT_FALSE(device.IsBusy());
    EXPECT_EQ(m_world->Render(&device, time, step), 1);

    // The squared distances of the drawn alpha nodes are 1600 for "far", 1 + 625 = 626 for
    // "middle", 100 for "near" and 25 for "offset", which gives this order.
    EXPECT_EQ(m_log.events, (std::vector<std::string>{"draw seen", "draw far", "draw middle", "draw near",
                                                      "draw offset", "callback"}));
    ASSERT_EQ(m_log.draws.size(), 5u);
    const WorldTest::Drawn& first = m_log.draws[0];
    // Nodes are drawn with the world's private camera, which takes over the current camera's
    // placement, and not with the current camera itself.
    EXPECT_EQ(first.camera, m_world->GetPrivateCamera());
    EXPECT_EQ(first.flags, 0u);
    EXPECT_TRUE(first.inScene);
    EXPECT_EQ(first.zEnable, 1u);
    EXPECT_EQ(first.zWrite, 1u);
    EXPECT_EQ(first.zFunc, static_cast<uintptr_t>(eCMP_LESSEQUAL));
    EXPECT_EQ(first.cull, static_cast<uintptr_t>(eCULL_FRONT));
    EXPECT_EQ(first.alphaTest, 0u);
    // Blending is switched on even for opaque nodes, but source times one plus destination times
    // zero writes the source colour unchanged.
    EXPECT_EQ(first.blend, 1u);
    EXPECT_EQ(first.source, static_cast<uintptr_t>(eBLEND_ONE));
    EXPECT_EQ(first.destination, static_cast<uintptr_t>(eBLEND_ZERO));
    EXPECT_EQ(first.mask, 15u);
    // The reference value and comparison are set although the alpha test is off, so they are
    // already in place for a node that turns the test on.
    EXPECT_EQ(first.alphaRef, 128u);
    EXPECT_EQ(first.alphaFunc, static_cast<uintptr_t>(eCMP_GREATEREQUAL));
    // Draw 0 was the opaque node, so the alpha nodes start at 1.
    for (size_t i = 1; i < m_log.draws.size(); ++i) {
        const WorldTest::Drawn& d = m_log.draws[i];
        SCOPED_TRACE(d.label);
        EXPECT_TRUE(d.inScene);
        EXPECT_EQ(d.camera, m_world->GetPrivateCamera());
        EXPECT_EQ(d.source, static_cast<uintptr_t>(eBLEND_SRCALPHA));
        EXPECT_EQ(d.destination, static_cast<uintptr_t>(eBLEND_INVSRCALPHA));
        EXPECT_EQ(d.blend, 1u);
        EXPECT_EQ(d.alphaTest, 0u);
        EXPECT_EQ(d.zEnable, 1u);
        // Depth writes stay on for alpha nodes as well, which makes the far-to-near order matter:
        // a near node drawn first would hide those behind it.
        EXPECT_EQ(d.zWrite, 1u);
    }
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.device, &device);
    EXPECT_EQ(seen.time, time);
    EXPECT_EQ(seen.step, step);
    // The callback runs after the scene has ended, so a callback that wants to draw can't count on
    // an open scene.
    EXPECT_FALSE(seen.inScene);
    EXPECT_FALSE(device.IsInScene());
    EXPECT_TRUE(device.IsBusy());  // until the frame is presented
    // The sorted order stays in the list; the private camera took the current camera's place.
    EXPECT_EQ(alpha.GetAt(0)->GetLocalMatrix().GetTranslation().y, 500.0f);  // the farthest
    // The whole list has been reordered, including the nodes not drawn: "offset" was added before
    // "outside" and now comes last. Code that keeps indices into the alpha list can't rely on them
    // across a Render.
    EXPECT_EQ(alpha.GetAt(alpha.GetSize() - 1), offset);
    EXPECT_EQ(device.GetCurrentCamera(), m_world->GetPrivateCamera());
    EXPECT_EQ(m_world->GetPrivateCamera()->GetWorldMatrix().GetTranslation(), GVector3(0.0f, 0.0f, 0.0f));
    // The states stay on the device after the scene.
    EXPECT_EQ(device.GetRenderState(eRSB_SRCBLEND), static_cast<uintptr_t>(eBLEND_SRCALPHA));

    // A null callback switches the call off.
    m_world->RegisterPostRenderCallback(nullptr, &seen);
    m_world->Render(&device, time, step);
    // The second frame was rendered with the callback null, so the count stays at the 1 of the
    // first frame, even though a user pointer was still passed.
    EXPECT_EQ(seen.calls, 1);
}

TEST_F(WorldTestBase, RenderWithoutACameraOrDeviceDrawsNothing) {
    CRenderDevice& device = MakeDevice();
    ListNode(*m_world->GetObjects3dManager(), m_log, "seen", 0.0f, 0.0f, 20.0f);
    CallbackSeen seen;
    seen.log = &m_log;
    m_world->RegisterPostRenderCallback(&RecordCallback, &seen);
    // The world has not been initialised, so the private camera is missing along with the current
    // one.
    EXPECT_EQ(m_world->Render(&device, 0.0f, 0.0f), 0);  // neither camera
    m_world->Initialize();
    EXPECT_EQ(m_world->Render(&device, 0.0f, 0.0f), 0);  // no current camera
    CCamera* camera = ForwardCamera();
    m_world->SetCurrentCamera(camera);
    Release(camera);
    EXPECT_EQ(m_world->Render(nullptr, 0.0f, 0.0f), 0);
    // The refused calls returned before the callback too, not only before the nodes, and the
    // device was not marked busy.
    EXPECT_TRUE(m_log.events.empty());
    EXPECT_FALSE(device.IsBusy());
    // The same world and node now draw, which shows that each refusal above came from the missing
    // camera or device and not from the set-up.
    EXPECT_EQ(m_world->Render(&device, 0.0f, 0.0f), 1);
    EXPECT_EQ(m_log.events, (std::vector<std::string>{"draw seen", "callback"}));
}

// Nodes whose distance is not a number (a NaN placement, a node with an infinite sphere
// centre) among many: the sort keeps within the list, puts them first, and orders the
// others far to near.
TEST_F(WorldTestBase, TheAlphaSortSurvivesNodesWithoutADistance) {
    CRenderDevice& device = MakeDevice();
    Ready();
    CObjects3dManager& alpha = *m_world->GetAlphaObjects3dManager();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int i = 0; i < 60; ++i) {
        // Every third node is broken: 0, 3, 6 up to 57, which makes 20 of the 60.
        const bool broken = i % 3 == 0;
        const std::string label = (broken ? "nan" : "z") + std::to_string(i);
        // The sound nodes get scattered depths from 5 to 204, for example 42 for i = 1 and 79 for
        // i = 2. As 37 and 200 share no factor, no two are equal, and the list does not start out
        // sorted.
        ProbeNode* node = ListNode(alpha, m_log, label.c_str(), 0.0f, 0.0f, broken ? nan : float(5 + (i * 37) % 200), true);
        // Multiples of 9 are multiples of 3 as well, so the infinite centre goes only to nodes
        // that already have a NaN placement, and the number of broken nodes stays 20.
        if (i % 9 == 0) node->SetLocalBoundingSphere(CBoundingSphere(GVector3(std::numeric_limits<float>::infinity(), 0, 0), 1));
    }
    m_world->Render(&device, 0.0f, 0.0f);
    ASSERT_EQ(alpha.GetSize(), 60u);
    // Uses the same eye point as the camera from Ready, so these distances match those the render
    // sorted by. The predicate reports infinity for a broken node: a raw NaN compares false with
    // everything and would break the strict ordering a sort needs.
    ReversedCameraDistance_Pred pred(GVector3(0.0f, 0.0f, 0.0f));
    unsigned int i = 0;
    // The empty body only counts the leading nodes with infinite distance. The index is declared
    // outside the loop because the check of the remaining nodes starts from it.
    for (; i < alpha.GetSize() && std::isinf(pred.Distance2(alpha.GetAt(i))); ++i) {
    }
    EXPECT_EQ(i, 20u);  // every broken node first
    // Starting at i + 1 makes the first pair the two farthest sound nodes. Node i itself needs no
    // separate finite check: the count above stopped there because it is not infinite, and a NaN
    // would fail the comparison.
    for (unsigned int j = i + 1; j < alpha.GetSize(); ++j) {
        EXPECT_GE(pred.Distance2(alpha.GetAt(j - 1)), pred.Distance2(alpha.GetAt(j)));
        EXPECT_TRUE(std::isfinite(pred.Distance2(alpha.GetAt(j))));
    }
}

// Update looks at the listed opaque nodes alone, in list order, and does not go down to children
// or into the alpha list. It needs no camera or Initialize, as neither is set up here.
TEST_F(WorldTestBase, UpdateReachesOnlyParticleSystemsListedAmongTheOpaqueNodes) {
    CObjects3dManager& opaque = *m_world->GetObjects3dManager();
    ProbeNode* parent = ListNode(opaque, m_log, "parent", 0, 0, 0);
    ListNode(opaque, m_log, "particles", 0, 0, 0, false, kParticleSystem);
    ListNode(opaque, m_log, "plain", 0, 0, 0);
    ListNode(*m_world->GetAlphaObjects3dManager(), m_log, "alpha particles", 0, 0, 0, true, kParticleSystem);
    ProbeNode* child = NOX_NEW ProbeNode(m_log, "child particles", kParticleSystem);
    parent->AddChild(child);
    Release(child);
    // Marked alpha but listed among the opaque nodes, it is still updated: the list it is in
    // decides, not the mark.
    ListNode(opaque, m_log, "second particles", 0, 0, 0, true, kParticleSystem);
    EXPECT_EQ(m_world->Update(1.5f, 0.5f), 1);
    EXPECT_EQ(m_log.events, (std::vector<std::string>{"update particles 1.500000 0.500000",
                                                      "update second particles 1.500000 0.500000"}));
}

TEST_F(WorldTestBase, RenderRangeDrawsListedNodesOrWholeSubTreesThatTheDeviceFrustumSees) {
    CRenderDevice& device = MakeDevice();
    CObjects3dManager& opaque = *m_world->GetObjects3dManager();
    ProbeNode* root = ListNode(opaque, m_log, "root", 0, 0, 20);            // 0
    ListNode(opaque, m_log, "behind", 0, 0, -20);                            // 1
    ListNode(opaque, m_log, "marked", 0, 0, 20, true);                       // 2
    ListNode(opaque, m_log, "loose", 1, 0, 30);                              // 3
    ProbeNode* child = NOX_NEW ProbeNode(m_log, "child outside", 0xFFFFFFFFu);
    // The position is relative to the root at z 20, so the child ends up at world z -80.
    child->Place(0, 0, -100);  // 80 behind the camera, below a visible root
    root->AddChild(child);
    ProbeNode* grandchild = NOX_NEW ProbeNode(m_log, "grandchild", 0xFFFFFFFFu);
    child->AddChild(grandchild);
    // Listing a node that also has a parent shows the difference between the modes: flags 0 skips
    // it as a starting point, while flags 2 tests it like any other entry.
    opaque.Add(child);                                                        // 4: listed but parented
    Release(grandchild);
    Release(child);

    CCamera* camera = ForwardCamera();
    // RenderRange culls against the frustum held by the device, so the camera has to be loaded
    // into the device before the first call.
    camera->BeginCameraUpdate(&device);
    CRenderDeviceStateContext states(&device);
    struct Case {
        unsigned int first, last, flags;
        std::vector<std::string> drawn;
    };
    // Both ends of a range are included. With flags 0 a visible root brings its whole sub-tree
    // without further tests, which is why "child outside" appears in the first case at z -80. With
    // flags 2 it is tested on its own and drops out. "marked" is skipped in both modes because of
    // its alpha mark.
    const Case cases[] = {
        {0, 4, 0, {"root", "child outside", "grandchild", "loose"}},    // roots and whole sub-trees
        {0, 4, 2, {"root", "loose"}},                                    // each listed node on its own
        {4, 4, 2, {}},                                                   // outside the frustum
        {3, 3, 0, {"loose"}},                                            // one node
        {4, 4, 0, {}},                                                   // parented: not a start
        {0, 4, 1, {}},                                                   // the alpha-list mode: nothing here
        {0, 5, 0, {}},                                                   // past the end: nothing
        {3, 2, 0, {}},                                                   // reversed: nothing
        {0, 0xFFFFFFFFu, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last) + " flags " + std::to_string(c.flags));
        // The log keeps growing over calls, so it is emptied to leave only this case's draws.
        m_log.draws.clear();
        // The list has 5 entries, so a last index of 4 is the highest allowed. A valid range
        // returns 1 even when nothing in it is drawn, as with 4..4; a bad one returns 0 and is not
        // cut down to fit.
        const bool inList = c.first <= c.last && c.last < opaque.GetSize();
        EXPECT_EQ(m_world->RenderRange(states, 0.0f, 0.0f, camera, c.first, c.last, c.flags), inList ? 1 : 0);
        EXPECT_EQ(m_log.Labels(), c.drawn);
        for (const WorldTest::Drawn& d : m_log.draws) {
            // The flags and the camera argument are handed on unchanged to each node drawn,
            // including children reached through a root. The world itself has no camera here.
            EXPECT_EQ(d.flags, c.flags);
            EXPECT_EQ(d.camera, camera);
        }
    }
    Release(camera);
}

// Unlike RenderRange, the walk with flags 0 tests each child too and leaves out everything below
// one that fails. It uses the camera passed in, so no device is needed.
TEST_F(WorldTestBase, ComputeVisibilityRangeAppendsWhatTheCameraSeesAndStopsAtTheFirstNodeOutside) {
    CObjects3dManager& opaque = *m_world->GetObjects3dManager();
    ProbeNode* root = ListNode(opaque, m_log, "root", 0, 0, 20);  // 0
    ListNode(opaque, m_log, "behind", 0, 0, -20);                  // 1
    ListNode(opaque, m_log, "marked", 0, 0, 25, true);             // 2
    ProbeNode* inside = NOX_NEW ProbeNode(m_log, "inside", 0xFFFFFFFFu);
    inside->Place(0, 0, 5);
    root->AddChild(inside);
    ProbeNode* outside = NOX_NEW ProbeNode(m_log, "outside", 0xFFFFFFFFu);
    outside->Place(0, 0, -100);
    root->AddChild(outside);
    ProbeNode* hidden = NOX_NEW ProbeNode(m_log, "below outside", 0xFFFFFFFFu);
    // World z is 20 - 100 + 100 = 20, which is in view. Its absence from the result therefore
    // proves that the walk stopped at its parent.
    hidden->Place(0, 0, 100);  // back in the frustum, but below a node outside it
    outside->AddChild(hidden);
    opaque.Add(inside);  // 3
    // The parents and the list hold the nodes from here on; the local pointers stay usable because
    // the root remains listed.
    for (ProbeNode* n : {inside, outside, hidden}) Release(n);

    CCamera* camera = ForwardCamera();
    CNullObject marker;
    // The array holds plain pointers and takes no references, so its entries are good only while
    // the nodes live.
    CGrowableArray<const CObject3d*> visible;
    visible.push_back(&marker);  // not cleared
    EXPECT_EQ(m_world->ComputeVisibilityRange(camera, 0, 3, 0, visible), 1);
    // The marker comes first, then the root with its visible child directly after it, then the
    // next listed node. "inside" is also entry 3 but has a parent, so it is not added a second
    // time.
    ASSERT_EQ(visible.size(), 4u);
    EXPECT_EQ(visible[0], &marker);
    EXPECT_EQ(visible[1], root);
    EXPECT_EQ(visible[2], inside);
    EXPECT_EQ(visible[3], opaque.GetAt(2));  // the alpha mark is not examined here

    visible.clear();
    EXPECT_EQ(m_world->ComputeVisibilityRange(camera, 1, 3, 2, visible), 1);
    // With flags 2 each entry stands alone: "behind" fails, and "inside" at world z 25 is now
    // taken from its own list entry, after entry 2.
    ASSERT_EQ(visible.size(), 2u);
    EXPECT_EQ(visible[0], opaque.GetAt(2));
    EXPECT_EQ(visible[1], inside);

    visible.clear();
    // Flags 1 is accepted and returns 1, but adds nothing. The next two calls fail, one because
    // index 4 is past the 4 entries and one for want of a camera. The array is checked once for
    // all three.
    EXPECT_EQ(m_world->ComputeVisibilityRange(camera, 0, 3, 1, visible), 1);
    EXPECT_EQ(m_world->ComputeVisibilityRange(camera, 2, 4, 2, visible), 0);
    EXPECT_EQ(m_world->ComputeVisibilityRange(nullptr, 0, 0, 2, visible), 0);
    EXPECT_EQ(visible.size(), 0u);
    Release(camera);
    EXPECT_TRUE(m_log.events.empty());
}

// Copy gives the target a private camera and nothing else. Instance makes it hold the same nodes
// and current camera by reference, along with the callback, its user pointer and the name, while
// the target keeps its own private camera.
TEST_F(WorldTestBase, InstanceSharesEverythingAndCopyOnlyInitialises) {
    CCamera* camera = Ready();
    Log log;
    ProbeNode* node = ListNode(*m_world->GetObjects3dManager(), log, "node", 0, 0, 5);
    ProbeNode* glass = ListNode(*m_world->GetAlphaObjects3dManager(), log, "glass", 0, 0, 5, true);
    // The log is left unset because nothing is rendered here; only the address is compared.
    CallbackSeen seen;
    m_world->RegisterPostRenderCallback(&RecordCallback, &seen);
    m_world->SetName(GString("track"));

    CGenericWorld* other = NOX_NEW CGenericWorld;
    m_world->Copy(*other);
    ASSERT_NE(other->GetPrivateCamera(), nullptr);
    CCamera* otherOwn = other->GetPrivateCamera();
    m_world->Copy(*other);  // it has its camera: nothing changes
    EXPECT_EQ(other->GetPrivateCamera(), otherOwn);
    EXPECT_EQ(other->GetObjects3dManager()->GetSize(), 0u);

    // Taken after both copies, so the differences below come from Instance alone.
    const int nodeRefs = node->GetRefCount(), cameraRefs = camera->GetRefCount();
    m_world->Instance(*other);
    EXPECT_EQ(other->GetPrivateCamera(), otherOwn);
    EXPECT_EQ(other->GetCurrentCamera(), camera);
    EXPECT_EQ(camera->GetRefCount(), cameraRefs + 1);
    ASSERT_EQ(other->GetObjects3dManager()->GetSize(), 1u);
    EXPECT_EQ(other->GetObjects3dManager()->GetAt(0), node);
    EXPECT_EQ(other->GetAlphaObjects3dManager()->GetAt(0), glass);
    EXPECT_EQ(node->GetRefCount(), nodeRefs + 1);
    EXPECT_EQ(other->GetPostRenderCallback(), &RecordCallback);
    EXPECT_EQ(other->GetPostRenderUserValue(), &seen);
    EXPECT_TRUE(other->GetName().IsEqual("track"));
    // Source and target are the same object, so adding the nodes again would list them twice and
    // raise their counts.
    m_world->Instance(*m_world);  // into itself: nothing
    EXPECT_EQ(node->GetRefCount(), nodeRefs + 1);
    // The second world gives back only the references it took, so the first world's nodes and
    // camera go on as before.
    Release(other);
    EXPECT_EQ(node->GetRefCount(), nodeRefs);
    EXPECT_EQ(camera->GetRefCount(), cameraRefs);
}

TEST_F(WorldTestBase, AWorldGivesBackItsCamerasAndResourcesWhenItGoes) {
    CCamera* camera = CCamera::Create();
    Log log;
    ProbeNode* kept = NOX_NEW ProbeNode(log, "kept");
    // A world of the test's own is used in place of m_world, so that its end falls inside the test
    // and the counts can be read afterwards.
    CGenericWorld* world = NOX_NEW CGenericWorld;
    world->Initialize();
    world->SetCurrentCamera(camera);
    world->GetObjects3dManager()->Add(kept);
    world->GetAlphaObjects3dManager()->Add(kept);
    // One reference is the test's and one belongs to each list: a node in both lists is counted
    // twice, and both must be given back.
    EXPECT_EQ(kept->GetRefCount(), 3);
    EXPECT_EQ(camera->GetRefCount(), 2);
    Release(world);
    EXPECT_EQ(kept->GetRefCount(), 1);
    EXPECT_EQ(camera->GetRefCount(), 1);
    Release(kept);
    Release(camera);
}

}  // namespace

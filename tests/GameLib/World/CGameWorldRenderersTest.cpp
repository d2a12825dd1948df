// The race world's object renderers over nodes that record their Render calls, seen by
// a camera at the origin looking down +z: hidden roots and hidden children, per-node
// culling against root-only testing, the alpha filter, the visibility bytes of the
// second form, and the glow groups the cars' walk leaves to the glow pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Scene/ForEachInHierDepthFirst.h"
#include "GameLib/World/NoVisibilityRendererFunctorNoGlows.h"
#include "tests/GameLib/World/SceneRig.h"

using namespace SceneRig;
using NOX::CObject3d;
using NOX::CObjects3dManager;
using Calls = std::vector<std::string>;

namespace {

// A node that notes its name in the shared log each time it is drawn.
class CountingNode : public CObject3d {
public:
    CountingNode(const char* name, Calls& log, u32 classId) : m_sName(name), m_pLog(&log), m_uiClassId(classId) {}
    unsigned int GetClassId() const override { return m_uiClassId; }
    void Render(const NOX::CRenderDeviceStateContext&, const NOX::CCamera*, u32) const override {
        m_pLog->push_back(m_sName);
    }

private:
    std::string m_sName;
    Calls* m_pLog;
    u32 m_uiClassId;
};

// In front of the camera, or behind it.
const GVector3 kSeen(0.0f, 0.0f, 10.0f), kBehind(0.0f, 0.0f, -10.0f);

class GameWorldRenderers : public ::testing::Test {
protected:
    void SetUp() override {
        world = WorldUnderTest::Make();
        camera = CameraDownZ(device);
    }
    void TearDown() override {
        list.RemoveAll();
        NOX::Release(camera);
        NOX::Release(world);
    }

    // A node at the place (a sphere of radius 1), a child of parent or a listed root.
    CObject3d* Node(const char* name, const GVector3& at, CObject3d* parent = nullptr, u32 flags = 0,
                    u32 classId = 0x12345678u) {
        CountingNode* node = NOX_NEW CountingNode(name, log, classId);
        node->SetLocalBoundingSphere(NOX::CBoundingSphere(GVector3(0.0f, 0.0f, 0.0f), 1.0f));
        node->SetFlags(flags, 0xFFFFFFFFu);
        if (parent) {
            node->SetWorldMatrix(Place(at));
            parent->AddChildInPosition(node);
            CObject3d* held = node;
            NOX::Release(held);  // the parent holds it
        } else {
            node->SetLocalMatrix(Place(at));
            AddTo(list, node);
        }
        return node;
    }
    static NOX::GMatrix Place(const GVector3& at) {
        NOX::GMatrix m(NOX::GMatrix::IdentityFlag);
        m.SetTranslation(at);
        return m;
    }
    Calls Draw(bool alpha, bool rootTestOnly) {
        log.clear();
        world->RenderObject3dManager(context, &list, camera, alpha, rootTestOnly);
        return log;
    }

    NOX::CRenderDevice device;  // not initialised: it holds the frustum
    NOX::CRenderDeviceStateContext context{&device};
    WorldUnderTest* world = nullptr;
    NOX::CCamera* camera = nullptr;
    CObjects3dManager list;
    Calls log;
};

}  // namespace

// A hidden root hides its hierarchy; a hidden child of a shown root is drawn with it.
TEST_F(GameWorldRenderers, OnlyRootsAreTestedForTheHiddenFlag) {
    CObject3d* hidden = Node("hidden", kSeen, nullptr, NOX::eObject3dHidden);
    Node("under hidden", kSeen, hidden);
    CObject3d* shown = Node("shown", kSeen);
    Node("hidden child", kSeen, shown, NOX::eObject3dHidden);
    for (bool rootTestOnly : {false, true}) {
        SCOPED_TRACE(rootTestOnly ? "root only" : "per node");
        EXPECT_EQ(Draw(false, rootTestOnly), (Calls{"shown", "hidden child"}));
    }
}

// Per node, a node outside the frustum takes its sub-tree with it; root-only testing
// draws every node of a visible root's hierarchy, and none of a root outside.
TEST_F(GameWorldRenderers, PerNodeCullingAgainstRootOnlyTesting) {
    CObject3d* root = Node("root", kSeen);
    CObject3d* away = Node("away", kBehind, root);
    Node("back in view", kSeen, away);
    Node("seen", kSeen, root);
    CObject3d* behindRoot = Node("behind root", kBehind);
    Node("seen under it", kSeen, behindRoot);
    EXPECT_EQ(Draw(false, false), (Calls{"root", "seen"}));
    EXPECT_EQ(Draw(false, true), (Calls{"root", "away", "back in view", "seen"}));
}

// A node of the other alpha flag is neither drawn nor tested, but its children are.
TEST_F(GameWorldRenderers, TheAlphaFilterSkipsANodeNotItsChildren) {
    CObject3d* glass = Node("glass", kBehind, nullptr, NOX::eObject3dAlpha);
    Node("frame", kSeen, glass);
    Node("pane", kSeen, glass, NOX::eObject3dAlpha);
    EXPECT_EQ(Draw(false, false), (Calls{"frame"}));
    // In the alpha pass the glass is of the wanted flag: tested, outside, its pane with it.
    EXPECT_EQ(Draw(true, false), Calls{});
    // Root-only testing culls by the root whatever its flag.
    EXPECT_EQ(Draw(false, true), Calls{});
}

// The second form: bit value 1 culls node by node; 2 or 8 draw the hierarchy untested;
// 4 and 0x10 (without those) skip, as does an object past the bytes.
TEST_F(GameWorldRenderers, VisibilityBytesOfTheSecondForm) {
    CObject3d* away = Node("away", kBehind);
    Node("its child", kSeen, away);
    CObject3d* seen = Node("seen", kSeen);
    Node("child away", kBehind, seen);
    const struct {
        u8 away, seen;
        Calls drawn;
    } cases[] = {
        {0x00, 0x00, {}},
        {0x01, 0x01, {"seen"}},
        {0x02, 0x04, {"away", "its child"}},
        {0x08, 0x10, {"away", "its child"}},
        {0x0A, 0x02, {"away", "its child", "seen", "child away"}},
        {0x04, 0x14, {}},
        {0x05, 0x11, {"seen"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.away) << " " << int(c.seen));
        NOX::CGrowableArray<u8> bytes;
        bytes.push_back(c.away);
        bytes.push_back(c.seen);
        log.clear();
        world->RenderObject3dManager(context, &list, camera, false, bytes);
        EXPECT_EQ(log, c.drawn);
    }
    NOX::CGrowableArray<u8> one;
    one.push_back(0x02);
    log.clear();
    world->RenderObject3dManager(context, &list, camera, false, one);
    EXPECT_EQ(log, (Calls{"away", "its child"}));
}

// The cars' walk draws every node of the wanted flag but a glow group, whose children
// it still visits.
TEST_F(GameWorldRenderers, TheCarsWalkNeverDrawsAGlowGroup) {
    CObject3d* car = Node("car", kBehind);
    CObject3d* glow = Node("glow", kSeen, car, 0, NOX::NoVisibilityRendererFunctorNoGlows::kGlowGroupClassId);
    Node("lamp", kSeen, glow);
    Node("window", kSeen, car, NOX::eObject3dAlpha);
    log.clear();
    NOX::ForEachInHierDepthFirst(car, NOX::NoVisibilityRendererFunctorNoGlows(context, camera, 0, true, false));
    EXPECT_EQ(log, (Calls{"car", "lamp"}));
    log.clear();
    NOX::ForEachInHierDepthFirst(car, NOX::NoVisibilityRendererFunctorNoGlows(context, camera, 0, false, false));
    EXPECT_EQ(log, (Calls{"car", "lamp", "window"}));
}

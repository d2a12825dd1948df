// Instanced models: the inner hierarchy drawn at every instance, where the node's world
// placement puts it; the recording path's ambient tint; bounds around every instance;
// picks; copies, instances and archives; inner hierarchies that lead back to the node.
#include <gtest/gtest.h>

#include <vector>

#include "Core/GArchive.h"
#include "Core/GString.h"
#include "Core/NoxNew.h"
#include "Engine/Scene/CInstancedModel3d.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/Scene/CNullObject.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "Engine/Render/CWIICommandsBuffer.h"
#include "Engine/Render/ColorUtils.h"
#include "Engine/Scene/SPickData.h"
#include "tests/Engine/Support/LODTestSupport.h"
#include "tests/Support/MemoryFileSystem.h"

using namespace NOX;
using namespace LODTest;
using SceneTest::MatrixNear;
using SceneTest::Translation;

namespace {

// A node that notes, each time it is drawn, its world matrix and the device's ambient.
class Probe : public CObject3d {
public:
    // One entry is one visit to a probe, so the log's length counts the nodes drawn and its order
    // is the order of drawing.
    struct Seen {
        GMatrix world;
        GColor ambient;
    };
    // The probe keeps a pointer to the caller's vector and does not own it, so the vector must
    // outlive every probe that logs to it.
    explicit Probe(std::vector<Seen>& log) : m_pLog(&log) {}
    void Render(const CRenderDeviceStateContext& context, const CCamera*, u32) const override {
        CRenderDevice* device = context.GetRenderDevice();
        // A context without a device logs transparent black, so the probe can be drawn there too.
        // The ambient is read at the moment of the draw, which is how a tint that is put back
        // afterwards can still be seen.
        m_pLog->push_back(Seen{GetWorldMatrix(), device ? device->GetGlobalAmbient() : GColor(0, 0, 0, 0)});
    }

private:
    std::vector<Seen>* m_pLog;
};

// As an instance's ambient weight this is the strongest there is, yet it stops just short of the
// full colour, because the blend counts in 256ths and 255 is the largest weight.
const GColor kWhite(255, 255, 255, 255);

// Three placements that are easy to tell apart. In a product the left matrix acts first: instance
// 1 is raised by 2 and then turned about Y, instance 2 is doubled and then moved to z = 3. The
// index must be below 3, as nothing checks it.
GMatrix InstanceMatrix(unsigned int i) {
    static const GMatrix matrices[] = {Translation(1, 0, 0), Translation(0, 2, 0) * SceneTest::RotationY(90.0f),
                                       SceneTest::Scale(2, 2, 2) * Translation(0, 0, 3)};
    return matrices[i];
}

// Builds a node around an inner model, which may be null, with at most the three placements
// InstanceMatrix has. The caller owns the returned reference and must release it, and keeps its
// own reference to the inner model.
CInstancedModel3d* MakeInstanced(CObject3d* inner, unsigned int instances = 3) {
    CInstancedModel3d::Register();
    CInstancedModel3d* node = static_cast<CInstancedModel3d*>(CInstancedModel3d::Create());
    node->SetInnerModel(inner, false);
    // Every instance here is lit and fully weighted, and the last argument is false, so tests that
    // read bounds afterwards call RecomputeBoundingVolumes or add instances themselves.
    for (unsigned int i = 0; i < instances; ++i) node->AddInstance(InstanceMatrix(i), true, kWhite, false);
    return node;
}

// Keeps a device with an open scene and an inner model of one mesh, so one visible inner node
// gives one mesh draw per instance. Each test gets a fresh set and may hide or extend the inner
// model freely.
class InstancedModel3dRender : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        MakeDevice();
        m_material = MeshTest::MakeMaterial();
        m_mesh = CountedMesh(6, m_material);
        m_inner = static_cast<CModel3d*>(CModel3d::Create());
        // The model takes its own reference to the mesh, so the fixture still owes the release in
        // TearDown.
        m_inner->AddMesh(m_mesh);
        m_device->BeginScene("instances");
    }
    void TearDown() override {
        // The scene opened in SetUp is closed first, while the device and the objects drawn in it
        // still exist.
        m_device->EndScene();
        Release(m_inner);
        Release(m_mesh);
        Release(m_material);
        RenderTest::RenderDeviceTest::TearDown();
    }

    // Draws the node once outside any recording, without a camera, and returns the world matrix of
    // each mesh draw in order. The recorder has to exist before Render, or the draws would go
    // uncounted.
    std::vector<GMatrix> Draw(const CObject3d& node) {
        MeshDraws draws(*m_device);
        CRenderDeviceStateContext context(m_device.get());
        node.Render(context, nullptr, 0);
        return draws.Worlds();
    }

    CMaterial* m_material = nullptr;
    CMesh* m_mesh = nullptr;
    CModel3d* m_inner = nullptr;
};

}  // namespace

// Checks the order of the product: the instance's matrix acts first and the node's placement
// second. With the node moved by 10 in x, instance 0 ends at x = 11. A node matrix within 0.01 of
// the identity counts as the identity, so its shift of 0.005 is missing from the expected result.
TEST_F(InstancedModel3dRender, EachInstanceDrawsTheInnerModelAtInstanceTimesTheNode) {
    CInstancedModel3d* node = MakeInstanced(m_inner);
    struct Case {
        const char* what;
        GMatrix local;
        GMatrix placement;  // what the instance matrices are followed by
    } cases[] = {
        {"translated node", Translation(10, 0, 0), Translation(10, 0, 0)},
        {"identity", SceneTest::Identity(), SceneTest::Identity()},
        {"within 0.01 of the identity", Translation(0.005f, 0, 0), SceneTest::Identity()},
        {"rotated node", SceneTest::RotationX(30.0f), SceneTest::RotationX(30.0f)},
    };
    for (const Case& c : cases) {
        node->SetLocalMatrix(c.local);
        const std::vector<GMatrix> worlds = Draw(*node);
        // The size is asserted, not just expected, because the loop below indexes three entries.
        ASSERT_EQ(worlds.size(), 3u) << c.what;
        for (unsigned int i = 0; i < 3; ++i) {
            EXPECT_TRUE(MatrixNear(worlds[i], InstanceMatrix(i) * c.placement)) << c.what << ", instance " << i;
        }
    }
    // Drawing leaves the inner model at the last instance.
    EXPECT_TRUE(MatrixNear(m_inner->GetLocalMatrix(), InstanceMatrix(2) * SceneTest::RotationX(30.0f)));

    // Under a parent the whole world placement counts, as it does for culling.
    CNullObject* parent = static_cast<CNullObject*>(CNullObject::Create());
    // The parent's z of 5 and the node's own (1, 1, 0) add up to the (1, 1, 5) expected after each
    // instance matrix.
    parent->SetLocalMatrix(Translation(0, 0, 5));
    node->SetLocalMatrix(Translation(1, 1, 0));
    ASSERT_TRUE(parent->AddChild(node));
    const std::vector<GMatrix> worlds = Draw(*node);
    ASSERT_EQ(worlds.size(), 3u);
    for (unsigned int i = 0; i < 3; ++i) EXPECT_TRUE(MatrixNear(worlds[i], InstanceMatrix(i) * Translation(1, 1, 5)));
    Release(node);
    Release(parent);
}

// Counts draws to tell apart an empty node, a node without an inner model, a hidden node and a
// hidden inner model.
TEST_F(InstancedModel3dRender, WhatIsDrawnAndWhatIsNot) {
    // No instances, no inner model: nothing.
    CInstancedModel3d* empty = MakeInstanced(m_inner, 0);
    EXPECT_TRUE(Draw(*empty).empty());
    CInstancedModel3d* none = MakeInstanced(nullptr, 2);
    EXPECT_TRUE(Draw(*none).empty());
    Release(empty);
    Release(none);

    // The whole inner hierarchy is drawn off the recording path; a hidden inner model
    // is not, a hidden instanced node still is.
    CModel3d* child = static_cast<CModel3d*>(CModel3d::Create());
    // The child reuses the fixture's mesh, so its draws differ from its parent's by their world
    // matrices alone.
    child->AddMesh(m_mesh);
    child->SetLocalMatrix(Translation(0, 0, 1));
    m_inner->AddChild(child);
    CInstancedModel3d* node = MakeInstanced(m_inner, 2);
    // The second argument masks the flags to keep. With all bits set, hidden is added and nothing
    // is cleared.
    node->SetFlags(eObject3dHidden, 0xFFFFFFFFu);
    std::vector<GMatrix> worlds = Draw(*node);
    // Two inner nodes at two instances make four draws, instance by instance. Entry 1 is therefore
    // the child at instance 0: first its own z + 1, then the instance's x + 1.
    ASSERT_EQ(worlds.size(), 4u);
    EXPECT_TRUE(MatrixNear(worlds[1], Translation(0, 0, 1) * InstanceMatrix(0)));
    m_inner->SetFlags(eObject3dHidden, 0xFFFFFFFFu);
    // Hiding the inner model skips its own mesh but not its children, which leaves one draw of the
    // child for each of the two instances.
    EXPECT_EQ(Draw(*node).size(), 2u);  // the child alone
    Release(child);
    Release(node);
}

// Probes replace meshes here because the ambient must be caught during the draw; by the time
// Render returns it has been restored. The four instances mix lit and unlit with different
// weights, so a tint that leaked from one to the next would show.
TEST_F(InstancedModel3dRender, TheRecordingPathTintsUnlitInstancesAndRestoresTheAmbient) {
    std::vector<Probe::Seen> seen;
    Probe* probe = NOX_NEW Probe(seen);
    Probe* child = NOX_NEW Probe(seen);
    probe->AddChild(child);
    CInstancedModel3d* node = MakeInstanced(probe, 0);
    node->AddInstance(InstanceMatrix(0), true, kWhite, false);
    node->AddInstance(InstanceMatrix(1), false, kWhite, false);
    // Lit, and placed right after an unlit instance, so that it shows whether the scene's ambient
    // comes back in between.
    node->AddInstance(InstanceMatrix(2), true, GColor(0, 0, 0, 0), false);
    // A different weight per channel shows that red, green and blue are blended separately.
    node->AddInstance(InstanceMatrix(0), false, GColor(128, 0, 255, 255), false);

    const GColor scene(0, 0, 0, 255);
    // Records one draw of the node from a known ambient. The log is cleared first, so the entries
    // belong to this pass. A failed assertion in here leaves just the lambda, not the test.
    auto drawRecording = [&] {
        seen.clear();
        m_device->SetGlobalAmbient(scene);
        CWIICommandsBuffer* pool = CWIICommandsBuffer::GetInstance();
        ASSERT_TRUE(pool->BeginRecording());
        CRenderDeviceStateContext context(m_device.get());
        node->Render(context, nullptr, 0);
        // Ending the recording hands over the command list, which goes straight back to the pool,
        // since the test looks at the probes and the ambient rather than at the commands.
        SCommandsBufferNode* list = pool->EndRecording();
        pool->ReleaseChain(list);
        EXPECT_EQ(m_device->GetGlobalAmbient(), scene);
    };

    // Without an ambient colour the instances keep the scene's ambient.
    drawRecording();
    ASSERT_EQ(seen.size(), 4u);  // the inner model alone, not its child
    for (const Probe::Seen& s : seen) EXPECT_EQ(s.ambient, scene);

    // One colour is enough for the unlit instances to change; the instances themselves stay as
    // they were added.
    node->AddAmbientColor(GColor(255, 128, 0, 255));
    drawRecording();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].ambient, scene);
    // From the scene's 0 towards 255 at weight 255: 255 * 255 / 256 is 254.004, so 254. Green
    // gives 128 * 255 / 256 = 127.5, cut to 127. Alpha is 255 at both ends and stays.
    EXPECT_EQ(seen[1].ambient, GColor(254, 127, 0, 255));
    EXPECT_EQ(seen[2].ambient, scene);  // lit after an unlit one: the scene's again
    // Red has weight 128: 255 * 128 / 256 = 127.5, cut to 127. Green has weight 0 and keeps the
    // scene's 0.
    EXPECT_EQ(seen[3].ambient, GColor(127, 0, 0, 255));
    EXPECT_TRUE(MatrixNear(seen[1].world, InstanceMatrix(1)));

    // Off the recording path the whole hierarchy is drawn and the ambient is not touched.
    seen.clear();
    CRenderDeviceStateContext context(m_device.get());
    node->Render(context, nullptr, 0);
    // Four instances of two probes, against four draws in all on the recording path.
    EXPECT_EQ(seen.size(), 8u);
    Release(node);
    Release(child);
    Release(probe);
}

// The expected values follow a + (b - a) * weight / 256, rounded down for each channel. A weight
// of 0 gives a exactly, while 255 falls just short of b: from 0 to 255 it reaches 254. Going down
// from 200 to 0 leaves 0.78, which becomes 0.
TEST(ColorUtilsInterpolate, StepsInTwoHundredFiftySixths) {
    struct Case {
        GColor a, b, weight, result;
    } cases[] = {
        {GColor(0, 0, 0, 255), GColor(255, 128, 0, 255), GColor(255, 255, 255, 255), GColor(254, 127, 0, 255)},
        {GColor(10, 20, 30, 40), GColor(200, 0, 30, 90), GColor(0, 0, 0, 0), GColor(10, 20, 30, 40)},
        {GColor(200, 255, 100, 0), GColor(0, 0, 100, 255), GColor(255, 255, 128, 128), GColor(0, 0, 100, 127)},
        {GColor(0, 100, 0, 0), GColor(100, 0, 0, 0), GColor(128, 128, 0, 0), GColor(50, 50, 0, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(ColorUtils::Interpolate(c.a, c.b, c.weight), c.result);
}

// --- Bounds.

TEST(InstancedModel3dBounds, EmptyNodesAreThePointAtTheOriginWhateverTheChildren) {
    CModel3d* inner = static_cast<CModel3d*>(CModel3d::Create());
    CMesh* mesh = CountedMesh(6, nullptr);
    inner->AddMesh(mesh);
    CInstancedModel3d* node = MakeInstanced(inner, 0);
    CModel3d* child = static_cast<CModel3d*>(CModel3d::Create());
    child->AddMesh(mesh);
    child->SetLocalMatrix(Translation(50, 0, 0));
    node->AddChild(child);
    node->RecomputeBoundingVolumes(3);
    EXPECT_TRUE(SceneTest::VectorNear(node->GetLocalBoundingBox()->GetInfVertex(), GVector3(0, 0, 0), 0.0f));
    EXPECT_TRUE(SceneTest::VectorNear(node->GetLocalBoundingBox()->GetSupVertex(), GVector3(0, 0, 0), 0.0f));
    EXPECT_EQ(node->GetLocalBoundingSphere().GetRadius(), 0.0f);
    Release(child);
    Release(node);
    Release(inner);
    Release(mesh);
}

// Tests the bounds from both sides: every instance corner must lie within them, and the box's
// extremes must be ones the instances reach.
TEST(InstancedModel3dBounds, BoxAndSphereEncloseEveryInstanceAndChild) {
    CModel3d* inner = static_cast<CModel3d*>(CModel3d::Create());
    CMesh* mesh = CountedMesh(6, nullptr);
    inner->AddMesh(mesh);
    CInstancedModel3d* node = MakeInstanced(inner, 0);
    // The scale of 3 and the shift of 5 tell the spaces apart: the box must show neither, while
    // the sphere's radius carries the scale.
    node->SetLocalMatrix(SceneTest::Scale(3, 3, 3) * Translation(0, 5, 0));
    // The last instance alone passes true, and the bounds are read below without a separate
    // recompute, so that one call has to cover all three instances.
    for (unsigned int i = 0; i < 3; ++i) node->AddInstance(InstanceMatrix(i), true, kWhite, i == 2);
    // The unit square's corners at every instance, in the node's space.
    const GVector3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    const CAABoundingBox& box = *node->GetLocalBoundingBox();
    const CBoundingSphere& sphere = node->GetLocalBoundingSphere();
    for (unsigned int i = 0; i < 3; ++i) {
        for (const GVector3& c : corners) {
            GVector3 p = c;
            p.TransformPoint(InstanceMatrix(i));
            EXPECT_GE(p.x, box.GetInfVertex().x - 1e-5f);
            EXPECT_LE(p.x, box.GetSupVertex().x + 1e-5f);
            EXPECT_GE(p.z, box.GetInfVertex().z - 1e-5f);
            EXPECT_LE(p.z, box.GetSupVertex().z + 1e-5f);
            // The stored radius carries the node's world scale.
            EXPECT_LE((p - sphere.GetCenter()).Length() * 3.0f, sphere.GetRadius() + 1e-4f) << "instance " << i;
        }
    }
    // The box is no larger than the instances: its corners are instance corners.
    EXPECT_FLOAT_EQ(box.GetSupVertex().z, 3.0f);  // instance 2: scale 2 then z + 3
    EXPECT_FLOAT_EQ(box.GetInfVertex().z, -1.0f);  // instance 1: turned about Y
    // Compared with a tolerance because the cosine of 90 degrees is not exactly 0 in floating
    // point, which can leave instance 1 a hair off the plane.
    EXPECT_NEAR(box.GetInfVertex().x, 0.0f, 1e-6f);
    // Reached twice: instance 0 moves the square's edge from 1 to 2, and instance 2 doubles it to
    // 2.
    EXPECT_FLOAT_EQ(box.GetSupVertex().x, 2.0f);
    // The inner model stays at instance 0 with its own sphere unscaled.
    EXPECT_TRUE(MatrixNear(inner->GetLocalMatrix(), InstanceMatrix(0) * node->GetWorldMatrix()));
    // Half the unit square's diagonal, about 0.707. With the node's scale of 3 it would be about
    // 2.121.
    EXPECT_NEAR(inner->GetLocalBoundingSphere().GetRadius(), std::sqrt(0.5f), 1e-5f);

    // A child counts in the node's space.
    CNullObject* child = static_cast<CNullObject*>(CNullObject::Create());
    // A child without a mesh still counts, as a point. The expected z is 40 and not 120, since the
    // node's scale of 3 does not enter its own box.
    child->SetLocalMatrix(Translation(0, 0, 40));
    node->AddChild(child);
    node->RecomputeBoundingVolumes(3);
    EXPECT_FLOAT_EQ(node->GetLocalBoundingBox()->GetSupVertex().z, 40.0f);
    Release(child);
    Release(node);
    Release(inner);
    Release(mesh);
}

// --- Building, picks, copies.

TEST(InstancedModel3dNode, TheInnerModelGivesItsNameFlagsAndMeshes) {
    CModel3d* inner = static_cast<CModel3d*>(CModel3d::Create());
    CMesh* mesh = CountedMesh(6, nullptr);
    inner->AddMesh(mesh);
    inner->SetName("tree");
    inner->SetFlags(eObject3dAlpha, 0xFFFFFFFFu);
    // Starts with an instance but no inner model, the state in which there is no mesh array to
    // hand out.
    CInstancedModel3d* node = MakeInstanced(nullptr, 1);
    EXPECT_EQ(node->GetMeshArray(), nullptr);
    node->AddAmbientColor(GColor(1, 2, 3, 4));
    node->SetInnerModel(inner, true);
    EXPECT_TRUE(node->GetId().IsEqual("tree"));
    EXPECT_EQ(node->GetFlags(), static_cast<u32>(eObject3dAlpha));
    // Setting the inner model dropped the ambient colour added just before, so colours have to be
    // added after the model.
    EXPECT_TRUE(node->GetAmbientColors().empty());
    EXPECT_EQ(node->GetMeshArray(), inner->GetMeshArray());
    EXPECT_GT(node->GetLocalBoundingSphere().GetRadius(), 0.0f);
    // One reference is the test's and one the node's.
    EXPECT_EQ(inner->GetRefCount(), 2);
    // The same model again keeps its one reference.
    node->SetInnerModel(inner, false);
    EXPECT_EQ(inner->GetRefCount(), 2);
    EXPECT_EQ(node->GetInnerModel(5, true), nullptr);
    Release(node);
    EXPECT_EQ(inner->GetRefCount(), 1);
    Release(inner);
    Release(mesh);
}

// Sends rays along z at instances whose outlines are known. The hit must report the instanced
// node, not the inner model, together with the inner model's mesh.
TEST(InstancedModel3dNode, PicksFindTheInnerModelAtEachInstance) {
    CModel3d* inner = static_cast<CModel3d*>(CModel3d::Create());
    CMesh* mesh = CountedMesh(6, nullptr);
    inner->AddMesh(mesh);
    inner->RecomputeBoundingVolumes(3);
    CInstancedModel3d* node = MakeInstanced(inner);
    node->SetLocalMatrix(Translation(0, 0, 10));
    SPickData pick;
    // At y = 2.5 the ray passes above instance 0, which ends at y = 1, and instance 2, which ends
    // at y = 2. Instance 1 does span y 2 to 3, but is edge-on at x = 0, half a unit away.
    pick.m_vOrigin = GVector3(0.5f, 2.5f, 0.0f);  // instance 1 turns the square into the x = 0 plane
    pick.m_vDirection = GVector3(0, 0, 1);
    pick.m_fDistance = 1e30f;
    EXPECT_FALSE(node->IntersectLine(pick, 0));
    // Instance 2 lies on this ray as well, at z = 3 + 10 = 13, so the distance of 10 also shows
    // that the nearest hit wins.
    pick.m_vOrigin = GVector3(1.5f, 0.5f, 0.0f);  // instance 0: the square moved to x 1 to 2, z 10
    EXPECT_TRUE(node->IntersectLine(pick, 0));
    EXPECT_FLOAT_EQ(pick.m_fDistance, 10.0f);
    EXPECT_EQ(pick.m_pNode, node);
    EXPECT_EQ(pick.m_pMesh, mesh);
    node->SetFlags(eObject3dHidden, 0xFFFFFFFFu);
    // The hit above left 10 here, so the distance is reset to make the miss below due to the
    // hidden flag alone.
    pick.m_fDistance = 1e30f;
    EXPECT_FALSE(node->IntersectLine(pick, ePickSkipHidden));
    Release(node);
    Release(inner);
    Release(mesh);
}

// Follows the inner model's reference count to tell a copy, which gets its own inner model and
// meshes, from an instance, which adds a reference to the source's.
TEST(InstancedModel3dNode, CopiesOwnTheirInnerModelAndInstancesShareIt) {
    CModel3d::Register();
    CModel3d* inner = static_cast<CModel3d*>(CModel3d::Create());
    CMesh* mesh = CountedMesh(6, nullptr);
    inner->AddMesh(mesh);
    CInstancedModel3d* source = MakeInstanced(inner);
    source->SetLocalMatrix(Translation(0, 7, 0));

    CInstancedModel3d* copy = static_cast<CInstancedModel3d*>(CInstancedModel3d::Create());
    // Gives the target an instance of its own, so that the count of 3 below proves Copy replaces
    // the list instead of adding to it.
    copy->AddInstance(Translation(9, 9, 9), false, kWhite, false);
    source->Copy(*copy, nullptr);
    ASSERT_NE(copy->GetInnerModel(), nullptr);
    EXPECT_NE(copy->GetInnerModel(), inner);
    EXPECT_EQ(copy->GetInnerModel()->GetClassId(), CModel3d::kClassId);
    EXPECT_NE(copy->GetMeshArray()->at(0), mesh);
    ASSERT_EQ(copy->GetNumInstances(), 3u);
    EXPECT_TRUE(MatrixNear(copy->GetInstanceMatrix(1), InstanceMatrix(1)));
    EXPECT_TRUE(MatrixNear(copy->GetLocalMatrix(), Translation(0, 7, 0)));
    EXPECT_GT(copy->GetLocalBoundingSphere().GetRadius(), 0.0f);

    CInstancedModel3d* shared = static_cast<CInstancedModel3d*>(CInstancedModel3d::Create());
    source->Instance(*shared);
    EXPECT_EQ(shared->GetInnerModel(), inner);
    // Held by the test, the source and the sharing node; the copy has its own model and adds
    // nothing.
    EXPECT_EQ(inner->GetRefCount(), 3);
    EXPECT_EQ(shared->GetNumInstances(), 3u);
    // A copy into a node that shared the inner model gets one of its own.
    source->Copy(*shared, nullptr);
    EXPECT_NE(shared->GetInnerModel(), inner);
    // Copying over the sharing node gave up its reference, leaving the test's and the source's.
    EXPECT_EQ(inner->GetRefCount(), 2);
    Release(shared);
    Release(copy);
    Release(source);
    EXPECT_EQ(inner->GetRefCount(), 1);
    Release(inner);
    Release(mesh);
}

// Bounds, picks and drawing all walk the inner hierarchy, and here that walk would come round to
// its start without end. The test passes if each call returns; there are no meshes, so the pick
// must also miss.
TEST(InstancedModel3dNode, AnInnerHierarchyLeadingBackToTheNodeStops) {
    CInstancedModel3d* node = MakeInstanced(nullptr, 2);
    CInstancedModel3d* other = MakeInstanced(node, 2);
    // The two references now keep both nodes alive whatever the test releases, which is why the
    // link is cut before the releases at the end.
    node->SetInnerModel(other, false);  // each holds the other
    node->RecomputeBoundingVolumes(3);
    SPickData pick;
    pick.m_vOrigin = GVector3(0, 0, -5);
    pick.m_vDirection = GVector3(0, 0, 1);
    pick.m_fDistance = 1e30f;
    EXPECT_FALSE(node->IntersectLine(pick, 0));
    CRenderDeviceStateContext context(nullptr);
    node->Render(context, nullptr, 0);
    // Break the loop so that both go.
    node->SetInnerModel(nullptr, false);
    Release(other);
    Release(node);
}

// --- Archives.

TEST(InstancedModel3dArchive, ANodeWithItsInnerModelLoadsInPlace) {
    TestSupport::MemoryFileSystem fs;
    CWIIArchive::Registerer archives;
    MeshTest::RegisterClasses();
    RegisterSceneNodeClasses();
    CModel3d::Register();
    CInstancedModel3d::Register();
    {
        CModel3d* inner = static_cast<CModel3d*>(CModel3d::Create());
        CMesh* mesh = CountedMesh(6, nullptr);
        inner->AddMesh(mesh);
        CInstancedModel3d* node = MakeInstanced(inner);
        node->AddAmbientColor(GColor(9, 8, 7, 6));
        // The instances were added without refreshing the bounds, so they are computed before
        // writing. The loaded box is checked before any recompute and has to come from the
        // archive.
        node->RecomputeBoundingVolumes(3);
        CWIIArchive writer;
        writer.StartWrite();
        writer.AddRoot(node);
        ASSERT_EQ(writer.EndWrite(), ARCHIVE_OK) << writer.GetWriteError();
        ASSERT_EQ(writer.SaveFiles("host:instances.bin"), ARCHIVE_OK);
        Release(node);
        Release(inner);
        Release(mesh);
    }
    // Declared outside the loading block because the loaded node lives in this memory and is used
    // long after the archive object is gone.
    CWIIArchiveMemory memory;
    CInstancedModel3d* node = nullptr;
    {
        CWIIArchive archive("host:instances.bin");
        ASSERT_EQ(archive.StartLoad("host:instances.bin", memory), ARCHIVE_OK);
        archive.GetDeserializedData(node);
        ASSERT_FALSE(archive.IsCorrupt()) << archive.GetCorruptionReason();
        archive.EndLoad();
    }
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->GetNumInstances(), 3u);
    // A tolerance of 0: the matrix must come back bit for bit in value, not merely close.
    EXPECT_TRUE(MatrixNear(node->GetInstanceMatrix(2), InstanceMatrix(2), 0.0f));
    EXPECT_TRUE(node->GetInstanceLightEnabled(1));
    ASSERT_EQ(node->GetAmbientColors().size(), 1u);
    EXPECT_EQ(node->GetAmbientColors()[0], GColor(9, 8, 7, 6));
    ASSERT_NE(node->GetInnerModel(), nullptr);
    EXPECT_EQ(node->GetInnerModel()->GetClassId(), CModel3d::kClassId);
    EXPECT_EQ(node->GetMeshArray()->at(0)->GetNumIndices(), 6u);
    EXPECT_FLOAT_EQ(node->GetLocalBoundingBox()->GetSupVertex().z, 3.0f);
    // The loaded node bounds and copies like a built one.
    node->RecomputeBoundingVolumes(3);
    CInstancedModel3d* copy = static_cast<CInstancedModel3d*>(CInstancedModel3d::Create());
    node->Copy(*copy, nullptr);
    EXPECT_EQ(copy->GetNumInstances(), 3u);
    Release(copy);
    // The loaded node goes with its memory and gets no Release of its own; its pointer must not be
    // used after this. The copy, a separate object, was released the usual way.
    memory.ReleaseMemory();
}

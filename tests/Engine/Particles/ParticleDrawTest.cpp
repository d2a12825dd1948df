// A particle system on the render device over the recording graphics stand-in: the
// camera-facing quads its stream writes, the one indexed draw it makes, when it draws
// nothing, and a generic world that updates and draws it every frame.
#include <cmath>
#include <vector>

#include "Engine/Camera/CCamera.h"
#include "Engine/Particles/CParticleArray.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/World/CGenericWorld.h"
#include "Platform/GX/GX.h"
#include "tests/Engine/Support/ParticleTestSupport.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/Engine/Support/SceneTestSupport.h"

using namespace NOX;
using DrawTest::DrawRecorder;
using ParticleTest::PlaceParticle;

namespace {

class ParticleDraw : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        MakeDevice();
        m_classes.reset(new ParticleTest::ClassScope);
        m_texture = ParticleTest::PlainTexture();
    }
    void TearDown() override {
        Release(m_world);
        Release(m_system);
        Release(m_texture);
        m_classes.reset();
        RenderTest::RenderDeviceTest::TearDown();
    }

    // Draws the system as a world would, outside a scene: the states it sets stay.
    void Draw() {
        CRenderDeviceStateContext context(m_device.get());
        m_system->Render(context, nullptr, 0);
    }
    // The device's state as something drawn before left it.
    void DirtyDevice() {
        m_device->SetTransform(eTRANSFORM_WORLD, SceneTest::Translation(5, 5, 5));
        m_device->SetRenderState(eRSM_CULLMODE, RenderStateValue(eCULL_BACK));
    }
    ::testing::AssertionResult DeviceSetForParticles() const {
        if (!SceneTest::MatrixNear(m_device->GetTransform(eTRANSFORM_WORLD), SceneTest::Identity(), 0.0f)) {
            return ::testing::AssertionFailure() << "the world transform is not the identity";
        }
        if (m_device->GetRenderState(eRSM_CULLMODE) != 0) return ::testing::AssertionFailure() << "culling is on";
        if (!m_device->GetVertexStreams().empty() || m_device->GetIndexBuffer()) {
            return ::testing::AssertionFailure() << "the device still points at the mesh's buffers";
        }
        return ::testing::AssertionSuccess();
    }
    // Position (x, y, z, w) or colour (r, g, b, a) of vertex v of the mesh's buffer.
    GVector4 Vertex(unsigned int v, unsigned int usage = DECLUSAGE_POSITION) const {
        IVertexBuffer* vb = m_system->GetMesh()->GetVertexBuffer(0);
        float out[4] = {0, 0, 0, 0};
        vb->LockData(LOCKMODE_READONLY);
        vb->Get(usage, 0, v, out);
        vb->UnlockData();
        return GVector4(out[0], out[1], out[2], out[3]);
    }

    std::unique_ptr<ParticleTest::ClassScope> m_classes;
    CWIITexture2d* m_texture = nullptr;
    CParticleSystem* m_system = nullptr;
    CWorld* m_world = nullptr;
    ParticleTest::StillAffector m_still;
};

}  // namespace

// Live slots 2 and 5 of eight go to quads 0 and 1, facing the camera of the view
// transform and turned by their rotation; one indexed draw of four triangles, with the
// world transform the identity and culling off.
TEST_F(ParticleDraw, LiveSlotsBecomeTheFirstQuadsFacingTheCamera) {
    m_system = ParticleTest::MakeSystem(*m_texture, 8);
    ASSERT_EQ(m_system->AddAffector(&m_still), 1);
    const float quarter = 1.57079632679f;
    CParticleArray& sim = m_system->GetSimulationArray();
    PlaceParticle(sim, 2, GVector4(1, 2, 3, 0), 2.0f, 4.0f, 0.0f, GVector4(1.0f, 0.5f, 0.0f, 1.0f));
    PlaceParticle(sim, 5, GVector4(-1, 0, 6, 0), 2.0f, 4.0f, quarter, GVector4(0.0f, 0.0f, 1.0f, 0.5f));
    m_system->Update(0.0f, 0.1f);

    // A camera at (10, 0, 0) turned a quarter about y: its x axis is the world's -z,
    // its y axis the world's y.
    GMatrix camera = SceneTest::RotationY(90.0f);
    camera.SetTranslation(GVector3(10, 0, 0));
    GMatrix view;
    camera.GetInverse(view);
    m_device->SetTransform(eTRANSFORM_VIEW, view);
    DirtyDevice();
    DrawRecorder recorder;
    Draw();
    EXPECT_TRUE(DeviceSetForParticles());
    ASSERT_EQ(recorder.Draws().size(), 1u);
    EXPECT_EQ(recorder.Draws()[0].primitive, static_cast<u32>(GX_TRIANGLES));
    EXPECT_EQ(recorder.Draws()[0].Vertices(4), (std::vector<u16>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));

    const GVector3 across(0, 0, -1), up(0, 1, 0);
    // Corners (-1, -2), (1, -2), (1, 2), (-1, 2) of the 2 x 4 quad; the second quad is
    // turned a quarter: (2, -1), (2, 1), (-2, 1), (-2, -1).
    const float flat[4][2] = {{-1, -2}, {1, -2}, {1, 2}, {-1, 2}};
    const float turned[4][2] = {{2, -1}, {2, 1}, {-2, 1}, {-2, -1}};
    for (unsigned int j = 0; j < 4; ++j) {
        SCOPED_TRACE(::testing::Message() << "corner " << j);
        const GVector3 a = GVector3(1, 2, 3) + across * flat[j][0] + up * flat[j][1];
        const GVector3 b = GVector3(-1, 0, 6) + across * turned[j][0] + up * turned[j][1];
        const GVector4 va = Vertex(j), vb = Vertex(4 + j);
        EXPECT_TRUE(SceneTest::VectorNear(GVector3(va.x, va.y, va.z), a));
        EXPECT_TRUE(SceneTest::VectorNear(GVector3(vb.x, vb.y, vb.z), b));
        // w keeps the palette slot of the vertex.
        EXPECT_EQ(va.w, 0.0f);
        EXPECT_EQ(vb.w, 1.0f);
        const GVector4 ca = Vertex(j, DECLUSAGE_COLOR), cb = Vertex(4 + j, DECLUSAGE_COLOR);
        EXPECT_EQ(ca.x, 1.0f);
        EXPECT_EQ(ca.z, 0.0f);
        EXPECT_EQ(cb.z, 1.0f);
        EXPECT_NEAR(cb.w, 0.5f, 1.0f / 255.0f);
    }
    // The vertices of the slots not drawn keep what Initialize wrote.
    EXPECT_EQ(Vertex(8), GVector4(-1, -1, 0, 2));
}

// No affector, no draw (the device is set up all the same); nor with no live particle.
TEST_F(ParticleDraw, NothingIsDrawnWithoutAnAffectorOrALiveParticle) {
    m_system = ParticleTest::MakeSystem(*m_texture, 4);
    PlaceParticle(m_system->GetSimulationArray(), 0, GVector4(0, 0, 5, 0), 1, 1);
    m_system->Update(0.0f, 0.1f);
    DrawRecorder recorder;
    DirtyDevice();
    Draw();
    EXPECT_TRUE(recorder.Draws().empty());
    EXPECT_TRUE(DeviceSetForParticles());
    EXPECT_EQ(m_system->UpdateParticleVBStream(SceneTest::Identity()), 0u);

    ASSERT_EQ(m_system->AddAffector(&m_still), 1);
    m_system->ResetParticleArray();
    m_system->Update(0.1f, 0.1f);
    Draw();
    EXPECT_TRUE(recorder.Draws().empty());
}

// More quads than one draw's 65535 indices hold are drawn in more than one draw.
TEST_F(ParticleDraw, ManyQuadsTakeMoreThanOneDraw) {
    const unsigned int count = CParticleSystem::kMaxQuadsPerDraw + 1;
    m_system = ParticleTest::MakeSystem(*m_texture, count);
    ASSERT_EQ(m_system->AddAffector(&m_still), 1);
    // Tiny and far behind the camera: nothing to rasterize.
    for (unsigned int s = 0; s < count; ++s) {
        PlaceParticle(m_system->GetSimulationArray(), s, GVector4(0, 0, -100, 0), 0.001f, 0.001f);
    }
    m_system->Update(0.0f, 0.1f);
    DrawRecorder recorder;
    Draw();
    ASSERT_EQ(recorder.Draws().size(), 2u);
    EXPECT_EQ(recorder.Draws()[0].count, 6u * CParticleSystem::kMaxQuadsPerDraw);
    const std::vector<u16> last = recorder.Draws()[1].Vertices(4);
    const u16 v = static_cast<u16>(4 * CParticleSystem::kMaxQuadsPerDraw);
    EXPECT_EQ(last, (std::vector<u16>{v, static_cast<u16>(v + 1), static_cast<u16>(v + 2), v,
                                      static_cast<u16>(v + 2), static_cast<u16>(v + 3)}));
}

// A two-buffer system draws what its last update filled, from the first update on.
TEST_F(ParticleDraw, TwoBuffersDrawTheLastUpdate) {
    m_system = ParticleTest::MakeSystem(*m_texture, 4, 2);
    ASSERT_EQ(m_system->AddAffector(&m_still), 1);
    PlaceParticle(m_system->GetSimulationArray(), 3, GVector4(0, 0, 5, 0), 1, 1);
    DrawRecorder recorder;
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        m_system->GetSimulationArray().GetPositionArrayAt(3)->x = static_cast<float>(frame);
        m_system->Update(0.1f * frame, 0.1f);
        recorder.Clear();
        Draw();
        ASSERT_EQ(recorder.Draws().size(), 1u);
        EXPECT_EQ(recorder.Draws()[0].Vertices(4).size(), 6u);
        EXPECT_NEAR(Vertex(1).x, frame + 0.5f, 1e-6f);  // corner (0.5, -0.5) of the 1 x 1 quad
    }
}

// A system listed among a generic world's nodes is updated by the world's update (its
// emitter fills two slots every 0.25 s step) and drawn in the world's pass.
TEST_F(ParticleDraw, AGenericWorldUpdatesAndDrawsItsSystem) {
    m_world = CGenericWorld::Create();
    ASSERT_NE(m_world, nullptr);
    ASSERT_EQ(m_world->Initialize(), 1);
    CCamera* camera = CCamera::Create();
    camera->SetProjPerspective(60.0f, 4.0f / 3.0f, 1.0f, 100.0f);
    camera->LookAt(GVector3(0, 0, 0), GVector3(0, 0, 1), GVector3(0, 1, 0));
    m_world->SetCurrentCamera(camera);
    Release(camera);

    m_system = ParticleTest::MakeSystem(*m_texture, 16, 1, true);
    m_system->SetLocalBoundingSphere(CBoundingSphere(GVector3(0, 0, 0), 1000000.0f));
    ASSERT_EQ(m_system->AddAffector(&m_still), 1);
    CPointEmitter* emitter = CObjects3dManager::Create<CPointEmitter>(CPointEmitter::kClassId);
    SPointEmissionParams params;
    params.m_StartScale = GVector2(1, 1);
    params.m_StartColor = GColor(255, 255, 255, 255);
    emitter->SetEmissionParams(params);
    emitter->SetLocalMatrix(SceneTest::Translation(0, 0, 10));
    emitter->Initialize(16, 0.1f);
    emitter->SetEnabled(true);
    ASSERT_EQ(m_system->AddEmitter(emitter), 1);
    Release(emitter);
    m_world->GetObjects3dManager()->Add(m_system);

    DrawRecorder recorder;
    for (unsigned int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        const float t = 0.25f * frame;
        EXPECT_EQ(m_world->Update(t, 0.25f), 1);
        recorder.Clear();
        m_device->ResetRenderStates();
        EXPECT_EQ(m_world->Render(m_device.get(), t, 0.25f), 1);
        ASSERT_EQ(recorder.Draws().size(), 1u);
        EXPECT_EQ(recorder.Draws()[0].Vertices(4).size(), 6u * 2 * frame);
    }
}

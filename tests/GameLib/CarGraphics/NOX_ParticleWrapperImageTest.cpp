// An image test of a car-effect smoke system on the lockstep clock: built from its pair
// with one emitter switched on, updated by the race world frame by frame and drawn by the
// world's particle pass from a known camera; its textured quads are found where the test
// places them from the world-space rule and with the colours it blends itself.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/Camera/CCamera.h"
#include "Engine/Particles/CPointEmitter.h"
#include "Platform/GX/GX.h"
#include "Platform/GX/GXTexEncode.h"
#include "Platform/TPL/TPLWriter.h"
#include "tests/Engine/Support/MaterialKindsSupport.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/GameLib/CarGraphics/CarEffectsRig.h"
#include "tests/GameLib/World/FramePixels.h"
#include "tests/GameLib/World/SceneRig.h"

using namespace CarEffectsTest;
using namespace FramePixels;
using NOX::GMatrix;
using NOX::GVector3;

namespace {

const NOX::GColor kClear(20, 30, 40, 255);
constexpr float kDt = 0.125f;
constexpr int kFrames = 8;
constexpr float kAgeLimit = 2.0f, kSpeed = 8.0f, kSide = 1.0f;
const GVector3 kEmitterAt(-1.0f, -3.0f, 20.0f);
// Colour at birth and at the age limit.
const float kStart[4] = {1.0f, 0.5f, 0.25f, 1.0f};
const float kEnd[4] = {0.0f, 0.5f, 1.0f, 0.0f};

// A white picture of the project's texture format.
std::string WhitePicture() {
    const u32 side = 8;
    const std::vector<u8> rgba(side * side * 4, 255);
    TPLWriter::Image image;
    image.width = image.height = side;
    image.format = GX_TF_RGBA8;
    image.texels.resize(GXGetTexBufferSize(side, side, GX_TF_RGBA8, GX_FALSE, 1));
    EXPECT_TRUE(GXTexEncode::EncodeMipChain(rgba.data(), side, side, GX_TF_RGBA8, 1, image.texels.data()));
    std::vector<u8> file;
    EXPECT_TRUE(TPLWriter::Write({image}, &file));
    return std::string(file.begin(), file.end());
}

// One particle as the world-space rule leaves it: its height and relative age.
struct Puff {
    float y;
    float r;
};

class SmokeImage : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        MakeDevice(2);
        effects.reset(new EffectWorld);
        world = SceneRig::WorldUnderTest::Make();
        NOX::SceneEnvParams& s = world->Settings();
        s.m_fNearPlane = 1.0f;
        s.m_fFarPlane = 1000.0f;
        s.m_fHorizFOV = 60.0f;
        camera = NOX::CCamera::Create();
        camera->SetLocalMatrix(GMatrix(GMatrix::IdentityFlag));
        camera->SetProjPerspective(60.0f, 4.0f / 3.0f, 1.0f, 1000.0f);
        camera->SetViewport(NOX::SViewport{0, 0, 640, 480});
        world->SetCurrentCamera(camera);
        m_device->SetClearColor(kClear);
        const NOX::ePresentParam noWait = NOX::ePRESENT_NOWAIT;
        m_device->Present(noWait);  // the frame starts cleared
    }
    void TearDown() override {
        if (m_device) {
            if (m_device->IsInScene()) m_device->EndScene();
            m_device->GetVertexStreams().clear();
            m_device->SetIndexBuffer(nullptr);
        }
        if (world) world->SetCurrentCamera(nullptr);
        NOX::Release(camera);
        NOX::Release(world);
        wrapper.reset();
        effects.reset();
        NOX::CRenderDevice::ResetImmediateTextureCache();
        RenderTest::RenderDeviceTest::TearDown();
    }

    std::unique_ptr<EffectWorld> effects;
    std::unique_ptr<NOX_ParticleWrapper> wrapper{new NOX_ParticleWrapper};
    SceneRig::WorldUnderTest* world = nullptr;
    NOX::CCamera* camera = nullptr;
};

}  // namespace

TEST_F(SmokeImage, TheQuadsStandWhereTheRuleTakesThemInItsColours) {
    effects->pictures.Put("gfx\\careffects\\pictures\\white.tpl", WhitePicture());
    effects->PutPair("Smoke",
                     SystemText({{"maxEmitterParticle", "8"}, {"rate", "4"}, {"direction", "0 1 0"}, {"velocity", "8"},
                                 {"gravity", "0"}}),
                     TypeText({{"texture", "white"}, {"sizeStart", "1 1"}, {"sizeEnd", "1 1"}, {"ageLimit", "2"},
                               {"colorStart", "1 0.5 0.25 1"}, {"colorEnd", "0 0.5 1 0"}}));
    CQW_IniFile pst, pt;
    ASSERT_TRUE(pst.Read("Gfx\\CarEffects\\Smoke.pst"));
    ASSERT_TRUE(pt.Read("Gfx\\CarEffects\\Smoke.pt"));
    NOX::CPointEmitter* emitter = nullptr;
    NOX::CParticleSystem* system = wrapper->InitParticleSystem(EMITTERS_SMOKE, world, 1, &pst, &pt, &emitter);
    ASSERT_NE(system, nullptr);
    GMatrix at(GMatrix::IdentityFlag);
    at.SetTranslation(kEmitterAt);
    emitter->SetLocalMatrix(at);
    emitter->SetEnabled(true);

    for (int frame = 1; frame <= kFrames; ++frame) {
        const float t = frame * kDt;
        ASSERT_EQ(world->Update(t, kDt), 1);
    }
    ResetForFrame(*m_device);
    m_device->BeginScene("smoke");
    camera->BeginCameraUpdate(m_device.get());
    m_device->SetViewport(camera->GetViewport());
    world->RenderSection_Particles(m_device.get(), nullptr);
    camera->EndCameraUpdate();
    m_device->EndScene();

    // The emitter, restarted on its first update, is due every 0.25 s from the third:
    // particles are born in updates 3, 5 and 7 at the emitter, and each later update
    // moves one by its velocity, then slows it by 1 %, and colours it by its age before.
    std::vector<Puff> puffs;
    for (int born : {3, 5, 7}) {
        float y = kEmitterAt.y, v = kSpeed, age = 0.0f;
        for (int frame = born + 1; frame <= kFrames; ++frame) {
            y += v * kDt;
            v *= 0.99f;
            age += kDt;
        }
        puffs.push_back(Puff{y, (age - kDt) / kAgeLimit});
    }
    const float f = 240.0f / std::tan(3.14159265f / 6.0f);
    const auto sx = [f](float x) { return 320.0f - f * x / kEmitterAt.z; };
    const auto sy = [f](float y) { return 240.0f - f * y / kEmitterAt.z; };
    const float half = 0.5f * kSide * f / kEmitterAt.z;  // 10.4 pixels
    for (const Puff& p : puffs) {
        SCOPED_TRACE(p.y);
        int c[4];
        for (int k = 0; k < 4; ++k) c[k] = static_cast<int>(std::lround(255.0f * (kStart[k] + (kEnd[k] - kStart[k]) * p.r)));
        const Rgb want{MaterialTest::Over(c[0], kClear.r, c[3]), MaterialTest::Over(c[1], kClear.g, c[3]),
                       MaterialTest::Over(c[2], kClear.b, c[3])};
        const int x = static_cast<int>(sx(kEmitterAt.x)), y = static_cast<int>(sy(p.y));
        for (int dx : {-6, 0, 6}) {
            for (int dy : {-6, 0, 6}) {
                const Rgb got = Pixel(x + dx, y + dy);
                EXPECT_NEAR(got.r, want.r, 2) << dx << " " << dy;
                EXPECT_NEAR(got.g, want.g, 2) << dx << " " << dy;
                EXPECT_NEAR(got.b, want.b, 2) << dx << " " << dy;
            }
        }
        // Just outside the quad: the clear colour.
        EXPECT_EQ(Pixel(static_cast<int>(sx(kEmitterAt.x) + half + 3.0f), y), Of(kClear));
        EXPECT_EQ(Pixel(static_cast<int>(sx(kEmitterAt.x) - half - 3.0f), y), Of(kClear));
    }
    // Between the first two puffs, above the youngest and below the oldest: nothing.
    EXPECT_EQ(Pixel(static_cast<int>(sx(kEmitterAt.x)), static_cast<int>(0.5f * (sy(puffs[0].y) + sy(puffs[1].y)))),
              Of(kClear));
    EXPECT_EQ(Pixel(static_cast<int>(sx(kEmitterAt.x)), static_cast<int>(sy(puffs[0].y) - half - 4.0f)), Of(kClear));
}

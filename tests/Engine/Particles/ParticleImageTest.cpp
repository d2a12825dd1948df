// An image test on the lockstep clock: a particle system in a generic world, updated
// by the world and drawn in its pass, seen through a perspective camera. Three textured
// quads face the camera: an opaque one, a half-transparent one nearer that blends over
// it, and a farther one turned a quarter and tinted, hidden where the first stands in
// front of it. The frame matches the pixels computed here: for each pixel centre, the
// point of each quad's plane under it, its place on the quad, the texel there, the
// tint, the depth test and the blending.
#include <cmath>
#include <vector>

#include "Engine/Camera/CCamera.h"
#include "Engine/Particles/CParticleArray.h"
#include "Engine/World/CGenericWorld.h"
#include "tests/Engine/Support/MaterialKindsSupport.h"
#include "tests/Engine/Support/ParticleTestSupport.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/Engine/Support/WorldFrameSupport.h"

using namespace NOX;
using FrameTest::kHeight;
using FrameTest::kWidth;

namespace {

const GColor kClear(40, 60, 90, 255);
// tan(fov / 2) = 0.5 on a 480-pixel-high frame: a point (x, y, z) in front of the
// camera lands at pixel (320 - 480 x / z, 240 - 480 y / z).
constexpr float kFocal = 480.0f;

// The texture: top row red, green; bottom row blue, yellow.
const u8 kTexels[2][2][4] = {{{220, 40, 30, 255}, {30, 200, 60, 255}}, {{40, 60, 230, 255}, {240, 220, 20, 255}}};

struct Quad {
    GVector4 position;
    float width, height, rotation;
    GVector4 color;  // the vertex colour the stream writes: bytes truncate
    u8 colorBytes[4];
};

// Slot order is drawing order. The edges fall on whole pixels: 10, 20 and 5 pixels a
// unit at depths 48, 24 and 96.
const Quad kQuads[] = {
    {GVector4(0, 0, 48, 0), 10.0f, 6.0f, 0.0f, GVector4(1, 1, 1, 1), {255, 255, 255, 255}},
    {GVector4(-2, -1, 24, 0), 4.0f, 4.0f, 0.0f, GVector4(1, 1, 1, 0.5f), {255, 255, 255, 127}},
    {GVector4(10, 3, 96, 0), 8.0f, 4.0f, 1.57079632679f, GVector4(1, 0.5f, 0.25f, 1), {255, 127, 63, 255}},
};

class ParticleImage : public RenderTest::RenderDeviceTest {
protected:
    void TearDown() override {
        Release(m_world);
        Release(m_texture);
        m_classes.reset();
        RenderTest::RenderDeviceTest::TearDown();
    }

    std::unique_ptr<ParticleTest::ClassScope> m_classes;
    TestSupport::TempDir m_dir;
    CWorld* m_world = nullptr;
    CWIITexture2d* m_texture = nullptr;
    ParticleTest::StillAffector m_still;
};

// The frame the quads should give, seen by a camera whose x and y axes are across and up.
std::vector<u8> Expected(const GVector3& across, const GVector3& up) {
    std::vector<u8> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    for (int py = 0; py < kHeight; ++py) {
        for (int px = 0; px < kWidth; ++px) {
            u8* p = &rgb[(static_cast<size_t>(py) * kWidth + px) * 3];
            p[0] = kClear.r, p[1] = kClear.g, p[2] = kClear.b;
            float depth = 1e30f;
            for (const Quad& q : kQuads) {
                const float z = q.position.z;
                const GVector3 under((320.0f - (px + 0.5f)) * z / kFocal - q.position.x,
                                     (240.0f - (py + 0.5f)) * z / kFocal - q.position.y, 0.0f);
                const float lx = under.Dot(across), ly = under.Dot(up);
                const float c = std::cos(q.rotation), s = std::sin(q.rotation);
                const float x = lx * c + ly * s, y = -lx * s + ly * c;
                const float hx = 0.5f * q.width, hy = 0.5f * q.height;
                if (std::fabs(x) >= hx || std::fabs(y) >= hy || z > depth) continue;
                depth = z;
                const int column = (x + hx) / q.width < 0.5f ? 0 : 1;
                const int row = 1.0f - (y + hy) / q.height < 0.5f ? 0 : 1;
                const u8* texel = kTexels[row][column];
                const u8 alpha = MaterialTest::Mul(texel[3], q.colorBytes[3]);
                for (int k = 0; k < 3; ++k) p[k] = MaterialTest::Over(MaterialTest::Mul(texel[k], q.colorBytes[k]), p[k], alpha);
            }
        }
    }
    return FrameTest::ThroughDisplayBuffer(rgb);
}

}  // namespace

TEST_F(ParticleImage, CameraFacingQuadsMatchTheComputedFrame) {
    CRenderDevice& device = MakeDevice(2);
    FrameTest::StartCleared(device, kClear);
    m_classes.reset(new ParticleTest::ClassScope);
    std::vector<u8> texels;
    for (const auto& row : kTexels) {
        for (const auto& texel : row) texels.insert(texels.end(), texel, texel + 4);
    }
    m_texture = DrawTest::MakeTexture(2, 2, texels);
    ASSERT_NE(m_texture, nullptr);

    m_world = CGenericWorld::Create();
    ASSERT_NE(m_world, nullptr);
    ASSERT_EQ(m_world->Initialize(), 1);
    CCamera* camera = CCamera::Create();
    camera->SetProjPerspective(2.0f * std::atan(0.5f) * 180.0f / 3.14159265358979f, 4.0f / 3.0f, 1.0f, 1000.0f);
    camera->LookAt(GVector3(0, 0, 0), GVector3(0, 0, 1), GVector3(0, 1, 0));
    m_world->SetCurrentCamera(camera);
    Release(camera);

    CParticleSystem* system = ParticleTest::MakeSystem(*m_texture, 4);
    ASSERT_NE(system, nullptr);
    system->SetLocalBoundingSphere(CBoundingSphere(GVector3(0, 0, 0), 1000000.0f));
    ASSERT_EQ(system->AddAffector(&m_still), 1);
    for (unsigned int s = 0; s < 3; ++s) {
        const Quad& q = kQuads[s];
        ParticleTest::PlaceParticle(system->GetSimulationArray(), s, q.position, q.width, q.height, q.rotation, q.color);
    }
    m_world->GetObjects3dManager()->Add(system);
    Release(system);

    // Until the world's update hands the particles to the drawing buffer, nothing shows.
    std::vector<u8> clear;
    for (int i = 0; i < kWidth * kHeight; ++i) clear.insert(clear.end(), {kClear.r, kClear.g, kClear.b});
    EXPECT_TRUE(FrameTest::SamePicture(FrameTest::ShownFrame(device, *m_world, m_settings, m_dir),
                                       FrameTest::ThroughDisplayBuffer(clear)));
    ASSERT_EQ(m_world->Update(0.0f, 1.0f / 60.0f), 1);
    // The quads lie in the view space's x-y plane: its axes in the world are the view
    // matrix's first two columns.
    const GMatrix& view = m_world->GetCurrentCamera()->GetViewMatrix();
    const std::vector<u8> expected =
        Expected(GVector3(view(0, 0), view(1, 0), view(2, 0)), GVector3(view(0, 1), view(1, 1), view(2, 1)));
    EXPECT_TRUE(FrameTest::SamePicture(FrameTest::ShownFrame(device, *m_world, m_settings, m_dir), expected));
    // Another update without change, another frame: the same picture.
    ASSERT_EQ(m_world->Update(1.0f / 60.0f, 1.0f / 60.0f), 1);
    EXPECT_TRUE(FrameTest::SamePicture(FrameTest::ShownFrame(device, *m_world, m_settings, m_dir), expected));
}

// An image test of the race world's whole frame on the lockstep clock: a small race world
// (a fogged ground, a sky, a wall, two car models with two levels of detail and a shadow
// quad each, a particle system and a static glow group) updated and drawn by the world
// itself from a known camera, its pixels read back and compared with pixels computed
// here: the sky above the horizon, the fog's blend on the ground, the cars over it at
// their levels, the shadow darkening the ground by its alpha, the particle blended, the
// glow's square where the camera projects it and hidden where the wall stands in front
// of it; and the two viewports of a split screen, each drawn in its own half.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "Engine/Camera/CCamera.h"
#include "Engine/Particles/CParticleArray.h"
#include "Engine/Scene/CLODModel3d.h"
#include "Engine/World/CGenericWorld.h"
#include "tests/Engine/Support/MaterialKindsSupport.h"
#include "tests/Engine/Support/ParticleTestSupport.h"
#include "tests/GameLib/World/FramePixels.h"
#include "tests/GameLib/World/GlowRig.h"
#include "tests/GameLib/World/SceneRig.h"

using namespace FramePixels;
using namespace SceneRig;
using NOX::CCamera;
using NOX::GMatrix;

namespace {

const GColor kClear(20, 30, 40, 255);
const GColor kSky(60, 110, 200, 255);
const GColor kGround(90, 160, 60, 255);
const GColor kWall(150, 140, 130, 255);
const GColor kFog(200, 180, 160, 255);
const GColor kNearCar[2] = {GColor(220, 30, 30, 255), GColor(250, 200, 40, 255)};  // levels 0 and 1
const GColor kFarCar[2] = {GColor(30, 40, 220, 255), GColor(40, 210, 210, 255)};
constexpr u8 kShadowAlpha = 128;
constexpr float kFogStart = 20.0f, kFogEnd = 200.0f;
// The cars' levels of detail end at these squared distances.
constexpr float kLevelLimits[2] = {2500.0f, 40000.0f};
const GVector3 kNearCarAt(-4.0f, -1.0f, 30.0f), kFarCarAt(-8.0f, 0.0f, 100.0f);
const GVector3 kParticleAt(-12.0f, 4.0f, 50.0f);
const GVector3 kGlowAt(2.0f, 2.0f, 80.0f);
constexpr float kGround_y = -2.0f;

// Equal within tol in each channel (blends of interpolated depths round either way).
::testing::AssertionResult Near(const Rgb& got, const Rgb& want, int tol) {
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got << ", want " << want;
}

// The scene's fog at a depth.
Rgb FogAt(const Rgb& c, float depth) { return Fogged(c, kFog, depth, kFogStart, kFogEnd); }
Rgb Over(const Rgb& s, const Rgb& d, int alpha) {
    return Rgb{MaterialTest::Over(s.r, d.r, alpha), MaterialTest::Over(s.g, d.g, alpha),
               MaterialTest::Over(s.b, d.b, alpha)};
}

// A horizontal quad over x0..x1, z0..z1 at height y.
NOX::CMesh* FloorMesh(float x0, float x1, float z0, float z1, float y, NOX::CMaterial* material) {
    NOX::CMesh* mesh = MeshTest::MakeMesh(NOX::eMESHPRIMITIVE_TRIANGLELIST,
                                          {GVector3(x0, y, z0), GVector3(x1, y, z0), GVector3(x1, y, z1),
                                           GVector3(x0, y, z1)},
                                          {0, 1, 2, 0, 2, 3}, true, {255, 255, 255, 255});
    mesh->AddMaterial(material);
    mesh->RecomputeBoundingSphere();
    return mesh;
}

NOX::CModel3d* FloorModel(const char* name, float x0, float x1, float z0, float z1, const GColor& colour) {
    NOX::CWIIGenericMaterial* material = Unlit(colour);
    NOX::CModel3d* model = ModelOf(name, {FloorMesh(x0, x1, z0, z1, kGround_y, material)});
    NOX::Release(material);
    return model;
}

// A car: a 2 x 2 m quad facing the camera at its place, one colour per level of detail.
NOX::CLODModel3d* CarModel(const GVector3& at, const GColor (&levels)[2]) {
    NOX::CLODModel3d* car = NOX_NEW NOX::CLODModel3d;
    car->SetName(NOX::GString("car"));
    for (int level = 0; level < 2; ++level) {
        NOX::CWIIGenericMaterial* material = Unlit(levels[level]);
        NOX::CMesh* mesh = QuadMesh(-1.0f, -1.0f, 1.0f, 1.0f, 0.0f, material);
        car->AddMesh(mesh);
        NOX::Release(mesh);
        NOX::Release(material);
        car->AddLevel(static_cast<u32>(level + 1), kLevelLimits[level]);
    }
    car->RecomputeBoundingVolumes(3);
    GMatrix m(GMatrix::IdentityFlag);
    m.SetTranslation(at);
    car->SetLocalMatrix(m);
    return car;
}

// The world with its shadow list open to the test.
class ImageWorld : public WorldUnderTest {
public:
    void AddShadow(NOX::CObject3d* object, u8 flags) {
        m_oShadowObjects.Add(object);
        NOX::Release(object);
        m_aShadowFlags.push_back(flags);
    }
};

class GameWorldFrameImage : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        MakeDevice(2);
        classes.reset(new ParticleTest::ClassScope);
        GameWorldTest::RegisterWorldClasses();
        world = NOX_NEW ImageWorld;
        ASSERT_EQ(world->Initialize(), 1);
        NOX::SceneEnvParams& s = world->Settings();
        s.m_sSkyFilename = "Sky";
        s.m_sSkyEnvFilename = "SkyEnv";
        s.m_sDynSpecFilename = "DynSpec";
        s.m_eClimate = NOX::WORLD_CLIMATE_CLOUD;
        s.m_fNearPlane = 1.0f;
        s.m_fFarPlane = 1000.0f;
        s.m_fHorizFOV = 60.0f;
        s.m_fSkyYOffset = 0.0f;
        s.m_oBackgroundColor = kClear;
        s.m_bFogEnable = true;
        s.m_fFogStart = kFogStart;
        s.m_fFogEnd = kFogEnd;
        s.m_oFogColor = kFog;

        // The track: the ground, a wall 40 m ahead on the left, the sky (radius 50, a
        // band above the horizon straight ahead) and the special models it names.
        track = NOX::CGenericWorld::Create();
        track->Initialize();
        AddTo(*track->GetObjects3dManager(), FloorModel("ground", -50.0f, 50.0f, 5.0f, 200.0f, kGround));
        AddTo(*track->GetObjects3dManager(), QuadModel("wall", 2.0f, -2.0f, 12.0f, 6.0f, 40.0f, kWall));
        NOX::CWIIGenericMaterial* skyMaterial = Unlit(kSky);
        NOX::CModel3d* sky = ModelOf("Sky", {QuadMesh(-5.0f, 0.0f, 5.0f, 10.0f, 50.0f, skyMaterial)});
        NOX::Release(skyMaterial);
        sky->SetLocalBoundingSphere(NOX::CBoundingSphere(GVector3(0.0f, 0.0f, 0.0f), 50.0f));
        AddTo(*track->GetObjects3dManager(), sky);
        for (const char* name : {"SkyEnv", "DynSpec"}) AddTo(*track->GetObjects3dManager(), ModelOf(name, {}));
        world->UseTrack(track, false);

        // The cars in the cars' world, so that the set-up lists them for the car pass.
        AddTo(*world->GetDynamicWorld()->GetObjects3dManager(), CarModel(kNearCarAt, kNearCar));
        AddTo(*world->GetDynamicWorld()->GetObjects3dManager(), CarModel(kFarCarAt, kFarCar));
        ASSERT_EQ(world->SetUpWorld(), 1);
        ASSERT_EQ(world->GetFastRenderDynModels().m_aModels.size(), 2u);

        // A shadow quad on the ground under each car, reaching towards the camera.
        for (const GVector3& car : {kNearCarAt, kFarCarAt}) {
            NOX::CModel3d* shadow = FloorModel("shadow", car.x - 1.5f, car.x + 1.5f, car.z - 5.0f, car.z + 1.0f,
                                               GColor(0, 0, 0, kShadowAlpha));
            shadow->SetFlags(NOX::eObject3dAlpha, 0xFFFFFFFFu);
            world->AddShadow(shadow, NOX::sFastRenderDynModels::kInView);
        }

        // One half-transparent white particle, 4 m a side.
        texture = ParticleTest::PlainTexture();
        NOX::CParticleSystem* system = ParticleTest::MakeSystem(*texture, 4);
        ASSERT_NE(system, nullptr);
        system->SetLocalBoundingSphere(NOX::CBoundingSphere(GVector3(0, 0, 0), 1000000.0f));
        ASSERT_EQ(system->AddAffector(&still), 1);
        ParticleTest::PlaceParticle(system->GetSimulationArray(), 0,
                                    NOX::GVector4(kParticleAt.x, kParticleAt.y, kParticleAt.z, 0.0f), 4.0f, 4.0f, 0.0f,
                                    NOX::GVector4(1, 1, 1, 0.5f));
        world->AddParticleSystem(system);
        NOX::Release(system);

        // A static glow of 8 x 8 m behind the wall's left edge.
        GlwWrite::SGroup group = GlowTest::OneGlow("Lamp", 0, GlwWrite::SVector{kGlowAt.x, kGlowAt.y, kGlowAt.z});
        group.glows[0].width = 8.0f;
        group.glows[0].height = 8.0f;
        std::string text, error;
        ASSERT_TRUE(GlwWrite::WriteGlw(GlowTest::OneGroup(group), text, error)) << error;
        drive.Put("Lamp.glw", text);
        NOX::GString suffix;
        ASSERT_EQ(world->GetGlowManager()->Read("Lamp.glw", nullptr, world, suffix), 1);
    }
    void TearDown() override {
        if (m_device) {
            if (m_device->IsInScene()) m_device->EndScene();
            m_device->GetVertexStreams().clear();
            m_device->SetIndexBuffer(nullptr);
        }
        if (world) world->SetCurrentCamera(nullptr);
        for (CCamera*& camera : cameras) NOX::Release(camera);
        NOX::Release(world);
        NOX::Release(track);
        NOX::Release(texture);
        NOX::CRenderDevice::ResetImmediateTextureCache();
        classes.reset();
        RenderTest::RenderDeviceTest::TearDown();
    }

    // A camera at the origin looking down +z over the viewport (60 degrees vertically).
    CCamera* Camera(const NOX::SViewport& viewport) {
        CCamera* camera = CCamera::Create();
        camera->SetLocalMatrix(GMatrix(GMatrix::IdentityFlag));
        camera->SetProjPerspective(60.0f, float(viewport.width) / float(viewport.height), 1.0f, 1000.0f);
        camera->SetViewport(viewport);
        return camera;
    }
    // The engine's frame: the world's update, then its render, on a cleared picture.
    void Frame() {
        m_device->SetClearColor(kClear);
        const NOX::ePresentParam noWait = NOX::ePRESENT_NOWAIT;
        m_device->Present(noWait);
        ResetForFrame(*m_device);
        const float t = 0.0f, dt = 1.0f / 60.0f;
        world->SetCurrentCamera(cameras[0]);
        ASSERT_EQ(world->Update(t, dt), 1);
        ASSERT_EQ(world->Render(m_device.get(), t, dt), 1);
        EXPECT_FALSE(m_device->IsInScene());
    }

    std::unique_ptr<ParticleTest::ClassScope> classes;
    TestSupport::RamDriveFiles::Scope drive;
    ImageWorld* world = nullptr;
    NOX::CWorld* track = nullptr;
    NOX::CWIITexture2d* texture = nullptr;
    ParticleTest::StillAffector still;
    CCamera* cameras[2] = {};
};

// Where a viewport of height h (60 degrees vertically) shows a point in front of the
// camera: x grows to the left of the picture, y upwards.
struct View {
    float top, height;
    float Focal() const { return 0.5f * height / std::tan(3.14159265f / 6.0f); }
    int X(const GVector3& p) const { return static_cast<int>(320.0f - Focal() * p.x / p.z); }
    int Y(const GVector3& p) const { return static_cast<int>(top + 0.5f * height - Focal() * p.y / p.z); }
    // The depth of the ground seen at the middle of row y.
    float GroundDepth(int y) const { return Focal() * -kGround_y / (float(y) + 0.5f - top - 0.5f * height); }
};

}  // namespace

// One viewport over the whole picture.
TEST_F(GameWorldFrameImage, OneViewportMatchesTheComputedPixels) {
    cameras[0] = Camera(NOX::SViewport{0, 0, 640, 480});
    world->AddCamera(cameras[0]);
    Frame();
    const View v{0.0f, 480.0f};

    // The sky, unfogged, above the horizon; the clear colour beside it.
    EXPECT_TRUE(Near(Pixel(340, 180), Of(kSky), 0));
    EXPECT_TRUE(Near(Pixel(340, 120), Of(kClear), 0));
    // The ground fogged by its depth, near and far.
    for (int y : {300, 270, 250}) {
        SCOPED_TRACE(y);
        EXPECT_TRUE(Near(Pixel(100, y), FogAt(Of(kGround), v.GroundDepth(y)), 2));
    }
    // The wall, fogged at 40 m.
    EXPECT_TRUE(Near(Pixel(250, 220), FogAt(Of(kWall), 40.0f), 1));
    // The near car at level 0, the far one at level 1, each fogged at its depth.
    EXPECT_TRUE(Near(Pixel(v.X(kNearCarAt), v.Y(kNearCarAt)), FogAt(Of(kNearCar[0]), kNearCarAt.z), 1));
    EXPECT_TRUE(Near(Pixel(v.X(kFarCarAt), v.Y(kFarCarAt) + 2), FogAt(Of(kFarCar[1]), kFarCarAt.z), 1));
    // The near car's shadow on the ground in front of it: the fogged ground darkened by
    // the shadow's alpha.
    const int shadowY = 271;
    const float shadowDepth = v.GroundDepth(shadowY);
    const int shadowX = v.X(GVector3(kNearCarAt.x, kGround_y, shadowDepth));
    EXPECT_TRUE(Near(Pixel(shadowX, shadowY),
                     Over(FogAt(Rgb{0, 0, 0}, shadowDepth), FogAt(Of(kGround), shadowDepth), kShadowAlpha), 2));
    // Beside the shadow, the ground alone.
    EXPECT_TRUE(Near(Pixel(shadowX + 40, shadowY), FogAt(Of(kGround), shadowDepth), 2));
    // The particle, white at half alpha over the clear colour, unfogged.
    const u8 alpha = MaterialTest::Mul(255, 127);
    EXPECT_TRUE(Near(Pixel(v.X(kParticleAt), v.Y(kParticleAt)), Over(Rgb{255, 255, 255}, Of(kClear), alpha), 1));
    // The glow's square (16.6 pixels a side around its place): white left of the wall,
    // the wall where the wall stands in front of it.
    const int glowX = v.X(kGlowAt), glowY = v.Y(kGlowAt);
    const int half = static_cast<int>(v.Focal() * 4.0f / kGlowAt.z);
    const int wallEdge = v.X(GVector3(2.0f, 0.0f, 40.0f));
    EXPECT_TRUE(Near(Pixel(glowX + half - 3, glowY), Rgb{255, 255, 255}, 0));
    EXPECT_TRUE(Near(Pixel(wallEdge + 3, glowY - half + 3), Rgb{255, 255, 255}, 0));
    EXPECT_TRUE(Near(Pixel(wallEdge - 3, glowY), FogAt(Of(kWall), 40.0f), 1));
    EXPECT_TRUE(Near(Pixel(glowX + half + 3, glowY - half - 3), Of(kSky), 0));
}

// A split screen: each viewport drawn in its own half from its own camera (here the same
// place), without glows.
TEST_F(GameWorldFrameImage, SplitScreenViewportsDrawInTheirHalves) {
    cameras[0] = Camera(NOX::SViewport{0, 0, 640, 240});
    cameras[1] = Camera(NOX::SViewport{0, 240, 640, 240});
    world->AddCamera(cameras[0]);
    world->AddCamera(cameras[1]);
    Frame();
    for (const View& v : {View{0.0f, 240.0f}, View{240.0f, 240.0f}}) {
        SCOPED_TRACE(v.top);
        EXPECT_TRUE(Near(Pixel(270, int(v.top) + 110), FogAt(Of(kWall), 40.0f), 1));
        EXPECT_TRUE(Near(Pixel(v.X(kNearCarAt), v.Y(kNearCarAt)), FogAt(Of(kNearCar[0]), kNearCarAt.z), 1));
        EXPECT_TRUE(Near(Pixel(100, int(v.top) + 150), FogAt(Of(kGround), v.GroundDepth(int(v.top) + 150)), 2));
        // No glow: the sky shows where the glow would stand.
        EXPECT_TRUE(Near(Pixel(v.X(kGlowAt), v.Y(kGlowAt) - 6), Of(kSky), 0));
    }
}

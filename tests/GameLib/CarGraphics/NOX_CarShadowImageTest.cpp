// Image tests of a car's shadow on the lockstep clock: one car's twelve-corner hull
// projected along the sun onto flat ground, written into its model and drawn by the race
// world's shadow pass from a known camera; the pixels inside the hull's outline are the
// ground darkened once by the shadow's alpha, those outside it the ground alone. A flat
// hull and one with a roof, whose triangles fall onto one another.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/Camera/CCamera.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/NOX_CarShadow.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "tests/Engine/Support/MaterialKindsSupport.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/GameLib/World/FramePixels.h"
#include "tests/GameLib/World/SceneRig.h"

using namespace FramePixels;
using namespace SceneRig;
using NOX::GMatrix;

namespace {

const GColor kClear(20, 30, 40, 255);
const GColor kSky(60, 110, 200, 255);
const GColor kGround(200, 180, 120, 255);
constexpr float kGroundY = -2.0f;
constexpr float kIntensity = 0.6f;  // the shadow's alpha: int(255 x 0.6) = 153
// The car's centre of mass, 15 m ahead of the camera, its model's origin 0.5 m below.
const GVector3 kCar(0.0f, -1.5f, 15.0f);

// The hull (model space, y from the ground): its lower outer corners span 2 x 4.4 m.
std::vector<GVector3> Corners() {
    return {GVector3(0.8f, 1.0f, 1.5f),   GVector3(-0.8f, 1.0f, 1.5f),  GVector3(0.8f, 1.0f, -1.5f),
            GVector3(-0.8f, 1.0f, -1.5f), GVector3(1.0f, 0.0f, 2.2f),   GVector3(-1.0f, 0.0f, 2.2f),
            GVector3(1.0f, 0.0f, -2.2f),  GVector3(-1.0f, 0.0f, -2.2f), GVector3(1.0f, 0.0f, 1.2f),
            GVector3(-1.0f, 0.0f, 1.2f),  GVector3(1.0f, 0.0f, -1.2f),  GVector3(-1.0f, 0.0f, -1.2f)};
}

// Ten triangles over the corners: the rectangle of the lower corners once over (its
// three bands, split at the inner corners) and four triangles of the upper corners that
// fall flat onto the ground under a sun straight down.
std::vector<GVector3> HullTriangles() {
    const std::vector<GVector3> c = Corners();
    const int t[10][3] = {{5, 4, 8}, {5, 8, 9}, {9, 8, 10}, {9, 10, 11}, {11, 10, 6},
                          {11, 6, 7}, {0, 1, 1}, {2, 3, 3},  {0, 0, 2},   {1, 3, 3}};
    std::vector<GVector3> v;
    for (const auto& tri : t)
        for (int k : tri) v.push_back(c[k]);
    return v;
}

// A hull with height: the floor's three bands, a roof of the upper corners and a slope
// from the floor's front edge up to the roof's. Under a slanting sun the roof and the
// slope fall onto the floor (and onto one another), and the roof sticks out beside it.
// Its vertices are stored last first, an index buffer putting the triangles together.
std::vector<GVector3> RoofedHullVertices() {
    const std::vector<GVector3> c = Corners();
    const int t[10][3] = {{5, 4, 8}, {5, 8, 9}, {9, 8, 10}, {9, 10, 11}, {11, 10, 6},
                          {11, 6, 7}, {0, 1, 2}, {1, 3, 2}, {4, 5, 0}, {5, 1, 0}};
    std::vector<GVector3> v;
    for (const auto& tri : t)
        for (int k : tri) v.insert(v.begin(), c[k]);
    return v;
}
std::vector<unsigned int> RoofedHullIndices() {
    std::vector<unsigned int> indices;
    for (unsigned int i = 0; i < 30; ++i) indices.push_back(29 - i);
    return indices;
}

// A point of the ground (x, z).
struct Ground2 {
    float x, z;
};

class CarShadowImage : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        MakeDevice(2);
        GameWorldTest::RegisterWorldClasses();
        world = NOX_NEW WorldUnderTest;
        ASSERT_EQ(world->Initialize(), 1);
        NOX::SceneEnvParams& s = world->Settings();
        s.m_sSkyFilename = "Sky";
        s.m_sSkyEnvFilename = "SkyEnv";
        s.m_sDynSpecFilename = "DynSpec";
        s.m_eClimate = NOX::WORLD_CLIMATE_CLOUD;
        s.m_fNearPlane = 1.0f;
        s.m_fFarPlane = 1000.0f;
        s.m_fHorizFOV = 60.0f;
        s.m_oBackgroundColor = kClear;
        s.m_bFogEnable = false;

        track = NOX::CGenericWorld::Create();
        track->Initialize();
        NOX::CWIIGenericMaterial* ground = Unlit(kGround);
        NOX::CMesh* floor = MeshTest::MakeMesh(NOX::eMESHPRIMITIVE_TRIANGLELIST,
                                               {GVector3(-50, kGroundY, 5), GVector3(50, kGroundY, 5),
                                                GVector3(50, kGroundY, 200), GVector3(-50, kGroundY, 200)},
                                               {0, 1, 2, 0, 2, 3}, true, {255, 255, 255, 255});
        floor->AddMaterial(ground);
        floor->RecomputeBoundingSphere();
        NOX::Release(ground);
        AddTo(*track->GetObjects3dManager(), ModelOf("ground", {floor}));
        NOX::CWIIGenericMaterial* skyMaterial = Unlit(kSky);
        NOX::CModel3d* sky = ModelOf("Sky", {QuadMesh(-5.0f, 0.0f, 5.0f, 10.0f, 50.0f, skyMaterial)});
        NOX::Release(skyMaterial);
        sky->SetLocalBoundingSphere(NOX::CBoundingSphere(GVector3(0.0f, 0.0f, 0.0f), 50.0f));
        AddTo(*track->GetObjects3dManager(), sky);
        for (const char* name : {"SkyEnv", "DynSpec"}) AddTo(*track->GetObjects3dManager(), ModelOf(name, {}));
        world->UseTrack(track, false);

        camera = NOX::CCamera::Create();
        camera->SetLocalMatrix(GMatrix(GMatrix::IdentityFlag));
        camera->SetProjPerspective(60.0f, 640.0f / 480.0f, 1.0f, 1000.0f);
        camera->SetViewport(NOX::SViewport{0, 0, 640, 480});
    }
    // The car over the ground with a shadow model of these triangles (a list, through the
    // indices when there are any), cast by that sun.
    void Cast(const std::vector<GVector3>& vertices, const GVector3& sun,
              const std::vector<unsigned int>& indices = {}) {
        world->Settings().m_vDynamicSunDirection = sun;
        // The shadow model among the cars' objects, as the car's import leaves it.
        // The shadow draws its vertices' colours: black with the alpha the projection gives.
        NOX::CWIIGenericMaterial* white = Unlit(GColor(255, 255, 255, 255));
        white->SelectTechniqueByName(NOX::GString("VertexColor"));
        NOX::CMesh* mesh = MeshTest::MakeMesh(NOX::eMESHPRIMITIVE_TRIANGLELIST, vertices, indices, false,
                                              std::vector<unsigned char>(vertices.size(), 255));
        mesh->AddMaterial(white);
        NOX::Release(white);
        NOX::CModel3d* model = ModelOf("chassis@Shadow", {mesh});
        model->SetLocalBoundingSphere(NOX::CBoundingSphere(GVector3(0, 0, 0), 10.0f));
        AddTo(*world->GetDynamicWorld()->GetObjects3dManager(), model);
        ASSERT_EQ(world->SetUpWorld(), 1);

        car.m_vPosition = kCar;
        car.m_vCGOffset = GVector3(0.0f, 0.5f, 0.0f);
        shadow.reset(new NOX_CarShadow(&car, sun, false));
        shadow->Load(world, NOX::GString("chassis@Shadow"));
        ASSERT_TRUE(shadow->SetUp());
        // The ground under the car: all four wheels on it.
        for (int i = 0; i < 4; ++i) {
            CQW_ColliInfo& ci = car.GetWheel(i).m_oColliInfo;
            ci.m_ucHit = 1;
            ci.m_vHitNormal = GVector3(0.0f, 1.0f, 0.0f);
            ci.m_vHitPoint = GVector3(i % 2 ? -0.8f : 0.8f, kGroundY, kCar.z + (i < 2 ? 1.3f : -1.3f));
        }
        car.m_oState.fSpeed = 60.0f;  // the plane level through the contacts at once
        shadow->ProjectShadowOnPlane(kIntensity, false, false, false, false);
        NOX::CObject3d* drawn = shadow->GetCurrentModel();
        drawn->SetFlags(0, ~static_cast<unsigned int>(NOX::eObject3dHidden));
        shadow->FinalizeUpdate(car.GetCM());
        drawn->SetLocalBoundingSphere(NOX::CBoundingSphere(car.GetCM(), 10.0f));
        world->AddCamera(camera);
    }
    void TearDown() override {
        if (m_device) {
            if (m_device->IsInScene()) m_device->EndScene();
            m_device->GetVertexStreams().clear();
            m_device->SetIndexBuffer(nullptr);
        }
        shadow.reset();
        if (world) world->SetCurrentCamera(nullptr);
        NOX::Release(camera);
        NOX::Release(world);
        NOX::Release(track);
        NOX::CRenderDevice::ResetImmediateTextureCache();
        RenderTest::RenderDeviceTest::TearDown();
    }
    void Frame() {
        m_device->SetClearColor(kClear);
        const NOX::ePresentParam noWait = NOX::ePRESENT_NOWAIT;
        m_device->Present(noWait);
        ResetForFrame(*m_device);
        world->SetCurrentCamera(camera);
        ASSERT_EQ(world->Update(0.0f, 1.0f / 60.0f), 1);
        ASSERT_EQ(world->Render(m_device.get(), 0.0f, 1.0f / 60.0f), 1);
    }

    WorldUnderTest* world = nullptr;
    NOX::CWorld* track = nullptr;
    NOX::CCamera* camera = nullptr;
    CQW_PhysicsComponent car;
    std::unique_ptr<NOX_CarShadow> shadow;
};

// The camera's focal length in pixels (60 degrees over 480 rows); x grows to the left of
// the picture, y downwards.
float Focal() { return 0.5f * 480.0f / std::tan(3.14159265f / 6.0f); }

}  // namespace

TEST_F(CarShadowImage, TheShadowDarkensTheGroundInsideTheProjectedHull) {
    // The sun straight down: each corner falls onto the ground below it.
    ASSERT_NO_FATAL_FAILURE(Cast(HullTriangles(), GVector3(0.0f, -1.0f, 0.0f)));
    // The flat hull's triangles lie side by side: they are drawn as they are.
    EXPECT_FALSE(shadow->DrewOutline());
    Frame();
    // The hull falls onto the ground as the rectangle of its lower corners: x -1..1 and
    // z 15 - 2.2 .. 15 + 2.2 at the ground's height.
    const float x0 = -1.0f, x1 = 1.0f, z0 = kCar.z - 2.2f, z1 = kCar.z + 2.2f;
    for (int k = 0; k < 12; ++k) {
        EXPECT_NEAR(shadow->GetProjected(k).y, kGroundY, 1e-4f) << k;
        EXPECT_GE(shadow->GetProjected(k).x, x0 - 1e-4f);
        EXPECT_LE(shadow->GetProjected(k).x, x1 + 1e-4f);
    }
    const int alpha = static_cast<int>(255.0f * kIntensity);
    const Rgb shaded{MaterialTest::Over(0, kGround.r, alpha), MaterialTest::Over(0, kGround.g, alpha),
                     MaterialTest::Over(0, kGround.b, alpha)};
    // Every pixel whose centre lies a pixel or more inside the outline is shaded, every
    // one a pixel or more outside it is the ground; the outline's own pixels are left.
    int inside = 0, outside = 0;
    for (int y = 0; y < 480; ++y) {
        const float dy = static_cast<float>(y) + 0.5f - 240.0f;
        if (dy <= 0.0f) continue;  // above the horizon: no ground
        const float z = Focal() * -kGroundY / dy;  // the ground's depth seen at this row
        for (int x = 0; x < 640; ++x) {
            const float wx = (320.0f - (static_cast<float>(x) + 0.5f)) * z / Focal();
            // The distance to the outline in pixels along the row and the column.
            const float px = std::fmin(wx - x0, x1 - wx) * Focal() / z;
            const float zNear = Focal() * -kGroundY / (dy + 1.0f), zFar = Focal() * -kGroundY / (dy - 1.0f);
            const bool rowInside = zNear >= z0 && zFar <= z1;
            const bool rowOutside = zFar < z0 || zNear > z1;
            if (z < 6.0f || z > 190.0f || std::fabs(wx) > 45.0f) continue;  // off the ground
            if (rowInside && px >= 1.0f) {
                ++inside;
                EXPECT_EQ(Pixel(x, y), shaded) << x << "," << y;
            } else if (rowOutside || px <= -1.0f) {
                ++outside;
                ASSERT_EQ(Pixel(x, y), Of(kGround)) << x << "," << y;
            }
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_GT(outside, 1000);
}

// The pixels of the ground around a convex outline of the shadow (counter-clockwise seen
// from above): every pixel whose whole footprint on the ground lies inside it must show
// the ground darkened once by the shadow's alpha, every one wholly outside it the ground
// alone; those on the outline are left. Counted, the first wrong pixel of each kind named;
// the pixels inside whose ground point lies in the box low..high are counted apart.
struct Seen {
    int inside = 0, outside = 0, inBox = 0, wrongInside = 0, wrongOutside = 0;
};
Seen LookAtTheGround(const std::vector<Ground2>& outline, const Ground2& low, const Ground2& high) {
    const int alpha = static_cast<int>(255.0f * kIntensity);
    const Rgb once{MaterialTest::Over(0, kGround.r, alpha), MaterialTest::Over(0, kGround.g, alpha),
                   MaterialTest::Over(0, kGround.b, alpha)};
    Seen seen;
    for (int y = 0; y < 480; ++y) {
        const float dy = static_cast<float>(y) + 0.5f - 240.0f;
        if (dy <= 0.0f) continue;  // above the horizon: no ground
        const float z = Focal() * -kGroundY / dy;
        if (z < 6.0f || z > 190.0f) continue;
        // A pixel's width and depth on the ground at this row.
        const float across = z / Focal(), along = z * z / (Focal() * -kGroundY);
        for (int x = 0; x < 640; ++x) {
            const float wx = (320.0f - (static_cast<float>(x) + 0.5f)) * z / Focal();
            if (std::fabs(wx) > 45.0f) continue;
            bool in = true, out = false;
            for (size_t e = 0; e < outline.size(); ++e) {
                const Ground2 a = outline[e], b = outline[(e + 1) % outline.size()];
                // The edge's inward normal: seen from above z runs down the picture, so
                // the inside of a counter-clockwise walk lies at (dz, -dx) in (x, z).
                const float ex = b.x - a.x, ez = b.z - a.z, len = std::sqrt(ex * ex + ez * ez);
                const float nx = ez / len, nz = -ex / len;
                const float d = nx * (wx - a.x) + nz * (z - a.z);
                const float margin = std::fabs(nx) * across + std::fabs(nz) * along;
                in = in && d >= margin;
                out = out || d <= -margin;
            }
            const Rgb pixel = Pixel(x, y);
            if (in) {
                ++seen.inside;
                if (wx > low.x && wx < high.x && z > low.z && z < high.z) ++seen.inBox;
                if (!(pixel == once) && seen.wrongInside++ == 0)
                    ADD_FAILURE() << "pixel " << x << "," << y << " inside is " << pixel << ", once is " << once;
            } else if (out) {
                ++seen.outside;
                if (!(pixel == Of(kGround)) && seen.wrongOutside++ == 0)
                    ADD_FAILURE() << "pixel " << x << "," << y << " outside is " << pixel;
            }
        }
    }
    return seen;
}

TEST_F(CarShadowImage, AHullWithARoofDarkensTheGroundOnceInsideItsOutline) {
    // The sun falls 0.4 m towards +x per metre down: the roof, 1 m up, lands 0.4 m over.
    const GVector3 sun = GVector3(0.4f, -1.0f, 0.0f) * (1.0f / std::sqrt(1.16f));
    ASSERT_NO_FATAL_FAILURE(Cast(RoofedHullVertices(), sun, RoofedHullIndices()));
    EXPECT_TRUE(shadow->DrewOutline());
    Frame();
    // The outline on the ground: the floor x -1..1, z -2.2..2.2 around the car, and the
    // roof's x -0.4..1.2, z -1.5..1.5.
    const float zc = kCar.z;
    const Seen seen = LookAtTheGround({{-1.0f, zc + 2.2f}, {1.0f, zc + 2.2f}, {1.2f, zc + 1.5f},
                                       {1.2f, zc - 1.5f}, {1.0f, zc - 2.2f}, {-1.0f, zc - 2.2f}},
                                      {-0.4f, zc - 1.5f}, {1.0f, zc + 1.5f});
    EXPECT_EQ(seen.wrongInside, 0) << "of " << seen.inside;
    EXPECT_EQ(seen.wrongOutside, 0) << "of " << seen.outside;
    EXPECT_GT(seen.inBox, 100);  // under the roof, over the floor: the old drawing darkened twice
    EXPECT_GT(seen.inside, 200);
    EXPECT_GT(seen.outside, 1000);
}

// A far car, a car in a tunnel and every car in the wet project only the four lower outer
// corners: the shadow is their footprint, where the car is now, never a fade stretched
// towards where the other eight corners were left.
TEST_F(CarShadowImage, AFourCornerFrameDarkensTheFootprintOnceWhereTheCarIsNow) {
    ASSERT_NO_FATAL_FAILURE(Cast(HullTriangles(), GVector3(0.0f, -1.0f, 0.0f)));
    // The car 3 m over to the left of the picture, the shadow projected by its four corners.
    car.m_vPosition = kCar + GVector3(3.0f, 0.0f, 0.0f);
    shadow->ProjectShadowOnPlane(kIntensity, true, false, false, false);
    shadow->FinalizeUpdate(car.GetCM());
    EXPECT_TRUE(shadow->DrewOutline());
    shadow->GetCurrentModel()->SetLocalBoundingSphere(NOX::CBoundingSphere(car.GetCM(), 10.0f));
    Frame();
    const float zc = kCar.z;
    const Seen seen = LookAtTheGround({{2.0f, zc + 2.2f}, {4.0f, zc + 2.2f}, {4.0f, zc - 2.2f}, {2.0f, zc - 2.2f}},
                                      {2.0f, zc - 2.2f}, {4.0f, zc + 2.2f});
    EXPECT_EQ(seen.wrongInside, 0) << "of " << seen.inside;
    EXPECT_EQ(seen.wrongOutside, 0) << "of " << seen.outside;
    EXPECT_GT(seen.inside, 100);
    EXPECT_GT(seen.outside, 1000);
}

// The race's guide ribbon in the race world's frame, pixels read back and compared with
// pixels computed here: it is blended once a viewport, over the track's transparent
// objects and under the car shadows, as a ribbon lying on the road is seen. The ribbon is
// the running race's, made by its graphics manager among the cars as a race makes it
// (before the world's set-up lists the cars).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "CurveLib/CQW_SplineInfo.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/World/CGenericWorld.h"
#include "GameLib/CarGraphics/CQW_DrawableSpline.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/Race/CQW_VehicleManager.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GameLib/Sound/DUX_TigerEffectSound.h"
#include "tests/Engine/Support/MaterialKindsSupport.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/GameLib/CarGraphics/CarFrameRig.h"
#include "tests/GameLib/World/FramePixels.h"
#include "tests/GameLib/World/SceneRig.h"

using namespace FramePixels;
using namespace SceneRig;
using NOX::GMatrix;

namespace {

const GColor kClear(20, 30, 40, 255);
const GColor kGround(90, 160, 60, 255);
const GColor kGlass(40, 60, 230, 100);     // the track's transparent object
const GColor kRibbon(250, 240, 30, 128);   // the guide ribbon
constexpr u8 kShadowAlpha = 128;
constexpr float kGroundY = -2.0f;
// The ribbon runs straight ahead of the camera along x = 0, kRibbonWidth wide; the glass
// lies over its left edge, a shadow over its right edge.
constexpr float kRibbonWidth = 4.0f;
constexpr float kGlassX0 = 0.5f, kGlassX1 = 6.0f;
constexpr float kShadowX0 = -6.0f, kShadowX1 = -0.5f;

Rgb Over(const Rgb& s, const Rgb& d, int alpha) {
    return Rgb{MaterialTest::Over(s.r, d.r, alpha), MaterialTest::Over(s.g, d.g, alpha),
               MaterialTest::Over(s.b, d.b, alpha)};
}

::testing::AssertionResult Near(const Rgb& got, const Rgb& want, int tol) {
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got << ", want " << want;
}

// A flat quad over x0..x1, z0..z1 at height y, of one unlit colour.
NOX::CModel3d* FloorModel(const char* name, float x0, float x1, float z0, float z1, float y, const GColor& colour) {
    NOX::CWIIGenericMaterial* material = Unlit(colour);
    NOX::CMesh* mesh = MeshTest::MakeMesh(NOX::eMESHPRIMITIVE_TRIANGLELIST,
                                          {GVector3(x0, y, z0), GVector3(x1, y, z0), GVector3(x1, y, z1),
                                           GVector3(x0, y, z1)},
                                          {0, 1, 2, 0, 2, 3}, true, {255, 255, 255, 255});
    mesh->AddMaterial(material);
    mesh->RecomputeBoundingSphere();
    NOX::Release(material);
    return ModelOf(name, {mesh});
}

// The guidance samples of a closed lap: out along x = 0 from z = 5 to 95, back along
// x = 40 (out of the picture), each linked to the next.
std::unique_ptr<CQW_SplineInfo[]> LapSamples(int& count) {
    count = 20;
    std::unique_ptr<CQW_SplineInfo[]> s(new CQW_SplineInfo[count]);
    for (int i = 0; i < count; ++i) {
        const bool out = i < 10;
        const float z = out ? 5.0f + 10.0f * i : 95.0f - 10.0f * (i - 10);
        s[i].m_vPosition = GVector3(out ? 0.0f : 40.0f, kGroundY, z);
        s[i].m_vSide = GVector3(out ? 1.0f : -1.0f, 0.0f, 0.0f);
        s[i].m_fHalfWidthSide = s[i].m_fHalfWidthOpposite = 5.0f;
        const int next = (i + 1) % count;
        EXPECT_TRUE(s[i].SetNext(&next, 1, s.get()));
    }
    return s;
}

// The vehicle manager of the race with the graphics manager the test gives it.
class GuideVehicles : public CQW_VehicleManager {
public:
    void UseGraphics(CQW_GraphicsManager* graphics) { m_poGraphicsManager = graphics; }
};

// A running race whose only part is its vehicle manager. The manager's rewind talent
// makes the race sound singleton and would read its sound script from the disc: the
// singleton is given an effect of its own first, and goes again with the race.
class GuideRace : public CRace {
public:
    GuideRace() {
        if (CQW_SoundManager* sounds = CQW_SoundManager::GetManager()) sounds->SetTigerEffect(NOX_NEW DUX_TigerEffectSound());
        m_poVehicleManager = m_poVehicles = NOX_NEW GuideVehicles();
    }
    ~GuideRace() override {
        NOX::NoxDelete(m_poVehicleManager, NOX::gmem, __FILE__, __LINE__, __func__);
        m_poVehicleManager = nullptr;
        CQW_SoundManager::ReleaseManager();
    }
    GuideVehicles* m_poVehicles = nullptr;
};

// The world with its shadow list open to the test.
class RibbonWorld : public WorldUnderTest {
public:
    void AddShadow(NOX::CObject3d* object, u8 flags) {
        m_oShadowObjects.Add(object);
        NOX::Release(object);
        m_aShadowFlags.push_back(flags);
    }
};

class GuideRibbonImage : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        MakeDevice(2);
        GameWorldTest::RegisterWorldClasses();
        world = NOX_NEW RibbonWorld;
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

        // The track: the ground, and the glass just above it among the transparent objects.
        track = NOX::CGenericWorld::Create();
        track->Initialize();
        AddTo(*track->GetObjects3dManager(), FloorModel("ground", -50.0f, 50.0f, 3.0f, 200.0f, kGroundY, kGround));
        NOX::CModel3d* glass = FloorModel("glass", kGlassX0, kGlassX1, 3.0f, 200.0f, kGroundY + 0.02f, kGlass);
        glass->SetFlags(NOX::eObject3dAlpha, 0xFFFFFFFFu);
        track->GetObjects3dManager()->Add(glass);
        AddTo(*track->GetAlphaObjects3dManager(), glass);
        for (const char* name : {"Sky", "SkyEnv", "DynSpec"}) AddTo(*track->GetObjects3dManager(), ModelOf(name, {}));
        world->UseTrack(track, false);

        // The race's ribbon among the cars, then the world's set-up, as a race loads.
        samples = LapSamples(sampleCount);
        race.reset(new GuideRace);
        graphics = new CQW_GraphicsManager;
        race->m_poVehicles->UseGraphics(graphics);
        graphics->SetScene(world);
        graphics->SetSpline(samples.get(), sampleCount);
        ASSERT_TRUE(graphics->CreateDrawSpline(true, kRibbonWidth, 0.05f, &kRibbon));
        ASSERT_EQ(world->SetUpWorld(), 1);
        graphics->Init();

        // A shadow on the ground over the ribbon's right edge.
        NOX::CModel3d* shadow =
            FloorModel("shadow", kShadowX0, kShadowX1, 3.0f, 200.0f, kGroundY, GColor(0, 0, 0, kShadowAlpha));
        shadow->SetFlags(NOX::eObject3dAlpha, 0xFFFFFFFFu);
        world->AddShadow(shadow, NOX::sFastRenderDynModels::kInView);

        camera = NOX::CCamera::Create();
        camera->SetLocalMatrix(GMatrix(GMatrix::IdentityFlag));
        camera->SetProjPerspective(60.0f, 640.0f / 480.0f, 1.0f, 1000.0f);
        camera->SetViewport(NOX::SViewport{0, 0, 640, 480});
        world->AddCamera(camera);
    }
    void TearDown() override {
        if (m_device) {
            if (m_device->IsInScene()) m_device->EndScene();
            m_device->GetVertexStreams().clear();
            m_device->SetIndexBuffer(nullptr);
        }
        race.reset();  // the graphics manager goes with its vehicle manager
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
        const float t = 0.0f, dt = 1.0f / 60.0f;
        world->SetCurrentCamera(camera);
        ASSERT_EQ(world->Update(t, dt), 1);
        ASSERT_EQ(world->Render(m_device.get(), t, dt), 1);
    }

    CarFrameTest::SlotPoolsScope pools;
    RibbonWorld* world = nullptr;
    NOX::CWorld* track = nullptr;
    NOX::CCamera* camera = nullptr;
    std::unique_ptr<CQW_SplineInfo[]> samples;
    int sampleCount = 0;
    std::unique_ptr<GuideRace> race;
    CQW_GraphicsManager* graphics = nullptr;
};

}  // namespace

// Across one row of the ground 20 m ahead: the ribbon blended once over the ground, over
// the glass (drawn after it), under the shadow (drawn before the cars, after the ribbon).
// Drawn a second time, or among the cars after the shadows, the ribbon's pixels differ.
TEST_F(GuideRibbonImage, TheRibbonIsBlendedOnceOverTheTracksTransparentObjectsAndUnderTheShadows) {
    Frame();
    ASSERT_FALSE(HasFatalFailure());
    const float focal = 240.0f / std::tan(3.14159265f / 6.0f);
    const float depth = 20.0f;
    const int y = static_cast<int>(240.0f + focal * -kGroundY / depth);
    auto column = [focal, depth](float x) { return static_cast<int>(320.0f - focal * x / depth); };
    const Rgb ground = Of(kGround), ribbon = Of(kRibbon), black{0, 0, 0};
    const Rgb glass = Over(Of(kGlass), ground, kGlass.a);
    const Rgb shadow = Over(black, ground, kShadowAlpha);
    const struct {
        const char* where;
        float x;
        Rgb want;
    } cases[] = {
        {"the ground alone", 10.0f, ground},
        {"the glass alone", 4.0f, glass},
        {"the shadow alone", -4.0f, shadow},
        {"the ribbon alone", 0.0f, Over(ribbon, ground, kRibbon.a)},
        {"the ribbon over the glass", 1.25f, Over(ribbon, glass, kRibbon.a)},
        {"the shadow over the ribbon", -1.25f, Over(black, Over(ribbon, ground, kRibbon.a), kShadowAlpha)},
    };
    for (const auto& c : cases) EXPECT_TRUE(Near(Pixel(column(c.x), y), c.want, 2)) << c.where;
}

// Image tests of the showroom's anti-aliasing blend held to the rows its 3D passes can
// reach: over a known frame (every pixel's colour, alpha and depth different), the world
// is drawn with the blend held and drawn whole, and the two frames must be the same in
// every byte of colour, alpha and depth. The models have slanted edges and grey ramps, so
// that the two anti-aliased passes differ along every row they cover and a row left out
// of the reach shows. Each case puts a model where a reach is easily cut short: at the
// screen's edges, partly off the screen, across the eye's plane (a floor reaching behind
// the camera), in each list the world draws.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Runtime/AfterFXBase.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/World/WorldClasses.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "Main/Backgrounds/CCarSelGameWorld.h"
#include "Platform/GX/GX.h"
#include "Platform/GX/GXHost.h"
#include "tests/Engine/Support/MeshTestSupport.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/GameLib/World/SceneRig.h"

namespace {

using NOX::GColor;
using NOX::GVector3;

constexpr int kW = 640, kH = 480;

enum class List { StaticOpaque, StaticVertexAlpha, StaticAlpha, Shadow, Car, CarAlpha };

// The world with its lists open to the test.
class RowsWorld : public NOX::CCarSelGameWorld {
public:
    static RowsWorld* Make() {
        RowsWorld* world = NOX_NEW RowsWorld;
        EXPECT_EQ(world->Initialize(), 1);
        return world;
    }
    // Takes the caller's reference.
    void Add(List list, NOX::CObject3d* object) {
        switch (list) {
        case List::StaticOpaque: m_oOpaqueStaticObjects.Add(object); break;
        case List::StaticVertexAlpha: m_oVertexAlphaStaticObjects.Add(object); break;
        case List::StaticAlpha:
            object->SetFlags(NOX::eObject3dAlpha, 0xFFFFFFFFu);
            GetStaticWorld()->GetAlphaObjects3dManager()->Add(object);
            break;
        case List::Shadow:
            object->SetFlags(NOX::eObject3dAlpha, 0xFFFFFFFFu);
            m_oShadowObjects.Add(object);
            m_aShadowFlags.push_back(1);  // culled against the frustum, then drawn
            break;
        case List::Car: GetDynamicWorld()->GetObjects3dManager()->Add(object); break;
        case List::CarAlpha:
            object->SetFlags(NOX::eObject3dAlpha, 0xFFFFFFFFu);
            GetDynamicWorld()->GetAlphaObjects3dManager()->Add(object);
            break;
        }
        NOX::Release(object);
    }
};

// A quad over the four corners with a grey ramp across them, its material unlit.
NOX::CModel3d* Quad(const std::vector<GVector3>& corners, const GColor& colour) {
    NOX::CMesh* mesh = MeshTest::MakeMesh(NOX::eMESHPRIMITIVE_TRIANGLELIST, corners, {0, 1, 2, 0, 2, 3}, true,
                                          {255, 40, 170, 90});
    NOX::CWIIGenericMaterial* material = SceneRig::Unlit(colour);
    mesh->AddMaterial(material);
    NOX::Release(material);
    mesh->RecomputeBoundingSphere();
    return SceneRig::ModelOf("quad", {mesh});
}

// A slanted quad at depth z, its centre at (x, y), half as high as wide.
NOX::CModel3d* Slanted(float x, float y, float z, float size, const GColor& colour) {
    const float c = std::cos(0.5f) * size, s = std::sin(0.5f) * size;
    return Quad({GVector3(x - c, y - s * 0.5f, z), GVector3(x + s, y - c * 0.5f, z), GVector3(x + c, y + s * 0.5f, z),
                 GVector3(x - s, y + c * 0.5f, z)},
                colour);
}

struct Placed {
    List list;
    NOX::CModel3d* (*make)();
};

struct Case {
    const char* name;
    std::vector<Placed> models;
    bool rowsLeftOut;  // whether some rows are left out of the reach
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// The camera sits at the origin looking down +z: at depth 10 the screen spans about
// +-5.8 units up and down, +-7.7 across.
NOX::CModel3d* Middle() { return Slanted(0.0f, 0.0f, 10.0f, 1.5f, GColor(200, 90, 40, 255)); }
NOX::CModel3d* AtTheTop() { return Slanted(1.0f, 6.0f, 10.0f, 2.0f, GColor(40, 200, 90, 255)); }
NOX::CModel3d* AtTheBottom() { return Slanted(-2.0f, -6.2f, 10.0f, 2.0f, GColor(90, 40, 200, 255)); }
NOX::CModel3d* AtTheLeft() { return Slanted(-8.0f, 1.0f, 10.0f, 2.5f, GColor(220, 220, 40, 255)); }
// A floor below the eye from behind the camera far ahead, its sides slanted.
NOX::CModel3d* Floor() {
    return Quad({GVector3(-4.0f, -1.0f, -6.0f), GVector3(5.0f, -1.0f, -6.0f), GVector3(3.0f, -1.0f, 40.0f),
                 GVector3(-6.0f, -1.0f, 40.0f)},
                GColor(120, 120, 160, 255));
}
// A wall beside the eye from behind the camera far ahead, reaching up and down.
NOX::CModel3d* Wall() {
    return Quad({GVector3(3.0f, -2.0f, -4.0f), GVector3(3.0f, 1.5f, -4.0f), GVector3(3.0f, 0.5f, 30.0f),
                 GVector3(3.0f, -0.5f, 30.0f)},
                GColor(160, 60, 160, 255));
}

class CarSelRowsTest : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        MakeDevice(2);
        NOX::RegisterPlatformClasses();
        NOX::RegisterSceneNodeClasses();
        NOX::RegisterMeshClasses();
        NOX::RegisterWorldClasses();
        NOX::CMaterialManager::RegisterClasses();
        static NOX::CWIIArchive::Registerer archiveClass;
        NOX::CGameWorld::Register();
        NOX::CCarSelGameWorld::Register();
        NOX::TRegistry<NOX::AfterFXBase>::GetInstance();
        world = RowsWorld::Make();
        camera = NOX::CCamera::Create();
        camera->SetLocalMatrix(NOX::GMatrix(NOX::GMatrix::IdentityFlag));
        camera->SetProjPerspective(60.0f, 4.0f / 3.0f, 1.0f, 100.0f);
        world->AddOwnCamera(camera);
    }
    void TearDown() override {
        NOX::CCarSelGameWorld::SetHeldToReachedRows(true);
        NOX::Release(world);
        NOX::Release(camera);
        NOX::CRenderDevice::ResetImmediateTextureCache();
        RenderTest::RenderDeviceTest::TearDown();
    }

    // The frame before the world draws: colour, alpha and depth vary with the pixel.
    static void Paint() {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const u32 r = (x * 3 + y) & 255, g = (y * 5 + 17) & 255, b = (x ^ y) & 255, a = (x + 2 * y) & 255;
                GXPokeARGB(static_cast<u16>(x), static_cast<u16>(y), (a << 24) | (r << 16) | (g << 8) | b);
                GXPokeZ(static_cast<u16>(x), static_cast<u16>(y), 0xFFFFFFu - static_cast<u32>(x * 13 + y * 7));
            }
    }

    // The world drawn over the painted frame, held or whole; every pixel's colour with
    // alpha, then its depth.
    std::vector<u32> Drawn(bool held) {
        NOX::CCarSelGameWorld::SetHeldToReachedRows(held);
        m_device->BeginScene(nullptr);
        Paint();
        const float t = 0.0f, dt = 1.0f / 60.0f;
        EXPECT_EQ(world->Render(m_device.get(), t, dt), 1);
        std::vector<u32> frame;
        frame.reserve(2u * kW * kH);
        for (u32 y = 0; y < static_cast<u32>(kH); ++y)
            for (u32 x = 0; x < static_cast<u32>(kW); ++x) {
                const GXColor c = GXHost::ReadColor(x, y);
                frame.push_back(u32(c.r) | (u32(c.g) << 8) | (u32(c.b) << 16) | (u32(c.a) << 24));
            }
        for (u32 y = 0; y < static_cast<u32>(kH); ++y)
            for (u32 x = 0; x < static_cast<u32>(kW); ++x) frame.push_back(GXHost::ReadDepth(x, y));
        m_device->EndScene();
        return frame;
    }

    // The first pixel where the frames differ, as text ("" when none).
    static std::string FirstDifference(const std::vector<u32>& held, const std::vector<u32>& whole) {
        for (size_t i = 0; i < held.size() && i < whole.size(); ++i) {
            if (held[i] == whole[i]) continue;
            const size_t pixel = i % (static_cast<size_t>(kW) * kH);
            return std::string(i < static_cast<size_t>(kW) * kH ? "colour" : "depth") + " at (" + std::to_string(pixel % kW) + ", " +
                   std::to_string(pixel / kW) + "): held " + std::to_string(held[i]) + ", whole " +
                   std::to_string(whole[i]);
        }
        return held.size() == whole.size() ? "" : "sizes differ";
    }

    RowsWorld* world = nullptr;
    NOX::CCamera* camera = nullptr;
};

class CarSelRowsPlaces : public CarSelRowsTest, public ::testing::WithParamInterface<Case> {};

TEST_P(CarSelRowsPlaces, TheHeldBlendLeavesEveryByteOfTheWholeOne) {
    for (const Placed& placed : GetParam().models) world->Add(placed.list, placed.make());
    const std::vector<u32> whole = Drawn(false);
    const std::vector<u32> held = Drawn(true);
    EXPECT_EQ(FirstDifference(held, whole), "");

    // The reach the blend was held to: some rows are left out where the models leave
    // them, none where they reach across the screen.
    u32 bands[NOX::CCarSelGameWorld::kMaxRowBands][2] = {};
    const int count = world->ReachedRows(*world->GetPrivateCamera(), bands);
    ASSERT_GE(count, 0) << "every model here is of a kind whose reach is known";
    u32 reached = 0;
    for (int i = 0; i < count; ++i) reached += bands[i][1] - bands[i][0];
    EXPECT_EQ(reached < static_cast<u32>(kH), GetParam().rowsLeftOut) << reached << " rows reached";
}

INSTANTIATE_TEST_SUITE_P(
    Places, CarSelRowsPlaces,
    ::testing::Values(
        Case{"CarInTheMiddle", {{List::Car, &Middle}}, true},
        Case{"GlassAtTheTopPartlyOff", {{List::CarAlpha, &AtTheTop}, {List::Car, &Middle}}, true},
        Case{"ShadowAtTheBottomPartlyOff", {{List::Shadow, &AtTheBottom}}, true},
        Case{"ModelAtTheLeftEdge", {{List::StaticVertexAlpha, &AtTheLeft}}, true},
        Case{"FloorFromBehindTheEye", {{List::StaticAlpha, &Floor}, {List::Car, &Middle}}, true},
        Case{"WallFromBehindTheEyeUpAndDown", {{List::StaticOpaque, &Wall}}, false},
        Case{"TopAndBottomApart", {{List::CarAlpha, &AtTheTop}, {List::Shadow, &AtTheBottom}}, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A node of a kind whose drawing its boxes do not tell makes every row reachable.
class DrawsItsOwnWay : public NOX::CModel3d {};

TEST_F(CarSelRowsTest, AKindDrawingItsOwnWayReachesEveryRow) {
    world->Add(List::Car, Middle());
    u32 bands[NOX::CCarSelGameWorld::kMaxRowBands][2] = {};
    Drawn(true);  // gives the camera its viewport
    EXPECT_EQ(world->ReachedRows(*world->GetPrivateCamera(), bands), 1);
    world->Add(List::Car, NOX_NEW DrawsItsOwnWay);
    EXPECT_EQ(world->ReachedRows(*world->GetPrivateCamera(), bands), -1);
}

}  // namespace

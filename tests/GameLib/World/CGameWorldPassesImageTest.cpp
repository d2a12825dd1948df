// Image tests of the race world's static passes on the lockstep clock, their pixels read
// back from the frame and compared with pixels computed here: the sky and the specular
// sphere around the eye (the sky at the settings' height, the sphere at the eye's) with
// fog restored for what follows; the dynamic specular pass filling the environment
// texture and leaving the device's viewport and scissor alone; and a PVS track drawn by
// index ranges giving the pixels of the same track drawn from the lists.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/World/CPVSWorld.h"
#include "Platform/GX/GX.h"
#include "Platform/GX/GXHost.h"
#include "Platform/GX/GXTexEncode.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/GameLib/World/FramePixels.h"
#include "tests/GameLib/World/SceneRig.h"

using namespace FramePixels;
using namespace SceneRig;
using NOX::CCamera;
using NOX::CModel3d;
using NOX::GMatrix;

namespace {

const GColor kClear(20, 30, 40, 255);
const GColor kSkyColour(60, 110, 200, 255);
const GColor kSphereColour(100, 50, 10, 255);
const GColor kGroundColour(90, 160, 60, 255);
const GColor kFogColour(200, 180, 160, 255);

GMatrix At(const GVector3& place) {
    GMatrix m(GMatrix::IdentityFlag);
    m.SetTranslation(place);
    return m;
}

// Counts the drawings sent while it lives (a replayed display list is not one).
struct DrawCounter {
    DrawCounter() { GXHost::SetDrawObserver(&Count, this); }
    ~DrawCounter() { GXHost::SetDrawObserver(nullptr, nullptr); }
    static void Count(void* user, u32, u32, u32, const u8*, u32) { ++static_cast<DrawCounter*>(user)->draws; }
    int draws = 0;
};

class GameWorldPassesImage : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        MakeDevice(2);
        world = WorldUnderTest::Make();
        NOX::SceneEnvParams& s = world->Settings();
        s.m_sSkyFilename = "Sky";
        s.m_sSkyEnvFilename = "SkyEnv";
        s.m_sDynSpecFilename = "DynSpec";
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
        NOX::Release(camera);
        NOX::Release(world);
        for (NOX::CWorld*& track : tracks) NOX::Release(track);
        NOX::CRenderDevice::ResetImmediateTextureCache();
        RenderTest::RenderDeviceTest::TearDown();
    }

    // What the frame loop does before a world draws, then the scene opened.
    void BeginFrame() {
        ResetForFrame(*m_device);
        m_device->BeginScene("passes");
    }
    // Special models without meshes, for the passes that do not draw them.
    void AddSpecialModels(std::initializer_list<const char*> names) {
        for (const char* name : names) AddTo(world->StaticObjects(), ModelOf(name, {}));
    }

    WorldUnderTest* world = nullptr;
    CCamera* camera = nullptr;
    std::vector<NOX::CWorld*> tracks;
};

}  // namespace

// Far plane 1000: the sky (radius 50, a marker straight ahead) is scaled by 180 to
// reach 9000; the sphere rides on the sky's matrix with a marker ahead and to the side.
// The viewport camera (60 degrees, 4:3) looks down +z; f is its focal length in pixels.
TEST_F(GameWorldPassesImage, SkyAndSphereFollowTheEyeAndFogReturns) {
    NOX::SceneEnvParams& s = world->Settings();
    s.m_fSkyYOffset = 450.0f;
    s.m_bFogEnable = true;
    NOX::CWIIGenericMaterial* skyMaterial = Unlit(kSkyColour);
    NOX::CWIIGenericMaterial* sphereMaterial = Unlit(kSphereColour);
    CModel3d* sky = ModelOf("Sky", {QuadMesh(-5.0f, -5.0f, 5.0f, 5.0f, 50.0f, skyMaterial)});
    sky->SetLocalBoundingSphere(NOX::CBoundingSphere(GVector3(0.0f, 0.0f, 0.0f), 50.0f));
    CModel3d* sphere = ModelOf("SkyEnv", {QuadMesh(15.0f, -5.0f, 25.0f, 5.0f, 50.0f, sphereMaterial)});
    NOX::Release(skyMaterial);
    NOX::Release(sphereMaterial);
    AddTo(world->StaticObjects(), sky);
    AddTo(world->StaticObjects(), sphere);
    AddSpecialModels({"DynSpec"});
    ASSERT_EQ(world->SetUpWorld(), 1);
    ASSERT_NEAR(world->GetSkyMatrix()(0, 0), 180.0f, 1e-3);

    camera = CCamera::Create();
    camera->SetProjPerspective(60.0f, 4.0f / 3.0f, 1.0f, 1000.0f);
    const float f = 240.0f / std::tan(30.0f * 3.14159265f / 180.0f);
    // The ground: a quad 300 m ahead of the eye, across the lower middle of the picture.
    CModel3d* ground = QuadModel("ground", -60.0f, -100.0f, 60.0f, -40.0f, 300.0f, kGroundColour);
    const Rgb fogged = Fogged(Of(kGroundColour), kFogColour, 300.0f, 150.0f, 900.0f);

    const struct {
        GVector3 eye;
        float skyRise;  // pixels the sky's marker stands above the picture's middle
    } eyes[] = {
        {GVector3(0.0f, 450.0f, 0.0f), 0.0f},
        {GVector3(700.0f, 450.0f, -300.0f), 0.0f},
        // 900 m above the sky's height: the sky stays, its marker 900 / 9000 f lower.
        {GVector3(0.0f, 1350.0f, 0.0f), -0.1f * f},
    };
    for (const auto& e : eyes) {
        SCOPED_TRACE(testing::Message() << e.eye.x << " " << e.eye.y << " " << e.eye.z);
        BeginFrame();
        // The scene's fog, as the frame sets it before the static passes.
        m_device->SetRenderState(NOX::eRSF_FOGENABLE, NOX::RenderStateValue(1));
        m_device->SetRenderState(NOX::eRSF_FOGMODE, NOX::RenderStateValue(NOX::eFOG_EXP));
        m_device->SetRenderState(NOX::eRSF_FOGCOLOR, NOX::RenderStateValue(kFogColour.AsWord()));
        m_device->SetRenderState(NOX::eRSF_FOGSTART, NOX::RenderStateFloat(150.0f));
        m_device->SetRenderState(NOX::eRSF_FOGEND, NOX::RenderStateFloat(900.0f));
        camera->SetLocalMatrix(At(e.eye));
        world->MakeFarCamera(*camera);
        world->RenderSection_StaticSpecularSphere(m_device.get(), e.eye);
        world->RenderSection_SkyModel(m_device.get(), camera, e.eye, nullptr);
        EXPECT_NE(sky->GetFlags() & NOX::eObject3dHidden, 0u);
        EXPECT_NE(sphere->GetFlags() & NOX::eObject3dHidden, 0u);
        camera->BeginCameraUpdate(m_device.get());
        m_device->SetViewport(camera->GetViewport());
        ground->SetLocalMatrix(At(e.eye));
        ground->Render(world->GetStateContext(), camera, 0);
        camera->EndCameraUpdate();
        m_device->EndScene();

        ASSERT_EQ(GXHost::ReadColor(4, 4).a, 255);  // the sphere adds where the frame's alpha is full
        // The sky's marker: 41.6 pixels a side around its place.
        const int skyY = static_cast<int>(std::lround(240.0f - e.skyRise));
        EXPECT_EQ(Pixel(320, skyY), Of(kSkyColour));
        EXPECT_EQ(Pixel(320, skyY - 30), Of(kSkyColour));
        EXPECT_EQ(Pixel(320, skyY - 50), Of(kClear));
        EXPECT_EQ(Pixel(280, 230), e.skyRise == 0.0f ? Of(kSkyColour) : Of(kClear));
        // The sphere's marker, 3600 m to the side of the eye at 9000 m, always at the
        // eye's height: added to the frame.
        const int sphereX = static_cast<int>(std::lround(320.0f - f * 0.4f));
        const Rgb added{kClear.r + kSphereColour.r, kClear.g + kSphereColour.g, kClear.b + kSphereColour.b};
        EXPECT_EQ(Pixel(sphereX, 240), added);
        EXPECT_EQ(Pixel(sphereX, 215), added);
        EXPECT_EQ(Pixel(640 - sphereX, 240), Of(kClear));
        // The ground, drawn after both, is fogged.
        EXPECT_EQ(Pixel(320, 340), fogged);
        EXPECT_EQ(Pixel(300, 300), fogged);
        // The next frame starts cleared.
        const NOX::ePresentParam noWait = NOX::ePRESENT_NOWAIT;
        m_device->Present(noWait);
    }
    NOX::Release(ground);
}

// An object of two coloured halves before the specular camera fills the environment
// texture, each half with its colour, and the device keeps its viewport and scissor.
TEST_F(GameWorldPassesImage, DynamicSpecularFillsTheEnvironmentTexture) {
    const GColor left(220, 40, 30, 255), right(30, 200, 90, 255);
    NOX::CWIIGenericMaterial* leftMaterial = Unlit(left);
    NOX::CWIIGenericMaterial* rightMaterial = Unlit(right);
    AddTo(world->StaticObjects(), ModelOf("DynSpec", {QuadMesh(-5.0f, -5.0f, 0.0f, 5.0f, 0.0f, leftMaterial),
                                                      QuadMesh(0.0f, -5.0f, 5.0f, 5.0f, 0.0f, rightMaterial)}));
    NOX::Release(leftMaterial);
    NOX::Release(rightMaterial);
    AddSpecialModels({"Sky", "SkyEnv"});
    ASSERT_EQ(world->SetUpWorld(), 1);
    ASSERT_EQ(world->SetEnvMaterialsTexture(nullptr, false), 1);

    camera = CCamera::Create();
    camera->SetLocalMatrix(At(GVector3(3.0f, 2.0f, 1.0f)));
    BeginFrame();
    // Without its camera the pass does nothing.
    EXPECT_EQ(world->RenderDynamicSpecular(m_device.get(), camera, GVector3(3.0f, 2.0f, 2.0f)), 0);
    ASSERT_EQ(world->CreateExtraCamera(camera), 1);
    m_device->SetViewport(NOX::SViewport{16, 8, 320, 200});
    m_device->SetScissorRect(20, 10, 100, 50);
    // The centre straight ahead at the eye's height: the object is not turned.
    ASSERT_EQ(world->RenderDynamicSpecular(m_device.get(), camera, GVector3(3.0f, 2.0f, 2.0f)), 1);
    m_device->EndScene();

    const NOX::SViewport& v = m_device->GetViewport();
    EXPECT_EQ(v.x, 16);
    EXPECT_EQ(v.y, 8);
    EXPECT_EQ(v.width, 320);
    EXPECT_EQ(v.height, 200);
    u32 scissor[4];
    m_device->GetScissorRect(scissor[0], scissor[1], scissor[2], scissor[3]);
    EXPECT_EQ(std::vector<u32>(scissor, scissor + 4), (std::vector<u32>{20, 10, 100, 50}));
    EXPECT_NE(world->GetDynSpecularObject()->GetFlags() & NOX::eObject3dHidden, 0u);

    const NOX::CWIITexture2d* texture = static_cast<const NOX::CWIITexture2d*>(world->GetEnvTexture());
    std::vector<u8> texels(128 * 128 * 4);
    ASSERT_TRUE(GXTexEncode::DecodeLevel(static_cast<const u8*>(texture->GetNativeSurface(0, 0)), 128, 128,
                                         GX_TF_RGBA8, texels.data()));
    // The mirrored camera shows +x on the right: the left half of the object on the left.
    int wrong = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const u8* t = &texels[static_cast<size_t>(y * 128 + x) * 4];
            const GColor& want = x < 64 ? left : right;
            wrong += t[0] != want.r || t[1] != want.g || t[2] != want.b || t[3] != 255;
        }
    }
    EXPECT_EQ(wrong, 0);

    // A centre on the camera itself gives no tilt, and no matrix of NaNs.
    BeginFrame();
    ASSERT_EQ(world->RenderDynamicSpecular(m_device.get(), camera, GVector3(3.0f, 2.0f, 1.0f)), 1);
    m_device->EndScene();
    const GMatrix& placed = world->GetDynSpecularObject()->GetLocalMatrix();
    for (float e : placed.m) EXPECT_TRUE(std::isfinite(e));
    EXPECT_EQ(placed.GetXAxis(), GVector3(1.0f, 0.0f, 0.0f));
}

namespace {

// The track's objects as quads 20 pixels wide along the top of the picture (an
// orthographic camera maps x and y to pixels), 500 deep.
enum Kind { kPlain, kSpecular };
struct Piece {
    Kind kind;
    GColor colour;
};

NOX::CWorld* TrackOf(u32 classId, const std::vector<Piece>& pieces) {
    NOX::CWorld* track = classId == NOX::CPVSWorld::kClassId ? NOX::CPVSWorld::Create() : NOX::CGenericWorld::Create();
    track->Initialize();
    float x = 10.0f;
    for (const Piece& p : pieces) {
        NOX::CWIIGenericMaterial* material = Unlit(p.colour);
        material->SetAlphaAsSpecular(p.kind == kSpecular);
        AddTo(*track->GetObjects3dManager(), ModelOf("piece", {QuadMesh(x, 10.0f, x + 20.0f, 30.0f, -500.0f, material)}));
        NOX::Release(material);
        x += 30.0f;
    }
    for (const char* name : {"Sky", "SkyEnv", "DynSpec"}) AddTo(*track->GetObjects3dManager(), ModelOf(name, {}));
    if (classId == NOX::CPVSWorld::kClassId) static_cast<NOX::CPVSWorld*>(track)->SyncBitArrayAndWorldBSpheres();
    return track;
}


}  // namespace

// The same track drawn by ranges (PVS) and from the lists: the same pixels, each piece
// in its colour, a single vertex-alpha object and a track without specular objects
// included; an empty list's range draws nothing.
TEST_F(GameWorldPassesImage, APvsTrackByRangesDrawsAsTheLists) {
    const GColor red(200, 30, 30, 255), green(30, 200, 30, 255), blue(30, 30, 200, 255), grey(120, 120, 120, 255);
    const std::vector<std::vector<Piece>> layouts = {
        {{kPlain, red}, {kSpecular, green}, {kPlain, blue}, {kPlain, grey}},  // one vertex-alpha object
        {{kPlain, red}, {kPlain, green}, {kPlain, blue}},                     // no specular object
    };
    for (const std::vector<Piece>& layout : layouts) {
        std::vector<Rgb> pictures[2];
        for (bool pvs : {true, false}) {
            SCOPED_TRACE(pvs ? "by ranges" : "from the lists");
            NOX::Release(world);
            world = WorldUnderTest::Make();
            world->Settings().m_sSkyFilename = "Sky";
            world->Settings().m_sSkyEnvFilename = "SkyEnv";
            world->Settings().m_sDynSpecFilename = "DynSpec";
            tracks.push_back(TrackOf(pvs ? NOX::CPVSWorld::kClassId : NOX::CGenericWorld::kClassId, layout));
            world->UseTrack(tracks.back(), pvs);
            ASSERT_EQ(world->SetUpWorld(), 1);

            BeginFrame();
            // An orthographic camera turned half round y: world x and y are pixels.
            NOX::Release(camera);
            camera = CCamera::Create();
            GMatrix turned(GMatrix::IdentityFlag);
            turned(0, 0) = -1.0f;
            turned(2, 2) = -1.0f;
            camera->SetLocalMatrix(turned);
            camera->SetProjectionType(CCamera::ePROJECTION_ORTHOGONAL);
            camera->SetFrustumParams(NOX::SFrustumParams(0.0f, -640.0f, 0.0f, 480.0f, 0.0f, 1000.0f));
            camera->BeginCameraUpdate(m_device.get());
            world->RenderSection_StaticOpaqueModel(m_device.get(), 0.0f, 0.02f, camera);
            {
                DrawCounter counter;
                world->RenderSection_StaticSpecularModel(m_device.get(), 0.0f, 0.02f, camera);
                EXPECT_EQ(counter.draws, world->GetSpecularStaticObjects().GetSize() ? 1 : 0);
            }
            world->RenderSection_StaticVertexAlphaModel(m_device.get(), 0.0f, 0.02f, camera);
            camera->EndCameraUpdate();
            m_device->EndScene();

            std::vector<Rgb>& picture = pictures[pvs ? 0 : 1];
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 10 + 30 * static_cast<int>(layout.size()); ++x) picture.push_back(Pixel(x, y));
            for (size_t i = 0; i < layout.size(); ++i) {
                EXPECT_EQ(Pixel(20 + 30 * static_cast<int>(i), 20), Of(layout[i].colour)) << "piece " << i;
            }
            EXPECT_EQ(Pixel(35, 20), Of(kClear));
            const NOX::ePresentParam noWait = NOX::ePRESENT_NOWAIT;
            m_device->Present(noWait);
        }
        EXPECT_TRUE(pictures[0] == pictures[1]);
    }
}

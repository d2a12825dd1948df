// The engine camera: its defaults, optical zoom, handedness, the matrices it hands to
// the render device and their order, the world frustum, point projection, copies, the
// scene-node registry, and an image test of the orthographic depth order.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Core/GVector2.h"
#include "Core/GVector3.h"
#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Scene/CNullObject.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Platform/GX/GX.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"

using namespace NOX;

namespace {

constexpr float kTolerance = 1e-4f;

// (x, y, z, w) x m for row vectors.
void Transform4(const float in[4], const GMatrix& m, float out[4]) {
    for (int c = 0; c < 4; ++c) out[c] = in[0] * m(0, c) + in[1] * m(1, c) + in[2] * m(2, c) + in[3] * m(3, c);
}

// m x (x, y, z, w) for column vectors (the graphics processor's form).
void TransformColumn(const GMatrix& m, const float in[4], float out[4]) {
    for (int r = 0; r < 4; ++r) out[r] = m(r, 0) * in[0] + m(r, 1) * in[1] + m(r, 2) * in[2] + m(r, 3) * in[3];
}

// A camera at eye looking at target, up +Y.
void Place(CCamera& camera, const GVector3& eye, const GVector3& target) {
    GMatrix m;
    m.LookAt(eye, target, GVector3(0.0f, 1.0f, 0.0f));
    camera.SetLocalMatrix(m);
}

// The device's depth (0 near to 1 far) of a world point: view, device projection, 1 + z/w.
float DeviceDepth(const CCamera& camera, const GVector3& p) {
    const float world[4] = {p.x, p.y, p.z, 1.0f};
    float view[4], clip[4];
    Transform4(world, camera.GetViewMatrix(), view);
    TransformColumn(camera.GetDeviceProjMatrix(), view, clip);
    return 1.0f + clip[2] / clip[3];
}

TEST(Camera, ANewCameraHasTheDefaultPerspectiveAndPlacement) {
    CCamera camera;
    EXPECT_EQ(camera.GetClassId(), 0xBABEFFA5u);
    EXPECT_EQ(camera.GetRefCount(), 1);
    EXPECT_NEAR(camera.GetFOVDeg(), 50.0f, kTolerance);
    EXPECT_NEAR(camera.GetFrustumAspectRatio(), 4.0f / 3.0f, kTolerance);
    EXPECT_FLOAT_EQ(camera.GetNear(), 0.1f);
    EXPECT_FLOAT_EQ(camera.GetFar(), 10000.0f);
    EXPECT_EQ(camera.GetFrustumParams().left, -camera.GetFrustumParams().right);
    EXPECT_EQ(camera.GetFrustumParams().bottom, -camera.GetFrustumParams().top);
    EXPECT_EQ(camera.GetProjectionType(), CCamera::ePROJECTION_PERSPECTIVE);
    EXPECT_EQ(camera.GetCoordSystemType(), eCoordSystemLH);
    EXPECT_EQ(camera.GetOpticalZoom(), 1.0f);
    EXPECT_FALSE(camera.IsInUpdate());
    const SViewport& viewport = camera.GetViewport();
    EXPECT_EQ(viewport.x | viewport.y | viewport.width | viewport.height, 0);

    const GMatrix& world = camera.GetWorldMatrix();
    EXPECT_EQ(world.GetTranslation(), GVector3(0.0f, 100.0f, -100.0f));
    // Looking towards (0, 0, 1): the Z axis is the unit direction (0, -100, 101).
    const float length = std::sqrt(100.0f * 100.0f + 101.0f * 101.0f);
    EXPECT_NEAR(world(2, 0), 0.0f, kTolerance);
    EXPECT_NEAR(world(2, 1), -100.0f / length, kTolerance);
    EXPECT_NEAR(world(2, 2), 101.0f / length, kTolerance);
}

TEST(Camera, OpticalZoomDividesTheUnzoomedFieldOfView) {
    CCamera camera;
    camera.SetOpticalZoom(2.0f);
    EXPECT_NEAR(camera.GetFOVDeg(), 25.0f, kTolerance);
    EXPECT_EQ(camera.GetOpticalZoom(), 2.0f);
    EXPECT_NEAR(camera.GetFrustumAspectRatio(), 4.0f / 3.0f, kTolerance);
    camera.SetOpticalZoom(4.0f);  // from the unzoomed 50, not from 25
    EXPECT_NEAR(camera.GetFOVDeg(), 12.5f, kTolerance);
    camera.ResetOpticalZoom();
    EXPECT_NEAR(camera.GetFOVDeg(), 50.0f, kTolerance);
    EXPECT_EQ(camera.GetOpticalZoom(), 1.0f);
    EXPECT_NEAR(camera.GetFrustumAspectRatio(), 4.0f / 3.0f, kTolerance);

    // Below 1, and a value that does not compare, mean 1: no change.
    const SFrustumParams before = camera.GetFrustumParams();
    for (float zoom : {0.5f, std::numeric_limits<float>::quiet_NaN()}) {
        camera.SetOpticalZoom(zoom);
        EXPECT_EQ(camera.GetOpticalZoom(), 1.0f);
        EXPECT_EQ(camera.GetFrustumParams().top, before.top);
    }
    camera.ResetOpticalZoom();  // at 1 nothing happens
    EXPECT_EQ(camera.GetFrustumParams().top, before.top);

    // A new set-up on a zoomed camera takes its own field of view and zoom 1.
    camera.SetOpticalZoom(3.0f);
    camera.SetProjPerspective(60.0f, 16.0f / 9.0f, 1.0f, 500.0f);
    EXPECT_NEAR(camera.GetFOVDeg(), 60.0f, kTolerance);
    EXPECT_EQ(camera.GetOpticalZoom(), 1.0f);
    camera.SetOpticalZoom(2.0f);
    camera.SetFovPerspective(40.0f);
    EXPECT_NEAR(camera.GetFOVDeg(), 40.0f, kTolerance);
    EXPECT_NEAR(camera.GetFrustumAspectRatio(), 16.0f / 9.0f, kTolerance);
    EXPECT_EQ(camera.GetOpticalZoom(), 1.0f);
}

TEST(Camera, OrthogonalZoomShrinksTheBox) {
    CCamera camera;
    camera.SetProjectionType(CCamera::ePROJECTION_ORTHOGONAL);
    camera.SetFrustumParams(SFrustumParams(40.0f, -40.0f, 30.0f, -30.0f, 1.0f, 100.0f));
    camera.SetOpticalZoom(2.0f);
    EXPECT_FLOAT_EQ(camera.GetFrustumParams().right, 20.0f);
    EXPECT_FLOAT_EQ(camera.GetFrustumParams().left, -20.0f);
    EXPECT_FLOAT_EQ(camera.GetFrustumParams().top, 15.0f);
    EXPECT_FLOAT_EQ(camera.GetFrustumParams().bottom, -15.0f);
    EXPECT_FLOAT_EQ(camera.GetFrustumParams().fFar, 100.0f);
    camera.ResetOpticalZoom();
    EXPECT_FLOAT_EQ(camera.GetFrustumParams().right, 40.0f);
    EXPECT_FLOAT_EQ(camera.GetFrustumParams().top, 30.0f);
}

TEST(Camera, TheCoordinateSystemTypeMirrorsTheSides) {
    CCamera camera;
    const SFrustumParams start = camera.GetFrustumParams();
    camera.SetCoordSystemType(eCoordSystemRH);
    EXPECT_EQ(camera.GetFrustumParams().right, -start.right);
    EXPECT_EQ(camera.GetFrustumParams().left, -start.left);
    EXPECT_EQ(camera.GetFrustumParams().top, start.top);
    camera.SetCoordSystemType(eCoordSystemRH);  // the current type: nothing
    EXPECT_EQ(camera.GetFrustumParams().right, -start.right);
    camera.SetCoordSystemType(eCoordSystemLH);
    EXPECT_EQ(camera.GetFrustumParams().right, start.right);
    EXPECT_EQ(camera.GetFrustumParams().left, start.left);
}

TEST(Camera, BothProjectionsPutNearInFrontOfFarForTheDevice) {
    // A camera at the origin looking along +Z: points at the near and far distances.
    for (CCamera::eProjectionType type : {CCamera::ePROJECTION_PERSPECTIVE, CCamera::ePROJECTION_ORTHOGONAL}) {
        SCOPED_TRACE(type);
        CCamera camera;
        Place(camera, GVector3(0.0f, 0.0f, 0.0f), GVector3(0.0f, 0.0f, 1.0f));
        camera.SetProjectionType(type);
        camera.SetFrustumParams(SFrustumParams(4.0f, -4.0f, 3.0f, -3.0f, 2.0f, 50.0f));
        EXPECT_NEAR(DeviceDepth(camera, GVector3(0.0f, 0.0f, 2.0f)), 0.0f, kTolerance);
        EXPECT_NEAR(DeviceDepth(camera, GVector3(0.0f, 0.0f, 50.0f)), 1.0f, kTolerance);
        EXPECT_LT(DeviceDepth(camera, GVector3(1.0f, 1.0f, 10.0f)), DeviceDepth(camera, GVector3(1.0f, 1.0f, 20.0f)));
        // The device picks its projection kind from element [3][3].
        EXPECT_EQ(camera.GetDeviceProjMatrix()(3, 3), type == CCamera::ePROJECTION_ORTHOGONAL ? 1.0f : 0.0f);
    }
}

// Is p on the outer side of any plane?
bool Outside(const CFrustum& frustum, const GVector3& p) {
    for (unsigned int i = 0; i < CFrustum::kPlaneCount; ++i) {
        const GVector4& q = frustum.GetPlane(i);
        if (q.x * p.x + q.y * p.y + q.z * p.z + q.w > 0.0f) return true;
    }
    return false;
}

class CameraDevice : public RenderTest::RenderDeviceTest {};

TEST_F(CameraDevice, WithoutTargetsTheViewportIsTheDisplaySize) {
    CRenderDevice device;  // not initialised: no render or depth target, a display of 0 x 0
    ASSERT_EQ(device.GetRenderTarget(0), nullptr);
    ASSERT_EQ(device.GetDepthRenderTarget(), nullptr);
    CCamera camera;
    EXPECT_EQ(camera.BeginCameraUpdate(&device), 1);
    EXPECT_EQ(camera.GetViewport().width, static_cast<s32>(device.GetEngineParams().uiWidth));
    EXPECT_EQ(camera.GetViewport().height, static_cast<s32>(device.GetEngineParams().uiHeight));
    EXPECT_EQ(device.GetCurrentCamera(), &camera);
    EXPECT_EQ(camera.BeginCameraUpdate(nullptr), 0);
}

TEST_F(CameraDevice, BeginCameraUpdateHandsTheCameraToTheDeviceInOrder) {
    CRenderDevice& device = MakeDevice();
    CCamera camera;
    Place(camera, GVector3(5.0f, 7.0f, -20.0f), GVector3(1.0f, 2.0f, 3.0f));
    RenderTest::GXCalls calls;
    EXPECT_EQ(camera.BeginCameraUpdate(&device), 1);
    EXPECT_TRUE(camera.IsInUpdate());

    // The viewport covers the current render target, the frame.
    EXPECT_EQ(camera.GetViewport().x, 0);
    EXPECT_EQ(camera.GetViewport().y, 0);
    EXPECT_EQ(camera.GetViewport().width, 640);
    EXPECT_EQ(camera.GetViewport().height, 480);
    EXPECT_EQ(device.GetViewport().width, 640);

    // Projection first, then the viewport, nothing else sent.
    std::vector<std::string> sent;
    for (const std::string& c : calls.Calls()) sent.push_back(c.substr(0, c.find('(')));
    EXPECT_EQ(sent, (std::vector<std::string>{"SetProjection", "SetViewport", "SetScissor"}));
    EXPECT_EQ(calls.Named("SetViewport"), std::vector<std::string>{"SetViewport(0, 0, 640, 480, 0, 1)"});

    const GMatrix& view = device.GetTransform(eTRANSFORM_VIEW);
    const GMatrix& projection = device.GetTransform(eTRANSFORM_PROJECTION);
    const GMatrix& cameraMatrix = device.GetTransform(eTRANSFORM_CAMERA);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(view.m[i], camera.GetViewMatrix().m[i]);
        EXPECT_EQ(projection.m[i], camera.GetDeviceProjMatrix().m[i]);
        EXPECT_NEAR(cameraMatrix.m[i], camera.GetWorldMatrix().m[i], kTolerance);
    }
    EXPECT_EQ(device.GetCurrentCamera(), &camera);
    CFrustum frustum;
    camera.BuildWorldFrustum(frustum);
    for (unsigned int p = 0; p < CFrustum::kPlaneCount; ++p) {
        EXPECT_EQ(device.GetFrustumWorld().GetPlane(p).w, frustum.GetPlane(p).w);
        EXPECT_NEAR(device.GetFrustumWorld().GetNormalLength2(p), 1.0f, kTolerance);
    }
    EXPECT_EQ(camera.EndCameraUpdate(), 1);
    EXPECT_FALSE(camera.IsInUpdate());
}

// A split screen's camera keeps the half it was given through every BeginCameraUpdate,
// and a copy of it (the world's render camera) keeps it too; a camera given none covers
// the target again once the given one is cleared.
TEST_F(CameraDevice, AGivenViewportIsKeptAndCopied) {
    CRenderDevice& device = MakeDevice();
    CCamera camera;
    const SViewport lower{0, 240, 640, 240};
    camera.SetViewport(lower);
    RenderTest::GXCalls calls;
    EXPECT_EQ(camera.BeginCameraUpdate(&device), 1);
    camera.EndCameraUpdate();
    CCamera copy;
    camera.Copy(copy, nullptr);
    EXPECT_TRUE(copy.HasGivenViewport());
    EXPECT_EQ(copy.BeginCameraUpdate(&device), 1);
    copy.EndCameraUpdate();
    EXPECT_EQ(calls.Named("SetViewport"),
              (std::vector<std::string>{"SetViewport(0, 240, 640, 240, 0, 1)", "SetViewport(0, 240, 640, 240, 0, 1)"}));
    EXPECT_EQ(device.GetViewport().y, 240);

    copy.ClearGivenViewport();
    EXPECT_EQ(copy.BeginCameraUpdate(&device), 1);
    copy.EndCameraUpdate();
    EXPECT_EQ(copy.GetViewport().y, 0);
    EXPECT_EQ(copy.GetViewport().height, 480);
}

TEST_F(CameraDevice, PointsProjectToViewportPixels) {
    CRenderDevice& device = MakeDevice();
    for (eCoordSystemType type : {eCoordSystemLH, eCoordSystemRH}) {
        SCOPED_TRACE(type);
        CCamera camera;
        camera.SetCoordSystemType(type);
        Place(camera, GVector3(10.0f, 0.0f, 0.0f), GVector3(10.0f, 0.0f, 50.0f));
        camera.BeginCameraUpdate(&device);
        GVector2 out(-1.0f, -1.0f);
        // On the viewing axis: the centre.
        ASSERT_EQ(camera.ProjectPoint(GVector3(10.0f, 0.0f, 30.0f), out), 1);
        EXPECT_NEAR(out.x, 320.0f, 1e-3f);
        EXPECT_NEAR(out.y, 240.0f, 1e-3f);
        // Up is up on the screen (y down); the node's +X is at the left for type 0, at
        // the right for type 1.
        ASSERT_EQ(camera.ProjectPoint(GVector3(13.0f, 2.0f, 30.0f), out), 1);
        EXPECT_LT(out.y, 240.0f);
        if (type == eCoordSystemLH) {
            EXPECT_LT(out.x, 320.0f);
        } else {
            EXPECT_GT(out.x, 320.0f);
        }
        // The top edge of the view at depth d lies d tan(25 degrees) above the axis.
        ASSERT_EQ(camera.ProjectPoint(GVector3(10.0f, 20.0f * std::tan(25.0f * 3.14159265f / 180.0f), 20.0f), out), 1);
        EXPECT_NEAR(out.y, 0.0f, 1e-2f);

        // Behind the camera, and in its plane: not projected, out untouched.
        out.Set(-7.0f, -7.0f);
        EXPECT_EQ(camera.ProjectPoint(GVector3(10.0f, 0.0f, -30.0f), out), 0);
        EXPECT_EQ(camera.ProjectPoint(GVector3(12.0f, 1.0f, -5.0f), out), 0);
        EXPECT_EQ(camera.ProjectPoint(GVector3(11.0f, 0.0f, 0.0f), out), 0);
        EXPECT_EQ(out, GVector2(-7.0f, -7.0f));
    }
}

TEST_F(CameraDevice, MovingTheCameraOrItsParentRebuildsTheViewAndFrustum) {
    CRenderDevice& device = MakeDevice();
    CNullObject* parent = NOX_NEW CNullObject;
    CCamera* camera = CCamera::Create();
    ASSERT_TRUE(parent->AddChild(camera));
    Place(*camera, GVector3(0.0f, 0.0f, 0.0f), GVector3(0.0f, 0.0f, 1.0f));
    camera->BeginCameraUpdate(&device);
    GVector2 out;
    ASSERT_EQ(camera->ProjectPoint(GVector3(0.0f, 0.0f, 10.0f), out), 1);
    EXPECT_NEAR(out.x, 320.0f, 1e-3f);

    // The parent moves 5 along +X: the point is now 5 to the camera's -X side.
    GMatrix moved(GMatrix::IdentityFlag);
    moved.SetTranslation(GVector3(5.0f, 0.0f, 0.0f));
    parent->SetLocalMatrix(moved);
    ASSERT_EQ(camera->ProjectPoint(GVector3(0.0f, 0.0f, 10.0f), out), 1);
    EXPECT_GT(out.x, 330.0f);  // the node's -X is at the right (type 0)
    EXPECT_EQ(camera->GetViewMatrix()(3, 0), 5.0f);

    // The world frustum follows: 10 ahead of the new place is inside, 10 to its -X side
    // at that depth outside (the view is 6.2 wide each way there).
    camera->BeginCameraUpdate(&device);
    EXPECT_FALSE(Outside(device.GetFrustumWorld(), GVector3(5.0f, 0.0f, 10.0f)));
    EXPECT_TRUE(Outside(device.GetFrustumWorld(), GVector3(-5.0f, 0.0f, 10.0f)));
    Release(camera);
    Release(parent);  // takes the camera with it
}

TEST(Camera, TheWorldFrustumHasUnitPlanesAroundWhatTheCameraSees) {
    CCamera camera;
    Place(camera, GVector3(0.0f, 10.0f, 0.0f), GVector3(0.0f, 10.0f, 100.0f));
    camera.SetProjPerspective(90.0f, 1.0f, 1.0f, 100.0f);
    CFrustum frustum;
    camera.BuildWorldFrustum(frustum);
    auto outside = [&](const GVector3& p) { return Outside(frustum, p); };
    for (unsigned int i = 0; i < CFrustum::kPlaneCount; ++i) EXPECT_NEAR(frustum.GetNormalLength2(i), 1.0f, kTolerance);
    EXPECT_FALSE(outside(GVector3(0.0f, 10.0f, 50.0f)));
    EXPECT_FALSE(outside(GVector3(40.0f, -25.0f, 50.0f)));  // 45 degrees each way at 90
    EXPECT_TRUE(outside(GVector3(60.0f, 10.0f, 50.0f)));
    EXPECT_TRUE(outside(GVector3(0.0f, 10.0f, -5.0f)));    // behind
    EXPECT_TRUE(outside(GVector3(0.0f, 10.0f, 0.5f)));     // before the near plane
    EXPECT_TRUE(outside(GVector3(0.0f, 10.0f, 101.0f)));   // past the far plane
    // The near plane is 1 ahead of the eye, in world units.
    EXPECT_NEAR(frustum.GetPlane(CFrustum::kNear).w, 1.0f, kTolerance);
}

TEST(Camera, ACopyTakesThePlacementAndProjectionButKeepsItsOwnZoom) {
    CNullObject* parent = NOX_NEW CNullObject;
    CCamera* source = CCamera::Create();
    ASSERT_TRUE(parent->AddChild(source));
    GMatrix lifted(GMatrix::IdentityFlag);
    lifted.SetTranslation(GVector3(0.0f, 3.0f, 0.0f));
    parent->SetLocalMatrix(lifted);
    source->SetCoordSystemType(eCoordSystemRH);
    source->SetOpticalZoom(2.0f);
    GString name("chase");
    source->SetName(name);

    CCamera destination;
    destination.SetOpticalZoom(4.0f);
    destination.GetViewMatrix();  // cached before the copy, stale after it
    source->Copy(destination, nullptr);
    EXPECT_NEAR(destination.GetFOVDeg(), 25.0f, kTolerance);
    EXPECT_EQ(destination.GetOpticalZoom(), 4.0f);
    EXPECT_EQ(destination.GetCoordSystemType(), eCoordSystemRH);
    EXPECT_EQ(destination.GetParent(), nullptr);
    EXPECT_EQ(destination.GetLocalMatrix().GetTranslation(), source->GetWorldMatrix().GetTranslation());
    EXPECT_TRUE(destination.GetId().IsEqual("chase"));
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(destination.GetViewMatrix().m[i], source->GetViewMatrix().m[i], kTolerance);
        EXPECT_NEAR(destination.GetProjMatrix().m[i], source->GetProjMatrix().m[i], kTolerance);
    }

    // Into itself nothing happens (a parented camera keeps its local placement).
    const GMatrix local = source->GetLocalMatrix();
    source->Instance(*source);
    EXPECT_EQ(source->GetLocalMatrix().GetTranslation(), local.GetTranslation());
    // Into a node that is not a camera only the node part goes.
    CNullObject node;
    source->Copy(node, nullptr);
    EXPECT_EQ(node.GetLocalMatrix().GetTranslation(), source->GetWorldMatrix().GetTranslation());
    EXPECT_EQ(source->GetWorldMatrix().GetTranslation(), GVector3(0.0f, 103.0f, -100.0f));
    Release(source);
    Release(parent);
}

TEST(Camera, TheSceneNodeRegistryMakesCameras) {
    CCamera::Register();
    CCamera* camera = CObjects3dManager::Create<CCamera>(CCamera::kClassId);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetRefCount(), 1);
    EXPECT_NEAR(camera->GetFOVDeg(), 50.0f, kTolerance);
    Release(camera);
    EXPECT_EQ(CObjects3dManager::Create<CCamera>(0x12345678u), nullptr);
}

// An orthographic camera over the frame draws two overlapping quads with the
// less-or-equal depth test, the nearer first: the nearer one stays in front.
TEST_F(CameraDevice, AnOrthographicCameraKeepsTheNearerSurfaceInFront) {
    CRenderDevice& device = MakeDevice();
    device.SetClearColor(GColor(0, 0, 0, 255));
    const ePresentParam noWait = ePRESENT_NOWAIT;
    device.Present(noWait);  // colour and depth cleared

    CCamera camera;
    Place(camera, GVector3(0.0f, 0.0f, 0.0f), GVector3(0.0f, 0.0f, 1.0f));
    camera.SetProjectionType(CCamera::ePROJECTION_ORTHOGONAL);
    camera.SetFrustumParams(SFrustumParams(320.0f, -320.0f, 240.0f, -240.0f, 1.0f, 100.0f));

    device.ResetRenderStates();
    device.BeginScene("depth order");
    camera.BeginCameraUpdate(&device);
    device.SetTransform(eTRANSFORM_WORLD, GMatrix(GMatrix::IdentityFlag));
    device.SetRenderState(eRSPT_ZENABLE, RenderStateValue(1));
    device.SetRenderState(eRSPT_ZWRITEENABLE, RenderStateValue(1));
    device.SetRenderState(eRSPT_ZFUNC, RenderStateValue(eCMP_LESSEQUAL));
    device.SetRenderState(eRSM_CULLMODE, RenderStateValue(eCULL_NONE));
    device.FlushRenderStates();
    GXSetNumChans(1);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    // World x grows to the left of the screen for this camera (type 0); y up.
    auto quad = [](float x0, float y0, float x1, float y1, float z, u8 r, u8 g, u8 b) {
        const float xs[4] = {x0, x1, x1, x0};
        const float ys[4] = {y0, y0, y1, y1};
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        for (int i = 0; i < 4; ++i) {
            GXPosition3f32(xs[i], ys[i], z);
            GXColor4u8(r, g, b, 255);
        }
        GXEnd();
    };
    quad(-100.0f, -50.0f, 100.0f, 50.0f, 10.0f, 255, 0, 0);   // near, red, first
    quad(-200.0f, -100.0f, 0.0f, 100.0f, 60.0f, 0, 255, 0);  // far, green, over part of it
    device.EndScene();
    camera.EndCameraUpdate();

    // Pixel column = 320 - x, row = 240 - y.
    struct Probe {
        int x, y;
        u32 argb;
    };
    const Probe probes[] = {
        {320 + 50, 240, 0xFFFF0000u},   // both quads: the near red
        {320 - 50, 240, 0xFFFF0000u},   // red only
        {320 + 150, 240, 0xFF00FF00u},  // green only
        {320 - 150, 240, 0xFF000000u},  // neither
        {320 + 50, 240 - 75, 0xFF00FF00u},
    };
    for (const Probe& p : probes) {
        u32 argb = 0;
        GXPeekARGB(static_cast<u16>(p.x), static_cast<u16>(p.y), &argb);
        EXPECT_EQ(argb | 0xFF000000u, p.argb) << p.x << ", " << p.y;
    }
}

}  // namespace

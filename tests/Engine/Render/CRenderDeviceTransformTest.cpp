// Transforms: the world matrix reaches the graphics processor as world x view with its
// inverse transpose for normals (and again with half of that, for normals the processor
// reads at twice their length); the projection goes as it is, perspective exactly when
// its element [3][3] is 0.
#include <cstdlib>
#include <cstring>

#include "Engine/Camera/CCamera.h"
#include "Platform/MTX/MTX.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"

namespace {

using RenderTest::RenderDeviceTest;

// Fills the sixteen floats in storage order, four to a row, so a translation sits in m[12] to
// m[14]. The list must hold exactly sixteen values: a longer one would write past the matrix, a
// shorter one would not set the last elements.
NOX::GMatrix Rows(std::initializer_list<float> values) {
    NOX::GMatrix m;
    int i = 0;
    for (float v : values) m.m[i++] = v;
    return m;
}

// The numbers of a recorded call's "[...]" argument.
std::vector<float> Bracketed(const std::string& call) {
    std::vector<float> out;
    size_t open = call.find('[');
    size_t close = call.find(']');
    // A call without brackets gives an empty list, which then fails the size check in
    // ExpectNumbers.
    if (open == std::string::npos || close == std::string::npos) return out;
    std::string inside = call.substr(open + 1, close - open - 1);
    const char* p = inside.c_str();
    char* end = nullptr;
    // strtof skips leading white space and leaves end equal to p when it can convert nothing more.
    // That ends the loop, both at the end of the text and at anything that is not a number.
    for (float v = std::strtof(p, &end); end != p; v = std::strtof(p, &end)) {
        out.push_back(v);
        p = end;
    }
    return out;
}

void ExpectNumbers(const std::string& call, const std::vector<float>& expected) {
    std::vector<float> got = Bracketed(call);
    // The sizes must agree before the loop indexes both lists. A failure here returns from this
    // helper only; the calling test runs on.
    ASSERT_EQ(got.size(), expected.size()) << call;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_FLOAT_EQ(got[i], expected[i]) << call << " element " << i;
}

TEST_F(RenderDeviceTest, TheWorldLoadsWorldTimesViewAndItsInverseTranspose) {
    NOX::CRenderDevice& device = MakeDevice();
    RenderTest::GXCalls calls;
    // View: a quarter turn about z (x goes to y), then 5 along x.
    const NOX::GMatrix view = Rows({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1});
    // World: scale (2, 4, 0.5), then (1, 2, 3).
    const NOX::GMatrix world = Rows({2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0.5f, 0, 1, 2, 3, 1});
    EXPECT_EQ(device.SetTransform(NOX::eTRANSFORM_VIEW, view), 1);
    // SetTransform only stores the view. The loads come with the world, so a new view has no
    // effect on the processor until a world is set after it.
    EXPECT_TRUE(calls.Calls().empty()) << "the view waits for the next world";
    EXPECT_EQ(device.SetTransform(NOX::eTRANSFORM_WORLD, world), 1);

    std::vector<std::string> pos = calls.Named("LoadPosMtx");
    std::vector<std::string> nrm = calls.Named("LoadNrmMtx");
    ASSERT_EQ(pos.size(), 2u);
    ASSERT_EQ(nrm.size(), 2u);
    // world x view = rows (0 2 0 0) (-4 0 0 0) (0 0 0.5 0) (3 1 3 1), loaded by columns.
    ExpectNumbers(pos[0], {0, -4, 0, 3, 2, 0, 0, 1, 0, 0, 0.5f, 3});
    EXPECT_NE(pos[0].find("], 0)"), std::string::npos) << "into matrix slot 0";
    // The upper 3x3 is (0 2 0) (-4 0 0) (0 0 0.5), and its inverse is (0 -0.25 0) (0.5 0 0) (0 0
    // 2). Loading by columns transposes once and the inverse transpose transposes again, so the
    // plain inverse arrives, row by row. The translation has no part in it.
    ExpectNumbers(nrm[0], {0, -0.25f, 0, 0.5f, 0, 0, 0, 0, 2});
    // The same again into the half-scale slot, its normal matrix halved.
    const std::string slot = "], " + std::to_string(NOX::CRenderDevice::kHalfScaleNormalMatrix) + ")";
    // Only the normals are halved in this slot; the position matrix is the same as in slot 0.
    ExpectNumbers(pos[1], {0, -4, 0, 3, 2, 0, 0, 1, 0, 0, 0.5f, 3});
    EXPECT_NE(pos[1].find(slot), std::string::npos) << pos[1];
    ExpectNumbers(nrm[1], {0, -0.125f, 0, 0.25f, 0, 0, 0, 0, 1});
    EXPECT_NE(nrm[1].find(slot), std::string::npos) << nrm[1];
    // The device keeps the matrices as they were given, not their product, whose m[12] would be 3.
    EXPECT_EQ(device.GetTransform(NOX::eTRANSFORM_WORLD).m[12], 1.0f);
    EXPECT_EQ(device.GetTransform(NOX::eTRANSFORM_VIEW).m[12], 5.0f);
}

TEST_F(RenderDeviceTest, TheProjectionIsPerspectiveExactlyWhenItsLastElementIsZero) {
    NOX::CRenderDevice& device = MakeDevice();
    RenderTest::GXCalls calls;
    Mtx44 frustum;
    C_MTXFrustum(frustum, 1, -1, -1, 1, 1, 100);
    NOX::GMatrix perspective;
    // Both types hold sixteen floats row by row, so the copy moves element [r][c] to the same
    // place without a transpose.
    std::memcpy(perspective.m, frustum, sizeof frustum);
    ASSERT_EQ(perspective(3, 3), 0.0f);
    device.SetTransform(NOX::eTRANSFORM_PROJECTION, perspective);
    Mtx44 box;
    // Top 0, bottom 480, left 0, right 640: a box in pixels with y downwards. Its element [3][3]
    // is 1, which makes it the orthographic case.
    C_MTXOrtho(box, 0, 480, 0, 640, 0, 10);
    NOX::GMatrix ortho;
    std::memcpy(ortho.m, box, sizeof box);
    device.SetTransform(NOX::eTRANSFORM_PROJECTION, ortho);

    std::vector<std::string> sent = calls.Named("SetProjection");
    ASSERT_EQ(sent.size(), 2u);
    // Six numbers describe a projection. In a perspective one the x and y offsets stand in column
    // 2, as they are multiplied by depth; in an orthographic one they stand in column 3, as plain
    // translations.
    ExpectNumbers(sent[0], {frustum[0][0], frustum[0][2], frustum[1][1], frustum[1][2], frustum[2][2], frustum[2][3]});
    // The argument after the matrix is the projection type, 0 for perspective and 1 for
    // orthographic.
    EXPECT_NE(sent[0].find("], 0)"), std::string::npos) << sent[0];
    ExpectNumbers(sent[1], {box[0][0], box[0][3], box[1][1], box[1][3], box[2][2], box[2][3]});
    EXPECT_NE(sent[1].find("], 1)"), std::string::npos) << sent[1];
}

TEST_F(RenderDeviceTest, TransformsStartAsTheIdentityAndUnknownTypesDoNothing) {
    NOX::CRenderDevice& device = MakeDevice();
    for (int type = 0; type < 4; ++type) {
        const NOX::GMatrix& m = device.GetTransform(static_cast<NOX::eTransformType>(type));
        // Elements 0, 5, 10 and 15 are the diagonal, the multiples of 5.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], i % 5 == 0 ? 1.0f : 0.0f) << type;
    }
    RenderTest::GXCalls calls;
    const NOX::GMatrix twos = Rows({2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2});
    // The return value is 1 for an unknown type as well, so it does not tell whether a matrix was
    // stored.
    EXPECT_EQ(device.SetTransform(static_cast<NOX::eTransformType>(7), twos), 1);
    EXPECT_EQ(device.SetTransform(NOX::eTRANSFORM_CAMERA, twos), 1);
    EXPECT_TRUE(calls.Calls().empty());
    // Element 1 is off the diagonal: 0 in the identity, 2 if the matrix had been stored. The
    // camera matrix below is stored, though setting it sends nothing to the processor.
    EXPECT_EQ(device.GetTransform(static_cast<NOX::eTransformType>(7)).m[1], 0.0f);
    EXPECT_EQ(device.GetTransform(NOX::eTRANSFORM_CAMERA).m[1], 2.0f);
}

TEST_F(RenderDeviceTest, TheWorldFrustumIsKeptAsACopy) {
    NOX::CRenderDevice& device = MakeDevice();
    // Until a frustum is set, each plane reads (0, 0, 1, 0).
    for (unsigned i = 0; i < NOX::CFrustum::kPlaneCount; ++i) {
        const NOX::GVector4& plane = device.GetFrustumWorld().GetPlane(i);
        EXPECT_EQ(plane.x, 0.0f);
        EXPECT_EQ(plane.y, 0.0f);
        EXPECT_EQ(plane.z, 1.0f);
        EXPECT_EQ(plane.w, 0.0f);
    }
    NOX::CFrustum frustum;
    frustum.SetupOrthogonal(NOX::SFrustumParams(1, -1, 1, -1, 1, 10), NOX::eCoordSystemLH);
    device.SetFrustumWorld(frustum);
    EXPECT_EQ(device.GetFrustumWorld().GetPlane(NOX::CFrustum::kFar).w, frustum.GetPlane(NOX::CFrustum::kFar).w);
    // The device holds a frustum of its own, so the local one may go out of scope after the call.
    EXPECT_NE(&device.GetFrustumWorld(), &frustum);
}

TEST_F(RenderDeviceTest, ACameraMakesItselfCurrentWithItsMatricesAndViewport) {
    NOX::CRenderDevice& device = MakeDevice();
    NOX::CCamera camera;
    RenderTest::GXCalls calls;
    camera.BeginCameraUpdate(&device);
    EXPECT_EQ(device.GetCurrentCamera(), &camera);
    EXPECT_EQ(device.GetTransform(NOX::eTRANSFORM_VIEW).m[14], camera.GetViewMatrix().m[14]);
    EXPECT_EQ(device.GetViewport().width, 640);
    // Comparing whole lists also checks that the camera sets the viewport and the scissor once
    // each.
    EXPECT_EQ(calls.Named("SetViewport"), std::vector<std::string>{"SetViewport(0, 0, 640, 480, 0, 1)"});
    EXPECT_EQ(calls.Named("SetScissor"), std::vector<std::string>{"SetScissor(0, 0, 640, 480)"});
    device.SetScissorRect(1, 2, 3, 4);
    u32 x, y, w, h;
    device.GetScissorRect(x, y, w, h);
    // 1 + 2 + 3 + 4 = 10; the camera's rectangle, had it stayed, would give 1120.
    EXPECT_EQ(x + y + w + h, 10u);
}

}  // namespace

// The race world's glow pass on the lockstep clock: the glow groups rebuilt for the
// current camera and drawn through the glow camera (an identity view and an identity
// orthographic projection over the current camera's viewport), the glow's square read
// back where the camera projects it, in the viewport's own part of the screen; hidden
// groups left out; the glow camera made once; depth writes and depth offset restored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/GVector2.h"
#include "Engine/Render/CRenderDevice.h"
#include "tests/GameLib/World/FramePixels.h"
#include "tests/GameLib/World/GlowRig.h"

using namespace GlowTest;
using GlwWrite::SVector;
using NOX::GVector3;

namespace {

const NOX::GColor kClear(10, 20, 30, 255);

bool IsClear(int x, int y) { return FramePixels::Pixel(x, y) == FramePixels::Of(kClear); }

class GlowPass : public GlowView {
protected:
    void TearDown() override {
        if (world) world->SetCurrentCamera(nullptr);
        if (m_device) {
            if (m_device->IsInScene()) m_device->EndScene();
            m_device->GetVertexStreams().clear();
            m_device->SetIndexBuffer(nullptr);
        }
        NOX::CRenderDevice::ResetImmediateTextureCache();
        GlowView::TearDown();
    }
    // One frame of the glow pass alone, on a cleared picture.
    void Frame() {
        m_device->SetClearColor(kClear);
        const NOX::ePresentParam noWait = NOX::ePRESENT_NOWAIT;
        m_device->Present(noWait);
        FramePixels::ResetForFrame(*m_device);
        m_device->BeginScene("glows");
        world->SetCurrentCamera(&camera);
        world->RenderSection_Glows(m_device.get());
        m_device->EndScene();
    }
    // A lamp of 3 x 3 m, 20 m ahead of the camera.
    CQW_GlowGroup* Lamp() {
        GlwWrite::SGroup group = OneGlow("Lamp", 0, SVector{0.0f, 0.0f, 20.0f});
        group.glows[0].width = 3.0f;
        group.glows[0].height = 3.0f;
        Put("Lamp.glw", OneGroup(group));
        return Read("Lamp.glw");
    }
};

}  // namespace

// The glow's square stands where the camera projects the lamp (a square 3 / 20 of the
// focal length a side), through an identity view and orthographic projection over the
// camera's viewport; a split screen's viewport places it in its own half.
TEST_F(GlowPass, TheGlowStandsAtItsProjectedPlaceInTheViewport) {
    ASSERT_NE(Lamp(), nullptr);
    const struct {
        const char* name;
        NOX::SViewport viewport;  // width 0: the whole picture
    } cases[] = {
        {"whole picture", {0, 0, 0, 0}},
        {"right half", {320, 0, 320, 480}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.viewport.width > 0) {
            camera.SetViewport(c.viewport);
        } else {
            camera.ClearGivenViewport();
        }
        camera.SetProjPerspective(kFov, c.viewport.width > 0 ? 320.0f / 480.0f : width / height, kNear, kFar);
        RenderTest::GXCalls calls;
        Frame();
        const NOX::SViewport& v = camera.GetViewport();
        const std::string viewport = "SetViewport(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " +
                                     std::to_string(v.width) + ", " + std::to_string(v.height) + ", 0, 1)";
        ASSERT_FALSE(calls.Named("SetViewport").empty());
        EXPECT_EQ(calls.Named("SetViewport").back(), viewport);
        EXPECT_EQ(calls.Named("SetProjection").back(), "SetProjection([1 0 1 0 1 0], 1)");

        NOX::GVector2 centre;
        ASSERT_EQ(camera.ProjectPoint(GVector3(0.0f, 0.0f, 20.0f), centre), 1);
        const int x = v.x + static_cast<int>(centre.x), y = v.y + static_cast<int>(centre.y);
        // Half a side: 1.5 / 20 of the focal length (240 / tan 30 degrees).
        const int half = static_cast<int>(1.5f / 20.0f * 240.0f / 0.57735026f);
        EXPECT_FALSE(IsClear(x, y));
        EXPECT_FALSE(IsClear(x + half - 3, y - half + 3));
        EXPECT_TRUE(IsClear(x + half + 3, y));
        EXPECT_TRUE(IsClear(x, y + half + 3));
        if (c.viewport.width > 0) {
            EXPECT_TRUE(IsClear(x - 320, y));  // nothing in the other half
        }
    }
    camera.ClearGivenViewport();
}

// A hidden group draws nothing; the glow camera is made once and kept; the pass leaves
// depth writes on and the depth offset at 0.
TEST_F(GlowPass, HiddenGroupsAreLeftOutAndTheStatesComeBack) {
    CQW_GlowGroup* lamp = Lamp();
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(world->GetGlowCamera(), nullptr);
    lamp->NOX::CObject3d::SetFlags(NOX::eObject3dHidden, 0xFFFFFFFFu);
    Frame();
    EXPECT_TRUE(IsClear(320, 240));
    NOX::CCamera* glowCamera = world->GetGlowCamera();
    ASSERT_NE(glowCamera, nullptr);
    EXPECT_EQ(glowCamera->GetProjectionType(), NOX::CCamera::ePROJECTION_ORTHOGONAL);
    EXPECT_EQ(glowCamera->GetFrustumParams().left, static_cast<float>(camera.GetViewport().width));
    EXPECT_EQ(glowCamera->GetFrustumParams().bottom, static_cast<float>(camera.GetViewport().height));

    lamp->NOX::CObject3d::SetFlags(0, ~static_cast<u32>(NOX::eObject3dHidden));
    m_device->SetRenderState(NOX::eRSM_DEPTHOFFSET, NOX::RenderStateFloat(-0.5f));
    Frame();
    EXPECT_FALSE(IsClear(320, 240));
    EXPECT_EQ(world->GetGlowCamera(), glowCamera);
    EXPECT_EQ(m_device->GetRenderState(NOX::eRSPT_ZWRITEENABLE), 1u);
    EXPECT_EQ(NOX::RenderStateWordToFloat(m_device->GetRenderState(NOX::eRSM_DEPTHOFFSET)), 0.0f);
}

// Without a current camera the pass draws nothing and makes no camera.
TEST_F(GlowPass, NothingWithoutACurrentCamera) {
    ASSERT_NE(Lamp(), nullptr);
    m_device->BeginScene("glows");
    world->RenderSection_Glows(m_device.get());
    m_device->EndScene();
    EXPECT_EQ(world->GetGlowCamera(), nullptr);
}

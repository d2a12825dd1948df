// An image test on the lockstep clock: the device clears the frame, draws a half-
// transparent quad inside a state scope that switches blending on, then a second quad
// after the scope has restored the states, presents, and the frame the video interface
// writes as PNG matches pixels computed here.
#include <cstring>
#include <vector>

#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Platform/GX/GX.h"
#include "Platform/Host/FrameDump.h"
#include "Platform/Host/PngFile.h"
#include "Platform/Host/XfbFormat.h"
#include "Platform/MTX/MTX.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/Support/TempDir.h"

namespace {

using NOX::RenderStateValue;

struct Rect {
    int x0, y0, x1, y1;
    bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

const NOX::GColor kClear(40, 60, 90, 255);
const GXColor kQuad{250, 200, 20, 128};
const Rect kBlended{100, 80, 300, 200};
const Rect kOpaque{400, 300, 480, 360};

// A quad of one colour, pixel coordinates (clockwise on screen), depth halfway.
void DrawQuad(const Rect& r, const GXColor& c) {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    const float xs[4] = {float(r.x0), float(r.x1), float(r.x1), float(r.x0)};
    const float ys[4] = {float(r.y0), float(r.y0), float(r.y1), float(r.y1)};
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    for (int i = 0; i < 4; ++i) {
        GXPosition3f32(xs[i], ys[i], -0.5f);
        GXColor4u8(c.r, c.g, c.b, c.a);
    }
    GXEnd();
}

// The vertex colour straight through one stage.
void PassVertexColor() {
    GXSetNumChans(1);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
}

// Source-alpha blending as the pixel engine rounds it.
u8 Blend(u8 source, u8 destination, u8 alpha) { return static_cast<u8>((source * alpha + destination * (255 - alpha) + 127) / 255); }

class RenderDeviceImage : public RenderTest::RenderDeviceTest {};

TEST_F(RenderDeviceImage, AQuadDrawnInAStateScopeMatchesTheComputedFrame) {
    TestSupport::TempDir dir;
    NOX::CRenderDevice& device = MakeDevice(2);
    device.SetClearColor(kClear);
    const NOX::ePresentParam noWait = NOX::ePRESENT_NOWAIT;
    device.Present(noWait);  // the frame starts cleared to the clear colour

    // One frame as the engine runs it.
    device.ResetRenderStates();
    device.BeginScene("image test");
    // Pixel coordinates straight through: identity view, a 2D orthographic projection.
    Mtx44 ortho;
    C_MTXOrtho(ortho, 0, 480, 0, 640, 0, 1);
    NOX::GMatrix projection;
    std::memcpy(projection.m, ortho, sizeof ortho);
    const NOX::GMatrix identity(NOX::GMatrix::IdentityFlag);
    device.SetTransform(NOX::eTRANSFORM_VIEW, identity);
    device.SetTransform(NOX::eTRANSFORM_PROJECTION, projection);
    device.SetViewport(NOX::SViewport{0, 0, 640, 480});
    device.SetTransform(NOX::eTRANSFORM_WORLD, identity);
    PassVertexColor();
    {
        NOX::CRenderDeviceStateContext scope(&device);
        ASSERT_TRUE(scope.HasPushed());
        scope.SetRenderState(NOX::eRSB_SRCBLEND, RenderStateValue(NOX::eBLEND_SRCALPHA));
        scope.SetRenderState(NOX::eRSB_DESTBLEND, RenderStateValue(NOX::eBLEND_INVSRCALPHA));
        scope.SetRenderState(NOX::eRSPT_ZENABLE, RenderStateValue(0));
        device.FlushRenderStates();
        DrawQuad(kBlended, kQuad);
    }
    device.FlushRenderStates();  // back to one / zero: the same colour covers its pixels
    DrawQuad(kOpaque, kQuad);
    device.EndScene();

    m_settings->dumpDir = dir.Path();
    const u64 shownAt = Host::RetraceCount() + 1;
    m_settings->dumpFrames = std::to_string(shownAt);
    const NOX::ePresentParam wait = NOX::ePRESENT_WAIT;
    device.Present(wait);

    std::vector<u8> picture;
    u32 width = 0, height = 0;
    ASSERT_TRUE(Host::ReadPng(Host::FrameDump::PathFor(shownAt), picture, width, height));
    ASSERT_EQ(width, 640u);
    ASSERT_EQ(height, 480u);

    // The expected frame, through the display buffer's encoding like the real one.
    std::vector<u8> rgb(640 * 3), line(Host::XfbStride(640)), expected(640 * 480 * 3);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            u8* p = &rgb[x * 3];
            p[0] = kClear.r, p[1] = kClear.g, p[2] = kClear.b;
            if (kBlended.Contains(x, y)) {
                p[0] = Blend(kQuad.r, kClear.r, kQuad.a);
                p[1] = Blend(kQuad.g, kClear.g, kQuad.a);
                p[2] = Blend(kQuad.b, kClear.b, kQuad.a);
            } else if (kOpaque.Contains(x, y)) {
                p[0] = kQuad.r, p[1] = kQuad.g, p[2] = kQuad.b;
            }
        }
        Host::EncodeXfbLine(rgb.data(), 640, line.data());
        Host::DecodeXfbLine(line.data(), 640, &expected[static_cast<size_t>(y) * 640 * 3]);
    }
    size_t mismatches = 0;
    size_t first = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (picture[i] != expected[i] && mismatches++ == 0) first = i;
    }
    EXPECT_EQ(mismatches, 0u) << "first at pixel " << first / 3 % 640 << ", " << first / 3 / 640;
    // The blend really happened: the blended colour differs from both inputs.
    const size_t centre = (140u * 640 + 200) * 3;
    EXPECT_GT(picture[centre], kClear.r + 50);
    EXPECT_LT(picture[centre], kQuad.r - 50);
}

}  // namespace

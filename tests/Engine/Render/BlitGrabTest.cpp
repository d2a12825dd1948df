// The render device's blit of a texture rectangle onto the frame and its grab of a frame
// rectangle into a texture.
#include <cstring>
#include <vector>

#include "Platform/GX/GX.h"
#include "Platform/GX/GXHost.h"
#include "Platform/GX/GXTexEncode.h"
#include "tests/Engine/Support/DrawingTestSupport.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"

using namespace NOX;

namespace {

class BlitGrab : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        MakeDevice();
    }
};

// Texels whose colour tells where they are: red = 4 x column, green = 4 x row.
std::vector<u8> Gradient(u32 w, u32 h) {
    std::vector<u8> rgba;
    for (u32 y = 0; y < h; ++y) {
        for (u32 x = 0; x < w; ++x) {
            rgba.push_back(static_cast<u8>(4 * x));
            rgba.push_back(static_cast<u8>(4 * y));
            rgba.push_back(200);
            rgba.push_back(255);
        }
    }
    return rgba;
}

}  // namespace

// The quad: destination corners in pixels of the viewport at z = -1, texture coordinates
// of the source rectangle over the texture's size; afterwards every state is left to be
// sent again, the device's own projection is back, and no material or immediate-draw
// set-up counts as current.
TEST_F(BlitGrab, BlitDrawsTheSourceRectangleOverTheDestination) {
    CWIITexture2d* source = DrawTest::MakeTexture(64, 32, Gradient(64, 32));
    ASSERT_NE(source, nullptr);
    GMatrix projection(GMatrix::IdentityFlag);
    projection(0, 0) = 0.5f;
    m_device->SetTransform(eTRANSFORM_PROJECTION, projection);
    m_device->FlushRenderStates();
    m_device->SetLastMaterial(12);
    s_pLastTextureUP = source;
    RenderTest::GXCalls calls;
    DrawTest::DrawRecorder recorder;
    m_device->BlitBuffer(nullptr, source, 100, 200, 328, 164, 8, 16, 32, 16, 255, 255, 255, 255, eBLEND_ONE,
                         eBLEND_ZERO);
    ASSERT_EQ(recorder.Draws().size(), 1u);
    const DrawTest::Draw& quad = recorder.Draws()[0];
    EXPECT_EQ(quad.primitive, static_cast<u32>(GX_TRIANGLESTRIP));
    EXPECT_EQ(quad.format, static_cast<u32>(GX_VTXFMT0));
    ASSERT_EQ(quad.bytes.size(), 4u * 20u);
    const float expected[4][5] = {{200, 100, -1, 0.25f, 0.25f},
                                  {328, 100, -1, 0.75f, 0.25f},
                                  {200, 164, -1, 0.25f, 0.75f},
                                  {328, 164, -1, 0.75f, 0.75f}};
    for (int v = 0; v < 4; ++v) {
        for (int k = 0; k < 5; ++k) EXPECT_EQ(quad.Read<float>(v * 20 + k * 4), expected[v][k]) << v << " " << k;
    }
    // The orthographic projection over the 640 x 480 viewport, then the device's own.
    const std::vector<std::string> projections = calls.Named("SetProjection");
    EXPECT_EQ(calls.Named("SetBlendMode").back(), "SetBlendMode(1, 1, 0, 0)");
    {
        RenderTest::GXCalls expectedCalls;
        Mtx44 ortho;
        C_MTXOrtho(ortho, 0, 480, 0, 640, 1, 1000);
        GXSetProjection(ortho, GX_ORTHOGRAPHIC);
        Mtx44 own;
        std::memcpy(own, projection.m, sizeof own);
        GXSetProjection(own, GX_ORTHOGRAPHIC);
        EXPECT_EQ(projections, expectedCalls.Calls());
    }
    for (u32 key = 0; key < kRenderStateCount; ++key) EXPECT_EQ(m_device->GetCurrentRenderStates().aucDirty[key], 1);
    EXPECT_EQ(m_device->GetLastMaterial(), 0u);
    EXPECT_EQ(s_pLastTextureUP, nullptr);

    // The texels land where the quad maps them: destination pixel (200 + 4i, 100 + 4j)
    // shows source texel (16 + i, 8 + j).
    for (u32 j = 0; j < 16; j += 5) {
        for (u32 i = 0; i < 32; i += 7) {
            const GXColor c = GXHost::ReadColor(200 + 4 * i + 1, 100 + 4 * j + 1);
            EXPECT_EQ(c.r, 4 * (16 + i)) << i << " " << j;
            EXPECT_EQ(c.g, 4 * (8 + j)) << i << " " << j;
            EXPECT_EQ(c.b, 200);
        }
    }
    // A source without size draws nothing.
    CWIITexture2d* empty = static_cast<CWIITexture2d*>(CWIITexture2d::Create());
    recorder.Clear();
    m_device->BlitBuffer(nullptr, empty, 0, 0, 10, 10, 0, 0, 1, 1, 255, 255, 255, 255, eBLEND_ONE, eBLEND_ZERO);
    m_device->BlitBuffer(nullptr, nullptr, 0, 0, 10, 10, 0, 0, 1, 1, 255, 255, 255, 255, eBLEND_ONE, eBLEND_ZERO);
    EXPECT_TRUE(recorder.Draws().empty());
    Release(empty);
    Release(source);
}

// The grab copies the frame rectangle into the texture's memory as 32-bit colour and
// points its texture object at it; a texture too small for the copy is refused.
TEST_F(BlitGrab, GrabCopiesIntoATextureLargeEnough) {
    for (u32 y = 0; y < 8; ++y) {
        for (u32 x = 0; x < 8; ++x) GXPokeARGB(static_cast<u16>(40 + x), static_cast<u16>(30 + y), 0xFF000000u | (x * 20) << 16 | (y * 20) << 8 | 77);
    }
    CWIITexture2d* small = DrawTest::MakeTexture(4, 4, std::vector<u8>(64, 1));
    CWIITexture2d* large = DrawTest::MakeTexture(8, 8, std::vector<u8>(256, 1));
    RenderTest::GXCalls calls;
    EXPECT_FALSE(m_device->GrabScreen(small, 40, 30, 8, 8));
    EXPECT_FALSE(m_device->GrabScreen(large, 40, 30, 0, 8));
    EXPECT_FALSE(m_device->GrabScreen(nullptr, 40, 30, 8, 8));
    EXPECT_TRUE(calls.Named("CopyTex").empty());

    s_pLastTextureUP = large;
    EXPECT_TRUE(m_device->GrabScreen(large, 40, 30, 8, 8));
    EXPECT_EQ(calls.Named("SetTexCopySrc").back(), "SetTexCopySrc(40, 30, 8, 8)");
    EXPECT_EQ(calls.Named("SetTexCopyDst").back(), "SetTexCopyDst(8, 8, 6, 0)");
    EXPECT_EQ(s_pLastTextureUP, nullptr);
    const GXTexObj* obj = large->GetNativeTexture();
    EXPECT_EQ(GXGetTexObjWidth(obj), 8u);
    EXPECT_EQ(GXGetTexObjFmt(obj), static_cast<u32>(GX_TF_RGBA8));
    EXPECT_EQ(GXGetTexObjData(obj), large->GetNativeSurface(0, 0));
    std::vector<u8> rgba(8 * 8 * 4);
    ASSERT_TRUE(GXTexEncode::DecodeLevel(static_cast<const u8*>(large->GetNativeSurface(0, 0)), 8, 8, GX_TF_RGBA8,
                                         rgba.data()));
    for (u32 y = 0; y < 8; ++y) {
        for (u32 x = 0; x < 8; ++x) {
            EXPECT_EQ(rgba[4 * (y * 8 + x)], x * 20);
            EXPECT_EQ(rgba[4 * (y * 8 + x) + 1], y * 20);
            EXPECT_EQ(rgba[4 * (y * 8 + x) + 2], 77);
        }
    }
    // A smaller grab fits the large texture too.
    EXPECT_TRUE(m_device->GrabScreen(large, 0, 0, 4, 4));
    EXPECT_EQ(GXGetTexObjWidth(large->GetNativeTexture()), 4u);
    Release(small);
    Release(large);
}

// The render device's blit of a texture rectangle onto the frame, and its grab of a
// frame rectangle into a texture.
#include "Core/CLog.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Render/WIITevSetup.h"
#include "Platform/GX/GX.h"
#include "Platform/MTX/MTX.h"

namespace NOX {

namespace {

// The largest side the graphics processor samples.
constexpr u32 kMaxTextureSide = 1024;

// The blit quad lies on the near plane of its projection.
constexpr float kBlitDepth = -1.0f;
constexpr float kBlitNear = 1.0f;
constexpr float kBlitFar = 1000.0f;

}  // namespace

// Both early returns come before the first graphics call, so they leave nothing to undo. After
// that the blit programs the graphics processor directly, past the render-state stack and the
// stored transforms.
void CRenderDevice::BlitBuffer(ITexture2d*, ITexture2d* source, u32 dstTop, u32 dstLeft, u32 dstRight, u32 dstBottom,
                               u32 srcTop, u32 srcLeft, u32 srcWidth, u32 srcHeight, u8 red, u8 green, u8 blue,
                               u8 alpha, eBlendFactor srcBlend, eBlendFactor dstBlend) {
    if (!source) return;
    const u32 width = source->GetWidth(0);
    const u32 height = source->GetHeight(0);
    // Texture coordinates are texels over the size: a source without size has none.
    if (width == 0 || height == 0) return;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // A rectangle 128 texels wide from texel 64 of a 256-texel source gives s0 = 64 / 256 = 0.25
    // and s1 = 192 / 256 = 0.75.
    const float s0 = static_cast<float>(srcLeft) / w;
    const float s1 = static_cast<float>(srcLeft + srcWidth) / w;
    const float t0 = static_cast<float>(srcTop) / h;
    const float t1 = static_cast<float>(srcTop + srcHeight) / h;
    const float x0 = static_cast<float>(dstLeft), x1 = static_cast<float>(dstRight);
    const float y0 = static_cast<float>(dstTop), y1 = static_cast<float>(dstBottom);

    Mtx44 projection;
    // Top is 0 and bottom is the viewport's height, so y grows downwards and one unit is one
    // viewport pixel.
    C_MTXOrtho(projection, 0.0f, static_cast<f32>(m_Viewport.height), 0.0f, static_cast<f32>(m_Viewport.width),
               kBlitNear, kBlitFar);
    GXSetProjection(projection, GX_ORTHOGRAPHIC);
    const Point3d eye = {0.0f, 0.0f, 0.0f};
    const Vec up = {0.0f, 1.0f, 0.0f};
    const Point3d target = {0.0f, 0.0f, -100.0f};
    Mtx view;
    // Looking down -z from the origin with y up gives the identity, so the pixel positions reach
    // the projection unchanged.
    C_MTXLookAt(view, &eye, &up, &target);
    GXLoadPosMtxImm(view, GX_PNMTX0);

    GXSetNumChans(1);
    GXInvalidateVtxCache();
    // Without this, a source whose memory was rewritten since its last use, by a grab for
    // instance, could be sampled from old cached texels.
    GXInvalidateTexAll();
    GXClearVtxDesc();
    // The writes between GXBegin and GXEnd must follow this layout, position then texture
    // coordinate, or the processor misreads the command stream.
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);

    const bool twoMaps = WIIBindTexture(source, GX_TEXMAP0) == 2;
    GXSetNumTexGens(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);

    const GXColor m{red, green, blue, alpha};
    GXSetTevColor(GX_TEVREG0, m);
    if (!twoMaps) {
        WIIResetSwapModes();
        GXSetNumTevStages(1);
        // With a and d at zero the stage gives b x c, texel times register 0: a texel of 200 under
        // a red of 128 comes out near 100.
        WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0,
                       GX_CC_ZERO, GX_CA_ZERO, GX_CA_TEXA, GX_CA_A0, GX_CA_ZERO);
    } else {
        // The two colours split the channels, red and green in one, blue and alpha in the other,
        // all at full strength; the modulation waits for stage 2.
        WIISetTwoMapStages(GXColor{255, 255, 0, 0}, GXColor{0, 0, 255, 255});
        GXSetNumTevStages(3);
        WIISetTevStage(GX_TEVSTAGE2, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0, GX_CC_ZERO, GX_CC_CPREV,
                       GX_CC_C0, GX_CC_ZERO, GX_CA_ZERO, GX_CA_APREV, GX_CA_A0, GX_CA_ZERO);
    }

    GXSetBlendMode(GX_BM_BLEND, LookupRenderTable(g_WIIBLENDTable, srcBlend, GX_BL_ONE),
                   LookupRenderTable(g_WIIBLENDTable, dstBlend, GX_BL_ZERO), GX_LO_CLEAR);
    // The quad covers the frame whatever its depth there, and leaves the depth buffer as it was.
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetCullMode(GX_CULL_NONE);

    // Top left, top right, bottom left, bottom right: the strip's two triangles share a diagonal
    // and fill the rectangle.
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 4);
    GXPosition3f32(x0, y0, kBlitDepth);
    GXTexCoord2f32(s0, t0);
    GXPosition3f32(x1, y0, kBlitDepth);
    GXTexCoord2f32(s1, t0);
    GXPosition3f32(x0, y1, kBlitDepth);
    GXTexCoord2f32(s0, t1);
    GXPosition3f32(x1, y1, kBlitDepth);
    GXTexCoord2f32(s1, t1);
    GXEnd();

    GXSetColorUpdate(GX_TRUE);
    // Everything the blit changed goes back: the states at the next flush, the device's
    // own transforms now, and no material's or immediate draw's set-up is current.
    InvalidateRenderStates();
    LoadProjection();
    LoadWorldView();
    // Otherwise an immediate draw with the same texture as the one before the blit would skip its
    // binding and sample the blit's source.
    ResetDrawCaches();
}

bool CRenderDevice::GrabScreen(ITexture2d* texture, u32 x, u32 y, u32 width, u32 height) {
    // The class check guards the cast below, and the side limit keeps the 16-bit casts exact.
    if (!texture || texture->GetClassId() != CWIITexture2d::kClassId || width == 0 || height == 0 ||
        width > kMaxTextureSide || height > kMaxTextureSide) {
        return false;
    }
    CWIITexture2d* target = static_cast<CWIITexture2d*>(texture);
    // The objects of a texture whose file is only bound would be built over the grab.
    if (target->GetKind() == CWIITexture2d::KIND_BOUND) target->TextureGXInit();
    unsigned char* surface = static_cast<unsigned char*>(target->GetNativeSurface(0, 0));
    const SWIIExtMemSer& block = target->GetResourceReference();
    const unsigned char* begin = static_cast<const unsigned char*>(block.m_pData);
    // This format stores 4 x 4 tiles of 64 bytes, so sides round up: 30 x 30 needs 8 x 8 tiles,
    // 4096 bytes, not 3600.
    const u32 needed = GXGetTexBufferSize(static_cast<u16>(width), static_cast<u16>(height), GX_TF_RGBA8, GX_FALSE, 0);
    // A surface past the block's end is ruled out before the subtraction, whose negative result
    // would turn into a huge unsigned size and pass.
    if (!surface || !begin || surface < begin || surface > begin + block.m_uiSize ||
        static_cast<u64>(begin + block.m_uiSize - surface) < needed) {
        CLog::OnConsole("CRenderDevice::GrabScreen: the texture cannot hold %u x %u 32-bit texels\n", width, height);
        return false;
    }
    GXSetTexCopySrc(static_cast<u16>(x), static_cast<u16>(y), static_cast<u16>(width), static_cast<u16>(height));
    GXSetTexCopyDst(static_cast<u16>(width), static_cast<u16>(height), GX_TF_RGBA8, GX_FALSE);
    GXCopyTex(surface, GX_FALSE);
    // Holds later drawing back until the copy is done, so that it cannot sample a half-written
    // texture.
    GXPixModeSync();
    GXTexObj* obj = const_cast<GXTexObj*>(target->GetNativeTexture());
    GXInitTexObj(obj, surface, static_cast<u16>(width), static_cast<u16>(height), GX_TF_RGBA8, GX_CLAMP, GX_CLAMP,
                 GX_FALSE);
    // The copy fills the base level alone, so the level range stays at 0 and no mipmap filter is
    // used.
    GXInitTexObjLOD(obj, GX_NEAR, GX_NEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
    // Whatever texture map 0 held from this texture is stale now.
    ResetImmediateTextureCache();
    return true;
}

}  // namespace NOX

/*
 * Blends a stored image of the previous frame over a camera's viewport with direct GX calls.
 * SetTexture hands over the image and SetLastCopyFrame notes when it was filled; Render checks
 * that number against the device's counter, then has BlitBuffer draw one quad with the rows that
 * TextureRows picks. The image and its frame number must be kept in step, since Render judges the
 * image by the number alone.
 */
#include "GameLib/World/AfxMotionBlur.h"

#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/ITexture2d.h"
#include "Engine/Render/WIITevSetup.h"
#include "GameLib/World/AfxFrame.h"
#include "Platform/GX/GX.h"

namespace NOX {

AfterFXBase* AfxMotionBlur::Create() { return NOX_NEW AfxMotionBlur; }

void AfxMotionBlur::Uninit() { Release(m_poTexture); }

void AfxMotionBlur::SetTexture(ITexture2d* texture) {
    // The new reference is taken before the old one is given up, so setting the texture already
    // held cannot drop its last reference in between.
    AddRefIfNotNull(texture);
    Release(m_poTexture);
    m_poTexture = texture;
}

void AfxMotionBlur::Render(CRenderDevice* device, const CCamera* camera, unsigned int) const {
    // The subtraction is unsigned, so it still gives 1 when the counter wraps from 0xFFFFFFFF to
    // 0. A copy noted in the current frame gives 0 and nothing is drawn.
    if (!device || !m_poTexture || device->GetFrameNumber() - m_uiLastCopyFrame != 1) return;
    AfxFrame::Describe(m_poTexture, m_poTexture->GetWidth(0), m_poTexture->GetHeight(0));
    BlitBuffer(device, camera, GColor(255, 255, 255, m_ucIntensity));
    AfxFrame::RestoreDevice(device);
}

void AfxMotionBlur::TextureRows(int y, int h, u32 dispH, u32 texH, float& vTop, float& vBottom) {
    vTop = 0.0f;
    vBottom = 1.0f;
    if (dispH == 0 || texH == 0) return;
    // In floating point: the viewport's share of the display, then the texture's share
    // of half the display.
    const float scale = static_cast<float>(dispH) * 0.5f / static_cast<float>(texH);
    // A 480-row display and a 256-row texture give scale 240 / 256 = 0.9375, so a viewport at y
    // 240 of height 240 takes 0.46875 to 0.9375, leaving out the rows below the image.
    vTop = static_cast<float>(y) / static_cast<float>(dispH) * scale;
    vBottom = static_cast<float>(h) / static_cast<float>(dispH) * scale + vTop;
}

void AfxMotionBlur::BlitBuffer(CRenderDevice* device, const CCamera* camera, GColor colour) const {
    if (!camera || !m_poTexture) return;
    const SViewport& viewport = camera->GetViewport();
    const float w = static_cast<float>(viewport.width), h = static_cast<float>(viewport.height);
    u32 displayWidth = 0, displayHeight = 0;
    AfxFrame::DisplaySize(device, displayWidth, displayHeight);
    float vTop = 0.0f, vBottom = 1.0f;
    TextureRows(viewport.y, viewport.height, displayHeight, m_poTexture->GetHeight(0), vTop, vBottom);

    AfxFrame::LoadScreenSpace(0.0f, h, 0.0f, w, 1.0f, 1000.0f);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetNumChans(0);
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXInvalidateTexAll();
    WIIBindTexture(m_poTexture, GX_TEXMAP0);
    WIIResetSwapModes();
    GXSetNumIndStages(0);
    GXSetTevDirect(GX_TEVSTAGE0);
    GXSetNumTevStages(1);
    // The register's colour multiplies the texel and its alpha becomes the pixel's alpha: 128
    // mixes about half of the old frame with half of the new.
    GXSetTevColor(GX_TEVREG0, GXColor{colour.r, colour.g, colour.b, colour.a});
    WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0,
                   GX_CC_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    // Depth is neither tested nor written, so the quad covers the whole scene and leaves its depth
    // values alone.
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetCullMode(GX_CULL_NONE);
    GXSetFog(GX_FOG_NONE, 0.0f, 0.0f, 0.0f, 0.0f, GXColor{0, 0, 0, 0});
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 4);
    GXPosition3f32(0.0f, h, -1.0f);
    GXTexCoord2f32(0.0f, vBottom);
    GXPosition3f32(0.0f, 0.0f, -1.0f);
    GXTexCoord2f32(0.0f, vTop);
    GXPosition3f32(w, h, -1.0f);
    GXTexCoord2f32(1.0f, vBottom);
    GXPosition3f32(w, 0.0f, -1.0f);
    GXTexCoord2f32(1.0f, vTop);
    GXEnd();
    GXSetColorUpdate(GX_TRUE);
}

}  // namespace NOX

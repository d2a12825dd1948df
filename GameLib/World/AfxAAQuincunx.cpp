#include "GameLib/World/AfxAAQuincunx.h"

#include <algorithm>

#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/ITexture2d.h"
#include "Engine/Render/WIITevSetup.h"
#include "GameLib/World/AfxFrame.h"
#include "Platform/GX/GX.h"

namespace NOX {

namespace {

// The farthest depth the copy clears to.
constexpr u32 kFarthestDepth = 0xFFFFFF;

}  // namespace

AfterFXBase* AfxAAQuincunx::Create() { return NOX_NEW AfxAAQuincunx; }

void AfxAAQuincunx::Uninit() { Release(m_poTexture); }

void AfxAAQuincunx::SetTexture(ITexture2d* texture) {
    AddRefIfNotNull(texture);
    Release(m_poTexture);
    m_poTexture = texture;
}

void AfxAAQuincunx::BeginSecondPass(CRenderDevice* device, CCamera* camera) {
    if (!camera) return;
    const SViewport& viewport = camera->GetViewport();
    if (viewport.width <= 0 || viewport.height <= 0) return;
    const float w = static_cast<float>(viewport.width), h = static_cast<float>(viewport.height);
    SFrustumParams params = camera->GetFrustumParams();
    // Half a pixel at the near plane; the sign follows the bounds, so a mirrored camera
    // moves the other way.
    const float dx = 2.0f * params.right * (0.5f / w);
    const float dy = 2.0f * params.top * (0.5f / h);
    params.right += dx;
    params.left += dx;
    params.top += dy;
    params.bottom += dy;
    // The projection is set up anew as the perspective setter sets it up: projection and
    // frustum go stale (rebuilt when next used) and the optical zoom returns to 1; then
    // the shifted bounds are written over it.
    camera->SetProjPerspective(camera->GetFOVDeg(), camera->GetFrustumAspectRatio(), params.fNear, params.fFar);
    camera->SetFrustumParams(params);

    if (m_poTexture) {
        GXSetCopyClear(GXColor{0, 0, 0, 0}, kFarthestDepth);
        GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
        AfxFrame::Copy(m_poTexture, 0, 0, static_cast<u32>(viewport.width), static_cast<u32>(viewport.height), true);
    }
    GXPixModeSync();
    GXFlush();
    // The copy changed the graphics processor's state behind the device's back.
    if (device) device->InvalidateRenderStates();
}

void AfxAAQuincunx::HoldBlendToRows(const u32 (*bands)[2], u32 count) {
    // More bands than kept, or bands out of order, are not held: the blend is drawn whole.
    m_bHeld = count <= kMaxHeldBands;
    for (u32 i = 0; m_bHeld && i < count; ++i) {
        if (bands[i][1] < bands[i][0] || (i && bands[i][0] < bands[i - 1][1])) m_bHeld = false;
        m_aHeldBands[i][0] = bands[i][0];
        m_aHeldBands[i][1] = bands[i][1];
    }
    m_uiHeldBands = m_bHeld ? count : 0;
}

void AfxAAQuincunx::EndSecondPass(CRenderDevice* device) {
    const bool held = m_bHeld;
    m_bHeld = false;
    if (!m_poTexture) return;
    const u32 width = m_poTexture->GetWidth(0), height = m_poTexture->GetHeight(0);
    AfxFrame::Describe(m_poTexture, width, height);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    AfxFrame::LoadScreenSpace(0.0f, h, 0.0f, w, 1.0f, 1000.0f);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXInvalidateTexAll();
    WIIBindTexture(m_poTexture, GX_TEXMAP0);
    WIIResetSwapModes();
    GXSetNumIndStages(0);
    GXSetTevDirect(GX_TEVSTAGE0);
    GXSetNumTevStages(1);
    GXSetTevColor(GX_TEVREG0, GXColor{255, 255, 255, kFirstPassAlpha});
    WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0,
                   GX_CC_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetCullMode(GX_CULL_NONE);
    GXSetFog(GX_FOG_NONE, 0.0f, 0.0f, 0.0f, 0.0f, GXColor{0, 0, 0, 0});
    if (!held) {
        DrawBlendQuad(w, h);
    } else {
        // The same quad each time, so that every pixel drawn is worked out as in the
        // whole draw; the scissor picks the rows.
        u32 left = 0, top = 0, across = 0, down = 0;
        GXGetScissor(&left, &top, &across, &down);
        const u32 end = top + down;
        const auto Clamp = [top, end](u32 row) { return row < top ? top : (row > end ? end : row); };
        for (u32 i = 0; i < m_uiHeldBands; ++i) {
            const u32 from = Clamp(m_aHeldBands[i][0]), to = Clamp(m_aHeldBands[i][1]);
            if (to <= from) continue;
            GXSetScissor(left, from, across, to - from);
            DrawBlendQuad(w, h);
        }
        // Between the bands the colour comes back as it was: only the alpha writes, when
        // on, are left to do (nothing at all when they are off).
        GXSetColorUpdate(GX_FALSE);
        u32 row = top;
        for (u32 i = 0; i <= m_uiHeldBands; ++i) {
            const u32 gapEnd = i < m_uiHeldBands ? Clamp(m_aHeldBands[i][0]) : end;
            if (gapEnd > row) {
                GXSetScissor(left, row, across, gapEnd - row);
                DrawBlendQuad(w, h);
            }
            if (i < m_uiHeldBands) row = std::max(row, Clamp(m_aHeldBands[i][1]));
        }
        GXSetColorUpdate(GX_TRUE);
        GXSetScissor(left, top, across, down);
    }
    AfxFrame::RestoreDevice(device);
}

void AfxAAQuincunx::DrawBlendQuad(float w, float h) {
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 4);
    GXPosition3f32(0.0f, 0.0f, -1.0f);
    GXTexCoord2f32(0.0f, 0.0f);
    GXPosition3f32(w, 0.0f, -1.0f);
    GXTexCoord2f32(1.0f, 0.0f);
    GXPosition3f32(0.0f, h, -1.0f);
    GXTexCoord2f32(0.0f, 1.0f);
    GXPosition3f32(w, h, -1.0f);
    GXTexCoord2f32(1.0f, 1.0f);
    GXEnd();
}

}  // namespace NOX

/*
 * Stores part of the frame in a texture and draws it back flipped over the whole screen.
 * SetTexture supplies the texture, GetFrameBuffer fills it with as many rows as CopyHeight allows
 * for the camera's pitch, and Render draws it through BlitBufferRamp. Render shows whatever the
 * texture holds, so the copy must come first for the reflection to match the current frame.
 */
#include "GameLib/World/AfxWaterMirror.h"

#include <cmath>

#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/ITexture2d.h"
#include "Engine/Render/WIITevSetup.h"
#include "GameLib/World/AfxFrame.h"
#include "Platform/GX/GX.h"

namespace NOX {

namespace {

// The strip over the screen space: position, texture coordinates and the ramp's alpha.
struct SRampVertex {
    float x, y, u, v;
    u8 alpha;
};
// Pairs of left and right points form three bands: y 480 to 315 at ramp 0, 315 to 165 rising, and
// 165 to 0 at 255. Halfway, at y 240, the ramp is about 128.
constexpr SRampVertex kRamp[8] = {
    {0.0f, 480.0f, 0.0f, 1.0f, 0},     {640.0f, 480.0f, 1.0f, 1.0f, 0},       {0.0f, 315.0f, 0.0f, 0.65f, 0},
    {640.0f, 315.0f, 1.0f, 0.65f, 0},  {0.0f, 165.0f, 0.0f, 0.34f, 255},     {640.0f, 165.0f, 1.0f, 0.34f, 255},
    {0.0f, 0.0f, 0.0f, 0.0f, 255},     {640.0f, 0.0f, 1.0f, 0.0f, 255}};

}  // namespace

AfterFXBase* AfxWaterMirror::Create() { return NOX_NEW AfxWaterMirror; }

void AfxWaterMirror::Uninit() { Release(m_poTexture); }

void AfxWaterMirror::SetTexture(ITexture2d* texture) {
    AddRefIfNotNull(texture);
    Release(m_poTexture);
    m_poTexture = texture;
}

void AfxWaterMirror::Render(CRenderDevice* device, const CCamera* camera, unsigned int) const {
    BlitBufferRamp(m_poTexture, camera);
    AfxFrame::RestoreDevice(device);
}

u32 AfxWaterMirror::CopyHeight(const CCamera& camera) {
    // The vertical component of the viewing axis.
    const GVector3 axis = camera.GetWorldMatrix().GetZAxis();
    const float length = axis.Length();
    // The division removes any scale in the matrix, leaving the sine of the pitch. For a viewport
    // 480 high, a level camera gives 240 rows, 30 degrees gives 240 - 240 x 0.5 = 120, and
    // straight down gives 0, raised to 1. An axis of length zero counts as level.
    const float d = length > 0.0f ? std::fabs(axis.y) / length : 0.0f;
    const float half = static_cast<float>(camera.GetViewport().height) * 0.5f;
    float h = half - half * d;
    if (h < 1.0f) h = 1.0f;
    return static_cast<u32>(h);
}

void AfxWaterMirror::GetFrameBuffer(const CCamera* camera) {
    if (!camera) return;
    const SViewport& viewport = camera->GetViewport();
    // A negative width or row would turn into a huge unsigned value in the casts below.
    if (viewport.width <= 0 || viewport.y < 0) return;
    AfxFrame::Copy(m_poTexture, 0, static_cast<u32>(viewport.y), static_cast<u32>(viewport.width),
                   CopyHeight(*camera), false);
}

void AfxWaterMirror::BlitBufferRamp(const ITexture2d* texture, const CCamera*) const {
    if (!texture) return;
    // Here y 480 is the top of the screen, so the texture's first row, v 0 at y 0, lands at the
    // bottom; this is what flips the image.
    AfxFrame::LoadScreenSpace(480.0f, 0.0f, 0.0f, 640.0f, 1.0f, 1000.0f);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetNumChans(1);
    // The channel passes the vertex alpha on unlit, and the combiner uses it to scale brightness:
    // a texel of 200 at ramp 128 gives about 100.
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXInvalidateTexAll();
    WIIBindTexture(texture, GX_TEXMAP0);
    WIIResetSwapModes();
    GXSetNumIndStages(0);
    GXSetTevDirect(GX_TEVSTAGE0);
    GXSetNumTevStages(1);
    // Colour: the reflection times the ramp; alpha 0.
    WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASA,
                   GX_CC_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
    // The frame buffer's alpha decides how much of the reflection replaces the scene.
    GXSetBlendMode(GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_INVDSTALPHA, GX_LO_CLEAR);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetCullMode(GX_CULL_NONE);
    GXSetFog(GX_FOG_NONE, 0.0f, 0.0f, 0.0f, 0.0f, GXColor{0, 0, 0, 0});
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 8);
    for (const SRampVertex& v : kRamp) {
        GXPosition3f32(v.x, v.y, -1.0f);
        GXColor4u8(255, 255, 255, v.alpha);
        GXTexCoord2f32(v.u, v.v);
    }
    GXEnd();
    GXSetColorUpdate(GX_TRUE);
}

}  // namespace NOX

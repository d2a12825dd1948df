/*
 * Draws a masked, fading image of the previous frame over the screen and manages the shared
 * textures this needs. Init picks a frame copy and makes what does not exist yet; Render passes
 * the on switch to Blit, which moves the fade and decides whether BlitBuffer draws. The fade and
 * the last frame belong to each effect, while the copies, the mask and the count are static, so an
 * effect that skips Uninit keeps the textures alive for good.
 */
#include "GameLib/World/AfxNitro.h"

#include "Core/GString.h"
#include "Core/NoxNew.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CTextureManager.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Render/WIITevSetup.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/World/AfxFrame.h"
#include "Platform/GX/GX.h"
#include "Platform/OS/OS.h"

namespace NOX {

namespace {

// The quad over the screen space, upright: position and texture coordinates.
struct SQuadVertex {
    float x, y, u, v;
};
constexpr SQuadVertex kQuad[4] = {
    {0.0f, 480.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {640.0f, 480.0f, 1.0f, 1.0f}, {640.0f, 0.0f, 1.0f, 0.0f}};

// The level argument of the mask's load: the whole chain.
constexpr unsigned int kWholeChain = 0xFFFFFFFEu;

// Lets the graphics processor finish what it is drawing before the shared frame copy is
// read or written again.
void WaitForPixels() {
    LCQueueWait(0);
    GXPixModeSync();
}

// The caller receives the reference to the mask, or null when creation, the class check or the
// load fails.
ITexture2d* LoadMask() {
    ITexture* made = CTextureManager::Create(CWIITexture2d::kClassId);
    ITexture2d* mask = made && made->GetClassId() == CWIITexture2d::kClassId ? static_cast<ITexture2d*>(made) : nullptr;
    if (!mask || mask->InitializeFromFile(GString(AfxNitro::kMaskFileName), GString(""), kWholeChain,
                                          eTEXTUREMEMPOOL_DEFAULT, 0) != 1) {
        // This releases made because mask is null when an object of another class was created.
        Release(made);
        return nullptr;
    }
    return mask;
}

}  // namespace

const char* const AfxNitro::kMaskFileName = "Gfx\\AfterEffects\\Pictures\\sfumaCirc.tpl";
ITexture2d* AfxNitro::m_poTexture[AfxNitro::kNumTextures] = {nullptr, nullptr};
ITexture2d* AfxNitro::m_poMaskTexture = nullptr;
s32 AfxNitro::m_iRefCount = 0;
SViewport AfxNitro::m_oViewports[AfxNitro::kNumTextures];

AfxNitro::AfxNitro() : m_uiLastFrame(0), m_iFadeLevel(0), m_bOn(false), m_iTextureIndex(0), m_bInitialised(false) {}

AfterFXBase* AfxNitro::Create() { return NOX_NEW AfxNitro; }

void AfxNitro::Init(const SViewport& viewport) {
    const CRace* race = CRace::GetInstance();
    // The count is read before it rises, so in a split race the first effect takes copy 0 and the
    // second copy 1.
    m_iTextureIndex = race && race->IsSplit() ? m_iRefCount % 2 : 0;
    // A copy that exists keeps the size it was made with, whatever viewport comes later.
    if (!m_poTexture[m_iTextureIndex] && viewport.width > 0 && viewport.height > 0) {
        m_poTexture[m_iTextureIndex] = AfxFrame::MakeTexture(static_cast<u32>(viewport.width),
                                                             static_cast<u32>(viewport.height));
        m_oViewports[m_iTextureIndex] = viewport;
    }
    // An effect initialised again is still counted once.
    if (!m_bInitialised) ++m_iRefCount;
    m_bInitialised = true;
    // A failed load leaves the pointer null, so the next Init tries again.
    if (!m_poMaskTexture) m_poMaskTexture = LoadMask();
}

void AfxNitro::Uninit() {
    m_iTextureIndex = 0;
    // The flag lets an effect give up its count only once. With two effects, the first Uninit
    // takes the count from 2 to 1 and keeps the textures the other still draws with; the second
    // reaches 0 and releases them.
    if (!m_bInitialised) return;
    m_bInitialised = false;
    if (--m_iRefCount > 0) return;
    m_iRefCount = 0;
    Release(m_poMaskTexture);
    for (ITexture2d*& texture : m_poTexture) Release(texture);
}

void AfxNitro::Render(CRenderDevice* device, const CCamera* camera, unsigned int) const {
    // The trail's fade is the effect's frame state, kept through the const drawing call.
    const_cast<AfxNitro*>(this)->Blit(device, camera, m_bOn);
}

void AfxNitro::Blit(CRenderDevice* device, const CCamera*, bool on) {
    const u32 n = device ? device->GetFrameNumber() : 0;
    // After a gap the shared copy does not hold this viewport's previous frame yet.
    if (n - m_uiLastFrame != 1) {
        m_uiLastFrame = n;
        return;
    }
    // The fade climbs from 0 to 192 in 24 steps of 8 and falls back in 12 steps of 16. From 100 it
    // is at 4 after six falling steps, and the next, -12, is held at 0.
    m_iFadeLevel += on ? kFadeRise : -kFadeFall;
    if (m_iFadeLevel <= 0) {
        m_iFadeLevel = 0;
        // The frame is not noted here, so a call on the following frame counts as a gap and leaves
        // the fade alone.
        return;
    }
    // The ceiling also keeps the level within the range of the u8 cast below.
    if (m_iFadeLevel > kMaxFade) m_iFadeLevel = kMaxFade;
    WaitForPixels();
    BlitBuffer(m_poTexture[m_iTextureIndex], GColor(255, 255, 255, static_cast<u8>(m_iFadeLevel)));
    AfxFrame::RestoreDevice(device);
    WaitForPixels();
    m_uiLastFrame = n;
}

void AfxNitro::BlitBuffer(const ITexture2d* texture, GColor colour) {
    // Without the mask there is no trail to draw.
    if (!texture || !m_poMaskTexture) return;
    AfxFrame::LoadScreenSpace(0.0f, 480.0f, 0.0f, 640.0f, 1.0f, 1000.0f);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX1, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX1, GX_TEX_ST, GX_F32, 0);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTexGens(2);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetTexCoordGen2(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX1, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXInvalidateTexAll();
    WIIBindTexture(m_poMaskTexture, GX_TEXMAP0, GX_TLUT0);
    WIIBindTexture(texture, GX_TEXMAP1, GX_TLUT1);
    WIIResetSwapModes();
    GXSetNumIndStages(0);
    GXSetTevDirect(GX_TEVSTAGE0);
    GXSetTevDirect(GX_TEVSTAGE1);
    GXSetNumTevStages(2);
    // A mask alpha of 128 at fade 192 gives 128 x 192 / 255, about 96, so the old frame makes up
    // about 96 / 255 = 0.38 of the pixel.
    GXSetTevKColor(GX_KCOLOR0, GXColor{colour.r, colour.g, colour.b, colour.a});
    // Stage 1: no colour; alpha = mask alpha x the fade.
    GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_K0_A);
    WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO,
                   GX_CC_ZERO, GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_ZERO);
    // Stage 2: the previous frame's colour; alpha = stage 1's times the stage's own
    // constant alpha, left at 1.
    GXSetTevKAlphaSel(GX_TEVSTAGE1, GX_TEV_KASEL_1);
    WIISetTevStage(GX_TEVSTAGE1, GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR0A0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO,
                   GX_CC_TEXC, GX_CA_ZERO, GX_CA_APREV, GX_CA_KONST, GX_CA_ZERO);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetCullMode(GX_CULL_NONE);
    GXSetFog(GX_FOG_NONE, 0.0f, 0.0f, 0.0f, 0.0f, GXColor{0, 0, 0, 0});
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 4);
    for (const SQuadVertex& v : kQuad) {
        // The calls must follow the vertex description: position, colour, then both coordinates.
        // The same u and v go to each, so mask and frame stretch over the same area.
        GXPosition3f32(v.x, v.y, -1.0f);
        GXColor4u8(255, 255, 255, 255);
        GXTexCoord2f32(v.u, v.v);
        GXTexCoord2f32(v.u, v.v);
    }
    GXEnd();
    GXSetColorUpdate(GX_TRUE);
}

}  // namespace NOX

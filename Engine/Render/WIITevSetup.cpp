/*
 * Sets graphics-processor state that later draws use: texture stages, the lit colour channel,
 * texture maps and the first texture coordinate. A texture is prepared, then loaded, and the
 * number of maps it takes tells the caller whether the two-map stages are needed to rebuild its
 * colour. GX state persists until it is set again, so swap modes chosen for a two-palette texture
 * last until WIIResetSwapModes or another setting replaces them.
 */
#include "Engine/Render/WIITevSetup.h"

#include <cmath>

#include "Engine/Render/CWIITexture2d.h"
#include "Platform/GX/GX.h"
#include "Platform/MTX/MTX.h"

namespace NOX {

void WIISetTevStage(GXTevStageID stage, GXTexCoordID coord, u32 map, GXChannelID channel, GXTevColorArg a,
                    GXTevColorArg b, GXTevColorArg c, GXTevColorArg d, GXTevAlphaArg aa, GXTevAlphaArg ab,
                    GXTevAlphaArg ac, GXTevAlphaArg ad, bool clampColor, GXTevRegID output) {
    GXSetTevOrder(stage, coord, map, channel);
    GXSetTevColorIn(stage, a, b, c, d);
    GXSetTevColorOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, clampColor ? GX_TRUE : GX_FALSE, output);
    GXSetTevAlphaIn(stage, aa, ab, ac, ad);
    // Alpha is clamped whatever clampColor says; the flag affects colour alone.
    GXSetTevAlphaOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, output);
}

void WIIResetSwapModes() {
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP0);
    GXSetTevSwapMode(GX_TEVSTAGE1, GX_TEV_SWAP0, GX_TEV_SWAP0);
}

void WIISetLightingChannel(bool vertexColor, const GColor& ambient, const GColor& diffuse, u32 lightMask) {
    if (vertexColor) {
        // Here ambient and diffuse are ignored. The ambient source is still the register, which
        // keeps the colour it was last given.
        GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, lightMask, GX_DF_CLAMP, GX_AF_NONE);
        return;
    }
    GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, lightMask, GX_DF_CLAMP, GX_AF_NONE);
    GXSetChanMatColor(GX_COLOR0A0, GXColor{diffuse.r, diffuse.g, diffuse.b, diffuse.a});
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{ambient.r, ambient.g, ambient.b, ambient.a});
}

CWIITexture2d* WIIPrepareTexture(const ITexture* t) {
    // The class id is compared first because the static_cast below does no checking of its own.
    if (!t || t->GetClassId() != CWIITexture2d::kClassId) return nullptr;
    CWIITexture2d* texture = const_cast<CWIITexture2d*>(static_cast<const CWIITexture2d*>(t));
    if (texture->GetKind() == CWIITexture2d::KIND_BOUND) texture->TextureGXInit();
    return texture;
}

u32 WIILoadTexture(const CWIITexture2d* t, u32 map, u32 paletteSlot) {
    // Returns 1 even though nothing is loaded, so the map keeps its earlier texture and the caller
    // still counts one map.
    if (!t || !t->GetTPL()) return 1;
    switch (t->GetKind()) {
        case CWIITexture2d::KIND_TWO_PALETTES:
            // Both map and paletteSlot are ignored here, because the two-map stages read maps 0
            // and 1 by fixed number.
            GXLoadTlut(&t->GetTlutObj(0), GX_TLUT0);
            GXLoadTexObj(&t->GetTexObj(0), GX_TEXMAP0);
            GXLoadTlut(&t->GetTlutObj(1), GX_TLUT1);
            GXLoadTexObj(&t->GetTexObj(1), GX_TEXMAP1);
            return 2;
        case CWIITexture2d::KIND_PALETTE:
            if (paletteSlot == GX_TLUT0) {
                GXLoadTlut(&t->GetTlutObj(0), GX_TLUT0);
                GXLoadTexObj(&t->GetTexObj(0), map);
            } else {
                // The slot is changed in a local copy, so the texture's own object stays as built
                // for later draws that use slot 0.
                GXTexObj object = t->GetTexObj(0);
                GXInitTexObjTlut(&object, paletteSlot);
                GXLoadTlut(&t->GetTlutObj(0), paletteSlot);
                GXLoadTexObj(&object, map);
            }
            return 1;
        case CWIITexture2d::KIND_DIRECT:
            GXLoadTexObj(&t->GetTexObj(0), map);
            return 1;
        default:
            return 1;  // objects still unbuilt: nothing to load
    }
}

u32 WIIBindTexture(const ITexture* t, u32 map, u32 paletteSlot) {
    return WIILoadTexture(WIIPrepareTexture(t), map, paletteSlot);
}

void WIISetTexCoord0(bool shift, float u, float v) {
    if (!shift) {
        GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
        return;
    }
    Mtx translation;
    C_MTXTrans(translation, u, v, 0.0f);
    // Overwrites texture matrix 0. The 2x4 form takes only the first two rows, which hold the u
    // and v offsets.
    GXLoadTexMtxImm(translation, GX_TEXMTX0, GX_MTX2x4);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0, GX_FALSE, GX_PTIDENTITY);
}

// The remainder keeps the sign of the speed: 0.25 over 10 seconds gives 2.5 and so 0.5, while
// -0.25 gives -0.5.
void WIIScrollOffset(float speedU, float speedV, double time, float& u, float& v) {
    // In double: the product of a speed and a long run's seconds keeps its fraction.
    u = static_cast<float>(std::fmod(static_cast<double>(speedU) * time, 1.0));
    v = static_cast<float>(std::fmod(static_cast<double>(speedV) * time, 1.0));
}

void WIISetTwoMapStages(const GXColor& k2, const GXColor& k3) {
    GXSetTevKColor(GX_KCOLOR2, k2);
    GXSetTevKColor(GX_KCOLOR3, k3);
    GXSetNumTevStages(2);
    GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_ALPHA, GX_CH_ALPHA, GX_CH_ALPHA);
    GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_BLUE, GX_CH_BLUE, GX_CH_BLUE, GX_CH_ALPHA);
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP1);
    GXSetTevSwapMode(GX_TEVSTAGE1, GX_TEV_SWAP0, GX_TEV_SWAP2);
    GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K2);
    GXSetTevKColorSel(GX_TEVSTAGE1, GX_TEV_KCSEL_K3);
    // With k2 as (255, 255, 0), map 0 reading red 200 and alpha 100 is swapped to (200, 100, 100)
    // and weighed to (200, 100, 0). Its alpha output is replaced by stage 1.
    WIISetTevStage(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST,
                   GX_CC_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA, false);
    // With k3 as (0, 0, 255), an intensity of 50 in map 1 becomes (0, 0, 50), and adding the
    // previous colour completes (200, 100, 50).
    WIISetTevStage(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR_NULL, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST,
                   GX_CC_CPREV, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
}

void WIISetPalette32Stages() {
    WIISetTwoMapStages(GXColor{255, 255, 0, 0}, GXColor{0, 0, 255, 255});
    // Must follow the call above, which sets the count to 2; in the other order stage 2 would not
    // run.
    GXSetNumTevStages(3);
    // No texture is sampled here. Both products use colour channel 0, so full white with full
    // alpha leaves the texel as it was rebuilt.
    WIISetTevStage(GX_TEVSTAGE2, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0, GX_CC_ZERO, GX_CC_CPREV, GX_CC_RASC,
                   GX_CC_ZERO, GX_CA_ZERO, GX_CA_APREV, GX_CA_RASA, GX_CA_ZERO);
}

}  // namespace NOX

// The six material kinds of the engine, each set up the way the engine programs the
// graphics processor for it, drawn as one quad and compared with a reference computed
// here from the same colours.
#include <algorithm>
#include <cmath>

#include "Platform/GX/GXTexEncode.h"
#include "Platform/GX/GXTexLayout.h"
#include "tests/Platform/GX/GXTestScene.h"

using namespace GXTest;

namespace {

// Each of these colours has four different channel values, so a swapped channel shifts the result.
// The references below are built from these same constants, so changing one moves both sides of a
// comparison. The worked numbers in the comments hold for the present values.
const GXColor kTexel = {200, 120, 40, 160};    // base texture
const GXColor kTexel2 = {20, 60, 240, 100};    // second texture
const GXColor kDiffuse = {128, 255, 64, 200};
const GXColor kAmbient = {30, 20, 10, 255};
const GXColor kDest = {50, 60, 70, 80};        // what the frame held
const GXColor kVertex = {255, 128, 64, 192};

// Channels are kept as unrounded doubles on the 0 to 255 scale, in the order r, g, b, a.
struct RGBA {
    double c[4];
};

RGBA Of(GXColor g) { return RGBA{{double(g.r), double(g.g), double(g.b), double(g.a)}}; }
// 255 stands for one, so the product is divided by 255 to stay on the same scale: 200 x 128 / 255
// = 100.39.
RGBA Mul(RGBA a, RGBA b) {
    for (int k = 0; k < 4; ++k) a.c[k] = a.c[k] * b.c[k] / 255.0;
    return a;
}
// Saturates at 255, as a texture-environment stage does when its clamp is on.
RGBA Add(RGBA a, RGBA b) {
    for (int k = 0; k < 4; ++k) a.c[k] = std::min(255.0, a.c[k] + b.c[k]);
    return a;
}
// The factors are on the 0 to 255 scale too: pass 255 for "one" and 255 - alpha for "inverse
// source alpha". Alpha is blended with the same factors as the colour, so the expected alpha also
// depends on what the frame held.
RGBA Blend(RGBA src, RGBA dst, double srcFactor, double dstFactor) {
    for (int k = 0; k < 4; ++k) src.c[k] = std::min(255.0, (src.c[k] * srcFactor + dst.c[k] * dstFactor) / 255.0);
    return src;
}

class GXMaterials : public GXScene {
protected:
    void SetUp() override {
        GXScene::SetUp();
        m_tex0 = Texture(kTexel);
        m_tex1 = Texture(kTexel2);
        Fill(kDest, 0xFFFFFF);
        // Every material's quad faces the viewer; a white sun shines straight at it.
        GXLightObj sun;
        // Clears whatever the init calls below might leave untouched, which would otherwise be
        // stack contents.
        std::memset(&sun, 0, sizeof sun);
        GXInitLightColor(&sun, GXColor{255, 255, 255, 255});
        // The vector has unit length (0.36 + 0.64 = 1) and is tilted against the quad's normal (0,
        // 0, 1).
        GXInitLightDir(&sun, 0.6f, 0.0f, -0.8f);
        GXInitSpecularDir(&sun, 0.6f, 0.0f, -0.8f);
        GXInitLightDistAttn(&sun, 0.0f, 0.0f, GX_DA_OFF);
        GXInitLightSpot(&sun, 0.0f, GX_SP_OFF);
        GXLoadLightObjImm(&sun, GX_LIGHT0);
        // Worked out by hand from the direction above: -(0.6 x 0 + 0 x 0 - 0.8 x 1) = 0.8. Change
        // the two together, or the references of the lit materials no longer match.
        m_lit = 0.8;  // N.L
    }

    // One texel is enough, because every coordinate then samples the same colour. The buffer is
    // sized by LevelSize rather than as 4 bytes, since the encoded format stores whole tiles.
    std::vector<u8> Texture(GXColor c) {
        const u8 texel[4] = {c.r, c.g, c.b, c.a};
        std::vector<u8> t(GXTexLayout::LevelSize(1, 1, GX_TF_RGBA8));
        GXTexEncode::EncodeLevel(texel, 1, 1, GX_TF_RGBA8, t.data());
        return t;
    }
    // The texture object refers to the texels through a raw pointer, so t must stay alive and must
    // not be resized until the draw is done.
    void Bind(std::vector<u8>& t, GXTexMapID map) {
        GXTexObj obj;
        GXInitTexObj(&obj, t.data(), 1, 1, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
        GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&obj, map);
    }
    // With these settings a stage computes d + (1 - c) x a + c x b, clamped to 0..255, where a, b,
    // c, d are the inputs in the order GXSetTevColorIn and GXSetTevAlphaIn take them. The last
    // active stage has to write GX_TEVPREV, because the pixel is taken from there.
    static void Ops(GXTevStageID s, GXTevRegID out = GX_TEVPREV) {
        GXSetTevColorOp(s, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, out);
        GXSetTevAlphaOp(s, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, out);
    }
    // The quad: position, normal (0, 0, 1), vertex colour, two texture coordinates.
    void Quad() {
        // Drops attributes enabled by an earlier draw; a leftover one would make the vertex data
        // below be read out of step.
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX1, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_TEX1, GX_TEX_ST, GX_F32, 0);
        // A strip needs its corners in zigzag order, unlike GX_QUADS, which goes round the edge.
        // The count must equal the number of vertices the loop sends, and each vertex must supply
        // its attributes in the order position, normal, colour, texture coordinates.
        GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT1, 4);
        const f32 xy[4][2] = {{0, 0}, {8, 0}, {0, 8}, {8, 8}};
        for (auto& p : xy) {
            GXPosition3f32(p[0], p[1], -0.5f);
            GXNormal3f32(0, 0, 1);
            GXColor4u8(kVertex.r, kVertex.g, kVertex.b, kVertex.a);
            GXTexCoord2f32(p[0] / 8, p[1] / 8);
            GXTexCoord2f32(p[1] / 8, p[0] / 8);
        }
        GXEnd();
    }
    // Pixel (4, 4) lies inside the 8 x 8 quad. The tolerance of 2 absorbs the integer rounding of
    // the drawn result, which the references in doubles do not have.
    void Expect(RGBA want, bool withAlpha = true) {
        GXColor got = Pixel(4, 4);
        EXPECT_NEAR(got.r, want.c[0], 2.0);
        EXPECT_NEAR(got.g, want.c[1], 2.0);
        EXPECT_NEAR(got.b, want.c[2], 2.0);
        if (withAlpha) {
            EXPECT_NEAR(got.a, want.c[3], 2.0);
        }
    }
    // The lighting channel: material from the diffuse colour or the vertex.
    void LightingChannel(bool vertexColor) {
        GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, vertexColor ? GX_SRC_VTX : GX_SRC_REG, GX_LIGHT0, GX_DF_CLAMP,
                      GX_AF_NONE);
        // With the vertex as material, neither register is written here, yet the ambient still
        // comes from its register. Such callers must set kAmbient themselves.
        if (!vertexColor) {
            GXSetChanMatColor(GX_COLOR0A0, kDiffuse);
            GXSetChanAmbColor(GX_COLOR0A0, kAmbient);
        }
    }
    // The light is ambient plus N.L of a white sun, limited to one before it scales the material.
    // For red that is 30 + 204 = 234, so kDiffuse gives 128 x 234 / 255 = 117.5. The ambient alpha
    // of 255 already saturates the sum, so alpha stays that of the material.
    RGBA Lit(GXColor material) {
        RGBA light;
        for (int k = 0; k < 4; ++k) light.c[k] = std::min(1.0, Of(kAmbient).c[k] / 255.0 + m_lit) * 255.0;
        return Mul(Of(material), light);
    }

    // Owned by the fixture so that the texels outlive the draws that sample them.
    std::vector<u8> m_tex0, m_tex1;
    double m_lit;
};

}  // namespace

TEST_F(GXMaterials, GenericTexturedMaterial) {
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetNumChans(1);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetNumTexGens(1);
    Bind(m_tex0, GX_TEXMAP0);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP0);
    GXSetTevColor(GX_TEVREG0, kDiffuse);
    GXSetTevColor(GX_TEVREG1, kAmbient);
    // Texel x diffuse + ambient, for red 200 x 128 / 255 + 30 = 130.4. Both colours come from
    // registers, so the rasterised vertex colour has no influence.
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, GX_CC_C1);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_A0, GX_CA_ZERO);
    Ops(GX_TEVSTAGE0);
    Quad();
    // Ambient is added with alpha 0 because the alpha inputs end in GX_CA_ZERO: alpha is 160 x 200
    // / 255 = 125.5, and red blends to (130.4 x 125.5 + 50 x 129.5) / 255 = 89.6.
    RGBA src = Add(Mul(Of(kTexel), Of(kDiffuse)), RGBA{{double(kAmbient.r), double(kAmbient.g), double(kAmbient.b), 0}});
    Expect(Blend(src, Of(kDest), src.c[3], 255 - src.c[3]));
}

TEST_F(GXMaterials, GenericLightingTexturedMaterial) {
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);  // alpha as specular: opaque
    GXSetNumChans(1);
    GXSetNumTevStages(1);
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    Bind(m_tex0, GX_TEXMAP0);
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP0);
    LightingChannel(false);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
    Ops(GX_TEVSTAGE0);
    Quad();
    // Source factor one and destination factor zero replace the frame, alpha included, so kDest
    // does not enter the reference.
    Expect(Mul(Of(kTexel), Lit(kDiffuse)));
}

TEST_F(GXMaterials, SkinningLightingVertexColourWithoutBlending) {
    // With GX_BM_NONE the factors are not applied; the two GX_BL_ONE do not add the frame's
    // colour.
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ONE, GX_LO_SET);  // alpha as specular: blending off
    GXSetNumChans(1);
    GXSetNumTevStages(1);
    GXSetNumTexGens(0);
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP0);
    // Needed here because LightingChannel(true) leaves the ambient register alone.
    GXSetChanAmbColor(GX_COLOR0A0, kAmbient);
    LightingChannel(true);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    // With b, c and d zero, the stage passes a through: the lit vertex colour itself, red 255 x
    // 234 / 255 = 234.
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_RASC, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_RASA, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
    Ops(GX_TEVSTAGE0);
    Quad();
    Expect(Lit(kVertex));
}

TEST_F(GXMaterials, SphereEnvironmentWithIntensity) {
    // The environment: a 3 x 3 texture, only its centre texel (where a normal facing the
    // viewer lands) is the second colour.
    u8 env[36] = {};
    for (int i = 0; i < 9; ++i) env[4 * i + 3] = 255;
    // Byte 16 is 4 x (1 x 3 + 1), the start of texel (1, 1). The other texels are black, so a
    // wrong lookup would lose the environment's share.
    env[16] = kTexel2.r;
    env[17] = kTexel2.g;
    env[18] = kTexel2.b;
    std::vector<u8> envTex(GXTexLayout::LevelSize(3, 3, GX_TF_RGBA8));
    GXTexEncode::EncodeLevel(env, 3, 3, GX_TF_RGBA8, envTex.data());
    GXTexObj envObj;
    GXInitTexObj(&envObj, envTex.data(), 3, 3, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&envObj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);

    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    GXSetNumChans(1);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    Bind(m_tex0, GX_TEXMAP0);
    GXSetNumTexGens(1);
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP0);
    GXSetChanAmbColor(GX_COLOR0A0, kAmbient);
    LightingChannel(true);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
    Ops(GX_TEVSTAGE0);
    // The second stage is added on top of the first; the counts in force at Quad() are the ones
    // that matter.
    GXSetNumTevStages(2);
    GXSetNumTexGens(2);
    // Camera at the origin: its inverse transpose is the identity.
    Mtx camera, texMtx, scale, trans, post;
    C_MTXIdentity(camera);
    C_MTXInvXpose(camera, texMtx);
    GXLoadTexMtxImm(texMtx, GX_TEXMTX0, GX_MTX3x4);
    C_MTXScale(scale, 0.5f, -0.5f, 0.0f);
    C_MTXTrans(trans, 0.5f, 0.5f, 1.0f);
    // The scale acts first, then the translation. The normal (0, 0, 1) becomes (0.5, 0.5, 1): s x
    // 3 = 1.5 falls in texel 1, likewise for t, and the third component of 1 leaves the projective
    // division without effect.
    C_MTXConcat(trans, scale, post);
    GXLoadTexMtxImm(post, GX_PTTEXMTX0, GX_MTX3x4);
    GXSetTexCoordGen2(GX_TEXCOORD1, GX_TG_MTX3x4, GX_TG_NRM, GX_TEXMTX0, GX_TRUE, GX_PTTEXMTX0);
    GXLoadTexObj(&envObj, GX_TEXMAP1);
    GXSetTevSwapMode(GX_TEVSTAGE1, GX_TEV_SWAP0, GX_TEV_SWAP0);
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR0A0);
    const GXColor intensity = {128, 128, 128, 128};
    GXSetTevKColor(GX_KCOLOR1, intensity);
    GXSetTevKColorSel(GX_TEVSTAGE1, GX_TEV_KCSEL_K1);
    // Environment x intensity is added to the first stage's result. For blue: 240 x 128 / 255 +
    // 8.4 = 128.9.
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_CPREV);
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    Ops(GX_TEVSTAGE1);
    Quad();
    RGBA base = Mul(Of(kTexel), Lit(kVertex));
    RGBA envPart = Mul(Of(kTexel2), Of(intensity));
    // The second stage hands on the previous alpha unchanged, so the environment must add none.
    envPart.c[3] = 0;
    Expect(Add(base, envPart));
}

TEST_F(GXMaterials, DualPassTexturedMaterial) {
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetNumChans(1);
    GXSetNumTevStages(2);
    GXSetNumTexGens(2);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetTexCoordGen2(GX_TEXCOORD1, GX_TG_MTX2x4, GX_TG_TEX1, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    Bind(m_tex0, GX_TEXMAP0);
    Bind(m_tex1, GX_TEXMAP1);
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP0);
    GXSetTevSwapMode(GX_TEVSTAGE1, GX_TEV_SWAP0, GX_TEV_SWAP0);
    GXSetTevColor(GX_TEVREG0, kDiffuse);
    GXSetTevColor(GX_TEVREG1, kAmbient);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, GX_CC_C1);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
    // The first layer goes into register 0, replacing the diffuse colour, which this stage has
    // already read as an input. The second stage picks the layer up from there as C0 and A0.
    Ops(GX_TEVSTAGE0, GX_TEVREG0);
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD1, GX_TEXMAP1, GX_COLOR0A0);
    // Blends from the first layer to the second texture by that texture's alpha, t = 100 / 255:
    // red is 130.4 x 0.608 + 20 x 0.392 = 87.1.
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_C0, GX_CC_TEXC, GX_CC_TEXA, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
    Ops(GX_TEVSTAGE1);
    Quad();
    RGBA layer1 = Add(Mul(Of(kTexel), Of(kDiffuse)), RGBA{{double(kAmbient.r), double(kAmbient.g), double(kAmbient.b), 0}});
    // Alpha is the first texture's own 160; the diffuse alpha that Mul brought in does not take
    // part.
    layer1.c[3] = kTexel.a;
    RGBA src;
    double t = kTexel2.a / 255.0;
    for (int k = 0; k < 3; ++k) src.c[k] = layer1.c[k] * (1 - t) + Of(kTexel2).c[k] * t;
    src.c[3] = layer1.c[3];
    Expect(Blend(src, Of(kDest), src.c[3], 255 - src.c[3]));
}

TEST_F(GXMaterials, ParticleTexturedAndUntextured) {
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE, GX_LO_COPY);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetNumChans(1);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetNumTexGens(1);
    Bind(m_tex0, GX_TEXMAP0);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
    Ops(GX_TEVSTAGE0);
    Quad();
    RGBA src = Mul(Of(kTexel), Of(kVertex));
    // A destination factor of one adds the particle to the frame: red is 200 x 120.5 / 255 + 50 =
    // 144.5.
    Expect(Blend(src, Of(kDest), src.c[3], 255));

    // Without a texture the particle is opaque white, whatever the vertex colours.
    Fill(kDest, 0xFFFFFF);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
    GXSetNumTexGens(0);
    GXSetTevColor(GX_TEVREG0, GXColor{255, 255, 255, 255});
    GXSetTevColor(GX_TEVREG1, GXColor{0, 0, 0, 0});
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    // Only a and d are in use: white plus zero. The operations set by Ops above still apply to
    // this stage.
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_C0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C1);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_A0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO);
    Quad();
    // Source alpha is 255, so the frame's share is zero and the match can be exact.
    EXPECT_EQ(Pixel(4, 4), (GXColor{255, 255, 255, 255}));
}

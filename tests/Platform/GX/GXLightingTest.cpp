// Per-vertex lighting of colour channel 0 and texture-coordinate generation.
#include <cmath>

#include "Platform/GX/GXTexEncode.h"
#include "Platform/GX/GXTexLayout.h"
#include "tests/Platform/GX/GXTestScene.h"

using namespace GXTest;

namespace {

const GXColor kMat = {200, 100, 50, 255};

class GXLighting : public GXScene {
protected:
    void SetUp() override {
        GXScene::SetUp();
        // The lit colour straight to the pixel.
        GXSetNumChans(1);
        GXSetChanMatColor(GX_COLOR0A0, kMat);
        GXSetChanAmbColor(GX_COLOR0A0, GXColor{0, 0, 0, 0});
    }

    // A 16 x 16 quad at eye z = -0.5 whose vertices all carry the normal n.
    void LitQuad(f32 nx, f32 ny, f32 nz, GXColor vertexColor = kWhite) {
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        const f32 xy[4][2] = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
        for (auto& p : xy) {
            GXPosition3f32(p[0], p[1], -0.5f);
            GXNormal3f32(nx, ny, nz);
            GXColor4u8(vertexColor.r, vertexColor.g, vertexColor.b, vertexColor.a);
        }
        GXEnd();
    }

    void DirectionalLight(GXLightID id, f32 dx, f32 dy, f32 dz, GXColor color) {
        GXLightObj light;
        std::memset(&light, 0, sizeof light);
        GXInitLightColor(&light, color);
        GXInitLightDir(&light, dx, dy, dz);
        GXInitSpecularDir(&light, dx, dy, dz);
        GXInitLightDistAttn(&light, 0.0f, 0.0f, GX_DA_OFF);
        GXInitLightSpot(&light, 0.0f, GX_SP_OFF);
        GXLoadLightObjImm(&light, id);
    }
};

}  // namespace

// A light shining along d lights a surface facing -d fully, one tilted 60 degrees away
// at cos 60 = 1/2, and one facing away not at all (clamped) or negatively (sign).
TEST_F(GXLighting, DirectionalLightIsNDotL) {
    DirectionalLight(GX_LIGHT0, 0, 0, -1, kWhite);
    struct Case {
        GXDiffuseFn fn;
        f32 n[3];
        f64 factor;
    };
    const f32 s60 = std::sin(3.14159265f / 3), c60 = 0.5f;
    const Case cases[] = {
        {GX_DF_CLAMP, {0, 0, 1}, 1.0},  {GX_DF_CLAMP, {s60, 0, c60}, 0.5}, {GX_DF_CLAMP, {0, -s60, c60}, 0.5},
        {GX_DF_CLAMP, {0, 0, -1}, 0.0}, {GX_DF_SIGN, {0, 0, -1}, 0.0},     {GX_DF_NONE, {1, 0, 0}, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "fn " << c.fn << " n " << c.n[0] << " " << c.n[1] << " " << c.n[2]);
        GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, c.fn, GX_AF_NONE);
        LitQuad(c.n[0], c.n[1], c.n[2]);
        GXColor got = Pixel(8, 8);
        EXPECT_NEAR(got.r, kMat.r * c.factor, 1.0);
        EXPECT_NEAR(got.g, kMat.g * c.factor, 1.0);
        EXPECT_NEAR(got.b, kMat.b * c.factor, 1.0);
    }
    // With the sign function a light from behind subtracts from the ambient colour.
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{128, 128, 128, 128});
    GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_SIGN, GX_AF_NONE);
    LitQuad(s60, 0, -c60);  // N.L = -1/2
    EXPECT_NEAR(Pixel(8, 8).r, kMat.r * (128.0 / 255 - 0.5), 1.0);
}

TEST_F(GXLighting, PointLightComesFromItsPosition) {
    GXLightObj light;
    std::memset(&light, 0, sizeof light);
    GXInitLightColor(&light, kWhite);
    GXInitLightPos(&light, 8, 8, 3.5f);  // 4 units in front of the quad's centre
    GXInitLightDir(&light, 0, 0, -1);
    GXInitLightSpot(&light, 0.0f, GX_SP_OFF);
    GXInitLightAttnK(&light, 1.0f, 0.0f, 0.0f);
    GXLoadLightObjImm(&light, GX_LIGHT3);
    GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT3, GX_DF_CLAMP, GX_AF_NONE);
    LitQuad(0, 0, 1);
    // Each corner is 8 right or left, 8 up or down and 4 below the light: N.L = 4 / 12.
    EXPECT_NEAR(Pixel(8, 8).r, kMat.r * 4.0 / 12.0, 1.0);
    // Distance attenuation through the spot function: 1 / (1 + 0.01 d^2), d^2 = 144.
    GXInitLightAttnK(&light, 1.0f, 0.0f, 0.01f);
    GXLoadLightObjImm(&light, GX_LIGHT3);
    GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT3, GX_DF_CLAMP, GX_AF_SPOT);
    LitQuad(0, 0, 1);
    EXPECT_NEAR(Pixel(8, 8).r, kMat.r * (4.0 / 12.0) / (1.0 + 1.44), 1.0);
}

TEST_F(GXLighting, AmbientAndMaterialFromRegisterOrVertex) {
    const GXColor amb = {128, 64, 255, 255};
    const GXColor vtx = {100, 200, 255, 128};
    GXSetChanAmbColor(GX_COLOR0A0, amb);
    struct Case {
        GXBool enable;
        GXColorSrc ambSrc, matSrc;
        GXColor expected;
    };
    auto mul = [](int a, int b) { return static_cast<u8>(std::lround(a * b / 255.0)); };
    const Case cases[] = {
        {GX_FALSE, GX_SRC_REG, GX_SRC_REG, kMat},
        {GX_FALSE, GX_SRC_REG, GX_SRC_VTX, vtx},
        {GX_TRUE, GX_SRC_REG, GX_SRC_REG, {mul(kMat.r, amb.r), mul(kMat.g, amb.g), mul(kMat.b, amb.b), mul(kMat.a, amb.a)}},
        {GX_TRUE, GX_SRC_REG, GX_SRC_VTX, {mul(vtx.r, amb.r), mul(vtx.g, amb.g), mul(vtx.b, amb.b), mul(vtx.a, amb.a)}},
        {GX_TRUE, GX_SRC_VTX, GX_SRC_REG, {mul(kMat.r, vtx.r), mul(kMat.g, vtx.g), mul(kMat.b, vtx.b), mul(kMat.a, vtx.a)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "enable " << int(c.enable) << " amb " << c.ambSrc << " mat " << c.matSrc);
        GXSetChanCtrl(GX_COLOR0A0, c.enable, c.ambSrc, c.matSrc, 0, GX_DF_CLAMP, GX_AF_NONE);
        LitQuad(0, 0, 1, vtx);
        GXColor got = Pixel(8, 8);
        EXPECT_NEAR(got.r, c.expected.r, 1);
        EXPECT_NEAR(got.g, c.expected.g, 1);
        EXPECT_NEAR(got.b, c.expected.b, 1);
        EXPECT_NEAR(got.a, c.expected.a, 1);
    }
}

TEST_F(GXLighting, LightMaskChoosesTheLights) {
    DirectionalLight(GX_LIGHT1, 0, 0, -1, GXColor{64, 0, 0, 255});
    DirectionalLight(GX_LIGHT6, 0, 0, -1, GXColor{0, 128, 0, 255});
    GXSetChanMatColor(GX_COLOR0A0, kWhite);
    struct Case {
        u32 mask;
        u8 r, g;
    };
    const Case cases[] = {{0, 0, 0}, {GX_LIGHT1, 64, 0}, {GX_LIGHT6, 0, 128}, {GX_LIGHT1 | GX_LIGHT6, 64, 128}, {GX_LIGHT2, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, c.mask, GX_DF_CLAMP, GX_AF_NONE);
        LitQuad(0, 0, 1);
        EXPECT_EQ(Pixel(8, 8).r, c.r);
        EXPECT_EQ(Pixel(8, 8).g, c.g);
    }
}

// Normals have fixed fractions of their own (signed bytes hold 1 as 64, signed shorts as
// 16384): the fraction bits of the format do not change them, for a plain normal or for
// the normal of a normal-binormal-tangent triple.
TEST_F(GXLighting, NormalsOfEveryComponentType) {
    DirectionalLight(GX_LIGHT0, 0, 0, -1, kWhite);
    GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_CLAMP, GX_AF_NONE);
    struct Case {
        GXCompType type;
        u8 frac;
        GXAttr attr;
        void (*write)();
    };
    // Each writes the normal (0, 0.5, ~0.866) - a surface tilted 60 degrees - and, for
    // the triples, a binormal and tangent after it.
    const Case cases[] = {
        {GX_S8, 0, GX_VA_NRM, [] { GXNormal3s8(0, 32, 55); }},
        {GX_S8, 7, GX_VA_NRM, [] { GXNormal3s8(0, 32, 55); }},
        {GX_S8, 7, GX_VA_NBT, [] { GXNormal3s8(0, 32, 55); GXNormal3s8(64, 0, 0); GXNormal3s8(0, 55, -32); }},
        {GX_S16, 0, GX_VA_NRM, [] { GXNormal3s16(0, 8192, 14189); }},
        {GX_S16, 15, GX_VA_NRM, [] { GXNormal3s16(0, 8192, 14189); }},
        {GX_S16, 15, GX_VA_NBT, [] { GXNormal3s16(0, 8192, 14189); GXNormal3s16(16384, 0, 0); GXNormal3s16(0, 14189, -8192); }},
        {GX_F32, 0, GX_VA_NRM, [] { GXNormal3f32(0, 0.5f, 0.8660254f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " frac " << int(c.frac) << " attr " << c.attr);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(c.attr, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT3, c.attr, c.attr == GX_VA_NBT ? GX_NRM_NBT : GX_NRM_XYZ, c.type, c.frac);
        GXBegin(GX_QUADS, GX_VTXFMT3, 4);
        const f32 xy[4][2] = {{0, 0}, {16, 0}, {16, 16}, {0, 16}};
        for (auto& p : xy) {
            GXPosition3f32(p[0], p[1], -0.5f);
            c.write();
        }
        GXEnd();
        EXPECT_NEAR(Pixel(8, 8).r, kMat.r * 0.866, 2.0);
    }
    GXClearVtxDesc();
}

// A sphere lit by a sun shining along +x (the sun stands at -x): its -x side is lit, its
// +x side dark.
TEST_F(GXLighting, LitSphereFacesTheSun) {
    Mtx44 p;
    C_MTXOrtho(p, 1.2f, -1.2f, -1.2f, 1.2f, 0.0f, 10.0f);
    GXSetProjection(p, GX_ORTHOGRAPHIC);
    Mtx view;
    C_MTXTrans(view, 0, 0, -5);
    GXLoadPosMtxImm(view, GX_PNMTX0);
    Mtx ident;
    C_MTXIdentity(ident);
    GXLoadNrmMtxImm(ident, GX_PNMTX0);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    DirectionalLight(GX_LIGHT0, 1, 0, 0, kWhite);
    GXSetChanAmbColor(GX_COLOR0A0, GXColor{20, 20, 20, 255});
    GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_CLAMP, GX_AF_NONE);
    GXSetChanMatColor(GX_COLOR0A0, kWhite);

    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
    const int rings = 12, segments = 24;
    for (int r = 0; r < rings; ++r) {
        GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 2 * (segments + 1));
        for (int s = 0; s <= segments; ++s) {
            for (int k = 0; k < 2; ++k) {
                f32 theta = 3.14159265f * (r + k) / rings;
                f32 phi = 2 * 3.14159265f * s / segments;
                f32 n[3] = {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
                GXPosition3f32(n[0], n[1], n[2]);
                GXNormal3f32(n[0], n[1], n[2]);
            }
        }
        GXEnd();
    }
    // Left of centre (x < 0) faces the sun, right of centre does not.
    EXPECT_GT(Pixel(8, 32).r, 200);
    EXPECT_LT(Pixel(50, 32).r, 30);
    EXPECT_GT(Pixel(8, 32).r, Pixel(22, 32).r);
    EXPECT_GT(Pixel(22, 32).r, Pixel(32, 32).r);
}

class GXTexGen : public GXScene {
protected:
    void SetUp() override {
        GXScene::SetUp();
        // 3 x 3 texture, every texel a different colour: red = 10 (1 + x), green = 10 (1 + y).
        u8 texels[36];
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                u8* p = texels + 4 * (y * 3 + x);
                p[0] = static_cast<u8>(10 * (1 + x));
                p[1] = static_cast<u8>(10 * (1 + y));
                p[2] = 0;
                p[3] = 255;
            }
        m_tex.assign(GXTexLayout::LevelSize(3, 3, GX_TF_RGBA8), 0);
        GXTexEncode::EncodeLevel(texels, 3, 3, GX_TF_RGBA8, m_tex.data());
        GXTexObj obj;
        GXInitTexObj(&obj, m_tex.data(), 3, 3, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
        GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&obj, GX_TEXMAP0);
        PassTexture();
    }
    // (column, row) of the texel the pixel (4, 4) shows.
    std::pair<int, int> Texel() {
        GXColor c = Pixel(4, 4);
        return {c.r / 10 - 1, c.g / 10 - 1};
    }
    std::vector<u8> m_tex;
};

TEST_F(GXTexGen, ScrollingThroughATranslationMatrix) {
    Mtx shift;
    C_MTXTrans(shift, 1.0f / 3, 2.0f / 3, 0);
    GXLoadTexMtxImm(shift, GX_TEXMTX0, GX_MTX2x4);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_TEXMTX0, GX_FALSE, GX_PTIDENTITY);
    // Coordinates (1/6, 1/6) - the centre of texel (0, 0) - move to texel (1, 2).
    Rect(0, 0, 8, 8, -0.5f, kWhite, true, 1.0f / 6, 1.0f / 6, 1.0f / 6, 1.0f / 6);
    EXPECT_EQ(Texel(), std::make_pair(1, 2));
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    Rect(0, 0, 8, 8, -0.5f, kWhite, true, 1.0f / 6, 1.0f / 6, 1.0f / 6, 1.0f / 6);
    EXPECT_EQ(Texel(), std::make_pair(0, 0));
}

// The sphere map: coordinates from the normal through a 3 x 4 matrix, normalised, then
// the post-transform (0.5 nx + 0.5, -0.5 ny + 0.5, 1).
TEST_F(GXTexGen, SphereMapOfAxisNormals) {
    Mtx ident, scale, trans, post;
    C_MTXIdentity(ident);
    GXLoadTexMtxImm(ident, GX_TEXMTX0, GX_MTX3x4);
    C_MTXScale(scale, 0.5f, -0.5f, 0.0f);
    C_MTXTrans(trans, 0.5f, 0.5f, 1.0f);
    C_MTXConcat(trans, scale, post);
    GXLoadTexMtxImm(post, GX_PTTEXMTX0, GX_MTX3x4);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX3x4, GX_TG_NRM, GX_TEXMTX0, GX_TRUE, GX_PTTEXMTX0);
    struct Case {
        f32 n[3];
        std::pair<int, int> texel;
    };
    const Case cases[] = {
        {{1, 0, 0}, {2, 1}}, {{-1, 0, 0}, {0, 1}}, {{0, 1, 0}, {1, 0}}, {{0, -1, 0}, {1, 2}}, {{0, 0, 2}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.n[0] << " " << c.n[1] << " " << c.n[2]);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_NRM, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        const f32 xy[4][2] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
        for (auto& p : xy) {
            GXPosition3f32(p[0], p[1], -0.5f);
            GXNormal3f32(c.n[0], c.n[1], c.n[2]);
        }
        GXEnd();
        EXPECT_EQ(Texel(), c.texel);
    }
}

// Changing only the generation (here to a projective one with q = 1/2) takes effect at the
// next draw.
TEST_F(GXTexGen, ChangingOnlyTheGenerationTakesEffect) {
    Rect(0, 0, 8, 8, -0.5f, kWhite, true, 1.0f / 6, 1.0f / 6, 1.0f / 6, 1.0f / 6);
    EXPECT_EQ(Texel(), std::make_pair(0, 0));
    Mtx halfQ;
    C_MTXIdentity(halfQ);
    halfQ[2][2] = 0.5f;  // q = 0.5 x the source's third component (1)
    GXLoadTexMtxImm(halfQ, GX_TEXMTX1, GX_MTX3x4);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX3x4, GX_TG_TEX0, GX_TEXMTX1, GX_FALSE, GX_PTIDENTITY);
    Rect(0, 0, 8, 8, -0.5f, kWhite, true, 1.0f / 6, 1.0f / 6, 1.0f / 6, 1.0f / 6);
    EXPECT_EQ(Texel(), std::make_pair(1, 1));  // s / q = 1/3: texel 1
}

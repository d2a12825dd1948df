// A small lockstep drawing set-up for the graphics image tests: a 64 x 64 region of the
// frame buffer, a pixel-space orthographic camera, vertex colours passed straight through.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

#include "Platform/GX/GX.h"
#include "Platform/GX/GXHost.h"
#include "tests/Support/SettingsScope.h"

// Found by argument lookup: GXColor lives in the global namespace.
inline bool operator==(const GXColor& a, const GXColor& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

inline bool operator!=(const GXColor& a, const GXColor& b) { return !(a == b); }

inline std::ostream& operator<<(std::ostream& os, const GXColor& c) {
    return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

namespace GXTest {

constexpr u32 kSize = 64;

struct V {
    f32 x, y, z;
    GXColor c;
    f32 s = 0.0f, t = 0.0f;
};

class GXScene : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings->clock = Host::ClockMode::Lockstep;
        GXInit(nullptr, 0);
        GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
        GXSetViewport(0, 0, kSize, kSize, 0, 1);
        GXSetScissor(0, 0, kSize, kSize);
        SetPixelCamera();
        GXSetCullMode(GX_CULL_NONE);
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
        PassVertexColor();
        Fill(GXColor{0, 0, 0, 0}, 0xFFFFFF);
    }

    // Orthographic camera over the region: (x, y) in pixels, y down; z from 0 (depth 0)
    // to -1 (depth 1).
    void SetPixelCamera(f32 w = kSize, f32 h = kSize) {
        Mtx44 p;
        C_MTXOrtho(p, 0, h, 0, w, 0, 1);
        GXSetProjection(p, GX_ORTHOGRAPHIC);
        Mtx m;
        C_MTXIdentity(m);
        GXLoadPosMtxImm(m, GX_PNMTX0);
        GXLoadNrmMtxImm(m, GX_PNMTX0);
        GXSetCurrentMtx(GX_PNMTX0);
    }

    // One stage giving the vertex colour, no texture.
    void PassVertexColor() {
        GXSetNumChans(1);
        GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
        GXSetNumTexGens(0);
        GXSetNumTevStages(1);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    }

    // One stage giving the texture of map 0 through coordinates 0, straight from the vertex.
    void PassTexture() {
        GXSetNumChans(1);
        GXSetNumTexGens(1);
        GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
        GXSetNumTevStages(1);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
        GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    }

    // Colour and depth of the whole region.
    void Fill(GXColor c, u32 z) {
        for (u16 y = 0; y < kSize; ++y)
            for (u16 x = 0; x < kSize; ++x) {
                GXPokeARGB(x, y, (u32(c.a) << 24) | (u32(c.r) << 16) | (u32(c.g) << 8) | c.b);
                GXPokeZ(x, y, z);
            }
    }

    // Vertices of position (f32 x3), colour (RGBA8) and optionally texture coordinates.
    void Describe(bool withTex) {
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        if (withTex) {
            GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
            GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
        }
    }

    void Draw(GXPrimitive prim, const std::vector<V>& vs, bool withTex = false) {
        Describe(withTex);
        GXBegin(prim, GX_VTXFMT0, static_cast<u16>(vs.size()));
        for (const V& v : vs) {
            GXPosition3f32(v.x, v.y, v.z);
            GXColor4u8(v.c.r, v.c.g, v.c.b, v.c.a);
            if (withTex) GXTexCoord2f32(v.s, v.t);
        }
        GXEnd();
    }

    // Axis-aligned rectangle [x0, x1) x [y0, y1) at depth z (eye z), one colour; texture
    // coordinates run from (s0, t0) at the top left to (s1, t1) at the bottom right.
    void Rect(f32 x0, f32 y0, f32 x1, f32 y1, f32 z, GXColor c, bool withTex = false, f32 s0 = 0, f32 t0 = 0,
              f32 s1 = 1, f32 t1 = 1) {
        Draw(GX_QUADS,
             {{x0, y0, z, c, s0, t0}, {x1, y0, z, c, s1, t0}, {x1, y1, z, c, s1, t1}, {x0, y1, z, c, s0, t1}},
             withTex);
    }

    static GXColor Pixel(u32 x, u32 y) { return GXHost::ReadColor(x, y); }
    static u32 Depth(u32 x, u32 y) { return GXHost::ReadDepth(x, y); }

    // Pixels of the region whose colour equals c.
    static u32 Count(GXColor c) {
        u32 n = 0;
        for (u32 y = 0; y < kSize; ++y)
            for (u32 x = 0; x < kSize; ++x)
                if (Pixel(x, y) == c) ++n;
        return n;
    }

    TestSupport::SettingsScope m_settings;
};

constexpr GXColor kRed = {255, 0, 0, 255};
constexpr GXColor kGreen = {0, 255, 0, 255};
constexpr GXColor kBlue = {0, 0, 255, 255};
constexpr GXColor kWhite = {255, 255, 255, 255};
constexpr GXColor kClear = {0, 0, 0, 0};

}  // namespace GXTest

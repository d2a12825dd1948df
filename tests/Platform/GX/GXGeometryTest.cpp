// Vertices, matrices, clipping, the fill rule, culling, scissor and viewport.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tests/Platform/GX/GXTestScene.h"

using namespace GXTest;

namespace {

class GXGeometry : public GXScene {
protected:
    // Whether exactly the pixels of [x0, x1) x [y0, y1) have colour c.
    ::testing::AssertionResult CoversExactly(u32 x0, u32 y0, u32 x1, u32 y1, GXColor c) {
        for (u32 y = 0; y < kSize; ++y)
            for (u32 x = 0; x < kSize; ++x) {
                bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
                if ((Pixel(x, y) == c) != inside)
                    return ::testing::AssertionFailure()
                           << "pixel (" << x << ", " << y << ") is " << Pixel(x, y) << (inside ? ", inside" : ", outside");
            }
        return ::testing::AssertionSuccess();
    }
};

// One way of storing the position (8, 8)-(24, 24) in the vertex stream or an array.
struct PositionCase {
    const char* name;
    GXCompType type;
    u8 frac;
    GXAttrType mode;  // direct or an index
    f32 scale;        // stored value = pixel coordinate x scale
};

void PutComponent(std::vector<u8>& out, GXCompType type, f32 value) {
    switch (type) {
    case GX_U8: out.push_back(static_cast<u8>(value)); break;
    case GX_S8: out.push_back(static_cast<u8>(static_cast<s8>(value))); break;
    case GX_U16: { u16 v = static_cast<u16>(value); out.insert(out.end(), reinterpret_cast<u8*>(&v), reinterpret_cast<u8*>(&v) + 2); break; }
    case GX_S16: { s16 v = static_cast<s16>(value); out.insert(out.end(), reinterpret_cast<u8*>(&v), reinterpret_cast<u8*>(&v) + 2); break; }
    default: out.insert(out.end(), reinterpret_cast<u8*>(&value), reinterpret_cast<u8*>(&value) + 4); break;
    }
}

}  // namespace

TEST_F(GXGeometry, PositionOfEveryComponentTypeDirectAndIndexed) {
    const PositionCase cases[] = {
        {"u8", GX_U8, 0, GX_DIRECT, 1.0f},        {"s8 frac 2", GX_S8, 2, GX_DIRECT, 4.0f},
        {"u16 frac 4", GX_U16, 4, GX_DIRECT, 16.0f}, {"s16 frac 8", GX_S16, 8, GX_DIRECT, 256.0f},
        {"f32", GX_F32, 0, GX_DIRECT, 1.0f},      {"u8 index8", GX_U8, 0, GX_INDEX8, 1.0f},
        {"s16 index16", GX_S16, 3, GX_INDEX16, 8.0f}, {"f32 index16", GX_F32, 0, GX_INDEX16, 1.0f},
    };
    const f32 corners[4][2] = {{8, 8}, {24, 8}, {24, 24}, {8, 24}};
    for (const PositionCase& pc : cases) {
        SCOPED_TRACE(pc.name);
        Fill(kClear, 0xFFFFFF);
        // Array of 4 positions with a stride of 12 bytes (padding after each).
        std::vector<u8> array;
        for (auto& c : corners) {
            size_t start = array.size();
            PutComponent(array, pc.type, c[0] * pc.scale);
            PutComponent(array, pc.type, c[1] * pc.scale);
            PutComponent(array, pc.type, -0.5f * (pc.type == GX_F32 ? 1.0f : 0.0f));
            array.resize(start + 12, 0);
        }
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, pc.mode);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, pc.type, pc.frac);
        GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        GXSetArray(GX_VA_POS, array.data(), 12);
        GXBegin(GX_QUADS, GX_VTXFMT1, 4);
        for (u16 i = 0; i < 4; ++i) {
            if (pc.mode == GX_INDEX8) GXPosition1x8(static_cast<u8>(i));
            else if (pc.mode == GX_INDEX16) GXPosition1x16(i);
            else {
                f32 x = corners[i][0] * pc.scale, y = corners[i][1] * pc.scale;
                switch (pc.type) {
                case GX_U8: GXPosition3u8(static_cast<u8>(x), static_cast<u8>(y), 0); break;
                case GX_S8: GXPosition3s8(static_cast<s8>(x), static_cast<s8>(y), 0); break;
                case GX_U16: GXPosition3u16(static_cast<u16>(x), static_cast<u16>(y), 0); break;
                case GX_S16: GXPosition3s16(static_cast<s16>(x), static_cast<s16>(y), 0); break;
                default: GXPosition3f32(x, y, -0.5f); break;
                }
            }
            GXColor4u8(255, 0, 0, 255);
        }
        GXEnd();
        EXPECT_TRUE(CoversExactly(8, 8, 24, 24, kRed));
    }
}

TEST_F(GXGeometry, ColourOfEveryVertexColourFormat) {
    struct Case {
        const char* name;
        GXCompType type;
        std::vector<u8> bytes;
        GXColor expected;
    };
    u16 rgb565 = (31 << 11) | (0 << 5) | 16;      // 255, 0, 132
    u16 rgba4 = (0xF << 12) | (0x8 << 8) | (0x0 << 4) | 0x4;  // 255, 136, 0, 68
    const Case cases[] = {
        {"RGB565", GX_RGB565, {static_cast<u8>(rgb565), static_cast<u8>(rgb565 >> 8)}, {255, 0, 132, 255}},
        {"RGB8", GX_RGB8, {10, 20, 30}, {10, 20, 30, 255}},
        {"RGBX8", GX_RGBX8, {40, 50, 60, 0}, {40, 50, 60, 255}},
        {"RGBA4", GX_RGBA4, {static_cast<u8>(rgba4), static_cast<u8>(rgba4 >> 8)}, {255, 136, 0, 68}},
        // 6-bit channels 63, 0, 32, 16 packed high bit first
        {"RGBA6", GX_RGBA6, {0xFC, 0x08, 0x10}, {255, 0, 130, 65}},
        {"RGBA8", GX_RGBA8, {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(kClear, 0xFFFFFF);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_INDEX16);
        GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_POS, GX_POS_XY, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT2, GX_VA_CLR0, GX_CLR_RGBA, c.type, 0);
        GXSetArray(GX_VA_CLR0, c.bytes.data(), 0);
        GXBegin(GX_QUADS, GX_VTXFMT2, 4);
        const f32 xy[4][2] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
        for (auto& p : xy) {
            GXPosition2f32(p[0], p[1]);
            GXColor1x16(0);
        }
        GXEnd();
        EXPECT_EQ(Pixel(4, 4), c.expected);
    }
}

TEST_F(GXGeometry, PositionMatrixFromCurrentSlotOrFromTheVertex) {
    Mtx shift;
    C_MTXTrans(shift, 10, 5, 0);
    GXLoadPosMtxImm(shift, GX_PNMTX2);
    GXSetCurrentMtx(GX_PNMTX2);
    Rect(0, 0, 4, 4, -0.5f, kRed);
    EXPECT_TRUE(CoversExactly(10, 5, 14, 9, kRed));

    // A matrix index in the vertex overrides the current matrix.
    Fill(kClear, 0xFFFFFF);
    Mtx other;
    C_MTXTrans(other, 30, 40, 0);
    GXLoadPosMtxImm(other, GX_PNMTX5);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_PNMTXIDX, GX_DIRECT);
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    const f32 xy[4][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    for (auto& p : xy) {
        GXMatrixIndex1x8(GX_PNMTX5);
        GXPosition3f32(p[0], p[1], -0.5f);
        GXColor4u8(0, 255, 0, 255);
    }
    GXEnd();
    EXPECT_TRUE(CoversExactly(30, 40, 34, 44, kGreen));
}

TEST_F(GXGeometry, PrimitivesCoverTheirArea) {
    struct Case {
        const char* name;
        GXPrimitive prim;
        std::vector<V> vs;
    };
    // Each draws the square [4, 20) x [4, 20).
    const Case cases[] = {
        {"triangles", GX_TRIANGLES,
         {{4, 4, -0.5f, kRed}, {20, 4, -0.5f, kRed}, {20, 20, -0.5f, kRed},
          {4, 4, -0.5f, kRed}, {20, 20, -0.5f, kRed}, {4, 20, -0.5f, kRed}}},
        {"strip", GX_TRIANGLESTRIP, {{4, 4, -0.5f, kRed}, {20, 4, -0.5f, kRed}, {4, 20, -0.5f, kRed}, {20, 20, -0.5f, kRed}}},
        {"fan", GX_TRIANGLEFAN, {{4, 4, -0.5f, kRed}, {20, 4, -0.5f, kRed}, {20, 20, -0.5f, kRed}, {4, 20, -0.5f, kRed}}},
        {"quads", GX_QUADS, {{4, 4, -0.5f, kRed}, {20, 4, -0.5f, kRed}, {20, 20, -0.5f, kRed}, {4, 20, -0.5f, kRed}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(kClear, 0xFFFFFF);
        Draw(c.prim, c.vs);
        EXPECT_TRUE(CoversExactly(4, 4, 20, 20, kRed));
    }
}

TEST_F(GXGeometry, UnknownPrimitiveDrawsNothingAndKeepsTheStreamInStep) {
    Draw(0xFF, {{4, 4, -0.5f, kRed}, {20, 4, -0.5f, kRed}, {20, 20, -0.5f, kRed}});
    EXPECT_EQ(Count(kRed), 0u);
    Rect(0, 0, 2, 2, -0.5f, kGreen);
    EXPECT_EQ(Count(kGreen), 4u);
}

TEST_F(GXGeometry, LinesAndPointsAreOnePixelWide) {
    Draw(GX_LINES, {{2.0f, 10.5f, -0.5f, kRed}, {12.0f, 10.5f, -0.5f, kRed}});
    EXPECT_EQ(Count(kRed), 10u);
    for (u32 x = 2; x < 12; ++x) EXPECT_EQ(Pixel(x, 10), kRed);
    Draw(GX_POINTS, {{30.5f, 30.5f, -0.5f, kGreen}});
    EXPECT_EQ(Count(kGreen), 1u);
    EXPECT_EQ(Pixel(30, 30), kGreen);
}

// Two triangles sharing an edge neither overlap nor leave a gap: drawn with additive
// blending, every pixel of the pair gets exactly one contribution.
TEST_F(GXGeometry, SharedEdgesFollowTheTopLeftRule) {
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY);
    const GXColor add = {0, 100, 0, 255};
    struct Quad {
        f32 p[4][2];
    };
    const Quad quads[] = {
        {{{3, 3}, {29, 3}, {29, 29}, {3, 29}}},                    // axis aligned, diagonal shared
        {{{2.3f, 5.7f}, {27.1f, 1.2f}, {30.9f, 26.4f}, {6.2f, 31.8f}}},  // rotated, fractional
        {{{10.5f, 2.5f}, {20.5f, 12.5f}, {10.5f, 22.5f}, {0.5f, 12.5f}}},  // diamond on pixel centres
    };
    for (const Quad& q : quads) {
        Fill(kClear, 0xFFFFFF);
        // Two fans over the same quad, split along both diagonals, drawn as four triangles
        // around the centre so that every kind of shared edge appears.
        f32 cx = (q.p[0][0] + q.p[1][0] + q.p[2][0] + q.p[3][0]) / 4;
        f32 cy = (q.p[0][1] + q.p[1][1] + q.p[2][1] + q.p[3][1]) / 4;
        std::vector<V> tris;
        for (int i = 0; i < 4; ++i) {
            int j = (i + 1) % 4;
            tris.push_back({cx, cy, -0.5f, add});
            tris.push_back({q.p[i][0], q.p[i][1], -0.5f, add});
            tris.push_back({q.p[j][0], q.p[j][1], -0.5f, add});
        }
        Draw(GX_TRIANGLES, tris);
        for (u32 y = 0; y < kSize; ++y)
            for (u32 x = 0; x < kSize; ++x) {
                u8 g = Pixel(x, y).g;
                // Signed distance of the pixel centre to the quad's outline (positive inside).
                f32 px = x + 0.5f, py = y + 0.5f, inside = 1e9f;
                for (int i = 0; i < 4; ++i) {
                    int j = (i + 1) % 4;
                    f32 ex = q.p[j][0] - q.p[i][0], ey = q.p[j][1] - q.p[i][1];
                    f32 d = (ex * (py - q.p[i][1]) - ey * (px - q.p[i][0])) / std::sqrt(ex * ex + ey * ey);
                    inside = std::min(inside, d);
                }
                if (inside > 0.01f) EXPECT_EQ(g, 100) << "gap or overlap at (" << x << ", " << y << ")";
                else if (inside < -0.01f) EXPECT_EQ(g, 0) << "outside pixel drawn at (" << x << ", " << y << ")";
                else EXPECT_TRUE(g == 0 || g == 100) << "overlap at (" << x << ", " << y << ")";
            }
    }
}

// Triangles of every size and shape, most of them small (their pixels fit one batch, as
// in a mesh) and some larger, thin or with an edge along a row, of either winding, on the
// 1/16 pixel grid: each covers exactly the pixels whose centres its edges admit, the top
// and left edges' own included.
TEST_F(GXGeometry, TrianglesCoverThePixelCentresTheirEdgesAdmit) {
    std::mt19937 rng(105);
    std::uniform_int_distribution<int> grid(-16 * 4, 16 * (kSize + 4));  // 1/16 pixel, a little past the region
    for (int t = 0; t < 1500; ++t) {
        const int spread = t % 10 < 7 ? 16 * 8 : (t % 10 < 9 ? 16 * 24 : 16 * 70);
        std::uniform_int_distribution<int> near(-spread, spread);
        s64 X[3], Y[3];
        X[0] = grid(rng);
        Y[0] = grid(rng);
        for (int i = 1; i < 3; ++i) {
            X[i] = X[0] + near(rng);
            Y[i] = Y[0] + near(rng);
        }
        if (t % 7 == 0) Y[2] = Y[t % 2];  // an edge along a row
        std::vector<V> tri;
        for (int i = 0; i < 3; ++i) tri.push_back({X[i] / 16.0f, Y[i] / 16.0f, -0.5f, kRed});
        SCOPED_TRACE(::testing::Message() << "triangle " << t << ": (" << tri[0].x << ", " << tri[0].y << ") ("
                                          << tri[1].x << ", " << tri[1].y << ") (" << tri[2].x << ", " << tri[2].y << ")");
        Draw(GX_TRIANGLES, tri);

        // Clockwise on screen (positive area), as the rasterizer walks it.
        const s64 area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
        if (area < 0) {
            std::swap(X[1], X[2]);
            std::swap(Y[1], Y[2]);
        }
        u32 wrong = 0;
        for (u32 y = 0; y < kSize; ++y)
            for (u32 x = 0; x < kSize; ++x) {
                bool inside = area != 0;
                for (int e = 0; e < 3 && inside; ++e) {
                    const int a = e, b = (e + 1) % 3;
                    const s64 dx = X[b] - X[a], dy = Y[b] - Y[a];
                    const s64 edge = -dy * (16 * s64(x) + 8 - X[a]) + dx * (16 * s64(y) + 8 - Y[a]);
                    const bool topLeft = dy < 0 || (dy == 0 && dx > 0);
                    inside = edge >= (topLeft ? 0 : 1);
                }
                if ((Pixel(x, y) == kRed) != inside && wrong++ < 3)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") " << (inside ? "left out" : "drawn");
                if (Pixel(x, y) == kRed) GXPokeARGB(static_cast<u16>(x), static_cast<u16>(y), 0);
            }
        if (wrong) return;
    }
}

TEST_F(GXGeometry, CullModesAgainstBothWindings) {
    // Clockwise on screen (y down) is the front face.
    const std::vector<V> clockwise = {{4, 4, -0.5f, kRed}, {20, 4, -0.5f, kRed}, {4, 20, -0.5f, kRed}};
    const std::vector<V> counter = {{4, 4, -0.5f, kRed}, {4, 20, -0.5f, kRed}, {20, 4, -0.5f, kRed}};
    struct Case {
        GXCullMode mode;
        bool drawsFront, drawsBack;
    };
    const Case cases[] = {
        {GX_CULL_NONE, true, true}, {GX_CULL_FRONT, false, true}, {GX_CULL_BACK, true, false}, {GX_CULL_ALL, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        GXSetCullMode(c.mode);
        Fill(kClear, 0xFFFFFF);
        Draw(GX_TRIANGLES, clockwise);
        EXPECT_EQ(Pixel(6, 6) == kRed, c.drawsFront);
        Fill(kClear, 0xFFFFFF);
        Draw(GX_TRIANGLES, counter);
        EXPECT_EQ(Pixel(6, 6) == kRed, c.drawsBack);
    }
}

TEST_F(GXGeometry, StripTrianglesKeepOneWinding) {
    GXSetCullMode(GX_CULL_BACK);
    // The first strip triangle is clockwise; every later one must count as clockwise too.
    Draw(GX_TRIANGLESTRIP,
         {{4, 4, -0.5f, kRed}, {12, 4, -0.5f, kRed}, {4, 12, -0.5f, kRed}, {12, 12, -0.5f, kRed}, {4, 20, -0.5f, kRed}, {12, 20, -0.5f, kRed}});
    EXPECT_TRUE(CoversExactly(4, 4, 12, 20, kRed));
}

TEST_F(GXGeometry, ViewportOffsetAndScissor) {
    // A quad over the whole normalised square fills exactly the viewport.
    GXSetViewport(16, 8, 32, 24, 0, 1);
    Mtx44 p;
    C_MTXOrtho(p, 1, -1, -1, 1, 0, 1);
    GXSetProjection(p, GX_ORTHOGRAPHIC);
    Rect(-1, 1, 1, -1, -0.5f, kRed);
    EXPECT_TRUE(CoversExactly(16, 8, 48, 32, kRed));

    Fill(kClear, 0xFFFFFF);
    GXSetScissor(20, 10, 5, 3);
    Rect(-1, 1, 1, -1, -0.5f, kRed);
    EXPECT_TRUE(CoversExactly(20, 10, 25, 13, kRed));
}

TEST_F(GXGeometry, ViewportYPlusOneIsTheTopRow) {
    Mtx44 p;
    C_MTXOrtho(p, 1, -1, -1, 1, 0, 1);
    GXSetProjection(p, GX_ORTHOGRAPHIC);
    Rect(-1, 1, 1, 0.75f, -0.5f, kRed);  // the upper eighth of the square
    EXPECT_TRUE(CoversExactly(0, 0, 64, 8, kRed));
}

// Perspective camera looking down -z with near 1 and far 10.
class GXClipping : public GXGeometry {
protected:
    void SetUp() override {
        GXGeometry::SetUp();
        Mtx44 p;
        C_MTXFrustum(p, 1, -1, -1, 1, 1, 10);
        GXSetProjection(p, GX_PERSPECTIVE);
        GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    }
};

TEST_F(GXClipping, NearAndFarPlanesCutTriangles) {
    // A wall along x from z = -0.5 (before the near plane) to z = -20 (beyond the far one),
    // seen from the side at y in [-0.5, 0.5]: only its part between the planes is drawn.
    Draw(GX_QUADS, {{0.2f, 0.5f, -0.5f, kRed}, {0.2f, 0.5f, -20, kRed}, {0.2f, -0.5f, -20, kRed}, {0.2f, -0.5f, -0.5f, kRed}});
    // Depth runs from 0 (near) to 1 (far): every drawn pixel has a depth inside.
    u32 drawn = 0;
    for (u32 y = 0; y < kSize; ++y)
        for (u32 x = 0; x < kSize; ++x)
            if (Pixel(x, y) == kRed) {
                ++drawn;
                EXPECT_LE(Depth(x, y), 0xFFFFFFu);
            }
    EXPECT_GT(drawn, 0u);
    // The near cut leaves x = 0.2 / 1 (at z = -1): column 32 + 0.2 * 32 = 38 and beyond
    // are empty; the far cut stops at x = 0.2 / 10: column 32 + 0.64, so column 32 is empty.
    for (u32 y = 0; y < kSize; ++y) {
        EXPECT_FALSE(Pixel(39, y) == kRed);
        EXPECT_FALSE(Pixel(31, y) == kRed);
    }
    EXPECT_TRUE(Pixel(35, 32) == kRed);
}

TEST_F(GXClipping, DepthIsOnePlusZOverW) {
    struct Case {
        f32 z;
        f64 depth;
    };
    // With near 1, far 10: depth = 1 + z/w = 1 - (10 / 9)(1 - 1/(-z))... evaluated exactly:
    // z/w = (-n/(f-n) * z - f n/(f-n)) / -z.
    const Case cases[] = {{-1.0f, 0.0}, {-10.0f, 1.0}, {-2.0f, 1.0 + (-(1.0 / 9) * -2 - 10.0 / 9) / 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        Fill(kClear, 0xFFFFFF);
        f32 half = 0.4f * -c.z;
        Rect(-half, half, half, -half, c.z, kRed);
        u32 expected = static_cast<u32>(std::lround(c.depth * 16777215.0));
        EXPECT_NEAR(static_cast<f64>(Depth(32, 32)), expected, 2.0);
    }
}

// The menu's 2D camera: orthographic, near 0 and far 1, with the view turning world +z
// into the screen. World z 0.99 must come out nearer than z 0, and z 0 (exactly the far
// boundary) must still draw.
TEST_F(GXGeometry, MenuCameraPlacesNearerObjectsFirstAndDrawsTheFarBoundary) {
    Mtx44 p;
    std::memset(p, 0, sizeof p);
    p[0][0] = 2.0f / 64; p[0][3] = -1.0f;
    p[1][1] = -2.0f / 64; p[1][3] = 1.0f;
    p[2][2] = 1.0f; p[2][3] = 0.0f;  // 1/(f - n), n/(n - f) with n = 0, f = 1
    p[3][3] = 1.0f;
    GXSetProjection(p, GX_ORTHOGRAPHIC);
    Mtx view;
    C_MTXScale(view, 1, 1, -1);
    GXLoadPosMtxImm(view, GX_PNMTX0);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);

    Rect(0, 0, 8, 8, 0.0f, kRed);  // on the far boundary
    EXPECT_EQ(Pixel(4, 4), kRed);
    EXPECT_EQ(Depth(4, 4), 0xFFFFFFu);
    Rect(0, 0, 8, 8, 0.99f, kGreen);
    EXPECT_EQ(Pixel(4, 4), kGreen);
    Rect(0, 0, 8, 8, 0.0f, kBlue);  // behind the 0.99 quad now
    EXPECT_EQ(Pixel(4, 4), kGreen);

    // Slightly beyond the far boundary is clipped.
    Rect(16, 0, 24, 8, -0.01f, kRed);
    EXPECT_FALSE(Pixel(20, 4) == kRed);
}

TEST_F(GXGeometry, OrthoProjectionMapsNearToZeroAndFarToOne) {
    // The pixel camera: C_MTXOrtho with near 0 and far 1.
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    Rect(0, 0, 4, 4, 0.0f, kRed);  // z = -near
    EXPECT_EQ(Depth(1, 1), 0u);
    Rect(0, 0, 4, 4, -1.0f, kRed);  // z = -far
    EXPECT_EQ(Depth(1, 1), 0xFFFFFFu);
    Rect(0, 0, 4, 4, -0.25f, kRed);
    EXPECT_NEAR(static_cast<f64>(Depth(1, 1)), 0.25 * 16777215.0, 1.0);
}

TEST_F(GXGeometry, BlitStyleOrthoPutsZMinusOneOnTheNearPlane) {
    // The device's blits: C_MTXOrtho(0, H, 0, W, 1, 1000) with vertices at z = -1.
    Mtx44 p;
    C_MTXOrtho(p, 0, kSize, 0, kSize, 1.0f, 1000.0f);
    GXSetProjection(p, GX_ORTHOGRAPHIC);
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    Rect(0, 0, 64, 64, -1.0f, kRed);
    EXPECT_EQ(Count(kRed), kSize * kSize);
    EXPECT_EQ(Depth(10, 10), 0u);
}

TEST_F(GXGeometry, ZScaleAndOffsetMoveTheDepthWritten) {
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    GXSetZScaleOffset(0.5f, 0.25f);
    Rect(0, 0, 4, 4, -0.5f, kRed);  // viewport depth 0.5 -> 0.5 * 0.5 + 0.25
    EXPECT_NEAR(static_cast<f64>(Depth(1, 1)), 0.5 * 16777215.0, 1.0);
    GXSetViewport(0, 0, kSize, kSize, 0.5f, 1.0f);
    GXSetZScaleOffset(1.0f, 0.0f);
    Rect(0, 0, 4, 4, -0.5f, kRed);  // 0.5 + 0.5 * 0.5
    EXPECT_NEAR(static_cast<f64>(Depth(1, 1)), 0.75 * 16777215.0, 1.0);
}

TEST_F(GXGeometry, ClipModeOffDrawsBeyondTheFarPlane) {
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    Rect(0, 0, 4, 4, -1.5f, kRed);  // beyond far
    EXPECT_EQ(Count(kRed), 0u);
    GXSetClipMode(GX_CLIP_DISABLE);
    Rect(0, 0, 4, 4, -1.5f, kRed);
    EXPECT_EQ(Count(kRed), 16u);
    EXPECT_EQ(Depth(1, 1), 0xFFFFFFu);  // clamped
}

// Broken inputs neither crash nor draw garbage: a matrix of NaNs drops its primitives, a
// huge viewport and huge coordinates stay within the rasterizer's ranges.
TEST_F(GXGeometry, NonFiniteAndHugeInputsAreContained) {
    Mtx broken;
    for (auto& row : broken)
        for (f32& v : row) v = std::nanf("");
    GXLoadPosMtxImm(broken, GX_PNMTX1);
    GXSetCurrentMtx(GX_PNMTX1);
    Rect(0, 0, 8, 8, -0.5f, kRed);
    Draw(GX_LINES, {{0, 0, -0.5f, kRed}, {8, 8, -0.5f, kRed}});
    Draw(GX_POINTS, {{4, 4, -0.5f, kRed}});
    EXPECT_EQ(Count(kRed), 0u);

    GXSetCurrentMtx(GX_PNMTX0);
    GXSetViewport(-1.0e9f, -1.0e9f, 2.0e9f, 2.0e9f, 0, 1);
    Rect(0, 0, 64, 64, -0.5f, kGreen);
    Rect(-1.0e30f, -1.0e30f, 1.0e30f, 1.0e30f, -0.5f, kBlue);
    GXSetViewport(0, 0, kSize, kSize, 0, 1);
    Rect(0, 0, 2, 2, -0.5f, kRed);
    EXPECT_EQ(Pixel(0, 0), kRed);
}

// A mesh whose vertices each belong to several triangles, some beyond the near and far
// planes, drawn as one indexed primitive and again one primitive per triangle, adding up
// (so that every triangle shows): the rasterizer's reuse of a primitive's projected
// vertices changes no pixel, also where two vertices of a triangle share its slot.
TEST_F(GXClipping, SharedVerticesDrawAsUnsharedOnes) {
    std::mt19937 rng(75);
    std::uniform_real_distribution<f32> xy(-1.2f, 1.2f), z(-12.0f, -0.8f);
    constexpr u16 kVertices = 300;
    std::vector<f32> positions;
    std::vector<u8> colours;
    for (u16 v = 0; v < kVertices; ++v) {
        const f32 depth = v < 2 ? -3.0f : z(rng);  // the hubs inside every plane
        positions.insert(positions.end(), {xy(rng) * -depth, xy(rng) * -depth, depth});
        for (int c = 0; c < 4; ++c) colours.push_back(static_cast<u8>(rng() % 3));
    }
    // Each triangle has one of two hub vertices, which stay projected while fresh vertices
    // move the serials on: now and then a fresh vertex lands in a hub's slot.
    std::vector<u16> indices;
    for (int t = 0; t < 250; ++t) {
        indices.push_back(static_cast<u16>(t % 2));
        indices.push_back(static_cast<u16>(2 + rng() % (kVertices - 2)));
        indices.push_back(static_cast<u16>(2 + rng() % (kVertices - 2)));
    }
    GXSetCullMode(GX_CULL_NONE);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
    GXSetVtxDesc(GX_VA_CLR0, GX_INDEX16);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetArray(GX_VA_POS, positions.data(), 12);
    GXSetArray(GX_VA_CLR0, colours.data(), 4);
    auto draw = [&](size_t first, size_t count) {
        GXBegin(GX_TRIANGLES, GX_VTXFMT1, static_cast<u16>(count));
        for (size_t k = first; k < first + count; ++k) {
            GXPosition1x16(indices[k]);
            GXColor1x16(indices[k]);
        }
        GXEnd();
    };
    std::vector<GXColor> pictures[2];
    for (int shared = 0; shared < 2; ++shared) {
        Fill(kClear, 0xFFFFFF);
        if (shared) draw(0, indices.size());
        else
            for (size_t k = 0; k < indices.size(); k += 3) draw(k, 3);
        for (u32 y = 0; y < kSize; ++y)
            for (u32 x = 0; x < kSize; ++x) pictures[shared].push_back(Pixel(x, y));
    }
    EXPECT_TRUE(pictures[0] == pictures[1]);
    EXPECT_LT(std::count(pictures[1].begin(), pictures[1].end(), kClear), static_cast<long>(kSize * kSize) / 4);
}

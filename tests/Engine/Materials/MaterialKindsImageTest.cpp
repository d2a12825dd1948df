// Image tests of the generic, generic-lighting, sphere-environment, dual-pass and
// particle materials on the lockstep clock: one small quad per material and technique,
// drawn through the material protocol and the indexed draw, its pixels read back from
// the frame and compared with the pixels computed here from the texels, the colours and
// the graphics processor's arithmetic. The scrolling texture is drawn at several engine
// times.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Camera/CCamera.h"
#include "Engine/Scene/CDirectionalLight.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Platform/GX/GX.h"
#include "Platform/GX/GXHost.h"
#include "tests/Engine/Support/MaterialKindsSupport.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"

using namespace NOX;
using MaterialTest::Lit;
using MaterialTest::Mul;
using MaterialTest::Over;
using MaterialTest::Tev;

namespace {

const GColor kClear(30, 50, 70, 255);
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kSide = 16;  // quads of 16 x 16 pixels

struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    u8 r, g, b, a;
    float s0, t0;
    float s1, t1;
};
const SVertexElement kDeclaration[] = {{0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0},
                                       {12, DECLTYPE_FLOAT3, DECLUSAGE_NORMAL, 0},
                                       {24, DECLTYPE_COLOR8888, DECLUSAGE_COLOR, 0},
                                       {28, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 0},
                                       {36, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 1},
                                       SVertexElement::DeclarationEnd()};

struct Rgba {
    int r, g, b, a;
};

Rgba Texel(const std::vector<u8>& rgba, int width, int x, int y) {
    const u8* p = &rgba[static_cast<size_t>(y * width + x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
}

// 2 x 2 texels: the first texture, with two translucent texels.
const std::vector<u8> kFirst = {200, 40, 60, 255, 20, 180, 90, 255, 90, 60, 230, 128, 250, 250, 30, 64};
// The second layer: clear, opaque, half and mostly covering.
const std::vector<u8> kSecond = {255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 128, 10, 200, 10, 200};
// Opaque colours a 565 palette holds exactly.
const std::vector<u8> kPaletteA = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 132, 130, 66, 255};
const std::vector<u8> kPaletteB = {132, 0, 255, 255, 255, 255, 0, 255, 0, 130, 132, 255, 66, 65, 66, 255};

class MaterialImage : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        MakeDevice(2);
        MaterialTest::RegisterMaterialClasses();
        m_device->SetClearColor(kClear);
        const ePresentParam noWait = ePRESENT_NOWAIT;
        m_device->Present(noWait);  // the frame starts cleared
        m_vertices = DrawTest::MakeVertices(4, kDeclaration);
        m_indices = DrawTest::MakeIndices({0, 1, 2, 0, 2, 3});
        m_first = DrawTest::MakeTexture(2, 2, kFirst);
        m_second = DrawTest::MakeTexture(2, 2, kSecond);
        BeginFrame(0.0f);
    }
    void TearDown() override {
        if (m_device) {
            m_device->EndScene();
            m_device->ClearLights();
            m_device->GetVertexStreams().clear();
            m_device->SetIndexBuffer(nullptr);
        }
        CRenderDevice::ResetImmediateTextureCache();
        Release(m_vertices);
        Release(m_indices);
        Release(m_first);
        Release(m_second);
        for (CWIITexture2d*& t : m_extra) Release(t);
        RenderTest::RenderDeviceTest::TearDown();
    }

    // What the frame loop does before a frame's drawing (the engine's time t handed to
    // the device), then the scene and a camera over the frame in pixels (y down).
    void BeginFrame(float t) {
        if (m_inScene) m_device->EndScene();
        m_device->SetFrameTime(0, t, 0.02f);
        m_device->SetLastMaterial(0);
        CRenderDevice::ResetImmediateTextureCache();
        m_device->ResetRenderStates();
        m_device->BeginScene("materials");
        m_inScene = true;
        // An orthographic engine camera turned half round y, so that its view is the
        // identity: a box from the top-left pixel, depth 0 to 1000.
        GMatrix turned(GMatrix::IdentityFlag);
        turned(0, 0) = -1.0f;
        turned(2, 2) = -1.0f;
        m_camera.SetLocalMatrix(turned);
        m_camera.SetProjectionType(CCamera::ePROJECTION_ORTHOGONAL);
        m_camera.SetFrustumParams(SFrustumParams(0.0f, -float(kWidth), 0.0f, float(kHeight), 0.0f, 1000.0f));
        m_camera.BeginCameraUpdate(m_device.get());
        m_device->SetTransform(eTRANSFORM_WORLD, GMatrix(GMatrix::IdentityFlag));
    }

    // A quad at (x, y) of one vertex colour and normal; the first texture coordinates run
    // 0 to 1 across it, the second mirrored in s.
    void DrawQuad(CMaterial& material, int x, int y, const GColor& colour, GVector3 normal = GVector3(0, 0, 1)) {
        const float X = static_cast<float>(x), Y = static_cast<float>(y), S = static_cast<float>(kSide);
        const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            v[i] = Vertex{X + S * corners[i][0], Y + S * corners[i][1], -0.5f, normal.x, normal.y, normal.z,
                          colour.r, colour.g, colour.b, colour.a, corners[i][0], corners[i][1],
                          1.0f - corners[i][0], corners[i][1]};
        }
        std::memcpy(m_vertices->LockData(LOCKMODE_DISCARD), v, sizeof v);
        m_vertices->UnlockData();
        CRenderDeviceStateContext context(m_device.get());
        const int passes = material.BeginMaterial(context);
        EXPECT_EQ(passes, 1);
        for (unsigned int pass = 0; pass < static_cast<unsigned int>(passes); ++pass) {
            material.BeginPass(pass, context);
            m_device->GetVertexStreams().clear();
            m_device->GetVertexStreams().push_back(m_vertices);
            m_device->SetIndexBuffer(m_indices);
            m_device->DrawIndexedPrimitive(eMESHPRIMITIVE_TRIANGLELIST, 0, 0, 4, 0, 2);
            material.EndPass();
        }
        material.EndMaterial(context);
    }

    // Every pixel of the quad at (x, y) against the colour expected at (qx, qy) inside it
    // (before blending: blend tells how it meets the clear frame), and the pixels around
    // it untouched.
    void ExpectQuad(int x, int y, const std::function<Rgba(int, int)>& colour,
                    const std::function<Rgba(const Rgba&)>& blend = Blended) {
        size_t mismatches = 0;
        for (int qy = -1; qy <= kSide; ++qy) {
            for (int qx = -1; qx <= kSide; ++qx) {
                const bool inside = qx >= 0 && qx < kSide && qy >= 0 && qy < kSide;
                const Rgba want = inside ? blend(colour(qx, qy)) : Rgba{kClear.r, kClear.g, kClear.b, 255};
                const GXColor got = GXHost::ReadColor(static_cast<u32>(x + qx), static_cast<u32>(y + qy));
                if (got.r == want.r && got.g == want.g && got.b == want.b) continue;
                if (mismatches++ < 4) {
                    ADD_FAILURE() << "pixel " << qx << ", " << qy << " of the quad at " << x << ", " << y << ": ("
                                  << int(got.r) << " " << int(got.g) << " " << int(got.b) << ") for (" << want.r << " "
                                  << want.g << " " << want.b << ")";
                }
            }
        }
        EXPECT_EQ(mismatches, 0u);
    }

    // Source alpha over the clear frame.
    static Rgba Blended(const Rgba& c) {
        return Rgba{Over(c.r, kClear.r, c.a), Over(c.g, kClear.g, c.a), Over(c.b, kClear.b, c.a), 255};
    }
    static Rgba Opaque(const Rgba& c) { return Rgba{c.r, c.g, c.b, 255}; }

    CWIITexture2d* Palettised(const std::string& name, const std::vector<u8>& rgba) {
        m_extra.push_back(MaterialTest::MakePaletteTexture(m_fs, name, 2, 2, rgba, GX_TL_RGB565));
        EXPECT_NE(m_extra.back(), nullptr);
        return m_extra.back();
    }

    // A light of no diffuse colour: the channel's ambient colour alone lights.
    void SetAmbientLight(const GColor& ambient) {
        CDirectionalLight* light = static_cast<CDirectionalLight*>(CDirectionalLight::Create());
        light->SetAmbientColor(ambient);
        light->SetDiffuseColor(GColor(0, 0, 0, 255));
        m_device->SetLightsNum(1);
        m_device->SetLight(0, light);
        Release(light);
    }

    // A texture kept by the test that repeats in both directions, as a scrolling texture
    // read from a texture file does.
    CWIITexture2d* Repeating(CWIITexture2d* texture) {
        EXPECT_NE(texture, nullptr);
        m_extra.push_back(texture);
        if (texture) {
            texture->TextureGXInit();
            texture->SetSamplerWrapModes(GX_REPEAT, GX_REPEAT);
        }
        return texture;
    }

    CCamera m_camera;
    IVertexBuffer* m_vertices = nullptr;
    IIndexBuffer* m_indices = nullptr;
    CWIITexture2d* m_first = nullptr;
    CWIITexture2d* m_second = nullptr;
    std::vector<CWIITexture2d*> m_extra;
    TestSupport::MemoryFileSystem m_fs;
    bool m_inScene = false;
};

// Texel of a 2 x 2 texture under pixel (qx, qy) of a quad, with the texture shifted by
// (du, dv) texels.
Rgba At(const std::vector<u8>& rgba, int qx, int qy, int du = 0, int dv = 0) {
    return Texel(rgba, 2, (qx * 2 / kSide + du) % 2, (qy * 2 / kSide + dv) % 2);
}

Rgba Modulate(const Rgba& t, const GColor& c) { return Rgba{Mul(t.r, c.r), Mul(t.g, c.g), Mul(t.b, c.b), Mul(t.a, c.a)}; }

}  // namespace

TEST_F(MaterialImage, GenericTechniques) {
    const GColor vc(240, 200, 120, 255), diffuse(180, 150, 220, 230), ambient(30, 20, 40, 10);
    auto make = [&](const char* technique, const ITexture* texture) {
        CWIIGenericMaterial* m = MaterialTest::New<CWIIGenericMaterial>();
        m->SetTexture(texture, 0);
        m->SetDiffuse(diffuse, 0);
        m->SetAmbient(ambient, 0);
        m->SelectTechniqueByName(technique);
        return m;
    };
    struct Row {
        const char* technique;
        const ITexture* texture;
        std::function<Rgba(int, int)> colour;
    };
    CWIITexture2d* palettised = Palettised("generic", kPaletteA);
    TestSupport::MemoryFileSystem fs;
    CWIITexture2d* twoPalettes = DrawTest::MakeTwoPaletteTexture(fs, 2, 2, kFirst);
    ASSERT_NE(twoPalettes, nullptr);
    twoPalettes->TextureGXInit();
    m_extra.push_back(twoPalettes);
    const Row rows[] = {
        {"VertexColor", m_first, [&](int, int) { return Rgba{vc.r, vc.g, vc.b, vc.a}; }},
        // Diffuse plus ambient; the diffuse alpha.
        {"Material", nullptr,
         [&](int, int) {
             return Rgba{Tev(diffuse.r, 0, 0, ambient.r), Tev(diffuse.g, 0, 0, ambient.g),
                         Tev(diffuse.b, 0, 0, ambient.b), diffuse.a};
         }},
        {"TexturedVertexColor", m_first, [&](int x, int y) { return Modulate(At(kFirst, x, y), vc); }},
        {"TexturedMaterial", m_first,
         [&](int x, int y) {
             const Rgba t = At(kFirst, x, y);
             return Rgba{Tev(0, t.r, diffuse.r, ambient.r), Tev(0, t.g, diffuse.g, ambient.g),
                         Tev(0, t.b, diffuse.b, ambient.b), Mul(t.a, diffuse.a)};
         }},
        {"TexturedVertexColorMaterialUVShift", m_first,
         [&](int x, int y) { return Modulate(Modulate(At(kFirst, x, y), vc), diffuse); }},
        {"TexturedVertexColor", palettised, [&](int x, int y) { return Modulate(At(kPaletteA, x, y), vc); }},
        {"TexturedVertexColor", twoPalettes, [&](int x, int y) { return Modulate(At(kFirst, x, y), vc); }},
        {"TexturedMaterial", twoPalettes,
         [&](int x, int y) {
             const Rgba t = At(kFirst, x, y);
             return Rgba{Tev(0, t.r, diffuse.r, ambient.r), Tev(0, t.g, diffuse.g, ambient.g),
                         Tev(0, t.b, diffuse.b, ambient.b), Mul(t.a, diffuse.a)};
         }},
    };
    int x = 8;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.technique);
        CWIIGenericMaterial* m = make(row.technique, row.texture);
        DrawQuad(*m, x, 8, vc);
        ExpectQuad(x, 8, row.colour);
        Release(m);
        x += kSide + 8;
    }
}

// A shifted texture is translated by the shift; a scrolling one by the shift's speed
// times the engine's time, wrapping once per whole texture, so that it repeats.
TEST_F(MaterialImage, GenericShiftAndScroll) {
    // 4 x 4 texels, one colour per column.
    std::vector<u8> columns;
    const u8 shades[4][3] = {{250, 10, 10}, {10, 250, 10}, {10, 10, 250}, {250, 250, 10}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) columns.insert(columns.end(), {shades[x][0], shades[x][1], shades[x][2], 255});
    CWIITexture2d* texture = Repeating(DrawTest::MakeTexture(4, 4, columns));
    const GColor white(255, 255, 255, 255);
    auto column = [&](int shift) {
        return [&, shift](int qx, int) {
            const u8* s = shades[(qx * 4 / kSide + shift) % 4];
            return Rgba{s[0], s[1], s[2], 255};
        };
    };

    CWIIGenericMaterial* shifted = MaterialTest::New<CWIIGenericMaterial>();
    shifted->SetTexture(texture, 0);
    shifted->SelectTechniqueByName("TexturedVertexColorUVShift");
    shifted->SetUVShift(0.25f, 0.0f, 0);
    DrawQuad(*shifted, 8, 8, white);
    ExpectQuad(8, 8, column(1));

    CWIIGenericMaterial* scrolling = MaterialTest::New<CWIIGenericMaterial>();
    scrolling->SetTexture(texture, 0);
    scrolling->SelectTechniqueByName("TexturedMaterialUVShift");
    scrolling->SetUVShiftTimeAnimated(true);
    scrolling->SetUVShift(0.25f, 0.0f, 0);
    // Time in seconds and where the picture stands, in texels: a quarter texture a
    // second, back where it started after 4 s; a day into the run it still moves by the
    // same amount (the engine's time does not wrap as the 32-bit tick does).
    const struct {
        float time;
        int texels;
    } times[] = {{0.0f, 0}, {1.0f, 1}, {2.0f, 2}, {3.0f, 3}, {4.0f, 0}, {5.0f, 1}, {86401.0f, 1}, {86402.0f, 2}};
    int x = 8 + kSide + 8;
    for (const auto& at : times) {
        SCOPED_TRACE(::testing::Message() << "at " << at.time << " s");
        BeginFrame(at.time);
        DrawQuad(*scrolling, x, 8, white);
        // Within a frame the set-up is not repeated: the same shift for every draw.
        DrawQuad(*scrolling, x, 8 + kSide + 8, white);
        ExpectQuad(x, 8, column(at.texels));
        ExpectQuad(x, 8 + kSide + 8, column(at.texels));
        x += kSide + 8;
    }

    // The lit material scrolls the same way, here in v.
    CWIIGenericLightingMaterial* lit = MaterialTest::New<CWIIGenericLightingMaterial>();
    lit->SetTexture(texture, 0);
    lit->SetAmbient(white, 0);
    lit->SelectTechniqueByName("TexturedMaterialUVShift");
    lit->SetUVShiftTimeAnimated(true);
    lit->SetUVShift(0.0f, 0.5f, 0);
    BeginFrame(3.0f);  // 1.5 textures: half a texture
    std::vector<u8> rows;
    for (int y = 0; y < 4; ++y)
        for (int x2 = 0; x2 < 4; ++x2) rows.insert(rows.end(), {shades[y][0], shades[y][1], shades[y][2], 255});
    CWIITexture2d* rowTexture = Repeating(DrawTest::MakeTexture(4, 4, rows));
    lit->SetTexture(rowTexture, 0);
    DrawQuad(*lit, 8, 200, white);
    ExpectQuad(8, 200, [&](int, int qy) {
        const u8* s = shades[(qy * 4 / kSide + 2) % 4];
        return Rgba{s[0], s[1], s[2], 255};
    });
    Release(shifted);
    Release(scrolling);
    Release(lit);
}

// Lit by the ambient colour alone: the scene's light gives the channel its ambient colour
// (the materials' own when they light from their material colours) and adds nothing.
TEST_F(MaterialImage, GenericLightingTechniques) {
    const GColor vc(240, 200, 120, 255), diffuse(180, 150, 220, 200), ambient(200, 160, 120, 255);
    SetAmbientLight(ambient);
    auto lit = [](const GColor& m, const GColor& a) {
        return GColor(Lit(m.r, a.r), Lit(m.g, a.g), Lit(m.b, a.b), Lit(m.a, a.a));
    };
    const GColor litVertex = lit(vc, ambient), litMaterial = lit(diffuse, ambient);
    struct Row {
        const char* technique;
        bool alphaAsSpecular;
        std::function<Rgba(int, int)> colour;
    };
    const Row rows[] = {
        {"VertexColor", false, [&](int, int) { return Rgba{litVertex.r, litVertex.g, litVertex.b, litVertex.a}; }},
        {"Material", false, [&](int, int) { return Rgba{litMaterial.r, litMaterial.g, litMaterial.b, litMaterial.a}; }},
        {"TexturedVertexColor", false, [&](int x, int y) { return Modulate(At(kFirst, x, y), litVertex); }},
        {"TexturedMaterial", false, [&](int x, int y) { return Modulate(At(kFirst, x, y), litMaterial); }},
        {"TexturedMaterial", true, [&](int x, int y) { return Modulate(At(kFirst, x, y), litMaterial); }},
    };
    int x = 8;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.technique);
        CWIIGenericLightingMaterial* m = MaterialTest::New<CWIIGenericLightingMaterial>();
        m->SetTexture(m_first, 0);
        m->SetDiffuse(diffuse, 0);
        m->SetAmbient(ambient, 0);
        m->SetAlphaAsSpecular(row.alphaAsSpecular);
        m->SelectTechniqueByName(row.technique);
        DrawQuad(*m, x, 8, vc);
        ExpectQuad(x, 8, row.colour, row.alphaAsSpecular ? Opaque : Blended);
        Release(m);
        x += kSide + 8;
    }
}

// The environment is sampled where the normal, turned by the camera, points on the sphere
// map: the camera is turned half round y, so a normal (-0.25, 0.25, 0.935) becomes
// (0.25, 0.25, -0.935) and reads the map at (0.625, 0.375), texel (2, 1) of a 4 x 4 map.
TEST_F(MaterialImage, SphereEnvironment) {
    std::vector<u8> environment;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool spot = x == 2 && y == 1;
            environment.insert(environment.end(), {static_cast<u8>(spot ? 90 : 255), static_cast<u8>(spot ? 120 : 0),
                                                   static_cast<u8>(spot ? 60 : 255), static_cast<u8>(spot ? 100 : 255)});
        }
    CWIITexture2d* env = DrawTest::MakeTexture(4, 4, environment);
    m_extra.push_back(env);
    const Rgba spot{90, 120, 60, 100};
    const GVector3 normal(-0.25f, 0.25f, 0.9354143f);
    const GColor vc(240, 200, 120, 255), diffuse(180, 150, 220, 255), ambient(200, 160, 120, 255);
    SetAmbientLight(ambient);
    const GColor litMaterial(Lit(diffuse.r, ambient.r), Lit(diffuse.g, ambient.g), Lit(diffuse.b, ambient.b),
                             Lit(diffuse.a, ambient.a));
    const GColor litVertex(Lit(vc.r, ambient.r), Lit(vc.g, ambient.g), Lit(vc.b, ambient.b), Lit(vc.a, ambient.a));
    const int k = 127;  // intensity 0.5
    struct Row {
        const char* technique;
        const ITexture* base;
        bool useAlpha;
        std::function<Rgba(int, int)> colour;
    };
    auto add = [&](const Rgba& p, int weight) {
        return Rgba{Tev(0, spot.r, weight, p.r), Tev(0, spot.g, weight, p.g), Tev(0, spot.b, weight, p.b), p.a};
    };
    const Row rows[] = {
        {"TexturedMaterial_Normals", m_first, false,
         [&](int x, int y) { return add(Modulate(At(kFirst, x, y), litMaterial), k); }},
        // Weighted by the alpha of the stages before it; alpha 1.
        {"TexturedMaterial_Normals", m_first, true,
         [&](int x, int y) {
             const Rgba p = Modulate(At(kFirst, x, y), litMaterial);
             Rgba r = add(p, p.a);
             r.a = 255;
             return r;
         }},
        {"TexturedMaterial_Normals", nullptr, false,
         [&](int, int) { return add(Rgba{litMaterial.r, litMaterial.g, litMaterial.b, litMaterial.a}, k); }},
        // The other modes draw the lit base alone.
        {"TexturedVertexColor", m_first, false, [&](int x, int y) { return Modulate(At(kFirst, x, y), litVertex); }},
        {"TexturedMaterial_CameraSpacePosition", m_first, false,
         [&](int x, int y) { return Modulate(At(kFirst, x, y), litMaterial); }},
    };
    int x = 8;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.technique);
        CWIISphereEnvMaterial* m = MaterialTest::New<CWIISphereEnvMaterial>();
        m->SetTexture(row.base, 0);
        m->SetTexture(env, 1);
        m->SetDiffuse(diffuse, 0);
        m->SetAmbient(ambient, 0);
        m->SetEnvIntensity(0.5f);
        m->SetUseAlphaTextureForEnvIntensity(row.useAlpha);
        m->SelectTechniqueByName(row.technique);
        DrawQuad(*m, x, 8, vc, normal);
        ExpectQuad(x, 8, row.colour, Opaque);  // blending one, zero
        Release(m);
        x += kSide + 8;
    }
}

// A palettised base and a palettised environment each read their own palette.
TEST_F(MaterialImage, SphereEnvironmentPalettesApart) {
    CWIITexture2d* base = Palettised("base", kPaletteA);
    CWIITexture2d* env = Palettised("environment", kPaletteB);
    const GColor white(255, 255, 255, 255);
    CWIISphereEnvMaterial* m = MaterialTest::New<CWIISphereEnvMaterial>();
    m->SetTexture(base, 0);
    m->SetTexture(env, 1);
    m->SetAmbient(white, 0);
    m->SetEnvIntensity(0.25f);  // 63
    m->SelectTechniqueByName("TexturedMaterial_Normals");
    // The normal (-0.25, 0.25, 0.935) reads the environment at (0.625, 0.375): texel (1, 0).
    DrawQuad(*m, 8, 8, white, GVector3(-0.25f, 0.25f, 0.9354143f));
    const Rgba e = Texel(kPaletteB, 2, 1, 0);
    ExpectQuad(8, 8, [&](int x, int y) {
        const Rgba b = At(kPaletteA, x, y);
        return Rgba{Tev(0, e.r, 63, b.r), Tev(0, e.g, 63, b.g), Tev(0, e.b, 63, b.b), 255};
    }, Opaque);
    Release(m);
}

TEST_F(MaterialImage, DualPassTechniques) {
    const GColor vc(240, 200, 120, 230), diffuse(180, 150, 220, 255), ambient(30, 20, 40, 255);
    // Stage 1: the first layer overlaid by the second in proportion to its alpha.
    auto overlay = [](const Rgba& c0, const Rgba& t1) {
        return Rgba{Tev(c0.r, t1.r, t1.a, 0), Tev(c0.g, t1.g, t1.a, 0), Tev(c0.b, t1.b, t1.a, 0), c0.a};
    };
    auto material = [&](const Rgba& t0) {
        return Rgba{Tev(0, t0.r, diffuse.r, ambient.r), Tev(0, t0.g, diffuse.g, ambient.g),
                    Tev(0, t0.b, diffuse.b, ambient.b), t0.a};
    };
    // The second texture on the second coordinates, mirrored in s.
    auto second = [](int x, int y) { return At(kSecond, kSide - 1 - x, y); };
    auto inverse = [](const Rgba& c) {
        return Rgba{MaterialTest::Clamp8((c.r * (255 - c.a) + kClear.r * c.a + 127) / 255),
                    MaterialTest::Clamp8((c.g * (255 - c.a) + kClear.g * c.a + 127) / 255),
                    MaterialTest::Clamp8((c.b * (255 - c.a) + kClear.b * c.a + 127) / 255), 255};
    };
    struct Row {
        const char* technique;
        bool alphaAsSpecular;
        const ITexture* first;
        const ITexture* second;
        std::function<Rgba(int, int)> colour;
        std::function<Rgba(const Rgba&)> blend;
    };
    const Row rows[] = {
        // No technique chosen: as "TexturedMaterial".
        {nullptr, false, m_first, m_second,
         [&](int x, int y) { return overlay(material(At(kFirst, x, y)), second(x, y)); }, Blended},
        {"TexturedMaterial", false, m_first, m_second,
         [&](int x, int y) { return overlay(material(At(kFirst, x, y)), second(x, y)); }, Blended},
        // Alpha as specular: the alpha is t0.a x (1 - t1.a), blended inverse source alpha
        // over source alpha.
        {"TexturedMaterial", true, m_first, m_second,
         [&](int x, int y) {
             const Rgba t1 = second(x, y);
             Rgba c = overlay(material(At(kFirst, x, y)), t1);
             c.a = Tev(At(kFirst, x, y).a, 0, t1.a, 0);
             return c;
         },
         inverse},
        {"TexturedVertexColor", false, m_first, m_second,
         [&](int x, int y) { return overlay(Modulate(At(kFirst, x, y), vc), second(x, y)); }, Blended},
        {"TexturedVertexColor", true, m_first, m_second,
         [&](int x, int y) { return overlay(Modulate(At(kFirst, x, y), vc), second(x, y)); }, Opaque},
        // The second texture added where the first is opaque; the vertex alpha.
        {"TexturedVertexColorUVShift", false, m_first, m_second,
         [&](int x, int y) {
             const Rgba t0 = At(kFirst, x, y), t1 = second(x, y), c0 = Modulate(t0, vc);
             return Rgba{Tev(0, t1.r, t0.a, c0.r), Tev(0, t1.g, t0.a, c0.g), Tev(0, t1.b, t0.a, c0.b), vc.a};
         },
         Blended},
        // Both textures on the first coordinates.
        {"TexturedMaterialUVShift", false, m_first, m_second,
         [&](int x, int y) { return overlay(Modulate(At(kFirst, x, y), vc), At(kSecond, x, y)); }, Blended},
        // A missing second texture adds nothing; a missing first reads as opaque white.
        {"TexturedVertexColor", false, m_first, nullptr,
         [&](int x, int y) { return Modulate(At(kFirst, x, y), vc); }, Blended},
        {"TexturedVertexColor", false, nullptr, m_second,
         [&](int x, int y) { return overlay(Modulate(Rgba{255, 255, 255, 255}, vc), second(x, y)); }, Blended},
        {"TexturedMaterial", false, nullptr, nullptr,
         [&](int, int) { return material(Rgba{255, 255, 255, 255}); }, Blended},
    };
    int x = 8, y = 8;
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << (row.technique ? row.technique : "(none)") << " "
                                          << row.alphaAsSpecular);
        CWIIDualPassMaterial* m = MaterialTest::New<CWIIDualPassMaterial>();
        m->SetTexture(row.first, 0);
        m->SetTexture(row.second, 1);
        m->SetDiffuse(diffuse, 0);
        m->SetAmbient(ambient, 0);
        m->SetAlphaAsSpecular(row.alphaAsSpecular);
        if (row.technique) m->SelectTechniqueByName(row.technique);
        DrawQuad(*m, x, y, vc);
        ExpectQuad(x, y, row.colour, row.blend);
        Release(m);
        x += kSide + 8;
    }
}

// Two palettised layers each read their own palette.
TEST_F(MaterialImage, DualPassPalettesApart) {
    CWIITexture2d* a = Palettised("first", kPaletteA);
    CWIITexture2d* b = Palettised("second", kPaletteB);
    const GColor white(255, 255, 255, 255);
    CWIIDualPassMaterial* m = MaterialTest::New<CWIIDualPassMaterial>();
    m->SetTexture(a, 0);
    m->SetTexture(b, 1);
    m->SelectTechniqueByName("TexturedVertexColorUVShift");
    DrawQuad(*m, 8, 8, white);
    ExpectQuad(8, 8, [&](int x, int y) {
        const Rgba t0 = At(kPaletteA, x, y), t1 = At(kPaletteB, kSide - 1 - x, y);
        return Rgba{Tev(0, t1.r, 255, t0.r), Tev(0, t1.g, 255, t0.g), Tev(0, t1.b, 255, t0.b), 255};
    });
    Release(m);
}

TEST_F(MaterialImage, Particle) {
    const GColor vc(240, 200, 120, 180);
    CWIIParticleMaterial* plain = MaterialTest::New<CWIIParticleMaterial>();
    plain->SetCullMode(eCULL_ALL, 0);  // never culled
    DrawQuad(*plain, 8, 8, vc);
    ExpectQuad(8, 8, [](int, int) { return Rgba{255, 255, 255, 255}; });

    CWIIParticleMaterial* textured = MaterialTest::New<CWIIParticleMaterial>();
    textured->SetTexture(m_first, 0);
    textured->SelectTechniqueByName("whatever");
    DrawQuad(*textured, 32, 8, vc);
    ExpectQuad(32, 8, [&](int x, int y) { return Modulate(At(kFirst, x, y), vc); });

    // Additive: one, one.
    textured->SetSrcBlend(eBLEND_ONE, 0, 0);
    textured->SetDstBlend(eBLEND_ONE, 0, 0);
    textured->SelectTechniqueByName("");  // a fresh id: the new factors reach the device
    DrawQuad(*textured, 56, 8, vc);
    ExpectQuad(56, 8, [&](int x, int y) { return Modulate(At(kFirst, x, y), vc); },
               [](const Rgba& c) {
                   return Rgba{MaterialTest::Clamp8(c.r + kClear.r), MaterialTest::Clamp8(c.g + kClear.g),
                               MaterialTest::Clamp8(c.b + kClear.b), 255};
               });
    Release(plain);
    Release(textured);
}

// Image tests of the draw path on the lockstep clock: a hand-built mesh with a
// skinning-lighting material drawn through the material protocol and the indexed draw,
// lit by a directional light, written by the video interface as PNG and compared with
// pixels computed here; and a spot light lighting a cone on a field of points.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/Camera/CCamera.h"
#include "Engine/Scene/CDirectionalLight.h"
#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Scene/CSpotLight.h"
#include "Platform/GX/GX.h"
#include "Platform/GX/GXHost.h"
#include "Platform/Host/FrameDump.h"
#include "Platform/Host/PngFile.h"
#include "Platform/Host/XfbFormat.h"
#include "Platform/MTX/MTX.h"
#include "tests/Engine/Support/DrawingTestSupport.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/Support/TempDir.h"

using namespace NOX;

namespace {

const GColor kClear(30, 50, 70, 255);
constexpr int kWidth = 640;
constexpr int kHeight = 480;

const SVertexElement kEnd = SVertexElement::DeclarationEnd();
const SVertexElement kPositionNormal[] = {{0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0},
                                          {12, DECLTYPE_FLOAT3, DECLUSAGE_NORMAL, 0}, kEnd};
const SVertexElement kColourTexture[] = {{0, DECLTYPE_COLOR8888, DECLUSAGE_COLOR, 0},
                                         {4, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 0}, kEnd};

struct PositionNormal {
    float x, y, z, nx, ny, nz;
};
struct ColourTexture {
    u8 r, g, b, a;
    float s, t;
};

GMatrix Translation(float x, float y, float z) {
    GMatrix m(GMatrix::IdentityFlag);
    m.SetTranslation(GVector3(x, y, z));
    return m;
}

class DrawingImage : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        MakeDevice(2);
        DrawTest::RegisterDrawingClasses();
        m_device->SetClearColor(kClear);
        const ePresentParam noWait = ePRESENT_NOWAIT;
        m_device->Present(noWait);  // the frame starts cleared
    }
    void TearDown() override {
        if (m_device) {
            m_device->ClearLights();
            m_device->GetVertexStreams().clear();
            m_device->SetIndexBuffer(nullptr);
        }
        CRenderDevice::ResetImmediateTextureCache();
        RenderTest::RenderDeviceTest::TearDown();
    }

    // What the frame loop does before a frame's drawing, then the scene and a camera
    // over the frame in pixels (y down), the eye looking down -z.
    void BeginFrame() {
        m_device->SetLastMaterial(0);
        CRenderDevice::ResetImmediateTextureCache();
        m_device->ResetRenderStates();
        m_device->BeginScene("drawing");
        // An orthographic engine camera turned half round Y, so that its view is the
        // identity: a box from the top-left pixel, depth 0 to 1000.
        GMatrix turned(GMatrix::IdentityFlag);
        turned(0, 0) = -1.0f;
        turned(2, 2) = -1.0f;
        m_camera.SetLocalMatrix(turned);
        m_camera.SetProjectionType(CCamera::ePROJECTION_ORTHOGONAL);
        m_camera.SetFrustumParams(SFrustumParams(0.0f, -float(kWidth), 0.0f, float(kHeight), 0.0f, 1000.0f));
        m_camera.BeginCameraUpdate(m_device.get());
    }

    // The drawing protocol of a mesh: the material's passes around the indexed draw
    // from the mesh's streams and indices.
    void DrawMesh(CMaterial& material, const std::vector<const IVertexBuffer*>& streams, const IIndexBuffer* indices,
                  u32 vertices, u32 primitives) {
        CRenderDeviceStateContext context(m_device.get());
        const int passes = material.BeginMaterial(context);
        for (unsigned int pass = 0; pass < static_cast<unsigned int>(passes); ++pass) {
            material.BeginPass(pass, context);
            m_device->GetVertexStreams().clear();
            for (const IVertexBuffer* s : streams) m_device->GetVertexStreams().push_back(s);
            m_device->SetIndexBuffer(indices);
            m_device->DrawIndexedPrimitive(eMESHPRIMITIVE_TRIANGLELIST, 0, 0, vertices, 0, primitives);
            material.EndPass();
        }
        material.EndMaterial(context);
    }

    CCamera m_camera;
};

// Full-range frame pixels as the display buffer's encoding gives them back.
std::vector<u8> ThroughDisplayBuffer(const std::vector<u8>& rgb) {
    std::vector<u8> out(rgb.size()), line(Host::XfbStride(kWidth));
    for (int y = 0; y < kHeight; ++y) {
        Host::EncodeXfbLine(&rgb[static_cast<size_t>(y) * kWidth * 3], kWidth, line.data());
        Host::DecodeXfbLine(line.data(), kWidth, &out[static_cast<size_t>(y) * kWidth * 3]);
    }
    return out;
}

// What the texture stage makes of a texel and the lit colour: t x (c + c / 128) / 256.
u8 Modulate(u8 t, u8 c) { return static_cast<u8>((t * (c + (c >> 7))) >> 8); }

}  // namespace

// A mesh of two streams (positions and normals; colours and texture coordinates) and six
// indices, with a textured skinning-lighting material taking its colour from the vertices,
// drawn twice in a frame: one material set-up, two indexed draws. The frame shows both
// quads, each texel times the lit colour, as computed here.
TEST_F(DrawingImage, LitTexturedMeshMatchesTheComputedFrame) {
    TestSupport::TempDir dir;
    // Quad 200 x 160 pixels at the origin, facing the eye; 4 x 4 texels of 50 x 40 pixels.
    const PositionNormal positions[4] = {
        {0, 0, -0.5f, 0, 0, 1}, {200, 0, -0.5f, 0, 0, 1}, {200, 160, -0.5f, 0, 0, 1}, {0, 160, -0.5f, 0, 0, 1}};
    const GColor vertexColour(255, 200, 100, 255);
    ColourTexture attributes[4] = {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 1, 1}, {0, 0, 0, 0, 0, 1}};
    for (ColourTexture& a : attributes) a.r = vertexColour.r, a.g = vertexColour.g, a.b = vertexColour.b, a.a = 255;
    IVertexBuffer* first = DrawTest::MakeVertices(4, kPositionNormal, positions);
    IVertexBuffer* second = DrawTest::MakeVertices(4, kColourTexture, attributes);
    IIndexBuffer* indices = DrawTest::MakeIndices({0, 1, 2, 0, 2, 3});  // clockwise on screen
    std::vector<u8> texels;
    for (int ty = 0; ty < 4; ++ty) {
        for (int tx = 0; tx < 4; ++tx) {
            texels.push_back(static_cast<u8>(60 * tx + 40));
            texels.push_back(static_cast<u8>(50 * ty + 90));
            texels.push_back(static_cast<u8>(255 - 30 * (tx + ty)));
            texels.push_back(255);
        }
    }
    CWIITexture2d* texture = DrawTest::MakeTexture(4, 4, texels);
    CWIISkinningLightingMaterial* material = static_cast<CWIISkinningLightingMaterial*>(
        CMaterialManager::Create(CWIISkinningLightingMaterial::kClassId, eMATERIALPIPELINE_1));
    material->SetTexture(texture, 0);
    material->SelectTechniqueByName("TexturedVertexColor");

    // A sun shining straight at the quads (along -z); its ambient colour becomes the
    // channel's, the material colour coming from the vertices.
    CDirectionalLight* sun = static_cast<CDirectionalLight*>(CDirectionalLight::Create());
    sun->SetLocalMatrix(CLight::PlacementMatrix(GVector3(0, 0, 100), GVector3(0, 0, -1)));
    const GColor ambient(40, 40, 40, 255), light(200, 160, 120, 255);
    sun->SetAmbientColor(ambient);
    sun->SetDiffuseColor(light);

    BeginFrame();
    m_device->SetLightsNum(1);
    m_device->SetLight(0, sun);
    Release(sun);
    RenderTest::GXCalls calls;
    DrawTest::DrawRecorder recorder;
    const GVector3 places[2] = {GVector3(40, 60, 0), GVector3(360, 260, 0)};
    for (const GVector3& at : places) {
        m_device->SetTransform(eTRANSFORM_WORLD, Translation(at.x, at.y, at.z));
        DrawMesh(*material, {first, second}, indices, 4, 2);
    }
    EXPECT_EQ(calls.Named("SetTevOrder").size(), 1u);  // one set-up
    ASSERT_EQ(recorder.Draws().size(), 2u);            // two draws
    for (const DrawTest::Draw& draw : recorder.Draws()) {
        EXPECT_EQ(draw.Vertices(4), (std::vector<u16>{0, 1, 2, 0, 2, 3}));
    }
    m_device->EndScene();

    m_settings->dumpDir = dir.Path();
    const u64 shownAt = Host::RetraceCount() + 1;
    m_settings->dumpFrames = std::to_string(shownAt);
    const ePresentParam wait = ePRESENT_WAIT;
    m_device->Present(wait);

    std::vector<u8> picture;
    u32 width = 0, height = 0;
    ASSERT_TRUE(Host::ReadPng(Host::FrameDump::PathFor(shownAt), picture, width, height));
    ASSERT_EQ(width, static_cast<u32>(kWidth));
    ASSERT_EQ(height, static_cast<u32>(kHeight));

    // The lit colour: vertex colour x (ambient + light x N.L), N.L = 1, rounded.
    u8 lit[3];
    const u8 vc[3] = {vertexColour.r, vertexColour.g, vertexColour.b};
    const u8 am[3] = {ambient.r, ambient.g, ambient.b};
    const u8 li[3] = {light.r, light.g, light.b};
    for (int c = 0; c < 3; ++c) {
        const double scale = std::min(1.0, (am[c] + li[c]) / 255.0);
        lit[c] = static_cast<u8>(vc[c] * scale + 0.5);
    }
    std::vector<u8> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            u8* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
            p[0] = kClear.r, p[1] = kClear.g, p[2] = kClear.b;
            for (const GVector3& at : places) {
                const int qx = x - static_cast<int>(at.x), qy = y - static_cast<int>(at.y);
                if (qx < 0 || qx >= 200 || qy < 0 || qy >= 160) continue;
                const u8* t = &texels[static_cast<size_t>((qy / 40) * 4 + qx / 50) * 4];
                for (int c = 0; c < 3; ++c) p[c] = Modulate(t[c], lit[c]);
            }
        }
    }
    const std::vector<u8> expected = ThroughDisplayBuffer(rgb);
    size_t mismatches = 0, at = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (picture[i] != expected[i] && mismatches++ == 0) at = i;
    }
    EXPECT_EQ(mismatches, 0u) << "first at pixel " << at / 3 % kWidth << ", " << at / 3 / kWidth << ": "
                              << int(picture[at]) << " for " << int(expected[at]);

    // The set-up is sent again after SetTexture, and in a new frame.
    calls.Clear();
    BeginFrame();
    DrawMesh(*material, {first, second}, indices, 4, 2);
    DrawMesh(*material, {first, second}, indices, 4, 2);
    material->SetTexture(texture, 0);
    DrawMesh(*material, {first, second}, indices, 4, 2);
    m_device->EndScene();
    EXPECT_EQ(calls.Named("SetTevOrder").size(), 2u);

    Release(material);
    Release(texture);
    Release(first);
    Release(second);
    Release(indices);
}

// A spot light above the middle of a field of points facing it lights those inside its
// cone and no others: a disc of lit points in the frame. The light is loaded by the
// device; the field is lit through a colour channel that applies the light's angle
// curve (the materials' channel does not).
TEST_F(DrawingImage, SpotLightLightsACone) {
    constexpr int kStep = 4;
    constexpr int kColumns = kWidth / kStep, kRows = kHeight / kStep;
    std::vector<PositionNormal> field;
    for (int j = 0; j < kRows; ++j) {
        for (int i = 0; i < kColumns; ++i) {
            field.push_back(PositionNormal{kStep * i + 0.5f, kStep * j + 0.5f, -0.5f, 0, 0, 1});
        }
    }
    IVertexBuffer* points = DrawTest::MakeVertices(static_cast<u32>(field.size()), kPositionNormal, field.data());
    CWIISkinningLightingMaterial* material = static_cast<CWIISkinningLightingMaterial*>(
        CMaterialManager::Create(CWIISkinningLightingMaterial::kClassId, eMATERIALPIPELINE_1));
    const GColor diffuse(250, 180, 90, 255), ambient(40, 30, 20, 255);
    material->SetDiffuse(diffuse, 0);
    material->SetAmbient(ambient, 0);

    // 200 units above (320, 240), shining down -z, cut off at acos 0.8, flat across the cone.
    const GVector3 at(320, 240, 199.5f);
    const float cutoff = 0.8f;
    CSpotLight* spot = static_cast<CSpotLight*>(CSpotLight::Create());
    spot->SetLocalMatrix(CLight::PlacementMatrix(at, GVector3(0, 0, -1)));
    spot->SetDiffuseColor(GColor(255, 255, 255, 255));
    spot->SetAttenuation(1.0f, 0.0f, 0.0f);
    spot->SetFalloff(0.2f);
    spot->SetCosCutoff(cutoff);

    BeginFrame();
    m_device->SetTransform(eTRANSFORM_WORLD, GMatrix(GMatrix::IdentityFlag));
    m_device->SetLightsNum(1);
    m_device->SetLight(0, spot);
    Release(spot);
    {
        CRenderDeviceStateContext context(m_device.get());
        material->BeginMaterial(context);
        GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, m_device->GetLightMask(), GX_DF_CLAMP, GX_AF_SPOT);
        GXSetPointSize(6, GX_TO_ZERO);
        m_device->GetVertexStreams().clear();
        m_device->GetVertexStreams().push_back(points);
        m_device->SetIndexBuffer(nullptr);
        m_device->DrawIndexedPrimitive(eMESHPRIMITIVE_POINTLIST, 0, 0, static_cast<u32>(field.size()), 0, 0);
        material->EndMaterial(context);
    }
    m_device->EndScene();

    // Inside the cone (cosine of the angle off the axis above the cut-off) the flat curve
    // saturates the light: the diffuse colour; outside, the ambient part alone. Points
    // within a hair of the cut-off, where the curve climbs, are not compared.
    size_t lit = 0, dark = 0, compared = 0;
    for (int j = 0; j < kRows; ++j) {
        for (int i = 0; i < kColumns; ++i) {
            const PositionNormal& p = field[static_cast<size_t>(j) * kColumns + i];
            const double dx = at.x - p.x, dy = at.y - p.y, dz = at.z - p.z;
            const double cosine = dz / std::sqrt(dx * dx + dy * dy + dz * dz);
            const bool inside = cosine > cutoff + 0.005;
            if (!inside && cosine > cutoff - 0.0001) continue;
            ++compared;
            GXColor expected;
            if (inside) {
                expected = GXColor{diffuse.r, diffuse.g, diffuse.b, 255};
                ++lit;
            } else {
                expected = GXColor{static_cast<u8>(diffuse.r * ambient.r / 255.0 + 0.5),
                                   static_cast<u8>(diffuse.g * ambient.g / 255.0 + 0.5),
                                   static_cast<u8>(diffuse.b * ambient.b / 255.0 + 0.5), 255};
                ++dark;
            }
            const GXColor got = GXHost::ReadColor(static_cast<u32>(p.x), static_cast<u32>(p.y));
            ASSERT_EQ(got.r, expected.r) << "point " << i << ", " << j << " cosine " << cosine;
            ASSERT_EQ(got.g, expected.g) << "point " << i << ", " << j;
            ASSERT_EQ(got.b, expected.b) << "point " << i << ", " << j;
        }
    }
    // A disc of radius about 150 of 200 x 150 points: neither all lit (the light kept
    // its position) nor all dark.
    EXPECT_GT(lit, 3000u);
    EXPECT_GT(dark, 10000u);
    EXPECT_GT(compared, field.size() - 200);
    // Between the points, the frame is untouched.
    const GXColor between = GXHost::ReadColor(322, 242);
    EXPECT_EQ(between.r, kClear.r);

    Release(material);
    Release(points);
}

// Normals stored as signed 8- and 16-bit fractions are lit at the length the accessors
// read, like the same normal stored as floats: the processor reads such normals with one
// fraction bit fewer than the codecs, and the device draws them through a normal matrix
// of half the scale. Three quads tilted away from a sun along -z (N.L = 0.625, which the
// fractions hold exactly), the float one between the two packed ones so that it shows
// the matrix going back after a packed draw.
TEST_F(DrawingImage, PackedNormalsAreLitLikeFloatNormals) {
    const u32 normalTypes[3] = {DECLTYPE_BYTE1N + 2, DECLTYPE_FLOAT3, DECLTYPE_SHORT1N + 2};
    const float ny = 0.78f, nz = 0.625f;
    IVertexBuffer* quads[3] = {};
    for (int q = 0; q < 3; ++q) {
        const SVertexElement declaration[] = {{0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0},
                                              {12, static_cast<u8>(normalTypes[q]), DECLUSAGE_NORMAL, 0}, kEnd};
        quads[q] = DrawTest::MakeVertices(4, declaration);
        ASSERT_NE(quads[q], nullptr);
        ASSERT_NE(quads[q]->LockData(LOCKMODE_DISCARD), nullptr);
        const float corners[4][2] = {{0, 0}, {120, 0}, {120, 120}, {0, 120}};
        for (u32 v = 0; v < 4; ++v) {
            quads[q]->SetXYZ(v, corners[v][0], corners[v][1], -0.5f);
            quads[q]->SetN(v, 0.0f, ny, nz);
        }
        float x, y, z;
        quads[q]->GetN(0, x, y, z);
        EXPECT_EQ(z, nz) << "type " << normalTypes[q];
        quads[q]->UnlockData();
    }
    IIndexBuffer* indices = DrawTest::MakeIndices({0, 1, 2, 0, 2, 3});
    CMaterial* material = CMaterialManager::Create(CWIISkinningLightingMaterial::kClassId, eMATERIALPIPELINE_1);
    CDirectionalLight* sun = static_cast<CDirectionalLight*>(CDirectionalLight::Create());
    sun->SetLocalMatrix(CLight::PlacementMatrix(GVector3(0, 0, 100), GVector3(0, 0, -1)));
    const GColor light(200, 160, 120, 255);
    sun->SetAmbientColor(GColor(0, 0, 0, 255));
    sun->SetDiffuseColor(light);

    BeginFrame();
    m_device->SetLightsNum(1);
    m_device->SetLight(0, sun);
    Release(sun);
    const int left[3] = {40, 240, 440};
    for (int q = 0; q < 3; ++q) {
        m_device->SetTransform(eTRANSFORM_WORLD, Translation(static_cast<float>(left[q]), 100, 0));
        DrawMesh(*material, {quads[q]}, indices, 4, 2);
    }
    m_device->EndScene();

    // White material, black ambient: the light times N.L.
    const double expected[3] = {light.r * nz, light.g * nz, light.b * nz};
    for (int py = 10; py < 110; py += 9) {
        for (int px = 10; px < 110; px += 9) {
            const GXColor flat = GXHost::ReadColor(static_cast<u32>(left[1] + px), static_cast<u32>(100 + py));
            ASSERT_NEAR(flat.r, expected[0], 2.0) << px << ", " << py;
            ASSERT_NEAR(flat.g, expected[1], 2.0) << px << ", " << py;
            ASSERT_NEAR(flat.b, expected[2], 2.0) << px << ", " << py;
            for (int q : {0, 2}) {
                const GXColor packed = GXHost::ReadColor(static_cast<u32>(left[q] + px), static_cast<u32>(100 + py));
                ASSERT_NEAR(packed.r, flat.r, 2) << "type " << normalTypes[q] << " at " << px << ", " << py;
                ASSERT_NEAR(packed.g, flat.g, 2) << "type " << normalTypes[q] << " at " << px << ", " << py;
                ASSERT_NEAR(packed.b, flat.b, 2) << "type " << normalTypes[q] << " at " << px << ", " << py;
            }
        }
    }

    Release(material);
    for (IVertexBuffer* q : quads) Release(q);
    Release(indices);
}

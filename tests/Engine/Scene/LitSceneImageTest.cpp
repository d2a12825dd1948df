// An image test on the lockstep clock: a generic world of three models, each a field of
// points with normals bent like a dome, lit by a directional light and a point light
// listed among its nodes, seen through an orthographic camera that does not stand at
// the origin (so the lights must be placed in its view). The frame written as PNG
// matches the pixels computed here from the lighting equation of the colour channel:
// material colour x (material ambient + each light's colour x the clamped cosine between
// the normal and the way to the light).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Engine/Camera/CCamera.h"
#include "Engine/Scene/CDirectionalLight.h"
#include "Engine/World/CGenericWorld.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/Scene/CPointLight.h"
#include "Engine/World/CWorldManager.h"
#include "Engine/World/WorldClasses.h"
#include "Platform/GX/GX.h"
#include "tests/Engine/Support/DrawingTestSupport.h"
#include "tests/Engine/Support/MeshTestSupport.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/Engine/Support/WorldFrameSupport.h"

using namespace NOX;

namespace {

const GColor kClear(30, 40, 60, 255);
using FrameTest::kHeight;
using FrameTest::kWidth;
// The camera's place: a world point (x, y) shows at pixel (x - kEye.x, y - kEye.y).
const GVector3 kEye(-40.0f, -30.0f, 10.0f);
constexpr int kStep = 4;

const SVertexElement kDeclaration[] = {{0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0},
                                       {12, DECLTYPE_FLOAT3, DECLUSAGE_NORMAL, 0},
                                       SVertexElement::DeclarationEnd()};

struct Vertex {
    float x, y, z, nx, ny, nz;
};

// A field of columns x rows points a step apart at pixel centres, placed at (x, y).
struct Field {
    float x, y;
    int columns, rows;
    GColor diffuse;
    std::vector<Vertex> points;
};

const GColor kAmbient(30, 30, 40, 255);
const GColor kSunColour(110, 100, 90, 255), kLampColour(120, 130, 150, 255);

class LitSceneImage : public RenderTest::RenderDeviceTest {
protected:
    void TearDown() override {
        if (m_device) {
            m_device->ClearLights();
            m_device->GetVertexStreams().clear();
            m_device->SetIndexBuffer(nullptr);
        }
        Release(m_world);
        RenderTest::RenderDeviceTest::TearDown();
    }

    // The field's points (normals leaning out from its centre like a dome) as a model
    // of one point-list mesh with a lighting material of the field's colour.
    void AddField(Field& field) {
        for (int j = 0; j < field.rows; ++j) {
            for (int i = 0; i < field.columns; ++i) {
                const float u = (2.0f * i - (field.columns - 1)) / float(field.columns);
                const float v = (2.0f * j - (field.rows - 1)) / float(field.rows);
                GVector3 n(0.8f * u, 0.8f * v, 1.0f);
                n *= 1.0f / n.Length();
                field.points.push_back(Vertex{kStep * i + 0.5f, kStep * j + 0.5f, 0.0f, n.x, n.y, n.z});
            }
        }
        CMesh* mesh = CMeshManager::Create();
        IVertexBuffer* vb = DrawTest::MakeVertices(static_cast<u32>(field.points.size()), kDeclaration, field.points.data());
        mesh->AddVertexBuffer(vb);
        Release(vb);
        mesh->SetType(eMESHPRIMITIVE_POINTLIST);
        CMaterial* material = MeshTest::MakeMaterial();
        material->SetDiffuse(field.diffuse, 0);
        material->SetAmbient(kAmbient, 0);
        mesh->AddMaterial(material);
        m_world->GetMaterialManager()->Add(material);
        Release(material);
        mesh->RecomputeBoundingSphere();
        CModel3d* model = static_cast<CModel3d*>(CModel3d::Create());
        model->AddMesh(mesh);
        m_world->GetMeshManager()->Add(mesh);
        Release(mesh);
        model->SetTranslation(GVector3(field.x, field.y, 0.0f));
        model->RecomputeBoundingVolumes(3);
        m_world->GetObjects3dManager()->Add(model);
        Release(model);
    }

    // One frame as the engine draws it; the picture shown.
    std::vector<u8> Frame() { return FrameTest::ShownFrame(*m_device, *m_world, m_settings, m_dir); }

    TestSupport::TempDir m_dir;
    CWorld* m_world = nullptr;
};

// The clamped cosine between a normal and the unit way l, as the colour channel sums it.
float Cosine(const Vertex& p, const float l[3]) {
    const float c = p.nx * l[0] + p.ny * l[1] + p.nz * l[2];
    return c > 0.0f ? c : 0.0f;
}

// The lit colour of a point at eye position e (view space): the channel's sum in single
// precision, rounded to the byte the rasterizer writes.
void LitColour(const Vertex& p, const float e[3], const GXLightObj& sun, const GXLightObj& lamp, const GColor& diffuse,
               u8 out[3]) {
    const float toSun[3] = {sun.pos[0], sun.pos[1], sun.pos[2]};
    float toLamp[3] = {lamp.pos[0] - e[0], lamp.pos[1] - e[1], lamp.pos[2] - e[2]};
    const float distance = std::sqrt(toLamp[0] * toLamp[0] + toLamp[1] * toLamp[1] + toLamp[2] * toLamp[2]);
    for (float& c : toLamp) c /= distance;
    const float fSun = Cosine(p, toSun), fLamp = Cosine(p, toLamp);
    const u8 mat[3] = {diffuse.r, diffuse.g, diffuse.b};
    const u8 amb[3] = {kAmbient.r, kAmbient.g, kAmbient.b};
    const u8 sunColour[3] = {kSunColour.r, kSunColour.g, kSunColour.b};
    const u8 lampColour[3] = {kLampColour.r, kLampColour.g, kLampColour.b};
    for (int c = 0; c < 3; ++c) {
        float lit = amb[c] / 255.0f;
        lit += sunColour[c] / 255.0f * fSun;
        lit += lampColour[c] / 255.0f * fLamp;
        lit = std::min(1.0f, std::max(0.0f, lit));
        float v = static_cast<float>(mat[c]) * lit + 0.5f;
        v = std::min(255.0f, v);
        out[c] = static_cast<u8>(v);
    }
}

}  // namespace

TEST_F(LitSceneImage, ADirectionalAndAPointLightOverThreeModelsMatchTheComputedFrame) {
    CRenderDevice& device = MakeDevice(2);
    FrameTest::StartCleared(device, kClear);

    DrawTest::RegisterDrawingClasses();
    MeshTest::RegisterClasses();
    RegisterSceneNodeClasses();
    RegisterWorldClasses();
    RegisterLightClasses();
    m_world = CWorldManager::Create(CGenericWorld::kClassId);
    ASSERT_NE(m_world, nullptr);
    ASSERT_EQ(m_world->Initialize(), 1);

    // An orthographic camera turned half round Y (its view is then a plain translation),
    // standing at kEye: a box from the top-left pixel, 1000 deep.
    CCamera* camera = CCamera::Create();
    GMatrix turned(GMatrix::IdentityFlag);
    turned(0, 0) = -1.0f;
    turned(2, 2) = -1.0f;
    turned.SetTranslation(kEye);
    camera->SetLocalMatrix(turned);
    camera->SetProjectionType(CCamera::ePROJECTION_ORTHOGONAL);
    camera->SetFrustumParams(SFrustumParams(0.0f, -float(kWidth), 0.0f, float(kHeight), 0.0f, 1000.0f));
    m_world->SetCurrentCamera(camera);
    Release(camera);

    // The lights first in the list: the sun slot 0, the lamp slot 1.
    CDirectionalLight* sun = static_cast<CDirectionalLight*>(CDirectionalLight::Create());
    sun->SetLocalMatrix(CLight::PlacementMatrix(GVector3(0, 0, 100), GVector3(0.3f, -0.4f, -1.0f)));
    sun->SetDiffuseColor(kSunColour);
    m_world->GetObjects3dManager()->Add(sun);
    Release(sun);
    CPointLight* lamp = static_cast<CPointLight*>(CPointLight::Create());
    lamp->SetLocalMatrix(CLight::PlacementMatrix(GVector3(250, 200, 80), GVector3(0, 0, -1)));
    lamp->SetDiffuseColor(kLampColour);
    m_world->GetObjects3dManager()->Add(lamp);
    Release(lamp);

    Field fields[3] = {{60, 50, 40, 30, GColor(200, 180, 160, 255), {}},
                       {300, 80, 50, 36, GColor(120, 220, 90, 255), {}},
                       {150, 260, 60, 30, GColor(240, 120, 200, 255), {}}};
    for (Field& field : fields) AddField(field);
    ASSERT_EQ(m_world->TransferResources(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    ASSERT_EQ(static_cast<CGenericWorld*>(m_world)->GetLightManager()->GetSize(), 2u);

    const std::vector<u8> first = Frame();
    // The hardware lights as the world loaded them: the sun from its axis, the lamp at its
    // place in the camera's view (the lamp at (250, 200, 80) less the camera's place).
    const GXLightObj sunObj = device.GetLightObject(0), lampObj = device.GetLightObject(1);
    EXPECT_EQ(sunObj.placement, 2);
    const float len = std::sqrt(0.3f * 0.3f + 0.4f * 0.4f + 1.0f);
    EXPECT_NEAR(sunObj.pos[0], -0.3f / len, 1e-5);
    EXPECT_NEAR(sunObj.pos[1], 0.4f / len, 1e-5);
    EXPECT_NEAR(sunObj.pos[2], 1.0f / len, 1e-5);
    EXPECT_EQ(lampObj.placement, 1);
    EXPECT_FLOAT_EQ(lampObj.pos[0], 250.0f - kEye.x);
    EXPECT_FLOAT_EQ(lampObj.pos[1], 200.0f - kEye.y);
    EXPECT_FLOAT_EQ(lampObj.pos[2], 80.0f - kEye.z);

    std::vector<u8> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = kClear.r, rgb[i + 1] = kClear.g, rgb[i + 2] = kClear.b;
    size_t lit = 0;
    for (const Field& field : fields) {
        for (const Vertex& p : field.points) {
            const float world[3] = {p.x + field.x, p.y + field.y, p.z};
            const float eye[3] = {world[0] - kEye.x, world[1] - kEye.y, world[2] - kEye.z};
            const int px = static_cast<int>(eye[0]), py = static_cast<int>(eye[1]);
            ASSERT_TRUE(px >= 0 && px < kWidth && py >= 0 && py < kHeight);
            LitColour(p, eye, sunObj, lampObj, field.diffuse, &rgb[(static_cast<size_t>(py) * kWidth + px) * 3]);
            ++lit;
        }
    }
    EXPECT_EQ(lit, 1200u + 1800u + 1800u);
    const std::vector<u8> expected = FrameTest::ThroughDisplayBuffer(rgb);
    EXPECT_TRUE(FrameTest::SamePicture(first, expected));
    // The next frame replays the meshes' recorded lists under the same lights.
    EXPECT_TRUE(FrameTest::SamePicture(Frame(), expected));
}

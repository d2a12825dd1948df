// An image test on the lockstep clock: a generic world of three models (two opaque, the
// nearer listed first, and one half-transparent alpha node between them in depth) seen
// through a perspective camera is rendered and presented; the frame written as PNG
// matches the pixels computed here from the camera's projection.
#include <cmath>
#include <string>
#include <vector>

#include "Core/GVector2.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/World/CGenericWorld.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/World/CWorldManager.h"
#include "Engine/World/WorldClasses.h"
#include "tests/Engine/Support/DrawingTestSupport.h"
#include "tests/Engine/Support/MeshTestSupport.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/Engine/Support/WorldFrameSupport.h"

using namespace NOX;

namespace {

const GColor kClear(40, 60, 90, 255);
using FrameTest::kHeight;
using FrameTest::kWidth;
// The camera: at the origin looking along +Z, tan(fov / 2) = 0.5, aspect 4:3. A point
// (x, y, z) lands at pixel (320 - 480 x / z, 240 - 480 y / z): the engine's camera shows
// the node's -X at the right.
constexpr float kFocal = 480.0f;

// A quad covering pixels [x0, x1) x [y0, y1) at depth z, in one colour.
struct Panel {
    int x0, y0, x1, y1;
    float z;
    u8 r, g, b, a;
    bool Covers(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

const Panel kNear{160, 120, 400, 300, 20.0f, 220, 40, 30, 255};
const Panel kFar{300, 200, 560, 400, 40.0f, 30, 200, 60, 255};
const Panel kGlass{80, 260, 360, 440, 30.0f, 40, 60, 230, 128};

const SVertexElement kDeclaration[] = {{0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0},
                                       {12, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 0},
                                       SVertexElement::DeclarationEnd()};

u8 Blend(u8 source, u8 destination, u8 alpha) {
    return static_cast<u8>((source * alpha + destination * (255 - alpha) + 127) / 255);
}

class WorldImage : public RenderTest::RenderDeviceTest {
protected:
    void TearDown() override {
        Release(m_world);
        for (CWIITexture2d*& texture : m_textures) Release(texture);
        RenderTest::RenderDeviceTest::TearDown();
    }

    // A model at depth z whose quad covers the panel's pixels (corners top-left,
    // top-right, bottom-left, bottom-right), one texel of the panel's colour under a
    // white material.
    CModel3d* PanelModel(const Panel& p) {
        auto world = [&](int px, int py, float* out) {
            out[0] = (320.0f - float(px)) * p.z / kFocal;
            out[1] = (240.0f - float(py)) * p.z / kFocal;
            out[2] = 0.0f;
        };
        float v[4][5] = {};
        world(p.x0, p.y0, v[0]);
        world(p.x1, p.y0, v[1]);
        world(p.x0, p.y1, v[2]);
        world(p.x1, p.y1, v[3]);
        v[1][3] = v[3][3] = 1.0f;
        v[2][4] = v[3][4] = 1.0f;
        CMesh* mesh = CMeshManager::Create();
        IVertexBuffer* vb = DrawTest::MakeVertices(4, kDeclaration, v);
        mesh->AddVertexBuffer(vb);
        Release(vb);
        IIndexBuffer* ib = DrawTest::MakeIndices({0, 2, 1, 1, 2, 3});
        mesh->AddIndexBuffer(ib);
        Release(ib);
        mesh->SetType(eMESHPRIMITIVE_TRIANGLELIST);
        CMaterial* material = MeshTest::MakeMaterial();
        m_textures.push_back(DrawTest::MakeTexture(1, 1, {p.r, p.g, p.b, p.a}));
        material->SetTexture(m_textures.back(), 0);
        material->SetAmbient(GColor(255, 255, 255, 255), 0);
        material->SetDiffuse(GColor(255, 255, 255, 255), 0);
        mesh->AddMaterial(material);
        m_world->GetMaterialManager()->Add(material);
        Release(material);
        mesh->RecomputeBoundingSphere();

        CModel3d* model = static_cast<CModel3d*>(CModel3d::Create());
        model->AddMesh(mesh);
        m_world->GetMeshManager()->Add(mesh);
        Release(mesh);
        GMatrix placement(GMatrix::IdentityFlag);
        placement.SetTranslation(GVector3(0.0f, 0.0f, p.z));
        model->SetLocalMatrix(placement);
        model->RecomputeBoundingVolumes(3);
        return model;
    }

    // Renders the world in one frame as the engine does and returns the picture shown.
    std::vector<u8> Frame(CRenderDevice& device) { return FrameTest::ShownFrame(device, *m_world, m_settings, m_dir); }

    TestSupport::TempDir m_dir;
    CWorld* m_world = nullptr;
    std::vector<CWIITexture2d*> m_textures;
};

// The nearer panel hides the farther one and the glass; the glass blends over the
// farther panel and the background.
std::vector<u8> Expected() {
    std::vector<u8> rgb(kWidth * 3), line(Host::XfbStride(kWidth)), expected(kWidth * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            u8* p = &rgb[x * 3];
            p[0] = kClear.r, p[1] = kClear.g, p[2] = kClear.b;
            if (kNear.Covers(x, y)) {
                p[0] = kNear.r, p[1] = kNear.g, p[2] = kNear.b;
                continue;
            }
            if (kFar.Covers(x, y)) p[0] = kFar.r, p[1] = kFar.g, p[2] = kFar.b;
            if (kGlass.Covers(x, y)) {
                p[0] = Blend(kGlass.r, p[0], kGlass.a);
                p[1] = Blend(kGlass.g, p[1], kGlass.a);
                p[2] = Blend(kGlass.b, p[2], kGlass.a);
            }
        }
        Host::EncodeXfbLine(rgb.data(), kWidth, line.data());
        Host::DecodeXfbLine(line.data(), kWidth, &expected[static_cast<size_t>(y) * kWidth * 3]);
    }
    return expected;
}

}  // namespace

TEST_F(WorldImage, ThreeModelsSeenThroughACameraMatchTheComputedFrame) {
    CRenderDevice& device = MakeDevice(2);
    FrameTest::StartCleared(device, kClear);

    DrawTest::RegisterDrawingClasses();
    MeshTest::RegisterClasses();
    RegisterSceneNodeClasses();
    RegisterWorldClasses();
    m_world = CWorldManager::Create(CGenericWorld::kClassId);
    ASSERT_NE(m_world, nullptr);
    ASSERT_EQ(m_world->Initialize(), 1);
    CCamera* camera = CCamera::Create();
    camera->SetProjPerspective(2.0f * std::atan(0.5f) * 180.0f / 3.14159265358979f, 4.0f / 3.0f, 1.0f, 1000.0f);
    GMatrix look;
    look.LookAt(GVector3(0.0f, 0.0f, 0.0f), GVector3(0.0f, 0.0f, 1.0f), GVector3(0.0f, 1.0f, 0.0f));
    camera->SetLocalMatrix(look);
    m_world->SetCurrentCamera(camera);
    Release(camera);

    for (const Panel* p : {&kNear, &kFar, &kGlass}) {
        CModel3d* model = PanelModel(*p);
        if (p == &kGlass) {
            model->SetFlags(eObject3dAlpha, 0xFFFFFFFFu);
            m_world->GetAlphaObjects3dManager()->Add(model);
        } else {
            m_world->GetObjects3dManager()->Add(model);
        }
        Release(model);
    }
    // The camera projects the panels' corners where the expected frame puts them.
    GVector2 corner;
    ASSERT_EQ(m_world->GetCurrentCamera()->BeginCameraUpdate(&device), 1);
    ASSERT_EQ(m_world->GetCurrentCamera()->ProjectPoint(GVector3(0.0f, 0.0f, 10.0f), corner), 1);
    EXPECT_NEAR(corner.x, 320.0f, 1e-3f);
    ASSERT_EQ(m_world->GetCurrentCamera()->ProjectPoint(GVector3((320.0f - 160.0f) * 20.0f / kFocal,
                                                                 (240.0f - 120.0f) * 20.0f / kFocal, 20.0f),
                                                        corner),
              1);
    EXPECT_NEAR(corner.x, 160.0f, 1e-3f);
    EXPECT_NEAR(corner.y, 120.0f, 1e-3f);

    const std::vector<u8> expected = Expected();
    EXPECT_TRUE(FrameTest::SamePicture(Frame(device), expected));
    // The next frame replays the meshes' recorded lists: the same picture.
    EXPECT_TRUE(FrameTest::SamePicture(Frame(device), expected));
}
